/*
 * Converts notes to and from XML, with two writers that must agree: one builds an element tree,
 * the other appends the same markup straight to a string. Both send attributes through
 * writeNoteAttributes and emit children in the same order. Reading is split into steps that work
 * on any attribute source: attributes first, then each child by its kind, then finishNote, which
 * sorts the points and checks anchors against the final point counts. Attributes at their default
 * value are mostly left out on writing, so the fallbacks in the readers are part of the format.
 */
#include "model/notes/text/NotesXml.h"
#include "model/notes/text/NotesXmlInternal.h"
#include "model/notes/text/NotesXmlText.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "model/ModelNamespace.h"

namespace velmora::model
{

// While this is null, an expression's text is kept as read and the ratio numbers come from the
// attributes alone.
std::atomic<RatioTextParser> ratioTextParserHook { nullptr };

using namespace notesxml;

namespace
{
constexpr int intMin = INT_MIN;
constexpr int intMax = INT_MAX;
constexpr double maxBeat = 1.0e6;

/** The longest prefix of at most maxBytes that is well-formed UTF-8 (stops at a zero byte). */
juce::String validUtf8Prefix (const char* data, size_t maxBytes)
{
    // Compared as unsigned, because lead and continuation bytes would be negative where char is
    // signed.
    auto* bytes = reinterpret_cast<const unsigned char*> (data);
    size_t i = 0;

    while (i < maxBytes && bytes[i] != 0)
    {
        auto b = bytes[i];
        size_t size = 0;

        // the allowed range of the second byte excludes overlong forms, surrogates and values
        // beyond U+10FFFF
        unsigned char lo = 0x80, hi = 0xbf;

        if (b < 0x80)
        {
            size = 1;
        }
        else if (b >= 0xc2 && b <= 0xdf)
        {
            // Lead bytes 0xc0 and 0xc1 are left out of this range, as they could only start
            // overlong forms of plain ASCII.
            size = 2;
        }
        else if (b >= 0xe0 && b <= 0xef)
        {
            size = 3;
            lo = b == 0xe0 ? 0xa0 : 0x80;
            hi = b == 0xed ? 0x9f : 0xbf;
        }
        else if (b >= 0xf0 && b <= 0xf4)
        {
            size = 4;
            lo = b == 0xf0 ? 0x90 : 0x80;
            hi = b == 0xf4 ? 0x8f : 0xbf;
        }
        else
        {
            break;
        }

        // A character that would cross the limit is dropped whole: with maxBytes 47, a three-byte
        // character at offset 45 would end at 48, so the result has 45 bytes. The test also keeps
        // the loop below from reading past the limit.
        if (i + size > maxBytes)
            break;

        bool ok = true;

        // A zero byte is not a continuation byte, so a character cut short by the terminator fails
        // here and nothing after the terminator is read.
        for (size_t k = 1; k < size && ok; ++k)
        {
            auto cont = bytes[i + k];
            ok = k == 1 ? (cont >= lo && cont <= hi) : (cont >= 0x80 && cont <= 0xbf);
        }

        if (! ok)
            break;

        i += size;
    }

    return juce::String::fromUTF8 (data, (int) i);
}

juce::String colourStopsToText (const std::vector<ColourStop>& stops)
{
    // Stops are written as position:colour and joined by commas, for example
    // 0:ff000000,0.5:ff336699.
    juce::String text;

    for (auto& stop : stops)
    {
        if (text.isNotEmpty())
            text << ",";

        text << formatReal32 (stop.position) << ":" << formatColour (stop.colour);
    }

    return text;
}

std::vector<ColourStop> colourStopsFromText (const juce::String& text)
{
    std::vector<ColourStop> stops;
    auto* p = text.getCharPointer().getAddress();

    // split by hand: a hostile text may hold millions of commas, and only the first stops matter
    while (*p != 0 && (int) stops.size() < maxColourStops)
    {
        auto* tokenEnd = p;

        while (*tokenEnd != 0 && *tokenEnd != ',')
            ++tokenEnd;

        auto token = juce::String::fromUTF8 (p, (int) (tokenEnd - p));
        auto colon = token.indexOfChar (':');
        double position = 0.0;
        std::uint32_t colour = 0;

        // A token without a colon, with nothing before it, or with an unreadable number or colour
        // is skipped and does not count towards the cap. From 0.2:ff000000,bad,0:ffffffff two
        // stops remain, and the sort below puts position 0 first.
        if (colon > 0 && parseReal (token.substring (0, colon), position)
            && parseColour (token.substring (colon + 1), colour))
            stops.push_back ({ (float) juce::jlimit (0.0, 1.0, position), colour });

        // Steps over the comma, or stays on the terminator so that the loop ends.
        p = *tokenEnd == ',' ? tokenEnd + 1 : tokenEnd;
    }

    // The sort is stable so that two stops at the same position, which form a hard colour edge,
    // keep their written order.
    std::stable_sort (stops.begin(), stops.end(),
                      [] (const ColourStop& a, const ColourStop& b) { return a.position < b.position; });
    return stops;
}

void writeNoteAttributes (AttributeOut& e, const NoteData& note)
{
    // These five are written even at their default values; most attributes below appear only when
    // they differ from what the readers assume when they are absent. A release velocity of 64 is
    // omitted and comes back as 64, so a default changed here must change in the reader too.
    putInt (e, key::id, note.id);
    putInt (e, key::pitch, note.pitch);
    putReal (e, key::start, note.start);
    putReal (e, key::len, note.length);
    putInt (e, key::vel, note.velocity);

    if (note.releaseVelocity != 64)
        putInt (e, key::rel, note.releaseVelocity);
    if (note.micro != 0.0)
        putReal (e, key::micro, note.micro);
    if (note.channel != 0)
        putInt (e, key::och, note.channel);
    if (note.ghosted)
        putFlag (e, key::ghost);
    if (note.solo)
        putFlag (e, key::solo);
    if (note.bendMode >= 0)
        putInt (e, key::bm, note.bendMode);
    if (note.pressureEdited)
        putFlag (e, key::prEd);
    if (note.slideEdited)
        putFlag (e, key::slEd);
    if (note.panEdited)
        putFlag (e, key::paEd);

    if (note.stackGroup > 0)
        putInt (e, key::sgrp, note.stackGroup);
    if (note.attachKey > 0)
        putInt (e, key::atk, note.attachKey);
    if (note.attachedTo > 0)
        putInt (e, key::att, note.attachedTo);
    if (note.attachFollowsPitch)
        putFlag (e, key::atp);
    if (note.attachStretches)
        putFlag (e, key::ats);

    if (note.ratioKey > 0)
        putInt (e, key::jik, note.ratioKey);

    // The fraction, value, expression and the jim flag belong to a source note, so without a
    // positive ratioFrom none of them is stored.
    if (note.ratioFrom > 0)
    {
        putInt (e, key::jif, note.ratioFrom);
        putInt (e, key::jin, note.ratioNum);
        putInt (e, key::jid, note.ratioDen);

        if (note.getRatioValue() > 0.0)
            putReal (e, key::jiv, note.getRatioValue());

        // The expression sits in a fixed byte buffer whose end may fall inside a character, so
        // only its well-formed part is written.
        auto text = validUtf8Prefix (note.ratioExpr, (size_t) NoteData::ratioExprCapacity - 1);

        if (text.isNotEmpty())
            e.text (key::jix, text);

        if (note.ratioFromEarlier)
            putFlag (e, key::jim);
    }

    // The switch itself is not stored: the reader turns custom colours on when colA or colB is
    // present.
    if (note.customColours)
    {
        putColour (e, key::colA, note.colourTop);
        putColour (e, key::colB, note.colourBottom);

        // Fewer than three stops are not written, and readLook discards such a list as well; the
        // top and bottom colours then stand alone.
        if (note.colourStops.size() >= 3)
            e.text (key::colStops, colourStopsToText (note.colourStops));
    }

    if (note.designDefault)
        putFlag (e, key::desDef);
    if (note.exprColourSource != 0)
        putInt (e, key::exprCol, note.exprColourSource);
    if (note.exprGradientIndex != -1)
        putInt (e, key::exprGrad, note.exprGradientIndex);
    if (note.exprCCLane != -1)
        putInt (e, key::exprCCLane, note.exprCCLane);
    if (note.lineWidth != -1.0f)
        putReal32 (e, key::lineW, note.lineWidth);
    if (note.opacity != 1.0f)
        putReal32 (e, key::opa, note.opacity);
    if (note.pointColourOn)
        putColour (e, key::ptCol, note.pointColour);
    if (note.widthSource != 0)
        putInt (e, key::wSrc, note.widthSource);
    if (note.widthCCLane != -1)
        putInt (e, key::wCC, note.widthCCLane);
    if (note.widthRange != 0)
        putInt (e, key::wRng, note.widthRange);
    if (note.widthInvert)
        putFlag (e, key::wInv);
    if (note.vc != 0)
        putInt (e, key::vc, note.vc);
}

void readRatio (const AttributeIn& e, NoteData& note)
{
    // The stored numbers are read first, so they remain as the result when there is no expression,
    // no parser is installed or the parser rejects the text.
    note.ratioKey = readInt (e, key::jik, 0, 0, intMax);
    note.ratioFrom = readInt (e, key::jif, 0, 0, intMax);
    note.ratioNum = readInt (e, key::jin, 1, 1, 1000000);
    note.ratioDen = readInt (e, key::jid, 1, 1, 1000000);
    note.setRatioValue (readReal (e, key::jiv, 0.0, 0.0, 1.0e6));
    note.ratioFromEarlier = readFlag (e, key::jim);

    if (! hasAttribute (e, key::jix))
        return;

    // a hostile text may be huge: only the first bytes can survive the cut to 47 bytes anyway
    note.setRatioExpr (readText (e, key::jix, NoteData::ratioExprCapacity));

    // The hook is loaded once into a local, so the pointer tested is the one called even if
    // another thread changes the hook in between.
    if (auto parser = ratioTextParserHook.load())
    {
        int num = 1, den = 1;
        double value = 0.0;
        juce::String expression;

        // The parser's results replace the stored numbers, but only after the same limits are
        // applied: 1500000 over 0 becomes 1000000 over 1, and a value that is not finite becomes
        // 0.
        if (parser (note.getRatioExpr(), num, den, value, expression))
            note.setRatio (juce::jlimit (1, 1000000, num), juce::jlimit (1, 1000000, den),
                           std::isfinite (value) ? juce::jlimit (0.0, 1.0e6, value) : 0.0, expression);
    }
}

void readLook (const AttributeIn& e, NoteData& note)
{
    note.customColours = hasAttribute (e, key::colA) || hasAttribute (e, key::colB);
    // If only one of the two colours is present, the other keeps the value the note already had.
    note.colourTop = readColour (e, key::colA, note.colourTop);
    note.colourBottom = readColour (e, key::colB, note.colourBottom);

    if (note.customColours && hasAttribute (e, key::colStops))
    {
        note.colourStops = colourStopsFromText (readString (e, key::colStops));

        if (note.colourStops.size() < 3)
            note.colourStops.clear();
    }

    note.designDefault = readFlag (e, key::desDef);
    // readEnum falls back instead of clamping, since the nearest code would be an unrelated
    // source: 9 gives none, not 7.
    note.exprColourSource = readEnum (e, key::exprCol, toInt (NoteExprSource::none), 0, 7);
    note.exprGradientIndex = readInt (e, key::exprGrad, -1, -1, 4095);
    note.exprCCLane = readInt (e, key::exprCCLane, -1, -1, intMax);

    // Negative means unset, so the lower limit is far below zero; a limit of 0 would turn the
    // unset -1 into a real width of 0. A stored -3 becomes -1, and 20 becomes 16.
    auto width = readReal (e, key::lineW, -1.0, -1.0e9, 16.0);
    note.lineWidth = width < 0.0 ? -1.0f : (float) width;
    note.opacity = (float) readReal (e, key::opa, 1.0, 0.0, 1.0);

    std::uint32_t pointColour = 0;
    // An unreadable colour switches the point colour off instead of substituting a default, which
    // is why the text is parsed here and not through readColour.
    note.pointColourOn = hasAttribute (e, key::ptCol) && parseColour (readString (e, key::ptCol), pointColour);
    note.pointColour = note.pointColourOn ? pointColour : 0u;

    note.widthSource = readEnum (e, key::wSrc, toInt (NoteExprSource::none), 0, 7);
    note.widthCCLane = readInt (e, key::wCC, -1, -1, intMax);
    note.widthRange = readInt (e, key::wRng, 0, 0, 2);
    note.widthInvert = readFlag (e, key::wInv);
    note.vc = readInt (e, key::vc, 0, intMin, intMax);
}

void writeGradientStop (AttributeOut& out, const ColourStop& stop)
{
    // Shared by both writers, so a stop gets the same attributes in the tree and in the text.
    putReal32 (out, key::p, stop.position);
    putColour (out, key::c, stop.colour);
}
} // namespace

//==============================================================================
std::unique_ptr<juce::XmlElement> noteToXml (const NoteData& note)
{
    auto element = std::make_unique<juce::XmlElement> (key::Note);
    ElementAttributes attributes (*element);
    writeNoteAttributes (attributes, note);

    // appendNoteText repeats this order of children by hand, so a list added or moved here must be
    // changed there and in hasChildElements too.
    ChildList children;
    writePoints (children, key::PP, note.pitchPoints);
    writePoints (children, key::PR, note.pressurePoints);
    writePoints (children, key::SL, note.slidePoints);
    writePoints (children, key::PN, note.panPoints);

    for (auto& lfo : note.lfos)
        children.add (pitchLfoToXml (lfo));

    for (auto& lfo : note.exprLfos)
        children.add (exprLfoToXml (lfo));

    for (auto& layer : note.exprLayers)
        children.add (layerToXml (layer));

    if (note.hasChop)
        children.add (chopToXml (note.chop));

    for (auto& stop : note.exprGradientStops)
    {
        ElementAttributes gs (children.add (key::ExprGS));
        writeGradientStop (gs, stop);
    }

    children.moveInto (*element);
    return element;
}

namespace
{
void appendIndent (std::string& out, int indent)
{
    // Zero and negative indents add nothing; the callers treat a negative indent as the
    // single-line layout.
    if (indent > 0)
        out.append ((size_t) indent, ' ');
}

void appendTagStart (std::string& out, const juce::Identifier& tag)
{
    out.push_back ('<');
    out += tag.getCharPointer().getAddress();
}

bool hasChildElements (const NoteData& note) noexcept
{
    // Must cover every kind of child that appendNoteText writes. A kind missing here would be lost
    // for a note that has no other children, because the tag is then closed at once.
    return ! note.pitchPoints.empty() || ! note.pressurePoints.empty() || ! note.slidePoints.empty()
           || ! note.panPoints.empty() || ! note.lfos.empty() || ! note.exprLfos.empty() || ! note.exprLayers.empty()
           || note.hasChop || ! note.exprGradientStops.empty();
}
} // namespace

// Builds the markup without a tree for the note, its points and its gradient stops; only LFOs,
// layers and the chop go through temporary elements. A negative indent puts everything on one
// line.
void notesxml::appendNoteText (std::string& out, const NoteData& note, int indent)
{
    // The children in noteToXml's order, each as XmlElement::writeTo lays it out.
    appendIndent (out, indent);
    appendTagStart (out, key::Note);
    // This object only appends to out, so it can be reused for each child tag as long as that
    // tag's name has just been written and the tag is still open.
    TextAttributes attributes (out);
    writeNoteAttributes (attributes, note);

    if (! hasChildElements (note))
    {
        out += "/>";
        return;
    }

    out.push_back ('>');
    // With indent 4 the children start at column 6. A negative indent stays -1, so nested elements
    // are written on one line as well.
    const int childIndent = indent >= 0 ? indent + 2 : -1;

    const auto startChild = [&]
    {
        if (indent >= 0)
            out.push_back ('\n');

        appendIndent (out, childIndent);
    };

    const auto appendPoints = [&] (const juce::Identifier& tag, const CurvePointList& points)
    {
        for (auto& point : points)
        {
            startChild();
            appendTagStart (out, tag);
            putPointAttributes (attributes, point);
            out += "/>";
        }
    };

    const auto appendChild = [&] (std::unique_ptr<juce::XmlElement> child)
    {
        if (indent >= 0)
            out.push_back ('\n');

        // Unlike startChild, only the line break is added here; the indent is handed on to
        // appendElementText.
        appendElementText (out, *child, childIndent);
    };

    appendPoints (key::PP, note.pitchPoints);
    appendPoints (key::PR, note.pressurePoints);
    appendPoints (key::SL, note.slidePoints);
    appendPoints (key::PN, note.panPoints);

    for (auto& lfo : note.lfos)
        appendChild (pitchLfoToXml (lfo));

    for (auto& lfo : note.exprLfos)
        appendChild (exprLfoToXml (lfo));

    for (auto& layer : note.exprLayers)
        appendChild (layerToXml (layer));

    if (note.hasChop)
        appendChild (chopToXml (note.chop));

    for (auto& stop : note.exprGradientStops)
    {
        startChild();
        appendTagStart (out, key::ExprGS);
        writeGradientStop (attributes, stop);
        out += "/>";
    }

    // A note with children has its closing tag on a line of its own, aligned with the start tag.
    if (indent >= 0)
    {
        out.push_back ('\n');
        appendIndent (out, indent);
    }

    out += "</";
    out += key::Note.getCharPointer().getAddress();
    out.push_back ('>');
}

// Has to run before the children are read, because layers are built from note.length. Absent
// attributes get the fallback given in each call, and numbers are kept within the limits beside
// it, so a length below minimumNoteLength is raised to it.
void notesxml::readNoteAttributes (const AttributeIn& e, NoteData& note)
{
    note.id = readInt (e, key::id, 0, intMin, intMax);
    note.pitch = readInt (e, key::pitch, 60, 0, 127);
    note.start = readReal (e, key::start, 0.0, 0.0, maxBeat);
    note.length = readReal (e, key::len, 1.0, minimumNoteLength, maxBeat);
    note.velocity = readInt (e, key::vel, 100, 1, 127);
    note.releaseVelocity = readInt (e, key::rel, 64, 0, 127);
    note.micro = readReal (e, key::micro, 0.0, -0.5, 0.5);
    note.channel = readInt (e, key::och, 0, 0, 15);
    note.ghosted = readFlag (e, key::ghost);
    note.solo = readFlag (e, key::solo);
    // A mode outside global to manual falls back to global, matching the writer, which stores no
    // mode below zero.
    note.bendMode = readEnum (e, key::bm, toInt (BendMode::global), toInt (BendMode::global), toInt (BendMode::manual));
    note.pressureEdited = readFlag (e, key::prEd);
    note.slideEdited = readFlag (e, key::slEd);
    note.panEdited = readFlag (e, key::paEd);

    note.stackGroup = readInt (e, key::sgrp, 0, 0, intMax);
    note.attachKey = readInt (e, key::atk, 0, 0, intMax);
    note.attachedTo = readInt (e, key::att, 0, 0, intMax);
    note.attachFollowsPitch = readFlag (e, key::atp);
    note.attachStretches = readFlag (e, key::ats);

    // Kept apart from the plain attributes because these two depend on whether certain attributes
    // are present, not just on their values.
    readRatio (e, note);
    readLook (e, note);
}

notesxml::NoteChildKind notesxml::noteChildKind (const char* tag, size_t length) noexcept
{
    const auto is = [tag, length] (const juce::Identifier& name)
    {
        auto* text = name.getCharPointer().getAddress();
        // The length is compared first, so tag needs no terminator and may point into a larger
        // text, and a tag that merely begins with a known name does not match.
        return std::strlen (text) == length && std::memcmp (text, tag, length) == 0;
    };

    if (is (key::PP))
        return NoteChildKind::pitchPoint;
    if (is (key::PR))
        return NoteChildKind::pressurePoint;
    if (is (key::SL))
        return NoteChildKind::slidePoint;
    if (is (key::PN))
        return NoteChildKind::panPoint;
    if (is (key::ExprGS))
        return NoteChildKind::gradientStop;
    // The four nested kinds share one result, so the caller has to look at the tag again to pick
    // the reader.
    if (is (key::Lfo) || is (key::ExprLfo) || is (key::ExprLayer) || is (key::Chop))
        return NoteChildKind::nested;

    return NoteChildKind::other;
}

// True means the child has been dealt with, even if its list was full and nothing was added.
// Points and stops are appended in document order, and the points are sorted later by finishNote.
bool notesxml::readFlatNoteChild (NoteData& note, NoteChildKind kind, const AttributeIn& child)
{
    switch (kind)
    {
        case NoteChildKind::pitchPoint:
            appendPoint (note.pitchPoints, child, pitchRange, maxPointsPerList);
            return true;
        case NoteChildKind::pressurePoint:
            appendPoint (note.pressurePoints, child, laneRange, maxPointsPerList);
            return true;
        case NoteChildKind::slidePoint:
            appendPoint (note.slidePoints, child, laneRange, maxPointsPerList);
            return true;
        case NoteChildKind::panPoint:
            appendPoint (note.panPoints, child, laneRange, maxPointsPerList);
            return true;
        case NoteChildKind::gradientStop:
            // Stops beyond the cap are dropped; a missing or unreadable colour becomes opaque
            // black.
            if ((int) note.exprGradientStops.size() < maxColourStops)
                note.exprGradientStops.push_back (
                    { (float) readReal (child, key::p, 0.0, 0.0, 1.0), readColour (child, key::c, 0xff000000u) });
            return true;
        case NoteChildKind::nested:
        case NoteChildKind::other:
        default:
            return false;
    }
}

// Must follow the last child, because LFOs and the chop may come before the points that their
// anchors refer to.
void notesxml::finishNote (NoteData& note)
{
    finishPoints (note.pitchPoints);
    finishPoints (note.pressurePoints);
    finishPoints (note.slidePoints);
    finishPoints (note.panPoints);

    auto pitchCount = (int) note.pitchPoints.size();

    // Pitch LFOs are checked against the pitch curve: with 4 points the pair 1, 3 stays, while 2,
    // 4 is reset to -1.
    for (auto& lfo : note.lfos)
        fixAnchorPair (lfo.ai0, lfo.ai1, pitchCount);

    // An expression LFO is checked against the curve of its own type, whose point count can differ
    // from the pitch curve's.
    for (auto& lfo : note.exprLfos)
        fixAnchorPair (lfo.ai0, lfo.ai1, (int) note.lanePoints (lfo.type).size());

    // The chop's pair is checked against the pitch points too, and only when the note has a chop.
    if (note.hasChop)
        fixAnchorPair (note.chop->ra0, note.chop->ra1, pitchCount);
}

NoteData noteFromXml (const juce::XmlElement& e, int /*flags*/)
{
    NoteData note;
    readNoteAttributes (ElementAttributesIn (e), note);

    for (auto* child : e.getChildIterator())
    {
        auto& tag = child->getTagName();
        // The byte count leaves out the terminator, as the length comparison in noteChildKind
        // expects.
        const auto kind = noteChildKind (tag.toRawUTF8(), tag.getNumBytesAsUTF8());

        if (readFlatNoteChild (note, kind, ElementAttributesIn (*child)))
            continue;

        if (tag == key::Lfo.toString())
        {
            // A full list skips the child before it is parsed; the two lists below do the same.
            if ((int) note.lfos.size() < maxLfosPerNote)
                note.lfos.push_back (pitchLfoFromXml (*child));
        }
        else if (tag == key::ExprLfo.toString())
        {
            if ((int) note.exprLfos.size() < maxLfosPerNote)
                note.exprLfos.push_back (exprLfoFromXml (*child));
        }
        else if (tag == key::ExprLayer.toString())
        {
            // Passes the length read from the note's own attributes, which are complete by now
            // whatever the order of the children.
            if ((int) note.exprLayers.size() < maxLayersPerNote)
                note.exprLayers.push_back (layerFromXml (*child, note.length));
        }
        else if (tag == key::Chop.toString())
        {
            // A note holds one chop, so if several are present the last one wins.
            note.hasChop = true;
            note.chop = chopFromXml (*child);
        }
    }

    finishNote (note);
    return note;
}

//==============================================================================
std::unique_ptr<juce::XmlElement> notesToXml (const std::vector<NoteData>& notes)
{
    // Forwards to the overload for views, so both produce the same element.
    return notesToXml (notestore::NoteListView (notes));
}

std::unique_ptr<juce::XmlElement> notesToXml (notestore::NoteListView notes)
{
    auto element = std::make_unique<juce::XmlElement> (key::Notes);
    ChildList children;

    for (auto& note : notes)
        children.add (noteToXml (note));

    children.moveInto (*element);
    return element;
}

std::vector<NoteData> notesFromXml (const juce::XmlElement* notesElement)
{
    std::vector<NoteData> notes;

    // A missing element is treated as an empty list, not as an error.
    if (notesElement == nullptr)
        return notes;

    for (auto* child : notesElement->getChildIterator())
    {
        // Stops at the cap, so further children are not parsed.
        if ((int) notes.size() >= maxNotesPerList)
            break;

        // Text between the elements is not a note. The tag of the other children is not compared,
        // so each of them yields a note, with defaults for whatever it lacks.
        if (child->isTextElement())
            continue;

        notes.push_back (noteFromXml (*child, 1));
    }

    return notes;
}

} // namespace velmora::model
