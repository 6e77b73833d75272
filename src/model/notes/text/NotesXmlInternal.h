#pragma once

#include "model/notes/text/NotesXml.h"
#include "model/notes/types/CCAutomationLane.h"
#include "model/notes/types/NoteData.h"

#include <juce_core/juce_core.h>

#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** Shared pieces of the model's XML writers and readers (NotesXml*.cpp and the arrangement's ArrangementXml.cpp
    only).
*/
namespace notesxml
{
//==============================================================================
/** Element and attribute names. */
namespace key
{
// points
inline const juce::Identifier t { "t" }, v { "v" }, hix { "hix" }, hiy { "hiy" }, hox { "hox" }, hoy { "hoy" },
    hb { "hb" }, au { "au" };

// notes
inline const juce::Identifier Notes { "Notes" }, Note { "Note" }, id { "id" }, pitch { "pitch" }, start { "start" },
    len { "len" }, vel { "vel" }, rel { "rel" }, micro { "micro" }, och { "och" }, ghost { "ghost" }, solo { "solo" },
    bm { "bm" }, prEd { "prEd" }, slEd { "slEd" }, paEd { "paEd" }, sgrp { "sgrp" }, atk { "atk" }, att { "att" },
    atp { "atp" }, ats { "ats" }, jik { "jik" }, jif { "jif" }, jin { "jin" }, jid { "jid" }, jiv { "jiv" },
    jix { "jix" }, jim { "jim" }, colA { "colA" }, colB { "colB" }, colStops { "colStops" }, desDef { "desDef" },
    exprCol { "exprCol" }, exprGrad { "exprGrad" }, exprCCLane { "exprCCLane" }, lineW { "lineW" }, opa { "opa" },
    ptCol { "ptCol" }, wSrc { "wSrc" }, wCC { "wCC" }, wRng { "wRng" }, wInv { "wInv" }, vc { "vc" };
inline const juce::Identifier PP { "PP" }, PR { "PR" }, SL { "SL" }, PN { "PN" }, ExprGS { "ExprGS" }, p { "p" },
    c { "c" };

// LFOs
inline const juce::Identifier Lfo { "Lfo" }, ExprLfo { "ExprLfo" }, type { "type" }, t0 { "t0" }, t1 { "t1" },
    p0 { "p0" }, p1 { "p1" }, v0 { "v0" }, v1 { "v1" }, ai0 { "ai0" }, ai1 { "ai1" }, cy { "cy" }, dp { "dp" },
    tied { "tied" }, perp { "perp" }, sa { "sa" }, fe { "fe" }, fo { "fo" }, xe { "xe" }, cs { "cs" }, ce { "ce" },
    ez { "ez" }, ew { "ew" }, ep { "ep" }, ev { "ev" }, evAuto { "evAuto" }, sw { "sw" }, sb { "sb" }, sv { "sv" },
    svAuto { "svAuto" };
inline const juce::Identifier SP { "SP" }, DP { "DP" }, EP { "EP" }, GP { "GP" }, ESP { "ESP" }, EDP { "EDP" },
    EEP { "EEP" }, EAP { "EAP" };

// expression layers
inline const juce::Identifier ExprLayer { "ExprLayer" }, g { "g" }, ln { "ln" }, off { "off" }, ov { "ov" },
    cb { "cb" }, sp { "sp" }, vo { "vo" }, pc { "pc" }, u0 { "u0" }, u1 { "u1" }, lk { "lk" }, pa { "pa" }, pl { "pl" },
    h0 { "h0" }, h1 { "h1" }, kp { "kp" }, ds { "ds" }, ss { "ss" }, ft { "ft" }, lb { "lb" }, lp { "lp" }, ae { "ae" },
    an { "an" }, dr { "dr" }, rl { "rl" };
inline const juce::Identifier XS { "XS" }, XD { "XD" }, XV { "XV" }, XR { "XR" };

// chop
inline const juce::Identifier Chop { "Chop" }, mode { "mode" }, slices { "slices" }, gap { "gap" }, curve { "curve" },
    xw { "xw" }, rlen { "rlen" }, rrate { "rrate" }, rs { "rs" }, re { "re" }, ra0 { "ra0" }, ra1 { "ra1" },
    CSP { "CSP" }, CVP { "CVP" }, CGP { "CGP" }, CSlice { "CSlice" }, CRG { "CRG" }, s { "s" }, e { "e" };

// lanes
inline const juce::Identifier CCLanes { "CCLanes" }, CCLane { "CCLane" }, cc { "cc" }, ch { "ch" }, name { "name" },
    lowLbl { "lowLbl" }, highLbl { "highLbl" }, col { "col" }, def { "def" }, LP { "LP" }, LfoRegion { "LfoRegion" },
    CDP { "CDP" }, CEP { "CEP" };

// states
inline const juce::Identifier States { "States" }, State { "State" }, current { "current" }, next { "next" },
    logged { "logged" };

// notes document
inline const juce::Identifier VelmoraNotes { "VelmoraNotes" }, format { "format" }, app { "app" },
    pattern { "pattern" }, info { "info" }, tempo { "tempo" }, tsNum { "tsNum" }, tsDen { "tsDen" }, count { "count" };
} // namespace key

//==============================================================================
/** Read ranges of one kind of point list. */
struct PointRange
{
    double tMin, tMax, valueMin, valueMax, handleX, handleY;
};

/** Pitch curves and rendered pitch waves. */
static constexpr PointRange pitchRange { 0.0, 1.0, -128.0, 128.0, 4.0, 128.0 };

/** Pressure, slide and pan curves and rendered lane waves. */
static constexpr PointRange laneRange { 0.0, 1.0, 0.0, 1.0, 4.0, 4.0 };

/** Shapes and envelopes. */
static constexpr PointRange shapeRange { 0.0, 1.0, -1000.0, 1000.0, 4.0, 1000.0 };

/** CC lane points and rendered lane-region waves (t is a beat). */
static constexpr PointRange beatRange { 0.0, 1.0e6, 0.0, 1.0, 1.0e6, 4.0 };

//==============================================================================
/** The shortest text that reads back as the same double (negative zero and non-finite give "0"). */
juce::String formatReal (double value);

/** The same for a float. */
juce::String formatReal32 (float value);

/** Eight lower-case hexadecimal digits AARRGGBB. */
juce::String formatColour (std::uint32_t argb);

//==============================================================================
/** Where a writer puts an element's attributes: into an XmlElement, or straight into text. A writer says once
    which attributes an element has and how their values read; both outputs take the same calls, so the element
    and its text always agree.
*/
class AttributeOut
{
public:
    virtual ~AttributeOut() = default;

