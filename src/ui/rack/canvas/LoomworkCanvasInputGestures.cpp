// The rack canvas's press, drag and release: the bottom bar, pads, port labels, wires, card buttons and cells,
// the rubber band, card moves (alone, with the selection, or shift-dragged as a group) and drops of a card onto
// another. Indexes kept from the press are checked again on release: the page may rebuild the cards meanwhile.

#include "ui/rack/canvas/LoomworkCanvas.h"
#include "ui/rack/canvas/LoomworkCanvasValueEdit.h"
#include "ui/rack/canvas/LoomworkCanvasWireDrag.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr float moveThreshold = 4.0f, padDragThreshold = 6.0f, wireDropThreshold = 6.0f;

bool sameCell (const LoomworkCanvas::Hit& a, const LoomworkCanvas::Hit& b) { return a.card >= 0 && a == b; }
} // namespace

void LoomworkCanvas::mouseDown (const juce::MouseEvent& e)
{
    auto& drag = *wireDrag;
    auto& g = gesture;
    drag = {};
    const auto p = e.position;
    g.pressPoint = p;
    movingCards = false;
    quickWheel.pending = quickWheel.open = false;
    hideCellTip();

    if (e.mods.isPopupMenu())
    {
        pressWheel (p);
        return;
    }

    if (const int item = toolbarItemAt (p); item >= 0)
    {
        g.pressedToolbarItem = item;

        if (item == 11)
        {
            if (e.getNumberOfClicks() >= 2)
            {
                setBrightness (0.5f);
                g.pressedToolbarItem = -1;

                if (callbacks.onBrightnessChanged)
                    callbacks.onBrightnessChanged (0.5f);
            }
            else
            {
                setBrightness (juce::jlimit (0.0f, 1.0f, (p.x - (toolbarItemBounds (11).getX() + 6.0f)) / 68.0f));
            }
        }

        return;
    }

    if (valueEdit->pressStepper (e))
        return;

    if (const int card = padsToggleAt (p); card >= 0)
    {
        if (callbacks.onPadsExpandToggled)
            callbacks.onPadsExpandToggled (cards[(size_t) card].id, ! cards[(size_t) card].padsExpanded);

        return;
    }

    if (const auto pad = padAt (p); pad.card >= 0)
    {
        g.pressedPad = pad;
        g.padDragActive = false;
        g.padDragPoint = p;
        repaintPressedPad();

        if (callbacks.onPadPressed)
            callbacks.onPadPressed (cards[(size_t) pad.card].id, pad.index);

        repaint();
        return;
    }

    if (const auto badge = portBadgeAt (p); badge.card >= 0)
    {
        if (callbacks.onBadgeClicked)
            callbacks.onBadgeClicked (cards[(size_t) badge.card].id, badge.index, badge.isOutput);

        return;
    }

    if (valueEdit->pressRow (e))
        return;

    const auto socket = socketAt (p);

    if (const auto label = portMenuAt (p); label.card >= 0 && socket.card < 0)
    {
        g.portMenuPress = label;
        return;
    }

    if (socket.card >= 0 && socket.isOutput)
    {
        const auto& card = cards[(size_t) socket.card];
        drag.active = true;
        drag.fromCard = card.id;
        drag.fromPort = socket.index;
        drag.kind = card.outputs[(size_t) socket.index].kind;
        drag.colour = card.outputs[(size_t) socket.index].colour;
        drag.pointer = p;
        repaint();
        return;
    }

    if (socket.card >= 0)
    {
        // Pressing on a wire's end picks the wire up, to move or drop it
        const auto& id = cards[(size_t) socket.card].id;

        for (const auto& link : links)
            if (link.toCard == id && link.toPort == socket.index && ! link.sharedVoices && ! link.special)
            {
                drag.active = true;
                drag.pickedUp = true;
                drag.picked = link;
                drag.fromCard = link.fromCard;
                drag.fromPort = link.fromPort;
                drag.kind = link.kind;
                drag.colour = link.colour;
                drag.pointer = p;
                repaint();
                return;
            }
    }

    if (LoomworkCanvasZoneGestures::press (*this, e))
        return;

    if (const int card = swapButtonAt (p); card >= 0)
        g.pressedSwapCard = cards[(size_t) card].id;
    else if (const int action = actionButtonAt (p); action >= 0)
        g.pressedActionCard = cards[(size_t) action].id;
    else if (const auto cell = cellAt (p); cell.card >= 0)
        g.pressedCell = cell;
    else
        pressCardOrCanvas (e);
}

