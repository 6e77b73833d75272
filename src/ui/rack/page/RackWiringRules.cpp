/*
 * Turns a wire drawn or removed on the rack page into a list of calls for someone else to carry
 * out; nothing is changed here. Both deciders read the rack through WiringFacts and recognise
 * cards by the first letter of their ids. They test their cases from top to bottom and the first
 * that fits returns, so the order is part of the rules: module, device and graph wires are settled
 * before plain layer wires. An empty list means the wire does nothing, while a refuse call carries
 * a sentence that explains why.
 */
#include "ui/rack/page/RackWiringRules.h"

#include "processor/rack/page/RackCardIds.h"
#include "ui/rack/page/LoomworkCardParts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace rack
{
namespace
{
using Kind = WiringCall::Kind;
using Calls = std::vector<WiringCall>;

// The meaning of each position in ints depends on the kind, so the order at every use below has to
// match what the receiver of that kind expects.
WiringCall call (Kind kind, std::vector<int> ints, juce::StringArray texts = {}, double value = 0.0)
{
    return { kind, std::move (ints), std::move (texts), value };
}

Calls refuse (const char* sentence) { return { call (Kind::refuse, {}, { sentence }) }; }

// Case matters: the lower-case ids "in", "out" and "ret" match none of the capital letters tested
// below. An empty id matches nothing.
bool startsWith (const juce::String& id, juce::juce_wchar letter) { return id.isNotEmpty() && id[0] == letter; }

bool isLayerLike (const juce::String& id)
{
    return startsWith (id, 'L') || startsWith (id, 'U') || startsWith (id, 'X');
}

// The true asks JUCE for the JSON on a single line.
juce::String moduleCommand (std::initializer_list<std::pair<const char*, juce::var>> pairs)
{
    return juce::JSON::toString (makeJsonObject (pairs), true);
}

// The INPUT card keeps its own id here instead of going through graphNodeIdForCard.
juce::String fromNode (const juce::String& card)
{
    return card == "in" ? juce::String ("in") : graphNodeIdForCard (card);
}

/** The output number of a layer, utility or layer effect card's port (rule 19's N). */
int sourceOutput (const WiringFacts& facts, const juce::String& card, int port)
{
    // A result of 0 or more is a single output, -2 is the layer's MIDI, and other negative values
    // stand for the layer's audio as a whole. A utility carries its output number in its id, and a
    // layer effect is always on the whole layer.
    if (startsWith (card, 'U'))
        return parseIdSuffixOrNone (card);

    if (startsWith (card, 'X'))
        return -1;

    return facts.outputPortRole (card, port);
}

} // namespace

// Source 1 is bend, stored as 5; the others move down by two, so 2 becomes 0 (pressure) and 5
// becomes 3 (velocity). Sources 0 and -1 have no code, so callers rule them out first.
int expressionSourceToCode (int source) { return source == 1 ? 5 : source - 2; }

// The numbered rules depend on the ones before them: a later rule may assume that the earlier
// cards have already returned.
std::vector<WiringCall> decideConnect (const WiringFacts& facts, const juce::String& from, int fromPort,
                                       const juce::String& originalTo, int toPort)
{
    // 1. Inside a module every wire is a module command
    if (const auto module = facts.currentModule(); module.isNotEmpty())
        return { call (Kind::moduleEdit, {},
                       { module, moduleCommand ({ { "op", "connect" },
                                                  { "from", stripModulePrefix (from) },
                                                  { "fp", facts.graphPortName (from, fromPort, true) },
                                                  { "to", stripModulePrefix (originalTo) },
                                                  { "tp", facts.graphPortName (originalTo, toPort, false) } }) }) };

    // Names the card the wire was dropped on; from rule 7 onward target is used instead, which may
    // be an output node.
    const auto& to = originalTo;

    // 2. Modules
    if (facts.isModuleNode (from) || facts.isModuleNode (to))
    {
        const auto fromId = fromNode (from), toId = graphNodeIdForCard (to);
        // Only a module has port names of its own; for any other card the name follows from its
        // type.
        const auto fp = facts.isModuleNode (from)                       ? facts.topNodePortName (from, fromPort, true)
                        : facts.isLaneNode (from)                       ? juce::String ("ctl")
                        : from == "in" || facts.isNoteModuleNode (from) ? juce::String ("notes")
                                                                        : juce::String ("audio");
        // A layer's port follows the kind of the source: a module port whose name begins with
        // "notes" goes to the layer's notes, any other to its audio input. Port 1 of a G card is
        // its side input.
        const auto tp = facts.isModuleNode (to)               ? facts.topNodePortName (to, toPort, false)
                        : startsWith (to, 'G') && toPort == 1 ? juce::String ("side")
                        : facts.isNoteModuleNode (to)         ? juce::String ("notes")
                        : startsWith (to, 'L')
                            ? (fp.startsWith ("notes") ? juce::String ("notes") : juce::String ("in"))
                            : juce::String ("in");

        // A card or port without a name in the graph makes the wire do nothing, without a
        // sentence.
        if (fromId.isEmpty() || fp.isEmpty() || toId.isEmpty() || tp.isEmpty())
            return {};

        return { call (Kind::connectNodes, {}, { fromId, fp, toId, tp }) };
    }

    // 3. Lanes and controller inputs wire only into modules
    if (facts.isLaneNode (from) || facts.isLaneNode (to))
        return {};

    // 4. MIDI input devices
    if (facts.isDeviceInputNode (from))
    {
        // Cards that belong to a layer are reduced to that layer's id, so a drop on a card of
        // layer 2 connects to "L2".
        const int layer = parseCardIndex (to);
        const auto target = to == "in" ? juce::String ("in") : layer >= 0 ? "L" + juce::String (layer) : juce::String();

        if (target.isEmpty())
            return refuse ("An input card's notes go into Velmora's card or a synth's NOTES");

        return { call (Kind::connectNodes, {},
                       { from, facts.topNodePortName (from, fromPort, true), target, "notes" }) };
    }

    // 5. Note modules
    if (facts.isNoteModuleNode (from) || facts.isNoteModuleNode (to))
    {
        // Both ends are always the notes port, whatever port the wire was dropped on.
        const auto fromId = fromNode (from), toId = graphNodeIdForCard (to);

        if (fromId.isEmpty() || toId.isEmpty())
            return {};

        return { call (Kind::connectNodes, {}, { fromId, "notes", toId, "notes" }) };
    }

    // 6. Graph-made nodes, and layers whose audio goes on through the graph
    {
        // A layer with an audioRoute below 32 is not taken here when wired to an output or bus
        // effect; it goes on to rules 7 and 19.
        const auto layer = facts.findLayer (parseCardIndex (from));
        const bool graphAudio =
            layer.has_value() && layer->audioRoute >= 32 && (isOutputNodeId (to) || startsWith (to, 'B'));

        if (startsWith (from, 'G') || startsWith (to, 'G') || graphAudio)
        {
            const auto fromId = graphNodeIdForCard (from), toId = graphNodeIdForCard (to);

            if (fromId.isEmpty() || toId.isEmpty())
                return {};

            return { call (Kind::connectNodes, {},
                           { fromId, "audio", toId, startsWith (to, 'G') && toPort == 1 ? "side" : "in" }) };
        }
    }

    // 7. Into a bus effect's first input: the bus's output node
    juce::String target = to;

    // Notes from the INPUT card keep the effect card as their target, because rule 13 needs its
    // slot.
    if (startsWith (to, 'B') && toPort == 0 && from != "in" && ! startsWith (from, 'B'))
    {
        const int bus = parseBusCardIndex (to);

        if (bus < 0 || bus > 15)
            return refuse ("That's the FX return's effect - wire a layer's SEND into the return card");

        // From here the wire counts as one into the bus's output, so rules 18 and 19 treat it like
        // a drop on that node.
        target = outputNodeId (bus, 0);
    }

    // Read after rule 7, so that toLayer belongs to the final target.
    const int fromLayer = parseCardIndex (from), toLayer = parseCardIndex (target);

    // 8. Monitors
    if (startsWith (target, 'M'))
        return { call (Kind::updateMonitor, { target.substring (1).getIntValue(), facts.portKey (from, fromPort) },
                       { from }) };

    // 9, 10. Zones
    if (from == "in" && startsWith (target, 'Z'))
        return {};

    if (startsWith (from, 'Z'))
    {
        // A zone may also land on the transposer or note filter in front of a synth; the call
        // names only the layer. decideDisconnect sends the same zone, port and layer with 4 in
        // place of 3.
        if ((startsWith (target, 'L') || startsWith (target, 'T') || startsWith (target, 'F')) && toLayer >= 0
            && toPort == 0)
            return { call (Kind::zoneEdit, { from.substring (1).getIntValue(), 3, fromPort, toLayer, 0 }) };

        return refuse ("Wire a zone into a synth's NOTES input");
    }

    // Used only when the wire starts at the INPUT card. Source 0 is NOTES, -1 the whole EXPRESSION
    // bundle, and 1 or more a single line; channel -1 means all channels.
    const int source = facts.inputsPortSource (fromPort), channel = facts.inputsPortChannel (fromPort);

    if (from == "in")
    {
        // 11. Lines into CURVE and MATH cards
        if (isCurveOrMathCardId (target))
        {
            // Turns away both NOTES (0) and the unsplit bundle (-1), neither of which has a stored
            // code.
            if (source <= 0)
                return refuse ("Drag one line in: velocity, pressure, slide, pan, bend or key");

            // The second port of a Q card sets parameter 1, every other port parameter 3.
            // Velocity, source 5, dropped on that second port therefore sends parameter 1 with
            // code 3.
            const bool mathB = startsWith (target, 'Q') && toPort == 1;
            return { call (Kind::setInputRouteParam,
                           { toLayer, parseIdSuffix (target), mathB ? 1 : 3, expressionSourceToCode (source) }) };
        }

        // 12. Into a layer's inputs
        if (startsWith (target, 'L'))
        {
            const auto role = facts.inputPortRole (target, toPort);

            if (role.kind == 1 && source == 0)
                return { call (Kind::addLayerChannel, { toLayer, channel }) };

            if (role.kind == 2 && source == -1)
                return { call (Kind::setLayerLineInputs, { toLayer, 1 }) };

            // Only bend, pressure, slide and pan can be switched on one by one here; velocity and
            // key fall through to the last refusal.
            if (role.kind == 2 && source >= 1 && source <= 4)
                return { call (Kind::setLayerInput, { toLayer, source, 1 }) };

            // Passes the port's own source number, whereas the two cases below pass the stored
            // code: bend is 1 here and 5 there.
            if (role.kind == 3 && source >= 1)
                return { call (Kind::addInputRoute, { toLayer, role.a, source, role.c }) };

            if (role.kind == 4 && source >= 1)
                return { call (Kind::setInputRouteSource, { toLayer, role.a, expressionSourceToCode (source) }) };

            if (role.kind == 5 && source >= 1)
                return { call (Kind::inputMenu, { toLayer, -1, expressionSourceToCode (source) }) };

            // Reached only with NOTES or the whole bundle, as single lines have returned above.
            if (role.kind >= 3 && role.kind <= 5)
                return refuse ("Drag one line into an input: velocity, pressure, slide, pan, bend or key (split "
                               "EXPRESSION into lines first)");

            return refuse ("Wire NOTES to NOTES and EXPRESSION to EXPRESSION - or a line into an input");
        }

        // 13. Notes into an effect
        if ((startsWith (target, 'X') || startsWith (target, 'B')) && parseOutputOrBusIndex (target) >= 0)
        {
            if (source != 0)
                return refuse ("An effect takes NOTES (all, or a channel's) - its audio comes from its wire");

            const int chain = parseOutputOrBusIndex (target), slot = parseCardPortIndex (target);
            // The first call makes the slot take notes, the second says from where. All channels
            // is sent as -2, because -1 means none in the slot's notesSource; channel 3 is sent as
            // 3.
            return { call (Kind::setEffectValue, { chain, slot, 2 }, {}, 1.0),
                     call (Kind::setEffectValue, { chain, slot, 3 }, {}, channel == -1 ? -2.0 : (double) channel) };
        }

        // 14. Notes into a note filter or transposer
        if (startsWith (target, 'F') || startsWith (target, 'T'))
        {
            if (source != 0)
                return refuse ("It takes NOTES");

            // Has the same effect as wiring the channel to the synth's NOTES, since these cards
            // sit on that wire.
            return { call (Kind::addLayerChannel, { toLayer, channel }) };
        }
    }

    // 15. Note filters and transposers sit on their layer's NOTES wire
    if (startsWith (from, 'F') || startsWith (from, 'T'))
    {
        if (! (startsWith (target, 'L') || startsWith (target, 'T')))
            return {};

        if (fromLayer != toLayer)
            return refuse (
                "It belongs to its layer's NOTES wire - insert one on that layer (right-click its NOTES wire)");

        // Wiring the card back switches the layer's notes on again; a drop on any other port does
        // nothing.
        return toPort == 0 ? Calls { call (Kind::setLayerInput, { toLayer, 0, 1 }) } : Calls {};
    }

    // 16. A layer's SEND into the FX return
    if (startsWith (from, 'L') && target == "ret")
    {
        const auto layer = facts.findLayer (fromLayer);

        // A send that is already up keeps its level; only one that is practically zero starts at
        // 0.5.
        if (layer.has_value() && layer->sendLevel <= 0.0001f)
            return { call (Kind::setFxSend, { fromLayer }, {}, 0.5) };

        return {};
    }

    // 17. Audio into a layer effect
    if (isLayerLike (from) && startsWith (target, 'X'))
    {
        // Input 5 is the switch for the layer's audio wire; decideDisconnect turns it off.
        if (fromLayer == toLayer)
            return { call (Kind::setLayerInput, { toLayer, 5, 1 }) };

        return refuse ("An effect sits on its layer's audio - insert one on that layer's wire (right-click it)");
    }

    // 18. MORE OUTPUTS and extra outputs
    if (startsWith (from, 'L'))
    {
        const int role = facts.outputPortRole (from, fromPort);

        if (role == -999)
            return refuse ("Click MORE OUTPUTS to give an output its own port first");

        // Extra outputs are coded downwards from -1001, so -1001 is output 1 and -1003 is output
        // 3.
        if (role <= -1001)
        {
            const auto [pair, midiChannel] = parseOutputNodeId (target);

            if (isOutputNodeId (target) && midiChannel == 0 && pair >= 0)
                return { call (Kind::setExtraOutputRoute, { fromLayer, -1000 - role, pair }) };

            return refuse ("Wire an output into an output node (Main or a pair)");
        }
    }

    // 19. Audio into an output, MIDI into a MIDI OUT node
    if (isLayerLike (from) && isOutputNodeId (target))
    {
        // The two special roles of a layer card, -999 and the extra outputs, have already returned
        // in rule 18.
        const int output = sourceOutput (facts, from, fromPort);
        const auto [pair, midiChannel] = parseOutputNodeId (target);
        const bool intoMidiOut = midiChannel >= 1, isMidi = output == -2;

        // The kinds must match: MIDI into a MIDI OUT node, audio into an audio output
        if (intoMidiOut != isMidi)
            return refuse ("AUDIO goes to an output, MIDI to a MIDI OUT node");

        if (isMidi)
        {
            // The current audioRoute is sent along, so choosing a MIDI channel leaves the audio
            // where it is.
            const auto layer = facts.findLayer (fromLayer);
            return layer.has_value()
                       ? Calls { call (Kind::setLayerMidiOut, { fromLayer, layer->audioRoute, midiChannel }) }
                       : Calls {};
        }

        // A pair of -1 spreads the copies by their own number: output 0 goes to 1, output 2 to 3.
        // Any other node gives its pair unchanged.
        if (output >= 0)
            return { call (Kind::setCopyOutput, { fromLayer, output, pair == -1 ? output + 1 : pair }) };

        // Covers the layer's audio as a whole; midiChannel is below 1 here, as the kinds have been
        // matched above.
        return { call (Kind::setLayerMidiOut, { fromLayer, pair, midiChannel }) };
    }

    // 20. A layer into one of its audio utilities
    if (startsWith (from, 'L') && startsWith (target, 'U'))
    {
        const int role = facts.outputPortRole (from, fromPort);

        // The utility must belong to the same layer and to the very output the wire comes from.
        if (fromLayer != toLayer || role != parseIdSuffixOrNone (target))
            return refuse ("An audio utility sits on one wire - insert one on that wire (right-click it)");

        if (role < 0)
            return { call (Kind::setLayerInput, { fromLayer, 5, 1 }) };

        // The value -3 is what decideDisconnect stores for a removed wire. Only then is the output
        // set back to -1; one that already goes somewhere is left alone.
        if (facts.copyOutputTarget (fromLayer, role) == -3)
            return { call (Kind::setCopyOutput, { fromLayer, role, -1 }) };

        return {};
    }

    // 21. The INPUT card into an output
    if (from == "in" && isOutputNodeId (target))
        return refuse ("An output takes a layer - wire a layer's AUDIO (or MIDI) into it");

    return {};
}

// Undoes what decideConnect sets up, mostly by sending the same kinds with an off value. It never
// refuses: a wire that cannot be removed gives an empty list.
std::vector<WiringCall> decideDisconnect (const WiringFacts& facts, const juce::String& from, int fromPort,
                                          const juce::String& to, int toPort)
{
    if (const auto module = facts.currentModule(); module.isNotEmpty())
        return { call (Kind::moduleEdit, {},
                       { module, moduleCommand ({ { "op", "disconnect" },
                                                  { "from", stripModulePrefix (from) },
                                                  { "to", stripModulePrefix (to) } }) }) };

    const int toLayer = parseCardIndex (to), fromLayer = parseCardIndex (from);

    // The port name is left empty here, while connecting names the device's port.
    if (facts.isDeviceInputNode (from))
        return { call (Kind::disconnectNodes, {},
                       { from, to == "in" ? juce::String ("in") : "L" + juce::String (toLayer), "" }) };

    if (facts.isNoteModuleNode (from) || facts.isNoteModuleNode (to))
        return { call (Kind::disconnectNodes, {},
                       { from, toLayer >= 0 ? "L" + juce::String (toLayer) : to, "notes" }) };

    if (startsWith (from, 'G') || startsWith (to, 'G'))
        return { call (Kind::disconnectNodes, {},
                       { startsWith (from, 'G') ? from : "L" + juce::String (fromLayer), to, "" }) };

    juce::String target = to;

    // Unlike rule 7 this does not look at the port, and it leaves out wires from the return card,
    // which the next check drops.
    if (startsWith (to, 'B') && from != "in" && ! startsWith (from, 'B') && from != "ret")
    {
        const int bus = parseBusCardIndex (to);

        if (bus < 0 || bus > 15)
            return {};

        target = outputNodeId (bus, 0);
    }

    // Wires that lead from one bus effect to the next, or from the return into its effects, show a
    // fixed order and cannot be taken away.
    if (startsWith (from, 'B') || (from == "ret" && startsWith (target, 'B')))
        return {};

    if (startsWith (from, 'L') && target == "ret")
        return { call (Kind::setFxSend, { fromLayer }, {}, 0.0) };

    // Has to come before the general output case below, where a role this low would count as the
    // layer's whole audio and switch all of it off.
    if (startsWith (from, 'L'))
        if (const int role = facts.outputPortRole (from, fromPort); role <= -1001)
            return { call (Kind::setExtraOutputRoute, { fromLayer, -1000 - role, -3 }) };

    // A port key of -1 and an empty card id clear what the connecting call stored for this
    // monitor.
    if (startsWith (target, 'M'))
        return { call (Kind::updateMonitor, { target.substring (1).getIntValue(), -1 }, { "" }) };

    if (startsWith (from, 'Z'))
        return { call (Kind::zoneEdit, { from.substring (1).getIntValue(), 4, fromPort, parseCardIndex (target), 0 }) };

    const int source = facts.inputsPortSource (fromPort), channel = facts.inputsPortChannel (fromPort);
    // Taken from target, not to, since a bus effect may have been replaced by its output node.
    const int targetLayer = parseCardIndex (target);

    // Picks parameter 1 or 3 as rule 11 does and stores -1, the code for no source.
    if (from == "in" && isCurveOrMathCardId (target))
        return { call (Kind::setInputRouteParam,
                       { targetLayer, parseIdSuffix (target), startsWith (target, 'Q') && toPort == 1 ? 1 : 3, -1 }) };

    if (isCurveOrMathCardId (from))
        return { call (Kind::wireInputRoute,
                       { fromLayer, parseIdSuffix (from), -1, startsWith (from, 'Q') ? 1 : 0, 0 }) };

    if (from == "in" && startsWith (target, 'L'))
    {
        const auto role = facts.inputPortRole (target, toPort);

        switch (role.kind)
        {
            case 1:
                return { call (Kind::removeLayerChannel, { targetLayer, channel }) };
            case 2:
                // A single line goes off alone; the wire of the whole bundle turns all the lines
                // off together.
                if (source >= 1 && source <= 4)
                    return { call (Kind::setLayerInput, { targetLayer, source, 0 }) };

                return { call (Kind::setLayerLineInputs, { targetLayer, 0 }) };
            case 3:
                // The 0 stands where connecting passes a source of 1 or more, so the expression
                // input is left without one.
                return { call (Kind::addInputRoute, { targetLayer, role.a, 0, role.c }) };
            case 4:
                return { call (Kind::setInputRouteSource, { targetLayer, role.a, -1 }) };
            // The "+ ADD INPUT" port and unknown ports hold no wire, so there is nothing to
            // remove.
            default:
                return {};
        }
    }

    if (from == "in" && (startsWith (target, 'X') || startsWith (target, 'B')))
    {
        const int chain = parseOutputOrBusIndex (target), slot = parseCardPortIndex (target);
        // Both values go back together: the slot stops taking notes and its source becomes -1,
        // none.
        return { call (Kind::setEffectValue, { chain, slot, 2 }, {}, 0.0),
                 call (Kind::setEffectValue, { chain, slot, 3 }, {}, -1.0) };
    }

    if (from == "in" && (startsWith (target, 'F') || startsWith (target, 'T')))
        return { call (Kind::removeLayerChannel, { targetLayer, channel }) };

    if (startsWith (from, 'F') || startsWith (from, 'T'))
        return { call (Kind::setLayerInput, { fromLayer, 0, 0 }) };

    if (isLayerLike (from) && (isOutputNodeId (target) || startsWith (target, 'U') || startsWith (target, 'X')))
    {
        // A layer effect has no output number of its own, so its wire stands for the layer's audio
        // switch.
        if (startsWith (from, 'X'))
            return { call (Kind::setLayerInput, { fromLayer, 5, 0 }) };

        const int output = sourceOutput (facts, from, fromPort);

        // Only this copy's output is unwired; the layer's other outputs keep playing.
        if (output >= 0)
            return { call (Kind::setCopyOutput, { fromLayer, output, -3 }) };

        Calls calls;

        // For the MIDI output, channel 0 is sent first with the audio route unchanged. If the
        // layer is not found, only the switch below is sent.
        if (output == -2)
            if (const auto layer = facts.findLayer (fromLayer))
                calls.push_back (call (Kind::setLayerMidiOut, { fromLayer, layer->audioRoute, 0 }));

        calls.push_back (call (Kind::setLayerInput, { fromLayer, 5, 0 }));
        return calls;
    }

    return {};
}
} // namespace rack

} // namespace velmora::ui
