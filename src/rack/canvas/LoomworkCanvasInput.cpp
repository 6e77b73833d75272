// The rack canvas's view gestures and hover: zooming with the wheel, a pinch or a double-click, the first fit,
// the wire under the pointer and the cursor over sockets and wires.

#include "LoomworkCanvas.h"

namespace
{
// Fitting stops at 1.2, so a few small cards are not blown up to the full manual zoom. The bottom
// strip is left out of fitting and ignores double-clicks.
constexpr float minZoom = 0.2f, maxZoom = 2.5f, maxFitZoom = 1.2f, bottomBarHeight = 44.0f;
// Both distances are in screen pixels, so the targets stay equally easy to hit at any zoom.
constexpr float wireHitDistance = 6.0f, socketHitDistance = 10.0f;
} // namespace

// Zooms while keeping the canvas point under the given screen point in place.
void LoomworkCanvas::zoomAt (juce::Point<float> point, float factor)
{
    const float oldZoom = zoom;
    const float newZoom = juce::jlimit (minZoom, maxZoom, zoom * factor);

    // A NaN factor passes through jlimit, so it is caught here before it can reach zoom and pan.
    // At a zoom limit the view stays as it is.
    if (! std::isfinite (newZoom) || newZoom == oldZoom)
        return;

    zoom = newZoom;
    // Screen position is canvas position times zoom plus pan. With point 100, pan 20 and zoom
    // going from 1 to 2, pan becomes -60, and canvas position 80 still lands on 100.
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

        // Cards without a size are left out, as they would stretch the box towards their position.
        if (r.getWidth() > 0.0f && r.getHeight() > 0.0f)
            box = box.isEmpty() ? r : box.getUnion (r);
    }

    if (box.isEmpty())
        return;

    // The margin also keeps both sides of the box well above zero for the divisions below.
    box = box.expanded (60.0f);
    const float width = (float) getWidth(), availableHeight = juce::jmax ((float) getHeight() - bottomBarHeight, 0.0f);
    // The tighter direction decides: a 1000 by 500 box in an area 500 wide and 400 high gives the
    // smaller of 0.8 and 0.5, so 0.5.
    zoom = juce::jlimit (minZoom, maxFitZoom, juce::jmin (availableHeight / box.getHeight(), width / box.getWidth()));
    pan = { width / 2.0f - box.getCentreX() * zoom, availableHeight / 2.0f - box.getCentreY() * zoom };
    repaint();
}

// Returns the index of the topmost wire near a screen point, or -1. It runs backwards because
// later links are painted over earlier ones.
int LoomworkCanvas::linkAt (juce::Point<float> p) const
{
    for (int i = (int) links.size() - 1; i >= 0; --i)
    {
        const auto& link = links[(size_t) i];
        const auto* from = findCard (link.fromCard);
        const auto* to = findCard (link.toCard);

        if (link.sharedVoices || link.special || from == nullptr || to == nullptr)
            continue;

        const auto s = toScreen (socketPosition (*from, link.fromPort, true));
        const auto socket = toScreen (socketPosition (*to, link.toPort, false));
        const juce::Point<float> e (socket.x - 6.0f, socket.y);
        // The bend is half the horizontal gap between the cards, but at least 60 canvas units: a
        // gap of 300 at zoom 0.5 gives 75 pixels against a minimum of 30.
        const float d = juce::jmax (std::abs (to->x - (from->x + from->width)) * zoom / 2.0f, 60.0f * zoom);
        const std::array<juce::Point<float>, 4> points { s, { s.x + d, s.y }, { e.x + 6.0f - d, e.y }, e };

        // A cubic curve stays inside the box of its four points, so this cheap test skips distant
        // wires before flattening. Its margin of 8 exceeds the hit distance of 6, so no hit is
        // lost.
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
    const auto p = e.position;
    juce::String socketCard;
    int socketPort = -1;
    bool socketOutput = false;

    // Searches from the front card backwards, inputs before outputs. A filled socketCard ends the
    // outer loops too, and below zoom 0.35 sockets do not react.
    if (zoom >= 0.35f)
        for (auto card = cards.rbegin(); card != cards.rend() && socketCard.isEmpty(); ++card)
            for (int side = 0; side < 2 && socketCard.isEmpty(); ++side)
            {
                const auto& ports = side == 0 ? card->inputs : card->outputs;

                for (int i = 0; i < (int) ports.size(); ++i)
                    if (! ports[(size_t) i].socketHidden
                        && toScreen (socketPosition (*card, i, side == 1)).getDistanceFrom (p) < socketHitDistance)
                    {
                        socketCard = card->id;
                        socketPort = i;
                        socketOutput = side == 1;
                        break;
                    }
            }

    // Repaints only on a change, since this runs for every pointer movement.
    if (socketCard != hoveredSocketCard || socketPort != hoveredSocketPort || socketOutput != hoveredSocketOutput)
    {
        hoveredSocketCard = socketCard;
        hoveredSocketPort = socketPort;
        hoveredSocketOutput = socketOutput;
        repaint();
    }

    const bool overSocket = socketCard.isNotEmpty();
    // A socket takes precedence over the wire that ends in it. This call must come before the
    // cursor choice, which reads hoveredLink.
    setHoveredLink (overSocket ? -1 : linkAt (p));
    setMouseCursor (overSocket         ? juce::MouseCursor::CrosshairCursor
                    : hoveredLink >= 0 ? juce::MouseCursor::PointingHandCursor
                                       : juce::MouseCursor::NormalCursor);
}

void LoomworkCanvas::mouseExit (const juce::MouseEvent&)
{
    setHoveredLink (-1);

    if (hoveredSocketCard.isNotEmpty())
    {
        hoveredSocketCard = {};
        hoveredSocketPort = -1;
        repaint();
    }
}

void LoomworkCanvas::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (e.position.y >= (float) getHeight() - bottomBarHeight)
        return;

    // Card bounds are in canvas units, so the screen position is converted first.
    const int card = cardAt (toCanvas (e.position));

    if (card < 0)
        fitToCards();
    else if (onCardDoubleClicked)
        onCardDoubleClicked (cards[(size_t) card].id);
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
        // The exponential makes opposite scrolls cancel out: deltas of 0.5 and -0.5 give factors
        // of about 1.82 and 0.55.
        zoomAt (e.position, std::exp (1.2f * wheel.deltaY));
    }
    else if (wheel.deltaY != 0.0f)
    {
        // A stepped wheel zooms one fixed step per event, using only the sign of the delta.
        zoomAt (e.position, wheel.deltaY > 0.0f ? 1.1f : 1.0f / 1.1f);
    }
}

void LoomworkCanvas::mouseMagnify (const juce::MouseEvent& e, float scaleFactor) { zoomAt (e.position, scaleFactor); }

void LoomworkCanvas::resized()
{
    // Fits once, at the first resize that finds cards, so later resizes keep the view the user has
    // chosen.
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
