#include <benchmark/benchmark.h>

#include "BenchRollHost.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequence.h"
#include "processor/plugin/sides/RollHost.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/commands/KeyMap.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/playback/RollPreviews.h"
#include "ui/roll/pointer/RollPointerRouter.h"

using namespace velmora::ui;

// Routing one key press through the roll: every step of the precedence order is asked before the key
// reaches the roll's commands (F5, which none takes), or is taken by the last of them (Ctrl+D, nothing
// selected) or by the first command test (Ctrl+A over 2000 notes, which also repaints).

namespace
{
void routeKey (benchmark::State& state, juce::KeyPress key)
{
    NoteSequence store;

    for (int i = 0; i < 2000; ++i)
        NoteEdits::addNoteAt (store, 48 + i % 36, (i % 128) * 0.25, 0.5);

    PianoRollEditor roll (store);
    roll.setSize (1400, 850);
    roll.getWorkingCopy().syncNotesFromStore();
    getKeyBindingMap();

    for (auto _ : state)
        benchmark::DoNotOptimize (static_cast<juce::Component&> (roll).keyPressed (key));
}

void BM_RollRoutesAnUntakenKey (benchmark::State& state) { routeKey (state, juce::KeyPress (juce::KeyPress::F5Key)); }

void BM_RollRoutesDeselectAll (benchmark::State& state)
{
    routeKey (state, juce::KeyPress ('D', juce::ModifierKeys::ctrlModifier, 0));
}

void BM_RollRoutesSelectAll (benchmark::State& state)
{
    routeKey (state, juce::KeyPress ('A', juce::ModifierKeys::ctrlModifier, 0));
}

// Shift+Up then Shift+Down over 1,000 selected notes: each press is one undo step, one batch of moves and one
// refresh of the working copy (the goal is 2 ms a press).
void BM_RollArrowTransposesAThousandSelectedNotes (benchmark::State& state)
{
    NoteSequence store;
    std::set<int> ids;

    for (int i = 0; i < 1000; ++i)
        ids.insert (NoteEdits::addNoteAt (store, 48 + i % 36, (i % 250) * 0.25, 0.5));

    PianoRollEditor roll (store);
    roll.setSize (1400, 850);
    roll.getWorkingCopy().syncNotesFromStore();
    roll.getSelection().setNoteIds (ids);
    getKeyBindingMap();

    const juce::KeyPress up (juce::KeyPress::upKey, juce::ModifierKeys::shiftModifier, 0);
    const juce::KeyPress down (juce::KeyPress::downKey, juce::ModifierKeys::shiftModifier, 0);
    auto& component = static_cast<juce::Component&> (roll);

    for (auto _ : state)
    {
        benchmark::DoNotOptimize (component.keyPressed (up));
        benchmark::DoNotOptimize (component.keyPressed (down));
    }

    state.SetItemsProcessed (state.iterations() * 2);
}

// One scrub step over 5,000 notes of which 12 sound where the pointer is, after all the others in the notes' order,
// each bent along its note: the walk over the notes, the kept channels and the changed bends (goal: 50 us).
void BM_RollScrubStepOverFiveThousandNotes (benchmark::State& state)
{
    NoteSequence store;

    for (int i = 12; i < 5000; ++i)
        NoteEdits::addNoteAt (store, 36 + i % 48, (i % 400) * 0.25, 0.25);

    for (int i = 0; i < 12; ++i)
    {
        const int id = NoteEdits::addNoteAt (store, 48 + i * 2, 100.0, 8.0);
        NoteEdits::insertPitchPoint (store, id, 0.0, 0.0);
        NoteEdits::insertPitchPoint (store, id, 1.0, 1.0);
    }

    benchsupport::BenchRollHost host;
    PianoRollEditor roll (store);
    roll.setSize (1400, 850);
    roll.setRollHost (&host);
    roll.getWorkingCopy().syncNotesFromStore();
    auto& previews = roll.getPointerRouter().getPreviews();
    double beat = 102.0;

    for (auto _ : state)
    {
        beat = beat < 106.0 ? beat + 0.01 : 102.0;
        previews.scrubAuditionAt (beat);
        benchmark::DoNotOptimize (previews.scrubNotes.size());
    }

    previews.stopScrubAudition();
    roll.setRollHost (nullptr);
}
} // namespace

BENCHMARK (BM_RollArrowTransposesAThousandSelectedNotes)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_RollRoutesAnUntakenKey)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_RollRoutesDeselectAll)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_RollRoutesSelectAll)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_RollScrubStepOverFiveThousandNotes)->Unit (benchmark::kMicrosecond);
