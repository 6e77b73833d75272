#include "support/GuiTestHelpers.h"
#include "support/PianoRollTestSupport.h"
#include "support/RollContextFixture.h"
#include "ui/roll/canvas/PianoRollEditorPainters.h"
#include "ui/roll/canvas/PianoRollEditorTools.h"

#include "engine/settings/AppSettings.h"
#include "model/notes/curves/LfoRender.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/tuning/TuningLibrary.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/commands/RollKeys.h"
#include "ui/roll/commands/RollMenuState.h"
#include "ui/roll/commands/RollNoteCommands.h"
#include "ui/roll/commands/RollNoteMenu.h"
#include "ui/roll/commands/RollNoteMenuIds.h"
#include "ui/roll/commands/RollPitchPointMenu.h"
#include "ui/roll/commands/RollSelectionMenu.h"
#include "ui/roll/document/RollClipboard.h"
#include "ui/roll/document/RollLinkedNotes.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/drags/RollBoxGestures.h"
#include "ui/roll/drags/RollCurveGestures.h"
#include "ui/roll/drags/RollCurvePointPresses.h"
#include "ui/roll/drags/RollNoteDrags.h"
#include "ui/roll/drags/RollSelectionBoxes.h"
#include "ui/roll/expression/PitchCurveCleanup.h"
#include "ui/roll/expression/RollFreeCurve.h"
#include "ui/roll/lanes/RollLaneGeometry.h"
#include "ui/roll/lanes/RollLanePresses.h"
#include "ui/roll/lanes/RollLaneTabMenus.h"
#include "ui/roll/lfo/RollLfoEdit.h"
#include "ui/roll/lfo/RollLfoOverlay.h"
#include "ui/roll/lfo/RollPitchLfoBinding.h"
#include "ui/roll/lfo/RollPitchLfoMenu.h"
#include "ui/roll/paint/RollNoteLayer.h"
#include "ui/roll/paint/RollNotePainter.h"
#include "ui/roll/paint/RollNotePictures.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/panels/RollStatusLine.h"
#include "ui/roll/panels/RollToast.h"
#include "ui/roll/playback/RollFollow.h"
#include "ui/roll/playback/RollNoteSolo.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/playback/RollPreviews.h"
#include "ui/roll/pointer/RollCursors.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/pointer/RollHover.h"
#include "ui/roll/pointer/RollPointHold.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/roll/tools/RollTuningSnap.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/roll/view/RollNoteGeometry.h"
#include "ui/roll/view/RollSnapping.h"
#include "ui/roll/view/RollViewport.h"
#include "ui/tools/LFODialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

using namespace velmora::ui;
using namespace velmora::test;

