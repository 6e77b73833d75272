/*
 * Gives the rack page tests their input and a way to read the result. makeSampleRack() fills a
 * snapshot by hand, BuiltCards runs the card builder on a snapshot and keeps what it made, and
 * find() picks one card out by id. The port tables, collapse map and monitors are members of
 * BuiltCards, so they can still be read once the builder is gone.
 */
#pragma once

#include "ui/rack/page/LoomworkCardBuilder.h"
#include "ui/rack/page/LoomworkSnapshot.h"

using namespace velmora::ui;

/** The card with that id, or null. */
inline const LoomworkCanvas::Card* find (const std::vector<LoomworkCanvas::Card>& cards, const juce::String& id)
{
    /* The first match wins if an id repeats. The result points into the given vector, so it holds
       only until that vector changes or is destroyed. */
    for (const auto& c : cards)
        if (c.id == id)
            return &c;

    return nullptr;
}

/** The cards and links the page builds from a snapshot: its top level, or the inside of one module. */
struct BuiltCards
{
    LoomworkPortTables tables;
    std::map<int, bool> collapsed;
    LoomworkMonitors monitors;
    std::vector<LoomworkCanvas::Card> cards;
    std::vector<LoomworkCanvas::Link> links;

    explicit BuiltCards (const LoomworkPageTypes::Snapshot& s)
    {
        LoomworkCardBuilder builder (s, tables, collapsed, monitors);
        builder.buildTopLevel();
        take (builder);
    }

    BuiltCards (const LoomworkPageTypes::Snapshot& s, const LoomworkPageTypes::Snapshot::ModuleDef& def,
                const LoomworkPageTypes::ModulePath& path)
    {
        LoomworkCardBuilder builder (s, tables, collapsed, monitors);
        builder.rebuildModuleView (def, path);
        take (builder);
    }

private:
    void take (LoomworkCardBuilder& builder)
    {
        /* The builder is a local of the calling constructor and is not read again, so its lists
           can be moved out instead of copied. */
        cards = std::move (builder.cards);
        links = std::move (builder.links);
    }
};

/** A rack of the given layers, each with copies, two effects (one per note), one route line and a send;
    zone cards over the first two layers; extra nodes (note modules, mixes, effect nodes) chained by edges; a bus
    effect on Main; the FX return on.
*/
inline LoomworkPageTypes::Snapshot makeSampleRack (int layers, int copies, int graphNodes)
{
    using Snapshot = LoomworkPageTypes::Snapshot;
    Snapshot s;
    s.fxReturnOn = true;
    s.sampleRate = 48000.0;
    s.blockSize = 256;
    s.enabledOutputBuses = 0b110;

    for (int i = 0; i < layers; ++i)
    {
        Snapshot::Layer l;
        l.index = i;
        l.synthName = "Synth " + juce::String (i + 1);
        l.pluginFormat = "VST3";
        l.copies = l.copyCount = copies;
        /* Each per-copy list gets one entry per copy, so the same copy index is valid in all of
           them. A test that replaces one list should keep its length. */
        l.copyValues.assign ((size_t) copies, 60);
        l.copyLit.assign ((size_t) copies, false);
        l.copyOff.assign ((size_t) copies, false);
        l.copyGainsDb.assign ((size_t) copies, 0.0f);
        l.copyPans.assign ((size_t) copies, 0.0f);
        l.copyMixFlags.assign ((size_t) copies, false);
        l.copyOutputs.assign ((size_t) copies, -1);
        l.copyLevels.assign ((size_t) copies, 0.5f);
        l.outputBus = i % 3;
        l.sendLevel = 0.25f;
        l.outputs = { { "Main", 0, true }, { "Out 2", -2, false } };
        Snapshot::EffectSlot perNote, mix;
        perNote.name = "Per Note Drive";
        perNote.loaded = perNote.perNote = true;
        perNote.instances = copies;
        mix.name = "Layer Reverb";
        mix.loaded = true;
        mix.latency = 64;
        l.effects = { perNote, mix };
        Snapshot::RouteInfo route;
        route.slot = 3;
        route.source = 0;
        route.name = "Cutoff";
        route.curveOn = i % 2 == 0;
        route.curve.assign (33, 0.5f);
        /* Layers 1, 5, 9 and so on get operation 7, the others -1. Two layers thus cover both
           shapes: layer 0 has its curve on and no operation, layer 1 the reverse. */
        route.mathOp = i % 4 == 1 ? 7 : -1;
        l.routes.push_back (route);
        s.layers.push_back (l);
    }

    velmora::ui::rack::ZoneLayout zones;
    zones.id = 1;
    zones.leaves = { { 0, 59, 1, 127 }, { 60, 127, 1, 127 } };
    zones.leafZone = { 0, 1 };
    /* With a single layer both key ranges, 0 to 59 and 60 to 127, lead to layer 0, so no zone
       names a layer 1 that is not there. */
    zones.zones = { { 0 }, { layers > 1 ? 1 : 0 } };
    s.zones.push_back (zones);

    static const char* const types[] = { "nvelocity", "nfilter", "mix", "fx" };

    for (int n = 0; n < graphNodes; ++n)
    {
        Snapshot::Node node;
        node.id = "G" + juce::String (n + 1);
        node.type = types[n % 4];
        node.name = "Node " + juce::String (n + 1);
        s.nodes.push_back (node);

        /* n counts from 0 but the ids from 1, so "G" + n is the node before this one. Every fourth
           node starts a new chain: eight nodes give G1 to G4 and G5 to G8, with six edges and none
           from G4 to G5. */
        if (n > 0 && n % 4 != 0)
            s.edges.push_back ({ "G" + juce::String (n), n % 4 == 1 ? "notes" : "audio", node.id, "in", 0.8f });
    }

    Snapshot::EffectSlot limiter;
    limiter.name = "Bus Limiter";
    limiter.loaded = true;
    s.busEffects[0].push_back (limiter);
    /* Monitor ids 1 and 2 are taken here, so a test that adds its own needs another id or has to
       clear the list first. */
    s.monitors.push_back ({ 1, "L0", 402, 0 });
    s.monitors.push_back ({ 2, "in", 100, 1 });
    return s;
}
