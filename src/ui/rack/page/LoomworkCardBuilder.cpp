/*
 * Turns a rack snapshot into the cards and the lines between them that a canvas shows.
 * buildTopLevel drives it: it works out the input card's ports, builds one card per layer, lays
 * the layers out in a column, then adds lines and side cards that depend on those positions. The
 * port tables are shared state: each port's place in a table is its number on the card, so cards
 * and lines must be built from the same order. Card ids are plain strings made from layer numbers,
 * and a line finds its ends through them. Two static helpers check and resolve a path into nested
 * modules.
 */
#include "ui/rack/page/LoomworkCardBuilder.h"

#include "engine/tuning/NoteNames.h"
#include "processor/rack/layers/InputRouteSlots.h"
#include "processor/rack/page/RackCardIds.h"
#include "ui/rack/canvas/RackStyle.h"
#include "ui/rack/page/LoomworkCardParts.h"
#include "ui/rack/page/LoomworkGraphNodes.h"
#include "ui/rack/page/RackWiringRules.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

using Snapshot = LoomworkPageTypes::Snapshot;
using Card = LoomworkCanvas::Card;
using Link = LoomworkCanvas::Link;
using Port = LoomworkCanvas::Port;

namespace
{
// Layers count from 0 in ids and from 1 in visible text, so the first layer is card "L0" but reads
// "LAYER 1". makeMixControls takes the number back out of this form.
juce::String layerCardId (int layer) { return "L" + juce::String (layer); }

// Indexed by expression source number, 1 to 6. The blank first entry lets a source number be used
// without subtracting one.
const char* const sourceNames[] = { "", "BEND", "PRESSURE", "SLIDE", "PAN", "VELOCITY", "KEY" };
} // namespace

LoomworkCardBuilder::LoomworkCardBuilder (const Snapshot& s, LoomworkPortTables& portTables,
                                          const std::map<int, bool>& collapsed, const LoomworkMonitors& watches)
    : snapshot (s)
    , tables (portTables)
    , padsCollapsed (collapsed)
    , monitors (watches)
{
}

// Keeps the longest leading part of the path that still matches the snapshot. Each step must name
// a module node in the current node list with the expected definition, and the next step is then
// looked up inside that definition. A path whose second step was deleted comes back with its first
// step only.
LoomworkPageTypes::ModulePath LoomworkCardBuilder::validModulePath (const Snapshot& s,
                                                                    const LoomworkPageTypes::ModulePath& path)
{
    LoomworkPageTypes::ModulePath valid;
    const std::vector<Snapshot::Node>* nodes = &s.nodes;

    for (const auto& [nodeId, defId] : path)
    {
        const auto* node = nodes != nullptr ? findNodeIn (*nodes, nodeId) : nullptr;

        if (node == nullptr || node->type != "module" || node->moduleDef != defId)
            break;

        valid.emplace_back (nodeId, defId);
        // Cleared before the search so that a definition that can't be found ends the walk at the
        // next step. The step just accepted stays in the result, so moduleDefOf can still return
        // null for a valid path.
        nodes = nullptr;

        for (const auto& def : s.moduleDefs)
            if (def.id == defId)
                nodes = &def.nodes;
    }

    return valid;
}

// Looks up the definition named by the last step of the path. The result points into the
// snapshot's own list, so it lasts only as long as that list is unchanged, and it is null when no
// definition has the id.
const Snapshot::ModuleDef* LoomworkCardBuilder::moduleDefOf (const Snapshot& s,
                                                             const LoomworkPageTypes::ModulePath& path)
{
    const juce::String id = path.empty() ? juce::String() : path.back().second;

    for (const auto& def : s.moduleDefs)
        if (def.id == id)
            return &def;

    return nullptr;
}

// Returns the id of the first group with a zone that holds the layer, or -1 when it is in none.
// addLayerLinks reads a negative result as "the layer takes its notes straight from the input
// card".
int LoomworkCardBuilder::zoneGroupOfLayer (int layer) const
{
    for (const auto& group : snapshot.zones)
        for (const auto& zone : group.zones)
            if (std::find (zone.begin(), zone.end(), layer) != zone.end())
                return group.id;

    return -1;
}

//==============================================================================
void LoomworkCardBuilder::buildInputPortList()
{
    // buildLayerCard only appends to these role lists, so they must be emptied here before each
    // build. Otherwise old roles would stay in front and no longer line up with the ports.
    tables.inputPortRoles.clear();
    tables.expressionSplit = false;
    bool anyRoute = false;

    for (const auto& l : snapshot.layers)
    {
        tables.expressionSplit = tables.expressionSplit || l.expressionSplit;
        anyRoute = anyRoute || ! l.routes.empty();
    }

    tables.notesSplitByChannel = snapshot.notesSplitByChannel;
    // Bit 0 is forced on, so the AUTO port is there whenever notes are split by channel.
    int channelMask = snapshot.inputChannelMask | 1;

    for (const auto& l : snapshot.layers)
        if (l.channelMask != 0xffff)
        {
            // One layer that listens to fewer than all 16 channels is enough to split the notes,
            // because its lines need channel ports to start from. Its channels join the mask so
            // that each of them gets a port.
            tables.notesSplitByChannel = true;
            channelMask |= l.channelMask;
        }

    auto& ports = tables.inputsCardPorts;
    ports.clear();
    // Each entry is a kind and a value: kind 0 is notes (-1 for all, 0 to 15 for a channel bit),
    // kind 1 is the joined expression port, kind 2 is one expression source. The index is the
    // output port number on the input card. With channel bits 0 and 2 set, the list starts (0,-1),
    // (0,0), (0,2), and the joined expression port is number 3.
    ports.emplace_back (0, -1);

    if (tables.notesSplitByChannel)
        for (int k = 0; k < 16; ++k)
            if ((channelMask & (1 << k)) != 0)
                ports.emplace_back (0, k);

    ports.emplace_back (1, 0);

    // Separate source ports appear when any layer splits its expression or has a route, since both
    // need lines from one source. The order here is the order on the card: velocity, pressure,
    // slide, pan, bend, key.
    if (tables.expressionSplit || anyRoute)
        for (int source : { 5, 2, 3, 4, 1, 6 })
            ports.emplace_back (2, source);
}

// Lists which utility cards a layer needs: copy numbers when each copy has its own output, or the
// single value -1 for the layer as a whole. The list is empty when there is no synth or its
// plug-in is missing.
std::vector<int> LoomworkCardBuilder::utilityCopyIndices (const Snapshot::Layer& l) const
{
    std::vector<int> list;

    if (l.synthName.isEmpty())
        return list;

    for (const auto& [layer, name] : snapshot.missingPlugins)
        if (layer == l.index)
            return list;

    if (l.eachCopyOwnOutput)
    {
        // The mask has one bit per copy, so copies from 32 up can't have a card of their own. With
        // 3 copies and mask bits 0 and 2 set, the result is 0 and 2.
        for (int c = 0; c < l.copies && c < 32; ++c)
            if ((l.copyMixMask & (1 << c)) != 0)
                list.push_back (c);
    }
    else if (l.mixOverride)
    {
        list.push_back (-1);
    }

    return list;
}

