#pragma once

#include "ui/rack/canvas/LoomworkCanvas.h"
#include "ui/rack/page/LoomworkSnapshot.h"

/*  The small pieces the rack page's card builder is made of: texts, colours, ids, and the controls and bodies
    that recur on effect, utility, return, mix and module cards. Pure functions of their arguments (the latency
    text reads the last sample rate the page saw). Message thread.
*/

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The last positive sample rate a snapshot carried (48000 until one does). */
extern double lastRackSampleRate;

juce::String zoneRangeText (const rack::ZoneLeaf& range, int middleCOctave = 4);
juce::Colour cardAccentColour (int index);
juce::String routeCardId (bool math, int layer, int route);
int expressionCodeToSource (int code);
bool showsTransposeCard (const LoomworkPageTypes::Snapshot::Layer&);
juce::String channelMaskText (int mask);
juce::String signedNumberText (int n);
juce::String expressionCodeName (int code);
juce::Colour expressionSourceColour (int source);
float meterLevel (float level);

/** The value times 100 to the nearest integer (a half to the even neighbour) and "%". */
juce::String percentText (float value);

/** "OPEN " + upper(name); a name of 19 characters or more is cut to 17 and "…". */
juce::String openButtonText (const juce::String& name);

juce::String effectLatencyTooltip (int samples);

/** The line on the card of a layer or effect whose plug-in faulted (silent from then on, kept in the state). */
juce::String faultedCardLine();
std::vector<LoomworkCanvas::Row> makeEffectControls (const LoomworkPageTypes::Snapshot::EffectSlot&);
LoomworkCanvas::Card fillEffectCard (const juce::String& id, const LoomworkPageTypes::Snapshot::EffectSlot&,
                                     const juce::String& kindLine, const juce::String& defaultStatus);
juce::String moreOutputsLabel (const LoomworkPageTypes::Snapshot::Layer&);

/** A port row; clickable ports react to clicks. */
LoomworkCanvas::Port makeCardPort (const juce::String& label, int kind, bool clickable = false);

/** A wire from an output port of one card to an input port of another. */
LoomworkCanvas::Link makeCardLink (const juce::String& fromCard, int fromPort, const juce::String& toCard, int toPort,
                                   int kind);

/** The power switch in a card's header: lit while on. */
LoomworkCanvas::Row makePowerToggle (bool off);

/** A knob row. */
LoomworkCanvas::Row makeKnob (const juce::String& label, const juce::String& valueText, float value,
                              bool centred = false);

/** An expression link; with a source above 0 it takes the source's colour and lane. */
void addExpressionLink (std::vector<LoomworkCanvas::Link>&, const juce::String& fromCard, int fromPort,
                        const juce::String& toCard, int toPort, int source);

/** "C".."B" + floor (note / 12) + octave - 5: the pads' and zones' note names. */
juce::String sharpNoteName (int note, int middleCOctave);

/** One JSON object whose properties are the pairs, in their order (the commands sent into a module). Inline, as
    the wiring rules use it where they are built alone. */
inline juce::var makeJsonObject (std::initializer_list<std::pair<const char*, juce::var>> pairs)
{
    auto* object = new juce::DynamicObject();

    for (const auto& [name, value] : pairs)
        object->setProperty (name, value);

    return juce::var (object);
}

/** The raw values a utility card's controls show: gain in dB (which 0), pan (1) or 1 / 0 for mute (other); copy -1
    is the layer's own utility. 0 when the layer or copy does not exist. */
float utilityControlValue (const LoomworkPageTypes::Snapshot&, int layer, int copy, int which);

/** The wires into a top-level MIX node, in edge order, without the one into its "side" input. */
std::vector<LoomworkPageTypes::Snapshot::Edge> mixInputEdges (const LoomworkPageTypes::Snapshot&,
                                                              const juce::String& nodeId);

/** A module control's value: a nested instance (a path with ".") reads the snapshot's instance values when they
    reach that far, else the control's own value; 0 beyond the controls. */
float moduleControlValue (const LoomworkPageTypes::Snapshot&, const LoomworkPageTypes::Snapshot::Node& module,
                          const juce::String& instancePath, int index);

/** The node ids of a module path joined by "." (empty at the top level). */
juce::String modulePathText (const LoomworkPageTypes::ModulePath&);

/** The module node a path views: none at the top level; else the last level's node, found at the top level for
    one level, inside the definition of the level before it deeper down. */
const LoomworkPageTypes::Snapshot::Node* viewedModuleNode (const LoomworkPageTypes::Snapshot&,
                                                           const LoomworkPageTypes::ModulePath&);

/** The module node a card's knobs move, with its instance path: at the top level a "module" node with the card's
    id; inside a module the viewed module for the "IN" card, else a "module" node of the view, its id qualified by
    the path. False when the card moves no module. */
bool resolveModuleCard (const LoomworkPageTypes::Snapshot&, const LoomworkPageTypes::ModulePath&,
                        const juce::String& cardId, juce::String& instancePath,
                        const LoomworkPageTypes::Snapshot::Node*& node);

} // namespace velmora::ui
