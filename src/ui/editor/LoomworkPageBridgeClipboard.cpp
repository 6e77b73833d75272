/*
 * Copies, pastes and duplicates rack cards between the page's canvas and the clipboard held by the
 * rack actions. Copy and duplicate send the card ids with a view of where those cards sit; paste
 * sends a drop point instead. Paste and duplicate report the ids they made, which then become the
 * selection.
 */
#include "ui/editor/LoomworkPageBridge.h"

#include "ui/rack/LoomworkPage.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

LoomworkClipboard::PageView LoomworkPageBridge::clipboardView (const juce::StringArray& cardIds) const
{
    LoomworkClipboard::PageView view;
    view.insideModule = ! page.getModulePath().empty();
    auto& canvas = page.getCanvas();
    std::optional<juce::Rectangle<float>> bounds;

    for (const auto& id : cardIds)
    {
        const auto* card = canvas.findCard (id);

        if (card == nullptr)
        {
            // An unknown id still gets an entry, far off the canvas, so positions holds every id
            // asked for. It skips the union below and so can't stretch the height.
            view.positions[id] = { -1000000.0f, -1000000.0f };
            continue;
        }

        view.positions[id] = { card->x, card->y };
        const auto rect = LoomworkCanvas::getCardRect (*card);
        bounds = bounds ? bounds->getUnion (rect) : rect;
    }

    // Height of the box around the found cards: one from y 100 to 160 and one from 200 to 260 give
    // 160. With no card found it is 0.
    view.selectionHeight = bounds ? bounds->getHeight() : 0.0f;
    return view;
}

void LoomworkPageBridge::selectNewCards (const juce::StringArray& cardIds)
{
    if (cardIds.isEmpty())
        return;

    // The ids name cards made a moment ago, so the page polls before the canvas is asked to select
    // them.
    page.pollSnapshot();
    page.getCanvas().selectCards (cardIds);
}

bool LoomworkPageBridge::duplicateCardsOnPage (const juce::StringArray& cardIds, juce::Point<float> offset,
                                               bool placeBelow)
{
    juce::StringArray made;
    const auto done =
        actions.getClipboard().duplicateCards (cardIds, offset, placeBelow, clipboardView (cardIds), made);
    selectNewCards (made);
    return done;
}

bool LoomworkPageBridge::onDuplicateCards (const juce::StringArray& cardIds, juce::Point<float> offset)
{
    return duplicateCardsOnPage (cardIds, offset, false);
}

bool LoomworkPageBridge::handleRackClipboardKey (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();

    if (! mods.isCommandDown() || mods.isShiftDown() || mods.isAltDown())
        return false;

    const auto letter = juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) key.getKeyCode());

    if (letter == 'c')
    {
        const auto selected = page.getSelectedCards();
        // The key counts as used only if copyCards says so, whereas paste and duplicate claim it
        // whatever came of them.
        return actions.getClipboard().copyCards (selected, clipboardView (selected));
    }

    if (letter == 'v')
    {
        auto& canvas = page.getCanvas();
        const auto mouse = canvas.getMouseXYRelative().toFloat();
        std::optional<juce::Point<float>> at;

        // Right and bottom edges are outside: on a canvas 800 wide, x 799 counts and 800 doesn't.
        // Off the canvas, the clipboard gets no point.
        if (mouse.x >= 0.0f && mouse.y >= 0.0f && mouse.x < (float) canvas.getWidth()
            && mouse.y < (float) canvas.getHeight())
            at = canvas.toCanvas (mouse);

        juce::StringArray made;
        actions.getClipboard().pasteCards (at, ! page.getModulePath().empty(), made);
        selectNewCards (made);
        return true;
    }

    if (letter == 'd')
    {
        // No offset is given here; the true asks for placement below instead.
        duplicateCardsOnPage (page.getSelectedCards(), {}, true);
        return true;
    }

    return false;
}

} // namespace velmora::ui
