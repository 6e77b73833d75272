/*
 * Answers the pointer on the navigation bar and on the floating dock that can replace it, and
 * turns presses and drags into scrolling and zooming. Hover, press and drag all test the
 * rectangles in navAreas. navBarPress() records in the shared gesture state what was grabbed and
 * where, navBarDrag() applies each move from that record, and endNavDrag() closes it. While the
 * dock is open it takes the bar's place for hover and presses. Jumps, steps, pans and edge drags
 * leave the view alone while it follows the playhead.
 */
#include "ui/roll/view/RollNavControls.h"

#include "ui/roll/canvas/RollCanvasLayout.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/commands/RollMenuModel.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/view/RollHeaderBands.h"
#include "ui/roll/view/RollScrollLimits.h"
#include "ui/roll/view/RollSnapping.h"
#include "ui/roll/view/RollSongLength.h"
#include "ui/roll/view/RollViewMoves.h"
#include "ui/roll/view/RollViewport.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr float dockEdgeTolerance = 5.0f;
constexpr float barEdgeTolerance = 4.0f;
constexpr float dockResizeCorner = 15.0f;
constexpr float barMapInset = 18.0f;
constexpr float minDockWidth = 200.0f, maxDockWidth = 800.0f;
constexpr float minDockHeight = 120.0f, maxDockHeight = 500.0f;
constexpr float stepBeats = 4.0f;

/** Edge or corner of a box under a point: 1 left, 2 right, 3 top, 4 bottom, 5..8 the corners, 0 inside. */
using NavEdge = RollGesture::NavEdge;

// Measures only the distance to the edge lines, so callers must first check that the point is in
// or near the box. With a box from x 100 to 200 and a tolerance of 5, a point on the top line
// gives topLeft at x 104 and top at x 106. Top and left are tested first and win on a box smaller
// than the tolerance.
NavEdge boxEdgeAt (const juce::Rectangle<float>& box, float x, float y, float tol) noexcept
{
    const bool nearLeft = std::abs (x - box.getX()) <= tol;
    const bool nearRight = std::abs (x - box.getRight()) <= tol;

    if (std::abs (y - box.getY()) <= tol)
        return nearLeft ? NavEdge::topLeft : (nearRight ? NavEdge::topRight : NavEdge::top);

    if (std::abs (y - box.getBottom()) <= tol)
        return nearLeft ? NavEdge::bottomLeft : (nearRight ? NavEdge::bottomRight : NavEdge::bottom);

    return nearLeft ? NavEdge::left : (nearRight ? NavEdge::right : NavEdge::none);
}
} // namespace

RollNavControls::RollNavControls (const RollContext& context, RollViewport& view, RollGesture& gestureState,
                                  const RollHeaderBands& headerBandsToUse, const RollCanvasLayout& layoutToUse,
                                  RollSongLength& songLengthToUse, RollViewMoves& viewMovesToUse,
                                  juce::Component& menuOwner, Links linksToUse) noexcept
    : ctx (context)
    , viewport (view)
    , gesture (gestureState)
    , headerBands (headerBandsToUse)
    , layout (layoutToUse)
    , songLength (songLengthToUse)
    , viewMoves (viewMovesToUse)
    , owner (menuOwner)
    , links (std::move (linksToUse))
{
}

// Every setScrollBeat() call here goes through this clamp, so callers may pass beats below zero or
// past the end.
float RollNavControls::clampScrollBeat (float beat) const
{
    return clampHorizontalScroll (viewport, beat, viewMoves.getMaxHorizontalScroll());
}

void RollNavControls::jumpNavTo (double fraction)
{
    // Puts the chosen beat in the middle of the view: fraction 0.5 of a 64-beat song with 16 beats
    // visible scrolls to 32 - 8 = 24. Fraction 0 gives -8, which the clamp corrects.
    const double target = fraction * songLength.computeContentEndBeat() - viewport.getVisibleBeatCount() / 2.0;
    viewport.setScrollBeat (clampScrollBeat ((float) target));
}

