#pragma once

#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class AboutExtensionsPanel;
class ShortcutCapture;

/**
    The extension windows shown over the roll, one slot each; showing a new one in a slot deletes the old one. A
    window never deletes itself: its closing is posted to the message thread, which empties the slot if the roll
    and its extension state are still there. Message thread only.
*/
struct ExtensionWindows
{
    ExtensionWindows();
    ~ExtensionWindows();

    std::unique_ptr<AboutExtensionsPanel> aboutPanel;
    std::unique_ptr<ShortcutCapture> shortcutCapture;

    ExtensionWindows (const ExtensionWindows&) = delete;
    ExtensionWindows& operator= (const ExtensionWindows&) = delete;
};

} // namespace velmora::ui
