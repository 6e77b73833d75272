#pragma once

#include "processor/plugin/shell/InstrumentSource.h"
#include "processor/plugin/state/ScrivetLiveElement.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <memory>
#include <vector>

#include "processor/ProcessorNamespace.h"

namespace velmora::model
{
struct NoteData;
} // namespace velmora::model

namespace velmora::engine
{
struct AudioRenderSettings;
struct InstanceSettings;
class NoteEngine;
} // namespace velmora::engine

class VelmoraAudioProcessorTestAccess;

namespace velmora::processor
{

struct BlockCounters;
class HeldInputNotes;
class HostParameters;
class InstanceLinks;
class MidiCapture;
class MidiLearnSlot;
struct OutputSettingsCopy;
struct ProcessorParts;
class ProcessorMetronome;
class ProcessorPreview;
struct ProcessorRacks;
class RollHost;
class ScopeCapture;
class ScrivetState;
class VoiceKitShots;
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
    static constexpr double tailLengthSeconds = 10.0;

    //==============================================================================
    VelmoraAudioProcessor();
    ~VelmoraAudioProcessor() override;

    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void processorLayoutsChanged() override;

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

    ScrivetState& getScrivetState() noexcept;

    /** The live Scrivet: the sequences, the arrangement and its playlist view, its snapshot for saves, the
        playback rebuild and the state read and write (VelmoraDocument). */
    VelmoraDocument& getDocument() noexcept;

    /** The hosted synth, effect chain, MIDI generator, built-in instruments and their loads, aux outputs, plug-in
        catalogue and the instrument choice (SoundSources; a state read's files load in ...InstrumentLoads.cpp). */
    SoundSources& getSoundSources() noexcept;
    InstanceSettings& getSettings() noexcept;

    /** The MIDI paths: output bridge, input devices, the rings filled for the block, the MPE allocator (MidiIo). */
    MidiIo& getMidiIo() noexcept;

    /** The header's output dot (the editor side switches it). */
    bool isOutputEnabled() const noexcept;

    /** True when auxiliary bus `bus` (1..15) exists, is enabled, is stereo and fits a buffer of maxChannels. */
    bool isAuxOutReady (int bus, int maxChannels) const;

    //==============================================================================
    /** The loop and play ranges, the host's position, loop and metre, the play head of the hosted plug-ins, the
        own clock and arrangement playback (ProcessorTransport). */
    ProcessorTransport& getTransport() noexcept;
    const ProcessorTransport& getTransport() const noexcept;

    /** The trigger cues and routes, TRIGGER mode's keys and windows and the parameters' switch
        (ProcessorTriggers); the editor's timer polls the recorded notes and the learn there. */
    ProcessorTriggers& getTriggers() noexcept;

    /** The MIDI capture: recording voices, the recording preview and the recorder (MidiCapture). */
    MidiCapture& getMidiCapture() noexcept;
    /** The host parameters: the mappable slots and their bindings, the undo guard, "Play Trigger" and "State"
        (HostParameters). */
    HostParameters& getHostParameters() noexcept;
    /** The last controller-like message received, for the roll's lane learn. */
    const MidiLearnSlot& getControllerLearn() const noexcept;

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
    ProcessorRacks& getRacks() noexcept;
    const ProcessorRacks& getRacks() const noexcept;

    /** True when the catalogue lists the plug-in's name (letters and digits, lower case) as MPE compatible. */
    bool isCatalogedPlugin (const juce::PluginDescription& description);

    /** The pitch-bend range in semitones of the output mode (48 when the setting is 0 or less). */
    int effectivePitchBendRange() const noexcept;
    /** The number of solo notes of the main sequence; refresh makes the engine re-evaluate what sounds. */
    void setSoloCount (int count, bool refresh) noexcept;
    NoteEngine& getNoteEngine() noexcept;

    /** Sums the effect chain's latency (its loaded, unbypassed slots) and reports the total (ProcessorLatency). */
    void updateLatency();

    double getCurrentSampleRate() const noexcept;

    /** The metronome: its switch (header button) and the ring of clicks the editor shows. */
    ProcessorMetronome& getMetronome() noexcept;
    /** The header scope's capture of the output (the block writes it while the scope wants it). */
    ScopeCapture& getScopeCapture() noexcept;
    /** Asks the next block for an all-notes-off. */
    void requestPanic() noexcept;

    /** Chooses the voice bus (0..7, clamped) the voice input reads; inside a host the reader re-opens on it
        while processing is suspended, unless that bus is already mapped. A failed open leaves it closed. */
    void setVoiceBus (int bus);

