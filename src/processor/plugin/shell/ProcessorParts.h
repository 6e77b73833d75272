#pragma once

#include "engine/notes/NoteEngine.h"
#include "engine/notes/NoteOnTable.h"
#include "engine/notes/SpscRing.h"
#include "processor/plugin/block/BlockCallables.h"
#include "processor/plugin/block/BlockPipeline.h"
#include "processor/plugin/block/BlockStatistics.h"
#include "processor/plugin/block/ChannelRotator.h"
#include "processor/plugin/block/LaneAutomationPlayer.h"
#include "processor/plugin/block/ProcessorBlockState.h"
#include "processor/plugin/block/ProcessorLivePlayer.h"
#include "processor/plugin/block/ProcessorPreview.h"
#include "processor/plugin/block/ProcessorSoundingNotes.h"
#include "processor/plugin/block/ProcessorStageCosts.h"
#include "processor/plugin/midi/ClapNoteTracker.h"
#include "processor/plugin/midi/HeldInputNotes.h"
#include "processor/plugin/midi/MidiMonitorTap.h"
#include "processor/plugin/midi/ProcessorLiveInput.h"
#include "processor/plugin/midi/ProcessorLiveRings.h"
#include "processor/plugin/midi/ProcessorMidiInputs.h"
#include "processor/plugin/shell/InstanceLinks.h"
#include "processor/plugin/shell/InstrumentSource.h"
#include "processor/plugin/shell/OfflineRenderHandOff.h"
#include "processor/plugin/shell/ProcessorLatency.h"
#include "processor/plugin/shell/ProcessorLifetime.h"
#include "processor/plugin/shell/ProcessorMetronome.h"
#include "processor/plugin/shell/ProcessorRacks.h"
#include "processor/plugin/shell/ProcessorSharedState.h"
#include "processor/plugin/shell/ScopeCapture.h"
#include "processor/plugin/sides/ProcessorRollHost.h"
#include "processor/plugin/state/ScrivetState.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

#include "processor/ProcessorNamespace.h"

namespace velmora::engine::spectral
{
class ScanLayerList;
} // namespace velmora::engine::spectral

namespace velmora::processor
{

class HostParameters;
class MidiCapture;
class MidiIo;
class ProcessorEditorSide;
class ProcessorTransport;
class ProcessorTriggers;
class SoundSources;
class VelmoraAudioProcessor;
class VelmoraDocument;
class VoiceInput;

/** Everything a VelmoraAudioProcessor holds: its owned parts and the state its block keeps, in one record that
    the processor owns and hands to its BlockPipeline (the pipeline lives in it and is handed the record itself).

    The fields are built top to bottom and destroyed in reverse, and their order matters: a part may use the ones
    above it. The plain values and atomics further down are grouped by the thread that writes them. The
    constructor (VelmoraAudioProcessorLifecycle.cpp) wires the parts to one another and to their processor.
*/
struct ProcessorParts
{
    explicit ProcessorParts (VelmoraAudioProcessor& owner);
    ~ProcessorParts();

    // Voice input: the recorder, the reader of the Audio Send's voice bus, the tracker and its routes.
    std::unique_ptr<VoiceInput> voiceInput; // made by the constructor, never null

    // The live Scrivet (sequences, arrangement, playlist view, save snapshot, playback rebuild) and its saved state.
    std::unique_ptr<VelmoraDocument> document; // made first of all by the constructor, never null
    std::unique_ptr<MidiIo> midiIo; // made first by the constructor, never null
    ScrivetState scrivetState;
    std::unique_ptr<InstanceLinks> instanceLinks; // made by the constructor, never null

    // The note engine and the instruments (hosted synth, effect chain, MIDI generator, built-in players, aux
    // outputs). Deferred loads hold lifetimeHandle and do nothing once the processor is gone.
    NoteEngine noteEngine;
    NoteEngine::BlockSettings engineBlock; // what the next render plays with (audio thread)
    NoteOnTable playedNotes;
    std::shared_ptr<ProcessorLifetime> lifetimeHandle { std::make_shared<ProcessorLifetime>() };
    std::unique_ptr<SoundSources> sources; // made by the constructor, never null

    // The block only try-enters the render lock. The offline render hands its message-thread work over here.
    juce::CriticalSection renderLock;
    OfflineRenderHandOff renderHandOff;

    // The transport, the triggers, the MIDI capture and the host parameters.
    std::unique_ptr<ProcessorTransport> transport; // made by the constructor, never null
    std::unique_ptr<ProcessorTriggers> triggers; // made by the constructor, never null
    std::unique_ptr<MidiCapture> capture; // made by the constructor, never null
    std::unique_ptr<HostParameters> hostParameters; // wired to the sound sources by the constructor, never null

    // The rack: its layers, range records, workers, undo history and graph, and states waiting to be applied.
    ProcessorRacks rackSet;

    juce::MidiBuffer echoPrefix, echoConsumed, echoMerged; // the lists of the output merge
    std::unique_ptr<juce::AsyncUpdater> stateSwitchAsync; // the "State" parameter's switch (a StateSwitchAsync)

    // The block's stages, its work buffers and what it keeps from one block to the next (audio thread).
    BlockPipeline pipeline; // handed this record and the processor by the constructor

    // The metronome: its switch, the ring of clicks the editor shows, and its audio-thread state.
    ProcessorMetronome metronome;
    ScopeCapture scopeCapture; // the output ring, note frequencies and beats the header scope reads

    // The MIDI monitors' tap of the block output and the block statistics of the performance report.
    MidiMonitorTap midiMonitor;
    BlockStatistics blockStatistics;

    //==============================================================================
    // Audio thread only: what the block's parts keep from one block to the next.
    LaneAutomationPlayer laneAutomation; // lane playback
    ClapNoteTracker clapOutput; // per-note output as CLAP events
    SoundingNotes soundingNotes; // sounding notes per channel and the channels' bends

    //==============================================================================
    // Shared atomics: written on one thread, read on others.
    PreviewPlayback preview; // preview and merged overlay: the message thread starts them, the block plays them
    BlockRequests requests; // requests to the next block
    OutputSettingsCopy outputCopies; // copies of the MIDI output's settings that the block reads, and latencies
    std::atomic<double> currentSampleRate { 44100.0 }; // the block format of prepareToPlay
    std::atomic<int> currentBlockSize { 512 };
    std::atomic<int> patternChannel { 0 }; // the pattern's channel
    VoicePathPosition voicePath; // the voice path's tempo and play position
    DisplayValues display; // what the editor shows of the block: sounding notes, channel pitches, output peaks
    LoadGenerations loadGenerations; // of the deferred instrument loads

    ProcessorRollHost rollHost; // on the processor (the constructor hands it)
    std::unique_ptr<ProcessorEditorSide> editorSide; // made by the constructor, never null (as scanLayers)
    std::unique_ptr<velmora::engine::spectral::ScanLayerList> scanLayers;
    std::atomic<bool> scanAudioOnly { false };
    HeldInputNotes heldInputNotes;
    ProcessorLiveInput liveInput;
    ProcessorLivePlayer livePlayer;
    VoiceKitShots voiceKitShots;
    OutputMidiCopy outputMidiCopy;
    ReceivedControls receivedControls;

    ProcessorPreview previewControl; // on the document's sequences (the constructor wires it)

    ChannelRotationStage channelRotation; // the output channel rotation of multi-channel output (audio thread)

    ProcessorLatency latency; // the effect chain, the instrument and the rack (set by the constructor)

    JUCE_DECLARE_NON_COPYABLE (ProcessorParts)
};

} // namespace velmora::processor