void RollNavControls::scrollByBeats (float beats)
{
    if (viewMoves.isViewFollowingPlayhead())
        return;

    viewport.setScrollBeat (clampScrollBeat (viewport.getScrollBeat() + beats));
    ctx.services.repaintCanvas();
}

// The pitch span that the dock's map stands for, with both ends included, which is why its users
// count getLength() + 1 rows. Press and drag must use this same range to turn a height on the map
// into a pitch.
juce::Range<int> RollNavControls::getDockPitchRange() const
{
    const auto& notes = ctx.document.notes;

    if (notes.empty())
        return { 0, 127 };

    // The limits start crossed over, so the first note pulls both to itself.
    double lo = 127.0, hi = 0.0;

    for (const auto& n : notes)
    {
        // Starting at 0 keeps the note's own pitch in the span even when its points all lie on one
        // side.
        double down = 0.0, up = 0.0;

        for (const auto& p : n.pitchPoints)
        {
            down = std::min (down, p.value);
            up = std::max (up, p.value);
        }

        for (const auto& lfo : n.lfos)
        {
            // The sign of the depth is dropped, because an LFO swings to both sides of the pitch.
            down = std::min (down, -std::abs ((double) lfo.depth));
            up = std::max (up, std::abs ((double) lfo.depth));
        }

        // Rounds outward to whole pitches. A note at 60 with a point at +1.5 and an LFO of depth
        // 0.5 covers 59 to 62, and the margin of 5 below makes that 54 to 67.
        lo = std::min (lo, n.pitch + std::floor (down));
        hi = std::max (hi, n.pitch + std::ceil (up));
    }

    return { (int) std::clamp (lo - 5.0, 0.0, 127.0), (int) std::clamp (hi + 5.0, 0.0, 127.0) };
}

//==============================================================================
std::optional<juce::MouseCursor::StandardCursorType> RollNavControls::navHoverCursor (float x, float y) const
{
    using Cursor = juce::MouseCursor::StandardCursorType;

    if (! headerBands.isNavBarVisible())
        return std::nullopt;

    const auto& a = navAreas;

    // The cursor a press on a viewport box's edge, corner or inside would drag with
    const auto boxCursor = [] (NavEdge edge)
    {
        switch (edge)
        {
            case NavEdge::left:
            case NavEdge::right:
                return Cursor::LeftRightResizeCursor;
            case NavEdge::top:
            case NavEdge::bottom:
                return Cursor::UpDownResizeCursor;
            case NavEdge::topLeft:
                return Cursor::TopLeftCornerResizeCursor;
            case NavEdge::topRight:
                return Cursor::TopRightCornerResizeCursor;
            case NavEdge::bottomLeft:
                return Cursor::BottomLeftCornerResizeCursor;
            case NavEdge::bottomRight:
                return Cursor::BottomRightCornerResizeCursor;
            case NavEdge::none:
            default:
                return Cursor::DraggingHandCursor;
        }
    };

    // The tests follow the order of navBarPress(), so the cursor announces what a press would do;
    // change both together. The view box comes before the map, so it wins where they overlap.
    if (navDockOpen)
    {
        const juce::Rectangle<float> dock (navDockPos.x, navDockPos.y, navDockWidth, navDockHeight);

        if (a.dockClose.contains (x, y) || a.dockStepBack.contains (x, y) || a.dockStepForward.contains (x, y))
            return Cursor::PointingHandCursor;

        if (a.dockViewBox.expanded (dockEdgeTolerance).contains (x, y))
            return boxCursor (boxEdgeAt (a.dockViewBox, x, y, dockEdgeTolerance));

        if (a.dockMap.contains (x, y))
            return Cursor::PointingHandCursor;

        if (! dock.contains (x, y))
            return std::nullopt;

        if (y < dock.getY() + 22.0f)
            return Cursor::DraggingHandCursor;

        if (x >= dock.getRight() - dockResizeCorner && y >= dock.getBottom() - dockResizeCorner)
            return Cursor::BottomRightCornerResizeCursor;

        // The rest of the dock still answers with a cursor of its own; nullopt is kept for points
        // that the navigation doesn't own.
        return Cursor::NormalCursor;
    }

    const auto band = layout.getNavBarBounds().toFloat();

    if (band.isEmpty() || y < band.getY() || y >= band.getBottom())
        return std::nullopt;

    if (a.barDockButton.contains (x, y) || a.barTuningButton.contains (x, y) || a.barSnapButton.contains (x, y)
        || a.barStepBack.contains (x, y) || a.barStepForward.contains (x, y))
        return Cursor::PointingHandCursor;

    // The bar's box isn't expanded as the dock's is, so its edges are caught only from within, in
    // the outer 4 px, and it has no top or bottom edge to drag.
    if (a.barViewBox.contains (x, y))
    {
        const bool onEdge = std::abs (x - a.barViewBox.getX()) <= barEdgeTolerance
                            || std::abs (x - a.barViewBox.getRight()) <= barEdgeTolerance;
        return onEdge ? Cursor::LeftRightResizeCursor : Cursor::DraggingHandCursor;
    }

    if (a.barMap.contains (x, y))
        return Cursor::PointingHandCursor;

    return std::nullopt;
}

