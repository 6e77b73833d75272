/*
 * Translates between a card's port indices, which depend on the ports it has at the moment, and
 * keys built from what a port stands for, and looks up layers, routes and effect slots in a
 * snapshot. portKey() and portIndexForKey() are inverses over the same tables, so both rely on the
 * key helpers giving distinct numbers of at least 100. The channel mask methods compute 16-bit
 * masks from the snapshot and pass them to callbacks, which are skipped when unset. Only the split
 * switch also updates the snapshot and the tables.
 */
#include "ui/rack/page/LoomworkPortTables.h"

#include "processor/rack/page/RackCardIds.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

using Snapshot = LoomworkPageTypes::Snapshot;

namespace
{
// Keys of a layer card's outputs: 403 + role for the audio, MIDI and SEND ports (399..417); the extra outputs
// (-1000 - n) and MORE OUTPUTS (-999) would fall below 100 that way, so they count up from 2000 instead.
constexpr int extraOutputKeyBase = 2000;

// Role -1 gives 402 and -2 gives 401, while -999 gives 2000 and -1000 gives 2001.
int outputKeyOfRole (int role) { return role <= -999 ? extraOutputKeyBase + (-999 - role) : 403 + role; }

int inputsKeyOf (const std::pair<int, int>& entry)
{
    // The kind of entry selects the range. Kind 0 holds a channel, so -1 gives 100 and 15 gives
    // 116; kind 1 is a single key; the others add their source number to 300.
    switch (entry.first)
    {
        case 0:
            return 101 + entry.second;
        case 1:
            return 200;
        default:
            return 300 + entry.second;
    }
}
} // namespace

LoomworkPortTables::InputRole LoomworkPortTables::inputPortRole (const juce::String& cardId, int port) const
{
    const auto it = inputPortRoles.find (cardId);

    // An unknown card or a port outside its table answers a default InputRole instead of failing.
    if (it == inputPortRoles.end() || port < 0 || port >= (int) it->second.size())
        return {};

    return it->second[(size_t) port];
}

int LoomworkPortTables::inputsPortSource (int port) const
{
    if (port < 0 || port >= (int) inputsCardPorts.size())
        return 0;

    const auto& e = inputsCardPorts[(size_t) port];
    // Kind 0 answers source 0 and kind 1 answers -1; only the other entries carry a source number
    // of their own.
    return e.first == 0 ? 0 : e.first == 1 ? -1 : e.second;
}

int LoomworkPortTables::inputsPortChannel (int port) const
{
    if (port < 0 || port >= (int) inputsCardPorts.size() || inputsCardPorts[(size_t) port].first != 0)
        return -1;

    return inputsCardPorts[(size_t) port].second;
}

int LoomworkPortTables::inputsPortForSource (int source) const
{
    // A port made for this source wins, then the port of kind 1, then index 1. With entries
    // (0,-1), (1,0), (2,3), source 3 gives port 2 and source 5 gives port 1.
    for (size_t i = 0; i < inputsCardPorts.size(); ++i)
        if (inputsCardPorts[i].first == 2 && inputsCardPorts[i].second == source)
            return (int) i;

    for (size_t i = 0; i < inputsCardPorts.size(); ++i)
        if (inputsCardPorts[i].first == 1)
            return (int) i;

    return 1;
}

int LoomworkPortTables::inputsPortForChannel (int channel) const
{
    for (size_t i = 0; i < inputsCardPorts.size(); ++i)
        if (inputsCardPorts[i].first == 0 && inputsCardPorts[i].second == channel)
            return (int) i;

    // The fallback is also a real index, so 0 does not prove that the channel has a port of its
    // own.
    return 0;
}

int LoomworkPortTables::portKey (const juce::String& cardId, int port) const
{
    // Negative ports pass through unchanged, and portIndexForKey() hands them back the same way.
    if (port < 0)
        return port;

    if (cardId == "in")
        return port < (int) inputsCardPorts.size() ? inputsKeyOf (inputsCardPorts[(size_t) port]) : port;

    if (cardId.startsWith ("L"))
        if (const auto it = outputPortRoles.find (cardId);
            it != outputPortRoles.end() && port < (int) it->second.size())
            return outputKeyOfRole (it->second[(size_t) port]);

    // Cards without a table use the index itself as the key, which portIndexForKey() recognises by
    // being below 100.
    return port;
}

