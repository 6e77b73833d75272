// Feeds arbitrary bytes to the extension installer as a downloaded or damaged extension zip: the inspection, and the
// installation of what it accepts, must never write outside the Installing and Extensions folders nor past 5 MiB.

#include "engine/extensions/ExtensionFiles.h"
#include "engine/extensions/ExtensionInstall.h"
#include "engine/extensions/ExtensionPackage.h"
#include "engine/settings/AppFolders.h"
#include "fuzz/FuzzRequire.h"

#include <cstdint>

using namespace velmora::engine;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > 512 * 1024)
        return 0;

    static const auto base = juce::File::createTempFile ("extension-zip-fuzz");
    static const bool once = []
    {
        base.createDirectory();
        setFolderOverrideRoot (base.getChildFile ("Root"));
        return true;
    }();
    juce::ignoreUnused (once);

    const auto root = base.getChildFile ("Root");
    root.deleteRecursively();
    const auto zipFile = base.getChildFile ("in.zip");
    zipFile.replaceWithData (data, size);

    PackageInfo info;

    if (inspectExtensionZip (zipFile, info).isEmpty())
    {
        require (extensions::isValidExtensionId (info.id));
        installExtensionZip (zipFile, info, [] (const juce::File&) { return false; });
    }

    juce::int64 total = 0;

    for (const auto& f : root.findChildFiles (juce::File::findFiles, true, "*", juce::File::FollowSymlinks::no))
    {
        const auto path = f.getFullPathName();
        require (f.isAChildOf (extensions::getExtensionsFolder())
                 || f.isAChildOf (extensions::getExtensionDataFolder().getChildFile ("Installing")));
        require (! f.isSymbolicLink());
        juce::ignoreUnused (path);
        total += f.getSize();
    }

    require (total <= 5242880);
    return 0;
}
