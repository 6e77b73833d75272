/*
 * Construction and destruction are defined here because unique_ptr needs the complete window types
 * to delete them.
 */
#include "ui/extensions/library/ExtensionWindows.h"

#include "ui/extensions/library/AboutExtensionsPanel.h"
#include "ui/extensions/library/ShortcutCapture.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

ExtensionWindows::ExtensionWindows() = default;
ExtensionWindows::~ExtensionWindows() = default;

} // namespace velmora::ui
