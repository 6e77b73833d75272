/*
 * Takes a newly built set of cards and links into the canvas while keeping cards where they were.
 * setModel gives each card its saved position, else the one it had in the last model, and
 * placeNewCards finds room for the rest, clear of cards and, on request, of wires. The results go
 * into cardDrag.lastPositions for the next call. Gestures refer to cards by index, so setModel
 * notes the ids before it swaps the lists and looks them up afterwards. setCardPositions supplies
 * the saved positions, except for cards being dragged.
 */
#include "ui/rack/canvas/LoomworkCanvas.h"
#include "ui/rack/canvas/LoomworkCanvasParts.h"
#include "ui/rack/canvas/LoomworkCanvasValueEdit.h"
#include "ui/rack/canvas/LoomworkCanvasZoneGestures.h"

#include <algorithm>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
using Card = LoomworkCanvas::Card;

/** Strict overlap of two rectangles whose sizes are all positive. */
bool overlaps (juce::Rectangle<float> a, juce::Rectangle<float> b)
{
    // Rectangles that only touch don't overlap, and one without width or height overlaps nothing.
    return a.getWidth() > 0.0f && a.getHeight() > 0.0f && b.getWidth() > 0.0f && b.getHeight() > 0.0f
           && a.getX() < b.getRight() && b.getX() < a.getRight() && a.getY() < b.getBottom()
           && b.getY() < a.getBottom();
}

struct WireSamples
{
    juce::Rectangle<float> box;
    std::array<juce::Point<float>, 33> points;
};

/** The wire's curve sampled at 33 points, with their bounding box grown by 1. */
WireSamples sampleWire (juce::Point<float> start, juce::Point<float> end)
{
    // The control points lie at least 60 out: ends 100 apart give 60, not 50, and ends 300 apart
    // give 150. The absolute value makes a wire that runs backwards bulge out at both ends too.
    const float d = juce::jmax (60.0f, std::abs (end.x - start.x) / 2.0f);
    const juce::Point<float> c1 (start.x + d, start.y), c2 (end.x - d, end.y);
    WireSamples w;

    for (int i = 0; i <= 32; ++i)
    {
        const float t = (float) i / 32.0f, u = 1.0f - t;
        w.points[(size_t) i] =
            start * (u * u * u) + c1 * (3.0f * u * u * t) + c2 * (3.0f * u * t * t) + end * (t * t * t);
    }

    // The extra 1 gives the box of a level wire some height; overlaps would refuse it at zero.
    w.box = juce::Rectangle<float>::findAreaContainingPoints (w.points.data(), (int) w.points.size()).expanded (1.0f);
    return w;
}
} // namespace

void LoomworkCanvas::setCardPositions (const std::map<juce::String, juce::Point<float>>& positions)
{
    cardDrag.savedPositions = positions;

    // During a drag the live positions replace the given ones for the pressed and moving cards, so
    // a setModel in mid-drag doesn't throw them back.
    if (cardDrag.movingCards && cardDrag.pressedCard >= 0 && cardDrag.pressedCard < (int) cards.size())
    {
        const auto& pressed = cards[(size_t) cardDrag.pressedCard];
        cardDrag.savedPositions[pressed.id] = { pressed.x, pressed.y };

        for (const auto& [id, offset] : cardDrag.movingIds)
            if (const auto* card = findCard (id))
                cardDrag.savedPositions[id] = { card->x, card->y };
    }
}

