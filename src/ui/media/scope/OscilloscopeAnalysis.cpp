/*
 * Turns captured audio, transport values and note callbacks into the data a scope window draws,
 * one tick at a time. tick stores the tempo and live frequency, then runs one branch by mode; the
 * wave and XY branches need copyRings first, because they read the copied rings and its sample
 * count. That count never wraps, so trigger and division positions are worked out on it and
 * reduced to ring slots only at the end. Each branch's result tells the caller whether the picture
 * is still changing, and state such as the trigger lock, groove dots and spin clock carries over
 * between ticks.
 */
#include "ui/media/scope/OscilloscopeAnalysis.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr float scopeAnalysisSilence = 1.0e-4f;
constexpr int scopeAnalysisPeakSpan = 4096;
const juce::Colour scopeAnalysisAmber { 0xfffbbf24 };
const juce::Colour scopeAnalysisRed { 0xffef4444 };

// Tests both levels, the pointer to the slot and the std::function inside it, because calling an
// empty std::function throws.
template <typename Function>
bool scopeAnalysisHas (const Function* slot) noexcept
{
    return slot != nullptr && *slot != nullptr;
}
} // namespace

OscilloscopeAnalysis::OscilloscopeAnalysis()
    : sampleRing ((size_t) ringSize, 0.0f)
    , sampleRingRight ((size_t) ringSize, 0.0f)
{
    chordPoints.reserve ((size_t) chordPointCount);
    // The trigger search needs about two periods of samples, so this reserve covers periods up to
    // maxWindowLength without allocating during a tick.
    triggerScratch.reserve ((size_t) (2 * maxWindowLength + 8));
}

// C++ gives a negative remainder for a negative position, so ringSize is added back; position -1
// becomes the last slot. Callers may therefore subtract freely from a write index.
int OscilloscopeAnalysis::wrapRing (std::int64_t position) noexcept
{
    const auto r = position % ringSize;
    return (int) (r < 0 ? r + ringSize : r);
}

//==============================================================================
std::pair<int, int> OscilloscopeAnalysis::pollLearn (bool learnArmed,
                                                     const std::function<std::pair<int, int>()>* getFocusedNote)
{
    if (! learnArmed || ! scopeAnalysisHas (getFocusedNote))
        return { -1, -1 };

    const auto focused = (*getFocusedNote)();
    return focused.first >= 0 ? focused : std::pair<int, int> { -1, -1 };
}

void OscilloscopeAnalysis::copyTransport (const processor::ScopeTransport& transport) noexcept
{
    sampleRate = transport.sampleRate;
    bpm = transport.bpm;
}

bool OscilloscopeAnalysis::tick (const processor::ScopeCapture& capture, const processor::ScopeTransport& transport,
                                 const Settings& settings, const Feeds& feeds, Oscilloscope::CymaticsPlate& plate,
                                 float& orbitYaw, double nowMs)
{
    copyTransport (transport);

    // The live frequency: the learned note's own, else the last note-on's.
    float f = 0.0f;

    if (settings.pitchSource == midiSource && settings.learnedNoteId >= 0 && scopeAnalysisHas (feeds.getNoteFrequency))
        f = (*feeds.getNoteFrequency) (settings.learnedNoteId);
    else
        f = capture.getLastPlayedHz();

    // Values of 20 Hz or less are ignored rather than stored, so the last usable note frequency
    // stays in force when the source reports none.
    if (f > 20.0f)
        midiFrequency = f;

    switch (settings.mode)
    {
        case grooveMode:
            return tickGroove (settings, feeds, nowMs);

        case cymaticsMode:
        {
            const auto colour = settings.hasCustomColour ? settings.customColour : settings.accent;

            // The comparison must come before traceColour is overwritten. The other modes write
            // the same field, so coming back from one that left a different colour also marks the
            // plate's images dirty.
            if (colour != traceColour)
                plate.markImagesDirty();

            traceColour = colour;
            const auto pitches =
                scopeAnalysisHas (feeds.getChordPitches) ? (*feeds.getChordPitches)() : std::vector<double>();
            const auto level = scopeAnalysisHas (feeds.getNoteLevel) ? (*feeds.getNoteLevel)() : 0.5f;
            return plate.tick (pitches, level, nowMs, colour, settings.viewArea);
        }

        case chordMode:
            return tickChord (transport, settings, feeds, orbitYaw, nowMs);

        case xyMode:
            // XY plots one channel against the other and needs both rings; the wave branch below
            // reads only the first, so it skips the second copy.
            copyRings (capture, true);
            return tickXY (settings);

        default:
            copyRings (capture, false);
            return tickWave (capture, settings);
    }
}

