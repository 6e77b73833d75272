/*
 * Turns the processor's output ring into one stretch of samples for a scope to show. tick counts
 * the samples written since the last call, settles a lock frequency and notes new beats, then
 * hands over to one of three modes: locked, scrolling or beat frames. The modes copy from the ring
 * into a shared history and set the shown range as positions on the running sample count. The
 * trigger estimate carries the phase from one locked tick to the next, and the other two modes
 * discard it.
 */
#include "ui/editor/header/ScopeTrigger.h"

#include "engine/settings/AppSettings.h"
#include "model/notes/types/ModelHelpers.h"
#include "processor/plugin/shell/ProcessorSharedState.h"
#include "processor/plugin/shell/ScopeCapture.h"

#include <juce_core/juce_core.h>

#include <cmath>
#include <numeric>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

ScopeSettings ScopeSettings::load()
{
    auto& settings = getAppSettings();
    ScopeSettings s;
    s.shown = settings.getBool ("headerScopeShown");
    s.lock = settings.getBool ("headerScopeLock");
    s.lockNote = juce::jlimit (0, 2, settings.getInt ("headerScopeLockNote"));
    const auto cycles = settings.getInt ("headerScopeCycles");
    // A count outside the four choices becomes 0 (auto) rather than the nearest one: a stored 3
    // gives 0, while a stored range of 5 ms is clamped to 10.
    s.cycles = cycles == 1 || cycles == 2 || cycles == 4 || cycles == 8 ? cycles : 0;
    s.rangeMs = juce::jlimit (10, 1000, settings.getInt ("headerScopeRangeMs"));
    s.gain = juce::jlimit (0, 8, settings.getInt ("headerScopeGain"));
    s.style = juce::jlimit (0, 1, settings.getInt ("headerScopeStyle"));
    s.volumeColour = settings.getBool ("headerScopeVolumeColour");
    return s;
}

namespace
{
/** (a - b) mod the ring's size, in 0..16383. */
int scopeRingDistance (int a, int b) noexcept
{
    const auto n = processor::ScopeCapture::ringSize;
    // C++ keeps the sign of the dividend in %, hence the second step: from 16300 to 100 in a ring
    // of 16384 gives -16200, then 184.
    return (((a - b) % n) + n) % n;
}
} // namespace

//==============================================================================
bool ScopeTrigger::tick (const processor::ScopeCapture& source, double sampleRate, const ScopeSettings& settings,
                         const std::vector<double>& pitches, double nowMs, bool hovered)
{
    const double sr = sampleRate > 0.0 ? sampleRate : 44100.0;
    const int w = source.getWriteIndex();
    const int previousIndex = lastWriteIndex;

    // The write index tells the advance only modulo the ring, so ticks must come before a whole
    // ring has been written or those samples go uncounted.
    if (lastWriteIndex < 0)
        totalWritten = w;
    else
        totalWritten += scopeRingDistance (w, lastWriteIndex);

    lastWriteIndex = w;

    // The lock frequency, held a while after the notes stop.
    double f = 0.0;
    const double lowest = source.getLowestHz();

    if (settings.lock && lowest > 0.0)
    {
        const double chosen = settings.lockNote == 1   ? (double) source.getHighestHz()
                              : settings.lockNote == 2 ? (double) source.getLastPlayedHz()
                                                       : lowest;
        f = chosen > 20.0 ? chosen : lowest;
    }

    if (f > 20.0)
    {
        heldHz = (float) f;
        heldAtMs = nowMs;
    }
    else if (settings.lock && heldHz > 20.0f && nowMs - heldAtMs < holdMs)
    {
        f = heldHz;
    }
    else
    {
        heldHz = 0.0f;
    }

    locked = f > 20.0;

    // Beats.
    const int beatCount = source.getBeatCount();

    if (beatCount != lastBeatCount)
    {
        lastBeatCount = beatCount;
        // Kept on the running count, since a ring index loses its meaning once the ring wraps:
        // with 50000 written and the beat 300 samples back, it is 49700.
        beatPosition = (double) (totalWritten - scopeRingDistance (w, source.getBeatIndex()));
        beatPending = true;
    }

    if (locked)
        return tickLocked (source, w, sr, f, settings, pitches, hovered);

    if (lastBeatCount < 1 || ! source.isPlaying())
        return tickScrolling (source, w, w != previousIndex, sr, settings, hovered);

    return tickBeatFrames (source, w, sr, settings, hovered);
}

//==============================================================================
int ScopeTrigger::chordMultipleFor (const std::vector<double>& pitches, double lockHz)
{
    if (pitches.size() < 2 || ! (lockHz > 0.0))
        return 1;

    const double v = 69.0 + 12.0 * std::log2 (lockHz / 440.0);
    int u = 1;

    for (const auto p : pitches)
    {
        if (! std::isfinite (p))
            return 1;

        // A ratio num/den means that the note and the lock tone repeat together after den lock
        // periods. Ratios of 1/1, 5/4 and 3/2 have denominators 1, 4 and 2, so the chord repeats
        // every 4 periods.
        const auto ratio = approximateRatioForSemitones (p - v, 45.0);

        if (! ratio.found || std::abs (ratio.cents) > 16.0 || ratio.den < 1)
            return 1;

        u = std::lcm (u, ratio.den);

        if (u > 16)
            return 1;
    }

    return u;
}

