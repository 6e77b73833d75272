#pragma once

#include <juce_core/juce_core.h>

#include <utility>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/*  The text ids of the rack page's cards, which are also the ids the rack graph keeps on its nodes:
    "in" (INPUT), "L"n (layer n's synth), "T"n, "F"n, "U"n["_"o], "X"n"_"s (layer effect), "B"b"_"s (bus effect),
    "K"n"_"r, "Q"n"_"r (CURVE and MATH lines), "Z"z, "M"m, "G"g (graph-made nodes), "ret", "miss"n, and the output
    nodes "out", "out_p"k, "out_each", "out_midi"c. Inside a module a card id is the definition id, "/" and the
    node's uid. Numbers are read as a leading decimal integer (optional sign, then digits; 0 when none), clamped
    to the int range. Pure functions of text: safe on ids read from saved racks.
*/
namespace rack
{
/** The layer or line number of "L", "F", "T" ids, and of "U", "Q", "K", "X" ids before their "_"; else -1. */
int parseCardIndex (const juce::String& id);

/** The number after the first "_": 0 (parseIdSuffix) or -1 (parseIdSuffixOrNone) when there is none. */
int parseIdSuffix (const juce::String& id);
int parseIdSuffixOrNone (const juce::String& id);

/** The slot of an "X" or "B" effect id (0 without "_"); -1 for other ids. */
int parseCardPortIndex (const juce::String& id);

/** The bus of a "B" id; -1 for other ids. */
int parseBusCardIndex (const juce::String& id);

/** The processor's effect chain of an effect card: the layer (0..7) for "X", 100 + the bus for "B"; else -1. */
int parseOutputOrBusIndex (const juce::String& id);

bool isCurveOrMathCardId (const juce::String& id);
bool isOutputNodeId (const juce::String& id);

juce::String layerEffectCardId (int layer, int slot);
juce::String busEffectCardId (int bus, int slot);

/** "out_midi"c for a channel above 0, else "out_each" (pair below 0), "out_p"k (pair above 0) or "out". */
juce::String outputNodeId (int pair, int channel);

/** (pair, channel) of an output node id: channel 1..16 for "out_midi", pair -1 for "out_each", 0..15 for "out_p";
    (0, 0) for anything else.
*/
std::pair<int, int> parseOutputNodeId (const juce::String& id);

/** The graph node behind a card: "G" and output ids as they are, a bus effect's output node ("" for the FX
    return), else the card's layer node "L"n ("" when the card has no layer).
*/
juce::String graphNodeIdForCard (const juce::String& id);

/** The text after the first "/" of a card id shown inside a module; empty without one. */
juce::String stripModulePrefix (const juce::String& id);

/** "C".."B" and the octave note / 12 - 1 (60 is C4), whatever the middle-C setting; empty below 0. */
juce::String rackNoteName (int note);
} // namespace rack

} // namespace velmora::processor