//==============================================================================
void OscilloscopeAnalysis::copyRings (const processor::ScopeCapture& capture, bool both)
{
    ringWriteIndex = capture.getWriteIndex();
    capture.copyRings (sampleRing.data(), both ? sampleRingRight.data() : nullptr);

    // Adds the wrapped distance since the last copy, so an index that goes from 10 slots before
    // the end to slot 5 adds 15. The first copy starts the count at the index itself. This keeps
    // totalSamples and ringWriteIndex equal modulo ringSize, which every later conversion from an
    // absolute position to a slot relies on.
    if (lastRingIndex >= 0)
        totalSamples += wrapRing ((std::int64_t) ringWriteIndex - lastRingIndex);
    else
        totalSamples = ringWriteIndex;

    lastRingIndex = ringWriteIndex;
    // Counts consecutive quiet copies; one loud sample in the inspected span sets it back to 0.
    // The branches compare it with a limit to decide when the picture has settled.
    silentTicks = peakBeforeWriteIndex (both) < scopeAnalysisSilence ? silentTicks + 1 : 0;
}

// Scans the newest scopeAnalysisPeakSpan samples, oldest first, ending just before the write
// index. The second ring counts only when both is set, since otherwise it was not refreshed by
// this copy.
float OscilloscopeAnalysis::peakBeforeWriteIndex (bool both) const noexcept
{
    float peak = 0.0f;
    auto slot = wrapRing ((std::int64_t) ringWriteIndex - scopeAnalysisPeakSpan);

    for (int i = 0; i < scopeAnalysisPeakSpan; ++i)
    {
        peak = std::max (peak, std::abs (sampleRing[(size_t) slot]));

        if (both)
            peak = std::max (peak, std::abs (sampleRingRight[(size_t) slot]));

        slot = slot + 1 == ringSize ? 0 : slot + 1;
    }

    return peak;
}

//==============================================================================
double OscilloscopeAnalysis::snapDivisionBeats (int index) noexcept
{
    // Lengths are in quarter-note beats and share their order with snapDivisionLabel: index 0 is
    // 0.25 beats, or "1/16". Both clamp the index, so change the two tables together.
    static constexpr double divisions[] = { 0.25, 0.5, 1.0, 2.0, 4.0 };
    return divisions[juce::jlimit (0, 4, index)];
}

juce::String OscilloscopeAnalysis::snapDivisionLabel (int index)
{
    static const char* const labels[] = { "1/16", "1/8", "1/4", "1/2", "1 bar" };
    return labels[juce::jlimit (0, 4, index)];
}

juce::String OscilloscopeAnalysis::spinDivisionLabel (int index)
{
    // The order matches the bars table in getSpinPhase, where index 0 is the slowest turn.
    static const char* const labels[] = { "4 bars", "2 bars", "1 bar", "1/2 bar", "1 beat" };
    return labels[juce::jlimit (0, 4, index)];
}

juce::String OscilloscopeAnalysis::formatRatio (int numerator, int denominator, double errorCents)
{
    // An error that would round to 0.0 is set to zero first, so -0.04 reads "+0.0c" and not
    // "-0.0c". The sign is then written separately from the absolute value.
    const auto cents = std::abs (errorCents) < 0.05 ? 0.0 : errorCents;
    return juce::String (numerator) + ":" + juce::String (denominator) + " " + (cents < 0.0 ? "-" : "+")
           + juce::String (std::abs (cents), 1) + "c";
}

