#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** The voice panel's control note and latency figures, kept by the processor: a key of a MIDI controller
    learned as the control note switches the live tracker's auto-tune (toggling, or while held), and the
    latency test's probe and its smoothed result. The message thread sets them; the audio thread learns
    and applies the control note.
*/
class VoiceControlNote
{
public:
    enum class Mode
    {
        holds = 0, ///< auto-tune is on while the control note is held
        toggles = 1 ///< each press of the control note switches auto-tune
    };

    /** The next incoming note-on becomes the control note. */
    void startControlNoteLearn() noexcept { learn.store (true); }
    /** Forgets the control note and cancels a pending learn. */
    void clearControlNote() noexcept
    {
        learn.store (false);
        note.store (-1);
    }
    bool isLearningControlNote() const noexcept { return learn.load(); }
    /** The control note, -1 for none. */
    int getControlNote() const noexcept { return note.load(); }
    void setControlNoteMode (Mode newMode) noexcept { mode.store ((int) newMode); }
    Mode getControlNoteMode() const noexcept { return mode.load() == 1 ? Mode::toggles : Mode::holds; }

    /** Audio thread: learns from and applies the control note to a block's incoming MIDI; gate is the tracker's
        auto-tune switch.
    */
    void handleIncoming (const juce::MidiBuffer& midi, std::atomic<bool>& gate) noexcept;

    /** The latency test: the probe's countdown (0.2 s at the rate, in samples) and the smoothed measurement. */
    void armLatencyProbe (double sampleRate) noexcept;
    int getLatencyProbeCountdown() const noexcept { return latencyProbeCountdown.load(); }
    float getMeasuredLatencyMs() const noexcept { return measuredLatencyMs.load(); }

private:
    std::atomic<bool> learn { false };
    std::atomic<int> note { -1 };
    std::atomic<int> mode { 0 };
    std::atomic<int> latencyProbeCountdown { 0 };
    std::atomic<float> measuredLatencyMs { 0.0f };
};

} // namespace velmora::processor
