/*
 * Turns a voice's expression, envelopes, macros and LFOs into control values once per render call.
 * processBlock() advances the LFOs, gathers the source values in one array, lets sumRoutes() add
 * the routes up per target and then has applySums() combine the sums with the settings. That order
 * matters, because sumRoutes() also decides whether the note's own pan still applies. Between
 * calls the voice carries the smoothed cutoff and the first-block flag, which noteOn() resets.
 * Values that are not finite are replaced along the way so that they do not spread into the
 * controls.
 */
#include "engine/instruments/synth/SynthModulation.h"

#include "model/notes/types/Maths.h"

#include <algorithm>
#include <cmath>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
double velocityAmountOf (const SynthModulationSettings& s) noexcept
{
    return std::clamp (finiteOr (s.velocityAmount, 1.0), 0.0, 1.0);
}
} // namespace

double synthModTargetScale (int target) noexcept
{
    // Any int may be cast here; numbers without a case end at the default factor. With a full
    // source, depth 0.1 on the cutoff gives 1 octave, depth 0.25 on a pitch gives 12 semitones and
    // depth 0.5 on the level gives 1, a doubling.
    switch (static_cast<ModTarget> (target))
    {
        case ModTarget::cutoff:
            return 10.0;
        case ModTarget::oscADetune:
        case ModTarget::oscBDetune:
            return 100.0;
        case ModTarget::level:
            return 2.0;
        case ModTarget::oscAPitch:
        case ModTarget::oscBPitch:
            return 48.0;
        case ModTarget::resonance:
        case ModTarget::drive:
        case ModTarget::oscABlend:
        case ModTarget::oscAWidth:
        case ModTarget::filterMix:
        case ModTarget::oscAPosition:
        case ModTarget::oscBPosition:
        case ModTarget::oscALevel:
        case ModTarget::oscBLevel:
        case ModTarget::subLevel:
        case ModTarget::noiseLevel:
        case ModTarget::oscAPan:
        case ModTarget::oscBPan:
        case ModTarget::voicePan:
        case ModTarget::subPan:
        case ModTarget::noisePan:
        case ModTarget::oscBBlend:
        case ModTarget::oscBWidth:
        case ModTarget::oscAShape:
        case ModTarget::oscBShape:
        case ModTarget::oscACross:
        case ModTarget::oscBCross:
        default:
            return 1.0;
    }
}

int synthEffectModTarget (int list, int item, int parameter) noexcept
{
    // List 1, item 2, parameter 5 gives 64 + 48 + 24 + 8 + 1 = 145. Arguments must be in range:
    // item 6 of list 0 would give 88, the number of item 0 of list 1. decodeSynthEffectModTarget()
    // is the inverse, so both must change together.
    return modTargetFirstEffect + 48 * (parameter >= 4 ? 1 : 0) + 24 * list + 4 * item + (parameter % 4);
}

bool decodeSynthEffectModTarget (int target, int& list, int& item, int& parameter) noexcept
{
    // On false the three outputs are left unwritten, so the caller must not read them.
    if (target < modTargetFirstEffect || target > modTargetLastEffect)
        return false;

    // For target 145 the offset is 81 and within is 33, which gives list 1, item 9 / 4 = 2 and
    // parameter 1 + 4 = 5.
    const int offset = target - modTargetFirstEffect;
    const int within = offset % 48;
    list = within / 24;
    item = (within % 24) / 4;
    parameter = within % 4 + (offset >= 48 ? 4 : 0);
    return true;
}

bool SynthVoiceControls::unisonMoved (int oscillator, double storedDetune, double storedBlend,
                                      double storedWidth) const noexcept
{
    const auto o = (size_t) std::clamp (oscillator, 0, 1);
    // The comparison is with the stored offsets, not those of the previous call, so small steps
    // add up for as long as the stored values stay the same.
    return std::abs (detuneOffset[o] - storedDetune) > 0.001 || std::abs (blendOffset[o] - storedBlend) > 0.0001
           || std::abs (widthOffset[o] - storedWidth) > 0.0001;
}