    /** A value that needs no escaping (numbers, colours, flags). */
    virtual void plain (const juce::Identifier& name, const char* value, size_t length) = 0;

    /** Any text. */
    virtual void text (const juce::Identifier& name, const juce::String& value) = 0;
};

/** Attributes set on an element. */
class ElementAttributes final : public AttributeOut
{
public:
    explicit ElementAttributes (juce::XmlElement& e) noexcept
        : element (e)
    {
    }

    void plain (const juce::Identifier& name, const char* value, size_t length) override;
    void text (const juce::Identifier& name, const juce::String& value) override;

private:
    juce::XmlElement& element;
};

/** Attributes appended to a start tag's text as XmlElement::writeTo writes them (` name="value"`). */
class TextAttributes final : public AttributeOut
{
public:
    explicit TextAttributes (std::string& text) noexcept
        : out (text)
    {
    }

    void plain (const juce::Identifier& name, const char* value, size_t length) override;
    void text (const juce::Identifier& name, const juce::String& value) override;

private:
    std::string& out;
};

void putInt (AttributeOut& out, const juce::Identifier& name, int value);
void putReal (AttributeOut& out, const juce::Identifier& name, double value);
void putReal32 (AttributeOut& out, const juce::Identifier& name, float value);
void putColour (AttributeOut& out, const juce::Identifier& name, std::uint32_t argb);

/** Writes "1". */
void putFlag (AttributeOut& out, const juce::Identifier& name);

/** Writes "1" or "0". */
void putBool (AttributeOut& out, const juce::Identifier& name, bool value);

/** A point's attributes: "t", "v", then the handles, broken and automatic flags that are set. */
void putPointAttributes (AttributeOut& out, const CurvePoint& point);

void setInt (juce::XmlElement& element, const juce::Identifier& name, int value);
void setReal (juce::XmlElement& element, const juce::Identifier& name, double value);
void setReal32 (juce::XmlElement& element, const juce::Identifier& name, float value);
void setColour (juce::XmlElement& element, const juce::Identifier& name, std::uint32_t argb);

/** Writes "1". */
void setFlag (juce::XmlElement& element, const juce::Identifier& name);

/** Writes "1" or "0". */
void setBool (juce::XmlElement& element, const juce::Identifier& name, bool value);

//==============================================================================
/** The finite number at the start of a text (the rules of readNumber; none beyond a double's range). */
bool parseReal (const juce::String& text, double& result);

/** A whole number; a real is truncated toward zero, one beyond the 64-bit range is saturated. */
bool parseInteger (const juce::String& text, juce::int64& result);

/** 8 (or 6, opaque) hexadecimal digits after an optional "#" or "0x", or a signed decimal starting with "-". */
bool parseColour (const juce::String& text, std::uint32_t& result);

//==============================================================================
/** Where a reader finds an element's attributes: an XmlElement, or an element read straight from text. */
class AttributeIn
{
public:
    virtual ~AttributeIn() = default;

