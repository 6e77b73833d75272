#include "ui/roll/tools/RollChopLauncher.h"

#include "model/notes/sequence/ChopExpansion.h"
#include "model/notes/sequence/NoteEdits.h"
#include "support/PianoRollTestSupport.h"
#include "ui/roll/commands/RollNoteMenu.h"
#include "ui/roll/commands/RollNoteMenuIds.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/panels/RollPatternSwitch.h"
#include "ui/roll/panels/RollToast.h"
#include "ui/roll/tools/RollToolLaunchers.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/tools/ChopDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <tuple>
#include <vector>

using namespace velmora::ui;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace rollchoplaunchertest
{
namespace
{
/** What a chop test compares: the id, timing and pitch, and the chop the note carries, in store order. */
using ChopNoteKey = std::tuple<int, int, double, double, bool, int, std::size_t>;

std::vector<ChopNoteKey> chopKeysOf (const NoteSequence& store)
{
    std::vector<ChopNoteKey> keys;

    for (const auto& n : store.copyNotes())
        keys.emplace_back (n.id, n.pitch, n.start, n.length, n.hasChop, n.chop->slices, n.chop->slicePositions.size());

    return keys;
}

/** A curve's value at t, straight between its points (the ends held outside them). */
double chopLinearAt (const CurvePointList& points, double t)
{
    if (points.empty())
        return 0.0;

    if (t <= points.front().t)
        return points.front().value;

    for (std::size_t i = 1; i < points.size(); ++i)
        if (t <= points[i].t)
        {
            const auto& a = points[i - 1];
            const auto& b = points[i];
            const double width = b.t - a.t;
            return width < 1e-12 ? b.value : a.value + (t - a.t) / width * (b.value - a.value);
        }

    return points.back().value;
}

/** Every point of the full curve lies within the tolerance of the thinned one, whose points are all its own. */
void expectThinnedWithin (const CurvePointList& full, const CurvePointList& thinned, double tolerance)
{
    ASSERT_GE (thinned.size(), 2u);
    ASSERT_LE (thinned.size(), full.size());

    for (const auto& kept : thinned)
        EXPECT_TRUE (std::any_of (full.begin(), full.end(),
                                  [&kept] (const CurvePoint& p) { return p.t == kept.t && p.value == kept.value; }))
            << "a kept point at " << kept.t << " is not one of the piece's";

    for (const auto& p : full)
        EXPECT_LE (std::abs (chopLinearAt (thinned, p.t) - p.value), tolerance + 1e-9) << "at " << p.t;
}

/** A roll on its own store with three notes, all selected; the middle one carries a chop of 3 slices already. */
class RollChopLauncherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        roll = std::make_unique<PianoRollEditor> (store);
        roll->setSize (1046, 588);

        for (const auto& [pitch, start] : { std::pair { 60, 0.0 }, { 64, 1.0 }, { 67, 2.0 } })
            ids.insert (NoteEdits::addNoteAt (store, pitch, start, 1.0));

        chopped = *std::next (ids.begin());
        auto note = *NoteEdits::findNote (store, chopped);
        note.hasChop = true;
        note.chop->slices = 3;
        note.chop->slicePositions = { 0.0, 1.0 / 3.0, 2.0 / 3.0, 1.0 };
        store.replaceNoteById (note);

        roll->getWorkingCopy().syncNotesFromStore();
        roll->getSelection().setNoteIds (ids);
        roll->getSelection().setPrimaryId (*ids.begin());
    }

    ChopDialog* window() const { return roll->getToolWindows().chopDialog.get(); }
    RollChopLauncher& chop() { return roll->getToolLaunchers().getChopLauncher(); }

    NoteSequence store, other;
    std::unique_ptr<PianoRollEditor> roll;
    std::set<int> ids;
    int chopped = -1;
};