//==============================================================================
bool OscilloscopeAnalysis::tickWave (const processor::ScopeCapture& capture, const Settings& settings)
{
    const auto source = settings.pitchSource;

    if (source == followSource)
    {
        const auto held = settings.followTopNote ? capture.getHighestHz() : capture.getLowestHz();

        if (held > 20.0f)
        {
            detectedFrequency = held;
        }
        else
        {
            // With no held note the frequency decays by 4 percent a tick instead of dropping at
            // once. From 440 Hz it takes 76 ticks to pass below the 20 Hz that triggering needs,
            // so the view stays locked while a note rings out.
            detectedFrequency *= 0.96f;

            if (detectedFrequency < 15.0f)
                detectedFrequency = 0.0f;
        }
    }

    float f = 0.0f;

    if (source == followSource)
        f = detectedFrequency;
    else if (source == midiSource)
        f = midiFrequency > 20.0f ? midiFrequency : settings.lockedFrequency;

    windowLength = (float) maxWindowLength;
    sweepPosition = -1;

    if (source == freeSource)
    {
        windowLength = 4096.0f;
        windowStart = (float) wrapRing ((std::int64_t) ringWriteIndex - 4096);
    }
    else if (source == snapSource)
    {
        const auto division = snapDivisionBeats (settings.snapDivision);
        // The tempo is floored at 30 to bound the division's length. At 120 bpm and 44100 Hz a
        // quarter beat gives about 5512 samples, while a whole beat would give 22050 and is cut to
        // maxWindowLength.
        windowLength =
            (float) juce::jlimit (64.0, (double) maxWindowLength, 60.0 / std::max (bpm, 30.0) * division * sampleRate);
        windowStart = findSnapStart (capture, (int) windowLength, settings.snapDivision);
    }
    else
    {
        int period = 0;

        if (f > 20.0f && sampleRate > 0.0)
        {
            // Shows three periods if they fit, otherwise two. At 44100 Hz, 440 Hz gives a period
            // of 100 and a window of 300; at 96000 Hz, 25 Hz gives 3840, and since 11520 is too
            // long the window becomes 7680.
            period = (int) (sampleRate / f);
            const int k = 3 * period <= maxWindowLength ? 3 : 2;
            windowLength = (float) juce::jlimit (64, maxWindowLength, k * period);
        }

        // Without a usable frequency period is still 0, so this returns the newest window at full
        // length and drops the lock.
        windowStart = findTriggerStart ((int) windowLength, period, f);
    }

    if (settings.hasCustomColour)
        traceColour = settings.customColour;
    else if (settings.colourByVolume)
        traceColour = getVolumeColour (windowStart, windowLength, settings.accent);
    else
        traceColour = settings.accent;

    ++waveGeneration;
    // About 12 quiet ticks pass before the wave counts as settled. Snap keeps reporting changes
    // while playing even in silence, because its sweep position still moves.
    return silentTicks <= 12 || (source == snapSource && capture.isPlaying());
}

