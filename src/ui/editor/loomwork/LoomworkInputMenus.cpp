/*
 * Connects the rack actions' input hooks to the things on screen: menus go through the page's
 * host, curves open over the whole editor and parameter searches use the page's picker. The
 * choices themselves are built and applied by the layer inputs, so this code mostly passes on the
 * context and the chosen id.
 */
#include "ui/editor/loomwork/LoomworkInputMenus.h"

#include "processor/plugin/loomwork/LoomworkActions.h"
#include "ui/editor/loomwork/LoomworkInputCurve.h"
#include "ui/editor/loomwork/LoomworkMenuPopup.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/rack/LoomworkPage.h"
#include "ui/rack/page/LoomworkPageHost.h"

#include <algorithm>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

LoomworkInputMenus::LoomworkInputMenus (VelmoraAudioProcessorEditor& e, LoomworkPage& p, LoomworkActions& a,
                                        LoomworkPageHost& h)
    : editor (e)
    , page (p)
    , actions (a)
    , host (h)
    , inputCurve (std::make_unique<LoomworkInputCurve> (a.getInputs()))
{
    // Comes after the curve member is built, because the edit hook uses it without a null check.
    installHooks();
}

LoomworkInputMenus::~LoomworkInputMenus() = default;

void LoomworkInputMenus::installHooks()
{
    auto& h = actions.hooks;
    auto& inputs = actions.getInputs();

    // The hook knows just the layer and the source, so slot and route type are passed as -1.
    h.showInputMenu = [this] (int layer, int source) { showInputMenu (layer, -1, source, -1, loomworkMouseArea()); };
    // The curve becomes a child of the editor, so the page's bounds are converted to the editor's
    // coordinates first.
    h.editInputCurve = [this] (int layer, int route)
    { inputCurve->open (editor, editor.getLocalArea (&page, page.getLocalBounds()), layer, route); };
    h.learnedPendingSource = [this] (int layer, int parameter, const juce::String& name) {
        host.onPendingDest (layer, { 0, parameter, 1, name });
    };

    // The layer menu's Keys submenu: its own item 100 (the key line's input) keeps that id, so the lowest key C-1
    // is left to "All keys" there
    h.fillNoteFilterMenu = [&inputs] (int layer, bool velocities, LoomworkMenu& menu)
    {
        LoomworkMenu keys, levels;
        inputs.addNoteRangeItems (layer, keys, levels);

        // Looks one level down, into the submenus: an item with id 100 directly in keys would
        // stay.
        for (auto& item : keys.items)
            item.items.erase (std::remove_if (item.items.begin(), item.items.end(),
                                              [] (const LoomworkMenu::Item& i) { return i.id == 100; }),
                              item.items.end());

        menu = velocities ? std::move (levels) : std::move (keys);
    };
    // The channel choice is tried first, and the note range sees the id only when that returns
    // false. The result tells the caller whether either took it.
    h.handleNoteFilterItem = [&inputs] (int layer, int id)
    { return inputs.applyChannelChoice (layer, id) || inputs.applyNoteRangeChoice (layer, id); };

    inputs.openPicker =
        [this] (const juce::String& title, const juce::StringArray& names, std::function<void (int)> onPick)
    {
        auto& picker = page.getParamPicker();
        // Set before opening, so a pick goes to this request and not to the previous one.
        picker.onPick = std::move (onPick);
        picker.open (title, names, "Search parameters (cutoff, macro, reverb...)", "No parameter matches");
    };
}

void LoomworkInputMenus::showInputMenu (int layer, int slot, int source, int routeType, juce::Rectangle<int> area)
{
    // The result is handled with the same four values the menu was built from, so an id is read in
    // the context it was offered in.
    host.showMenu (actions.getInputs().buildInputMenu (layer, slot, source, routeType), area,
                   [this, layer, slot, source, routeType] (int id)
                   { actions.getInputs().handleInputMenuResult (layer, slot, source, routeType, id); });
}

} // namespace velmora::ui
