#include "processor/hosting/PluginCatalog.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

RemoteGuideMap PluginCatalog::copyGuides() const
{
    const std::lock_guard<std::recursive_mutex> lock (entriesMutex);
    return remoteGuides;
}

juce::String PluginCatalog::findGuideText (const juce::String& key, const juce::String& writtenName) const
{
    const std::lock_guard<std::recursive_mutex> lock (entriesMutex);

    if (const auto* guide = findSynthGuide (remoteGuides, key, writtenName))
        return guide->notes;

    return {};
}

juce::String PluginCatalog::findBuiltInMpeHint (const juce::String& key, const juce::String& writtenName) const
{
    if (const auto* row = findSynthGuide (hints, key, writtenName))
        return juce::String (juce::CharPointer_UTF8 (row->notes));

    return {};
}

} // namespace velmora::processor
