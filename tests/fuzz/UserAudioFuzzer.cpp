// Feeds arbitrary bytes as a user's sound file to every reader of one: the sample decoder, the sampler's load, a
// kit pad's and the slicer's load, the Scan Audio reader and the custom wavetable built from a sound. The first
// byte picks the reader (high bits) and the file's extension (low bits, as the formats are chosen by it); the rest
// is the file. Whatever a reader accepts has finite audio within its limits.

#include "engine/instruments/sampler/BuiltInSampler.h"
#include "engine/instruments/sampler/KitPlayer.h"
#include "engine/instruments/sampler/SampleFileLoading.h"
#include "engine/instruments/synth/SynthWavetables.h"
#include "engine/io/AudioFileLength.h"
#include "fuzz/FuzzRequire.h"
#include "fuzz/FuzzRun.h"

#include <juce_events/juce_events.h>

#include <cmath>
#include <cstdint>

using namespace velmora::engine;

namespace
{
void requireFinite (const SampleData& sample)
{
    require (sample.length >= 0 && sample.numChannels >= 1 && sample.sourceRate > 0.0);
    require (sample.buffer == nullptr || sample.buffer->getNumSamples() >= sample.length);

    if (sample.buffer != nullptr)
        for (int c = 0; c < sample.buffer->getNumChannels(); ++c)
            for (int i = 0; i < sample.length; ++i)
                require (std::isfinite (sample.buffer->getSample (c, i)));
}

/** What the Scan Audio panel reads of a file before its analysis: the reader, the frames it can give, one block. */
void readForScan (const juce::File& file)
{
    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    auto reader = createAudioFileReader (formats, file);

    if (reader == nullptr)
        return;

    const auto frames = readableFrames (*reader, file);
    require (frames >= 0);

    if (frames < 1 || ! (reader->sampleRate > 0.0))
        return;

    const int channels = (int) std::max (1u, reader->numChannels);
    require (channels <= (int) maxAudioFileChannels);
    juce::AudioBuffer<float> block (channels, (int) std::min<juce::int64> (4096, frames));
    reader->read (&block, 0, block.getNumSamples(), 0, true, true);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    fuzzrun::keepFrameworkForTheRun();
    static const char* const extensions[] = { ".wav", ".aif", ".flac", ".ogg", ".mp3", ".wave", ".aiff", ".bin" };

    if (size < 1 || size > 256 * 1024)
        return 0;

    static const auto folder = juce::File::createTempFile ("user-audio-fuzz");
    folder.createDirectory();
    const auto file = folder.getChildFile (juce::String ("sound") + extensions[data[0] & 7]);
    require (file.replaceWithData (data + 1, size - 1));
    const int reader = (data[0] >> 3) % 5;
    juce::String error;

    if (reader == 0)
    {
        SampleDecodeLimits limits;
        limits.maxChannels = 2;
        limits.maxSeconds = 30.0;
        limits.maxBytes = 64 << 20;

        if (auto decoded = decodeSampleFile (file, limits, error))
        {
            requireFinite (*decoded);
            require (decoded->numChannels <= 2);

            // A sound dropped on an oscillator becomes its custom wavetable.
            if (decoded->channel0 != nullptr)
            {
                const std::vector<float> samples (decoded->channel0, decoded->channel0 + decoded->length);

                if (auto table = makeCustomWavetable (samples, decoded->name))
                    (void) table;
            }
        }
        else
        {
            require (error.isNotEmpty());
        }
    }
    else if (reader == 1)
    {
        BuiltInSampler sampler;

        if (sampler.loadSampleFile (file, error))
        {
            require (sampler.getSample() != nullptr);
            requireFinite (*sampler.getSample());
        }
    }
    else if (reader == 2)
    {
        KitPlayer kit;
        (void) kit.loadPadSampleFile (0, file.getFullPathName());
    }
    else if (reader == 3)
    {
        KitPlayer kit;

        if (kit.loadSlicerSample (file.getFullPathName()) && kit.getSlicerSample() != nullptr)
        {
            requireFinite (*kit.getSlicerSample());
            const auto cuts = kit.detectSliceHits (16, 0.5f);
            require (cuts.size() <= 17);
        }
    }
    else
    {
        readForScan (file);
    }

    return 0;
}
