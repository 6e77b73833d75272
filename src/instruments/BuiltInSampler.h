#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** The one-sample sampler as the processor drives it.

    For now nothing can be loaded into it: it takes its rate and bend ranges and renders silence.
*/
class BuiltInSampler
{
public:
    BuiltInSampler() = default;

    void prepare (double newSampleRate) { sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0; }

    void renderBlock (juce::AudioBuffer<float>&, const juce::MidiBuffer&) noexcept {}

    /** Per-note bend range (MPE output). */
    void setBendRanges (int perNoteRange) noexcept { perNoteBendRange = perNoteRange; }

    /** Single-channel bend range and whether the output is single-channel. */
    void setBendRanges (int singleChannelRange, bool singleChannel) noexcept
    {
        singleChannelBendRange = singleChannelRange;
        singleChannelMode = singleChannel;
    }

    int perNoteBendRange = 48;
    int singleChannelBendRange = 12;
    bool singleChannelMode = false;

private:
    double sampleRate = 44100.0;

    JUCE_DECLARE_NON_COPYABLE (BuiltInSampler)
};
