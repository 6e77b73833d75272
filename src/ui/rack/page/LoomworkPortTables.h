#pragma once

#include "ui/rack/page/LoomworkSnapshot.h"

#include <array>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    What the rack page's ports stand for, refilled by every card rebuild and read by wiring, menus and watches:
    the INPUT card's outputs as (kind, value) pairs, the roles of the layer cards' inputs and outputs, the first
    bus effect in front of each output card, the layers that send to the FX return and the last card of each
    layer's audio chain. The lookups answer from these tables and the page's last snapshot. Message thread.
*/
struct LoomworkPortTables
{
    /** A layer card input: (1) NOTES, (2) EXPRESSION, (3 slot, source, route) one expression input, (4 route,
        code) a route line, (5) "+ ADD INPUT"; (0) none.
    */
    struct InputRole
    {
        int kind = 0, a = 0, b = 0, c = -1;

        bool operator== (const InputRole& o) const { return kind == o.kind && a == o.a && b == o.b && c == o.c; }
    };

    bool expressionSplit = false;
    bool notesSplitByChannel = false;
    std::vector<std::pair<int, int>> inputsCardPorts; ///< (0 notes, -1 all / 0 auto / n), (1, 0), (2, source)
    std::map<juce::String, std::vector<InputRole>> inputPortRoles;
    std::map<juce::String, std::vector<int>> outputPortRoles;
    std::map<juce::String, juce::String> outputEntryIds;
    std::vector<int> sendingLayers;
    std::map<int, juce::String> layerChainEnds;
    int rebuildCount = 0;

    InputRole inputPortRole (const juce::String& cardId, int port) const;
    int inputsPortSource (int port) const;
    int inputsPortChannel (int port) const;
    int inputsPortForSource (int source) const;
    int inputsPortForChannel (int channel) const;

    /** A key for a port that survives rebuilds that reorder the card's ports. */
    int portKey (const juce::String& cardId, int port) const;

    /** The port of a key given by portKey (keys below 100 are plain port indexes); -1 when it is gone. */
    int portIndexForKey (const juce::String& cardId, int key) const;

    int outputPortRole (const juce::String& cardId, int port) const;
    int outputPortForRole (const juce::String& cardId, int role) const;
    juce::String audioSourceCardId (const juce::String& nodeId) const;
};

/** The output node behind a bus effect card: "out" for bus 0, "out_p"n for 1..15; else empty. */
juce::String busOutputPortId (const juce::String& cardId);

/** Output node order: "out", the "out_p" ids by number, "out_each", then the "out_midi" ids by channel. */
bool outputPortIdLess (const juce::String& a, const juce::String& b);

/** The layer of a snapshot with that number, or null. */
const LoomworkPageTypes::Snapshot::Layer* findLayer (const LoomworkPageTypes::Snapshot&, int layer);

/** The input line with that route number of the first layer with that number, or null. */
const LoomworkPageTypes::Snapshot::RouteInfo* findLayerRoute (const LoomworkPageTypes::Snapshot&, int layer, int route);

/** An effect slot: target below 100 a layer, 100 + b bus b; null when not found. */
const LoomworkPageTypes::Snapshot::EffectSlot* findEffectSlot (const LoomworkPageTypes::Snapshot&, int target,
                                                               int slot);

/** How a layer's notes channels change when notes are split or joined and channel wires come and go. The
    callbacks carry the changes to the rack; the snapshot copy is updated so the next rebuild shows them.
*/
struct LoomworkChannelMasks
{
    std::function<void (int layer, int mask)> setLayerChannels;
    std::function<void (bool on)> setNotesSplit;
    std::function<void (int layer, int input, bool on)> setLayerInput;

    std::map<int, int> savedMasks; ///< kept while notes are joined

    void setNotesSplitByChannel (LoomworkPageTypes::Snapshot&, LoomworkPortTables&, bool on);
    void addLayerChannel (const LoomworkPageTypes::Snapshot&, int layer, int channel);
    void removeLayerChannel (const LoomworkPageTypes::Snapshot&, int layer, int channel);
    void setLayerLineInputs (const LoomworkPageTypes::Snapshot&, int layer, bool on);
};

} // namespace velmora::ui
