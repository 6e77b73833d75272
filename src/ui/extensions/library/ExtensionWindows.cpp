#include "ui/extensions/library/ExtensionWindows.h"

#include "ui/extensions/library/AboutExtensionsPanel.h"
#include "ui/extensions/library/ExtensionsLibraryPanel.h"
#include "ui/extensions/library/ReviewExtensionPanel.h"
#include "ui/extensions/library/ShortcutCapture.h"
#include "ui/widgets/ConfirmDialog.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

ExtensionWindows::ExtensionWindows() = default;

ExtensionWindows::~ExtensionWindows() { closeAll(); }

juce::Component* ExtensionWindows::get (Slot slot) const noexcept
{
    switch (slot)
    {
        case Slot::library:
            return libraryPanel.get();
        case Slot::review:
            return reviewPanel.get();
        case Slot::about:
            return aboutPanel.get();
        case Slot::shortcutCapture:
            return shortcutCapture.get();
        case Slot::confirm:
            return confirmDialog.get();
    }

    return nullptr;
}

void ExtensionWindows::close (Slot slot)
{
    switch (slot)
    {
        case Slot::library:
            libraryPanel.reset();
            break;
        case Slot::review:
            reviewPanel.reset();
            break;
        case Slot::about:
            aboutPanel.reset();
            break;
        case Slot::shortcutCapture:
            shortcutCapture.reset();
            break;
        case Slot::confirm:
            confirmDialog.reset();
            break;
    }
}

void ExtensionWindows::postClose (Slot slot, std::function<void()> afterClose)
{
    juce::WeakReference<ExtensionWindows> weak (this);
    juce::MessageManager::callAsync (
        [weak, slot, afterClose = std::move (afterClose)]
        {
            if (auto* windows = weak.get())
            {
                windows->close (slot);

                if (afterClose)
                    afterClose();
            }
        });
}

void ExtensionWindows::closeAll()
{
    // The confirmation and the review first: they sit above the Library window
    confirmDialog.reset();
    shortcutCapture.reset();
    reviewPanel.reset();
    aboutPanel.reset();
    libraryPanel.reset();
}

} // namespace velmora::ui
