#include <benchmark/benchmark.h>

#include "model/notes/sequence/NoteSequence.h"
#include "model/tuning/TuningLibrary.h"
#include "ui/roll/tools/RollTuningSnap.h"
#include "ui/roll/view/RollKeyScale.h"

using namespace velmora::ui;

// RETUNE of a long pattern of flat notes with a just tuning whose roots come from the bass: one undo step, one
// publish, well under 100 ms for 5,000 notes.

namespace
{
std::vector<NoteData> chordNotes (int count)
{
    std::vector<NoteData> notes;
    const int shape[] = { 48, 64, 67, 72 };

    for (int i = 0; i < count; ++i)
    {
        NoteData n;
        n.pitch = shape[i % 4] + (i / 4) % 5;
        n.start = (double) (i / 4);
        n.length = 1.0;
        notes.push_back (n);
    }

    return notes;
}
} // namespace

static void BM_TuningRetuneFlatNotes (benchmark::State& state)
{
    RollKeyScale keys;
    RollTuningSnap snap (keys);
    snap.setUserTuningsFolder (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("no-tunings"));
    snap.setActiveTuningIndex (findTuningIndexByName (builtInTunings(), {}, "5-Limit Major"));
    snap.setOn (true);
    snap.loadActiveTuning();

    const auto notes = chordNotes ((int) state.range (0));
    NoteSequence store;

    for (auto _ : state)
    {
        state.PauseTiming();
        store.setNotes (notes);
        store.clearUndoHistory();
        state.ResumeTiming();

        benchmark::DoNotOptimize (snap.resetNotesToGrid (store));
    }
}

BENCHMARK (BM_TuningRetuneFlatNotes)->Arg (5000)->Unit (benchmark::kMillisecond);
