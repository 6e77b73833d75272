#pragma once

#include <juce_core/juce_core.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The files the Standalone was asked to open (its command line), waiting for the window: a process-wide list, empty
    at start, made on first use. The window's timer takes the whole list and opens the first Scrivet (".vl") in it
    (takePendingScrivet). Message thread.
*/
juce::StringArray& getPendingOpenFiles();

/** Takes the whole list and gives the full path of its first existing ".vl" file (empty when none). Relative paths
    are read against the working folder.
*/
juce::String takePendingScrivet();

} // namespace velmora::ui
