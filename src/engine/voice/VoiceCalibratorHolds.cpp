// The voice calibration's vowel holds: capture, the profile's vowel records and the vowel score.

#include "engine/voice/VoiceCalibrator.h"

#include <algorithm>
#include <cmath>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
// Cuts to whole Hz; 0 means no reading and shows as dashes.
juce::String hzOrDashes (float hz) { return hz > 0.0f ? juce::String ((int) hz) : juce::String ("--"); }
} // namespace

// Starts a hold from nothing: the fresh sums also put the minima back to 1.0e9, so the first
// reading replaces them. Finished results and holdWait stay as they are.
void VoiceCalibrator::resetHoldAccumulators()
{
    vowelHolds.sums = {};
    vowelHolds.voicedTicks = 0;
}

// Works as a toggle: pressing the take that records stops it, any other press starts a capture.
// Holds already finished are kept either way.
void VoiceCalibrator::pressVowelTake (int k)
{
    const bool recording = captureMeasurement == vowels && captureTake == k;
    vowelHolds.vowelHoldActive = ! recording;
    vowelHolds.holdWait = 0;

    if (! recording)
        redoOfCompleteMeasurement = measurementProgress (vowels) >= 1.0f;

    // Taken at the press, because finishVowelHold later uses it to tell a single retake from a
    // longer run.
    vowelHolds.openHoldsAtStart = numHolds - vowelHoldsDone();
    vowelHolds.sums.jaw = vowelHolds.sums.tongue = 0.0;
    vowelHolds.sums.jawCount = 0;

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
        pitchCheck.pitchCountdown = 0;

        if (! host.isVoiceInputActive())
        {
            host.setVoiceInputActive (true);
            // Set only when the calibration itself switched the input on, so an input that was
            // already active is not marked as forced.
            voiceInputForcedOn = true;
        }
    }

    host.calibrationChanged (false);
}

// One timer tick of the running hold. Voiced ticks add to the sums until both formants have enough
// readings, then finishVowelHold averages them and moves on to the next open hold.
void VoiceCalibrator::vowelHoldTick (float level)
{
    if (! vowelHolds.vowelHoldActive)
        return;

    // After a hold the singer breathes: the next hold listens after enough quiet ticks
    if (vowelHolds.holdWait >= 1)
    {
        // Only quiet ticks count down; a loud one pauses the wait without restarting it. The tail
        // of the last note therefore cannot leak into the next hold.
        if (level <= holdLevelFloor)
            --vowelHolds.holdWait;

        vowelHolds.voicedTicks = 0;
        return;
    }

    if (level <= holdLevelFloor)
    {
        // One quiet tick discards the partial hold, so every average comes from an unbroken
        // stretch of voice.
        if (vowelHolds.voicedTicks > 0)
            resetHoldAccumulators();

        return;
    }

    ++vowelHolds.voicedTicks;
    vowelHolds.sums.jaw += host.jawInput();
    vowelHolds.sums.tongue += host.tongueInput();
    ++vowelHolds.sums.jawCount;

    const float f1 = host.f1Hz(), f2 = host.f2Hz();

    juce::String hint;

    // At 30 ticks a second this appears after about 1.5 s of voice in which F1 and F2 were found
    // together on at most five ticks.
    if (vowelHolds.voicedTicks >= 46 && vowelHolds.sums.bothCount <= 5)
        hint = f2 > 0.0f ? "   hold steadier" : "   no F2 - try a more open vowel or closer mic";

    // The counter shows the scarcer formant: 9 F1 readings and 4 F2 readings read as 4/6.
    takeResultTexts[index (vowels, std::max (0, captureTake))] =
        "F1 " + hzOrDashes (f1) + "   F2 " + hzOrDashes (f2) + "   "
        + juce::String (std::min (vowelHolds.sums.f2Count, vowelHolds.sums.f1Count)) + "/"
        + juce::String (holdTicksNeeded) + hint;

    // Brightness, reso and pitch are summed in this branch because finishVowelHold divides them by
    // f1Count.
    if (f1 > 0.0f)
    {
        vowelHolds.sums.f1 += f1;
        vowelHolds.sums.f1Min = std::min (vowelHolds.sums.f1Min, f1);
        vowelHolds.sums.f1Max = std::max (vowelHolds.sums.f1Max, f1);
        ++vowelHolds.sums.f1Count;
        vowelHolds.sums.bright += host.mouthInput();
        vowelHolds.sums.reso += host.resoInput();
        const float note = host.heldPitch();
        // The held pitch is a MIDI note and is summed in Hz: 69 gives 440, 57 gives 440 * 2^-1 =
        // 220.
        vowelHolds.sums.pitchHz += note > 0.0f ? 440.0 * std::pow (2.0, ((double) note - 69.0) / 12.0) : 0.0;
    }

    if (f2 > 0.0f)
    {
        vowelHolds.sums.f2 += f2;
        vowelHolds.sums.f2Min = std::min (vowelHolds.sums.f2Min, f2);
        vowelHolds.sums.f2Max = std::max (vowelHolds.sums.f2Max, f2);
        ++vowelHolds.sums.f2Count;
    }

    if (f1 > 0.0f && f2 > 0.0f)
    {
        ++vowelHolds.sums.bothCount;
        float shape[VoiceProfile::shapeBands] {};

        // A read fails while the writer is busy, so it is tried up to three times. If all fail,
        // this tick adds no shape and shapeCount stays, which keeps the shape average correct.
        for (int attempt = 0; attempt < 3; ++attempt)
            if (host.readShape (shape))
            {
                for (int b = 0; b < VoiceProfile::shapeBands; ++b)
                    vowelHolds.sums.shape[(size_t) b] += shape[b];

                ++vowelHolds.sums.shapeCount;
                break;
            }

        // Each formant needs six readings, but not on the same ticks; only the closing tick must
        // have both.
        if (vowelHolds.sums.f1Count > holdTicksNeeded - 1 && vowelHolds.sums.f2Count > holdTicksNeeded - 1
            && vowelHolds.sums.jawCount > 0)
            finishVowelHold (juce::jlimit (0, numHolds - 1, vowelHolds.currentVowelHold));
    }
}

