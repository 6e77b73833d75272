#pragma once

#include "processor/rack/runtime/CompensationDelay.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack
{
struct EffectSettings;
struct MixTargets;

/** One note module of a layer's chain: scale lock, note filter, transposer or velocity curve. It remembers what it
    did to every note-on, so the matching note-off and aftertouch get the same treatment. */
struct NoteModule
{
    enum Kind
    {
        scaleLock = 0,
        noteFilter = 1,
        transpose = 2,
        velocity = 3
    };

    int kind = noteFilter;
    int keyLow = 0, keyHigh = 127, velocityLow = 1, velocityHigh = 127;
    int keys = 0;
    int semitones = 0;
    int curve = 0;
    int outLow = 1, outHigh = 127;
    std::array<std::array<std::int8_t, 128>, 16> noteMap;
    std::array<std::uint8_t, 16> channelBlocked {};

    NoteModule();

    /** The kind a graph node type names ("scalelock", "ntranspose", "nvelocity"; anything else filters). */
    static int kindForType (const juce::String& type) noexcept;

    bool passesFilter (const juce::MidiMessageMetadata& message) const noexcept;
    void process (const juce::MidiBuffer& in, juce::MidiBuffer& out, int root, std::uint16_t scaleMask,
                  bool scaleLock) noexcept;

private:
    int fresh (int note, int root, std::uint16_t mask, bool lock) const noexcept;
};

/** Snaps a note into the scale (within 6 semitones, upward first); a note already in it, or with none near, stays. */
int snapToScale (int note, int root, std::uint16_t mask) noexcept;

/** One source of a rack bus: capture slot 0 to 7 (a layer's audio), or 100 + m for the output of bus m. */
struct BusInput
{
    int source = 0;
    std::atomic<float>* level = nullptr; ///< the edge's live level (1.0 when null); not owned
    int delay = 0;
    CompensationDelay line;
};

/** One node of the rack's audio graph: a mix, or an effect plug-in with a dry/wet fade. It sums its inputs,
    runs its plug-in over them and sends the result to an output. The plug-in and its settings belong to the
    processor's effect entries; the bus only points at them. */
struct RackBus
{
    enum Kind
    {
        mixOnly = 0,
        holdsPlugin = 1
    };

    int kind = mixOnly;
    juce::AudioProcessor* plugin = nullptr;
    EffectSettings* settings = nullptr;
    int channels = 2; ///< max(2, the plug-in's input and output channels)
    int sideChannel = -1; ///< the first channel of the plug-in's side-chain input (-1 none)
    std::vector<BusInput> inputs, sideInputs;
    int destination = -1; ///< -1 none (feeds other buses only), 0 main output, 1 to 15 host output bus
    int latency = 0; ///< the largest source latency plus the plug-in's own
    int pluginLatency = 0; ///< the plug-in's own latency as the compile counted it
    int outputDelay = 0;
    CompensationDelay outputLine;
    float wet = 1.0f;
    float timeMs = 0.0f;
    juce::AudioBuffer<float> input, processing, delayed, scratch;
    juce::MidiBuffer midi;
    bool inputClear = false;
};

/** The number of controller slots: lanes 0 to 99, then MIDI CC n at 100 + n. */
constexpr int numControllerSlots = 228;

/** The latest value of each controller slot; negative while a slot has no value. */
using ControllerValues = std::array<std::atomic<float>, numControllerSlots>;

/** A lane or CC that drives one effect parameter (or, without a parameter, an effect's mix) through a module
    macro: the value sent is lo + (hi - lo) * the slot's value. */
struct ControlRoute
{
    int slot = 0;
    juce::AudioProcessorParameter* parameter = nullptr; ///< not owned
    juce::AudioProcessor* plugin = nullptr; ///< the parameter's instance, not owned
    EffectSettings* settings = nullptr; ///< not owned; used when there is no parameter
    float lo = 0.0f, hi = 1.0f;
    float last = -2.0f; ///< below any real value, so the first one is always sent
};

/** The rack routing the audio thread runs: each layer's note-module chain, the capture slots that layers and
    copies can send to, and the rack buses of the audio graph in an order in which every bus comes after its
    sources. Built and prepared on the message thread, then published as a whole. */
class CompiledRouting
{
public:
    static constexpr int numLayers = 8;
    static constexpr int numCaptureSlots = 8;
    static constexpr int busSourceBase = 100;

    std::array<std::vector<NoteModule>, numLayers> chains;
    std::uint32_t moduleMask = 0;
    std::uint32_t captureMask = 0;
    std::vector<RackBus> buses;
    std::vector<ControlRoute> controlRoutes;

    /** Sizes the MIDI, capture and bus buffers and the buses' delay lines for blocks up to max(b, 4096)
        samples; sets the module mask. */
    void prepare (int b);

    /** The latency a bus input's source brings: 0 for a capture slot, bus m's latency for 100 + m. */
    int sourceLatency (int source) const noexcept;

    /** Sends each controller route's value when its slot has one and it moved (audio thread). */
    void applyControlRoutes (const ControllerValues& values) noexcept;

    /** Runs every bus once, in list order, and sends each result to its output (audio thread). */
    void runBuses (MixTargets& targets, int n, juce::AudioPlayHead* playHead) noexcept;

    int getMaximumBlockLength() const noexcept { return maximum; }

    void runNoteModules (const juce::MidiBuffer& midi, int root, std::uint16_t scaleMask, bool scaleLock) noexcept;
    bool hasNoteModules (int layer) const noexcept;
    const juce::MidiBuffer& layerMidi (int layer, const juce::MidiBuffer& fallback) const noexcept;
    int mapNoteThroughModules (int layer, int channel, int note) const noexcept;

    void clearCaptureSlots (int n) noexcept;

    /** Capture slot k's buffer when it is in use (and marks it not clear), else null. */
    juce::AudioBuffer<float>* captureSlot (int k) noexcept;

private:
    void prepareBuses();
    void mixBusSource (RackBus& bus, juce::AudioBuffer<float>& destination, int firstChannel, BusInput& input,
                       float level, int n) noexcept;

    int maximum = 4096;
    std::array<juce::MidiBuffer, numLayers> layerBuffers;
    juce::MidiBuffer scratch;
    std::array<juce::AudioBuffer<float>, numCaptureSlots> captures;
    std::array<bool, numCaptureSlots> captureClear {};
};

} // namespace rack

} // namespace velmora::processor