namespace
{
TEST_F (RollContextFixture, NoteDragsMoveTheSelectionOnTheGridInOneUndoStepWithoutACanvas)
{
    snapping.setGridDivision (1, false, false); // beats
    RollGesture gesture;
    RollPreviews previews (context);
    RollNoteDragSiblings siblings (context, viewport, RollGestureQueries (gesture), keyScale);
    RollNoteDrags drags (context, gesture, previews, siblings.parts(), {});

    document.commit (
        [] (NoteSequence& s)
        {
            NoteEdits::addNoteAt (s, 60, 2.0, 1.0);
            NoteEdits::addNoteAt (s, 64, 4.0, 1.0);
            NoteEdits::addNoteAt (s, 67, 8.0, 1.0);
        });
    ASSERT_EQ (document.notes.size(), 3u);
    const int a = document.notes[0].id, b = document.notes[1].id, left = document.notes[2].id;
    selection.setNoteIds ({ a, b });
    selection.setPrimaryId (a);

    const float rowHeight = viewport.getRowHeight();
    const auto rowY = [&] (int pitch) { return viewport.noteNumberToY (pitch) + rowHeight * 0.5f; };
    const auto dragTo = [&] (double beat, int pitch) { drags.dragNoteMove (eventAt ({ xOf (beat), rowY (pitch) })); };
    const auto placeOf = [&] (int id)
    {
        const auto note = NoteEdits::findNote (store, id);
        return note ? std::make_pair (note->pitch, note->start) : std::make_pair (-1, -1.0);
    };
    const int undoBefore = store.undoDepth();

    drags.armNoteMove (a, xOf (2.2), rowY (60), false);
    ASSERT_TRUE (gesture.noteDrags().noteMove.active);

    // Within half a grid step of the press nothing moves and no undo step is taken
    dragTo (2.6, 60);
    EXPECT_EQ (placeOf (a), std::make_pair (60, 2.0));
    EXPECT_EQ (store.undoDepth(), undoBefore);

    // Past it the primary note's start snaps to the beats; every selected note follows by the same beats and
    // rows, the one left out stays, and the working copy follows the store
    dragTo (3.3, 62);
    EXPECT_EQ (placeOf (a), std::make_pair (62, 3.0));
    EXPECT_EQ (placeOf (b), std::make_pair (66, 5.0));
    EXPECT_EQ (placeOf (left), std::make_pair (67, 8.0));
    EXPECT_EQ (document.findWorkingNote (b)->pitch, 66);
    EXPECT_EQ (store.undoDepth(), undoBefore + 1);

    // A move back before beat 0 stops the earliest note there; the drag keeps its one undo step
    dragTo (-3.0, 59);
    EXPECT_EQ (placeOf (a), std::make_pair (59, 0.0));
    EXPECT_EQ (placeOf (b), std::make_pair (63, 2.0));
    EXPECT_EQ (store.undoDepth(), undoBefore + 1);

    // Near the bottom edge the drag scrolls the view down the keys
    const float rowBefore = viewport.getScrollRow();
    drags.dragNoteMove (eventAt ({ xOf (1.0), viewport.getNoteArea().getBottom() - 2.0f }));
    EXPECT_GT (viewport.getScrollRow(), rowBefore);
    EXPECT_EQ (store.undoDepth(), undoBefore + 1);

    // That one step takes the whole drag back
    drags.clearNoteDragState();
    EXPECT_FALSE (gesture.noteDrags().noteMove.active);
    store.undo();
    document.syncNotesFromStore();
    EXPECT_EQ (placeOf (a), std::make_pair (60, 2.0));
    EXPECT_EQ (placeOf (b), std::make_pair (64, 4.0));
    EXPECT_EQ (placeOf (left), std::make_pair (67, 8.0));

    // With the tuning snap on (5-limit just intonation on the key's root C), the moved notes are handed to the
    // tuning: the F sharp the drag makes of the E bends to its just pitch; the note left out stays as it was
    auto& tuning = siblings.tuningSnap;
    tuning.setActiveTuningIndex (findTuningIndexByName (builtInTunings(), {}, "5-Limit Major"));
    tuning.setRootMode (RollTuningSnap::rootFromKey);
    tuning.setOn (true);
    tuning.loadActiveTuning();
    ASSERT_TRUE (tuning.isTuningLoaded());
    viewport.setScroll (0.0f, 0.0f);
    const auto offsetOf = [&] (int id)
    {
        const auto note = NoteEdits::findNote (store, id);
        return note->micro + (note->pitchPoints.empty() ? 0.0 : note->pitchPoints.front().value);
    };
    const auto leftBefore = *NoteEdits::findNote (store, left);
    drags.armNoteMove (a, xOf (2.2), rowY (60), false);
    dragTo (3.3, 62);
    EXPECT_EQ (placeOf (b).first, 66);
    EXPECT_GT (std::abs (offsetOf (b)), 0.05);
    EXPECT_EQ (*NoteEdits::findNote (store, left), leftBefore);
    drags.clearNoteDragState();
}

TEST_F (RollContextFixture, NoteDragsHandScrollFollowsThePointerAndGivesWayPastTheEndWithoutACanvas)
{
    RollGesture gesture;
    RollPreviews previews (context);
    RollNoteDragSiblings siblings (context, viewport, RollGestureQueries (gesture), keyScale);
    RollNoteDrags drags (context, gesture, previews, siblings.parts(), {});
    // Zoomed in twice on a canvas 540 px wide: still 31.25 px a beat, and the furthest scroll is beat 16
    viewport.setCanvasSize (540, 600);
    viewport.setZoomX (2.0f);
    ASSERT_FLOAT_EQ (viewport.getPixelsPerBeat(), 31.25f);
    ASSERT_FLOAT_EQ (siblings.viewMoves.getMaxHorizontalScroll(), 16.0f);
    viewport.setScroll (4.0f, 20.0f);

    auto& scroll = gesture.handScroll();
    scroll.active = true;
    scroll.scrollFrom = { 500.0f, 300.0f };
    scroll.startBeat = 4.0f;
    scroll.startRow = 20.0f;

    // 62.5 px left is two beats later, two rows up is two rows further down the keys
    const float rowHeight = viewport.getRowHeight();
    drags.dragHandScroll (437.5f, 300.0f + 2.0f * rowHeight);
    EXPECT_FLOAT_EQ (viewport.getScrollBeat(), 6.0f);
    EXPECT_FLOAT_EQ (viewport.getScrollRow(), 18.0f);

    // Past the furthest scroll (beat 16) the view follows a quarter of the pointer's pull
    drags.dragHandScroll (500.0f - 20.0f * 31.25f, 300.0f);
    EXPECT_FLOAT_EQ (viewport.getScrollBeat(), 16.0f + (24.0f - 16.0f) * 0.25f);
}

TEST_F (RollContextFixture, ARightPressDraggedOffItsNoteDeletesItAndErasesOnWithoutACanvas)
{
    RollGesture gesture;
    RollPreviews previews (context);
    RollNoteDragSiblings siblings (context, viewport, RollGestureQueries (gesture), keyScale);
    RollNoteDrags drags (context, gesture, previews, siblings.parts(), {});

    document.commit ([] (NoteSequence& s) { NoteEdits::addNoteAt (s, 60, 2.0, 1.0); });
    const int id = document.notes[0].id;
    selection.setNoteIds ({ id });
    const int undoBefore = store.undoDepth();
    const auto rightDown = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);

