/*
 * Connects the rack's requests for effects to the search picker, the effect menu and the plugin
 * windows. The constructor puts callbacks into actions; a request to place an effect then opens
 * the picker, and the chosen path goes on to the action that asked for it. Lists, texts and
 * changes to the rack come from LoomworkEffectActions, while windows opens the plugins' own
 * editors.
 */
#include "ui/editor/loomwork/LoomworkEffectMenus.h"

#include "processor/platform/PluginGuard.h"
#include "processor/plugin/loomwork/LoomworkActions.h"
#include "processor/plugin/shell/ProcessorRacks.h"
#include "processor/plugin/sides/EditorSide.h"
#include "ui/editor/loomwork/LoomworkEffectWindows.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/rack/LoomworkPage.h"
#include "ui/rack/page/LoomworkPageHost.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

LoomworkEffectMenus::LoomworkEffectMenus (VelmoraAudioProcessorEditor& e, LoomworkPage& p, LoomworkActions& a,
                                          LoomworkPageHost& h)
    : editor (e)
    , page (p)
    , actions (a)
    , host (h)
    , windows (std::make_unique<LoomworkEffectWindows> (e.getSide().getRacks()))
{
    // The hooks hold a plain this, so actions must not fire them once this object is gone.
    installHooks();
}

// Defaulted here because the unique_ptr needs the complete LoomworkEffectWindows to delete it.
LoomworkEffectMenus::~LoomworkEffectMenus() = default;

void LoomworkEffectMenus::installHooks()
{
    actions.hooks.describeEffectSlot = [this] (int target, int slot, bool perNote)
    { describeEffectSlot (target, slot, perNote); };
    actions.hooks.showEffectSearch = [this]
    {
        showEffectSearch ("An effect any layer can feed  (wire layers in; a second source into its sidechain)",
                          [this] (const juce::String& path) { actions.addFreeEffect (path); });
    };
    actions.getEffectActions().openEffectWindow = [this] (int target, int index)
    { openInsertEffectWindow (target, index); };

    // A module's effect search and its effect cards' windows are the rack's own
    auto& modules = actions.moduleActions.hooks;
    modules.pickEffect = [this] (const juce::String& title, std::function<void (const juce::String&)> onPick)
    { showEffectSearch (title, std::move (onPick)); };
    modules.openEffectWindow = [this] (const juce::String& instanceKey) { openNodeEffectWindow (instanceKey); };
}

void LoomworkEffectMenus::showEffectSearch (const juce::String& title, std::function<void (const juce::String&)> onPick)
{
    const auto list = actions.getEffectActions().listEffects();
    // A copy of the paths as listed now: the picker gives back a row number, which has to be
    // looked up in the list it showed, even if the installed effects change meanwhile.
    auto paths = std::make_shared<juce::StringArray> (list.paths);
    juce::WeakReference<LoomworkEffectMenus> safe (this);
    auto& picker = page.getParamPicker();
    picker.onPick = [safe, paths, onPick = std::move (onPick)] (int item)
    {
        // The picker is the page's and may call after this object is gone; onPick may capture
        // this, so safe is tested first. The range test turns away a negative or too large row.
        if (safe.get() != nullptr && onPick && juce::isPositiveAndBelow (item, paths->size()))
            onPick ((*paths)[item]);
    };
    picker.open (title, list.rows, "Search your effects (EQ, reverb, delay...)",
                 "No effect matches - DEEP SCAN in the synth browser finds every installed effect");
    picker.setScanButtonsShown (false);
}

void LoomworkEffectMenus::describeEffectSlot (int target, int slot, bool perNote)
{
    auto& effects = actions.getEffectActions();

    if (! effects.canTakeEffect (target))
        return;

    showEffectSearch (LoomworkEffectActions::describeSlot (target, perNote),
                      [this, target, slot, perNote] (const juce::String& path)
                      { actions.getEffectActions().insertEffect (target, slot, path, perNote); });
}

void LoomworkEffectMenus::showEffectMenu (int target, int index, juce::Rectangle<int> area)
{
    // The same target and index build the menu and handle its result, so the id is read against
    // the slot the menu was opened for.
    host.showMenu (actions.getEffectActions().buildEffectMenu (target, index), area,
                   [this, target, index] (int id) { actions.getEffectActions().handleMenuResult (target, index, id); });
}

void LoomworkEffectMenus::openInsertEffectWindow (int target, int index)
{
    auto& effects = actions.getEffectActions();
    const auto instance = effects.getInstance (target, index);

    if (instance == nullptr)
        return;

    const auto text = effects.describeWindow (target, index);
    const auto result =
        windows->open (target, instance.get(), instance, text.title, text.header, text.subtitle, &editor);

    if (result == LoomworkEffectWindows::Result::noEditor)
        editor.getServices().showStatus ("This effect has no window", 2500);
}

// False means only that no module effect has this path. An entry without a plugin, or a plugin
// without a window, still gives true, so the result does not tell whether a window opened.
bool LoomworkEffectMenus::openNodeEffectWindow (const juce::String& nodePath)
{
    auto& racks = editor.getSide().getRacks();
    juce::AudioProcessor* instance = nullptr;

    {
        // The rack lock covers the lookup alone and is released before any call into the plugin,
        // which may take long.
        const juce::ScopedLock sl (racks.getRackLock());
        const auto& nodeEffects = racks.routingCompiler.getModuleEffects();
        const auto it = nodeEffects.find (nodePath);

        if (it == nodeEffects.end())
            return false;

        instance = it->second.plugin.get();
    }

    if (instance == nullptr)
        return true;

    // Filled in only inside the guarded call; if that call does not get so far, the name stays
    // empty.
    juce::String name;
    processor::pluginguard::call (*instance, "getName", [&] { name = instance->getName(); });
    const auto text = LoomworkEffectActions::describeNodeWindow (name);

    if (windows->open (-1, instance, nullptr, text.title, text.header, text.subtitle, &editor)
        == LoomworkEffectWindows::Result::noEditor)
        editor.getServices().showStatus ("This effect has no window", 2500);

    return true;
}

} // namespace velmora::ui
