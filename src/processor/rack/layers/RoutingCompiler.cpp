/*
 * Turns the stored rack graph into a routing and hands it to the renderer by swapping one atomic
 * pointer. A compile flattens module cards, sorts the nodes so that sources come first, builds one
 * bus per placed node, lines up latencies, then binds controllers and note chains. Effect plug-ins
 * and edge levels live in tables beside the routings, which hold raw pointers into them, so an
 * unchanged effect keeps running across compiles. What a compile drops is therefore collected
 * first, and freed after the audio thread has left the old routing.
 */
#include "processor/rack/layers/RoutingCompiler.h"

#include "model/notes/text/NumberText.h"
#include "processor/platform/PluginGuard.h"
#include "processor/rack/graph/ModuleRouting.h"
#include "processor/rack/graph/RackGraph.h"
#include "processor/rack/layers/RackCommands.h"
#include "processor/rack/layers/RackLiveValues.h"
#include "processor/rack/runtime/RackLatency.h"
#include "processor/rack/runtime/RackRender.h"

#include <deque>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack
{
namespace
{
const juce::String typeAttribute { "type" };

/** The layer an "L" reference names (0 to 7), or -1 when the text is not "L" followed by digits. */
int layerReference (const juce::String& id)
{
    if (id.length() < 2 || id[0] != 'L' || ! id.substring (1).containsOnly ("0123456789"))
        return -1;

    // Numbers past the last layer are clamped, not refused: "L9" gives 7.
    return juce::jlimit (0, CompiledRouting::numLayers - 1, id.substring (1, 12).getIntValue());
}

/** The output an edge into an output card reaches: 0 for "out", n (1 to 15) for "out_p" and n, else -1. */
int outputOf (const juce::String& name)
{
    if (name == "out")
        return 0;

    // The clamp also covers a missing or zero number: "out_p" and "out_p0" give 1, "out_p20" gives
    // 15.
    if (name.startsWith ("out_p"))
        return juce::jlimit (1, 15, name.substring (5, 16).getIntValue());

    return -1;
}

// This text serves as the plug-in's identity: updateEffect, loadEffect and writeLiveStates compare
// it for equality, so any change in the "PLUGIN" element counts as another plug-in.
juce::String pluginTextOf (const juce::XmlElement& node)
{
    const auto* plugin = node.getChildByName ("PLUGIN");
    return plugin != nullptr ? plugin->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                             : juce::String();
}

// The defaults span the full MIDI range (keys 0 to 127, velocities 1 to 127), so a node without
// limits shuts nothing out by range. Values are taken as stored, without clamping.
NoteModule noteModuleOf (const juce::XmlElement& e)
{
    NoteModule m;
    m.kind = NoteModule::kindForType (e.getStringAttribute (typeAttribute));
    m.curve = e.getIntAttribute ("curve", 0);
    m.outLow = e.getIntAttribute ("olo", 1);
    m.outHigh = e.getIntAttribute ("ohi", 127);
    m.keyLow = e.getIntAttribute ("lo", 0);
    m.keyHigh = e.getIntAttribute ("hi", 127);
    m.velocityLow = e.getIntAttribute ("vlo", 1);
    m.velocityHigh = e.getIntAttribute ("vhi", 127);
    m.keys = e.getIntAttribute ("keys", 0);
    m.semitones = e.getIntAttribute ("semis", 0);
    return m;
}
} // namespace

RoutingCompiler::RoutingCompiler (RackDocument& document, RackRenderer& rendererToFeed)
    : doc (document)
    , renderer (rendererToFeed)
{
    // -1 stands for "no value yet"; bindControlRoutes puts a lane back to it when its last route
    // goes.
    for (auto& value : controllerValues)
        value.store (-1.0f);

    doc.graphEffectFaulted = [this] (const juce::String& nodeId)
    {
        // A lookup with find, as operator[] would add an empty entry for an unknown id.
        const auto found = moduleEffects.find (nodeId);
        return found != moduleEffects.end() && pluginguard::hasFaulted (found->second.plugin.get());
    };
}

RoutingCompiler::~RoutingCompiler()
{
    // The callback captures this compiler, so the document must not hold it any longer.
    doc.graphEffectFaulted = nullptr;

    // The renderer outlives the compiler; it must not keep a routing that goes with it.
    renderer.routing.store (nullptr);
}

int RoutingCompiler::getPreparedBlockLength() const noexcept
{
    return published != nullptr ? published->getMaximumBlockLength() : 4096; // prepare never sizes for less
}

void RoutingCompiler::setPlaybackDetails (double newSampleRate, int newBlockSize) noexcept
{
    // Stored for later loads and compiles; plug-ins already loaded are not touched, which is what
    // prepareEffectsAgain is for.
    sampleRate = newSampleRate;
    blockSize = newBlockSize;
}

int RoutingCompiler::prepareEffectsAgain (double rate, int block)
{
    int prepared = 0;

    for (auto& [id, entry] : moduleEffects)
        if (entry.plugin != nullptr)
            prepared += prepareAgainAt (*entry.plugin, rate, block) ? 1 : 0;

    // Added up rather than set, so effects loaded since the last takeFreshEffects still count.
    freshEffects += prepared;
    return prepared;
}

bool RoutingCompiler::effectLatencyMoved() const
{
    if (published == nullptr)
        return false;

    // Both sides go through cachedLatency, as in compile, so a difference means that the plug-in's
    // report has changed and not the way it is read.
    for (const auto& bus : published->buses)
        if (bus.plugin != nullptr && cachedLatency (bus.plugin->getLatencySamples()) != bus.pluginLatency)
            return true;

    return false;
}

std::atomic<float>* RoutingCompiler::edgeLevel (const juce::String& key)
{
    // Buses keep the raw pointer, so an entry must never be removed or replaced. Because the key
    // is made of ids, an edge gets the same atomic again after a recompile.
    auto& level = edgeGainTable[key];

    if (level == nullptr)
        level = std::make_unique<std::atomic<float>> (1.0f);

    return level.get();
}

std::unique_ptr<juce::AudioProcessor> RoutingCompiler::loadEffect (const juce::String& id, const juce::XmlElement& node)
{
    const auto* pluginXml = node.getChildByName ("PLUGIN");
    juce::PluginDescription description;

    // Null is a valid result: the node still gets its bus, without a plug-in, and the next compile
    // tries the load again.
    if (factory == nullptr || pluginXml == nullptr || ! description.loadFromXml (*pluginXml))
        return {};

    // A second instance inside a module starts from the first one's current state.
    juce::MemoryBlock state;
    const auto text = pluginTextOf (node);

    // A dot in the id marks an effect inside a module. When a second card of the same module
    // appears, "G5.G2" can start from the running "G3.G2" instead of the state saved in the
    // definition.
    if (id.containsChar ('.'))
        for (auto& [otherId, other] : moduleEffects)
            if (otherId != id && otherId.containsChar ('.') && other.plugin != nullptr && other.pluginText == text
                && lastNodePathSegment (otherId) == lastNodePathSegment (id))
            {
                // An instance that gives no state does not end the search; the next match is
                // asked.
                if (pluginguard::getState (*other.plugin, state) && state.getSize() > 0)
                    break;
            }

    // No running twin gave a state, so the one saved in the node is used.
    if (state.getSize() == 0)
        decodeStateText (node.getStringAttribute ("state"), state);

    CreateResult result = CreateResult::failed;
    auto instance = createGuarded (*factory, description, &state, sampleRate, blockSize, result);

    // The name is kept in the document's list of skipped plug-ins, once however often the load is
    // tried.
    if (result == CreateResult::crashedLastLoad)
        doc.skippedRackPlugins.addIfNotAlreadyThere (description.name);

    return instance;
}

void RoutingCompiler::writeLiveStates (juce::XmlElement& graph)
{
    const auto childNode = [] (const juce::XmlElement& container, const juce::String& id) -> juce::XmlElement*
    {
        for (auto* n : container.getChildWithTagNameIterator ("Node"))
            if (n->getStringAttribute ("id") == id)
                return n;

        return nullptr;
    };

    // Two cards of one module lead to the same definition node. With "G3.G2" and "G5.G2" both
    // running, the first in path order writes it and the second is passed over.
    std::set<const juce::XmlElement*> written;

    for (auto& [path, effect] : moduleEffects) // std::map: ascending path order
    {
        if (effect.plugin == nullptr)
            continue;

        // "G3.G2" is followed step by step: find "G3" at the top level, take the definition its
        // "def" names, then find "G2" in there.
        const auto segments = juce::StringArray::fromTokens (path, ".", {});
        auto* node = childNode (graph, segments[0]);

        for (int i = 1; i < segments.size() && node != nullptr; ++i)
        {
            const juce::XmlElement* definition = nullptr;

            if (node->getStringAttribute ("type") == graph::types::module)
                for (const auto* d : graph.getChildWithTagNameIterator ("Def"))
                    if (d->getStringAttribute ("id") == node->getStringAttribute ("def"))
                        definition = d;

            // A step through a node that is not a module, or whose definition is not there, ends
            // the walk with null, and the effect is skipped.
            node = definition != nullptr ? childNode (*definition, segments[i]) : nullptr;
        }

        // The insert comes last on purpose: an effect turned down for its plug-in text does not
        // mark the node as written, so a later instance that matches can still write it.
        if (node == nullptr || pluginTextOf (*node) != effect.pluginText || ! written.insert (node).second)
            continue;

        juce::MemoryBlock live;

        if (pluginguard::getState (*effect.plugin, live))
            effect.writtenState = live.toBase64Encoding();

        // With no state ever obtained, the attribute stays as it is instead of being overwritten
        // with nothing.
        if (effect.writtenState.isNotEmpty())
            node->setAttribute ("state", effect.writtenState);
    }
}

ModuleEffect& RoutingCompiler::updateEffect (const juce::String& id, const juce::XmlElement& node,
                                             const std::set<juce::String>& fxIds, Retiring& retiring)
{
    // Three outcomes follow: the entry is kept, taken over from a node that has gone, or given a
    // newly loaded plug-in. Bypass and mix are brought up to date in all three.
    const auto text = pluginTextOf (node);

    // A node with a new id that plainly holds the same plug-in takes over the entry of the node that went.
    if (moduleEffects.find (id) == moduleEffects.end())
        for (auto it = moduleEffects.begin(); it != moduleEffects.end(); ++it)
            if (fxIds.count (it->first) == 0 && it->second.plugin != nullptr && it->second.pluginText == text
                && lastNodePathSegment (it->first) == lastNodePathSegment (id))
            {
                // The entry is moved out before the erase, which invalidates the iterator; the
                // loop must then end at the break. Entries whose id is still in fxIds are not
                // candidates, so a copied node cannot take the plug-in of its original.
                auto entry = std::move (it->second);
                moduleEffects.erase (it);

                // The listener stays on the same plug-in but must report touches under the new id.
                if (entry.listener != nullptr)
                    entry.listener->setNodeId (id);

                moduleEffects[id] = std::move (entry);
                break;
            }

    // Creates an empty entry for a new id, and its null plug-in leads to the load below.
    auto& entry = moduleEffects[id];

    if (entry.plugin == nullptr || entry.pluginText != text)
    {
        // The listener leaves its plug-in first (under the plug-in's listener lock, so never during a call).
        entry.listener.reset();

        // The running routing may still be calling this plug-in, so it is handed to retiring and
        // not deleted here. The callback comes first, while the plug-in is still in place.
        if (entry.plugin != nullptr)
        {
            if (onRackPluginRemoved)
                onRackPluginRemoved (*entry.plugin);

            retiring.plugins.push_back (std::move (entry.plugin));
        }

        entry.plugin = loadEffect (id, node);
        // The remembered state belonged to the previous plug-in and must not be written for the
        // new one.
        entry.writtenState.clear();

        if (entry.plugin != nullptr)
            ++freshEffects;

        // Without live values no macro mapping is known, and the effect counts as unmapped.
        const auto* values = touchCapture.liveValues;
        const auto mapped = values != nullptr && values->getMacroDrivenParams().count (id) > 0;

        if (entry.plugin != nullptr && ! mapped)
            entry.listener = std::make_unique<FreeFxTouch> (touchCapture, id, *entry.plugin);
    }

    entry.pluginText = text;

    // The settings object outlives a change of plug-in, because buses and control routes point at
    // it. New values go into its atomics, so a routing that is already running sees them too.
    if (entry.settings == nullptr)
        entry.settings = std::make_shared<EffectSettings>();

    entry.settings->bypass.store (node.getIntAttribute ("bypass", 0) != 0);
    entry.settings->mix.store (readFloatAttribute (node, "mix", 1.0f, 0.0f, 1.0f));
    return entry;
}

void RoutingCompiler::listenToUnmappedEffects (const std::map<juce::String, int>& mapped)
{
    for (auto& [id, entry] : moduleEffects)
    {
        const auto isMapped = mapped.count (id) > 0;

        // A listener that is already in place is left alone, so repeated calls do not register it
        // again.
        if (isMapped || entry.plugin == nullptr)
            entry.listener.reset();
        else if (entry.listener == nullptr)
            entry.listener = std::make_unique<FreeFxTouch> (touchCapture, id, *entry.plugin);
    }
}

// Builds a routing without publishing it, but does change moduleEffects and the edge levels on the
// way. A null graph gives a routing without buses, and effects left from before are then retired.
// The old routing is read just for its note state.
std::unique_ptr<CompiledRouting> RoutingCompiler::compile (const juce::XmlElement* stored, const CompiledRouting* old,
                                                           Retiring& retiring)
{
    // Module cards are replaced by their insides; their ids carry the card's path.
    const auto flat = stored != nullptr ? graph::flattenRackGraph (*stored) : nullptr;
    const auto* graphXml = flat.get();
    const auto block = blockSize >= 1 ? blockSize : 512;
    auto routing = std::make_unique<CompiledRouting>();

    // Nodes and edges, in document order.
    std::vector<const juce::XmlElement*> graphNodes, noteModules;
    std::set<juce::String> deviceInputs;
    std::map<juce::String, int> graphIndex;
    std::vector<Edge> edges;

    if (graphXml != nullptr)
    {
        for (const auto* e : graphXml->getChildWithTagNameIterator ("Node"))
        {
            const auto type = e->getStringAttribute (typeAttribute);
            const auto id = e->getStringAttribute ("id");

            // Note modules are set aside for buildNoteChains, and device inputs are kept as ids so
            // that it can pass over their edges. Lanes and CC inputs get no bus: bindControlRoutes
            // takes their routes from the stored graph.
            if (type == graph::types::scalelock || type == graph::types::nfilter || type == graph::types::ntranspose
                || type == graph::types::nvelocity)
                noteModules.push_back (e);
            else if (type == graph::types::devin)
                deviceInputs.insert (id);
            else if (type != graph::types::lane && type != graph::types::ccin && type != graph::types::devin)
            {
                // A damaged graph may name two nodes alike: the first one is the node, as edges find it. A
                // second would take over the first one's effect entry while the first still runs its plug-in.
                if (graphIndex.emplace (id, (int) graphNodes.size()).second)
                    graphNodes.push_back (e);
            }
        }

        for (const auto* e : graphXml->getChildWithTagNameIterator ("Edge"))
            edges.push_back ({ e->getStringAttribute ("from"), e->getStringAttribute ("fromPort"),
                               e->getStringAttribute ("to"), e->getStringAttribute ("toPort"),
                               readNumberAttribute (*e, "level", 1.0) });
    }

    // Order: a node is placed once all its sources are; nodes caught in a loop are never placed.
    const auto count = graphNodes.size();
    // Counts the incoming edges between graph nodes. With A to B, A to C and B to C the counts are
    // 0, 1 and 2, and the order comes out A, B, C. Two edges between the same pair count twice and
    // are taken off twice. Edges from layers are left out, as layers wait for no node.
    std::vector<int> unplaced (count, 0);

    for (const auto& e : edges)
        if (graphIndex.count (e.from) != 0 && graphIndex.count (e.to) != 0)
            ++unplaced[(size_t) graphIndex[e.to]];

    std::deque<int> queue;
    std::vector<int> order;
    // Stays -1 for a node in a loop, and also for a node fed by one, since its count never reaches
    // 0.
    std::vector<int> position (count, -1);

    for (size_t i = 0; i < count; ++i)
        if (unplaced[i] == 0)
            queue.push_back ((int) i);

    while (! queue.empty())
    {
        const auto i = queue.front();
        queue.pop_front();
        // This position is also the node's index in routing->buses, as the buses are made in the
        // same order further down.
        position[(size_t) i] = (int) order.size();
        order.push_back (i);
        const auto id = graphNodes[(size_t) i]->getStringAttribute ("id");

        for (const auto& e : edges)
            if (e.from == id)
                if (const auto it = graphIndex.find (e.to);
                    it != graphIndex.end() && --unplaced[(size_t) it->second] == 0)
                    queue.push_back (it->second);
    }

    std::set<juce::String> fxIds;

    // Nodes that could not be placed are included, so that their entries are not taken over by a
    // similar node in updateEffect. Without a bus they are still retired at the end.
    for (const auto* node : graphNodes)
        if (node->getStringAttribute (typeAttribute) == graph::types::fx)
            fxIds.insert (node->getStringAttribute ("id"));

    // Bus records, in evaluation order.
    std::set<juce::String> liveEffects;

    for (const auto i : order)
    {
        const auto& node = *graphNodes[(size_t) i];
        const auto id = node.getStringAttribute ("id");
        RackBus bus;

        for (const auto& e : edges)
        {
            if (e.to == id)
            {
                int source = -1;

                if (const auto layer = layerReference (e.from); layer >= 0)
                {
                    // Layer n sets bit n, so layer 3 adds 8 to the mask.
                    source = layer;
                    routing->captureMask |= 1u << layer;
                }
                else if (const auto it = graphIndex.find (e.from);
                         it != graphIndex.end() && position[(size_t) it->second] >= 0)
                {
                    // Bus sources are numbered from busSourceBase up, which keeps them apart from
                    // the layers. The source was placed earlier, so its position is lower than
                    // this bus's own.
                    source = CompiledRouting::busSourceBase + position[(size_t) it->second];
                }

                // The edge comes from something that makes no audio here, such as a note module or
                // an unknown id; it adds no input.
                if (source < 0)
                    continue;

                BusInput input;
                input.source = source;

                if (e.toPort == "side")
                {
                    // A side input gets no level of its own; the edge's level is not read.
                    bus.sideInputs.push_back (std::move (input));
                    continue;
                }

                input.level = edgeLevel (e.to + "|" + e.from + "|" + e.toPort);
                // The atomic is shared with the routing now running, so a changed level is heard
                // there even before the new routing is published.
                input.level->store ((float) juce::jlimit (0.0, 1.0, e.level));
                bus.inputs.push_back (std::move (input));
            }

            // Wired on into an output card (stored as the edge's target, or as its port).
            if (e.from == id && bus.destination < 0)
            {
                // The first edge that names an output decides; later ones are not looked at.
                bus.destination = outputOf (e.to);

                if (bus.destination < 0)
                    bus.destination = outputOf (e.fromPort);
            }
        }

        if (fxIds.count (id) != 0)
        {
            auto& entry = updateEffect (id, node, fxIds, retiring);
            liveEffects.insert (id);
            bus.kind = RackBus::holdsPlugin;
            // A raw pointer: the entry, or retiring once the entry has gone, keeps the object
            // alive while a routing may read it.
            bus.settings = entry.settings.get();

            if (auto* plugin = entry.plugin.get())
            {
                bus.plugin = plugin;
                // Wide enough for inputs and outputs alike, and never below stereo: a plug-in with
                // a stereo main input, a stereo side input and two outputs gets 4 channels.
                bus.channels = juce::jmax (2, plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels());

                // The side input is the second input bus. Its first channel in the process buffer
                // comes right after the main input's, so index 2 for a stereo main input.
                if (plugin->getBusCount (true) >= 2 && plugin->getBus (true, 1) != nullptr
                    && plugin->getBus (true, 1)->isEnabled())
                    bus.sideChannel = plugin->getChannelIndexInProcessBlockBuffer (true, 1, 0);
            }
        }

        // Added for nodes that are not effects as well; leaving one out would shift the indices
        // that later buses use as sources.
        routing->buses.push_back (std::move (bus));
    }

    // Latency: every input is delayed up to the slowest source; outputs are lined up on the slowest output.
    int total = 0;

    for (auto& bus : routing->buses)
    {
        int t = 0;

        // Works in one pass because the buses stand in evaluation order: a source bus has its
        // latency set before it is read here.
        for (const auto* list : { &bus.inputs, &bus.sideInputs })
            for (const auto& in : *list)
                t = juce::jmax (t, routing->sourceLatency (in.source));

        // Sources at 0 and 64 samples get delays of 64 and 0. If the plug-in adds 100, the bus
        // ends up at 164.
        for (auto* list : { &bus.inputs, &bus.sideInputs })
            for (auto& in : *list)
                in.delay = t - routing->sourceLatency (in.source);

        // Kept in the bus as the value effectLatencyMoved later compares with.
        bus.pluginLatency = bus.plugin != nullptr ? cachedLatency (bus.plugin->getLatencySamples()) : 0;
        bus.latency = t + bus.pluginLatency;

        if (bus.destination >= 0)
            total = juce::jmax (total, bus.latency);
    }

    // With outputs at 164 and 100 samples the first gets no delay and the second 64, so both
    // arrive together.
    for (auto& bus : routing->buses)
        bus.outputDelay = bus.destination >= 0 ? total - bus.latency : 0;

    latency = total;

    // Reads the stored graph, not the flat one, since flattening has replaced the cards that carry
    // the macros. It must come after the buses, whose loop loads the effects the routes point
    // into.
    if (stored != nullptr)
        bindControlRoutes (*routing, *stored, liveEffects);

    buildNoteChains (*routing, noteModules, deviceInputs, edges);
    routing->prepare (block);

    // Controllers that have a value set what they drive now, not at the next block; the audio thread then sends
    // only what changes. The routing is not published yet, so its routes are still this thread's.
    touchCapture.suspended.store (true);
    // Touch capture is suspended around this call so that parameters moved by controllers are not
    // recorded as the user's last touch.
    routing->applyControlRoutes (controllerValues);
    touchCapture.suspended.store (false);

    // Held notes keep their mapping across the recompile.
    if (old != nullptr)
        for (size_t layer = 0; layer < routing->chains.size(); ++layer)
        {
            auto& now = routing->chains[layer];
            const auto& before = old->chains[layer];

            // Chains of different lengths cannot be matched by position, so the new one starts
            // without held notes.
            if (now.empty() || now.size() != before.size())
                continue;

            // Matching is by place and kind: if the second of two modules is swapped for another
            // kind, the first still keeps its state.
            for (size_t k = 0; k < now.size(); ++k)
                if (now[k].kind == before[k].kind)
                {
                    now[k].noteMap = before[k].noteMap;
                    now[k].channelBlocked = before[k].channelBlocked;
                }
        }

    // Entries whose node is gone.
    for (auto it = moduleEffects.begin(); it != moduleEffects.end();)
    {
        if (liveEffects.count (it->first) != 0)
        {
            ++it;
            continue;
        }

        // The same order as in updateEffect: the listener goes before its plug-in.
        it->second.listener.reset();

        if (it->second.plugin != nullptr)
        {
            if (onRackPluginRemoved)
                onRackPluginRemoved (*it->second.plugin);

            retiring.plugins.push_back (std::move (it->second.plugin));
        }

        // The old routing's buses and control routes may still point at these settings, so they
        // are retired with the plug-in.
        retiring.settings.push_back (std::move (it->second.settings));
        it = moduleEffects.erase (it);
    }

    return routing;
}

void RoutingCompiler::bindControlRoutes (CompiledRouting& routing, const juce::XmlElement& stored,
                                         const std::set<juce::String>& liveEffects)
{
    const auto routes = graph::collectControllerRoutes (stored);
    std::array<bool, 100> laneUsed {};

    for (const auto& route : routes)
        if (route.source >= 0 && route.source < 100)
            laneUsed[(size_t) route.source] = true;

    // Only the first 100 slots, the lanes, are reset. A CC keeps its last value, so a route added
    // later can use it at once.
    for (size_t lane = 0; lane < laneUsed.size(); ++lane)
        if (! laneUsed[lane])
            controllerValues[lane].store (-1.0f);

    // A route and a target belong together when they name the same card and macro. A macro that
    // maps three parameters and is fed by two controllers gives up to six control routes.
    for (const auto& target : graph::collectMacroTargets (stored))
        for (const auto& route : routes)
        {
            if (route.node != target.instance || route.macro != target.macro || route.source >= numControllerSlots
                || liveEffects.count (target.target) == 0)
                continue;

            const auto it = moduleEffects.find (target.target);

            if (it == moduleEffects.end())
                continue;

            ControlRoute control;
            control.slot = route.source;
            control.lo = target.lo;
            control.hi = target.hi;

            // A negative parameter index means the effect's own settings and not a parameter of
            // its plug-in.
            if (target.param < 0)
            {
                control.settings = it->second.settings.get();
            }
            else
            {
                auto* plugin = it->second.plugin.get();

                // The effect may have failed to load, or may have fewer parameters than the graph
                // expects; the route is then left out.
                if (plugin == nullptr || target.param >= plugin->getParameters().size())
                    continue;

                control.parameter = plugin->getParameters()[target.param];
                control.plugin = plugin;
            }

            routing.controlRoutes.push_back (control);
        }
}

void RoutingCompiler::buildNoteChains (CompiledRouting& routing, const std::vector<const juce::XmlElement*>& nodes,
                                       const std::set<juce::String>& deviceInputs, const std::vector<Edge>& edges) const
{
    std::map<juce::String, const juce::XmlElement*> modules;

    // emplace keeps the first of two modules with the same id.
    for (const auto* node : nodes)
        modules.emplace (node->getStringAttribute ("id"), node);

    for (int layer = 0; layer < CompiledRouting::numLayers; ++layer)
    {
        auto current = "L" + juce::String (layer);
        std::vector<NoteModule> chain;

        // The walk goes from the layer back towards the input. The limit of 32 modules also ends
        // it when note modules feed each other in a loop.
        while (chain.size() < 32)
        {
            const Edge* feed = nullptr;

            // The first matching edge in document order is the feed; device inputs are passed
            // over.
            for (const auto& e : edges)
                if (e.to == current && e.toPort == "notes" && deviceInputs.count (e.from) == 0)
                {
                    feed = &e;
                    break;
                }

            if (feed == nullptr || feed->from.isEmpty() || feed->from == "in")
                break;

            const auto it = modules.find (feed->from);

            if (it == modules.end())
                break;

            // Inserted at the front because the walk runs backwards: for "in" to A to B to the
            // layer, B is found first and A goes before it.
            chain.insert (chain.begin(), noteModuleOf (*it->second));
            current = feed->from;
        }

        // After the walk, current is the module furthest from the layer, or the layer itself when
        // none was found.
        const auto fedByInput =
            std::any_of (edges.begin(), edges.end(),
                         [&] (const Edge& e) { return e.from == "in" && e.to == current && e.toPort == "notes"; });

        // A chain that does not start at "in" is dropped whole, and the layer's chain stays empty.
        if (! chain.empty() && fedByInput)
            routing.chains[(size_t) layer] = std::move (chain);
    }
}

void RoutingCompiler::buildRackRouting (const juce::XmlElement* graph)
{
    // Declared before the routings so that it is destroyed after them: the buses point into what
    // it holds.
    Retiring retiring;
    auto routing = compile (graph, published.get(), retiring);

    // From this exchange on, new renders use the new routing, while one already under way may
    // still be using the old. So previous has to live until the wait below is over.
    auto* old = renderer.routing.exchange (routing.get());
    auto previous = std::move (published);
    published = std::move (routing);
    juce::ignoreUnused (old);

    // With no routing before, nothing can be reading what was replaced.
    if (previous != nullptr && ! renderer.waitForRenderPass())
    {
        // The wait gave up, so a render may still be using these objects. They are kept until the
        // compiler itself is destroyed; after a successful wait they are freed when this function
        // returns.
        retiredRoutings.push_back (std::move (previous));

        for (auto& plugin : retiring.plugins)
            retiredPlugins.push_back (std::move (plugin));

        for (auto& settings : retiring.settings)
            retiredSettings.push_back (std::move (settings));
    }
}

} // namespace rack

} // namespace velmora::processor
