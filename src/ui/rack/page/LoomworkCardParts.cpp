/*
 * Turns the values of a snapshot into the texts, colours, rows, ports, links and cards that the
 * rack canvas draws. Most functions build a fresh value and hand it back; the one variable they
 * share is lastRackSampleRate, which the latency text reads. Larger builders stack on smaller
 * ones: fillEffectCard takes its rows from makeEffectControls, its button from openButtonText and
 * its tooltip from effectLatencyTooltip. The functions at the end find the module node behind a
 * card and read its control values, using module ids joined by dots as the key of a nested
 * instance.
 */
#include "ui/rack/page/LoomworkCardParts.h"

#include "engine/settings/AppSettings.h"
#include "processor/rack/page/RackCardIds.h"
#include "ui/rack/canvas/RackStyle.h"
#include "ui/rack/page/LoomworkCardBuilder.h"
#include "ui/rack/page/LoomworkGraphNodes.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

// Cards hold finished text, so a card filled before this changes keeps a latency worked out from
// the old rate.
double lastRackSampleRate = 48000.0;

juce::String sharpNoteName (int note, int middleCOctave)
{
    static const char* const names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    // Floor instead of integer division keeps negative notes in the right octave: with
    // middleCOctave 4, note 60 gives 5 + 4 - 5, so C4, and note -1 gives -1 + 4 - 5, so B-2.
    const int octave = (int) std::floor ((double) note / 12.0) + middleCOctave - 5;
    // The remainder of a negative note is negative in C++, so 12 is added and the remainder taken
    // again: -1 becomes 11, the index of B.
    return juce::String (names[((note % 12) + 12) % 12]) + juce::String (octave);
}

juce::String zoneRangeText (const rack::ZoneLeaf& r, int middleCOctave)
{
    const auto dash = juce::String::fromUTF8 ("\xe2\x80\x93");
    juce::String text = (r.lo > 0 || r.hi < 127)
                            ? sharpNoteName (r.lo, middleCOctave) + dash + sharpNoteName (r.hi, middleCOctave)
                            : juce::String ("ALL KEYS");

    // Velocity 1 already counts as the bottom, so 0 to 127 and 1 to 127 both leave this part out,
    // while 1 to 100 adds it.
    if (r.vlo > 1 || r.vhi < 127)
        text << juce::String::fromUTF8 ("  \xc2\xb7  v") << r.vlo << dash << r.vhi;

    return text;
}

juce::Colour cardAccentColour (int index)
{
    static const juce::uint32 colours[] = { 0xff3fd474, 0xfff59e0b, 0xff22d3ee, 0xffa78bfa, 0xfff472b6, 0xff60a5fa };
    // A negative index takes the first colour, and index 6 starts the palette again.
    return juce::Colour (colours[juce::jmax (0, index) % 6]);
}

// The underscore keeps the two numbers apart: layer 1, route 12 is "K1_12" while layer 11, route 2
// is "K11_2".
juce::String routeCardId (bool math, int layer, int route)
{
    return juce::String (math ? "Q" : "K") + juce::String (layer) + "_" + juce::String (route);
}

// Maps codes 0 to 5 onto sources 1 to 6, the range expressionSourceColour accepts: code 5 (BEND)
// becomes 1 and the others move up by two, so 0 becomes 2 and 4 becomes 6.
int expressionCodeToSource (int code) { return code == 5 ? 1 : code + 2; }

// A non-zero transpose shows the card even while transposeOn is false, but a layer without a synth
// name doesn't get one.
bool showsTransposeCard (const LoomworkPageTypes::Snapshot::Layer& l)
{
    return l.synthName.isNotEmpty() && (l.transposeOn || l.transpose != 0);
}

// Bit 0 stands for AUTO and bits 1 to 15 for the channels of the same number. Mask 0x0007 reads
// "AUTO + CH 1 + 2", and a mask with none of the low 16 bits set gives an empty text.
juce::String channelMaskText (int mask)
{
    // Bits above the low 16 are masked off first, so they can't keep a full mask from reading as
    // ALL.
    if ((mask & 0xffff) == 0xffff)
        return "ALL";

    juce::StringArray parts, channels;

    if ((mask & 1) != 0)
        parts.add ("AUTO");

    for (int c = 1; c <= 15; ++c)
        if ((mask & (1 << c)) != 0)
            channels.add (juce::String (c));

    if (! channels.isEmpty())
        parts.add ("CH " + channels.joinIntoString (" + "));

    return parts.joinIntoString (" + ");
}

