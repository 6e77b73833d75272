/*
 * Evaluates a note's curves at a beat or a position, and edits, cuts and copies the data behind
 * them. Beats pass through tAtBeat to become a position 0..1; pitch then comes from a pitch LFO's
 * rendered points or the pitch points, while the three lane readers share laneValueAtT, which
 * picks a base value and hands it to applyExprLayers. These readers work from points that were
 * rendered beforehand, so an LFO or layer without them leaves the value alone. The remaining
 * methods shift a note in pitch, cut its expression for another note, and handle its ratio text,
 * look and equality.
 */
#include "model/notes/types/NoteData.h"

#include "model/notes/curves/CurveEval.h"
#include "model/notes/curves/ExprLayerRender.h"
#include "model/notes/types/Maths.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace
{
// Zero is raised to 1 because a MIDI note-on with velocity 0 acts as a note-off.
inline int clampVelocity (int v) noexcept { return v < 1 ? 1 : (v > 127 ? 127 : v); }
} // namespace

//==============================================================================
double NoteData::tAtBeat (double beat) const noexcept
{
    // The negated comparison also sends a NaN length to 0. With origin 4 and length 2, beat 5
    // gives 0.5 and beat 9 is clamped to 1.
    if (! (length > 0.0) || ! std::isfinite (length) || ! std::isfinite (beat))
        return 0.0;

    return clamp01 ((beat - curveOrigin()) / length);
}

double NoteData::pitchOffsetAt (double beat) const
{
    // Negated like this, the test turns away a NaN length as well as a tiny one.
    if (! (length >= 1e-4))
        return 0.0;

    return pitchOffsetAtT (tAtBeat (beat));
}

double NoteData::pitchOffsetAtT (double t) const
{
    t = std::isfinite (t) ? clamp01 (t) : 0.0;

    // The first LFO in list order whose span holds t wins, both ends of the span included. Its
    // points are read at the note's own t, not at a position within the LFO.
    for (const auto& lfo : lfos)
        if (! lfo.renderedPoints.empty() && lfo.t0 <= t && t <= lfo.t1)
            return evalPitchCurve (lfo.renderedPoints, t);

    return evalPitchCurve (pitchPoints, t);
}

// Sources are tried in order: a rendered lane LFO holding t, then the lane's points, then the
// lane's default. Layers are applied afterwards, whichever source gave the value.
double NoteData::laneValueAtT (int lane, double t, bool withLayers) const
{
    t = std::isfinite (t) ? clamp01 (t) : 0.0;
    double v = laneDefaultValue (lane);
    bool fromLfo = false;

    for (const auto& lfo : exprLfos)
    {
        if (lfo.type == lane && ! lfo.renderedPoints.empty() && lfo.t0 <= t && t <= lfo.t1)
        {
            v = evalLaneCurve (lfo.renderedPoints, t);
            fromLfo = true;
            break;
        }
    }

    // A flag is needed because an LFO may give the same value as the default, so v alone can't
    // tell whether one was found.
    if (! fromLfo)
    {
        const auto& pts = lanePoints (lane);

        if (! pts.empty())
            v = evalLaneCurve (pts, t);
    }

    if (withLayers && ! exprLayers.empty())
        v = applyExprLayers (lane, t, v);

    return v;
}

double NoteData::pressureAt (double beat, bool withLayers) const
{
    return laneValueAtT (toIndex (ExprLane::pressure), tAtBeat (beat), withLayers);
}

double NoteData::slideAt (double beat, bool withLayers) const
{
    return laneValueAtT (toIndex (ExprLane::slide), tAtBeat (beat), withLayers);
}

double NoteData::panAt (double beat, bool withLayers) const
{
    return laneValueAtT (toIndex (ExprLane::pan), tAtBeat (beat), withLayers);
}

// Expects t already finite and within 0..1, as laneValueAtT passes it.
double NoteData::applyExprLayers (int lane, double t, double value) const
{
    double v = std::isfinite (value) ? value : 0.0;

    for (const auto& layer : exprLayers)
    {
        if (layer.target != lane || layer.disabled || layer.renderedCurve.empty())
            continue;

        const double c = evalPitchCurve (layer.renderedCurve, t);
        const double r = rawLayerValue (layer.combine, v, c);
        // Each layer works on the clamped result of the one before, so their order matters. From
        // 0.5, adding 0.7 gives 1.2, held at 1.0; scaling by a curve value of -0.5 then gives 0.5,
        // where the unclamped sum would have given 0.6. A non-finite result leaves the value as it
        // was.
        v = clamp01 (std::isfinite (r) ? r : v);
    }

    return v;
}

