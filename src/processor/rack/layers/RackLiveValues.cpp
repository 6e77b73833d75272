/*
 * Applies dragged values in two places: the routing XML, so they are kept, and the running gains
 * or effect parameters, so they are heard. An edge level is written to both directly. A macro
 * position goes into the XML first, and the push then reads all macro targets back from there, so
 * the XML stays the source of what the effects are set to.
 */
#include "processor/rack/layers/RackLiveValues.h"

#include "processor/platform/PluginGuard.h"
#include "processor/rack/graph/ModuleDefinitions.h"
#include "processor/rack/graph/ModuleRouting.h"

#include <set>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack
{

RackLiveValues::RackLiveValues (RackDocument& document, RoutingCompiler& compiler, juce::CriticalSection& rackLock)
    : doc (document)
    , routing (compiler)
    , lock (rackLock)
{
}

void RackLiveValues::setEdgeLevel (const juce::String& to, int index, float level)
{
    const juce::ScopedLock sl (lock);

    if (doc.rackRouting == nullptr)
        return;

    level = juce::jlimit (0.0f, 1.0f, level);
    int count = 0;

    for (auto* edge : doc.rackRouting->getChildWithTagNameIterator ("Edge"))
    {
        if (edge->getStringAttribute ("to") != to || edge->getStringAttribute ("toPort") == "side")
            continue;

        // Counts just the edges that passed the test above: if a node is fed by a normal, a "side"
        // and another normal edge, index 1 is the third. An index past the last match changes
        // nothing.
        if (count++ != index)
            continue;

        if (level >= 0.9999f)
            edge->removeAttribute ("level");
        else
            edge->setAttribute ("level", juce::String (level));

        // Has to be built in the same form as the routing's own keys, for example "M|L2|in". If no
        // gain is found under it, the stored level alone changes.
        const auto key = to + "|" + edge->getStringAttribute ("from") + "|" + edge->getStringAttribute ("toPort");

        if (auto* gain = routing.edgeLevel (key))
            gain->store (level);

        return;
    }
}

void RackLiveValues::setMacroValue (const juce::String& path, const juce::String& macroId, float value)
{
    {
        const juce::ScopedLock sl (lock);

        if (doc.rackRouting == nullptr)
            return;

        const auto* node = graph::findXmlNodeByPath (*doc.rackRouting, path);

        if (node == nullptr || node->getStringAttribute ("type") != "module")
            return;

        // The path may lead to a nested module, but its value is kept as an attribute of the
        // top-level card, under a key made from the rest of the path and the macro.
        const auto [top, key] = graph::splitNodePath (path, macroId);
        juce::XmlElement* topNode = nullptr;

        for (auto* n : doc.rackRouting->getChildWithTagNameIterator ("Node"))
            if (n->getStringAttribute ("id") == top)
            {
                topNode = n;
                break;
            }

        if (topNode == nullptr)
            return;

        topNode->setAttribute (key, juce::String (juce::jlimit (0.0f, 1.0f, value)));
    }

    pushModuleParameterValues();
}

void RackLiveValues::pushModuleParameterValues()
{
    const juce::ScopedLock sl (lock);

    if (doc.rackRouting == nullptr)
        return;

    pushing.store (true);

    // Macros that a controller currently holds, as "node|macro". A negative controller value means
    // it has none yet, so such a route leaves the macro's own value in charge.
    std::set<juce::String> driven;

    for (const auto& route : graph::collectControllerRoutes (*doc.rackRouting))
        if (route.source >= 0 && route.source < (int) routing.controllerValues.size()
            && routing.controllerValues[(size_t) route.source].load() >= 0.0f)
            driven.insert (route.node + "|" + route.macro);

    macroDrivenParams.clear();
    const auto& effects = routing.getModuleEffects();

    for (const auto& target : graph::collectMacroTargets (*doc.rackRouting))
    {
        // Recorded before the checks below, so a target counts as mapped even while a controller
        // drives its macro or its effect is not running.
        macroDrivenParams.emplace (target.target, target.param);

        if (driven.count (target.instance + "|" + target.macro) > 0)
            continue;

        const auto found = effects.find (target.target);

        if (found == effects.end())
            continue;

        const auto& effect = found->second;

        // A negative parameter index stands for the effect's mix, which is an atomic setting and
        // not a plug-in parameter.
        if (target.param < 0)
        {
            if (effect.settings != nullptr)
                effect.settings->mix.store (target.value);

            continue;
        }

        if (effect.plugin == nullptr)
            continue;

        auto& plugin = *effect.plugin;
        const auto& params = plugin.getParameters();

        // An index past the plug-in's parameters is skipped, and so is a value already within
        // 0.00001 of the target: 0.500005 is left alone when the macro says 0.5.
        if (target.param < params.size()
            && std::abs (pluginguard::getValue (plugin, *params[target.param]) - target.value) > 1.0e-5f)
            pluginguard::setValue (plugin, *params[target.param], target.value);
    }

    pushing.store (false);

    // A mapped effect is watched no more; one whose last mapping went is watched again.
    routing.listenToUnmappedEffects (macroDrivenParams);
}

} // namespace rack

} // namespace velmora::processor
