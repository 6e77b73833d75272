#include "model/platform/BuildInfo.h"

// The plug-in targets define the version for their own sources; the libraries below them are built once for all
// of them and get the same value from the build (cmake/VelmoraLayers.cmake).
#ifndef JucePlugin_VersionString
    #error "JucePlugin_VersionString is defined by the build for this source"
#endif

namespace velmora::model
{

juce::String getBuildVersion() { return JucePlugin_VersionString; }

juce::String getBuildVersionShort()
{
    const juce::String version (getBuildVersion());
    const int lastDot = version.lastIndexOfChar ('.');

    if (lastDot <= version.indexOfChar ('.'))
        return version;

    return version.substring (0, lastDot) + version.substring (lastDot + 1);
}

} // namespace velmora::model
