#pragma once

#include "engine/notes/NoteEngine.h"
#include "engine/notes/NoteOnTable.h"
#include "engine/notes/SpscRing.h"
#include "processor/plugin/BlockCallables.h"
#include "processor/plugin/BlockPipeline.h"
#include "processor/plugin/BlockStatistics.h"
#include "processor/plugin/ChannelRotator.h"
#include "processor/plugin/ClapNoteOutput.h"
#include "processor/plugin/HeldInputNotes.h"
#include "processor/plugin/InstanceLinks.h"
#include "processor/plugin/InstrumentSource.h"
#include "processor/plugin/LaneAutomationPlayer.h"
#include "processor/plugin/MidiMonitorTap.h"
#include "processor/plugin/ProcessorBlockState.h"
#include "processor/plugin/ProcessorLatency.h"
#include "processor/plugin/ProcessorLifetime.h"
#include "processor/plugin/ProcessorLiveInput.h"
#include "processor/plugin/ProcessorLivePlayer.h"
#include "processor/plugin/ProcessorLiveRings.h"
#include "processor/plugin/ProcessorMetronome.h"
#include "processor/plugin/ProcessorMidiInputs.h"
#include "processor/plugin/ProcessorPreview.h"
#include "processor/plugin/ProcessorRacks.h"
#include "processor/plugin/ProcessorRollHost.h"
#include "processor/plugin/ProcessorSharedState.h"
#include "processor/plugin/ProcessorSoundingNotes.h"
#include "processor/plugin/ProcessorStageCosts.h"
#include "processor/plugin/ScopeCapture.h"
#include "processor/plugin/ScrivetState.h"

#include "engine/io/AudioRender.h"
#include "engine/notes/MpeInputRemapper.h"
#include "engine/tuning/NoteNames.h"
#include "engine/voice/InputRecorder.h"
#include "engine/voice/VoiceBus.h"
#include "engine/voice/VoiceTracker.h"
#include "model/notes/NoteData.h"
#include "model/notes/NoteSequence.h"
#include "processor/hosting/FxChain.h"
#include "processor/hosting/MidiGeneratorSlot.h"
#include "processor/hosting/SynthHost.h"
#include "processor/plugin/ArrangementPlaybackSource.h"
#include "processor/plugin/ArrangementSnapshot.h"
#include "processor/plugin/VoiceControlNote.h"
#include "processor/plugin/VoiceInputFeed.h"
#include "processor/rack/Rack.h"

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <bitset>
#include <cstdint>
#include <deque>

#include "processor/ProcessorNamespace.h"

namespace velmora::engine::spectral
{
class ScanLayerList;
} // namespace velmora::engine::spectral

class VelmoraAudioProcessorTestAccess;

namespace velmora::processor
{

class HostParameters;
class MidiCapture;
class MidiIo;
class EditorSide;
class ProcessorEditorSide;
class ProcessorTransport;
class ProcessorTriggers;
class VelmoraDocument;
class VoiceInput;
class SoundSources;

/** The host-facing processor of the Velmora plug-in, one per plug-in instance.

    An aggregate of owned parts, each reached by its accessor: the live Scrivet (VelmoraDocument), the sound
    sources, the transport, the triggers, the MIDI paths and capture, the voice input, the rack and the host
    parameters; the roll and the editor reach it through RollHost and EditorSide. The host's audio thread calls
    processBlock, which hands the block to its BlockPipeline (it only try-enters the render lock, and every buffer
    it writes is sized in prepareToPlay); everything else runs on the message thread. Its files are named by what
    they hold: VelmoraAudioProcessorLifecycle.cpp (construction, buses), ...Prepare.cpp, ...State.cpp, ...Rack.cpp.
*/
class VelmoraAudioProcessor : public juce::AudioProcessor
{
public:
    //==============================================================================
    using InstrumentSource = ::velmora::processor::InstrumentSource;

    /** `playbackMode` values. */
    enum class PlaybackMode
    {
        automatic = 0,
        trigger = 1
    };

    static constexpr int numMappableParameters = 128;
    static constexpr int numRackLayers = ProcessorRacks::numLayers;
    static constexpr double tailLengthSeconds = 10.0;

    //==============================================================================
    VelmoraAudioProcessor();
    ~VelmoraAudioProcessor() override;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;

