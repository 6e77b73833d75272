#pragma once

#include "engine/notes/HostedMidiAdapter.h"
#include "processor/platform/PluginGuard.h"
#include "processor/rack/runtime/RackRoute.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack
{

/** Writes value into field only when it differs. What the audio thread prepares for a copy's render, or keeps of
    it, mostly stays the same from block to block; written anyway, its line would have to come back from the worker
    that renders the copy, and go to that worker again. */
template <typename Field>
inline void assignIfChanged (Field& field, const Field& value) noexcept
{
    if (! (field == value))
        field = value;
}

/** Prepares an instance again (behind the plug-in guard) when the rate or the block size it was last prepared at
    differs from these; its settings stay. True when it was prepared now. Message thread, while the audio thread
    is kept from every block that could run it. */
bool prepareAgainAt (juce::AudioProcessor& instance, double sampleRate, int blockSize) noexcept;

/** One instance of a layer's instrument, playing one note at a time on MIDI channel 1. */
struct Copy
{
    struct OutputBus
    {
        int firstChannel = 0;
        int numChannels = 2;
    };

    /** What the spreading rules keep of the note a copy holds. */
    struct HeldNote
    {
        int note = -1;
        int channel = 0;
        int glideBase = -1;
        int velocity = 0;
        bool holding = false;
    };

    /** What the rack page shows of the copy: written by the audio side each block, read on any thread. */
    struct Meter
    {
        std::atomic<int> note { -1 }; ///< the note it plays or last played
        std::atomic<bool> noteOn { false }, midiActive { false };
        std::atomic<float> peak { 0.0f }; ///< of its last rendered block
        std::atomic<double> renderMs { 0.0 }; ///< smoothed render time per block

        void publishNotes (const HeldNote& playing, bool blockHadMidi) noexcept
        {
            if (playing.note >= 0)
                note.store (playing.note, std::memory_order_relaxed);

            noteOn.store (playing.holding, std::memory_order_relaxed);
            midiActive.store (blockHadMidi, std::memory_order_relaxed);
        }
    };

    Copy (std::unique_ptr<juce::AudioProcessor> plugin, int maximumBlockLength);

    /** Recomputes the output bus layout from the instance (at most 16 buses). */
    void updateBusLayout();

    /** Prepares the instance again at a new rate or block size and sizes the copy for blocks that long; true when
        the instance was prepared now. Message thread, while the audio thread is kept out of the layer. */
    bool prepareAgain (double sampleRate, int blockSize);

    /** Stops holding its note. */
    void releaseHeld() noexcept { held.holding = false; }

    pluginguard::InstancePtr<> instance; ///< kept for good, never deleted, once a call into it faulted
    juce::AudioBuffer<float> buffer;
    int maximumBlockLength = 4096;
    int channelsThisBlock = 2;
    juce::MidiBuffer input, effectMidi, replay;
    /** An instrument that takes no MPE hears the input rewritten for its one channel (LayerInstrumentMidi): the
        adapter follows its notes and bends, and the rewriting is made here and swapped into the input. */
    engine::HostedMidiAdapter midiAdapter;
    juce::MidiBuffer adaptedInput;
    int adapterGeneration = -1;
    std::array<OutputBus, 16> buses {};
    int numBuses = 1;

    bool render = false, hadMidi = false, asleep = false, sleeping = false;
    int silence = 0;

    HeldNote held;
    RouteSources sources {};
    std::array<float, 11> smoothed {}, lastSent {};
    std::array<std::int16_t, 128> cachedControllers {};
    int cachedBend = -1, cachedPressure = -1;
    bool hasCached = false;
    // Written by the copy's render, away from the flags above, which the block's preparation and mix write.
    float peak = 0.0f;
    double cpuMs = 0.0;
    Meter meter;
};

/** The copies of a layer, published to the audio thread as a whole. */
struct CopySet
{
    std::vector<std::unique_ptr<Copy>> copies;
    std::atomic<bool> faulted { false }; ///< a copy's instance faulted: every copy is silent and never called again
    bool singleInstrument = false;
    double sampleRate = 44100.0;
    int maximumBlockLength = 4096;

    int size() const noexcept { return (int) copies.size(); }
};

} // namespace rack

} // namespace velmora::processor
