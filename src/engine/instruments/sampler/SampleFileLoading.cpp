/*
 * Turns a sound file into a sample record. decodeSampleFile checks the kind of file, opens a
 * reader and tests the size it reports against the limits before allocating anything for the
 * audio. It then reads, cleans the values and fills the record; a failure on the way gives null
 * and a message in error.
 */
#include "engine/instruments/sampler/SampleFileLoading.h"

#include "engine/io/AudioFileLength.h"
#include "model/platform/RegularFile.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
constexpr float sampleValueLimit = 64.0f;

/** Replaces values that are not finite by 0 and limits the rest, so a damaged or hostile file can
    never put NaN or infinity into a voice.
*/
void sanitiseAudio (juce::AudioBuffer<float>& audio) noexcept
{
    for (int c = 0; c < audio.getNumChannels(); ++c)
    {
        float* data = audio.getWritePointer (c);

        for (int i = 0; i < audio.getNumSamples(); ++i)
        {
            const float v = data[i];
            // std::clamp alone would let NaN through, since comparisons with NaN are false.
            // Infinity becomes 0, not the limit.
            data[i] = std::isfinite (v) ? std::clamp (v, -sampleValueLimit, sampleValueLimit) : 0.0f;
        }
    }
}
} // namespace

void registerSampleFormats (juce::AudioFormatManager& manager)
{
    // The manager takes ownership of each format; the flag true makes WAV the default one.
    manager.registerFormat (new juce::WavAudioFormat(), true);
    manager.registerFormat (new juce::AiffAudioFormat(), false);
    manager.registerFormat (new juce::FlacAudioFormat(), false);
    manager.registerFormat (new juce::OggVorbisAudioFormat(), false);
    manager.registerFormat (new juce::MP3AudioFormat(), false);
}

std::unique_ptr<SampleData> decodeSampleFile (const juce::File& file, const SampleDecodeLimits& limits,
                                              juce::String& error)
{
    // Only a regular file is ever opened: a FIFO would block the open until someone writes to it, a device
    // may never end.
    if (! platform::isRegularFile (file))
    {
        error = file.exists() && ! file.isDirectory() ? "not a regular file" : "file not found";
        return nullptr;
    }

    juce::AudioFormatManager formats;
    registerSampleFormats (formats);

    auto reader = createAudioFileReader (formats, file);

    if (reader == nullptr)
    {
        error = "unsupported audio file";
        return nullptr;
    }

    // This tests the file's own channel count, so a caller that wants only two channels is still
    // refused.
    if (reader->numChannels > maxAudioFileChannels)
    {
        error = "too many channels";
        return nullptr;
    }

    const double rate = reader->sampleRate;
    int64_t length = readableFrames (*reader, file);
    int channels = (int) reader->numChannels;

    if (limits.maxChannels > 0)
        channels = std::min (channels, limits.maxChannels);

    if (limits.maxSeconds > 0.0 && rate > 0.0)
        length = std::min (length, (int64_t) (rate * limits.maxSeconds));

    if (length <= 0 || channels <= 0)
    {
        error = "empty audio file";
        return nullptr;
    }

    if (length > (int64_t) std::numeric_limits<int>::max())
    {
        error = "file too long";
        return nullptr;
    }

    // Dividing the limit keeps the comparison in floats: 1000 bytes are 250 values, so 125 stereo
    // frames pass and 126 do not. Length and channels are already cut, so only what will be
    // decoded counts.
    if (limits.maxBytes > 0 && (int64_t) channels * length > limits.maxBytes / (int64_t) sizeof (float))
    {
        error = "file too large";
        return nullptr;
    }

    try
    {
        auto audio = std::make_shared<juce::AudioBuffer<float>> (channels, (int) length);

        // With one channel wanted, only the left flag is set: the record gets the file's first
        // channel, not a mix.
        if (! reader->read (audio.get(), 0, (int) length, 0, true, channels > 1))
        {
            error = "unsupported audio file";
            return nullptr;
        }

        // Has to come before setBuffer, which keeps the audio as const.
        sanitiseAudio (*audio);

        auto sample = std::make_unique<SampleData>();
        sample->setBuffer (std::move (audio));
        sample->sourceRate = rate > 0.0 && std::isfinite (rate) ? rate : 44100.0;
        sample->name = file.getFileNameWithoutExtension();
        sample->rootNote = 60;
        sample->loopMode = SampleData::LoopMode::off;
        sample->loopStart = 0;
        // Needs the length that setBuffer has set; switching the loop on later then repeats the
        // whole sound.
        sample->loopEnd = sample->length;
        return sample;
    }
    catch (const std::bad_alloc&)
    {
        error = "out of memory";
        return nullptr;
    }
}

} // namespace velmora::engine
