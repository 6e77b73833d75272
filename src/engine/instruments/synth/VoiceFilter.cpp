/*
 * Filters audio one sample or one stereo block at a time, through an optional drive stage and then
 * either two state-variable stages or a comb. Setters only store clamped values; a changed cutoff
 * or resonance raises a dirty flag, and the processing calls turn it into coefficients before they
 * touch the audio. The integrators and comb lines carry the signal from call to call, so
 * single-sample and block processing can be mixed on one stream. The comb lines have no length
 * until prepare() has run.
 */
#include "engine/instruments/synth/VoiceFilter.h"

#include <algorithm>
#include <cmath>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

juce::String getFilterTypeLabel (int type)
{
    // Indexed by FilterType value, so the order here must follow the enum.
    static const char* const labels[numFilterTypes] = { "LP 12", "LP 24", "HP 12", "BP 12",  "Notch",
                                                        "HP 24", "BP 24", "Peak",  "Comb +", "Comb -" };

    return type >= 0 && type < numFilterTypes ? juce::String (labels[type]) : juce::String();
}

//==============================================================================
void VoiceFilter::prepare (double newSampleRate)
{
    sampleRate = (std::isfinite (newSampleRate) && newSampleRate > 0.0) ? newSampleRate : 44100.0;
    // g and the comb period both depend on the rate, so unchanged settings still need new
    // coefficients.
    dirty = true;

    const auto lineLength = (size_t) combLineLength (sampleRate);

    for (auto& line : combLine)
        line.assign (lineLength, 0.0f);

    reset();
}

void VoiceFilter::reset() noexcept
{
    for (int c = 0; c < 2; ++c)
        resetChannel (c);
}

void VoiceFilter::resetChannel (int channel) noexcept
{
    // Clears one lane only, so the other channel keeps sounding when this one has to be restarted.
    stage1.ic1.set ((size_t) channel, 0.0);
    stage1.ic2.set ((size_t) channel, 0.0);
    stage2.ic1.set ((size_t) channel, 0.0);
    stage2.ic2.set ((size_t) channel, 0.0);
    std::fill (combLine[channel].begin(), combLine[channel].end(), 0.0f);
    combWrite[channel] = 0;
}

void VoiceFilter::setCutoff (double hz) noexcept
{
    if (! std::isfinite (hz))
        return;

    const double clamped = std::clamp (hz, 20.0, 20000.0);

    // Compares the clamped value, so asking for 25000 while already at 20000 costs no
    // recalculation.
    if (clamped != cutoff)
    {
        cutoff = clamped;
        dirty = true;
    }
}

void VoiceFilter::setResonance (double value) noexcept
{
    const double clamped = std::isfinite (value) ? std::clamp (value, 0.0, 1.0) : 0.0;

    if (clamped != resonance)
    {
        resonance = clamped;
        dirty = true;
    }
}

void VoiceFilter::setDrive (double value) noexcept
{
    // No dirty flag here: the drive values are complete on return and updateCoefficients() doesn't
    // use them. The gain runs from 1 to 5, so driveNorm is at least tanh (1), about 0.76, and can
    // be divided by.
    drive = std::isfinite (value) ? std::clamp (value, 0.0, 1.0) : 0.0;
    driveGain = 4.0 * drive + 1.0;
    driveNorm = std::tanh (driveGain);
}

VoiceFilter::Tuning VoiceFilter::tuningFor (double rate, double cutoffHz, double resonanceAmount) noexcept
{
    const double res = std::clamp (resonanceAmount, 0.0, 1.0);

    // The 0.49 cap keeps the tangent's argument below pi / 2, where it would blow up; the comb
    // period uses the uncapped cutoff. At 44100 Hz, a 1000 Hz cutoff gives g of about 0.071 and a
    // period of 44.1 samples. Resonance 0 to 1 takes k from 2 down to about 0.032 and the feedback
    // from 0.25 to 0.96.
    return { std::tan (juce::MathConstants<double>::pi * std::min (0.49 * rate, cutoffHz) / rate),
             2.0 * std::pow (10.0, -1.8 * res), rate / cutoffHz, 0.25 + 0.71 * res };
}

void VoiceFilter::updateCoefficients() noexcept
{
    const auto tuning = tuningFor (sampleRate, cutoff, resonance);

    combPeriod = tuning.combPeriod;
    combFeedback = tuning.combFeedback;
    g = tuning.g;
    k = tuning.k;

    a1 = 1.0 / (1.0 + g * (g + k));
    a2 = g * a1;
    a3 = g * a2;

    // The same solution with damping fixed at 2, for the first stage of the 24 dB low-pass and
    // high-pass, so resonance shapes only their second stage.
    f1 = 1.0 / (1.0 + g * (g + 2.0));
    f2 = g * f1;
    f3 = g * f2;

    dirty = false;
}

//==============================================================================
double VoiceFilter::driveSample (double x) const noexcept
{
    // Blends the shaped and dry signals. Dividing by driveNorm makes an input of 1 come out as 1
    // at every drive; at drive 0.5, an input of 0.5 becomes about 0.70.
    return (double) (float) (drive * std::tanh (x * driveGain) / driveNorm + (1.0 - drive) * x);
}

