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

/** The per-block working values of processBlockInternal (locals of one block, never kept). */
struct VelmoraAudioProcessor::BlockWindow
{
    int numSamples = 0;
    PlaybackMode playbackMode = PlaybackMode::automatic;
    double beatsPerBar = 4.0;
    int timeSigDenominator = 4;
    double loopStartBar = 1.0;
    double loopCount = 0.0;
    TransportRanges::Record transport;

    double rangeStart = 0.0;
    double rangeEnd = 0.0;
    bool rangeValid = false;
    bool playRangeApplies = false;

    PreviewRecord preview; // as the block read it
    NoteSequence* sequence = nullptr;
    bool sequenceIsPreview = false;
    bool sequenceTakesStates = false;
    NoteSequence::PublishedNotesGuard notesGuard;
    notestore::NoteListView notes;

    bool hostHasPpq = false;
    double ppq = 0.0;
    double tempo = 120.0;
    bool hostIsPlaying = false;
    bool hostIsLooping = false;
    bool hostIsRecording = false;
    double hostLoopStartBeat = 0.0;
    double hostLoopEndBeat = 0.0;

    double offsetStart = 0.0;
    double pos = 0.0;
    double blockBeats = 0.0;
    bool effectivelyPlaying = false;
    bool clockRunning = false;

    TriggerBlockContext trigger; // TRIGGER mode: the block's cues, routes and transport for the trigger keys
};

/** Makes target hold exactly the events of source. The processor's own buffers are never swapped with
    the host's: a swap would hand the host's (possibly small) storage to a buffer that was sized in
    prepareToPlay, and the next block would have to grow it on the audio thread.
*/
inline void replaceContents (juce::MidiBuffer& target, const juce::MidiBuffer& source) noexcept
{
    midicopy::copyMidiBuffer (target, source);
}
