// The rack canvas's press, drag and release: the bottom bar, pads, port labels, wires, card buttons and cells,
// the rubber band, card moves (alone, with the selection, or shift-dragged as a group) and drops of a card onto
// another. Indexes kept from the press are checked again on release: the page may rebuild the cards meanwhile.

#include "ui/rack/canvas/LoomworkCanvas.h"
#include "ui/rack/canvas/LoomworkCanvasParts.h"
#include "ui/rack/canvas/LoomworkCanvasValueEdit.h"
#include "ui/rack/canvas/LoomworkCanvasWireDrag.h"
#include "ui/rack/canvas/LoomworkCanvasZoneGestures.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Distances from the press point in screen pixels, so the feel of a drag doesn't change with the
// zoom. Up to these distances a press still counts as a click.
constexpr float moveThreshold = 4.0f, padDragThreshold = 6.0f, wireDropThreshold = 6.0f;

// Two misses compare equal, so without the card test a press and release on nothing would pass as
// the same cell.
bool sameCell (const LoomworkCanvas::Hit& a, const LoomworkCanvas::Hit& b) { return a.card >= 0 && a == b; }
} // namespace

// The order of the tests is the order of priority: the first item that takes the press returns.
// What is stored here tells mouseDrag and mouseUp which gesture is running, so a new kind of press
// needs a matching branch in both.
void LoomworkCanvas::mouseDown (const juce::MouseEvent& e)
{
    auto& drag = *wireDrag;
    auto& g = gesture;
    // A wire drag that never got its release would otherwise carry on into this press.
    drag = {};
    dragging = true;
    const auto p = e.position;
    g.pressPoint = p;
    cardDrag.movingCards = false;
    wheelMenu->closeWheel();
    painter->hideCellTip();

    if (e.mods.isPopupMenu())
    {
        wheelMenu->pressWheel (p);
        return;
    }

    // The bar comes before the cards, so a card reaching under it doesn't get the press. Except
    // for brightness, items only act on release.
    if (const int item = hitAreas->toolbarItemAt (p); item >= 0)
    {
        g.pressedToolbarItem = item;

        if (item == 11)
        {
            if (e.getNumberOfClicks() >= 2)
            {
                // A double-click sets the middle value and reports it at once. Forgetting the item
                // keeps the rest of this press from changing the brightness or reporting it a
                // second time.
                setBrightness (0.5f);
                g.pressedToolbarItem = -1;

                if (callbacks.onBrightnessChanged)
                    callbacks.onBrightnessChanged (0.5f);
            }
            else
            {
                // The slider's track starts 6 px inside the item and is 68 px long. With the item
                // at x = 100, a press at 140 gives (140 - 106) / 68 = 0.5.
                setBrightness (
                    juce::jlimit (0.0f, 1.0f, (p.x - (hitAreas->toolbarItemBounds (11).getX() + 6.0f)) / 68.0f));
            }
        }

        return;
    }

    if (valueEdit->pressStepper (e))
        return;

    if (const int card = hitAreas->padsToggleAt (p); card >= 0)
    {
        // The callback gets the state that is wanted, the opposite of the present one. The card's
        // own flag isn't changed here.
        if (callbacks.onPadsExpandToggled)
            callbacks.onPadsExpandToggled (cards[(size_t) card].id, ! cards[(size_t) card].padsExpanded);

        return;
    }

    if (const auto pad = hitAreas->padAt (p); pad.card >= 0)
    {
        // A pad reports on press, not on release. The hit is kept because the same press can still
        // turn into a drag to an output.
        g.pressedPad = pad;
        g.padDragActive = false;
        g.padDragPoint = p;
        painter->repaintPressedPad();

        if (callbacks.onPadPressed)
            callbacks.onPadPressed (cards[(size_t) pad.card].id, pad.index);

        repaint();
        return;
    }

    if (const auto badge = hitAreas->portBadgeAt (p); badge.card >= 0)
    {
        if (callbacks.onBadgeClicked)
            callbacks.onBadgeClicked (cards[(size_t) badge.card].id, badge.index, badge.isOutput);

        return;
    }

    if (valueEdit->pressRow (e))
        return;

    // The socket is looked up before the label is tested, because a point that matches both
    // belongs to the socket.
    const auto socket = hitAreas->socketAt (p);

    if (const auto label = hitAreas->portMenuAt (p); label.card >= 0 && socket.card < 0)
    {
        g.portMenuPress = label;
        return;
    }

    // A press on an output starts a new wire, which takes its kind and colour from that port.
    // mouseDrag and mouseUp check the kind against the input under the pointer.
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

        // If several wires end at this input, the first in the list is picked up. Shared-voices
        // and special links can't be, and an input without a wire to pick up lets the press go on
        // to the tests below.
        for (const auto& link : links)
            if (link.toCard == id && link.toPort == socket.index && ! link.sharedVoices && ! link.special)
            {
                drag.active = true;
                drag.pickedUp = true;
                // The whole link is copied, so the release can still name the wire to disconnect.
                // The source end is taken over as well, which lets the rest of the drag run like
                // that of a new wire.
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

    // Buttons are remembered by card id, which stays right if the cards change order before the
    // release. Only when nothing else takes the press does it reach the card itself or the empty
    // canvas.
    if (const int card = hitAreas->swapButtonAt (p); card >= 0)
        g.pressedSwapCard = cards[(size_t) card].id;
    else if (const int action = hitAreas->actionButtonAt (p); action >= 0)
        g.pressedActionCard = cards[(size_t) action].id;
    else if (const auto cell = hitAreas->cellAt (p); cell.card >= 0)
        g.pressedCell = cell;
    else
        pointerGestures->pressCardOrCanvas (e);
}

// Decides between a change of selection, a pan and a card move, and stores the starting values
// that dragCards and releaseCards work from.
void LoomworkCanvas::Pointer::pressCardOrCanvas (const juce::MouseEvent& e)
{
    auto& g = canvas.gesture;
    const auto p = e.position;
    const int index = canvas.hitAreas->cardAt (canvas.toCanvas (p));

    if (e.mods.isCommandDown())
    {
        if (index >= 0)
        {
            const auto& id = canvas.cards[(size_t) index].id;

            // erase returns how many entries it removed. A zero means the card wasn't selected, so
            // it is added, and repeated clicks toggle it.
            if (canvas.selectedIds.erase (id) == 0)
                canvas.selectedIds.insert (id);
        }
        else
        {
            // With shift held the old selection stays, and the band adds to it on release.
            if (! e.mods.isShiftDown())
                canvas.selectedIds.clear();

            g.bandActive = true;
            // Both ends start at the same point, so a click without a drag leaves an empty band,
            // which selects nothing.
            g.bandStart = g.bandEnd = p;
        }

        canvas.repaint();
        return;
    }

    // Leftovers from an earlier gesture are dropped first. A stale swap target or group record
    // would otherwise be acted on at the next release.
    canvas.cardDrag.pressedCard = index;
    canvas.cardDrag.movingIds.clear();
    g.groupMove = false;
    g.groupMoveStarts.clear();
    g.dragStarted = false;
    g.swapTarget = -1;

    const auto clearSelection = [this]
    {
        if (! canvas.selectedIds.empty())
        {
            canvas.selectedIds.clear();
            canvas.repaint();
        }
    };

    if (index < 0)
    {
        canvas.cardDrag.focusCardId = {};
        clearSelection();
        // The pan at the press is kept so that dragCards can compute the view from it on each move
        // instead of adding up small steps.
        g.panAtPress = canvas.viewState.pan;
        return;
    }

    const auto& card = canvas.cards[(size_t) index];
    canvas.cardDrag.focusCardId = card.id;
    const auto pointer = canvas.toCanvas (p);
    // The offset is in canvas units, which keeps the grabbed spot under the pointer at any zoom.
    // For a card at (100, 50) pressed at (130, 70) it is (30, 20), and moving the pointer to (200,
    // 100) puts the card at (170, 80).
    canvas.cardDrag.pressOffset = pointer - juce::Point<float> (card.x, card.y);

    // Pressing a selected card takes the rest of the selection along, each card with its own
    // offset to the pointer. The pressed card is left out because dragCards moves it separately.
    // Pressing an unselected card drops the selection and moves that card alone.
    if (canvas.selectedIds.count (card.id) != 0)
    {
        for (const auto& id : canvas.selectedIds)
            if (const auto* other = canvas.findCard (id); other != nullptr && id != card.id)
                canvas.cardDrag.movingIds[id] = pointer - juce::Point<float> (other->x, other->y);
    }
    else
    {
        clearSelection();
    }

    // Without a listener a shift-drag is an ordinary move. With one, the starting places are
    // recorded, because releaseCards puts the cards back and leaves the move to the page.
    if (e.mods.isShiftDown() && canvas.callbacks.onGroupMoved)
    {
        g.groupMove = true;
        const auto record = [this, &g] (const Card& c)
        {
            const auto saved = canvas.cardDrag.savedPositions.find (c.id);
            const bool had = saved != canvas.cardDrag.savedPositions.end();
            // The flag tells a card without a saved place from one saved at (0, 0), so the release
            // can remove the entry instead of restoring a made-up one.
            g.groupMoveStarts[c.id] = { { c.x, c.y }, had, had ? saved->second : juce::Point<float>() };
        };

        // movingIds doesn't hold the pressed card, so it is recorded on its own.
        record (card);

        for (const auto& [id, offset] : canvas.cardDrag.movingIds)
            if (const auto* other = canvas.findCard (id))
                record (*other);
    }
}

//==============================================================================
void LoomworkCanvas::mouseDrag (const juce::MouseEvent& e)
{
    // Follows whichever gesture mouseDown started. The branches run in order and return, so only
    // one of them sees a given move.
    auto& drag = *wireDrag;
    auto& g = gesture;
    const auto p = e.position;

    if (g.pressedToolbarItem == 11)
    {
        // The same mapping as on the press, clamped, so the pointer may leave the slider at either
        // end. The listener isn't told until the release.
        setBrightness (juce::jlimit (0.0f, 1.0f, (p.x - (hitAreas->toolbarItemBounds (11).getX() + 6.0f)) / 68.0f));
        return;
    }

    if (wheelMenu->getWheelState().pending)
    {
        wheelMenu->dragWheel (p);
        return;
    }

    if (valueEdit->dragRow (e))
        return;

    if (LoomworkCanvasZoneGestures::drag (*this, e))
        return;

    if (drag.active)
    {
        drag.pointer = p;
        // The target is looked up anew on each move, so it goes away as soon as the pointer leaves
        // the input.
        drag.targetCard = -1;

        if (const auto socket = hitAreas->socketAt (p); socket.card >= 0 && ! socket.isOutput)
        {
            const auto& target = cards[(size_t) socket.card];
            const int kind = target.inputs[(size_t) socket.index].kind;

            // A wire can't end on the card it starts from. Otherwise the kinds have to match,
            // unless the input takes any kind.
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
        // Called before and after the change, so that the drag's former state and its new one both
        // get painted.
        painter->repaintPressedPad();
        g.padDragPoint = p;
        // Once the pointer has gone more than 6 px the drag stays active, even if the pointer
        // comes back to the pad.
        g.padDragActive = g.padDragActive || p.getDistanceFrom (g.pressPoint) > padDragThreshold;
        painter->repaintPressedPad();
        return;
    }

    if (g.bandActive)
    {
        g.bandEnd = p;
        repaint();
        return;
    }

    // These presses are settled on release, so moving the pointer must not drag a card or pan the
    // view meanwhile.
    if (g.pressedToolbarItem >= 0 || g.pressedActionCard.isNotEmpty() || g.pressedSwapCard.isNotEmpty()
        || g.pressedCell.card >= 0 || g.portMenuPress.card >= 0)
        return;

    pointerGestures->dragCards (e);
}

// Moves the view or the pressed card, with the rest of the selection if it is in one. Positions
// are computed from the values stored at the press, so dropped or uneven mouse events don't add up
// to an error.
void LoomworkCanvas::Pointer::dragCards (const juce::MouseEvent& e)
{
    auto& g = canvas.gesture;
    const auto p = e.position;

    // Movement has to exceed 4 px once. After that movingCards lets smaller distances through, so
    // a card can be brought back close to where it started.
    if (! canvas.cardDrag.movingCards && p.getDistanceFrom (g.pressPoint) <= moveThreshold)
        return;

    canvas.cardDrag.movingCards = true;
    canvas.setMouseCursor (juce::MouseCursor::DraggingHandCursor);

    if (canvas.cardDrag.pressedCard < 0)
    {
        // With a pan of 10 at the press and the pointer going from x = 100 to 130, the pan becomes
        // 40.
        canvas.viewState.pan = g.panAtPress + (p - g.pressPoint);
        canvas.viewState.viewMovedByUser = true;
        canvas.repaint();
        return;
    }

    // The index dates from the press, and the cards may have been rebuilt into a shorter list
    // since.
    if (canvas.cardDrag.pressedCard >= (int) canvas.cards.size())
        return;

    auto& card = canvas.cards[(size_t) canvas.cardDrag.pressedCard];

    // Runs once per drag and before the card is moved below, since releaseCards needs the original
    // place to return a card that is dropped onto another.
    if (! g.dragStarted)
    {
        g.dragStarted = true;
        g.dragStartPosition = { card.x, card.y };
        g.dragHadSavedPosition = canvas.cardDrag.savedPositions.count (card.id) != 0;
    }

    const auto pointer = canvas.toCanvas (p);
    const auto at = pointer - canvas.cardDrag.pressOffset;
    card.x = at.x;
    card.y = at.y;
    // The saved place is updated along with the card on each move. Gestures that put the card back
    // must therefore undo this entry too.
    canvas.cardDrag.savedPositions[card.id] = at;

    for (const auto& [id, offset] : canvas.cardDrag.movingIds)
        if (const int i = canvas.cardIndex (id); i >= 0)
        {
            auto& other = canvas.cards[(size_t) i];
            const auto moved = pointer - offset;
            other.x = moved.x;
            other.y = moved.y;
            canvas.cardDrag.savedPositions[id] = moved;
        }

    // Cleared on each move, so a card the pointer has left is no longer a target.
    g.swapTarget = -1;

    // Only a single card can be dropped onto another, not a selection or a group. The pointer has
    // to be inside the other card, overlapping edges aren't enough, and where cards overlap the
    // later one in the list is asked first.
    if (canvas.callbacks.canDropCardOnto && canvas.cardDrag.movingIds.empty() && ! g.groupMove)
        for (int i = (int) canvas.cards.size() - 1; i >= 0; --i)
            if (i != canvas.cardDrag.pressedCard && canvas.cards[(size_t) i].getBounds().contains (pointer)
                && canvas.callbacks.canDropCardOnto (card.id, canvas.cards[(size_t) i].id))
            {
                g.swapTarget = i;
                break;
            }

    canvas.repaint();
}

//==============================================================================
void LoomworkCanvas::mouseUp (const juce::MouseEvent& e)
{
    // Finishes the gesture that mouseDown started. The kept press is taken out of its field before
    // the callback runs, so a callback that changes the canvas doesn't leave an old press behind
    // for the next release.
    auto& drag = *wireDrag;
    auto& g = gesture;
    const auto p = e.position;
    dragging = false;
    setMouseCursor (juce::MouseCursor::NormalCursor);
    repaint();

    if (g.pressedPad.card >= 0)
    {
        painter->repaintPressedPad();
        const auto pad = std::exchange (g.pressedPad, {});
        const bool dragged = std::exchange (g.padDragActive, false);

        // The drop counts only on an output of the pad's own card and only after a real drag. A
        // plain click has nothing left to do, since onPadPressed was called on the press.
        if (const auto socket = hitAreas->socketAt (p); dragged && callbacks.onPadToOutput && socket.card == pad.card
                                                        && socket.isOutput && pad.card < (int) cards.size())
            callbacks.onPadToOutput (cards[(size_t) pad.card].id, pad.index, socket.index);

        return;
    }

    if (wheelMenu->getWheelState().pending)
    {
        wheelMenu->releaseWheel (p);
        return;
    }

    if (valueEdit->releaseRow (e))
        return;

    if (LoomworkCanvasZoneGestures::release (*this, p))
        return;

    if (std::exchange (g.bandActive, false))
    {
        // The band is kept in screen pixels and converted here. The rectangle is built from two
        // opposite corners, so the band may be drawn in any direction.
        const juce::Rectangle<float> band (toCanvas (g.bandStart), toCanvas (g.bandEnd));

        // Touching a card is enough to select it. Cards are only added here; any clearing was done
        // on the press.
        for (const auto& card : cards)
            if (const auto r = card.getBounds(); ! r.isEmpty() && ! band.isEmpty() && r.intersects (band))
                selectedIds.insert (card.id);

        return;
    }

    if (drag.active)
    {
        // The drag is copied and reset before the callbacks, so none of them finds a wire still in
        // progress.
        const auto finished = drag;
        drag = {};
        const auto socket = hitAreas->socketAt (p);
        const bool moved = p.getDistanceFrom (g.pressPoint) > wireDropThreshold;
        const Card* target = socket.card >= 0 && ! socket.isOutput ? &cards[(size_t) socket.card] : nullptr;
        const int inputKind = target != nullptr ? target->inputs[(size_t) socket.index].kind : -1;

        if (target != nullptr && target->id != finished.fromCard
            && (inputKind == anyKind || inputKind == finished.kind))
        {
            // A wire put back on the input it was picked up from changes nothing. Without this
            // test it would be disconnected and connected again.
            const bool same =
                finished.pickedUp && finished.picked.toCard == target->id && finished.picked.toPort == socket.index;

            if (! same)
            {
                // For a moved wire the old link goes first. Picking up A0 to B1 and dropping it on
                // C0 reports the disconnect of A0 to B1 and then the connect of A0 to C0.
                if (finished.pickedUp && callbacks.onDisconnect)
                    callbacks.onDisconnect (finished.picked);

                if (callbacks.onConnect)
                    callbacks.onConnect (finished.fromCard, finished.fromPort, target->id, socket.index);
            }
        }
        else if (target == nullptr && moved)
        {
            // Released away from any input, a picked-up wire is removed, while a new one is
            // offered with its desktop position. An input of the wrong kind doesn't come here, so
            // a wire dropped there stays as it was. Nor does a move of 6 px or less.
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

        // The label under the pointer now must equal the one pressed, so sliding off cancels. The
        // match with a fresh hit also shows that the kept index fits the present cards.
        if (hitAreas->portMenuAt (p) == label && callbacks.onPortMenu)
            callbacks.onPortMenu (cards[(size_t) label.card].id, label.index, label.isOutput,
                                  hitAreas->toScreenArea (hitAreas->portMenuBounds (cards[(size_t) label.card],
                                                                                    label.index, label.isOutput)));

        return;
    }

    if (const int item = std::exchange (g.pressedToolbarItem, -1); item >= 0)
    {
        // Brightness is reported wherever the pointer ends up, because the value was already set
        // while dragging. Other items need the release on the same item.
        if (item == 11)
        {
            if (callbacks.onBrightnessChanged)
                callbacks.onBrightnessChanged (brightness);
        }
        else if (hitAreas->toolbarItemAt (p) == item)
        {
            pointerGestures->runToolbarItem (item);
        }

        return;
    }

    const auto idAt = [this] (int index) { return index >= 0 ? cards[(size_t) index].id : juce::String(); };

    if (const auto id = std::exchange (g.pressedActionCard, {}); id.isNotEmpty())
    {
        // The id is looked up afresh under the pointer, so a button still works if its card has
        // moved to another index since the press.
        if (idAt (hitAreas->actionButtonAt (p)) == id && callbacks.onCardAction)
            callbacks.onCardAction (id);

        return;
    }

    if (const auto id = std::exchange (g.pressedSwapCard, {}); id.isNotEmpty())
    {
        // The button's corners are converted one by one, which scales its area with the zoom
        // before it is turned into desktop coordinates.
        if (const int i = hitAreas->swapButtonAt (p); idAt (i) == id && callbacks.onCardSwap)
            callbacks.onCardSwap (
                id, hitAreas->toScreenArea (
                        { toScreen (LoomworkCardGeometry::swapButtonBounds (cards[(size_t) i]).getPosition()),
                          toScreen (LoomworkCardGeometry::swapButtonBounds (cards[(size_t) i]).getBottomRight()) }));

        return;
    }

    if (const auto cell = std::exchange (g.pressedCell, {}); cell.card >= 0)
    {
        if (sameCell (hitAreas->cellAt (p), cell) && callbacks.onCellClicked)
            callbacks.onCellClicked (cards[(size_t) cell.card].id, cell.index);

        return;
    }

    pointerGestures->releaseCards();
}

// Ends a press on a card or the empty canvas in one of four ways: a group move, a drop onto
// another card, a click that selects, or a finished move. Group moves and drops are tested first,
// because they too leave movingCards set.
void LoomworkCanvas::Pointer::releaseCards()
{
    auto& g = canvas.gesture;
    const bool pressedValid =
        canvas.cardDrag.pressedCard >= 0 && canvas.cardDrag.pressedCard < (int) canvas.cards.size();

    if (g.groupMove && pressedValid)
    {
        const auto& pressed = canvas.cards[(size_t) canvas.cardDrag.pressedCard];
        const auto start = g.groupMoveStarts.find (pressed.id);
        // The distance must be taken before the loop below puts the cards back. A pressed card
        // that went from (100, 100) to (140, 90) gives (40, -10), and that one offset stands for
        // the whole group.
        const auto delta = start != g.groupMoveStarts.end()
                               ? juce::Point<float> (pressed.x, pressed.y) - start->second.position
                               : juce::Point<float>();
        std::vector<juce::String> ids;

        // The page performs the move; until its next picture the cards stand where they were
        for (const auto& [id, record] : g.groupMoveStarts)
        {
            if (const int i = canvas.cardIndex (id); i >= 0)
            {
                canvas.cards[(size_t) i].x = record.position.x;
                canvas.cards[(size_t) i].y = record.position.y;
            }

            // dragCards wrote a saved place for each moved card. The former one is restored, or
            // the entry is removed if there was none.
            if (record.hadSaved)
                canvas.cardDrag.savedPositions[id] = record.saved;
            else
                canvas.cardDrag.savedPositions.erase (id);

            ids.push_back (id);
        }

        g.groupMoveStarts.clear();

        // The limit of 2 is in canvas units, unlike the 4 px that start a drag. At zoom 2.5 a drag
        // of 5 px is just 2 units and isn't reported.
        if (canvas.cardDrag.movingCards && delta.getDistanceFromOrigin() > 2.0f && canvas.callbacks.onGroupMoved)
            canvas.callbacks.onGroupMoved (ids, delta);
    }
    else if (g.swapTarget >= 0 && g.swapTarget < (int) canvas.cards.size() && pressedValid)
    {
        auto& dragged = canvas.cards[(size_t) canvas.cardDrag.pressedCard];
        // A drop onto another card isn't a move, so the dragged card goes back to where it
        // started, along with its saved place. The listener decides what the drop does.
        dragged.x = g.dragStartPosition.x;
        dragged.y = g.dragStartPosition.y;

        if (g.dragHadSavedPosition)
            canvas.cardDrag.savedPositions[dragged.id] = g.dragStartPosition;
        else
            canvas.cardDrag.savedPositions.erase (dragged.id);

        if (canvas.callbacks.onCardDroppedOnto)
            canvas.callbacks.onCardDroppedOnto (dragged.id, canvas.cards[(size_t) g.swapTarget].id);
    }
    else if (pressedValid && ! canvas.cardDrag.movingCards && canvas.cardDrag.movingIds.empty())
    {
        // A click without a drag leaves only this card selected. If it was pressed as part of a
        // larger selection, movingIds isn't empty and the selection stays.
        canvas.selectedIds = { canvas.cards[(size_t) canvas.cardDrag.pressedCard].id };
    }
    else if (pressedValid && canvas.cardDrag.movingCards)
    {
        // Listeners hear of a move once per card, at the end of the drag and not during it. The
        // pressed card is reported first, then those that came along.
        const auto report = [this] (const Card& card)
        {
            canvas.cardDrag.lastPositions[card.id] = { card.x, card.y };

            if (canvas.callbacks.onCardMoved)
                canvas.callbacks.onCardMoved (card.id, { card.x, card.y });
        };

        report (canvas.cards[(size_t) canvas.cardDrag.pressedCard]);

        for (const auto& [id, offset] : canvas.cardDrag.movingIds)
            if (const auto* card = canvas.findCard (id))
                report (*card);
    }

    // The shared state goes back to rest after each of the outcomes, so the next press starts from
    // nothing.
    canvas.cardDrag.movingCards = false;
    canvas.cardDrag.pressedCard = -1;
    g.pressedToolbarItem = -1;
    g.pressedActionCard = {};
    g.swapTarget = -1;
    g.dragStarted = false;
    g.groupMove = false;
}

//==============================================================================
void LoomworkCanvas::Pointer::releaseRightButton (juce::Point<float> p, juce::Point<int> screen)
{
    // Picks the menu for the innermost thing under the pointer: zones, then pads, cells and wires,
    // and last the card or canvas. A match ends the search even if its callback isn't set, so the
    // general menu doesn't appear in its place.
    if (LoomworkCanvasZoneGestures::releaseRight (canvas, p))
        return;

    if (const auto pad = canvas.hitAreas->padAt (p); pad.card >= 0)
    {
        if (canvas.callbacks.onPadMenu)
            canvas.callbacks.onPadMenu (canvas.cards[(size_t) pad.card].id, pad.index, screen);
    }
    else if (const auto cell = canvas.hitAreas->cellAt (p); cell.card >= 0)
    {
        if (canvas.callbacks.onCellMenu)
            canvas.callbacks.onCellMenu (canvas.cards[(size_t) cell.card].id, cell.index, screen);
    }
    else if (const int wire = canvas.hitAreas->linkAt (p); wire >= 0)
    {
        if (canvas.callbacks.onWireMenu)
            canvas.callbacks.onWireMenu (canvas.links[(size_t) wire], screen);
    }
    else if (canvas.callbacks.onContextMenu)
    {
        // An empty id tells the listener that the menu was opened on the canvas and not on a card.
        const int i = canvas.hitAreas->cardAt (canvas.toCanvas (p));
        canvas.callbacks.onContextMenu (screen, i >= 0 ? canvas.cards[(size_t) i].id : juce::String());
    }
}

void LoomworkCanvas::Pointer::runToolbarItem (int item)
{
    // The buttons have no pointer position to zoom about, so the middle of the canvas stays in
    // place.
    const auto centre = canvas.getLocalBounds().toFloat().getCentre();

    switch (item)
    {
        case 0:
            // About 1 / 1.2, so that "-" undoes one step of "+" unless a zoom limit was reached.
            canvas.zoomAt (centre, 0.8333333f);
            break;
        case 1:
            // The factor cancels the present zoom: at 0.5 it is 2, which brings the zoom to 1.
            canvas.zoomAt (centre, 1.0f / canvas.viewState.zoom);
            break;
        case 2:
            canvas.zoomAt (centre, 1.2f);
            break;
        case 3:
            canvas.fitToCards();
            break;
        case 4:
            if (canvas.callbacks.onAddMenu)
                canvas.callbacks.onAddMenu (canvas.hitAreas->toScreenArea (canvas.hitAreas->toolbarItemBounds (4)));
            break;
        case 5:
            // Cleared first, so the places kept from earlier drags are gone by the time the
            // listener tidies.
            canvas.cardDrag.savedPositions.clear();

            if (canvas.callbacks.onTidy)
                canvas.callbacks.onTidy();
            break;
        case 7:
            // The listener is given flowOn as it stands after the call, not the value asked for.
            canvas.setLiveDisplay (! canvas.flowOn);

            if (canvas.callbacks.onFlowToggled)
                canvas.callbacks.onFlowToggled (canvas.flowOn);
            break;
        case 8:
        case 9:
        case 10:
            // Items 8 to 10 become styles 0 to 2, so the three ids have to stay consecutive.
            canvas.setBackgroundStyle (item - 8);

            if (canvas.callbacks.onBackgroundChanged)
                canvas.callbacks.onBackgroundChanged (canvas.backgroundStyle);

            canvas.repaint();
            break;
        default:
            // Brightness doesn't come through here, since the mouse handlers deal with item 11
            // themselves.
            break;
    }
}

//==============================================================================
bool LoomworkCanvas::isInterestedInFileDrag (const juce::StringArray& files)
{
    // One matching file is enough, and only the name's ending is looked at, in upper or lower
    // case. The file itself isn't opened.
    return std::any_of (
        files.begin(), files.end(),
        [] (const juce::String& f)
        { return juce::File::createFileWithoutCheckingPath (f).hasFileExtension (".wav;.aif;.aiff;.flac;.mp3;.ogg"); });
}

void LoomworkCanvas::filesDropped (const juce::StringArray& files, int x, int y)
{
    // The whole list goes to the pad under the drop point. A drop elsewhere on the canvas does
    // nothing.
    if (const auto pad = hitAreas->padAt ({ (float) x, (float) y }); pad.card >= 0 && callbacks.onFilesDroppedOnPad)
        callbacks.onFilesDroppedOnPad (cards[(size_t) pad.card].id, pad.index, files);
}

} // namespace velmora::ui
