// The effect editors of the mixer panel: one docked frame or one floating window per slot, an editor living in
// exactly one of them at a time; and the MIDI generator's window.

#include "ui/hosting/FxEditorWindows.h"
#include "ui/hosting/MixerEditorWindows.h"
#include "ui/hosting/PluginWindowContent.h"

#include "engine/settings/AppSettings.h"
#include "processor/hosting/FxChain.h"
#include "processor/hosting/MidiGeneratorSlot.h"
#include "processor/platform/PluginGuard.h"
#include "ui/platform/NativeChildWindows.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

// Opens, moves and closes the editor windows of the effect slots and of the generator. An editor
// passes as an EditorPtr between a docked frame and a floating window: the old holder gives it up
// first, is then dropped, and the new one takes it over. What is open is kept in the shared
// windows object by slot. The callbacks wired here look up their slot when they run, because a
// reorder can move a frame or window to another slot.
FxMixerPanel::FxEditorFrame* FxMixerPanel::getDockedFrame (int slot) const { return windows->getFrame (slot); }

FxMixerPanel::FxEditorWindow* FxMixerPanel::getFloatWindow (int slot) const { return windows->getWindow (slot); }

GenFloatWindow* FxMixerPanel::getGeneratorWindow() const noexcept { return windows->getGeneratorWindow(); }

juce::Component* FxMixerPanel::getGeneratorEditor() const noexcept { return windows->getGeneratorEditor(); }

// Falls back to the panel's parent when the chosen host is gone or hidden. The result is null for
// a panel without a parent, which dockEditor tests for.
juce::Component* FxMixerPanel::getDockHost() const
{
    if (auto* host = editorHost.getComponent(); host != nullptr && host->isVisible())
        return host;

    return getParentComponent();
}

// Shows what the slot already has, frame first and then window, and builds a new editor only when
// it has neither. New editors start docked.
void FxMixerPanel::openSlotEditor (int slot)
{
    if (! isSlotLoaded (slot))
        return;

    if (auto* frame = windows->getFrame (slot))
    {
        frame->setVisible (true);
        frame->toFront (true);

        if (auto* shown = frame->getEditor())
            platform::raiseNativeChildWindow (*shown);

        return;
    }

    if (auto* window = windows->getWindow (slot))
    {
        window->setVisible (true);
        window->toFront (true);
        return;
    }

    auto& plugin = *chain().getSlot (slot).instance;

    // An effect without a window of its own shows its parameters
    if (auto* made = createPluginWindowContent (plugin))
        dockEditor (slot, EditorPtr (made));
    else
        setNotice ("This effect's window could not be opened");
}

// Takes ownership of the editor.
void FxMixerPanel::dockEditor (int slot, EditorPtr editor)
{
    auto* host = getDockHost();

    if (host == nullptr || editor == nullptr || ! isSlotLoaded (slot))
        return; // the editor is deleted here

    juce::WeakReference<FxMixerPanel> weak (this);
    auto frame = std::make_unique<FxEditorFrame> (chain().getSlot (slot).name, std::move (editor));
    juce::Component::SafePointer<juce::Component> safeFrame (frame.get());
    // Holds the frame and not the slot number: a frame docked at slot 0 and then swapped with slot
    // 2 must act on slot 2.
    const auto at = [safeFrame] (const FxMixerPanel& p) { return p.windows->slotOfFrame (safeFrame.getComponent()); };

    // Floating and closing both drop the frame whose callback is running, so they are handed to
    // post and not called here.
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
    frame->setTopLeftPosition (
        FxEditorFrame::placeFor ({ frame->getWidth(), frame->getHeight() }, { host->getWidth(), host->getHeight() },
                                 MixerEditorWindows::dockObstacles (*host, frame.get()), slot, frame->getScale()));
    frame->setVisible (true);
    // addChildComponent leaves visibility as it is and takes no ownership. The host has just a
    // plain child pointer, and the frame is owned by windows from setFrame on.
    host->addChildComponent (*frame);
    frame->toFront (true);
    windows->setFrame (slot, std::move (frame));
}

