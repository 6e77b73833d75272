// The rack canvas's view gestures and hover: zooming with the wheel, a pinch or a double-click, the first fit,
// the wire under the pointer, what the pointer rests on (buttons, cells, sockets, port labels), its cursor and
// the help shown after a rest.

#include "ui/rack/canvas/LoomworkCanvas.h"
#include "ui/rack/canvas/LoomworkCanvasValueEdit.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr float minZoom = 0.2f, maxZoom = 2.5f, maxFitZoom = 1.2f, bottomBarHeight = 44.0f;
constexpr float wireHitDistance = 6.0f;
} // namespace

void LoomworkCanvas::zoomAt (juce::Point<float> point, float factor)
{
    const float oldZoom = zoom;
    const float newZoom = juce::jlimit (minZoom, maxZoom, zoom * factor);

    if (! std::isfinite (newZoom) || newZoom == oldZoom)
        return;

    zoom = newZoom;
    pan = point - (point - pan) * (newZoom / oldZoom);
    repaint();
}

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

    box = box.expanded (60.0f);
    const float width = (float) getWidth(), availableHeight = juce::jmax ((float) getHeight() - bottomBarHeight, 0.0f);
    zoom = juce::jlimit (minZoom, maxFitZoom, juce::jmin (availableHeight / box.getHeight(), width / box.getWidth()));
    pan = { width / 2.0f - box.getCentreX() * zoom, availableHeight / 2.0f - box.getCentreY() * zoom };
    repaint();
}

int LoomworkCanvas::linkAt (juce::Point<float> p) const
{
    for (int i = (int) links.size() - 1; i >= 0; --i)
    {
        const auto& link = links[(size_t) i];
        const auto* from = findCard (link.fromCard);
        const auto* to = findCard (link.toCard);

        if (link.sharedVoices || link.special || from == nullptr || to == nullptr)
            continue;

        const auto s = toScreen (LoomworkCardGeometry::socketPosition (*from, link.fromPort, true));
        const auto socket = toScreen (LoomworkCardGeometry::socketPosition (*to, link.toPort, false));
        const juce::Point<float> e (socket.x - 6.0f, socket.y);
        const float d = juce::jmax (std::abs (to->x - (from->x + from->width)) * zoom / 2.0f, 60.0f * zoom);
        const std::array<juce::Point<float>, 4> points { s, { s.x + d, s.y }, { e.x + 6.0f - d, e.y }, e };

        if (! juce::Rectangle<float>::findAreaContainingPoints (points.data(), 4).expanded (8.0f).contains (p))
            continue;

        juce::Path curve;
        curve.startNewSubPath (s);
        curve.cubicTo (points[1], points[2], e);
        float nearest = std::numeric_limits<float>::max();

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
    auto& g = gesture;
    const auto p = e.position;
    g.lastPointer = p;
    g.shiftHeld = e.mods.isShiftDown();
    updateTooltip (p);

    if (toolbarItemAt (p) >= 0 || p.y >= (float) getHeight() - bottomBarHeight)
    {
        updateHover ({ -1.0e6f, -1.0e6f }); // over the bar nothing else is hovered
        g.toolbarCursorSet = true;
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
        return;
    }

    if (std::exchange (g.toolbarCursorSet, false))
        setMouseCursor (juce::MouseCursor::NormalCursor);

    updateHover (p);
    LoomworkCanvasZoneGestures::hover (*this, p);
}

void LoomworkCanvas::updateHover (juce::Point<float> p)
{
    auto& g = gesture;
    const auto idAt = [this] (int index) { return index >= 0 ? cards[(size_t) index].id : juce::String(); };
    const auto repaintById = [this] (const juce::String& id)
    {
        if (const auto* card = findCard (id))
            markCardChanged (*card);
    };
    const auto repaintHit = [this] (const Hit& hit)
    {
        if (hit.card >= 0 && hit.card < (int) cards.size())
            markCardChanged (cards[(size_t) hit.card]);
    };

    const auto swap = idAt (swapButtonAt (p));
    const auto action = swap.isEmpty() ? idAt (actionButtonAt (p)) : juce::String();
    const auto socket = socketAt (p);
    const auto cell = cellAt (p);
    const auto badge = portBadgeAt (p);
    const auto label = socket.card < 0 && badge.card < 0 ? portMenuAt (p) : Hit();

    for (auto [old, now] : { std::pair (&g.swapHoverCard, swap), std::pair (&g.actionHoverCard, action) })
        if (*old != now)
        {
            repaintById (*old);
            repaintById (now);
            *old = now;
        }

    setHoveredStepper (stepperAt (p));
    valueEdit->updateHover (p);

    for (auto [old, now] : { std::pair (&g.hoveredPortMenu, label), std::pair (&hoveredBadge, badge) })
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
        hideCellTip();

        if (cell.card >= 0 && callbacks.getCellHelp)
        {
            const int generation = g.cellTipGeneration;
            const auto id = cards[(size_t) cell.card].id;
            juce::Component::SafePointer<LoomworkCanvas> safe (this);
            juce::Timer::callAfterDelay (450,
                                         [safe, generation, id, cell]
                                         {
                                             auto* canvas = safe.getComponent();

                                             if (canvas != nullptr)
                                                 canvas->showCellTip (generation, id, cell.index);
                                         });
        }
    }

    const auto socketCard = socket.card >= 0 ? cards[(size_t) socket.card].id : juce::String();

    if (socketCard != hoveredSocketCard || socket.index != hoveredSocketPort || socket.isOutput != hoveredSocketOutput)
    {
        hoveredSocketCard = socketCard;
        hoveredSocketPort = socket.index;
        hoveredSocketOutput = socket.isOutput;
        repaint();
    }

    // The minus and plus of a stepper act on a press, and so does a number that can be typed into
    const auto& st = hoveredStepper;
    const bool onStepper =
        st.card >= 0
        && (st.part != 1 || st.stepper < 0 || cards[(size_t) st.card].steppers[(size_t) st.stepper].typeable);
    const bool onControl =
        action.isNotEmpty() || swap.isNotEmpty() || cell.card >= 0 || label.card >= 0 || badge.card >= 0 || onStepper;
    setHoveredLink (socket.card >= 0 || action.isNotEmpty() || label.card >= 0 ? -1 : linkAt (p));

    if (valueEdit->hoveredRow.card >= 0)
        setMouseCursor (valueEdit->hoverCursor (p));
    else
        setMouseCursor (onControl || hoveredLink >= 0 ? juce::MouseCursor::PointingHandCursor
                        : socket.card >= 0            ? juce::MouseCursor::CrosshairCursor
                                                      : juce::MouseCursor::NormalCursor);
}

