#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <memory>
#include <vector>

namespace testsupport
{
/** A sine of the frequency and amplitude lasting the seconds, at the sample rate. */
inline std::vector<float> sineSamples (double hz, double seconds, float amplitude, double sampleRate = 44100.0)
{
    std::vector<float> samples ((size_t) std::lround (seconds * sampleRate));

    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * hz * (double) i / sampleRate);

    return samples;
}

/** Writes the samples as a mono WAV file (replacing one there) and returns it; an empty file when it can't. */
inline juce::File writeMonoWav (const juce::File& file, const std::vector<float>& samples, double sampleRate = 44100.0,
                                int bitsPerSample = 16)
{
    file.deleteFile();
    auto stream = std::make_unique<juce::FileOutputStream> (file);

    if (! stream->openedOk())
        return {};

    std::unique_ptr<juce::AudioFormatWriter> writer (
        juce::WavAudioFormat().createWriterFor (stream.get(), sampleRate, 1, bitsPerSample, {}, 0));

    if (writer == nullptr)
        return {};

    stream.release();
    const float* channels[] = { samples.data() };
    return writer->writeFromFloatArrays (channels, 1, (int) samples.size()) ? file : juce::File();
}
} // namespace testsupport
