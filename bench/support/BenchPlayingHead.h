#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace benchsupport
{
/** A host transport that plays at 120 BPM from ppq, which the block loop moves on. */
struct PlayingHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        PositionInfo info;
        info.setPpqPosition (ppq);
        info.setBpm (120.0);
        info.setIsPlaying (true);
        return info;
    }

    double ppq = 0.0;
};
} // namespace benchsupport
