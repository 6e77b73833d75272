// The rack canvas's view gestures and hover: zooming with the wheel, a pinch or a double-click, the first fit,
// the wire under the pointer, what the pointer rests on (buttons, cells, sockets, port labels), its cursor and
// the help shown after a rest.

#include "ui/rack/canvas/LoomworkCanvas.h"
#include "ui/rack/canvas/LoomworkCanvasParts.h"
#include "ui/rack/canvas/LoomworkCanvasValueEdit.h"
#include "ui/rack/canvas/LoomworkCanvasZoneGestures.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// A fit stops at 1.2 so that a few small cards aren't blown up, while zoomAt lets the user go on
// to 2.5. The bar height is in screen pixels and doesn't scale with the zoom.
constexpr float minZoom = 0.2f, maxZoom = 2.5f, maxFitZoom = 1.2f, bottomBarHeight = 44.0f;
constexpr float wireHitDistance = 6.0f;
} // namespace

// Scales the view about a screen point. A canvas point c is drawn at c * zoom + pan, so the pan
// has to change together with the zoom for whatever lies under the point to stay there.
void LoomworkCanvas::zoomAt (juce::Point<float> point, float factor)
{
    const float oldZoom = viewState.zoom;
    const float newZoom = juce::jlimit (minZoom, maxZoom, viewState.zoom * factor);

    // A NaN factor passes through jlimit unchanged, so it is stopped here before it reaches the
    // zoom and pan. Zooming further at a limit also ends here and doesn't count as a move by the
    // user.
    if (! std::isfinite (newZoom) || newZoom == oldZoom)
        return;

    viewState.zoom = newZoom;
    // With zoom 1, pan (0, 0), point (100, 50) and factor 1.1 the pan becomes (-10, -5). Canvas
    // point (100, 50) then lands at 110 - 10 and 55 - 5, where it was before.
    viewState.pan = point - (point - viewState.pan) * (newZoom / oldZoom);
    viewState.viewMovedByUser = true;
    repaint();
}

// Frames the cards in the area above the bottom bar and hands the view back to automatic fitting.
// With no cards, no width, or only cards without a size, the view stays as it is.
void LoomworkCanvas::fitToCards()
{
    if (cards.empty() || getWidth() <= 0)
        return;

    juce::Rectangle<float> box;

    for (const auto& card : cards)
    {
        const auto r = card.getBounds();

        if (r.getWidth() > 0.0f && r.getHeight() > 0.0f)
            box = box.isEmpty() ? r : box.getUnion (r);
    }

    if (box.isEmpty())
        return;

    // The margin is 60 canvas units on each side. It also keeps both sides of the box above 120,
    // so the divisions below can't meet a zero.
    box = box.expanded (60.0f);
    const float width = (float) getWidth(), availableHeight = juce::jmax ((float) getHeight() - bottomBarHeight, 0.0f);
    // The tighter side decides. A 1000 by 644 canvas leaves 600 px of height, so a box of 2000 by
    // 800 gives min (0.75, 0.5) = 0.5. A canvas lower than the bar has no height left and ends at
    // the minimum zoom.
    viewState.zoom =
        juce::jlimit (minZoom, maxFitZoom, juce::jmin (availableHeight / box.getHeight(), width / box.getWidth()));
    // Puts the centre of the box at the centre of the free area. This uses the clamped zoom, so it
    // has to follow the line above.
    viewState.pan = { width / 2.0f - box.getCentreX() * viewState.zoom,
                      availableHeight / 2.0f - box.getCentreY() * viewState.zoom };
    // With the flag cleared, resized() goes on fitting until the user zooms or pans again.
    viewState.viewMovedByUser = false;
    repaint();
}

