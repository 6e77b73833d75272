// The voice calibration's vowel holds: capture, the profile's vowel records and the vowel score.

#include "engine/voice/VoiceCalibrator.h"

#include <algorithm>
#include <cmath>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
juce::String hzOrDashes (float hz) { return hz > 0.0f ? juce::String ((int) hz) : juce::String ("--"); }
} // namespace

void VoiceCalibrator::resetHoldAccumulators()
{
    sums = {};
    voicedTicks = 0;
}

void VoiceCalibrator::pressVowelTake (int k)
{
    const bool recording = captureMeasurement == vowels && captureTake == k;
    vowelHoldActive = ! recording;
    holdWait = 0;

    if (! recording)
        redoOfCompleteMeasurement = measurementProgress (vowels) >= 1.0f;

    openHoldsAtStart = numHolds - vowelHoldsDone();
    sums.jaw = sums.tongue = 0.0;
    sums.jawCount = 0;

    if (recording)
    {
        switchForcedInputOff();
        captureMeasurement = captureTake = -1;
    }
    else
    {
        captureMeasurement = vowels;
        captureTake = k;
        levelHistoryCount[index (vowels, k)] = 0;
        pitchCountdown = 0;

        if (! host.isVoiceInputActive())
        {
            host.setVoiceInputActive (true);
            voiceInputForcedOn = true;
        }
    }

    host.calibrationChanged (false);
}

void VoiceCalibrator::vowelHoldTick (float level)
{
    if (! vowelHoldActive)
        return;

    // After a hold the singer breathes: the next hold listens after enough quiet ticks
    if (holdWait >= 1)
    {
        if (level <= holdLevelFloor)
            --holdWait;

        voicedTicks = 0;
        return;
    }

    if (level <= holdLevelFloor)
    {
        if (voicedTicks > 0)
            resetHoldAccumulators();

        return;
    }

    ++voicedTicks;
    sums.jaw += host.jawInput();
    sums.tongue += host.tongueInput();
    ++sums.jawCount;

    const float f1 = host.f1Hz(), f2 = host.f2Hz();

    juce::String hint;

    if (voicedTicks >= 46 && sums.bothCount <= 5)
        hint = f2 > 0.0f ? "   hold steadier" : "   no F2 - try a more open vowel or closer mic";

    takeResultTexts[index (vowels, std::max (0, captureTake))] =
        "F1 " + hzOrDashes (f1) + "   F2 " + hzOrDashes (f2) + "   "
        + juce::String (std::min (sums.f2Count, sums.f1Count)) + "/" + juce::String (holdTicksNeeded) + hint;

    if (f1 > 0.0f)
    {
        sums.f1 += f1;
        sums.f1Min = std::min (sums.f1Min, f1);
        sums.f1Max = std::max (sums.f1Max, f1);
        ++sums.f1Count;
        sums.bright += host.mouthInput();
        sums.reso += host.resoInput();
        const float note = host.heldPitch();
        sums.pitchHz += note > 0.0f ? 440.0 * std::pow (2.0, ((double) note - 69.0) / 12.0) : 0.0;
    }

    if (f2 > 0.0f)
    {
        sums.f2 += f2;
        sums.f2Min = std::min (sums.f2Min, f2);
        sums.f2Max = std::max (sums.f2Max, f2);
        ++sums.f2Count;
    }

    if (f1 > 0.0f && f2 > 0.0f)
    {
        ++sums.bothCount;
        float shape[VoiceProfile::shapeBands] {};

        for (int attempt = 0; attempt < 3; ++attempt)
            if (host.readShape (shape))
            {
                for (int b = 0; b < VoiceProfile::shapeBands; ++b)
                    sums.shape[(size_t) b] += shape[b];

                ++sums.shapeCount;
                break;
            }

        if (sums.f1Count > holdTicksNeeded - 1 && sums.f2Count > holdTicksNeeded - 1 && sums.jawCount > 0)
            finishVowelHold (juce::jlimit (0, numHolds - 1, currentVowelHold));
    }
}

