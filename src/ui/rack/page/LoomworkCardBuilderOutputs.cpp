/*
 * Places the cards that stand around the layer column, along with their wires, and builds the
 * separate view shown inside a module. Most methods here append to the shared cards and links,
 * working from positions the layer layout leaves in t, cy, columnEnd, maxEffects and
 * utilitiesPresent. Order matters: watches can attach only to cards already built, graph nodes
 * take the first card as the input card, and wires are aimed at bus effects only after the output
 * cards have recorded their entry points. The module view shares none of that layout; it clears
 * both lists and computes its own columns from the module's wires.
 */
#include "ui/rack/page/LoomworkCardBuilder.h"

#include "engine/settings/ThemeManager.h"
#include "engine/tuning/NoteNames.h"
#include "processor/rack/page/RackCardIds.h"
#include "ui/rack/canvas/RackStyle.h"
#include "ui/rack/page/LoomworkCardParts.h"
#include "ui/rack/page/LoomworkGraphNodes.h"

#include <algorithm>
#include <set>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

using Snapshot = LoomworkPageTypes::Snapshot;
using Card = LoomworkCanvas::Card;
using Link = LoomworkCanvas::Link;
using Port = LoomworkCanvas::Port;

namespace
{
// Returns the first match as a pointer into the vector, so it is valid only until the next
// push_back; callers finish with it before adding a card.
const Card* findCardIn (const std::vector<Card>& cards, const juce::String& id)
{
    for (const auto& c : cards)
        if (c.id == id)
            return &c;

    return nullptr;
}

juce::Colour halfWay (juce::Colour a, juce::Colour b) { return a.interpolatedWith (b, 0.5f); }

// Built through fromUTF8 because the bytes lie outside ASCII, which the plain char constructor of
// juce::String does not accept.
const juce::String arrow = juce::String::fromUTF8 ("\xe2\x86\x92");
} // namespace

// The column moves right with the widest content to its left, so maxEffects and utilitiesPresent
// must be final before it is called. With t at 620 and two effects it gives 620 + 320 + 160 + 480
// = 1580; with utility cards present the 160 becomes 370 and the result 1790.
float LoomworkCardBuilder::outputColumnX() const
{
    return t + 320.0f + (utilitiesPresent ? 370.0f : 160.0f) + 240.0f * (float) maxEffects;
}

// Makes one card per zone group, wired from the input card and on to the layers of each zone.
// Output port k stands for zone k in the ports, the colours and the links alike, so the three must
// keep the same order.
void LoomworkCardBuilder::buildZoneCards()
{
    const auto& style = getRackStyle();

    // Key ranges are named as every note name of the program is, with its octave of middle C
    const int octave = effectiveMiddleCOctave();

    for (const auto& group : snapshot.zones)
    {
        Card card;
        card.id = "Z" + juce::String (group.id);
        card.title = "NOTES";
        const int z = group.zoneCount();
        // A single zone is named by its key range; a split group shows only the count, as each
        // port then carries its own range.
        card.name = z > 1 ? juce::String (z) + " zones" : zoneRangeText (group.zoneBounds (0), octave);
        card.subtitle = juce::String::fromUTF8 (
            "DOUBLE-CLICK: SPLIT  \xc2\xb7  SHIFT: BY VELOCITY  \xc2\xb7  RIGHT-CLICK A LINE: MORE");
        card.colour = style.notesColour;
        card.width = 380.0f;
        card.placeClear = card.placeNear = true;
        card.noteModule.kind = 3;
        card.noteModule.layout = group;
        card.noteModule.soundingNotes = heldNotesList (snapshot);
        card.inputs.push_back (makeCardPort ("NOTES", LoomworkCanvas::notesKind));

        for (int k = 0; k < z; ++k)
        {
            auto port = makeCardPort (z > 1 ? "ZONE " + juce::String (k + 1) : juce::String ("NOTES"),
                                      LoomworkCanvas::notesKind);
            port.choice = zoneRangeText (group.zoneBounds (k), octave);

            // Zones get their own accent colour only when there are several; a lone zone keeps the
            // notes colour given to the card.
            if (z > 1)
                port.colour = cardAccentColour (k);

            card.outputs.push_back (port);
            card.noteModule.groupColours.push_back (z > 1 ? cardAccentColour (k) : style.notesColour);
        }

        // The card is placed beside the first layer of the first zone that has one, so leading
        // empty zones do not affect its position.
        int first = -1;

        for (const auto& zone : group.zones)
            if (! zone.empty())
            {
                first = zone.front();
                break;
            }

        if (const auto* l = findLayer (snapshot, first))
        {
            // Leaves a 60 gap between the card's 380 width and the layer column, plus 230 more
            // when a TRANSPOSE card stands in between. With t at 620 the card starts at 180, or at
            // -50 beside a TRANSPOSE card.
            card.x = t - 60.0f - 380.0f - (showsTransposeCard (*l) ? 230.0f : 0.0f);
            card.y = cardYOfLayer (first);
        }
        else
        {
            card.x = 300.0f;
            card.y = 40.0f;
        }

        links.push_back (makeCardLink ("in", tables.inputsPortForChannel (-1), card.id, 0, LoomworkCanvas::notesKind));

        // Layers that no longer exist or take no notes get no wire. Where a layer shows a
        // TRANSPOSE card the wire ends there instead, since that card comes before the layer in
        // the note path.
        for (int k = 0; k < z; ++k)
            for (int n : group.zones[(size_t) k])
                if (const auto* l = findLayer (snapshot, n); l != nullptr && l->notesIn)
                {
                    auto link = makeCardLink (card.id, k, (showsTransposeCard (*l) ? "T" : "L") + juce::String (n), 0,
                                              LoomworkCanvas::notesKind);

                    if (z > 1)
                        link.colour = cardAccentColour (k);

                    links.push_back (link);
                }

        cards.push_back (std::move (card));
    }
}