void LoomworkCanvas::placeNewCards (std::vector<Card>& newCards, const std::vector<Link>& newLinks,
                                    const std::set<juce::String>& restored) const
{
    const auto isNew = [&] (const Card& c)
    { return cardDrag.savedPositions.count (c.id) == 0 && restored.count (c.id) == 0; };

    // New cards are pushed below placed cards they cover. New cards where the builder put them keep their layout
    // among themselves; a new card that had to move stands clear of every card, and later new cards of those: two
    // cards pushed below the same placed card would otherwise land on one spot.
    std::vector<bool> shifted (newCards.size(), false);

    for (size_t i = 0; i < newCards.size(); ++i)
    {
        auto& k = newCards[i];

        if (! isNew (k))
            continue;

        // Each push goes down and may land on another card, so the search starts over until
        // nothing is covered, for 64 passes at most.
        for (int pass = 0; pass < 64; ++pass)
        {
            bool moved = false;

            for (size_t j = 0; j < newCards.size(); ++j)
            {
                const auto& l = newCards[j];

                if (j == i || (isNew (l) && ! shifted[i] && ! shifted[j]))
                    continue;

                if (overlaps (k.getBounds().expanded (12.0f), l.getBounds()))
                {
                    // The gap of 24 exceeds the margin of 12 tested above. Below a card at 100
                    // with height 80, the new one goes to 204; its margin starts at 192, clear of
                    // 180.
                    k.y = l.y + LoomworkCardGeometry::cardHeight (l) + 24.0f;
                    moved = shifted[i] = true;
                    break;
                }
            }

            if (! moved)
                break;
        }
    }

    // New cards that ask for it are slid clear of wires as well
    const auto findIn = [&newCards] (const juce::String& id) -> const Card*
    {
        for (const auto& c : newCards)
            if (c.id == id)
                return &c;

        return nullptr;
    };

    for (auto& c : newCards)
    {
        if (! isNew (c) || ! c.placeClear)
            continue;

        std::vector<WireSamples> wires;

        for (const auto& link : newLinks)
        {
            const auto* from = findIn (link.fromCard);
            const auto* to = findIn (link.toCard);

            // Wires on the card itself are left out, since their ends would move along with it.
            if (link.sharedVoices || from == nullptr || to == nullptr || from == &c || to == &c)
                continue;

            wires.push_back (sampleWire (LoomworkCardGeometry::portAnchor (*from, link.fromPort, true),
                                         LoomworkCardGeometry::portAnchor (*to, link.toPort, false)));
        }

        const auto isFreeAt = [&] (float y)
        {
            // The trial moves the card itself, so a successful try has already placed it.
            c.y = y;
            const auto area = c.getBounds().expanded (10.0f);

            for (const auto& other : newCards)
                if (&other != &c && overlaps (area, other.getBounds()))
                    return false;

            // The box is a cheap first test; only wires that pass it have their points checked.
            for (const auto& w : wires)
                if (overlaps (area, w.box))
                    for (const auto& p : w.points)
                        if (area.contains (p))
                            return false;

            return true;
        };

        const float y0 = c.y;

        if (isFreeAt (y0))
            continue;

        bool placed = false;

        // Near placing alternates below and above in steps of 12: from 100 it tries 112, 88, 124,
        // 76, up to 720 away. If all fail, the wider search below still runs, first upwards and
        // then downwards in steps of 24.
        if (c.placeNear)
            for (int k = 1; k <= 60 && ! placed; ++k)
                placed = isFreeAt (y0 + 12.0f * (float) k) || isFreeAt (y0 - 12.0f * (float) k);

        for (int k = 1; k <= 60 && ! placed; ++k)
            placed = isFreeAt (y0 - 24.0f * (float) k);

        for (int k = 1; k <= 60 && ! placed; ++k)
            placed = isFreeAt (y0 + 24.0f * (float) k);

        // The failed tries left their last y in the card, so the starting place is put back.
        if (! placed)
            c.y = y0;
    }
}