void LoomworkCanvas::pressCardOrCanvas (const juce::MouseEvent& e)
{
    auto& g = gesture;
    const auto p = e.position;
    const int index = cardAt (toCanvas (p));

    if (e.mods.isCommandDown())
    {
        if (index >= 0)
        {
            const auto& id = cards[(size_t) index].id;

            if (selectedIds.erase (id) == 0)
                selectedIds.insert (id);
        }
        else
        {
            if (! e.mods.isShiftDown())
                selectedIds.clear();

            g.bandActive = true;
            g.bandStart = g.bandEnd = p;
        }

        repaint();
        return;
    }

    pressedCard = index;
    movingIds.clear();
    g.groupMove = false;
    g.groupMoveStarts.clear();
    g.dragStarted = false;
    g.swapTarget = -1;

    const auto clearSelection = [this]
    {
        if (! selectedIds.empty())
        {
            selectedIds.clear();
            repaint();
        }
    };

    if (index < 0)
    {
        focusCardId = {};
        clearSelection();
        g.panAtPress = pan;
        return;
    }

    const auto& card = cards[(size_t) index];
    focusCardId = card.id;
    const auto pointer = toCanvas (p);
    pressOffset = pointer - juce::Point<float> (card.x, card.y);

    if (selectedIds.count (card.id) != 0)
    {
        for (const auto& id : selectedIds)
            if (const auto* other = findCard (id); other != nullptr && id != card.id)
                movingIds[id] = pointer - juce::Point<float> (other->x, other->y);
    }
    else
    {
        clearSelection();
    }

    if (e.mods.isShiftDown() && callbacks.onGroupMoved)
    {
        g.groupMove = true;
        const auto record = [this, &g] (const Card& c)
        {
            const auto saved = savedPositions.find (c.id);
            const bool had = saved != savedPositions.end();
            g.groupMoveStarts[c.id] = { { c.x, c.y }, had, had ? saved->second : juce::Point<float>() };
        };

        record (card);

        for (const auto& [id, offset] : movingIds)
            if (const auto* other = findCard (id))
                record (*other);
    }
}

//==============================================================================
void LoomworkCanvas::mouseDrag (const juce::MouseEvent& e)
{
    auto& drag = *wireDrag;
    auto& g = gesture;
    const auto p = e.position;

    if (g.pressedToolbarItem == 11)
    {
        setBrightness (juce::jlimit (0.0f, 1.0f, (p.x - (toolbarItemBounds (11).getX() + 6.0f)) / 68.0f));
        return;
    }

    if (quickWheel.pending)
    {
        dragWheel (p);
        return;
    }

    if (valueEdit->dragRow (e))
        return;

    if (LoomworkCanvasZoneGestures::drag (*this, e))
        return;

    if (drag.active)
    {
        drag.pointer = p;
        drag.targetCard = -1;

        if (const auto socket = socketAt (p); socket.card >= 0 && ! socket.isOutput)
        {
            const auto& target = cards[(size_t) socket.card];
            const int kind = target.inputs[(size_t) socket.index].kind;

            if (target.id != drag.fromCard && (kind == anyKind || kind == drag.kind))
            {
                drag.targetCard = socket.card;
                drag.targetPort = socket.index;
            }
        }

        repaint();
        return;
    }

    if (g.pressedPad.card >= 0)
    {
        repaintPressedPad();
        g.padDragPoint = p;
        g.padDragActive = g.padDragActive || p.getDistanceFrom (g.pressPoint) > padDragThreshold;
        repaintPressedPad();
        return;
    }

    if (g.bandActive)
    {
        g.bandEnd = p;
        repaint();
        return;
    }

    if (g.pressedToolbarItem >= 0 || g.pressedActionCard.isNotEmpty() || g.pressedSwapCard.isNotEmpty()
        || g.pressedCell.card >= 0 || g.portMenuPress.card >= 0)
        return;

    dragCards (e);
}