// Turns the sums into the slot's averages, stores them in the profile and picks the next open
// hold. The slot counts as done in any case, while holdResultValid also requires that averages
// exist.
void VoiceCalibrator::finishVowelHold (int slot)
{
    slot = juce::jlimit (0, numHolds - 1, slot);
    vowelHolds.vowelHoldDone[(size_t) slot] = true;
    vowelHolds.lastHeldSlot = slot;

    // Guards the divisions below against a zero count.
    if (vowelHolds.sums.jawCount > 0 && vowelHolds.sums.f1Count > 0 && vowelHolds.sums.f2Count > 0)
    {
        const auto s = (size_t) slot;
        vowelHolds.holdJawTongue[s] = { (float) (vowelHolds.sums.jaw / vowelHolds.sums.jawCount),
                                        (float) (vowelHolds.sums.tongue / vowelHolds.sums.jawCount) };
        vowelHolds.holdFormants[s] = { (float) (vowelHolds.sums.f1 / vowelHolds.sums.f1Count),
                                       (float) (vowelHolds.sums.f2 / vowelHolds.sums.f2Count) };
        vowelHolds.holdFormantRange[s] = { vowelHolds.sums.f1Max - vowelHolds.sums.f1Min,
                                           vowelHolds.sums.f2Max - vowelHolds.sums.f2Min };
        vowelHolds.holdBrightResoPitch[s] = { (float) (vowelHolds.sums.bright / vowelHolds.sums.f1Count),
                                              (float) (vowelHolds.sums.reso / vowelHolds.sums.f1Count),
                                              (float) (vowelHolds.sums.pitchHz / vowelHolds.sums.f1Count) };

        if (vowelHolds.sums.shapeCount > 0)
            for (int b = 0; b < VoiceProfile::shapeBands; ++b)
                vowelHolds.holdShape[s][(size_t) b] =
                    (float) (vowelHolds.sums.shape[(size_t) b] / vowelHolds.sums.shapeCount);

        // Must be set before storeVowelCalibration, which skips slots without this flag.
        vowelHolds.holdResultValid[s] = true;
        takeResultTexts[index (vowels, std::max (0, captureTake))] = vowelHoldDescription (slot);
        storeVowelCalibration();
    }

    int next = -1;

    // Searches onward from this slot and wraps round: after slot 8 it looks at 9, 0, 1 and so on,
    // so holds left open earlier are still reached.
    for (int step = 1; step <= numHolds; ++step)
        if (const int h = (slot + step) % numHolds; ! vowelHolds.vowelHoldDone[(size_t) h])
        {
            next = h;
            break;
        }

    if (next < 0)
    {
        vowelHolds.vowelHoldActive = false;
        captureMeasurement = captureTake = -1;
        switchForcedInputOff();

        // Below 2 means at most one hold was open when the capture began, so the guided set-up is
        // not moved on.
        if (vowelHolds.openHoldsAtStart < 2)
        {
            // A single hold taken again: it is kept in the working profile at once
            host.saveVoiceProfile();
            auto text = vowelHoldDescription (slot);

            if (vowelHolds.vowelScore >= 0)
                text << "   score " << vowelHolds.vowelScore << "/100";

            // When the set-up advances, the page is refreshed and the method returns here, so the
            // plain notification below is not sent as well.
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
        vowelHolds.currentVowelHold = next;
        // Nine quiet ticks, about 0.3 s at 30 Hz, must pass before the next hold listens.
        vowelHolds.holdWait = 9;
    }

    host.calibrationChanged (false);
    resetHoldAccumulators();
}

// Slots come in low/high pairs: slot 5 is vowel 2, high. The percentages are the averaged jaw and
// tongue inputs, not Hz, so a jaw average of 0.42 reads "F1 42%".
juce::String VoiceCalibrator::vowelHoldDescription (int slot) const
{
    slot = juce::jlimit (0, numHolds - 1, slot);
    const auto& jt = vowelHolds.holdJawTongue[(size_t) slot];
    return VoiceProfile::vowelName (juce::jlimit (0, 4, slot / 2)) + (slot % 2 == 0 ? " low" : " high") + "   F1 "
           + juce::String ((int) std::lround (jt[0] * 100.0f)) + "%   F2 "
           + juce::String ((int) std::lround (jt[1] * 100.0f)) + "%";
}

// Rebuilds all vowel records from the valid holds, so it has to run after every change to
// holdResultValid. Any earlier score is dropped.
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
            // Vowel v owns holds 2v (low) and 2v + 1 (high); vowel 3 reads 6 and 7.
            const auto h = (size_t) (2 * v + r);
            auto& reg = r == 0 ? vowel.low : vowel.high;

            if (vowelHolds.holdResultValid[h])
            {
                std::copy (vowelHolds.holdShape[h].begin(), vowelHolds.holdShape[h].end(), reg.shape);
                reg.f0 = vowelHolds.holdBrightResoPitch[h][2];
                reg.reps = 1;
                ++n;
                f1 += vowelHolds.holdFormants[h][0];
                f2 += vowelHolds.holdFormants[h][1];
                bright += vowelHolds.holdBrightResoPitch[h][0];
                reso += vowelHolds.holdBrightResoPitch[h][1];
                f0 += vowelHolds.holdBrightResoPitch[h][2];
                // The spread keeps the worse of the two holds rather than their mean, so one
                // steady hold cannot hide an unsteady one.
                f1Spread = std::max (f1Spread, vowelHolds.holdFormantRange[h][0]);
                f2Spread = std::max (f2Spread, vowelHolds.holdFormantRange[h][1]);
            }
            else
            {
                // gradeVowels reads reps 0 as a register that was not sung.
                reg.f0 = 0.0f;
                reg.reps = 0;
            }
        }

        if (n == 0)
        {
            vowel = {};
            continue;
        }

        // Averages over the valid holds only: F1 of 600 and 700 gives 650, a lone 600 stays 600.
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
    vowelHolds.vowelScore = -1;
    vowelHolds.vowelHint.clear();

    // A score needs all ten holds; until then it stays at -1.
    if (std::all_of (vowelHolds.holdResultValid.begin(), vowelHolds.holdResultValid.end(), [] (bool b) { return b; }))
        gradeVowels();
}

