#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** Re-channels incoming MIDI onto MPE member channels, as the processor drives it.

    For now it keeps each message on its own channel: allocate() copies the message unchanged and
    reports its channel. The allocation rule plugs in behind this interface.
*/
class MpeChannelAllocator
{
public:
    struct Voice
    {
        bool active = false;
        int note = -1;
        int channel = 0;
    };

    bool mpeMode = true;
    int firstMemberChannel = 2;
    int memberChannelCount = 14;
    double perNoteRange = 48.0;
    double channelOneRange = 2.0;
    double singleChannelRange = 48.0;

    std::array<Voice, 16> voices {};

    void reset() noexcept { voices.fill (Voice {}); }

    /** Writes the (re-channelled) message into out and returns its channel 1..16, or 0 for none. */
    int allocate (const juce::MidiMessage& message, int samplePosition, double /*blockFraction*/, juce::MidiBuffer& out,
                  double /*beat*/, const double* /*gestureOffsets*/, bool /*hint*/)
    {
        out.addEvent (message, samplePosition);
        return message.getChannel();
    }

    /** Writes the block's pending expression updates of the allocated voices. */
    void endBlock (juce::MidiBuffer&, int /*numSamples*/, const double* /*gestureOffsets*/, bool /*hint*/) noexcept {}

    bool holdsVoices() const noexcept
    {
        for (const auto& v : voices)
            if (v.active)
                return true;

        return false;
    }
};

} // namespace velmora::engine
