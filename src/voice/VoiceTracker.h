#pragma once

#include "VoiceTrackerSettings.h"

#include <juce_core/juce_core.h>

#include <atomic>

/** The processor's live voice-to-MIDI tracker. Its settings are its leading members (`VoiceTrackerSettings`),
    which the voice panel and the editor write and the tracker reads on the voice analysis thread.
*/
class VoiceTracker : public VoiceTrackerSettings
{
public:
    VoiceTracker() = default;

    /** The note now sounding, -1 for none. */
    int getCurrentNote() const noexcept { return currentNote.load (std::memory_order_relaxed); }

private:
    std::atomic<int> currentNote { -1 };

    JUCE_DECLARE_NON_COPYABLE (VoiceTracker)
};
