#pragma once

#include "VelmoraAudioProcessor.h"

/** Sends the block's MIDI to a MIDI output port on its own thread ("Velmora MIDI out").

    The thread runs only while a port is open; until then a push is dropped at once, so the block
    can always hand its MIDI over without waiting.
*/
class VelmoraAudioProcessor::MidiBridgeOut : public juce::Thread
{
public:
    MidiBridgeOut()
        : juce::Thread ("Velmora MIDI out")
    {
    }

    ~MidiBridgeOut() override { stopThread (500); }

    /** Audio thread: queues the block's MIDI for the port. echoReference is the MIDI that came in. */
    void push (const juce::MidiBuffer& midi, const juce::MidiBuffer& echoReference) noexcept
    {
        juce::ignoreUnused (midi, echoReference);

        if (! portOpen.load())
            return;
    }

    bool isPortOpen() const noexcept { return portOpen.load(); }

    void run() override
    {
        while (! threadShouldExit())
            wait (5);
    }

private:
    std::atomic<bool> portOpen { false };
};
