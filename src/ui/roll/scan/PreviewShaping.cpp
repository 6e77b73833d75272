/*
 * Shapes extracted notes into roll notes in two passes over the result. The first finds the
 * highest velocity and the loudest level, which set the quiet-note floor and the top of the
 * pressure scale. The second builds the pitch, timing and pressure of one note at a time and only
 * queues its dense curves. The queued curves are then fitted in one batch and written back by note
 * index, so the output must keep its order until that is done.
 */
#include "ui/roll/scan/PreviewShaping.h"

#include "model/notes/curves/CurveEval.h"
#include "model/notes/curves/CurveFit.h"
#include "model/notes/curves/PitchLfoDetect.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Two points, at t 0 and t 1, hold one value over the whole note.
CurvePointList flatCurve (double value) { return { CurvePoint (0.0, value), CurvePoint (1.0, value) }; }

/** Queues a curve's samples to be fitted; the fit comes back into the same curve. */
void queueFit (std::vector<CurveFitJob>& jobs, std::vector<std::pair<size_t, SharedCurvePoints NoteData::*>>& targets,
               size_t noteIndex, SharedCurvePoints NoteData::*curve, const CurvePointList& points, double seconds,
               const CurveFitSettings& settings)
{
    CurveFitJob job;
    job.samples.reserve (points.size());

    for (const auto& p : points)
        job.samples.push_back ({ p.t, p.value });

    job.durationSeconds = seconds;
    job.settings = settings;
    jobs.push_back (std::move (job));
    // Grows in step with jobs: entry j names the note and the curve that take the fit of job j.
    targets.push_back ({ noteIndex, curve });
}
} // namespace