// Gives each watch a start position, wires it to the output it watches if that can be found, then
// moves the attached ones above or below the rest of the rack. It searches the cards built so far,
// so the watched cards must be in the list first.
void LoomworkCardBuilder::buildWatchCards()
{
    // Pairs of an index into cards and the height the watch would like. Indices are kept because
    // later push_backs may reallocate the vector and leave pointers dangling.
    std::vector<std::pair<size_t, float>> attached;

    for (const auto& m : snapshot.monitors)
    {
        Card card;
        card.id = "M" + juce::String (m.id);
        card.colour = juce::Colour (getThemeManager().getPlayheadColour());
        card.placeClear = true;
        card.x = 300.0f;
        card.y = 40.0f;
        card.inputs.push_back (makeCardPort ("WATCH", LoomworkCanvas::anyKind));

        if (m.kind == 1)
        {
            card.title = "MIDI LOG";
            card.name = LoomworkMonitors::midiLogTitle (snapshot, m);
            card.monitor = monitors.buildMidiLogPanel (m);
            card.width = 400.0f;

            if (m.nodeId.isEmpty())
            {
                card.subtitle = "DRAG A MIDI WIRE INTO WATCH";
            }
            else
            {
                // The log may be absent, in which case neither state tag is put before the hint.
                const auto* log = monitors.findLog (m.id);

                if (log != nullptr && log->paused)
                    card.subtitle << "PAUSED  -  ";

                if (log != nullptr && log->filterMask != 31)
                    card.subtitle << "FILTERED  -  ";

                card.subtitle << "RIGHT-CLICK: SHOW / PAUSE / CLEAR / COPY";
            }
        }
        else
        {
            card.title = "MONITOR";
            card.width = 230.0f;
            const auto readout = LoomworkMonitors::buildMonitorReadout (snapshot, tables, m);
            card.name = readout.title;
            card.monitor = monitors.buildWatchPanel (readout, m.id);

            if (card.monitor.kind == 0)
                card.subtitle = "DRAG ANY OUTPUT INTO WATCH";
        }

        if (const auto* source = findCardIn (cards, m.nodeId); source != nullptr && m.nodeId.isNotEmpty())
        {
            const int p = tables.portIndexForKey (m.nodeId, m.source);

            // If the watched card or its port is gone, the watch stays at its start position
            // without a wire.
            if (p >= 0 && p < (int) source->outputs.size())
            {
                card.x = source->x + source->width + 60.0f;
                auto link = makeCardLink (source->id, p, card.id, 0, source->outputs[(size_t) p].kind);
                link.colour = source->outputs[(size_t) p].colour;
                links.push_back (link);
                // cards.size() is the index this card is about to get, so the entry must be added
                // before the push_back below. The height follows the watched port: for a source at
                // y 100 and port 2 it is 100 + 78 + 50 - 40 = 188.
                attached.emplace_back (cards.size(), source->y + 78.0f + 25.0f * (float) p - 40.0f);
            }
        }

        cards.push_back (std::move (card));
    }

    if (attached.empty())
        return;

    // Measures the extent of everything but the watches, whose ids start with a capital M. The
    // test is case-sensitive, so ids beginning with \"miss\" are not taken for watches.
    float top = std::numeric_limits<float>::max(), bottom = std::numeric_limits<float>::lowest();

    for (const auto& c : cards)
        if (! c.id.startsWith ("M"))
        {
            top = juce::jmin (top, c.y);
            bottom = juce::jmax (bottom, c.y + LoomworkCardGeometry::cardHeight (c));
        }

    // Sorting by wished height sends watches on high ports above the rack and those on low ports
    // below it, which keeps their wires short. Equal heights keep the snapshot's order.
    std::stable_sort (attached.begin(), attached.end(),
                      [] (const auto& a, const auto& b) { return a.second < b.second; });
    // The upper half takes the odd one: of three watches two go above and one below.
    const size_t up = (attached.size() + 1) / 2;
    float edge = top - 40.0f;

    // Stacks upwards from the rack's top edge, beginning with the lowest of the upper half so that
    // the top-to-bottom order is kept. The condition decrements before the body runs, which lets
    // an unsigned index count down to 0 without wrapping.
    for (size_t i = up; i-- > 0;)
    {
        auto& c = cards[attached[i].first];
        c.y = edge - LoomworkCardGeometry::cardHeight (c);
        edge = c.y - 24.0f;
    }

    edge = bottom + 40.0f;

    for (size_t i = up; i < attached.size(); ++i)
    {
        auto& c = cards[attached[i].first];
        c.y = edge;
        c.placeNear = true;
        edge += LoomworkCardGeometry::cardHeight (c) + 24.0f;
    }
}