    //==============================================================================
    /** Makes the plug-in window (installed by the plug-in entry first); without one createEditor returns nullptr. */
    using EditorFactory = juce::AudioProcessorEditor* (*) (VelmoraAudioProcessor&);
    static void setEditorFactory (EditorFactory factory) noexcept;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    const juce::String getName() const override { return "Velmora"; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    bool supportsMPE() const override { return true; }
    bool isMidiEffect() const override { return false; }
    double getTailLengthSeconds() const override { return tailLengthSeconds; }

    //==============================================================================
    // Saved state (VelmoraAudioProcessorState*.cpp).
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    ScrivetState& getScrivetState() noexcept { return scrivetState; }

    /** The live Scrivet: the sequences, the arrangement and its playlist view, its snapshot for saves, the
        playback rebuild and the state read and write (VelmoraDocument). */
    VelmoraDocument& getDocument() noexcept { return *document; }

    /** The hosted synth, effect chain, MIDI generator, built-in instruments and their loads, aux outputs, plug-in
        catalogue and the instrument choice (SoundSources; a state read's files load in ...InstrumentLoads.cpp). */
    SoundSources& getSoundSources() noexcept { return *sources; }
    InstanceSettings& getSettings() noexcept { return scrivetState.settings; }

    /** The MIDI paths: output bridge, input devices, the rings filled for the block, the MPE allocator (MidiIo). */
    MidiIo& getMidiIo() noexcept { return *midiIo; }

    /** The header's output dot (the editor side switches it). */
    bool isOutputEnabled() const noexcept { return scrivetState.settings.outputEnabled.load(); }

    /** True when auxiliary bus `bus` (1..15) exists, is enabled, is stereo and fits a buffer of maxChannels. */
    bool isAuxOutReady (int bus, int maxChannels) const;

    //==============================================================================
    /** The loop and play ranges, the host's position, loop and metre, the play head of the hosted plug-ins, the
        own clock and arrangement playback (ProcessorTransport). */
    ProcessorTransport& getTransport() noexcept { return *transport; }
    const ProcessorTransport& getTransport() const noexcept { return *transport; }

    /** The trigger cues and routes, TRIGGER mode's keys and windows and the parameters' switch
        (ProcessorTriggers); the editor's timer polls the recorded notes and the learn there. */
    ProcessorTriggers& getTriggers() noexcept { return *triggers; }

    /** The MIDI capture: recording slots, the recording preview and the recorder (MidiCapture). */
    MidiCapture& getMidiCapture() noexcept { return *capture; }
    /** The host parameters: the mappable slots and their bindings, the undo guard, "Play Trigger" and "State"
        (HostParameters). */
    HostParameters& getHostParameters() noexcept { return *hostParameters; }
    /** The last controller-like message received, for the roll's lane learn. */
    const MidiLearnSlot& getControllerLearn() const noexcept { return liveInput.controllerLearn; }

    //==============================================================================
    // Lane playback and block utilities (VelmoraAudioProcessorLanes.cpp).
    /** Audio thread: adds the changes of the main sequence's CC and automation lanes over lengthBeats from
        startBeat, spread over numSamples, to out (while playing). */
    void renderLaneAutomation (double startBeat, double lengthBeats, int numSamples, juce::MidiBuffer& out) noexcept;

    /** The built-in lane names (0 velocity, 1 pressure, 2 slide, 3 pan; trimmed, at most 24 characters); any
        thread. Other indexes give an empty name and are ignored. */
    juce::String getLaneName (int index) const;
    void setLaneName (int index, const juce::String& name);

    //==============================================================================
    // The rack (Loomwork)
    /** Appends the "Loomwork" element of the running rack to parent (nothing while the rack is off and its main
        layer unused). While a read element waits for its restore, that element is written instead. */
    void writeRackState (juce::XmlElement& parent, bool withPluginStates);

    /** Restores the rack from the "Loomwork" child of a state root (an empty rack without one). Any thread: the
        restore is posted to the message thread, and does nothing once the processor is gone. */
    void loadRackState (const juce::XmlElement& stateRoot);

    /** Empties the document sections the processor owns, for a new Scrivet (message thread). */
    void resetDocumentSections();

    /** The restore step itself (message thread). */
    void applyRackStateElement (const juce::XmlElement& element);

    /** The rack: its layers, records, edits, routing and render (ProcessorRacks). */
    ProcessorRacks& getRacks() noexcept { return rackSet; }
    const ProcessorRacks& getRacks() const noexcept { return rackSet; }

    /** True when the catalogue lists the plug-in's name (letters and digits, lower case) as MPE compatible. */
    bool isCatalogedPlugin (const juce::PluginDescription& description);

    /** The pitch-bend range in semitones of the output mode (48 when the setting is 0 or less). */
    int effectivePitchBendRange() const noexcept;
    /** The number of solo notes of the main sequence; refresh makes the engine re-evaluate what sounds. */
    void setSoloCount (int count, bool refresh) noexcept;
    NoteEngine& getNoteEngine() noexcept { return noteEngine; }

    /** Sums the effect chain's latency (its loaded, unbypassed slots) and reports the total (ProcessorLatency). */
    void updateLatency();

    double getCurrentSampleRate() const noexcept { return currentSampleRate.load(); }

    /** The metronome: its switch (header button) and the ring of clicks the editor shows. */
    ProcessorMetronome& getMetronome() noexcept { return metronome; }
    /** The header scope's capture of the output (the block writes it while the scope wants it). */
    ScopeCapture& getScopeCapture() noexcept { return scopeCapture; }
    /** Asks the next block for an all-notes-off. */
    void requestPanic() noexcept { requests.panicPending.store (true); }

    /** Chooses the voice bus (0..7, clamped) the voice input reads; inside a host the reader re-opens on it
        while processing is suspended, unless that bus is already mapped. A failed open leaves it closed. */
    void setVoiceBus (int bus);

    /** The voice input: recorder, voice bus reader and feed, tracker and routes, control note (VoiceInput). */
    VoiceInput& getVoiceInput() noexcept { return *voiceInput; }
    /** The voice kit's one-shots the block mixes in: the panel's auditions and the voice tracker's hits. */
    VoiceKitShots& getVoiceKitShots() noexcept { return voiceKitShots; }

    /** True when the host is Bitwig Studio. */
    static bool isBitwigHost();
    /** The copies of output settings the block reads: live keys, the set-up-changed flag, the block's set-up. */
    OutputSettingsCopy& getOutputCopies() noexcept { return outputCopies; }

    /** What the piano roll reaches this processor through (lives as long as the processor). */
    RollHost& getRollHost() noexcept { return rollHost; }
    /** The notes held at the MIDI input (their count and mask are read from any thread). */
    const HeldInputNotes& getHeldInputNotes() const noexcept { return heldInputNotes; }

    /** What the editor asks of the processor beyond its parts (lives as long as the processor). */
    EditorSide& getEditorSide() noexcept;

    /** Previews on the processor's own clock and the merged overlay, and the own playback's start and stop
        (ProcessorPreview; message thread). */
    ProcessorPreview& getPreviewControl() noexcept { return previewControl; }

    /** Links to the other instances: mirroring one's main pattern, borrowing one's sound (InstanceLinks). */
    InstanceLinks& getInstanceLinks() noexcept { return *instanceLinks; }

private:
    // One program, which hosts reach through juce::AudioProcessor.
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return "Default"; }
    void changeProgramName (int, const juce::String&) override {}

