#include "support/RollContextFixture.h"

#include "ui/roll/playback/RollFollow.h"
#include "ui/roll/view/RollViewMoves.h"

#include <cmath>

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
    playback.setPlaybackRunning (true);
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

// The follow camera sways by the Camera Settings shake amount while it follows a running playhead; at 0 the view
// only follows the playhead
TEST_F (RollViewMovesContextTest, TheFollowCameraSwaysByTheShakeAmount)
{
    viewport.setZoomX (2.0f);
    follow.setMode (1);
    playback.setPlaybackRunning (true);
    playback.setPlayheadBeat (12.0);
    ASSERT_TRUE (moves.isViewFollowingPlayhead());

    const float row = viewport.clampVerticalScroll (40.0f);
    viewport.setScrollRow (row);
    moves.updateScrollForFrame (0.0f, 0.0f);
    EXPECT_FLOAT_EQ (viewport.getScrollBeat(), 4.0f); // the playhead at the middle of the 16 visible beats
    EXPECT_FLOAT_EQ (viewport.getScrollRow(), row);

    // Full shake moves the view off the followed place by at most 1.5 rows and 0.8 beats
    bool moved = false;

    for (int frame = 0; frame < 4 && ! moved; ++frame)
    {
        viewport.setScrollRow (row);
        moves.updateScrollForFrame (0.0f, 1.0f);
        EXPECT_LE (std::abs (viewport.getScrollRow() - row), 1.5f);
        EXPECT_LE (std::abs (viewport.getScrollBeat() - 4.0f), 0.8f);
        moved = viewport.getScrollRow() != row || viewport.getScrollBeat() != 4.0f;
        juce::Thread::sleep (7);
    }

    EXPECT_TRUE (moved);
}