bool NoteData::hasExprLayer (int lane) const noexcept
{
    // This is the same test applyExprLayers uses to skip layers, so the two must change together.
    for (const auto& layer : exprLayers)
        if (layer.target == lane && ! layer.disabled && ! layer.renderedCurve.empty())
            return true;

    return false;
}

SharedCurvePoints& NoteData::lanePoints (int lane) noexcept
{
    switch (static_cast<ExprLane> (lane))
    {
        case ExprLane::slide:
            return slidePoints;
        case ExprLane::pan:
            return panPoints;
        case ExprLane::pressure:
        case ExprLane::velocity:
        default:
            // Velocity and unknown lane numbers fall back to pressure, so a caller passing one of
            // them edits the pressure points.
            return pressurePoints;
    }
}

const SharedCurvePoints& NoteData::lanePoints (int lane) const noexcept
{
    // The switch only picks a member and writes nothing, so the const version can reuse it and
    // return the result as const.
    return const_cast<NoteData&> (*this).lanePoints (lane);
}

bool NoteData::isLaneEdited (int lane) const noexcept
{
    if (lane == toIndex (ExprLane::slide))
        return slideEdited;

    if (lane == toIndex (ExprLane::pan))
        return panEdited;

    // The fallback to pressure matches lanePoints, which keeps a lane's flag and its points
    // paired; setLaneEdited does the same.
    return pressureEdited;
}

void NoteData::setLaneEdited (int lane, bool edited) noexcept
{
    if (lane == toIndex (ExprLane::slide))
        slideEdited = edited;
    else if (lane == toIndex (ExprLane::pan))
        panEdited = edited;
    else
        pressureEdited = edited;
}

// The first usable velocity layer decides alone; unlike lane layers, later ones are not chained
// onto it.
int NoteData::velocityAt (double t, double factor) const
{
    if (! std::isfinite (factor))
        factor = 1.0;

    for (const auto& layer : exprLayers)
    {
        if (layer.target != toIndex (ExprLane::velocity) || layer.disabled || layer.renderedCurve.empty())
            continue;

        // The layer starts from its own baseVelocity, or 100 when that isn't positive, and not
        // from the note's velocity. Base 100 with factor 1 is about 0.787; an adding layer at 0.1
        // makes it 0.887, which comes out as velocity 113.
        const double b = (layer.baseVelocity > 0 ? (double) layer.baseVelocity : 100.0) / 127.0 * factor;
        const double v = evalPitchCurve (layer.renderedCurve, std::isfinite (t) ? clamp01 (t) : 0.0);
        const double r = rawLayerValue (layer.combine, b, v);
        const double scaled = clamp01 (std::isfinite (r) ? r : 0.0) * 127.0;
        return clampVelocity ((int) std::nearbyint (scaled));
    }

    if (factor == 1.0)
        return clampVelocity (velocity);

    const double scaled = (double) velocity * factor;
    // The product is limited before rounding so that a huge factor can't exceed what an int holds.
    // Velocity 100 with factor 2 gives 200, then 127.
    return clampVelocity (std::isfinite (scaled) ? (int) std::lround (std::clamp (scaled, -1.0e6, 1.0e6)) : velocity);
}

void NoteData::refreshVelocityLayer()
{
    for (auto& layer : exprLayers)
    {
        if (layer.target != toIndex (ExprLane::velocity))
            continue;

        // The layer's velocity and the note's are written together so that they agree. Only the
        // first velocity layer counts, and without one the note's velocity stays as it is.
        layer.velocity = layer.velocityValue();
        velocity = layer.velocity;
        return;
    }
}

int NoteData::getCurvePitch (int rule) const
{
    if (rule == toInt (BendMode::manual) || pitchPoints.empty())
        return 0;

    double v;

    if (rule == toInt (BendMode::first))
    {
        v = evalPitchCurve (pitchPoints, 0.0);
    }
    else if (rule == toInt (BendMode::last))
    {
        v = evalPitchCurve (pitchPoints, 1.0);
    }
    else
    {
        // Rules global and middle both arrive here. The result is the midpoint between the lowest
        // and highest sample, not the average: a curve spanning 0 to 5 gives 2.5, which rounds to
        // 3.
        double lo = evalPitchCurve (pitchPoints, 0.0);
        double hi = lo;

        for (int i = 1; i <= 64; ++i)
        {
            const double s = evalPitchCurve (pitchPoints, i / 64.0);
            lo = std::min (lo, s);
            hi = std::max (hi, s);
        }

        v = (hi + lo) * 0.5;
    }

    if (! std::isfinite (v))
        return 0;

    return (int) std::round (std::clamp (v, -1000.0, 1000.0));
}

