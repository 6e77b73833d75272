#include <benchmark/benchmark.h>

#include "engine/notes/MpeInputRemapper.h"
#include "engine/notes/NoteEngine.h"
#include "model/notes/sequence/NoteSequenceTypes.h"

#include <cmath>
#include <vector>

using namespace velmora::engine;

// The note engine in MPE mode over a document of 1,000 notes, each with a 64-point pitch curve and a 64-point
// pressure curve, about 14 of them sounding at once; 64-sample blocks at 48 kHz and 120 BPM. One iteration is
// one block (target: 13 us or less).

namespace
{
notestore::PublishedNotes makeSnapshot()
{
    notestore::PublishedNotes snapshot;
    snapshot.version = 1;
    snapshot.notes.reserve (1000);

    for (int i = 0; i < 1000; ++i)
    {
        NoteData note;
        note.id = i + 1;
        note.pitch = 36 + (i * 7) % 48;
        note.start = i * 0.125;
        note.length = 1.75;
        note.pressureEdited = true;

        for (int k = 0; k < 64; ++k)
        {
            const double t = k / 63.0;
            note.pitchPoints.emplace_back (t, std::sin (t * 12.56637 + i) * 1.5);
            note.pressurePoints.emplace_back (t, 0.5 + 0.45 * std::cos (t * 9.42477 + i));
        }

        snapshot.notes.push_back (std::move (note));
    }

    return snapshot;
}
} // namespace

static void BM_NoteEngineMpeBlock (benchmark::State& state)
{
    const auto snapshot = makeSnapshot();
    const double sampleRate = 48000.0;
    const int blockSize = 64;
    const double beatsPerBlock = blockSize / sampleRate * 120.0 / 60.0;
    const double songEnd = 1000 * 0.125 + 2.0;

    NoteEngine engine;
    NoteOnTable table;
    engine.prepare (sampleRate);
    engine.setPlayedNoteList (&table);

    juce::MidiBuffer out;
    out.ensureSize (65536);
    double beat = 0.0;

    for (auto _ : state)
    {
        out.clear();
        table.clear();
        engine.renderNotes (out, snapshot.notes, beat, beat + beatsPerBlock, blockSize, true);
        benchmark::DoNotOptimize (out.data.getRawDataPointer());
        beat += beatsPerBlock;

        if (beat >= songEnd)
            beat = 0.0;
    }

    state.counters["voices"] = engine.getActiveVoices();
}
BENCHMARK (BM_NoteEngineMpeBlock)->Unit (benchmark::kMicrosecond);

// The live input's MPE remapper with 16 voices held (from channels 1 and 2 over a 16-channel zone) and trigger
// offsets moving: one iteration is one 64-sample block of 32 messages (bends, channel and poly pressure, CC 74)
// and the block's ramp (target: 13 us or less, 1 % of the block). The tests check that it allocates nothing.
static void BM_NoteEngineMpeInputRemapperBlock (benchmark::State& state)
{
    MpeInputRemapper remapper;
    remapper.firstMemberChannel = 1;
    remapper.memberChannelCount = 16;
    juce::MidiBuffer out;
    out.ensureSize (65536);

    for (int i = 0; i < 16; ++i)
        remapper.process (juce::MidiMessage::noteOn (1 + i % 2, 40 + i, (juce::uint8) 100), 0, 0.0, out, 0, {}, false);

    std::vector<juce::MidiMessage> messages;

    for (int i = 0; i < 32; ++i)
        messages.push_back (i % 4 == 0   ? juce::MidiMessage::pitchWheel (1 + i % 2, 8192 + i * 97)
                            : i % 4 == 1 ? juce::MidiMessage::channelPressureChange (1 + (i / 4) % 2, i * 3)
                            : i % 4 == 2 ? juce::MidiMessage::controllerEvent (1 + (i / 4) % 2, 74, i * 2)
                                         : juce::MidiMessage::aftertouchChange (1 + i % 2, 40 + i % 16, i));

    TriggerModOffsets offsets;
    double phase = 0.0;

    for (auto _ : state)
    {
        out.clear();
        offsets.pitchStart = std::sin (phase);
        offsets.pitchEnd = std::sin (phase + 0.05);
        offsets.pressureStart = 20.0 * std::cos (phase);
        offsets.pressureEnd = 20.0 * std::cos (phase + 0.05);
        phase += 0.05;

        for (int i = 0; i < 32; ++i)
            remapper.process (messages[(size_t) i], i * 2, i / 32.0, out, 0, offsets, false);

        remapper.rampBlock (out, 64, offsets, false);
        benchmark::DoNotOptimize (out.data.getRawDataPointer());
    }

    state.counters["voices"] = __builtin_popcount (remapper.heldChannelMask());
    state.counters["events"] = out.getNumEvents();
}
BENCHMARK (BM_NoteEngineMpeInputRemapperBlock)->Unit (benchmark::kMicrosecond);
