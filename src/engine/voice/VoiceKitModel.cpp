// The voice sounds' matching model: weights, templates, thresholds and gates by kind, built on the message
// thread in local storage and handed to the tracker's trigger slots.

#include "engine/voice/VoiceKitModel.h"

#include "engine/voice/VoiceTracker.h"

#include <cmath>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{
namespace
{
constexpr int numValues = VoiceSoundModel::numFeatures; // 32 features and the brightness
constexpr int maxSounds = VoiceSoundTriggers::maxSlots;

// What one kind of sound brings to the model. The threshold margin is used up while the threshold
// is worked out; the other values are copied into the slot as they are.
struct KindValues
{
    float pitchConfCeiling, levelMarginDb, brightTolerance, decayFloor;
    bool isReject;
    int confirmHops;
    double thresholdMargin;
};

// The row is picked by the kind's number, so the rows must stay in the order of the enum. Numbers
// outside 0 to 5 get the nearest end row.
const KindValues& valuesOf (VoiceSoundKind kind) noexcept
{
    static constexpr KindValues table[] {
        { 0.8f, 20.0f, 0.08f, 0.0f, false, 2, 0.09 }, // Auto
        { 0.9f, 24.0f, 0.2f, 0.0f, false, 2, 0.12 }, // Kick
        { 0.8f, 22.0f, 0.12f, 0.0f, false, 2, 0.09 }, // Snare
        { 0.78f, 12.0f, 0.08f, 0.3f, false, 1, 0.09 }, // Hi-hat
        { 0.8f, 14.0f, 0.08f, 0.0f, false, 1, 0.09 }, // Click
        { 2.0f, 60.0f, 1.0f, 0.0f, true, 1, 0.09 }, // Reject
    };
    return table[juce::jlimit (0, 5, (int) kind)];
}

using Vector = std::array<float, numValues>;

// Puts the brightness behind the features at a quarter of its size, so 0.6 is stored as 0.15. The
// templates, means and variances below all hold it at that scale, while brightMin and brightMax
// keep the full one.
Vector vectorOf (const VoiceSoundKit& s, int take) noexcept
{
    Vector v {};

    for (int k = 0; k < VoiceSoundKit::numFeatures; ++k)
        v[(size_t) k] = s.banks[(size_t) take][(size_t) k];

    v[numValues - 1] = s.takeBr[(size_t) take] * 0.25f;
    return v;
}

// Compares direction and not size: a vector and its double score 1. The floor under the divisor
// makes an all-zero vector score 0 instead of NaN.
double weightedCosine (const Vector& w, const Vector& x, const Vector& y) noexcept
{
    double xy = 0.0, xx = 0.0, yy = 0.0;

    for (int k = 0; k < numValues; ++k)
    {
        const double wk = w[(size_t) k];
        xy += wk * x[(size_t) k] * y[(size_t) k];
        xx += wk * x[(size_t) k] * x[(size_t) k];
        yy += wk * y[(size_t) k] * y[(size_t) k];
    }

    return xy / std::max (std::sqrt (xx) * std::sqrt (yy), 1e-9);
}

// The average of the first four values less the average of values 12 to 15, so it is positive when
// the low indices outweigh the high ones.
float tiltOf (const Vector& t) noexcept
{
    return (t[0] + t[1] + t[2] + t[3] - (t[12] + t[13] + t[14] + t[15])) * 0.25f;
}
} // namespace

