/*
 * Turns held notes into an arpeggio by laying a step grid over their common time span.
 * arpeggiateNotes picks one sounding note per grid position through patternIndex and collects the
 * picks as ArpStep records. These become either separate notes, built on makeArpNote and
 * optionally given curves by sampleNoteCurvesInto, or one long note from makeGlideNote whose pitch
 * curve visits the steps. The records point into a sorted copy of the input, which must stay
 * unchanged until the output is built.
 */
#include "model/tools/ArpEngine.h"

#include "model/tools/NoteSortOrders.h"

#include <algorithm>
#include <random>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace
{
struct ArpStep
{
    double start = 0.0;
    double length = 0.0;
    const NoteData* source = nullptr;
    int octave = 0;
    int velocity = 100;
};

// Maps the running step count to a place in a cycle of notes times octaves. For a cycle of 4,
// pattern 0 gives 0 1 2 3, pattern 1 gives 3 2 1 0, pattern 2 gives 0 1 2 3 2 1 before it repeats,
// and pattern 3 mirrors that as 3 2 1 0 1 2.
int patternIndex (int pattern, std::uint32_t counter, int cycle, std::mt19937& generator)
{
    if (cycle < 2)
        return 0;

    const auto e = (std::uint32_t) cycle;
    const std::uint32_t f = std::max (1u, 2 * e - 2);
    std::int64_t c = 0;

    switch (pattern)
    {
        case 0:
            c = counter % e;
            break;
        case 1:
            c = (std::int64_t) e - 1 - counter % e;
            break;
        case 2:
        case 3:
        {
            const std::uint32_t j = counter % f;
            const std::int64_t up = j < e ? j : f - j;
            c = pattern == 2 ? up : (std::int64_t) e - 1 - up;
            break;
        }
        // Alternates between the two ends and works inwards: a cycle of 5 gives 0 4 1 3 2.
        case 4:
        {
            const std::uint32_t r = counter % e;
            c = r / 2;
            if (r % 2 == 1)
                c = (std::int64_t) e - 1 - c;
            break;
        }
        case 5:
            c = (std::int64_t) (generator() % e);
            break;
        default:
            c = 0;
            break;
    }

    return (int) std::clamp<std::int64_t> (c, 0, (std::int64_t) e - 1);
}

// Has to be asked of the source note, since makeArpNote empties the layers of the new one. A layer
// or LFO counts only once it has rendered points.
bool laneCarriesExpression (const NoteData& note, int lane)
{
    if (note.isLaneEdited (lane))
        return true;

    for (const auto& layer : note.exprLayers)
        if (layer.target == lane && ! layer.renderedCurve.empty())
            return true;

    for (const auto& lfo : note.exprLfos)
        if (lfo.type == lane && ! lfo.renderedPoints.empty())
            return true;

    return false;
}

double sourcePitchAt (const NoteData& source, double beat)
{
    return source.length < 0.0001 ? 0.0 : source.pitchOffsetAt (beat);
}

NoteData makeGlideNote (const std::vector<ArpStep>& steps, double spanEnd, double stepLength, double glide)
{
    int lo = 1 << 30, hi = -(1 << 30);
    for (const auto& step : steps)
    {
        const int key = step.source->pitch + 12 * step.octave;
        lo = std::min (lo, key);
        hi = std::max (hi, key);
    }

    const auto& first = steps.front();
    NoteData note = makeArpNote (*first.source);
    // The midpoint keeps the bends small both ways: keys 60 and 72 give 66, with offsets -6 and
    // +6. Offsets are later taken from the clamped pitch, so clamping does not shift the resulting
    // keys.
    note.pitch = std::clamp ((lo + hi) / 2, 0, 127);
    note.start = first.start;
    note.length = std::max (spanEnd - first.start, 0.01);
    note.velocity = first.velocity;

    const double g = std::max (std::clamp (glide, 0.0, 1.0) * stepLength, 0.002);
    CurvePointList pitchPoints;

    const auto tOf = [&note] (double beat) { return std::clamp ((beat - note.start) / note.length, 0.0, 1.0); };
    const auto addPitch = [&pitchPoints] (double t, double value)
    {
        // Keeps the times rising: a point at or before the last one moves 0.0001 past it, but not
        // beyond 1.
        if (! pitchPoints.empty() && t <= pitchPoints.back().t)
            t = std::min (pitchPoints.back().t + 0.0001, 1.0);
        pitchPoints.emplace_back (t, value);
    };

    double previousEnd = 0.0, previousValue = 0.0;

    for (std::size_t i = 0; i < steps.size(); ++i)
    {
        const auto& step = steps[i];
        const double k = step.source->pitch + 12 * step.octave - note.pitch;
        const double stepEnd = step.start + step.length;
        const double a = sourcePitchAt (*step.source, step.start);
        const double b = sourcePitchAt (*step.source, stepEnd);

        // Holds the old pitch until the glide begins, which is never before the previous step has
        // ended. With steps of 0.25 and glide 0.5, a step at 0.25 would start its glide at 0.125;
        // if the previous step ends at 0.2, it starts at 0.2.
        if (i > 0)
            addPitch (tOf (std::max (step.start - g, previousEnd)), previousValue);

        addPitch (i == 0 ? 0.0 : tOf (step.start), k + a);
        addPitch (tOf (stepEnd), k + b);
        previousEnd = stepEnd;
        previousValue = k + b;

        const double t = tOf (step.start);
        note.pressurePoints.emplace_back (t, step.source->pressureAt (step.start));
        note.slidePoints.emplace_back (t, step.source->slideAt (step.start));
        note.panPoints.emplace_back (t, step.source->panAt (step.start));
    }

    if (pitchPoints.back().t < 1.0)
        pitchPoints.emplace_back (1.0, previousValue);
    pitchPoints.front().t = 0.0;
    pitchPoints.back().t = 1.0;
    note.pitchPoints = std::move (pitchPoints);

    for (int lane = 0; lane < 3; ++lane)
    {
        bool edited = false;
        for (const auto& step : steps)
            edited = edited || laneCarriesExpression (*step.source, lane);
        note.setLaneEdited (lane, edited);

        auto& points = note.lanePoints (lane);
        if (points.empty())
            continue;
        if (points.front().t > 0.0)
        {
            auto copy = points.front();
            copy.t = 0.0;
            points.insert (points.begin(), copy);
        }
        if (points.back().t < 1.0)
        {
            auto copy = points.back();
            copy.t = 1.0;
            points.push_back (copy);
        }
    }

    return note;
}
} // namespace