int ScopeTrigger::autoCyclesFor (double hz) noexcept
{
    // One cycle of a low note already fills the window; from 500 Hz up eight are shown.
    return hz < 55.0 ? 1 : hz < 200.0 ? 2 : hz < 500.0 ? 4 : 8;
}

int ScopeTrigger::cachedChordMultiple (const std::vector<double>& pitches, double f)
{
    if (pitches.size() < 2 || ! (f > 0.0))
        return 1;

    // The comparison is with the last computation, not the last tick, so a slow drift of the
    // frequency still adds up to a recompute.
    bool same = pitches.size() == lastPitches.size() && std::abs (f - lastPitchesHz) < f * 0.0001;

    for (size_t i = 0; same && i < pitches.size(); ++i)
        same = pitches[i] == lastPitches[i]; // NaN never equals itself

    if (same)
        return cachedMultiple;

    lastPitches = pitches;
    lastPitchesHz = f;
    cachedMultiple = chordMultipleFor (pitches, f);
    return cachedMultiple;
}

bool ScopeTrigger::tickLocked (const processor::ScopeCapture& source, int w, double sr, double f,
                               const ScopeSettings& settings, const std::vector<double>& pitches, bool hovered)
{
    holdingBeatFrame = false;
    shownPeriod = 0.0;

    int g = cachedChordMultiple (pitches, f);

    // Period, cycles and window.
    const double T = sr / f;
    int n = settings.cycles > 0 ? settings.cycles : autoCyclesFor (f);

    // Halves the cycles until they fit: at 44100 Hz a 25 Hz note has 1764 samples a period, so 8
    // cycles (14112) become 4 (7056).
    while (n > 1 && n * T > 7372.8)
        n /= 2;

    const int W = juce::jmax (8, (int) std::ceil (n * T));

    if (g > 1 && (g + 1) * T + W + 16 > historySize)
        g = 1;

    const double H = g * T;

    // Both tests need the previous tick's period and multiple, so they precede the assignments
    // below. A semitone step changes the period by just under 6 % and counts as a small change; a
    // whole tone (11 to 12 %) starts a new lock.
    const bool reset = triggerEstimate < 0.0 || std::abs (T - lastPeriod) > 0.06 * lastPeriod || g != chordMultiple;
    const bool smallChange = prevPeriod > 0.0 && std::abs (T - prevPeriod) > 0.002 * prevPeriod;
    chordMultiple = g;
    prevPeriod = lastPeriod = T;

    // The estimate follows the newest window by whole trigger periods.
    const double latest = (double) (totalWritten - W);
    double E = triggerEstimate;

    if (reset)
    {
        E = latest;
    }
    else
    {
        // Whole steps of H keep the phase: with H = 100, an estimate of 1000 and latest at 1350,
        // the window moves to 1300.
        const auto k = std::floor ((latest - E) / H);

        if (k > 0.0)
            E += k * H;

        if (latest < E)
            E -= H;
    }

    // The copy: the window with a period and margins around it.
    const int a = juce::jmax (2, (int) (T / 4.0));
    const int b = juce::jmax (2, (int) (T / 2.0));
    // Holds what the search may touch: a samples to settle the filter, up to one H that the
    // estimate lags behind, b for the search, and the window itself.
    const int count = juce::jmin (a + (int) H + b + W + 8, historySize);
    source.copyEndingAt (w, capture.data(), count);
    captureCount = count;
    captureStart = (double) (totalWritten - count);

    if (captureStart > E - b - a)
        E = latest;

    // A rising zero crossing of the low-passed signal near the estimate.
    const int from = juce::jmax ((int) std::floor (E - b - captureStart) - a, 0);
    const int to = juce::jmin ((int) std::ceil (E + b - captureStart),
                               count < historySize ? W + a + (int) H + b + 7 : historySize - 1, count - 1);
    // One-pole low-pass with its cutoff at 1.5 times the lock frequency, to weaken overtones that
    // would add crossings. For 440 Hz at a rate of 44100 Hz alpha is about 0.086.
    const double alpha = (1.0 / sr) / (1.0 / (juce::MathConstants<double>::twoPi * 1.5 * f) + 1.0 / sr);
    bool haveCandidate = false;
    double candidate = 0.0;

    if (from < count && from <= to)
    {
        double y = capture[(size_t) from];
        double m = std::abs (y);
        bool armed = false;

        for (int i = from + 1; i <= to; ++i)
        {
            const double previous = y;
            y += alpha * ((double) capture[(size_t) i] - y);
            m = juce::jmax (m, std::abs (y));
            const double threshold = juce::jmax (0.05 * m, 0.0001);

            // A crossing counts only after the signal has dipped below 5 % of the peak so far, so
            // ripple around zero does not trigger.
            if (previous < -threshold)
                armed = true;

            if (armed && previous <= 0.0 && y > 0.0)
            {
                // Interpolates between the samples: -0.1 followed by 0.3 crosses a quarter of the
                // way. The condition above keeps the divisor positive.
                const double c = (double) (i - 1) + (-previous / (y - previous)) + captureStart;
                armed = false;

                if (c >= E - b && (! haveCandidate || std::abs (c - E) < std::abs (candidate - E)))
                {
                    candidate = c;
                    haveCandidate = true;
                }
            }
        }
    }

    if (haveCandidate)
    {
        // A new lock or a bent note jumps to the crossing; a steady one moves a quarter of the
        // way, which smooths jitter. With T = 100, a crossing 20 samples off moves it by 5 and one
        // 30 off is ignored. Without a crossing the estimate just runs on.
        if (reset || (smallChange && std::abs (candidate - E) < T / 2.0))
            E = candidate;
        else if (std::abs (candidate - E) < T / 4.0)
            E += (candidate - E) * 0.25;
    }

    if (E > latest)
        E -= H;

    if (E < captureStart)
        E = captureStart;

    triggerEstimate = E;
    shownStart = E;
    shownLength = W;
    shownPeriod = T;
    updateLevel ((int) std::floor (E - captureStart), W);
    return repaintRule (true, hovered);
}

