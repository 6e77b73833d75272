/*
 * Turns a stream of mono samples into one Frame of voice measurements per hop. pushSample feeds an
 * input ring and, when decimation is on, a filtered ring at a lower rate; once it reports a due
 * hop, analyse copies out the newest window and fills the Frame step by step. The spectrum comes
 * before the transient detector and the formant gate because both read its results. Level
 * followers, the previous spectrum and the voiced and unvoiced counts carry over, so hops must be
 * analysed in stream order.
 */
#include "engine/voice/PitchTracker.h"

#include "engine/voice/PitchTrackerStages.h"

#include <algorithm>
#include <cmath>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
constexpr float decimationTaps[9] = { 0.0119f, 0.0451f, 0.101f, 0.158f, 0.184f, 0.158f, 0.101f, 0.0451f, 0.0119f };
} // namespace

PitchTracker::PitchTracker()
    : period (std::make_unique<PeriodStage>())
    , formants (std::make_unique<FormantStage>())
{
    for (int i = 0; i < windowSize; ++i)
        hann[(size_t) i] = (float) (0.5 - 0.5 * std::cos (juce::MathConstants<double>::twoPi * i / 1023.0));

    formants->prepare (sampleRate);
}

// Defined here because unique_ptr needs the complete stage types to delete them, and the class
// header only declares them.
PitchTracker::~PitchTracker() = default;

void PitchTracker::prepare (double newSampleRate, int newHop)
{
    sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    hop = juce::jlimit (64, 1024, newHop);
    // One step per 48 kHz, rounded: 44100 and 48000 give 1, 96000 gives 2, 192000 gives 4.
    decimation = juce::jlimit (1, 8, (int) std::lround (sampleRate / 48000.0));

    inputRing.fill (0.0f);
    decimatedRing.fill (0.0f);
    filterHistory.fill (0.0f);
    inputWrite = inputFill = 0;
    decimatedWrite = decimatedFill = decimationPhase = 0;

    minLag = std::max (2, (int) (sampleRate / 1000.0));
    maxLag = std::min ((int) (sampleRate / 70.0), 512);
    samplesPushed = 0;
    hopCounter = 0;
    period->restart();
    formants->prepare (sampleRate);
}

int PitchTracker::getEffectiveDecimation() const noexcept
{
    // The override can only raise the factor: 2 from the rate with an override of 1 stays 2, with
    // 4 it becomes 4.
    return juce::jlimit (1, 8, std::max (decimation, decimationOverride.load (std::memory_order_relaxed)));
}

bool PitchTracker::pushSample (float x) noexcept
{
    inputRing[(size_t) inputWrite] = x;
    inputWrite = (inputWrite + 1) % ringSize;
    inputFill = std::min (inputFill + 1, ringSize);
    ++samplesPushed;

    if (const int d = getEffectiveDecimation(); d > 1)
    {
        std::copy_backward (filterHistory.begin(), filterHistory.end() - 1, filterHistory.end());
        filterHistory[0] = x;

        // The filter is evaluated only for samples that are kept. Comparing with >= also covers an
        // override lowered in mid-count.
        if (++decimationPhase >= d)
        {
            decimationPhase = 0;
            float y = 0.0f;

            for (size_t k = 0; k < 9; ++k)
                y += decimationTaps[k] * filterHistory[k];

            decimatedRing[(size_t) decimatedWrite] = y;
            decimatedWrite = (decimatedWrite + 1) % ringSize;
            decimatedFill = std::min (decimatedFill + 1, ringSize);
        }
    }

    // The counter also runs while the ring fills: with a hop of 256 the first hop is due at sample
    // 1024, the next at 1280.
    if (++hopCounter >= hop && inputFill >= windowSize)
    {
        hopCounter = 0;
        return true;
    }

    return false;
}

void PitchTracker::analyseBlock (const float* samples, int numSamples, std::vector<Frame>& frames)
{
    for (int i = 0; i < numSamples; ++i)
        if (pushSample (samples[i]))
            frames.push_back (analyse());
}

void PitchTracker::installVowelBank (const VowelTemplateTable& bank) { vowelBanks.publish (bank, bank.count < 1); }