//==============================================================================
void SynthVoiceModulation::noteOn (bool freshStart, SynthRandom& random) noexcept
{
    // The LFOs share one generator, so their order decides which random values each of them draws.
    for (auto& lfo : lfos)
        lfo.noteOn (random);

    cutoffSmoothed = std::clamp (finiteOr (settings.baseCutoff, 20000.0), 20.0, 20000.0);
    // With true, the first cutoff jumps straight to its target; with false, it glides there from
    // the base cutoff set above.
    firstBlock = freshStart;
}

double SynthVoiceModulation::response (const float* table, double x, double power) noexcept
{
    x = clamp01OrZero (x);

    // A table takes precedence over the power, which is then ignored.
    if (table != nullptr)
        return clamp01OrZero (lookupCurveTable (table, x));

    // An unusable exponent falls back to the straight line, and power 1 skips the pow call. With
    // power 2, x = 0.5 gives 0.25.
    if (! std::isfinite (power) || power <= 0.0 || power == 1.0)
        return x;

    return std::pow (x, power);
}

double SynthVoiceModulation::responseCurve (int index, double x, double power) const noexcept
{
    if (index < 0 || index >= numResponseTables)
        return clamp01OrZero (x);

    // A voice without a slot and a slot without a table both lead to the power curve. The acquire
    // load pairs with the release store in takePending(), so the table's entries are visible once
    // its address is.
    const auto* slot = responseTables[(size_t) index];
    return response (slot != nullptr ? slot->load (std::memory_order_acquire) : nullptr, x, power);
}

double SynthVoiceModulation::velocitySource (double velocity) const noexcept
{
    // The amount sets how far a soft note can pull the value below 1: a response of 0.4 with
    // amount 0.5 gives 1 - 0.6 x 0.5 = 0.7, and amount 0 gives 1 for any velocity.
    const double v = responseCurve (toIndex (SynthResponseIndex::velocity), velocity, settings.velocityCurvePower);
    return 1.0 - (1.0 - v) * velocityAmountOf (settings);
}

SynthVoiceModulation::Responses
    SynthVoiceModulation::computeResponses (const SynthModulationInput& input) const noexcept
{
    // Each slot is read once per render call.
    return { responseCurve (toIndex (SynthResponseIndex::velocity), input.velocity, settings.velocityCurvePower),
             responseCurve (toIndex (SynthResponseIndex::pressure), input.pressure, settings.pressureCurvePower),
             responseCurve (toIndex (SynthResponseIndex::slide), input.slide, settings.slideCurvePower),
             responseCurve (toIndex (SynthResponseIndex::pan), input.pan, 1.0) };
}

SynthVoiceControls SynthVoiceModulation::processBlock (const SynthModulationInput& input, int numSamples,
                                                       double sampleRate, SynthRandom& random) noexcept
{
    // Runs before the sources are gathered, so routes see the LFO values of this call, not the
    // previous one.
    for (auto& lfo : lfos)
        lfo.processBlock (numSamples, sampleRate, random);

    const auto responses = computeResponses (input);
    std::array<double, numModSources> sources;

    // The array starts uninitialised, so the assignments from here to the pan source must cover
    // every ModSource. A new source needs its own line.
    for (int m = 0; m < 4; ++m)
        sources[(size_t) (toIndex (ModSource::macro1) + m)] = clamp01OrZero (macros[(size_t) m]);

    // The same formula as velocitySource(), applied to the response already read so that the slot
    // is not loaded a second time.
    sources[toIndex (ModSource::velocity)] =
        1.0 - (1.0 - responses[toIndex (SynthResponseIndex::velocity)]) * velocityAmountOf (settings);
    sources[toIndex (ModSource::pressure)] = responses[toIndex (SynthResponseIndex::pressure)];
    sources[toIndex (ModSource::slide)] = responses[toIndex (SynthResponseIndex::slide)];
    sources[toIndex (ModSource::filterEnv)] = clamp01OrZero (input.filterEnvLevel);

    for (int i = 0; i < numLfos; ++i)
        sources[(size_t) (toIndex (ModSource::lfo1) + i)] = clamp01OrZero (lfos[(size_t) i].output);

    sources[toIndex (ModSource::ampEnv)] = clamp01OrZero (input.ampEnvLevel);
    sources[toIndex (ModSource::pan)] = responses[toIndex (SynthResponseIndex::pan)];

    SynthVoiceControls controls;
    // Must come before applySums(), which reads both the sums and panRouted.
    sumRoutes (sources, controls);
    applySums (input, responses, numSamples, sampleRate, controls);
    return controls;
}