int LoomworkPortTables::portIndexForKey (const juce::String& cardId, int key) const
{
    if (key < 100)
        return key;

    if (cardId == "in")
    {
        for (size_t i = 0; i < inputsCardPorts.size(); ++i)
            if (inputsKeyOf (inputsCardPorts[i]) == key)
                return (int) i;

        // The key is well formed but the card has no such port now; callers have to expect -1.
        return -1;
    }

    if (const auto it = outputPortRoles.find (cardId); it != outputPortRoles.end())
        for (size_t i = 0; i < it->second.size(); ++i)
            if (outputKeyOfRole (it->second[i]) == key)
                return (int) i;

    return -1;
}

int LoomworkPortTables::outputPortRole (const juce::String& cardId, int port) const
{
    if (const auto it = outputPortRoles.find (cardId);
        it != outputPortRoles.end() && port >= 0 && port < (int) it->second.size())
        return it->second[(size_t) port];

    // Without a table entry, port 1 counts as role -2 and any other port as -1.
    return port == 1 ? -2 : -1;
}

int LoomworkPortTables::outputPortForRole (const juce::String& cardId, int role) const
{
    if (const auto it = outputPortRoles.find (cardId); it != outputPortRoles.end())
        for (size_t i = 0; i < it->second.size(); ++i)
            if (it->second[i] == role)
                return (int) i;

    return 0;
}

juce::String LoomworkPortTables::audioSourceCardId (const juce::String& nodeId) const
{
    // For "L3" the number 3 is looked up in layerChainEnds, and the card stored there replaces the
    // layer as the source. A layer without an entry, like any other node, is its own source.
    if (nodeId.startsWith ("L"))
        if (const auto it = layerChainEnds.find (nodeId.substring (1).getIntValue()); it != layerChainEnds.end())
            return it->second;

    return nodeId;
}

juce::String busOutputPortId (const juce::String& cardId)
{
    const int bus = rack::parseBusCardIndex (cardId);

    if (bus == 0)
        return "out";

    // Bus 3 gives "out_p3"; an index outside 0..15 gives an empty id.
    return bus >= 1 && bus <= 15 ? "out_p" + juce::String (bus) : juce::String();
}

bool outputPortIdLess (const juce::String& a, const juce::String& b)
{
    // Ranks make the order numeric, so "out_p2" comes before "out_p10", which plain text order
    // would reverse. "out" and unknown ids rank 0, the pairs 1..15, "out_each" 50 and the MIDI
    // ports 101..116, where "out_midi" without a number counts as 1.
    const auto rank = [] (const juce::String& id)
    {
        if (id.startsWith ("out_midi"))
        {
            const int n = id.substring (8).getIntValue();
            return 100 + juce::jlimit (1, 16, n <= 0 ? 1 : n);
        }

        if (id == "out_each")
            return 50;

        if (id.startsWith ("out_p"))
            return juce::jlimit (0, 15, id.substring (5).getIntValue());

        return 0;
    };

    return rank (a) < rank (b);
}

const Snapshot::Layer* findLayer (const Snapshot& snapshot, int layer)
{
    // Matches the stored index, since a layer's place in the vector need not be its number. The
    // pointer refers into the snapshot and lasts only as long as its layers stay unchanged.
    for (const auto& l : snapshot.layers)
        if (l.index == layer)
            return &l;

    return nullptr;
}

const Snapshot::RouteInfo* findLayerRoute (const Snapshot& snapshot, int layer, int route)
{
    if (const auto* l = findLayer (snapshot, layer))
        for (const auto& r : l->routes)
            if (r.slot == route)
                return &r;

    return nullptr;
}