// Reads controls 0, 1 and 2 as gain in decibels, pan from -1 to 1 and mute. A copy of -1 asks for
// the values of the whole layer, matching utilityCopyIndices.
std::vector<LoomworkCanvas::Row> LoomworkCardBuilder::makeUtilityControls (int layer, int copy) const
{
    const float gain = utilityControlValue (snapshot, layer, copy, 0);
    const float pan = utilityControlValue (snapshot, layer, copy, 1);
    const float mute = utilityControlValue (snapshot, layer, copy, 2);

    juce::String gainText;

    // The bottom of the range reads as silence rather than as a number. Values within 0.05 of zero
    // are caught as well, so rounding can't show "+0.0" or "-0.0".
    if (gain <= -59.9f)
        gainText = "-INF";
    else if (std::abs (gain) < 0.05f)
        gainText = "0 DB";
    else
        gainText = (gain > 0.0f ? "+" : "") + juce::String (gain, 1) + " DB";

    // Rounded before the test for centre, so a pan of 0.004 shows "C" and never "R 0". A pan of
    // -0.25 shows "L 25".
    const int panPercent = (int) std::nearbyint (std::abs (pan) * 100.0f);
    const juce::String panText =
        panPercent == 0 ? juce::String ("C") : (pan < 0.0f ? "L " : "R ") + juce::String (panPercent);

    auto muteRow = makePowerToggle (mute > 0.5f);
    muteRow.label = "MUTE";
    muteRow.toggleAtLeft = false;

    // Knob positions run from 0 to 1. Gain covers -60 to +12 dB, so 0 dB sits at 60 / 72, about
    // 0.83, and a centred pan sits at 0.5.
    return { makeKnob ("GAIN", gainText, (gain + 60.0f) / 72.0f), makeKnob ("PAN", panText, (pan + 1.0f) / 2.0f, true),
             muteRow };
}

std::vector<LoomworkCanvas::Row> LoomworkCardBuilder::makeModuleControls (const Snapshot::Node& node,
                                                                          const juce::String& instancePath) const
{
    std::vector<LoomworkCanvas::Row> rows;

    // The row number is the control's index in the node, and the same index fetches its value, so
    // rows must not be skipped or sorted.
    for (size_t i = 0; i < node.controls.size(); ++i)
    {
        const float value = moduleControlValue (snapshot, node, instancePath, (int) i);
        rows.push_back (makeKnob (node.controls[i].name.toUpperCase(), percentText (value), value));
    }

    return rows;
}

void LoomworkCardBuilder::buildPadRows (const Snapshot::Layer& l, Card& card) const
{
    card.hasPads = l.isKit;
    const auto it = padsCollapsed.find (l.index);
    // A kit with no entry in the map is shown open; only a stored true folds it.
    card.padsExpanded = ! (it != padsCollapsed.end() && it->second);
    card.pads.clear();
    const auto& activity = snapshot.channelActivity.note;

    for (const auto& pad : l.pads)
    {
        LoomworkCanvas::Pad row;
        row.name = pad.name;
        row.sample = sharpNoteName (pad.note, engine::effectiveMiddleCOctave());
        // An index of 0 or less means no colour was chosen and takes the audio colour. Higher ones
        // wrap around six accents, so 8 gives accent 2 and 6 gives accent 0.
        row.colour = pad.colourIndex > 0 ? cardAccentColour (pad.colourIndex % 6) : getRackStyle().audioColour;
        row.loaded = pad.hasSample;

        // A pad lights up when any of channels 1 to 16 currently reports its note. Entry 0 is
        // skipped, and the size check allows for a shorter activity list.
        for (size_t ch = 1; ch < activity.size() && ch <= 16; ++ch)
            row.coloured = row.coloured || (int) activity[ch] == pad.note;

        row.dot = pad.mark > 0;
        card.pads.push_back (row);
    }
}

// Makes one knob for each line into the mix, in the order of the edges. The edge's own level gives
// both the text and the knob position.
std::vector<LoomworkCanvas::Row> LoomworkCardBuilder::makeMixControls (const Snapshot::Node& node) const
{
    std::vector<LoomworkCanvas::Row> rows;

    for (const auto& e : mixInputEdges (snapshot, node.id))
    {
        // The raw id is the fallback label, for a source that is neither a layer nor found among
        // the top nodes.
        juce::String label = e.from;

        // The layer test comes first, so any id starting with "L" is read as a layer: "L0" becomes
        // "LAYER 1".
        if (e.from.startsWith ("L"))
            label = "LAYER " + juce::String (e.from.substring (1).getIntValue() + 1);
        else if (const auto* src = findTopNode (snapshot, e.from))
            label = (src->type == "mix" ? juce::String ("MIX") : src->name).toUpperCase();

        rows.push_back (makeKnob (label, percentText (e.level), e.level));
    }

    return rows;
}

std::vector<LoomworkCanvas::Row> LoomworkCardBuilder::makeReturnSendControls() const
{
    std::vector<LoomworkCanvas::Row> rows;

    // Rows follow the order of sendingLayers. A layer that is no longer in the snapshot is passed
    // over, so row numbers can then differ from positions in that list.
    for (const int layer : tables.sendingLayers)
        if (const auto* l = findLayer (snapshot, layer))
            rows.push_back (makeKnob ("LAYER " + juce::String (layer + 1), percentText (l->sendLevel), l->sendLevel));

    return rows;
}

// Adds the note input of a layer or mix effect, plus the line into it when a source is set. Call
// it when the card has exactly one input, the audio one, because the line below is tied to port 1.
// Per-note effects get no such port.
void LoomworkCardBuilder::addEffectNotesPort (Card& card, const Snapshot::EffectSlot& slot)
{
    if (slot.perNote)
        return;

    auto port = makeCardPort ("NOTES", LoomworkCanvas::notesKind, true);
    // A source of -1 means none is connected. The others are -2 for all notes, 0 for AUTO and
    // positive numbers for a channel.
    const bool routed = slot.takesNotes && slot.notesSource != -1;

    if (routed)
        port.choice = slot.notesSource == -2  ? juce::String ("ALL")
                      : slot.notesSource == 0 ? juce::String ("AUTO")
                                              : "CH " + juce::String (slot.notesSource);

    card.inputs.push_back (port);

    if (routed)
    {
        // The effect marks "all notes" with -2 but the input card's list uses -1, so the value is
        // translated before the search. With source 3 and ports (0,-1), (0,0), (0,3), the line
        // starts at port 2. If the channel has no port, it starts at port 0.
        const int value = slot.notesSource == -2 ? -1 : slot.notesSource;
        int from = 0;

        for (size_t i = 0; i < tables.inputsCardPorts.size(); ++i)
            if (tables.inputsCardPorts[i] == std::make_pair (0, value))
            {
                from = (int) i;
                break;
            }

        links.push_back (makeCardLink ("in", from, card.id, 1, LoomworkCanvas::notesKind));
    }
}

