#pragma once

#include "processor/rack/runtime/CompensationDelay.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack
{

/** Hands an instance the block's play head when it has another. A processor keeps its play head atomically, so
    setting it is a full fence: done for every block it would hold a worker's task up until the lines it has just
    written (an output last read by the mix on another thread) came back to it. */
inline void updatePlayHead (juce::AudioProcessor& instance, juce::AudioPlayHead* playHead) noexcept
{
    if (instance.getPlayHead() != playHead)
        instance.setPlayHead (playHead);
}

/** The settings block of one loaded effect, shared with the editor: each field is written with an atomic store
    and read once per block. */
struct EffectSettings
{
    std::atomic<bool> bypass { false };
    std::atomic<float> mix { 1.0f };
    std::atomic<bool> midi { false };
    std::atomic<int> noteChannel { -1 }; ///< -1 none, -2 all
    std::atomic<std::uint32_t> midiEvents { 0 };
    std::atomic<float> timeMs { 0.0f };
};

/** One effect instance as the audio thread runs it, with a dry path delayed by its latency and a wet level that
    fades over about 10 ms whenever bypass or mix changes. The instance and its settings belong to the effect's
    chain slot; the runner shares them, so that neither is freed while a record the audio thread may still run
    lists them (a record whose grace wait gave up is kept, and with it what it runs). */
struct EffectRunner
{
    std::shared_ptr<juce::AudioProcessor> instance; ///< null for a copy whose instance has not arrived
    std::shared_ptr<EffectSettings> settings;
    int latency = 0;
    float wet = 1.0f;
    juce::AudioBuffer<float> dry;
    CompensationDelay dryDelay;
    juce::MidiBuffer midi;

    /** Sizes the dry path for blocks up to m samples and sets the wet level from the settings. */
    void prepare (int m);

    /** Runs the effect in place over the first two channels of n samples (any rack thread). */
    void process (juce::AudioBuffer<float>& buffer, int n, double sampleRate, juce::AudioPlayHead* playHead,
                  const juce::MidiBuffer* midiIn) noexcept;
};

/** A layer's effect set: the layer bus chain, one per-note chain per copy, and the layer bus. */
struct LayerEffects
{
    std::vector<std::unique_ptr<EffectRunner>> busChain;
    std::vector<int> effectIds; ///< the chain positions of the per-note effects, in order
    std::vector<std::shared_ptr<juce::AudioProcessor>> templates; ///< per id: the instance its copies follow
    std::vector<std::vector<std::unique_ptr<EffectRunner>>> copyChains;
    int copiesTail = 0;
    juce::AudioBuffer<float> bus;
    CompensationDelay busDelayLine;
    int busDelay = 0;
    int busTail = 0;
    int busSilence = 0;
    bool busSilent = false;
    bool sendActive = false;
    juce::MidiBuffer busMidi, effectMidi;

    /** Sizes every buffer and slot for blocks up to max(b, 4096) samples (message thread). */
    void prepare (int b);

    /** The effect at the position of this id in the id list, in copy n's chain; null when missing. */
    EffectRunner* copyEffect (int copy, int id) const noexcept;
};

/** What the output and return effects that take MIDI hear: the block's MIDI, filtered by each one's note
    channel through the per-channel tags of this block and the last (buildEffectMidi). */
struct EffectMidiSource
{
    const juce::MidiBuffer* midi = nullptr;
    const int* tagsNow = nullptr;
    const int* tagsLast = nullptr;
};

/** The output buses' effects and delays: 16 buses (0 is the rack's main output, channels 1-2; bus j is channels
    2j + 1 and 2j + 2) and the effect return, with the stereo input the layers send to. Built and prepared on
    the message thread, then only read. */
struct ReturnBus
{
    static constexpr int numBuses = 16;

    std::array<std::vector<std::unique_ptr<EffectRunner>>, numBuses> chains;
    std::array<CompensationDelay, numBuses> delayLines;
    std::array<int, numBuses> delays {};
    std::vector<std::unique_ptr<EffectRunner>> fxReturn;
    juce::AudioBuffer<float> scratch, returnInput;
    juce::MidiBuffer effectMidi;
    bool fxReturnOn = false;
    CompensationDelay mainSourceLine;
    int mainSourceDelay = 0; ///< the rack's whole latency, what the main layer's own sound waits

    /** Sizes every buffer, delay line and runner for blocks up to max(b, 4096) samples. */
    void prepare (int b);

    /** Holds back the main layer's own sound (the built-in source, mixed in beside the rack's output) by the
        rack's whole latency, in place over its first two channels of n samples, so that it lands with the
        layers. Any rack thread. */
    void delayMainSource (juce::AudioBuffer<float>& source, int n) noexcept;

    /** The effect return's input, cleared for a block of n samples; null when the return is off or too short. */
    juce::AudioBuffer<float>* beginReturn (int n) noexcept;

    /** Runs the effect return's chain over its input and adds the result to the main output (channels 0 and 1,
        the left one for a mono output). */
    void runReturn (juce::AudioBuffer<float>& audio, int n, double sampleRate, juce::AudioPlayHead* playHead,
                    const EffectMidiSource& midi) noexcept;

    /** Runs each bus's effects over its channel pair of audio and delays it; blocks longer than the prepared
        size pass untouched. With the host's layout (16 entries each) only enabled buses 1 to 15 run, from their
        first channel (0: channel 2j); without it bus j is channels 2j and 2j + 1. With hostBuses, buses 1 to 15
        are its pairs from channel 2(j - 1) instead (the host's buses kept apart from the main output). */
    void process (juce::AudioBuffer<float>& audio, int n, double sampleRate, juce::AudioPlayHead* playHead,
                  const EffectMidiSource& midi = {}, const bool* hostBusEnabled = nullptr,
                  const int* hostBusChannel = nullptr, juce::AudioBuffer<float>* hostBuses = nullptr) noexcept;
};

/** Where the processor publishes its bus record: the audio thread runs it inside a busy bracket, the message
    thread swaps in a new one and frees the old one once a render pass has left it (never when the wait gives
    up: it is then kept until this holder goes). */
class ReturnBusHolder
{
public:
    ~ReturnBusHolder();

    /** Message thread. */
    void install (std::unique_ptr<ReturnBus> record);
    const ReturnBus* get() const noexcept { return current.load(); }
    void setWaitLimit (int waits) noexcept { waitLimit = juce::jmax (1, waits); }
    int getRetainedCount() const noexcept { return (int) retained.size(); }

    /** Audio thread: the record to run until endPass (may be null), which the message thread keeps meanwhile. */
    ReturnBus* beginPass() noexcept;
    void endPass() noexcept;

private:
    bool waitForRenderPass() const noexcept;

    std::atomic<ReturnBus*> current { nullptr };
    std::atomic<bool> busy { false };
    std::atomic<std::uint32_t> passes { 0 };
    int waitLimit = 5000;
    std::vector<std::unique_ptr<ReturnBus>> retained;

    friend struct RackTestAccess;
};

/** Copies the short channel messages of source that the note channel takes into out: all with -2, channel 1
    always, else channels whose note carries that tag (this block's tags once a note-on was seen on the channel,
    or when there are no last tags; else last block's). */
void buildEffectMidi (const juce::MidiBuffer& source, const int* tagsNow, int noteChannel, juce::MidiBuffer& out,
                      const int* tagsLast) noexcept;

} // namespace rack

} // namespace velmora::processor
