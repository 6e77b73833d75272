#include <benchmark/benchmark.h>

#include "engine/voice/VoiceCalibrator.h"

#include <utility>

using namespace velmora::engine;

// One tick of the voice calibration's capture (the panel timer calls it 30 times a second on the message
// thread): a PITCH take with a wide glide on each tick and full level histories, and a vowel hold that hears
// both formants and reads the shape. Aim: 0.1 ms a tick.

namespace
{
struct CalibratorBenchHost : VoiceCalibrator::Host
{
    VoiceProfile current;
    float phase = 0.0f;

    float inputLevel() override { return 0.2f; }
    float takeLowestSeen() override { return 40.0f + (phase += 0.37f, std::fmod (phase, 5.0f)); }
    float takeHighestSeen() override { return 80.0f; }
    float f1Hz() override { return 500.0f; }
    float f2Hz() override { return 0.0f; } // a hold that never completes keeps the hold tick running
    float heldPitch() override { return 57.0f; }
    float mouthInput() override { return 0.3f; }
    float jawInput() override { return 0.4f; }
    float tongueInput() override { return 0.6f; }
    float resoInput() override { return 0.2f; }
    bool readShape (float* dst) override
    {
        for (int i = 0; i < 16; ++i)
            dst[i] = 0.1f * (float) i;
        return true;
    }
    void resetSeenRange() override {}
    void setGates (float, float) override {}
    void setLoudnessRange (float, float) override {}
    void setTrustedRange (float, float) override {}
    VoiceProfile& profile() override { return current; }
    void applyVowelCalibration() override {}
    void saveVoiceProfile() override {}
    bool isVoiceInputActive() override { return true; }
    void setVoiceInputActive (bool) override {}
    bool isManualGainEnabled() override { return false; }
    float getManualGainDb() override { return 0.0f; }
    void setManualGainDb (float) override {}
    bool isGateLinked() override { return false; }
    bool isQuietLinked() override { return false; }
    void showLevelsOnKnobs (float, float, float, float) override {}
    void showToast (const juce::String&, const juce::String&) override {}
    void calibrationChanged (bool) override {}
};

void BM_VoiceCalibrationPitchTick (benchmark::State& state)
{
    CalibratorBenchHost host;
    VoiceCalibrator calib (host);
    calib.setLogFolder (juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("velmora-bench"));
    calib.openMeasurement (VoiceCalibrator::pitch);

    for (auto _ : state)
    {
        // The take restarts before its countdown would end it (the evaluation is not the tick's cost)
        if (! calib.isCapturing() || calib.getPitchCountdown() <= 1)
        {
            state.PauseTiming();
            calib.stopCapture();
            calib.pressCalibrationTake (0);

            for (int i = 0; i < VoiceCalibrator::historySize; ++i)
                calib.tick();

            state.ResumeTiming();
        }

        benchmark::DoNotOptimize (calib.tick());
    }
}
BENCHMARK (BM_VoiceCalibrationPitchTick);

void BM_VoiceCalibrationVowelHoldTick (benchmark::State& state)
{
    CalibratorBenchHost host;
    VoiceCalibrator calib (host);
    calib.openMeasurement (VoiceCalibrator::vowels);
    calib.pressCalibrationTake (0);

    for (auto _ : state)
        benchmark::DoNotOptimize (calib.tick());
}
BENCHMARK (BM_VoiceCalibrationVowelHoldTick);
} // namespace
