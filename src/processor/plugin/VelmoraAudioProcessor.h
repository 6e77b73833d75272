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
#include "processor/plugin/MidiNoteRecorder.h"
#include "processor/plugin/ProcessorBlockState.h"
#include "processor/plugin/ProcessorKeyTables.h"
#include "processor/plugin/ProcessorLatency.h"
#include "processor/plugin/ProcessorLifetime.h"
#include "processor/plugin/ProcessorLiveInput.h"
#include "processor/plugin/ProcessorLivePlayer.h"
#include "processor/plugin/ProcessorLiveRings.h"
#include "processor/plugin/ProcessorMetronome.h"
#include "processor/plugin/ProcessorMidiInputs.h"
#include "processor/plugin/ProcessorParameterMapping.h"
#include "processor/plugin/ProcessorPreview.h"
#include "processor/plugin/ProcessorRacks.h"
#include "processor/plugin/ProcessorRollHost.h"
#include "processor/plugin/ProcessorSharedState.h"
#include "processor/plugin/ProcessorSoundingNotes.h"
#include "processor/plugin/ProcessorStageCosts.h"
#include "processor/plugin/ProcessorTransportRanges.h"
#include "processor/plugin/ProcessorTriggerCues.h"
#include "processor/plugin/RecordingPreview.h"
#include "processor/plugin/ScrivetState.h"
#include "processor/plugin/TriggerEngine.h"

#include "engine/io/AudioRender.h"
#include "engine/notes/MpeChannelAllocator.h"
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

#include <array>
#include <atomic>
#include <bitset>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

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
class ProcessorTransport;
class ProcessorTriggers;
class VelmoraDocument;
class VoiceInput;
class SoundSources;

/** The host-facing processor of the Velmora plug-in, one per plug-in instance.

    It owns every model that plays or is saved (the document with the note stores and the arrangement,
    the instruments, the rack, the MIDI paths and the voice input) and the host parameters. The host's audio thread
    calls processBlock; everything else runs on the message thread. The audio thread never waits:
    it only try-enters the render lock, and every buffer it writes is sized in prepareToPlay.

    The class is split across files by concern: VelmoraAudioProcessorLifecycle.cpp (construction,
    buses, framework answers), ...Parameters.cpp (host parameters), ...Prepare.cpp (prepareToPlay,
    releaseResources, output merge, recorded curves), ...Block.cpp (processBlock hands the block to
    its BlockPipeline, whose files hold the stages), ...Transport.cpp (loop ranges, play head, time
    signature) and ...State.cpp (the host's state calls, which the document answers).
*/
class VelmoraAudioProcessor : public juce::AudioProcessor
{
public:
    //==============================================================================
    /** `InstrumentSource` values: what renders the block's audio. */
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

    //==============================================================================
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;

