/*
 * Turns the time and value lists recorded for a live note into the curves of a stored note. Points
 * are thinned as they are appended, then converted together once the note's length is known. A
 * lane is written only if its flag asks for it and its values leave the resting position, so an
 * untouched lane keeps what the note had.
 */
#include "processor/plugin/midi/MidiCapture.h"

#include "processor/plugin/midi/RecordedPointRule.h"

#include <cmath>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

void MidiCapture::appendRecordedPoint (std::vector<RecordedNote::Point>& points, double time, double value,
                                       double minTimeStep, double minValueChange)
{
    appendRecordedPointTo (points, &RecordedNote::Point::time, time, value, minTimeStep, minValueChange, 24000);
}

void MidiCapture::applyRecordedCurves (const RecordedNote& recorded, NoteData& note, double length, bool withPitch,
                                       bool withPressure, bool withSlide, bool withPan, bool withChannel)
{
    const auto toCurvePoint = [&] (const RecordedNote::Point& p)
    {
        CurvePoint c;
        // Times become fractions of the note: with a start of 2.0 and a length of 4.0, a point at
        // 3.0 lands at 0.25. Points outside the note are clamped to its ends, and a length of zero
        // puts them at 0.
        c.t = length > 0.0 ? juce::jlimit (0.0, 1.0, (p.time - recorded.startTime) / length) : 0.0;
        c.value = p.value;
        return c;
    };

    const auto anyDiffers = [] (const std::vector<RecordedNote::Point>& pts, double centre, double tolerance)
    {
        for (const auto& p : pts)
            if (std::abs (p.value - centre) > tolerance)
                return true;

        return false;
    };

    const auto fill = [&] (const std::vector<RecordedNote::Point>& pts, CurvePointList& curve)
    {
        curve.clear();

        for (const auto& p : pts)
            curve.push_back (toCurvePoint (p));
    };

    // Channels 1 and 16 leave the note's own channel as it was.
    if (withChannel && recorded.channel >= 2 && recorded.channel <= 15)
        note.channel = recorded.channel;

    bool wroteCurve = false;

    if (withPitch && anyDiffers (recorded.pitch, 0.0, 0.005))
    {
        // Unlike fill, this adds to the points the note already holds.
        for (const auto& p : recorded.pitch)
            note.pitchPoints.push_back (toCurvePoint (p));

        wroteCurve = true;
    }

    if (withPressure)
    {
        // Pressure rests at 0 rather than at a centre, so one value above 0.01 is enough to keep
        // the whole lane.
        bool any = false;

        for (const auto& p : recorded.pressure)
            any = any || p.value > 0.01;

        if (any)
        {
            fill (recorded.pressure, note.pressurePoints);
            note.pressureEdited = true;
            wroteCurve = true;
        }
    }

    // Slide rests at 0.5: a lane that stays between 0.495 and 0.505 sets neither points nor the
    // edited flag.
    if (withSlide && anyDiffers (recorded.slide, 0.5, 0.01))
    {
        fill (recorded.slide, note.slidePoints);
        note.slideEdited = true;
        wroteCurve = true;
    }

    if (withPan && anyDiffers (recorded.pan, 0.5, 0.01))
    {
        fill (recorded.pan, note.panPoints);
        note.panEdited = true;
        wroteCurve = true;
    }

    // A live curve was written: the note's curves are a raw capture that still needs reducing and polishing.
    if (wroteCurve)
        note.rawCapture = true;
}

} // namespace velmora::processor