PitchTracker::Frame PitchTracker::analyse() noexcept
{
    for (int i = 0; i < windowSize; ++i)
        window[(size_t) i] = inputRing[(size_t) ((inputWrite - windowSize + i + ringSize) % ringSize)];

    Frame frame;
    frame.samplePos = samplesPushed - windowSize;

    // Level over the end of the window
    const int n = juce::jlimit (16, windowSize, levelWindow.load (std::memory_order_relaxed));
    double sum = 0.0;
    float peak = 0.0f;
    int peakIndex = windowSize - n;

    for (int i = windowSize - n; i < windowSize; ++i)
    {
        const float x = window[(size_t) i];
        sum += (double) x * x;

        if (std::abs (x) > peak)
        {
            peak = std::abs (x);
            peakIndex = i;
        }
    }

    frame.rms = (float) std::sqrt (sum / n);
    frame.peak = peak;
    frame.peakIndex = peakIndex;

    const float t = juce::jlimit (0.02f, 0.99f, clipThreshold.load (std::memory_order_relaxed));
    double over = 0.0;

    for (float x : window)
        over += std::max (0.0f, std::abs (x) - t);

    // Mean excess over the threshold, scaled by the room above it: at 0.7, half the samples at
    // full scale give 0.5 * 0.3 / 0.3 = 0.5.
    frame.clip = juce::jlimit (0.0f, 1.0f, (float) (over / windowSize / (1.0 - t)));
    slowPeak = std::max (slowPeak * 0.999f, frame.rms);

    // A silent hop skips spectrum, pitch and formants. The old spectrum fades instead of being
    // cleared, so the next sound is compared with a quieter one and shows more flux.
    if (frame.rms < 0.0001f)
    {
        period->silentHop();
        ++unvoicedCount;
        levelFollow *= 0.994f;
        steadyCount = 0;

        for (auto& m : previousSpectrum)
            m *= 0.6f;

        formants->markSmoothingEmpty();
        return frame;
    }

    analyseSpectrum (frame);

    levelFollow = std::max (levelFollow * 0.994f, frame.rms);
    // Counts hops since the level last fell below a quarter of its follower or near silence; the
    // transient detector takes a low count as a recent onset.
    steadyCount = (frame.rms < 0.25f * levelFollow || frame.rms < 0.0003f) ? 0 : steadyCount + 1;

    // Pitch on the decimated stream when there is one
    const int d = getEffectiveDecimation();
    const float* signal = window.data();
    double rate = sampleRate;

    // Until the decimated ring holds a full window (2048 input samples at a factor of 2), pitch
    // runs on the full-rate window. The rate passed on must match the chosen signal.
    if (d > 1 && decimatedFill >= windowSize)
    {
        for (int i = 0; i < windowSize; ++i)
            decimatedWindow[(size_t) i] =
                decimatedRing[(size_t) ((decimatedWrite - windowSize + i + ringSize) % ringSize)];

        signal = decimatedWindow.data();
        rate = sampleRate / d;
    }

    if (period->analyse (signal, rate, frame))
        runTransientDetector (frame);

    runFormantGate (frame);
    return frame;
}

void PitchTracker::analyseSpectrum (Frame& frame) noexcept
{
    for (int i = 0; i < windowSize; ++i)
    {
        spectrumRe[(size_t) i] = window[(size_t) i] * hann[(size_t) i];
        spectrumIm[(size_t) i] = 0.0f;
    }

    fft.perform (spectrumRe.data(), spectrumIm.data(), false);

    for (size_t k = 0; k <= windowSize / 2; ++k)
        spectrumRe[k] = std::sqrt (spectrumRe[k] * spectrumRe[k] + spectrumIm[k] * spectrumIm[k]);

    const double binHz = sampleRate / windowSize;
    const auto* m = spectrumRe.data();

    // At 44100 Hz a bin is about 43 Hz wide, which gives bins 2 to 208, with air counted from bin
    // 116.
    const int lo = std::max (1, (int) (100.0 / binHz));
    const int hi = std::min (511, (int) (9000.0 / binHz));
    const int mid = std::max (lo + 1, (int) (5000.0 / binHz));
    double s = 0.0, c = 0.0, h = 0.0;

    for (int k = lo; k <= hi; ++k)
    {
        s += m[k];
        c += k * binHz * m[k];

        if (k >= mid)
            h += m[k];
    }

    if (s > 1.0e-9)
    {
        // A logarithmic scale from 450 Hz (0) to 1500 Hz (1); 3.333 is their ratio, so about 822
        // Hz gives 0.5.
        const double centroid = juce::jlimit (450.0, 1500.0, c / s);
        frame.brightness = (float) (std::log (centroid / 450.0) / std::log (3.3333333333333335));
        frame.air = juce::jlimit (0.0f, 1.0f, (float) (h / s));
    }

    const int lo2 = std::max (1, (int) (200.0 / binHz));
    const int hi2 = std::min (511, (int) (8000.0 / binHz));
    double flux = 0.0, total = 0.0, weighted = 0.0;

    for (int k = lo2; k <= hi2; ++k)
    {
        // Only rises count towards flux, and dividing by the total later makes it independent of
        // loudness. The first spectrum has nothing to compare with and gives 0.
        if (havePreviousSpectrum && m[k] > previousSpectrum[(size_t) k])
            flux += m[k] - previousSpectrum[(size_t) k];

        previousSpectrum[(size_t) k] = m[k];
        total += m[k];
        weighted += k * binHz * m[k];
    }

    havePreviousSpectrum = true;
    spectralFlux = total > 1.0e-9 ? (float) (flux / total) : 0.0f;
    spectralCentroidHz = total > 1.0e-9 ? (float) (weighted / total) : 0.0f;
}