bool NoteData::transposeBy (int n)
{
    // Compared without forming pitch + n, which a shift near the int limits would overflow
    if (n == 0 || n < -pitch || n > 127 - pitch)
        return false;

    pitch += n;

    // Every stored offset is relative to the note's pitch and must move the other way. Going from
    // 60 to 67, a point at 2 becomes -5, and both sound at 62.
    for (auto& p : pitchPoints)
        p.value -= n;

    for (auto& lfo : lfos)
    {
        lfo.p0 -= n;
        lfo.p1 -= n;

        // pitchOffsetAtT reads these points in place of the pitch points inside an LFO's span, so
        // they need the same shift.
        for (auto& p : lfo.renderedPoints)
            p.value -= n;
    }

    return true;
}

// Pieces are added to target's lists while source's are being walked, so the two must be different
// notes. What target already holds is kept.
void NoteData::copyExpressionForRange (const NoteData& source, double a, double b, NoteData& target)
{
    const double span = b - a;

    // A NaN b makes span NaN and fails this test too. The lower limit also keeps the divisions by
    // span further down well defined.
    if (! std::isfinite (a) || ! (span >= 1e-9))
        return;

    for (const auto& layer : source.exprLayers)
    {
        // The range test relies on pressure, slide and pan being consecutive in ExprLane. Disabled
        // layers are copied too and stay disabled.
        if (layer.target < toIndex (ExprLane::pressure) || layer.target > toIndex (ExprLane::pan)
            || layer.renderedCurve.size() <= 1)
            continue;

        ExprLayer piece = layer;
        piece.renderedCurve = sliceCurve (layer.renderedCurve, a, b);

        // The piece shows this part of the shape when it is rendered again.
        const double shareWidth = layer.to - layer.from;
        const double partWidth = layer.partTo - layer.partFrom;
        // The cut is mapped into the layer's own window, so a piece can be cut again. With a
        // window of 0.2..0.8, cutting 0.5..1 leaves 0.5..0.8.
        piece.from = layer.from + a * shareWidth;
        piece.to = layer.from + b * shareWidth;
        piece.partFrom = layer.partFrom + a * partWidth;
        piece.partTo = layer.partFrom + b * partWidth;
        piece.renderedLength = source.length * span;
        target.exprLayers.push_back (std::move (piece));
    }

    for (const auto& lfo : source.exprLfos)
    {
        // An LFO that merely touches the cut is left out, and so is one of zero width, which would
        // divide by zero in the cycle count.
        if (! (lfo.t0 < b && lfo.t1 > a) || ! (lfo.t1 > lfo.t0))
            continue;

        const double from = std::max (lfo.t0, a);
        const double to = std::min (lfo.t1, b);

        ExprLfo piece = lfo;
        piece.t0 = (from - a) / span;
        piece.t1 = (to - a) / span;
        piece.ai0 = piece.ai1 = -1;
        // Cycles shrink with the share of the span that is kept. An LFO over 0.2..0.6 with 8
        // cycles, cut to 0.5..1, keeps 0.1 of 0.4, so it has 2 cycles and lies at 0..0.2 of the
        // piece.
        piece.cycles = lfo.cycles * (to - from) / (lfo.t1 - lfo.t0);
        piece.xe = piece.xe || from > lfo.t0 || to < lfo.t1;
        piece.cs = piece.cs || from > lfo.t0;
        piece.ce = piece.ce || to < lfo.t1;

        CurvePointList inside;

        if (lfo.renderedPoints.size() >= 2)
            for (const auto& p : sliceCurve (lfo.renderedPoints, a, b))
                if (p.t >= piece.t0 - 1e-9 && p.t <= piece.t1 + 1e-9)
                    inside.push_back (p);

        piece.renderedPoints = std::move (inside);
        target.exprLfos.push_back (std::move (piece));
    }
}

//==============================================================================
void NoteData::setRatioExpr (const juce::String& text)
{
    const auto trimmed = text.trim();
    const char* utf8 = trimmed.toRawUTF8();
    size_t n = std::strlen (utf8);

    if (n == 0)
    {
        ratioExpr.clear();
        return;
    }

    char* bytes = ratioExpr.edit();
    // Clearing the whole buffer removes the tail of a longer earlier text and leaves a zero after
    // the new one, where getRatioExpr stops.
    std::memset (bytes, 0, (size_t) ratioExprCapacity);

    if (n > (size_t) ratioExprCapacity - 1)
    {
        // The byte at n is the first one dropped. With 46 ASCII bytes and then a three-byte
        // character, byte 47 is a continuation byte, so n backs up to 46 and the whole character
        // goes.
        n = (size_t) ratioExprCapacity - 1;

        // Never keep half a character: back up to the lead byte of the character that was cut.
        while (n > 0 && (((unsigned char) utf8[n]) & 0xC0) == 0x80)
            --n;
    }

    std::memcpy (bytes, utf8, n);
}

