#include <benchmark/benchmark.h>

#include "model/notes/sequence/NoteEdits.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/stamp/RollChordPlacement.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/view/RollViewport.h"
#include "ui/tools/stamps/SavedStamp.h"

using namespace velmora::ui;

// The Stamp tool's placements: the ghost chord with its info card and the chosen stamp's ghost with its label,
// each painted over a 1400 x 850 roll (goal: at most 1 ms of a 16.7 ms frame), and a 500-note stamp placed with its
// one publish (goal: at most 10 ms).

namespace
{
/** A stamp of count notes: a run of quarter beats over 24 semitones, every fourth note bent. */
SavedStamp stampPlacementRun (int count)
{
    SavedStamp stamp;
    stamp.name = "Run";

    for (int i = 0; i < count; ++i)
    {
        StampNote n;
        n.beatOffset = 0.25 * i;
        n.pitchOffset = i % 24;
        n.lengthBeats = 0.5;
        n.velocity = 90;

        if (i % 4 == 0)
            n.pitchPoints = { CurvePoint { 0.0, 0.0 }, CurvePoint { 0.5, 1.0, 0.0, 0.0, 0.2, 0.1 },
                              CurvePoint { 1.0, 0.0 } };

        stamp.notes.push_back (n);
    }

    stamp.updateDerived();
    return stamp;
}
} // namespace

// The ghost chord (a Major triad, 4 beats) and its two-line card under the pointer
static void BM_PaintGhostChordWithCard (benchmark::State& state)
{
    NoteSequence sequence;
    PianoRollEditor roll (sequence);
    roll.setSize (1400, 850);
    roll.getToolState().currentTool = RollTool::stamp;
    const auto area = roll.getViewport().getNoteArea();
    roll.getTools().getChordPlacement().pointerMoved (area.getCentre());
    juce::Image image (juce::Image::ARGB, 1400, 850, true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        roll.getTools().getChordPlacement().drawStampPreview (g);
        benchmark::ClobberMemory();
    }

    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (BM_PaintGhostChordWithCard)->Unit (benchmark::kMillisecond);

// A chosen stamp of 64 notes as its ghost, with its label, on the Stamps tab
static void BM_PaintStampGhostWithLabel (benchmark::State& state)
{
    NoteSequence sequence;
    PianoRollEditor roll (sequence);
    roll.setSize (1400, 850);
    roll.getToolState().currentTool = RollTool::stamp;
    const auto stamp = stampPlacementRun (64);
    auto& placement = roll.getTools().getChordPlacement();
    placement.hooks.stampPanelMode = [] { return 1; };
    placement.hooks.getChosenStamp = [&stamp] { return &stamp; };
    const auto area = roll.getViewport().getNoteArea();
    placement.pointerMoved ({ area.getX() + 40.0f, area.getCentreY() });
    juce::Image image (juce::Image::ARGB, 1400, 850, true);

    for (auto _ : state)
    {
        juce::Graphics g (image);
        placement.drawCustomStampGhost (g);
        benchmark::ClobberMemory();
    }

    placement.hooks.stampPanelMode = nullptr;
    placement.hooks.getChosenStamp = nullptr;
    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (BM_PaintStampGhostWithLabel)->Unit (benchmark::kMillisecond);

// A 500-note stamp placed into a pattern of 200 notes: one store edit, one publish, one undo step
static void BM_PlaceFiveHundredNoteStamp (benchmark::State& state)
{
    NoteSequence sequence;
    PianoRollEditor roll (sequence);
    roll.setSize (1400, 850);
    roll.getToolState().currentTool = RollTool::stamp;
    const auto stamp = stampPlacementRun (500);

    for (int i = 0; i < 200; ++i)
        NoteEdits::addNoteAt (sequence, 40 + i % 20, 0.5 * i, 0.5);

    for (auto _ : state)
    {
        benchmark::DoNotOptimize (roll.getTools().getChordPlacement().placeStampAt (stamp, 4.0, 60));

        state.PauseTiming();
        sequence.undo();
        sequence.clearUndoHistory();
        state.ResumeTiming();
    }

    state.SetItemsProcessed (state.iterations() * 500);
}
BENCHMARK (BM_PlaceFiveHundredNoteStamp)->Unit (benchmark::kMillisecond);
