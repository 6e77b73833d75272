#include <benchmark/benchmark.h>

#include "model/NoteSequence.h"

#include <cmath>

// The note store at document scale: 10,000 notes, each with a 32-point pitch curve.

namespace
{
void fillStore (NoteSequence& sequence, int count)
{
    NoteSequence::NoteList notes;
    notes.reserve ((size_t) count);

    for (int i = 0; i < count; ++i)
    {
        NoteData note;
        note.pitch = 36 + i % 48;
        note.start = i * 0.25;
        note.length = 0.5;

        for (int k = 0; k < 32; ++k)
        {
            const double t = k / 31.0;
            note.pitchPoints.emplace_back (t, std::sin (t * 6.28318) * 2.0);
        }

        notes.push_back (std::move (note));
    }

    sequence.setNotes (std::move (notes));
}
} // namespace

// A publish copies every note into a new snapshot (the cost every edit pays once).
static void BM_PublishTenThousandNotes (benchmark::State& state)
{
    NoteSequence sequence;
    fillStore (sequence, 10000);

    for (auto _ : state)
    {
        sequence.publish();
        benchmark::DoNotOptimize (sequence.getPublishedNotes());
    }
}
BENCHMARK (BM_PublishTenThousandNotes)->Unit (benchmark::kMillisecond);

// What the audio thread does once per block: take the snapshot, read it, give it back.
static void BM_AcquirePublishedNotes (benchmark::State& state)
{
    NoteSequence sequence;
    fillStore (sequence, 10000);

    for (auto _ : state)
    {
        auto guard = NoteSequence::acquirePublishedNotes (sequence);
        benchmark::DoNotOptimize (guard->notes.data());
    }
}
BENCHMARK (BM_AcquirePublishedNotes);

// One undo and one redo of a whole pattern.
static void BM_UndoRedoTenThousandNotes (benchmark::State& state)
{
    NoteSequence sequence;
    fillStore (sequence, 10000);
    sequence.pushUndoState();
    sequence.addNoteAt (60, 0.0, 1.0);

    for (auto _ : state)
    {
        sequence.undo();
        sequence.redo();
    }

    benchmark::DoNotOptimize (sequence.noteCount());
}
BENCHMARK (BM_UndoRedoTenThousandNotes)->Unit (benchmark::kMillisecond);