    /** The voice input: recorder, voice bus reader and feed, tracker and routes, control note (VoiceInput). */
    VoiceInput& getVoiceInput() noexcept;
    /** The voice kit's one-shots the block mixes in: the panel's auditions and the voice tracker's hits. */
    VoiceKitShots& getVoiceKitShots() noexcept;

    /** True when the host is Bitwig Studio. */
    static bool isBitwigHost();
    /** The copies of output settings the block reads: live keys, the set-up-changed flag, the block's set-up. */
    OutputSettingsCopy& getOutputCopies() noexcept;

    /** What the piano roll reaches this processor through (lives as long as the processor). */
    RollHost& getRollHost() noexcept;
    /** The notes held at the MIDI input (their count and mask are read from any thread). */
    const HeldInputNotes& getHeldInputNotes() const noexcept;

    /** What the editor asks of the processor beyond its parts (lives as long as the processor). */
    EditorSide& getEditorSide() noexcept;

    /** Previews on the processor's own clock and the merged overlay, and the own playback's start and stop
        (ProcessorPreview; message thread). */
    ProcessorPreview& getPreviewControl() noexcept;

    /** Links to the other instances: mirroring one's main pattern, borrowing one's sound (InstanceLinks). */
    InstanceLinks& getInstanceLinks() noexcept;

private:
    // One program, which hosts reach through juce::AudioProcessor.
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return "Default"; }
    void changeProgramName (int, const juce::String&) override {}

    // What the editor side answers with (ProcessorEditorSide, whose interface EditorSide says what each does).
    void setOutputEnabled (bool shouldBeEnabled);
    void resetToNewScrivet(); // besides resetDocumentSections: notes, lanes, cues, instruments, mappings
    void applyPendingRackRestore (const juce::XmlElement* expected = nullptr);
    bool reportLatency();
    bool renderNotesOffline (const juce::File& file, const std::vector<NoteData>& notes, AudioRenderSettings settings,
                             bool includeEffects, const std::atomic<bool>* cancel); // ...OfflineRender.cpp
    bool changeBitwigPerNote (bool on); // switches the own sound off while per-note expression is on

    // For the block's stages, the parts of the processor and the tests.
    float getBuiltInLaneParameter (int slot) const noexcept;
    int patternChannelOverride() const noexcept; // 0 while the playlist drives playback
    bool dedupLeftOutputUnchanged() const noexcept; // the output merge has no echo lists
    int getCurrentBlockSize() const noexcept;
    bool getBitwigPerNote() const noexcept;
    void setBitwigPerNote (bool on); // sets the per-note switch (on only inside Bitwig Studio)
    /** Audio thread, single-channel output: a note-on on channel 1 after a bend that the engine wants reset
        is preceded in the block's output by a pitch-bend centre; a bend on channel 1 clears the request. */
    void insertBendResetBeforeNote (const juce::uint8* data, int size, int samplePosition, bool skip) noexcept;
    int instrumentLatencySamples() const;
    const BlockCounters& getBlockCounters() const noexcept;

    class StateSwitchAsync;
    void applyRequestedState(); // the "State" parameter's switch (VelmoraAudioProcessorParameters.cpp)
    void applyReadMidiPorts(); // after a state read: the output port, its rate and the inputs (message thread)
    void storeMidiPortSettings(); // before a save: the ports' names and rate into the settings (any thread)

    static BusesProperties makeBuses(); // construction helper (Lifecycle)

    // Deferred instrument loads of state reads (VelmoraAudioProcessorInstrumentLoads.cpp).
    void queueInstrumentLoads (const juce::XmlElement& root);
    void queueHostedRestores (const juce::XmlElement& root);
    void findScrivetFile(); // after a state read: the Scrivet file, looked for on a loader thread
    void queueSynthStateRead (const juce::XmlElement& root);
    bool writeSynthState (juce::XmlElement& root);
    std::unique_ptr<juce::XmlElement> writeLiveKit();
    std::unique_ptr<juce::XmlElement> writeLiveElement (ScrivetLiveElement element);

    //==============================================================================
    std::unique_ptr<ProcessorParts> parts; // the owned parts and the block state (ProcessorParts.h), never null

    friend class BlockPipeline;
    friend struct ProcessorParts;
    friend class ProcessorEditorSide;
    friend class ::VelmoraAudioProcessorTestAccess;
    friend class VelmoraDocument;
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VelmoraAudioProcessor)
};

} // namespace velmora::processor
