/*
 * Turns presses and drags on the navigation bar and its floating dock into scrolling, zooming and
 * dock placement. navBarPress finds the area under the pointer and either acts at once or records
 * a drag in the gesture's navigation state, which navBarDrag then reads on each move until
 * endNavDrag hands the release back to the gesture. A drag relies on the values stored at the
 * press, so the press has to come first. While the dock is open it takes the presses in place of
 * the bar. Both calls return true when they used the event.
 */
#include "ui/roll/PianoRollEditor.h"

#include "processor/plugin/RollHost.h"
#include "ui/roll/RollTuningPanels.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Pixels around a view box edge that still grab it. The dock's box is also widened by its
// tolerance for the hit test, while the bar's box is not.
constexpr float dockEdgeTolerance = 5.0f;
constexpr float barEdgeTolerance = 4.0f;
constexpr float dockResizeCorner = 15.0f;
constexpr float barMapInset = 18.0f;
constexpr float minDockWidth = 200.0f, maxDockWidth = 800.0f;
constexpr float minDockHeight = 120.0f, maxDockHeight = 500.0f;
// Beats one press on a step button scrolls, four whatever the metre is.
constexpr float stepBeats = 4.0f;

/** Edge or corner of a box under a point: 1 left, 2 right, 3 top, 4 bottom, 5..8 the corners, 0 inside. */
using NavEdge = RollGesture::NavEdge;

// Measures the distance to the edge lines alone, so the caller must first know that the point is
// in or near the box. Top is tested before bottom and left before right, which decides for a box
// thinner than the tolerance. With a box from 100 to 200 across and 50 to 90 down and a tolerance
// of 5, (103, 52) gives topLeft, (103, 70) left and (150, 70) none.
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

void RollNavControls::jumpNavTo (double fraction)
{
    const double target = fraction * roll.computeContentEndBeat() - roll.getViewport().getVisibleBeatCount() / 2.0;
    roll.getViewport().setScrollBeat (roll.clampHorizontalScroll ((float) target, roll.getMaxHorizontalScroll()));
}

//==============================================================================
bool RollNavControls::navBarPress (float x, float y)
{
    if (! roll.getHeaderBands().isNavBarVisible())
        return false;

    const auto& a = navAreas;
    auto& nav = roll.getGesture().navigation();

    if (navDockOpen)
    {
        const juce::Rectangle<float> dock (navDockPos.x, navDockPos.y, navDockWidth, navDockHeight);

        if (a.dockClose.contains (x, y))
        {
            navDockOpen = false;
            roll.computeHeaderHeight();
        }
        else if (a.dockStepBack.contains (x, y) || a.dockStepForward.contains (x, y))
        {
            // The outer test already proved that one of the two buttons was hit, so testing the
            // back button again is enough to pick the direction.
            roll.scrollByBeats (a.dockStepBack.contains (x, y) ? -stepBeats : stepBeats);
        }
        else if (a.dockViewBox.expanded (dockEdgeTolerance).contains (x, y))
        {
            // The view box is tested before the map it is drawn on, otherwise a grab of the box
            // would count as a jump. A press near an edge resizes the view, one further inside
            // pans it.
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
            // The scroll position at the press is kept because a pan adds the whole travel to it
            // on each move, so rounding and clamping do not build up.
            nav.panScrollBeat = roll.getViewport().getScrollBeat();
            nav.panScrollRow = roll.getViewport().getScrollRow();
        }
        else if (a.dockMap.contains (x, y))
        {
            // While the view follows the playhead a jump would be overruled, so it is skipped, yet
            // the press still counts as used.
            if (! roll.isViewFollowingPlayhead())
            {
                const auto range = roll.getNavDockPitchRange();
                const double fx = (x - a.dockMap.getX()) / std::max (1.0f, a.dockMap.getWidth());
                const double fy = (y - a.dockMap.getY()) / std::max (1.0f, a.dockMap.getHeight());
                jumpNavTo (std::clamp (fx, 0.0, 1.0));

                // Pixels grow downwards and pitches upwards, hence 1 - fy. The length gets one
                // more so that the last pitch has a full row: a range starting at 48 with length
                // 24 spans 25 rows, and the middle of the map gives 60.5. Half the visible rows
                // are then taken off to centre that pitch.
                const double pitch = (1.0 - fy) * (range.getLength() + 1) + range.getStart();
                roll.getViewport().setScrollRow (roll.getViewport().clampVerticalScroll (
                    (float) (roll.getViewport().pitchToRowPosition (pitch)
                             - roll.getViewport().getVisibleRowCount() / 2.0f)));
            }
        }
        else if (y < dock.getY() + 22.0f && dock.contains (x, y))
        {
            // The top 22 pixels of the dock act as its handle, reached once the buttons and the
            // map have declined the press. The grab offset keeps the dock from jumping to the
            // pointer.
            nav.dockMoving = true;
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
            // Only a press outside the dock is passed on. One on an idle part of it ends here and
            // does not reach the notes beneath.
            return false;
        }

        roll.repaint();
        return true;
    }

    const auto band = roll.getNavBarBounds().toFloat();

    if (band.isEmpty() || y < band.getY() || y >= band.getBottom())
        return false;

    if (a.barDockButton.contains (x, y))
    {
        navDockOpen = true;
        // The header height is recomputed before the note area is read, so the dock is placed by
        // the area as it stands after that call. It opens 8 pixels in from the top right corner:
        // with a right edge at 1000 and a width of 300, x is 692.
        roll.computeHeaderHeight();
        const auto area = roll.getViewport().getNoteArea();
        navDockPos = { area.getRight() - navDockWidth - 8.0f, area.getY() + 8.0f };
    }
    else if (a.barTuningButton.contains (x, y))
    {
        roll.getTuningPanels().setPanelOpen (true);
    }
    else if (a.barSnapButton.contains (x, y))
    {
        showNavSnapMenu();
    }
    else if (a.barStepBack.contains (x, y) || a.barStepForward.contains (x, y))
    {
        roll.scrollByBeats (a.barStepBack.contains (x, y) ? -stepBeats : stepBeats);
    }
    else if (a.barViewBox.contains (x, y))
    {
        if (std::abs (x - a.barViewBox.getX()) <= barEdgeTolerance)
            nav.edge = NavEdge::left;
        else if (std::abs (x - a.barViewBox.getRight()) <= barEdgeTolerance)
            nav.edge = NavEdge::right;
        else
            nav.edge = NavEdge::none;

        // Exactly one of the two flags is set, since navBarDrag checks the pan first and would
        // never get to the edge if both were on.
        nav.edgeDrag = nav.edge != NavEdge::none;
        nav.panActive = nav.edge == NavEdge::none;
        nav.panInDock = false;
        nav.pressPos = { x, y };
        nav.panScrollBeat = roll.getViewport().getScrollBeat();
        nav.panScrollRow = roll.getViewport().getScrollRow();
    }
    else if (a.barMap.contains (x, y))
    {
        if (! roll.isViewFollowingPlayhead())
        {
            // The inset is taken off both ends, so a map 236 wide has a span of 200 and a press
            // 118 from its left gives 0.5. Presses within the insets clamp to the start or the
            // end, and a map with no span left gives 0.
            const float span = a.barMap.getWidth() - 2.0f * barMapInset;
            const float f = span > 0.0f ? (x - (a.barMap.getX() + barMapInset)) / span : 0.0f;
            jumpNavTo (std::clamp (f, 0.0f, 1.0f));
        }
    }
    else
    {
        return false;
    }

    roll.repaint();
    return true;
}