    auto& right = gesture.rightPress();
    right.menuPending = true;
    right.menuNoteId = id;
    right.menuPos = { 100.0f, 100.0f };

    // Within 4 px the menu stays pending and nothing is deleted; past them the note goes in one undo step
    EXPECT_FALSE (drags.dragRightPressDelete (eventAt ({ 103.0f, 100.0f }, rightDown)));
    EXPECT_TRUE (NoteEdits::hasNote (store, id));
    ASSERT_TRUE (drags.dragRightPressDelete (eventAt ({ 106.0f, 100.0f }, rightDown)));
    EXPECT_FALSE (NoteEdits::hasNote (store, id));
    EXPECT_TRUE (document.notes.empty());
    EXPECT_FALSE (selection.isNoteSelected (id));
    EXPECT_EQ (services.pops, std::vector<int> { id });
    EXPECT_EQ (store.undoDepth(), undoBefore + 1);
    EXPECT_FALSE (right.menuPending);

    // The drag goes on as an erase stroke from there, in the same undo step
    EXPECT_TRUE (gesture.erase().strokeActive);
    EXPECT_TRUE (gesture.erase().undoTaken);
    EXPECT_EQ (gesture.erase().lastPoint, juce::Point<float> (106.0f, 100.0f));
    EXPECT_FALSE (drags.dragRightPressDelete (eventAt ({ 120.0f, 100.0f }, rightDown))) << "nothing pending any more";
    store.undo();
    EXPECT_TRUE (NoteEdits::hasNote (store, id));
}

TEST_F (RollContextFixture, ARightHoldDraggedOffItsNoteAfterAnEraseSweepStaysInTheSweepsUndoStepWithoutACanvas)
{
    RollGesture gesture;
    RollPreviews previews (context);
    RollNoteDragSiblings siblings (context, viewport, RollGestureQueries (gesture), keyScale);
    RollNoteDrags drags (context, gesture, previews, siblings.parts(), {});

    document.commit (
        [] (NoteSequence& s)
        {
            NoteEdits::addNoteAt (s, 70, 2.0, 0.2); // narrower than a pointer: the sweep finds it by its row
            NoteEdits::addNoteAt (s, 60, 6.0, 1.0);
        });
    ASSERT_EQ (document.notes.size(), 2u);
    const int swept = document.notes[0].id, held = document.notes[1].id;
    const int undoBefore = store.undoDepth();

    // The sweep takes the gesture's one undo step
    auto& erase = gesture.erase();
    const float y = viewport.noteNumberToY (70) + viewport.getRowHeight() * 0.5f;
    drags.eraseAlong (viewport.beatToX (1.5), y, erase.undoTaken);
    ASSERT_TRUE (drags.eraseAlong (viewport.beatToX (3.5), y, erase.undoTaken));
    ASSERT_FALSE (NoteEdits::hasNote (store, swept));
    ASSERT_EQ (store.undoDepth(), undoBefore + 1);

    // A hold on another note, dragged off it, deletes it within the same step
    auto& right = gesture.rightPress();
    right.hold = true;
    right.holdNoteId = held;
    right.holdPos = { 300.0f, 200.0f };
    ASSERT_TRUE (drags.dragRightPressDelete (eventAt ({ 310.0f, 200.0f }, {})));
    EXPECT_FALSE (NoteEdits::hasNote (store, held));
    EXPECT_EQ (store.undoDepth(), undoBefore + 1);

    store.undo();
    EXPECT_TRUE (NoteEdits::hasNote (store, swept));
    EXPECT_TRUE (NoteEdits::hasNote (store, held));
}

