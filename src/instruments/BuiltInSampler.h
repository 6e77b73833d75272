#pragma once

#include "SampleData.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <memory>

/** The one-sample sampler as the processor drives it.

    Loading decodes the file into a sample record and keeps the play settings the state carries; the
    voices that play it arrive with the sampler itself, so for now it renders silence.
*/
class BuiltInSampler
{
public:
    BuiltInSampler() = default;
    ~BuiltInSampler();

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

    //==============================================================================
    // Message thread.
    /** Decodes the file and makes it the sampler's sample; false (the sampler unchanged) when it can't be read. */
    bool loadSampleFile (const juce::File& file);

    /** Forgets the sample's file and retires the loaded sample. */
    void unloadSample();

    bool hasSample() const noexcept { return sample != nullptr; }
    juce::File getSampleFile() const { return sampleFile; }
    const SampleData* getSample() const noexcept { return sample.get(); }

    void setRootNote (int note) noexcept { rootNote = juce::jlimit (0, 127, note); }
    void setLoopMode (int mode) noexcept { loopMode = mode; }
    void setLoopRange (int start, int end) noexcept;
    void setPlayRange (int start, int end) noexcept;
    void setLoopCrossfade (int samples) noexcept { loopCrossfade = juce::jmax (0, samples); }

    int getRootNote() const noexcept { return rootNote; }
    int getLoopMode() const noexcept { return loopMode; }
    juce::Range<int> getLoopRange() const noexcept { return loopRange; }
    juce::Range<int> getPlayRange() const noexcept { return playRange; }
    int getLoopCrossfade() const noexcept { return loopCrossfade; }

    int perNoteBendRange = 48;
    int singleChannelBendRange = 12;
    bool singleChannelMode = false;

private:
    double sampleRate = 44100.0;
    std::unique_ptr<SampleData> sample;
    juce::File sampleFile;
    int rootNote = 60, loopMode = 0, loopCrossfade = 0;
    juce::Range<int> loopRange, playRange;

    JUCE_DECLARE_NON_COPYABLE (BuiltInSampler)
};