juce::String signedNumberText (int n) { return n > 0 ? "+" + juce::String (n) : juce::String (n); }

juce::String expressionCodeName (int code)
{
    // The order must match the codes that expressionCodeToSource translates; codes outside 0 to 5
    // are clamped to the nearest name.
    static const char* const names[] = { "PRESSURE", "SLIDE", "PAN", "VELOCITY", "KEY", "BEND" };
    return names[juce::jlimit (0, 5, code)];
}

juce::Colour expressionSourceColour (int source)
{
    static const juce::uint32 defaults[] = { 0xff5f7dff, 0xffffc93c, 0xff3ff0a0, 0xff5fe0ff, 0xffff4d3a, 0xffc86bff };

    // Sources count from 1 while the table counts from 0, so this check also guards the index
    // below. Anything outside 1 to 6 gets fully transparent black.
    if (source < 1 || source > 6)
        return juce::Colour (0u);

    return juce::Colour (resolveUiColour (source, defaults[source - 1]));
}

float meterLevel (float level)
{
    // Keeps zero and negative levels away from the logarithm.
    if (level <= 0.00001f)
        return 0.0f;

    // Spreads -60 dB to 0 dB evenly over 0 to 1: a level of 0.1 is -20 dB, which gives 40 / 60,
    // about 0.67. Levels above 1 stay at 1.
    return juce::jlimit (0.0f, 1.0f, (20.0f * std::log10 (level) + 60.0f) / 60.0f);
}

juce::String percentText (float value) { return juce::String ((int) std::nearbyint ((double) value * 100.0)) + "%"; }

juce::String openButtonText (const juce::String& name)
{
    auto shown = name;

    // An 18-character name still passes whole, as a cut one is at most that long too: 17
    // characters and the ellipsis. Trimming avoids a gap before the ellipsis when the cut falls
    // after a space.
    if (shown.length() >= 19)
        shown = shown.substring (0, 17).trimEnd() + juce::String::fromUTF8 ("\xe2\x80\xa6");

    return "OPEN " + shown.toUpperCase();
}

juce::String effectLatencyTooltip (int samples)
{
    // The inner limit prevents a division by zero, the outer one shows at least 1 ms. At 48000, 64
    // samples read "1.33" and 480 samples read "10.0", as one decimal is dropped from 10 ms up.
    const double ms = juce::jmax (1.0, (double) samples * 1000.0 / juce::jmax (1.0, lastRackSampleRate));
    const auto msText = juce::String (ms, ms < 10.0 ? 2 : 1);
    return "LATENCY  -  " + juce::String (samples) + " SAMPLES (" + msText + " MS)\n"
           + "This effect hands back its sound that much later (lookahead, oversampling...). Loomwork keeps "
             "everything in time: every other layer, and this effect's dry / bypassed path, waits the same amount.\n"
           + "As a PLUGIN, Velmora tells your DAW its total delay (the slowest chain, plus the synth's own), and "
             "the DAW plays Velmora's audio that much earlier - it lines up with your other tracks (plugin delay "
             "compensation).\n"
           + "In the STANDALONE nothing can play early: you hear it that much later as you play live.";
}

LoomworkCanvas::Port makeCardPort (const juce::String& label, int kind, bool clickable)
{
    LoomworkCanvas::Port p;
    p.name = label;
    p.kind = kind;
    p.hasMenu = clickable;
    return p;
}

LoomworkCanvas::Link makeCardLink (const juce::String& fromCard, int fromPort, const juce::String& toCard, int toPort,
                                   int kind)
{
    LoomworkCanvas::Link link;
    link.fromCard = fromCard;
    link.fromPort = fromPort;
    link.toCard = toCard;
    link.toPort = toPort;
    link.kind = kind;
    return link;
}

LoomworkCanvas::Row makePowerToggle (bool off)
{
    LoomworkCanvas::Row row;
    row.label = "ON";
    row.chip = true;
    row.engaged = ! off;
    row.toggle = true;
    row.toggleAtLeft = true;
    return row;
}