void VoiceCalibrator::finishVowelHold (int slot)
{
    slot = juce::jlimit (0, numHolds - 1, slot);
    vowelHoldDone[(size_t) slot] = true;
    lastHeldSlot = slot;

    if (sums.jawCount > 0 && sums.f1Count > 0 && sums.f2Count > 0)
    {
        const auto s = (size_t) slot;
        holdJawTongue[s] = { (float) (sums.jaw / sums.jawCount), (float) (sums.tongue / sums.jawCount) };
        holdFormants[s] = { (float) (sums.f1 / sums.f1Count), (float) (sums.f2 / sums.f2Count) };
        holdFormantRange[s] = { sums.f1Max - sums.f1Min, sums.f2Max - sums.f2Min };
        holdBrightResoPitch[s] = { (float) (sums.bright / sums.f1Count), (float) (sums.reso / sums.f1Count),
                                   (float) (sums.pitchHz / sums.f1Count) };

        if (sums.shapeCount > 0)
            for (int b = 0; b < VoiceProfile::shapeBands; ++b)
                holdShape[s][(size_t) b] = (float) (sums.shape[(size_t) b] / sums.shapeCount);

        holdResultValid[s] = true;
        takeResultTexts[index (vowels, std::max (0, captureTake))] = vowelHoldDescription (slot);
        storeVowelCalibration();
    }

    int next = -1;

    for (int step = 1; step <= numHolds; ++step)
        if (const int h = (slot + step) % numHolds; ! vowelHoldDone[(size_t) h])
        {
            next = h;
            break;
        }

    if (next < 0)
    {
        vowelHoldActive = false;
        captureMeasurement = captureTake = -1;
        switchForcedInputOff();

        if (openHoldsAtStart < 2)
        {
            // A single hold taken again: it is kept in the working profile at once
            host.saveVoiceProfile();
            auto text = vowelHoldDescription (slot);

            if (vowelScore >= 0)
                text << "   score " << vowelScore << "/100";

            host.showToast ("Take replaced", text);
        }
        else if (advanceGuidedSetup())
        {
            resetHoldAccumulators();
            host.calibrationChanged (true);
            return;
        }
    }
    else
    {
        currentVowelHold = next;
        holdWait = 9;
    }

    host.calibrationChanged (false);
    resetHoldAccumulators();
}

juce::String VoiceCalibrator::vowelHoldDescription (int slot) const
{
    slot = juce::jlimit (0, numHolds - 1, slot);
    const auto& jt = holdJawTongue[(size_t) slot];
    return VoiceProfile::vowelName (juce::jlimit (0, 4, slot / 2)) + (slot % 2 == 0 ? " low" : " high") + "   F1 "
           + juce::String ((int) std::lround (jt[0] * 100.0f)) + "%   F2 "
           + juce::String ((int) std::lround (jt[1] * 100.0f)) + "%";
}

void VoiceCalibrator::storeVowelCalibration()
{
    auto& profile = host.profile();

    for (int v = 0; v < VoiceProfile::numVowels; ++v)
    {
        auto& vowel = profile.vowels[v];
        int n = 0;
        float f1 = 0, f2 = 0, bright = 0, reso = 0, f0 = 0, f1Spread = 0, f2Spread = 0;

        for (int r = 0; r < 2; ++r)
        {
            const auto h = (size_t) (2 * v + r);
            auto& reg = r == 0 ? vowel.low : vowel.high;

            if (holdResultValid[h])
            {
                std::copy (holdShape[h].begin(), holdShape[h].end(), reg.shape);
                reg.f0 = holdBrightResoPitch[h][2];
                reg.reps = 1;
                ++n;
                f1 += holdFormants[h][0];
                f2 += holdFormants[h][1];
                bright += holdBrightResoPitch[h][0];
                reso += holdBrightResoPitch[h][1];
                f0 += holdBrightResoPitch[h][2];
                f1Spread = std::max (f1Spread, holdFormantRange[h][0]);
                f2Spread = std::max (f2Spread, holdFormantRange[h][1]);
            }
            else
            {
                reg.f0 = 0.0f;
                reg.reps = 0;
            }
        }

        if (n == 0)
        {
            vowel = {};
            continue;
        }

        vowel.f1 = f1 / (float) n;
        vowel.f2 = f2 / (float) n;
        vowel.brightness = bright / (float) n;
        vowel.reso = reso / (float) n;
        vowel.f0 = f0 / (float) n;
        vowel.f1Spread = f1Spread;
        vowel.f2Spread = f2Spread;
        vowel.reps = n;
    }

    host.applyVowelCalibration();
    vowelScore = -1;
    vowelHint.clear();

    if (std::all_of (holdResultValid.begin(), holdResultValid.end(), [] (bool b) { return b; }))
        gradeVowels();
}

