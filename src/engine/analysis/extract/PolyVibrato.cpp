/*
 * Reworks polyphonic note events in place: it adds vibrato the contour missed, joins short notes
 * to the longer note they lead into, and follows glides past a note's edges. Curves hold cents
 * relative to the event's MIDI pitch, one value per 256 samples, so moving a start has to go with
 * matching values at the front of the curve and the activation. Joined events are only flagged
 * while a pass runs and removed at its end, which keeps indices valid. The two passes that read
 * audio share a cache, guarded by its mutex and keyed by pitch and times.
 */
#include "engine/analysis/extract/PolyVibrato.h"

#include "engine/dsp/Fft.h"

#include <algorithm>
#include <cmath>
#include <complex>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace polyvibrato
{
namespace
{
using velmora::engine::extract::CancelFlag;
using velmora::engine::extract::PolyNoteEvent;

// About 86.13 frames per second, or 11.6 ms each; curve index i lies i / frameRate seconds after
// the event's start.
constexpr double frameRate = 22050.0 / 256.0;
constexpr double sampleRate = 22050.0;

bool cancelled (const CancelFlag* cancel) { return velmora::engine::extract::isCancelled (cancel); }

double nominalHz (int midi) { return 440.0 * std::pow (2.0, (midi - 69) / 12.0); }

// Positive when a is the higher one: 880 against 440 gives 1200. Both must be above zero.
double centsBetween (double a, double b) { return 1200.0 * std::log2 (a / b); }

double durationOf (const PolyNoteEvent& e) { return e.endSeconds - e.startSeconds; }

// The symmetric form, with 0 at both ends. It divides by n - 1, so n must be at least 2.
std::vector<float> hann (int n)
{
    std::vector<float> w ((size_t) n);

    for (int j = 0; j < n; ++j)
        w[(size_t) j] = (float) (0.5 - 0.5 * std::cos (2.0 * M_PI * j / (n - 1)));

    return w;
}

// The smallest exponent whose power of two holds n: 1024 gives 10. The sizes used here are powers
// of two, so window and transform have the same length.
int orderOf (int n)
{
    int order = 0;

    while ((1 << order) < n)
        ++order;

    return order;
}

/** The transforms of one window length, built once per event or trace. */
class Spectra
{
public:
    explicit Spectra (int size)
        : n (size)
        , fft (orderOf (size))
        , window (hann (size))
        , slope ((size_t) size)
        , out ((size_t) size)
        , outSlope ((size_t) size)
    {
        // The central difference of the window, its change per sample. measureAt sets the
        // transform made with it against the plain one to place a frequency between bins.
        for (int j = 0; j < n; ++j)
        {
            const float before = j > 0 ? window[(size_t) j - 1] : 0.0f;
            const float after = j + 1 < n ? window[(size_t) j + 1] : 0.0f;
            slope[(size_t) j] = 0.5f * (after - before);
        }
    }

    /** Transforms the window centred on a sample; false when it does not fit in the audio. */
    bool transform (const std::vector<float>& audio, std::int64_t centre, bool withSlope)
    {
        // Nothing is padded: a 1024-sample window needs 512 samples before its centre, so times
        // within about 23 ms of the start of the audio cannot be measured.
        const auto start = centre - n / 2;

        if (start < 0 || start + n > (std::int64_t) audio.size())
            return false;

        for (int j = 0; j < n; ++j)
            out[(size_t) j] = { audio[(size_t) (start + j)] * window[(size_t) j], 0.0f };

        fft.perform (out.data(), false);

        // Without this second transform outSlope keeps its earlier contents, so crossImag may be
        // read only after a call with withSlope set.
        if (withSlope)
        {
            for (int j = 0; j < n; ++j)
                outSlope[(size_t) j] = { audio[(size_t) (start + j)] * slope[(size_t) j], 0.0f };

            fft.perform (outSlope.data(), false);
        }

        return true;
    }

    double magnitude (int bin) const
    {
        return std::abs (std::complex<double> (out[(size_t) bin].real(), out[(size_t) bin].imag()));
    }
    double power (int bin) const { return (double) std::norm (out[(size_t) bin]); }

    /** Im(Xd · conj(X)) at a bin. */
    double crossImag (int bin) const
    {
        const std::complex<double> x (out[(size_t) bin].real(), out[(size_t) bin].imag());
        const std::complex<double> d (outSlope[(size_t) bin].real(), outSlope[(size_t) bin].imag());
        return (d * std::conj (x)).imag();
    }

    const int n;

private:
    Fft fft;
    std::vector<float> window, slope;
    std::vector<std::complex<float>> out, outSlope;
};

/** The fundamental near an expected frequency, from up to four harmonics' reassigned frequencies. */
SpectralEstimate measureAt (Spectra& spectra, const std::vector<float>& audio, double t, double expected,
                            double toleranceCents, const std::vector<double>& masks)
{
    // Stays invalid when the window does not fit or no harmonic passes the tests below; check
    // valid before using the frequency.
    SpectralEstimate estimate;
    const int n = spectra.n;

    if (! spectra.transform (audio, std::llround (t * sampleRate), true))
        return estimate;

    double weighted = 0.0, weights = 0.0;

    for (int h = 1; h <= 4; ++h)
    {
        const double target = h * expected;
        bool masked = false;

        // Skips a harmonic that another sounding note could produce. For 440 Hz with a mask at 660
        // Hz, the third harmonic, 1320 Hz, coincides with twice 660 and is left out, while the
        // other three remain usable.
        for (double m : masks)
            for (int k = 1; k <= 12 && k * m < 6000.0 && ! masked; ++k)
                masked = std::abs (centsBetween (target, k * m)) <= 60.0;

        if (masked)
            continue;

        // The tolerance is turned into bins and widened by one on each side. For 440 Hz, n = 1024
        // and 45 cents the target lies near bin 20.4, and bins 18 to 22 are searched.
        const int lo = (int) std::floor (std::pow (2.0, -toleranceCents / 1200.0) * target * n / sampleRate) - 1;
        const int hi = (int) std::ceil (std::pow (2.0, toleranceCents / 1200.0) * target * n / sampleRate) + 1;

        // Keeps the neighbours of the best bin inside the lower half of the spectrum, as both are
        // read below.
        if (lo < 2 || hi >= n / 2 - 2)
            continue;

        int best = lo;

        for (int b = lo; b <= hi; ++b)
            if (spectra.power (b) > spectra.power (best))
                best = b;

        const double p = spectra.power (best);

        // The strongest bin may merely be the flank of a peak outside the range, so it must not be
        // lower than its neighbours. The power floor also protects the division that follows.
        if (p < spectra.power (best - 1) || p < spectra.power (best + 1) || p < 1.0e-14)
            continue;

        // Frequency reassignment: the ratio of the slope transform to the plain one gives the
        // distance from the bin centre in radians per sample, and n / 2π turns it into bins.
        // Dividing by h brings the harmonic down to its fundamental.
        const double frequency = (best - spectra.crossImag (best) / p * n / (2.0 * M_PI)) * sampleRate / n / h;

        if (! (frequency > 0.0) || std::abs (centsBetween (frequency, expected)) > toleranceCents)
            continue;

        // Stronger harmonics weigh more in the mean, while the reported magnitude is that of the
        // strongest one alone.
        const double magnitude = std::sqrt (p);
        weighted += frequency * magnitude;
        weights += magnitude;
        estimate.magnitude = std::max (estimate.magnitude, magnitude);
        estimate.valid = true;
    }

    if (estimate.valid)
        estimate.frequency = weighted / weights;

    return estimate;
}

// Repeats the end values beyond the edges, so the length stays the same. An odd width is centred,
// 25 covering j - 12 to j + 12; width 2 averages j - 1 and j.
std::vector<double> movingAverage (const std::vector<double>& x, int width)
{
    std::vector<double> out (x.size());
    const auto n = (std::int64_t) x.size();

    for (std::int64_t j = 0; j < n; ++j)
    {
        double sum = 0.0;

        for (int q = 0; q < width; ++q)
            sum += x[(size_t) std::clamp<std::int64_t> (j - width / 2 + q, 0, n - 1)];

        out[(size_t) j] = sum / width;
    }

    return out;
}

// Interpolates between sorted neighbours: {0, 10, 20} at 0.75 gives position 1.5 and so 15. The
// list must not be empty.
double percentile (std::vector<double> values, double q)
{
    std::sort (values.begin(), values.end());
    const double position = (double) (values.size() - 1) * q;
    const auto below = (size_t) std::floor (position);
    const auto above = std::min (below + 1, values.size() - 1);
    return values[below] + (values[above] - values[below]) * (position - (double) below);
}

double variance (const std::vector<double>& v)
{
    double mean = 0.0, sum = 0.0;

    for (double x : v)
        mean += x;

    mean /= (double) v.size();

    for (double x : v)
        sum += (x - mean) * (x - mean);

    return sum / (double) v.size();
}

/** The refined curve of one event, or nothing when the audio shows no vibrato the contour missed. */
std::vector<float> measureVibrato (const PolyNoteEvent& event, const std::vector<float>& audio)
{
    const auto& curve = event.centsCurve;
    const auto n = curve.size();

    // 30 frames are about 0.35 s. The limit also guarantees that cutting five frames off both ends
    // further down leaves at least 20.
    if (n < 30)
        return {};

    const double f0 = nominalHz (event.midiPitch);
    // Lower notes get longer windows, as their harmonics lie closer together. The loop takes the
    // largest power of two that fits: 2048 samples below 90 Hz, 1024 below 700 Hz and 512 above.
    const double span = f0 < 90.0 ? 0.093 : f0 < 700.0 ? 0.046 : 0.023;
    int size = 1;

    while (size * 2 <= span * sampleRate * 1.42)
        size *= 2;

    Spectra spectra (size);
    std::vector<double> measured (n, 0.0), magnitude (n, 0.0);
    std::vector<bool> has (n, false);

    for (size_t i = 0; i < n; ++i)
    {
        if (! spectra.transform (audio, std::llround (((double) i / frameRate + event.startSeconds) * sampleRate),
                                 false))
            continue;

        // The search follows the contour's own pitch at this frame, while the result is expressed
        // in cents from the nominal pitch, the same scale as the curve.
        const double v = curve[i];
        const double expected = f0 * std::pow (2.0, v / 1200.0);

        for (int h = 1; h <= 4; ++h)
        {
            const int lo = (int) std::floor (std::pow (2.0, -70.0 / 1200.0) * h * expected * size / sampleRate);
            const int hi = (int) std::ceil (std::pow (2.0, 70.0 / 1200.0) * h * expected * size / sampleRate);

            if (lo < 2 || hi >= size / 2 + 1 - 2 || lo > hi)
                continue;

            int best = lo;

            for (int b = lo; b <= hi; ++b)
                if (spectra.magnitude (b) > spectra.magnitude (best))
                    best = b;

            const double m = spectra.magnitude (best);

            if (m < spectra.magnitude (best - 1) || m < spectra.magnitude (best + 1))
                continue;

            // Fits a parabola through the log magnitudes of the peak and its neighbours. Logs of
            // 0, 1 and 0.5 give a curvature of -1.5 and an offset of 0.17 bin towards the louder
            // neighbour. The small constant keeps the logarithm finite for an empty bin.
            const double a = std::log (spectra.magnitude (best - 1) + 1e-12), c = std::log (m + 1e-12),
                         d = std::log (spectra.magnitude (best + 1) + 1e-12);
            const double curvature = a - 2.0 * c + d;
            const double offset = curvature < -1.0e-9 ? std::clamp (0.5 * (a - d) / curvature, -0.5, 0.5) : 0.0;
            const double cents = 1200.0 * std::log2 ((best + offset) * sampleRate / size / h / f0);

            // Only the strongest harmonic near the contour supplies the frame's pitch; unlike in
            // measureAt, harmonics are not averaged.
            if (std::abs (cents - v) <= 70.0 && (! has[i] || m > magnitude[i]))
            {
                measured[i] = cents;
                magnitude[i] = m;
                has[i] = true;
            }
        }
    }

    const double strongest = *std::max_element (magnitude.begin(), magnitude.end());

    if (! (strongest > 0.0))
        return {};

    const auto everMeasured = has;

    // Frames below 15 % of the strongest magnitude no longer count as measured, but everMeasured
    // still lets them serve as neighbours in the jump test.
    for (size_t i = 0; i < n; ++i)
        if (has[i] && magnitude[i] < 0.15 * strongest)
            has[i] = false;

    auto valueAt = [&] (size_t i) { return everMeasured[i] ? measured[i] : (double) curve[i]; };
    auto kept = has;

    // A value more than 60 cents away from both neighbours is a lone jump and is dropped; a step
    // that the next frame confirms remains.
    for (size_t i = 1; i + 1 < n; ++i)
        if (has[i] && std::abs (measured[i] - valueAt (i - 1)) > 60.0
            && std::abs (measured[i] - valueAt (i + 1)) > 60.0)
            kept[i] = false;

    // At least 60 % of the frames must survive, which is 18 of 30.
    if ((double) std::count (kept.begin(), kept.end(), true) < 0.6 * (double) n)
        return {};

    // Frames without a kept value have a correction of zero, so there the curve is taken as it is.
    std::vector<double> correction (n, 0.0);

    for (size_t i = 0; i < n; ++i)
        if (kept[i])
            correction[i] = measured[i] - curve[i];

    // Subtracting the average over 25 frames, about 0.29 s, from the short one removes constant
    // offsets and slow drift: a steady correction of 20 cents cancels to zero, while a faster
    // swing passes.
    const auto fast = movingAverage (correction, 2);
    const auto slow = movingAverage (correction, 25);
    std::vector<double> difference (n);

    for (size_t i = 0; i < n; ++i)
        difference[i] = fast[i] - slow[i];

    const auto band = movingAverage (difference, 3);
    // The first and last five frames are left out of the tests, because the averages there rest on
    // repeated edge values.
    const std::vector<double> inner (band.begin() + 5, band.end() - 5),
        innerCorrection (correction.begin() + 5, correction.end() - 5);

    // The swing between the 5th and 95th percentile must reach 12 cents; using percentiles keeps a
    // few extreme frames from deciding.
    if (percentile (inner, 0.95) - percentile (inner, 0.05) < 12.0)
        return {};

    // The swing must carry at least half of the correction's variance, otherwise drift or scatter
    // dominates.
    if (variance (inner) < 0.5 * std::max (1.0e-9, variance (innerCorrection)))
        return {};

    int crossings = 0;

    for (size_t j = 1; j < inner.size(); ++j)
        if ((inner[j - 1] < 0.0) != (inner[j] < 0.0))
            ++crossings;

    // One cycle crosses zero twice: 12 crossings in 100 frames are 6 cycles in 1.16 s, about 5.2
    // Hz, inside the accepted 3 to 10 Hz.
    const double rate = (crossings / 2.0) / ((double) inner.size() / frameRate);

    if (rate < 3.0 || rate > 10.0)
        return {};

    std::vector<float> refined (n);

    // Adds only the swing to the contour, not the measured pitch itself, so the curve keeps its
    // length and its slow course.
    for (size_t i = 0; i < n; ++i)
        refined[i] = (float) (curve[i] + band[i]);

    return refined;
}

struct TracePoint
{
    double t = 0.0, frequency = 0.0;
};

/** The events the trace stopped at, and what it measured on the way. */
struct Trace
{
    // In tracing order, so times fall in a backward trace and rise in a forward one.
    std::vector<TracePoint> points;
    int stoppedAt = -1;
};

// Absorbed events no longer mask, which lets a trace go on through a note it has taken in. The
// start time counts as sounding, the end time does not.
std::vector<double> masksAt (const std::vector<PolyNoteEvent>& events, const std::vector<bool>& absorbed, size_t self,
                             double t)
{
    std::vector<double> masks;

    for (size_t k = 0; k < events.size(); ++k)
        if (k != self && ! absorbed[k] && events[k].startSeconds <= t && t < events[k].endSeconds)
            masks.push_back (nominalHz (events[k].midiPitch));

    return masks;
}

void traceFrom (Trace& trace, double t, double frequency, int direction, double reference,
                const std::vector<PolyNoteEvent>& events, const std::vector<bool>& absorbed, size_t self,
                const std::vector<float>& audio)
{
    // Low notes get the longer window to tell their harmonics apart; higher ones use 512 samples,
    // which follow a fast glide more closely.
    Spectra spectra (frequency < 300.0 ? 1024 : 512);
    int steady = 0;

    // At 5 ms a step, a single call covers at most 0.6 s.
    for (int step = 0; step < 120; ++step)
    {
        t += direction * 0.005;

        if (t < 0.0)
            return;

        const auto masks = masksAt (events, absorbed, self, t);
        const auto estimate = measureAt (spectra, audio, t, frequency, 45.0, masks);

        // Ends the trace where the sound is lost or falls more than 20 dB below the reference, a
        // tenth of its magnitude.
        if (! estimate.valid || 20.0 * std::log10 (1e-12 + estimate.magnitude / std::max (1e-12, reference)) < -20.0)
            return;

        // The new estimate becomes the next expectation, so the 45-cent tolerance limits the
        // change per step and not the total glide.
        steady = std::abs (centsBetween (estimate.frequency, frequency)) < 2.5 ? steady + 1 : 0;
        trace.points.push_back ({ t, estimate.frequency });
        frequency = estimate.frequency;

        // Twelve steps in a row with less than 2.5 cents of change mean that the glide has
        // settled. Those points are cut off again, so the trace ends where the pitch came to rest.
        // The 1e-9 absorbs rounding in the product.
        if (steady * 0.005 >= 0.06 - 1e-9)
        {
            trace.points.resize (trace.points.size() - (size_t) steady);
            return;
        }

        for (size_t k = 0; k < events.size(); ++k)
        {
            if (k != self && ! absorbed[k] && events[k].startSeconds <= t && t < events[k].endSeconds
                && std::abs (centsBetween (estimate.frequency, nominalHz (events[k].midiPitch))) <= 60.0)
            {
                trace.stoppedAt = (int) k;
                return;
            }
        }
    }
}

/** The frequency at a time, linear between the points (sorted by time), the nearest end's outside them. */
double interpolate (const std::vector<TracePoint>& points, double t)
{
    // Needs at least one point, in rising time order; a backward trace must be reversed first.
    if (t <= points.front().t)
        return points.front().frequency;

    for (size_t k = 1; k < points.size(); ++k)
    {
        if (t <= points[k].t)
        {
            const double u = (t - points[k - 1].t) / std::max (1e-12, points[k].t - points[k - 1].t);
            return points[k - 1].frequency + (points[k].frequency - points[k - 1].frequency) * u;
        }
    }

    return points.back().frequency;
}

void applyResult (PolyNoteEvent& event, const SlideResult& result)
{
    const auto oldLength = event.centsCurve.size();
    const auto growth = result.curve.size() > oldLength ? result.curve.size() - oldLength : 0;
    // Must run before the event's times and curve are replaced, as it works from the old ones.
    // With 40 old frames, a start 0.058 s earlier and 48 new frames, five activation values go in
    // front and the remaining three are appended, each repeating the value at its edge.
    const auto prepend = std::min<size_t> (
        (size_t) std::max<long long> (0, std::llround ((event.startSeconds - result.startSeconds) * frameRate)),
        growth);
    const float first = event.activation.empty() ? 0.5f : event.activation.front();
    event.activation.insert (event.activation.begin(), prepend, first);
    const float last = event.activation.empty() ? 0.5f : event.activation.back();

    if (event.activation.size() < result.curve.size())
        event.activation.resize (result.curve.size(), last);

    event.startSeconds = result.startSeconds;
    event.endSeconds = result.endSeconds;
    event.centsCurve = result.curve;
}

void removeAbsorbed (std::vector<PolyNoteEvent>& events, const std::vector<bool>& absorbed)
{
    std::vector<PolyNoteEvent> kept;

    for (size_t k = 0; k < events.size(); ++k)
        if (! absorbed[k])
            kept.push_back (std::move (events[k]));

    events = std::move (kept);
}

SlideResult traceEvent (size_t index, std::vector<PolyNoteEvent>& events, std::vector<bool>& absorbed,
                        const std::vector<float>& audio)
{
    const auto& event = events[index];
    // Starts as an unchanged copy, so an early return means no slide was found.
    SlideResult result { event.startSeconds, event.endSeconds, event.centsCurve, false, {} };
    const double f0 = nominalHz (event.midiPitch);
    const double duration = durationOf (event);
    // The reference level is taken inside the note, 40 % in but at most 0.1 s after the start.
    // Both traces measure their fading against it.
    const double probe = event.startSeconds + std::min (0.4 * duration, 0.1);
    const auto& curve = event.centsCurve;
    const auto frame = std::clamp<std::int64_t> ((std::int64_t) std::floor ((probe - event.startSeconds) * frameRate),
                                                 0, (std::int64_t) curve.size() - 1);
    Spectra probeSpectra (1024);
    const auto reference = measureAt (probeSpectra, audio, probe, std::pow (2.0, curve[(size_t) frame] / 1200.0) * f0,
                                      100.0, masksAt (events, absorbed, index, probe));

    if (! reference.valid)
        return result;

    const double expectedStart = std::pow (2.0, curve.front() / 1200.0) * f0;
    const auto startEstimate = measureAt (probeSpectra, audio, event.startSeconds, expectedStart, 200.0,
                                          masksAt (events, absorbed, index, event.startSeconds));
    // Falls back to the contour's first value when the onset itself cannot be measured.
    const double startFrequency = startEstimate.valid ? startEstimate.frequency : expectedStart;

    Trace backward;
    traceFrom (backward, event.startSeconds, startFrequency, -1, reference.magnitude, events, absorbed, index, audio);

    // When the trace runs into another note, it may take that note in and go on, up to three
    // times. The note must be shorter than 0.2 s, end within 60 ms of this event's start and lie
    // within 7 semitones.
    for (int again = 0; again < 3 && backward.stoppedAt >= 0; ++again)
    {
        const auto& q = events[(size_t) backward.stoppedAt];

        if (! (durationOf (q) < 0.2 && std::abs (q.endSeconds - event.startSeconds) <= 0.06
               && std::abs (q.midiPitch - event.midiPitch) <= 7))
            break;

        // The flag has to be set before tracing again, since both the masks and the stop test skip
        // absorbed events. The key goes into the result so that a later cache hit can set the same
        // flag.
        absorbed[(size_t) backward.stoppedAt] = true;
        result.absorbed.push_back (keyOf (q));
        const auto from =
            backward.points.empty() ? TracePoint { event.startSeconds, startFrequency } : backward.points.back();
        backward.stoppedAt = -1;
        traceFrom (backward, from.t, from.frequency, -1, reference.magnitude, events, absorbed, index, audio);
    }

    if (! backward.points.empty())
    {
        // The onset joins the points so that interpolation covers the gap between it and the first
        // traced step.
        backward.points.insert (backward.points.begin(), { event.startSeconds, startFrequency });
        const auto earliest = backward.points.back();

        // Counts as a slide only if the pitch moved at least 100 cents from the curve's first
        // value over at least 40 ms.
        if (std::abs (centsBetween (earliest.frequency, f0) - curve.front()) >= 100.0
            && event.startSeconds - earliest.t >= 0.04)
        {
            std::vector<TracePoint> inOrder (backward.points.rbegin(), backward.points.rend());
            std::vector<float> prefix;

            // Resamples the 5 ms trace at the curve's frame spacing. A glide that began 60 ms
            // earlier gives six values, 0 to 58 ms after its beginning. The small margin avoids a
            // value on the old start, which the curve already covers.
            for (double t = earliest.t; t < event.startSeconds - 1e-9; t += 256.0 / sampleRate)
                prefix.push_back ((float) centsBetween (interpolate (inOrder, t), f0));

            result.curve.insert (result.curve.begin(), prefix.begin(), prefix.end());
            result.startSeconds = earliest.t;
            result.changed = true;
        }
    }

    // Reads the event's own curve, which the prefix added to the result has not touched.
    const float lastCents = curve.back();
    const double endFrequency = std::pow (2.0, lastCents / 1200.0) * f0;
    Trace forward;
    traceFrom (forward, event.endSeconds, endFrequency, 1, reference.magnitude, events, absorbed, index, audio);

    if (! forward.points.empty())
    {
        const auto latest = forward.points.back();

        if (std::abs (centsBetween (latest.frequency, f0) - lastCents) >= 100.0 && latest.t - event.endSeconds >= 0.04)
        {
            std::vector<TracePoint> inOrder { { event.endSeconds, endFrequency } };
            inOrder.insert (inOrder.end(), forward.points.begin(), forward.points.end());

            // Starts one frame after the old end. Unlike the backward trace, this one takes in no
            // other notes.
            for (double t = event.endSeconds + 256.0 / sampleRate; t < latest.t; t += 256.0 / sampleRate)
                result.curve.push_back ((float) centsBetween (interpolate (inOrder, t), f0));

            result.endSeconds = latest.t;
            result.changed = true;
        }
    }

    return result;
}
} // namespace

NoteKey keyOf (const PolyNoteEvent& event) noexcept
{
    // Times are rounded to thousandths of a frame: 1 s becomes 86133. The curve is not part of the
    // key, and a key changes when an event's start or end moves.
    return { event.midiPitch, std::llround (event.startSeconds * 1000.0 * frameRate),
             std::llround (event.endSeconds * 1000.0 * frameRate) };
}

void applyVibrato (std::vector<PolyNoteEvent>& events, const std::vector<float>& audio22k, Cache& cache,
                   const CancelFlag* cancel)
{
    for (auto& event : events)
    {
        if (cancelled (cancel))
            return;

        const auto key = keyOf (event);
        std::vector<float> curve;
        bool known = false;

        {
            // The lock covers only the lookup, and a second one the store, so other threads can
            // use the cache during the measurement. Two threads may measure the same event; the
            // later store then replaces the earlier.
            std::lock_guard<std::mutex> guard (cache.mutex);

            if (const auto it = cache.vibratoCurves.find (key); it != cache.vibratoCurves.end())
            {
                curve = it->second;
                known = true;
            }
        }

        if (! known)
        {
            curve = measureVibrato (event, audio22k);
            std::lock_guard<std::mutex> guard (cache.mutex);
            // An empty curve is stored too, so an event without vibrato is not measured again.
            cache.vibratoCurves[key] = curve;
        }

        // A cached curve may come from an event with equal pitch and times but another curve
        // length; it is then ignored.
        if (! curve.empty() && curve.size() == event.centsCurve.size())
            event.centsCurve = std::move (curve);
    }
}

void absorbGraceNotes (std::vector<PolyNoteEvent>& events)
{
    std::vector<bool> absorbed (events.size(), false);

    for (size_t j = 0; j < events.size(); ++j)
    {
        const auto& grace = events[j];

        if (absorbed[j] || ! (durationOf (grace) < 0.15) || grace.centsCurve.empty())
            continue;

        int target = -1;

        for (size_t k = 0; k < events.size(); ++k)
        {
            const auto& e = events[k];
            const int interval = std::abs (e.midiPitch - grace.midiPitch);

            // The target lies one to three semitones away, starts more than 10 ms after the short
            // note and at most 30 ms after its end, and lasts at least twice as long. Among
            // several, the earliest start wins.
            if (k == j || absorbed[k] || interval == 0 || interval > 3 || ! (grace.startSeconds + 0.01 < e.startSeconds)
                || ! (e.startSeconds <= grace.endSeconds + 0.03) || durationOf (e) < 2.0 * durationOf (grace))
                continue;

            if (target < 0 || e.startSeconds < events[(size_t) target].startSeconds)
                target = (int) k;
        }

        if (target < 0)
            continue;

        auto& note = events[(size_t) target];
        const auto gap = std::llround ((note.startSeconds - grace.startSeconds) * frameRate);

        if (gap <= 0 || note.centsCurve.empty())
            continue;

        const auto length = (size_t) std::min<long long> (gap, (long long) grace.centsCurve.size());
        // The short note's pitch in the target's cents: 62 before 64 starts at -200 plus its own
        // first curve value.
        const double from = (grace.midiPitch - note.midiPitch) * 100.0 + grace.centsCurve.front();
        const double change = note.centsCurve.front() - from;
        std::vector<float> prefix (length), activation (length);

        for (size_t m = 0; m < length; ++m)
        {
            const double u = (double) m / (double) length;
            // An S-shaped ramp with level ends: from -200 to 0 it passes -100 halfway. u stays
            // below 1, so the target's own first value completes it.
            prefix[m] = (float) (from + change * (3.0 - 2.0 * u) * u * u);
            activation[m] = m < grace.activation.size() ? grace.activation[m] : 0.5f;
        }

        note.centsCurve.insert (note.centsCurve.begin(), prefix.begin(), prefix.end());
        note.activation.insert (note.activation.begin(), activation.begin(), activation.end());
        // Moves the start by exactly the frames added, which keeps curve and time aligned. Later
        // short notes are compared with the lengthened note.
        note.startSeconds -= (double) length / frameRate;
        absorbed[j] = true;
    }

    removeAbsorbed (events, absorbed);
}

void traceSlides (std::vector<PolyNoteEvent>& events, const std::vector<float>& audio22k, Cache& cache,
                  const CancelFlag* cancel)
{
    // The second loop needs the original times, and the shared indices hold because nothing is
    // removed until the end.
    const auto before = events;
    std::vector<bool> absorbed (events.size(), false);

    for (size_t i = 0; i < events.size(); ++i)
    {
        if (cancelled (cancel))
            return;

        // The minimum of three values also ensures that traceEvent finds a first and a last curve
        // value.
        if (absorbed[i] || events[i].centsCurve.size() < 3)
            continue;

        // Taken before applyResult moves the times, so the result is stored under the event as it
        // came in.
        const auto key = keyOf (events[i]);
        SlideResult result;
        bool known = false;

        {
            std::lock_guard<std::mutex> guard (cache.mutex);

            if (const auto it = cache.slideResults.find (key); it != cache.slideResults.end())
            {
                result = it->second;
                known = true;
            }
        }

        if (known)
        {
            // On a cache hit traceEvent does not run, so the flags it would have set are restored
            // from the stored keys.
            for (const auto& other : result.absorbed)
                for (size_t k = 0; k < events.size(); ++k)
                    if (k != i && keyOf (events[k]) == other)
                        absorbed[k] = true;
        }
        else
        {
            result = traceEvent (i, events, absorbed, audio22k);
            std::lock_guard<std::mutex> guard (cache.mutex);
            cache.slideResults[key] = result;
        }

        if (result.changed)
            applyResult (events[i], result);
    }

    // An event whose start moved earlier takes in the short notes its glide passed through.
    for (size_t i = 0; i < events.size(); ++i)
    {
        const double oldStart = before[i].startSeconds, newStart = events[i].startSeconds;

        if (absorbed[i] || ! (oldStart - newStart > 0.02))
            continue;

        const auto& curve = events[i].centsCurve;
        // Covers the added glide plus one frame of the old curve. For pitch 64 with values from
        // -400 to 0 cents, the accepted range is 59 to 65, one semitone beyond the glide on both
        // sides.
        const auto count = std::min (curve.size(), (size_t) std::llround ((oldStart - newStart) * frameRate) + 1);
        const auto [lowest, highest] = std::minmax_element (curve.begin(), curve.begin() + (std::ptrdiff_t) count);
        const double low = events[i].midiPitch + *lowest / 100.0 - 1.0,
                     high = events[i].midiPitch + *highest / 100.0 + 1.0;

        for (size_t k = 0; k < events.size(); ++k)
        {
            // Judged by its original length and start, even if it was extended above. Only the
            // event is removed; its curve is not merged, since the glide already passes through
            // its pitch.
            const auto& other = before[k];

            if (k != i && ! absorbed[k] && durationOf (other) < 0.2 && other.startSeconds >= newStart - 0.03
                && other.startSeconds <= oldStart + 0.03 && other.midiPitch >= low && other.midiPitch <= high)
                absorbed[k] = true;
        }
    }

    removeAbsorbed (events, absorbed);
}
} // namespace polyvibrato

} // namespace velmora::engine
