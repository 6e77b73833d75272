/*
 * Opens the effect search, the effect menus and the effect windows for the rack. A request for a
 * slot leads to the page's picker, and the picked row is turned back into a plugin path and handed
 * to the effect actions. Windows for inserted effects and for effects on module nodes share one
 * window manager, but find their instance in different ways. installEffectHooks creates that
 * manager and must run before a window is opened.
 */
#include "ui/editor/LoomworkPageBridge.h"

#include "processor/platform/PluginGuard.h"
#include "processor/plugin/EditorSide.h"
#include "processor/plugin/ProcessorRacks.h"
#include "ui/editor/VelmoraAudioProcessorEditor.h"
#include "ui/editor/loomwork/LoomworkEffectWindows.h"
#include "ui/rack/LoomworkPage.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void LoomworkPageBridge::installEffectHooks()
{
    effectWindows = std::make_unique<LoomworkEffectWindows> (editor.getSide().getRacks());

    // Other parts of the rack ask for an effect through this hook, so layers, outputs and per-note
    // inserts share one search.
    actions.hooks.describeEffectSlot = [this] (int target, int slot, bool perNote)
    { describeEffectSlot (target, slot, perNote); };
    actions.hooks.showEffectSearch = [this]
    {
        showEffectSearch ("An effect any layer can feed  (wire layers in; a second source into its sidechain)",
                          [this] (const juce::String& path) { actions.addFreeEffect (path); });
    };
    actions.getEffectActions().openEffectWindow = [this] (int target, int index)
    { openInsertEffectWindow (target, index); };
}

void LoomworkPageBridge::showEffectSearch (const juce::String& title, std::function<void (const juce::String&)> onPick)
{
    const auto list = actions.getEffectActions().listEffects();
    // The picker answers with a row number, so the paths listed now are kept with the callback. A
    // later change to the effect list can't shift which path a row means.
    auto paths = std::make_shared<juce::StringArray> (list.paths);
    juce::WeakReference<LoomworkPageBridge> safe (this);
    auto& picker = page.getParamPicker();
    picker.onPick = [safe, paths, onPick = std::move (onPick)] (int item)
    {
        // A row outside the list is ignored, as is an answer that arrives after the bridge is
        // gone. With 40 paths, rows 0 to 39 are valid.
        if (safe.get() != nullptr && onPick && juce::isPositiveAndBelow (item, paths->size()))
            onPick ((*paths)[item]);
    };
    picker.open (title, list.rows, "Search your effects (EQ, reverb, delay...)",
                 "No effect matches - DEEP SCAN in the synth browser finds every installed effect");
    picker.setScanButtonsShown (false);
}

void LoomworkPageBridge::describeEffectSlot (int target, int slot, bool perNote)
{
    auto& effects = actions.getEffectActions();

    // Asked before the picker opens, so a target that can't take an effect never shows a search.
    if (! effects.canTakeEffect (target))
        return;

    // Target, slot and the per-note choice are captured by value, since the insert happens only
    // once a row is picked.
    showEffectSearch (LoomworkEffectActions::describeSlot (target, perNote),
                      [this, target, slot, perNote] (const juce::String& path)
                      { actions.getEffectActions().insertEffect (target, slot, path, perNote); });
}

void LoomworkPageBridge::showEffectMenu (int target, int index, juce::Rectangle<int> area)
{
    showMenu (actions.getEffectActions().buildEffectMenu (target, index), area,
              [this, target, index] (int id) { actions.getEffectActions().handleMenuResult (target, index, id); });
}

void LoomworkPageBridge::openInsertEffectWindow (int target, int index)
{
    auto& effects = actions.getEffectActions();
    const auto instance = effects.getInstance (target, index);

    if (instance == nullptr)
        return;

    const auto text = effects.describeWindow (target, index);
    // The instance goes in both as a plain pointer and as the handle that getInstance returned;
    // the node version below has no such handle to pass.
    const auto result =
        effectWindows->open (target, instance.get(), instance, text.title, text.header, text.subtitle, &editor);

    if (result == LoomworkEffectWindows::Result::noEditor)
        editor.getServices().showStatus ("This effect has no window", 2500);
}

// Returns false only when the path has no entry among the module effects. An entry without a
// plugin, or a plugin without a window, still returns true, so the result tells whether the node
// is known and not whether a window opened.
bool LoomworkPageBridge::openNodeEffectWindow (const juce::String& nodePath)
{
    auto& racks = editor.getSide().getRacks();
    juce::AudioProcessor* instance = nullptr;

    {
        const juce::ScopedLock sl (racks.getRackLock());
        const auto& nodeEffects = racks.routingCompiler.getModuleEffects();
        const auto it = nodeEffects.find (nodePath);

        if (it == nodeEffects.end())
            return false;

        instance = it->second.plugin.get();
    }

    if (instance == nullptr)
        return true;

    juce::String name;
    // The name is asked for through the plugin guard, as it runs the plugin's own code. It stays
    // empty if the call never assigns it.
    processor::pluginguard::call (*instance, "getName", [&] { name = instance->getName(); });
    const auto text = LoomworkEffectActions::describeNodeWindow (name);

    // A node effect has no layer or output target, so -1 is passed in that place.
    if (effectWindows->open (-1, instance, nullptr, text.title, text.header, text.subtitle, &editor)
        == LoomworkEffectWindows::Result::noEditor)
        editor.getServices().showStatus ("This effect has no window", 2500);

    return true;
}

void LoomworkPageBridge::onOpenEffectWindow (int target, int slot) { openInsertEffectWindow (target, slot); }

} // namespace velmora::ui