void SynthVoiceModulation::sumRoutes (const std::array<double, numModSources>& sourceValues,
                                      SynthVoiceControls& controls) noexcept
{
    // These values belong to the voice and would pile up from call to call if not cleared. The
    // sums in controls start at zero with each new object.
    for (auto& list : effectModulation)
        list.fill (0.0f);

    effectModulated = false;
    panRouted = false;

    const int count = std::clamp (routeCount, 0, maxRoutes);

    for (int r = 0; r < count; ++r)
    {
        const SynthModRoute& route = routes[(size_t) r];

        if (! route.enabled || ! std::isfinite (route.depth))
            continue;

        // An unknown source reads the filter envelope. applyModRoutesToVoice() uses the same rule
        // to decide whether that envelope is needed, so the two must stay in step.
        const int source =
            route.source >= 0 && route.source < numModSources ? route.source : toIndex (ModSource::filterEnv);
        double d = sourceValues[(size_t) source];

        if (route.hasCurve)
        {
            // The 33 points are joined by straight lines: d = 0.5 gives u = 16 and reads point 16.
            const double u = clamp01OrZero (d) * 32.0;
            // At d = 1, u is 32; the limit of 31 keeps k + 1 within the array, and the full
            // fraction then gives the last point.
            const int k = std::min (31, (int) u);
            d = finiteOr (route.curve[(size_t) k] + (route.curve[(size_t) k + 1] - route.curve[(size_t) k]) * (u - k),
                          0.0);
        }

        // Applied after the curve, which therefore works on 0..1: a curve result of 0.25 becomes
        // -0.5.
        if (route.bipolar)
            d = 2.0 * d - 1.0;

        const double o = d * route.depth;
        const int target = route.target;
        int list, item, parameter;

        // Numbers that fit neither this range nor the effect range, such as 28..63, add nothing.
        if (target >= 0 && target < numModTargetSums)
        {
            controls.sums[(size_t) target] += o * synthModTargetScale (target);
        }
        else if (decodeSynthEffectModTarget (target, list, item, parameter))
        {
            // Effect sums take depth x value without a target factor.
            effectModulation[(size_t) list][(size_t) (item * numSynthEffectParams + parameter)] += (float) o;
            effectModulated = true;
        }

        // Tests the range from oscAPan to noisePan, so the pan targets must keep consecutive
        // numbers. An enabled pan route counts even at depth 0.
        if (route.source == toIndex (ModSource::pan) && target >= toIndex (ModTarget::oscAPan)
            && target <= toIndex (ModTarget::noisePan))
            panRouted = true;
    }

    // Enormous depths from a damaged state must not reach the voice as infinities.
    for (auto& sum : controls.sums)
        sum = finiteOr (sum, 0.0);

    // A large sum can also overflow in the conversion to float, so these values need a check of
    // their own.
    for (auto& list : effectModulation)
        for (auto& value : list)
            value = std::isfinite (value) ? value : 0.0f;
}