void VoiceCalibrator::gradeVowels()
{
    const auto& vowelsOf = host.profile().vowels;
    constexpr int n = VoiceProfile::numVowels;

    double wander = 0.0;

    for (const auto& v : vowelsOf)
        wander += 0.5 * (v.f2Spread / std::max (v.f2, 1.0f) + v.f1Spread / std::max (v.f1, 1.0f));

    wander /= n;

    double closest = 1.0e9;
    int closeI = 0, closeJ = 1;

    for (int i = 0; i < n - 1; ++i)
        for (int j = i + 1; j < n; ++j)
        {
            const double d = std::hypot (std::log (vowelsOf[i].f1 / std::max (vowelsOf[j].f1, 1.0f)),
                                         std::log (vowelsOf[i].f2 / std::max (vowelsOf[j].f2, 1.0f)));

            if (d < closest)
            {
                closest = d;
                closeI = i;
                closeJ = j;
            }
        }

    int registers = 0;

    for (const auto& v : vowelsOf)
        if (v.low.reps > 0 && v.high.reps > 0 && v.high.f0 > 1.15f * v.low.f0)
            ++registers;

    const double pw = juce::jlimit (0.0, 40.0, (wander - 0.04) * 250.0);
    const double pc = juce::jlimit (0.0, 40.0, (0.22 - closest) / 0.22 * 40.0);
    const double pr = (5 - registers) * 4.0;

    vowelScore = juce::jlimit (0, 100, (int) std::lround (100.0 - pw - pc - pr));

    if (pc >= pw && pc > 8.0)
        vowelHint = VoiceProfile::vowelName (closeI) + " and " + VoiceProfile::vowelName (closeJ)
                    + " sit close - exaggerate one and redo it";
    else if (pw > 8.0)
        vowelHint = "holds wandered - keep the mouth shape frozen";
    else if (pr > 8.0)
        vowelHint = "sing the HIGH takes clearly higher than the low";
    else
        vowelHint = "clean separation, steady holds";
}

void VoiceCalibrator::redoVowelHold()
{
    int slot = currentVowelHold;

    if (! (vowelHoldActive && voicedTicks > 3) && lastHeldSlot >= 0)
        slot = lastHeldSlot;

    slot = juce::jlimit (0, numHolds - 1, slot);
    vowelHoldDone[(size_t) slot] = false;
    holdResultValid[(size_t) slot] = false;
    storeVowelCalibration();
    currentVowelHold = slot;
    resetHoldAccumulators();
    holdWait = 0;

    if (captureMeasurement != vowels)
    {
        currentMeasurement = vowels;
        pressVowelTake (currentTake[vowels]);
    }
    else
    {
        host.calibrationChanged (false);
    }
}

void VoiceCalibrator::resetAllVowelHolds()
{
    vowelHoldDone.fill (false);
    holdResultValid.fill (false);
    storeVowelCalibration();
    lastHeldSlot = -1;
    currentVowelHold = 0;
    takeResultTexts[index (vowels, 0)].clear();

    if (captureMeasurement == vowels)
    {
        vowelHoldActive = false;
        captureMeasurement = captureTake = -1;
        switchForcedInputOff();
    }

    resetHoldAccumulators();
    host.calibrationChanged (false);
}

void VoiceCalibrator::chooseVowelHold (int slot)
{
    currentVowelHold = juce::jlimit (0, numHolds - 1, slot);
    resetHoldAccumulators();
    holdWait = 0;
    // The VOWELS take shows what the chosen hold measured, or nothing before it has valid averages
    takeResultTexts[index (vowels, 0)] =
        holdResultValid[(size_t) currentVowelHold] ? vowelHoldDescription (currentVowelHold) : juce::String();
    host.calibrationChanged (false);
}

} // namespace velmora::engine