// Rebuilds each candidate wire's curve in screen space and measures the distance to it. The search
// runs from the end of the list and stops at the first wire in reach, so of two close wires the
// later one wins, not the nearer one.
int LoomworkCanvas::HitAreas::linkAt (juce::Point<float> p) const
{
    for (int i = (int) canvas.links.size() - 1; i >= 0; --i)
    {
        const auto& link = canvas.links[(size_t) i];
        const auto* from = canvas.findCard (link.fromCard);
        const auto* to = canvas.findCard (link.toCard);

        if (link.sharedVoices || link.special || from == nullptr || to == nullptr)
            continue;

        const auto s = canvas.toScreen (LoomworkCardGeometry::portAnchor (*from, link.fromPort, true));
        const auto socket = canvas.toScreen (LoomworkCardGeometry::portAnchor (*to, link.toPort, false));
        // The curve stops 6 px short of the input's anchor. The second control point adds those 6
        // px back, so both handles are measured from the anchors themselves.
        const juce::Point<float> e (socket.x - 6.0f, socket.y);
        // The handles are half the gap between the cards, but at least 60 canvas units. At zoom 1
        // a gap of 300 gives 150, and a gap of 40 gives 60 instead of 20. The absolute value makes
        // wires to a card further left bow out too.
        const float d = juce::jmax (std::abs (to->x - (from->x + from->width)) * canvas.viewState.zoom / 2.0f,
                                    60.0f * canvas.viewState.zoom);
        const std::array<juce::Point<float>, 4> points { s, { s.x + d, s.y }, { e.x + 6.0f - d, e.y }, e };

        // A cubic curve stays inside the box around its four points, so this cheap test skips
        // distant wires before any flattening. The margin of 8 must stay above wireHitDistance, or
        // wires in reach would be dropped here.
        if (! juce::Rectangle<float>::findAreaContainingPoints (points.data(), 4).expanded (8.0f).contains (p))
            continue;

        juce::Path curve;
        curve.startNewSubPath (s);
        curve.cubicTo (points[1], points[2], e);
        float nearest = std::numeric_limits<float>::max();

        // The curve is cut into short straight segments, and the smallest distance to one of them
        // counts.
        for (juce::PathFlatteningIterator it (curve, {}, 0.6f); it.next();)
        {
            const juce::Line<float> segment (it.x1, it.y1, it.x2, it.y2);
            juce::Point<float> onSegment;
            nearest = juce::jmin (nearest, segment.getDistanceFromPoint (p, onSegment));
        }

        if (nearest < wireHitDistance)
            return i;
    }

    return -1;
}

void LoomworkCanvas::mouseMove (const juce::MouseEvent& e)
{
    // The pointer and shift state are stored before the early return below, so they are current
    // over the bar as well.
    auto& g = gesture;
    const auto p = e.position;
    g.lastPointer = p;
    g.shiftHeld = e.mods.isShiftDown();
    painter->updateTooltip (p);

    // Both tests are needed: on narrow canvases the view panel sits a row up, above the bar's own
    // strip.
    if (hitAreas->toolbarItemAt (p) >= 0 || p.y >= (float) getHeight() - bottomBarHeight)
    {
        // A point far outside hits nothing, which clears the hover marks. updateHover sets a
        // cursor itself, so the hand has to be set after it.
        pointerGestures->updateHover ({ -1.0e6f, -1.0e6f }); // over the bar nothing else is hovered
        g.toolbarCursorSet = true;
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
        return;
    }

    if (std::exchange (g.toolbarCursorSet, false))
        setMouseCursor (juce::MouseCursor::NormalCursor);

    pointerGestures->updateHover (p);
    LoomworkCanvasZoneGestures::hover (*this, p);
}

