#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <memory>
#include <vector>

namespace instrumenttests
{
/** Writes a 16-bit mono WAV file of the given samples and returns it. */
inline juce::File writeMonoWav (const juce::File& file, const std::vector<float>& samples, double rate)
{
    juce::AudioBuffer<float> audio (1, (int) samples.size());
    audio.copyFrom (0, 0, samples.data(), (int) samples.size());

    file.deleteFile();
    auto stream = file.createOutputStream();
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), rate, 1, 16, {}, 0));

    if (writer != nullptr)
    {
        stream.release(); // the writer owns it now
        writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    }

    return file;
}

/** Frequency of a periodic signal from its rising zero crossings (linearly interpolated). */
inline double zeroCrossingFrequency (const float* data, int count, double rate)
{
    double first = -1.0, last = -1.0;
    int crossings = 0;

    for (int i = 1; i < count; ++i)
        if (data[i - 1] < 0.0f && data[i] >= 0.0f)
        {
            const double at = (i - 1) + (double) -data[i - 1] / (double) (data[i] - data[i - 1]);

            if (first < 0.0)
                first = at;
            else
                ++crossings;

            last = at;
        }

    return crossings > 0 ? rate * crossings / (last - first) : 0.0;
}
} // namespace instrumenttests
