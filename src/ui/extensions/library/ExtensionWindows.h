#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class AboutExtensionsPanel;
class ConfirmDialog;
class ExtensionsLibraryPanel;
class ReviewExtensionPanel;
class ShortcutCapture;

/**
    The extension windows the roll shows over itself, one slot each: the Extensions Library, the review card,
    About Extensions, the shortcut capture and the replacement confirmation. A slot owns its window; showing a new
    one deletes the old one. A window never closes inside its own handler: its closing is posted (postClose) and
    does nothing once this record has gone. Message thread only.
*/
class ExtensionWindows
{
public:
    enum class Slot
    {
        library,
        review,
        about,
        shortcutCapture,
        confirm
    };

    ExtensionWindows();
    ~ExtensionWindows();

    std::unique_ptr<ExtensionsLibraryPanel> libraryPanel;
    std::unique_ptr<ReviewExtensionPanel> reviewPanel;
    std::unique_ptr<AboutExtensionsPanel> aboutPanel;
    std::unique_ptr<ShortcutCapture> shortcutCapture;
    std::unique_ptr<ConfirmDialog> confirmDialog;

    /** The window in a slot; null when the slot is empty. */
    juce::Component* get (Slot slot) const noexcept;

    /** Deletes the slot's window on the message thread's next turn, then calls afterClose (the owner repaints);
        nothing once this record has gone.
    */
    void postClose (Slot slot, std::function<void()> afterClose = {});

    /** Deletes every window now: the roll's teardown and the release of its extension windows. */
    void closeAll();

private:
    void close (Slot slot);

    JUCE_DECLARE_WEAK_REFERENCEABLE (ExtensionWindows)
    JUCE_DECLARE_NON_COPYABLE (ExtensionWindows)
};

} // namespace velmora::ui