LoomworkCanvas::Row makeKnob (const juce::String& label, const juce::String& valueText, float value, bool centred)
{
    LoomworkCanvas::Row row;
    row.label = label;
    row.value = valueText;
    row.level = value;
    row.knob = true;
    row.bipolar = centred;
    return row;
}

std::vector<LoomworkCanvas::Row> makeEffectControls (const LoomworkPageTypes::Snapshot::EffectSlot& slot)
{
    LoomworkCanvas::Row mix;
    mix.label = "MIX";
    mix.value = percentText (slot.mix);
    mix.level = slot.mix;
    mix.mix = true;

    // The bypass flag goes in as "off", so the row's engaged flag is true while the effect is not
    // bypassed.
    auto bypass = makePowerToggle (slot.bypassed);
    bypass.label = "BYPASS";
    return { mix, bypass };
}

juce::String faultedCardLine() { return "FAULTED - SILENCED"; }

LoomworkCanvas::Card fillEffectCard (const juce::String& id, const LoomworkPageTypes::Snapshot::EffectSlot& slot,
                                     const juce::String& kindLine, const juce::String& defaultStatus)
{
    LoomworkCanvas::Card card;
    card.id = id;
    card.title = kindLine;
    card.name = slot.name;

    // The order sets the priority: a fault hides a failed load, and both hide the loaded state. A
    // latency of 0 falls back to the caller's defaultStatus.
    if (slot.faulted)
        card.subtitle = faultedCardLine();
    else if (slot.failed)
        card.subtitle = "COULDN'T LOAD";
    else if (slot.loaded)
        card.subtitle = slot.latency >= 1 ? juce::String (slot.latency) + " SMP LATENCY" : defaultStatus;
    else
        card.subtitle = "LOADING...";

    // Repeats the conditions under which the subtitle shows a latency, so the tooltip explains
    // only that text. Change both together.
    if (slot.loaded && ! slot.failed && ! slot.faulted && slot.latency >= 1)
        card.subtitleInfo = effectLatencyTooltip (slot.latency);

    card.colour = getRackStyle().effectColour;
    card.width = 200.0f;
    card.bypassed = slot.bypassed;
    card.throughPath = true;
    card.placeClear = true;
    card.inputs.push_back ({ "AUDIO", LoomworkCanvas::audioKind });
    card.outputs.push_back ({ "AUDIO", LoomworkCanvas::audioKind });
    card.rows = makeEffectControls (slot);
    card.footerButtons = slot.loaded;

    // Depends on loaded alone, so a slot that is both loaded and faulted still gets its button
    // text.
    if (slot.loaded)
        card.actionText = openButtonText (slot.name);

    return card;
}

juce::String moreOutputsLabel (const LoomworkPageTypes::Snapshot::Layer& layer)
{
    if (layer.isKit)
        return "+ OUTPUT FOR A PAD";

    int hidden = 0, active = 0;

    // Starts at 1, so the first output is never counted, and only outputs whose bus is -2 count as
    // hidden. Three of them with one active read "+ 3 MORE OUTPUTS", then a dot and "1 ACTIVE".
    for (size_t i = 1; i < layer.outputs.size(); ++i)
        if (layer.outputs[i].bus == -2)
        {
            ++hidden;
            active += layer.outputs[i].active ? 1 : 0;
        }

    juce::String text = "+ " + juce::String (hidden) + " MORE OUTPUT" + (hidden == 1 ? "" : "S");

    if (active > 0)
        text << juce::String::fromUTF8 ("  \xc2\xb7  ") << active << " ACTIVE";

    return text;
}

void addExpressionLink (std::vector<LoomworkCanvas::Link>& links, const juce::String& fromCard, int fromPort,
                        const juce::String& toCard, int toPort, int source)
{
    LoomworkCanvas::Link link;
    link.fromCard = fromCard;
    link.fromPort = fromPort;
    link.toCard = toCard;
    link.toPort = toPort;
    link.kind = LoomworkCanvas::expressionKind;

    // With source 0 or below, the link keeps its default colour and an empty strandFlow.
    if (source > 0)
    {
        link.colour = expressionSourceColour (source);
        link.strandFlow.push_back (source);
    }

    links.push_back (std::move (link));
}

