/*
 * Shows the menus for a layer's inputs, note filters and channels, and opens the input curve
 * editor and the parameter picker. The menus are built by the inputs object, which also carries
 * out the picks; the methods here only supply the area and remember what the menu was for.
 * installInputHooks must run first, since it creates the curve editor and gives the inputs object
 * its picker.
 */
#include "ui/editor/LoomworkPageBridge.h"

#include "ui/editor/VelmoraAudioProcessorEditor.h"
#include "ui/editor/loomwork/LoomworkInputCurve.h"
#include "ui/rack/LoomworkPage.h"

#include <algorithm>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void LoomworkPageBridge::installInputHooks()
{
    auto& h = actions.hooks;
    auto& inputs = actions.getInputs();
    inputCurve = std::make_unique<LoomworkInputCurve> (inputs);

    // This hook knows only the source, so slot and route type are passed as -1, and the menu opens
    // at the mouse.
    h.showInputMenu = [this] (int layer, int source) { showInputMenu (layer, -1, source, -1, mouseArea()); };
    h.editInputCurve = [this] (int layer, int route)
    { inputCurve->open (editor, editor.getLocalArea (&page, page.getLocalBounds()), layer, route); };
    h.learnedPendingSource = [this] (int layer, int parameter, const juce::String& name) {
        onPendingDest (layer, { 0, parameter, 1, name });
    };

    // The layer menu's Keys submenu: its own item 100 (the key line's input) keeps that id, so the lowest key C-1
    // is left to "All keys" there
    h.fillNoteFilterMenu = [&inputs] (int layer, bool velocities, LoomworkMenu& menu)
    {
        // One call fills both menus, and the flag then picks which one is handed over; the other
        // is dropped.
        LoomworkMenu keys, levels;
        inputs.addNoteRangeItems (layer, keys, levels);

        // Only entries one level down are removed. An item with id 100 at the top level of keys
        // would stay.
        for (auto& item : keys.items)
            item.items.erase (std::remove_if (item.items.begin(), item.items.end(),
                                              [] (const LoomworkMenu::Item& i) { return i.id == 100; }),
                              item.items.end());

        menu = velocities ? std::move (levels) : std::move (keys);
    };
    // The id is offered to the channel choices first and to the note ranges only if those decline
    // it. The result is false when neither takes it.
    h.handleNoteFilterItem = [&inputs] (int layer, int id)
    { return inputs.applyChannelChoice (layer, id) || inputs.applyNoteRangeChoice (layer, id); };

    // The picker belongs to the page and is shared with the effect search, so its callback is
    // replaced each time before it opens.
    inputs.openPicker =
        [this] (const juce::String& title, const juce::StringArray& names, std::function<void (int)> onPick)
    {
        auto& picker = page.getParamPicker();
        picker.onPick = std::move (onPick);
        picker.open (title, names, "Search parameters (cutoff, macro, reverb...)", "No parameter matches");
    };
}

void LoomworkPageBridge::showInputMenu (int layer, int slot, int source, int routeType, juce::Rectangle<int> area)
{
    // The same four values build the menu and interpret its answer, because an id has meaning only
    // for the menu it came from.
    showMenu (actions.getInputs().buildInputMenu (layer, slot, source, routeType), area,
              [this, layer, slot, source, routeType] (int id)
              { actions.getInputs().handleInputMenuResult (layer, slot, source, routeType, id); });
}

void LoomworkPageBridge::onInputMenu (int layer, int slot, int source, juce::Rectangle<int> area)
{
    showInputMenu (layer, slot, source, -1, area);
}

void LoomworkPageBridge::onInputRouteMenu (int layer, int routeType, int slot, juce::Rectangle<int> area)
{
    // Route types 0 to 3 have a menu; any other, such as 4 or -1, shows nothing. The source is -1
    // because the route is found by type and slot.
    if (routeType >= 0 && routeType <= 3)
        showInputMenu (layer, slot, -1, routeType, area);
}

void LoomworkPageBridge::onAddInputMenu (int layer, juce::Rectangle<int> area)
{
    showMenu (actions.getInputs().buildAddInputMenu (layer), area,
              [this, layer] (int id) { actions.getInputs().handleAddInputResult (layer, id); });
}

void LoomworkPageBridge::onAddInputRoute (int layer, int routeType, int source, int slot)
{
    actions.getInputs().routeExpressionInput (layer, routeType, source, slot);
}

void LoomworkPageBridge::onEditInputCurve (int layer, int route)
{
    // Goes through the hook and not straight to the curve editor, so a replaced hook is respected
    // and an unset one does nothing.
    if (actions.hooks.editInputCurve)
        actions.hooks.editInputCurve (layer, route);
}

void LoomworkPageBridge::onNoteFilterMenu (int layer, juce::Rectangle<int> area)
{
    showMenu (actions.getInputs().buildNoteFilterMenu (layer), area,
              [this, layer] (int id) { actions.getInputs().handleNoteFilterResult (layer, id); });
}

void LoomworkPageBridge::onLayerChannelsMenu (int layer, juce::Rectangle<int> area)
{
    showMenu (actions.getInputs().buildChannelsMenu (layer), area,
              [this, layer] (int id) { actions.getInputs().handleChannelsResult (layer, id); });
}

} // namespace velmora::ui