void LoomworkCanvas::dragCards (const juce::MouseEvent& e)
{
    auto& g = gesture;
    const auto p = e.position;

    if (! movingCards && p.getDistanceFrom (g.pressPoint) <= moveThreshold)
        return;

    movingCards = true;
    setMouseCursor (juce::MouseCursor::DraggingHandCursor);

    if (pressedCard < 0)
    {
        pan = g.panAtPress + (p - g.pressPoint);
        repaint();
        return;
    }

    if (pressedCard >= (int) cards.size())
        return;

    auto& card = cards[(size_t) pressedCard];

    if (! g.dragStarted)
    {
        g.dragStarted = true;
        g.dragStartPosition = { card.x, card.y };
        g.dragHadSavedPosition = savedPositions.count (card.id) != 0;
    }

    const auto pointer = toCanvas (p);
    const auto at = pointer - pressOffset;
    card.x = at.x;
    card.y = at.y;
    savedPositions[card.id] = at;

    for (const auto& [id, offset] : movingIds)
        if (const int i = cardIndex (id); i >= 0)
        {
            auto& other = cards[(size_t) i];
            const auto moved = pointer - offset;
            other.x = moved.x;
            other.y = moved.y;
            savedPositions[id] = moved;
        }

    g.swapTarget = -1;

    if (callbacks.canDropCardOnto && movingIds.empty() && ! g.groupMove)
        for (int i = (int) cards.size() - 1; i >= 0; --i)
            if (i != pressedCard && cards[(size_t) i].getBounds().contains (pointer)
                && callbacks.canDropCardOnto (card.id, cards[(size_t) i].id))
            {
                g.swapTarget = i;
                break;
            }

    repaint();
}

