#pragma once

#include "processor/hosting/PluginCatalog.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** Adds one item per instrument entry of the catalogue (effects are left out): id 100 plus its index, its name as
    text. */
void addEntriesToMenu (const processor::PluginCatalog& catalog, juce::PopupMenu& menu);

} // namespace velmora::ui