TEST_F (RollContextFixture, TheRouterHandsTheGroupEndPointMoveToTheNoteDragsWithoutACanvas)
{
    RollGesture gesture;
    RollPreviews previews (context);
    RollNoteDragSiblings siblings (context, viewport, RollGestureQueries (gesture), keyScale);
    RollNoteDrags drags (context, gesture, previews, siblings.parts(), {});
    RollPointerRouter router;

    document.commit (
        [] (NoteSequence& s)
        {
            for (const double start : { 2.0, 6.0 })
            {
                const int id = NoteEdits::addNoteAt (s, 60, start, 2.0);
                NoteEdits::setPitchPoints (s, id, { CurvePoint (0.0, 0.0), CurvePoint (1.0, 1.0) });
            }
        });
    ASSERT_EQ (document.notes.size(), 2u);
    const int a = document.notes[0].id, b = document.notes[1].id;
    selection.setNoteIds ({ a, b });
    const auto pointsOf = [&] (int id) { return NoteEdits::findNote (store, id)->pitchPoints; };
    const auto before = pointsOf (a);
    const int undoBefore = store.undoDepth();

    // A press that finds no pitch point is not the family's: nobody owns the pointer
    EXPECT_FALSE (router.pressOn (drags, eventAt ({ 200.0f, 300.0f })));
    EXPECT_EQ (router.getOwner(), nullptr);

    // A press on the last point of a selected note grabs the last point of every selected note
    const auto spot = pitchPointScreenPos (viewport, *document.findWorkingNote (a), 1, true);
    const juce::Point<float> down { (float) juce::roundToInt (spot.x), (float) juce::roundToInt (spot.y) };
    ASSERT_EQ (down.x, (float) juce::roundToInt (xOf (4.0)));
    ASSERT_TRUE (router.pressOn (drags, eventAt (down)));
    EXPECT_TRUE (router.isOwnedBy (drags));
    EXPECT_TRUE (selection.containsPoint (a, 1));
    EXPECT_TRUE (selection.containsPoint (b, 1));
    EXPECT_FALSE (selection.containsPoint (a, 0));
    EXPECT_EQ (gesture.getDragMode(), RollGesture::DragMode::pitchPoints);

    // Its drags go to the note drags: both last points move alike, the first points stay, in one undo step
    const float rows = 3.0f * viewport.getRowHeight();
    ASSERT_TRUE (router.drag (eventAt (down.translated (0.0f, -rows))));
    ASSERT_TRUE (router.drag (eventAt (down.translated (0.0f, -2.0f * rows))));
    const auto movedA = pointsOf (a), movedB = pointsOf (b);
    ASSERT_EQ (movedA.size(), 2u);
    ASSERT_EQ (movedB.size(), 2u);
    EXPECT_EQ (movedA[0].value, before[0].value);
    EXPECT_GT (movedA[1].value, before[1].value + 1.0);
    EXPECT_NEAR (movedB[1].value, movedA[1].value, 1.0e-9);
    EXPECT_EQ (store.undoDepth(), undoBefore + 1);

    // The release ends its ownership; the one step takes the move back
    router.release (eventAt (down.translated (0.0f, -2.0f * rows)));
    EXPECT_EQ (router.getOwner(), nullptr);
    drags.clearNoteDragState();
    EXPECT_FALSE (router.drag (eventAt (down)));
    store.undo();
    EXPECT_EQ (pointsOf (a), before);
    EXPECT_EQ (pointsOf (b), before);
}

TEST_F (RollContextFixture, TheRoutersPointMoveIsWhatItsFamilyRunsAndWhatThePainterShowsWithoutACanvas)
{
    // The family is made on the router's own state, the painter reads only its queries
    RollPointerRouter router;
    RollPreviews previews (context);
    RollNoteDragSiblings siblings (context, viewport, router.getGestureQueries(), keyScale);
    const auto madeDrags = router.makeFamily<RollNoteDrags> (context, RollPointerRouter::sharedState, previews,
                                                             siblings.parts(), RollNoteDrags::Links {});
    auto& drags = *madeDrags;
    RollHover hover;
    RollNotePictures pictures;
    PlainNotePaintCanvas paintSide;
    RollNotePainter painter (context, router.getGestureQueries(), hover, pictures, paintSide);
    tools.currentTool = RollTool::point;

    document.commit (
        [] (NoteSequence& s)
        {
            for (const double start : { 2.0, 6.0 })
            {
                const int id = NoteEdits::addNoteAt (s, 60, start, 2.0);
                NoteEdits::setPitchPoints (s, id,
                                           { CurvePoint (0.0, 0.0, -0.1, 0.5, 0.1, 0.5, true),
                                             CurvePoint (1.0, 1.0, -0.1, 0.5, 0.1, 0.5, true) });
            }
        });
    ASSERT_EQ (document.notes.size(), 2u);
    const int a = document.notes[0].id, b = document.notes[1].id;
    selection.setNoteIds ({ a, b });
    selection.setPrimaryId (a);
    const auto queries = router.getGestureQueries();
    const auto handlesShown = [&] (int id, int index)
    { return painter.arePointHandlesShown (*document.findWorkingNote (id), index); };
    ASSERT_TRUE (handlesShown (a, 1));
    ASSERT_TRUE (handlesShown (b, 1));
    EXPECT_FALSE (queries.isPointDragRunning());

    // A press on the primary note's last point: the family takes it, and the move it runs is the router's
    const auto spot = pitchPointScreenPos (viewport, *document.findWorkingNote (a), 1, true);
    const juce::Point<float> down { (float) juce::roundToInt (spot.x), (float) juce::roundToInt (spot.y) };
    ASSERT_EQ (down.x, (float) juce::roundToInt (xOf (4.0)));
    ASSERT_TRUE (router.pressOn (drags, eventAt (down)));
    EXPECT_TRUE (router.isOwnedBy (drags));
    EXPECT_TRUE (queries.isPointDragRunning());
    EXPECT_EQ (queries.pointDragIndex(), 1);
    EXPECT_TRUE (queries.pointDragMovesPoint (a, 1));
    EXPECT_TRUE (queries.pointDragMovesPoint (b, 1)) << "the group end point move carries every selected note's";
    EXPECT_FALSE (queries.pointDragMovesPoint (a, 0));

    // While it runs the dragged point of the primary note hides its handles; the other note's keep theirs
    const float rows = 3.0f * viewport.getRowHeight();
    ASSERT_TRUE (router.drag (eventAt (down.translated (0.0f, -rows))));
    EXPECT_GT (NoteEdits::findNote (store, b)->pitchPoints[1].value, 1.0);
    EXPECT_FALSE (handlesShown (a, 1));
    EXPECT_TRUE (handlesShown (b, 1));

    // The release ends the router's ownership; once the family clears its drag the handles show again
    router.release (eventAt (down.translated (0.0f, -rows)));
    EXPECT_EQ (router.getOwner(), nullptr);
    drags.clearNoteDragState();
    EXPECT_FALSE (queries.isPointDragRunning());
    EXPECT_TRUE (handlesShown (a, 1));
}

