#pragma once

#include "processor/AuxOutputs.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** The 16-pad kit player as the processor drives it.

    For now it has no pads: it takes its block format, the processor's auxiliary outputs and its
    bend ranges, and renders silence.
*/
class KitPlayer
{
public:
    KitPlayer() = default;

    void prepareToPlay (double newSampleRate, int blockSize)
    {
        sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
        maxBlockSize = juce::jmax (1, blockSize);
    }

    /** Sizes the shared auxiliary-output buffer for blocks of blockSize samples. */
    void prepareOutputBuffers (int blockSize)
    {
        if (auxOutputs != nullptr)
            auxOutputs->prepare (blockSize);
    }

    /** The processor's auxiliary outputs, which pads sent to an output bus write into. */
    void setAuxOutputs (AuxOutputs* outputs) noexcept { auxOutputs = outputs; }

    void renderBlock (juce::AudioBuffer<float>&, const juce::MidiBuffer&) noexcept {}

    void setBendRanges (int perNoteRange) noexcept { perNoteBendRange = perNoteRange; }

    void setBendRanges (int singleChannelRange, bool singleChannel) noexcept
    {
        singleChannelBendRange = singleChannelRange;
        singleChannelMode = singleChannel;
    }

    int perNoteBendRange = 48;
    int singleChannelBendRange = 12;
    bool singleChannelMode = false;

private:
    AuxOutputs* auxOutputs = nullptr;
    double sampleRate = 44100.0;
    int maxBlockSize = 512;

    JUCE_DECLARE_NON_COPYABLE (KitPlayer)
};
