#pragma once

#include "processor/plugin/MidiBufferCopy.h"
#include "processor/plugin/VelmoraAudioProcessor.h"
#include "processor/plugin/VoiceInput.h"

/** The message-thread side of a named-state switch that the "State" parameter asked for, and of a queued switch
    that landed in the block while the parameter was set.

    The audio thread only stores the requested index and raises its flags; the processor's 100 ms timer hands
    them over here (posting a message from the audio thread could allocate).
*/
class VelmoraAudioProcessor::StateSwitchAsync : public juce::AsyncUpdater
{
public:
    explicit StateSwitchAsync (VelmoraAudioProcessor& p)
        : processor (p)
    {
    }
    ~StateSwitchAsync() override { cancelPendingUpdate(); }

    void handleAsyncUpdate() override { processor.applyRequestedState(); }

private:
    VelmoraAudioProcessor& processor;
};

/** Refreshes the arrangement snapshot on the message thread; a host thread that saved without one asks for it. */
class VelmoraAudioProcessor::ArrangementRefreshAsync : public juce::AsyncUpdater
{
public:
    explicit ArrangementRefreshAsync (VelmoraAudioProcessor& p)
        : processor (p)
    {
    }
    ~ArrangementRefreshAsync() override { cancelPendingUpdate(); }

    // Under the lifetime guard, as the host's state calls are: a state read on the host's thread (an LV2 instance
    // on Linux) rebuilds the arrangement that the snapshot reads.
    void handleAsyncUpdate() override
    {
        processor.lifetimeHandle->runIfAlive ([this] { processor.refreshArrangementSnapshot (true); });
    }

private:
    VelmoraAudioProcessor& processor;
};

/** Decides the playback source on the message thread after a state was read on another thread. */
class VelmoraAudioProcessor::PlaybackSourceAsync : public juce::AsyncUpdater
{
public:
    explicit PlaybackSourceAsync (VelmoraAudioProcessor& p)
        : processor (p)
    {
    }
    ~PlaybackSourceAsync() override { cancelPendingUpdate(); }

    void handleAsyncUpdate() override { processor.adoptReadPlayback(); }

private:
    VelmoraAudioProcessor& processor;
};

/** The processor's 100 ms timer: refreshes the arrangement snapshot and hands requests of the audio thread over
    to the message thread.
*/
class VelmoraAudioProcessor::ArrSaveTimer : public juce::Timer
{
public:
    explicit ArrSaveTimer (VelmoraAudioProcessor& p)
        : processor (p)
    {
    }
    ~ArrSaveTimer() override { stopTimer(); }

    void timerCallback() override
    {
        processor.lifetimeHandle->runIfAlive ([this] { processor.refreshArrangementSnapshot (false); });

        // Recorded notes join the main notes here, with or without an editor.
        processor.midiRecorder.addFinishedNotesTo (processor.mainSequence);

        // A notes link writes this instance's edits back into the instance it mirrors.
        processor.instanceLinks->pushWhenChanged();

        // The voice bus's block still has its size; one cut short by another process is detached
        processor.getVoiceInput().watchBus();

        const auto& request = processor.triggerSwitch;

        if ((request.requestedStateIndex.load() > 0 || request.stateApplyFlag.load())
            && processor.stateSwitchAsync != nullptr)
            processor.stateSwitchAsync->triggerAsyncUpdate();
    }

private:
    VelmoraAudioProcessor& processor;
};

/** Makes target hold exactly the events of source. The processor's own buffers are never swapped with
    the host's: a swap would hand the host's (possibly small) storage to a buffer that was sized in
    prepareToPlay, and the next block would have to grow it on the audio thread.
*/
inline void replaceContents (juce::MidiBuffer& target, const juce::MidiBuffer& source) noexcept
{
    midicopy::copyMidiBuffer (target, source);
}
