/*
 * Times two ways of thinning a curve: through the piano roll's pitch Simplify window, and by a
 * direct call to reduceCurveToPointCount. The first fills a store with notes, opens the window on
 * a selection of them all and then stands in for the user, changing the strength and notifying the
 * window. The set-up of both stays outside the timed loops.
 */
#include <benchmark/benchmark.h>

#include "model/notes/curves/NoteCurveSimplify.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/notes/sequence/NoteSequence.h"
#include "model/notes/types/NoteData.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/tools/RollSimplify.h"
#include "ui/roll/tools/RollToolLaunchers.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/tools/PitchSimplifyDialog.h"

#include <cmath>
#include <memory>
#include <set>

using namespace velmora::model;
using namespace velmora::ui;

// The Simplify windows' previews run inside a quarter of a 16.7 ms frame (4 ms): a pitch Simplify preview of 100
// notes of 200 points through the roll (its one publish included), and a count-based reduction of a 4,000-point
// curve.

namespace
{
// Spreads the points evenly over 0 to 1 with both ends included: with a count of 200, i = 199
// gives t = 1. The count must be at least 2, since the step divides by count - 1.
CurvePointList recordedCurve (int count, double phase)
{
    CurvePointList points;

    for (int i = 0; i < count; ++i)
    {
        const double t = (double) i / (count - 1);
        points.emplace_back (t, 0.4 * std::sin (t * 37.0 + phase) + 0.8 * t);
    }

    return points;
}

void pitchSimplifyPreview (benchmark::State& state)
{
    NoteSequence store;
    std::set<int> ids;

    for (int i = 0; i < 100; ++i)
    {
        const int id = NoteEdits::addNoteAt (store, 48 + i % 24, i * 1.0, 1.0);
        auto note = *NoteEdits::findNote (store, id);
        note.pitchPoints = recordedCurve (200, i * 0.1);
        store.replaceNoteById (note);
        ids.insert (id);
    }

    auto roll = std::make_unique<PianoRollEditor> (store);
    roll->setSize (1200, 700);
    // The notes went straight into the store, so the working copy is synced before their ids are
    // selected and the command acts on that selection.
    roll->getWorkingCopy().syncNotesFromStore();
    roll->getSelection().setNoteIds (ids);
    roll->getCommands().getSimplifyCommands().simplifySelection();
    auto* window = roll->getToolWindows().pitchSimplifyDialog.get();

    if (window == nullptr)
    {
        state.SkipWithError ("the pitch Simplify window did not open");
        return;
    }

    bool strong = false;

    for (auto _ : state)
    {
        // Every step differs from the last, as a dragged slider's do
        window->settings.strength = strong ? 0.9 : 0.4;
        strong = ! strong;
        window->notifyChanged();
    }

    window->onCancel();
}
BENCHMARK (pitchSimplifyPreview)->Unit (benchmark::kMillisecond);

void reduceToPointCount (benchmark::State& state)
{
    CurvePointList curve;

    // A slow wave of about 483 points carries a ripple of about 15 points, some 260 ripples in
    // all, so 48 points cannot keep each one.
    for (int i = 0; i < 4000; ++i)
        curve.emplace_back (i * 0.01, 0.5 + 0.3 * std::sin (i * 0.013) + 0.1 * std::sin (i * 0.41));

    for (auto _ : state)
        benchmark::DoNotOptimize (reduceCurveToPointCount (curve, 48));
}
BENCHMARK (reduceToPointCount)->Unit (benchmark::kMillisecond);
} // namespace