// Collects the id of every output that something uses, sorts them, and makes a card for each, with
// the output's bus effects in front of it. It also refills outputEntryIds, which
// redirectIntoBusEffects reads.
void LoomworkCardBuilder::buildOutputCards()
{
    const auto& style = getRackStyle();
    tables.outputEntryIds.clear();
    juce::StringArray ids;
    // Listed whatever the layers do, so wires that end on \"out\", such as the FX return's, have a
    // card to reach.
    ids.add ("out");

    for (const auto& l : snapshot.layers)
    {
        // A MIDI channel takes precedence over the audio bus, so a layer sent to MIDI adds no card
        // for its own bus here. Layers whose copies have their own outputs are handled further
        // down.
        if (l.midiOutChannel > 0)
            ids.addIfNotAlreadyThere (rack::outputNodeId (0, l.midiOutChannel));
        else if (l.audible && ! l.eachCopyOwnOutput && l.outputBus < 32)
            ids.addIfNotAlreadyThere (rack::outputNodeId (l.outputBus, 0));

        // Starts at 1 because the layer's own output was dealt with above; a negative bus adds no
        // card.
        for (size_t b = 1; b < l.outputs.size(); ++b)
            if (l.outputs[b].bus >= 0)
                ids.addIfNotAlreadyThere (rack::outputNodeId (l.outputs[b].bus, 0));

        if (l.audible && l.eachCopyOwnOutput && l.midiOutChannel < 1)
            for (int c = 0; c < l.copies; ++c)
            {
                // Copies beyond the end of copyOutputs count as -1, which means falling back to
                // the layer's bus, or to bus c + 1 if that is negative too. With outputBus -1,
                // three copies and copyOutputs holding just 2, the copies use buses 2, 2 and 3,
                // which makes two cards. A value of -3 adds none.
                const int r = c < (int) l.copyOutputs.size() ? l.copyOutputs[(size_t) c] : -1;

                if (r != -3)
                    ids.addIfNotAlreadyThere (rack::outputNodeId (r >= 0             ? r
                                                                  : l.outputBus >= 0 ? l.outputBus
                                                                                     : c + 1,
                                                                  0));
            }
    }

    // Outputs the snapshot names itself, and those that graph wires end in, get a card even when
    // no layer plays into them.
    for (const auto& id : snapshot.outputNodeIds)
        ids.addIfNotAlreadyThere (id);

    for (const auto& e : snapshot.edges)
        if (e.to == "out" || e.to.startsWith ("out_"))
            ids.addIfNotAlreadyThere (e.to);

    std::vector<juce::String> sorted (ids.begin(), ids.end());
    std::stable_sort (sorted.begin(), sorted.end(), outputPortIdLess);
    const int count = (int) sorted.size();

    for (int i = 0; i < count; ++i)
    {
        const auto& id = sorted[(size_t) i];
        const auto [pair, channel] = rack::parseOutputNodeId (id);
        Card card;
        card.id = id;
        card.width = 210.0f;
        card.x = outputColumnX();
        // Spreads the cards evenly around cy - 50 at steps of 132: three cards stand at cy - 182,
        // cy - 50 and cy + 82.
        card.y = cy - 50.0f - 66.0f * (float) (count - 1) + 132.0f * (float) i;

        if (channel > 0)
        {
            card.title = "MIDI OUT";
            card.name = "MIDI ch " + juce::String (channel) + "+";
            card.colour = style.notesColour;
            // Copies take consecutive channels and wrap after 16, so a layer on channel 16 shows
            // copy 2 on channel 1.
            card.subtitle = snapshot.midiOutputOn ? "COPY 1 " + arrow + " CH " + juce::String (channel) + ", COPY 2 "
                                                        + arrow + " CH " + juce::String ((channel % 16) + 1) + " ..."
                                                  : juce::String ("VELMORA'S MIDI OUTPUT IS OFF");
            card.inputs.push_back (makeCardPort ("MIDI", LoomworkCanvas::notesKind));
            cards.push_back (std::move (card));
            continue;
        }

        const int n = pair;
        card.title = "OUTPUT";
        card.colour = style.expressionColour;
        // Bus n covers the stereo pair 2n + 1 and 2n + 2, so bus 1 reads \"Out 3-4\". A negative n
        // stands for each copy having its own output.
        card.name = n < 0    ? juce::String ("Each copy")
                    : n == 0 ? juce::String ("Main")
                             : "Out " + juce::String (2 * n + 1) + "-" + juce::String (2 * n + 2);

        if (n < 0)
            card.subtitle = "COPY 1 " + arrow + " OUT 3-4, COPY 2 " + arrow + " OUT 5-6 ...";
        else if (n == 0)
            card.subtitle = "VELMORA'S MAIN OUTPUT";
        else
            card.subtitle = (snapshot.enabledOutputBuses & (1 << n)) != 0 ? "ITS OWN TRACK IN THE DAW"
                                                                          : "OFF IN THE DAW - PLAYS ON MAIN";

        card.inputs.push_back (makeCardPort ("AUDIO", LoomworkCanvas::audioKind));

        if (n >= 0 && n < 17 && ! snapshot.busEffects[(size_t) n].empty())
        {
            const auto& effects = snapshot.busEffects[(size_t) n];
            const float x0 = card.x;
            // The effects take the place the output card would have had, and the output moves
            // right by one 240 step per effect. Two effects from x 1000 stand at 1000 and 1240,
            // with the output at 1480.
            card.x += 240.0f * (float) effects.size();

            for (size_t e = 0; e < effects.size(); ++e)
            {
                auto fx = fillEffectCard (rack::busEffectCardId (n, (int) e), effects[e],
                                          "EFFECT  -  " + card.name.toUpperCase() + " (ALL LAYERS)", {});
                fx.x = x0 + 240.0f * (float) e;
                fx.y = card.y;
                addEffectNotesPort (fx, effects[e]);
                // Each effect feeds the next, and the last feeds the output card itself.
                links.push_back (makeCardLink (fx.id, 0,
                                               e + 1 < effects.size() ? rack::busEffectCardId (n, (int) e + 1) : id, 0,
                                               LoomworkCanvas::audioKind));
                cards.push_back (std::move (fx));
            }

            // Records where audio for this output has to enter, so that wires aimed at the output
            // can later be moved to its first effect.
            tables.outputEntryIds[id] = rack::busEffectCardId (n, 0);
        }

        cards.push_back (std::move (card));
    }
}

