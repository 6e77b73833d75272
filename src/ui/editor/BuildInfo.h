#pragma once

#include <juce_core/juce_core.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The build's own version ("0.1.0"), as the plug-in describes itself to a host (JucePlugin_VersionString). */
juce::String getBuildVersion();

} // namespace velmora::ui
