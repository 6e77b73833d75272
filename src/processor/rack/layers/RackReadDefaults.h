#pragma once

#include "processor/rack/layers/RackDocument.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>

#include "processor/ProcessorNamespace.h"

namespace velmora::engine
{
class KitPlayer;
} // namespace velmora::engine

namespace velmora::processor
{

namespace rack
{
/** Puts a layer (0..7) on a zone card of its own: the card's one zone is the layer's current key and velocity
    range and sends to the layer alone. The layer first leaves every other card, and its own note filter goes off,
    since the card filters its notes now. The card takes the document's next card id. Other layers do nothing.
    Caller holds the rack lock. */
void addZoneCardForLayer (RackDocument& doc, const LayerSettings& settings, int layer);

/** The names of a kit's pads as the output buses 1..15 of its layer show them: per bus the names of the pads
    sent to it joined with " + ", or the bus's pair name ("Out 3-4" …) when no pad uses it. Entry 0 is "Main". */
std::array<juce::String, 16> kitOutputLabels (const juce::AudioPluginInstance& kitPlugin);

/** The built-in kit of a layer's instrument, or null when the instrument is not the kit. */
const KitPlayer* kitOfInstrument (const juce::AudioPluginInstance* instrument) noexcept;

/** What a rack just read settles into, for layer 0 and the layers in use: a layer that limits its notes by its
    own key or velocity range (or has its key-zone switch on) and is on no zone card moves onto a card of its own;
    a kit pad sent to an output bus that has no target yet makes that bus play where its layer plays ("out", or
    Main when the layer plays per copy or on Main). Returns true when anything changed. Caller holds the rack
    lock; message thread. */
bool settleReadRack (RackDocument& doc, std::array<Rack, RackDocument::numLayers>& layers,
                     const std::function<juce::AudioPluginInstance*(int)>& instrumentOf);
} // namespace rack

} // namespace velmora::processor
