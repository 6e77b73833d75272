#pragma once

#include "engine/notes/MpeInputRemapper.h"
#include "model/notes/sequence/NoteSequenceTypes.h"
#include "processor/plugin/block/ProcessorBlockState.h"
#include "processor/plugin/block/ProcessorStageCosts.h"
#include "processor/plugin/shell/InstrumentSource.h"
#include "processor/plugin/shell/ProcessorSharedState.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

class VelmoraAudioProcessor;
struct ProcessorParts;
struct PublishedTriggerCues;
struct PublishedTriggerModRoutes;

/** The processor's block, on the audio thread only: its entry (staging of the host's MIDI, auxiliary buses,
    bypass, the render lock and the note-offs carried over), the beat window, the note render, the live input,
    the instrument render and the output, in that order. It owns the block's work buffers, the state the block
    keeps from one block to the next, the block counters and the stages' costs; everything else it reads and
    writes on the processor's parts (ProcessorParts, which it is handed and lives in).

    Its stages: BlockPipeline.cpp (entry, stage order, output stage), BlockPipelineBeatWindow.cpp (loop range,
    sequence choice, start beat, note render), BlockPipelineRender.cpp (engine settings, instrument render and
    output), BlockPipelineLive.cpp (the live rings) and BlockPipelineScanPlayback.cpp (the scan layer's audio).
*/
class BlockPipeline
{
public:
    BlockPipeline (VelmoraAudioProcessor& processor, ProcessorParts& processorParts);

    /** One block (processBlock); bypassed runs it as a host-bypassed block. */
    void run (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi);
    void runBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi);

    /** The instrument's audio for midi (the hosted synth through the rack, or the built-in instrument), with its
        cost measured; the offline render calls it too. */
    void renderInstrumentBlock (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi);

    /** The work buffers (sized by prepareToPlay) and the input copy of the auxiliary-bus blocks. */
    BlockBuffers& getBuffers() noexcept { return buffers; }
    juce::AudioBuffer<float>& getInputCopy() noexcept { return inputCopy; }

    /** Clocks and counters of the block, and when audio and host notes last arrived (any thread reads). */
    const BlockCounters& getCounters() const noexcept { return counters; }

    /** The stages' costs (the performance overlay switches them on and reads them). */
    StageCosts& getStageCosts() noexcept { return stageCosts; }

    static constexpr int maxCarriedNoteOffs = 1024;

    /** The processor's bus layout changed (on whichever thread changed it): the next block works out again where
        the output buses sit in its buffer. */
    void busLayoutChanged() noexcept { layoutGeneration.fetch_add (1, std::memory_order_release); }

