// What lies under the pointer on the rack canvas: the bottom bar's items, the card buttons, cells, pads, port
// labels and sockets. Every test walks the cards from the last (drawn on top) to the first.

#include "ui/rack/canvas/LoomworkCanvas.h"
#include "ui/rack/canvas/LoomworkCanvasParts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
using Card = LoomworkCanvas::Card;
using Hit = LoomworkCanvas::Hit;
using Port = LoomworkCanvas::Port;

// The socket distance is in screen pixels and isn't scaled, so a socket is equally easy to hit at
// every zoom. Below detailZoom the sockets, port menus, cells and card buttons answer no hit; pads
// and their toggle don't check it.
constexpr float socketHitDistance = 10.0f, detailZoom = 0.35f;

/** The first card from the top for which a test answers an element index (>= 0). */
template <typename Test>
Hit topmost (const std::vector<Card>& cards, Test&& test)
{
    // The cast to int comes before the subtraction, so an empty list starts at -1 and the loop is
    // skipped instead of wrapping round an unsigned size.
    for (int i = (int) cards.size() - 1; i >= 0; --i)
        if (const int index = test (cards[(size_t) i]); index >= 0)
            return { i, index, false };

    return {};
}

/** The first port from the top card down (its inputs, then its outputs) that passes a test. */
template <typename Test>
Hit portAt (const std::vector<Card>& cards, Test&& test)
{
    // Card order outranks port kind: an output of an upper card is found before an input of a card
    // beneath it. Within a card the first port that passes wins, not the nearest one.
    for (int i = (int) cards.size() - 1; i >= 0; --i)
        for (const bool isOutput : { false, true })
        {
            const auto& card = cards[(size_t) i];
            const auto& ports = isOutput ? card.outputs : card.inputs;

            for (int port = 0; port < (int) ports.size(); ++port)
                if (test (card, ports[(size_t) port], port, isOutput))
                    return { i, port, isOutput };
        }

    return {};
}
} // namespace

//==============================================================================
juce::Rectangle<float> LoomworkCanvas::HitAreas::toolbarItemBounds (int item) const
{
    // The right-hand group is laid out from b. At a width of 1000, b is 542 and item 7 ends at
    // 982, 18 pixels from the edge. Below a width of 736, b would drop under 278 and crowd item 3,
    // which ends at 260, so the group starts at 100 instead.
    const float w = (float) canvas.getWidth(), h = (float) canvas.getHeight();
    float b = w - 458.0f;
    const bool narrow = b < 278.0f;

    if (narrow)
        b = 100.0f;

    // In the narrow layout the group moves 40 pixels up, to a row of its own above the zoom row.
    const float zoomRow = h - 38.0f, otherRow = narrow ? h - 78.0f : h - 38.0f;

    switch (item)
    {
        case 0:
            return { 106.0f, zoomRow, 26.0f, 20.0f };
        case 1:
            return { 132.0f, zoomRow, 52.0f, 20.0f };
        case 2:
            return { 184.0f, zoomRow, 26.0f, 20.0f };
        case 3:
            return { 216.0f, zoomRow, 44.0f, 20.0f };
        case 4:
            return { 12.0f, h - 46.0f, 78.0f, 36.0f };
        case 5:
            return { b + 6.0f, otherRow, 48.0f, 20.0f };
        case 7:
            return { b + 386.0f, otherRow, 54.0f, 20.0f };
        case 8:
            return { b + 140.0f, otherRow, 44.0f, 20.0f };
        case 9:
            return { b + 184.0f, otherRow, 42.0f, 20.0f };
        case 10:
            return { b + 226.0f, otherRow, 62.0f, 20.0f };
        case 11:
            return { b + 296.0f, otherRow, 80.0f, 20.0f };
        // Number 6 has no case, so it gets an empty rectangle like any unknown item, and an empty
        // rectangle contains no point.
        default:
            return {};
    }
}

// Neighbours such as items 0 and 1 share an edge; contains() leaves out the right edge, so x = 132
// belongs to item 1 alone. The list must name each number that toolbarItemBounds places.
int LoomworkCanvas::HitAreas::toolbarItemAt (juce::Point<float> p) const
{
    for (const int item : { 0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11 })
        if (toolbarItemBounds (item).contains (p))
            return item;

    return -1;
}

