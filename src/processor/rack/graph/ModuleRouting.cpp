/*
 * Works out what a rack graph with nested modules amounts to once the modules are opened up.
 * Flattening first copies the inner nodes out under dotted ids such as "G3.G1", then joins the
 * wires across the module ports, inward and then outward, and drops what still ends on a module or
 * port. The macro functions walk the same instances and use the same dotted paths, so their
 * targets match ids in the flat graph. Limits on depth, nodes and wires keep definitions that
 * contain themselves from expanding without end.
 */
#include "processor/rack/graph/ModuleRouting.h"

#include "model/notes/text/NumberText.h"
#include "processor/rack/graph/ModuleDefinitions.h"

#include <map>
#include <set>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack::graph
{
namespace
{
using DefIndex = std::map<juce::String, const juce::XmlElement*>;

// The map points into graphXml, which must outlive it. Of several definitions with one id, the
// last is kept.
DefIndex indexDefinitions (const juce::XmlElement& graphXml)
{
    DefIndex defs;

    for (const auto* d : graphXml.getChildWithTagNameIterator ("Def"))
        defs[d->getStringAttribute ("id")] = d;

    return defs;
}

struct Wire
{
    juce::String from, fromPort, to, toPort;
    double level = 1.0;
    // Tells a written level of 1 from a missing one, which matters when two wires are joined.
    bool hasLevel = false;
};

// Built with a braced list, so the order of the first four members must match the one in
// flattenRackGraph. expand has to finish before the sweeps, which need the full set of modules and
// wires.
struct Flattener
{
    DefIndex defs;
    // Full ids of the module cards met, including ones that were not opened, so wires still
    // touching them can be recognised at the end.
    std::set<juce::String> modules;
    std::vector<Wire> wires;
    juce::XmlElement& out;
    // Counts over all levels together, not for each container.
    int nodes = 0;

    // Copies one container's nodes to the output and descends into its modules. Node G1 in the
    // definition used by card G3 comes out as "G3.G1". Wires are only collected here, not yet
    // joined.
    void expand (const juce::XmlElement& container, const juce::String& prefix, int depth)
    {
        // Gathered before any node is skipped, so it also holds the port nodes: a wire from "IN"
        // inside G3 becomes one from "G3.IN", which the sweeps look for.
        std::set<juce::String> local;

        for (const auto* n : container.getChildWithTagNameIterator ("Node"))
            local.insert (n->getStringAttribute ("id"));

        for (const auto* n : container.getChildWithTagNameIterator ("Node"))
        {
            const auto type = n->getStringAttribute ("type");
            const auto full = prefix + n->getStringAttribute ("id");

            if (type == types::modin || type == types::modout)
                continue;

            // Every node seen counts toward the cap, module cards too, so nesting cannot multiply without end.
            if (++nodes > maxFlatNodes)
            {
                if (type == types::module)
                    modules.insert (full);

                continue;
            }

            if (type == types::module)
            {
                modules.insert (full);
                const auto it = defs.find (n->getStringAttribute ("def"));

                // The depth limit stops a definition that contains itself. A card with an unknown
                // definition stays in the module set with nothing inside.
                if (it != defs.end() && depth < 16)
                    expand (*it->second, full + ".", depth + 1);

                continue;
            }

            auto* copy = new juce::XmlElement (*n);
            // The copy keeps the other attributes and children; only the id changes. The output
            // element owns it once it is added.
            copy->setAttribute ("id", full);
            out.addChildElement (copy);
        }

        auto withPrefix = [&] (const juce::String& id)
        { return prefix.isNotEmpty() && local.count (id) != 0 ? prefix + id : id; };

        for (const auto* e : container.getChildWithTagNameIterator ("Edge"))
            if ((int) wires.size() < maxFlatWires)
                wires.push_back ({ withPrefix (e->getStringAttribute ("from")), e->getStringAttribute ("fromPort"),
                                   withPrefix (e->getStringAttribute ("to")), e->getStringAttribute ("toPort"),
                                   readNumberAttribute (*e, "level", 1.0), e->hasAttribute ("level") });
    }

    /** One sweep joining wires into (inward) or out of modules; true when something changed. The wires that
        continue a module's port are found through an index, in list order. */
    bool sweep (bool inward)
    {
        // Holds positions in the wire list, which stay valid because the results go to a separate
        // list until the end. Inward, the key is the port's inner source end; outward, its inner
        // target end.
        std::map<std::pair<juce::String, juce::String>, std::vector<size_t>> continuing;

        for (size_t i = 0; i < wires.size(); ++i)
        {
            const auto& r = wires[i];

            if (inward ? r.from.endsWith (".IN") : r.to.endsWith (".OUT"))
                continuing[inward ? std::make_pair (r.from, r.fromPort) : std::make_pair (r.to, r.toPort)].push_back (
                    i);
        }

        std::vector<Wire> next;
        bool changed = false;

        for (const auto& e : wires)
        {
            const auto intoModule = inward && modules.count (e.to) != 0;
            const auto outOfModule = ! inward && modules.count (e.from) != 0;

            if (intoModule || outOfModule)
            {
                // A wire from A to G3 at port "in1" looks for wires leaving "G3.IN" at "in1". If
                // one goes on to "G3.G1", the joined wire runs from A to "G3.G1". Should that be a
                // module too, the next sweep takes it one level further.
                const auto key =
                    intoModule ? std::make_pair (e.to + ".IN", e.toPort) : std::make_pair (e.from + ".OUT", e.fromPort);
                const auto it = continuing.find (key);
                const auto matched = it != continuing.end() && ! it->second.empty();

                if (matched)
                    for (const auto i : it->second)
                    {
                        if ((int) next.size() >= maxFlatWires)
                            break;

                        const auto& r = wires[i];

                        // In both directions the half nearer the source decides the level, and the
                        // other counts only if that one has none. Levels are not multiplied: 0.8
                        // from outside and 0.5 inside give 0.8 on the way in.
                        if (intoModule)
                            next.push_back ({ e.from, e.fromPort, r.to, r.toPort, e.hasLevel ? e.level : r.level,
                                              e.hasLevel || r.hasLevel });
                        else
                            next.push_back ({ r.from, r.fromPort, e.to, e.toPort, r.hasLevel ? r.level : e.level,
                                              r.hasLevel || e.hasLevel });
                    }

                // A wire into a module goes whether or not something continues it; one out of a module stays
                // until something inside feeds its port.
                if (intoModule || matched)
                {
                    changed = true;
                    continue;
                }
            }

            // Wires that needed no joining pass through unchanged, including the inner halves,
            // which flattenRackGraph drops later.
            if ((int) next.size() < maxFlatWires)
                next.push_back (e);
        }

        wires = std::move (next);
        return changed;
    }
};

// Ids inside a module have a dotted prefix, so a top-level node simply called "IN" does not match.
bool isPortEnd (const juce::String& id) { return id.endsWith (".IN") || id.endsWith (".OUT"); }
} // namespace

std::unique_ptr<juce::XmlElement> flattenRackGraph (const juce::XmlElement& graphXml)
{
    auto out = std::make_unique<juce::XmlElement> ("Graph");
    Flattener f { indexDefinitions (graphXml), {}, {}, *out };
    f.expand (graphXml, {}, 0);

    // Each sweep resolves one more level and the loop ends when nothing changes. Going inward
    // first lets a wire that runs straight through a module arrive at its ".OUT" end, where the
    // outward sweeps can pick it up.
    for (int i = 0; i < 64 && f.sweep (true); ++i)
    {
    }

    for (int i = 0; i < 64 && f.sweep (false); ++i)
    {
    }

    for (const auto& w : f.wires)
    {
        // What is left on a port or a module is an inner half already used for joining, or a wire
        // that nothing continues. Neither connects two real nodes.
        if (isPortEnd (w.from) || isPortEnd (w.to) || f.modules.count (w.from) != 0 || f.modules.count (w.to) != 0)
            continue;

        auto* e = out->createNewChildElement ("Edge");
        e->setAttribute ("from", w.from);
        e->setAttribute ("fromPort", w.fromPort);
        e->setAttribute ("to", w.to);
        e->setAttribute ("toPort", w.toPort);

        // Written only if one of the joined wires had a level, so its absence is preserved.
        if (w.hasLevel)
            e->setAttribute ("level", w.level);
    }

    return out;
}

// Calls back with the instance's dotted path, the top-level card it sits under and its definition.
// A module comes before the ones nested in it, and a definition used twice is reported once for
// each use.
void forEachModuleInstance (
    const juce::XmlElement& graphXml,
    const std::function<void (const juce::String&, const juce::XmlElement&, const juce::XmlElement&)>& callback)
{
    const auto defs = indexDefinitions (graphXml);
    int visits = 0;

    // Declared ahead of its value because the lambda calls itself through this variable.
    std::function<void (const juce::XmlElement&, const juce::String&, const juce::XmlElement*, int)> walk;
    walk = [&] (const juce::XmlElement& container, const juce::String& prefix, const juce::XmlElement* top, int depth)
    {
        for (const auto* n : container.getChildWithTagNameIterator ("Node"))
        {
            // The depth limit ends the walk for a definition that contains itself, and the visit
            // limit holds down the total when nested modules multiply.
            if (n->getStringAttribute ("type") != types::module || depth >= 16 || visits >= maxFlatNodes)
                continue;

            const auto it = defs.find (n->getStringAttribute ("def"));

            if (it == defs.end())
                continue;

            ++visits;
            const auto path = prefix + n->getStringAttribute ("id");
            // Nested instances pass on the same top-level card, since that is where their macro
            // values are stored.
            const auto& holder = top != nullptr ? *top : *n;
            callback (path, holder, *it->second);
            walk (*it->second, path + ".", &holder, depth + 1);
        }
    };

    walk (graphXml, {}, nullptr, 0);
}

// Starts from the macro's own value and lets the card's entry replace it. topNode must be the card
// named by the path's first segment: for "G3.G7" and M1 the attribute "mv_G7.M1" is read from G3.
float instanceMacroValue (const juce::XmlElement& topNode, const juce::String& path, const juce::XmlElement& macro)
{
    auto v = readNumberAttribute (macro, "value", 0.0);
    const auto key = splitNodePath (path, macro.getStringAttribute ("id")).second;

    if (topNode.hasAttribute (key))
        v = readNumberAttribute (topNode, key, 0.0);

    return narrowToFloat (v, 0.0f, 1.0f, 0.0f);
}

// Gives one entry for each map of each macro in each instance, so a definition used by two cards
// yields its targets twice, under different paths.
std::vector<MacroTarget> collectMacroTargets (const juce::XmlElement& graphXml)
{
    std::vector<MacroTarget> targets;

    forEachModuleInstance (graphXml,
                           [&] (const juce::String& path, const juce::XmlElement& holder, const juce::XmlElement& def)
                           {
                               for (const auto* macro : def.getChildWithTagNameIterator ("Macro"))
                               {
                                   const auto v = instanceMacroValue (holder, path, *macro);

                                   for (const auto* map : macro->getChildWithTagNameIterator ("Map"))
                                   {
                                       MacroTarget t;
                                       t.lo = readFloatAttribute (*map, "lo", 0.0f, 0.0f, 1.0f);
                                       t.hi = readFloatAttribute (*map, "hi", 1.0f, 0.0f, 1.0f);
                                       t.target = path + "." + map->getStringAttribute ("node");
                                       t.param = map->getIntAttribute ("param");
                                       // Scales the macro between the two ends: lo 0.2, hi 0.8 and
                                       // v 0.5 give 0.5. With lo above hi it runs backwards, so lo
                                       // 1, hi 0 and v 0.25 give 0.75.
                                       t.value = (t.hi - t.lo) * v + t.lo;
                                       t.instance = path;
                                       t.macro = macro->getStringAttribute ("id");
                                       targets.push_back (t);
                                   }
                               }
                           });

    return targets;
}

// Reads the top level alone: wires from lane and controller nodes to module cards. Nodes are
// gathered first, so the order of nodes and edges in the element does not matter.
std::vector<ControllerRoute> collectControllerRoutes (const juce::XmlElement& graphXml)
{
    std::map<juce::String, int> sources;
    std::set<juce::String> modules;

    for (const auto* n : graphXml.getChildWithTagNameIterator ("Node"))
    {
        const auto type = n->getStringAttribute ("type");
        const auto id = n->getStringAttribute ("id");

        // Both kinds of source share one number: lanes take 0 to 99 and controllers 100 to 227, so
        // controller 7 becomes 107. Limiting the lane keeps the two ranges apart.
        if (type == types::lane)
            sources[id] = juce::jlimit (0, 99, n->getIntAttribute ("lane", 0));
        else if (type == types::ccin)
            sources[id] = 100 + juce::jlimit (0, 127, n->getIntAttribute ("cc", 1));
        else if (type == types::module)
            modules.insert (id);
    }

    std::vector<ControllerRoute> routes;

    for (const auto* e : graphXml.getChildWithTagNameIterator ("Edge"))
    {
        const auto from = sources.find (e->getStringAttribute ("from"));
        const auto to = e->getStringAttribute ("to");
        const auto port = e->getStringAttribute ("toPort");

        // The port name carries the rest of the route: "ctl_M1" gives "M1". Wires from other
        // sources, to other nodes or to other ports are passed over.
        if (from != sources.end() && modules.count (to) != 0 && port.startsWith ("ctl_"))
            routes.push_back ({ from->second, to, port.substring (4) });
    }

    return routes;
}

} // namespace rack::graph

} // namespace velmora::processor
