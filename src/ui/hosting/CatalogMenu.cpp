#include "processor/hosting/PluginCatalog.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

void PluginCatalog::addEntriesToMenu (juce::PopupMenu& menu) const
{
    const std::lock_guard<std::recursive_mutex> lock (entriesMutex);

    for (int i = 0; i < entries.size(); ++i)
        if (entries.getReference (i).kind != PluginListEntry::effect)
            menu.addItem (100 + i, entries.getReference (i).name, true, false);
}

} // namespace velmora::processor