// Draws the note lines from the input card to the given card, which is either the layer itself or
// its transpose card. Both take notes at port 0.
void LoomworkCardBuilder::addLayerNoteLinks (const Snapshot::Layer& l, const juce::String& cardId)
{
    if (! l.notesIn)
        return;

    // A layer limited to some channels gets one line per channel. A layer that hears all 16 gets a
    // single line from the all-notes port, even while the channel ports are showing.
    if (tables.notesSplitByChannel && l.channelMask != 0xffff)
    {
        for (int n = 0; n < 16; ++n)
            if ((l.channelMask & (1 << n)) != 0)
            {
                int from = 0;

                for (size_t i = 0; i < tables.inputsCardPorts.size(); ++i)
                    if (tables.inputsCardPorts[i] == std::make_pair (0, n))
                        from = (int) i;

                links.push_back (makeCardLink ("in", from, cardId, 0, LoomworkCanvas::notesKind));
            }

        // With no channel bit set, the loop drew nothing and the layer stays without a note line.
        return;
    }

    links.push_back (makeCardLink ("in", tables.inputsPortForChannel (-1), cardId, 0, LoomworkCanvas::notesKind));
}

//==============================================================================
Card LoomworkCardBuilder::buildLayerCard (const Snapshot::Layer& l, LayerPlan& plan)
{
    // Builds the layer's card and, alongside it, the tables that say what each port stands for.
    // Every push to inputs or outputs must be matched by one push to the role list, because later
    // code uses the same index for both. Position is left for layOutLayerColumn, which needs the
    // finished card to know its height.
    const auto& style = getRackStyle();
    const bool live = l.synthName.isNotEmpty();
    Card card;
    card.id = layerCardId (l.index);
    card.colour = style.audioColour;
    card.width = 320.0f;

    // The title names the format unless it is unknown or some kind of VST, which both get the
    // general wording.
    if (! live)
        card.title = "SYNTH";
    else if (l.pluginFormat.isEmpty() || l.pluginFormat.containsIgnoreCase ("vst"))
        card.title = "PLUG-IN INSTRUMENT";
    else
        card.title = l.pluginFormat.toUpperCase() + " INSTRUMENT";

    card.name = live ? l.synthName : juce::String ("Choose a synth");

    // There is room for one line, so the most serious state wins: a fault hides "NOT HEARD", and
    // that hides the note about a single instance.
    if (l.faulted)
        card.subtitle = faultedCardLine();
    else if (! l.audible)
        card.subtitle = "NOT HEARD";
    else if (l.oneInstance && ! l.builtInInstrument)
        card.subtitle = juce::String::fromUTF8 ("ONE INSTANCE  \xc2\xb7  ITS OWN MPE");

    card.footerButtons = true;

    if (live)
    {
        card.copies = l.copyCount;
        card.rows.push_back (makePowerToggle (l.muted));
        card.bypassed = l.muted;
    }

    // Inputs
    auto& roles = tables.inputPortRoles[card.id];
    auto notes = makeCardPort ("NOTES", LoomworkCanvas::notesKind, live);

    if (l.channelMask != 0xffff)
        notes.choice = channelMaskText (l.channelMask);

    card.inputs.push_back (notes);
    // A role holds a kind and three numbers. Kind 1 is notes, 2 is joined expression, 3 is one
    // expression slot (slot, source number, route slot), 4 is a free route (route slot, source
    // code) and 5 is the add button.
    roles.push_back ({ 1, 0, 0, -1 });

    // Marks the routes that appear on one of the four expression ports, so the loop further down
    // doesn't give them a second port.
    std::vector<bool> routeShown (l.routes.size(), false);

    if (l.expressionSplit)
    {
        static const char* const labels[] = { "AFTERTOUCH", "CC 74", "CC 10", "PITCH BEND" };

        for (int slot = 0; slot < 4; ++slot)
        {
            if ((l.expressionPortBits & (1 << slot)) == 0)
                continue;

            auto port = makeCardPort (labels[slot], LoomworkCanvas::expressionKind, live);
            int source = 0, route = -1;
            bool shaped = false;

            // A slot is fed either by its own lane, when the mask bit is set, or by a route of the
            // same type. With the lane in use, route stays -1, and later code then knows there is
            // no CURVE or MATH card to look for.
            if ((l.expressionMask & (1 << rack::routeTypeLaneBit (slot))) != 0)
            {
                source = expressionCodeToSource (rack::routeTypeSourceCode (slot));
            }
            else
            {
                // Takes the first connected route of this type that isn't shown yet. Further
                // routes of the same type keep their own ports below.
                for (size_t r = 0; r < l.routes.size(); ++r)
                    if (! routeShown[r] && l.routes[r].routeType == slot && l.routes[r].source >= 0)
                    {
                        source = expressionCodeToSource (l.routes[r].source);
                        route = l.routes[r].slot;
                        shaped = l.routes[r].curveOn;
                        routeShown[r] = true;
                        break;
                    }
            }

            // Only bend from the lane itself mentions the bend range; bend arriving through a
            // route is named like any other source. A range of 48 reads "BEND ±48 MATCHED", and 0
            // leaves just "BEND".
            if (source == 1 && route < 0)
                port.choice = l.bendRange > 0
                                  ? juce::String::fromUTF8 ("BEND  \xc2\xb1") + juce::String (l.bendRange) + " MATCHED"
                                  : juce::String ("BEND");
            else if (source > 0)
                port.choice = expressionCodeName (rack::expressionSourceToCode (source)) + (shaped ? "  ~" : "");

            if (source > 0)
                port.colour = expressionSourceColour (source);

            // A slot with no source still gets its port. Its role holds source 0, for which no
            // line is drawn.
            card.inputs.push_back (port);
            roles.push_back ({ 3, slot, source, route });
        }
    }
    else
    {
        static const char* const names[] = { "BEND", "PRES", "SLIDE", "PAN" };
        juce::StringArray set;

        for (int b = 0; b < 4; ++b)
            if ((l.expressionMask & (1 << b)) != 0)
                set.add (names[b]);

        auto port = makeCardPort ("EXPRESSION", LoomworkCanvas::expressionKind, live);
        // Silent when all four sources are on, as that needs no remark. With bits 0 and 2 set it
        // reads "BEND + SLIDE".
        port.choice = set.isEmpty()     ? juce::String ("OFF")
                      : set.size() == 4 ? juce::String()
                                        : set.joinIntoString (" + ");
        card.inputs.push_back (port);
        roles.push_back ({ 2, 0, 0, -1 });
    }

    for (size_t r = 0; r < l.routes.size(); ++r)
    {
        if (routeShown[r])
            continue;

        const auto& route = l.routes[r];
        auto port = makeCardPort (route.name.toUpperCase(), LoomworkCanvas::expressionKind, live);
        port.choice = route.source < 0 ? juce::String ("DRAG A LINE IN")
                                       : expressionCodeName (route.source) + (route.curveOn ? "  ~" : "");

        if (route.source >= 0)
            port.colour = expressionSourceColour (expressionCodeToSource (route.source));

        card.inputs.push_back (port);
        // The third number here is the source code as the route stores it, while kind 3 holds the
        // converted source number. Readers must convert it first, as addLayerLinks does.
        roles.push_back ({ 4, route.slot, route.source, -1 });
    }

    if (live)
    {
        // Stays the last input, so it doesn't shift the numbers of the real ports.
        card.inputs.push_back (makeCardPort ("+ ADD INPUT", LoomworkCanvas::expressionKind, true));
        roles.push_back ({ 5, 0, 0, -1 });
    }

    // Outputs
    auto& outRoles = tables.outputPortRoles[card.id];
    // Output roles are single numbers: 0 and up for a copy, -1 for the layer's joined audio, -2
    // for MIDI, -4 for the send, -999 for the "more" port and -1000 minus the index for an extra
    // output. They are cleared here, as buildInputPortList only empties the input roles.
    outRoles.clear();

    if (l.eachCopyOwnOutput && l.copies > 0)
    {
        // The copy ports come first, so the port number equals the copy number counted from 0.
        // addLayerLinks depends on this and uses the copy number directly as the port.
        for (int i = 1; i <= l.copies; ++i)
        {
            auto port = makeCardPort ("AUDIO " + juce::String (i), LoomworkCanvas::audioKind, live);

            if (i == 1)
                port.badge = "JOIN";

            card.outputs.push_back (port);
            outRoles.push_back (i - 1);
        }
    }
    else
    {
        auto port = makeCardPort ("AUDIO", LoomworkCanvas::audioKind, live);

        if (live && l.copies > 1)
            port.badge = "SPLIT";

        card.outputs.push_back (port);
        outRoles.push_back (-1);
    }

    if (live && l.outputs.size() > 1)
    {
        bool anyHidden = false;

        // Output 0 is the main one and is already covered by the AUDIO port or the copy ports, so
        // the extra ones start at 1.
        for (size_t b = 1; b < l.outputs.size(); ++b)
        {
            // A bus of -2 marks an output without a port of its own. It only causes the "more"
            // port to be added.
            if (l.outputs[b].bus == -2)
            {
                anyHidden = true;
                continue;
            }

            card.outputs.push_back (makeCardPort (l.outputs[b].name.toUpperCase(), LoomworkCanvas::audioKind, true));
            // Output 2 becomes role -1002. As the index is at least 1, these values stay below
            // -1000 and can't collide with the -999 used for the "more" port.
            outRoles.push_back (-1000 - (int) b);
        }

        if (anyHidden)
        {
            auto more = makeCardPort (moreOutputsLabel (l), LoomworkCanvas::audioKind, true);
            more.info = "MORE OUTPUTS\nThis instrument has more outputs (a multi-out drum kit, Kontakt's parts...). "
                        "Hidden ones play through AUDIO. Click to give one its own port - then wire it to an output "
                        "on its own. ACTIVE = sound on it now.";
            card.outputs.push_back (more);
            outRoles.push_back (-999);
        }
    }

    card.outputs.push_back (makeCardPort ("MIDI", LoomworkCanvas::notesKind, live));
    outRoles.push_back (-2);

    // The send is offered only while the return is on and the layer plays through audio; a layer
    // sent out as MIDI has no such port.
    if (live && snapshot.fxReturnOn && l.midiOutChannel < 1)
    {
        card.outputs.push_back (makeCardPort ("SEND", LoomworkCanvas::audioKind, true));
        outRoles.push_back (-4);
    }

    // Copy cells, options, buttons, pads
    if (! l.isKit)
    {
        card.cells = l.copyValues;
        card.cellOn = l.copyLit;
        card.cellDim = l.copyOff;
        card.cellMarkBits = (juce::uint32) l.ownSettingsCopyBits;
        card.cellRingBits = (juce::uint32) l.openWindowCopyBits;
    }

    if (live)
    {
        LoomworkCanvas::Stepper pitch;
        pitch.label = "PITCH";
        pitch.value = l.glideNotes ? "GLIDE" : "BEND";
        pitch.arrows = true;
        pitch.tip = "PITCH: BEND OR GLIDE\nBEND - each note's pitch moves as pitch bend: exact curves, slides and "
                    "vibrato, as drawn. The synth's bend range must match (BEND RANGE).\nGLIDE - a pitch move plays as "
                    "a new legato note, and the synth's own glide / portamento makes the slide: for synths without "
                    "good bend, or for their glide sound.";
        card.steppers.push_back (pitch);

        // The range matters only when pitch is sent as bend, so GLIDE hides this stepper. A range
        // of 0 reads "AS SENT".
        if (! l.glideNotes)
        {
            LoomworkCanvas::Stepper range;
            range.label = "BEND RANGE";
            range.value = l.bendRange == 0 ? juce::String ("AS SENT")
                                           : juce::String::fromUTF8 ("\xc2\xb1") + juce::String (l.bendRange);
            range.typeable = true;
            card.steppers.push_back (range);
        }

        card.swapText = "SWAP";
        card.actionText = openButtonText (l.synthName) + " (MASTER)";
    }
    else
    {
        card.actionText = "CHOOSE SYNTH";
    }

    if (l.isKit)
        buildPadRows (l, card);

    // Must be filled before the column is laid out, because the number of utility cards can make
    // the layer's row taller.
    plan.utilities = utilityCopyIndices (l);
    return card;
}