float utilityControlValue (const LoomworkPageTypes::Snapshot& s, int layer, int copy, int which)
{
    const auto* l = findLayer (s, layer);

    if (l == nullptr)
        return 0.0f;

    // Any negative copy reads the layer's own values, which also keeps the cast below from
    // wrapping to a huge index.
    if (copy < 0)
        return which == 0 ? l->gainDb : which == 1 ? l->pan : (l->muted ? 1.0f : 0.0f);

    const auto c = (size_t) copy;

    // The per-copy lists are checked one by one, since each may be shorter than the copy count; a
    // missing entry reads as 0.
    if (which == 0)
        return c < l->copyGainsDb.size() ? l->copyGainsDb[c] : 0.0f;

    if (which == 1)
        return c < l->copyPans.size() ? l->copyPans[c] : 0.0f;

    return c < l->copyOff.size() && l->copyOff[c] ? 1.0f : 0.0f;
}

std::vector<LoomworkPageTypes::Snapshot::Edge> mixInputEdges (const LoomworkPageTypes::Snapshot& s,
                                                              const juce::String& nodeId)
{
    std::vector<LoomworkPageTypes::Snapshot::Edge> list;

    for (const auto& e : s.edges)
        if (e.to == nodeId && e.toPort != "side")
            list.push_back (e);

    return list;
}

float moduleControlValue (const LoomworkPageTypes::Snapshot& s, const LoomworkPageTypes::Snapshot::Node& module,
                          const juce::String& instancePath, int index)
{
    // The control list of the node bounds the index for nested instances too, even if more values
    // are stored for them.
    if (index < 0 || index >= (int) module.controls.size())
        return 0.0f;

    // Values stored for an instance win only when they reach this index; a missing path or a short
    // list falls through to the node's own control.
    if (instancePath.containsChar ('.'))
        if (const auto it = s.moduleInstanceValues.find (instancePath);
            it != s.moduleInstanceValues.end() && index < (int) it->second.size())
            return it->second[(size_t) index];

    return module.controls[(size_t) index].value;
}

juce::String modulePathText (const LoomworkPageTypes::ModulePath& path)
{
    juce::StringArray ids;

    for (const auto& level : path)
        ids.add (level.first);

    return ids.joinIntoString (".");
}

const LoomworkPageTypes::Snapshot::Node* viewedModuleNode (const LoomworkPageTypes::Snapshot& s,
                                                           const LoomworkPageTypes::ModulePath& path)
{
    if (path.empty())
        return nullptr;

    if (path.size() == 1)
        return findTopNode (s, path.back().first);

    // For a path A, B the definition of A is looked up first, then B among its nodes.
    const LoomworkPageTypes::ModulePath outer (path.begin(), path.end() - 1);

    if (const auto* def = LoomworkCardBuilder::moduleDefOf (s, outer))
        return findNodeIn (def->nodes, path.back().first);

    return nullptr;
}

bool resolveModuleCard (const LoomworkPageTypes::Snapshot& s, const LoomworkPageTypes::ModulePath& path,
                        const juce::String& cardId, juce::String& instancePath,
                        const LoomworkPageTypes::Snapshot::Node*& node)
{
    if (path.empty())
    {
        // Both out-parameters are filled even when the result is false, and node may then point to
        // a node of another type, so callers must test the result first.
        node = findTopNode (s, cardId);
        instancePath = cardId;
        return node != nullptr && node->type == "module";
    }

    const auto inner = rack::stripModulePrefix (cardId);

    // The IN card stands for the module being viewed, so its path gets no extra level: viewing A,
    // then B gives "A.B". A one-level path has no dot, so moduleControlValue reads the node's own
    // controls.
    if (inner == "IN")
    {
        node = viewedModuleNode (s, path);
        instancePath = modulePathText (path);
        return node != nullptr;
    }

    const auto* def = LoomworkCardBuilder::moduleDefOf (s, path);
    node = def != nullptr ? findNodeIn (def->nodes, inner) : nullptr;
    // Viewing A, the card of inner node B gives "A.B", the form moduleControlValue looks up among
    // the instance values.
    instancePath = modulePathText (path) + "." + inner;
    return node != nullptr && node->type == "module";
}

} // namespace velmora::ui