// Starts from 100 and subtracts up to 40 for wandering formants, 40 for the closest vowel pair and
// 20 for registers sung too near each other.
void VoiceCalibrator::gradeVowels()
{
    const auto& vowelsOf = host.profile().vowels;
    constexpr int n = VoiceProfile::numVowels;

    double wander = 0.0;

    // Spread relative to the formant: 60 on an F1 of 600 and 60 on an F2 of 1200 give 0.5 * (0.10
    // + 0.05) = 0.075.
    for (const auto& v : vowelsOf)
        wander += 0.5 * (v.f2Spread / std::max (v.f2, 1.0f) + v.f1Spread / std::max (v.f1, 1.0f));

    wander /= n;

    double closest = 1.0e9;
    int closeI = 0, closeJ = 1;

    for (int i = 0; i < n - 1; ++i)
        for (int j = i + 1; j < n; ++j)
        {
            // Logarithms compare ratios, so a given Hz gap weighs more between low formants than
            // between high ones.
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

    // Wander up to 0.04 is free, 0.075 costs 8.75 and 0.20 reaches the cap of 40.
    const double pw = juce::jlimit (0.0, 40.0, (wander - 0.04) * 250.0);
    // Free from a distance of 0.22 upwards; 0.11 costs 20.
    const double pc = juce::jlimit (0.0, 40.0, (0.22 - closest) / 0.22 * 40.0);
    const double pr = (5 - registers) * 4.0;

    vowelHolds.vowelScore = juce::jlimit (0, 100, (int) std::lround (100.0 - pw - pc - pr));

    // Names the larger of the first two penalties if it exceeds 8. The register hint comes only
    // when both are at most 8 and at least three vowels lack a clear high take.
    if (pc >= pw && pc > 8.0)
        vowelHolds.vowelHint = VoiceProfile::vowelName (closeI) + " and " + VoiceProfile::vowelName (closeJ)
                               + " sit close - exaggerate one and redo it";
    else if (pw > 8.0)
        vowelHolds.vowelHint = "holds wandered - keep the mouth shape frozen";
    else if (pr > 8.0)
        vowelHolds.vowelHint = "sing the HIGH takes clearly higher than the low";
    else
        vowelHolds.vowelHint = "clean separation, steady holds";
}

void VoiceCalibrator::redoVowelHold()
{
    int slot = vowelHolds.currentVowelHold;

    // The current slot has already moved on once a hold finishes, so REDO means the hold just
    // sung, unless the running one has more than three voiced ticks.
    if (! (vowelHolds.vowelHoldActive && vowelHolds.voicedTicks > 3) && vowelHolds.lastHeldSlot >= 0)
        slot = vowelHolds.lastHeldSlot;

    slot = juce::jlimit (0, numHolds - 1, slot);
    vowelHolds.vowelHoldDone[(size_t) slot] = false;
    vowelHolds.holdResultValid[(size_t) slot] = false;
    // Takes the reopened hold out of the profile at once and clears the score.
    storeVowelCalibration();
    vowelHolds.currentVowelHold = slot;
    resetHoldAccumulators();
    vowelHolds.holdWait = 0;

    if (captureMeasurement != vowels)
    {
        currentMeasurement = vowels;
        // No vowel capture runs here, so this press always starts one; it also notifies the host.
        pressVowelTake (currentTake[vowels]);
    }
    else
    {
        host.calibrationChanged (false);
    }
}

void VoiceCalibrator::resetAllVowelHolds()
{
    vowelHolds.vowelHoldDone.fill (false);
    vowelHolds.holdResultValid.fill (false);
    // With no valid hold left, this empties every vowel record in the profile and applies that.
    storeVowelCalibration();
    vowelHolds.lastHeldSlot = -1;
    vowelHolds.currentVowelHold = 0;
    takeResultTexts[index (vowels, 0)].clear();

    if (captureMeasurement == vowels)
    {
        vowelHolds.vowelHoldActive = false;
        captureMeasurement = captureTake = -1;
        switchForcedInputOff();
    }

    resetHoldAccumulators();
    host.calibrationChanged (false);
}

// Only moves the target and drops a partial hold. It starts no capture and keeps the slot's
// earlier result until a new hold replaces it.
void VoiceCalibrator::chooseVowelHold (int slot)
{
    vowelHolds.currentVowelHold = juce::jlimit (0, numHolds - 1, slot);
    resetHoldAccumulators();
    vowelHolds.holdWait = 0;
    // The VOWELS take shows what the chosen hold measured, or nothing before it has valid averages
    takeResultTexts[index (vowels, 0)] = vowelHolds.holdResultValid[(size_t) vowelHolds.currentVowelHold]
                                             ? vowelHoldDescription (vowelHolds.currentVowelHold)
                                             : juce::String();
    host.calibrationChanged (false);
}

} // namespace velmora::engine