// Draws the lines into the layer and then its audio or MIDI path out. It relies on the role tables
// that buildLayerCard filled for this card. The early returns matter: each one ends the path for a
// kind of layer that has nothing further to draw.
void LoomworkCardBuilder::addLayerLinks (const Snapshot::Layer& l, const Card& card)
{
    const bool live = l.synthName.isNotEmpty();
    const bool transposeCard = showsTransposeCard (l);

    // Layers in a zone, or fed by the node graph, don't get their notes straight from the input
    // card. For the rest, the line ends at the transpose card if there is one, and
    // buildLayerSideCards adds the piece from there to the layer.
    if (zoneGroupOfLayer (l.index) < 0 && ! layerNotesFromGraph (snapshot, l.index))
        addLayerNoteLinks (l, transposeCard ? "T" + juce::String (l.index) : card.id);

    // A layer with joined expression gets one line made of several strands, one for each active
    // source. It ends at port 1, where buildLayerCard puts the EXPRESSION port in this case.
    if (! l.expressionSplit && (l.expressionMask & 15) != 0)
    {
        // The joined port is number 1 only while notes have a single port. Channel ports push it
        // further down, so its place is looked up.
        int from = 1;

        for (size_t i = 0; i < tables.inputsCardPorts.size(); ++i)
            if (tables.inputsCardPorts[i] == std::make_pair (1, 0))
                from = (int) i;

        auto link = makeCardLink ("in", from, card.id, 1, LoomworkCanvas::expressionKind);

        for (int s = 1; s <= 4; ++s)
        {
            // Maps source numbers 1 to 4 to mask bits 0 to 3; the first entry is just a filler. A
            // mask with bits 0 and 2 set gives strands for sources 1 and 3.
            static const int bitOfSource[] = { 0, 0, 1, 2, 3 };

            if ((l.expressionMask & (1 << bitOfSource[s])) != 0)
            {
                link.strandColours.push_back (expressionSourceColour (s));
                link.strandFlow.push_back (s);
            }
        }

        links.push_back (link);
    }

    // Route lines that are not drawn through CURVE or MATH cards go straight in
    const auto& roles = tables.inputPortRoles[card.id];

    for (size_t p = 0; p < roles.size(); ++p)
    {
        const auto& role = roles[p];

        if (role.kind != 3 && role.kind != 4)
            continue;

        // The route's slot sits in a different field for each kind. It is -1 for an expression
        // port fed by its lane, and the search below then finds no route.
        const int routeId = role.kind == 3 ? role.c : role.a;
        const Snapshot::RouteInfo* route = nullptr;

        for (const auto& r : l.routes)
            if (r.slot == routeId && routeId >= 0)
                route = &r;

        // buildRouteCards draws the lines for these routes, through their extra cards. Drawing
        // them here too would add a second line that skips those cards.
        if (route != nullptr && (route->mathOp >= 0 || route->curveOn))
            continue;

        const int source = role.kind == 3 ? role.b : (role.b >= 0 ? expressionCodeToSource (role.b) : 0);

        if (source >= 1)
            addExpressionLink (links, "in", tables.inputsPortForSource (source), card.id, (int) p, source);
    }

    // A layer without a synth keeps its incoming lines but has no sound to send on.
    if (! live)
        return;

    const int target = l.outputBus;

    // Extra outputs with a bus of their own go straight to it, past the layer's effects. This
    // comes before the audible test, so these lines are drawn for a layer marked as not heard as
    // well.
    if (l.midiOutChannel < 1)
        for (size_t b = 1; b < l.outputs.size(); ++b)
            if (l.outputs[b].bus >= 0)
                links.push_back (makeCardLink (card.id, tables.outputPortForRole (card.id, -1000 - (int) b),
                                               rack::outputNodeId (l.outputs[b].bus, 0), 0, LoomworkCanvas::audioKind));

    // A layer sent out as MIDI has this one line and no audio path, so its effects and utility
    // cards are not linked.
    if (l.midiOutChannel > 0)
    {
        links.push_back (makeCardLink (card.id, tables.outputPortForRole (card.id, -2),
                                       rack::outputNodeId (0, l.midiOutChannel), 0, LoomworkCanvas::notesKind));
        return;
    }

    if (! l.audible)
        return;

    const int firstMix = l.firstLayerEffect();
    const auto effectId = [&l] (size_t s) { return rack::layerEffectCardId (l.index, (int) s); };

    if (l.eachCopyOwnOutput && l.copies > 0)
    {
        for (int c = 0; c < l.copies; ++c)
        {
            // A copy's output is a bus number from 0 up, -1 to follow the layer, or -3 for no line
            // to an output. Copies beyond the end of the list follow the layer.
            const int r = c < (int) l.copyOutputs.size() ? l.copyOutputs[(size_t) c] : -1;
            juce::String from = card.id;
            int fromPort = c;

            // A copy with its own utility is led through that card first, and the line that
            // follows starts there. The id must match the one built in buildLayerSideCards, such
            // as "U0_2" for copy 2 of layer 0.
            if (c < 32 && (l.copyMixMask & (1 << c)) != 0)
            {
                const auto utility = "U" + juce::String (l.index) + "_" + juce::String (c);
                links.push_back (makeCardLink (card.id, c, utility, 0, LoomworkCanvas::audioKind));
                from = utility;
                fromPort = 0;
            }

            // Checked after the utility line, so a copy that goes nowhere still shows its link to
            // its utility card.
            if (r == -3)
                continue;

            // Copies that follow the layer all meet at the first layer effect. Otherwise the copy
            // goes to its own bus, else to the layer's, else to the bus after its own number: with
            // no layer bus, copy 2 lands on output 3.
            if (r == -1 && target != -1 && firstMix >= 0)
                links.push_back (
                    makeCardLink (from, fromPort, effectId ((size_t) firstMix), 0, LoomworkCanvas::audioKind));
            else
                links.push_back (makeCardLink (from, fromPort,
                                               rack::outputNodeId (r >= 0        ? r
                                                                   : target >= 0 ? target
                                                                                 : c + 1,
                                                                   0),
                                               0, LoomworkCanvas::audioKind));
        }

        // The layer effects are chained once for all the copies together, then led to the layer's
        // bus. Per-note effects are left out of this chain.
        if (target != -1 && firstMix >= 0)
        {
            juce::String end;

            for (size_t s = 0; s < l.effects.size(); ++s)
                if (! l.effects[s].perNote)
                {
                    if (end.isNotEmpty())
                        links.push_back (makeCardLink (end, 0, effectId (s), 0, LoomworkCanvas::audioKind));

                    end = effectId (s);
                }

            links.push_back (makeCardLink (end, 0, rack::outputNodeId (target, 0), 0, LoomworkCanvas::audioKind));
        }

        return;
    }

    // Holds the last card the sound has passed through. chainIn draws a line from it to the next
    // card and moves it on, so the order of the calls below is the order of the sound: per-note
    // effects, utility, layer effects, output.
    juce::String end = card.id;
    const auto chainIn = [&] (const juce::String& id)
    {
        links.push_back (makeCardLink (end, 0, id, 0, LoomworkCanvas::audioKind));
        end = id;
    };

    for (size_t s = 0; s < l.effects.size(); ++s)
        if (l.effects[s].perNote)
            chainIn (effectId (s));

    if (l.mixOverride)
        chainIn ("U" + juce::String (l.index));

    // Without a bus for the whole layer, its layer effects are left out of the path.
    if (target != -1)
        for (size_t s = 0; s < l.effects.size(); ++s)
            if (! l.effects[s].perNote)
                chainIn (effectId (s));

    // Targets from 32 up get no line here. The end of the chain is stored per layer instead, so a
    // later step can connect it.
    if (target < 32)
        links.push_back (makeCardLink (end, 0, rack::outputNodeId (target, 0), 0, LoomworkCanvas::audioKind));
    else
        tables.layerChainEnds[l.index] = end;
}

