// Feeds arbitrary bytes to the release-notes readers as a download or the cache file brings them (through the strict
// UTF-8 reader): the body markup directly, and the feed's JSON reader, and checks every limit of what they give back.
// A text that yields a version replaces the feed's list, which then holds exactly those versions.

#include "engine/news/NewsFeed.h"
#include "fuzz/FuzzRequire.h"
#include "model/platform/SafeText.h"

#include <cstdint>

namespace releasenotesfuzzer
{
using namespace velmora::engine;

void requireSectionLimits (const std::vector<ReleaseNotesSection>& sections)
{
    require (sections.size() <= (size_t) NewsFeed::maxCompleteSections + 1);
    int items = 0;

    for (const auto& section : sections)
    {
        require (section.title.length() <= ReleaseNotesSection::maxTitleLength);
        require (section.title.isNotEmpty() || ! section.items.isEmpty());

        for (const auto& item : section.items)
        {
            require (item.isNotEmpty() && item.length() <= ReleaseNotesSection::maxItemLength);
            ++items;
        }
    }

    require (items <= NewsFeed::maxItemLines);
}
} // namespace releasenotesfuzzer

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    using namespace releasenotesfuzzer;

    if (size > 300000)
        return 0;

    const auto text = velmora::model::stringFromUtf8Strictly (reinterpret_cast<const char*> (data), size);
    requireSectionLimits (parseReleaseNotesBody (text));

    const auto versions = parseReleaseNotesVersions (text);
    require (versions.size() <= (size_t) NewsFeed::maxVersions);

    for (const auto& version : versions)
    {
        require (version.version.isNotEmpty() && version.version.length() <= ReleaseNotesVersion::maxVersionLength);
        require (version.releasedOn.length() <= ReleaseNotesVersion::maxReleasedOnLength);
        require (! version.sections.empty());
        requireSectionLimits (version.sections);
        (void) isVersionNewer (version.version, "0.9.10.8");
    }

    static NewsFeed feed (NewsFeed::Sources {});
    const bool replaced = feed.parseReleaseNotes (text);
    require (replaced == ! versions.empty());

    if (replaced)
    {
        const auto held = feed.getReleaseNotes ("0.9.10.8");
        require (held.size() == versions.size());

        for (size_t i = 0; i < held.size(); ++i)
            require (held[i].version == versions[i].version);
    }

    return 0;
}