// Wires each sending layer into the return, chains the return's effects after it and ends in the
// main output.
void LoomworkCardBuilder::buildReturnCard()
{
    // Cleared before the early return, so that a switched-off return leaves no layers from the
    // previous rebuild in the table.
    tables.sendingLayers.clear();

    if (! snapshot.fxReturnOn)
        return;

    const auto& style = getRackStyle();
    Card card;
    card.id = "ret";
    card.title = "FX RETURN";
    card.name = "Send effects";
    card.subtitle = "EACH LAYER'S SEND, AFTER ITS EFFECTS";
    card.colour = style.effectColour;
    card.width = 220.0f;
    card.inputs.push_back (makeCardPort ("SENDS", LoomworkCanvas::audioKind));
    card.outputs.push_back (makeCardPort ("AUDIO", LoomworkCanvas::audioKind));
    card.x = t + 480.0f;
    card.y = columnEnd + 20.0f;

    // Layers without a synth, or with a send of 0.0001 or less, count as not sending and get
    // neither a wire nor a knob.
    for (const auto& l : snapshot.layers)
        if (l.synthName.isNotEmpty() && l.sendLevel > 0.0001f)
        {
            tables.sendingLayers.push_back (l.index);
            links.push_back (makeCardLink ("L" + juce::String (l.index),
                                           tables.outputPortForRole ("L" + juce::String (l.index), -4), "ret", 0,
                                           LoomworkCanvas::audioKind));
        }

    // Has to follow the loop above, because the knobs are made in the order of the sendingLayers
    // it fills.
    card.rows = makeReturnSendControls();

    const auto& effects = snapshot.busEffects[16];
    // Holds the card the audio has reached so far. With no effects it stays \"ret\" and the return
    // is wired straight to the output; otherwise it ends as the last effect.
    juce::String end = "ret";

    for (size_t e = 0; e < effects.size(); ++e)
    {
        auto fx = fillEffectCard (rack::busEffectCardId (16, (int) e), effects[e], "EFFECT  -  FX RETURN", {});
        fx.x = card.x + 280.0f + 240.0f * (float) e;
        fx.y = card.y;
        addEffectNotesPort (fx, effects[e]);
        links.push_back (makeCardLink (end, 0, fx.id, 0, LoomworkCanvas::audioKind));
        end = fx.id;
        cards.push_back (std::move (fx));
    }

    // Aimed at the output card, not at its first bus effect; redirectIntoBusEffects takes care of
    // main outputs that have effects.
    links.push_back (makeCardLink (end, 0, "out", 0, LoomworkCanvas::audioKind));
    cards.push_back (std::move (card));
}