void RollNavControls::showNavSnapMenu()
{
    juce::PopupMenu menu;
    menu.addItem (1, juce::String ("Time Snapping  (") + (roll.getSnapping().isTimeSnapEnabled() ? "On" : "Off") + ")");
    menu.addItem (2,
                  juce::String ("Pitch Snapping  (") + (roll.getSnapping().isPitchSnapEnabled() ? "On" : "Off") + ")");

    const auto button = navAreas.barSnapButton.getSmallestIntegerContainer();
    // A strip one pixel high at the button's bottom edge, in screen coordinates, makes the menu
    // open below the button instead of over it.
    const auto target = roll.localAreaToGlobal (button.withY (button.getBottom()).withHeight (1));
    // The menu answers asynchronously, by which time the roll may be gone. The weak pointer turns
    // null then and the choice is dropped, as is 0, a menu closed without one.
    juce::Component::SafePointer<PianoRollEditor> safe (&roll);

    menu.showMenuAsync (
        juce::PopupMenu::Options().withTargetComponent (&roll).withTargetScreenArea (target).withMinimumWidth (180),
        [safe] (int result)
        {
            if (safe == nullptr || result == 0)
                return;

            safe->navControls.applyNavSnapChoice (result);
        });
}

void RollNavControls::applyNavSnapChoice (int item)
{
    if (item == 1)
        roll.getSnapping().setTimeSnapEnabled (! roll.getSnapping().isTimeSnapEnabled());
    else if (item == 2)
        roll.getSnapping().setPitchSnapEnabled (! roll.getSnapping().isPitchSnapEnabled());

    roll.repaint();
}

