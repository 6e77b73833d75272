/*
 * Turns key presses on the rack page into undo, redo, clipboard and grouping edits. A key goes to
 * handleKey, which tries the card keys before the undo keys and returns false for one it does not
 * use. The clipboard works on card ids but needs to know where the cards lie, so clipboardView
 * gathers that from the page first. Edits that make cards give back their ids, which
 * selectNewCards turns into the new selection.
 */
#include "ui/editor/loomwork/LoomworkPageKeys.h"

#include "processor/plugin/loomwork/LoomworkActions.h"
#include "processor/plugin/shell/ProcessorRacks.h"
#include "processor/plugin/sides/EditorSide.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/rack/LoomworkPage.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

LoomworkPageKeys::LoomworkPageKeys (VelmoraAudioProcessorEditor& e, LoomworkPage& p, LoomworkActions& a)
    : editor (e)
    , page (p)
    , actions (a)
{
    keySource = &p;
    keySource->addKeyListener (this);
}

LoomworkPageKeys::~LoomworkPageKeys()
{
    // The pointer turns null by itself if the page is deleted first, and then there is no listener
    // left to remove.
    if (keySource != nullptr)
        keySource->removeKeyListener (this);
}

bool LoomworkPageKeys::handleKey (const juce::KeyPress& key)
{
    if (handleCardKey (key))
        return true;

    const auto mods = key.getModifiers();

    // Shift is let through because it chooses redo, while Alt rules the key out. Lowering the key
    // code lets both 'Z' and 'z' match.
    if (! mods.isCommandDown() || mods.isAltDown()
        || juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) key.getKeyCode()) != 'z')
        return false;

    const bool redo = mods.isShiftDown();

    // The key counts as handled even when there is nothing to undo, so it is not passed on to
    // other listeners.
    if (! editor.getSide().getRacks().undoRackEdit (redo))
        editor.getServices().showStatus (redo ? "Nothing to redo in the rack" : "Nothing to undo in the rack", 4000);

    return true;
}

LoomworkClipboard::PageView LoomworkPageKeys::clipboardView (const juce::StringArray& cardIds) const
{
    LoomworkClipboard::PageView view;
    // A non-empty module path means the page is showing the inside of a module.
    view.insideModule = ! page.getModulePath().empty();

    for (const auto& id : cardIds)
        view.positions[id] = page.getCardPosition (id);

    view.selectionHeight = page.getCardsBounds (cardIds).getHeight();
    return view;
}

void LoomworkPageKeys::selectNewCards (const juce::StringArray& cardIds)
{
    if (cardIds.isEmpty())
        return;

    // The page has to read a new snapshot first: the cards were only just made, and it can select
    // them only once it knows them.
    page.pollSnapshot();
    page.selectCards (cardIds);
}

bool LoomworkPageKeys::duplicateCards (const juce::StringArray& cardIds, juce::Point<float> offset, bool placeBelow)
{
    juce::StringArray made;
    const auto done =
        actions.getClipboard().duplicateCards (cardIds, offset, placeBelow, clipboardView (cardIds), made);
    // An edit that made no cards leaves this list empty, and the old selection then stays.
    selectNewCards (made);
    return done;
}

void LoomworkPageKeys::groupSelectedCards()
{
    // Only the graph's node cards (G...) go into a module; a layer, output or lane card is not one of them.
    juce::StringArray nodes;

    for (const auto& id : page.getSelectedCardIds())
        if (id.startsWith ("G"))
            nodes.add (id);

    juce::String message;
    const auto module =
        editor.getSide().getRacks().getRackCommands().groupRackNodesIntoModule (nodes, "Module", message);

    // An empty id means no module was made. The selection stays as it was, and the reason is shown
    // if one was given.
    if (module.isEmpty())
    {
        if (message.isNotEmpty())
            editor.getServices().showStatus ("Loomwork: " + message, 4000);

        return;
    }

    selectNewCards ({ module });
}

bool LoomworkPageKeys::handleCardKey (const juce::KeyPress& key)
{
    const auto mods = key.getModifiers();

    // Ctrl+Shift+Z is turned away here. Ctrl+Z passes but matches no letter below, so both end up
    // at the undo test in handleKey.
    if (! mods.isCommandDown() || mods.isShiftDown() || mods.isAltDown())
        return false;

    const auto letter = juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) key.getKeyCode());

    if (letter == 'c')
    {
        const auto selected = page.getSelectedCardIds();
        return actions.getClipboard().copyCards (selected, clipboardView (selected));
    }

    if (letter == 'v')
    {
        auto& canvas = page.getCanvas();
        const auto mouse = canvas.getMouseXYRelative().toFloat();
        std::optional<juce::Point<float>> at;

        // The left and top edges count as inside, the right and bottom ones do not: on a canvas
        // 800 wide, x = 0 is in and x = 800 is out. With the mouse outside, no point is set and
        // pasteCards gets an empty position.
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
        // The offset is left at zero because true asks for the copies to be placed below the
        // cards.
        duplicateCards (page.getSelectedCardIds(), {}, true);
        return true;
    }

    if (letter == 'g')
    {
        groupSelectedCards();
        return true;
    }

    return false;
}

} // namespace velmora::ui