// Sorts the graph's nodes into columns by their depth in the wiring and builds a card by node
// type. Lanes and controllers are placed in a last pass, because their position depends on where
// all the other cards ended up.
void LoomworkCardBuilder::buildGraphNodeCards()
{
    const auto& style = getRackStyle();
    std::map<juce::String, int> depth;
    // Lanes, controllers and device inputs are kept out of the depth count; they have their own
    // places above the rack and under the input card.
    graphDepthColumns (
        snapshot.nodes, snapshot.edges,
        [] (const LoomworkPageTypes::Snapshot::Node& n)
        { return n.type != "lane" && n.type != "ccin" && n.type != "devin"; },
        &depth);

    std::map<int, int> perDepth, placed;

    for (const auto& [id, d] : depth)
        ++perDepth[d];

    const float oj = outputColumnX();
    // The first card is taken as the input card, so that one must have been added before all
    // others. Its position is copied here because the push_backs below may move the vector's
    // contents.
    const float inputY = cards.empty() ? 0.0f : cards.front().y;
    const float inputX = cards.empty() ? 30.0f : cards.front().x;
    // Device inputs stack below the input card, further down the more ports it has: an input at y
    // 0 with 4 outputs gives 72 + 244 = 316.
    float deviceY = inputY + 18.0f * (float) (cards.empty() ? 0 : cards.front().outputs.size()) + 244.0f;
    // Indices of the lane and controller cards, which are positioned after the main loop.
    std::vector<size_t> laneCards;

    for (const auto& n : snapshot.nodes)
    {
        Card card;
        card.id = n.id;
        card.width = 220.0f;
        const int d = depth.count (n.id) != 0 ? depth[n.id] : 0;
        const int index = placed[d]++;
        // Centres a column around cy - 60 using the number of nodes at its depth: two cards with
        // index 0 and 1 stand at cy - 135 and cy + 15. It writes to card by reference, so it has
        // to run before the card is moved into the list.
        const auto placeInColumn = [&]
        {
            card.x = oj + 290.0f * (float) d;
            card.y = cy - 75.0f * (float) (perDepth[d] - 1) - 60.0f + 150.0f * (float) index;
        };

        if (isNoteModuleType (n.type))
        {
            fillNoteModuleCard (card, n);
            // Note modules process notes on their way to the layers, so their columns count from
            // the left at 390 and not from the output column.
            card.x = 270.0f * (float) d + 390.0f;
            card.y = 170.0f * (float) index + 60.0f;

            if (n.type == "scalelock")
                card.subtitle = snapshot.scaleText.isNotEmpty()
                                    ? "INTO " + snapshot.scaleText.toUpperCase() + " (THE SCRIVET'S SCALE)"
                                    : juce::String ("TURN THE SCALE ON (KEY ICON) - IT USES THAT");
            else if (n.type == "nvelocity" && n.olo == n.ohi)
                card.subtitle = "EVERY NOTE AT " + juce::String (n.olo);
        }
        else if (n.type == "module")
        {
            card.title = "MODULE";
            card.name = n.name.isNotEmpty() ? n.name : juce::String ("Module");
            card.subtitle = "LINKED COPIES SHARE IT";
            card.colour = halfWay (style.effectColour, style.expressionColour);

            for (const auto& spec : n.inputs)
            {
                const auto name = portSpecName (spec);
                Port p;

                if (spec.endsWith (":ctl"))
                {
                    juce::String label = name;

                    // A control input shows its control's label, found by name with or without the
                    // \"ctl_\" prefix. A port named \"ctl_drive\" matches a control \"drive\"; if
                    // that has no label the port reads \"DRIVE\". Without a match the port's own
                    // name stays.
                    for (const auto& c : n.controls)
                        if ("ctl_" + c.name == name || c.name == name.fromFirstOccurrenceOf ("ctl_", false, false))
                            label = c.label.isNotEmpty() ? c.label : c.name;

                    p = makeCardPort (label.toUpperCase(), LoomworkCanvas::expressionKind);
                }
                else
                {
                    p = makeCardPort (name.toUpperCase(),
                                      spec.endsWith (":notes") ? LoomworkCanvas::notesKind : LoomworkCanvas::audioKind);
                }

                card.inputs.push_back (p);
            }

            card.outputs = makeModulePorts (n.outputs);
            card.footerButtons = true;
            card.actionText = "OPEN MODULE";
            card.rows = makeModuleControls (n, n.id);
            placeInColumn();
        }
        else if (n.type == "mix")
        {
            card.title = "MIX";
            card.name = "Mix";
            card.subtitle = "EVERYTHING WIRED IN, SUMMED";
            card.colour = style.expressionColour;
            card.inputs.push_back (makeCardPort ("AUDIO", LoomworkCanvas::audioKind));
            card.outputs.push_back (makeCardPort ("AUDIO", LoomworkCanvas::audioKind));

            card.rows = makeMixControls (n);
            placeInColumn();
        }
        else if (n.type == "lane" || n.type == "ccin")
        {
            const bool lane = n.type == "lane";
            card.title = lane ? "LANE  -  FROM THE ROLL" : "CONTROLLER  -  MIDI IN";
            card.name = n.name;
            card.subtitle = lane ? "DRAW IT IN THE ROLL'S LANES" : "RIGHT-CLICK: USE THE LAST CC YOU MOVED";
            card.colour = style.expressionColour;
            card.outputs.push_back (makeCardPort ("VALUE", LoomworkCanvas::expressionKind));

            if (! lane)
            {
                LoomworkCanvas::Stepper cc;
                cc.label = "CC";
                cc.value = juce::String (n.number);
                card.steppers.push_back (cc);
            }

            // Taken before the push_back below, so it is the index this card will have.
            laneCards.push_back (cards.size());
        }
        else if (n.type == "devin")
        {
            card.title = n.device.isNotEmpty() ? "INPUT  -  MIDI IN" : "INPUT";
            card.name = n.name;

            if (n.device.isNotEmpty() && n.number < 0)
                card.subtitle = "NOT CONNECTED";

            card.colour = style.expressionColour;
            card.width = 260.0f;
            card.wireModes = true;

            for (const auto& spec : n.outputs)
            {
                const auto name = portSpecName (spec);
                // Per-channel ports are named \"notesch\" and a number; dropping those 7
                // characters turns \"notesch3\" into \"CH 3\".
                auto p =
                    makeCardPort (name == "notes" ? (n.byChannel ? "ALL NOTES" : "NOTES") : "CH " + name.substring (7),
                                  LoomworkCanvas::notesKind);

                // The badge names what the click would change to: a device already split by
                // channel offers JOIN, a joined one SPLIT.
                if (name == "notes")
                    p.badge = n.byChannel ? "JOIN" : "SPLIT";

                card.outputs.push_back (p);
            }

            card.x = inputX;
            card.y = deviceY;
            // The next device starts below this one's ports: with 3 outputs it moves down by 54 +
            // 120 = 174.
            deviceY += 18.0f * (float) card.outputs.size() + 120.0f;
        }
        else
        {
            card.title = "EFFECT  -  ANY LAYER";
            card.name = n.name;
            card.subtitle = n.faulted          ? faultedCardLine()
                            : n.takesSidechain ? juce::String ("SIDECHAIN: WIRE A SECOND SOURCE IN")
                                               : juce::String();
            card.colour = style.effectColour;
            card.inputs.push_back (makeCardPort ("AUDIO", LoomworkCanvas::audioKind));

            if (n.takesSidechain)
                card.inputs.push_back (makeCardPort ("SIDECHAIN", LoomworkCanvas::audioKind));

            card.outputs.push_back (makeCardPort ("AUDIO", LoomworkCanvas::audioKind));
            card.rows.push_back (makePowerToggle (n.bypass));
            card.bypassed = n.bypass;
            card.footerButtons = true;
            placeInColumn();
        }

        cards.push_back (std::move (card));
    }

    // Lanes and controllers stand above everything, left of what they drive
    float top = cy;

    // Lane cards have no real position yet, so they are left out when the topmost edge is sought.
    for (size_t i = 0; i < cards.size(); ++i)
        if (std::find (laneCards.begin(), laneCards.end(), i) == laneCards.end())
            top = juce::jmin (top, cards[i].y);

    top -= 30.0f;
    std::map<int, int> perKey;

    for (auto i : laneCards)
    {
        auto& card = cards[i];
        float key = oj;

        // Only the first wire leaving the card decides its column. A card without wires, or whose
        // target has no card, is lined up with the output column.
        for (const auto& e : snapshot.edges)
            if (e.from == card.id)
            {
                if (const auto* target = findCardIn (cards, e.to))
                    key = target->x;

                break;
            }

        // Cards that drive the same target line up leftwards: for a target at x 1000 the first
        // stands at 750 and the second at 500.
        const int already = perKey[(int) key]++;
        card.x = key - 250.0f * (float) (1 + already);
        card.y = top - (card.title.startsWith ("CONTROLLER") ? 200.0f : 140.0f);
    }
}