void FxMixerPanel::floatSlotEditor (int slot)
{
    auto* frame = windows->getFrame (slot);

    if (frame == nullptr || ! isSlotLoaded (slot))
        return;

    // The editor must be taken out before the frame is dropped, or it would go with it.
    auto editor = frame->takeEditor();
    windows->setFrame (slot, nullptr);

    if (editor == nullptr)
        return;

    juce::WeakReference<FxMixerPanel> weak (this);
    // Kept because the window owns the editor from the next line on, while the host still has to
    // measure and show it.
    auto* shown = editor.get();
    auto window = std::make_unique<FxEditorWindow> (chain().getSlot (slot).name, std::move (editor));
    juce::Component::SafePointer<juce::Component> safeWindow (window.get());
    const auto at = [safeWindow] (const FxMixerPanel& p)
    { return p.windows->slotOfWindow (safeWindow.getComponent()); };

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

    const auto scale = getAppSettings().scale().getUiScalePercent();
    const auto size = FxFloatHost::sizeFor ({ shown->getWidth(), shown->getHeight() }, scale);
    host->setSize (size.x, size.y);
    host->setContent (shown, scale);

    // The window sizes itself to the host but does not own it through this call. Ownership follows
    // with setHost below.
    window->setContentNonOwned (host.get(), true);
    window->centreWithSize (size.x, size.y);
    window->setHost (std::move (host));
    window->setVisible (true);
    window->setAlwaysOnTop (true);
    window->toFront (true);

    windows->setWindow (slot, std::move (window));
}

// Sets the window's level and then the pin shown in its host, which is left alone when it already
// agrees.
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
    auto* window = windows->getWindow (slot);

    if (window == nullptr)
        return;

    // As when floating, the editor leaves its holder before that is dropped. If the slot has been
    // emptied meanwhile, the editor is destroyed on return.
    auto editor = window->takeEditor();
    windows->setWindow (slot, nullptr);

    if (editor != nullptr && isSlotLoaded (slot))
        dockEditor (slot, std::move (editor));
}

void FxMixerPanel::closeFloatWindow (int slot) { windows->setWindow (slot, nullptr); }

void FxMixerPanel::closeDockedEditor (int slot) { windows->setFrame (slot, nullptr); }

void FxMixerPanel::swapSlotWindows (int a, int b) { windows->swapSlots (a, b); }

void FxMixerPanel::showGeneratorWindow()
{
    auto& gen = generator();

    if (! gen.hasPlugin())
        return;

    // One window a generator (it goes with the generator): shown again, it comes to the front
    if (auto* shown = windows->getGeneratorWindow())
    {
        shown->setVisible (true);
        shown->toFront (false);
        return;
    }

    // The editor is kept in windows apart from the window, so closing the window and showing it
    // again reuses the same one.
    if (windows->getGeneratorEditor() == nullptr)
        if (auto* plugin = gen.getPluginInstance(); plugin != nullptr && pluginguard::hasEditor (*plugin))
            windows->setGeneratorEditor (EditorPtr (pluginguard::createEditor (*plugin)));

    windows->setGeneratorWindow (GenFloatWindow::create (gen.getName(), *this));
    auto& window = *windows->getGeneratorWindow();

    if (auto* content = windows->getGeneratorEditor())
    {
        window.setContentNonOwned (content, true);
        // The window is at least 220 by 60: an editor of 150 by 400 gets 220 by 400.
        window.centreWithSize (juce::jmax (220, content->getWidth()), juce::jmax (60, content->getHeight()));
    }
    else
        window.centreWithSize (220, 60);

    window.setVisible (true);
}

// Leaves the generator's editor alive for the next showGeneratorWindow. dropGeneratorEditor
// removes both.
void FxMixerPanel::deleteGeneratorWindow() { windows->setGeneratorWindow (nullptr); }

void FxMixerPanel::dropGeneratorEditor()
{
    // No window stays behind for a generator that is gone
    windows->setGeneratorWindow (nullptr);

    // The window is gone by now, so nothing shows the editor when it is deleted below. Removing it
    // does nothing if it is not a child of the panel.
    if (auto* editor = windows->getGeneratorEditor())
        removeChildComponent (editor);

    windows->setGeneratorEditor (nullptr);
}

} // namespace velmora::ui