void LoomworkCanvas::setModel (std::vector<Card> newCards, std::vector<Link> newLinks)
{
    std::set<juce::String> restored;

    for (auto& card : newCards)
    {
        // A saved position wins over the last one. Only cards placed from the last model count as
        // restored and may be moved apart below.
        if (const auto stored = cardDrag.savedPositions.find (card.id); stored != cardDrag.savedPositions.end())
        {
            card.x = stored->second.x;
            card.y = stored->second.y;
        }
        else if (const auto last = cardDrag.lastPositions.find (card.id); last != cardDrag.lastPositions.end())
        {
            card.x = last->second.x;
            card.y = last->second.y;
            restored.insert (card.id);
        }
    }

    // Restored cards that now overlap are separated, top to bottom
    std::vector<Card*> byY;

    for (auto& card : newCards)
        if (restored.count (card.id) != 0)
            byY.push_back (&card);

    std::stable_sort (byY.begin(), byY.end(), [] (const Card* a, const Card* b) { return a->y < b->y; });

    // The later card in the order moves below the earlier one. Earlier pushes can upset the
    // sorting, so the y values are compared again.
    for (size_t u = 1; u < byY.size(); ++u)
        for (size_t r = 0; r < u; ++r)
            if (overlaps (byY[u]->getBounds(), byY[r]->getBounds()) && byY[r]->y <= byY[u]->y)
                byY[u]->y = byY[r]->y + LoomworkCardGeometry::cardHeight (*byY[r]) + 24.0f;

    placeNewCards (newCards, newLinks, restored);

    // Rebuilding the map drops cards that have left the model; should one return unsaved, it is
    // placed as new.
    cardDrag.lastPositions.clear();

    for (const auto& card : newCards)
        cardDrag.lastPositions[card.id] = { card.x, card.y };

    // The gestures under way keep their cards by id: note each record's card, swap, and find it again
    auto& g = gesture;
    auto& rowPress = valueEdit->rowPress;
    // Must run before cards is replaced, as the indexes refer to the old list. An index out of
    // range gives an empty id, and such records are left alone below.
    const auto idOf = [this] (int index)
    { return index >= 0 && index < (int) cards.size() ? cards[(size_t) index].id : juce::String(); };
    const auto pressedId = idOf (cardDrag.pressedCard);
    const std::pair<Hit*, juce::String> records[] = { { &g.portMenuPress, idOf (g.portMenuPress.card) },
                                                      { &rowPress, idOf (rowPress.card) },
                                                      { &g.pressedCell, idOf (g.pressedCell.card) },
                                                      { &g.pressedPad, idOf (g.pressedPad.card) } };
    const auto zoneGestures = LoomworkCanvasZoneGestures::keep (*this, newCards);
    cards = std::move (newCards);
    links = std::move (newLinks);
    LoomworkCanvasZoneGestures::restore (*this, zoneGestures);

    if (pressedId.isNotEmpty())
    {
        cardDrag.pressedCard = cardIndex (pressedId);

        // If the dragged card is gone, the move ends with it.
        if (cardDrag.pressedCard < 0)
            cardDrag.movingCards = false;
    }

    for (const auto& [record, id] : records)
        if (id.isNotEmpty())
        {
            record->card = cardIndex (id);

            // A press whose card has gone is cleared as a whole, not just its card index.
            if (record->card < 0)
                *record = {};
        }

    for (auto* id : { &g.pressedActionCard, &g.pressedSwapCard })
        if (id->isNotEmpty() && cardIndex (*id) < 0)
            *id = {};

    // The hover records name cards by index, which may now be other cards: the next move sets them again
    g.hoveredPortMenu = g.hoveredCell = hoverState.hoveredBadge = valueEdit->hoveredRow = {};
    g.actionHoverCard = g.swapHoverCard = hoverState.hoveredSocketCard = {};
    hoverState.hoveredSocketPort = -1;
    hoverState.hoveredStepper = {};

    // The view is fitted once. While the canvas has no width the flag stays unset, so a later
    // model can still trigger it.
    if (! viewState.viewFitted && getWidth() > 0)
    {
        fitToCards();
        viewState.viewFitted = true;
    }

    // The cards are kept in the still image, so a repaint alone could show the old ones.
    painter->invalidateStill();
    repaint();
}

} // namespace velmora::ui
