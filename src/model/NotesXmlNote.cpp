/*
 * Converts a note to a Note element with attributes and child elements, and back. Writing leaves
 * out most attributes that hold their default, so the conditions in writeNoteAttributes and the
 * defaults given in noteFromXml, readRatio and readLook have to agree. Reading takes the
 * attributes first, then the children in one pass, and last settles the anchor pairs of LFOs and
 * chop, which depend on the finished point lists. Counts of children and notes are capped on the
 * way in, and the list functions apply the same conversion note by note.
 */
#include "NotesXml.h"
#include "NotesXmlInternal.h"

#include <algorithm>
#include <climits>

// While this is null, readRatio keeps the ratio numbers found in the attributes and does not
// interpret the text.
std::atomic<RatioTextParser> ratioTextParserHook { nullptr };

using namespace notesxml;

namespace
{
constexpr int intMin = INT_MIN;
constexpr int intMax = INT_MAX;
// Given as the upper bound for start and for length separately, so the end of a note can lie as
// far out as beat 2,000,000.
constexpr double maxBeat = 1.0e6;

/** The longest prefix of at most maxBytes that is well-formed UTF-8 (stops at a zero byte). */
juce::String validUtf8Prefix (const char* data, size_t maxBytes)
{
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
            // A continuation byte, 0xc0, 0xc1 or anything above 0xf4 cannot begin a character, so
            // the prefix ends before it.
            break;
        }

        // A character that the limit would cut is dropped whole: with maxBytes 47 and a three-byte
        // character at index 45, the result has 45 bytes.
        if (i + size > maxBytes)
            break;

        bool ok = true;

        for (size_t k = 1; k < size && ok; ++k)
        {
            auto cont = bytes[i + k];
            // Only the second byte has the narrowed range, so 0xe0 0x9f is refused while 0xe0 0xa0
            // may go on. A zero byte fails as well and ends the loop, so nothing behind the
            // terminator is read.
            ok = k == 1 ? (cont >= lo && cont <= hi) : (cont >= 0x80 && cont <= 0xbf);
        }

        if (! ok)
            break;

        i += size;
    }

    return juce::String::fromUTF8 (data, (int) i);
}

// Writes position:colour pairs joined by commas, the form that colourStopsFromText splits again.
// An empty list gives an empty text.
juce::String colourStopsToText (const std::vector<ColourStop>& stops)
{
    juce::String text;

    for (auto& stop : stops)
    {
        if (text.isNotEmpty())
            text << ",";

        text << formatReal32 (stop.position) << ":" << formatColour (stop.colour);
    }

    return text;
}

// Skips a token that does not parse and goes on with the next, so one bad stop does not lose the
// others. Skipped tokens do not count towards maxColourStops.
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

        // The colon index is -1 when there is none and 0 when the position is empty; both are
        // refused before parsing. A position outside the range is moved to its edge, so 1.5
        // becomes 1.
        if (colon > 0 && parseReal (token.substring (0, colon), position)
            && parseColour (token.substring (colon + 1), colour))
            stops.push_back ({ (float) juce::jlimit (0.0, 1.0, position), colour });

        // Steps over a comma but stays on the terminator, otherwise the outer loop would read past
        // the end of the text.
        p = *tokenEnd == ',' ? tokenEnd + 1 : tokenEnd;
    }

    // Stops may come in any order. Those at the same position keep the order they were written in,
    // so the result does not change from one load to the next.
    std::stable_sort (stops.begin(), stops.end(),
                      [] (const ColourStop& a, const ColourStop& b) { return a.position < b.position; });
    return stops;
}