// Adds the CURVE and MATH cards of each route that has them, along with their lines. The signal
// runs from the input card to MATH, then CURVE, then the layer's port. The cards are placed from
// the layer leftwards, so CURVE is built first. plan.routeCards and t must be set already.
void LoomworkCardBuilder::buildRouteCards (const Snapshot::Layer& l, const Card& layerCard, LayerPlan& plan)
{
    const auto& style = getRackStyle();
    const auto& roles = tables.inputPortRoles[layerCard.id];

    for (const auto& [port, routeIndex] : plan.routeCards)
    {
        const auto& route = l.routes[(size_t) routeIndex];
        const int source = route.source >= 0 ? expressionCodeToSource (route.source) : 0;
        // Lowers the card by 25 for each port above the target, which keeps it roughly level with
        // the port it feeds.
        const float rowY = layerCard.y + 25.0f * (float) port;
        const auto c = source > 0 ? expressionSourceColour (source) : style.expressionColour;
        const auto target = "INTO " + route.name.toUpperCase();
        float left = t - 30.0f;
        juce::String curveId, mathId;

        if (route.curveOn)
        {
            Card curve;
            curve.id = curveId = routeCardId (false, l.index, route.slot);
            curve.title = "CURVE";
            curve.name = "Shape";
            curve.subtitle = target;
            curve.colour = c;
            curve.width = 190.0f;
            curve.x = left - 190.0f;
            curve.y = rowY;
            curve.placeClear = curve.placeNear = true;
            curve.inputs.push_back (makeCardPort ("IN", LoomworkCanvas::expressionKind));
            curve.outputs.push_back (makeCardPort ("OUT", LoomworkCanvas::expressionKind));
            curve.inputs.back().colour = curve.outputs.back().colour = c;
            curve.monitor.kind = 5;
            curve.monitor.traces.push_back (route.curve);
            curve.monitor.traceColours.push_back (c);
            curve.actionText = "EDIT";
            // Moves the edge left so that a MATH card lands beyond this one. With t at 1080, the
            // curve sits at 860, the edge moves to 830 and the math card sits at 610.
            left = curve.x - 30.0f;
            plan.extraCards.push_back (curve);
        }

        if (route.mathOp >= 0)
        {
            Card math;
            math.id = mathId = routeCardId (true, l.index, route.slot);
            math.title = "MATH";
            math.name = rack::mathOperationName (route.mathOp);
            math.subtitle = target;
            math.colour = c;
            math.width = 220.0f;
            math.x = left - 220.0f;
            math.y = rowY;
            math.placeClear = math.placeNear = true;
            auto a = makeCardPort ("A", LoomworkCanvas::expressionKind);
            a.choice = route.source < 0 ? juce::String ("DRAG A LINE IN") : expressionCodeName (route.source);

            if (source > 0)
                a.colour = c;

            auto b = makeCardPort ("B", LoomworkCanvas::expressionKind);
            b.choice = route.bSource < 0 ? juce::String ("DRAG A LINE IN") : expressionCodeName (route.bSource);

            if (route.bSource >= 0)
                b.colour = expressionSourceColour (expressionCodeToSource (route.bSource));

            math.inputs = { a, b };
            math.outputs.push_back (makeCardPort ("OUT", LoomworkCanvas::expressionKind));
            math.outputs.back().colour = c;

            LoomworkCanvas::Stepper op;
            op.label = "OPERATION";
            op.value = math.name;
            op.arrows = true;
            op.tip = juce::String::fromUTF8 (
                "MATH: TWO LINES INTO ONE\nA + B: both together (capped at full).\nA \xc3\x97 B: B scales A - "
                "pressure, but only as much as velocity allows.\nMAX / MIN: the bigger / the smaller of the two.\n"
                "AVERAGE: halfway between.\nA \xe2\x88\x92 B: A minus B (never below zero).\nDIFFERENCE: how far "
                "apart they are.\nMIX: a crossfade from A to B - B AMOUNT sets where.\nNothing in B: A passes as it "
                "is. Each note works it out on its own.");
            math.steppers.push_back (op);

            // Only operation 7 uses the amount, so the stepper is left out for the others. A
            // stored 0.35 shows as 35%.
            if (route.mathOp == 7)
            {
                LoomworkCanvas::Stepper amount;
                amount.label = "B AMOUNT";
                amount.value = juce::String ((int) std::round (route.bAmount * 100.0f)) + "%";
                amount.typeable = true;
                math.steppers.push_back (amount);
            }

            plan.extraCards.push_back (math);
        }

        const int routeSourceOfB = route.bSource >= 0 ? expressionCodeToSource (route.bSource) : 0;

        if (mathId.isNotEmpty())
        {
            // The result goes into the curve when the route has one, otherwise straight to the
            // layer's port. The line carries source A even though B is mixed in.
            addExpressionLink (links, mathId, 0, curveId.isNotEmpty() ? curveId : layerCard.id,
                               curveId.isNotEmpty() ? 0 : port, source);

            if (source > 0)
                addExpressionLink (links, "in", tables.inputsPortForSource (source), mathId, 0, source);

            if (route.bSource >= 0)
                addExpressionLink (links, "in", tables.inputsPortForSource (routeSourceOfB), mathId, 1, routeSourceOfB);
        }

        if (curveId.isNotEmpty())
        {
            addExpressionLink (links, curveId, 0, layerCard.id, port, source);

            // Only a curve without a math card is fed from the input card; with one, the math
            // output is already linked to it.
            if (mathId.isEmpty() && source > 0)
                addExpressionLink (links, "in", tables.inputsPortForSource (source), curveId, 0, source);
        }

        juce::ignoreUnused (roles);
    }
}