// Finds a rising zero crossing near the place the previous trigger predicts, so a steady tone
// stays still on screen. It works in absolute sample positions: c is the latest start whose window
// is fully recorded, and oldest is the first sample still in the ring.
float OscilloscopeAnalysis::findTriggerStart (int w, int period, float frequency)
{
    const std::int64_t c = totalSamples - w;
    const std::int64_t oldest = totalSamples - ringSize;

    if (frequency <= 20.0f || sampleRate <= 0.0 || period < 4)
    {
        lastTriggerSample = -1;
        return (float) wrapRing (c);
    }

    // A period change of more than one sixteenth counts as a new pitch and drops the lock. From a
    // period of 100, a shift of 6 keeps it and a shift of 7 does not.
    if (lastPeriod > 0 && 16 * std::abs (period - lastPeriod) > lastPeriod)
        lastTriggerSample = -1;

    lastPeriod = period;
    const int n = std::max (2, period / 2);

    auto target = c;

    // Steps from the last trigger in whole periods to the latest point not after c. With a trigger
    // at 10000, a period of 100 and c at 10750, the target is 10700.
    if (lastTriggerSample >= 0 && lastTriggerSample <= c)
        target = c - ((c - lastTriggerSample) % period);

    // The search covers n samples either side of h, with one more period in front for the filter
    // to settle. If that run would begin before the ring's oldest sample, the target gives way to
    // c.
    const auto h = target - period - n < oldest ? c : target;
    const auto l = h - period - n;

    if (l < oldest)
    {
        lastTriggerSample = -1;
        return (float) wrapRing (c);
    }

    // A one-pole low-pass with its corner at 1.5 f smooths the run before the crossing search.
    const int count = 2 * n + 1 + period;
    triggerScratch.resize ((size_t) count);
    const auto dt = 1.0 / sampleRate;
    const auto alpha = (float) (dt / (1.0 / (juce::MathConstants<double>::twoPi * 1.5 * frequency) + dt));
    auto slot = wrapRing (l);
    float peak = 0.0f;

    for (int i = 0; i < count; ++i)
    {
        const auto x = sampleRing[(size_t) slot];
        triggerScratch[(size_t) i] =
            i == 0 ? x : triggerScratch[(size_t) i - 1] + alpha * (x - triggerScratch[(size_t) i - 1]);

        if (i >= 1)
            peak = std::max (peak, std::abs (triggerScratch[(size_t) i]));

        slot = slot + 1 == ringSize ? 0 : slot + 1;
    }

    // A crossing counts only after the signal has dipped below minus the threshold, so small
    // ripples around zero cannot trigger. The level follows the peak, with a floor for near
    // silence.
    const auto threshold = std::max (0.05f * peak, 1.0e-4f);
    bool armed = false;
    bool found = false;
    double best = 0.0;
    std::int64_t bestDistance = 0;

    for (int j = 0; j < 2 * n + period; ++j)
    {
        const auto y0 = triggerScratch[(size_t) j];
        const auto y1 = triggerScratch[(size_t) j + 1];

        if (y0 < -threshold)
            armed = true;

        if (armed && y0 <= 0.0f && y1 > 0.0f)
        {
            armed = false;

            // Crossings in the lead-in period are used up but not chosen, because the filter is
            // still settling there.
            if (j + 1 >= period)
            {
                // Interpolates between the two samples: y0 = -0.1 and y1 = 0.3 put the crossing
                // 0.25 of a sample after j. The divisor is positive because y0 is at most 0 and y1
                // is above it.
                const auto b = (double) (l + j) + (double) (-y0 / (y1 - y0));
                const auto distance = std::abs ((std::int64_t) b - h);

                if (! found || distance < bestDistance)
                {
                    found = true;
                    best = b;
                    bestDistance = distance;
                }
            }
        }
    }

    // With a lock, the predicted position stands in for the missing crossing and becomes the new
    // reference, so a short gap does not shift the picture. Without one, the newest window is
    // shown.
    if (! found)
    {
        if (lastTriggerSample >= 0)
        {
            lastTriggerSample = h;
            return (float) wrapRing (h);
        }

        return (float) wrapRing (c);
    }

    // The search may look up to n samples past c, where the window would run beyond the newest
    // sample. One period back shows the same phase from recorded data, provided the ring still
    // holds it.
    if (best > (double) c && best - period >= (double) oldest)
        best -= period;

    const auto whole = std::floor (best);
    lastTriggerSample = (std::int64_t) whole;
    // The fraction is returned with the slot so the drawing can be placed between samples; the
    // lock keeps only the whole part.
    return (float) wrapRing (lastTriggerSample) + (float) (best - whole);
}

// Starts the window on the latest division line of the playing timeline and stores in
// sweepPosition how much of it has been recorded. When stopped, or when the line cannot be used,
// it returns the newest w samples and sets sweepPosition to -1.
float OscilloscopeAnalysis::findSnapStart (const processor::ScopeCapture& capture, int w, int snapDivision)
{
    const auto newest = (float) wrapRing ((std::int64_t) ringWriteIndex - w);

    if (! capture.isPlaying() || bpm <= 0.0 || sampleRate <= 0.0 || w < 8)
    {
        sweepPosition = -1;
        return newest;
    }

    const auto division = snapDivisionBeats (snapDivision);
    const auto spb = 60.0 / bpm * sampleRate;
    const auto g = std::max ((std::int64_t) std::llround (spb * division), (std::int64_t) 8);
    const auto blockBeat = capture.getBlockStartBeat();
    const auto sinceBlock = wrapRing ((std::int64_t) ringWriteIndex - capture.getBlockStartIndex());
    const auto intoDivision =
        (std::int64_t) std::llround ((blockBeat - std::floor (blockBeat / division) * division) * spb);

    // Goes back from the newest sample to the block's start, then to the division line before it;
    // t is the distance from that line to now.
    auto r = totalSamples - sinceBlock - intoDivision;
    auto t = totalSamples - r;

    // Further lines may have passed since the block began. At 120 bpm and 48000 Hz a quarter beat
    // is 6000 samples; a block at beat 1.30 is 1200 past its line, so 5000 samples later t is 6200
    // and becomes 200.
    if (t >= g)
    {
        t %= g;
        r = totalSamples - t;
    }

    // Besides the line itself, one full window before it must still be in the ring.
    if (t < 0 || r - w < totalSamples - ringSize)
    {
        sweepPosition = -1;
        return newest;
    }

    sweepPosition = (int) std::min ((std::int64_t) w, t);

    // Once the window is completely recorded there is no sweep edge left, which -1 expresses.
    if (sweepPosition >= w)
        sweepPosition = -1;

    return (float) wrapRing (r);
}