juce::String NoteData::getRatioExpr() const
{
    const char* bytes = ratioExpr.data();
    size_t n = 0;

    while (n < (size_t) ratioExprCapacity && bytes[n] != 0)
        ++n;

    return juce::String::fromUTF8 (bytes, (int) n);
}

void NoteData::setRatio (int num, int den, double value, const juce::String& text)
{
    ratioNum = num >= 1 ? num : 1;
    ratioDen = den >= 1 ? den : 1;
    // NaN, infinite, zero and negative values are all stored as 0, which leaves the numerator and
    // denominator in force.
    setRatioValue (std::isfinite (value) && value > 0.0 ? value : 0.0);
    setRatioExpr (text);
}

//==============================================================================
void NoteData::copyLookFrom (const NoteData& other)
{
    ghosted = other.ghosted;
    solo = other.solo;
    channel = other.channel;
    vc = other.vc;
    customColours = other.customColours;
    colourTop = other.colourTop;
    colourBottom = other.colourBottom;
    colourStops = other.colourStops;
    designDefault = other.designDefault;
    pointColourOn = other.pointColourOn;
    pointColour = other.pointColour;
    lineWidth = other.lineWidth;
    exprColourSource = other.exprColourSource;
    exprGradientIndex = other.exprGradientIndex;
    exprGradientStops = other.exprGradientStops;
    exprCCLane = other.exprCCLane;
    widthSource = other.widthSource;
    widthCCLane = other.widthCCLane;
    widthRange = other.widthRange;
    widthInvert = other.widthInvert;
}

// Unlike copyLookFrom, this carries opacity but leaves vc, the point colour and the width fields
// alone, so a new look field needs a decision in both.
void NoteData::copyLook (const NoteData& other)
{
    ghosted = other.ghosted;
    solo = other.solo;
    channel = other.channel;
    customColours = other.customColours;
    colourTop = other.colourTop;
    colourBottom = other.colourBottom;
    colourStops = other.colourStops;
    designDefault = other.designDefault;
    lineWidth = other.lineWidth;
    opacity = other.opacity;
    exprColourSource = other.exprColourSource;
    exprGradientIndex = other.exprGradientIndex;
    exprGradientStops = other.exprGradientStops;
    exprCCLane = other.exprCCLane;
}

bool NoteData::operator== (const NoteData& o) const
{
    // Numbers are compared exactly, and id and the unsaved gateEnd, originStart and rawCapture
    // count too, so copies that differ only in id are unequal.
    return id == o.id && pitch == o.pitch && micro == o.micro && start == o.start && length == o.length
           && velocity == o.velocity && releaseVelocity == o.releaseVelocity && channel == o.channel
           && ghosted == o.ghosted && solo == o.solo && bendMode == o.bendMode && pitchPoints == o.pitchPoints
           && pressurePoints == o.pressurePoints && slidePoints == o.slidePoints && panPoints == o.panPoints
           && pressureEdited == o.pressureEdited && slideEdited == o.slideEdited && panEdited == o.panEdited
           && lfos == o.lfos && exprLfos == o.exprLfos && exprLayers == o.exprLayers && hasChop == o.hasChop
           && chop == o.chop && stackGroup == o.stackGroup && attachKey == o.attachKey && attachedTo == o.attachedTo
           && attachFollowsPitch == o.attachFollowsPitch && attachStretches == o.attachStretches
           && ratioKey == o.ratioKey && ratioFrom == o.ratioFrom && ratioNum == o.ratioNum && ratioDen == o.ratioDen
           && getRatioValue() == o.getRatioValue() && getRatioExpr() == o.getRatioExpr()
           && ratioFromEarlier == o.ratioFromEarlier && customColours == o.customColours && colourTop == o.colourTop
           && colourBottom == o.colourBottom && colourStops == o.colourStops && designDefault == o.designDefault
           && exprColourSource == o.exprColourSource && exprGradientIndex == o.exprGradientIndex
           && exprGradientStops == o.exprGradientStops && exprCCLane == o.exprCCLane && lineWidth == o.lineWidth
           && opacity == o.opacity && pointColourOn == o.pointColourOn && pointColour == o.pointColour
           && widthSource == o.widthSource && widthCCLane == o.widthCCLane && widthRange == o.widthRange
           && widthInvert == o.widthInvert && vc == o.vc && gateEnd == o.gateEnd && originStart == o.originStart
           && rawCapture == o.rawCapture;
}

} // namespace velmora::model