//==============================================================================
juce::Rectangle<float> LoomworkCardGeometry::padsAreaBounds (const Card& card)
{
    const float bottom = card.y + LoomworkCardGeometry::cardHeight (card) - 10.0f - (card.footerButtons ? 34.0f : 0.0f);
    const float height = card.padsExpanded ? 192.0f : 40.0f;
    return { card.x + 10.0f, bottom - height, card.width - 20.0f, height };
}

// Gives screen coordinates, unlike cellBounds, so padAt can compare the pointer directly. Both
// layouts have sixteen places, so pad must lie in 0 to 15.
juce::Rectangle<float> LoomworkCanvas::padBounds (const Card& card, int pad) const
{
    const auto area = LoomworkCardGeometry::padsAreaBounds (card);
    juce::Rectangle<float> r;

    if (card.padsExpanded)
    {
        // Four columns leave three gaps of 4, hence the 12. Rows count from the bottom: pad 0 is
        // bottom left, and pad 5 gets column 1, row 2, one row above it.
        const float w = (area.getWidth() - 12.0f) / 4.0f;
        const int column = pad % 4, row = 3 - pad / 4;
        r = { area.getX() + (float) column * (w + 4.0f), area.getY() + 16.0f + (float) row * 44.0f, w, 40.0f };
    }
    else
    {
        // Sixteen pads in one row leave fifteen gaps of 2, hence the 30.
        const float w = (area.getWidth() - 30.0f) / 16.0f;
        r = { area.getX() + (float) pad * (w + 2.0f), area.getY() + 16.0f, w, 20.0f };
    }

    return { toScreen (r.getPosition()), toScreen (r.getBottomRight()) };
}

juce::Rectangle<float> LoomworkCanvas::padsToggleBounds (const Card& card) const
{
    // The toggle fills the right end of the 16 unit header strip. Pads start 16 below the area's
    // top, so the two never overlap.
    const auto area = LoomworkCardGeometry::padsAreaBounds (card);
    const juce::Rectangle<float> r (area.getRight() - 70.0f, area.getY(), 70.0f, 16.0f);
    return { toScreen (r.getPosition()), toScreen (r.getBottomRight()) };
}

juce::Rectangle<float> LoomworkCardGeometry::actionButtonBounds (const Card& card)
{
    // The empty rectangle makes actionButtonAt miss, so a card without action text needs no test
    // there.
    if (card.actionText.isEmpty())
        return {};

    const float h = LoomworkCardGeometry::cardHeight (card);

    // In the footer the button gives up 70 units when there is a swap button. On a card 240 wide
    // at x = 0 it spans 10 to 160 and the swap button 166 to 230. Without a footer it sits near
    // the top right corner instead.
    if (card.footerButtons)
        return { card.x + 10.0f, card.y + h - 34.0f, card.width - 20.0f - (card.swapText.isNotEmpty() ? 70.0f : 0.0f),
                 24.0f };

    return { card.x + card.width - 104.0f, card.y + 26.0f, 92.0f, 22.0f };
}

juce::Rectangle<float> LoomworkCardGeometry::swapButtonBounds (const Card& card)
{
    // A swap button exists only in the footer; swap text alone doesn't produce one.
    if (! card.footerButtons || card.swapText.isEmpty())
        return {};

    return { card.x + card.width - 74.0f, card.y + LoomworkCardGeometry::cardHeight (card) - 34.0f, 64.0f, 24.0f };
}

// Gives the hit slot in canvas units, not just the cell: each slot takes half of the 3 unit gap on
// either side, so neighbouring slots meet and a pointer between two cells still hits one. With 8
// cells on a card 240 wide without footer, c is 24.375 and the slots run from 10.5 to 229.5.
juce::Rectangle<float> LoomworkCardGeometry::cellBounds (const Card& card, int cell)
{
    const int n = (int) card.cells.size();
    const float m = card.footerButtons ? 16.0f : 12.0f;
    // The jmax keeps the division valid for a card without cells.
    const float c = (card.width - 2.0f * m - 3.0f * (float) (n - 1)) / (float) juce::jmax (n, 1);
    const float top = card.y + LoomworkCardGeometry::cardHeight (card) - (card.footerButtons ? 34.0f : 0.0f) - 33.5f;
    return { card.x + m + (float) cell * (c + 3.0f) - 1.5f, top, c + 3.0f, 25.0f };
}

