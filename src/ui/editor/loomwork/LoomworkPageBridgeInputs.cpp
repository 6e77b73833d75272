/*
 * Turns the page's input, route, note filter and channel requests into calls on the actions'
 * inputs. The add, filter and channel menus are built there, and a pick goes back there with the
 * layer the menu was opened for. The input and route menus are left to parts.inputMenus, and a
 * curve is edited only when a hook for it is set.
 */
#include "ui/editor/loomwork/LoomworkPageBridge.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void LoomworkPageBridge::onInputMenu (int layer, int slot, int source, juce::Rectangle<int> area)
{
    parts.inputMenus.showInputMenu (layer, slot, source, -1, area);
}

void LoomworkPageBridge::onInputRouteMenu (int layer, int routeType, int slot, juce::Rectangle<int> area)
{
    // Only route types 0 to 3 open a menu. The test also keeps out -1, which onInputMenu passes to
    // the same method to say that no route type is given.
    if (routeType >= 0 && routeType <= 3)
        parts.inputMenus.showInputMenu (layer, slot, -1, routeType, area);
}

void LoomworkPageBridge::onAddInputMenu (int layer, juce::Rectangle<int> area)
{
    showMenu (actions->getInputs().buildAddInputMenu (layer), area,
              [this, layer] (int id) { actions->getInputs().handleAddInputResult (layer, id); });
}

void LoomworkPageBridge::onAddInputRoute (int layer, int routeType, int source, int slot)
{
    actions->getInputs().routeExpressionInput (layer, routeType, source, slot);
}

void LoomworkPageBridge::onEditInputCurve (int layer, int route)
{
    if (actions->hooks.editInputCurve)
        actions->hooks.editInputCurve (layer, route);
}

void LoomworkPageBridge::onNoteFilterMenu (int layer, juce::Rectangle<int> area)
{
    showMenu (actions->getInputs().buildNoteFilterMenu (layer), area,
              [this, layer] (int id) { actions->getInputs().handleNoteFilterResult (layer, id); });
}

void LoomworkPageBridge::onLayerChannelsMenu (int layer, juce::Rectangle<int> area)
{
    showMenu (actions->getInputs().buildChannelsMenu (layer), area,
              [this, layer] (int id) { actions->getInputs().handleChannelsResult (layer, id); });
}

} // namespace velmora::ui