// The endings of a run (APPLY, BAKE, Cancel, relaunch, store switch, the roll closed, a roll edit meanwhile) are
// rows of RollToolLaunchersTest's table of tool runs
TEST_F (RollChopLauncherTest, TheFirstPreviewKeepsExistingChopsAndTheNextRewritesEveryNote)
{
    roll->getToolLaunchers().showChopDialog (-1, -1);
    ASSERT_NE (window(), nullptr);
    EXPECT_EQ (window()->getSlices(), 3) << "the window takes the chopped note's settings";
    EXPECT_EQ (store.getNumUndoStates(), 0) << "a launch takes no undo step";

    for (const auto& n : store.copyNotes())
    {
        EXPECT_TRUE (n.hasChop);
        EXPECT_EQ (n.chop->slices, 3);
        EXPECT_EQ (n.chop->slicePositions.size(), 4u);
    }

    const auto version = store.getVersion();
    window()->getSlicesSlider().setValue (4, juce::sendNotificationSync);
    EXPECT_EQ (store.getVersion(), version + 1) << "one publish per preview step";

    for (const auto& n : store.copyNotes())
        EXPECT_EQ (n.chop->slicePositions.size(), 5u);

    window()->onApply();
    EXPECT_EQ (store.getNumUndoStates(), 1);
    EXPECT_TRUE (chop().hasLastChop());
    EXPECT_EQ (chop().getLastChopSlices(), 4);

    // One undo: the chopped note has its own chop again, the others none
    store.undo();

    for (const auto& n : store.copyNotes())
    {
        EXPECT_EQ (n.hasChop, n.id == chopped) << n.id;
        EXPECT_EQ (n.chop->slices, n.id == chopped ? 3 : 4) << n.id;
    }
}

TEST_F (RollChopLauncherTest, ApplyOrBakeRightAfterOpeningKeepTheChopTheFirstPreviewKept)
{
    // The chopped note cuts unevenly; the window, lent its 3 slices, cuts the other two evenly
    auto note = *NoteEdits::findNote (store, chopped);
    note.chop->slicePositions = { 0.0, 0.1, 0.2, 1.0 };
    store.replaceNoteById (note);
    roll->getWorkingCopy().syncNotesFromStore();
    const std::vector<double> uneven { 0.0, 0.1, 0.2, 1.0 };

    roll->getToolLaunchers().showChopDialog (-1, -1);
    ASSERT_NE (window(), nullptr);
    window()->onApply();

    for (const auto& n : store.copyNotes())
    {
        ASSERT_TRUE (n.hasChop) << n.id;
        ASSERT_EQ (n.chop->slicePositions.size(), 4u) << n.id;
        EXPECT_EQ (n.chop->slicePositions[1] == 0.1, n.id == chopped) << n.id;
    }

    EXPECT_EQ (store.getNumUndoStates(), 1);
    store.undo();
    EXPECT_EQ (NoteEdits::findNote (store, chopped)->chop->slicePositions, uneven);

    // BAKE at once: the chopped note's pieces start at its own cuts
    roll->getWorkingCopy().syncNotesFromStore();
    roll->getSelection().setNoteIds (ids);
    roll->getToolLaunchers().showChopDialog (-1, -1);
    ASSERT_NE (window(), nullptr);
    window()->onBake();

    std::vector<double> starts;

    for (const auto& n : store.copyNotes())
        if (n.pitch == 64)
            starts.push_back (n.start);

    std::sort (starts.begin(), starts.end());
    ASSERT_EQ (starts.size(), 3u);
    EXPECT_NEAR (starts[1], 1.1, 1e-9);
    EXPECT_NEAR (starts[2], 1.2, 1e-9);
    EXPECT_EQ (NoteEdits::noteCount (store), 9);
}

TEST_F (RollChopLauncherTest, CancelPutsEachChopBackAndLeavesNoUndoStep)
{
    const auto before = store.copyNotes();
    roll->getToolLaunchers().showChopDialog (-1, -1);
    window()->getSlicesSlider().setValue (8, juce::sendNotificationSync);
    window()->onCancel();

    const auto after = store.copyNotes();
    ASSERT_EQ (after.size(), before.size());

    for (std::size_t i = 0; i < after.size(); ++i)
    {
        EXPECT_EQ (after[i].hasChop, before[i].hasChop);
        EXPECT_TRUE (after[i].chop == before[i].chop) << "note " << after[i].id;
    }

    EXPECT_EQ (store.getNumUndoStates(), 0);
    EXPECT_FALSE (chop().hasLastChop()) << "only APPLY and BAKE remember the settings";
}

TEST_F (RollChopLauncherTest, BakeOfOneNoteGivesFourSelectedPiecesAndOneUndoBringsItBack)
{
    const int first = *ids.begin();
    roll->getSelection().setNoteIds ({ first });
    roll->getToolLaunchers().showChopDialog (-1, -1);
    ASSERT_NE (window(), nullptr);
    EXPECT_DOUBLE_EQ (window()->regionBeats, 1.0);
    window()->onBake();

    EXPECT_FALSE (NoteEdits::hasNote (store, first));
    EXPECT_EQ (NoteEdits::noteCount (store), 2 + 4);
    const auto& selected = roll->getSelection().getNoteIds();
    ASSERT_EQ (selected.size(), 4u);
    EXPECT_EQ (roll->getSelection().getPrimaryId(), *selected.begin());

    store.undo();
    EXPECT_TRUE (NoteEdits::hasNote (store, first));
    EXPECT_EQ (NoteEdits::noteCount (store), 3);
}

