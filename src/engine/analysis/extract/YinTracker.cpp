/*
 * Estimates pitch frame by frame from mono audio with a YIN-style search for lags at which the
 * signal best matches a shifted copy of itself. trackPitchYin pads the input, then tries a short
 * window on each frame and falls back to a long one when the short result is weak or ambiguous.
 * WindowAnalyser turns a window into dips of the normalised difference, voteCandidates ranks those
 * dips as pitches, and refinePeriod sharpens the top one. Once the frames exist, confidence is
 * recomputed against the loudness of the whole input and markOnsets writes onset strengths into
 * them. Work buffers are reused between frames, and a raised cancel flag discards everything
 * gathered so far.
 */
#include "engine/analysis/extract/YinTracker.h"

#include "engine/dsp/Fft.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace extract
{
namespace
{
constexpr const char* yinBackend = "native-yin/2";

// The lower bound on rms keeps the logarithm finite, so digital silence reads as -120 dB.
float levelDbOf (double rms) noexcept { return (float) (20.0 * std::log10 (std::max (rms, 1.0e-6))); }

/** Every lag at a dip of one window, with its normalised difference. */
struct YinWindowResult
{
    struct Candidate
    {
        float lag = 0.0f;
        float cmndf = 1.0f;
    };

    std::vector<Candidate> candidates;
    // Lowest value among the accepted candidates. It stays 1 when there are none, which later
    // gives a periodicity of 0.
    float best = 1.0f;
    float flatness = 1.0f;
    // Set once the window lay inside the padded buffer, even if no dip was found, so callers must
    // also check candidates for being empty.
    bool valid = false;

    void clear()
    {
        candidates.clear();
        best = 1.0f;
        flatness = 1.0f;
        valid = false;
    }

    /** The smallest lag among the candidates whose value is at most limit, or 0 when none is. */
    float minLag (float limit) const noexcept
    {
        // 0 can stand for "none yet" because searched lags start at 2 and interpolation moves them
        // by at most half a sample.
        float smallest = 0.0f;

        for (const auto& c : candidates)
            if (c.cmndf <= limit && (smallest == 0.0f || c.lag < smallest))
                smallest = c.lag;

        return smallest;
    }
};

int ceilLog2 (int value) noexcept
{
    int order = 0;

    while ((1 << order) < value)
        ++order;

    return order;
}

/** One window length's transform engine and buffers, allocated once per call and reused per frame.

    The window, zero-padded to twice its length, is real, and so is its power spectrum: each transform runs as a
    complex one of half the size over the even samples (real parts) and odd samples (imaginary parts), unpacked
    with one twiddle per bin. */
class WindowAnalyser
{
public:
    // The caller must keep minLagIn at 2 or more and maxLagIn at windowLength / 2 - 2 or less,
    // because the dip search reads one lag on either side. For a window of 2048, order is 12,
    // fftLength 4096 and half 2048, so the complex transform gets order 11.
    WindowAnalyser (int windowLength, int minLagIn, int maxLagIn, double rate, const YinOptions& opts)
        : length (windowLength)
        , order (ceilLog2 (2 * windowLength))
        , fftLength (1 << order)
        , half (fftLength / 2)
        , fft (order - 1)
        , minLag (minLagIn)
        , maxLag (maxLagIn)
        , sampleRate (rate)
        , options (opts)
        , re ((size_t) half)
        , im ((size_t) half)
        , power ((size_t) half + 1)
        , twiddleCos ((size_t) half + 1)
        , twiddleSin ((size_t) half + 1)
        , energy ((size_t) windowLength + 1)
        , raw ((size_t) windowLength / 2 + 2, 0.0)
        , normalised ((size_t) windowLength / 2 + 2, 1.0f)
    {
        for (int k = 0; k <= half; ++k)
        {
            const double angle = 2.0 * 3.14159265358979323846 * k / fftLength;
            twiddleCos[(size_t) k] = (float) std::cos (angle);
            twiddleSin[(size_t) k] = (float) std::sin (angle);
        }
    }

    int windowLength() const noexcept { return length; }

    // Fills result with the dips of the window that begins at start. The steps share re, im and
    // power, so their order matters: the flatness needs the power spectrum, and the
    // autocorrelation then overwrites re and im with lags.
    void analyseWindow (const std::vector<float>& padded, std::int64_t start, YinWindowResult& result)
    {
        result.clear();

        if (start < 0 || start + length > (std::int64_t) padded.size())
            return;

        const float* frame = padded.data() + start;
        powerSpectrum (frame);

        // Flatness between 60 Hz and 8 kHz.
        const int firstBin = std::max (1, (int) (60.0 * fftLength / sampleRate));
        const int endBin = std::min ((int) (8000.0 * fftLength / sampleRate), fftLength / 2);

        if (endBin > firstBin)
        {
            double logSum = 0.0, sum = 0.0;

            for (int k = firstBin; k < endBin; ++k)
            {
                // The small offset keeps the logarithm finite for empty bins. In a silent window
                // all bins are then equal, and the flatness comes out as 1.
                const double p = (double) power[(size_t) k] + 1.0e-12;
                logSum += std::log (p);
                sum += p;
            }

            const double count = (double) (endBin - firstBin);
            // Geometric mean over arithmetic mean: near 0 when a few bins hold the energy, 1 when
            // all bins are equal.
            result.flatness = (float) (std::exp (logSum / count) / (sum / count));
        }

        // Autocorrelation through the power spectrum: re[n] holds lag 2n and im[n] lag 2n + 1.
        autocorrelation();

        // energy[m] is the sum of the first m squares, which gives the energy of any head or tail
        // of the window by one lookup or subtraction.
        energy[0] = 0.0;

        for (int m = 0; m < length; ++m)
            energy[(size_t) m + 1] = energy[(size_t) m] + (double) frame[m] * frame[m];

        const auto lagValue = [this] (int tau) noexcept
        { return (double) ((tau & 1) != 0 ? im[(size_t) (tau >> 1)] : re[(size_t) (tau >> 1)]); };

        const double r0 = lagValue (0);
        const double totalEnergy = energy[(size_t) length];
        // The inverse transform is unscaled, so its lag 0 is matched to the directly summed energy
        // and the same factor is applied to the other lags. A near-zero r0 gives 0 instead of a
        // division by almost nothing.
        const double scale = std::abs (r0) > 1.0e-20 ? totalEnergy / r0 : 0.0;

        normalised[0] = 1.0f;
        double runningSum = 0.0;
        const int lastLag = std::min (maxLag + 1, length / 2);

        for (int tau = 1; tau <= lastLag; ++tau)
        {
            // Equals the sum of (x[m] - x[m + tau])^2 over the length - tau overlapping pairs:
            // energy of the tail plus energy of the head minus twice the correlation. Padding to
            // twice the length keeps the correlation from wrapping round. Rounding can push a
            // perfect match slightly below zero, hence the lower bound.
            const double d = std::max (0.0, totalEnergy - energy[(size_t) tau] + energy[(size_t) (length - tau)]
                                                - 2.0 * scale * lagValue (tau));
            raw[(size_t) tau] = d;
            runningSum += d;
            // Divides d by the mean of the differences up to this lag, so small lags do not win
            // merely because neighbouring samples are alike. With differences 4, 2 and 0.5 the
            // third value is 3 * 0.5 / 6.5 = 0.23. Silence stays at 1 and yields no dip.
            normalised[(size_t) tau] = runningSum <= 1.0e-12 ? 1.0f : (float) (tau * d / runningSum);
        }

        for (int tau = minLag; tau <= maxLag; ++tau)
        {
            const float value = normalised[(size_t) tau];

            // Strict on the left and not on the right, so a flat-bottomed dip is reported once, at
            // its left edge.
            if (! (value < normalised[(size_t) tau - 1] && value <= normalised[(size_t) tau + 1]
                   && value < options.threshold))
                continue;

            const double a = raw[(size_t) tau - 1], b = raw[(size_t) tau], c = raw[(size_t) tau + 1];
            const double den = a - 2.0 * b + c;
            // Vertex of the parabola through the three raw differences. For 4, 1, 2 the
            // denominator is 4 and delta is (4 - 2) * 0.5 / 4 = 0.25, so lag 100 becomes 100.25.
            // The clamp keeps the result within half a sample when the raw values have no clear
            // minimum here.
            const double delta = std::abs (den) > 1.0e-18 ? std::clamp ((a - c) * 0.5 / den, -0.5, 0.5) : 0.0;
            const double lag = tau + delta;
            const double hz = sampleRate / lag;

            if (hz >= 0.98 * options.minHz && hz <= 1.02 * options.maxHz)
            {
                result.candidates.push_back ({ (float) lag, value });
                result.best = std::min (result.best, value);
            }
        }

        result.valid = true;
    }

private:
    // Members are initialised in this declaration order, and each of these four is computed from
    // the ones before it. They must also stay ahead of the transform and the buffers, whose sizes
    // depend on them.
    int length, order, fftLength, half;
    Fft fft;
    int minLag, maxLag;
    double sampleRate;
    YinOptions options;
    std::vector<float> re, im, power, twiddleCos, twiddleSin;
    std::vector<double> energy, raw;
    std::vector<float> normalised;

    /** power[0..half] = |X[k]|^2 of the zero-padded frame. */
    void powerSpectrum (const float* frame) noexcept
    {
        const int pairs = length / 2;

        for (int n = 0; n < pairs; ++n)
        {
            re[(size_t) n] = frame[2 * n];
            im[(size_t) n] = frame[2 * n + 1];
        }

        std::fill (re.begin() + pairs, re.end(), 0.0f);
        std::fill (im.begin() + pairs, im.end(), 0.0f);

        // An odd length leaves one sample without a partner. It must be stored after the fills
        // above, which would otherwise clear it.
        if ((length & 1) != 0)
            re[(size_t) pairs] = frame[length - 1];
        fft.perform (re.data(), im.data(), false);

        // X[k] = E[k] + e^(-2 pi i k / N) O[k], with E and O the transforms of the even and odd samples:
        // E[k] = (Z[k] + conj Z[h - k]) / 2, O[k] = (Z[k] - conj Z[h - k]) / 2i.
        for (int k = 0; k <= half; ++k)
        {
            // The half-size transform repeats after half bins, so bin half reads Z[0] again, and
            // bin 0 is its own mirror.
            const auto a = (size_t) (k == half ? 0 : k), b = (size_t) (k == 0 ? 0 : half - k);
            const float er = 0.5f * (re[a] + re[b]), ei = 0.5f * (im[a] - im[b]);
            const float orr = 0.5f * (im[a] + im[b]), oi = -0.5f * (re[a] - re[b]);
            const float c = twiddleCos[(size_t) k], s = twiddleSin[(size_t) k];
            const float xr = er + c * orr + s * oi, xi = ei + c * oi - s * orr;
            power[(size_t) k] = xr * xr + xi * xi;
        }
    }

    /** The inverse transform of the (real, even) power spectrum, unscaled, into re and im. */
    void autocorrelation() noexcept
    {
        // E[k] = (P[k] + P[h - k]) / 2 and O[k] = (P[k] - P[h - k]) / 2 e^(2 pi i k / N); Z[k] = E[k] + i O[k].
        for (int k = 0; k < half; ++k)
        {
            // The power spectrum is even, so P[k + h] equals P[h - k] and half + 1 stored bins
            // describe all of it.
            const float p = power[(size_t) k], q = power[(size_t) (half - k)];
            const float e = 0.5f * (p + q), o = 0.5f * (p - q);
            const float c = twiddleCos[(size_t) k], s = twiddleSin[(size_t) k];
            re[(size_t) k] = e - o * s;
            im[(size_t) k] = o * c;
        }

        fft.perform (re.data(), im.data(), true);
    }
};

// An explicit size is only clamped and need not be a power of two. Otherwise the length doubles
// until it holds 3.2 periods of the lowest pitch or reaches 16384: at 44100 Hz and 30 Hz that is
// 4704 samples, giving 8192.
int chooseLongLength (const YinOptions& options, double sampleRate) noexcept
{
    if (options.frameSize >= 1)
        return std::clamp (options.frameSize, 1024, 65536);

    int length = 2048;

    while (sampleRate * 3.2 / std::max (options.minHz, 10.0) > length && length < 16384)
        length *= 2;

    return length;
}

/** The power of two in first..last closest to target on a log scale; ties keep the smaller. */
int closestPowerOfTwo (int first, int last, double target) noexcept
{
    int chosen = first;
    double bestDistance = std::abs (std::log2 (first / target));

    for (int value = first * 2; value <= last; value *= 2)
    {
        const double distance = std::abs (std::log2 (value / target));

        if (distance < bestDistance)
        {
            bestDistance = distance;
            chosen = value;
        }
    }

    return chosen;
}

// Product of three factors from 0 to 1, so one poor factor pulls the whole down. Loudness climbs
// from the floor to 20 dB above it, and the tonal factor falls from 1 at flatness 0.2 to 0 at 0.7.
// At 10 dB above the floor, flatness 0.3 and periodicity 0.9 the result is 0.5 * 0.9 * 0.8 = 0.36,
// or 0.054 when suspicious.
float confidenceOf (float levelDb, float levelFloor, const PitchEvidence::Frame& f, bool suspicious) noexcept
{
    if (f.candidateCount == 0)
        return 0.0f;

    const float loudness = std::clamp ((levelDb - levelFloor) / 20.0f, 0.0f, 1.0f);
    const float tonal = 1.0f - std::clamp ((f.flatness - 0.2f) * 2.0f, 0.0f, 1.0f);
    const float value = loudness * f.periodicity * tonal;
    return suspicious ? value * 0.15f : value;
}

/** The fine period search around the winning candidate over a shorter window of direct sums. */
void refinePeriod (PitchEvidence::Frame& f, const std::vector<float>& padded, std::int64_t centre, int chosenLength,
                   double sampleRate, std::vector<double>& sums)
{
    if (f.candidateCount == 0)
        return;

    const double period = sampleRate / f.candidates[0].hz;
    int u = 256;

    if (u >= chosenLength)
        return;

    // Takes the smallest doubling of 256 that holds four periods, and leaves the candidate alone
    // if that is no shorter than the window already analysed. For 200 Hz at 44100 Hz the period is
    // 220.5 and u becomes 1024.
    while (u < 4.0 * period)
    {
        u *= 2;

        if (u >= chosenLength)
            return;
    }

    const int lo = std::max (2, (int) std::floor (0.93 * period));
    const int first = lo - 1;
    // One lag is added at each end so that every lag tested below has two neighbours. A period of
    // 220.5 gives sums for 204 to 237 and tests 205 to 236.
    const int last = std::min ((int) std::ceil (1.07 * period), u / 2 - 2) + 1;

    if (last - first < 3)
        return;

    const std::int64_t start = centre - u / 2;

    if (start < 0 || start + u > (std::int64_t) padded.size())
        return;

    const float* x = padded.data() + start;
    sums.assign ((size_t) (last - first + 1), 0.0);

    for (int tau = first; tau <= last; ++tau)
    {
        double sum = 0.0;

        for (int m = 0; m < u - tau; ++m)
        {
            const double diff = (double) x[m] - x[m + tau];
            sum += diff * diff;
        }

        sums[(size_t) (tau - first)] = sum;
    }

    for (int tau = first + 1; tau < last; ++tau)
    {
        const double a = sums[(size_t) (tau - 1 - first)], b = sums[(size_t) (tau - first)],
                     c = sums[(size_t) (tau + 1 - first)];

        if (! (b < a && b < c))
            continue;

        const double den = a - 2.0 * b + c;
        const double delta = std::abs (den) > 1.0e-12 ? std::clamp ((a - c) * 0.5 / den, -0.5, 0.5) : 0.0;
        const double refined = tau + delta;

        // Only the frequency of the top candidate changes; its weight and the frame's periodicity
        // keep their values from the full window.
        if (std::abs (refined - period) < 0.065 * period)
            f.candidates[0].hz = (float) (sampleRate / refined);

        // The search ends at the first local minimum, whether or not it was close enough to be
        // accepted.
        return;
    }
}

/** Scores the dips of the chosen window by a vote over 24 thresholds and writes up to four candidates. */
void voteCandidates (PitchEvidence::Frame& f, YinWindowResult& chosen, double sampleRate)
{
    auto& candidates = chosen.candidates;
    // The order by lag matters: each threshold votes for the first candidate below it, which
    // favours the shortest period over its multiples.
    std::sort (candidates.begin(), candidates.end(), [] (const auto& a, const auto& b) { return a.lag < b.lag; });

    float scores[64] {};
    const size_t counted = std::min<size_t> (candidates.size(), 64);
    double total = 0.0;

    // Thresholds run from 0.02 to 0.6 while their weights fall from 1 to 0.2. Take lag 100 at 0.10
    // and lag 200 at 0.05: the first two thresholds find nothing, the next two pick lag 200 and
    // the other twenty pick lag 100, so the shares are about 0.85 and 0.15.
    for (int k = 0; k < 24; ++k)
    {
        const float threshold = 0.02f + (float) k * 0.58f / 23.0f;
        const float weight = 1.0f - (float) k * 0.8f / 23.0f;

        for (size_t c = 0; c < counted; ++c)
        {
            if (candidates[c].cmndf < threshold)
            {
                scores[c] += weight;
                total += weight;
                break;
            }
        }
    }

    for (int written = 0; written < 4; ++written)
    {
        size_t bestIndex = counted;

        // Equal scores keep the smaller lag, and a dip that won no vote is never written.
        for (size_t c = 0; c < counted; ++c)
            if (scores[c] > 0.0f && (bestIndex == counted || scores[c] > scores[bestIndex]))
                bestIndex = c;

        if (bestIndex == counted)
            break;

        f.candidates[written].hz = (float) (sampleRate / candidates[bestIndex].lag);
        f.candidates[written].weight = total > 0.0 ? (float) (scores[bestIndex] / total) : 0.0f;
        f.candidateCount = written + 1;
        // Clearing the score takes this candidate out of the following rounds.
        scores[bestIndex] = 0.0f;
    }
}

/** Marks the frame of steepest rise in every run of rising block energy with the run's strength. */
bool markOnsets (PitchEvidence& evidence, const std::vector<double>& blockRms, const CancelFlag* cancel)
{
    const auto frameCount = (std::int64_t) evidence.frames.size();
    const auto blockCount = (std::int64_t) blockRms.size();
    std::vector<double> energy ((size_t) frameCount), novelty ((size_t) frameCount);

    for (std::int64_t k = 0; k < frameCount; ++k)
    {
        if (k % 256 == 0 && isCancelled (cancel))
            return false;

        // Each energy covers up to four blocks starting at k, so it begins to rise before the
        // louder block is reached.
        const auto end = std::min (k + 4, blockCount);
        double sum = 0.0;

        for (auto b = k; b < end; ++b)
            sum += blockRms[(size_t) b] * blockRms[(size_t) b];

        energy[(size_t) k] = end > k ? std::sqrt (sum / (double) (end - k)) : 0.0;
    }

    for (std::int64_t k = 0; k < frameCount; ++k)
    {
        double least = 1.0e9;

        for (auto m = std::max<std::int64_t> (0, k - 8); m < k; ++m)
            least = std::min (least, energy[(size_t) m]);

        const double e = energy[(size_t) k];

        // Novelty is the relative rise over the quietest of the eight preceding frames. After near
        // silence that ratio would explode, so a fixed 8 is used if the sound is audible enough,
        // and 0 otherwise.
        if (k > 0 && least > 1.0e-4)
            novelty[(size_t) k] = std::max (0.0, (e - least) / least);
        else
            novelty[(size_t) k] = e > 0.003 ? 8.0 : 0.0;
    }

    std::int64_t steps = 0;

    for (std::int64_t i = 0; i < frameCount;)
    {
        // Counts passes rather than testing i, since i jumps over whole runs and could skip the
        // multiples of 256.
        if (++steps % 256 == 0 && isCancelled (cancel))
            return false;

        if (novelty[(size_t) i] < 0.3)
        {
            ++i;
            continue;
        }

        auto end = i;
        double strength = 0.0;

        while (end < frameCount && novelty[(size_t) end] >= 0.3)
            strength = std::max (strength, novelty[(size_t) end++]);

        auto onsetFrame = i;
        double steepest = -1.0;

        for (auto j = i; j < end; ++j)
        {
            // The single-block levels place the onset more exactly than the smoothed energy. If
            // blocks up to 9 are at 0.01 and later ones at 0.1, the run already starts at frame 7,
            // but the steepest rise is from block 9 to 10, so frame 9 is marked.
            const double rise = blockRms[(size_t) std::min (j + 1, frameCount)] - blockRms[(size_t) j];

            if (rise > steepest)
            {
                steepest = rise;
                onsetFrame = j;
            }
        }

        evidence.frames[(size_t) onsetFrame].onset = (float) strength;
        i = end;
    }

    return true;
}
} // namespace

PitchEvidence trackPitchYin (const float* samples, std::int64_t count, double sampleRate, const YinOptions& options,
                             const CancelFlag* cancel)
{
    PitchEvidence evidence;
    evidence.sampleRate = sampleRate;
    evidence.backend = yinBackend;

    // The negated comparisons also reject NaN, which would pass a plain "less or equal" test.
    if (samples == nullptr || count <= 0 || ! (sampleRate > 0.0) || ! std::isfinite (sampleRate)
        || ! (options.minHz > 0.0) || ! (options.minHz < options.maxHz) || count > options.maxSamples)
        return evidence;

    const int longLength = chooseLongLength (options, sampleRate);
    const int hop = options.hopSize >= 1 ? options.hopSize : closestPowerOfTwo (64, 4096, 0.00533 * sampleRate);
    const int shortCandidate =
        closestPowerOfTwo (512, std::max (512, std::min (16384, longLength)), 0.043 * sampleRate);
    const bool shortPass = shortCandidate < longLength;
    const int shortLength = shortPass ? shortCandidate : 0;

    evidence.hopSize = hop;
    evidence.frameSize = longLength;
    evidence.shortFrameSize = shortLength;
    evidence.halfFrame = longLength / 2;
    evidence.timeOffsetSamples = 0;
    evidence.startOffset = -evidence.halfFrame;
    evidence.sampleCount = count;

    if (isCancelled (cancel))
        return {};

    // Half a window of zeros in front centres frame i on input sample i * hop. The full window of
    // zeros behind lets the last frames run past the end of the input.
    std::vector<float> padded ((size_t) (longLength / 2 + count + longLength), 0.0f);
    std::copy (samples, samples + count, padded.begin() + longLength / 2);

    const int minLag = std::max (2, (int) std::floor (sampleRate / options.maxHz) - 1);
    // The upper bound leaves room for the neighbour lag read by the dip search. At 44100 Hz with
    // default options the lags run from 9 to 1471, so the range reported below is slightly wider
    // than the one requested.
    const int longMaxLag = std::min ((int) std::ceil (sampleRate / options.minHz) + 1, longLength / 2 - 2);
    const int shortMaxLag = std::min (longMaxLag, shortLength / 2 - 2);
    evidence.minHz = sampleRate / longMaxLag;
    evidence.maxHz = sampleRate / minLag;

    const auto paddedLength = (std::int64_t) padded.size();
    // The long window fits in the padding for each of these frames. One second at 44100 Hz with a
    // window of 8192 and a hop of 256 gives (4096 + 44100) / 256 + 1 = 189 frames.
    const auto frameCount = (paddedLength - longLength) / hop + 1;

    // Prefix sums of squares for the window and block levels.
    std::vector<double> squares ((size_t) paddedLength + 1, 0.0);

    for (std::int64_t n = 0; n < paddedLength; ++n)
        squares[(size_t) n + 1] = squares[(size_t) n] + (double) padded[(size_t) n] * padded[(size_t) n];

    auto rmsOf = [&] (std::int64_t from, std::int64_t to)
    {
        to = std::min (to, paddedLength);
        return to > from
                   ? std::sqrt (std::max (0.0, squares[(size_t) to] - squares[(size_t) from]) / (double) (to - from))
                   : 0.0;
    };

    // One entry more than there are frames, because markOnsets reads the block after the last
    // frame.
    std::vector<double> blockRms ((size_t) frameCount + 1);

    for (std::int64_t j = 0; j <= frameCount; ++j)
    {
        if (j % 256 == 0 && isCancelled (cancel))
            return {};

        blockRms[(size_t) j] = rmsOf (j * hop, (j + 1) * hop);
    }

    WindowAnalyser longWindow (longLength, minLag, longMaxLag, sampleRate, options);
    std::unique_ptr<WindowAnalyser> shortWindow;

    if (shortPass)
        shortWindow = std::make_unique<WindowAnalyser> (shortLength, minLag, shortMaxLag, sampleRate, options);

    evidence.frames.reserve ((size_t) frameCount);
    std::vector<std::uint8_t> suspiciousFrames ((size_t) frameCount, 0);
    YinWindowResult shortResult, longResult;
    std::vector<double> refinementSums;

    for (std::int64_t i = 0; i < frameCount; ++i)
    {
        if (i % 32 == 0 && isCancelled (cancel))
            return {};

        PitchEvidence::Frame f;
        // Measured over the long window even if the short one is chosen later, which keeps levels
        // comparable between frames.
        f.levelDb = levelDbOf (rmsOf (i * hop, i * hop + longLength));
        f.blockLevelDb = levelDbOf (blockRms[(size_t) i]);

        const std::int64_t centre = i * hop + evidence.halfFrame;
        shortResult.clear();
        longResult.clear();

        if (shortPass)
            shortWindow->analyseWindow (padded, centre - shortLength / 2, shortResult);

        const float shortMinLag = shortResult.minLag (shortResult.best + 0.05f);
        // The short window is trusted only with a clear dip and at least three of its periods
        // inside the window.
        bool useShort = shortResult.valid && ! shortResult.candidates.empty() && shortResult.best < 0.35f
                        && 3.0f * shortMinLag <= (float) shortLength;

        // A very clear short result, at 0.15 or below, makes the costlier long analysis
        // unnecessary.
        if (! (useShort && shortResult.best <= 0.15f))
            longWindow.analyseWindow (padded, centre - longLength / 2, longResult);

        // In the doubtful range the long window wins if it has a much better dip at nearly twice
        // the lag or more. With a short best of 0.30 at lag 200, a long dip at lag 400 with 0.10
        // takes over, while one with 0.20 does not.
        if (useShort && shortResult.best > 0.15f && longResult.valid)
            for (const auto& c : longResult.candidates)
                if (c.lag >= 1.8f * shortMinLag && c.cmndf < shortResult.best - 0.15f)
                    useShort = false;

        bool suspicious = false;

        // The long window found a period short enough to fit three times into the short window,
        // yet the short window saw no good dip, so the frame's confidence is cut.
        if (! useShort && shortResult.valid && ! longResult.candidates.empty())
            suspicious =
                3.0f * longResult.minLag (longResult.best + 0.05f) <= (float) shortLength && shortResult.best >= 0.5f;

        auto& chosen = useShort ? shortResult : longResult;
        f.flatness = chosen.flatness;
        f.shortWindow = useShort ? 1 : 0;

        voteCandidates (f, chosen, sampleRate);
        refinePeriod (f, padded, centre, useShort ? shortLength : longLength, sampleRate, refinementSums);

        f.periodicity = std::clamp (1.0f - chosen.best, 0.0f, 1.0f);
        // Provisional, with the highest floor the second pass can use. It stands only if no frame
        // is louder than -110 dB, and is then 0.
        f.confidence = confidenceOf (f.levelDb, -60.0f, f, suspicious);
        suspiciousFrames[(size_t) i] = suspicious ? 1 : 0;
        evidence.frames.push_back (f);
    }

    // Confidence relative to the loud parts of this input.
    std::vector<float> levels;
    levels.reserve (evidence.frames.size());

    for (const auto& f : evidence.frames)
        if (f.levelDb > -110.0f)
            levels.push_back (f.levelDb);

    if (! levels.empty())
    {
        std::sort (levels.begin(), levels.end());
        // The 95th percentile rather than the maximum, so a few loud peaks do not set the scale. A
        // reference of -35 dB puts the floor at -75, while -20 is held at -60 and -50 at -85.
        const float reference = levels[(size_t) std::floor (0.95 * (double) (levels.size() - 1))];
        const float levelFloor = std::clamp (reference - 40.0f, -85.0f, -60.0f);

        for (size_t i = 0; i < evidence.frames.size(); ++i)
        {
            auto& f = evidence.frames[i];
            f.confidence = confidenceOf (f.levelDb, levelFloor, f, suspiciousFrames[i] != 0);
        }
    }

    // Has to follow the frame loop, since it takes the frame count from evidence and writes into
    // the stored frames.
    if (! markOnsets (evidence, blockRms, cancel))
        return {};

    evidence.shrinkToFit();
    return evidence;
}
} // namespace extract

} // namespace velmora::engine