// Adds the utility, effect and transpose cards around a layer. It places them by t, maxPerNote,
// utilitiesPresent and plan.y, so layOutLayerColumn has to run first.
void LoomworkCardBuilder::buildLayerSideCards (const Snapshot::Layer& l, LayerPlan& plan)
{
    const auto& style = getRackStyle();
    const bool live = l.synthName.isNotEmpty();

    for (size_t k = 0; k < plan.utilities.size(); ++k)
    {
        const int p = plan.utilities[k];
        Card u;
        u.id = "U" + juce::String (l.index) + (p >= 0 ? "_" + juce::String (p) : juce::String());
        u.title = "AUDIO UTILITY";
        u.name = p < 0 ? "Layer " + juce::String (l.index + 1) : "Copy " + juce::String (p + 1);
        u.colour = style.effectColour;
        u.width = 168.0f;
        u.placeClear = true;
        // maxPerNote is the highest count over the layers, so the utility cards of all layers
        // share one column to the right of the longest per-note chain. With t at 620 and one
        // per-note effect, that is 620 + 380 + 240 = 1240.
        u.x = t + 380.0f + 240.0f * (float) maxPerNote;
        // The step of 178 is the same one layOutLayerColumn uses to reserve height, so change both
        // together.
        u.y = plan.y + 178.0f * (float) k;
        u.inputs.push_back (makeCardPort ("AUDIO", LoomworkCanvas::audioKind));
        u.outputs.push_back (makeCardPort ("AUDIO", LoomworkCanvas::audioKind));
        u.rows = makeUtilityControls (l.index, p);
        plan.extraCards.push_back (u);
    }

    if (live && l.midiOutChannel < 1)
    {
        // The two kinds of effect are counted apart, since each kind has its own group of columns
        // whatever their order in the list.
        int perNoteCount = 0, mixCount = 0;

        for (size_t s = 0; s < l.effects.size(); ++s)
        {
            const auto& slot = l.effects[s];
            Card e;
            e.id = rack::layerEffectCardId (l.index, (int) s);
            e.title = slot.perNote ? "EFFECT  -  PER NOTE  x" + juce::String (slot.instances)
                                   : "EFFECT  -  LAYER " + juce::String (l.index + 1) + " MIX";
            e.name = slot.name;

            // The first state that applies gives the text. Latency comes last because it says
            // something only about an effect that has loaded.
            if (slot.faulted)
                e.subtitle = faultedCardLine();
            else if (slot.failed)
                e.subtitle = "COULDN'T LOAD";
            else if (! slot.loaded)
                e.subtitle = "LOADING...";
            else if (slot.latency > 0)
                e.subtitle = juce::String (slot.latency) + " SMP LATENCY";

            // Replaces the text chosen above unless the effect has faulted. The latency tooltip is
            // set separately, so it stays available.
            if (slot.perNote && l.eachCopyOwnOutput && ! slot.faulted)
                e.subtitle = "ON EACH COPY, BEFORE ITS OUTPUT";

            if (slot.loaded && ! slot.faulted && slot.latency > 0)
                e.subtitleInfo = effectLatencyTooltip (slot.latency);

            e.bypassed = slot.bypassed;
            e.throughPath = true;
            e.colour = style.effectColour;
            e.width = 200.0f;
            e.placeClear = true;
            // Per-note effects start right after the layer, and layer effects start after the
            // per-note and utility columns. The 208 is a utility card's width of 168 plus a gap of
            // 40. Each counter goes up only when its own branch is taken.
            e.x = slot.perNote ? t + 380.0f + 240.0f * (float) perNoteCount++
                               : t + 380.0f + 240.0f * (float) maxPerNote + (utilitiesPresent ? 208.0f : 0.0f)
                                     + 240.0f * (float) mixCount++;
            e.y = plan.y;
            e.inputs.push_back (makeCardPort ("AUDIO", LoomworkCanvas::audioKind));
            e.outputs.push_back (makeCardPort ("AUDIO", LoomworkCanvas::audioKind));
            e.rows = makeEffectControls (slot);
            // Must follow the audio input, because the note line is tied to port 1.
            addEffectNotesPort (e, slot);
            e.footerButtons = slot.loaded;

            if (slot.loaded)
                e.actionText = openButtonText (slot.name);

            plan.extraCards.push_back (e);
        }
    }

    if (showsTransposeCard (l))
    {
        Card tr;
        tr.id = "T" + juce::String (l.index);
        tr.title = "TRANSPOSE";
        const int s = l.transpose;
        tr.name = s == 0 ? juce::String ("No shift")
                         : signedNumberText (s) + (std::abs (s) == 1 ? " semitone" : " semitones");
        tr.colour = style.notesColour;
        tr.width = 210.0f;
        // The card is 210 wide, which leaves a gap of 30 before the layer. It sits 90 above the
        // layer, inside the 102 that layOutLayerColumn sets aside.
        tr.x = t - 240.0f;
        tr.y = plan.y - 90.0f;
        tr.placeClear = tr.placeNear = true;
        tr.inputs.push_back (makeCardPort ("NOTES", LoomworkCanvas::notesKind));
        tr.outputs.push_back (makeCardPort ("NOTES", LoomworkCanvas::notesKind));
        LoomworkCanvas::Stepper octave, semitone;
        octave.label = "OCTAVE";
        // Division and remainder both round toward zero, so the two parts share a sign and add up
        // to the shift: -14 gives -1 octave and -2 semitones, and -5 gives 0 and -5.
        octave.value = signedNumberText (s / 12);
        semitone.label = "SEMITONE";
        semitone.value = signedNumberText (s % 12);
        tr.steppers = { octave, semitone };
        plan.extraCards.push_back (tr);

        // This is the second half of the note path. The line into this card comes from
        // addLayerNoteLinks, or from elsewhere for a layer in a zone or fed by the graph.
        if (l.notesIn)
            links.push_back (makeCardLink (tr.id, 0, layerCardId (l.index), 0, LoomworkCanvas::notesKind));
    }
}

