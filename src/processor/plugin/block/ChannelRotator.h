#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/**
    Spreads the member-channel notes of the block's output MIDI over a fixed range of output channels
    [first, last]: every new note on MIDI channels 2 to 15 lands on the next free channel of the range, its later
    messages follow it there, and each newly used channel is told its pitch-bend range once (RPN 0).

    Audio thread: process and processWithNoteChannels rewrite into a scratch buffer sized by prepare and swap it
    with the caller's buffer, so a block never allocates while its output fits what was reserved.
*/
class ChannelRotator
{
public:
    ChannelRotator() noexcept { configure (1, 8); }

    /** Message thread or before processing: reserves the scratch buffer for this many bytes of MIDI. */
    void prepare (int bytes) { scratch.ensureSize ((size_t) bytes); }

    /** Sets the range (first clamped to 1..15, last to first..15) and forgets the channels' history. */
    void configure (int firstChannel, int lastChannel) noexcept;

    /** Rewrites the buffer; bendRange is announced on new channels while sendRpn is on. */
    void process (juce::MidiBuffer& buffer, int bendRange) noexcept { rewrite (buffer, bendRange, nullptr); }

    /** The same, but a new note of an input channel whose entry in fixedChannels (indexed by MIDI channel 1..16)
        is 1..15 keeps that output channel, and the rotation does not move for it.
    */
    void processWithNoteChannels (juce::MidiBuffer& buffer, const std::array<int, 17>& fixedChannels,
                                  int bendRange) noexcept
    {
        rewrite (buffer, bendRange, &fixedChannels);
    }

    bool sendRpn = true;

    int getFirst() const noexcept { return first; }
    int getLast() const noexcept { return last; }
    /** The output channel (1..16) that MIDI channel 1..16 sounds on now. */
    int outputChannelOf (int midiChannel) const noexcept
    {
        return midiChannel >= 1 && midiChannel <= 16 ? map[(size_t) midiChannel] : 0;
    }

private:
    void rewrite (juce::MidiBuffer& buffer, int bendRange, const std::array<int, 17>* fixedChannels) noexcept;
    void announce (int channel, int value, int sample) noexcept;

    int first = 1, last = 8, cursor = 0;
    std::array<int, 17> map {};
    std::array<bool, 17> rpnSent {};
    std::array<int, 17> held {};
    juce::MidiBuffer scratch;
};

/** The block's use of the rotator: while it is active (single-zone MPE output with multi-channel output on) it
    rewrites the rendered output; when it is switched on or off, or its range changes, the output is preceded by an
    all-notes-off and a centred pitch wheel on channels 1 to 15.
*/
struct ChannelRotationStage
{
    /** Reserves the rotator's and the reset's buffers. */
    void prepare (int bytes)
    {
        rotator.prepare (bytes);
        withReset.ensureSize ((size_t) bytes + 1024);
    }

    /** Audio thread: one block's output. */
    void run (juce::MidiBuffer& output, bool active, int lo, int hi, bool sendRpn, int bendRange) noexcept
    {
        rotator.sendRpn = sendRpn;

        if (active != wasActive || (active && (lo != lastLo || hi != lastHi)))
        {
            withReset.clear();

            for (int ch = 1; ch <= 15; ++ch)
            {
                const juce::uint8 allOff[] = { (juce::uint8) (0xB0 | (ch - 1)), 123, 0 };
                const juce::uint8 centre[] = { (juce::uint8) (0xE0 | (ch - 1)), 0, 64 };
                withReset.addEvent (allOff, 3, 0);
                withReset.addEvent (centre, 3, 0);
            }

            if (active)
            {
                rotator.configure (lo, hi);
                lastLo = lo;
                lastHi = hi;
                rotator.process (output, bendRange);
            }

            wasActive = active;
            withReset.addEvents (output, 0, -1, 0);
            output.swapWith (withReset);
            withReset.clear();
            return;
        }

        if (active)
            rotator.process (output, bendRange);
    }

    ChannelRotator rotator;
    bool wasActive = false;
    int lastLo = 0, lastHi = 0;
    juce::MidiBuffer withReset;
};

} // namespace velmora::processor
