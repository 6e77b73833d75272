/*
 * Links module cards, the nodes inside an opened module and their macros to menus, the piano roll
 * and dialogs. Requests from the module actions and card menus arrive through hooks set in
 * installModuleHooks. In the other direction, a click on a card or node builds a menu, shows it
 * and sends the picked id back with the same menu object, since the handler needs to know what was
 * offered.
 */
#include "ui/editor/LoomworkPageBridge.h"

#include "processor/plugin/LoomworkModuleActions.h"
#include "ui/editor/VelmoraAudioProcessorEditor.h"
#include "ui/rack/LoomworkPage.h"
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollCanvasServices.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

// Module cards, the menus inside an opened module and the macros: the menus come from the module actions, which
// carry out their picks; the bridge shows them and answers the hooks that need the page, the roll or a dialog.

void LoomworkPageBridge::installModuleHooks()
{
    auto& modules = actions.moduleActions;
    auto& h = modules.hooks;

    // Opening a module only changes the page's view value; no module data is touched.
    h.openModule = [this] (const juce::String& cardId, const juce::String& defId)
    { page.setViewValue (cardId, defId); };
    // The lane is shown through the RollCanvasServices interface of the piano roll, hence the
    // cast.
    h.showLaneInRoll = [this] (int laneId)
    { static_cast<RollCanvasServices&> (editor.getPianoRoll()).showCCLane (laneId); };
    h.pickEffect = [this] (const juce::String& title, std::function<void (const juce::String&)> onPick)
    { showEffectSearch (title, std::move (onPick)); };
    h.openEffectWindow = [this] (const juce::String& instanceKey) { openNodeEffectWindow (instanceKey); };

    h.askMacroName = [this] (const juce::String& defId, const juce::String& macroId, const juce::String& name)
    {
        // Passing true as the last argument of enterModalState hands the window's deletion to
        // JUCE, so nothing here may delete it.
        auto* window =
            new juce::AlertWindow ("Rename macro", "Its name on the module card.", juce::MessageBoxIconType::NoIcon);
        window->addTextEditor ("name", name, "Name");
        // Return gives 1 and Escape gives 0, the same as the buttons. The callback renames on 1
        // alone.
        window->addButton ("Rename", 1, juce::KeyPress (juce::KeyPress::returnKey));
        window->addButton ("Cancel", 0, juce::KeyPress (juce::KeyPress::escapeKey));

        // The window is deleted after its callback has run.
        juce::WeakReference<LoomworkPageBridge> safe (this);
        window->enterModalState (true,
                                 juce::ModalCallbackFunction::create (
                                     [safe, window, defId, macroId] (int result)
                                     {
                                         // The bridge is checked as well as the result, because
                                         // the editor can close while the window is open. The name
                                         // field is read here, while the window still exists.
                                         if (auto* bridge = safe.get(); bridge != nullptr && result == 1)
                                             bridge->actions.moduleActions.renameMacro (
                                                 defId, macroId, window->getTextEditorContents ("name"));
                                     }),
                                 true);
    };

    auto& cards = actions.cardMenus.hooks;
    cards.openNodeWindow = [this] (const juce::String& nodeId) { onOpenNodeWindow (nodeId); };
    cards.showPianoRoll = [this] { onShowPianoRoll(); };
    cards.showOutputsGuide = [this] (const juce::String& guide)
    { editor.getServices().showAlert ("Loomwork outputs", guide); };

    // The Add menu's lane cards use the same macro lanes.
    actions.hooks.findFreeMacroLane = [&modules] { return modules.findFreeMacroLane(); };
    // The lane is requested with a starting value of 0. Both lane hooks use the same module
    // actions as the module menus.
    actions.hooks.ensureMacroLane = [&modules] (int lane, const juce::String& name)
    { modules.ensureMacroLane (lane, name, 0.0f); };
}

void LoomworkPageBridge::onModuleCardMenu (juce::Point<int> position, const juce::String& cardId)
{
    using Kind = LoomworkCardMenus::Kind;
    auto& cards = actions.cardMenus;
    const juce::Rectangle<int> area { position.x, position.y, 1, 1 };
    // Shared so that it outlives this call: the pick comes later and handleCardMenuResult needs
    // the menu that was shown.
    auto menu = std::make_shared<LoomworkCardMenus::CardMenu> (cards.buildCardMenu (cardId));

    // Kind is looked at before the emptiness test, because effect cards and the add menu are
    // passed on to other menus and don't depend on the items built here.
    if (menu->kind == Kind::effectCard)
        return onEffectCardMenu (menu->number, menu->index, position);

    if (menu->kind == Kind::addMenu)
        return onAddMenu (area);

    // A card with nothing to offer opens no menu.
    if (menu->menu.isEmpty())
        return;

    juce::WeakReference<LoomworkPageBridge> safe (this);
    showMenu (menu->menu, area,
              [safe, menu] (int id)
              {
                  if (auto* bridge = safe.get())
                      bridge->actions.cardMenus.handleCardMenuResult (*menu, id);
              });
}

void LoomworkPageBridge::onEffectCardMenu (int target, int slot, juce::Point<int> position)
{
    showEffectMenu (target, slot, { position.x, position.y, 1, 1 });
}

// The menu depends on the node: the one with id "IN" gets the module's macros and any other gets
// the node menu. Both are kept in a shared pointer until the pick arrives.
void LoomworkPageBridge::onModuleNodeMenu (const juce::String& defId, const juce::String& nodeId,
                                           const juce::String& instanceKey, juce::Point<int> position)
{
    auto& modules = actions.moduleActions;
    const juce::Rectangle<int> area { position.x, position.y, 1, 1 };

    if (nodeId == "IN")
    {
        // The macro menu gets a prefix derived from the instance key, and not the key itself.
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
    // The menu is the same for every module, so only the answer needs the definition id.
    auto& modules = actions.moduleActions;
    showMenu (LoomworkModuleActions::buildModuleAddMenu(), area,
              [&modules, defId] (int id) { modules.handleModuleAddResult (defId, id); });
}

} // namespace velmora::ui
