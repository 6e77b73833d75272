/*
 * Resolves a note's width setting once, in the constructor, into a kind and what that kind needs:
 * a fixed value, a pitch scale or a pointer to a CC lane. valueAt then reads the source at a point
 * of the note and applies clamp, inversion and range in that order. A source with nothing to show
 * leaves the kind at none, and valueAt returns 1 without applying inversion or range.
 */
#include "ui/roll/design/NoteWidthSource.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// The lane number is the source's distance from NoteExprSource::pressure, so pressure, slide and
// pan have to stay in that order in the enum.
bool laneHasShape (const NoteData& note, int lane)
{
    const CurvePointList& points = lane == 0 ? note.pressurePoints : lane == 1 ? note.slidePoints : note.panPoints;
    if (note.isLaneEdited (lane) && points.size() >= 2)
        return true;

    if (note.hasExprLayer (lane))
        return true;

    for (const auto& lfo : note.exprLfos)
        if (lfo.type == lane)
            return true;

    return false;
}
} // namespace

NoteWidthSource::NoteWidthSource (const NoteData& n, const std::vector<CCAutomationLane>& lanes)
    : note (n)
{
    const auto source = static_cast<NoteExprSource> (note.widthSource);

    switch (source)
    {
        case NoteExprSource::velocity:
            kind = NoteExprSource::velocity;
            fixedValue = note.velocity / 127.0;
            break;

        case NoteExprSource::releaseVelocity:
            kind = NoteExprSource::releaseVelocity;
            fixedValue = note.releaseVelocity / 127.0;
            break;

        case NoteExprSource::pitch:
        {
            double largest = 0.0;

            for (const auto& p : note.pitchPoints)
                if (std::isfinite (p.value))
                    largest = std::max (largest, std::abs (p.value));

            for (const auto& lfo : note.lfos)
                for (const auto& p : lfo.renderedPoints)
                    if (std::isfinite (p.value))
                        largest = std::max (largest, std::abs (p.value));

            // A peak of 0.01 or less keeps the kind at none, so valueAt never divides by a scale
            // near zero. Points at -2 and 1 give a scale of 2, and an offset of -1 then reads as
            // 0.5.
            if (largest > 0.01)
            {
                kind = NoteExprSource::pitch;
                scale = largest;
            }
            break;
        }

        case NoteExprSource::pressure:
        case NoteExprSource::slide:
        case NoteExprSource::pan:
            if (laneHasShape (note, toInt (source) - toInt (NoteExprSource::pressure)))
                kind = source;
            break;

        case NoteExprSource::ccLane:
            for (const auto& l : lanes)
            {
                // A matching lane without points is passed over, which leaves the kind at none.
                if (l.id == note.widthCCLane && ! l.points.empty())
                {
                    lane = &l;
                    kind = NoteExprSource::ccLane;
                    break;
                }
            }
            break;

        case NoteExprSource::none:
        default:
            break;
    }
}

double NoteWidthSource::valueAt (double t) const
{
    if (kind == NoteExprSource::none)
        return 1.0;

    // std::clamp would let a NaN through, so a non-finite position is read as the note's start.
    t = std::isfinite (t) ? std::clamp (t, 0.0, 1.0) : 0.0;
    double v = 1.0;

    switch (kind)
    {
        case NoteExprSource::velocity:
        case NoteExprSource::releaseVelocity:
            v = fixedValue;
            break;
        case NoteExprSource::pitch:
            v = std::abs (note.pitchOffsetAt (note.start + t * note.length)) / scale;
            break;
        case NoteExprSource::pressure:
        case NoteExprSource::slide:
        case NoteExprSource::pan:
            v = note.laneValueAtT (toInt (kind) - toInt (NoteExprSource::pressure), t);
            break;
        case NoteExprSource::ccLane:
            v = lane != nullptr ? lane->valueAt (note.start + t * note.length) : 0.5;
            break;
        case NoteExprSource::none:
        default:
            break;
    }

    v = std::isfinite (v) ? std::clamp (v, 0.0, 1.0) : 1.0;

    if (note.widthInvert)
        v = 1.0 - v;

    // The floor is added after the inversion, so an inverted note keeps its least thickness too:
    // 0.2 inverted is 0.8, and range 1 makes it 0.5 + 0.5 x 0.8 = 0.9.
    const double floor = note.widthRange == 1 ? 0.5 : note.widthRange == 2 ? 0.75 : 0.0;
    return floor + (1.0 - floor) * v;
}

} // namespace velmora::ui