// Builds the card that the lines from "in" start at. Its outputs follow inputsCardPorts one for
// one, so buildInputPortList must have run for the same snapshot.
Card LoomworkCardBuilder::buildInputCard() const
{
    const auto& style = getRackStyle();
    Card card;
    card.id = "in";
    card.title = "INPUT";
    card.name = "Velmora";
    juce::StringArray sources;
    static const char* const names[] = { "DRAWN", "KEYS", "TRACKPAD", "MIDI IN" };

    // DRAWN is listed whatever the mask says. With bits 1 and 2 set, the text starts "DRAWN + KEYS
    // + TRACKPAD".
    for (int b = 0; b < 4; ++b)
        if (b == 0 || (snapshot.inputSourceMask & (1 << b)) != 0)
            sources.add (names[b]);

    card.subtitle = sources.joinIntoString (" + ") + "  -  MPE";
    card.colour = style.expressionColour;
    card.width = 290.0f;
    card.wireModes = true;

    // One device input node is enough to add the single INPUTS port, so the search stops at the
    // first.
    for (const auto& n : snapshot.nodes)
        if (n.type == "devin")
        {
            card.inputs.push_back (makeCardPort ("INPUTS", LoomworkCanvas::notesKind));
            break;
        }

    for (const auto& [kind, value] : tables.inputsCardPorts)
    {
        Port p;

        if (kind == 0)
        {
            // The label uses the bit number as it is: bit 0 is AUTO and bit 3 is "CH 3".
            p = makeCardPort (value < 0    ? (tables.notesSplitByChannel ? "ALL NOTES" : "NOTES")
                              : value == 0 ? juce::String ("AUTO")
                                           : "CH " + juce::String (value),
                              LoomworkCanvas::notesKind);

            if (value < 0)
                p.badge = tables.notesSplitByChannel ? "JOIN" : "SPLIT";
        }
        else if (kind == 1)
        {
            p = makeCardPort ("EXPRESSION", LoomworkCanvas::expressionKind);
            p.badge = tables.expressionSplit ? "JOIN" : "SPLIT";
        }
        else
        {
            // The clamp keeps the lookup inside the table and off its blank first entry.
            p = makeCardPort (sourceNames[juce::jlimit (1, 6, value)], LoomworkCanvas::expressionKind);
            p.colour = expressionSourceColour (value);
            p.flowFlag = value == 5 || value == 6;

            if (value == 5)
                p.info = "VELOCITY  -  comes with each note\nHow hard the note was struck. It is already sent in "
                         "NOTES; this line lets you map it to a knob (velocity -> filter). It doesn't move while the "
                         "note plays.";
            else if (value == 6)
                p.info = "KEY  -  comes from the note\nWhich key the note is (its pitch). It is already in NOTES; this "
                         "line lets you map it to a knob (key -> filter, brighter up high). It doesn't move while "
                         "the note plays.";
        }

        card.outputs.push_back (p);
    }

    // This port goes after all the ports from the table, so their numbers still match
    // inputsCardPorts.
    if (! snapshot.ccLanes.empty())
    {
        auto lanes = makeCardPort ("CC LANES", LoomworkCanvas::notesKind);
        lanes.socketHidden = true;
        lanes.colour = style.specialLinkColour;
        card.outputs.push_back (lanes);

        for (const auto& [name, ch] : snapshot.ccLanes)
        {
            LoomworkCanvas::CcLane row;
            row.name = name;
            // Channel 1 or lower reaches every copy, 2 to 15 go with the notes on that channel,
            // and 16 is not sent, which also leaves the row's flag off.
            row.value = ch <= 1    ? juce::String ("EVERY COPY")
                        : ch <= 15 ? "WITH NOTES ON CH " + juce::String (ch)
                                   : juce::String ("NOT SENT (CH 16)");
            row.flag = ch <= 15;
            card.ccLanes.push_back (row);
        }

        card.ccLanesInfo = "CC LANES  -  automatic\nYour CC lanes ride with NOTES: channel 1 lanes reach every copy of "
                           "every synth the NOTES wire reaches. A lane on channel 2-15 reaches a copy only while it "
                           "plays a note on that channel; channel 16 isn't sent. Change a lane's channel in the roll "
                           "(right-click its tab).";
    }

    return card;
}