// Finds what lies under the point, compares it with what was hovered before and repaints only on a
// difference. The far-off point from mouseMove takes the same path and so clears the state.
void LoomworkCanvas::Pointer::updateHover (juce::Point<float> p)
{
    auto& g = canvas.gesture;
    const auto idAt = [this] (int index) { return index >= 0 ? canvas.cards[(size_t) index].id : juce::String(); };
    const auto repaintById = [this] (const juce::String& id)
    {
        if (const auto* card = canvas.findCard (id))
            canvas.markCardChanged (*card);
    };
    const auto repaintHit = [this] (const Hit& hit)
    {
        // The kept hit holds an index from an earlier move, and the list may have become shorter
        // since, so the upper bound is checked as well.
        if (hit.card >= 0 && hit.card < (int) canvas.cards.size())
            canvas.markCardChanged (canvas.cards[(size_t) hit.card]);
    };

    const auto swap = idAt (canvas.hitAreas->swapButtonAt (p));
    // Where both buttons match, the swap button wins, in the same order as in mouseDown. A port
    // label likewise gives way to a socket or a badge.
    const auto action = swap.isEmpty() ? idAt (canvas.hitAreas->actionButtonAt (p)) : juce::String();
    const auto socket = canvas.hitAreas->socketAt (p);
    const auto cell = canvas.hitAreas->cellAt (p);
    const auto badge = canvas.hitAreas->portBadgeAt (p);
    const auto label = socket.card < 0 && badge.card < 0 ? canvas.hitAreas->portMenuAt (p) : Hit();

    // The pairs hold pointers to the kept fields, so writing through old updates the gesture
    // itself. Both the card left and the card entered need a repaint, and the old value must be
    // used before it is overwritten.
    for (auto [old, now] : { std::pair (&g.swapHoverCard, swap), std::pair (&g.actionHoverCard, action) })
        if (*old != now)
        {
            repaintById (*old);
            repaintById (now);
            *old = now;
        }

    setHoveredStepper (canvas.hitAreas->stepperAt (p));
    canvas.valueEdit->updateHover (p);

    for (auto [old, now] :
         { std::pair (&g.hoveredPortMenu, label), std::pair (&canvas.hoverState.hoveredBadge, badge) })
        if (*old != now)
        {
            repaintHit (*old);
            repaintHit (now);
            *old = now;
        }

    if (cell != g.hoveredCell)
    {
        repaintHit (g.hoveredCell);
        repaintHit (cell);
        g.hoveredCell = cell;
        // This raises the cell tip generation, so a tip still waiting for the previous cell won't
        // appear. The generation for the new wait must be read after it.
        canvas.painter->hideCellTip();

        if (cell.card >= 0 && canvas.callbacks.getCellHelp)
        {
            const int generation = g.cellTipGeneration;
            // The wait keeps the card's id, because an index could point to another card by the
            // time it ends. The SafePointer covers a canvas deleted meanwhile.
            const auto id = canvas.cards[(size_t) cell.card].id;
            juce::Component::SafePointer<LoomworkCanvas> safe (&canvas);
            juce::Timer::callAfterDelay (450,
                                         [safe, generation, id, cell]
                                         {
                                             auto* owner = safe.getComponent();

                                             if (owner != nullptr)
                                                 owner->painter->showCellTip (generation, id, cell.index);
                                         });
        }
    }

    const auto socketCard = socket.card >= 0 ? canvas.cards[(size_t) socket.card].id : juce::String();

    if (socketCard != canvas.hoverState.hoveredSocketCard || socket.index != canvas.hoverState.hoveredSocketPort
        || socket.isOutput != canvas.hoverState.hoveredSocketOutput)
    {
        canvas.hoverState.hoveredSocketCard = socketCard;
        canvas.hoverState.hoveredSocketPort = socket.index;
        canvas.hoverState.hoveredSocketOutput = socket.isOutput;
        canvas.repaint();
    }

    // The minus and plus of a stepper act on a press, and so does a number that can be typed into
    const auto& st = canvas.hoverState.hoveredStepper;
    // Part 1 is the number between minus and plus. A negative stepper index is tested before the
    // list is indexed with it.
    const bool onStepper =
        st.card >= 0
        && (st.part != 1 || st.stepper < 0 || canvas.cards[(size_t) st.card].steppers[(size_t) st.stepper].typeable);
    const bool onControl =
        action.isNotEmpty() || swap.isNotEmpty() || cell.card >= 0 || label.card >= 0 || badge.card >= 0 || onStepper;
    // Sockets, action buttons and port labels take the pointer from a wire beneath them. The link
    // has to be set before the cursor is chosen below, which reads it back.
    canvas.wireLayer->setHoveredLink (
        socket.card >= 0 || action.isNotEmpty() || label.card >= 0 ? -1 : canvas.hitAreas->linkAt (p));

    if (canvas.valueEdit->hoveredRow.card >= 0)
        canvas.setMouseCursor (canvas.valueEdit->hoverCursor (p));
    else
        canvas.setMouseCursor (onControl || canvas.wireLayer->getHoveredLink() >= 0
                                   ? juce::MouseCursor::PointingHandCursor
                               : socket.card >= 0 ? juce::MouseCursor::CrosshairCursor
                                                  : juce::MouseCursor::NormalCursor);
}

void LoomworkCanvas::mouseExit (const juce::MouseEvent&)
{
    auto& g = gesture;
    wireLayer->setHoveredLink (-1);

    // This looks at the old hover state, so it must come before the resets below.
    if (hoverState.hoveredSocketCard.isNotEmpty() || g.actionHoverCard.isNotEmpty() || g.hoveredCell.card >= 0)
        repaint();

    hoverState.hoveredSocketCard = {};
    hoverState.hoveredSocketPort = -1;
    g.actionHoverCard = {};
    g.hoveredCell = {};
    pointerGestures->setHoveredStepper ({});
    valueEdit->updateHover ({ -1.0e6f, -1.0e6f });
    painter->hideCellTip();
    LoomworkCanvasZoneGestures::hover (*this, { -1.0e6f, -1.0e6f });
}

//==============================================================================
void LoomworkCanvas::addTooltipRegion (juce::Rectangle<float> area, const juce::String& text)
{
    // Order matters: updateTooltip searches from the end, so a region added later wins over an
    // earlier one that it overlaps.
    gesture.tooltipRegions.emplace_back (area, text);
}

