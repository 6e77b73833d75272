// Feeds arbitrary text to the plug-in catalogue's readers: the quick-scan and deep-scan caches, the effect list
// and the synth guide file, all of which lie in the app-data folder where any program could have written them.
// Whatever a cache gives must survive being written and read again, and merging must keep every copy.

#include "fuzz/FuzzRequire.h"
#include "model/platform/SafeText.h"
#include "model/plugins/PluginCatalogText.h"

#include <cstdint>

using namespace velmora::model;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto* bytes = reinterpret_cast<const char*> (data);

    if (size > 65536 || ! isStrictUtf8 (bytes, size))
        return 0;

    const auto text = juce::String::fromUTF8 (bytes, (int) size);

    auto quick = readQuickScanCacheText (text, "quick-v2", false);
    require (quick.entries.size() <= quick.entryLines);

    for (const auto& entry : quick.entries)
        require (juce::File::isAbsolutePath (entry.path.getFullPathName()));

    // What was read writes and reads back unchanged, one entry per location.
    const auto rewritten = readQuickScanCacheText (formatQuickScanCacheText ("sig", quick.entries), "sig", true);
    require (rewritten.status == QuickScanCacheText::Status::read || quick.entries.isEmpty());
    require (rewritten.entries.size() == quick.entries.size());

    for (int i = 0; i < quick.entries.size(); ++i)
    {
        require (rewritten.entries[i].name == quick.entries[i].name);
        require (rewritten.entries[i].notes == quick.entries[i].notes);
        require (rewritten.entries[i].path == quick.entries[i].path);
        require (rewritten.entries[i].format == quick.entries[i].format);
    }

    auto deep = readScanResultsText (text);
    const auto copies = deep.size();
    mergeEntriesByName (deep, { { "a", "CLAP" } });
    int alternatives = 0;

    for (const auto& entry : deep)
        alternatives += entry.alternatives.size();

    require (alternatives <= copies && deep.size() <= copies);

    (void) lookUpFxCacheText (text, "/usr/lib/vst3/a.vst3");

    RemoteGuideMap guides;

    if (parseSynthGuides (text, guides))
        for (const auto& [key, guide] : guides)
            require (key.isNotEmpty() && guide.tier >= 0 && guide.tier <= 3 && ! guide.notes.containsAnyOf ("|\r\n"));

    (void) formatNotesForDisplay (text);
    (void) moduleInfoNamesEffect (text);
    require (majorVersionOf (text) >= 0 && majorVersionOf (text) <= 99);
    return 0;
}
