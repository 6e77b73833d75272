/*
 * Runs lists of shapers and reverbs over audio in two steps: once per block the settings and
 * modulation become target values, then each sample glides towards those targets and passes
 * through the items in list order. The insert chain leaves it to its caller to run beginBlock()
 * before process(), while the master chain does this itself inside process(). Both keep their
 * state by list position. Reverbs are built and prepared first, then published through atomic
 * pointers, so the block loop only looks them up.
 */
#include "engine/instruments/synth/SynthEffectChains.h"

#include "model/notes/types/Maths.h"

#include <algorithm>
#include <cmath>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
constexpr double twoPi = 6.283185307179586476925286766559;
constexpr double halfPi = 1.5707963267948966192313216916398;

// Each call leaves (1 - coefficient) of the remaining gap, so the glide time depends on calling it
// exactly once per sample.
void glide (float& value, float target, float coefficient) noexcept { value += (target - value) * coefficient; }
} // namespace

SynthSmoothing SynthSmoothing::forRate (double sampleRate) noexcept
{
    // A NaN or infinite rate falls back to 8000, which keeps both exponents below finite and
    // negative.
    const double rate = std::isfinite (sampleRate) ? std::max (sampleRate, 8000.0) : 8000.0;
    SynthSmoothing s;
    s.tone = (float) (1.0 - std::exp (-twoPi * 800.0 / rate));
    // At 48000 Hz the exponent is -1 / 240, giving about 0.00417: roughly 63 % of a jump is
    // covered after 240 samples, or 5 ms.
    s.parameter = (float) (1.0 - std::exp (-1.0 / (0.005 * rate)));
    return s;
}

float synthSendTarget (const SynthEffectConfig* config, const SynthEffectListModulation* list1Modulation) noexcept
{
    // The -1 lies outside the clamped range, so a caller can tell "no send" from a send turned
    // down to 0.
    if (config == nullptr || config->sendIndex < 0 || config->sendIndex >= maxSynthEffectItems)
        return -1.0f;

    float level = config->item (1, config->sendIndex).p[6];

    // Modulation is one flat array with numSynthEffectParams values per item, so item 2's level
    // sits at 2 * numSynthEffectParams + 6.
    if (list1Modulation != nullptr)
        level += finiteOr ((*list1Modulation)[(size_t) (config->sendIndex * numSynthEffectParams + 6)], 0.0f);

    return clamp01OrZero (level);
}

//==============================================================================
void SynthShaperRunner::reset() noexcept
{
    left.reset();
    right.reset();
    // The working parameters stay as they were, so beginBlock() has to refresh them before the
    // next smooth() copies them.
    primed = false;
}

void SynthShaperRunner::smooth (float coefficient) noexcept
{
    if (! primed)
    {
        smoothed = working;
        primed = true;
        return;
    }

    glide (smoothed.driveGain, working.driveGain, coefficient);
    glide (smoothed.bias, working.bias, coefficient);
    glide (smoothed.lowGain, working.lowGain, coefficient);
    glide (smoothed.highGain, working.highGain, coefficient);
    glide (smoothed.mix, working.mix, coefficient);
}

//==============================================================================
void SynthInsertEffects::reset() noexcept
{
    for (auto& runner : runners)
        runner.reset();
}

void SynthInsertEffects::beginBlock (const SynthEffectConfig* config,
                                     const SynthEffectListModulation* list0Modulation) noexcept
{
    if (config == nullptr)
        return;

    for (int k = 0; k < config->count0; ++k)
    {
        const auto& item = config->item (0, k);

        if (item.type == toInt (SynthEffectType::shaper))
        {
            // Points at this item's own slice of the flat array; null means the item runs
            // unmodulated.
            const float* modulation =
                list0Modulation != nullptr ? list0Modulation->data() + k * numSynthEffectParams : nullptr;
            runners[(size_t) k].working = computeShaperParams (item, modulation);
        }
    }
}

void SynthInsertEffects::process (const SynthEffectConfig* config, float& left, float& right,
                                  const SynthSmoothing& smoothing) noexcept
{
    if (config == nullptr)
        return;

    for (int k = 0; k < config->count0; ++k)
    {
        const auto& item = config->item (0, k);

        if (item.type != toInt (SynthEffectType::shaper))
            continue;

        auto& runner = runners[(size_t) k];
        // One step serves both channels: they share the same parameters, and a second call would
        // double the glide speed.
        runner.smooth (smoothing.parameter);
        left = processShaper (item, runner.smoothed, runner.left, left, smoothing.tone);
        right = processShaper (item, runner.smoothed, runner.right, right, smoothing.tone);
    }
}

//==============================================================================
SynthMasterEffects::SynthMasterEffects() noexcept
{
    // Null marks a position without a reverb. Relaxed order is enough because no other thread can
    // know the object during construction.
    for (auto& reverb : reverbs)
        reverb.store (nullptr, std::memory_order_relaxed);
}

SynthMasterEffects::~SynthMasterEffects() = default;

void SynthMasterEffects::prepare (double sampleRate)
{
    smoothing = SynthSmoothing::forRate (sampleRate);

    for (auto& owner : reverbOwners)
        if (owner != nullptr)
            owner->prepare (sampleRate);
}

void SynthMasterEffects::createReverbsFor (const SynthEffectConfig& config, double sampleRate)
{
    for (int k = 0; k < config.count1; ++k)
    {
        // An existing reverb is kept even when its item has changed type, so a pointer the audio
        // thread already holds stays valid.
        if (config.item (1, k).type != toInt (SynthEffectType::reverb) || reverbOwners[(size_t) k] != nullptr)
            continue;

        auto reverb = std::make_unique<FdnReverb>();
        reverb->prepare (sampleRate);
        // The release store comes after prepare() and pairs with the acquire load in getReverb(),
        // so a thread that sees the pointer also sees the allocated lines. Moving the unique_ptr
        // afterwards does not move the reverb itself.
        reverbs[(size_t) k].store (reverb.get(), std::memory_order_release);
        reverbOwners[(size_t) k] = std::move (reverb);
    }
}