TEST_F (RollChopLauncherTest, QuickChopOpensTheWindowFirstThenRepeatsTheLastChopInOneStep)
{
    const int first = *ids.begin();
    roll->getSelection().setNoteIds ({ first });

    // Before any APPLY or BAKE the quick action, the menu item and the quick chop open the window
    roll->getToolLaunchers().runQuickAction (4);
    ASSERT_NE (window(), nullptr);
    window()->onCancel();
    roll->getCommands().getNoteMenu().handleSelectionMenuResult (selectionmenu::chop, first);
    ASSERT_NE (window(), nullptr);
    window()->onCancel();
    roll->getToolLaunchers().quickChop();
    ASSERT_NE (window(), nullptr);
    window()->getSlicesSlider().setValue (2, juce::sendNotificationSync);
    window()->onApply();
    EXPECT_EQ (store.getNumUndoStates(), 1);

    // Now the quick action bakes two slices on the selection at once
    const int last = *ids.rbegin();
    roll->getSelection().setNoteIds ({ last });
    roll->getToolLaunchers().runQuickAction (4);
    EXPECT_EQ (window(), nullptr);
    EXPECT_FALSE (NoteEdits::hasNote (store, last));
    EXPECT_EQ (roll->getSelection().noteCount(), 2u);
    EXPECT_EQ (store.getNumUndoStates(), 2);
    store.undo();
    EXPECT_TRUE (NoteEdits::hasNote (store, last));
}

TEST_F (RollChopLauncherTest, QuickChopWithoutPositionsChangesNothingAndTakesNoStep)
{
    roll->getSelection().setNoteIds ({ *ids.begin() });
    roll->getToolLaunchers().showChopDialog (-1, -1);
    ASSERT_NE (window(), nullptr);

    // A Speed curve whose points sit together at the middle: the window still cuts (its cells are raised to
    // 0.05), quick chop's table reads the clamped ends and finds no positions
    CurvePoint a, b;
    a.t = b.t = 0.5;
    window()->getSpeedCanvas().setPoints ({ a, b });
    window()->onApply();
    ASSERT_TRUE (chop().hasLastChop());
    const int undoStates = store.getNumUndoStates();

    roll->getSelection().setNoteIds (ids);
    const auto before = chopKeysOf (store);
    const auto version = store.getVersion();
    roll->getToolLaunchers().quickChop();
    EXPECT_EQ (chopKeysOf (store), before);
    EXPECT_EQ (store.getNumUndoStates(), undoStates);
    EXPECT_EQ (store.getVersion(), version);
}

TEST_F (RollChopLauncherTest, APointRangeOfOneNoteIsTheChoppedSegment)
{
    const int first = *ids.begin();
    auto note = *NoteEdits::findNote (store, first);
    note.pitchPoints.clear();

    for (const double t : { 0.0, 0.25, 0.5, 1.0 })
    {
        CurvePoint p;
        p.t = t;
        note.pitchPoints.push_back (p);
    }

    store.replaceNoteById (note);
    roll->getWorkingCopy().syncNotesFromStore();
    roll->getSelection().setNoteIds ({ first });
    roll->getSelection().setSegments ({ { first, 1 }, { first, 2 } });

    roll->getToolLaunchers().showChopDialog (-1, -1);
    ASSERT_NE (window(), nullptr);
    EXPECT_DOUBLE_EQ (chop().getSegment().t0, 0.25);
    EXPECT_DOUBLE_EQ (chop().getSegment().t1, 1.0);
    EXPECT_EQ (chop().getSegment().firstPoint, 1);
    EXPECT_EQ (chop().getSegment().lastPoint, 3);
    const auto live = *NoteEdits::findNote (store, first);
    EXPECT_DOUBLE_EQ (live.chop->rangeStart, 0.25);
    EXPECT_EQ (live.chop->ra1, 3);
    window()->onCancel();

    // Two runs: a toast, and the first run is chopped
    EXPECT_NE (roll->getToast().getTitle(), "Chop applies to the first selected segment");
    roll->getSelection().setSegments ({ { first, 0 }, { first, 2 } });
    roll->getToolLaunchers().showChopDialog (-1, -1);
    EXPECT_EQ (roll->getToast().getTitle(), "Chop applies to the first selected segment");
    EXPECT_EQ (chop().getSegment().firstPoint, 0);
    EXPECT_EQ (chop().getSegment().lastPoint, 1);
    window()->onCancel();
}

