#pragma once

#include "model/notes/types/Maths.h"

#include "model/notes/types/CurvePoint.h"

#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** How an expression layer combines its curve with the lane value under it. */
enum class ExprCombine
{
    scale = 0, ///< (c + 1) x value
    add = 1, ///< c + value
    replace = 2 ///< c
};

/** One Expression-tool shape on one note.

    The shape settings describe the shape; renderedCurve is the shape rendered across the note
    (t 0..1) for a note of renderedLength beats. The comments give the key each field is stored under.
*/
struct ExprLayer
{
    int group = 0; ///< "g": > 0 a group id; < 0 on a stack mate showing a mate's group; 0 none
    int target = 0; ///< "ln": 0 pressure, 1 slide, 2 pan, 3 velocity
    bool disabled = false; ///< the layer is switched off
    int baseVelocity = -1; ///< "ov": the velocity the shape works on; <= 0 means 100
    int velocity = -1; ///< resulting velocity on the velocity lane (not stored)
    int combine = toInt (ExprCombine::scale); ///< "cb": ExprCombine; any other value means scale
    int spread = 1; ///< "sp": 0 each note, 1 across the phrase, 2 across pitch
    bool byOrder = false; ///< "vo"
    bool perStack = false; ///< "pc"
    double from = 0.0; ///< "u0": this note's slice of the phrase, 0..1
    double to = 1.0; ///< "u1"
    bool lockToNote = false; ///< "lk"
    double phraseStart = 0.0; ///< "pa": beats (written when phraseLength > 1e-9)
    double phraseLength = 0.0; ///< "pl"
    double homeFrom = -1e9; ///< "h0"
    double homeTo = -1e9; ///< "h1"
    double keyPitch = -1000.0; ///< "kp": < -500 means none
    double partFrom = 0.0; ///< "p0"
    double partTo = 1.0; ///< "p1"
    int depthEnvSpan = 0; ///< "ds": 0 match, 1 each note, 2 phrase
    int speedEnvSpan = 0; ///< "ss"
    double depth = 1.0; ///< "dp"
    double cycles = 1.0; ///< "cy"
    int fit = 0; ///< "ft": 0 stretch, 1 time
    double length = 0.25; ///< "lb": cycle length in beats with time fit
    bool loop = false; ///< "lp"
    bool atEnd = false; ///< "ae"
    int anchor = 0; ///< "an": 0 bottom, 1 middle, 2 top
    int direction = 0; ///< "dr": 0 both, 1 boost, 2 cut

    CurvePointList shape; ///< "XS"
    CurvePointList depthEnv; ///< "XD"
    CurvePointList speedEnv; ///< "XV"

    CurvePointList renderedCurve; ///< the shape across the note, t 0..1
    double renderedLength = 0.0; ///< the note length in beats renderedCurve was made for

    ExprLayer() = default;

    /** A velocity 1..127 from the rendered curve's value at t 0 combined with baseVelocity. */
    int velocityValue() const;

    bool operator== (const ExprLayer& o) const;
    bool operator!= (const ExprLayer& o) const { return ! (*this == o); }
};

/** What the Expression tool left on a note that the store shows in place of the note's own layers
    when it copies notes for undo, redo or a document.
*/
struct ExprToolMark
{
    std::vector<ExprLayer> layers;
    int unshapedVelocity = -1; ///< the velocity before the shape, -1 none
    int shapedVelocity = -1; ///< the velocity the shape gave, -1 none
};

/** The settings of one Expression shape, as the tool and the renderers use them. */
struct ShapeSpec
{
    int target = 0; ///< 0 pressure, 1 slide, 2 pan, 3 velocity
    int spread = 1; ///< 0 each note, 1 across the phrase, 2 across pitch
    int combine = toInt (ExprCombine::replace); ///< 0 scale, 1 add, 2 replace
    double depth = 1.0;
    double cycles = 1.0;
    CurvePointList shape;
    CurvePointList depthEnv;
    CurvePointList speedEnv;
    int depthEnvSpan = 0; ///< 0 match, 1 each note, 2 phrase
    int speedEnvSpan = 0;
    int fit = 0; ///< 0 stretch, 1 time
    double length = 0.25; ///< beats
    bool loop = false;
    bool atEnd = false;
    bool lockToNote = false;
    bool fitToNotes = false;
    int anchor = 0; ///< 0 bottom, 1 middle, 2 top
    int direction = 0; ///< 0 both, 1 boost, 2 cut
    bool byOrder = false;
    bool perStack = false;

    ShapeSpec() = default;

    /** The settings a layer was made from; every enumeration is clamped into its range. */
    explicit ShapeSpec (const ExprLayer& layer);

    /** True when the shape leaves its target unchanged: never in replace mode; otherwise when every
        rendered point has value and handle heights within 1e-9 of 0 (an empty rendering counts).
    */
    bool isNeutral() const;

    /** The same test as isNeutral. */
    bool isFlat() const { return isNeutral(); }
};

} // namespace velmora::model
