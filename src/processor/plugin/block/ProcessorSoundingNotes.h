#pragma once

#include "processor/plugin/shell/ProcessorSharedState.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <bitset>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** The notes that sound on each MIDI channel and the channels' pitch bends, as the block's output MIDI left
    them (audio thread only). The block releases them when it stops and reports them to the editor.
*/
class SoundingNotes
{
public:
    /** Follows one outgoing message: a note-on marks its note, a note-off clears it (on every channel when
        it did not sound on its own), a pitch wheel sets the channel's bend.
    */
    void track (const juce::MidiMessage& m) noexcept;

    /** Marks a note on channel 1..16 as sounding. */
    void noteOn (int channel, int note) noexcept;

    /** Clears a note of channel 1..16 without sending anything. */
    void forget (int channel, int note) noexcept { resetKey (keyOf (channel, note)); }

    /** Sets the bend of channel 1..16 from a pitch-wheel value (0..16383). */
    void setBend (int channel, int pitchWheelValue) noexcept
    {
        bends[(size_t) channel] = (float) (pitchWheelValue - 8192) / 8192.0f;
    }

    /** The last wheel sent per channel (index 1..16), -1..1. */
    const float* getChannelBends() const noexcept { return bends.data(); }

    /** Adds a note-off at sample 0 for every sounding note and clears them. */
    void releaseAll (juce::MidiBuffer& out) noexcept;

    /** Writes the sounding notes, the channels that carry one and their pitch (note plus bend, the bend scaled
        by bendRange semitones) into the editor's display values.
    */
    void publish (DisplayValues& display, int bendRange) const noexcept;

    /** Pitches in semitones (note plus bend, the bend scaled by bendRange) of the notes sounding on channels 1 to
        15: the lowest, the highest and the last note-on still sounding; -1 where there is none.
    */
    struct PitchSpan
    {
        float lowest = -1.0f, highest = -1.0f, lastPlayed = -1.0f;
    };

    PitchSpan findPitchSpan (int bendRange) const noexcept;

private:
    static size_t keyOf (int channel, int note) noexcept { return (size_t) (channel * 256 + note); }

    void setKey (size_t key) noexcept
    {
        count += notes.test (key) ? 0 : 1;
        notes.set (key);
    }

    void resetKey (size_t key) noexcept
    {
        count -= notes.test (key) ? 1 : 0;
        notes.reset (key);
    }

    std::bitset<17 * 256> notes;
    int count = 0; // the set keys, so that a block with no note sounding reads none
    std::array<float, 17> bends {};
    size_t lastNoteOnKey = 0; // the key of the last note-on on channels 1 to 15 (0: none yet)
};

} // namespace velmora::processor
