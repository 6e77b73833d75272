#include <benchmark/benchmark.h>

#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequence.h"

#include <malloc.h>

#include <cmath>

using namespace velmora::model;

// The note store at document scale: 1,000 to 20,000 notes, each with a 32-point pitch curve.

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

/** One edit of one note, as a drag step makes it: the note moves a semitone, and the store publishes. */
void editOneNote (NoteSequence& sequence, int id, int step)
{
    NoteEdits::moveNote (sequence, id, 40 + step % 2, (id - 1) * 0.25);
}

/** The bytes the heap holds for the program. */
double heapBytesInUse()
{
    const auto info = mallinfo2();
    return (double) info.uordblks + (double) info.hblkhd;
}

void documentSizes (benchmark::internal::Benchmark* bench) { bench->Arg (1000)->Arg (10000)->Arg (20000); }
} // namespace

// One edit of one note in the middle of the pattern and the publish it makes (the cost every edit and drag
// step pays).
static void BM_PublishAfterOneNoteEdit (benchmark::State& state)
{
    const auto count = (int) state.range (0);
    NoteSequence sequence;
    fillStore (sequence, count);
    int step = 0;

    for (auto _ : state)
    {
        editOneNote (sequence, count / 2, ++step);
        benchmark::DoNotOptimize (sequence.getPublishedNotes());
    }
}
BENCHMARK (BM_PublishAfterOneNoteEdit)->Apply (documentSizes)->Unit (benchmark::kMillisecond);

// What the audio thread does once per block: take the snapshot, read it, give it back.
static void BM_AcquirePublishedNotes (benchmark::State& state)
{
    NoteSequence sequence;
    fillStore (sequence, 10000);

    for (auto _ : state)
    {
        auto guard = NoteSequence::acquirePublishedNotes (sequence);
        benchmark::DoNotOptimize (&guard->notes[0]);
    }
}
BENCHMARK (BM_AcquirePublishedNotes);

// One undo and one redo of a one-note edit.
static void BM_UndoRedoAfterOneNoteEdit (benchmark::State& state)
{
    const auto count = (int) state.range (0);
    NoteSequence sequence;
    fillStore (sequence, count);
    sequence.pushUndoState();
    editOneNote (sequence, count / 2, 1);

    for (auto _ : state)
    {
        sequence.undo();
        sequence.redo();
    }

    benchmark::DoNotOptimize (NoteEdits::noteCount (sequence));
}
BENCHMARK (BM_UndoRedoAfterOneNoteEdit)->Apply (documentSizes)->Unit (benchmark::kMillisecond);

// The memory 100 one-note edits (each saving an undo state first) add, mostly history: the counter
// historyBytes is the growth of the heap over the 100 edits.
static void BM_HistoryBytesOfHundredEdits (benchmark::State& state)
{
    const auto count = (int) state.range (0);
    double added = 0.0;

    for (auto _ : state)
    {
        state.PauseTiming();
        auto sequence = std::make_unique<NoteSequence>();
        fillStore (*sequence, count);
        sequence->freeRetiredNotes();
        const auto before = heapBytesInUse();
        state.ResumeTiming();

        for (int i = 0; i < 100; ++i)
        {
            sequence->pushUndoState();
            editOneNote (*sequence, 1 + (i * 97) % count, i);
        }

        state.PauseTiming();
        sequence->freeRetiredNotes();
        added = heapBytesInUse() - before;
        sequence.reset();
        state.ResumeTiming();
    }

    state.counters["historyBytes"] = added;
}
BENCHMARK (BM_HistoryBytesOfHundredEdits)->Arg (10000)->Arg (20000)->Iterations (3)->Unit (benchmark::kMillisecond);