// Turns the graph's wires into links. Plain and per-channel note wires enter their target at port
// 0; the others have both ends looked up by port name.
void LoomworkCardBuilder::addGraphEdgeLinks()
{
    for (const auto& e : snapshot.edges)
    {
        if (e.fromPort == "notes" || e.fromPort.startsWith ("notesch"))
        {
            juce::String to = e.to;

            // A layer with a TRANSPOSE card receives its notes through that card, so a wire to
            // \"L2\" is drawn to \"T2\".
            if (to.startsWith ("L"))
                if (const auto* l = findLayer (snapshot, to.substring (1).getIntValue());
                    l != nullptr && showsTransposeCard (*l))
                    to = "T" + to.substring (1);

            // The input card and device inputs can have several note outputs, so their port is
            // looked up; other sources use port 0.
            const int fromPort = e.from == "in" ? tables.inputsPortForChannel (-1)
                                 : isTopNodeOfType (snapshot, e.from, "devin")
                                     ? topNodePortIndex (snapshot, e.from, e.fromPort, false)
                                     : 0;
            links.push_back (makeCardLink (e.from, fromPort, to, 0, LoomworkCanvas::notesKind));
            continue;
        }

        const int kind = e.fromPort.startsWith ("notes") ? LoomworkCanvas::notesKind
                         : e.fromPort.startsWith ("ctl") ? LoomworkCanvas::expressionKind
                                                         : LoomworkCanvas::audioKind;
        // The source card comes from audioSourceCardId because the audio may leave a different
        // card than the one the wire names, while the port is still looked up on the wire's own
        // source.
        links.push_back (makeCardLink (tables.audioSourceCardId (e.from),
                                       topNodePortIndex (snapshot, e.from, e.fromPort, false), e.to,
                                       topNodePortIndex (snapshot, e.to, e.toPort, true), kind));
    }
}

