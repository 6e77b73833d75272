/*
 * Turns a take's frames into notes in two passes. findSegments first cuts the frame list into
 * voiced stretches, then printVoiceTake works through each stretch inside one batch on the store:
 * it cleans the pitch trace, derives the note number, velocity, pitch curve and lanes, and may cut
 * the stretch into pieces at pitch changes. The cleaning steps build on each other in a fixed
 * order, all rewriting the same per-frame value array, where 0 means that no pitch is known yet.
 * Frames must be in time order and evenly spaced, because one hop length is measured at the start
 * and used for every duration.
 */
#include "ui/roll/playback/VoicePrint.h"

#include "engine/settings/AppSettings.h"
#include "ui/roll/expression/RecordedCurveCleanup.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// The test for starting a segment. It asks for more confidence than voicedInside and uses the on
// gate, so with the default gates of -18 and -26 dB a note starts at -18 but may fade to -26
// before it counts as unvoiced.
bool voicedOutside (const VoiceFrameIn& f, const VoicePrintArgs& a) noexcept
{
    return f.pitch > 20.0f && f.pitch < 120.0f && f.confidence >= 0.4f && f.levelDb >= a.gateOnDb;
}

// The looser test for staying in a segment; printVoiceTake also uses it to decide which frames may
// move the held pitch and count towards the note number.
bool voicedInside (const VoiceFrameIn& f, const VoicePrintArgs& a) noexcept
{
    return f.pitch > 20.0f && f.pitch < 120.0f && f.confidence >= 0.32f && f.levelDb >= a.gateOffDb;
}

// Indices into the take's frame list, so a segment's frame k is frames[first + k].
struct Segment
{
    int first = 0, last = 0; // inclusive
};

/** Where the voice sounds: gaps longer than the tolerance and re-attacks after a dip split it. */
std::vector<Segment> findSegments (const std::vector<VoiceFrameIn>& frames, const VoicePrintArgs& a, int gap, int least)
{
    std::vector<Segment> out;
    bool inside = false, dip = false;
    int start = 0, lastVoiced = 0, unvoiced = 0, dipFrame = 0;
    // The envelope follows the loudest recent amplitude and loses 0.5 % per voiced frame, so a dip
    // is judged against the current loudness and not against an old peak.
    float envelope = 0.0f, dipLow = 0.0f;
    // Reads start by reference, so it has to run before start is moved to the next segment. A run
    // shorter than least frames is dropped.
    const auto close = [&] (int end)
    {
        if (end - start + 1 >= least)
            out.push_back ({ start, end });
    };

    for (int i = 0; i < (int) frames.size(); ++i)
    {
        const auto& f = frames[(size_t) i];

        if (! inside)
        {
            if (voicedOutside (f, a))
            {
                inside = true;
                start = lastVoiced = i;
                envelope = f.amplitude;
                unvoiced = 0;
                dip = false;
            }

            continue;
        }

        const bool voiced = voicedInside (f, a);

        if (voiced)
        {
            // Unvoiced frames leave the envelope as it is, so a short gap does not lower the level
            // that the next voiced frame is compared with.
            envelope = std::max (0.995f * envelope, f.amplitude);
            lastVoiced = i;
            unvoiced = 0;
        }

        // A re-attack: the voiced level dips and comes back
        if (! voiced)
        {
            // Up to gap unvoiced frames stay inside the segment. One more ends it at the last
            // voiced frame, so the silent tail does not lengthen the note.
            if (++unvoiced > gap)
            {
                close (lastVoiced);
                inside = false;
            }

            continue;
        }

        // With an envelope of 0.5 a dip opens below 0.15. If it bottoms out at 0.05, the re-attack
        // needs more than max(0.225, 0.125) = 0.225.
        if (! dip && f.amplitude < 0.3f * envelope)
        {
            dip = true;
            dipLow = f.amplitude;
            dipFrame = i;
        }
        else if (dip)
        {
            if (f.amplitude < dipLow)
            {
                dipLow = f.amplitude;
                dipFrame = i;
            }

            // The second limit asks for a rise of 2.5 times over the lowest point, so a slow
            // wobble near the dip threshold does not split the note.
            if (f.amplitude > std::max (0.45f * envelope, 2.5f * dipLow))
            {
                // The old segment ends at the quietest frame and the new one starts here, where
                // the level is back; the frames between belong to neither.
                close (dipFrame);
                start = lastVoiced = i;
                envelope = f.amplitude;
                dip = false;
                continue;
            }
        }
    }

    // A take that ends while the voice still sounds has met no closing gap, so its last segment is
    // closed here.
    if (inside)
        close (lastVoiced);

    return out;
}

