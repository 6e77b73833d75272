// The effect editors of the mixer panel: one docked frame or one floating window per slot, an editor living in
// exactly one of them at a time; and the MIDI generator's window.

#include "ui/hosting/FxEditorWindows.h"

#include "engine/settings/AppSettings.h"
#include "processor/hosting/FxChain.h"
#include "processor/hosting/MidiGeneratorSlot.h"
#include "processor/platform/PluginGuard.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

int FxMixerPanel::slotOfFrame (const juce::Component* frame) const noexcept
{
    for (int i = 0; i < numSlots; ++i)
        if (frame != nullptr && dockedFrames[(size_t) i].get() == frame)
            return i;

    return -1;
}

int FxMixerPanel::slotOfWindow (const juce::Component* window) const noexcept
{
    for (int i = 0; i < numSlots; ++i)
        if (window != nullptr && floatWindows[(size_t) i].get() == window)
            return i;

    return -1;
}

FxMixerPanel::FxEditorFrame* FxMixerPanel::getDockedFrame (int slot) const
{
    return FxMixerPanel::isSlotIndex (slot) ? dockedFrames[(size_t) slot].get() : nullptr;
}

FxMixerPanel::FxEditorWindow* FxMixerPanel::getFloatWindow (int slot) const
{
    return FxMixerPanel::isSlotIndex (slot) ? floatWindows[(size_t) slot].get() : nullptr;
}

void FxMixerPanel::openEffectEditor (int slot)
{
    if (! isSlotLoaded (slot))
        return;

    if (auto* window = floatWindows[(size_t) slot].get())
    {
        window->setVisible (true);
        window->toFront (true);
        return;
    }

    if (auto* frame = dockedFrames[(size_t) slot].get())
    {
        frame->setVisible (true);
        frame->toFront (false);
        return;
    }

    auto& plugin = *chain().getSlot (slot).plugin;

    if (! pluginguard::hasEditor (plugin))
        return;

    if (auto* made = pluginguard::createEditor (plugin))
        dockEditor (slot, EditorPtr (made));
}

void FxMixerPanel::dockEditor (int slot, EditorPtr editor)
{
    if (! FxMixerPanel::isSlotIndex (slot) || editor == nullptr)
        return; // the editor is deleted here

    auto frame = std::make_unique<FxEditorFrame> (chain().getSlot (slot).name, std::move (editor));
    juce::Component::SafePointer<juce::Component> safeFrame (frame.get());
    const auto at = [safeFrame] (FxMixerPanel& p) { return p.slotOfFrame (safeFrame.getComponent()); };

    frame->onFloat = [this, at] { post (*this, [at] (FxMixerPanel& p) { p.floatEditor (at (p)); }); };
    frame->onClose = [this, at] { post (*this, [at] (FxMixerPanel& p) { p.deleteDockedFrame (at (p)); }); };
    frame->isMidiOn = [this, at] { return slotReceivesMidi (at (*this)); };
    frame->onMidiChanged = [this, at] (bool on) { setSlotReceivesMidi (at (*this), on); };
    frame->refreshMidiToggle();

    // Its place on the page waits for the mixer's slot rows: until they show, the frame sits at the panel's top left.
    addAndMakeVisible (*frame);
    frame->setTopLeftPosition (0, 0);
    frame->toFront (false);
    dockedFrames[(size_t) slot] = std::move (frame);
}

