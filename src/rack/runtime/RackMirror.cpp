/*
 * Keeps the copies' parameters in step with the leading instance by comparing its values with
 * those remembered from the last call and passing on the differences. Parameters that a route
 * drives are left out until the route lets go of them.
 */
#include "rack/Rack.h"

namespace rack
{

namespace
{
void setWhereDifferent (juce::AudioProcessor& copy, int index, float value)
{
    const auto& params = copy.getParameters();

    // The bound matters because the index comes from the leader, and a copy may have fewer
    // parameters.
    if (index < params.size() && params[index]->getValue() != value)
        params[index]->setValue (value);
}
} // namespace

void Rack::mirrorLeaderParameters()
{
    const auto* set = copySet.load();

    if (set == nullptr || set->copies.empty())
        return;

    auto* leader = processorGetter ? processorGetter() : nullptr;
    int first = 0;

    // With no separate leader, copy 0 leads and is left out as a target, so a second copy is
    // needed.
    if (leader == nullptr)
    {
        if (set->size() < 2)
            return;

        leader = set->copies.front()->instance.get();
        first = 1;
    }

    const auto& params = leader->getParameters();
    const auto count = params.size();
    const auto individual = individualCopies.load();

    const auto toCopies = [&] (int index, float value, bool skipIndividual)
    {
        for (int k = first; k < set->size(); ++k)
        {
            // The mask has 32 bits. The test on k keeps the shift in range, and copies from 32 on
            // count as not individual.
            if (skipIndividual && k < 32 && (individual & (1u << k)) != 0)
                continue;

            if (auto* instance = set->copies[(size_t) k]->instance.get())
                setWhereDifferent (*instance, index, value);
        }
    };

    // Runs at first use and when the parameter count changes. Individual copies keep their own
    // values here, but later changes reach them too.
    if ((int) mirror.values.size() != count)
    {
        mirror.values.assign ((size_t) count, -1.0f);
        mirror.routeOwned.assign ((size_t) count, false);

        for (int j = 0; j < count; ++j)
        {
            mirror.values[(size_t) j] = params[j]->getValue();
            toCopies (j, mirror.values[(size_t) j], true);
        }
    }

    RouteSet routes;
    readRouteSet (routes);
    std::vector<bool> ownedNow ((size_t) count, false);

    for (int r = 0; r < (int) routes.size(); ++r)
    {
        const auto& route = routes[(size_t) r];

        // Routes 0 to 2 count even without a source; later ones need one.
        if (route.dest == Route::parameter && route.fx < 0 && (r < 3 || route.src >= 0) && route.param >= 0
            && route.param < count)
            ownedNow[(size_t) route.param] = true;
    }

    for (int j = 0; j < count; ++j)
    {
        if (ownedNow[(size_t) j])
        {
            mirror.routeOwned[(size_t) j] = true;
            continue;
        }

        if (mirror.routeOwned[(size_t) j])
        {
            mirror.routeOwned[(size_t) j] = false;
            // Parameter values lie in 0 to 1, so -1 differs from them and the leader's value is
            // sent again below.
            mirror.values[(size_t) j] = -1.0f;
        }

        const auto value = params[j]->getValue();

        if (value == mirror.values[(size_t) j])
            continue;

        mirror.values[(size_t) j] = value;
        mirror.lastChangeMs = juce::Time::getMillisecondCounterHiRes();
        toCopies (j, value, false);
    }
}

} // namespace rack