/** The curve gestures' side of a canvas that counts the edit hooks and the group re-fits. */
struct RecordingCurveGestureCanvas : RollCurveGestureCanvas
{
    void curveNoteEdited (int) override { ++edits; }
    void curveArmPointDrag (int, int, int, bool) override {}
    void curveRefitStackGroup() override { ++refits; }
    bool curveReusesFlatCurveUndo() override { return false; }

    int edits = 0, refits = 0;
};

TEST_F (RollContextFixture, CurveGesturesPullHandlesOutOfAPitchPointThroughTheRouterInOneUndoStep)
{
    RollGesture gesture;
    RollBoxGestures boxGestures;
    RollLfoEdit lfoEdit;
    RollPointHold pointHold (context, gesture);
    RollTuningSnap tuningSnap (keyScale);
    RollPreviews previews (context);
    // The hit tests, pitch snaps and view moves are real: the only pitch point is the note's, where the view draws it
    RollNoteDragSiblings siblings (context, viewport, RollGestureQueries (gesture), keyScale);
    RollPitchLfoMenu pitchLfoMenu (context, siblings.pitchLfo, siblings.surface);
    RollCursors cursors;
    // The pitch point menu's parts are an empty roll's: no menu opens and no point is deleted here
    NoteSequence rollStore;
    PianoRollEditor roll { rollStore };
    RecordingCurveGestureCanvas canvasSide;
    RollCurveGestures gestures (context, gesture, boxGestures, lfoEdit, pointHold, tuningSnap, previews,
                                { siblings.hitTest, siblings.pitchSnapping, siblings.viewMoves, pitchLfoMenu,
                                  siblings.pitchLfo, siblings.hover, cursors,
                                  roll.getCommands().getPitchPointMenuParts() },
                                canvasSide);
    RollPointerRouter router;

    document.commit (
        [] (NoteSequence& s)
        {
            const int id = NoteEdits::addNoteAt (s, 60, 2.0, 4.0);
            NoteEdits::setPitchPoints (s, id, { CurvePoint (0.0, 0.0), CurvePoint (0.5, 2.0), CurvePoint (1.0, 0.0) });
        });
    const int id = document.notes.front().id;
    const auto before = document.notes.front().pitchPoints;
    ASSERT_EQ (before.size(), 3u);
    ASSERT_FALSE (before[1].hasHandles());
    const int undoStates = store.getNumUndoStates();

    // The middle point sits at beat 4, two rows above the note's row centre
    const float rowHeight = viewport.getRowHeight();
    const juce::Point<float> spot { xOf (4.0), viewport.pitchToY (60.0) + rowHeight * 0.5f - 2.0f * rowHeight };
    ASSERT_EQ (siblings.hitTest.pitchPointHit (spot.x, spot.y), std::make_pair (id, 1));
    const auto alt = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);

    // Alt on the point arms the pull of new handles: the router hands the press to the family, which owns it
    ASSERT_TRUE (router.pressOn (gestures, eventAt (spot, alt)));
    EXPECT_TRUE (router.isOwnedBy (gestures));
    EXPECT_TRUE (gesture.curveDrags().handleDrag.active);
    EXPECT_EQ (gesture.getDragMode(), RollGesture::DragMode::handleOrSegment);
    EXPECT_TRUE (selection.containsPoint (id, 1));
    EXPECT_EQ (selection.getPrimaryId(), id);
    EXPECT_EQ (store.getNumUndoStates(), undoStates + 1) << "the press takes the gesture's one undo step";

    // 2 px decide nothing yet; 25 px to the right and 10 up pull the out handle there, the in handle mirrors it
    ASSERT_TRUE (router.drag (eventAt (spot + juce::Point<float> (2.0f, 0.0f), alt)));
    EXPECT_EQ (document.notes.front().pitchPoints, before);
    ASSERT_TRUE (router.drag (eventAt (spot + juce::Point<float> (25.0f, -10.0f), alt)));
    const auto& pulled = document.notes.front().pitchPoints[1];
    const double noteWidth = 4.0 * 31.25;
    EXPECT_NEAR (pulled.outX(), 25.0 / noteWidth, 1.0e-6);
    EXPECT_NEAR (pulled.outY(), viewport.heightToPitchSpan (60.0, -10.0f), 1.0e-6);
    EXPECT_GT (pulled.outY(), 0.0) << "up is a higher pitch";
    EXPECT_NEAR (pulled.inX(), -pulled.outX(), 1.0e-9);
    EXPECT_NEAR (pulled.inY(), -pulled.outY(), 1.0e-9);
    EXPECT_FALSE (pulled.isBroken());
    EXPECT_EQ (NoteEdits::findNote (store, id)->pitchPoints, document.notes.front().pitchPoints);
    EXPECT_GE (canvasSide.edits, 1);
    EXPECT_GE (canvasSide.refits, 1) << "a grouped note is re-fitted before the handle drag goes on";

    // The release keeps the changed curve in that one step: one undo brings the plain point back
    const auto up = eventAt (spot + juce::Point<float> (25.0f, -10.0f), alt);
    EXPECT_TRUE (gestures.releasePitchCurve (up, 27));
    router.release (up);
    EXPECT_EQ (router.getOwner(), nullptr);
    EXPECT_FALSE (gesture.curveDrags().handleDrag.active);
    EXPECT_EQ (gesture.getDragMode(), RollGesture::DragMode::none);
    EXPECT_EQ (store.getNumUndoStates(), undoStates + 1);
    store.undo();
    document.syncNotesFromStore();
    EXPECT_EQ (document.notes.front().pitchPoints, before);

    // A press released where it was leaves neither a change nor an undo step
    const int afterUndo = store.getNumUndoStates();
    ASSERT_TRUE (router.pressOn (gestures, eventAt (spot, alt)));
    EXPECT_EQ (store.getNumUndoStates(), afterUndo + 1);
    router.release (eventAt (spot, alt));
    EXPECT_EQ (store.getNumUndoStates(), afterUndo);
    EXPECT_EQ (document.notes.front().pitchPoints, before);
    EXPECT_FALSE (gesture.curveDrags().handleDrag.active);

    // A press on nothing of the curve is not the family's: the router keeps no owner
    EXPECT_FALSE (router.pressOn (gestures, eventAt ({ xOf (12.0), 30.0f }, alt)));
    EXPECT_EQ (router.getOwner(), nullptr);
    EXPECT_FALSE (router.drag (eventAt ({ xOf (12.5), 40.0f }, alt)));
}