void FxMixerPanel::floatEditor (int slot)
{
    if (! FxMixerPanel::isSlotIndex (slot) || dockedFrames[(size_t) slot] == nullptr || ! isSlotLoaded (slot))
        return;

    auto editor = dockedFrames[(size_t) slot]->takeEditor();
    dockedFrames[(size_t) slot].reset();

    if (editor == nullptr)
        return;

    auto* shown = editor.get();
    auto window = std::make_unique<FxEditorWindow> (chain().getSlot (slot).name, std::move (editor));
    auto* windowPtr = window.get();
    juce::Component::SafePointer<juce::Component> safeWindow (windowPtr);
    const auto at = [safeWindow] (FxMixerPanel& p) { return p.slotOfWindow (safeWindow.getComponent()); };

    window->onClose = [this, at] { deleteFloatWindow (at (*this)); };

    auto host = std::make_unique<FxFloatHost>();
    host->onRedock = [this, at] { post (*this, [at] (FxMixerPanel& p) { p.redockEditor (at (p)); }); };
    host->onPinChanged = [windowPtr] (bool pinned) { windowPtr->setAlwaysOnTop (pinned); };
    host->isMidiOn = [this, at] { return slotReceivesMidi (at (*this)); };
    host->onMidiChanged = [this, at] (bool on) { setSlotReceivesMidi (at (*this), on); };

    const auto scale = getAppSettings().getUiScalePercent();
    const auto size = FxFloatHost::sizeFor ({ shown->getWidth(), shown->getHeight() }, scale);
    host->setSize (size.x, size.y);
    host->setEditor (shown, scale);
    host->refreshMidiToggle();

    window->setContentNonOwned (host.get(), true);
    window->setResizable (false, false);
    window->centreWithSize (host->getWidth(), host->getHeight());
    window->setHost (std::move (host));
    window->setAlwaysOnTop (true);
    window->setVisible (true);
    window->toFront (true);

    floatWindows[(size_t) slot] = std::move (window);
}

void FxMixerPanel::redockEditor (int slot)
{
    if (! FxMixerPanel::isSlotIndex (slot) || floatWindows[(size_t) slot] == nullptr)
        return;

    auto editor = floatWindows[(size_t) slot]->takeEditor();
    floatWindows[(size_t) slot].reset();

    if (editor != nullptr && isSlotLoaded (slot))
        dockEditor (slot, std::move (editor));
}

void FxMixerPanel::deleteFloatWindow (int slot)
{
    if (FxMixerPanel::isSlotIndex (slot))
        floatWindows[(size_t) slot].reset();
}

void FxMixerPanel::deleteDockedFrame (int slot)
{
    if (FxMixerPanel::isSlotIndex (slot))
        dockedFrames[(size_t) slot].reset();
}

void FxMixerPanel::swapSlotWindows (int a, int b)
{
    if (! FxMixerPanel::isSlotIndex (a) || ! FxMixerPanel::isSlotIndex (b) || a == b)
        return;

    std::swap (floatWindows[(size_t) a], floatWindows[(size_t) b]);
    std::swap (dockedFrames[(size_t) a], dockedFrames[(size_t) b]);
}

void FxMixerPanel::showGeneratorWindow()
{
    auto& gen = generator();

    if (! gen.hasPlugin())
        return;

    if (generatorWindow != nullptr && generatorEditor != nullptr)
    {
        generatorWindow->setVisible (true);
        generatorWindow->toFront (false);
        return;
    }

    // A window left without its editor (the generator it showed was unloaded) is made again for this one.
    if (generatorEditor == nullptr)
        if (auto* plugin = gen.getPluginInstance(); plugin != nullptr && pluginguard::hasEditor (*plugin))
            generatorEditor.reset (pluginguard::createEditor (*plugin));

    generatorWindow = GenFloatWindow::create (gen.getName(), *this);

    if (auto* content = generatorEditor.get())
    {
        generatorWindow->setContentNonOwned (content, true);
        generatorWindow->centreWithSize (juce::jmax (220, content->getWidth()), juce::jmax (60, content->getHeight()));
    }
    else
        generatorWindow->centreWithSize (220, 60);

    generatorWindow->setVisible (true);
}

void FxMixerPanel::deleteGeneratorWindow() { generatorWindow.reset(); }

void FxMixerPanel::dropGeneratorEditor()
{
    if (generatorWindow != nullptr)
        generatorWindow->clearContentComponent();

    if (generatorEditor != nullptr)
        removeChildComponent (generatorEditor.get());

    generatorEditor.reset();
}

} // namespace velmora::ui