// The unison, filter mix, level and pan values are set for every call. With the filter off, the
// cutoff part is skipped: hasCutoff stays false, and cutoffSmoothed and firstBlock wait unchanged
// for the first call with the filter on.
void SynthVoiceModulation::applySums (const SynthModulationInput& input, const Responses& responses, int numSamples,
                                      double sampleRate, SynthVoiceControls& controls) noexcept
{
    const auto& sums = controls.sums;

    // Unison
    controls.detuneOffset = { sums[toIndex (ModTarget::oscADetune)], sums[toIndex (ModTarget::oscBDetune)] };
    controls.blendOffset = { sums[toIndex (ModTarget::oscABlend)], sums[toIndex (ModTarget::oscBBlend)] };
    controls.widthOffset = { sums[toIndex (ModTarget::oscAWidth)], sums[toIndex (ModTarget::oscBWidth)] };

    // Filter settings
    controls.resonance = clamp01OrZero (settings.resonanceSetting + sums[toIndex (ModTarget::resonance)]);
    controls.drive = clamp01OrZero (settings.driveSetting + sums[toIndex (ModTarget::drive)]);
    controls.filterMix = clamp01OrZero (finiteOr (settings.filterMix, 1.0) + sums[toIndex (ModTarget::filterMix)]);

    // Level
    const double levelSum = sums[toIndex (ModTarget::level)];
    // A sum of 0 gives exactly 1 without a pow call; 1 doubles the level and -1 halves it. The
    // limits keep the factor between 1/1024 and 4.
    controls.levelMultiplier = levelSum == 0.0 ? 1.0 : std::pow (2.0, std::clamp (levelSum, -10.0, 2.0));

    // Pan
    const double notePan = panRouted ? 0.0 : (clamp01OrZero (input.pan) - 0.5) * 2.0;
    // The note's pan of 0..1 is spread to -1..1, so 0.75 adds 0.5; with a base pan of -0.25 the
    // voice lands at 0.25. Once a pan route drives a pan target, the direct share is dropped so
    // that the note's pan does not count twice.
    controls.pan =
        std::clamp (finiteOr (sums[toIndex (ModTarget::voicePan)] + settings.basePan + notePan, 0.0), -1.0, 1.0);

    // Cutoff
    if (! input.filterEnabled)
        return;

    const double velocityTerm =
        1.0 - (1.0 - responses[toIndex (SynthResponseIndex::velocity)]) * velocityAmountOf (settings);
    // All terms are octaves and simply add up. With keyTrack 1, pitch 72 adds 1. The filter
    // envelope has its own term here, besides any route that carries it into the cutoff sum.
    double octaves = (finiteOr (input.pitch, 60.0) - 60.0) * settings.keyTrack / 12.0
                     + 2.0 * responses[toIndex (SynthResponseIndex::pressure)] * settings.pressureToCutoff
                     + 2.5 * responses[toIndex (SynthResponseIndex::slide)] * settings.slideToCutoff
                     + sums[toIndex (ModTarget::cutoff)] + velocityTerm * settings.velocityToCutoff
                     + finiteOr (input.filterEnvAmount, 0.0) * clamp01OrZero (input.filterEnvLevel);

    // A damaged setting in any one term drops the whole offset, which leaves the base cutoff.
    if (! std::isfinite (octaves))
        octaves = 0.0;

    const double base = std::clamp (finiteOr (settings.baseCutoff, 20000.0), 20.0, 20000.0);
    // Limiting the exponent keeps the power finite. From 1000 Hz, 2 octaves give 4000 Hz, while 5
    // octaves would give 32000 and stop at 20000.
    double target = std::clamp (base * std::pow (2.0, std::clamp (octaves, -40.0, 40.0)), 20.0, 20000.0);

    if (! firstBlock && std::isfinite (cutoffSmoothed))
    {
        const double rate = std::isfinite (sampleRate) && sampleRate > 0.0 ? sampleRate : 44100.0;
        // The glide has a time constant of 15 ms. At 48000 Hz, 720 samples cover about 63 % of the
        // distance, so 1000 Hz moves to about 1632 Hz on the way to 2000. The exponential accounts
        // for the call's length, so a steady target is approached at the same speed for any block
        // size. Zero samples change nothing.
        target =
            cutoffSmoothed + (target - cutoffSmoothed) * (1.0 - std::exp (-std::max (0, numSamples) / (0.015 * rate)));
    }

    firstBlock = false;
    // Kept as the starting point of the next call's glide.
    cutoffSmoothed = target;
    controls.hasCutoff = true;
    controls.cutoff = std::clamp (target, 20.0, 20000.0);
}

//==============================================================================
void applyModRoutesToVoice (SynthVoiceModulation& voice, const SynthModRoute* routes, int count) noexcept
{
    // A null list or a count of 0 or less removes all routes; a count of 20 keeps the first 16.
    const int n = routes != nullptr ? std::clamp (count, 0, SynthVoiceModulation::maxRoutes) : 0;
    bool readsFilterEnv = false;

    for (int r = 0; r < n; ++r)
    {
        // Entries past the new count keep their old contents, but sumRoutes() stops at routeCount
        // and does not read them.
        voice.routes[(size_t) r] = routes[r];
        const int source = routes[r].source;
        readsFilterEnv =
            readsFilterEnv || source == toIndex (ModSource::filterEnv) || source < 0 || source >= numModSources;
    }

    voice.routeCount = n;
    // Overwritten on each call, so the flag goes back to false once no copied route needs the
    // envelope.
    voice.usesFilterEnvSource = readsFilterEnv;
}

} // namespace velmora::engine