// The first five attributes are written for every note; those below appear only when they differ
// from what the reader assumes for a missing one. Changing a default on one side alone would alter
// notes on their way through a save and a load.
void writeNoteAttributes (juce::XmlElement& e, const NoteData& note)
{
    setInt (e, key::id, note.id);
    setInt (e, key::pitch, note.pitch);
    setReal (e, key::start, note.start);
    setReal (e, key::len, note.length);
    setInt (e, key::vel, note.velocity);

    if (note.releaseVelocity != 64)
        setInt (e, key::rel, note.releaseVelocity);
    if (note.micro != 0.0)
        setReal (e, key::micro, note.micro);
    if (note.channel != 0)
        setInt (e, key::och, note.channel);
    if (note.ghosted)
        setFlag (e, key::ghost);
    if (note.solo)
        setFlag (e, key::solo);
    // A negative mode is not written; the reader takes a missing attribute as BendMode::global.
    if (note.bendMode >= 0)
        setInt (e, key::bm, note.bendMode);
    if (note.pressureEdited)
        setFlag (e, key::prEd);
    if (note.slideEdited)
        setFlag (e, key::slEd);
    if (note.panEdited)
        setFlag (e, key::paEd);

    if (note.stackGroup > 0)
        setInt (e, key::sgrp, note.stackGroup);
    if (note.attachKey > 0)
        setInt (e, key::atk, note.attachKey);
    if (note.attachedTo > 0)
        setInt (e, key::att, note.attachedTo);
    if (note.attachFollowsPitch)
        setFlag (e, key::atp);
    if (note.attachStretches)
        setFlag (e, key::ats);

    if (note.ratioKey > 0)
        setInt (e, key::jik, note.ratioKey);

    // ratioFrom decides for the whole group: at 0 the numbers, the value, the text and the
    // ratioFromEarlier flag are all left out. ratioKey above is written independently of it.
    if (note.ratioFrom > 0)
    {
        setInt (e, key::jif, note.ratioFrom);
        setInt (e, key::jin, note.ratioNum);
        setInt (e, key::jid, note.ratioDen);

        if (note.ratioValue > 0.0)
            setReal (e, key::jiv, note.ratioValue);

        // The fixed buffer may end in the middle of a character, and the prefix drops such a
        // remainder. One byte of the capacity stays out for the terminator.
        auto text = validUtf8Prefix (note.ratioExpr, (size_t) NoteData::ratioExprCapacity - 1);

        if (text.isNotEmpty())
            e.setAttribute (key::jix, text);

        if (note.ratioFromEarlier)
            setFlag (e, key::jim);
    }

    if (note.customColours)
    {
        setColour (e, key::colA, note.colourTop);
        setColour (e, key::colB, note.colourBottom);

        // readLook discards lists of fewer than three stops, so shorter ones are not written; the
        // two colours above are stored either way.
        if (note.colourStops.size() >= 3)
            e.setAttribute (key::colStops, colourStopsToText (note.colourStops));
    }

    if (note.designDefault)
        setFlag (e, key::desDef);
    if (note.exprColourSource != 0)
        setInt (e, key::exprCol, note.exprColourSource);
    if (note.exprGradientIndex != -1)
        setInt (e, key::exprGrad, note.exprGradientIndex);
    if (note.exprCCLane != -1)
        setInt (e, key::exprCCLane, note.exprCCLane);
    // The exact comparison works because readLook turns every negative width into exactly -1.
    if (note.lineWidth != -1.0f)
        setReal32 (e, key::lineW, note.lineWidth);
    if (note.opacity != 1.0f)
        setReal32 (e, key::opa, note.opacity);
    if (note.pointColourOn)
        setColour (e, key::ptCol, note.pointColour);
    if (note.widthSource != 0)
        setInt (e, key::wSrc, note.widthSource);
    if (note.widthCCLane != -1)
        setInt (e, key::wCC, note.widthCCLane);
    if (note.widthRange != 0)
        setInt (e, key::wRng, note.widthRange);
    if (note.widthInvert)
        setFlag (e, key::wInv);
    if (note.vc != 0)
        setInt (e, key::vc, note.vc);
}

// Takes the ratio from the number attributes first, then lets the text replace them if a parser is
// installed and accepts it. Without text, or with text the parser refuses, the attribute numbers
// stand.
void readRatio (const juce::XmlElement& e, NoteData& note)
{
    note.ratioKey = readInt (e, key::jik, 0, 0, intMax);
    note.ratioFrom = readInt (e, key::jif, 0, 0, intMax);
    note.ratioNum = readInt (e, key::jin, 1, 1, 1000000);
    note.ratioDen = readInt (e, key::jid, 1, 1, 1000000);
    note.ratioValue = readReal (e, key::jiv, 0.0, 0.0, 1.0e6);
    note.ratioFromEarlier = readFlag (e, key::jim);

    if (! e.hasAttribute (key::jix))
        return;

    // a hostile text may be huge: only the first bytes can survive the cut to 47 bytes anyway
    note.setRatioExpr (readText (e, key::jix, NoteData::ratioExprCapacity));

    // Loaded once into a local, so the test and the call use the same pointer even if another
    // thread changes the hook in between.
    if (auto parser = ratioTextParserHook.load())
    {
        int num = 1, den = 1;
        double value = 0.0;
        juce::String expression;

        // The parser's results are limited like the attributes: 0 over 5 becomes 1 over 5, and a
        // value that is infinite or not a number becomes 0.
        if (parser (note.getRatioExpr(), num, den, value, expression))
            note.setRatio (juce::jlimit (1, 1000000, num), juce::jlimit (1, 1000000, den),
                           std::isfinite (value) ? juce::jlimit (0.0, 1.0e6, value) : 0.0, expression);
    }
}

