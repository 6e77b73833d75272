// Feeds arbitrary bytes to the built-in plug-in format's state reader (the kit's and the SoundFont player's, as a
// host or a rack layer hands a saved state back): the first byte picks the kind, the rest is the state. What a
// plug-in writes after any state reads again into the same state, and the SoundFont player's settings stay in their
// ranges. The run's home is a folder of its own.

#include "fuzz/FuzzRequire.h"
#include "fuzz/FuzzRun.h"
#include "model/platform/SafeText.h"
#include "model/platform/SafeXml.h"
#include "processor/instruments/BuiltInPluginFormat.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

using namespace velmora::processor;

namespace
{
juce::MemoryBlock stateOf (builtin::Plugin& plugin)
{
    juce::MemoryBlock block;
    plugin.getStateInformation (block);
    return block;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    [[maybe_unused]] static const auto home = fuzzrun::makeOwnHome ("builtin-state-fuzz");
    fuzzrun::keepFrameworkForTheRun();

    if (size < 1 || size > 256 * 1024)
        return 0;

    const auto kind = (data[0] & 1) != 0 ? builtin::Plugin::Kind::soundFont : builtin::Plugin::Kind::kit;
    builtin::Plugin plugin (kind);
    plugin.setStateInformation (data + 1, (int) (size - 1));

    if (auto* player = plugin.getSoundFontPlayer())
    {
        require (std::isfinite (player->getLevelDb()));
        require (player->getPressureAmount() >= 0.0 && player->getPressureAmount() <= 1.0);
        require (player->getBendRange() >= 1.0 && player->getBendRange() <= 96.0);
        require (player->getCrossfadeMs() >= 50.0 && player->getCrossfadeMs() <= 300.0);
    }

    const auto written = stateOf (plugin);
    const auto root = parseXmlSafely (stringFromUtf8Strictly ((const char*) written.getData(), written.getSize()));
    require (root != nullptr && root->hasTagName ("BuiltIn"));

    builtin::Plugin again (kind);
    again.setStateInformation (written.getData(), (int) written.getSize());
    require (stateOf (again) == written);
    return 0;
}
