#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "processor/plugin/midi/MidiLearnSlot.h"

#include <atomic>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/**
    What the block keeps of live playing for the editor: the voice key (a MIDI key that starts and stops voice
    input; the voice controls arm its learn), the last controller-like message received (the roll's lane learn
    reads it) and the last expression values sent on the member channels, for the meters and for new live notes.

    The block writes on the audio thread; the editor reads and arms through the atomics.
*/
struct ProcessorLiveInput
{
    std::atomic<bool> voiceKeyLearnArmed { false };
    std::atomic<int> voiceKeyNote { -1 }; ///< -1 none
    std::atomic<bool> voiceKeyDown { false };
    std::atomic<bool> voiceKeyToggle { false };

    MidiLearnSlot controllerLearn; ///< the last controller, pitch-wheel or channel-pressure message received

    std::atomic<int> lastOutPressure { 0 }, lastOutSlide { 64 }, lastOutPan { 64 }, lastOutBend { 8192 };

    /** Audio thread: while the learn is armed the first note-on becomes the voice key; otherwise the key's
        note-on holds it down and flips the toggle, its note-off lets it up. The messages stay in the MIDI.
    */
    void followVoiceKey (const juce::MidiBuffer& hostMidi) noexcept;

    /** Audio thread: every controller (its number), pitch-wheel (-1) and channel-pressure (-2) message of the
        block goes into controllerLearn with its channel, in order. Other messages change nothing.
    */
    void recordControllerLearn (const juce::MidiBuffer& hostMidi) noexcept;

    /** Audio thread: the last channel pressure, CC 74, CC 10 and pitch wheel the block sent on channels 2..15. */
    void captureOutputExpression (const juce::MidiBuffer& outMidi) noexcept;
};

} // namespace velmora::processor