/** The LFO overlay of a real roll over the fixture's store, its view laid out as the fixture's (beat b at x
    40 + 31.25 b) on an empty canvas of 1040 x 600: no rail, post, badge or pitch point of another note to hit.
*/
class RollLfoOverlayOnRoll : public RollContextFixture
{
protected:
    void SetUp() override
    {
        RollContextFixture::SetUp();
        roll = std::make_unique<PianoRollEditor> (store);
        roll->setSize (1040, 600);
        auto& view = roll->getViewport();
        view.setCanvasSize (1040, 600);
        view.setKeyWidth (40);
        view.setHeaderHeight (0);
        view.setTimelineBeats (32);
        view.setZoomX (1.0f);
        view.setScroll (0.0f, 0.0f);
        ASSERT_FLOAT_EQ (view.getPixelsPerBeat(), 31.25f);
    }

    RollWorkingCopy& notes() { return roll->getWorkingCopy(); }
    RollViewport& view() { return roll->getViewport(); }
    RollLfoOverlay& overlay() { return roll->getPaintPass().getLfoOverlay(); }
    RollCurveGestures& gestures() { return roll->getPointerRouter().getCurveGestures(); }
    const RollGesture& gesture() { return roll->getPointerRouter().inspectRecords(); }
    RollLfoEdit& lfoEdit() { return roll->getLfoEdit(); }
    RollPitchLfoBinding& binding() { return roll->getTools().getPitchLfoBinding(); }