juce::Colour OscilloscopeAnalysis::getVolumeColour (float start, float length, juce::Colour accent) const
{
    const int count = std::max ((int) length, 1);
    auto slot = wrapRing ((std::int64_t) start);
    double sum = 0.0;

    for (int i = 0; i < count; ++i)
    {
        const auto x = (double) sampleRing[(size_t) slot];
        sum += x * x;
        slot = slot + 1 == ringSize ? 0 : slot + 1;
    }

    const auto rms = (float) std::sqrt (sum / count);

    // Louder windows go from the accent through amber to red: an RMS of 0.125 is halfway to amber,
    // 0.375 halfway from amber to red, and 0.5 or more is fully red.
    if (rms < 0.25f)
        return accent.interpolatedWith (scopeAnalysisAmber, rms * 4.0f);

    return scopeAnalysisAmber.interpolatedWith (scopeAnalysisRed, std::min ((rms - 0.25f) * 4.0f, 1.0f));
}

//==============================================================================
bool OscilloscopeAnalysis::tickXY (const Settings& settings)
{
    const int count = std::min ((int) (sampleRate * 0.03), maxWindowLength);
    const int offset = (int) (sampleRate * settings.xyOffsetMs * 0.001);
    // The second channel is read offset samples later than the first, so the start moves back by
    // both amounts and the later read still ends at the newest sample. At 48000 Hz an offset of 5
    // ms is 240 samples.
    const auto start = (std::int64_t) wrapRing ((std::int64_t) ringWriteIndex - count - offset);

    xyPath.clear();
    xyPath.preallocateSpace (3 * std::max (count, 1) + 3);

    // The floor keeps the gain finite in silence. One peak is taken over both channels, so scaling
    // fits the figure into -1 to 1 without changing its proportions.
    float peak = 1.0e-4f;

    for (int j = 0; j < count; ++j)
    {
        peak = std::max (peak, std::abs (sampleRingRight[(size_t) wrapRing (start + offset + j)]));
        peak = std::max (peak, std::abs (sampleRing[(size_t) wrapRing (start + j)]));
    }

    xyGain = 1.0f / peak;
    float lastX = 0.0f, lastY = 0.0f;

    for (int j = 0; j < count; ++j)
    {
        const auto x = xyGain * sampleRingRight[(size_t) wrapRing (start + offset + j)];
        const auto y = -(xyGain * sampleRing[(size_t) wrapRing (start + j)]);

        if (j == 0)
        {
            xyPath.startNewSubPath (x, y);
        }
        else
        {
            const auto dx = x - lastX, dy = y - lastY;

            // Drops points closer than 0.01 to the last kept one. lastX and lastY move only with
            // kept points, so a slow drift still adds up to a new segment.
            if (dx * dx + dy * dy < 1.0e-4f)
                continue;

            xyPath.lineTo (x, y);
        }

        lastX = x;
        lastY = y;
    }

    ++xyGeneration;
    traceColour = settings.hasCustomColour ? settings.customColour : settings.accent;

    int tail = 1;

    // Works out how many ticks a trail takes to fade below 1/255 when each tick multiplies it by
    // the square root of xyPersist, plus 2 spare. For 0.25 the factor is 0.5, which gives 8 + 2 =
    // 10 ticks of further changes after the sound stops.
    if (settings.xyPersist >= 0.001f)
        tail = (int) std::ceil (std::log (1.0 / 255.0) / std::log (std::sqrt ((double) settings.xyPersist))) + 2;

    return silentTicks <= tail;
}