bool RollNavControls::lightStepButtonAt (float x, float y)
{
    const bool shown = headerBands.isNavBarVisible() && ! navDockOpen;
    const int lit = ! shown                                   ? 0
                    : navAreas.barStepBack.contains (x, y)    ? -1
                    : navAreas.barStepForward.contains (x, y) ? 1
                                                              : 0;
    // Stores the new button and reports whether it changed: leaving the back button goes from -1
    // to 0 and returns true, and the next move outside the buttons returns false.
    return std::exchange (litStepButton, lit) != lit;
}

//==============================================================================
bool RollNavControls::navBarPress (float x, float y)
{
    // True means the press is used up, false that it may go on to something else.
    if (! headerBands.isNavBarVisible())
        return false;

    const auto& a = navAreas;
    auto& nav = gesture.navigation();

    // An open dock uses up each press inside it, even one that hits no control, by falling through
    // to the repaint below. A press outside is let go, including one on the bar.
    if (navDockOpen)
    {
        const juce::Rectangle<float> dock (navDockPos.x, navDockPos.y, navDockWidth, navDockHeight);

        if (a.dockClose.contains (x, y))
        {
            navDockOpen = false;
            if (links.dockToggled != nullptr)
                links.dockToggled();
        }
        else if (a.dockStepBack.contains (x, y) || a.dockStepForward.contains (x, y))
        {
            scrollByBeats (a.dockStepBack.contains (x, y) ? -stepBeats : stepBeats);
        }
        else if (a.dockViewBox.expanded (dockEdgeTolerance).contains (x, y))
        {
            if (const auto edge = boxEdgeAt (a.dockViewBox, x, y, dockEdgeTolerance); edge != NavEdge::none)
            {
                nav.edgeDrag = true;
                nav.edge = edge;
            }
            else
            {
                nav.panActive = true;
                nav.panInDock = true;
            }

            nav.pressPos = { x, y };
            // The scroll position at the press is the base for the whole pan, so each move is
            // worked out from the start and rounding doesn't add up.
            nav.panScrollBeat = viewport.getScrollBeat();
            nav.panScrollRow = viewport.getScrollRow();
        }
        else if (a.dockMap.contains (x, y))
        {
            // While the view follows the playhead the press is still used up, but nothing moves.
            if (! viewMoves.isViewFollowingPlayhead())
            {
                const auto range = getDockPitchRange();
                // The floor of 1 px avoids dividing by zero on a collapsed map.
                const double fx = (x - a.dockMap.getX()) / std::max (1.0f, a.dockMap.getWidth());
                const double fy = (y - a.dockMap.getY()) / std::max (1.0f, a.dockMap.getHeight());
                jumpNavTo (std::clamp (fx, 0.0, 1.0));

                // The map's top stands for the upper edge of the highest pitch: with a range of 54
                // to 67, fy 0 gives 14 + 54 = 68 and fy 1 gives 54. Half the visible rows are then
                // taken off to centre that pitch.
                const double pitch = (1.0 - fy) * (range.getLength() + 1) + range.getStart();
                viewport.setScrollRow (viewport.clampVerticalScroll (
                    (float) (viewport.pitchToRowPosition (pitch) - viewport.getVisibleRowCount() / 2.0f)));
            }
        }
        else if (y < dock.getY() + 22.0f && dock.contains (x, y))
        {
            nav.dockMoving = true;
            // Keeping the offset inside the dock stops it from jumping its corner to the pointer
            // on the first move.
            nav.dockGrab = { x - navDockPos.x, y - navDockPos.y };
        }
        else if (dock.contains (x, y) && x >= dock.getRight() - dockResizeCorner
                 && y >= dock.getBottom() - dockResizeCorner)
        {
            nav.dockResizing = true;
            nav.pressPos = { x, y };
            nav.dockPressBounds = dock;
        }
        else if (! dock.contains (x, y))
        {
            return false;
        }

        ctx.services.repaintCanvas();
        return true;
    }

    const auto band = layout.getNavBarBounds().toFloat();

    if (band.isEmpty() || y < band.getY() || y >= band.getBottom())
        return false;

    if (a.barDockButton.contains (x, y))
    {
        navDockOpen = true;
        if (links.dockToggled != nullptr)
            links.dockToggled();
        const auto area = viewport.getNoteArea();
        // Each opening puts the dock back at the note area's top right corner, 8 px in, using its
        // current width: 300 px wide in an area ending at 1000, it starts at 692.
        navDockPos = { area.getRight() - navDockWidth - 8.0f, area.getY() + 8.0f };
    }
    else if (a.barTuningButton.contains (x, y))
    {
        if (links.openTuningPanel != nullptr)
            links.openTuningPanel();
    }
    else if (a.barSnapButton.contains (x, y))
    {
        showNavSnapMenu();
    }
    else if (a.barStepBack.contains (x, y) || a.barStepForward.contains (x, y))
    {
        scrollByBeats (a.barStepBack.contains (x, y) ? -stepBeats : stepBeats);
    }
    else if (a.barViewBox.contains (x, y))
    {
        if (std::abs (x - a.barViewBox.getX()) <= barEdgeTolerance)
            nav.edge = NavEdge::left;
        else if (std::abs (x - a.barViewBox.getRight()) <= barEdgeTolerance)
            nav.edge = NavEdge::right;
        else
            nav.edge = NavEdge::none;

        // Exactly one of the two is set, so a press on the bar's box either drags an edge or pans.
        // With panInDock off, the pan leaves the rows alone.
        nav.edgeDrag = nav.edge != NavEdge::none;
        nav.panActive = nav.edge == NavEdge::none;
        nav.panInDock = false;
        nav.pressPos = { x, y };
        nav.panScrollBeat = viewport.getScrollBeat();
        nav.panScrollRow = viewport.getScrollRow();
    }
    else if (a.barMap.contains (x, y))
    {
        if (! viewMoves.isViewFollowingPlayhead())
        {
            // The jump leaves 18 px at each end of the map out of the scale. On a map 236 px wide
            // the span is 200, so a press 118 px in gives (118 - 18) / 200 = 0.5; presses within
            // the insets clamp to the start or the end.
            const float span = a.barMap.getWidth() - 2.0f * barMapInset;
            const float f = span > 0.0f ? (x - (a.barMap.getX() + barMapInset)) / span : 0.0f;
            jumpNavTo (std::clamp (f, 0.0f, 1.0f));
        }
    }
    else
    {
        return false;
    }

    ctx.services.repaintCanvas();
    return true;
}

