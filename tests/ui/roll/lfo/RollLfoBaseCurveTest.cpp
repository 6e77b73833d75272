// The LFO window's base curve: the note's pitch curve, read from a copy of its points taken as the window opens.

#include "model/notes/curves/CurveEval.h"
#include "model/notes/sequence/NoteEdits.h"
#include "support/PianoRollTestSupport.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/lfo/RollPitchLfoBinding.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/tools/LFODialog.h"

#include <gtest/gtest.h>

namespace rolllfobasecurvetest
{
namespace
{
using namespace velmora::ui;

TEST (RollLfoBaseCurve, TheWindowReadsTheNotesPitchCurveAsItWasWhenItOpened)
{
    NoteSequence store;
    PianoRollEditor roll (store);
    roll.setSize (1046, 588);

    NoteData n;
    n.pitch = 60;
    n.length = 4.0;
    n.pitchPoints = { CurvePoint (0.0, 0.0), CurvePoint (0.5, 2.0), CurvePoint (1.0, -1.0) };
    const int id = store.addNote (n);
    roll.getWorkingCopy().syncNotesFromStore();

    roll.getTools().getPitchLfoBinding().showLfoDialog (id, 0, 2);
    auto* window = roll.getToolWindows().lfoDialog.get();
    ASSERT_NE (window, nullptr);
    const auto& base = window->getBaseCurve();
    ASSERT_TRUE (base);

    for (const double t : { 0.0, 0.25, 0.5, 0.8, 1.0 })
        EXPECT_DOUBLE_EQ (base (t), evalPitchCurve (n.pitchPoints, t)) << t;

    // The points change in the store: the window's curve is its own copy
    auto changed = *NoteEdits::findNote (store, id);
    changed.pitchPoints[1].value = 7.0;
    store.replaceNoteById (changed);
    EXPECT_DOUBLE_EQ (window->getBaseCurve() (0.5), 2.0);

    roll.getTools().getPitchLfoBinding().cancel();
}
} // namespace
} // namespace rolllfobasecurvetest
