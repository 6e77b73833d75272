#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>

#include "ui/UiNamespace.h"

namespace velmora::processor
{
class FeedbackHistory;
} // namespace velmora::processor

namespace velmora::ui
{

/** Notices the plug-in's own output coming back as its voice input (an Audio Send on a bus that carries this
    plug-in's output, such as the master bus): when the recent input is a delayed copy of the recent output, the
    window warns once and then again after a cooldown. It only reads what the audio thread wrote.

    tick() runs on every tick of the window's timer; every 30th tick is a detection run.
*/
class AudioFeedbackDetector
{
public:
    static constexpr int ticksPerRun = 30;
    static constexpr std::uint32_t minimumCount = 1932;
    static constexpr int window = 1024;
    static constexpr int maxLag = 900;
    static constexpr int lagStep = 3;
    static constexpr double energyFloor = 1.0e-4;
    static constexpr double lagEnergyFloor = 1.0e-9;
    static constexpr float threshold = 0.72f;
    static constexpr int cooldownRuns = 20;

    static constexpr const char* toastTitle = "Audio feedback loop detected";
    static constexpr const char* toastText = "The audio reaching Velmora is its OWN output. Velmora FX is probably on "
                                             "the master bus - move it to the mic track only.";

    /** The highest similarity |r| between the newest input window and the output at lags 0..900 (step 3), from
        rings of `ringSize` entries with `count` entries written; 0 when there is too little history or one side is
        silent. Writes the lag of the best match when asked.
    */
    static float findSimilarity (const float* inputRing, const float* outputRing, int ringSize, std::uint32_t count,
                                 int* bestLag = nullptr) noexcept;

    /** One timer tick: true when this tick's run found a loop and the warning is due now. */
    bool tick (const processor::FeedbackHistory& history) noexcept;

    int getCooldown() const noexcept { return cooldown; }

private:
    int runCounter = 0;
    int cooldown = 0;
};

} // namespace velmora::ui
