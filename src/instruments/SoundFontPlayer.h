#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** The SoundFont 2 player as the processor drives it.

    For now no font can be loaded: it takes its block format and bend ranges and renders silence.
*/
class SoundFontPlayer
{
public:
    SoundFontPlayer() = default;

    /** Uses 44100 Hz when the rate is not positive and blocks of at least 64 samples. */
    void prepareToPlay (double newSampleRate, int blockSize)
    {
        sampleRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
        maxBlockSize = juce::jmax (64, blockSize);
    }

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
    double sampleRate = 44100.0;
    int maxBlockSize = 512;

    JUCE_DECLARE_NON_COPYABLE (SoundFontPlayer)
};