// Restarts the wait only when the pointer enters another region or leaves one. Moving about inside
// a region neither delays its tip nor hides it.
void LoomworkCanvas::Painter::updateTooltip (juce::Point<float> p)
{
    auto& g = canvas.gesture;
    int zone = -1;

    for (int i = (int) g.tooltipRegions.size() - 1; i >= 0 && zone < 0; --i)
        if (g.tooltipRegions[(size_t) i].first.contains (p))
            zone = i;

    if (zone == g.tipZone)
        return;

    const bool wasVisible = std::exchange (g.tipVisible, false);
    g.tipZone = zone;
    g.tipText = zone >= 0 ? g.tooltipRegions[(size_t) zone].second : juce::String();
    g.tipAnchor = zone >= 0 ? g.tooltipRegions[(size_t) zone].first : juce::Rectangle<float>();
    // Each change of region makes older waits stale. If a wait started with 7 and the pointer
    // moves on, the count is 8, and showTip (7) does nothing.
    const int generation = ++g.tipGeneration;

    if (wasVisible)
        canvas.repaint();

    if (zone >= 0)
    {
        juce::Component::SafePointer<LoomworkCanvas> safe (&canvas);
        juce::Timer::callAfterDelay (550,
                                     [safe, generation]
                                     {
                                         auto* owner = safe.getComponent();

                                         if (owner != nullptr)
                                             owner->painter->showTip (generation);
                                     });
    }
}

void LoomworkCanvas::Painter::showTip (int generation)
{
    if (generation == canvas.gesture.tipGeneration && canvas.gesture.tipZone >= 0)
    {
        canvas.gesture.tipVisible = true;
        canvas.repaint();
    }
}

// The generation goes up even when no tip is showing, since one may still be waiting.
void LoomworkCanvas::Painter::hideCellTip()
{
    auto& g = canvas.gesture;
    ++g.cellTipGeneration;

    if (g.cellTip.card >= 0)
        canvas.repaint();

    g.cellTip = {};
    g.cellTipLines.clear();
}

void LoomworkCanvas::Painter::showCellTip (int generation, const juce::String& id, int cell)
{
    const int index = canvas.cardIndex (id);

    // After the delay the card may be gone, have fewer cells or have lost its callback, so all of
    // it is checked again here.
    if (generation != canvas.gesture.cellTipGeneration || index < 0
        || cell >= (int) canvas.cards[(size_t) index].cells.size() || ! canvas.callbacks.getCellHelp)
        return;

    canvas.gesture.cellTip = { index, cell, false };
    canvas.gesture.cellTipLines = canvas.callbacks.getCellHelp (id, cell);
    // These copies outlast hideCellTip, which clears only the tip on show.
    canvas.gesture.lastCellTipCard = id;
    canvas.gesture.lastCellTipIndex = cell;
    canvas.gesture.lastCellTipLines = canvas.gesture.cellTipLines;
    canvas.repaint();
}

void LoomworkCanvas::mouseDoubleClick (const juce::MouseEvent& e)
{
    // The flag counts for one double-click and is reset as it is read.
    if (std::exchange (zoneEdit.doubleClickTaken, false))
        return;

    // The bar is tested first, so doubleClickRow isn't asked about points on it.
    if (e.position.y >= (float) getHeight() - bottomBarHeight || valueEdit->doubleClickRow (e.position))
        return;

    const int card = hitAreas->cardAt (toCanvas (e.position));

    if (card < 0)
        fitToCards();
    else if (callbacks.onCardDoubleClicked)
        callbacks.onCardDoubleClicked (cards[(size_t) card].id);
}

void LoomworkCanvas::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (wheel.isSmooth && ! e.mods.isCtrlDown())
    {
        // Smooth scrolling without Ctrl pans: a delta of 0.1 moves the view by 60 px.
        viewState.pan += { wheel.deltaX * 600.0f, wheel.deltaY * 600.0f };
        viewState.viewMovedByUser = true;
        repaint();
    }
    else if (wheel.isSmooth)
    {
        // The exponential makes equal and opposite scrolls cancel: 0.1 gives about 1.127, -0.1
        // about 0.887, and their product is 1.
        zoomAt (e.position, std::exp (1.2f * wheel.deltaY));
    }
    else if (wheel.deltaY != 0.0f)
    {
        // A stepped wheel zooms by one fixed factor per event, whatever the size of the delta. Up
        // and down are reciprocals, so a notch each way returns to the same zoom unless a limit
        // was hit.
        zoomAt (e.position, wheel.deltaY > 0.0f ? 1.1f : 1.0f / 1.1f);
    }
}

void LoomworkCanvas::mouseMagnify (const juce::MouseEvent& e, float scaleFactor) { zoomAt (e.position, scaleFactor); }

void LoomworkCanvas::resized()
{
    // A window that the window manager sizes again after the first layout (a restored size, a maximise) shows the
    // cards fitted to the size it ends at
    if ((! viewState.viewFitted || ! viewState.viewMovedByUser) && ! cards.empty())
    {
        fitToCards();
        viewState.viewFitted = true;
    }
}

void LoomworkCanvas::visibilityChanged()
{
    if (! isVisible())
    {
        // mouseUp is what normally ends a drag, and a canvas hidden in the middle of a press can't
        // count on getting it.
        stopTimer();
        dragging = false;
    }
}

} // namespace velmora::ui
