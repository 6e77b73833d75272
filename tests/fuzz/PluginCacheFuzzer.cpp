// Feeds arbitrary bytes to the plug-in description cache reader (files in the app-data folder's "plugin_cache"
// that any program could have written) and checks that it either refuses them or gives a usable description.

#include "FuzzRequire.h"
#include "hosting/HostLoadFiles.h"
#include "platform/SafeText.h"

#include <cstdint>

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
    const auto description = readCachedDescriptionText (text, stamp, stale);

    require (description == nullptr
             || (! stale && description->name.isNotEmpty() && description->pluginFormatName.isNotEmpty()));

    // Without a binary to compare against, nothing is ever taken from a cache.
    require (readCachedDescriptionText (text, PluginBinaryStamp(), stale) == nullptr);

    return 0;
}
