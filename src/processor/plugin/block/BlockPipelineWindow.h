#pragma once

#include "processor/plugin/block/BlockPipeline.h"
#include "processor/plugin/shell/ProcessorTransportRanges.h"
#include "processor/plugin/shell/VelmoraAudioProcessorNested.h"
#include "processor/plugin/triggers/TriggerEngine.h"

#include "model/notes/sequence/NoteSequence.h"
#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** The per-block working values of processBlockInternal (locals of one block, never kept). */
struct BlockPipeline::BlockWindow
{
    int numSamples = 0;
    VelmoraAudioProcessor::PlaybackMode playbackMode = VelmoraAudioProcessor::PlaybackMode::automatic;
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
    bool clockCountsPasses = false; ///< the own clock runs (AUTO mode): the loop count decides where it stops
    bool clockPassesLeft = true; ///< the internal clock may still wrap the pattern loop (its loop count allows it)

    TriggerBlockContext trigger; // TRIGGER mode: the block's cues, routes and transport for the trigger keys
};

} // namespace velmora::processor
