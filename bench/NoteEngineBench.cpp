#include <benchmark/benchmark.h>

#include "engine/notes/NoteEngine.h"
#include "model/notes/NoteSequenceTypes.h"

#include <cmath>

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
