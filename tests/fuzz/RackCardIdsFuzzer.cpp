// Feeds arbitrary text to the rack page's card and port id parsers (ids come back from saved racks) and checks
// that every result stays in its range and that output node ids read back as they were built; then runs the
// wiring rules on the text split into two card ids at the first newline.

#include "model/platform/SafeText.h"
#include "processor/rack/page/RackCardIds.h"
#include "ui/rack/page/RackWiringRules.h"

#include <cstdint>
#include <cstdlib>

using namespace velmora::ui;

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto* bytes = reinterpret_cast<const char*> (data);

    if (size > 4096 || ! isStrictUtf8 (bytes, size))
        return 0;

    const auto id = juce::String::fromUTF8 (bytes, (int) size);

    if (velmora::ui::rack::parseCardPortIndex (id) < -1 && ! id.startsWithChar ('X') && ! id.startsWithChar ('B'))
        std::abort();

    velmora::ui::rack::parseCardIndex (id);
    velmora::ui::rack::parseIdSuffix (id);
    velmora::ui::rack::parseIdSuffixOrNone (id);
    velmora::ui::rack::parseOutputOrBusIndex (id);
    velmora::ui::rack::isCurveOrMathCardId (id);
    velmora::ui::rack::stripModulePrefix (id);

    const auto [pair, channel] = velmora::ui::rack::parseOutputNodeId (id);

    if (pair < -1 || pair > 15 || channel < 0 || channel > 16)
        std::abort();

    if (velmora::ui::rack::parseOutputNodeId (velmora::ui::rack::outputNodeId (pair, channel))
        != std::make_pair (channel > 0 ? 0 : pair, channel))
        std::abort();

    const auto node = velmora::ui::rack::graphNodeIdForCard (id);

    if (node.isNotEmpty() && ! node.startsWithChar ('G') && ! node.startsWithChar ('L')
        && ! velmora::ui::rack::isOutputNodeId (node))
        std::abort();

    const velmora::ui::rack::WiringFacts facts;
    const auto from = id.upToFirstOccurrenceOf ("\n", false, false), to = id.fromFirstOccurrenceOf ("\n", false, false);

    for (const auto& made : velmora::ui::rack::decideConnect (facts, from, 0, to, 1))
        if (made.kind == velmora::ui::rack::WiringCall::Kind::refuse && made.texts.size() != 1)
            std::abort();

    velmora::ui::rack::decideDisconnect (facts, from, 1, to, 0);
    return 0;
}