    std::unique_ptr<PianoRollEditor> roll;
};

TEST_F (RollLfoOverlayOnRoll, TheLfoOverlaysPressesPullHandlesFlipTheWaveAndCloseTheEditorWithoutACanvas)
{
    // A four-beat note at beat 2 with a flat curve and an LFO over all of it: depth 2, depth points at 0, 0.5, 1
    notes().commit (
        [] (NoteSequence& s)
        {
            const int id = NoteEdits::addNoteAt (s, 60, 2.0, 4.0);
            NoteEdits::setPitchPoints (s, id, { CurvePoint (0.0, 0.0), CurvePoint (1.0, 0.0) });
            NoteLfo lfo;
            lfo.t0 = 0.0;
            lfo.t1 = 1.0;
            lfo.cycles = 2.0;
            lfo.depth = 2.0;
            lfo.depthEnv = { CurvePoint (0.0, 1.0), CurvePoint (0.5, 0.5), CurvePoint (1.0, 1.0) };
            NoteEdits::addPitchLfo (s, id, lfo);
        });
    const int id = notes().notes.front().id;
    ASSERT_EQ (notes().notes.front().lfos.size(), 1u);
    const auto before = notes().notes.front().lfos.front();
    lfoEdit().setTarget (id, 0, notes().getStore());
    ASSERT_TRUE (lfoEdit().isOpen());
    const int undoStates = store.getNumUndoStates();

    // The middle depth point: at beat 4, half the depth above the note's row centre
    juce::Point<float> spot;
    ASSERT_TRUE (gestures().lfoPointPosition (view(), notes().notes.front(), 0, 1, spot));
    EXPECT_NEAR (spot.x, xOf (4.0), 1.0e-3);
    const auto alt = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);

    // Alt on it pulls out new handles: the press arms the out handle's drag with the gesture's one undo step
    const auto& moveCursor = roll->getPainters().getCursors().moveCursor;
    ASSERT_NE (roll->getMouseCursor(), moveCursor);
    ASSERT_TRUE (overlay().pressLfoWidgets (eventAt (spot, alt), spot.x, spot.y));
    EXPECT_TRUE (gesture().curveDrags().lfoPointDrag.active());
    EXPECT_EQ (gesture().curveDrags().lfoPointDrag.point, 1);
    EXPECT_EQ (gesture().curveDrags().lfoPointDrag.side, 1);
    EXPECT_EQ (gesture().getDragMode(), RollGesture::DragMode::handleOrSegment);
    EXPECT_EQ (roll->getMouseCursor(), moveCursor) << "the handle drag shows the move cursor";
    EXPECT_EQ (store.getNumUndoStates(), undoStates + 1);

    // 25 px right and 10 up: the out handle goes there across the LFO's 125 px, the in handle mirrors it
    const auto to = spot + juce::Point<float> (25.0f, -10.0f);
    ASSERT_TRUE (gestures().dragLfoPoints (eventAt (to, alt)));
    const auto& pulled = notes().notes.front().lfos.front().depthEnv[1];
    EXPECT_NEAR (pulled.outX(), 25.0 / 125.0, 1.0e-6);
    EXPECT_NEAR (pulled.outY(), view().heightToPitchSpanLinear (-10.0f) / 2.0, 1.0e-6);
    EXPECT_GT (pulled.outY(), 0.0) << "up is more depth on an LFO above its curve";
    EXPECT_NEAR (pulled.inX(), -pulled.outX(), 1.0e-9);
    EXPECT_NEAR (pulled.inY(), -pulled.outY(), 1.0e-9);
    EXPECT_EQ (NoteEdits::findNote (store, id)->lfos.front().depthEnv, notes().notes.front().lfos.front().depthEnv);

    // The release keeps the pulled handles in that one step: one undo brings the plain point back
    EXPECT_TRUE (gestures().releaseLfoPoints());
    gestures().release (eventAt (to, alt)); // the canvas's release of the curve's drags, after releaseLfoPoints
    EXPECT_FALSE (gesture().curveDrags().lfoPointDrag.active());
    EXPECT_EQ (store.getNumUndoStates(), undoStates + 1);
    store.undo();
    notes().syncNotesFromStore();
    EXPECT_EQ (notes().notes.front().lfos.front().depthEnv, before.depthEnv);

    // The phase button as last drawn turns the wave (the default sine) upside down in one undo step
    const int afterUndo = store.getNumUndoStates();
    lfoEdit().widgets.phaseButton = { 600.0f, 100.0f, 20.0f, 20.0f };
    const juce::Point<float> button { 610.0f, 110.0f };
    ASSERT_TRUE (overlay().pressLfoWidgets (eventAt (button), button.x, button.y));
    const auto flipped = notes().notes.front().lfos.front().shape;
    const auto sine = makeDefaultSineShape();
    ASSERT_EQ (flipped.size(), sine.size());

    for (size_t k = 0; k < sine.size(); ++k)
    {
        EXPECT_DOUBLE_EQ (flipped[k].t, sine[k].t);
        EXPECT_DOUBLE_EQ (flipped[k].value, std::clamp (-sine[k].value, -1.0, 1.0));
    }

    EXPECT_EQ (store.getNumUndoStates(), afterUndo + 1);
    EXPECT_EQ (notes().notes.front().lfos.front().shape, NoteEdits::findNote (store, id)->lfos.front().shape)
        << "the edit hook brings the roll's notes in step with the store";
    store.undo();
    notes().syncNotesFromStore();
    EXPECT_EQ (notes().notes.front().lfos.front().shape, before.shape);

    // A press off the LFO closes the editor and takes the press; nothing changes
    lfoEdit().widgets = {};
    const juce::Point<float> away { xOf (20.0), 40.0f };
    EXPECT_TRUE (overlay().pressLfoWidgets (eventAt (away), away.x, away.y));
    EXPECT_FALSE (lfoEdit().isOpen());
    EXPECT_EQ (notes().notes.front().lfos.front(), before);
    EXPECT_FALSE (overlay().pressLfoWidgets (eventAt (away), away.x, away.y)) << "no LFO is edited any more";

    // With the LFO window open on the LFO, a flip loads the flipped wave into the window
    binding().editPitchLfo (id, 0, 0, 1);
    ASSERT_NE (roll->getToolWindows().lfoDialog, nullptr);
    roll->getToolWindows().lfoDialog->setVisible (true);
    lfoEdit().setTarget (id, 0, notes().getStore());
    lfoEdit().widgets.phaseButton = { 600.0f, 100.0f, 20.0f, 20.0f };
    const auto shownBefore = binding().lfoFromDialog().shape;
    ASSERT_TRUE (overlay().pressLfoWidgets (eventAt (button), button.x, button.y));
    EXPECT_NE (binding().lfoFromDialog().shape, shownBefore);
    EXPECT_EQ (binding().lfoFromDialog().shape, NoteEdits::findNote (store, id)->lfos.front().shape);
    binding().cancel();
}

