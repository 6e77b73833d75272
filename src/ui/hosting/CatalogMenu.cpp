/*
 * Appends the catalogue's instrument items to a caller's popup menu, each one enabled and
 * unticked.
 */
#include "ui/hosting/CatalogMenu.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void addEntriesToMenu (const processor::PluginCatalog& catalog, juce::PopupMenu& menu)
{
    for (const auto& item : catalog.getInstrumentMenuItems())
        menu.addItem (item.itemId, item.name, true, false);
}

} // namespace velmora::ui
