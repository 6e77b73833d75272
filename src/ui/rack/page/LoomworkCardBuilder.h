#pragma once

#include "ui/rack/canvas/LoomworkCanvas.h"
#include "ui/rack/page/LoomworkMonitors.h"
#include "ui/rack/page/LoomworkPortTables.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    Turns the rack page's snapshot into the canvas's cards and links: at the top level the INPUT card, the layers
    with their route, utility, effect and TRANSPOSE cards, zones, watches, outputs with their bus effects, the FX
    return, the graph's nodes and the missing plug-ins; inside a module the module's nodes. Refills the port
    tables as it goes. One builder per rebuild. Message thread.
*/
class LoomworkCardBuilder
{
public:
    LoomworkCardBuilder (const LoomworkPageTypes::Snapshot&, LoomworkPortTables&,
                         const std::map<int, bool>& padsCollapsed, const LoomworkMonitors&);

    std::vector<LoomworkCanvas::Card> cards;
    std::vector<LoomworkCanvas::Link> links;

    void buildTopLevel();
    void rebuildModuleView (const LoomworkPageTypes::Snapshot::ModuleDef&, const LoomworkPageTypes::ModulePath& path);

    /** The path cut before its first entry that no longer names a module of the snapshot. */
    static LoomworkPageTypes::ModulePath validModulePath (const LoomworkPageTypes::Snapshot&,
                                                          const LoomworkPageTypes::ModulePath&);

    /** The module definition a path ends in, or null. */
    static const LoomworkPageTypes::Snapshot::ModuleDef* moduleDefOf (const LoomworkPageTypes::Snapshot&,
                                                                      const LoomworkPageTypes::ModulePath&);

    /** Knobs of a module node's controls; nested instances read their values by path. */
    std::vector<LoomworkCanvas::Row> makeModuleControls (const LoomworkPageTypes::Snapshot::Node&,
                                                         const juce::String& instancePath) const;

    /** A kit layer's pads section on its card: shown, expanded unless the layer's pads were collapsed, and one
        pad per kit pad (lit while its note plays on a channel). */
    void buildPadRows (const LoomworkPageTypes::Snapshot::Layer&, LoomworkCanvas::Card&) const;

    /** Knobs of a MIX node: one per wire into it (its "side" input aside), named after what the wire comes from. */
    std::vector<LoomworkCanvas::Row> makeMixControls (const LoomworkPageTypes::Snapshot::Node&) const;

    /** Knobs of the FX RETURN card: the send of each sending layer, in the order of the sending layers. */
    std::vector<LoomworkCanvas::Row> makeReturnSendControls() const;

private:
    struct LayerPlan
    {
        size_t cardIndex = 0;
        float y = 0.0f;
        std::vector<std::pair<int, int>> routeCards; ///< (port index, route index) of routes drawn as cards
        std::vector<LoomworkCanvas::Card> extraCards;
        std::vector<int> utilities;
    };

    void buildInputPortList();
    LoomworkCanvas::Card buildLayerCard (const LoomworkPageTypes::Snapshot::Layer&, LayerPlan&);
    void addLayerLinks (const LoomworkPageTypes::Snapshot::Layer&, const LoomworkCanvas::Card&);
    void layOutLayerColumn (std::vector<LoomworkCanvas::Card>& layerCards, std::vector<LayerPlan>&);
    void buildRouteCards (const LoomworkPageTypes::Snapshot::Layer&, const LoomworkCanvas::Card&, LayerPlan&);
    void buildLayerSideCards (const LoomworkPageTypes::Snapshot::Layer&, LayerPlan&);
    LoomworkCanvas::Card buildInputCard() const;
    void addEffectNotesPort (LoomworkCanvas::Card&, const LoomworkPageTypes::Snapshot::EffectSlot&);
    void addLayerNoteLinks (const LoomworkPageTypes::Snapshot::Layer&, const juce::String& cardId);
    std::vector<int> utilityCopyIndices (const LoomworkPageTypes::Snapshot::Layer&) const;
    std::vector<LoomworkCanvas::Row> makeUtilityControls (int layer, int copy) const;
    int zoneGroupOfLayer (int layer) const;

    // Zones, watches, outputs and graph nodes
    void buildZoneCards();
    void buildWatchCards();
    void buildOutputCards();
    void buildReturnCard();
    void buildGraphNodeCards();
    void addGraphEdgeLinks();
    void redirectIntoBusEffects();
    void buildMissingPluginCards();
    void addCcGuideLines();
    float cardYOfLayer (int layer) const;
    float outputColumnX() const;

    const LoomworkPageTypes::Snapshot& snapshot;
    LoomworkPortTables& tables;
    const std::map<int, bool>& padsCollapsed;
    const LoomworkMonitors& monitors;

    float t = 620.0f, cy = 0.0f, columnEnd = 40.0f;
    int maxEffects = 0, maxPerNote = 0;
    bool utilitiesPresent = false;
    int ccLanesPort = -1;
    std::map<int, float> layerY;
};

} // namespace velmora::ui