void readLook (const juce::XmlElement& e, NoteData& note)
{
    // One of the two colours is enough to switch custom colours on. The other then keeps the value
    // the note already has, which is the NoteData default when called from noteFromXml.
    note.customColours = e.hasAttribute (key::colA) || e.hasAttribute (key::colB);
    note.colourTop = readColour (e, key::colA, note.colourTop);
    note.colourBottom = readColour (e, key::colB, note.colourBottom);

    if (note.customColours && e.hasAttribute (key::colStops))
    {
        note.colourStops = colourStopsFromText (e.getStringAttribute (key::colStops));

        // Counted after parsing: four tokens of which two are malformed leave two stops, and the
        // list is emptied.
        if (note.colourStops.size() < 3)
            note.colourStops.clear();
    }

    note.designDefault = readFlag (e, key::desDef);
    note.exprColourSource = readEnum (e, key::exprCol, toInt (NoteExprSource::none), 0, 7);
    note.exprGradientIndex = readInt (e, key::exprGrad, -1, -1, 4095);
    note.exprCCLane = readInt (e, key::exprCCLane, -1, -1, intMax);

    // The wide lower bound lets negative widths through so that the next line can fold them into
    // the single value -1. A width of -0.5 becomes -1, while 0 stays 0.
    auto width = readReal (e, key::lineW, -1.0, -1.0e9, 16.0);
    note.lineWidth = width < 0.0 ? -1.0f : (float) width;
    note.opacity = (float) readReal (e, key::opa, 1.0, 0.0, 1.0);

    std::uint32_t pointColour = 0;
    // Parsed into a local, so a missing or malformed colour switches the flag off and leaves the
    // colour at 0 instead of a partial result.
    note.pointColourOn = e.hasAttribute (key::ptCol) && parseColour (e.getStringAttribute (key::ptCol), pointColour);
    note.pointColour = note.pointColourOn ? pointColour : 0u;

    note.widthSource = readEnum (e, key::wSrc, toInt (NoteExprSource::none), 0, 7);
    note.widthCCLane = readInt (e, key::wCC, -1, -1, intMax);
    note.widthRange = readInt (e, key::wRng, 0, 0, 2);
    note.widthInvert = readFlag (e, key::wInv);
    note.vc = readInt (e, key::vc, 0, intMin, intMax);
}

// Gives the point list that an expression LFO's anchors refer to. Velocity has no list of its own
// here and shares the pressure points, as does any type number without a case.
const CurvePointList& laneOfType (const NoteData& note, int type)
{
    switch (static_cast<ExprLane> (type))
    {
        case ExprLane::slide:
            return note.slidePoints;
        case ExprLane::pan:
            return note.panPoints;
        case ExprLane::pressure:
        case ExprLane::velocity:
        default:
            return note.pressurePoints;
    }
}
} // namespace

//==============================================================================
std::unique_ptr<juce::XmlElement> noteToXml (const NoteData& note)
{
    auto element = std::make_unique<juce::XmlElement> (key::Note);
    writeNoteAttributes (*element, note);

    // Children of one kind must keep their order, because the reader appends them as they come.
    // The order of the kinds among each other does not matter to it.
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

    // These stops become child elements, unlike colourStops, which are packed into one attribute.
    for (auto& stop : note.exprGradientStops)
    {
        auto& gs = children.add (key::ExprGS);
        setReal32 (gs, key::p, stop.position);
        setColour (gs, key::c, stop.colour);
    }

    children.moveInto (*element);
    return element;
}

