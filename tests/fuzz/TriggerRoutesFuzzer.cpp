// Feeds arbitrary bytes, read as a saved state's root (as a hostile or damaged state carries it), to the trigger
// modulation route reader and checks that the list stays within 16 routes with every number finite, and that
// writing what was read and reading it back gives the same attributes and curve elements.

#include "fuzz/FuzzRequire.h"
#include "fuzz/FuzzXmlInput.h"
#include "processor/plugin/triggers/TriggerModRoutesXml.h"

#include <cmath>
#include <cstdint>

using namespace velmora::processor;

namespace
{
void checkRoutes (const std::vector<TriggerModRoute>& routes)
{
    require (routes.size() <= 16);

    for (const auto& r : routes)
    {
        require (std::isfinite (r.anchor) && std::isfinite (r.outMin) && std::isfinite (r.outMax));
        require (! r.curve.empty());

        for (const auto& p : r.curve)
            require (std::isfinite (p.t) && std::isfinite (p.value) && std::isfinite (p.inX())
                     && std::isfinite (p.inY()) && std::isfinite (p.outX()) && std::isfinite (p.outY()));
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto element = xmlOfFuzzInput (data, size);

    if (element == nullptr)
        return 0;

    std::vector<TriggerModRoute> routes;
    readTriggerModRoutes (*element, routes);
    checkRoutes (routes);

    juce::XmlElement written ("Velmora");
    writeTriggerModRoutes (routes, written);

    std::vector<TriggerModRoute> again;
    readTriggerModRoutes (written, again);
    require (again.size() == routes.size());

    juce::XmlElement rewritten ("Velmora");
    writeTriggerModRoutes (again, rewritten);
    require (rewritten.isEquivalentTo (&written, false));
    return 0;
}
