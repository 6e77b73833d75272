#include <benchmark/benchmark.h>

#include "model/notes/sequence/NoteSequence.h"
#include "model/tuning/TuningLibrary.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/stamp/RollChordBuilder.h"
#include "ui/roll/stamp/RollChordTool.h"
#include "ui/roll/tools/RollTuningSnap.h"
#include "ui/roll/view/RollKeyScale.h"

using namespace velmora::ui;

// The Stamp tool's chord builder as the painter and the roll's 33 ms timer ask it: the same anchored chord again
// (a cache hit: goal 5 us), and a new anchor under a just tuning (a miss with the tuning pass: goal a quarter of
// a 16.7 ms frame).

namespace
{
/** The roll's parts the builder reads, over a pattern of 400 notes, with "5-Limit Major" loaded and on. */
struct StampBenchRoll
{
    NoteSequence store;
    RollWorkingCopy document { store };
    RollChordTool tool;
    RollKeyScale keyScale;
    RollTuningSnap tuningSnap { keyScale };
    RollChordBuilder builder { { tool, document, keyScale, tuningSnap, nullptr } };

    StampBenchRoll()
    {
        std::vector<NoteData> notes;
        const int shape[] = { 48, 60, 64, 67 };

        for (int i = 0; i < 400; ++i)
        {
            NoteData n;
            n.pitch = shape[i % 4] + (i / 4) % 5;
            n.start = (double) (i / 4);
            n.length = 1.0;
            notes.push_back (n);
        }

        store.setNotes (notes);
        document.syncNotesFromStore();

        tuningSnap.setUserTuningsFolder (
            juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("no-tunings"));
        tuningSnap.setActiveTuningIndex (findTuningIndexByName (builtInTunings(), {}, "5-Limit Major"));
        tuningSnap.setOn (true);
        tuningSnap.loadActiveTuning();
        tool.chooseChordFamily (3); // Dom7: four notes
        tool.chordBassEnabled = true;
    }

    const NoteData& anchor (size_t index) const { return document.notes[index]; }
};
} // namespace

static void BM_StampChordCacheHit (benchmark::State& state)
{
    StampBenchRoll roll;
    const auto& anchor = roll.anchor (40);
    roll.builder.getChordNotesFor (anchor);

    for (auto _ : state)
        benchmark::DoNotOptimize (roll.builder.getChordNotesFor (anchor).data());

    if (roll.builder.getChordNotesRebuilds() != 1)
        state.SkipWithError ("the cache missed");
}

BENCHMARK (BM_StampChordCacheHit)->Unit (benchmark::kMicrosecond);

static void BM_StampChordMissWithTuning (benchmark::State& state)
{
    StampBenchRoll roll;
    size_t index = 40;
    std::vector<NoteData> sounding;

    for (auto _ : state)
    {
        // A new anchor each time: the chord, its tuning pass and the anchor's own retune are made again
        index = index == 40 ? 41 : 40;
        const auto& anchor = roll.anchor (index);
        const auto chord = roll.builder.getChordNotesFor (anchor);
        sounding.clear();
        roll.builder.assembleChordWithAnchor (anchor, chord, sounding);
        benchmark::DoNotOptimize (sounding.data());
    }

    if (roll.builder.getTunedNotesRebuilds() < (int) state.iterations())
        state.SkipWithError ("the tuning cache hit");
}

BENCHMARK (BM_StampChordMissWithTuning)->Unit (benchmark::kMillisecond);