// Runs after the output cards have filled outputEntryIds, and after the links to outputs have been
// added; a link added later would skip the bus effects.
void LoomworkCardBuilder::redirectIntoBusEffects()
{
    for (auto& link : links)
        if (const auto it = tables.outputEntryIds.find (link.toCard); it != tables.outputEntryIds.end())
            if (! (link.fromCard.startsWith ("B") && busOutputPortId (link.fromCard) == link.toCard))
                link.toCard = it->second;
}

// Stacks the cards below the layer column in steps of 120. They are 320 wide from t, which ends
// short of the FX RETURN card at t + 480 on the same height.
void LoomworkCardBuilder::buildMissingPluginCards()
{
    for (size_t k = 0; k < snapshot.missingPlugins.size(); ++k)
    {
        const auto& [layer, name] = snapshot.missingPlugins[k];
        Card card;
        card.id = "miss" + juce::String (layer);
        // Layers count from 0 in the snapshot and from 1 on the card, so layer 2 has the id
        // \"miss2\" and reads LAYER 3.
        card.title = "MISSING PLUG-IN  -  LAYER " + juce::String (layer + 1);
        card.name = name.isNotEmpty() ? name : juce::String ("Unknown synth");
        card.subtitle = "NOT INSTALLED HERE - KEPT IN THE SCRIVET";
        card.colour = getRackStyle().textMuted;
        card.width = 320.0f;
        card.x = t;
        card.y = columnEnd + 20.0f + 120.0f * (float) k;
        cards.push_back (std::move (card));
    }
}

// Draws marked lines from the input card's CC port to each layer that takes notes. ccLanesPort
// must be set beforehand; while it is negative there is no port to draw from.
void LoomworkCardBuilder::addCcGuideLines()
{
    // One lane whose second value is 1 or less is enough for the lines to be drawn.
    const bool anyEveryCopy = std::any_of (snapshot.ccLanes.begin(), snapshot.ccLanes.end(),
                                           [] (const auto& lane) { return lane.second <= 1; });

    if (ccLanesPort < 0 || ! anyEveryCopy)
        return;

    for (const auto& l : snapshot.layers)
        if (l.notesIn)
        {
            // Goes to the layer card even where a TRANSPOSE card is shown, as controllers are not
            // part of the note path through it.
            auto link = makeCardLink ("in", ccLanesPort, "L" + juce::String (l.index), 0, LoomworkCanvas::notesKind);
            link.colour = getRackStyle().specialLinkColour;
            link.special = true;
            links.push_back (link);
        }
}

