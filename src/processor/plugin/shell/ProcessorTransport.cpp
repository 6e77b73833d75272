/*
 * Answers the hosted plug-ins' play-head queries, derives metre values, folds positions into a
 * loop and starts or stops the own clock. The metre methods go through getTimeSignature, so its
 * 4/4 fallback covers them too. Clock changes travel as flags in the shared preview state.
 */
#include "processor/plugin/shell/ProcessorTransport.h"

#include "model/notes/types/TimeSignature.h"

#include <cmath>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

//==============================================================================
juce::Optional<juce::AudioPlayHead::PositionInfo> ProcessorTransport::VelmoraPlayHead::getPosition() const
{
    PositionInfo info;
    info.setTimeInSamples (0);
    info.setTimeInSeconds (0.0);
    info.setPpqPosition (ppqPosition.load());
    info.setBpm (bpm.load());
    info.setIsPlaying (isPlaying.load());
    return info;
}

//==============================================================================
std::pair<int, int> ProcessorTransport::getTimeSignature() const noexcept
{
    const auto num = settings.timeSigNum.load();
    const auto den = settings.timeSigDen.load();

    if (! isValidTimeSignature (num, den))
        return { 4, 4 };

    return { num, den };
}

double ProcessorTransport::getBeatsPerBar() const noexcept
{
    // Counted in quarter notes: 6/8 gives 6 * 4.0 / 8 = 3.0.
    const auto [num, den] = getTimeSignature();
    return num * 4.0 / den;
}

double ProcessorTransport::getBeatUnitInQuarters() const noexcept { return 4.0 / getTimeSignature().second; }

double ProcessorTransport::wrapLoopPosition (double p, double b, double c, double w) noexcept
{
    if (c <= 1.0e-6 || p < c)
        return p + b;

    // With p = 9, b = 16, c = 8 and w = 4 this gives 4 + 16 + fmod (1, 4) = 21.
    if (c - w > 1.0e-6)
        return w + b + std::fmod (p - c, c - w);

    // Without room between w and c, the wrap goes back to 0.
    return b + std::fmod (p - c, c);
}

void ProcessorTransport::setInternalClockRunning (bool shouldRun)
{
    if (shouldRun)
    {
        preview.previewStopped.store (false);
        preview.previewStarted.store (true);
    }
    else if (preview.previewStarted.exchange (false))
    {
        // Raised only when the exchange found the clock running, so a repeated stop raises
        // nothing.
        preview.previewStopped.store (true);
    }
}

} // namespace velmora::processor