juce::PopupMenu RollNavControls::buildNavSnapMenu() const
{
    juce::PopupMenu menu;
    // The ids 1 and 2 are what applyNavSnapChoice() tells apart; 0 must stay free, as the menu
    // returns it when dismissed.
    menu.addItem (1, juce::String ("Time Snapping  (") + (ctx.snapping.isTimeSnapEnabled() ? "On" : "Off") + ")");
    menu.addItem (2, juce::String ("Pitch Snapping  (") + (ctx.snapping.isPitchSnapEnabled() ? "On" : "Off") + ")");
    return menu;
}

void RollNavControls::handleNavSnapMenuResult (int result)
{
    if (result != 0)
        applyNavSnapChoice (result);
}

void RollNavControls::showNavSnapMenu()
{
    // Under the button, while the owner still exists
    const auto button = navAreas.barSnapButton.getSmallestIntegerContainer();
    // A strip 1 px tall along the button's lower edge, in screen coordinates, is what the menu is
    // placed against.
    const auto target = owner.localAreaToGlobal (button.withY (button.getBottom()).withHeight (1));
    // The menu answers later, when the owner may be gone; the safe pointer is then null and the
    // result is dropped. The check also stands for this object, so the owner must not outlive it.
    juce::Component::SafePointer<juce::Component> safe (&owner);

    RollMenu::show (
        buildNavSnapMenu(),
        juce::PopupMenu::Options().withTargetComponent (&owner).withTargetScreenArea (target).withMinimumWidth (180),
        [this, safe] (int result)
        {
            if (safe != nullptr)
                handleNavSnapMenuResult (result);
        });
}