// Fields not reset here carry over from the source, the lane-edited flags among them, so callers
// must set those flags to suit the curves they add.
NoteData makeArpNote (const NoteData& source)
{
    NoteData note = source;
    note.id = -1;
    note.pitchPoints.clear();
    note.pressurePoints.clear();
    note.slidePoints.clear();
    note.panPoints.clear();
    note.lfos.clear();
    note.exprLayers.clear();
    note.stackGroup = 0;
    note.hasChop = false;
    note.chop = NoteChop();
    return note;
}

// Takes nine evenly spaced samples. With wholeShape the source's full curve is squeezed into the
// new note; otherwise just the part under the step is read, so a step at 1 of length 0.25 samples
// its middle at beat 1.125. Points are appended, so the target's lists must start empty.
void sampleNoteCurvesInto (const NoteData& source, double start, double length, bool wholeShape, NoteData& target)
{
    CurvePointList pitch;
    double largest = 0.0;

    for (int i = 0; i <= 8; ++i)
    {
        const double t = i / 8.0;
        double beat = 0.0, value = 0.0;

        if (wholeShape)
        {
            beat = source.start + t * source.length;
            value = source.pitchOffsetAtT (t);
        }
        else
        {
            beat = start + t * length;
            value = sourcePitchAt (source, beat);
        }

        target.pressurePoints.emplace_back (t, source.pressureAt (beat));
        target.slidePoints.emplace_back (t, source.slideAt (beat));
        target.panPoints.emplace_back (t, source.panAt (beat));
        pitch.emplace_back (t, value);
        largest = std::max (largest, std::abs (value));
    }

    if (largest > 0.005)
        target.pitchPoints = std::move (pitch);
}