//==============================================================================
void LoomworkCanvas::mouseUp (const juce::MouseEvent& e)
{
    auto& drag = *wireDrag;
    auto& g = gesture;
    const auto p = e.position;
    setMouseCursor (juce::MouseCursor::NormalCursor);
    repaint();

    if (g.pressedPad.card >= 0)
    {
        repaintPressedPad();
        const auto pad = std::exchange (g.pressedPad, {});
        const bool dragged = std::exchange (g.padDragActive, false);

        if (const auto socket = socketAt (p); dragged && callbacks.onPadToOutput && socket.card == pad.card
                                              && socket.isOutput && pad.card < (int) cards.size())
            callbacks.onPadToOutput (cards[(size_t) pad.card].id, pad.index, socket.index);

        return;
    }

    if (quickWheel.pending)
    {
        releaseWheel (p);
        return;
    }

    if (valueEdit->releaseRow (e))
        return;

    if (LoomworkCanvasZoneGestures::release (*this, p))
        return;

    if (std::exchange (g.bandActive, false))
    {
        const juce::Rectangle<float> band (toCanvas (g.bandStart), toCanvas (g.bandEnd));

        for (const auto& card : cards)
            if (const auto r = card.getBounds(); ! r.isEmpty() && ! band.isEmpty() && r.intersects (band))
                selectedIds.insert (card.id);

        return;
    }

    if (drag.active)
    {
        const auto finished = drag;
        drag = {};
        const auto socket = socketAt (p);
        const bool moved = p.getDistanceFrom (g.pressPoint) > wireDropThreshold;
        const Card* target = socket.card >= 0 && ! socket.isOutput ? &cards[(size_t) socket.card] : nullptr;
        const int inputKind = target != nullptr ? target->inputs[(size_t) socket.index].kind : -1;

        if (target != nullptr && target->id != finished.fromCard
            && (inputKind == anyKind || inputKind == finished.kind))
        {
            const bool same =
                finished.pickedUp && finished.picked.toCard == target->id && finished.picked.toPort == socket.index;

            if (! same)
            {
                if (finished.pickedUp && callbacks.onDisconnect)
                    callbacks.onDisconnect (finished.picked);

                if (callbacks.onConnect)
                    callbacks.onConnect (finished.fromCard, finished.fromPort, target->id, socket.index);
            }
        }
        else if (target == nullptr && moved)
        {
            if (finished.pickedUp && callbacks.onDisconnect)
                callbacks.onDisconnect (finished.picked);
            else if (! finished.pickedUp && callbacks.onWireDroppedOnEmpty)
                callbacks.onWireDroppedOnEmpty (finished.fromCard, finished.fromPort,
                                                localPointToGlobal (p.roundToInt()));
        }

        return;
    }

    if (g.portMenuPress.card >= 0)
    {
        const auto label = std::exchange (g.portMenuPress, {});

        if (portMenuAt (p) == label && callbacks.onPortMenu)
            callbacks.onPortMenu (
                cards[(size_t) label.card].id, label.index, label.isOutput,
                toScreenArea (portMenuBounds (cards[(size_t) label.card], label.index, label.isOutput)));

        return;
    }

    if (const int item = std::exchange (g.pressedToolbarItem, -1); item >= 0)
    {
        if (item == 11)
        {
            if (callbacks.onBrightnessChanged)
                callbacks.onBrightnessChanged (brightness);
        }
        else if (toolbarItemAt (p) == item)
        {
            runToolbarItem (item);
        }

        return;
    }

    const auto idAt = [this] (int index) { return index >= 0 ? cards[(size_t) index].id : juce::String(); };

    if (const auto id = std::exchange (g.pressedActionCard, {}); id.isNotEmpty())
    {
        if (idAt (actionButtonAt (p)) == id && callbacks.onCardAction)
            callbacks.onCardAction (id);

        return;
    }

    if (const auto id = std::exchange (g.pressedSwapCard, {}); id.isNotEmpty())
    {
        if (const int i = swapButtonAt (p); idAt (i) == id && callbacks.onCardSwap)
            callbacks.onCardSwap (
                id, toScreenArea (
                        { toScreen (LoomworkCardGeometry::swapButtonBounds (cards[(size_t) i]).getPosition()),
                          toScreen (LoomworkCardGeometry::swapButtonBounds (cards[(size_t) i]).getBottomRight()) }));

        return;
    }

    if (const auto cell = std::exchange (g.pressedCell, {}); cell.card >= 0)
    {
        if (sameCell (cellAt (p), cell) && callbacks.onCellClicked)
            callbacks.onCellClicked (cards[(size_t) cell.card].id, cell.index);

        return;
    }

    releaseCards();
}

void LoomworkCanvas::releaseCards()
{
    auto& g = gesture;
    const bool pressedValid = pressedCard >= 0 && pressedCard < (int) cards.size();

    if (g.groupMove && pressedValid)
    {
        const auto& pressed = cards[(size_t) pressedCard];
        const auto start = g.groupMoveStarts.find (pressed.id);
        const auto delta = start != g.groupMoveStarts.end()
                               ? juce::Point<float> (pressed.x, pressed.y) - start->second.position
                               : juce::Point<float>();
        std::vector<juce::String> ids;

        // The page performs the move; until its next picture the cards stand where they were
        for (const auto& [id, record] : g.groupMoveStarts)
        {
            if (const int i = cardIndex (id); i >= 0)
            {
                cards[(size_t) i].x = record.position.x;
                cards[(size_t) i].y = record.position.y;
            }

            if (record.hadSaved)
                savedPositions[id] = record.saved;
            else
                savedPositions.erase (id);

            ids.push_back (id);
        }

        g.groupMoveStarts.clear();

        if (movingCards && delta.getDistanceFromOrigin() > 2.0f && callbacks.onGroupMoved)
            callbacks.onGroupMoved (ids, delta);
    }
    else if (g.swapTarget >= 0 && g.swapTarget < (int) cards.size() && pressedValid)
    {
        auto& dragged = cards[(size_t) pressedCard];
        dragged.x = g.dragStartPosition.x;
        dragged.y = g.dragStartPosition.y;

        if (g.dragHadSavedPosition)
            savedPositions[dragged.id] = g.dragStartPosition;
        else
            savedPositions.erase (dragged.id);

        if (callbacks.onCardDroppedOnto)
            callbacks.onCardDroppedOnto (dragged.id, cards[(size_t) g.swapTarget].id);
    }
    else if (pressedValid && ! movingCards && movingIds.empty())
    {
        selectedIds = { cards[(size_t) pressedCard].id };
    }
    else if (pressedValid && movingCards)
    {
        const auto report = [this] (const Card& card)
        {
            lastPositions[card.id] = { card.x, card.y };

            if (callbacks.onCardMoved)
                callbacks.onCardMoved (card.id, { card.x, card.y });
        };

        report (cards[(size_t) pressedCard]);

        for (const auto& [id, offset] : movingIds)
            if (const auto* card = findCard (id))
                report (*card);
    }

    movingCards = false;
    pressedCard = -1;
    g.pressedToolbarItem = -1;
    g.pressedActionCard = {};
    g.swapTarget = -1;
    g.dragStarted = false;
    g.groupMove = false;
}

