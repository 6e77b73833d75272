// Feeds arbitrary bytes to the zip unpacker as a downloaded or damaged .vlkitz or .zip of sounds reaches it, and
// checks that nothing is ever written outside the target folder and that the size limits hold.

#include "engine/instruments/sampler/KitFiles.h"
#include "fuzz/FuzzRequire.h"

#include <cstdint>

using namespace velmora::engine;

namespace
{
int64_t sizeOfTree (const juce::File& folder)
{
    int64_t total = 0;

    for (const auto& f : folder.findChildFiles (juce::File::findFiles, true, "*", juce::File::FollowSymlinks::no))
    {
        require (f.getFullPathName().startsWith (folder.getFullPathName() + "/") && ! f.isSymbolicLink());
        total += f.getSize();
    }

    return total;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > 256 * 1024)
        return 0;

    static const auto base = juce::File::createTempFile ("kit-package-fuzz");
    const auto folder = base.getChildFile ("out");
    const auto outside = base.getChildFile ("outside-marker");
    base.createDirectory();
    outside.replaceWithText ("keep");

    juce::ZipFile zip (new juce::MemoryInputStream (data, size, false), true);
    ZipUnpackLimits limits;
    limits.maxEntries = 64;
    limits.maxEntryBytes = 1 << 20;
    limits.maxTotalBytes = 2 << 20;
    (void) unpackZipSafely (zip, folder, limits);

    require (outside.loadFileAsString() == "keep");
    require (base.findChildFiles (juce::File::findFilesAndDirectories, false).size() <= 2);
    require (sizeOfTree (folder) <= limits.maxTotalBytes);
    folder.deleteRecursively();
    return 0;
}
