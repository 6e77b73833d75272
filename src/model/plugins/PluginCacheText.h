#pragma once

#include <juce_core/juce_core.h>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** What a cached plug-in description is checked against: its binary's size and last-write time. */
struct PluginBinaryStamp
{
    juce::int64 size = -1;
    juce::int64 modified = 0;

    bool isValid() const noexcept { return size >= 0; }
    bool operator== (const PluginBinaryStamp& other) const noexcept
    {
        return size == other.size && modified == other.modified;
    }
};

/** Reads the text of a description cache file: its `PLUGIN` element when the text parses safely and the stamp it
    carries equals the given one. stale is set when the element was read but its stamp differs (or is missing).
*/
std::unique_ptr<juce::XmlElement> readCachedDescriptionXml (const juce::String& text, const PluginBinaryStamp& current,
                                                            bool& stale);

} // namespace velmora::model
