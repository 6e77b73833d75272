/*
 * Compares the note model's LFOs, chops, layers and lanes, copies chops, and reads values out of
 * gap curves, expression layers and controller lanes. The comparisons are exact and go member by
 * member, rendered curves included, so two objects with equal settings still differ while their
 * rendered results do. A member added to one of these types must be added to its comparison by
 * hand, or a change to it goes unnoticed. The value readers return a usable fallback when their
 * curves are empty.
 */
#include "model/notes/curves/CurveEval.h"
#include "model/notes/types/CCAutomationLane.h"
#include "model/notes/types/ExprLayer.h"
#include "model/notes/types/ExprLfo.h"
#include "model/notes/types/Maths.h"
#include "model/notes/types/ModelHelpers.h"
#include "model/notes/types/NoteChop.h"
#include "model/notes/types/NoteLfo.h"

#include <cmath>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace
{
/** A curve's value by straight segments only (handles ignored). */
double evalLinear (const CurvePointList& pts, double x) noexcept
{
    if (pts.empty())
        return 0.0;

    // Written as a negated comparison so that a NaN x also ends here, with the first value.
    if (! (x > pts.front().t))
        return pts.front().value;

    if (x >= pts.back().t)
        return pts.back().value;

    // The first segment that holds x wins. Where two points share a time, as in a vertical step, x
    // at exactly that time takes the value before the step.
    for (size_t i = 0; i + 1 < pts.size(); ++i)
    {
        const auto& a = pts[i];
        const auto& b = pts[i + 1];

        if (a.t <= x && x <= b.t)
        {
            const double w = b.t - a.t;
            // A segment narrower than 1e-4 gives its start value instead of dividing by a width
            // near 0. Otherwise, points (0, 1) and (0.5, 0) give 1 - 1 x 0.5 = 0.5 at x = 0.25.
            return w < 1e-4 ? a.value : a.value + (b.value - a.value) * ((x - a.t) / w);
        }
    }

    // Reached only when the time of a point after the first is NaN; otherwise some segment holds
    // an x that lies between the ends.
    return 0.0;
}
} // namespace

//==============================================================================
bool NoteLfo::operator== (const NoteLfo& o) const
{
    // The single values come before the curves, so most differences are found without walking a
    // list.
    return t0 == o.t0 && t1 == o.t1 && p0 == o.p0 && p1 == o.p1 && ai0 == o.ai0 && ai1 == o.ai1 && cycles == o.cycles
           && depth == o.depth && tied == o.tied && perp == o.perp && speedAnchor == o.speedAnchor
           && followEnd == o.followEnd && followOffset == o.followOffset && xe == o.xe && cs == o.cs && ce == o.ce
           && ez == o.ez && edges == o.edges && shape == o.shape && depthEnv == o.depthEnv && speedEnv == o.speedEnv
           && renderedPoints == o.renderedPoints;
}

bool ExprLfo::operator== (const ExprLfo& o) const
{
    return type == o.type && t0 == o.t0 && t1 == o.t1 && v0 == o.v0 && v1 == o.v1 && ai0 == o.ai0 && ai1 == o.ai1
           && cycles == o.cycles && depth == o.depth && tied == o.tied && perp == o.perp && xe == o.xe && cs == o.cs
           && ce == o.ce && ez == o.ez && edges == o.edges && shape == o.shape && depthEnv == o.depthEnv
           && speedEnv == o.speedEnv && renderedPoints == o.renderedPoints;
}

//==============================================================================
namespace
{
CurvePointList copyOfCurve (const CurvePointList& points) { return points.empty() ? CurvePointList() : points; }
} // namespace

// The three curves are tested for empty in place, so that the copy of an unchopped note calls nothing for them.
NoteChop::NoteChop (const NoteChop& other)
    : mode (other.mode)
    , slices (other.slices)
    , gap (other.gap)
    , followCurve (other.followCurve)
    , exprWhole (other.exprWhole)
    , speedEnv (copyOfCurve (other.speedEnv))
    , velocityEnv (copyOfCurve (other.velocityEnv))
    , gapEnv (copyOfCurve (other.gapEnv))
    , slicePositions (other.slicePositions)
    , rhythmRanges (other.rhythmRanges)
    , rhythmLength (other.rhythmLength)
    , rhythmRate (other.rhythmRate)
    , rangeStart (other.rangeStart)
    , rangeEnd (other.rangeEnd)
    , ra0 (other.ra0)
    , ra1 (other.ra1)
{
}

// Declaring a copy constructor stops the compiler from adding moves by itself; without these two,
// moving a chop would copy its lists. They work on all members, so a new member needs no change
// here.
NoteChop::NoteChop (NoteChop&&) noexcept = default;
NoteChop& NoteChop::operator= (NoteChop&&) noexcept = default;

NoteChop& NoteChop::operator= (const NoteChop& other)
{
    // The copy is built in full before it is moved in, so if an allocation throws, this chop stays
    // as it was. Going through the copy constructor also keeps the list of members to copy in one
    // place.
    if (this != &other)
        *this = NoteChop (other);

    return *this;
}