private:
    struct BlockWindow;

    /** Where the output buses sit in the host's buffer: worked out again only when the layout or the buffer's
        channel count changes, not in every block. Index n - 1 is auxiliary bus n. */
    struct OutputBusMap
    {
        static constexpr int numAuxBuses = 15; ///< MultiOutputBuffer::numBuses

        int generation = -1;
        int bufferChannels = -1;
        int mainChannels = 0;
        std::array<int, numAuxBuses> firstChannel {}; ///< of an enabled bus in the buffer
        std::array<int, numAuxBuses> numChannels {}; ///< in the buffer; 0 for a bus that is off
        std::array<bool, numAuxBuses> ready {}; ///< stereo and inside the buffer: takes its pair

        /** Every channel of the enabled auxiliary buses, for a block in which none of them sounds (complete
            unless the buses hold more channels than it has room for). */
        std::array<int, 4 * numAuxBuses> auxChannels {};
        int numAuxChannels = 0;
        bool auxChannelsComplete = true;
    };

    /** The map for this block's buffer, made afresh when the layout or the channel count changed. */
    const OutputBusMap& mapOutputBuses (int bufferChannels) noexcept;
    void copyAuxiliaryBuses (juce::AudioBuffer<float>& buffer, const OutputBusMap& map, int numSamples) noexcept;

    void processBlockInternal (juce::AudioBuffer<float>& audio, juce::MidiBuffer& hostMidi);
    void silenceBlock (juce::AudioBuffer<float>& audio) noexcept;
    void feedVoiceInput (juce::AudioBuffer<float>& audio) noexcept;
    void keepNoteOffsForNextBlock (const juce::MidiBuffer& hostMidi) noexcept;
    void releaseSoundingNotesForBypass (juce::AudioBuffer<float>& audio, juce::MidiBuffer& hostMidi);
    void applyOutputFades (juce::AudioBuffer<float>& buffer) noexcept;

    void chooseSequenceAndRange (BlockWindow& w);
    void readHostParameters();
    void computeBeatWindow (BlockWindow& w, int numSamples);
    double wrapIntoRange (const BlockWindow& w, double pos, bool clockAdvance) const noexcept;
    /** Whether the internal clock's advance from pos to next crosses the end of the last of the pattern loop's
        counted passes.
    */
    bool endsCountedPasses (const BlockWindow& w, double pos, double next) const noexcept;
    notestore::NoteListView buildEngineNoteList (BlockWindow& w);
    void runTriggerKeys (BlockWindow& w, juce::MidiBuffer& hostMidi, const PublishedTriggerCues* cues,
                         const PublishedTriggerModRoutes* routes) noexcept;
    void renderNoteWindow (BlockWindow& w, notestore::NoteListView notes, int numSamples);

    void applyEngineSettings();
    void runPanicPath (juce::AudioBuffer<float>& audio, juce::MidiBuffer& hostMidi);
    void runStopPath (juce::AudioBuffer<float>& audio, juce::MidiBuffer& hostMidi, bool& blockDone);
    void runOutputOffPath (juce::AudioBuffer<float>& audio, juce::MidiBuffer& hostMidi);
    void instrumentRenderAndOutput (juce::AudioBuffer<float>& audio, juce::MidiBuffer& hostMidi, const BlockWindow& w);
    void passHostMidiToOutput (const juce::MidiBuffer& hostMidi, int numSamples, bool playing);
    void addTestTone (juce::AudioBuffer<float>& audio) noexcept;
    void renderScanPlayback (juce::AudioBuffer<float>& audio, const BlockWindow& w) noexcept;
    void renderRackBlock (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi);
    void keepIdleLayersAlive (int numSamples) noexcept; // open layer windows' own instances
    /** The MIDI that goes to the host and the output port: buffers.outMidi, or the echo merge of it. */
    juce::MidiBuffer& mergeOutputMidi();
    void handOutMidi (juce::MidiBuffer& toSend, juce::MidiBuffer& hostMidi, const juce::MidiBuffer& echoReference);
    void updateDisplayValues() noexcept;
    void sendCarriedNoteOff (juce::MidiBuffer& out, int samplePos) noexcept;
    void runMetronome (const BlockWindow& w, int numSamples) noexcept;
    void playLiveRings (const BlockWindow& w) noexcept;

    /** The live input's MPE allocator: its settings for this block (false when no layer or setting asks for it),
        one message, and the block's ramps, sounding notes and hand-over of the channels it holds. */
    bool mpeAllocatorBeginBlock();
    void mpeAllocateEvent (const juce::MidiMessage& message, int samplePos, int numSamples);
    void mpeAllocatorEndBlock (int numSamples, const juce::MidiBuffer& hostMidi);

    /** A host's offline render (an export, a bounce) waits at its block for the hosted instrument that a state's
        restore or a load has under way, then plays it from its first sample (the muted start after a load would
        swallow the render's first notes): the load finishes on the message thread, and the render would otherwise
        be silent until then. Never on the message thread, which the load needs; each load is waited for up to
        offlineLoadWaitLimitMs in all. */
    void awaitInstrumentForOfflineRender();

    VelmoraAudioProcessor& p;
    ProcessorParts& parts; // the processor's parts and block state, which this pipeline lives in

    // The block's MIDI and audio work buffers, sized before the audio thread uses them, and the input copy.
    BlockBuffers buffers;
    juce::AudioBuffer<float> inputCopy;

    // The output buses' places in the buffer, and the layout changes the audio thread has not yet seen.
    OutputBusMap busMap;
    std::atomic<int> layoutGeneration { 0 };

    // Block entry: the input copy, bypass and the note-offs carried over from blocks that could not render.
    BlockEntryState blockEntry;

    // Instrument and output: the last instrument and internal-audio switch, the live input's MPE channel allocation.
    InstrumentSource lastInstrumentSource = InstrumentSource::builtInSynth;
    bool lastInternalAudioEnabled = true;
    bool mpeAllocActive = false;
    bool mpeAllocInitialised = false;
    TriggerModOffsets mpeOffsets; ///< the block's trigger modulation offsets, for the live input allocator
    std::uint32_t mpeAvoidChannels = 0; ///< member channels the note engine's playback holds this block
    bool mpeSuspend = false; ///< a trigger cue plays in TRIGGER mode: the channel-1 bend is the cue's

    // The beat window: what it keeps from one block to the next.
    BeatWindowState beatWindow;

    // The test tone's phase.
    double testTonePhase = 0.0;

    // The stages' costs, measured while enabled.
    StageCosts stageCosts;

    // Clocks and counters of the block, and when audio and host notes last arrived.
    BlockCounters counters;

    // How long the offline render has waited for the load under way (reset once none is).
    static constexpr std::uint32_t offlineLoadWaitLimitMs = 60000;
    std::uint32_t offlineLoadWaitedMs = 0;

    JUCE_DECLARE_NON_COPYABLE (BlockPipeline)
};

} // namespace velmora::processor
