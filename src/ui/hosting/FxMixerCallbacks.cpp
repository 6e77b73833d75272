// What the mixer panel's menus, pickers, choosers and loads do.

#include "ui/hosting/FxEditorWindows.h"
#include "ui/hosting/MixerEditorWindows.h"

#include "processor/hosting/FxChain.h"
#include "processor/hosting/MidiGeneratorSlot.h"
#include "processor/hosting/SynthHost.h"
#include "processor/platform/PluginGuard.h"
#include "processor/plugin/shell/HostParameters.h"
#include "processor/plugin/shell/ProcessorParameterMapping.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/sides/EditorSide.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{

// Ids start at 1 because 0 is taken twice: it marks a separator in a MenuItem, and JUCE returns it
// when a menu is dismissed.
enum SlotMenuId
{
    openEditorId = 1,
    bypassId = 2,
    moveUpId = 5,
    moveDownId = 6,
    replaceId = 7,
    removeId = 8
};

// Belongs to the mix menu alone. It equals openEditorId, which does no harm because each menu's
// result goes to its own handler.
constexpr int automateMixId = 1;

juce::PopupMenu toPopupMenu (const std::vector<FxMixerPanel::MenuItem>& items)
{
    juce::PopupMenu menu;

    for (const auto& item : items)
    {
        if (item.id == 0)
            menu.addSeparator();
        else
            menu.addItem (item.id, item.text, item.enabled);
    }

    return menu;
}
} // namespace

//==============================================================================
void FxMixerPanel::loadEffect (int slot, const juce::String& path)
{
    // An out-of-range slot or an empty path is ignored silently, with no notice and no change to
    // the chain.
    if (! FxMixerPanel::isSlotIndex (slot) || path.isEmpty())
        return;

    // The load reports back through a callback that may outlive the panel, so it holds a weak
    // reference and does nothing once the panel is gone.
    juce::WeakReference<FxMixerPanel> weak (this);
    chain().loadSlotPlugin (slot, path, side->getSoundSources().getSynthHost().getFormatManager(),
                            [weak, slot] (bool ok, const juce::String&)
                            {
                                if (auto* panel = weak.get())
                                    panel->effectLoaded (ok, slot);
                            });
}

void FxMixerPanel::loadMidiGenerator (const juce::String& path)
{
    if (path.isEmpty())
        return;

    juce::WeakReference<FxMixerPanel> weak (this);
    generator().loadPlugin (path, side->getSoundSources().getSynthHost().getFormatManager(),
                            [weak] (bool ok, const juce::String&)
                            {
                                // The result is folded into one string: the generator's name on
                                // success, an empty string on failure, which is how
                                // generatorLoaded tells them apart.
                                if (auto* panel = weak.get())
                                    panel->generatorLoaded (ok ? panel->generator().getName() : juce::String());
                            });
}

void FxMixerPanel::effectLoaded (bool ok, int slot)
{
    // Runs whether or not the load succeeded, so the reported latency is refreshed from the chain
    // as it now stands.
    side->updateLatency();
    repaint();

    // A loaded effect shows its window when it has one (Open Editor says so when it has none)
    if (ok && isSlotLoaded (slot) && pluginguard::hasEditor (*chain().getSlot (slot).instance))
        openSlotEditor (slot);
}

void FxMixerPanel::generatorLoaded (const juce::String& name)
{
    // Only the failure path leaves a notice; success is shown by the generator's window opening.
    if (name.isNotEmpty())
        showGeneratorWindow();
    else
        setNotice ("MIDI GEN: could not load that plugin");

    repaint();
}

//==============================================================================
FxMixerPanel::PickerActions FxMixerPanel::makeEffectPickerActions (int slot)
{
    // The picker gets closures and needs to know nothing about loading: a listed plug-in and a
    // browsed file both end in loadEffect for the same slot. The closures hold a plain pointer to
    // the panel, so they must not be called after it is deleted.
    PickerActions actions;
    actions.title = "Effects";
    actions.slot = slot;
    actions.pick = [this, slot] (const juce::String& path) { loadEffect (slot, path); };
    actions.browse = [this, slot]
    { launchPluginChooser ("Load Effect", [this, slot] (const juce::String& path) { loadEffect (slot, path); }); };
    return actions;
}

FxMixerPanel::PickerActions FxMixerPanel::makeGeneratorPickerActions()
{
    // Follows the effect picker's pattern, but actions.slot keeps its default because a generator
    // is not loaded into an effect slot.
    PickerActions actions;
    actions.title = "MIDI generators";
    actions.pick = [this] (const juce::String& path) { loadMidiGenerator (path); };
    actions.browse = [this]
    { launchPluginChooser ("Load MIDI Generator", [this] (const juce::String& path) { loadMidiGenerator (path); }); };
    return actions;
}

// showEffectPicker and showGeneratorPicker open their popups: FxMixerPanelCommands.cpp

void FxMixerPanel::launchPluginChooser (const juce::String& title,
                                        std::function<void (const juce::String& path)> onChosen)
{
    juce::String pattern = "*.vst3";

    if (pattern.trim().isEmpty())
        pattern = "*";

    // The chooser is asynchronous, and onChosen usually captures the panel directly; checking the
    // weak reference first keeps onChosen from running after the panel's deletion.
    juce::WeakReference<FxMixerPanel> weak (this);
    auto onFile = [weak, onChosen] (const juce::File& file)
    {
        if (weak.get() == nullptr)
            return;

        // A dismissed chooser gives no file and does nothing.
        if (const auto path = file == juce::File() ? juce::String() : file.getFullPathName(); path.isNotEmpty())
            onChosen (path);
    };

    // A supplied launcher replaces the JUCE chooser entirely. It receives the same onFile, so the
    // handling of a dismissed chooser and of a deleted panel is identical on both routes.
    if (callbacks.launchChooser)
    {
        callbacks.launchChooser (title, pattern, std::move (onFile));
        return;
    }

    // launchAsync returns at once and the FileChooser has to stay alive until the user is done, so
    // it is obtained from windows and not created as a local here. Directories are selectable
    // because a VST3 plug-in can be a bundle folder.
    windows->makeChooser (title, pattern)
        .launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles
                          | juce::FileBrowserComponent::canSelectDirectories,
                      [onFile] (const juce::FileChooser& fc) { onFile (fc.getResult()); });
}