void RollNavControls::applyNavSnapChoice (int item)
{
    // Flips the setting as it is when the choice arrives, not as the menu's label showed it.
    if (item == 1)
        ctx.snapping.setTimeSnapEnabled (! ctx.snapping.isTimeSnapEnabled());
    else if (item == 2)
        ctx.snapping.setPitchSnapEnabled (! ctx.snapping.isPitchSnapEnabled());

    ctx.services.repaintCanvas();
}

//==============================================================================
bool RollNavControls::navBarDrag (float x, float y)
{
    const auto& a = navAreas;
    auto& nav = gesture.navigation();

    if (nav.panActive)
    {
        // Dropping the flag ends the pan for good: it doesn't resume if following stops while the
        // button is still down.
        if (viewMoves.isViewFollowingPlayhead())
        {
            nav.panActive = false;
            return true;
        }

        const auto map = nav.panInDock ? a.dockMap : a.barMap;
        const double song = songLength.computeContentEndBeat();
        const float travel = x - nav.pressPos.x;
        // The full map width stands for the whole song: on a 320 px map of 64 beats, 10 px of
        // travel scrolls 2 beats.
        const double beats = map.getWidth() > 0.0f ? travel * song / map.getWidth() : 0.0;
        viewport.setScrollBeat (clampScrollBeat ((float) (nav.panScrollBeat + beats)));

        // Only the dock's map has a pitch axis. With 14 rows on 140 px, each pixel scrolls 0.1
        // row; a map of 10 px or less is too flat to scroll by.
        if (nav.panInDock && map.getHeight() > 10.0f)
        {
            const auto range = getDockPitchRange();
            const double rowsPerPixel = (range.getLength() + 1) / (double) map.getHeight();
            viewport.setScrollRow (
                viewport.clampVerticalScroll ((float) (nav.panScrollRow + (y - nav.pressPos.y) * rowsPerPixel)));
        }

        ctx.services.repaintCanvas();
        return true;
    }

    if (nav.edgeDrag)
    {
        if (viewMoves.isViewFollowingPlayhead())
        {
            nav.edgeDrag = false;
            return true;
        }

        // An edge drag doesn't look at panInDock; it takes the dock's map when the dock is open
        // and has one, and the bar's otherwise.
        const auto map = a.dockMap.isEmpty() || ! navDockOpen ? a.barMap : a.dockMap;
        const double song = songLength.computeContentEndBeat();
        const double f = map.getWidth() > 0.0f ? (x - map.getX()) / map.getWidth() : 0.0;
        const double beat = std::clamp (f * song, 0.0, song);
        const double left = viewport.getScrollBeat();
        const double right = viewport.getScrollBeat() + viewport.getVisibleBeatCount();
        const auto m = nav.edge;
        double newLeft = left, newRight = right;

        if (m == NavEdge::left || m == NavEdge::topLeft || m == NavEdge::bottomLeft)
            newLeft = beat;
        else if (m == NavEdge::right || m == NavEdge::topRight || m == NavEdge::bottomRight)
            newRight = beat;

        // A span of 2 beats or less is ignored, so an edge can't be pulled onto or past the
        // opposite one. Pure top and bottom drags leave both sides equal and skip the zoom.
        if (newRight - newLeft > 2.0 && (newLeft != left || newRight != right))
        {
            // Zoom is the timeline's length over the visible length: showing 16 of 64 beats needs
            // 4. It is set before the scroll, so the clamp is handed a viewport that already has
            // its new zoom.
            const float zoom =
                std::clamp ((float) (viewport.getTimelineBeats() / (newRight - newLeft)), 1.0f, viewport.getMaxZoomX());
            viewport.setZoomX (zoom);
            viewport.setScrollBeat (clampScrollBeat ((float) newLeft));
        }

        // Top and bottom edges change the visible rows against the dock's pitch range
        const bool top = m == NavEdge::top || m == NavEdge::topLeft || m == NavEdge::topRight;
        const bool bottom = m == NavEdge::bottom || m == NavEdge::bottomLeft || m == NavEdge::bottomRight;

        // Presses on the bar set only left or right edges, so this part serves the dock alone.
        if ((top || bottom) && a.dockMap.getHeight() > 0.0f)
        {
            const auto range = getDockPitchRange();
            const double fy = std::clamp ((y - a.dockMap.getY()) / a.dockMap.getHeight(), 0.0f, 1.0f);
            const double row = viewport.pitchToRowPosition ((1.0 - fy) * (range.getLength() + 1) + range.getStart());
            const double topRow = viewport.getScrollRow();
            const double bottomRow = viewport.getScrollRow() + viewport.getVisibleRowCount();
            const double newTop = top ? row : topRow;
            const double newBottom = bottom ? row : bottomRow;

            // Showing 32 of the 128 rows gives a vertical zoom of 4. Scroll and horizontal zoom
            // are read again here, so a corner drag keeps what the step above just set.
            if (newBottom - newTop > 2.0)
                viewMoves.setView (viewport.getScrollBeat(), (float) newTop, viewport.getZoomX(),
                                   (float) (128.0 / (newBottom - newTop)));
        }

        ctx.services.repaintCanvas();
        return true;
    }

    if (nav.dockMoving)
    {
        navDockPos = { x - nav.dockGrab.x, y - nav.dockGrab.y };
        ctx.services.repaintCanvas();
        return true;
    }

    if (nav.dockResizing)
    {
        // Sizes are worked out from the bounds at the press: 300 px wide and dragged 600 to the
        // right gives 900, held at 800. Coming back, the dock starts to shrink only once the
        // travel is below 500.
        navDockWidth = std::clamp (nav.dockPressBounds.getWidth() + (x - nav.pressPos.x), minDockWidth, maxDockWidth);
        navDockHeight =
            std::clamp (nav.dockPressBounds.getHeight() + (y - nav.pressPos.y), minDockHeight, maxDockHeight);
        ctx.services.repaintCanvas();
        return true;
    }

    return false;
}

// The drag flags live in the gesture, which ends them; the dock's position and size are kept here
// and outlast the drag.
bool RollNavControls::endNavDrag() { return gesture.endNavigation(); }

} // namespace velmora::ui
