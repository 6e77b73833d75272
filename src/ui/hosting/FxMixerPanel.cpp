/*
 * Ties the mixer panel to the effect chain and the MIDI generator slot for as long as it lives.
 * The constructor installs callbacks that report missing plug-ins and close editors before their
 * plug-in goes; the destructor takes them out again. Work queued for the message thread holds the
 * panel weakly, so it does nothing once the panel is gone.
 */
#include "ui/hosting/FxMixerPanel.h"

#include "processor/hosting/FxChain.h"
#include "processor/hosting/MidiGeneratorSlot.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/sides/EditorSide.h"
#include "ui/hosting/FxEditorWindows.h"
#include "ui/hosting/MixerEditorWindows.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

FxMixerPanel::FxMixerPanel (EditorSide& owner)
    : side (&owner)
    , windows (std::make_unique<MixerEditorWindows>())
{
    // (a test finds the panel by it)
    setComponentID ("mixer.panel");
    auto& fx = chain();
    juce::WeakReference<FxMixerPanel> weak (this);

    // The chain may report from the thread that restores the state: the notice always hops to the message thread.
    fx.onPluginMissing = [weak] (int slot, const juce::String& name)
    {
        // The name is only a reference, so the finished text is built now and copied into the
        // queued call.
        const auto text = missingSlotNotice (slot, name);
        juce::MessageManager::callAsync (
            [weak, text]
            {
                if (auto* panel = weak.get())
                    panel->setNotice (text);
            });
    };

    // A slot that closes takes its editor first: the editor never outlives its plug-in.
    fx.onSlotWillChange = [this] (int slot)
    {
        closeDockedEditor (slot);
        closeFloatWindow (slot);
    };

    // Captures the bare this, like the slot handler above, so the destructor must clear both.
    generator().onBeforeReplace = [this] { dropGeneratorEditor(); };
}

FxMixerPanel::~FxMixerPanel()
{
    // From here weak references read null: steps still queued skip the panel during teardown.
    masterReference.clear();
    windows->dismissPicker();

    auto& fx = chain();
    fx.onPluginMissing = nullptr;
    fx.onSlotWillChange = nullptr;
    generator().onBeforeReplace = nullptr;

    // Runs while the panel's members still exist; several are destroyed before windows is.
    windows->closeAll();
}

processor::FxChain& FxMixerPanel::chain() const { return side->getSoundSources().getFxChain(); }

processor::MidiGeneratorSlot& FxMixerPanel::generator() const { return side->getSoundSources().getMidiGenerator(); }

bool FxMixerPanel::isSlotLoaded (int slot) const
{
    // The range check comes first: slot -1 or 4 gives false without reaching getSlot.
    return juce::isPositiveAndBelow (slot, numSlots) && chain().getSlot (slot).instance != nullptr;
}

void FxMixerPanel::post (FxMixerPanel& panel, std::function<void (FxMixerPanel&)> step)
{
    juce::MessageManager::callAsync (
        [weak = juce::WeakReference<FxMixerPanel> (&panel), step = std::move (step)]
        {
            if (auto* target = weak.get())
                step (*target);
        });
}

bool FxMixerPanel::slotReceivesMidi (int slot) const
{
    return isSlotLoaded (slot) && chain().getSlot (slot).recvMidi.load();
}

void FxMixerPanel::setSlotReceivesMidi (int slot, bool on)
{
    if (isSlotLoaded (slot))
        chain().getSlot (slot).recvMidi.exchange (on);
}

juce::String FxMixerPanel::missingSlotNotice (int slot, const juce::String& name)
{
    // Slots count from 0 but are shown from 1: slot 0 with an empty name gives "Slot 1: effect not
    // found - kept, will re-save".
    return "Slot " + juce::String (slot + 1) + ": " + (name.isNotEmpty() ? name : juce::String ("effect"))
           + " not found - kept, will re-save";
}

void FxMixerPanel::setNotice (const juce::String& text)
{
    // Stamped with the same millisecond counter that tick compares against to end the notice.
    notice.set (text, juce::Time::getMillisecondCounter());
    repaint();
}

} // namespace velmora::ui