// Stacks the layer cards from top to bottom and sets the shared measures that the side cards are
// placed by. The cards and plans must both be in the order of snapshot.layers, as one index is
// used for all three.
void LoomworkCardBuilder::layOutLayerColumn (std::vector<Card>& layerCards, std::vector<LayerPlan>& plans)
{
    maxEffects = maxPerNote = 0;

    for (const auto& l : snapshot.layers)
        if (l.midiOutChannel < 1)
        {
            int perNote = 0;

            for (const auto& e : l.effects)
                perNote += e.perNote ? 1 : 0;

            maxEffects = juce::jmax (maxEffects, (int) l.effects.size());
            maxPerNote = juce::jmax (maxPerNote, perNote);
        }

    // t is the left edge of the layer column. It starts further right when there are zones, and is
    // only ever raised below, so the widest need wins.
    t = snapshot.zones.empty() ? 620.0f : 980.0f;

    for (size_t k = 0; k < plans.size(); ++k)
        for (const auto& [port, r] : plans[k].routeCards)
        {
            const auto& route = snapshot.layers[k].routes[(size_t) r];
            // One extra card per route needs 860. Both together need 220 more, which is the
            // curve's width of 190 plus a gap of 30.
            t = juce::jmax (t, route.mathOp >= 0 && route.curveOn ? 1080.0f : 860.0f);
        }

    // Leaves 270 for each module in the longest note chain, so 3 modules push the column to 3 *
    // 270 + 410 = 1220.
    t = juce::jmax (t, (float) noteModuleChainLength (snapshot) * 270.0f + 410.0f);

    float y = 40.0f;
    utilitiesPresent = false;

    for (size_t k = 0; k < plans.size(); ++k)
    {
        const auto& l = snapshot.layers[k];
        utilitiesPresent = utilitiesPresent || ! plans[k].utilities.empty();

        if (showsTransposeCard (l))
            y += 102.0f;

        plans[k].y = y;
        layerY[l.index] = y;
        layerCards[k].x = t;
        layerCards[k].y = y;
        // The row is as tall as the layer card or its stack of utility cards, whichever is more,
        // plus a gap of 40. Two utility cards need 356.
        y += juce::jmax (LoomworkCardGeometry::cardHeight (layerCards[k]), 178.0f * (float) plans[k].utilities.size())
             + 40.0f;
    }

    columnEnd = y;
    // The middle of the column, leaving out the gap after the last card. One card 300 high gives y
    // = 380 and cy = 190, halfway between its edges at 40 and 340.
    cy = (y + 40.0f) / 2.0f - 20.0f;
}

float LoomworkCardBuilder::cardYOfLayer (int layer) const
{
    const auto it = layerY.find (layer);
    // A layer that hasn't been laid out gets the top of the column.
    return it != layerY.end() ? it->second : 40.0f;
}

//==============================================================================
void LoomworkCardBuilder::buildTopLevel()
{
    // Rebuilds everything from the snapshot, and the order of the steps matters. Port tables come
    // first because cards and lines look up numbers in them, then the layer cards for their
    // heights, then the layout, and last whatever needs positions.
    cards.clear();
    links.clear();
    tables.layerChainEnds.clear();
    buildInputPortList();

    std::vector<Card> layerCards;
    // One plan per layer at the same index as its card, carrying what one step finds out for a
    // later one.
    std::vector<LayerPlan> plans (snapshot.layers.size());

    for (size_t k = 0; k < snapshot.layers.size(); ++k)
    {
        const auto& l = snapshot.layers[k];
        layerCards.push_back (buildLayerCard (l, plans[k]));

        const auto& roles = tables.inputPortRoles[layerCards.back().id];

        for (size_t p = 0; p < roles.size(); ++p)
        {
            // Picks the route's slot from the field its kind uses. Ports without a route give -1
            // and are passed over.
            const int routeId = roles[p].kind == 3 ? roles[p].c : roles[p].kind == 4 ? roles[p].a : -1;

            if (routeId < 0)
                continue;

            for (size_t r = 0; r < l.routes.size(); ++r)
                if (l.routes[r].slot == routeId && (l.routes[r].mathOp >= 0 || l.routes[r].curveOn))
                    plans[k].routeCards.emplace_back ((int) p, (int) r);
        }
    }

    layOutLayerColumn (layerCards, plans);

    auto input = buildInputCard();
    input.x = 30.0f;
    // Centres the card on the layer column. The layout sets cy, and the card must have its ports
    // already for its height to be right.
    input.y = cy - LoomworkCardGeometry::cardHeight (input) / 2.0f;

    for (size_t i = 0; i < input.outputs.size(); ++i)
        if (input.outputs[i].name == "CC LANES")
            ccLanesPort = (int) i;

    cards.push_back (std::move (input));

    for (size_t k = 0; k < snapshot.layers.size(); ++k)
    {
        const auto& l = snapshot.layers[k];
        addLayerLinks (l, layerCards[k]);
        buildRouteCards (l, layerCards[k], plans[k]);
        buildLayerSideCards (l, plans[k]);
        // The card is moved away here, so the three calls that read it have to come before this
        // line.
        cards.push_back (std::move (layerCards[k]));

        for (auto& extra : plans[k].extraCards)
            cards.push_back (std::move (extra));
    }

    for (const auto& l : snapshot.layers)
        if (l.linkedLayer >= 0)
        {
            // Joins two layers that share voices, from the first port of one to the first of the
            // other. The flag sets it apart from an ordinary expression line.
            auto link =
                makeCardLink (layerCardId (l.linkedLayer), 0, layerCardId (l.index), 0, LoomworkCanvas::expressionKind);
            link.sharedVoices = true;
            links.push_back (link);
        }

    // From here on the layer cards, their lines, layerY, columnEnd and layerChainEnds are
    // complete. A step that reads any of them belongs below this point.
    buildZoneCards();
    buildWatchCards();
    buildOutputCards();
    buildReturnCard();
    buildGraphNodeCards();
    addGraphEdgeLinks();
    redirectIntoBusEffects();
    buildMissingPluginCards();
    addCcGuideLines();
}

} // namespace velmora::ui
