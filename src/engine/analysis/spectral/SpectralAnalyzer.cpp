/*
 * Turns a mono sample buffer into stored spectral frames and maintains the colour scale their
 * images are drawn with. The analysis windows each hop, transforms it twice to sharpen every bin's
 * frequency, spreads the result over quarter-semitone rows and collects the strongest peaks,
 * merging several hops into one stored frame when a source is long. Colour edits change the
 * gradient stops or the map number, refresh the built gradient and then ask for a render. While a
 * custom gradient is active, each stop edit must end in a table rebuild, because colour lookups
 * read the baked table and not the stops.
 */
#include "engine/analysis/spectral/SpectralAnalyzer.h"

#include "engine/analysis/spectral/SpectralColours.h"
#include "engine/settings/ThemeManager.h"

#include "engine/dsp/Fft.h"

#include <algorithm>
#include <cmath>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace spectral
{
namespace
{
constexpr int rows = SpectralAnalysisSnapshot::rowCount;
constexpr int maxStoredFrames = 8192;
constexpr size_t peaksPerFrame = 24;
constexpr size_t peaksPerStoredFrame = 48;

// Leaves the loudest entries in no particular order, so callers that need pitch order must sort
// afterwards. A count of at least 1 is required, since the partition point is count - 1.
void keepStrongest (std::vector<SpectralPeak>& peaks, size_t count)
{
    if (peaks.size() <= count)
        return;

    std::nth_element (peaks.begin(), peaks.begin() + (std::ptrdiff_t) count - 1, peaks.end(),
                      [] (const auto& a, const auto& b) { return a.level > b.level; });
    peaks.resize (count);
}
} // namespace

float normalisedLevel (double magnitude, int fftSize) noexcept
{
    return (float) ((20.0 * std::log10 (std::max (1.0e-10, magnitude / fftSize)) + 90.0) / 90.0);
}

SpectralAnalyzer::SpectralAnalyzer()
    : gradientStops { { 0.0f, 0xff0b1020u }, { 0.5f, 0xff22c55eu }, { 1.0f, 0xffffffffu } }
{
    // Passes each published image on as a change notice. The captured this relies on the analyser
    // being neither copied nor moved.
    renderWorker.onImagePublished = [this] { notifyChange(); };
}

int SpectralAnalyzer::getFftSize() const noexcept
{
    switch (detailChoice)
    {
        case 0:
            return 1024;
        case 1:
            return 2048;
        case 2:
            return 4096;
        case 3:
            return 8192;
        case 4:
            return 512;
        case 5:
            return 4096;
        default:
            return 2048;
    }
}

// Switches back to a named map. The stops stay untouched for a later return to the custom
// gradient, and a built map number other than -1 makes colourScaleAt ignore the zeroed table.
void SpectralAnalyzer::setColourMap (int map)
{
    colourMap = std::clamp (map, 0, 4);
    customGradient = false;
    builtGradient.builtColourMap = colourMap;
    builtGradient.builtStops.clear();
    std::fill (builtGradient.colourTable.begin(), builtGradient.colourTable.end(), 0u);
    requestRender();
}

std::uint32_t SpectralAnalyzer::colourScaleAt (float x) const
{
    // -1 marks a baked gradient. The index reaches 1023, so the table must hold 1024 entries.
    if (builtGradient.builtColourMap == -1)
        return builtGradient.colourTable[(size_t) std::clamp ((int) std::lround (x * 1023.0f), 0, 1023)];

    return colourMapColour (builtGradient.builtColourMap, x, 1.0f, getThemeManager().getAccentColour());
}

int SpectralAnalyzer::addGradientStop (float x)
{
    if (gradientStops.size() >= 8)
        return -1;

    // Keeps the new stop strictly between end stops at 0 and 1. Its colour is sampled from the
    // scale as currently built.
    const float position = std::clamp (x, 0.01f, 0.99f);
    gradientStops.push_back ({ position, colourScaleAt (position) });
    std::stable_sort (gradientStops.begin(), gradientStops.end(),
                      [] (const auto& a, const auto& b) { return a.position < b.position; });
    int index = -1;

    // The stable sort puts the new stop after others at the same position, so the last exact match
    // is the new one.
    for (size_t k = 0; k < gradientStops.size(); ++k)
        if (gradientStops[k].position == position)
            index = (int) k;

    if (customGradient)
        rebuildGradientTable();

    return index;
}

void SpectralAnalyzer::moveGradientStop (int index, float x)
{
    if (index < 0 || index >= (int) gradientStops.size())
        return;

    const int last = (int) gradientStops.size() - 1;
    // Keeps a gap of 0.01 to both neighbours and pins the end stops to 0 and 1. With neighbours at
    // 0.50 and 0.51 the limits cross (0.51 and 0.50), hence the min and max below: std::clamp
    // needs ordered bounds.
    const float lower = index > 0 ? gradientStops[(size_t) index - 1].position + 0.01f : 0.0f;
    const float upper = index < last ? gradientStops[(size_t) index + 1].position - 0.01f : 1.0f;
    const float wanted = index == 0 ? 0.0f : index == last ? 1.0f : x;
    gradientStops[(size_t) index].position = std::clamp (wanted, std::min (lower, upper), std::max (lower, upper));

    if (customGradient)
        rebuildGradientTable();
}

void SpectralAnalyzer::removeGradientStop (int index)
{
    if (gradientStops.size() <= 2 || index <= 0 || index >= (int) gradientStops.size() - 1)
        return;

    gradientStops.erase (gradientStops.begin() + index);

    if (customGradient)
        rebuildGradientTable();
}

void SpectralAnalyzer::setCustomGradient (bool on)
{
    if (! on)
    {
        setColourMap (colourMap);
        return;
    }

    // Stops take the named map's colours just the first time, so switching the gradient off and on
    // again keeps edited colours.
    if (! customGradient && ! stopsSeeded)
    {
        for (auto& stop : gradientStops)
            stop.argb = colourMapColour (colourMap, stop.position, 1.0f, getThemeManager().getAccentColour());

        stopsSeeded = true;
    }

    customGradient = true;
    rebuildGradientTable();
}

// Works on a copy, so the padding to two stops and the sorting affect the record in builtStops and
// leave the editable stops alone.
void SpectralAnalyzer::rebuildGradientTable()
{
    auto stops = gradientStops;
    builtGradient.colourTable = bakeGradient (stops);

    if (stops.empty())
        stops.push_back ({ 0.0f, 0xff000000u });
    if (stops.size() == 1)
        stops.push_back ({ 1.0f, stops.front().argb });

    std::stable_sort (stops.begin(), stops.end(),
                      [] (const auto& a, const auto& b) { return a.position < b.position; });
    builtGradient.builtStops = std::move (stops);
    builtGradient.builtColourMap = -1;
    requestRender();
}

bool SpectralAnalyzer::analyse (const float* samples, int sampleCount, double sampleRate, double tempo,
                                double originBeat, int fftSize, int fftOrder, int hop, float progressOffset,
                                float progressScale, SpectralFrameSet& result, int sampleOffset,
                                const std::atomic<bool>* cancelFlag, bool reportProgress,
                                const SpectralSourceContext* context)
{
    const int n = fftSize;
    // A caller's flag replaces the analyser's own cancel flag; the two are not combined.
    const auto* cancel = cancelFlag != nullptr ? cancelFlag : &runFlags.cancelRequested;
    const double runAudioTempo = context != nullptr ? context->audioTempo : (stretchToTempo ? audioTempo : -1.0);
    const double startOffset = context != nullptr ? context->startOffsetBeats : startOffsetBeats;
    const double mp3Offset = context != nullptr ? context->mp3OffsetBeats : mp3OffsetBeats;
    const double reference = context != nullptr ? context->referencePitch : referencePitch;
    const double beatTempo = tempo > 0.0 ? tempo : (runAudioTempo > 0.0 ? runAudioTempo : tempo);

    // The window formula divides by n - 1 and the transform size must equal 1 << fftOrder.
    if (n < 4 || hop < 1 || (1 << fftOrder) != n || sampleRate <= 0.0)
        return false;

    std::vector<float> window ((size_t) n), slope ((size_t) n, 0.0f);

    for (int i = 0; i < n; ++i)
        window[(size_t) i] = (float) (0.5 * (1.0 - std::cos (2.0 * M_PI * i / (n - 1))));

    // Slope of the window per sample by central difference; the second transform uses it to
    // measure how far a bin's true frequency lies from its centre.
    for (int i = 1; i + 1 < n; ++i)
        slope[(size_t) i] = 0.5f * (window[(size_t) i + 1] - window[(size_t) i - 1]);

    // A buffer shorter than n still counts as one frame, which ends up as a single silent column.
    // Above 8192 frames, hops are grouped: 20000 frames give perStored 3 and 6667 stored frames.
    const int fftFrames = std::max (1, sampleCount >= n ? (sampleCount - n) / hop + 1 : 1);
    const int perStored = fftFrames > maxStoredFrames ? (fftFrames - 1 + maxStoredFrames) / maxStoredFrames : 1;
    const int stored = fftFrames > maxStoredFrames ? (fftFrames - 1 + perStored) / perStored : fftFrames;

    result = SpectralFrameSet {};

    try
    {
        result.magnitudes.assign ((size_t) stored * rows, 0.0f);
    }
    catch (const std::bad_alloc&)
    {
        if (reportProgress)
        {
            runFlags.progress = 0.0f;
            runFlags.analysisFailed = true;
        }

        return false;
    }

    // Peaks of stored frame s lie from offsets[s] up to offsets[s + 1], so the list starts with 0.
    result.offsets.assign (1, 0);
    auto centreBeat = [&] (std::int64_t position)
    {
        return (double) (sampleOffset + position + n / 2) / sampleRate * (beatTempo / 60.0) + originBeat + startOffset
               - mp3Offset;
    };

    const Fft fft (fftOrder);
    std::vector<float> a (2 * (size_t) n), b (2 * (size_t) n), reassigned ((size_t) n / 2 + 1);
    std::vector<SpectralPeak> framePeaks, storedPeaks;
    framePeaks.reserve (peaksPerFrame * 4);
    storedPeaks.reserve (peaksPerStoredFrame + peaksPerFrame);
    int current = 0;
    double firstCentre = 1.0e9;

    // Closes one stored frame: peaks are scaled to a maximum of 1 with the original maximum kept
    // in peakLevels. An empty frame also adds its level and offset, which keeps both lists aligned
    // with the columns.
    auto finishStored = [&]
    {
        float strongest = 0.0f;

        for (const auto& p : storedPeaks)
            strongest = std::max (strongest, p.level);

        if (strongest > 0.0f)
            for (auto& p : storedPeaks)
                p.level /= strongest;

        std::sort (storedPeaks.begin(), storedPeaks.end(),
                   [] (const auto& x, const auto& y) { return x.pitch < y.pitch; });
        result.peakLevels.push_back (strongest);
        result.peaks.insert (result.peaks.end(), storedPeaks.begin(), storedPeaks.end());
        result.offsets.push_back ((int) result.peaks.size());
        storedPeaks.clear();
    };

    for (int j = 0; (std::int64_t) j * hop + n <= sampleCount; ++j)
    {
        // Cancelling leaves partial data in result with frameCount still 0.
        if (cancel->load())
            return false;

        const int s = std::min (j / perStored, stored - 1);

        while (current < s)
        {
            finishStored();
            ++current;
        }

        const auto position = (std::int64_t) j * hop;
        std::fill (a.begin(), a.end(), 0.0f);
        std::fill (b.begin(), b.end(), 0.0f);

        for (int i = 0; i < n; ++i)
        {
            a[(size_t) i] = samples[position + i] * window[(size_t) i];
            b[(size_t) i] = samples[position + i] * slope[(size_t) i];
        }

        fft.performRealForward (a.data());
        fft.performRealForward (b.data());

        auto power = [&] (int k) {
            return (double) a[2 * (size_t) k] * a[2 * (size_t) k]
                   + (double) a[2 * (size_t) k + 1] * a[2 * (size_t) k + 1];
        };
        // Frequency of bin k in fractional bins, from the imaginary part of B / A converted from
        // radians per sample. It divides by the power, so near-silent bins must be excluded first.
        auto reassign = [&] (int k)
        {
            const double reA = a[2 * (size_t) k], imA = a[2 * (size_t) k + 1], reB = b[2 * (size_t) k],
                         imB = b[2 * (size_t) k + 1];
            return k - (reA * imB - imA * reB) / power (k) * n / (2.0 * M_PI);
        };

        // -1000 marks bins without a usable frequency; a peak beside one gets a huge spread and
        // therefore tonality 0.
        for (int k = 0; k <= n / 2; ++k)
            reassigned[(size_t) k] = power (k) >= 1.0e-14 && k > 0 && k < n / 2 ? (float) reassign (k) : -1000.0f;

        framePeaks.clear();
        float* column = result.magnitudes.data() + (size_t) s * rows;

        for (int k = 1; k < n / 2; ++k)
        {
            const double p = power (k);

            if (p < 1.0e-14)
                continue;

            // Strict on the left and not on the right, so two equal neighbouring bins yield one
            // peak.
            const bool peak = p > power (k - 1) && p >= power (k + 1);
            const float level = normalisedLevel (std::sqrt (p), n);

            if (level <= 0.0f)
                continue;

            const double f = reassign (k);

            if (f < 1.0 || f >= n / 2)
                continue;

            const double frequency = sampleRate * f / n;

            if (frequency < 20.0 || frequency > 20000.0)
                continue;

            const double pitch = 12.0 * std::log2 (frequency / reference) + 69.0;

            if (pitch < 21.0 || pitch >= 108.0)
                continue;

            if (peak)
            {
                // Neighbours that point to the same frequency indicate a steady tone: a largest
                // deviation of 0.1 bin gives 0.9, and one bin or more gives 0.
                const double spread =
                    std::max (std::abs (reassigned[(size_t) k + 1] - f), std::abs (reassigned[(size_t) k - 1] - f));
                framePeaks.push_back ({ (float) pitch, level, (float) std::clamp (1.0 - spread, 0.0, 1.0) });
            }

            // Pitches 21 to 108 at four rows per semitone make 348 rows. Pitch 69 lands on row 192
            // at full level and on rows 191 and 193 at about 0.085 of it. Taking the maximum stops
            // bins that share a pitch from adding up.
            const double x = (pitch - 21.0) * 4.0;
            const int r0 = (int) std::lround (x);

            for (int r = r0 - 2; r <= r0 + 2; ++r)
                if (r >= 0 && r < rows)
                    column[r] = std::max (column[r], (float) std::exp (-(x - r) * (x - r) * 2.469136) * level);
        }

        keepStrongest (framePeaks, peaksPerFrame);

        // Peaks less than a sixteenth of a semitone apart count as one across the grouped hops,
        // and the louder replaces the other whole.
        for (const auto& peak : framePeaks)
        {
            auto near = std::find_if (storedPeaks.begin(), storedPeaks.end(),
                                      [&] (const auto& e) { return std::abs (e.pitch - peak.pitch) < 0.0625f; });

            if (near == storedPeaks.end())
                storedPeaks.push_back (peak);
            else if (peak.level > near->level)
                *near = peak;
        }

        // At most 48 peaks survive a hop and the next adds up to 24, so the list stays within its
        // reserved 72.
        if (storedPeaks.size() > peaksPerStoredFrame)
            keepStrongest (storedPeaks, peaksPerFrame);

        const double centre = centreBeat (position);
        firstCentre = std::min (firstCentre, centre);
        result.lastTime = std::max (result.lastTime, centre);

        if (reportProgress && (j + 1) % 20 == 0)
            runFlags.progress = (float) (j + 1) / (float) fftFrames * progressScale + progressOffset;
    }

    // Closes the last open frame and any that received no hop, so that offsets reaches stored + 1
    // entries.
    while (current < stored)
    {
        finishStored();
        ++current;
    }

    result.columnLevels.assign ((size_t) stored, 0.0f);

    // Scales each column to a maximum of 1 and keeps the original maximum in columnLevels; silent
    // columns stay at zero to avoid dividing by zero.
    for (int s = 0; s < stored; ++s)
    {
        float* column = result.magnitudes.data() + (size_t) s * rows;
        const float top = *std::max_element (column, column + rows);
        result.columnLevels[(size_t) s] = std::max (0.0f, top);

        if (top > 0.0f)
            for (int r = 0; r < rows; ++r)
                column[r] *= 1.0f / top;
    }

    result.frameCount = stored;
    result.hopBeats = hop / sampleRate * beatTempo / 60.0;
    result.frameDurationBeats = perStored * result.hopBeats;
    // Moves from the first hop's centre to the middle of its group: with perStored 3 that adds one
    // hop. 1.0e9 remains when no hop was analysed.
    result.firstTime = firstCentre < 1.0e9 ? (perStored - 1) * result.hopBeats / 2.0 + firstCentre : 1.0e9;
    return true;
}
} // namespace spectral

} // namespace velmora::engine
