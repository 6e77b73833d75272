/*
 * Brings a freshly read rack into a settled form, where note limits sit on zone cards and kit pads
 * have somewhere to play. settleReadRack walks the layers and hands those with limits of their own
 * to addZoneCardForLayer, which edits only the document. The kit lookup it uses to find bus
 * targets also serves the labels of the kit's outputs.
 */
#include "processor/rack/layers/RackReadDefaults.h"

#include "processor/instruments/BuiltInPluginFormat.h"
#include "processor/rack/Rack.h"
#include "processor/rack/zones/ZoneLayout.h"

#include <algorithm>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack
{
void addZoneCardForLayer (RackDocument& doc, const LayerSettings& s, int layer)
{
    if (layer < 0 || layer >= RackDocument::numLayers)
        return;

    // The layer leaves all cards before its own is added, so it ends up on one card. Emptied
    // targets stay in place, which keeps the other zones' indices valid.
    for (auto& card : doc.zoneCards)
        for (auto& target : card.zones)
            target.erase (std::remove (target.begin(), target.end(), layer), target.end());

    auto layout = makeDefaultZoneLayout();
    layout.id = doc.nextCardId++;
    // Keys 36 to 59 at full velocity give the leaf { 36, 59, 1, 127 }; leafZone sends leaf 0 to
    // zone 0, and zone 0 holds this layer.
    layout.leaves = { { s.zlo.load(), s.zhi.load(), s.vlo.load(), s.vhi.load() } };
    layout.leafZone = { 0 };
    layout.zones = { { layer } };
    doc.zoneCards.push_back (std::move (layout));
    doc.layers[(size_t) layer].flags.noteFilter = false;
}

const KitPlayer* kitOfInstrument (const juce::AudioPluginInstance* instrument) noexcept
{
    const auto* builtIn = dynamic_cast<const builtin::Plugin*> (instrument);
    return builtIn != nullptr && builtIn->getKind() == builtin::Plugin::Kind::kit ? builtIn->getKitPlayer() : nullptr;
}

std::array<juce::String, 16> kitOutputLabels (const juce::AudioPluginInstance& kitPlugin)
{
    std::array<juce::String, 16> labels;
    labels[0] = kitOutputBusName (0);

    for (int bus = 1; bus < 16; ++bus)
        labels[(size_t) bus] = kitOutputBusName (bus);

    if (const auto* kit = kitOfInstrument (&kitPlugin))
    {
        std::array<juce::StringArray, 16> names;

        // Pads "Kick" and "Snare" on output 3 label entry 3 "Kick + Snare"; a pad on output 0
        // changes no label.
        for (int p = 0; p < KitPlayer::numPads; ++p)
            if (const auto& pad = kit->getPad (p); pad.output >= 1 && pad.output < 16)
                names[(size_t) pad.output].add (pad.name);

        for (int bus = 1; bus < 16; ++bus)
            if (! names[(size_t) bus].isEmpty())
                labels[(size_t) bus] = names[(size_t) bus].joinIntoString (" + ");
    }

    return labels;
}

namespace
{
bool isOnZoneCard (const RackDocument& doc, int layer)
{
    for (const auto& card : doc.zoneCards)
        for (const auto& target : card.zones)
            if (std::find (target.begin(), target.end(), layer) != target.end())
                return true;

    return false;
}

bool limitsItsNotes (const LayerSettings& s)
{
    // Full range is keys 0 to 127 and velocities 1 to 127; a low velocity of 0 is no limit either.
    return s.zlo.load() > 0 || s.zhi.load() < 127 || s.vlo.load() > 1 || s.vhi.load() < 127;
}
} // namespace

bool settleReadRack (RackDocument& doc, std::array<Rack, RackDocument::numLayers>& layers,
                     const std::function<juce::AudioPluginInstance*(int)>& instrumentOf)
{
    bool changed = false;

    for (int i = 0; i < RackDocument::numLayers; ++i)
    {
        if (i > 0 && ! doc.layers[(size_t) i].inUse)
            continue;

        auto& layer = layers[(size_t) i];

        if (! isOnZoneCard (doc, i) && (limitsItsNotes (layer.settings) || doc.layers[(size_t) i].flags.noteFilter))
        {
            addZoneCardForLayer (doc, layer.settings, i);
            changed = true;
        }

        if (const auto* kit = kitOfInstrument (instrumentOf != nullptr ? instrumentOf (i) : nullptr))
        {
            const int out = layer.settings.out.load();

            // A destination of -2 is a bus without a target, so one already chosen stays. With out
            // at 3 the bus goes to 3; with out at 0 or -1 it goes to 0.
            for (int p = 0; p < KitPlayer::numPads; ++p)
                if (const int bus = kit->getPad (p).output; bus >= 1 && bus <= 15 && layer.getBusDest (bus) == -2)
                {
                    layer.setBusDest (bus, out < 1 ? 0 : out);
                    changed = true;
                }
        }
    }

    return changed;
}
} // namespace rack

} // namespace velmora::processor
