#include "ui/editor/BuildInfo.h"

#include "ui/UiNamespace.h"

// The plug-in targets define the version for their own sources; the library that draws the window is built once
// for all of them and gets the same value from the build (cmake/VelmoraLayers.cmake).
#ifndef JucePlugin_VersionString
    #error "JucePlugin_VersionString is defined by the build for this source"
#endif

namespace velmora::ui
{

juce::String getBuildVersion() { return JucePlugin_VersionString; }

} // namespace velmora::ui
