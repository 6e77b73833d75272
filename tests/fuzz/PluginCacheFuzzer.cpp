// Feeds arbitrary bytes to the plug-in description cache reader (files in the app-data folder's "plugin_cache"
// that any program could have written) and checks that whatever it accepts is a description element whose stamp
// matches.

#include "fuzz/FuzzRequire.h"
#include "model/platform/SafeText.h"
#include "model/plugins/PluginCacheText.h"

#include <cstdint>

using namespace velmora::model;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto* bytes = reinterpret_cast<const char*> (data);

    if (size > 65536 || ! isStrictUtf8 (bytes, size))
        return 0;

    const auto text = juce::String::fromUTF8 (bytes, (int) size);
    PluginBinaryStamp stamp;
    stamp.size = 1234;
    stamp.modified = 5678;

    bool stale = false;
    const auto xml = readCachedDescriptionXml (text, stamp, stale);

    require (xml == nullptr
             || (! stale && xml->hasTagName ("PLUGIN")
                 && xml->getStringAttribute ("_cachedFileSize").getLargeIntValue() == 1234
                 && xml->getStringAttribute ("_cachedFileTime").getLargeIntValue() == 5678));

    // Without a binary to compare against, nothing is ever taken from a cache.
    require (readCachedDescriptionXml (text, PluginBinaryStamp(), stale) == nullptr);
    return 0;
}