    // What the editor side answers with (ProcessorEditorSide, whose interface EditorSide says what each does).
    int getStateReadCount() const noexcept { return loadGenerations.stateReadCount.load(); }
    void setOutputEnabled (bool shouldBeEnabled);
    void resetToNewScrivet(); // besides resetDocumentSections: notes, lanes, cues, instruments, mappings
    void applyPendingRackRestore (const juce::XmlElement* expected = nullptr);
    bool reportLatency();
    bool renderNotesOffline (const juce::File& file, const NoteSequence::NoteList& notes, AudioRenderSettings settings,
                             bool includeEffects, const std::atomic<bool>* cancel); // ...OfflineRender.cpp
    const DisplayValues& getDisplayValues() const noexcept { return display; }
    void startTestTone (int numSamples) noexcept { requests.testToneSamples.store (juce::jmax (0, numSamples)); }
    bool changeBitwigPerNote (bool on); // switches the own sound off while per-note expression is on
    velmora::engine::spectral::ScanLayerList& getScanLayers() noexcept { return *scanLayers; }
    std::atomic<bool>& getScanAudioOnly() noexcept { return scanAudioOnly; }
    int getHeldInputCount() const noexcept { return heldInputNotes.getCount(); }
    const ReceivedControls& getReceivedControls() const noexcept { return receivedControls; }
    MidiMonitorTap& getMidiMonitor() noexcept { return midiMonitor; }

    // For the block's stages, the parts of the processor and the tests.
    float getBuiltInLaneParameter (int slot) const noexcept { return laneAutomation.getBuiltInParameter (slot); }
    int patternChannelOverride() const noexcept; // 0 while the playlist drives playback
    bool dedupLeftOutputUnchanged() const noexcept; // the output merge has no echo lists
    int getCurrentBlockSize() const noexcept { return currentBlockSize.load(); }
    bool getBitwigPerNote() const noexcept { return scrivetState.settings.bitwigPerNote.load(); }
    void setBitwigPerNote (bool on); // sets the per-note switch (on only inside Bitwig Studio)
    /** Audio thread, single-channel output: a note-on on channel 1 after a bend that the engine wants reset
        is preceded in the block's output by a pitch-bend centre; a bend on channel 1 clears the request. */
    void insertBendResetBeforeNote (const juce::uint8* data, int size, int samplePosition, bool skip) noexcept;
    int instrumentLatencySamples() const;
    const BlockCounters& getBlockCounters() const noexcept { return pipeline.getCounters(); }

