/*
 * Turns pitch LFOs, expression LFOs, expression layers and chops into XML elements and back. A
 * writer sets attributes on a new element, gathers its points in a ChildList and moves them in at
 * the end. It leaves out many values that equal a default, and the matching reader passes that
 * same default as its fallback, so the two sides must change together. The readers also pass
 * limits for numbers and cap the lists. Both kinds of LFO share the templates for cuts and edges,
 * and reading a layer may end with rendering its curve through a hook.
 */
#include "model/notes/sequence/NoteSequenceHooks.h"
#include "model/notes/text/NotesXml.h"
#include "model/notes/text/NotesXmlInternal.h"

#include <climits>

#include "model/ModelNamespace.h"

namespace velmora::model
{

using namespace notesxml;

namespace
{
// Only the readers use these limits; the writers put out the values they are given. The semitone
// and fade limits apply to both signs.
constexpr double maxCycles = 4096.0;
constexpr double maxSemitones = 128.0;
constexpr double maxFadeCycles = 4096.0;

//==============================================================================
void writeFade (juce::XmlElement& e, const LfoEdgeFade& fade, const juce::Identifier& width,
                const juce::Identifier& position, const juce::Identifier& value, const juce::Identifier& automatic)
{
    setReal (e, width, fade.length);
    setReal (e, position, fade.position);

    // An automatic fade does not store its value, which therefore reads back as 0.
    if (fade.automatic)
        setFlag (e, automatic);
    else
        setReal (e, value, fade.value);
}

LfoEdgeFade readFade (const juce::XmlElement& e, const juce::Identifier& width, const juce::Identifier& position,
                      const juce::Identifier& value, const juce::Identifier& automatic)
{
    LfoEdgeFade fade;
    fade.length = readReal (e, width, 0.0, -maxFadeCycles, maxFadeCycles);
    fade.position = readReal (e, position, 0.0, -maxFadeCycles, maxFadeCycles);
    fade.value = readReal (e, value, 0.0, -maxSemitones, maxSemitones);
    // The flag decides when it is present. Without it, a missing value means automatic: an element
    // with key::ev but no key::evAuto reads as a fixed value, and one with neither reads as
    // automatic.
    fade.automatic = e.hasAttribute (automatic) ? readFlag (e, automatic) : ! e.hasAttribute (value);
    return fade;
}

/** The cut flags and the edge envelope, shared by both kinds of note LFO. */
template <typename Lfo>
void writeCutsAndEdges (juce::XmlElement& e, const Lfo& lfo)
{
    if (lfo.xe)
        setFlag (e, key::xe);
    if (lfo.cs)
        setFlag (e, key::cs);
    if (lfo.ce)
        setFlag (e, key::ce);

    // The fades are stored only while ez is set. Fades that an LFO still holds with ez clear are
    // lost on writing.
    if (lfo.ez)
    {
        setFlag (e, key::ez);
        writeFade (e, lfo.edges.endFade, key::ew, key::ep, key::ev, key::evAuto);
        writeFade (e, lfo.edges.startFade, key::sw, key::sb, key::sv, key::svAuto);
    }
}

// Expects a newly made LFO: with ez clear the fades are not assigned and keep whatever they held
// before.
template <typename Lfo>
void readCutsAndEdges (const juce::XmlElement& e, Lfo& lfo)
{
    lfo.xe = readFlag (e, key::xe);
    lfo.cs = readFlag (e, key::cs);
    lfo.ce = readFlag (e, key::ce);
    lfo.ez = readFlag (e, key::ez);

    if (lfo.ez)
    {
        lfo.edges.endFade = readFade (e, key::ew, key::ep, key::ev, key::evAuto);
        lfo.edges.startFade = readFade (e, key::sw, key::sb, key::sv, key::svAuto);
    }
}

// Takes a word in any case or a number from 0 to 3, with blanks around it: " Pan " and "2" both
// give 2. Any other text falls back to pressure.
int layerTargetFromText (const juce::String& text)
{
    // A word's position is the number returned, so this order has to match the values of ExprLane,
    // which layerTargetWord switches on.
    static const char* const words[] = { "pressure", "slide", "pan", "velocity" };
    auto trimmed = text.trim();

    for (int i = 0; i < 4; ++i)
        if (trimmed.equalsIgnoreCase (words[i]))
            return i;

    juce::int64 number = 0;

    // The range is tested on the 64-bit number, before the cast, so a huge number cannot wrap
    // round into 0 to 3.
    if (parseInteger (trimmed, number) && number >= 0 && number <= 3)
        return (int) number;

    return toIndex (ExprLane::pressure);
}

// A target outside the enum is written as "pressure", the same fallback that layerTargetFromText
// uses.
const char* layerTargetWord (int target)
{
    switch (static_cast<ExprLane> (target))
    {
        case ExprLane::slide:
            return "slide";
        case ExprLane::pan:
            return "pan";
        case ExprLane::velocity:
            return "velocity";
        case ExprLane::pressure:
        default:
            return "pressure";
    }
}
} // namespace

namespace notesxml
{
//==============================================================================
std::unique_ptr<juce::XmlElement> pitchLfoToXml (const NoteLfo& lfo)
{
    auto e = std::make_unique<juce::XmlElement> (key::Lfo);
    writeSpan (*e, lfo, key::p0, lfo.p0, key::p1, lfo.p1);

    if (lfo.speedAnchor != 0)
        setInt (*e, key::sa, lfo.speedAnchor);
    if (lfo.followEnd)
        setFlag (*e, key::fe);
    // Zero is the reader's fallback, so leaving it out loses nothing. The comparison is exact, and
    // even a tiny offset is written.
    if (lfo.followOffset != 0.0)
        setReal (*e, key::fo, lfo.followOffset);

    writeCutsAndEdges (*e, lfo);

    ChildList children;
    // The four tags must stand in the same order here and in pitchLfoFromXml, or points would come
    // back in another list than the one they came from.
    writeLfoPoints (children, lfo, { key::SP, key::DP, key::EP, key::GP });
    children.moveInto (*e);
    return e;
}

NoteLfo pitchLfoFromXml (const juce::XmlElement& e)
{
    NoteLfo lfo;
    readSpan (e, lfo, 0.0, 1.0);
    lfo.p0 = readReal (e, key::p0, 0.0, -maxSemitones, maxSemitones);
    lfo.p1 = readReal (e, key::p1, 0.0, -maxSemitones, maxSemitones);
    lfo.speedAnchor = readEnum (e, key::sa, toInt (LfoSpeedAnchor::start), toInt (LfoSpeedAnchor::start),
                                toInt (LfoSpeedAnchor::both));
    lfo.followEnd = readFlag (e, key::fe);
    lfo.followOffset = readReal (e, key::fo, 0.0, -maxSemitones, maxSemitones);
    // This also fills the fades, whose values share the semitone limit even when the LFO is an
    // expression LFO.
    readCutsAndEdges (e, lfo);

    readLfoPoints (e, lfo, { key::SP, key::DP, key::EP, key::GP }, pitchRange, maxPointsPerList);
    return lfo;
}

//==============================================================================
std::unique_ptr<juce::XmlElement> exprLfoToXml (const ExprLfo& lfo)
{
    auto e = std::make_unique<juce::XmlElement> (key::ExprLfo);
    setInt (*e, key::type, lfo.type);
    writeSpan (*e, lfo, key::v0, lfo.v0, key::v1, lfo.v1);
    writeCutsAndEdges (*e, lfo);

    ChildList children;
    writeLfoPoints (children, lfo, { key::ESP, key::EDP, key::EEP, key::EAP });
    children.moveInto (*e);
    return e;
}

ExprLfo exprLfoFromXml (const juce::XmlElement& e)
{
    ExprLfo lfo;
    // The range ends at pan, while the target of a layer may also be velocity.
    lfo.type =
        readEnum (e, key::type, toIndex (ExprLane::pressure), toIndex (ExprLane::pressure), toIndex (ExprLane::pan));
    readSpan (e, lfo, 0.0, 1.0);
    // Both ends fall back to 0.5, the middle of their range, where the ends of a pitch LFO fall
    // back to 0.
    lfo.v0 = readReal (e, key::v0, 0.5, 0.0, 1.0);
    lfo.v1 = readReal (e, key::v1, 0.5, 0.0, 1.0);
    readCutsAndEdges (e, lfo);

    readLfoPoints (e, lfo, { key::ESP, key::EDP, key::EEP, key::EAP }, laneRange, maxPointsPerList);
    return lfo;
}

//==============================================================================
std::unique_ptr<juce::XmlElement> layerToXml (const ExprLayer& layer)
{
    auto e = std::make_unique<juce::XmlElement> (key::ExprLayer);
    setInt (*e, key::g, layer.group);
    // The target goes out as a word, unlike the type of an expression LFO, which is a number; the
    // reader takes either form for a layer.
    e->setAttribute (key::ln, juce::String (layerTargetWord (layer.target)));

    if (layer.disabled)
        setFlag (*e, key::off);
    // The reader falls back to -1, just below the velocities 0 to 127, so a missing attribute
    // gives -1 again. A velocity of 0 is written.
    if (layer.baseVelocity != -1)
        setInt (*e, key::ov, layer.baseVelocity);

    setInt (*e, key::cb, layer.combine);
    setInt (*e, key::sp, layer.spread);

    if (layer.byOrder)
        setFlag (*e, key::vo);
    if (layer.perStack)
        setFlag (*e, key::pc);
    if (layer.lockToNote)
        setFlag (*e, key::lk);

    setReal (*e, key::u0, layer.from);
    setReal (*e, key::u1, layer.to);

    // Start and length are stored as a pair or not at all. Without a length both read back as 0,
    // whatever the start was.
    if (layer.phraseLength > 1e-9)
    {
        setReal (*e, key::pa, layer.phraseStart);
        setReal (*e, key::pl, layer.phraseLength);
    }

    // The numbers -1e9 and -1000 mark values that are not set. They are assigned and never
    // computed here, so the exact comparison holds, and the reader's fallbacks are the same
    // numbers.
    if (layer.homeFrom != -1e9)
        setReal (*e, key::h0, layer.homeFrom);
    if (layer.homeTo != -1e9)
        setReal (*e, key::h1, layer.homeTo);
    if (layer.keyPitch != -1000.0)
        setReal (*e, key::kp, layer.keyPitch);

    // key::p0 and key::p1 hold pitches on a pitch LFO but fractions from 0 to 1 on a layer; the
    // element decides which is meant.
    setReal (*e, key::p0, layer.partFrom);
    setReal (*e, key::p1, layer.partTo);

    if (layer.depthEnvSpan != 0)
        setInt (*e, key::ds, layer.depthEnvSpan);
    if (layer.speedEnvSpan != 0)
        setInt (*e, key::ss, layer.speedEnvSpan);

    setReal (*e, key::dp, layer.depth);
    setReal (*e, key::cy, layer.cycles);

    if (layer.fit != 0)
        setInt (*e, key::ft, layer.fit);
    // 0.25 is the reader's fallback. Changing one of the two numbers alone would change the length
    // of layers stored without the attribute.
    if (layer.length != 0.25)
        setReal (*e, key::lb, layer.length);
    if (layer.loop)
        setFlag (*e, key::lp);
    if (layer.atEnd)
        setFlag (*e, key::ae);
    if (layer.anchor != 0)
        setInt (*e, key::an, layer.anchor);
    if (layer.direction != 0)
        setInt (*e, key::dr, layer.direction);

    // The rendered curve is not among the children written, so layerFromXml has to make it again
    // from the shape.
    ChildList children;
    writePoints (children, key::XS, layer.shape);
    writePoints (children, key::XD, layer.depthEnv);
    writePoints (children, key::XV, layer.speedEnv);
    children.moveInto (*e);
    return e;
}

// The note's length is needed for the curve: it is passed to the render hook, and it is the
// fallback length of a curve found in the XML.
ExprLayer layerFromXml (const juce::XmlElement& e, double noteLength)
{
    ExprLayer layer;
    layer.group = readInt (e, key::g, 0, -INT_MAX, INT_MAX); // the group is its size, so INT_MIN is out
    layer.target =
        e.hasAttribute (key::ln) ? layerTargetFromText (e.getStringAttribute (key::ln)) : toIndex (ExprLane::pressure);
    layer.disabled = readFlag (e, key::off);
    layer.baseVelocity = readInt (e, key::ov, -1, -1, 127);
    layer.combine =
        readEnum (e, key::cb, toInt (ExprCombine::scale), toInt (ExprCombine::scale), toInt (ExprCombine::replace));
    // The fallback is 1 and not 0, which is why the writer puts out the spread even when it is 0.
    layer.spread = readEnum (e, key::sp, 1, 0, 2);
    layer.byOrder = readFlag (e, key::vo);
    layer.perStack = readFlag (e, key::pc);
    layer.lockToNote = readFlag (e, key::lk);
    layer.from = readReal (e, key::u0, 0.0, 0.0, 1.0);
    layer.to = readReal (e, key::u1, 1.0, 0.0, 1.0);
    layer.phraseStart = readReal (e, key::pa, 0.0, 0.0, 1.0e6);
    layer.phraseLength = readReal (e, key::pl, 0.0, 0.0, 1.0e6);
    // The lower limit equals the mark for "not set", so the mark itself lies within the limits.
    // The same holds for homeTo and keyPitch.
    layer.homeFrom = readReal (e, key::h0, -1e9, -1e9, 1e9);
    layer.homeTo = readReal (e, key::h1, -1e9, -1e9, 1e9);
    layer.keyPitch = readReal (e, key::kp, -1000.0, -1000.0, 1000.0);
    layer.partFrom = readReal (e, key::p0, 0.0, 0.0, 1.0);
    layer.partTo = readReal (e, key::p1, 1.0, 0.0, 1.0);
    layer.depthEnvSpan = readEnum (e, key::ds, 0, 0, 2);
    layer.speedEnvSpan = readEnum (e, key::ss, 0, 0, 2);
    layer.depth = readReal (e, key::dp, 1.0, -1000.0, 1000.0);
    layer.cycles = readReal (e, key::cy, 1.0, 0.0, maxCycles);
    layer.fit = readEnum (e, key::ft, 0, 0, 1);
    layer.length = readReal (e, key::lb, 0.25, 0.0, 1.0e5);
    layer.loop = readFlag (e, key::lp);
    layer.atEnd = readFlag (e, key::ae);
    layer.anchor = readEnum (e, key::an, 0, 0, 2);
    layer.direction = readEnum (e, key::dr, 0, 0, 2);

    // The lists may be mixed in any order among the children, as each tag picks its own list.
    // Children with other tags are ignored.
    for (auto* child : e.getChildIterator())
    {
        auto& tag = child->getTagName();

        if (tag == key::XS.toString())
            appendPoint (layer.shape, *child, shapeRange, maxPointsPerList);
        else if (tag == key::XD.toString())
            appendPoint (layer.depthEnv, *child, shapeRange, maxPointsPerList);
        else if (tag == key::XV.toString())
            appendPoint (layer.speedEnv, *child, shapeRange, maxPointsPerList);
        else if (tag == key::XR.toString())
            appendPoint (layer.renderedCurve, *child, shapeRange, maxPointsPerList);
    }

    // This has to wait until the loop is done, because a list is complete only when the last child
    // has been seen.
    finishPoints (layer.shape);
    finishPoints (layer.depthEnv);
    finishPoints (layer.speedEnv);
    finishPoints (layer.renderedCurve);

    // A curve stored in the XML wins over rendering. Otherwise a shape of two or more points is
    // rendered; with fewer, the layer keeps an empty curve.
    if (! layer.renderedCurve.empty())
    {
        layer.renderedLength = readReal (e, key::rl, noteLength, 0.0, 1.0e6);
    }
    else if (layer.shape.size() >= 2)
    {
        // The hook is loaded once, so the pointer tested is the pointer called. With no hook set,
        // the layer is returned without a curve.
        if (auto render = exprLayerRenderHook.load())
            render (layer, noteLength);
    }

    return layer;
}

//==============================================================================
std::unique_ptr<juce::XmlElement> chopToXml (const NoteChop& chop)
{
    auto e = std::make_unique<juce::XmlElement> (key::Chop);
    // Mode 0 stores no rhythm length, rate or ranges, so switching a chop to mode 0 and storing it
    // drops them; length and rate read back as 4 and 1.
    auto rhythm = chop.mode != 0;

    setInt (*e, key::mode, chop.mode);
    setInt (*e, key::slices, chop.slices);
    setReal (*e, key::gap, chop.gap);
    setBool (*e, key::curve, chop.followCurve);

    // The reader takes a missing flag as true here, so only false needs writing.
    if (! chop.exprWhole)
        setBool (*e, key::xw, false);

    if (rhythm)
    {
        setReal (*e, key::rlen, chop.rhythmLength);
        setReal (*e, key::rrate, chop.rhythmRate);
    }

    // Ends within 0.001 of the whole range count as whole: a start of 0.0005 is not written and
    // reads back as 0, and an end of 0.9995 reads back as 1.
    if (chop.rangeStart > 0.001)
        setReal (*e, key::rs, chop.rangeStart);
    if (chop.rangeEnd < 0.999)
        setReal (*e, key::re, chop.rangeEnd);
    // Here 0 is a real value and is written; negative values are left out and read back as -1.
    if (chop.ra0 >= 0)
        setInt (*e, key::ra0, chop.ra0);
    if (chop.ra1 >= 0)
        setInt (*e, key::ra1, chop.ra1);

    ChildList children;
    writePoints (children, key::CSP, chop.speedEnv);
    writePoints (children, key::CVP, chop.velocityEnv);
    writePoints (children, key::CGP, chop.gapEnv);

    for (auto cut : chop.slicePositions)
        setReal (children.add (key::CSlice), key::t, cut);

    if (rhythm)
    {
        for (auto& piece : chop.rhythmRanges)
        {
            auto& r = children.add (key::CRG);
            setReal (r, key::s, piece.first);
            setReal (r, key::e, piece.second);
        }
    }

    children.moveInto (*e);
    return e;
}

NoteChop chopFromXml (const juce::XmlElement& e)
{
    NoteChop chop;
    chop.mode = readEnum (e, key::mode, 0, 0, 1);
    chop.slices = readInt (e, key::slices, 4, 1, maxChopCuts);
    chop.gap = readReal (e, key::gap, 0.1, 0.0, 0.99);
    chop.followCurve = readFlag (e, key::curve, true);
    chop.exprWhole = readFlag (e, key::xw, true);
    chop.rhythmLength = readReal (e, key::rlen, 4.0, minimumNoteLength, 4096.0);
    chop.rhythmRate = readReal (e, key::rrate, 1.0, 0.001, 1000.0);
    chop.rangeStart = readReal (e, key::rs, 0.0, 0.0, 1.0);
    chop.rangeEnd = readReal (e, key::re, 1.0, 0.0, 1.0);
    chop.ra0 = readInt (e, key::ra0, -1, -1, INT_MAX);
    chop.ra1 = readInt (e, key::ra1, -1, -1, INT_MAX);

    // Each end is within its own limits, but together they can be reversed. A start of 0.8 with an
    // end of 0.3 gives the whole range, 0 to 1, and the ends are not swapped.
    if (chop.rangeStart > chop.rangeEnd)
    {
        chop.rangeStart = 0.0;
        chop.rangeEnd = 1.0;
    }

    for (auto* child : e.getChildIterator())
    {
        auto& tag = child->getTagName();

        if (tag == key::CSP.toString())
            appendPoint (chop.speedEnv, *child, shapeRange, maxPointsPerList);
        else if (tag == key::CVP.toString())
            appendPoint (chop.velocityEnv, *child, shapeRange, maxPointsPerList);
        else if (tag == key::CGP.toString())
            appendPoint (chop.gapEnv, *child, shapeRange, maxPointsPerList);
        else if (tag == key::CSlice.toString())
        {
            // Past the cap further cuts are dropped, so the first maxChopCuts in document order
            // are kept. The ranges below have a cap of their own.
            if ((int) chop.slicePositions.size() < maxChopCuts)
                chop.slicePositions.push_back (readReal (*child, key::t, 0.0, 0.0, 1.0));
        }
        else if (tag == key::CRG.toString())
        {
            if ((int) chop.rhythmRanges.size() < maxChopCuts)
                chop.rhythmRanges.emplace_back (readReal (*child, key::s, 0.0, 0.0, 1.0),
                                                readReal (*child, key::e, 0.0, 0.0, 1.0));
        }
    }

    finishPoints (chop.speedEnv);
    finishPoints (chop.velocityEnv);
    finishPoints (chop.gapEnv);

    // Mode 0 keeps no ranges even if the XML has some, which matches what chopToXml writes.
    if (chop.mode == 0)
        chop.rhythmRanges.clear();

    return chop;
}
} // namespace notesxml

} // namespace velmora::model
