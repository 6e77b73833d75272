// Feeds arbitrary bytes to the kit import as a downloaded or damaged kit reaches it: the first byte picks a .vlkit
// document (read by the kit file reader) or a .vlkitz package (unpacked into the Kits folder, then its document
// read); the rest is the file. A refused file leaves the kit as it was; nothing is ever written outside the Kits
// folder. The run's home is a folder of its own.

#include "engine/instruments/sampler/KitFiles.h"
#include "fuzz/FuzzRequire.h"
#include "fuzz/FuzzRun.h"

#include <juce_events/juce_events.h>

#include <cstdint>
#include <cstdlib>

using namespace velmora::engine;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static const auto home = fuzzrun::makeOwnHome ("kit-import-fuzz");
    fuzzrun::keepFrameworkForTheRun();

    if (size < 1 || size > 256 * 1024)
        return 0;

    const auto drop = home.getChildFile ("Drop");
    drop.createDirectory();
    const bool package = (data[0] & 1) != 0;
    const auto file = drop.getChildFile (package ? "Kit.vlkitz" : "Kit.vlkit");
    require (file.replaceWithData (data + 1, size - 1));

    KitPlayer kit;
    kit.setKitName ("before");
    const auto message = importKitPackage (kit, file);

    if (message.isNotEmpty())
        require (kit.getKitName() == "before");

    // Only the drop folder and the Kits folder (with what the package held) are written.
    const auto kits = getKitsFolder();

    for (const auto& f : home.findChildFiles (juce::File::findFiles, true, "*", juce::File::FollowSymlinks::no))
        require (f.isAChildOf (drop) || f.isAChildOf (kits));

    kits.deleteRecursively();
    file.deleteFile();
    return 0;
}