//==============================================================================
std::vector<FxMixerPanel::MenuItem> FxMixerPanel::getSlotMenuItems (int slot) const
{
    // The index test comes first so that getSlot is not called with a slot outside the chain; such
    // a slot is simply labelled as not bypassed.
    const bool bypassed = FxMixerPanel::isSlotIndex (slot) && chain().getSlot (slot).bypass.load();
    // Moving is offered only towards a loaded neighbour. With slots 0 and 1 loaded and slot 2
    // empty, slot 0 can only move down and slot 1 can only move up.
    return {
        { openEditorId, "Open Editor" },
        { bypassId, bypassed ? "Enable" : "Bypass" },
        { 0, {} },
        { moveUpId, "Move Up", slot >= 1 && isSlotLoaded (slot - 1) },
        { moveDownId, "Move Down", slot < numSlots - 1 && isSlotLoaded (slot + 1) },
        { replaceId, "Replace..." },
        { 0, {} },
        { removeId, "Remove" },
    };
}

std::vector<FxMixerPanel::MenuItem> FxMixerPanel::getMixMenuItems()
{
    return { { automateMixId, "Automate Mix in Expression Lane" } };
}

juce::PopupMenu::Options FxMixerPanel::menuOptionsAt (juce::Point<float> at)
{
    // The panel is the menu's target, so the menu goes with it; the menu opens where the press was, not below the
    // whole panel
    const auto point = localPointToGlobal (at).roundToInt();
    return juce::PopupMenu::Options().withTargetComponent (this).withTargetScreenArea ({ point.x, point.y, 1, 1 });
}

void FxMixerPanel::showSlotMenu (int slot, juce::Point<float> at)
{
    if (! isSlotLoaded (slot))
        return;

    toPopupMenu (getSlotMenuItems (slot))
        .showMenuAsync (menuOptionsAt (at), [this, slot] (int id) { slotMenuResult (id, slot); });
}

void FxMixerPanel::showMixMenu (int slot, juce::Point<float> at)
{
    juce::WeakReference<FxMixerPanel> weak (this);
    toPopupMenu (getMixMenuItems())
        .showMenuAsync (menuOptionsAt (at),
                        [weak, slot] (int id)
                        {
                            if (auto* panel = weak.get())
                                panel->automateMixResult (id, slot);
                        });
}

void FxMixerPanel::slotMenuResult (int id, int slot)
{
    // An id of 0 means the menu was dismissed. The slot is tested again because it may have been
    // emptied while the menu was open.
    if (id == 0 || ! isSlotLoaded (slot))
        return;

    auto& fx = chain();

    switch (id)
    {
        case openEditorId:
            openSlotEditor (slot);
            break;

        case bypassId:
        {
            auto& bypass = fx.getSlot (slot).bypass;
            auto was = bypass.load();
            // std::atomic<bool> has no toggle operation, so the flip is a compare-and-swap loop. A
            // failed attempt reloads was with the current value, so the next try inverts what is
            // really stored, even if another thread wrote in between.
            while (! bypass.compare_exchange_weak (was, ! was))
            {
            }
            side->updateLatency();
            break;
        }

        case moveUpId:
        case moveDownId:
        {
            // Both moves are a swap with the neighbour: moving slot 2 up swaps it with slot 1, and
            // moving it down swaps it with slot 3. The range test below holds even if a disabled
            // item's id arrives.
            const auto other = id == moveUpId ? slot - 1 : slot + 1;

            if (FxMixerPanel::isSlotIndex (other))
            {
                fx.swapSlots (slot, other);
                // The windows are swapped together with the slots, so that an open editor stays
                // attached to the effect it belongs to.
                swapSlotWindows (slot, other);
            }
            break;
        }

        case replaceId:
            showEffectPicker (slot);
            break;

        case removeId:
            // The slot is cleared before the latency is updated, so the removed effect no longer
            // counts.
            fx.clearSlot (slot);
            side->updateLatency();
            break;

        default:
            break;
    }

    repaint();
}

void FxMixerPanel::automateMixResult (int id, int slot)
{
    if (id != automateMixId || ! FxMixerPanel::isSlotIndex (slot))
        return;

    const auto name = chain().getSlot (slot).name;
    // Slots count from 0 but are shown from 1: an unnamed effect in slot 2 gives the label "FX 3
    // Mix".
    const auto label = (name.isNotEmpty() ? name : "FX " + juce::String (slot + 1)) + " Mix";

    // An existing mapping of this slot's mix is used again; else the first free host parameter takes it.
    auto& mapping = side->getHostParameters().getParameterMapping();
    const auto parameter = mapping.mapEffectMix (slot, name);

    // A negative index means that no host parameter could be assigned; the command then ends
    // without calling onAutomateParameter.
    if (parameter < 0)
        return;

    if (callbacks.onAutomateParameter)
        callbacks.onAutomateParameter (parameter, label);
}

} // namespace velmora::ui
