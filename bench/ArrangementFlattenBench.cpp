#include <benchmark/benchmark.h>

#include "support/BenchSong.h"

#include "model/arrangement/ArrangementFlatten.h"
#include "model/notes/NoteEdits.h"

#include <cmath>
#include <memory>

using namespace velmora::model;

// The playback flattening of a song: 64 patterns of 100 notes (each with an 8-point pitch curve) played
// by 500 clips on 8 tracks. Budget: 5 ms per flattening.

namespace
{
void fillSong (Arrangement& arrangement) { fillBenchSong (arrangement, true); }
} // namespace

static void BM_FlattenSong (benchmark::State& state)
{
    Arrangement arrangement;
    fillSong (arrangement);
    NoteIdRemap remap;
    NoteSequence target;
    flattenArrangement (remap, arrangement, target, false);

    for (auto _ : state)
        benchmark::DoNotOptimize (flattenArrangement (remap, arrangement, target, false));

    state.counters["notes"] = (double) NoteEdits::noteCount (target);
}
BENCHMARK (BM_FlattenSong)->Unit (benchmark::kMillisecond);

// The first flattening of the song, with nothing kept from an earlier one (a song just loaded).
static void BM_FlattenSongFirstTime (benchmark::State& state)
{
    Arrangement arrangement;
    fillSong (arrangement);
    NoteSequence target;

    for (auto _ : state)
    {
        NoteIdRemap remap;
        benchmark::DoNotOptimize (flattenArrangement (remap, arrangement, target, false));
    }
}
BENCHMARK (BM_FlattenSongFirstTime)->Unit (benchmark::kMillisecond);

// The same first flattening into a store that never held one. Each run of the row above also frees the
// flattening before last (its publish lets the snapshot before last go); a song's first flattening after a
// load frees next to nothing, since the snapshot it replaces stays until the next publish. The stores and
// maps of each run are let go outside the timing.
static void BM_FlattenSongFirstTimeIntoNewStore (benchmark::State& state)
{
    Arrangement arrangement;
    fillSong (arrangement);

    for (auto _ : state)
    {
        auto target = std::make_unique<NoteSequence>();
        auto remap = std::make_unique<NoteIdRemap>();
        benchmark::DoNotOptimize (flattenArrangement (*remap, arrangement, *target, false));

        state.PauseTiming();
        remap.reset();
        target.reset();
        state.ResumeTiming();
    }
}
BENCHMARK (BM_FlattenSongFirstTimeIntoNewStore)->Unit (benchmark::kMillisecond);

// The same first flattening of the song with no pitch curves: what the first flattening would cost if the
// flattened notes shared their curves with the pattern's notes and only the note records were copied.
static void BM_FlattenSongFirstTimeWithoutCurves (benchmark::State& state)
{
    Arrangement arrangement;
    fillBenchSong (arrangement, false);
    NoteSequence target;

    for (auto _ : state)
    {
        NoteIdRemap remap;
        benchmark::DoNotOptimize (flattenArrangement (remap, arrangement, target, false));
    }

    state.counters["recordBytes"] = (double) sizeof (NoteData);
}
BENCHMARK (BM_FlattenSongFirstTimeWithoutCurves)->Unit (benchmark::kMillisecond);

// The same after each edit of one note of one pattern (played by about eight clips): the rebuild after a
// note is dragged in the roll.
static void BM_FlattenSongAfterOneNoteEdit (benchmark::State& state)
{
    Arrangement arrangement;
    fillSong (arrangement);
    NoteIdRemap remap;
    NoteSequence target;
    flattenArrangement (remap, arrangement, target, false);
    auto& sequence = *arrangement.patterns[5]->sequence;
    auto note = sequence.copyNotes()[10];
    const double start = note.start;

    for (auto _ : state)
    {
        note.start = note.start == start ? start + 0.125 : start;
        sequence.replaceNoteById (note);
        benchmark::DoNotOptimize (flattenArrangement (remap, arrangement, target, false));
    }
}
BENCHMARK (BM_FlattenSongAfterOneNoteEdit)->Unit (benchmark::kMillisecond);

// What a flattening that copied every note would cost at least: the same 50,000 note copies handed to the
// store in one list, without passes or ids.
static void BM_StoreSongSizedCopy (benchmark::State& state)
{
    Arrangement arrangement;
    fillSong (arrangement);
    const auto notes = arrangement.patterns[0]->sequence->copyNotes();
    NoteSequence target;

    for (auto _ : state)
    {
        NoteSequence::NoteList out;
        out.reserve (500 * notes.size());

        for (int clip = 0; clip < 500; ++clip)
            out.insert (out.end(), notes.begin(), notes.end());

        target.setNotes (std::move (out));
    }
}
BENCHMARK (BM_StoreSongSizedCopy)->Unit (benchmark::kMillisecond);