FdnReverb* SynthMasterEffects::getReverb (int position) const noexcept
{
    if (position < 0 || position >= maxSynthEffectItems)
        return nullptr;

    return reverbs[(size_t) position].load (std::memory_order_acquire);
}

void SynthMasterEffects::storeModulation (const SynthEffectListModulation* values) noexcept
{
    if (values != nullptr)
        storedModulation = *values;
    else
        storedModulation.fill (0.0f);

    hasStoredModulation = true;
}

void SynthMasterEffects::beginBlock (const SynthEffectConfig& config) noexcept
{
    for (int k = 0; k < config.count1; ++k)
    {
        const auto& item = config.item (1, k);
        auto& position = positions[(size_t) k];
        const float* m = hasStoredModulation ? storedModulation.data() + k * numSynthEffectParams : nullptr;

        if (item.type == toInt (SynthEffectType::shaper))
        {
            position.shaper.working = computeShaperParams (item, m);
        }
        else if (item.type == toInt (SynthEffectType::reverb))
        {
            // The block uses the reverb it configured here, even if one appears at this position meanwhile.
            FdnReverb* reverb = getReverb (k);
            position.reverb = reverb;

            // Without a reverb the item is skipped here and in process(), so the signal passes it
            // unchanged.
            if (reverb == nullptr)
                continue;

            const auto value = [&] (int i)
            { return clamp01OrZero (item.p[(size_t) i] + (m != nullptr ? finiteOr (m[i], 0.0f) : 0.0f)); };

            FdnReverbParams params;
            params.algorithm = item.mode;
            params.size = value (0);
            // Exponential mapping: 0 gives 0.1 s, 0.5 about 1.73 s and 1 gives 30 s.
            params.decay = (float) (0.1 * std::pow (300.0, (double) value (1)));
            params.damping = value (2);
            // Squaring gives short times more of the range: 0.5 becomes 125 ms, not 250.
            params.predelay = 500.0f * value (3) * value (3);
            params.width = value (4);
            reverb->setParameters (params);

            // A quarter circle keeps dry² + wet² at 1; a mix of 0.5 gives about 0.707 for both.
            const double theta = value (5) * halfPi;
            position.dryTarget = (float) std::cos (theta);
            position.wetTarget = (float) std::sin (theta);

            // The first configured block starts at its targets, since gliding from the defaults of
            // dry 1 and wet 0 would fade the reverb in.
            if (! position.gainsPrimed)
            {
                position.dry = position.dryTarget;
                position.wet = position.wetTarget;
                position.gainsPrimed = true;
            }
        }
    }
}

void SynthMasterEffects::process (const SynthEffectConfig& config, float* left, float* right, const float* sendLeft,
                                  const float* sendRight, int numSamples) noexcept
{
    if (config.count1 < 1 || left == nullptr || right == nullptr)
        return;

    beginBlock (config);

    const bool sendActive = sendLeft != nullptr && sendRight != nullptr && config.sendIndex >= 0;
    const int count = std::min (config.count1, maxSynthEffectItems);

    for (int i = 0; i < numSamples; ++i)
    {
        // Bad samples are replaced before the chain because the effects carry state from sample to
        // sample, where a NaN could linger.
        float l = finiteOr (left[i], 0.0f);
        float r = finiteOr (right[i], 0.0f);
        float sl = sendActive ? finiteOr (sendLeft[i], 0.0f) : 0.0f;
        float sr = sendActive ? finiteOr (sendRight[i], 0.0f) : 0.0f;

        for (int k = 0; k < count; ++k)
        {
            const auto& item = config.item (1, k);
            auto& position = positions[(size_t) k];

            if (item.type == toInt (SynthEffectType::shaper))
            {
                auto& runner = position.shaper;
                runner.smooth (smoothing.parameter);
                l = processShaper (item, runner.smoothed, runner.left, l, smoothing.tone);
                r = processShaper (item, runner.smoothed, runner.right, r, smoothing.tone);

                if (sendActive && k < config.sendIndex)
                {
                    // The send passes the shapers ahead of its reverb with the parameters already
                    // smoothed for this sample. It needs its own channel states, or its history
                    // would mix with the main signal's.
                    sl = processShaper (item, runner.smoothed, position.sendLeft, sl, smoothing.tone);
                    sr = processShaper (item, runner.smoothed, position.sendRight, sr, smoothing.tone);
                }
            }
            else if (item.type == toInt (SynthEffectType::reverb))
            {
                FdnReverb* reverb = position.reverb;

                if (reverb == nullptr)
                    continue;

                // Only the reverb at sendIndex is fed by the send; reverbs at other positions take
                // the main signal.
                const bool takesSend = sendActive && k == config.sendIndex;
                float wetLeft, wetRight;
                reverb->processSample (takesSend ? sl : l, takesSend ? sr : r, wetLeft, wetRight);

                glide (position.dry, position.dryTarget, smoothing.parameter);
                glide (position.wet, position.wetTarget, smoothing.parameter);
                // The dry part is the main signal even when the wet part came from the send.
                l = position.wet * wetLeft + position.dry * l;
                r = position.wet * wetRight + position.dry * r;
            }
        }

        left[i] = l;
        right[i] = r;
    }
}

} // namespace velmora::engine