    /** The value of the first attribute of that name as UTF-8 (not ending in a zero byte); false when absent. */
    virtual bool find (const juce::Identifier& name, const char*& value, size_t& length) const = 0;

    /** How many attributes there are (names repeated counting each time). */
    virtual size_t count() const = 0;
};

class ElementAttributesIn final : public AttributeIn
{
public:
    explicit ElementAttributesIn (const juce::XmlElement& e) noexcept
        : element (e)
    {
    }

    bool find (const juce::Identifier& name, const char*& value, size_t& length) const override;
    size_t count() const override { return (size_t) element.getNumAttributes(); }

private:
    const juce::XmlElement& element;
};

/** The finite number at the start of the text from begin to end (rules of parseReal). */
bool parseReal (const char* begin, const char* end, double& result);

/** A whole number in the text from begin to end (rules of parseInteger). */
bool parseInteger (const char* begin, const char* end, juce::int64& result);

double readReal (const AttributeIn& in, const juce::Identifier& name, double def, double lo, double hi);
int readInt (const AttributeIn& in, const juce::Identifier& name, int def, int lo, int hi);
int readEnum (const AttributeIn& in, const juce::Identifier& name, int def, int lo, int hi);
bool readFlag (const AttributeIn& in, const juce::Identifier& name, bool def = false);
std::uint32_t readColour (const AttributeIn& in, const juce::Identifier& name, std::uint32_t def);
juce::String readText (const AttributeIn& in, const juce::Identifier& name, int maxChars);
bool hasAttribute (const AttributeIn& in, const juce::Identifier& name);

/** An attribute's value as text; empty when absent. */
juce::String readString (const AttributeIn& in, const juce::Identifier& name);

/** Appends the point of a point element, clamped to range, while the list holds fewer than cap. */
void appendPoint (CurvePointList& points, const AttributeIn& in, const PointRange& range, int cap);

/** An attribute as a real in lo..hi; def when absent, not a number or not finite. */
double readReal (const juce::XmlElement& element, const juce::Identifier& name, double def, double lo, double hi);

/** An attribute as an integer in lo..hi; def when absent or not a number. */
int readInt (const juce::XmlElement& element, const juce::Identifier& name, int def, int lo, int hi);

/** An attribute as an enumeration: def when absent, not a number or outside lo..hi. */
int readEnum (const juce::XmlElement& element, const juce::Identifier& name, int def, int lo, int hi);

/** An attribute as a flag: a non-zero number or "true" is on; def when absent. */
bool readFlag (const juce::XmlElement& element, const juce::Identifier& name, bool def = false);

/** An attribute as a colour; def when absent or not a colour. */
std::uint32_t readColour (const juce::XmlElement& element, const juce::Identifier& name, std::uint32_t def);

/** An attribute's text cut to maxChars characters. */
juce::String readText (const juce::XmlElement& element, const juce::Identifier& name, int maxChars);

//==============================================================================
/** Children collected in order and attached in one go (appending one by one is quadratic). */
class ChildList
{
public:
    juce::XmlElement& add (const juce::Identifier& tag);
    void add (std::unique_ptr<juce::XmlElement> child);