void PitchTracker::runTransientDetector (Frame& frame) noexcept
{
    if (punchCooldown > 0)
        --punchCooldown;

    if (punchState < 0)
    {
        // The baseline learns only while no transient is being followed, so a punch does not raise
        // its own reference.
        fluxBaseline = 0.995f * fluxBaseline + 0.005f * spectralFlux;

        if (punchCooldown == 0 && spectralFlux > 0.4f && steadyCount < 57 && frame.pitchConfidence < 0.4f)
        {
            punchState = 0;
            punchPeakFlux = spectralFlux;
            punchPeakHz = spectralCentroidHz;
        }

        return;
    }

    ++punchState;

    if (spectralFlux > punchPeakFlux)
    {
        punchPeakFlux = spectralFlux;
        punchPeakHz = spectralCentroidHz;
    }

    const float end = std::max (0.05f, 1.25f * fluxBaseline);

    if (spectralFlux >= end)
    {
        if (punchState > 12)
            punchState = -1;

        return;
    }

    // With a baseline of 0.05 and a peak of 0.65 this is 0.6 / 0.8 = 0.75; the 0.15 floor keeps
    // the divisor positive for a high baseline.
    frame.punch = juce::jlimit (0.0f, 1.0f, (punchPeakFlux - fluxBaseline) / std::max (0.85f - fluxBaseline, 0.15f));
    frame.punchHz = punchPeakHz;
    punchCooldown = 19;
    punchState = -1;
}

void PitchTracker::runFormantGate (Frame& frame) noexcept
{
    const float gate = std::max (0.003f, 0.06f * slowPeak);

    if (frame.rms <= gate || frame.air >= 0.5f)
    {
        ++unvoicedCount;
        return;
    }

    // Gaps of up to 8 hops keep the formant tracking. The count starts at 999, so the first voiced
    // hop resets as well.
    if (unvoicedCount > 8)
    {
        formants->resetTracking();
        voicedRun = 0;
    }

    ++voicedRun;
    unvoicedCount = 0;

    // The bank is held until release below, so publish waits rather than overwrite it; the pointer
    // in the inputs is valid only for that time.
    const int bankIndex = vowelBanks.acquire();
    const FormantHopInputs in { jawLoHz.load (std::memory_order_relaxed),
                                jawHiHz.load (std::memory_order_relaxed),
                                tongueLoHz.load (std::memory_order_relaxed),
                                tongueHiHz.load (std::memory_order_relaxed),
                                templateLock.load (std::memory_order_relaxed),
                                expectF2LoHz.load (std::memory_order_relaxed),
                                expectF2HiHz.load (std::memory_order_relaxed),
                                brightnessLo.load (std::memory_order_relaxed),
                                brightnessHi.load (std::memory_order_relaxed),
                                fastShapes.load (std::memory_order_relaxed),
                                bankIndex >= 0 ? &vowelBanks.get (bankIndex) : nullptr,
                                slowPeak,
                                voicedRun };

    formants->analyse (window.data(), in, frame);
    vowelBanks.release();
}

} // namespace velmora::engine