TEST_F (RollChopLauncherTest, UndoKeysStepTheOpenWindowsSettings)
{
    roll->getToolLaunchers().showChopDialog (-1, -1);
    auto* w = window();
    ASSERT_NE (w, nullptr);
    w->history.isMouseButtonDown = [] { return false; };
    w->history.commitPending();
    w->getSlicesSlider().setValue (12, juce::sendNotificationSync);
    w->history.commitPending();

    // The window opened with the chopped note's settings (3 slices); the undo key goes back to them
    EXPECT_EQ (NoteEdits::findNote (store, *ids.begin())->chop->slices, 12);
    EXPECT_TRUE (roll->getToolLaunchers().routeUndoToOpenTool (false));
    EXPECT_EQ (w->getSlices(), 3);
    EXPECT_EQ (NoteEdits::findNote (store, *ids.begin())->chop->slices, 3) << "the restored settings preview";
    EXPECT_EQ (store.getNumUndoStates(), 0);
    w->onCancel();
}

TEST_F (RollChopLauncherTest, BakedPiecesKeepTheirCurveShapesWithinTheTolerance)
{
    // One note with a pitch wave of 2 semitones and a pressure wave, both densely sampled
    const int first = *ids.begin();
    auto note = *NoteEdits::findNote (store, first);
    note.length = 4.0;
    note.pitchPoints.clear();
    note.pressurePoints.clear();

    for (int i = 0; i <= 160; ++i)
    {
        const double t = i / 160.0;
        note.pitchPoints.push_back (CurvePoint (t, 2.0 * std::sin (t * 12.0)));
        note.pressurePoints.push_back (CurvePoint (t, 0.5 + 0.4 * std::sin (t * 9.0)));
    }

    store.replaceNoteById (note);
    roll->getWorkingCopy().syncNotesFromStore();
    roll->getSelection().setNoteIds ({ first });
    roll->getToolLaunchers().showChopDialog (-1, -1);
    ASSERT_NE (window(), nullptr);

    // The pieces as the chop cuts them, before any thinning
    auto full = chopNoteIntoPieces (*NoteEdits::findNote (store, first));
    window()->onBake();

    std::vector<NoteData> baked;

    for (const int id : roll->getSelection().getNoteIds())
        baked.push_back (*NoteEdits::findNote (store, id));

    const auto byStart = [] (const NoteData& a, const NoteData& b) { return a.start < b.start; };
    std::sort (full.begin(), full.end(), byStart);
    std::sort (baked.begin(), baked.end(), byStart);
    ASSERT_EQ (baked.size(), full.size());

    std::size_t pointsBefore = 0, pointsAfter = 0;

    for (std::size_t i = 0; i < baked.size(); ++i)
    {
        SCOPED_TRACE (testing::Message() << "piece " << i);
        EXPECT_DOUBLE_EQ (baked[i].start, full[i].start);
        expectThinnedWithin (full[i].pitchPoints, baked[i].pitchPoints, 0.02);
        expectThinnedWithin (full[i].pressurePoints, baked[i].pressurePoints, 0.01);
        pointsBefore += full[i].pitchPoints.size();
        pointsAfter += baked[i].pitchPoints.size();
    }

    EXPECT_LT (pointsAfter, pointsBefore) << "the pieces' pitch curves were thinned";
}

TEST_F (RollChopLauncherTest, SimplifyNoteCurvesThinsLongPieceCurves)
{
    const int first = *ids.begin();
    auto note = *NoteEdits::findNote (store, first);
    note.pitchPoints.clear();
    note.pressurePoints.clear();

    for (int i = 0; i < 40; ++i)
    {
        CurvePoint p;
        p.t = i / 39.0;
        p.value = i * 0.1;
        note.pitchPoints.push_back (p);
        p.value = 0.5;
        note.pressurePoints.push_back (p);
    }

    store.replaceNoteById (note);
    chop().tidyChopPieces ({ first, 9999 });
    const auto tidied = *NoteEdits::findNote (store, first);
    EXPECT_EQ (tidied.pitchPoints.size(), 2u);
    EXPECT_EQ (tidied.pressurePoints.size(), 2u);
    EXPECT_TRUE (tidied.pressureEdited);
}
} // namespace

