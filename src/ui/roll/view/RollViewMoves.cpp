/*
 * Moves and zooms the roll's viewport, holding requested positions to limits worked out from the
 * zoom, the row count and the timeline's length. The scrollBy and centreView methods do nothing
 * while the view follows the playhead; otherwise they clamp, store the new scroll and ask for a
 * repaint. setViewport, setView, autoScrollAtEdges and placeViewInitially skip that check and
 * request no repaint themselves. As the limits depend on the zoom, a new zoom has to be stored
 * before any scroll is clamped.
 */
#include "ui/roll/view/RollViewMoves.h"
#include "ui/roll/canvas/RollCanvasQueries.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/playback/RollFollow.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/view/RollScrollLimits.h"
#include "ui/roll/view/RollViewport.h"

#include "processor/plugin/sides/RollHost.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Zoom range accepted from a restored view: from four screens of rows down to a single row
constexpr float minVerticalZoom = 0.25f;
constexpr float maxVerticalZoom = 128.0f;

constexpr float edgeZone = 60.0f;

constexpr float initialScrollRow = 55.0f;
constexpr double initialCentrePitch = 72.0;

// A pointer beyond the edge of the note area counts as depth 1, which caps the scroll speed.
float edgeDepth (float v) noexcept { return std::clamp (v, 0.0f, 1.0f); }
} // namespace

RollViewMoves::RollViewMoves (const RollContext& context, RollViewport& viewToMove, RollFollow& followState) noexcept
    : ctx (context)
    , view (viewToMove)
    , follow (followState)
{
}

//==============================================================================
void RollViewMoves::setViewport (const RollViewport& newViewport) noexcept
{
    // The canvas size describes the present window, not the view being taken over, so it is saved
    // before the assignment and put back after it.
    const int width = view.getCanvasWidth(), height = view.getCanvasHeight();
    view = newViewport;
    view.setCanvasSize (width, height);
}

void RollViewMoves::setView (float x, float y, float zx, float zy)
{
    ctx.document.syncNotesFromStore();
    view.setTimelineBeats (std::max (1, view.getTimelineBeats()));
    const float contentEnd = (float) view.getTimelineBeats();

    // Zoom factors divide the timeline and the keyboard: never zero, negative or not finite
    if (! std::isfinite (zx) || zx < 1.0f)
        view.setZoomX (1.0f);
    else
        view.setZoomX (std::min (zx, view.getMaxZoomX()));

    if (std::isfinite (zy))
        view.setZoomY (std::clamp (zy, minVerticalZoom, maxVerticalZoom));

    // Read after the zoom is set. A quarter of a screen may be scrolled past either end: at zoom
    // 4, 32 of 128 rows show and the scroll runs from -8 to 104.
    const float visibleRows = 128.0f / view.getZoomY();
    float lo = -visibleRows * 0.25f;
    float hi = (float) view.getRowCount() - visibleRows + visibleRows * 0.25f;

    // When far more rows fit than exist the limits cross, and their midpoint centres the keyboard:
    // 512 visible rows over 128 give -128 and -256, so the scroll becomes -192.
    if (lo > hi)
        lo = hi = (lo + hi) / 2.0f;

    float wanted = std::isfinite (y) ? y : lo;

    // Row 55 is the starting value of an unplaced view, the same as initialScrollRow, so it is
    // replaced by a view centred on pitch 72. The half row aims at the middle of that row.
    if (y == 55.0f && visibleRows > 1.0f)
        wanted = (float) view.pitchToRowPosition (72.0) - visibleRows / 2.0f + 0.5f;

    view.setScrollRow (wanted < lo ? lo : std::min (hi, wanted));

    const float maxX = contentEnd - contentEnd / view.getZoomX();
    const float margin = getHorizontalScrollMargin (view);
    const float wantedX = std::isfinite (x) ? x : 0.0f;

    view.setScrollBeat (wantedX < -margin ? -margin : std::min (std::max ({ maxX, 0.0f, -margin }), wantedX));
}