// The list must not be empty. It is taken by value, so sorting leaves the caller's time order
// alone.
double medianOf (std::vector<double> v) // the upper one for an even count
{
    std::sort (v.begin(), v.end());
    return v[v.size() / 2];
}

/** Douglas-Peucker on (t, value) points: the first and last stay, a point farther than tolerance survives. */
void reduce (const std::vector<CurvePoint>& in, size_t a, size_t b, double tolerance, std::vector<bool>& keep)
{
    // No point lies between a and b, which ends the recursion; this also covers a curve of a
    // single point.
    if (b <= a + 1)
        return;

    double worst = -1.0;
    size_t at = a;

    for (size_t i = a + 1; i < b; ++i)
    {
        // Two points at the same t would divide by zero, so the line is then flat at the first
        // value. The distance is measured along the value axis only, so the tolerance is in
        // semitones for the pitch curve.
        const double span = in[b].t - in[a].t;
        const double line =
            span > 0.0 ? in[a].value + (in[b].value - in[a].value) * (in[i].t - in[a].t) / span : in[a].value;
        const double d = std::abs (in[i].value - line);

        if (d > worst)
        {
            worst = d;
            at = i;
        }
    }

    // The point found lies strictly between a and b, so both halves are shorter than the whole.
    // With a tolerance of 0.03, a middle point 0.05 off the line stays and one 0.02 off goes.
    if (worst > tolerance)
    {
        keep[at] = true;
        reduce (in, a, at, tolerance, keep);
        reduce (in, at, b, tolerance, keep);
    }
}
} // namespace

int nearestScalePitch (double pitch, int scaleMask, int keyRoot, bool toScale)
{
    const int r = (int) std::lround (pitch);
    // Only the twelve pitch-class bits count; a mask without any of them would leave no candidate,
    // so it gives plain rounding.
    const int mask = scaleMask & 0x0FFF;

    if (! toScale || mask == 0)
        return r;

    int best = r;
    double bestDistance = 1.0e9;

    // Thirteen neighbouring pitches cover every pitch class, so a mask with at least one bit
    // always yields a result. For 61.4 with the major scale on key root 0, 61 is out of scale, 60
    // is 1.4 away and 62 is 0.6 away, so 62 is returned.
    for (int n = r - 6; n <= r + 6; ++n)
    {
        // The second modulo brings negative differences into 0..11, as n may lie below the key
        // root and the shift needs a non-negative count.
        const int pitchClass = ((n - keyRoot) % 12 + 12) % 12;

        // The strict comparison keeps the lower pitch when two are equally near.
        if (((mask >> pitchClass) & 1) != 0 && std::abs (pitch - n) < bestDistance)
        {
            best = n;
            bestDistance = std::abs (pitch - n);
        }
    }

    return best;
}

