#include <benchmark/benchmark.h>

#include "engine/notes/InstanceSettings.h"
#include "processor/plugin/midi/MidiBridgeOut.h"
#include "processor/plugin/shell/HostParameters.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/sides/RollHost.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "processor/plugin/triggers/ProcessorTriggers.h"

#include <chrono>
#include <cmath>
#include <memory>
#include <thread>
#include <vector>

using namespace velmora::processor;

// TRIGGER mode, POLY: eight slots play their windows over 1,000 notes with 64-point curves, the output spread
// over channels by the channel rotation, and the host automating all 128 slots in every block; 48 kHz, 64 samples.
// Both with the automation from the message thread and, as a plug-in host runs it, from the audio thread. Then the
// MIDI output bridge's drain of one such block.

namespace
{
struct StoppedHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override { return {}; }
};

void fillNotes (NoteSequence& sequence)
{
    NoteSequence::NoteList notes;

    for (int i = 0; i < 1000; ++i)
    {
        NoteData note;
        note.pitch = 36 + i % 48;
        note.start = (i % 128) * 0.125;
        note.length = 0.5;

        for (int k = 0; k < 64; ++k)
        {
            const double t = k / 63.0;
            note.pitchPoints.emplace_back (t, std::sin (t * 12.566));
            note.pressurePoints.emplace_back (t, 0.5 + 0.4 * std::cos (t * 9.42));
        }

        notes.push_back (std::move (note));
    }

    sequence.replaceAllNotes (std::move (notes));
}

/** The processor of the TRIGGER POLY benches, its eight slots running. */
struct TriggerPolyRig
{
    TriggerPolyRig()
    {
        processor->setPlayHead (&head);
        processor->prepareToPlay (48000.0, 64);
        auto& s = processor->getSettings();
        s.playbackMode.store (1);
        s.triggerPolyMode.store (1);
        s.triggerTieAtLoop.store (true);
        s.internalAudioEnabled.store (false);
        s.multiChannelOut.store (true);
        fillNotes (processor->getDocument().getMainSequence());

        std::vector<TriggerCue> cues;

        for (int i = 0; i < 8; ++i)
        {
            TriggerCue c;
            c.note = 40 + i;
            c.beat = i * 2.0;
            c.endBeat = i * 2.0 + 2.0;
            c.loopBack = i * 2.0 + 1.0;
            cues.push_back (c);
        }

        processor->getTriggers().getTriggerCues().getCues() = cues;
        processor->getTriggers().publishTriggerState();
        midi.ensureSize (64 * 1024);

        for (int i = 0; i < 8; ++i)
        {
            midi.clear();
            midi.addEvent (juce::MidiMessage::noteOn (2 + i, 40 + i, (juce::uint8) 100), 0);
            processor->processBlock (audio, midi);
        }

        // The window copies get their room once, as the editor's poll would give it.
        NoteData polled;
        processor->getTriggers().pollAudioToUi (polled);
    }

    ~TriggerPolyRig() { processor->releaseResources(); }

    /** The host automates all 128 slots, then the block runs. */
    void runBlock()
    {
        for (int slot = 0; slot < 128; ++slot)
            if (auto* p = processor->getHostParameters().getMappableParameter (slot))
                static_cast<juce::AudioProcessorParameter&> (*p).setValue ((float) ((block + slot) % 100) / 100.0f);

        midi.clear();
        processor->processBlock (audio, midi);
        benchmark::DoNotOptimize (midi.getNumEvents());
        ++block;
    }

    std::unique_ptr<VelmoraAudioProcessor> processor = std::make_unique<VelmoraAudioProcessor>();
    StoppedHead head;
    juce::AudioBuffer<float> audio { 2, 64 };
    juce::MidiBuffer midi;
    int block = 0;
};

// The automation from the message thread: each slot's value is applied at once (to the built-in synth here).
void BM_ProcessorBlockTriggerPoly8Slots (benchmark::State& state)
{
    TriggerPolyRig rig;

    for (auto _ : state)
        rig.runBlock();
}