    /** Appends the collected children to parent, after its existing children. */
    void moveInto (juce::XmlElement& parent);

private:
    std::vector<std::unique_ptr<juce::XmlElement>> children;
};

/** One child per point, tagged with the list's name. */
void writePoints (ChildList& children, const juce::Identifier& tag, const CurvePointList& points);

/** Appends the point of a point element, clamped to range, while the list holds fewer than cap. */
void appendPoint (CurvePointList& points, const juce::XmlElement& element, const PointRange& range, int cap);

/** Sorts a list read from a document by t (stable). */
void finishPoints (CurvePointList& points);

/** The same for a note's curve: a curve already in order (an empty one above all) is only read, so that it
    gains no storage of its own.
*/
void finishPoints (SharedCurvePoints& points);

/** The child tags of an LFO's four point lists (pitch LFOs, expression LFOs and lane regions name
    them differently), and the range and cap of its rendered points.
*/
struct LfoPointTags
{
    const juce::Identifier& shape;
    const juce::Identifier& depth;
    const juce::Identifier& speed;
    const juce::Identifier& rendered;
};

/** Writes an LFO's shape, depth, speed and rendered lists, in that order. */
template <typename Lfo>
void writeLfoPoints (ChildList& children, const Lfo& lfo, const LfoPointTags& tags)
{
    writePoints (children, tags.shape, lfo.shape);
    writePoints (children, tags.depth, lfo.depthEnv);
    writePoints (children, tags.speed, lfo.speedEnv);
    writePoints (children, tags.rendered, lfo.renderedPoints);
}

/** Reads an LFO's four point lists from the children of e (other children are ignored), then sorts them. */
template <typename Lfo>
void readLfoPoints (const juce::XmlElement& e, Lfo& lfo, const LfoPointTags& tags, const PointRange& renderedRange,
                    int renderedCap)
{
    for (auto* child : e.getChildIterator())
    {
        auto& tag = child->getTagName();

        if (tag == tags.shape.toString())
            appendPoint (lfo.shape, *child, shapeRange, maxPointsPerList);
        else if (tag == tags.depth.toString())
            appendPoint (lfo.depthEnv, *child, shapeRange, maxPointsPerList);
        else if (tag == tags.speed.toString())
            appendPoint (lfo.speedEnv, *child, shapeRange, maxPointsPerList);
        else if (tag == tags.rendered.toString())
            appendPoint (lfo.renderedPoints, *child, renderedRange, renderedCap);
    }

    finishPoints (lfo.shape);
    finishPoints (lfo.depthEnv);
    finishPoints (lfo.speedEnv);
    finishPoints (lfo.renderedPoints);
}

/** An LFO's span, its two end values (named by its kind: p0/p1 for pitch, v0/v1 for a lane), anchors, cycles,
    depth, tied and the perpendicular flag, in the order every kind of LFO writes them.
*/
template <typename Lfo>
void writeSpan (juce::XmlElement& e, const Lfo& lfo, const juce::Identifier& startValue, double v0,
                const juce::Identifier& endValue, double v1)
{
    setReal (e, key::t0, lfo.t0);
    setReal (e, key::t1, lfo.t1);
    setReal (e, startValue, v0);
    setReal (e, endValue, v1);
    setInt (e, key::ai0, lfo.ai0);
    setInt (e, key::ai1, lfo.ai1);
    setReal (e, key::cy, lfo.cycles);
    setReal (e, key::dp, lfo.depth);
    setBool (e, key::tied, lfo.tied);

    if (lfo.perp)
        setFlag (e, key::perp);
}

/** Reads what writeSpan writes but the end values; the span is clamped to tMin..tMax. */
template <typename Lfo>
void readSpan (const juce::XmlElement& e, Lfo& lfo, double tMin, double tMax)
{
    lfo.t0 = readReal (e, key::t0, 0.0, tMin, tMax);
    lfo.t1 = readReal (e, key::t1, 1.0, tMin, tMax);
    lfo.ai0 = readInt (e, key::ai0, -1, -1, INT_MAX);
    lfo.ai1 = readInt (e, key::ai1, -1, -1, INT_MAX);
    lfo.cycles = readReal (e, key::cy, 2.0, 0.0, 4096.0);
    lfo.depth = readReal (e, key::dp, 2.0, -128.0, 128.0);
    lfo.tied = readFlag (e, key::tied, true);
    lfo.perp = readFlag (e, key::perp);
}

/** Resets an anchor pair to -1 unless both are -1 or 0 <= a0 < a1 < pointCount. */
void fixAnchorPair (int& a0, int& a1, int pointCount) noexcept;

//==============================================================================
// Notes read in parts (NotesXmlNote.cpp), so that a note read straight from text follows the same rules.

/** A note's attributes. */
void readNoteAttributes (const AttributeIn& e, NoteData& note);

/** What a child element of a note is: a point or gradient stop ("flat": only its attributes count), an LFO,
    layer or chop (read from a tree), or anything else (ignored).
*/
enum class NoteChildKind
{
    pitchPoint,
    pressurePoint,
    slidePoint,
    panPoint,
    gradientStop,
    nested,
    other
};

NoteChildKind noteChildKind (const char* tag, size_t length) noexcept;

/** Reads a flat child into the note; false for the other kinds. */
bool readFlatNoteChild (NoteData& note, NoteChildKind kind, const AttributeIn& child);

/** Sorts the note's point lists and checks its anchors once all children are read. */
void finishNote (NoteData& note);

//==============================================================================
// LFOs, layers and chops (NotesXmlShapes.cpp)
std::unique_ptr<juce::XmlElement> pitchLfoToXml (const NoteLfo& lfo);
NoteLfo pitchLfoFromXml (const juce::XmlElement& element);

std::unique_ptr<juce::XmlElement> exprLfoToXml (const ExprLfo& lfo);
ExprLfo exprLfoFromXml (const juce::XmlElement& element);

std::unique_ptr<juce::XmlElement> layerToXml (const ExprLayer& layer);

/** Renders the layer through the store's hook when it has no rendered points but a shape. */
ExprLayer layerFromXml (const juce::XmlElement& element, double noteLength);

std::unique_ptr<juce::XmlElement> chopToXml (const NoteChop& chop);
NoteChop chopFromXml (const juce::XmlElement& element);

/** The controller code of a lane element, when it is storable. */
bool readLaneCode (const juce::XmlElement& element, int& cc);
} // namespace notesxml

} // namespace velmora::model
