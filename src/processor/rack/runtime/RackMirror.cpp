#include "processor/rack/Rack.h"

#include "processor/platform/PluginGuard.h"
#include "processor/rack/runtime/RackEffects.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack
{

namespace
{
void setWhereDifferent (juce::AudioProcessor& copy, int index, float value)
{
    const auto& params = copy.getParameters();

    if (index < params.size() && pluginguard::getValue (copy, *params[index]) != value)
        pluginguard::setValue (copy, *params[index], value);
}

/** The instance's parameter values, and which of them copies follow, all read in one guarded call; false (values
    untouched) when refused. A parameter the host may not automate is left to each instance: a plug-in that takes
    its MIDI controllers as parameters (VST3's stand-ins for pitch bend, pressure and CCs) keeps each copy's bend
    and expression there, which that copy's notes set, and the leader's idle value would bend the copy's notes. */
bool readValues (juce::AudioProcessor& instance, std::vector<float>& values, std::vector<bool>& followed)
{
    const auto& params = instance.getParameters();
    values.resize ((size_t) params.size());
    followed.resize ((size_t) params.size());

    return pluginguard::call (instance, "getValue",
                              [&]
                              {
                                  for (int j = 0; j < params.size(); ++j)
                                  {
                                      values[(size_t) j] = params[j]->getValue();
                                      followed[(size_t) j] = params[j]->isAutomatable();
                                  }
                              });
}
} // namespace

void Rack::mirrorLeaderParameters()
{
    RouteSet routes;
    readRouteSet (routes);

    // fx -1: the instrument (a route with any negative fx); else the effect at that chain position.
    const auto ownedByRoute = [&routes] (int fx, int param)
    {
        for (int r = 0; r < (int) routes.size(); ++r)
        {
            const auto& route = routes[(size_t) r];

            const auto sameTarget = fx < 0 ? route.fx < 0 : route.fx == fx;

            if (route.dest == Route::parameter && sameTarget && route.param == param && (r < 3 || route.src >= 0))
                return true;
        }

        return false;
    };

    // Each per-note effect's copies follow its template, except for what a route drives.
    const auto* effects = effectSet.load();

    if (effects != mirror.effectsSeen)
    {
        mirror.effectsSeen = effects;
        mirror.effectValues.clear();
    }

    if (effects != nullptr)
    {
        const auto count = juce::jmin (effects->templates.size(), effects->effectIds.size());
        mirror.effectValues.resize (count);

        for (size_t i = 0; i < count; ++i)
        {
            auto* templateEffect = effects->templates[i].get();

            if (templateEffect == nullptr || ! readValues (*templateEffect, mirror.readings, mirror.followed))
                continue;

            const auto readingCount = (int) mirror.readings.size();
            auto& cache = mirror.effectValues[i];

            if ((int) cache.size() != readingCount)
                cache.assign ((size_t) readingCount, -1.0f);

            for (int j = 0; j < readingCount; ++j)
            {
                if (! mirror.followed[(size_t) j])
                    continue;

                if (ownedByRoute (effects->effectIds[i], j))
                {
                    cache[(size_t) j] = -1.0f;
                    continue;
                }

                const auto value = mirror.readings[(size_t) j];

                if (value == cache[(size_t) j])
                    continue;

                cache[(size_t) j] = value;

                for (const auto& chain : effects->copyChains)
                    if (i < chain.size() && chain[i] != nullptr && chain[i]->instance != nullptr)
                        setWhereDifferent (*chain[i]->instance, j, value);
            }
        }
    }

    auto* set = copySet.load();

    if (set == nullptr || set->copies.empty() || set->faulted.load())
        return;

    auto* leader = processorGetter ? processorGetter() : nullptr;
    int first = 0;

    if (leader == nullptr)
    {
        if (set->size() < 2)
            return;

        leader = set->copies.front()->instance.get();
        first = 1;
    }

    if (! readValues (*leader, mirror.readings, mirror.followed))
    {
        // A leader that faulted silences its layer, as a copy that faults does.
        if (pluginguard::hasFaulted (leader))
            set->faulted.store (true);

        return;
    }

    const auto count = (int) mirror.readings.size();
    const auto individual = individualCopies.load();

    const auto toCopies = [&] (int index, float value, bool skipIndividual)
    {
        for (int k = first; k < set->size(); ++k)
        {
            if (skipIndividual && k < 32 && (individual & (1u << k)) != 0)
                continue;

            if (auto* instance = set->copies[(size_t) k]->instance.get())
                setWhereDifferent (*instance, index, value);
        }
    };

    if ((int) mirror.values.size() != count)
    {
        mirror.values.assign ((size_t) count, -1.0f);
        mirror.routeOwned.assign ((size_t) count, false);

        for (int j = 0; j < count; ++j)
        {
            mirror.values[(size_t) j] = mirror.readings[(size_t) j];

            if (mirror.followed[(size_t) j])
                toCopies (j, mirror.values[(size_t) j], true);
        }
    }

    for (int j = 0; j < count; ++j)
    {
        if (! mirror.followed[(size_t) j])
            continue;

        if (ownedByRoute (-1, j))
        {
            mirror.routeOwned[(size_t) j] = true;
            continue;
        }

        if (mirror.routeOwned[(size_t) j])
        {
            mirror.routeOwned[(size_t) j] = false;
            mirror.values[(size_t) j] = -1.0f;
        }

        const auto value = mirror.readings[(size_t) j];

        if (value == mirror.values[(size_t) j])
            continue;

        mirror.values[(size_t) j] = value;
        mirror.lastChangeMs = juce::Time::getMillisecondCounterHiRes();
        toCopies (j, value, false);
    }
}

} // namespace rack

} // namespace velmora::processor