int printVoiceTake (NoteSequence& store, const std::vector<VoiceFrameIn>& frames, const VoicePrintArgs& a,
                    const VoicePrintSettings& settings, bool pushUndo)
{
    const int count = (int) frames.size();

    if (count <= 3)
        return 0;

    // Takes the first positive step between neighbours, so repeated beats at the start are passed
    // over. Without any positive step there is no time scale, and nothing is printed.
    double hop = 0.0;

    for (int i = 1; i < count && hop <= 0.0; ++i)
        hop = frames[(size_t) i].beat - frames[(size_t) i - 1].beat;

    if (! (hop > 0.0))
        return 0;

    const double beatsPerSecond = (settings.tempo > 0.0 ? settings.tempo : 120.0) / 60.0;
    const double hopMs = hop / beatsPerSecond * 1000.0;
    // The tolerated gap is 120 ms and the shortest segment 80 ms, both in frames. At 120 BPM with
    // a hop of 0.02 beats (10 ms) that is 12 and 8 frames. In a short take the minimum falls to a
    // third of the frames, but not below two.
    const int gap = std::max (1, (int) std::lround (beatsPerSecond * 0.12 / hop));
    const int least = std::max (2, std::min (count / 3, (int) std::lround (beatsPerSecond * 0.08 / hop)));
    const auto segments = findSegments (frames, a, gap, least);

    if (segments.empty())
        return 0;

    // Comes after the check for segments, so a take without any voice leaves no empty undo step,
    // and before the first note is added.
    if (pushUndo)
        store.pushUndoState();

    int made = 0;
    std::vector<int> madeIds;
    {
        const NoteSequence::ScopedBatch batch (store);

        for (const auto& seg : segments)
        {
            const int n = seg.last - seg.first + 1;
            std::vector<double> value ((size_t) n, 0.0);

            // 1. The pitch trace with its hold and jump rules
            float peak = 0.0f;
            // The held pitch stays 0 until the first usable frame. Unvoiced frames repeat it,
            // which bridges short gaps with a level line.
            double held = 0.0;
            int jumpRun = 0;
            double jumpPrevious = 0.0;

            for (int k = 0; k < n; ++k)
            {
                const auto& f = frames[(size_t) (seg.first + k)];
                peak = std::max (0.995f * peak, f.amplitude);
                const bool loud = f.amplitude >= peak * 0.5f;

                if (voicedInside (f, a))
                {
                    const double p = f.pitch;

                    // Loud means at least half of the slowly falling peak. Quiet frames may not
                    // pull the pitch up by more than 1.5 semitones, since such readings during a
                    // fade would bend the end of the note.
                    if (held > 0.0 && p > held + 1.5 && ! loud)
                    {
                        // a quiet rise keeps the hold
                    }
                    else if (held > 0.0 && std::abs (p - held) > 4.0)
                    {
                        // A leap of over 4 semitones is taken only after three loud frames in
                        // which each is within 1 semitone of the one before. Held at 60, loud
                        // readings of 67.0, 67.2 and 67.1 move the hold to 67.1 at the third; a
                        // stray frame in between restarts the count.
                        jumpRun = (loud && (jumpRun == 0 || std::abs (p - jumpPrevious) <= 1.0)) ? jumpRun + 1 : 0;
                        jumpPrevious = p;

                        if (jumpRun >= 3)
                        {
                            held = p;
                            jumpRun = 0;
                        }
                    }
                    else
                    {
                        jumpRun = 0;
                        // Small moves are followed at once while loud. When quiet, the pitch may
                        // still fall freely but rises by at most 0.05 semitones per frame.
                        held = (held > 0.0 && ! loud) ? std::min (p, held + 0.05) : p;
                    }
                }

                value[(size_t) k] = held;
            }

            // 2. Auto-tune towards the scale, smoothed by its speed
            if (a.autoTuneAmount > 0.001f)
            {
                // The share of the old correction kept per frame. With a 10 ms hop and 40 ms speed
                // it is exp(-0.25) = 0.78, so the correction moves 22 % of the way to its target
                // each frame. The 5 ms floor prevents a division by zero.
                const double keep = std::exp (-hopMs / std::max ((double) a.autoTuneMs, 5.0));
                bool first = true;
                double smoothed = 0.0;

                for (auto& v : value)
                {
                    if (v <= 0.0)
                        continue;

                    const double c = nearestScalePitch (v, a.scaleMask, a.keyRoot, true) - v;
                    // The first pitched frame takes its correction in full, so the note does not
                    // begin out of tune and glide in.
                    smoothed = first ? c : smoothed + (c - smoothed) * (1.0 - keep);
                    first = false;
                    v += a.autoTuneAmount * smoothed;
                }
            }

            // 3. A three-point median, the spike guard and the settled start
            if (n > 2)
            {
                // The medians read from a copy, otherwise each result would feed into the next.
                // Frames next to an unknown pitch keep their value, as a 0 would distort the
                // median.
                const auto raw = value;

                for (int k = 1; k + 1 < n; ++k)
                    if (raw[(size_t) k - 1] > 0.0 && raw[(size_t) k] > 0.0 && raw[(size_t) k + 1] > 0.0)
                        value[(size_t) k] = medianOf ({ raw[(size_t) k - 1], raw[(size_t) k], raw[(size_t) k + 1] });
            }

            // The fastest believable glide is 45 semitones per second, or 0.45 per frame at a 10
            // ms hop. A faster step passes only with a confidence of at least 0.75; otherwise the
            // last kept pitch is repeated.
            const double maxStep = 45.0 * hop / beatsPerSecond;
            double lastKept = 0.0;

            for (int k = 0; k < n; ++k)
            {
                auto& v = value[(size_t) k];

                if (lastKept > 0.0 && v > 0.0 && std::abs (v - lastKept) > maxStep
                    && frames[(size_t) (seg.first + k)].confidence < 0.75f)
                    v = lastKept;

                if (v > 0.0)
                    lastKept = v;
            }

            // The first frames, up to seven, take the pitch of the frame after them, which removes
            // the unsteady onset from both the curve and the note number. The limit of n - 1 keeps
            // the index inside a short segment.
            const int settle = std::min (7, n - 1);

            for (int k = 0; k < settle; ++k)
                value[(size_t) k] = value[(size_t) settle];

            // 4. The note number from the settled pitch
            std::vector<double> sounding;

            // Only frames that were voiced themselves vote on the note number; pitches merely held
            // across a gap do not.
            for (int k = 0; k < n; ++k)
                if (voicedInside (frames[(size_t) (seg.first + k)], a) && value[(size_t) k] > 0.0)
                    sounding.push_back (value[(size_t) k]);

            if (sounding.empty())
                continue;

            const int nv = (int) sounding.size();
            int settledFrom = 0;

            if (nv >= 6)
            {
                // The median of the last third serves as the target pitch. The note counts as
                // settled at the first reading within 0.55 semitones of it, searched in the first
                // 45 %; if there is none, counting starts at that bound. For 20 readings the
                // target comes from index 13 on and the bound is 9, and at least three readings
                // always remain.
                const double s = medianOf ({ sounding.begin() + (2 * nv) / 3, sounding.end() });
                const int bound = std::min (nv - 3, (45 * nv) / 100);
                settledFrom = bound;

                for (int i = 0; i < bound; ++i)
                    if (std::abs (sounding[(size_t) i] - s) <= 0.55)
                    {
                        settledFrom = i;
                        break;
                    }
            }

            const double m = medianOf ({ sounding.begin() + settledFrom, sounding.end() });
            const int base = (int) std::lround (m);

            // 5. Start and length
            const double start = frames[(size_t) seg.first].beat;
            // The last frame lasts one hop too, so the length runs to its end. Skipping tiny
            // lengths below also keeps the later divisions by length valid.
            const double length = frames[(size_t) seg.last].beat + hop - start;

            if (length < 0.01)
                continue;

            NoteData note;
            // The transposition goes into the note number only; the curve is measured from base,
            // so it is the same at any transposition.
            note.pitch = juce::jlimit (0, 127, base + a.transpose);
            note.start = start;
            note.length = length;

            // 7. Velocity from the attack's level and the attack feature just before it
            const int attackFrames =
                std::min (std::max (n, 1), std::max (1, (int) std::ceil (a.attackMs / std::max (hopMs, 1.0))));
            float attackPeak = 0.0f, attackSum = 0.0f;

            for (int k = 0; k < attackFrames; ++k)
            {
                attackPeak = std::max (attackPeak, frames[(size_t) (seg.first + k)].amplitude);
                attackSum += frames[(size_t) (seg.first + k)].amplitude;
            }

            // Blends the attack's peak with its mean, so a single loud frame does not set the
            // velocity alone.
            const float level = 0.65f * attackPeak + 0.35f * attackSum / (float) attackFrames;
            // Maps the velocity floor and ceiling to 0 and 1. With the defaults of -34 and -8 dB,
            // a level of 0.1 is -20 dB, so 14 / 26 = 0.54 and the velocity becomes 80. The first
            // case avoids the logarithm of zero.
            const double loudness =
                level < 1.0e-4f
                    ? 0.0
                    : juce::jlimit (0.0, 1.0,
                                    (std::max (20.0 * std::log10 (level), -60.0) - a.velocityFloorDb)
                                        / std::max ((double) (a.velocityCeilingDb - a.velocityFloorDb), 1.0));
            float attackFeature = 0.0f;
            // Looks back 120 ms before the segment, because an onset can precede the first frame
            // that passes the gate.
            const int before = std::max (1, (int) std::ceil (120.0 / hopMs));

            for (int k = std::max (0, seg.first - before); k < seg.first; ++k)
                attackFeature = std::max (attackFeature, frames[(size_t) k].attackFeature);

            // Any onset counts for at least 0.35, which gives a velocity of 61 even when the level
            // is low; the stronger of loudness and attack wins.
            const double attack = attackFeature > 0.0f ? 0.65 * attackFeature + 0.35 : 0.0;
            note.velocity = juce::jlimit (25, 127, (int) std::lround (std::max (loudness, attack) * 102.0 + 25.0));

            // 9. The pitch curve, reduced
            if (! a.flatNotes && ! settings.splitOnPitchChange)
            {
                std::vector<CurvePoint> curve;
                double lastPositive = 0.0;

                for (int k = 0; k < n; ++k)
                {
                    if (value[(size_t) k] > 0.0)
                        lastPositive = value[(size_t) k];

                    const double t = juce::jlimit (0.0, 1.0, (frames[(size_t) (seg.first + k)].beat - start) / length);
                    curve.emplace_back (t, lastPositive - base);
                }

                // The last frame starts one hop before the note's end, so its value is repeated at
                // 1 to cover the rest.
                if (curve.back().t < 1.0)
                    curve.emplace_back (1.0, curve.back().value);

                std::vector<bool> keep (curve.size(), false);
                keep.front() = keep.back() = true;
                reduce (curve, 0, curve.size() - 1, settings.pitchTolerance, keep);
                std::vector<CurvePoint> kept;

                for (size_t i = 0; i < curve.size(); ++i)
                    if (keep[i])
                        kept.push_back (curve[i]);

                if (kept.size() > 64)
                {
                    std::vector<CurvePoint> thinned;

                    // Picks 64 evenly spread indices; k = 0 gives the first point and k = 63 the
                    // last, so both ends survive.
                    for (size_t k = 0; k < 64; ++k)
                        thinned.push_back (kept[k * (kept.size() - 1) / 63]);

                    kept = std::move (thinned);
                }

                note.pitchPoints = std::move (kept);
            }

            // 10. Pressure, slide and pan lanes
            const auto lanePoints = [&] (int perBeat)
            {
                const int ppb = perBeat >= 1 ? perBeat : settings.lanePointsPerBeat;
                // A 2-beat note at 16 points per beat asks for 32 points; with 100 frames the
                // stride is 100 / 32 = 3, which prints 34 points and the closing one.
                return juce::jlimit (4, 512, (int) std::ceil (length * ppb));
            };
            const int strides[3] { std::max (1, n / lanePoints (settings.pressurePointsPerBeat)),
                                   std::max (1, n / lanePoints (settings.slidePointsPerBeat)),
                                   std::max (1, n / lanePoints (settings.panPointsPerBeat)) };
            CurvePointList pressure, slide, pan;

            for (int k = 0; k < n; ++k)
            {
                const auto& f = frames[(size_t) (seg.first + k)];
                const double t = juce::jlimit (0.0, 1.0, (f.beat - start) / length);

                if (k % strides[0] == 0)
                {
                    // Without a source, pressure follows the level from -34 dB (0) to -8 dB (1). A
                    // source is called only for the frames printed, in time order, so one that
                    // keeps state advances by the stride and not by single frames.
                    const double p = a.pressureSource ? a.pressureSource (f)
                                     : f.amplitude < 1.0e-4f
                                         ? 0.0
                                         : (std::max (20.0 * std::log10 (f.amplitude), -60.0) + 34.0) / 26.0;
                    pressure.emplace_back (t, juce::jlimit (0.0, 1.0, p));
                }

                if (k % strides[1] == 0)
                    slide.emplace_back (
                        t, juce::jlimit (0.0, 1.0, (double) (a.slideSource ? a.slideSource (f) : f.slideFeature)));

                if (a.panSource && k % strides[2] == 0)
                    pan.emplace_back (t, juce::jlimit (0.0, 1.0, (double) a.panSource (f)));
            }

            for (auto* lane : { &pressure, &slide, &pan })
                if (! lane->empty())
                    lane->emplace_back (1.0, lane->back().value);

            note.pressurePoints = std::move (pressure);
            note.slidePoints = std::move (slide);
            note.pressureEdited = note.slideEdited = true;

            if (! pan.empty())
            {
                note.panPoints = std::move (pan);
                note.panEdited = true;
            }

            // 6 and 8. Splits where the voice moves to another step: the first piece keeps the note
            std::vector<int> pieceStarts { 0 };
            // The first piece starts from the settled median and not from the first frame, so a
            // sliding onset does not choose its step.
            std::vector<int> pieceSteps { nearestScalePitch (m, a.scaleMask, a.keyRoot, settings.splitToScale) };

            if (settings.splitOnPitchChange)
            {
                double x = 0.0;
                int counter = 0;

                for (int k = 0; k < n; ++k)
                {
                    if (value[(size_t) k] > 0.0)
                        x = value[(size_t) k];

                    const double beat = frames[(size_t) (seg.first + k)].beat;
                    // With a grid, splits are allowed only on the first frame of a new grid cell.
                    // The test for k == 0 must come before the look at the previous frame, which
                    // may not exist.
                    const bool cell =
                        settings.splitGridBeats <= 0.0 || k == 0
                        || std::floor (beat / settings.splitGridBeats)
                               != std::floor (frames[(size_t) (seg.first + k - 1)].beat / settings.splitGridBeats);
                    ++counter;

                    if (! cell || x <= 0.0)
                        continue;

                    const int s1 = pieceSteps.back();
                    const int s2 = nearestScalePitch (x, a.scaleMask, a.keyRoot, settings.splitToScale);

                    // A new step must be nearer by more than 0.2 semitones and the voice far
                    // enough from the old one, so a pitch wavering between two steps does not
                    // split repeatedly. From 60 with a 60 cent threshold and all semitones
                    // allowed, 60.55 stays (0.55 against 0.45 + 0.2) and 60.65 splits. Splits lie
                    // at least four frames apart.
                    if (s2 != s1 && counter >= 4 && std::abs (x - s1) > std::abs (x - s2) + 0.2
                        && std::abs (x - s1) >= settings.splitThresholdCents / 100.0)
                    {
                        pieceStarts.push_back (k);
                        pieceSteps.push_back (s2);
                        counter = 0;
                    }
                }

                note.pitch = juce::jlimit (0, 127, pieceSteps.front() + a.transpose);
            }

            const auto pieceLength = [&] (size_t piece)
            {
                const int lastFrame = piece + 1 < pieceStarts.size() ? pieceStarts[piece + 1] - 1 : n - 1;
                const double pieceStart = frames[(size_t) (seg.first + pieceStarts[piece])].beat;
                // A piece ends where the next begins; legato adds one hop of overlap, except to
                // the last piece.
                double end = frames[(size_t) (seg.first + lastFrame)].beat + hop;

                if (settings.legato && piece + 1 < pieceStarts.size())
                    end += hop;

                return std::max (0.01, end - pieceStart);
            };

            if (pieceStarts.size() > 1)
                note.length = pieceLength (0);

            // Only the first piece's id is kept, so the clean-up and the returned count leave out
            // the split-off parts.
            madeIds.push_back (store.addNote (note));
            ++made;

            for (size_t piece = 1; piece < pieceStarts.size(); ++piece)
            {
                NoteData part;
                part.pitch = juce::jlimit (0, 127, pieceSteps[piece] + a.transpose);
                part.start = frames[(size_t) (seg.first + pieceStarts[piece])].beat;
                part.length = pieceLength (piece);
                part.velocity = juce::jlimit (1, 127, note.velocity);
                part.pressureEdited = part.slideEdited = true;
                store.addNote (part);
            }
        }

        // The recording clean-up of each note made (not of split-off notes)
        if (made > 0 && getAppSettings().getBool ("voicePolishPass"))
            for (const int id : madeIds)
                cleanNoteCurve (store, id, true, true);
    }

    return made;
}

} // namespace velmora::ui