std::vector<NoteData> shapeExtractedNotes (const velmora::engine::extract::ExtractionResult& result,
                                           const PreviewShaping& shaping, double bendRangeSemitones,
                                           const std::function<int (int)>& snapPitch,
                                           const std::function<double (double)>& snapBeat,
                                           std::vector<std::string>& warnings, CurveFitCache* cache)
{
    // A share that is not finite counts as 0, so it cannot spread through the sums below.
    const auto unit = [] (double v) { return std::isfinite (v) ? std::clamp (v, 0.0, 1.0) : 0.0; };
    const double keepBends = unit (shaping.keepBends), ignoreQuiet = unit (shaping.ignoreQuiet);
    const double quantize = unit (shaping.quantize), pressureAmount = unit (shaping.pressureFromLoudness);

    int maxVelocity = 1;
    double maxDb = -120.0;

    for (const auto& note : result.notes)
    {
        maxVelocity = std::max (maxVelocity, note.velocity);

        for (const auto& level : note.levelCurve)
            if (std::isfinite (level.levelDb))
                maxDb = std::max (maxDb, level.levelDb);
    }

    // The factor 0.95 lets the loudest note through even at a full share: with a top velocity of
    // 100, ignoreQuiet 1 gives a floor of 95 and 0.4 gives 38.
    const long floor = std::lround (maxVelocity * ignoreQuiet * 0.95);
    double maxBend = 0.0;

    CurveFitSettings pitchFit;
    pitchFit.minTolerance = 0.05;
    pitchFit.prominence = 0.1;
    CurveFitSettings pressureFit;
    pressureFit.minTolerance = 3.0 / 127.0;
    pressureFit.prominence = 6.0 / 127.0;
    pressureFit.clampToUnit = true;

    std::vector<NoteData> out;
    out.reserve (result.notes.size());
    std::vector<CurveFitJob> fits;
    std::vector<std::pair<size_t, SharedCurvePoints NoteData::*>> fitTargets;

    for (const auto& source : result.notes)
    {
        if (source.velocity < floor)
            continue;

        NoteData note;
        note.pitch = std::clamp (source.pitch, 0, 127);
        note.start = std::isfinite (source.startBeat) ? std::max (0.0, source.startBeat) : 0.0;
        note.length = std::isfinite (source.lengthBeats) ? std::max (source.lengthBeats, 0.001) : 0.001;
        note.velocity = std::clamp (source.velocity, 1, 127);
        note.micro = 0.0;

        // The pitch curve, relative to the note's centre unless its tuning is kept
        const double centre = source.centreCents();
        const double keep = shaping.keepTuning ? centre : 0.0;

        if (keepBends > 0.005 && source.pitchCurve.size() >= 2)
        {
            note.pitchPoints.reserve (source.pitchCurve.size() + 2);

            for (const auto& p : source.pitchCurve)
            {
                // Only the movement around the centre is scaled; a kept centre is added back
                // whole. With cents 60, centre 20 and keepBends 0.5 this is (40 * 0.5 + 20) / 100
                // = 0.4 semitones.
                const double value = ((p.cents - centre) * keepBends + keep) / 100.0;
                note.pitchPoints.push_back (
                    CurvePoint (std::clamp (p.x, 0.0, 1.0), std::isfinite (value) ? value : 0.0));
                maxBend = std::max (maxBend, std::abs (note.pitchPoints.back().value));
            }

            sortByT (note.pitchPoints);

            // The curve has to span the whole note, so the first value is held back to t 0 and the
            // last one on to t 1. Both steps rely on the sort above.
            if (note.pitchPoints.front().t > 0.0)
            {
                auto first = note.pitchPoints.front();
                first.t = 0.0;
                note.pitchPoints.insert (note.pitchPoints.begin(), first);
            }

            if (note.pitchPoints.back().t < 1.0)
            {
                auto last = note.pitchPoints.back();
                last.t = 1.0;
                note.pitchPoints.push_back (last);
            }
        }
        else
        {
            note.pitchPoints = flatCurve (0.0);
            // Without a bend curve the kept tuning goes into micro, at most half a semitone either
            // way: a centre of 30 cents gives 0.3.
            note.micro = std::isfinite (keep) ? std::clamp (keep / 100.0, -0.5, 0.5) : 0.0;
        }

        if (shaping.snapToKey && snapPitch)
            note.pitch = std::clamp (snapPitch (note.pitch), 0, 127);

        if (quantize > 0.0 && snapBeat)
        {
            // The end stays in place while the start moves, so the length takes up the difference.
            // Start 1.1, length 0.5, grid beat 1.0 and quantize 0.5 give start 1.05 and length
            // 0.55.
            const double end = note.start + note.length;
            const double start = note.start + (snapBeat (note.start) - note.start) * quantize;
            note.start = start;
            note.length = std::max (end - start, 0.001);
        }

        // Pressure from the loudness, hung from the loudest level of the whole result
        bool pressureFromLevels = false;

        if (pressureAmount > 0.005 && source.levelCurve.size() >= 2)
        {
            note.pressurePoints.reserve (source.levelCurve.size());

            for (const auto& level : source.levelCurve)
            {
                // The top 36 dB map to 0..1. With maxDb -6 a level of -24 gives 0.5; an amount of
                // 0.6 then lifts it to 0.5 * 0.6 + 0.4 = 0.7, so a smaller amount stays closer to
                // full pressure.
                const double v = std::isfinite (level.levelDb)
                                     ? std::clamp ((level.levelDb - (maxDb - 36.0)) / 36.0, 0.0, 1.0)
                                     : 0.0;
                note.pressurePoints.push_back (
                    CurvePoint (std::clamp (level.x, 0.0, 1.0), v * pressureAmount + (1.0 - pressureAmount)));
            }

            note.pressureEdited = true;
            pressureFromLevels = true;
        }

        if (note.pressurePoints.empty())
            note.pressurePoints = flatCurve (1.0);

        if (note.slidePoints.empty())
            note.slidePoints = flatCurve (0.5);

        if (note.panPoints.empty())
            note.panPoints = flatCurve (0.5);

        if (shaping.fitCurves)
        {
            const double seconds = note.length * shaping.secondsPerBeat;
            bool pitchDone = false;

            // A curve that became LFOs is simplified here and must not be queued as well, or the
            // fit would overwrite it.
            if (shaping.vibratoAsLfo && note.pitchPoints.size() >= 16
                && detectPitchLfos (note, LfoDetectParams::strong()) > 0)
            {
                note.rawCapture = true;
                note.simplifyPitchCurve (false, 0, 0.0, 0.5, 0.5, true);
                pitchDone = true;
            }

            // The note is appended at the end of this pass, so out.size() is already the index it
            // will have.
            if (! pitchDone && note.pitchPoints.size() >= 3)
                queueFit (fits, fitTargets, out.size(), &NoteData::pitchPoints, note.pitchPoints, seconds, pitchFit);

            if (pressureFromLevels && note.pressurePoints.size() >= 3)
                queueFit (fits, fitTargets, out.size(), &NoteData::pressurePoints, note.pressurePoints, seconds,
                          pressureFit);
        }

        out.push_back (std::move (note));
    }

    // All the notes' curves fitted at once
    fitCurves (fits, cache);

    for (size_t j = 0; j < fits.size(); ++j)
        out[fitTargets[j].first].*fitTargets[j].second = toCurvePoints (fits[j].fitted);

    // maxBend includes the kept tuning offset, and the small margin lets a bend of exactly the
    // range pass.
    if (maxBend > bendRangeSemitones + 1.0e-9)
        warnings.push_back ("a note bends " + std::to_string (std::lround (maxBend * 100.0))
                            + " cents, beyond the synth's " + std::to_string (std::lround (bendRangeSemitones * 100.0))
                            + " - lower Keep bends or raise the bend range");

    return out;
}

} // namespace velmora::ui