// Does not look at the element's own tag, and the second parameter has no effect. Attributes that
// are missing take the defaults given here, such as pitch 60 and velocity 100.
NoteData noteFromXml (const juce::XmlElement& e, int /*flags*/)
{
    NoteData note;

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
    note.bendMode = readEnum (e, key::bm, toInt (BendMode::global), toInt (BendMode::global), toInt (BendMode::manual));
    note.pressureEdited = readFlag (e, key::prEd);
    note.slideEdited = readFlag (e, key::slEd);
    note.panEdited = readFlag (e, key::paEd);

    note.stackGroup = readInt (e, key::sgrp, 0, 0, intMax);
    note.attachKey = readInt (e, key::atk, 0, 0, intMax);
    note.attachedTo = readInt (e, key::att, 0, 0, intMax);
    note.attachFollowsPitch = readFlag (e, key::atp);
    note.attachStretches = readFlag (e, key::ats);

    readRatio (e, note);
    readLook (e, note);

    // Children may come in any mix of kinds. Unknown tags match no branch and are passed over, and
    // LFOs, layers and stops beyond their caps are dropped while the loop goes on.
    for (auto* child : e.getChildIterator())
    {
        auto& tag = child->getTagName();

        if (tag == key::PP.toString())
            appendPoint (note.pitchPoints, *child, pitchRange, maxPointsPerList);
        else if (tag == key::PR.toString())
            appendPoint (note.pressurePoints, *child, laneRange, maxPointsPerList);
        else if (tag == key::SL.toString())
            appendPoint (note.slidePoints, *child, laneRange, maxPointsPerList);
        else if (tag == key::PN.toString())
            appendPoint (note.panPoints, *child, laneRange, maxPointsPerList);
        else if (tag == key::Lfo.toString())
        {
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
            // The layer is read against the note's length, so the length attribute has to be read
            // before the children.
            if ((int) note.exprLayers.size() < maxLayersPerNote)
                note.exprLayers.push_back (layerFromXml (*child, note.length));
        }
        else if (tag == key::Chop.toString())
        {
            // If there are several Chop children, the last one wins.
            note.hasChop = true;
            note.chop = chopFromXml (*child);
        }
        else if (tag == key::ExprGS.toString())
        {
            // Kept in document order; there is no sorting as in colourStopsFromText.
            if ((int) note.exprGradientStops.size() < maxColourStops)
                note.exprGradientStops.push_back (
                    { (float) readReal (*child, key::p, 0.0, 0.0, 1.0), readColour (*child, key::c, 0xff000000u) });
        }
    }

    // Runs after the loop because points of one list may be scattered among the other children.
    // The counts below are taken afterwards, so they describe the lists as the note keeps them.
    finishPoints (note.pitchPoints);
    finishPoints (note.pressurePoints);
    finishPoints (note.slidePoints);
    finishPoints (note.panPoints);

    auto pitchCount = (int) note.pitchPoints.size();

    for (auto& lfo : note.lfos)
        fixAnchorPair (lfo.ai0, lfo.ai1, pitchCount);

    // Each LFO is checked against its own lane: one on the slide lane with 3 slide points gets a
    // count of 3, however many pressure points there are.
    for (auto& lfo : note.exprLfos)
        fixAnchorPair (lfo.ai0, lfo.ai1, (int) laneOfType (note, lfo.type).size());

    if (note.hasChop)
        fixAnchorPair (note.chop.ra0, note.chop.ra1, pitchCount);

    return note;
}

//==============================================================================
std::unique_ptr<juce::XmlElement> notesToXml (const std::vector<NoteData>& notes)
{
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

// A null element gives an empty list, the same result as an element without children.
std::vector<NoteData> notesFromXml (const juce::XmlElement* notesElement)
{
    std::vector<NoteData> notes;

    if (notesElement == nullptr)
        return notes;

    for (auto* child : notesElement->getChildIterator())
    {
        // Checked before the conversion, so children beyond the limit cost nothing.
        if ((int) notes.size() >= maxNotesPerList)
            break;

        // Text between elements is not a note. Any other child is read as one whatever its tag, so
        // an empty element becomes a note with the default values.
        if (child->isTextElement())
            continue;

        notes.push_back (noteFromXml (*child, 1));
    }

    return notes;
}