// Cancel and Bake through the window's buttons, on notes with and without pitch points and an LFO: Cancel leaves
// every note exactly as it was and no undo step; one Ctrl+Z after Bake gives the notes back exactly
TEST_F (RollChopLauncherTest, CancelLeavesTheNotesExactlyAndOneUndoTakesBakeBack)
{
    const int first = *ids.begin();
    NoteEdits::setPitchPoints (store, first,
                               { CurvePoint { 0.0, 0.0 }, CurvePoint { 0.5, 1.0 }, CurvePoint { 1.0, 0.0 } });
    NoteLfo lfo;
    lfo.t0 = 0.2;
    lfo.t1 = 0.8;
    NoteEdits::setPitchLfos (store, first, { lfo });
    roll->getWorkingCopy().syncNotesFromStore();
    const auto before = store.copyNotes();
    const auto press = [] (juce::Button& button)
    {
        const auto centre = button.getLocalBounds().getCentre().toFloat();
        const auto now = juce::Time::getCurrentTime();
        const juce::MouseEvent e (juce::Desktop::getInstance().getMainMouseSource(), centre,
                                  juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f,
                                  0.0f, &button, &button, now, centre, now, 1, false);
        static_cast<juce::Component&> (button).mouseDown (e);
        static_cast<juce::Component&> (button).mouseUp (e.withNewPosition (centre));
    };
    const auto keys = [this] (const juce::KeyPress& k) { return static_cast<juce::Component&> (*roll).keyPressed (k); };

    for (const bool bake : { false, true })
    {
        SCOPED_TRACE (bake ? "BAKE" : "CANCEL");
        roll->getSelection().setNoteIds (ids);
        ASSERT_TRUE (keys (juce::KeyPress ('k', juce::ModifierKeys::ctrlModifier, 0)));
        ASSERT_NE (window(), nullptr);
        window()->getSlicesSlider().setValue (6, juce::sendNotificationSync);
        press (bake ? window()->getBakeButton() : window()->getCancelButton());
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        EXPECT_EQ (window(), nullptr);

        if (bake)
        {
            EXPECT_GT (store.copyNotes().size(), before.size());
            EXPECT_EQ (store.getNumUndoStates(), 1);
            keys (juce::KeyPress ('z', juce::ModifierKeys::ctrlModifier, 0));
        }
        else
        {
            EXPECT_EQ (store.getNumUndoStates(), 0);
        }

        const auto after = store.copyNotes();
        ASSERT_EQ (after.size(), before.size());

        for (std::size_t i = 0; i < after.size(); ++i)
            EXPECT_TRUE (after[i] == before[i]) << "note " << after[i].id << " points " << after[i].pitchPoints.size()
                                                << " chop " << after[i].hasChop << " lfos " << after[i].lfos.size();
    }
}
} // namespace rollchoplaunchertest

namespace rollchoplaunchertest
{
// Under the editor's transform, which already holds the UI scale, the Chop window lays out in logical units: on
// screen it is scaled once (a window multiplying by the UI scale again came out 2.25 times as large at 150 %)
TEST_F (RollChopLauncherTest, UnderTheEditorsTransformTheWindowIsScaledOnce)
{
    auto& scale = getAppSettings().scale();
    const int before = scale.getUiScalePercent();

    struct Row
    {
        int percent;
        bool transformed;
        int width, slicesHeight, rhythmHeight;
    };

    const Row rows[] = {
        { 100, false, 360, 337, 373 },
        { 150, true, 360, 337, 373 }, // the editor's transform scales it on screen
        { 150, false, 540, 506, 560 }, // shown without a scaling ancestor it scales itself
    };

    for (const auto& row : rows)
    {
        SCOPED_TRACE (juce::String (row.percent) + (row.transformed ? " under a transform" : ""));
        scale.setUiScalePercent (row.percent);
        roll->setTransform (row.transformed ? juce::AffineTransform::scale (1.5f) : juce::AffineTransform());
        roll->getToolLaunchers().showChopDialog (-1, -1);
        ASSERT_NE (window(), nullptr);
        EXPECT_EQ (window()->getWidth(), row.width);
        EXPECT_EQ (window()->getHeight(), row.slicesHeight);
        EXPECT_FLOAT_EQ (window()->getLayout().headerHeight, 30.0f * (float) row.width / 360.0f);

        // RHYTHM mode grows it by the same measure
        window()->mouseDown (juce::MouseEvent (
            juce::Desktop::getInstance().getMainMouseSource(), window()->getLayout().modeChips[1].getCentre(), {}, 1.0f,
            0.0f, 0.0f, 0.0f, 0.0f, window(), window(), juce::Time::getCurrentTime(),
            window()->getLayout().modeChips[1].getCentre(), juce::Time::getCurrentTime(), 1, false));
        EXPECT_EQ (window()->getHeight(), row.rhythmHeight);
        window()->onCancel();
    }

    roll->setTransform ({});
    scale.setUiScalePercent (before);
}
} // namespace rollchoplaunchertest