//==============================================================================
double NoteChop::gapAt (double x) const
{
    if (gapEnv.size() <= 1)
        return gap;

    // The curve can shrink the gap but not widen it, as its factor is limited to 0..1. With a gap
    // of 0.1 and a curve from 1 down to 0.5, the middle gives 0.1 x 0.75 = 0.075.
    return gap * clamp01 (evalLinear (gapEnv, x));
}

bool NoteChop::operator== (const NoteChop& o) const
{
    return mode == o.mode && slices == o.slices && gap == o.gap && followCurve == o.followCurve
           && exprWhole == o.exprWhole && speedEnv == o.speedEnv && velocityEnv == o.velocityEnv && gapEnv == o.gapEnv
           && slicePositions == o.slicePositions && rhythmRanges == o.rhythmRanges && rhythmLength == o.rhythmLength
           && rhythmRate == o.rhythmRate && rangeStart == o.rangeStart && rangeEnd == o.rangeEnd && ra0 == o.ra0
           && ra1 == o.ra1;
}

//==============================================================================
int ExprLayer::velocityValue() const
{
    // Only the curve's value at 0 counts towards the velocity. An empty curve stands for 0, which
    // leaves the base unchanged when adding or scaling but gives the lowest velocity, 1, when
    // replacing.
    const double v = renderedCurve.empty() ? 0.0 : evalPitchCurve (renderedCurve, 0.0);
    // A base of 0 or below counts as unset and becomes 100. The division brings it to the curve's
    // scale, where 1 is velocity 127.
    const double b = (baseVelocity <= 0 ? 100.0 : (double) baseVelocity) / 127.0;

    double r;

    // Any mode other than add or replace scales the base by 1 + v. With base 100 and v = 0.2, add
    // gives 125, replace 25 and scaling 120.
    if (combine == toInt (ExprCombine::add))
        r = v + b;
    else if (combine == toInt (ExprCombine::replace))
        r = v;
    else
        r = (v + 1.0) * b;

    // clamp01 lets NaN through, and converting NaN to int is undefined, so a result that is not
    // finite becomes 0 first and ends as velocity 1.
    const double scaled = clamp01 (std::isfinite (r) ? r : 0.0) * 127.0;
    const int rounded = (int) std::nearbyint (scaled); // half to even under the default rounding mode
    // The lower limit is 1 because a MIDI note-on with velocity 0 means note-off.
    return rounded < 1 ? 1 : (rounded > 127 ? 127 : rounded);
}

bool ExprLayer::operator== (const ExprLayer& o) const
{
    return group == o.group && target == o.target && disabled == o.disabled && baseVelocity == o.baseVelocity
           && velocity == o.velocity && combine == o.combine && spread == o.spread && byOrder == o.byOrder
           && perStack == o.perStack && from == o.from && to == o.to && lockToNote == o.lockToNote
           && phraseStart == o.phraseStart && phraseLength == o.phraseLength && homeFrom == o.homeFrom
           && homeTo == o.homeTo && keyPitch == o.keyPitch && partFrom == o.partFrom && partTo == o.partTo
           && depthEnvSpan == o.depthEnvSpan && speedEnvSpan == o.speedEnvSpan && depth == o.depth && cycles == o.cycles
           && fit == o.fit && length == o.length && loop == o.loop && atEnd == o.atEnd && anchor == o.anchor
           && direction == o.direction && shape == o.shape && depthEnv == o.depthEnv && speedEnv == o.speedEnv
           && renderedCurve == o.renderedCurve && renderedLength == o.renderedLength;
}

//==============================================================================
bool CCLaneLfo::operator== (const CCLaneLfo& o) const
{
    return t0 == o.t0 && t1 == o.t1 && v0 == o.v0 && v1 == o.v1 && ai0 == o.ai0 && ai1 == o.ai1 && cycles == o.cycles
           && depth == o.depth && tied == o.tied && perp == o.perp && shape == o.shape && depthEnv == o.depthEnv
           && speedEnv == o.speedEnv && renderedPoints == o.renderedPoints;
}

double CCAutomationLane::valueAt (double beat) const
{
    // Regions go before the lane's own points, in list order, and both ends are inclusive: where
    // two regions meet, the earlier one in the list gives the value. A region with nothing
    // rendered is passed over, so the lane's points show through. The rendered points are read at
    // the lane's beat, not at an offset from the region's start.
    for (const auto& region : regions)
        if (! region.renderedPoints.empty() && region.t0 <= beat && beat <= region.t1)
            return evalLaneCurve (region.renderedPoints, beat);

    if (! points.empty())
        return evalLaneCurve (points, beat);

    // Tested before the clamp, so an infinite default gives the middle, 0.5, rather than an end of
    // the range.
    return std::isfinite (defaultValue) ? clamp01 (defaultValue) : 0.5;
}

// A lane without a name of its own follows its controller number: 1 shows "Modulation Wheel", 3
// shows "CC3".
juce::String CCAutomationLane::displayName() const { return name.isNotEmpty() ? name : controllerName (cc); }

bool CCAutomationLane::operator== (const CCAutomationLane& o) const
{
    // The id counts too, so a duplicated lane that was given a new id is not equal to its source.
    return id == o.id && cc == o.cc && channel == o.channel && name == o.name && lowLabel == o.lowLabel
           && highLabel == o.highLabel && colour == o.colour && defaultValue == o.defaultValue && points == o.points
           && regions == o.regions;
}

} // namespace velmora::model
