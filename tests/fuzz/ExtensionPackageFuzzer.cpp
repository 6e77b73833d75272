// Feeds arbitrary bytes to the extension loader as a package's manifest.json and preset file: the loader must
// refuse or load without a crash, and a loaded extension must hold a valid id and at least one entry.

#include "engine/extensions/ExtensionHost.h"
#include "engine/extensions/ExtensionPackage.h"
#include "engine/settings/AppFolders.h"
#include "fuzz/FuzzRequire.h"

#include <cstdint>

using namespace velmora::engine;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > 128 * 1024)
        return 0;

    static const auto base = juce::File::createTempFile ("extension-package-fuzz");
    static const bool once = []
    {
        base.getChildFile ("pkg").createDirectory();
        setFolderOverrideRoot (base.getChildFile ("Root"));
        return true;
    }();
    juce::ignoreUnused (once);

    // The first half is the manifest, the rest a preset.
    const auto half = size / 2;
    extensions::PackageFiles package;
    package.files = { "main.js", "manifest.json", "presets/p.json" };
    package.scripts["manifest.json"] = juce::MemoryBlock (data, half);
    package.scripts["presets/p.json"] = juce::MemoryBlock (data + half, size - half);
    const juce::String main = "vlm.tool({id:'t', preview: function(s, c){ return s; }});";
    package.scripts["main.js"] = juce::MemoryBlock (main.toRawUTF8(), main.getNumBytesAsUTF8());

    ExtensionHost host;
    juce::String error;

    if (host.load (base.getChildFile ("pkg"), {}, error, &package))
    {
        require (extensions::isValidExtensionId (host.id) && ! host.entries.empty());
        require (! host.entries[0].presets.isArray() || host.entries[0].presets.size() <= 1);
    }
    else
    {
        require (error.isNotEmpty());
    }

    return 0;
}
