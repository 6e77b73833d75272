// Feeds arbitrary text to the rack page's card and port id parsers (ids come back from saved racks) and checks
// that every result stays in its range and that output node ids read back as they were built.

#include "platform/SafeText.h"
#include "rack/page/RackCardIds.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto* bytes = reinterpret_cast<const char*> (data);

    if (size > 4096 || ! isStrictUtf8 (bytes, size))
        return 0;

    const auto id = juce::String::fromUTF8 (bytes, (int) size);

    if (rack::parseCardPortIndex (id) < -1 && ! id.startsWithChar ('X') && ! id.startsWithChar ('B'))
        std::abort();

    rack::parseCardIndex (id);
    rack::parseIdSuffix (id);
    rack::parseIdSuffixOrNone (id);
    rack::parseOutputOrBusIndex (id);
    rack::isCurveOrMathCardId (id);
    rack::stripModulePrefix (id);

    const auto [pair, channel] = rack::parseOutputNodeId (id);

    if (pair < -1 || pair > 15 || channel < 0 || channel > 16)
        std::abort();

    if (rack::parseOutputNodeId (rack::outputNodeId (pair, channel))
        != std::make_pair (channel > 0 ? 0 : pair, channel))
        std::abort();

    const auto node = rack::graphNodeIdForCard (id);

    if (node.isNotEmpty() && ! node.startsWithChar ('G') && ! node.startsWithChar ('L')
        && ! rack::isOutputNodeId (node))
        std::abort();

    return 0;
}
