/*
 * Parses a cached plug-in description and hands it out only while the binary's size and write time
 * equal those stored in it.
 */
#include "model/plugins/PluginCacheText.h"

#include "model/platform/SafeXml.h"

#include "model/ModelNamespace.h"

namespace velmora::model
{

std::unique_ptr<juce::XmlElement> readCachedDescriptionXml (const juce::String& text, const PluginBinaryStamp& current,
                                                            bool& stale)
{
    stale = false;
    auto xml = parseXmlSafely (text);

    if (xml == nullptr || ! xml->hasTagName ("PLUGIN"))
        return {};

    // A missing attribute reads as -1, which can't equal a valid stamp's size, so an unstamped
    // description counts as stale.
    const auto size = xml->getStringAttribute ("_cachedFileSize", "-1").getLargeIntValue();
    const auto modified = xml->getStringAttribute ("_cachedFileTime", "-1").getLargeIntValue();

    if (! current.isValid() || size != current.size || modified != current.modified)
    {
        stale = true;
        return {};
    }

    return xml;
}

} // namespace velmora::model