//==============================================================================
bool OscilloscopeAnalysis::tickGroove (const Settings& settings, const Feeds& feeds, double nowMs)
{
    if (scopeAnalysisHas (feeds.getBeatPosition) && scopeAnalysisHas (feeds.getGrooveHits))
    {
        const auto v = (*feeds.getBeatPosition)();
        auto u = lastGrooveBeat;

        // On the first fetch, or when the beat has moved backwards, only the last 0.02 beats are
        // asked for, so a jump does not bring in a long stretch of old hits.
        if (u < 0.0 || u > v)
        {
            u = v - 0.02;
            lastGrooveBeat = u;
        }

        if (v > u)
        {
            for (const auto& hit : (*feeds.getGrooveHits) (u, v))
            {
                // Phase 0 lies at (0, 1) and a quarter phase at (1, 0).
                const auto angle = juce::MathConstants<float>::twoPi * hit.phase;
                Oscilloscope::GrooveDot dot;
                dot.x = std::sin (angle);
                dot.y = std::cos (angle);
                dot.velocity = hit.velocity;
                dot.bornMs = nowMs;
                dot.phase = hit.phase;
                dot.startBeat = hit.startBeat;
                dot.endBeat = hit.endBeat;
                dot.held = settings.sustain && hit.endBeat > v;
                grooveHits.push_back (dot);
            }

            // The next fetch begins where this one ended, so the ranges join without a gap.
            lastGrooveBeat = v;
        }

        if (v != lastBeatSeen)
        {
            lastBeatSeen = v;
            lastBeatChangeMs = nowMs;
        }

        // A beat that has not moved for more than 250 ms is taken as stopped playback, which
        // releases held dots below.
        const bool stalled = nowMs - lastBeatChangeMs > 250.0;

        for (auto& dot : grooveHits)
        {
            if (! dot.held)
                continue;

            if (! settings.sustain || stalled || v < dot.startBeat || v >= dot.endBeat)
            {
                // Resetting bornMs on release starts the fade now, not at the original hit.
                dot.held = false;
                dot.bornMs = nowMs;
            }
            else
            {
                // A held dot makes one full turn per beat, starting from its hit's phase.
                const auto angle = juce::MathConstants<double>::twoPi * ((v - dot.startBeat) + dot.phase);
                dot.x = (float) std::sin (angle);
                dot.y = (float) std::cos (angle);
            }
        }
    }

    const auto fadeMs = (double) settings.fadeSeconds * 1000.0;
    grooveHits.erase (std::remove_if (grooveHits.begin(), grooveHits.end(),
                                      [&] (const Oscilloscope::GrooveDot& dot)
                                      { return ! dot.held && nowMs - dot.bornMs > fadeMs; }),
                      grooveHits.end());

    // New dots are added at the back, so trimming the front removes the earliest. The size check
    // also keeps the iterator subtraction within the vector.
    if (grooveHits.size() > (size_t) maxGrooveDots)
        grooveHits.erase (grooveHits.begin(), grooveHits.end() - maxGrooveDots);

    traceColour = settings.hasCustomColour ? settings.customColour : settings.accent;
    return ! grooveHits.empty();
}

void OscilloscopeAnalysis::releaseHeldDots (double nowMs) noexcept
{
    for (auto& dot : grooveHits)
    {
        if (dot.held)
        {
            dot.held = false;
            dot.bornMs = nowMs;
        }
    }
}

//==============================================================================
bool OscilloscopeAnalysis::tickChord (const processor::ScopeTransport& transport, const Settings& settings,
                                      const Feeds& feeds, float& orbitYaw, double nowMs)
{
    if (scopeAnalysisHas (feeds.getChordPitches))
        chordNotes = (*feeds.getChordPitches)();
    else
        chordNotes.clear();

    // While orbiting is set the yaw is left as it is. Synced spin derives the angle afresh from
    // the beat, so errors do not build up; free spin adds a fixed step per tick.
    if (! settings.orbiting)
    {
        const auto twoPi = juce::MathConstants<float>::twoPi;

        if (settings.spinSync)
            orbitYaw = std::fmod (spinOffset + getSpinPhase (transport, settings.spinSyncDivision, nowMs), twoPi);
        else
            orbitYaw = std::fmod (orbitYaw + settings.spinSpeed, twoPi);
    }

    rebuildChordCurve (orbitYaw, settings.orbitPitch, nowMs);
    traceColour = settings.hasCustomColour ? settings.customColour : settings.accent;
    return ! chordNotes.empty();
}