double VoiceFilter::processComb (double x, int channel) noexcept
{
    auto& line = combLine[channel];
    const int length = (int) line.size();

    // An unprepared line is empty and can't be indexed; prepared ones hold at least 8 samples.
    if (length <= 7)
        return x;

    int& write = combWrite[channel];
    const double delay = combDelay (combPeriod, length);
    // Reads behind the write position, wrapping once: write 10, delay 44.1 and length 2213 give
    // 2178.9, which is 0.9 of the way from slot 2178 to 2179. The minimum delay of 2 keeps both
    // slots already written.
    double p = (double) write - delay;

    if (p < 0.0)
        p += (double) length;

    // A tiny negative p can round up to exactly length after the wrap; the clamp then yields the
    // last slot with a fraction of 1, which reads slot 0 as it should.
    const int i = std::clamp ((int) p, 0, length - 1);
    const int next = i + 1 == length ? 0 : i + 1;
    const double delayed = line[(size_t) i] + (line[(size_t) next] - line[(size_t) i]) * (p - (double) i);

    const double feedback = type == toIndex (FilterType::combPlus) ? combFeedback : -combFeedback;
    const double y = x + delayed * feedback;

    line[(size_t) write] = (float) y;
    write = write + 1 >= length ? 0 : write + 1;

    // Feedback can raise the level by up to 1 / (1 - combFeedback), so this scaling holds the peak
    // gain at 1.
    return (1.0 - combFeedback) * y;
}

float VoiceFilter::processSample (float input, int channel) noexcept
{
    if (! enabled)
        return input;

    const int ch = channel & 1;

    if (dirty)
        updateCoefficients();

    double x = std::isfinite (input) ? (double) input : 0.0;

    if (drive > 0.0)
        x = driveSample (x);

    double y = x;

    if (isComb (type))
    {
        y = processComb (x, ch);
    }
    else
    {
        // The channel's lane of the stereo state, run as a scalar and written back.
        const auto lane = (size_t) ch;
        StageState<double> s1 { stage1.ic1.get (lane), stage1.ic2.get (lane) };
        StageState<double> s2 { stage2.ic1.get (lane), stage2.ic2.get (lane) };
        y = runStages (x, s1, s2);
        stage1.ic1.set (lane, s1.ic1);
        stage1.ic2.set (lane, s1.ic2);
        stage2.ic1.set (lane, s2.ic1);
        stage2.ic2.set (lane, s2.ic2);
    }

    if (! std::isfinite (y))
    {
        // A NaN left in the state would feed back into every later sample.
        resetChannel (ch);
        return 0.0f;
    }

    return (float) y;
}

//==============================================================================
void VoiceFilter::processBlock (float* left, float* right, int numSamples) noexcept
{
    if (! enabled || numSamples <= 0)
        return;

    if (dirty)
        updateCoefficients();

    // The drive stage and the combs run sample by sample.
    if (drive > 0.0 || isComb (type))
    {
        for (int i = 0; i < numSamples; ++i)
            processStereo (left[i], right[i]);

        return;
    }

    // Passing the type as a template argument makes it a constant inside the loop, so the
    // per-sample type switch can be folded away.
    switch (static_cast<FilterType> (type))
    {
        case FilterType::lowPass12:
            return processBlockOfType<toIndex (FilterType::lowPass12)> (left, right, numSamples);
        case FilterType::lowPass24:
            return processBlockOfType<toIndex (FilterType::lowPass24)> (left, right, numSamples);
        case FilterType::highPass12:
            return processBlockOfType<toIndex (FilterType::highPass12)> (left, right, numSamples);
        case FilterType::bandPass12:
            return processBlockOfType<toIndex (FilterType::bandPass12)> (left, right, numSamples);
        case FilterType::notch:
            return processBlockOfType<toIndex (FilterType::notch)> (left, right, numSamples);
        case FilterType::highPass24:
            return processBlockOfType<toIndex (FilterType::highPass24)> (left, right, numSamples);
        case FilterType::bandPass24:
            return processBlockOfType<toIndex (FilterType::bandPass24)> (left, right, numSamples);
        case FilterType::peak:
            return processBlockOfType<toIndex (FilterType::peak)> (left, right, numSamples);
        case FilterType::combPlus:
        case FilterType::combMinus:
        default:
            break;
    }
}

template <int filterType>
void VoiceFilter::processBlockOfType (float* left, float* right, int numSamples) noexcept
{
    // The states live in locals for the loop; a channel that goes bad is reset through the members.
    auto s1 = stage1, s2 = stage2;

    for (int i = 0; i < numSamples; ++i)
    {
        double lanes[2];
        splitPair (runStagesOfType (filterType,
                                    makePair (std::isfinite (left[i]) ? (double) left[i] : 0.0,
                                              std::isfinite (right[i]) ? (double) right[i] : 0.0),
                                    s1, s2),
                   lanes[0], lanes[1]);

        if (! (std::isfinite (lanes[0]) && std::isfinite (lanes[1])))
        {
            // Written back before the reset so that the healthy channel resumes from its current
            // state, not the one it had at the start of the block; the locals are then reloaded to
            // pick up the cleared lane.
            stage1 = s1;
            stage2 = s2;

            for (size_t c = 0; c < 2; ++c)
            {
                if (! std::isfinite (lanes[c]))
                {
                    resetChannel ((int) c);
                    lanes[c] = 0.0;
                }
            }

            s1 = stage1;
            s2 = stage2;
        }

        left[i] = (float) lanes[0];
        right[i] = (float) lanes[1];
    }

    stage1 = s1;
    stage2 = s2;
}

} // namespace velmora::engine