    class StateSwitchAsync;
    void applyRequestedState(); // the "State" parameter's switch (VelmoraAudioProcessorParameters.cpp)
    void applyReadMidiPorts(); // after a state read: the output port, its rate and the inputs (message thread)
    void storeMidiPortSettings(); // before a save: the ports' names and rate into the settings (any thread)

    static BusesProperties makeBuses(); // construction helper (Lifecycle)

    // Deferred instrument loads of state reads (VelmoraAudioProcessorInstrumentLoads.cpp).
    void queueInstrumentLoads (const juce::XmlElement& root);
    void queueHostedRestores (const juce::XmlElement& root);
    void queueSynthStateRead (const juce::XmlElement& root);
    bool writeSynthState (juce::XmlElement& root);
    std::unique_ptr<juce::XmlElement> writeLiveKit();
    std::unique_ptr<juce::XmlElement> writeLiveElement (ScrivetState::LiveElement element);

    //==============================================================================
    // Owned parts. They are built top to bottom and destroyed in reverse, and their order matters: a part may use
    // the ones above it. The plain values and atomics further down are grouped by the thread that writes them.

    // Voice input: the recorder, the reader of the Audio Send's voice bus, the tracker and its routes.
    std::unique_ptr<VoiceInput> voiceInput; // made by the constructor, never null

    // The live Scrivet (sequences, arrangement, playlist view, save snapshot, playback rebuild) and its saved state.
    std::unique_ptr<VelmoraDocument> document; // made first of all by the constructor, never null
    std::unique_ptr<MidiIo> midiIo; // made first by the constructor, never null
    ScrivetState scrivetState;
    std::unique_ptr<InstanceLinks> instanceLinks { std::make_unique<InstanceLinks> (*this) };

    // The note engine and the instruments (hosted synth, effect chain, MIDI generator, built-in players, aux
    // outputs). Deferred loads hold lifetimeHandle and do nothing once the processor is gone.
    NoteEngine noteEngine;
    NoteEngine::BlockSettings engineBlock; // what the next render plays with (audio thread)
    NoteOnTable playedNotes;
    std::shared_ptr<ProcessorLifetime> lifetimeHandle { std::make_shared<ProcessorLifetime>() };
    std::unique_ptr<SoundSources> sources; // made by the constructor, never null

    // The block only try-enters the render lock.
    juce::CriticalSection renderLock;

    // The transport, the triggers, the MIDI capture and the host parameters.
    std::unique_ptr<ProcessorTransport> transport; // made by the constructor, never null
    std::unique_ptr<ProcessorTriggers> triggers; // made by the constructor, never null
    std::unique_ptr<MidiCapture> capture; // made by the constructor, never null
    std::unique_ptr<HostParameters> hostParameters; // wired to the sound sources by the constructor, never null

    // The rack: its layers, range records, workers, undo history and graph, and states waiting to be applied.
    ProcessorRacks rackSet;

    juce::MidiBuffer echoPrefix, echoConsumed, echoMerged; // the lists of the output merge
    std::unique_ptr<StateSwitchAsync> stateSwitchAsync; // the "State" parameter's switch (message thread)

    // The block's stages, its work buffers and what it keeps from one block to the next (audio thread).
    BlockPipeline pipeline { *this };

    // The metronome: its switch, the ring of clicks the editor shows, and its audio-thread state.
    ProcessorMetronome metronome;
    ScopeCapture scopeCapture; // the output ring, note frequencies and beats the header scope reads

    // The MIDI monitors' tap of the block output and the block statistics of the performance report.
    MidiMonitorTap midiMonitor;
    BlockStatistics blockStatistics;

    //==============================================================================
    // Audio thread only: what the block's parts keep from one block to the next.
    LaneAutomationPlayer laneAutomation; // lane playback
    ClapNoteOutput clapOutput; // per-note output as CLAP events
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

    ProcessorRollHost rollHost { *this };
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

    friend class BlockPipeline;
    friend class ProcessorEditorSide;
    friend class ::VelmoraAudioProcessorTestAccess;
    friend class VelmoraDocument;
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelmoraAudioProcessor)
};

} // namespace velmora::processor
