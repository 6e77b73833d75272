#include "BuiltInSampler.h"

#include "SampleFileLoading.h"

BuiltInSampler::~BuiltInSampler() = default;

bool BuiltInSampler::loadSampleFile (const juce::File& file)
{
    juce::String error;
    auto decoded = decodeSampleFile (file, {}, error);

    if (decoded == nullptr)
        return false;

    // Nothing on the audio thread reads the sample yet, so the old one can go at once.
    sample = std::move (decoded);
    sampleFile = file;
    playRange = { 0, sample->length };
    loopRange = { 0, sample->length };
    return true;
}

void BuiltInSampler::unloadSample()
{
    sample.reset();
    sampleFile = juce::File();
    playRange = loopRange = {};
}

void BuiltInSampler::setLoopRange (int start, int end) noexcept
{
    if (start >= 0 && start < end)
        loopRange = { start, end };
}

void BuiltInSampler::setPlayRange (int start, int end) noexcept
{
    if (start >= 0 && start < end)
        playRange = { start, end };
}
