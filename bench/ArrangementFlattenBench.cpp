#include <benchmark/benchmark.h>

#include "support/BenchSong.h"

#include "model/arrangement/ArrangementFlatten.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteStartOrder.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <vector>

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

// The same first flattening of the song with no pitch curves: only the note records are copied. The flattened
// notes of the row above share their curves with the pattern's notes, so the two rows differ by what sharing
// the curves costs.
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

// A song loaded over a song that plays, as the playback does it: the store holds the old song's flattening (built,
// then rebuilt after an edit), the id map starts afresh, and the new song is flattened the first time (/0). Its
// publish keeps the old flattening until the next one, so that flattening frees next to nothing of it; /1 is the
// next flattening. The stores and maps of each run are made and let go outside the timing.
namespace
{
struct SongOverSong
{
    std::unique_ptr<NoteSequence> target = std::make_unique<NoteSequence>();
    std::unique_ptr<NoteIdRemap> remap = std::make_unique<NoteIdRemap>();
    NoteData edited;
    double editedStart = 0.0;

    SongOverSong (Arrangement& arrangement)
    {
        flattenArrangement (*remap, arrangement, *target, false);
        editNote (arrangement);
        flattenArrangement (*remap, arrangement, *target, false);
        remap->clearIds();
    }

    /** Moves one note of one pattern by an eighth and back, as a drag in the roll does. */
    void editNote (Arrangement& arrangement)
    {
        auto& sequence = *arrangement.patterns[5]->sequence;

        if (edited.id == 0)
        {
            edited = sequence.copyNotes()[10];
            editedStart = edited.start;
        }

        edited.start = edited.start == editedStart ? editedStart + 0.125 : editedStart;
        sequence.replaceNoteById (edited);
    }
};
} // namespace

/** Argument 0 times the new song's first flattening; 1 the flattening after it, once a note of the new song is
    edited: it lets the old song's flattening go.
*/
static void BM_FlattenSongOverAPlayingSong (benchmark::State& state)
{
    Arrangement arrangement;
    fillSong (arrangement);

    for (auto _ : state)
    {
        state.PauseTiming();
        auto song = std::make_unique<SongOverSong> (arrangement);

        if (state.range (0) == 1)
        {
            flattenArrangement (*song->remap, arrangement, *song->target, false);
            song->editNote (arrangement);
        }

        state.ResumeTiming();

        benchmark::DoNotOptimize (flattenArrangement (*song->remap, arrangement, *song->target, false));

        state.PauseTiming();
        song.reset();
        state.ResumeTiming();
    }
}
BENCHMARK (BM_FlattenSongOverAPlayingSong)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);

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

namespace
{
/** A flattened note as a placement: the pattern's own note, shared, and what the pass changes of it. */
struct FlattenFloorPlacement
{
    const NoteData* source = nullptr;
    double start = 0.0, originStart = -1.0, gateEnd = -1.0;
    int id = 0, channel = 0;
};

/** What a published flattening of placements would hold: the placements, the source lists they point into
    (held once per clip, not once per note) and the start order.
*/
struct FlattenFloorSnapshot
{
    std::vector<FlattenFloorPlacement> notes;
    std::vector<std::shared_ptr<const std::vector<notestore::NotePtr>>> sources;
    std::vector<int> startOrder;
};
} // namespace

// What the song's first flattening costs when each flattened note is a placement beside its shared source note
// rather than a copy of it: the same passes, the same ids (a new map each run), the same start, origin and gate
// of every note, and the start order, with the flattening before last let go in each run as the store lets it
// go. No store and none of publishing's passes over the notes: a floor for the goal row, not a flattening.
static void BM_FlattenSongFirstTimeAsPlacementsFloor (benchmark::State& state)
{
    Arrangement arrangement;
    fillSong (arrangement);
    std::deque<std::unique_ptr<FlattenFloorSnapshot>> published;

    for (auto _ : state)
    {
        NoteIdRemap remap;
        auto snapshot = std::make_unique<FlattenFloorSnapshot>();
        snapshot->notes.reserve (published.empty() ? 1024 : published.back()->notes.size());

        for (auto& track : arrangement.tracks)
        {
            for (auto& clip : track.clips)
            {
                auto* pattern = arrangement.findPattern (clip.patternId);

                if (pattern == nullptr || clip.muted || track.muted)
                    continue;

                std::shared_ptr<const std::vector<notestore::NotePtr>> source;
                {
                    const NoteSequence::ScopedLock lock (pattern->sequence->getMutex());
                    source = std::make_shared<const std::vector<notestore::NotePtr>> (
                        pattern->sequence->liveNotesLocked().pointers());
                }

                snapshot->sources.push_back (source);
                pattern->forEachClipPass (clip, ClipPass::playbackCap,
                                          [&] (const ClipPass& pass)
                                          {
                                              for (auto& note : *source)
                                              {
                                                  if (! pass.holdsNote (note->start, note->length))
                                                      continue;

                                                  const double r = note->start - pass.patternStart;
                                                  FlattenFloorPlacement placed;
                                                  placed.source = note.get();
                                                  placed.start = pass.timelineStart + std::max (r, 0.0);
                                                  placed.originStart = r < 0.0 ? pass.timelineStart + r : -1.0;

                                                  const double end = std::min (pass.timelineStart + pass.length,
                                                                               pass.timelineStart + r + note->length);

                                                  if (placed.start + note->length > end + 1.0e-9)
                                                      placed.gateEnd = end;

                                                  placed.id = remap.idFor (clip.id, pass.index, note->id);
                                                  placed.channel = note->channel > 0 ? note->channel : pattern->channel;
                                                  snapshot->notes.push_back (placed);
                                              }

                                              return true;
                                          });
            }
        }

        notestore::StartOrderBuilder starts (snapshot->notes.size());

        for (size_t i = 0; i < snapshot->notes.size(); ++i)
            starts.add (snapshot->notes[i].start, (int) i);

        snapshot->startOrder = starts.build();
        benchmark::DoNotOptimize (snapshot->startOrder.data());
        published.push_back (std::move (snapshot));

        if (published.size() > 2)
            published.pop_front();
    }

    state.counters["notes"] = published.empty() ? 0.0 : (double) published.back()->notes.size();
    state.counters["placementBytes"] = (double) sizeof (FlattenFloorPlacement);
}
BENCHMARK (BM_FlattenSongFirstTimeAsPlacementsFloor)->Unit (benchmark::kMillisecond);
