/*
 * Moves note starts onto a groove and back, and accents the odd steps. Time is handled in steps of
 * 1 / divisionsPerBeat beats: grooveStepShift gives the displacement of a step line, and
 * applyGrooveWarp blends between the two lines around a beat. removeGrooveWarp has no formula for
 * the inverse, so it searches for the beat that the forward warp would bring to the given place.
 * applyGrooveToNotes uses both, and an inactive groove leaves everything unchanged.
 */
#include "model/notes/types/GrooveSettings.h"

#include <algorithm>

#include <cmath>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace
{
double nearestInteger (double v) noexcept
{
    return std::round (v); // halves away from zero
}

// C++'s % keeps the sign of k, so steps before beat 0 need the correction: -1 in a cycle of 16
// becomes 15. m must be above 0.
std::int64_t positiveModulo (std::int64_t k, std::int64_t m) noexcept
{
    auto r = k % m;
    return r < 0 ? r + m : r;
}

double stepLength (const GrooveSettings& groove) noexcept
{
    return 1.0 / (double) (groove.divisionsPerBeat < 1 ? 1 : groove.divisionsPerBeat);
}
} // namespace

bool GrooveSettings::isActive() const noexcept
{
    // An accent alone makes the groove active, although it shifts no step.
    return enabled && amount > 0.0001f
           && (! stepOffsets.empty() || std::abs (swing) > 0.0001f || std::abs (accent) > 0.0001f);
}

double grooveStepShift (std::int64_t step, const GrooveSettings& groove) noexcept
{
    const int d = groove.divisionsPerBeat < 1 ? 1 : groove.divisionsPerBeat;
    const double stepsPerCycle = (double) d * groove.cycleBeats;
    const double m = nearestInteger (stepsPerCycle);

    // Only a cycle of a whole number of steps wraps: 4 divisions over 4 beats give 16, so step 17
    // acts as step 1. The upper bound keeps the cast within 64 bits.
    if (m > 0.0 && m < 9.0e18 && std::abs (stepsPerCycle - m) < 1e-9)
        step = positiveModulo (step, (std::int64_t) m);

    // Step offsets replace the swing entirely, even where an offset is 0.
    if (! groove.stepOffsets.empty())
    {
        const auto index = positiveModulo (step, (std::int64_t) groove.stepOffsets.size());
        return (double) groove.stepOffsets[(size_t) index] * (double) groove.amount;
    }

    if (positiveModulo (step, 2) == 1)
        return (double) groove.swing / 3.0 * (double) groove.amount;

    return 0.0;
}

double grooveTightenCurve (double fraction, float tighten) noexcept
{
    if (tighten <= 0.0001f)
        return fraction;

    const double c = (double) std::fmin (tighten, 1.0f) * 2.4 + 1.0;
    const double h = std::tanh (c * 0.5);

    if (h < 1e-9)
        return fraction;

    // Dividing by h pins the ends, so 0, 0.5 and 1 map to themselves and neighbouring steps still
    // meet. With tighten 1, c is 3.4 and 0.25 becomes about 0.13.
    return std::tanh ((fraction - 0.5) * c) * 0.5 / h + 0.5;
}

double applyGrooveWarp (double beat, const GrooveSettings& groove) noexcept
{
    if (! groove.isActive() || ! std::isfinite (beat))
        return beat;

    const double s = stepLength (groove);
    const double u = beat / s;
    const auto k = (std::int64_t) std::floor (u);
    const double f = u - (double) k;
    const double p0 = grooveStepShift (k, groove);
    const double p1 = grooveStepShift (k + 1, groove);

    // The shift runs from p0 at this step line to p1 at the next. With 4 divisions, swing 0.6,
    // amount 1 and no offsets or tighten, beat 0.25 is step 1, shifted by 0.2 steps to beat 0.3.
    return ((double) k + f + p0 + grooveTightenCurve (f, groove.tighten) * (p1 - p0)) * s;
}

double removeGrooveWarp (double beat, const GrooveSettings& groove) noexcept
{
    if (! groove.isActive() || ! std::isfinite (beat))
        return beat;

    const double s = stepLength (groove);
    const double u = beat / s;
    const auto first = (std::int64_t) std::floor (u);

    for (auto k = first - 2; k <= first + 2; ++k)
    {
        const double p0 = grooveStepShift (k, groove);
        const double p1 = grooveStepShift (k + 1, groove);
        const double kd = (double) k;

        // Skips a step whose shifted lines meet or cross, and one whose shifted span doesn't hold
        // u; the 1e-9 slack catches beats on a line.
        if (kd + p0 >= kd + 1.0 + p1 || u < kd + p0 - 1e-9 || u > kd + 1.0 + p1 + 1e-9)
            continue;

        double lo = 0.0, hi = 1.0;

        // Halving 24 times narrows the fraction to about 6e-8 of a step.
        for (int i = 0; i < 24; ++i)
        {
            const double mid = (lo + hi) / 2.0;

            if (u > kd + mid + p0 + (p1 - p0) * grooveTightenCurve (mid, groove.tighten))
                lo = mid;
            else
                hi = mid;
        }

        return (kd + (lo + hi) / 2.0) * s;
    }

    return beat;
}

void applyGrooveToNotes (std::vector<NoteData>& notes, const GrooveSettings& groove, bool remove)
{
    if (! groove.isActive())
        return;

    const int d = groove.divisionsPerBeat < 1 ? 1 : groove.divisionsPerBeat;
    const double stepsPerCycle = nearestInteger ((double) d * groove.cycleBeats);
    const double tail = std::clamp ((double) groove.tail, -1.0, 1.0);
    const double accentSteps = (double) groove.accent * (double) groove.amount * 28.0;

    for (auto& note : notes)
    {
        if (! std::isfinite (note.start))
            continue;

        // The ungrooved start is needed in both directions, so that removal picks the accent step
        // from the same position as applying did.
        const double b = remove ? removeGrooveWarp (note.start, groove) : note.start;

        if (std::abs (groove.accent) >= 1.0e-4f)
        {
            auto step = (std::int64_t) nearestInteger (b * (double) d);

            if (stepsPerCycle > 0.0 && stepsPerCycle < 9.0e18)
                step = positiveModulo (step, (std::int64_t) stepsPerCycle);

            if (positiveModulo (step, 2) == 1)
            {
                const auto change = (int) nearestInteger (accentSteps);
                note.velocity = std::clamp (note.velocity + (remove ? -change : change), 1, 127);
            }
        }

        const double c = applyGrooveWarp (b, groove);

        // At tail 0 the note's end stays put: a start moved from 0.25 to 0.3 shortens a length of
        // 0.5 to 0.45. At tail 1 the length is kept and the end moves along.
        if (tail < 0.9999 && c != b)
        {
            const double push = (1.0 - tail) * (c - b);
            const double length = remove ? note.length + push : note.length - push;

            // A result too short to keep leaves the old length in place.
            if (length > 0.001)
                note.length = length;
        }

        note.start = std::max (0.0, remove ? b : c);
    }
}

} // namespace velmora::model