void OscilloscopeAnalysis::rebuildChordCurve (float orbitYaw, float orbitPitch, double nowMs)
{
    chordPoints.clear();

    if (chordNotes.empty())
        return;

    const auto p0 = chordNotes.front();
    const auto count = chordNotes.size();
    // For one or two notes x and z share the root's frequency a quarter cycle apart, which forms a
    // circle, and a second note drives y. With three or more, the middle and last notes drive y
    // and z. Ratios are equal-tempered: 7 semitones give about 1.498.
    double b = 1.0, a = 1.0, c = 0.25;

    if (count == 2)
    {
        b = std::exp2 ((chordNotes.back() - p0) / 12.0);
    }
    else if (count >= 3)
    {
        b = std::exp2 ((chordNotes[count / 2] - p0) / 12.0);
        a = std::exp2 ((chordNotes.back() - p0) / 12.0);
        c = 0.0;
    }

    chordB = (float) b;
    chordA = (float) a;
    chordC = (float) c;

    // Moves the curve along by 6 root cycles a second; the modulo keeps the sine arguments from
    // growing without limit.
    const auto t0 = std::fmod (nowMs / 1000.0 * 6.0, 1000000.0);
    const auto twoPi = juce::MathConstants<double>::twoPi;
    const auto sinYaw = std::sin ((double) orbitYaw), cosYaw = std::cos ((double) orbitYaw);
    const auto sinTilt = std::sin ((double) orbitPitch), cosTilt = std::cos ((double) orbitPitch);
    double extent = 0.001;

    for (int i = 0; i < chordPointCount; ++i)
    {
        // The points span 8 root cycles in 1400 steps, or 175 steps per cycle.
        const auto h = i * 8.0 / (chordPointCount - 1) + t0;
        const auto x = std::sin (twoPi * h);
        const auto y = std::sin (twoPi * b * h + 0.4);
        const auto z = std::sin (twoPi * (a * h + c));
        // Measured before rotation, which does not change distances from the centre, so the extent
        // stays independent of the viewing angle.
        extent = std::max (extent, std::sqrt (x * x + y * y + z * z));

        // Yaw turns x and z about the vertical axis first, then the tilt mixes y with the turned
        // z; swapping the order would change the view.
        const auto x1 = z * sinYaw + x * cosYaw;
        const auto z1 = z * cosYaw - x * sinYaw;
        const auto y2 = y * cosTilt - z1 * sinTilt;
        const auto depth = z1 * cosTilt + y * sinTilt;
        chordPoints.push_back ({ (float) x1, (float) y2, (float) depth });
    }

    chordExtent = (float) extent;
}

float OscilloscopeAnalysis::getSpinPhase (const processor::ScopeTransport& transport, int spinSyncDivision,
                                          double nowMs)
{
    double beat = 0.0;

    if (transport.hostPlaying || transport.previewPlaying)
    {
        beat = transport.hostPlaying ? transport.hostBeat : transport.previewBeat;
    }
    else
    {
        // The free clock advances by elapsed time, at most 250 ms, so a long pause between calls
        // does not make the angle leap. At 120 bpm a 16 ms tick adds 0.032 beats.
        const auto dt =
            freeBeatTimeMs > 0.0 && nowMs >= freeBeatTimeMs ? std::min (nowMs - freeBeatTimeMs, 250.0) : 0.0;
        beat = freeBeat + dt / 60000.0 * std::max (transport.bpm, 20.0);
    }

    // Stored during playback too, so the free clock carries on from the last played beat when
    // playback stops.
    freeBeat = beat;
    freeBeatTimeMs = nowMs;

    const auto numerator = transport.getNumerator();
    const auto denominator = transport.getDenominator();
    // Expresses the bar in quarter-note beats: 4/4 gives 4 and 6/8 gives 3. A missing signature
    // counts as 4.
    const auto beatsPerBar = numerator > 0 && denominator > 0 ? numerator * 4.0 / denominator : 4.0;
    static constexpr double bars[] = { 4.0, 2.0, 1.0, 0.5, 0.25 };
    const auto period = std::max (beatsPerBar, 1.0) * bars[juce::jlimit (0, 4, spinSyncDivision)];
    auto phase = std::fmod (beat / period, 1.0);

    // A beat before zero leaves a negative remainder, which is moved into the 0 to 1 range.
    if (phase < 0.0)
        phase += 1.0;

    return (float) (phase * juce::MathConstants<double>::twoPi);
}

void OscilloscopeAnalysis::resetSpinClock() noexcept
{
    freeBeat = 0.0;
    // A time of 0 marks the clock as not started, so the next free tick adds nothing.
    freeBeatTimeMs = 0.0;
}

} // namespace velmora::ui