    //==============================================================================
    /** Makes the plug-in window for a processor. The editor code installs it (the plug-in entry does that
        before it makes a processor); without one createEditor returns nullptr.
    */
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

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return "Default"; }
    void changeProgramName (int, const juce::String&) override {}

    //==============================================================================
    // Saved state (VelmoraAudioProcessorState*.cpp).
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** How many state blocks were read so far (any thread may read; the editor's timer watches it). */
    int getStateReadCount() const noexcept { return loadGenerations.stateReadCount.load(); }
    ScrivetState& getScrivetState() noexcept { return scrivetState; }

    /** The live Scrivet: the sequences, the arrangement and its playlist view, its snapshot for saves, the
        playback rebuild and the state read and write (VelmoraDocument). */
    VelmoraDocument& getDocument() noexcept { return *document; }

    /** The hosted synth, effect chain, MIDI generator, built-in instruments and their file loads, aux outputs
        and plug-in catalogue (SoundSources). The built-in instruments' files that a state read names are read on
        loader threads and applied on the message thread (VelmoraAudioProcessorInstrumentLoads.cpp); each read
        raises the instrument's load generation, so only the newest read's files are applied.
    */
    SoundSources& getSoundSources() noexcept { return *sources; }
    InstanceSettings& getSettings() noexcept { return scrivetState.settings; }

    //==============================================================================
    /** The MIDI paths: the output bridge, the input devices, the rings other threads fill for the block and the
        MPE allocator of live input (MidiIo). */
    MidiIo& getMidiIo() noexcept { return *midiIo; }

    //==============================================================================
    // Output switch (the header's output dot).
    /** Switching off fades the next block out and then sends an all-notes-off; switching on fades in. */
    void setOutputEnabled (bool shouldBeEnabled);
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

    //==============================================================================
    // Lane playback and block utilities (VelmoraAudioProcessorLanes.cpp).
    /** Audio thread: adds the changes of the main sequence's CC and automation lanes over a window of
        lengthBeats from startBeat, spread over numSamples, to out. The block calls it while playing.
    */
    void renderLaneAutomation (double startBeat, double lengthBeats, int numSamples, juce::MidiBuffer& out) noexcept;

    /** The value the instrument-parameter lanes last set in slot 0..99. */
    float getBuiltInLaneParameter (int slot) const noexcept { return laneAutomation.getBuiltInParameter (slot); }

    /** The built-in lane names (0 velocity, 1 pressure, 2 slide, 3 pan); any thread. Names are kept trimmed
        and at most 24 characters long; other indexes give an empty name and are ignored.
    */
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
    /** Everything else New Workspace empties: notes, lanes, cues, the hosted synth, the effects and the mappings;
        the built-in synth plays and the document is new and saved (message thread). */
    void resetToNewScrivet();

    /** The restore step itself (message thread). */
    void applyRackStateElement (const juce::XmlElement& element);
    /** Runs a read rack state's restore now when it still waits (only the one read as expected, when given): the
        editor calls it, for hosts that pump no messages before they open it (message thread). */
    void applyPendingRackRestore (const juce::XmlElement* expected = nullptr);

    /** The rack: its layers, records, edits, routing and render (ProcessorRacks). */
    ProcessorRacks& getRacks() noexcept { return rackSet; }
    const ProcessorRacks& getRacks() const noexcept { return rackSet; }

    /** True when the catalogue lists the plug-in's name (letters and digits, lower case) as MPE compatible. */
    bool isCatalogedPlugin (const juce::PluginDescription& description);

    /** The pitch-bend range in semitones of the output mode (48 when the setting is 0 or less). */
    int effectivePitchBendRange() const noexcept;

    /** The channel notes without one get in pattern playback: 0 while the playlist drives playback. */
    int patternChannelOverride() const noexcept;

    /** The number of solo notes of the main sequence; refresh makes the engine re-evaluate what sounds. */
    void setSoloCount (int count, bool refresh) noexcept;

    /** True when the output merge has nothing to merge (no echo lists). */
    bool dedupLeftOutputUnchanged() const noexcept;

    MidiMonitorTap& getMidiMonitor() noexcept { return midiMonitor; }
    BlockStatistics& getBlockStatistics() noexcept { return blockStatistics; }

    //==============================================================================
    // Accessors for the editor and the other parts of the processor.
    NoteEngine& getNoteEngine() noexcept { return noteEngine; }

    /** Sums the effect chain's latency (its loaded, unbypassed slots) and reports the total (ProcessorLatency). */
    void updateLatency();
    /** The editor's timer: reports the total without waiting for the effect chain; true when the host was told. */
    bool reportLatency();

    juce::CriticalSection& getRenderLock() noexcept { return renderLock; }

    /** Renders notes through the current instrument (and the effect chain when includeEffects) into file, on the
        calling thread, never the audio thread (VelmoraAudioProcessorOfflineRender.cpp). Holds renderLock for the
        whole render and the offline-render flag meanwhile, so live blocks output only the lock-free part; the
        instrument is prepared at the render's rate and afterwards at the host's again. The play head follows the
        render block by block, and the lanes play with it. False, with no file left and an existing one as it
        was, when the render fails, throws or is cancelled.
    */
    bool renderNotesOffline (const juce::File& file, const NoteSequence::NoteList& notes, AudioRenderSettings settings,
                             bool includeEffects, const std::atomic<bool>* cancel);

    double getCurrentSampleRate() const noexcept { return currentSampleRate.load(); }
    int getCurrentBlockSize() const noexcept { return currentBlockSize.load(); }

    /** What the block last wrote for the editor: sounding notes 0..63 and 64..127, channels 1..16 with a sounding
        note and that note's pitch, output peaks. */
    const DisplayValues& getDisplayValues() const noexcept { return display; }

    /** The metronome: its switch (header button) and the ring of clicks the editor shows. */
    ProcessorMetronome& getMetronome() noexcept { return metronome; }

    /** Adds a 1 kHz test tone to the output for the given number of samples (the voice panel's latency test). */
    void startTestTone (int numSamples) noexcept { requests.testToneSamples.store (juce::jmax (0, numSamples)); }

    /** Asks the next block for an all-notes-off. */
    void requestPanic() noexcept { requests.panicPending.store (true); }

    /** Chooses the voice bus (0..7, clamped) the voice input reads; inside a host the reader re-opens on it
        while processing is suspended, unless that bus is already mapped. A failed open leaves it closed.
    */
    void setVoiceBus (int bus);

    /** The voice input: recorder, voice bus reader and feed, tracker and routes, control note (VoiceInput). */
    VoiceInput& getVoiceInput() noexcept { return *voiceInput; }

    /** Which instrument renders the block's audio (`InstrumentSource`). */
    void setInstrumentSource (InstrumentSource source) noexcept
    {
        scrivetState.settings.instrumentMode.store (juce::jlimit (0, 4, static_cast<int> (source)));
    }
    InstrumentSource getInstrumentSource() const noexcept
    {
        return static_cast<InstrumentSource> (scrivetState.settings.instrumentMode.load());
    }
    bool usesBuiltInInstrument() const noexcept { return getInstrumentSource() != InstrumentSource::hostedPlugin; }
    bool isSamplerSource() const noexcept { return getInstrumentSource() == InstrumentSource::sampler; }
    bool isSoundFontSource() const noexcept { return getInstrumentSource() == InstrumentSource::soundFont; }
    bool isKitSource() const noexcept { return getInstrumentSource() == InstrumentSource::kit; }

    /** The per-note expression flag ("bitwigPerNote"). changeBitwigPerNote stores it, sets the switch, and switches
        the own sound off while it is on (and back on once after): true when the own sound changed, so the caller
        refreshes its controls. setBitwigPerNote only sets the switch (on only inside Bitwig Studio).
    */
    bool getBitwigPerNote() const noexcept { return scrivetState.settings.bitwigPerNote.load(); }
    bool changeBitwigPerNote (bool on);
    /** True when the host is Bitwig Studio. */
    static bool isBitwigHost();
    /** The copies of output settings the block reads: live keys, the set-up-changed flag, the block's set-up. */
    OutputSettingsCopy& getOutputCopies() noexcept { return outputCopies; }

    /** What the piano roll reaches this processor through (lives as long as the processor). */
    RollHost& getRollHost() noexcept { return rollHost; }

    /** The roll's audio scan layers: the editor hands them to the roll (message thread). */
    velmora::engine::spectral::ScanLayerList& getScanLayers() noexcept { return *scanLayers; }

    /** Set while a scan layer is heard as audio only: the block then plays the layer's audio without the
        instrument. The scan panel sets it; it is cleared when the last scan layer goes.
    */
    std::atomic<bool>& getScanAudioOnly() noexcept { return scanAudioOnly; }

    /** How many notes are held at the MIDI input after the last block (any thread). */
    int getHeldInputCount() const noexcept { return heldInputNotes.getCount(); }
    /** The voice key and the last expression sent on member channels. */
    ProcessorLivePlayer& getLivePlayer() noexcept { return livePlayer; }
    const ReceivedControls& getReceivedControls() const noexcept { return receivedControls; }

    /** Previews on the processor's own clock and the merged overlay, and the own playback's start and stop
        (ProcessorPreview; message thread). */
    ProcessorPreview& getPreviewControl() noexcept { return previewControl; }

    /** Links to the other instances of the process: mirroring one's main pattern, borrowing one's sound
        (InstanceLinks; message thread). */
    InstanceLinks& getInstanceLinks() noexcept { return *instanceLinks; }

private:
    //==============================================================================
    // For the block's stages and the parts of the processor.
    /** Audio thread, single-channel output: a note-on on channel 1 after a bend that the engine wants reset
        is preceded in the block's output by a pitch-bend centre; a bend on channel 1 clears the request.
    */
    void insertBendResetBeforeNote (const juce::uint8* data, int size, int samplePosition, bool skip) noexcept;
    int instrumentLatencySamples() const;
    void setBitwigPerNote (bool on); // sets the per-note switch (on only inside Bitwig Studio)
    const BlockCounters& getBlockCounters() const noexcept { return pipeline.getCounters(); }

    class StateSwitchAsync;
    void applyRequestedState(); // the "State" parameter's switch (VelmoraAudioProcessorParameters.cpp)
    void applyReadMidiPorts(); // after a state read: the output port, its rate and the inputs (message thread)
    void storeMidiPortSettings(); // before a save: the ports' names and rate into the settings (any thread)

    // Construction helpers (Lifecycle / Parameters).
    static BusesProperties makeBuses();

    // Deferred instrument loads of state reads (VelmoraAudioProcessorInstrumentLoads.cpp).
    void queueInstrumentLoads (const juce::XmlElement& root);
    void queueHostedRestores (const juce::XmlElement& root);
    void queueSynthStateRead (const juce::XmlElement& root);
    bool writeSynthState (juce::XmlElement& root);
    std::unique_ptr<juce::XmlElement> writeLiveElement (ScrivetState::LiveElement element);

    //==============================================================================
    // Owned parts. They are built top to bottom and destroyed in reverse, and their order matters: a part
    // may use the ones above it (the racks are wired to the
    // hosted synth). The plain values and atomics further down are grouped by the thread that writes them.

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

    // The lists of the output merge.
    juce::MidiBuffer echoPrefix, echoConsumed, echoMerged;

    // The "State" parameter's switch runs on the message thread.
    std::unique_ptr<StateSwitchAsync> stateSwitchAsync;

    // The block's stages, its work buffers and what it keeps from one block to the next (audio thread).
    BlockPipeline pipeline { *this };

    // The metronome: its switch, the ring of clicks the editor shows, and its audio-thread state.
    ProcessorMetronome metronome;

    // The MIDI monitors' tap of the block output and the block statistics of the performance report.
    MidiMonitorTap midiMonitor;
    BlockStatistics blockStatistics;

    //==============================================================================
    // Audio thread only: what the block's parts keep from one block to the next.

    // Lane playback.
    LaneAutomationPlayer laneAutomation;
    ClapNoteOutput clapOutput; // per-note output as CLAP events (audio thread)

    // Sounding notes per channel and the channels' bends.
    SoundingNotes soundingNotes;

    //==============================================================================
    // Shared atomics: written on one thread, read on others.

    // Preview and merged-overlay playback (the message thread starts them, the block plays and reports).
    PreviewPlayback preview;

    // Requests to the next block.
    BlockRequests requests;

    // Copies of settings for the MIDI output that the block reads, and latencies.
    OutputSettingsCopy outputCopies;

    // The block format of prepareToPlay.
    std::atomic<double> currentSampleRate { 44100.0 };
    std::atomic<int> currentBlockSize { 512 };

    // The pattern's channel.
    std::atomic<int> patternChannel { 0 };

    // The voice path's tempo and play position.
    VoicePathPosition voicePath;

    // What the editor shows of the block: sounding notes, channel pitches, output peaks.
    DisplayValues display;

    // Load generations of the deferred instrument loads.
    LoadGenerations loadGenerations;

    ProcessorRollHost rollHost { *this };
    std::unique_ptr<velmora::engine::spectral::ScanLayerList> scanLayers; // made by the constructor, never null
    std::atomic<bool> scanAudioOnly { false };
    HeldInputNotes heldInputNotes;
    ProcessorLiveInput liveInput;
    ProcessorLivePlayer livePlayer;
    VoiceKitShots voiceKitShots;
    OutputMidiCopy outputMidiCopy;
    ReceivedControls receivedControls;

    ProcessorPreview previewControl; // on the document's sequences (the constructor wires it)

    // The output channel rotation of multi-channel output (audio thread).
    ChannelRotationStage channelRotation;

    ProcessorLatency latency; // the effect chain, the instrument and the rack (set by the constructor)

    friend class BlockPipeline;
    friend class ::VelmoraAudioProcessorTestAccess;
    friend class VelmoraDocument;
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelmoraAudioProcessor)
};

} // namespace velmora::processor
