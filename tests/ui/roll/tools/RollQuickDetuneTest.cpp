/*
 * Runs the roll's quick detune tool by calling its gesture handlers directly, with no real mouse,
 * and checks the outcome in the note store, the selection, the status line, the settings and the
 * painted pixels. A run starts with startQuickDetune on one selected or focused note, which leaves
 * the store while voices take its place. pullTo sets the depth, mouseUp either arms the tool or
 * gives the note back, and then an apply or a cancel ends the run. The fixture keeps the source
 * note as it was before the run, so each ending can be compared with it. Widget rectangles are
 * read after layout or painting, since the presses are aimed at them.
 */
#include "ui/roll/tools/RollQuickDetune.h"

#include "engine/settings/AppSettings.h"
#include "model/notes/sequence/NoteEdits.h"
#include "support/PianoRollTestSupport.h"
#include "ui/roll/document/RollHistory.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/panels/RollPatternSwitch.h"
#include "ui/roll/panels/RollStatusLine.h"
#include "ui/roll/tools/RollToolLaunchers.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/roll/view/RollViewport.h"
#include "ui/tools/UnisonDialog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <vector>

using namespace velmora::ui;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace rollquickdetunetest
{
namespace
{
/** A roll on its own store with one selected note (pitch 60, beats 1..3) beside an unselected one. */
class RollQuickDetuneTest : public ::testing::Test
{
protected:
    // The notes go straight into the store, so the roll's working copy has to be synced before
    // they are selected. The copy in original is taken last and is what a cancel or an undo must
    // restore, field for field.
    void SetUp() override
    {
        // The pull spreads into the shipped three voices, whatever count an earlier case's Apply kept
        getAppSettings().setInt ("quickDetuneVoices", 3, false);
        roll = std::make_unique<PianoRollEditor> (store);
        roll->setSize (1046, 588);
        other = NoteEdits::addNoteAt (store, 67, 4.0, 1.0);
        source = NoteEdits::addNoteAt (store, 60, 1.0, 2.0);
        roll->getWorkingCopy().syncNotesFromStore();
        select ({ source });
        original = *NoteEdits::findNote (store, source);
    }

    // A std::set is ordered, so the primary note is the one with the lowest id. An empty set
    // clears the selection and leaves -1 as the primary.
    void select (const std::set<int>& ids)
    {
        roll->getSelection().setNoteIds (ids);
        roll->getSelection().setPrimaryId (ids.empty() ? -1 : *ids.begin());
    }

    RollQuickDetune& detune() { return roll->getTools().getQuickDetune(); }

    /** The y at which the pull reads a pitch d semitones above the source. */
    float yForDepth (double d) const
    {
        // The viewport is read at the time of the call, so a scroll has to be set before the y is
        // worked out, and a y kept across a scroll no longer stands for the same depth.
        const auto& v = roll->getViewport();
        return v.pitchToY (60.0 + d) + v.getRowHeight() * 0.5f;
    }

    // Filters by id and not by pitch, because a voice may share its pitch with another note. While
    // a run is on, what remains is its voices; before and after a cancelled run it is the source
    // alone.
    std::vector<NoteData> notesExceptOther() const
    {
        std::vector<NoteData> notes;

        for (const auto& n : store.copyNotes())
            if (n.id != other)
                notes.push_back (n);

        return notes;
    }

    // Members are destroyed in reverse order, so the roll goes before the two stores it may be
    // attached to. Keep both stores declared above it.
    NoteSequence store, otherStore;
    std::unique_ptr<PianoRollEditor> roll;
    int source = -1, other = -1;
    NoteData original;
};

// Without Ctrl the depth goes to the nearest half semitone: 0.74 is 1.48 halves, so it becomes
// 0.5, and 1.2 is 2.4 halves, so it becomes 1.0. With Ctrl 0.74 stays as pulled. A pull of 20
// stops at 12.
TEST_F (RollQuickDetuneTest, ThePullSetsTheDepthInHalfSemitonesOrFreeWithCtrlAndAtMostTwelve)
{
    struct Row
    {
        double pulled;
        bool ctrl;
        double depth;
    };

    for (const auto row :
         { Row { 0.74, false, 0.5 }, Row { 0.74, true, 0.74 }, Row { 20.0, false, 12.0 }, Row { 1.2, false, 1.0 } })
    {
        SCOPED_TRACE (row.pulled);
        roll->getViewport().setScroll (0.0f, 40.0f);
        ASSERT_TRUE (roll->getTools().getQuickDetune().startQuickDetune (1));
        detune().pullTo (yForDepth (row.pulled), row.ctrl);
        // The depth has gone through a float pixel position and back, so it is compared within two
        // thousandths of a semitone and not exactly.
        EXPECT_NEAR (detune().getState().depth, row.depth, 2.0e-3);
        EXPECT_EQ ((int) detune().getState().voiceNoteIds.size(), 3);
        EXPECT_TRUE (detune().mouseUp());
        EXPECT_TRUE (detune().isActive()) << "a release with a depth stays armed";
        roll->getTools().getQuickDetune().cancelDetuneTool();
        // The cancel has put the source back in the store under its id. It is selected again so
        // that the next row starts from the same single note.
        select ({ source });
    }
}

TEST_F (RollQuickDetuneTest, APullOfTwoTenthsRoundsToNothingAndItsReleaseBringsTheNoteBackUnderItsId)
{
    // Taken before the start, so that the later comparison covers the whole run: starting, pulling
    // and giving the note back must together add no undo step.
    const int undoBefore = store.getNumUndoStates();
    ASSERT_TRUE (roll->getTools().getQuickDetune().startQuickDetune (5));
    EXPECT_EQ (NoteEdits::findNote (store, source), std::nullopt) << "the source leaves the store while it runs";
    EXPECT_EQ (roll->getStatusLine().getToolHintOverride(), "Pull for spread  |  wheel: voices  |  Ctrl: free cents");

    // 0.2 is 0.4 of a half step, which rounds to 0. A release at depth 0 ends the run by itself,
    // unlike the release with a depth, which stays armed.
    detune().pullTo (yForDepth (0.2), false);
    EXPECT_EQ (detune().getState().depth, 0.0);
    EXPECT_TRUE (detune().mouseUp());

    EXPECT_FALSE (detune().isActive());
    const auto back = NoteEdits::findNote (store, source);
    ASSERT_TRUE (back.has_value());
    // Compares the whole note, not just its id, so a field lost on the way out of the store and
    // back would show here.
    EXPECT_TRUE (*back == original);
    EXPECT_EQ (store.getNumUndoStates(), undoBefore);
    EXPECT_TRUE (roll->getSelection().containsNote (source));
    EXPECT_EQ (roll->getSelection().getPrimaryId(), source);
    EXPECT_TRUE (roll->getStatusLine().getToolHintOverride().isEmpty());
}

// One version step per rebuild means that listeners never see a store with the old voices gone and
// the new ones not yet there. Taking out and adding notes one publish at a time would fail the
// version checks.
TEST_F (RollQuickDetuneTest, EachRebuildPublishesOnceAndTheVoicesSpreadOverTheDepth)
{
    ASSERT_TRUE (roll->getTools().getQuickDetune().startQuickDetune (1));
    auto version = store.getVersion();
    detune().pullTo (yForDepth (1.0), false);
    EXPECT_EQ (store.getVersion(), version + 1);
    detune().mouseUp();

    std::vector<double> offsets;

    // A voice's detune may sit in its pitch, its micro offset or its first pitch point. Adding all
    // three and taking away the source's 60 gives the sounding offset wherever it is held.
    for (const auto& n : notesExceptOther())
        offsets.push_back (n.pitch + n.micro + (n.pitchPoints.empty() ? 0.0 : n.pitchPoints.front().value) - 60.0);

    // The order of the voices in the store is not part of what is checked, so the offsets are
    // sorted. Three voices at depth 1 then read -1, 0 and 1.
    std::sort (offsets.begin(), offsets.end());
    ASSERT_EQ (offsets.size(), 3u);
    EXPECT_NEAR (offsets[0], -1.0, 1.0e-9);
    EXPECT_NEAR (offsets[1], 0.0, 1.0e-9);
    EXPECT_NEAR (offsets[2], 1.0, 1.0e-9);

    // The arrows and the chips step the count within 2..9, each a rebuild of one publish
    for (const auto& [key, expected] : { std::pair { juce::KeyPress::upKey, 4 }, { juce::KeyPress::downKey, 3 } })
    {
        // Read again on each pass, because each key press publishes and the check is for one step
        // per press, not for a running total.
        version = store.getVersion();
        EXPECT_TRUE (detune().keyPressed (juce::KeyPress (key)));
        EXPECT_EQ (detune().getState().voices, expected);
        EXPECT_EQ (store.getVersion(), version + 1);
    }

    // The count stands at 3 here, so six presses reach 9 and the other four must leave it there.
    for (int i = 0; i < 10; ++i)
        detune().keyPressed (juce::KeyPress (juce::KeyPress::upKey));

    EXPECT_EQ (detune().getState().voices, 9);
    version = store.getVersion();
    detune().keyPressed (juce::KeyPress (juce::KeyPress::upKey));
    EXPECT_EQ (detune().getState().voices, 9);
    EXPECT_EQ (store.getVersion(), version + 1) << "the count stays but the voices are rebuilt";
    EXPECT_EQ (notesExceptOther().size(), 9u);
    // A key the tool has no use for returns false, so the caller can tell it was not consumed.
    EXPECT_FALSE (detune().keyPressed (juce::KeyPress ('a')));

    // The chip rectangles are refreshed before one is read for its centre. The minus chip then
    // takes the count from 9 to 8, the same step as the down arrow.
    detune().layout();
    const auto minus = detune().getState().minusRect.getCentre();
    EXPECT_TRUE (detune().pressAt (minus.x, minus.y, false));
    EXPECT_EQ (detune().getState().voices, 8);
}

/** How a run ends, and what happens in the store meanwhile. */
enum class Ending
{
    apply,
    cancel,
    escape,
    // The roll is handed another store in the middle of a run. The voices must leave the store
    // they were put in, and the source must return there and not to the new one.
    storeSwitch,
    // One of the three voices is removed from the store behind the tool's back before Return
    // applies the rest.
    voiceDeleted,
    // A note is added to the store during the run, which is then cancelled. Restoring a full
    // snapshot from before the run would lose that note.
    takeJoined,
    // A press outside the widgets applies the run and yet returns false, so the press is not
    // consumed by the tool.
    pressElsewhere
};

// Endings that apply must leave the voices and one undo step; the others must leave the source and
// no step. All of them share the checks after the switch, with applied and joined choosing which
// counts are expected.
TEST_F (RollQuickDetuneTest, EveryEndingLeavesTheRightNotesAndOneUndoStepOrNone)
{
    for (const auto ending : { Ending::apply, Ending::cancel, Ending::escape, Ending::storeSwitch, Ending::voiceDeleted,
                               Ending::takeJoined, Ending::pressElsewhere })
    {
        SCOPED_TRACE ((int) ending);
        // Each pass builds its notes afresh, because the one before has changed the store and its
        // history. The ids are new too, so source, other and original are all set again.
        store.setNotes ({});
        store.clearUndoHistory();
        other = NoteEdits::addNoteAt (store, 67, 4.0, 1.0);
        source = NoteEdits::addNoteAt (store, 60, 1.0, 2.0);
        original = *NoteEdits::findNote (store, source);
        // The pass that switches stores leaves the roll on otherStore. This brings it back before
        // the next run starts.
        roll->getPatternSwitch().setSequence (store, 0.0);
        roll->getWorkingCopy().syncNotesFromStore();
        select ({ source });
        const int undoBefore = store.getNumUndoStates();

        ASSERT_TRUE (roll->getTools().getQuickDetune().startQuickDetune (1));
        detune().pullTo (yForDepth (1.0), false);
        detune().mouseUp();
        // A copy and not a reference: the ids are looked up after the run has ended, when the
        // tool's state no longer has to hold them.
        const auto voices = detune().getState().voiceNoteIds;
        ASSERT_EQ (voices.size(), 3u);
        int joined = -1;
        bool applied = false;

        switch (ending)
        {
            case Ending::apply:
                detune().layout();
                detune().pressAt (detune().getState().applyRect.getCentreX(),
                                  detune().getState().applyRect.getCentreY(), false);
                applied = true;
                break;
            case Ending::cancel:
                detune().layout();
                detune().pressAt (detune().getState().cancelRect.getCentreX(),
                                  detune().getState().cancelRect.getCentreY(), false);
                break;
            case Ending::escape:
                EXPECT_TRUE (detune().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
                break;
            case Ending::storeSwitch:
                roll->getPatternSwitch().setSequence (otherStore, 0.0);
                break;
            case Ending::voiceDeleted:
                store.removeNoteById (voices[1]);
                EXPECT_TRUE (detune().keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
                applied = true;
                break;
            case Ending::takeJoined:
                // The joined note has its own pitch and time, and its id is kept so that the
                // checks below can tell it from the voices.
                joined = NoteEdits::addNoteAt (store, 72, 0.0, 4.0);
                roll->getTools().getQuickDetune().cancelDetuneTool();
                break;
            case Ending::pressElsewhere:
                EXPECT_FALSE (detune().pressAt (5.0f, (float) roll->getHeight() - 5.0f, false));
                applied = true;
                break;
        }

        EXPECT_FALSE (detune().isActive());
        EXPECT_TRUE (otherStore.copyNotes().empty()) << "nothing reaches the store switched to";
        // The step is counted against the value from before the start, so a pull, a rebuild or a
        // cancel that left a step of its own would show up as one too many.
        EXPECT_EQ (store.getNumUndoStates(), undoBefore + (applied ? 1 : 0));
        EXPECT_TRUE (NoteEdits::findNote (store, other).has_value());

        if (joined >= 0)
            EXPECT_TRUE (NoteEdits::findNote (store, joined).has_value()) << "a take joined meanwhile stays";

        if (applied)
        {
            // With the second voice deleted, two of three remain. Together with the unselected
            // note the store then holds three notes, otherwise four.
            const auto expected = ending == Ending::voiceDeleted ? 2u : 3u;
            std::set<int> kept;

            for (const int id : voices)
                if (NoteEdits::findNote (store, id))
                    kept.insert (id);

            EXPECT_EQ (kept.size(), expected);
            EXPECT_EQ (store.copyNotes().size(), expected + 1);
            EXPECT_FALSE (NoteEdits::findNote (store, source).has_value());

            // The selection is not compared after a press elsewhere; the other applied endings
            // must leave exactly the kept voices selected.
            if (ending != Ending::pressElsewhere)
                EXPECT_EQ (roll->getSelection().getNoteIds(), kept);

            // One undo brings the one note back under its own id, the voices gone
            store.undo();
            const auto back = NoteEdits::findNote (store, source);
            ASSERT_TRUE (back.has_value());
            EXPECT_TRUE (*back == original);
            EXPECT_EQ (store.copyNotes().size(), 2u);
        }
        else
        {
            const auto back = NoteEdits::findNote (store, source);
            ASSERT_TRUE (back.has_value());
            EXPECT_TRUE (*back == original);

            for (const int id : voices)
                EXPECT_FALSE (NoteEdits::findNote (store, id).has_value());

            // The source and the unselected note make two, and a note that joined during the run
            // makes three.
            EXPECT_EQ (store.copyNotes().size(), joined >= 0 ? 3u : 2u);
        }

        otherStore.setNotes ({});
    }
}

// A run needs one of the accepted handles and one note without a bend. Handles 1 and 5 start a run
// in these cases, while 0 and 3 are refused even though the selection is a valid one.
TEST_F (RollQuickDetuneTest, StartRefusesOtherHandlesSeveralNotesAndABendingNote)
{
    EXPECT_FALSE (roll->getTools().getQuickDetune().startQuickDetune (0));
    EXPECT_FALSE (roll->getTools().getQuickDetune().startQuickDetune (3));

    select ({ source, other });
    EXPECT_FALSE (roll->getTools().getQuickDetune().startQuickDetune (1));

    // The bend has two points, with the second at value 2 at the end of the note. The edited copy
    // keeps the source's id, so replaceNoteById puts it in the source's place.
    auto bent = original;
    bent.pitchPoints.resize (2);
    bent.pitchPoints[0].t = 0.0;
    bent.pitchPoints[1].t = 1.0;
    bent.pitchPoints[1].value = 2.0;
    store.replaceNoteById (bent);
    roll->getWorkingCopy().syncNotesFromStore();
    select ({ source });
    EXPECT_FALSE (roll->getTools().getQuickDetune().startQuickDetune (5));

    // With none selected the focused note is the source
    store.replaceNoteById (original);
    // clearNotes empties the selected ids, and the primary id is set after it, so the focused note
    // is the one thing left to start from.
    roll->getSelection().clearNotes();
    roll->getSelection().setPrimaryId (source);
    EXPECT_TRUE (roll->getTools().getQuickDetune().startQuickDetune (5));
    EXPECT_FALSE (roll->getTools().getQuickDetune().startQuickDetune (5)) << "no second start while it runs";
    roll->getTools().getQuickDetune().cancelDetuneTool();
}

TEST_F (RollQuickDetuneTest, AnOpenUnisonWindowKeepsThePullFromStarting)
{
    roll->getToolLaunchers().showUnisonDialog();
    ASSERT_NE (roll->getToolWindows().unisonDialog, nullptr);
    const int undoBefore = store.getNumUndoStates();
    // Copied after the window has opened, because its preview already stands in the store. The
    // refused start must leave these notes alone and not the ones from before the window.
    const auto notesBefore = store.copyNotes(); // the window's own preview

    EXPECT_FALSE (roll->getTools().getQuickDetune().startQuickDetune (1));
    EXPECT_FALSE (detune().isActive());
    EXPECT_EQ (store.getNumUndoStates(), undoBefore);
    const auto notesAfter = store.copyNotes();
    // The sizes are asserted first, since the loop indexes both lists with one counter.
    ASSERT_EQ (notesAfter.size(), notesBefore.size());

    for (std::size_t i = 0; i < notesAfter.size(); ++i)
        EXPECT_TRUE (notesAfter[i].id == notesBefore[i].id && notesAfter[i].pitch == notesBefore[i].pitch
                     && notesAfter[i].start == notesBefore[i].start);

    roll->getToolWindows().unisonDialog->onCancel();
    // The cancel handler also clears the window pointer. That is asserted before the second start,
    // which depends on the window being gone.
    ASSERT_EQ (roll->getToolWindows().unisonDialog, nullptr);
    EXPECT_TRUE (roll->getTools().getQuickDetune().startQuickDetune (1)) << "it starts once the window is closed";
    roll->getTools().getQuickDetune().cancelDetuneTool();
}

// The rail starts with its two end points, and only points between them may be removed. Positions
// run from 0 to 1 along its width, and values reach 1 at its top edge.
TEST_F (RollQuickDetuneTest, TheRailAddsDragsAndRemovesPointsButKeepsItsEnds)
{
    ASSERT_TRUE (roll->getTools().getQuickDetune().startQuickDetune (1));
    detune().pullTo (yForDepth (2.0), false);
    detune().mouseUp();
    detune().layout();
    const auto rail = detune().getState().railRect;
    ASSERT_GT (rail.getWidth(), 0.0f);

    // A click on the rail adds a point and drags it in the same gesture
    ASSERT_TRUE (detune().pressAt (rail.getX() + rail.getWidth() * 0.5f, rail.getCentreY(), false));
    ASSERT_EQ (detune().getState().railPoints.size(), 3u);
    // The new point lies between the two ends, so it takes index 1 and is the one being dragged at
    // once, without a second press.
    EXPECT_EQ (detune().getState().draggedPoint, 1);
    EXPECT_NEAR (detune().getState().railPoints[1].value, 0.5, 0.05);

    // Dragged past its neighbour it stops 0.005 short of it
    detune().dragTo (rail.getRight() + 50.0f, rail.getY());
    // The end point sits at 1, so the drag stops at 1 - 0.005 = 0.995 although the pointer is 50
    // pixels past the rail. This keeps the points in order.
    EXPECT_NEAR (detune().getState().railPoints[1].t, 0.995, 1.0e-9);
    EXPECT_EQ (detune().getState().railPoints[1].value, 1.0);
    detune().mouseUp();

    // Alt on an end point does nothing; on the interior point it removes it
    detune().layout();
    // The drag has moved the middle point, so the positions come from the layout made after it.
    // Aiming at the earlier place could miss the point.
    const auto first = detune().getState().railPointPositions.front();
    // The press on an end point is still consumed, although the count stays at three.
    EXPECT_TRUE (detune().pressAt (first.x, first.y, true));
    EXPECT_EQ (detune().getState().railPoints.size(), 3u);
    const auto middle = detune().getState().railPointPositions[1];
    EXPECT_TRUE (detune().pressAt (middle.x, middle.y, true));
    EXPECT_EQ (detune().getState().railPoints.size(), 2u);
    roll->getTools().getQuickDetune().cancelDetuneTool();
}

TEST_F (RollQuickDetuneTest, ItsWidgetsArePaintedWhereTheirRectanglesAre)
{
    // Draws the tool alone onto a transparent image, so a pixel with any alpha was painted by the
    // tool and not by the roll behind it.
    const auto paint = [this]
    {
        juce::Image image (juce::Image::ARGB, roll->getWidth(), roll->getHeight(), true);
        juce::Graphics g (image);
        detune().drawQuickDetune (g);
        return image;
    };

    const auto idle = paint();
    ASSERT_TRUE (roll->getTools().getQuickDetune().startQuickDetune (1));
    detune().pullTo (yForDepth (1.0), false);
    detune().mouseUp();
    const auto armed = paint();
    const auto& s = detune().getState();

    // Gives the share of pixels in a rectangle that are painted when armed and were clear when
    // idle. An area that falls wholly outside the image gives 0, so a widget placed off the roll
    // fails the check instead of dividing by zero.
    const auto paintedShare = [&] (juce::Rectangle<float> r)
    {
        int painted = 0, total = 0;
        const auto area = r.getSmallestIntegerContainer().getIntersection (armed.getBounds());

        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x, ++total)
                if (armed.getPixelAt (x, y).getAlpha() > 0 && idle.getPixelAt (x, y).getAlpha() == 0)
                    ++painted;

        return total > 0 ? (double) painted / total : 0.0;
    };

    for (const auto& r : { s.railRect, s.panelRect, s.applyRect, s.cancelRect, s.minusRect, s.plusRect })
    {
        ASSERT_FALSE (r.isEmpty());
        // Two pixels are taken off each side to leave the edges out, and a tenth of the rest may
        // stay unpainted.
        EXPECT_GT (paintedShare (r.reduced (2.0f)), 0.9);
    }

    // The APPLY chip wears the accent, CANCEL the plain white chip: their centres differ
    const auto apply = armed.getPixelAt ((int) s.applyRect.getX() + 3, (int) s.applyRect.getCentreY());
    const auto cancel = armed.getPixelAt ((int) s.cancelRect.getX() + 3, (int) s.cancelRect.getCentreY());
    EXPECT_NE (apply.getARGB(), cancel.getARGB());
    // The panel has to lie wholly below or wholly above the rail; either is accepted, but no
    // overlap.
    EXPECT_TRUE (s.panelRect.getY() >= s.railRect.getBottom() || s.panelRect.getBottom() <= s.railRect.getY());
    roll->getTools().getQuickDetune().cancelDetuneTool();
}

TEST_F (RollQuickDetuneTest, TheWheelOverItsWidgetsStepsTheVoicesAndApplyKeepsTheCountForTheNextPull)
{
    // Apply writes the voice count to the application settings, which outlive this case. The value
    // is put back in the last line.
    const int savedVoices = getAppSettings().getInt ("quickDetuneVoices");
    ASSERT_TRUE (roll->getTools().getQuickDetune().startQuickDetune (1));
    detune().pullTo (yForDepth (1.0), false);
    detune().mouseUp();
    detune().layout();
    const auto panel = detune().getState().panelRect.getCentre();
    // Straight below the panel's centre by 200 pixels, which serves as a spot off the widgets for
    // both the wheel and the hover checks.
    const auto away = juce::Point<float> (panel.x, panel.y + 200.0f);

    const auto eventAt = [this] (juce::Point<float> p)
    {
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                                 roll.get(), roll.get(), juce::Time(), p, juce::Time(), 0, false);
    };
    juce::MouseWheelDetails up {};
    up.deltaY = 0.2f;

    // One upward wheel event steps the count from 3 to 4. The return value tells the caller
    // whether the wheel was used here.
    EXPECT_TRUE (detune().wheel (eventAt (panel), up));
    EXPECT_EQ (detune().getState().voices, 4);
    EXPECT_EQ (roll->getStatusLine().getToolHintOverride(), "Detune  1.00 st  |  4 voices");
    EXPECT_FALSE (detune().wheel (eventAt (away), up)) << "elsewhere the wheel scrolls the roll";
    EXPECT_EQ (detune().getState().voices, 4);

    EXPECT_TRUE (detune().mouseMove (eventAt (panel)));
    EXPECT_FALSE (detune().mouseMove (eventAt (away)));

    EXPECT_TRUE (detune().keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    EXPECT_EQ (roll->getSelection().noteCount(), 4u) << "Apply selects every voice";
    EXPECT_EQ (getAppSettings().getInt ("quickDetuneVoices"), 4);
    EXPECT_EQ (getAppSettings().getDouble ("quickDetuneSpread"), 1.0);

    // After Apply the voices are ordinary notes, so one of them can be the source of the next run.
    // The set is ordered, so this is the one with the lowest id.
    const auto voice = *roll->getSelection().getNoteIds().begin();
    select ({ voice });
    ASSERT_TRUE (roll->getTools().getQuickDetune().startQuickDetune (5));
    EXPECT_EQ (detune().getState().voices, 4) << "the next pull starts with the kept count";
    roll->getTools().getQuickDetune().cancelDetuneTool();
    getAppSettings().setInt ("quickDetuneVoices", savedVoices, false);
}

TEST_F (RollQuickDetuneTest, UndoWhileItRunsCancelsIt)
{
    ASSERT_TRUE (roll->getTools().getQuickDetune().startQuickDetune (1));
    detune().pullTo (yForDepth (1.0), false);
    detune().mouseUp();
    // The argument false asks for an undo. The call reports that it did something, yet what it
    // does is end the run: the source is back and the three voices are gone, leaving two notes.
    EXPECT_TRUE (roll->getCommands().getHistory().undoOrRedo (false));
    EXPECT_FALSE (detune().isActive());
    EXPECT_TRUE (NoteEdits::findNote (store, source).has_value());
    EXPECT_EQ (store.copyNotes().size(), 2u);
}

} // namespace
} // namespace rollquickdetunetest