bool ScopeTrigger::tickScrolling (const processor::ScopeCapture& source, int w, bool newSamples, double sr,
                                  const ScopeSettings& settings, bool hovered)
{
    triggerEstimate = -1.0;
    holdingBeatFrame = false;
    shownPeriod = 0.0;

    // 60 ms at 44100 Hz is 2646 samples; the history caps a long range, so 1000 ms shows 16384
    // samples, about 371 ms.
    const int len = juce::jlimit (64, historySize, (int) (settings.rangeMs * sr / 1000.0));
    source.copyEndingAt (w, capture.data(), len);
    captureCount = len;
    captureStart = shownStart = (double) (totalWritten - len);
    shownLength = len;
    updateLevel (0, len);
    return repaintRule (newSamples, hovered);
}

bool ScopeTrigger::tickBeatFrames (const processor::ScopeCapture& source, int w, double sr,
                                   const ScopeSettings& settings, bool hovered)
{
    triggerEstimate = -1.0;
    shownPeriod = 0.0;

    const int o = juce::jlimit (64, 8192, (int) (settings.rangeMs * sr / 1000.0));

    if (! holdingBeatFrame)
        captureCount = shownLength = 0;

    // The frame starts an eighth of its length before the beat: one of 2646 samples begins 330
    // early. It is taken once all of it has been written.
    const auto t = (std::int64_t) beatPosition - o / 8;

    if (beatPending && totalWritten >= t + o)
    {
        beatPending = false;
        const auto len = totalWritten - t;

        // When the frame's start is no longer within the history, that beat is dropped and an
        // earlier frame stays.
        if (len <= historySize)
        {
            source.copyEndingAt (w, capture.data(), (int) len);
            captureCount = (int) len;
            captureStart = shownStart = (double) t;
            shownLength = o;
            holdingBeatFrame = true;
            updateLevel (0, o);
            return true;
        }
    }

    if (holdingBeatFrame)
    {
        const auto gainBefore = autoGain;
        updateLevel ((int) (shownStart - captureStart), shownLength);
        return std::abs (autoGain - gainBefore) > 0.01f * gainBefore;
    }

    return repaintRule (false, hovered);
}

//==============================================================================
bool ScopeTrigger::repaintRule (bool newSamples, bool hovered) noexcept
{
    if (peakLevel >= 0.00001f && newSamples)
    {
        silentPainted = false;
        return true;
    }

    // With silence or no new samples, one last paint shows the final state; after that only
    // hovering repaints.
    if (! silentPainted || hovered)
    {
        silentPainted = true;
        return true;
    }

    return false;
}

void ScopeTrigger::updateLevel (int start, int length) noexcept
{
    const int from = juce::jmax (0, start);
    const int to = juce::jmin (captureCount, start + juce::jmax (0, length));
    float peak = 0.0f;

    for (int i = from; i < to; ++i)
        peak = juce::jmax (peak, std::abs (capture[(size_t) i]));

    peakLevel = peak;
    // The gain is capped at 12. It drops at once, so that the scaled peak stays within 1, but
    // rises by 4 % of the gap per tick: from 1 toward 2 the first step gives 1.04.
    const float target = 1.0f / juce::jmax (peakLevel, 1.0f / 12.0f);

    if (autoGain > target)
        autoGain = target;
    else
        autoGain += 0.04f * (target - autoGain);
}

} // namespace velmora::ui