// The strip starts beside the socket and runs into the card: to the right for an input, to the
// left for an output. Its offsets are scaled by the zoom because the anchor is already in screen
// coordinates.
juce::Rectangle<float> LoomworkCanvas::HitAreas::portMenuBounds (const Card& card, int port, bool isOutput) const
{
    const auto s = canvas.toScreen (LoomworkCardGeometry::portAnchor (card, port, isOutput));
    const float z = canvas.viewState.zoom;
    return isOutput ? juce::Rectangle<float> (s.x - 100.0f * z, s.y - 7.0f * z, 90.0f * z, 14.0f * z)
                    : juce::Rectangle<float> (s.x + 8.0f * z, s.y - 7.0f * z, 160.0f * z, 14.0f * z);
}

//==============================================================================
LoomworkCanvas::Hit LoomworkCanvas::HitAreas::socketAt (juce::Point<float> p) const
{
    return canvas.viewState.zoom < detailZoom
               ? Hit()
               : portAt (canvas.cards,
                         [&] (const Card& card, const Port& port, int index, bool isOutput)
                         {
                             // A hidden socket can't be hit here, though portMenuAt can still find
                             // that port's label.
                             return ! port.socketHidden
                                    && canvas.toScreen (LoomworkCardGeometry::portAnchor (card, index, isOutput))
                                               .getDistanceFrom (p)
                                           < socketHitDistance;
                         });
}

LoomworkCanvas::Hit LoomworkCanvas::HitAreas::portMenuAt (juce::Point<float> p) const
{
    return canvas.viewState.zoom < detailZoom
               ? Hit()
               : portAt (canvas.cards, [&] (const Card& card, const Port& port, int index, bool isOutput)
                         { return port.hasMenu && portMenuBounds (card, index, isOutput).contains (p); });
}

LoomworkCanvas::Hit LoomworkCanvas::HitAreas::padAt (juce::Point<float> p) const
{
    return topmost (canvas.cards,
                    [&] (const Card& card)
                    {
                        // There is no zoom limit here, and a pointer in a gap between pads hits
                        // none of them. The search then goes on to the cards below.
                        if (card.hasPads)
                            for (int pad = 0; pad < (int) card.pads.size(); ++pad)
                                if (canvas.padBounds (card, pad).contains (p))
                                    return pad;

                        return -1;
                    });
}

int LoomworkCanvas::HitAreas::padsToggleAt (juce::Point<float> p) const
{
    return topmost (canvas.cards, [&] (const Card& card)
                    { return card.hasPads && canvas.padsToggleBounds (card).contains (p) ? 0 : -1; })
        .card;
}

LoomworkCanvas::Hit LoomworkCanvas::HitAreas::cellAt (juce::Point<float> p) const
{
    if (canvas.viewState.zoom < detailZoom)
        return {};

    // cellBounds works in canvas units, so the pointer is converted once here rather than every
    // cell to the screen.
    const auto c = canvas.toCanvas (p);
    return topmost (canvas.cards,
                    [&] (const Card& card)
                    {
                        for (int cell = 0; cell < (int) card.cells.size(); ++cell)
                            if (LoomworkCardGeometry::cellBounds (card, cell).contains (c))
                                return cell;

                        return -1;
                    });
}

int LoomworkCanvas::HitAreas::actionButtonAt (juce::Point<float> p) const
{
    if (canvas.viewState.zoom < detailZoom)
        return -1;

    // The button rectangles are in canvas units too, so the pointer is converted before the walk.
    const auto c = canvas.toCanvas (p);
    return topmost (canvas.cards, [&] (const Card& card)
                    { return LoomworkCardGeometry::actionButtonBounds (card).contains (c) ? 0 : -1; })
        .card;
}

int LoomworkCanvas::HitAreas::swapButtonAt (juce::Point<float> p) const
{
    if (canvas.viewState.zoom < detailZoom)
        return -1;

    const auto c = canvas.toCanvas (p);
    return topmost (canvas.cards, [&] (const Card& card)
                    { return LoomworkCardGeometry::swapButtonBounds (card).contains (c) ? 0 : -1; })
        .card;
}

// Rounds outwards to whole pixels first, so no part of the area is cut off, then moves from the
// canvas component's coordinates to those of the whole display.
juce::Rectangle<int> LoomworkCanvas::HitAreas::toScreenArea (juce::Rectangle<float> local) const
{
    return canvas.localAreaToGlobal (local.getSmallestIntegerContainer());
}

} // namespace velmora::ui
