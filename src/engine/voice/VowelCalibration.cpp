#include "engine/voice/VowelCalibration.h"

#include "engine/voice/InputRecorder.h"
#include "engine/voice/VoiceTracker.h"

#include <algorithm>
#include <cmath>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
constexpr int numVowels = VoiceProfile::numVowels;

/** The tongue and brightness spans of five measured vowels: the fit of ln (f2) over brightness, kept only
    when it gives a plausible span. */
void fitTongueSpan (const VoiceProfile& p, VowelCalibration& c)
{
    double bMin = p.vowels[0].brightness, bMax = bMin, fMin = p.vowels[0].f2, fMax = fMin;

    for (const auto& v : p.vowels)
    {
        bMin = std::min (bMin, (double) v.brightness);
        bMax = std::max (bMax, (double) v.brightness);
        fMin = std::min (fMin, (double) v.f2);
        fMax = std::max (fMax, (double) v.f2);
    }

    if (bMax - bMin < 0.05)
    {
        if (fMax > 1.5 * fMin)
        {
            c.tongueLoHz = (float) fMin;
            c.tongueHiHz = (float) fMax;
        }

        return;
    }

    double sumH = 0.0, sumH2 = 0.0, sumL = 0.0, sumHL = 0.0;

    for (const auto& v : p.vowels)
    {
        const double h = std::clamp ((double) v.brightness, 0.0, 1.0);
        const double l = std::log ((double) v.f2);
        sumH += h;
        sumH2 += h * h;
        sumL += l;
        sumHL += h * l;
    }

    const double d = numVowels * sumH2 - sumH * sumH;

    if (std::abs (d) < 1e-9)
    {
        c.brightLo = (float) bMin;
        c.brightHi = (float) bMax;
        return;
    }

    const double slope = (numVowels * sumHL - sumL * sumH) / d;
    const double icept = (sumL - slope * sumH) / numVowels;
    const double lo = std::min (fMin, std::exp (bMin * slope + icept));
    const double hi = std::max (fMax, std::exp (bMax * slope + icept));

    if (hi > 1.5 * lo && lo > 200.0 && hi < 4500.0)
    {
        c.tongueLoHz = (float) lo;
        c.tongueHiHz = (float) hi;
        c.brightLo = (float) bMin;
        c.brightHi = (float) bMax;
    }
}
} // namespace

float logSpanPosition (float x, float lo, float hi) noexcept
{
    if (! (x > 0.0f) || ! (lo > 0.0f))
        return 0.0f;

    const double position = std::log ((double) x / lo) / std::log (std::max ((double) hi / lo, 1.01));
    return std::isfinite (position) ? (float) std::clamp (position, 0.0, 1.0) : 0.0f;
}

VowelCalibration computeVowelCalibration (const VoiceProfile& p)
{
    VowelCalibration c;
    const bool all = p.hasAllVowels();

    if (all)
    {
        float f1Lo = p.vowels[0].f1, f1Hi = f1Lo, f2Lo = p.vowels[0].f2, f2Hi = f2Lo;

        for (const auto& v : p.vowels)
        {
            f1Lo = std::min (f1Lo, v.f1);
            f1Hi = std::max (f1Hi, v.f1);
            f2Lo = std::min (f2Lo, v.f2);
            f2Hi = std::max (f2Hi, v.f2);
        }

        c.jawLoHz = f1Lo / 1.12f;
        c.jawHiHz = f1Hi * 1.12f;
        c.f2LoHz = f2Lo / 1.12f;
        c.f2HiHz = f2Hi * 1.12f;
        fitTongueSpan (p, c);
    }

    if (p.pitchHiNote > p.pitchLoNote + 1.0f)
    {
        c.rangeLo = p.pitchLoNote;
        c.rangeHi = p.pitchHiNote;
    }

    if (! all)
        return c;

    c.haveTargets = true;

    for (int i = 0; i < numVowels; ++i)
    {
        const auto& v = p.vowels[i];
        const float jaw = logSpanPosition (v.f1, c.jawLoHz, c.jawHiHz);
        const float tongue = logSpanPosition (v.f2, c.f2LoHz, c.f2HiHz);
        c.jawTarget[(size_t) vowelSlotOf[i]] = jaw;
        c.tongueTarget[(size_t) vowelSlotOf[i]] = tongue;

        for (const auto* reg : { &v.low, &v.high })
        {
            if (reg->reps <= 0 || ! (reg->f0 > 0.0f) || c.bank.count >= VowelTemplateTable::maxTemplates)
                continue;

            const int t = c.bank.count++;
            std::copy (std::begin (reg->shape), std::end (reg->shape), c.bank.shape[t]);
            c.bank.f0[t] = reg->f0;
            c.bank.tongue[t] = tongue;
            c.bank.jaw[t] = jaw;
            c.bank.vowel[t] = i;
        }
    }

    return c;
}

void applyVowelCalibration (const VoiceProfile& profile, InputRecorder& recorder, VoiceTracker& tracker)
{
    const auto c = computeVowelCalibration (profile);
    auto& analyser = recorder.getPitchTracker();
    analyser.jawLoHz.store (c.jawLoHz);
    analyser.jawHiHz.store (c.jawHiHz);
    analyser.expectF2LoHz.store (c.f2LoHz);
    analyser.expectF2HiHz.store (c.f2HiHz);
    analyser.tongueLoHz.store (c.tongueLoHz);
    analyser.tongueHiHz.store (c.tongueHiHz);
    analyser.brightnessLo.store (c.brightLo);
    analyser.brightnessHi.store (c.brightHi);

    tracker.rangeLo.store (c.rangeLo);
    tracker.rangeHi.store (c.rangeHi);

    if (c.haveTargets)
        for (size_t slot = 0; slot < (size_t) numVowels; ++slot)
        {
            tracker.vowelAnchorJaw[slot].store (c.jawTarget[slot]);
            tracker.vowelAnchorTongue[slot].store (c.tongueTarget[slot]);
        }

    // The offline analysers copy the recorder's bank; the running one reads the slot the published index names
    recorder.pendingVowelBank = c.bank;
    analyser.installVowelBank (c.bank);

    if (profile.haveChain)
    {
        const auto level = [] (float db) { return db <= -100.0f ? 0.0f : std::pow (10.0f, db / 20.0f); };
        tracker.gateOn.store (level (profile.gateOnDb));
        tracker.gateOff.store (level (profile.gateOffDb));
        tracker.quietDb.store (profile.loudFloorDb);
        tracker.loudDb.store (0.0f);

        if (profile.inputGainDb < 900.0f && ! recorder.autoGain.load())
            recorder.inputGainDb.store (profile.inputGainDb);
    }
}

} // namespace velmora::engine
