#pragma once

#include <juce_core/juce_core.h>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** The build's own version (the project's version, "major.minor.patch.tweak"), as the plug-in describes itself to
    a host (JucePlugin_VersionString). The window, Preferences, the saved files and the reports all show this one.
*/
juce::String getBuildVersion();

/** The build's version with its last dot left out ("0.9.10.8" reads "0.9.108"), the short form the
    standalone's self-test reports.
*/
juce::String getBuildVersionShort();

} // namespace velmora::model