//==============================================================================
void LoomworkCardBuilder::rebuildModuleView (const Snapshot::ModuleDef& def, const LoomworkPageTypes::ModulePath& path)
{
    const auto& style = getRackStyle();
    cards.clear();
    links.clear();
    // The chain ends belong to the top level's layers, which this view does not show.
    tables.layerChainEnds.clear();

    std::map<juce::String, int> column;

    for (const auto& n : def.nodes)
        column[n.id] = n.type == "modin" ? 0 : 1;

    // Pushes each node at least one column past its sources, repeating so that the order of the
    // wires does not matter. The number of passes is capped at the number of nodes, which also
    // ends the work if the wires form a loop.
    for (size_t pass = 0; pass < def.nodes.size(); ++pass)
        for (const auto& e : def.edges)
            if (column.count (e.from) != 0 && column.count (e.to) != 0)
                column[e.to] = juce::jmax (column[e.to], column[e.from] + 1);

    // Moves \"OUT\" to the right of all nodes, even those not wired to it. Its own column counts
    // towards the largest, so for a chain of input, A, B and OUT it goes from column 3 to 4.
    if (column.count ("OUT") != 0)
    {
        int largest = 1;

        for (const auto& [id, c] : column)
            largest = juce::jmax (largest, c);

        column["OUT"] = largest + 1;
    }

    const auto pathText = modulePathText (path);
    // The node whose inside is shown. Two linked copies share this definition but have their own
    // control values, so the knobs are read from this instance.
    const auto* viewed = viewedModuleNode (snapshot, path);

    std::map<int, int> placed;

    for (const auto& n : def.nodes)
    {
        Card card;
        // Prefixed with the module's id; the links at the end build the same prefix and must stay
        // in step with it.
        card.id = def.id + "/" + n.id;
        card.width = 220.0f;

        if (n.type == "modin")
        {
            card.title = "MODULE IN";
            card.name = "In";
            card.subtitle = "WHAT'S WIRED INTO THE MODULE";
            card.colour = style.expressionColour;
            card.outputs = makeModulePorts (n.outputs);

            // The module's own knobs stand on its MODULE IN card; when the path leads to no node
            // the card has none.
            if (viewed != nullptr)
                card.rows = makeModuleControls (*viewed, pathText);
        }
        else if (n.type == "modout")
        {
            card.title = "MODULE OUT";
            card.name = "Out";
            card.subtitle = "WHAT THE MODULE SENDS ON";
            card.colour = style.expressionColour;
            card.inputs = makeModulePorts (n.inputs);
        }
        else if (n.type == "module")
        {
            card.title = "MODULE";
            card.name = n.name.isNotEmpty() ? n.name : juce::String ("Module");
            card.subtitle = "LINKED COPIES SHARE IT";
            card.colour = halfWay (style.effectColour, style.expressionColour);
            card.inputs = makeModulePorts (n.inputs);
            card.outputs = makeModulePorts (n.outputs);
            card.footerButtons = true;
            card.actionText = "OPEN MODULE";
            // Extending the path by the node's id gives a nested module its own instance path, so
            // its knobs read that instance's values.
            card.rows = makeModuleControls (n, pathText + "." + n.id);
        }
        else if (n.type == "mix")
        {
            card.title = "MIX";
            card.name = "Mix";
            card.colour = style.expressionColour;
            card.inputs.push_back (makeCardPort ("AUDIO", LoomworkCanvas::audioKind));
            card.outputs.push_back (makeCardPort ("AUDIO", LoomworkCanvas::audioKind));
        }
        else if (isNoteModuleType (n.type))
        {
            fillNoteModuleCard (card, n);
        }
        else
        {
            card.title = "EFFECT";
            card.name = n.name;
            card.colour = style.effectColour;
            // The order counts: portOf returns 1 for \"side\" and 0 for the main input.
            card.inputs = { makeCardPort ("AUDIO", LoomworkCanvas::audioKind),
                            makeCardPort ("SIDECHAIN", LoomworkCanvas::audioKind) };
            card.outputs.push_back (makeCardPort ("AUDIO", LoomworkCanvas::audioKind));
            card.footerButtons = true;
            card.bypassed = n.bypass;
            card.rows.push_back (makePowerToggle (n.bypass));
        }

        const int c = column[n.id];
        card.x = 300.0f * (float) c + 60.0f;
        // Each column fills downwards in steps of 170 from 80, in the definition's node order.
        card.y = 170.0f * (float) placed[c]++ + 80.0f;
        cards.push_back (std::move (card));
    }

    // Finds the port a wire end belongs to. Unknown nodes and unknown port names give port 0, so
    // such a wire is still drawn.
    const auto portOf = [&def] (const juce::String& nodeId, const juce::String& port, bool isOutput)
    {
        const auto* n = findNodeIn (def.nodes, nodeId);

        if (n == nullptr)
            return 0;

        if (n->type == "modin" || n->type == "modout" || n->type == "module")
        {
            // MODULE IN has only outputs and MODULE OUT only inputs, so their list does not depend
            // on the wire's direction; only a nested module has both.
            const bool useOutputs = n->type == "modin" || (n->type == "module" && isOutput);
            const auto& list = useOutputs ? n->outputs : n->inputs;

            for (int i = 0; i < list.size(); ++i)
                if (portSpecName (list[i]) == port)
                    return i;

            return 0;
        }

        return ! isOutput && port == "side" ? 1 : 0;
    };

    for (const auto& e : def.edges)
        links.push_back (
            makeCardLink (def.id + "/" + e.from, portOf (e.from, e.fromPort, true), def.id + "/" + e.to,
                          portOf (e.to, e.toPort, false),
                          e.fromPort.startsWith ("notes") ? LoomworkCanvas::notesKind : LoomworkCanvas::audioKind));
}

} // namespace velmora::ui