std::vector<NoteData> arpeggiateNotes (const std::vector<NoteData>& sources, const ArpSettings& settings,
                                       ArpReport* report)
{
    if (sources.empty() || ! (settings.rate > 0.0))
        return {};

    double stepLength = settings.rate;
    if (settings.rateMode == 1)
        stepLength *= 1.5;
    else if (settings.rateMode == 2)
        stepLength *= 2.0 / 3.0;

    double spanStart = sources.front().start, spanEnd = sources.front().start + sources.front().length;
    for (const auto& note : sources)
    {
        spanStart = std::min (spanStart, note.start);
        spanEnd = std::max (spanEnd, note.start + note.length);
    }

    std::vector<NoteData> sorted (sources);
    std::sort (sorted.begin(), sorted.end(), NoteOrders::byPitchThenMicro);

    std::mt19937 generator ((std::uint32_t) settings.seed);
    const int octaves = std::clamp (settings.octaves, 1, 4);
    const double swing = std::clamp (settings.swing, 0.0, 0.66);
    std::uint32_t counter = 0;

    std::vector<ArpStep> steps;
    std::vector<const NoteData*> held;
    held.reserve (sorted.size());

    int stepIndex = 0;
    for (; stepIndex < maxArpSteps; ++stepIndex)
    {
        // Multiplying instead of adding up keeps rounding errors from growing along the grid.
        const double q = spanStart + stepIndex * stepLength;
        if (! (q < spanEnd - 0.001))
            break;

        held.clear();
        // The 0.001 tolerance lets a note that starts a rounding error late still count, while a
        // note from 0 to 1 is no longer held at 1.
        for (const auto& note : sorted)
            if (note.start <= q + 0.001 && q + 0.001 < note.start + note.length)
                held.push_back (&note);

        // The counter stays put over a gap, so the pattern and the swing resume where they left
        // off.
        if (held.empty())
            continue;

        const int n = (int) held.size();
        const int cycle = n * octaves;
        const int c = patternIndex (settings.pattern, counter, cycle, generator);

        // Delays every second counted step. The delay is also taken off the length, so the step's
        // end stays in place: rate 0.25, swing 0.5 and gate 0.8 give a delay of 0.0625 and a
        // length of 0.1375.
        const double delay = counter % 2 == 1 ? swing * stepLength * 0.5 : 0.0;
        const double start = q + delay;
        const double length = std::min (spanEnd - start, std::max (stepLength * settings.gate, 0.01) - delay);

        // The counter must advance here too. If it stayed odd, the next step would get the same
        // delay and could be dropped for the same reason, and so on.
        if (length < 0.01)
        {
            ++counter;
            continue;
        }

        ArpStep step;
        step.start = start;
        step.length = length;
        // With 3 held notes and 2 octaves, place 4 is the second note, one octave up.
        step.source = held[(std::size_t) (c % n)];
        step.octave = c / n;

        const int v = step.source->velocity;
        // Mode 2 accents the first step of each cycle: velocity 110 becomes 127 there and 98
        // elsewhere.
        if (settings.velocityMode == 1)
            step.velocity = 100;
        else if (settings.velocityMode == 2)
            step.velocity = counter % (std::uint32_t) cycle == 0 ? std::min (v + 25, 127) : std::max (v - 12, 1);
        else
            step.velocity = v;

        steps.push_back (step);
        ++counter;
    }

    const bool capped = stepIndex >= maxArpSteps && spanStart + stepIndex * stepLength < spanEnd - 0.001;
    if (report != nullptr)
    {
        report->capped = capped;
        report->message = capped ? "The arpeggio stops after " + juce::String (maxArpSteps)
                                       + " steps: choose a slower rate or fewer notes."
                                 : juce::String();
    }

    // makeGlideNote reads the first step, so it must not be called with an empty list.
    if (steps.empty())
        return {};

    if (settings.outputMode == 3)
        return { makeGlideNote (steps, spanEnd, stepLength, settings.glide) };

    std::vector<NoteData> result;
    result.reserve (steps.size());

    for (const auto& step : steps)
    {
        NoteData note = makeArpNote (*step.source);
        note.pitch = std::clamp (step.source->pitch + 12 * step.octave, 0, 127);
        note.start = step.start;
        note.length = step.length;
        note.velocity = step.velocity;

        if (settings.outputMode == 1 || settings.outputMode == 2)
        {
            sampleNoteCurvesInto (*step.source, step.start, step.length, settings.outputMode == 2, note);
            for (int lane = 0; lane < 3; ++lane)
                note.setLaneEdited (lane, laneCarriesExpression (*step.source, lane));
        }
        else
        {
            // makeArpNote emptied the curves but copied these flags, so they are cleared to match.
            note.pressureEdited = note.slideEdited = note.panEdited = false;
        }

        result.push_back (std::move (note));
    }

    return result;
}

} // namespace velmora::model
