#include <benchmark/benchmark.h>

#include "processor/MidiBridgeOut.h"
#include "processor/VelmoraAudioProcessor.h"

#include <cmath>
#include <memory>

// TRIGGER mode, POLY: eight slots play their windows over 1,000 notes with 64-point curves, the output spread
// over channels by the channel rotation, and the host automating all 128 slots in every block; 48 kHz, 64 samples.
// Then the MIDI output bridge's drain of one such block.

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

void BM_ProcessorBlockTriggerPoly8Slots (benchmark::State& state)
{
    auto processor = std::make_unique<VelmoraAudioProcessor>();
    StoppedHead head;
    processor->setPlayHead (&head);
    processor->prepareToPlay (48000.0, 64);
    auto& s = processor->getSettings();
    s.playbackMode.store (1);
    s.triggerPolyMode.store (1);
    s.triggerTieAtLoop.store (true);
    s.internalAudioEnabled.store (false);
    s.multiChannelOut.store (true);
    fillNotes (processor->getMainSequence());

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

    processor->getTriggerCues().getCues() = cues;
    processor->publishTriggerState();

    juce::AudioBuffer<float> audio (2, 64);
    juce::MidiBuffer midi;
    midi.ensureSize (64 * 1024);

    for (int i = 0; i < 8; ++i)
    {
        midi.clear();
        midi.addEvent (juce::MidiMessage::noteOn (2 + i, 40 + i, (juce::uint8) 100), 0);
        processor->processBlock (audio, midi);
    }

    // The window copies get their room once, as the editor's poll would give it.
    NoteData polled;
    processor->pollAudioToUi (polled);
    int block = 0;

    for (auto _ : state)
    {
        for (int slot = 0; slot < 128; ++slot)
            if (auto* p = processor->getMappableParameter (slot))
                static_cast<juce::AudioProcessorParameter&> (*p).setValue ((float) ((block + slot) % 100) / 100.0f);

        midi.clear();
        processor->processBlock (audio, midi);
        benchmark::DoNotOptimize (midi.getNumEvents());
        ++block;
    }

    processor->releaseResources();
}

void BM_MidiBridgeDrainOneBlock (benchmark::State& state)
{
    VelmoraAudioProcessor::MidiBridgeOut bridge;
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
BENCHMARK (BM_MidiBridgeDrainOneBlock)->Unit (benchmark::kMicrosecond);