TEST_F (RollLfoOverlayOnRoll, TheLfoWindowButtonOpensTheWindowBetweenTheAnchorsElseOverTheWholeCurve)
{
    // A note with four pitch points and an LFO anchored as each row says
    const struct
    {
        const char* what;
        int ai0, ai1;
        int first, last;
    } cases[] = {
        { "anchored on points 1 and 2", 1, 2, 1, 2 },
        { "no anchors", -1, -1, 0, 3 },
        { "anchors in the wrong order", 2, 1, 0, 3 },
        { "an end anchor past the last point", 1, 7, 0, 3 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        int id = -1;
        notes().commit (
            [&] (NoteSequence& s)
            {
                NoteEdits::clearNotes (s);
                id = NoteEdits::addNoteAt (s, 60, 2.0, 4.0);
                NoteEdits::setPitchPoints (
                    s, id,
                    { CurvePoint (0.0, 0.0), CurvePoint (0.3, 1.0), CurvePoint (0.6, 0.0), CurvePoint (1.0, 0.0) });
                NoteLfo lfo;
                lfo.t0 = 0.3;
                lfo.t1 = 0.6;
                lfo.ai0 = c.ai0;
                lfo.ai1 = c.ai1;
                NoteEdits::addPitchLfo (s, id, lfo);
            });
        ASSERT_EQ (notes().notes.size(), 1u);
        ASSERT_EQ (notes().notes.front().lfos.front().ai0, c.ai0);
        lfoEdit().setTarget (id, 0, notes().getStore());
        lfoEdit().widgets.shapeChip = { 600.0f, 100.0f, 56.0f, 20.0f };
        const int undoStates = store.getNumUndoStates();

        ASSERT_TRUE (overlay().pressLfoWidgets (eventAt ({ 620.0f, 110.0f }), 620.0f, 110.0f));
        ASSERT_NE (roll->getToolWindows().lfoDialog, nullptr);
        EXPECT_EQ (roll->getToolWindows().lfoDialogNoteId, id);
        EXPECT_EQ (binding().getEditIndex(), 0);
        ASSERT_FALSE (binding().getLfoSpanTable().empty());
        EXPECT_EQ (binding().getLfoSpanTable().front(), std::make_pair (c.first, c.last));
        EXPECT_EQ (store.getNumUndoStates(), undoStates) << "opening the window changes no note";
        binding().cancel();
    }
}
} // namespace