// Works in two passes, because the weights of one sound depend on the spread of all of them: the
// first fills each slot and gathers means and variances, the second sets weights and thresholds.
// Returns how many slots were filled; those after them are left untouched. A null list gives 0.
int buildVoiceKitModel (const VoiceSoundKit* sounds, int count, double hopMs, VoiceKitSlots& slots) noexcept
{
    const int m = sounds != nullptr ? juce::jlimit (0, maxSounds, count) : 0;
    std::array<std::array<double, numValues>, maxSounds> mean {}, var {};
    std::array<int, maxSounds> takes {};
    std::array<double, maxSounds> margins {};
    const double hop = std::max (std::isfinite (hopMs) ? hopMs : 1.0, 1.0);

    for (int s = 0; s < m; ++s)
    {
        const auto& sound = sounds[s];
        auto& slot = slots[(size_t) s];
        slot = VoiceSoundModel {};
        slot.note = juce::jlimit (0, 127, sound.note);
        slot.velocityFromHit = sound.velocityFromHit;
        slot.cutSelf = sound.cutSelf;
        slot.hasTemplate = sound.tmplN >= 1;

        const auto& kind = valuesOf (effectiveVoiceSoundKind (sound));
        slot.confirmHops = kind.confirmHops;
        slot.pitchConfCeiling = kind.pitchConfCeiling;
        slot.levelMarginDb = kind.levelMarginDb;
        slot.brightTolerance = kind.brightTolerance;
        slot.decayFloor = kind.decayFloor;
        slot.isReject = kind.isReject;
        margins[(size_t) s] = kind.thresholdMargin;

        const double guard = std::isfinite (sound.guardMs) ? (double) sound.guardMs : 30.0;
        // Rounds to the nearest hop, but never below one: at 8 ms a hop, 34 ms is 4.25 and gives
        // 4, while 36 ms is 4.5 and gives 5. The upper limit keeps a huge guard within the range
        // of the cast.
        slot.guardHops = std::max (1, (int) std::min (1.0e6, std::round (guard / hop)));

        const int takeCount = juce::jlimit (0, VoiceSoundKit::maxTakes, sound.takeCount);
        const int n = takeCount;
        takes[(size_t) s] = n;
        slot.templateCount = n;

        for (int i = 0; i < n; ++i)
            slot.templates[(size_t) i] = vectorOf (sound, i);

        // The test of n in the loop condition keeps a sound without takes from dividing by zero;
        // its means and variances stay 0. The variance divides by n, so values 1 and 3 give mean 2
        // and variance 1.
        for (int k = 0; k < numValues && n > 0; ++k)
        {
            double sum = 0.0;

            for (int i = 0; i < n; ++i)
                sum += slot.templates[(size_t) i][(size_t) k];

            const double mk = sum / n;
            double sq = 0.0;

            for (int i = 0; i < n; ++i)
                sq += (slot.templates[(size_t) i][(size_t) k] - mk) * (slot.templates[(size_t) i][(size_t) k] - mk);

            mean[(size_t) s][(size_t) k] = mk;
            var[(size_t) s][(size_t) k] = sq / n;
        }

        // One take has no range to measure, so below two takes the slot keeps its default level,
        // brightness and tilt ranges.
        if (takeCount >= 2)
        {
            double gap = 0.0;
            float brightLo = 1.0f, brightHi = 0.0f, levelLo = 0.0f, levelHi = -100.0f;

            for (int i = 0; i < takeCount; ++i)
            {
                gap += sound.takeDb[(size_t) i] - sound.takeDbE[(size_t) i];
                brightLo = std::min (brightLo, sound.takeBr[(size_t) i]);
                brightHi = std::max (brightHi, sound.takeBr[(size_t) i]);
                levelLo = std::min (levelLo, sound.takeDb[(size_t) i]);
                levelHi = std::max (levelHi, sound.takeDb[(size_t) i]);
            }

            // The average amount by which takeDb lies above takeDbE, held to 0 to 18 dB.
            slot.levelGapDb = (float) juce::jlimit (0.0, 18.0, gap / takeCount);
            slot.brightMin = brightLo;
            slot.brightMax = brightHi;
            slot.minLevelDb = levelLo;
            slot.maxLevelDb = levelHi;
        }

        if (n >= 2)
        {
            float lo = 2.0f, hi = -2.0f;

            for (int i = 0; i < n; ++i)
            {
                lo = std::min (lo, tiltOf (slot.templates[(size_t) i]));
                hi = std::max (hi, tiltOf (slot.templates[(size_t) i]));
            }

            slot.tiltMin = lo;
            slot.tiltMax = hi;
        }

        slot.tmpl = sound.tmpl;
    }

    // How well each feature separates the sounds that have at least three takes (1 with fewer than two of them)
    std::array<double, numValues> sep {};
    sep.fill (1.0);
    int d = 0;

    for (int s = 0; s < m; ++s)
        d += takes[(size_t) s] >= 3 ? 1 : 0;

    if (d >= 2)
        for (int k = 0; k < numValues; ++k)
        {
            // Compares how far the sounds' means lie apart with how much the takes of one sound
            // vary. With two sounds of means 1 and 3 and variance 0.5 each, between is 1 and
            // within 0.5, which gives 2 + 0.35 = 2.35. A feature with equal means still keeps
            // 0.35, so it is never ignored entirely.
            double g = 0.0, within = 0.0, between = 0.0;

            for (int s = 0; s < m; ++s)
                if (takes[(size_t) s] >= 3)
                {
                    g += mean[(size_t) s][(size_t) k];
                    within += var[(size_t) s][(size_t) k];
                }

            g /= d;
            within /= d;

            for (int s = 0; s < m; ++s)
                if (takes[(size_t) s] >= 3)
                    between += (mean[(size_t) s][(size_t) k] - g) * (mean[(size_t) s][(size_t) k] - g);

            between /= d;
            sep[(size_t) k] = juce::jlimit (0.35, 3.0, between / std::max (within, 1e-6) + 0.35);
        }

    for (int s = 0; s < m; ++s)
    {
        auto& slot = slots[(size_t) s];
        const int n = takes[(size_t) s];
        slot.weights.fill (1.0f);

        // Below three takes the spread says too little: all features count alike and the threshold
        // is fixed.
        if (n < 3)
        {
            slot.threshold = 0.7f;
            continue;
        }

        double total = 0.0;

        for (int k = 0; k < numValues; ++k)
            total += var[(size_t) s][(size_t) k];

        // A tenth of the sound's average variance is added to each feature's own. Without it, a
        // feature that is the same in all takes would get an almost endless weight; with it, such
        // a feature weighs at most about 11 times one of average variance and equal separation.
        const double r = total / numValues * 0.1 + 1e-6;

        for (int k = 0; k < numValues; ++k)
            slot.weights[(size_t) k] = (float) (sep[(size_t) k] / (var[(size_t) s][(size_t) k] + r));

        // The least alike take decides the bar: its best match among the sound's other takes, less the margin
        double lowest = 1.0e9;

        for (int j = 0; j < n; ++j)
        {
            double nearest = -1.0e9;

            for (int i = 0; i < n; ++i)
                if (i != j)
                    nearest = std::max (
                        nearest, weightedCosine (slot.weights, slot.templates[(size_t) j], slot.templates[(size_t) i]));

            lowest = std::min (lowest, nearest);
        }

        const double threshold = lowest - margins[(size_t) s];
        // With a weakest match of 0.95, a margin of 0.09 gives 0.86 and the kick's 0.12 gives
        // 0.83. A weakest match of 0.55 would give 0.46 and is raised to 0.52, so scattered takes
        // don't let almost anything through; very similar takes stop at 0.92, which leaves room
        // for natural variation.
        slot.threshold = (float) (threshold < 0.52 ? 0.52 : std::min (threshold, 0.92));
    }

    return m;
}

void publishVoiceKitModel (const std::vector<VoiceSoundKit>& sounds, bool soundsActive, double hopMs,
                           VoiceSoundTriggers& triggers, std::atomic<bool>& triggersActive)
{
    VoiceKitSlots slots;
    const int m = buildVoiceKitModel (sounds.data(), (int) sounds.size(), hopMs, slots);
    bool taught = false;

    for (int s = 0; s < m; ++s)
        taught = taught || slots[(size_t) s].hasTemplate;

    // The slots are published before the flag is set, so matching isn't switched on ahead of the
    // model it needs. An empty list publishes a count of 0 and turns the flag off.
    triggers.publishSlots (slots.data(), m);
    // Needs both the caller's switch and at least one sound with a template.
    triggersActive.store (soundsActive && taught);
}

void publishVoiceKitModel (const std::vector<VoiceSoundKit>& sounds, bool soundsActive, VoiceTracker& tracker)
{
    publishVoiceKitModel (sounds, soundsActive, tracker.getHopMs(), tracker.getTriggers(), tracker.triggersActive);
}

} // namespace velmora::engine