//==============================================================================
bool RollNavControls::navBarDrag (float x, float y)
{
    const auto& a = navAreas;
    auto& nav = roll.getGesture().navigation();

    if (nav.panActive)
    {
        // Following can start in the middle of a drag. The pan then ends for good, so it does not
        // resume when following stops before the release.
        if (roll.isViewFollowingPlayhead())
        {
            nav.panActive = false;
            return true;
        }

        const auto map = nav.panInDock ? a.dockMap : a.barMap;
        const double song = roll.computeContentEndBeat();
        const float travel = x - nav.pressPos.x;
        // Pointer travel is scaled so that the map's width stands for the whole content: 10 pixels
        // on a map 200 wide with 100 beats move the view 5 beats.
        const double beats = map.getWidth() > 0.0f ? travel * song / map.getWidth() : 0.0;
        roll.getViewport().setScrollBeat (
            roll.clampHorizontalScroll ((float) (nav.panScrollBeat + beats), roll.getMaxHorizontalScroll()));

        // The bar has no pitch axis, so rows move only in the dock. A range of 25 rows on a map
        // 100 high gives 0.25 rows per pixel, and 8 pixels down scroll 2 rows.
        if (nav.panInDock && map.getHeight() > 10.0f)
        {
            const auto range = roll.getNavDockPitchRange();
            const double rowsPerPixel = (range.getLength() + 1) / (double) map.getHeight();
            roll.getViewport().setScrollRow (roll.getViewport().clampVerticalScroll (
                (float) (nav.panScrollRow + (y - nav.pressPos.y) * rowsPerPixel)));
        }

        roll.repaint();
        return true;
    }

    if (nav.edgeDrag)
    {
        if (roll.isViewFollowingPlayhead())
        {
            nav.edgeDrag = false;
            return true;
        }

        // Edge drags do not record where they began, so the map is chosen from the dock's state:
        // its own map while it is open and has one, otherwise the bar's.
        const auto map = a.dockMap.isEmpty() || ! navDockOpen ? a.barMap : a.dockMap;
        const double song = roll.computeContentEndBeat();
        const double f = map.getWidth() > 0.0f ? (x - map.getX()) / map.getWidth() : 0.0;
        const double beat = std::clamp (f * song, 0.0, song);
        const double left = roll.getViewport().getScrollBeat();
        const double right = roll.getViewport().getScrollBeat() + roll.getViewport().getVisibleBeatCount();
        const auto m = nav.edge;
        double newLeft = left, newRight = right;

        if (m == NavEdge::left || m == NavEdge::topLeft || m == NavEdge::bottomLeft)
            newLeft = beat;
        else if (m == NavEdge::right || m == NavEdge::topRight || m == NavEdge::bottomRight)
            newRight = beat;

        // A window of 2 beats or less is refused and the view stays as it was. The comparison with
        // the old edges keeps a drag of the top or bottom alone from touching the horizontal zoom.
        if (newRight - newLeft > 2.0 && (newLeft != left || newRight != right))
        {
            const float zoom = std::clamp ((float) (roll.getViewport().getTimelineBeats() / (newRight - newLeft)), 1.0f,
                                           roll.getViewport().getMaxZoomX());
            // The zoom is the timeline over the visible beats, so 256 beats with 64 visible give
            // 4. It is set before the scroll because the scroll limit is asked for afterwards and
            // should answer for the new zoom.
            roll.getViewport().setZoomX (zoom);
            roll.getViewport().setScrollBeat (
                roll.clampHorizontalScroll ((float) newLeft, roll.getMaxHorizontalScroll()));
        }

        // Top and bottom edges change the visible rows against the dock's pitch range
        const bool top = m == NavEdge::top || m == NavEdge::topLeft || m == NavEdge::topRight;
        const bool bottom = m == NavEdge::bottom || m == NavEdge::bottomLeft || m == NavEdge::bottomRight;

        if ((top || bottom) && a.dockMap.getHeight() > 0.0f)
        {
            const auto range = roll.getNavDockPitchRange();
            const double fy = std::clamp ((y - a.dockMap.getY()) / a.dockMap.getHeight(), 0.0f, 1.0f);
            const double row =
                roll.getViewport().pitchToRowPosition ((1.0 - fy) * (range.getLength() + 1) + range.getStart());
            const double topRow = roll.getViewport().getScrollRow();
            const double bottomRow = roll.getViewport().getScrollRow() + roll.getViewport().getVisibleRowCount();
            const double newTop = top ? row : topRow;
            const double newBottom = bottom ? row : bottomRow;

            // Vertical zoom is 128 rows over the visible ones, so 32 rows give 4. As with beats, 2
            // rows or fewer are refused. Beat scroll and horizontal zoom are read again here, so a
            // corner drag keeps what the step above just set.
            if (newBottom - newTop > 2.0)
                roll.setView (roll.getViewport().getScrollBeat(), (float) newTop, roll.getViewport().getZoomX(),
                              (float) (128.0 / (newBottom - newTop)));
        }

        roll.repaint();
        return true;
    }

    if (nav.dockMoving)
    {
        navDockPos = { x - nav.dockGrab.x, y - nav.dockGrab.y };
        roll.repaint();
        return true;
    }

    if (nav.dockResizing)
    {
        // The size comes from the bounds at the press plus the travel, not from the last size, so
        // a dock held at a limit follows the pointer again once it comes back. From a width of
        // 300, 50 pixels right give 350, while 150 left give 200, the minimum.
        navDockWidth = std::clamp (nav.dockPressBounds.getWidth() + (x - nav.pressPos.x), minDockWidth, maxDockWidth);
        navDockHeight =
            std::clamp (nav.dockPressBounds.getHeight() + (y - nav.pressPos.y), minDockHeight, maxDockHeight);
        roll.repaint();
        return true;
    }

    return false;
}

// The drag flags belong to the gesture, so ending them is left to it and its answer is passed on.
bool RollNavControls::endNavDrag() { return roll.getGesture().endNavigation(); }

} // namespace velmora::ui