const Snapshot::EffectSlot* findEffectSlot (const Snapshot& snapshot, int target, int slot)
{
    const std::vector<Snapshot::EffectSlot>* slots = nullptr;

    // Targets below 100 are layers and the rest are buses: 102 reads busEffects[2]. Unlike a
    // route, an effect slot is found by its position.
    if (target >= 0 && target < 100)
    {
        if (const auto* l = findLayer (snapshot, target))
            slots = &l->effects;
    }
    else if (target >= 100 && target - 100 < (int) snapshot.busEffects.size())
    {
        slots = &snapshot.busEffects[(size_t) (target - 100)];
    }

    if (slots == nullptr || slot < 0 || slot >= (int) slots->size())
        return nullptr;

    return &(*slots)[(size_t) slot];
}

//==============================================================================
void LoomworkChannelMasks::setNotesSplitByChannel (Snapshot& snapshot, LoomworkPortTables& tables, bool on)
{
    // Besides saving work, this protects savedMasks: a second switch to off would store the opened
    // masks over the user's own.
    if (on == tables.notesSplitByChannel)
        return;

    // Each mask is saved and then opened to all 16 channels before the split goes off; the saved
    // masks are sent back only after it is on again.
    if (! on)
        for (const auto& l : snapshot.layers)
        {
            savedMasks[l.index] = l.channelMask;

            if (setLayerChannels != nullptr)
                setLayerChannels (l.index, 0xffff);
        }

    if (setNotesSplit != nullptr)
        setNotesSplit (on);

    if (on && setLayerChannels != nullptr)
        for (const auto& [layer, mask] : savedMasks)
            if (mask != 0xffff && findLayer (snapshot, layer) != nullptr)
                setLayerChannels (layer, mask);

    // Updated here as well, so the caller can go on with this snapshot without fetching a new one.
    snapshot.notesSplitByChannel = on;
    tables.notesSplitByChannel = on;

    for (auto& l : snapshot.layers)
    {
        if (! on)
            l.channelMask = 0xffff;
        else if (const auto it = savedMasks.find (l.index); it != savedMasks.end())
            l.channelMask = it->second;
    }
}

void LoomworkChannelMasks::addLayerChannel (const Snapshot& snapshot, int layer, int channel)
{
    const auto* l = findLayer (snapshot, layer);

    if (l == nullptr)
        return;

    int mask = 0xffff;

    if (channel >= 0)
    {
        // A layer open to all channels, or taking no notes, starts from an empty mask, so the
        // first channel narrows it: 0xffff plus channel 2 gives 0x0004, and adding channel 4 to
        // that gives 0x0014. A negative channel keeps the full mask.
        mask = (l->channelMask == 0xffff || ! l->notesIn) ? 0 : l->channelMask;
        mask |= 1 << juce::jlimit (0, 15, channel);
    }

    if (setLayerChannels != nullptr)
        setLayerChannels (layer, mask);

    // Switched on after the mask is sent, so the input does not start with the old channels.
    if (setLayerInput != nullptr)
        setLayerInput (layer, 0, true);
}

void LoomworkChannelMasks::removeLayerChannel (const Snapshot& snapshot, int layer, int channel)
{
    const auto* l = findLayer (snapshot, layer);

    if (l == nullptr)
        return;

    // Taking channel 3 from 0xffff leaves 0xfff7. A negative channel removes them all.
    int mask = channel >= 0 ? (l->channelMask & ~(1 << juce::jlimit (0, 15, channel))) & 0xffff : 0;

    // With no channel left, input 0 is switched off first and the mask then goes back to full, so
    // an empty mask is never sent.
    if (channel < 0 || mask == 0)
    {
        if (setLayerInput != nullptr)
            setLayerInput (layer, 0, false);

        mask = 0xffff;
    }

    if (setLayerChannels != nullptr)
        setLayerChannels (layer, mask);
}

void LoomworkChannelMasks::setLayerLineInputs (const Snapshot& snapshot, int layer, bool on)
{
    if (setLayerInput == nullptr || findLayer (snapshot, layer) == nullptr)
        return;

    // Switches inputs 1 to 4 together; input 0, which the channel methods control, is left alone.
    for (int n = 1; n <= 4; ++n)
        setLayerInput (layer, n, on);
}

} // namespace velmora::ui