// As a plug-in host runs it: the automation and the block on the host's audio thread (the slots' values wait
// there for the message thread), timed block by block.
void BM_ProcessorBlockTriggerPoly8SlotsHostThread (benchmark::State& state)
{
    TriggerPolyRig rig;
    std::vector<double> seconds ((size_t) state.max_iterations);

    std::thread audioThread (
        [&]
        {
            for (auto& s : seconds)
            {
                const auto start = std::chrono::steady_clock::now();
                rig.runBlock();
                s = std::chrono::duration<double> (std::chrono::steady_clock::now() - start).count();
            }
        });

    audioThread.join();
    size_t i = 0;

    for (auto _ : state)
        state.SetIterationTime (seconds[i++]);
}

// The roll republishes a list of 16 cues before every block (a cue made from a note, a pattern or the selection,
// or the trigger dialog's change), TRIGGER mode on: the block that reads the new list, 48 kHz, 64 samples. Goal:
// under 5 % of the block's 1.333 ms.
void BM_ProcessorBlockTriggerCuesRepublishedFromRoll (benchmark::State& state)
{
    auto processor = std::make_unique<VelmoraAudioProcessor>();
    StoppedHead head;
    processor->setPlayHead (&head);
    processor->prepareToPlay (48000.0, 64);
    auto& s = processor->getSettings();
    s.playbackMode.store (1);
    s.triggerEnabled.store (true);
    s.internalAudioEnabled.store (false);
    fillNotes (processor->getDocument().getMainSequence());

    std::vector<TriggerCue> cues (16);

    for (int i = 0; i < 16; ++i)
    {
        cues[(size_t) i].note = 40 + i;
        cues[(size_t) i].beat = i * 1.0;
        cues[(size_t) i].endBeat = i * 1.0 + 2.0;
        cues[(size_t) i].colorIndex = i % 8;
        cues[(size_t) i].name = "Trigger " + juce::String (i + 1);
    }

    auto& host = processor->getRollHost();
    juce::AudioBuffer<float> audio (2, 64);
    juce::MidiBuffer midi;
    midi.ensureSize (64 * 1024);
    NoteData polled;

    for (auto _ : state)
    {
        state.PauseTiming();
        host.triggers().setTriggerCues (cues);
        host.triggers().publishTriggerState();
        processor->getTriggers().pollAudioToUi (polled);
        midi.clear();
        state.ResumeTiming();
        processor->processBlock (audio, midi);
        benchmark::DoNotOptimize (midi.getNumEvents());
    }

    processor->releaseResources();
}

void BM_MidiBridgeDrainOneBlock (benchmark::State& state)
{
    MidiBridgeOut bridge;
    juce::MidiBuffer block;

    for (int i = 0; i < 32; ++i)
    {
        block.addEvent (juce::MidiMessage::noteOn (2 + i % 14, 40 + i, (juce::uint8) 100), i * 2);
        block.addEvent (juce::MidiMessage::pitchWheel (2 + i % 14, 8192 + i * 10), i * 2 + 1);
    }

    std::uint32_t now = 0;

    for (auto _ : state)
    {
        state.PauseTiming();
        bridge.pushFromAudio (block, {});
        state.ResumeTiming();
        bridge.servicePass (now += 2);
    }
}
} // namespace

BENCHMARK (BM_ProcessorBlockTriggerPoly8Slots)->Unit (benchmark::kMicrosecond)->MinTime (2.0);
BENCHMARK (BM_ProcessorBlockTriggerPoly8SlotsHostThread)
    ->Unit (benchmark::kMicrosecond)
    ->Iterations (40000)
    ->UseManualTime();
BENCHMARK (BM_ProcessorBlockTriggerCuesRepublishedFromRoll)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_MidiBridgeDrainOneBlock)->Unit (benchmark::kMicrosecond);
