#include "support/RollContextFixture.h"

#include "ui/roll/RollFollow.h"
#include "ui/roll/RollViewMoves.h"

using namespace velmora::ui;

namespace
{
class RollViewMovesContextTest : public velmora::test::RollContextFixture
{
protected:
    RollFollow follow;
    RollViewMoves moves { context, viewport, follow };
};
} // namespace

// Centring keeps the scroll inside the timeline, repaints once per move, and does nothing while the view follows
// a running playhead
TEST_F (RollViewMovesContextTest, CentringStaysInsideTheTimelineAndStopsWhileFollowing)
{
    viewport.setZoomX (2.0f); // 16 of the 32 beats visible
    ASSERT_FLOAT_EQ (moves.getMaxHorizontalScroll(), 16.0f);

    moves.centreViewOnBeat (20.0);
    EXPECT_FLOAT_EQ (viewport.getScrollBeat(), 12.0f);
    moves.centreViewOnBeat (31.0);
    EXPECT_FLOAT_EQ (viewport.getScrollBeat(), 16.0f);
    EXPECT_EQ (services.repaints, 2);

    moves.centreViewOn (8.0, 72.0);
    EXPECT_FLOAT_EQ (viewport.getScrollBeat(), 0.0f);
    EXPECT_FLOAT_EQ (viewport.getScrollRow(),
                     (float) viewport.pitchToRowPosition (72.0) - viewport.getVisibleRowCount() / 2.0f);
    EXPECT_EQ (services.repaints, 3);

    follow.setMode (1);
    EXPECT_FALSE (moves.isViewFollowingPlayhead()); // the transport is stopped and no host beat is known
    playback.setRunning (true);
    ASSERT_TRUE (moves.isViewFollowingPlayhead());

    moves.centreViewOnBeat (12.0);
    moves.scrollRowsBy (3.0f);
    EXPECT_FLOAT_EQ (viewport.getScrollBeat(), 0.0f);
    EXPECT_EQ (services.repaints, 3);
}

// setView keeps the zoom and scroll in their limits and reads the store into the working copy first; setViewport
// takes a view as it is but keeps the canvas size; the first placement centres pitch 72 once
TEST_F (RollViewMovesContextTest, SetViewKeepsLimitsAndTheFirstPlacementHappensOnce)
{
    NoteData note;
    note.start = 1.0;
    note.length = 1.0;
    note.pitch = 60;
    store.addNote (note);
    ASSERT_TRUE (document.notes.empty());

    moves.setView (100.0f, 10.0f, 0.0f, 5.12f);
    EXPECT_EQ (document.notes.size(), 1u);
    EXPECT_FLOAT_EQ (viewport.getZoomX(), 1.0f); // a zero zoom is never taken
    EXPECT_FLOAT_EQ (viewport.getScrollBeat(), 0.0f); // the whole timeline shows: nothing to scroll
    EXPECT_FLOAT_EQ (viewport.getScrollRow(), 10.0f);

    RollViewport other;
    other.setCanvasSize (10, 10);
    other.setZoomX (4.0f);
    moves.setViewport (other);
    EXPECT_FLOAT_EQ (viewport.getZoomX(), 4.0f);
    EXPECT_EQ (viewport.getCanvasWidth(), 1040);
    EXPECT_EQ (viewport.getCanvasHeight(), 600);

    viewport.setScrollRow (55.0f);
    EXPECT_FALSE (moves.isInitialScrollDone());
    moves.placeViewInitially();
    EXPECT_TRUE (moves.isInitialScrollDone());
    const float placed = viewport.getScrollRow();
    EXPECT_FLOAT_EQ (placed, (float) viewport.pitchToRowPosition (72.0) - viewport.getVisibleRowCount() / 2.0f + 0.5f);

    viewport.setScrollRow (55.0f);
    moves.placeViewInitially();
    EXPECT_FLOAT_EQ (viewport.getScrollRow(), 55.0f);
}
