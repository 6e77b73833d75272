/*
 * Opens the menus for module cards, for the nodes inside a module and for adding to one. Card,
 * node and macro menus carry data that their pick needs again, so the callback shares ownership of
 * the built menu until the user answers. The card menu's callback reaches the actions through a
 * weak pointer to the bridge; the others hold a reference to the module actions, which must
 * outlive the open menu.
 */
#include "ui/editor/loomwork/LoomworkPageBridge.h"

#include "processor/plugin/loomwork/LoomworkModuleActions.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

// Module cards and the menus inside an opened module: the menus come from the module actions, which carry out their
// picks; the bridge shows them (its hooks for the page, the roll and the macro names are in LoomworkPageBridge.cpp).

void LoomworkPageBridge::onModuleCardMenu (juce::Point<int> position, const juce::String& cardId)
{
    using Kind = LoomworkCardMenus::Kind;
    auto& cards = actions->cardMenus;
    const juce::Rectangle<int> area { position.x, position.y, 1, 1 };
    auto menu = std::make_shared<LoomworkCardMenus::CardMenu> (cards.buildCardMenu (cardId));

    // Effect cards and the add menu are shown by other methods, so they leave before the test for
    // an empty menu, which concerns only the menus shown here.
    if (menu->kind == Kind::effectCard)
        return parts.effectMenus.showEffectMenu (menu->number, menu->index, area);

    if (menu->kind == Kind::addMenu)
        return onAddMenu (area);

    if (menu->menu.isEmpty())
        return;

    juce::WeakReference<LoomworkPageBridge> safe (this);
    showMenu (menu->menu, area,
              [safe, menu] (int id)
              {
                  if (auto* bridge = safe.get())
                      bridge->actions->cardMenus.handleCardMenuResult (*menu, id);
              });
}

void LoomworkPageBridge::onModuleNodeMenu (const juce::String& defId, const juce::String& nodeId,
                                           const juce::String& instanceKey, juce::Point<int> position)
{
    auto& modules = actions->moduleActions;
    const juce::Rectangle<int> area { position.x, position.y, 1, 1 };

    // The node with the id "IN" gets the module's macro menu instead of a node menu. That menu is
    // built from the instance key's prefix, where the node menu takes the whole key.
    if (nodeId == "IN")
    {
        auto macros = std::make_shared<LoomworkModuleActions::MacroMenu> (
            modules.buildMacroMenu (defId, LoomworkModuleActions::instancePrefix (instanceKey)));
        showMenu (macros->menu, area, [&modules, macros] (int id) { modules.handleMacroMenuResult (*macros, id); });
        return;
    }

    auto node =
        std::make_shared<LoomworkModuleActions::NodeMenu> (modules.buildModuleNodeMenu (defId, nodeId, instanceKey));
    showMenu (node->menu, area, [&modules, node] (int id) { modules.handleModuleNodeResult (*node, id); });
}

void LoomworkPageBridge::onModuleAddMenu (const juce::String& defId, juce::Rectangle<int> area)
{
    auto& modules = actions->moduleActions;
    // The menu is built without the module's id. Only the pick needs it, so the callback keeps its
    // own copy of the string.
    showMenu (LoomworkModuleActions::buildModuleAddMenu(), area,
              [&modules, defId] (int id) { modules.handleModuleAddResult (defId, id); });
}

} // namespace velmora::ui