void LoomworkCanvas::mouseExit (const juce::MouseEvent&)
{
    auto& g = gesture;
    setHoveredLink (-1);

    if (hoveredSocketCard.isNotEmpty() || g.actionHoverCard.isNotEmpty() || g.hoveredCell.card >= 0)
        repaint();

    hoveredSocketCard = {};
    hoveredSocketPort = -1;
    g.actionHoverCard = {};
    g.hoveredCell = {};
    setHoveredStepper ({});
    valueEdit->updateHover ({ -1.0e6f, -1.0e6f });
    hideCellTip();
    LoomworkCanvasZoneGestures::hover (*this, { -1.0e6f, -1.0e6f });
}

//==============================================================================
void LoomworkCanvas::addTooltipRegion (juce::Rectangle<float> area, const juce::String& text)
{
    gesture.tooltipRegions.emplace_back (area, text);
}

void LoomworkCanvas::updateTooltip (juce::Point<float> p)
{
    auto& g = gesture;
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
    const int generation = ++g.tipGeneration;

    if (wasVisible)
        repaint();

    if (zone >= 0)
    {
        juce::Component::SafePointer<LoomworkCanvas> safe (this);
        juce::Timer::callAfterDelay (550,
                                     [safe, generation]
                                     {
                                         auto* canvas = safe.getComponent();

                                         if (canvas != nullptr)
                                             canvas->showTip (generation);
                                     });
    }
}

void LoomworkCanvas::showTip (int generation)
{
    if (generation == gesture.tipGeneration && gesture.tipZone >= 0)
    {
        gesture.tipVisible = true;
        repaint();
    }
}

void LoomworkCanvas::hideCellTip()
{
    auto& g = gesture;
    ++g.cellTipGeneration;

    if (g.cellTip.card >= 0)
        repaint();

    g.cellTip = {};
    g.cellTipLines.clear();
}

void LoomworkCanvas::showCellTip (int generation, const juce::String& id, int cell)
{
    const int index = cardIndex (id);

    if (generation != gesture.cellTipGeneration || index < 0 || cell >= (int) cards[(size_t) index].cells.size()
        || ! callbacks.getCellHelp)
        return;

    gesture.cellTip = { index, cell, false };
    gesture.cellTipLines = callbacks.getCellHelp (id, cell);
    gesture.lastCellTipCard = id;
    gesture.lastCellTipIndex = cell;
    gesture.lastCellTipLines = gesture.cellTipLines;
    repaint();
}

void LoomworkCanvas::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (std::exchange (zoneEdit.doubleClickTaken, false))
        return;

    if (e.position.y >= (float) getHeight() - bottomBarHeight || valueEdit->doubleClickRow (e.position))
        return;

    const int card = cardAt (toCanvas (e.position));

    if (card < 0)
        fitToCards();
    else if (callbacks.onCardDoubleClicked)
        callbacks.onCardDoubleClicked (cards[(size_t) card].id);
}

void LoomworkCanvas::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    if (wheel.isSmooth && ! e.mods.isCtrlDown())
    {
        pan += { wheel.deltaX * 600.0f, wheel.deltaY * 600.0f };
        repaint();
    }
    else if (wheel.isSmooth)
    {
        zoomAt (e.position, std::exp (1.2f * wheel.deltaY));
    }
    else if (wheel.deltaY != 0.0f)
    {
        zoomAt (e.position, wheel.deltaY > 0.0f ? 1.1f : 1.0f / 1.1f);
    }
}

void LoomworkCanvas::mouseMagnify (const juce::MouseEvent& e, float scaleFactor) { zoomAt (e.position, scaleFactor); }

void LoomworkCanvas::resized()
{
    if (! viewFitted && ! cards.empty())
    {
        fitToCards();
        viewFitted = true;
    }
}

void LoomworkCanvas::visibilityChanged()
{
    if (! isVisible())
        stopTimer();
}

} // namespace velmora::ui