//==============================================================================
void LoomworkCanvas::releaseRightButton (juce::Point<float> p, juce::Point<int> screen)
{
    if (LoomworkCanvasZoneGestures::releaseRight (*this, p))
        return;

    if (const auto pad = padAt (p); pad.card >= 0)
    {
        if (callbacks.onPadMenu)
            callbacks.onPadMenu (cards[(size_t) pad.card].id, pad.index, screen);
    }
    else if (const auto cell = cellAt (p); cell.card >= 0)
    {
        if (callbacks.onCellMenu)
            callbacks.onCellMenu (cards[(size_t) cell.card].id, cell.index, screen);
    }
    else if (const int wire = linkAt (p); wire >= 0)
    {
        if (callbacks.onWireMenu)
            callbacks.onWireMenu (links[(size_t) wire], screen);
    }
    else if (callbacks.onContextMenu)
    {
        const int i = cardAt (toCanvas (p));
        callbacks.onContextMenu (screen, i >= 0 ? cards[(size_t) i].id : juce::String());
    }
}

void LoomworkCanvas::runToolbarItem (int item)
{
    const auto centre = getLocalBounds().toFloat().getCentre();

    switch (item)
    {
        case 0:
            zoomAt (centre, 0.8333333f);
            break;
        case 1:
            zoomAt (centre, 1.0f / zoom);
            break;
        case 2:
            zoomAt (centre, 1.2f);
            break;
        case 3:
            fitToCards();
            break;
        case 4:
            if (callbacks.onAddMenu)
                callbacks.onAddMenu (toScreenArea (toolbarItemBounds (4)));
            break;
        case 5:
            savedPositions.clear();

            if (callbacks.onTidy)
                callbacks.onTidy();
            break;
        case 7:
            setLiveDisplay (! flowOn);

            if (callbacks.onFlowToggled)
                callbacks.onFlowToggled (flowOn);
            break;
        case 8:
        case 9:
        case 10:
            setBackgroundStyle (item - 8);

            if (callbacks.onBackgroundChanged)
                callbacks.onBackgroundChanged (backgroundStyle);

            repaint();
            break;
        default:
            break;
    }
}

//==============================================================================
bool LoomworkCanvas::isInterestedInFileDrag (const juce::StringArray& files)
{
    return std::any_of (
        files.begin(), files.end(),
        [] (const juce::String& f)
        { return juce::File::createFileWithoutCheckingPath (f).hasFileExtension (".wav;.aif;.aiff;.flac;.mp3;.ogg"); });
}

void LoomworkCanvas::filesDropped (const juce::StringArray& files, int x, int y)
{
    if (const auto pad = padAt ({ (float) x, (float) y }); pad.card >= 0 && callbacks.onFilesDroppedOnPad)
        callbacks.onFilesDroppedOnPad (cards[(size_t) pad.card].id, pad.index, files);
}

} // namespace velmora::ui
