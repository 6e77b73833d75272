#include <benchmark/benchmark.h>

#include "playlist/ArrangementFlatten.h"

#include <cmath>

// The playback flattening of a song: 64 patterns of 100 notes (each with an 8-point pitch curve) played
// by 500 clips on 8 tracks. Budget: 5 ms per flattening.

namespace
{
void fillSong (Arrangement& arrangement)
{
    arrangement.clearAll();

    for (int p = 0; p < 64; ++p)
    {
        auto& pattern = arrangement.addPattern ({}, 16.0);
        NoteSequence::NoteList notes;

        for (int i = 0; i < 100; ++i)
        {
            NoteData note;
            note.pitch = 36 + (i * 7 + p) % 48;
            note.start = (i % 64) * 0.25;
            note.length = 0.5;

            for (int k = 0; k < 8; ++k)
            {
                const double t = k / 7.0;
                note.pitchPoints.emplace_back (t, std::sin (t * 6.28318) * 0.5);
            }

            notes.push_back (std::move (note));
        }

        pattern.sequence->setNotes (std::move (notes));
    }

    for (int t = 0; t < 8; ++t)
        arrangement.addTrack ({});

    for (int c = 0; c < 500; ++c)
        arrangement.addClip (arrangement.tracks[(size_t) (c % 8)], 1 + (c * 11) % 64, (c / 8) * 16.0, 16.0);
}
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

    state.counters["notes"] = (double) target.noteCount();
}
BENCHMARK (BM_FlattenSong)->Unit (benchmark::kMillisecond);

// The floor under the flattening with today's store: the same 50,000 note copies handed to the store in
// one list, without passes or ids.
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