//==============================================================================
void RollViewMoves::autoScrollAtEdges (float x, float y, bool horizontalOnly)
{
    const auto area = view.getNoteArea();

    if (x < area.getX() + edgeZone)
    {
        const float t = edgeDepth ((area.getX() + edgeZone - x) / edgeZone);
        // Stops at beat 0 without pulling back a view that is already before it: from 0.2 a full
        // step lands on 0, while -2 stays at -2. The squared depth makes the scroll start softly,
        // with 0.0875 beats halfway into the zone and 0.35 at its edge.
        view.setScrollBeat (std::max (view.getScrollBeat() - 0.35f * t * t, std::min (view.getScrollBeat(), 0.0f)));
    }

    if (x > area.getRight() - edgeZone)
    {
        const float t = edgeDepth ((x - (area.getRight() - edgeZone)) / edgeZone);
        view.setScrollBeat (view.getScrollBeat() + (0.35f * t * t));
    }

    // Returns before the closing clamps, so a horizontal-only call may scroll right past the
    // timeline's present end.
    if (horizontalOnly)
        return;

    if (y < area.getY() + edgeZone)
    {
        const float t = edgeDepth ((area.getY() + edgeZone - y) / edgeZone);
        view.setScrollRow (view.clampVerticalScroll (view.getScrollRow() - 0.3f * t * t));
    }

    if (y > area.getBottom() - edgeZone)
    {
        const float t = edgeDepth ((y - (area.getBottom() - edgeZone)) / edgeZone);
        view.setScrollRow (view.getScrollRow() + (0.3f * t * t));
    }

    view.setScrollBeat (clampHorizontalScroll (
        view, view.getScrollBeat(), std::max ((float) view.getTimelineBeats() - view.getVisibleBeatCount(), 0.0f)));
    view.setScrollRow (view.clampVerticalScroll (view.getScrollRow()));
}

//==============================================================================
void RollViewMoves::scrollRowsBy (float steps)
{
    if (isViewFollowingPlayhead() || ! std::isfinite (steps))
        return;

    const float rows = view.getVisibleRowCount();
    // One step moves a tenth of the visible rows, so it feels alike at each zoom: 3.2 rows when 32
    // are showing.
    view.setScrollRow (
        RollCanvasQueries::clampRow (view.getScrollRow() + 0.1f * rows * steps, rows, view.getRowCount()));
    ctx.services.repaintCanvas();
}

void RollViewMoves::scrollBeatsBy (float beats)
{
    if (isViewFollowingPlayhead())
        return;

    view.setScrollBeat (clampHorizontalScroll (view, view.getScrollBeat() + beats, getMaxHorizontalScroll()));
    ctx.services.repaintCanvas();
}

void RollViewMoves::centreViewOnBeat (double beat)
{
    if (isViewFollowingPlayhead() || ! std::isfinite (beat))
        return;

    view.setScrollBeat (
        clampHorizontalScroll (view, (float) (beat - view.getVisibleBeatCount() / 2.0), getMaxHorizontalScroll()));
    ctx.services.repaintCanvas();
}

void RollViewMoves::centreViewOn (double beat, double pitch)
{
    if (isViewFollowingPlayhead() || ! std::isfinite (beat) || ! std::isfinite (pitch))
        return;

    const float rows = view.getVisibleRowCount();
    view.setScrollBeat (
        clampHorizontalScroll (view, (float) (beat - view.getVisibleBeatCount() / 2.0), getMaxHorizontalScroll()));
    view.setScrollRow (
        RollCanvasQueries::clampRow ((float) view.pitchToRowPosition (pitch) - rows / 2.0f, rows, view.getRowCount()));
    ctx.services.repaintCanvas();
}

//==============================================================================
bool RollViewMoves::isViewFollowingPlayhead() const noexcept
{
    // With a follow mode on, a stopped roll still counts as following as long as the host has
    // reported a beat of 0 or later.
    return follow.getMode() > 0
           && (ctx.playback.isRunning()
               || (ctx.rollHost != nullptr && ctx.rollHost->transport().getLastHostBeat() >= 0.0));
}

float RollViewMoves::getMaxHorizontalScroll() const noexcept
{
    // The last scroll that keeps the right edge on the timeline: 64 beats at zoom 4 show 16, which
    // leaves 48. At zoom 1 it is 0.
    return std::max (0.0f, (float) view.getTimelineBeats() * (1.0f - 1.0f / view.getZoomX()));
}

//==============================================================================
void RollViewMoves::placeViewInitially()
{
    if (initialScrollDone || view.getCanvasHeight() <= 0)
        return;

    const float visibleRows = 128.0f / view.getZoomY();

    if (! std::isfinite (visibleRows) || visibleRows <= 1.0f)
        return;

    // Set only once the canvas has a height and more than one row shows, so earlier calls may be
    // repeated. It is set before the next test, so a restored view uses up the one placement too.
    initialScrollDone = true;

    // A view restored from the saved state keeps its own position
    if (view.getScrollRow() != initialScrollRow)
        return;

    // Folded rows shorten the keyboard, and the limits must follow the rows really shown. The
    // quarter-screen overscroll and the midpoint for crossed limits match setView.
    const float rows = view.hasFoldedRows() ? (float) view.getFoldedRows().size() : 128.0f;
    float lo = -visibleRows * 0.25f;
    float hi = rows - visibleRows + visibleRows * 0.25f;

    if (lo > hi)
        lo = hi = (lo + hi) * 0.5f;

    const float target = (float) view.pitchToRowPosition (initialCentrePitch) - visibleRows * 0.5f + 0.5f;
    view.setScrollRow (target < lo ? lo : std::min (hi, target));
}

} // namespace velmora::ui
