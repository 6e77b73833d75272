// The effect editors of the mixer panel: one docked frame or one floating window per slot, an editor living in
// exactly one of them at a time; and the MIDI generator's window.

#include "ui/hosting/FxEditorWindows.h"

#include "engine/settings/AppSettings.h"
#include "processor/hosting/FxChain.h"
#include "processor/hosting/MidiGeneratorSlot.h"
#include "processor/platform/PluginGuard.h"
#include "ui/platform/NativeChildWindows.h"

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

juce::Component* FxMixerPanel::getDockHost() const
{
    if (auto* host = editorHost.getComponent(); host != nullptr && host->isVisible())
        return host;

    return getParentComponent();
}

void FxMixerPanel::openSlotEditor (int slot)
{
    if (! isSlotLoaded (slot))
        return;

    if (auto* frame = dockedFrames[(size_t) slot].get())
    {
        frame->setVisible (true);
        frame->toFront (true);

        if (auto* shown = frame->getEditor())
            platform::raiseNativeChildWindow (*shown);

        return;
    }

    if (auto* window = floatWindows[(size_t) slot].get())
    {
        window->setVisible (true);
        window->toFront (true);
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
    auto* host = getDockHost();

    if (host == nullptr || editor == nullptr || ! isSlotLoaded (slot))
        return; // the editor is deleted here

    juce::WeakReference<FxMixerPanel> weak (this);
    auto frame = std::make_unique<FxEditorFrame> (chain().getSlot (slot).name, std::move (editor));
    juce::Component::SafePointer<juce::Component> safeFrame (frame.get());
    const auto at = [safeFrame] (const FxMixerPanel& p) { return p.slotOfFrame (safeFrame.getComponent()); };

    frame->onFloat = [this, at] { post (*this, [at] (FxMixerPanel& p) { p.floatSlotEditor (at (p)); }); };
    frame->onClose = [this, at] { post (*this, [at] (FxMixerPanel& p) { p.closeDockedEditor (at (p)); }); };
    frame->isMidiEnabled = [weak, at]
    {
        auto* p = weak.get();
        return p != nullptr && p->slotReceivesMidi (at (*p));
    };
    frame->setMidiEnabled = [weak, at] (bool on)
    {
        if (auto* p = weak.get())
            p->setSlotReceivesMidi (at (*p), on);
    };

    // It goes where it covers the least of the host's larger children
    std::vector<juce::Rectangle<int>> obstacles;

    for (auto* child : host->getChildren())
        if (child->isVisible() && child != frame.get() && child->getWidth() >= 160 && child->getHeight() >= 120)
            obstacles.push_back (child->getBounds());

    frame->setTopLeftPosition (FxEditorFrame::placeFor ({ frame->getWidth(), frame->getHeight() },
                                                        { host->getWidth(), host->getHeight() }, obstacles, slot,
                                                        frame->getScale()));
    frame->setVisible (true);
    host->addChildComponent (*frame);
    frame->toFront (true);
    dockedFrames[(size_t) slot] = std::move (frame);
}

void FxMixerPanel::floatSlotEditor (int slot)
{
    if (! FxMixerPanel::isSlotIndex (slot) || dockedFrames[(size_t) slot] == nullptr || ! isSlotLoaded (slot))
        return;

    auto editor = dockedFrames[(size_t) slot]->takeEditor();
    dockedFrames[(size_t) slot].reset();

    if (editor == nullptr)
        return;

    juce::WeakReference<FxMixerPanel> weak (this);
    auto* shown = editor.get();
    auto window = std::make_unique<FxEditorWindow> (chain().getSlot (slot).name, std::move (editor));
    juce::Component::SafePointer<juce::Component> safeWindow (window.get());
    const auto at = [safeWindow] (const FxMixerPanel& p) { return p.slotOfWindow (safeWindow.getComponent()); };

    window->onClose = [weak, at]
    {
        if (auto* p = weak.get())
            p->closeFloatWindow (at (*p));
    };

    auto host = std::make_unique<FxFloatHost>();
    host->onReDock = [this, at] { post (*this, [at] (FxMixerPanel& p) { p.reDockSlotEditor (at (p)); }); };
    host->onPinChanged = [weak, at] (bool pinned)
    {
        if (auto* p = weak.get())
            p->setFloatWindowPinned (at (*p), pinned);
    };
    host->isMidiEnabled = [weak, at]
    {
        auto* p = weak.get();
        return p != nullptr && p->slotReceivesMidi (at (*p));
    };
    host->setMidiEnabled = [weak, at] (bool on)
    {
        if (auto* p = weak.get())
            p->setSlotReceivesMidi (at (*p), on);
    };

    const auto scale = getAppSettings().getUiScalePercent();
    const auto size = FxFloatHost::sizeFor ({ shown->getWidth(), shown->getHeight() }, scale);
    host->setSize (size.x, size.y);
    host->setContent (shown, scale);

    window->setContentNonOwned (host.get(), true);
    window->centreWithSize (size.x, size.y);
    window->setHost (std::move (host));
    window->setVisible (true);
    window->setAlwaysOnTop (true);
    window->toFront (true);

    floatWindows[(size_t) slot] = std::move (window);
}

void FxMixerPanel::setFloatWindowPinned (int slot, bool pinned)
{
    if (auto* window = getFloatWindow (slot))
    {
        window->setAlwaysOnTop (pinned);

        if (auto* host = window->getHost(); host != nullptr && host->isPinned() != pinned)
            host->setPinned (pinned);
    }
}

void FxMixerPanel::reDockSlotEditor (int slot)
{
    if (! FxMixerPanel::isSlotIndex (slot) || floatWindows[(size_t) slot] == nullptr)
        return;

    auto editor = floatWindows[(size_t) slot]->takeEditor();
    floatWindows[(size_t) slot].reset();

    if (editor != nullptr && isSlotLoaded (slot))
        dockEditor (slot, std::move (editor));
}

void FxMixerPanel::closeFloatWindow (int slot)
{
    if (FxMixerPanel::isSlotIndex (slot))
        floatWindows[(size_t) slot].reset();
}

void FxMixerPanel::closeDockedEditor (int slot)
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

    // One window a generator (it goes with the generator): shown again, it comes to the front
    if (generatorWindow != nullptr)
    {
        generatorWindow->setVisible (true);
        generatorWindow->toFront (false);
        return;
    }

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
    // No window stays behind for a generator that is gone
    generatorWindow.reset();

    if (generatorEditor != nullptr)
        removeChildComponent (generatorEditor.get());

    generatorEditor.reset();
}

} // namespace velmora::ui
