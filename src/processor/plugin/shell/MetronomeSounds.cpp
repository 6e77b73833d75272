/*
 * Generates the metronome's tones and clicks and holds them at the rate asked for. Tones are
 * computed directly at that rate, while clicks are synthesised once as WAV data in memory, then
 * decoded and, where the rates differ, resampled. Both loaders return early when their buffers
 * already fit the rate; otherwise they measure the set's peak last, once its buffers are final.
 */
#include "processor/plugin/shell/MetronomeSounds.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

void renderMetronomeTone (juce::AudioBuffer<float>& buffer, double sampleRate, double frequency)
{
    const auto sr = sampleRate > 0.0 ? sampleRate : 44100.0;
    // At 48000 Hz this is 7200 samples, with a fade-in of 144 and a fade-out of 1440.
    const int n = (int) (sr * 0.15);

    if (n != buffer.getNumSamples() || buffer.getNumChannels() != 1)
        buffer.setSize (1, juce::jmax (0, n));

    if (n < 1)
        return;

    const int a = (int) (sr * 0.003), r = (int) (sr * 0.03);
    auto* out = buffer.getWritePointer (0);

    for (int i = 0; i < n; ++i)
    {
        double e = 1.0;

        // At very low rates a or r truncates to 0; its branch is then never taken, so neither
        // division meets a zero divisor. With a fade-out the last sample is scaled by 1 / r, not
        // by 0.
        if (i < a)
            e = (double) i / (double) a;
        else if (i > n - r)
            e = (double) (n - i) / (double) r;

        out[i] = (float) (std::sin (juce::MathConstants<double>::twoPi * frequency * i / sr) * e * 0.55);
    }
}

namespace
{
float peakOf (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    float peak = 0.0f;

    for (const auto* buffer : { &a, &b })
        for (int ch = 0; ch < buffer->getNumChannels(); ++ch)
            peak = juce::jmax (peak, buffer->getMagnitude (ch, 0, buffer->getNumSamples()));

    return peak;
}
} // namespace

void MetronomeSounds::renderMetronomeTones (double sampleRate)
{
    const auto rate = sampleRate > 0.0 ? sampleRate : 44100.0;

    // The stored rate is the exact value of an earlier call, so comparing doubles for equality
    // works here.
    if (rate == toneSampleRate && accentTone.getNumSamples() > 0 && beatTone.getNumSamples() > 0)
        return;

    toneSampleRate = rate;
    renderMetronomeTone (accentTone, rate, 659.26);
    renderMetronomeTone (beatTone, rate, 440.0);
    tonePeak = peakOf (accentTone, beatTone);
}

namespace
{
/** Decodes one WAV file held in memory into buffer (its channels and length); false when it does not open. */
bool decodeWav (const juce::MemoryBlock& data, juce::AudioBuffer<float>& buffer, double* rate)
{
    // The stream reads data in place, so data must outlive the reader, which ends with this
    // function. The reader owns the stream, and the final true deletes it when opening fails.
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (
        wav.createReaderFor (new juce::MemoryInputStream (data, false), true));

    // The cap of 1048576 frames keeps the length within int for the casts below. A rejected file
    // leaves both buffer and rate untouched.
    if (reader == nullptr || reader->numChannels < 1 || reader->lengthInSamples <= 0
        || reader->lengthInSamples > 1 << 20)
        return false;

    buffer.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
    reader->read (&buffer, 0, (int) reader->lengthInSamples, 0, true, true);

    if (rate != nullptr)
        *rate = reader->sampleRate;

    return true;
}
} // namespace

namespace
{
/** The buffer's first channel converted from one rate to another with a Lagrange interpolator, as one channel. */
void convertRate (juce::AudioBuffer<float>& buffer, double from, double to)
{
    if (buffer.getNumChannels() < 1 || buffer.getNumSamples() < 1 || ! (from > 0.0) || ! (to > 0.0))
        return;

    // Source samples consumed per output sample: from 48000 to 44100 it is about 1.088, so 4500
    // samples become 4134.375, rounded up to 4135.
    const double ratio = from / to;
    const int length = buffer.getNumSamples();
    const int converted = (int) std::ceil (length / ratio);

    // The interpolator reads a few samples past the last: the source gets a silent tail
    juce::AudioBuffer<float> source (1, length + 8);
    source.clear();
    source.copyFrom (0, 0, buffer, 0, 0, length);

    juce::AudioBuffer<float> out (1, converted);
    juce::LagrangeInterpolator interpolator;
    interpolator.process (ratio, source.getReadPointer (0), out.getWritePointer (0), converted, source.getNumSamples(),
                          0);
    buffer = std::move (out);
}
} // namespace

void MetronomeSounds::loadClicks (double sampleRate)
{
    // A sampleRate of 0 never matches here, so the default call decodes again and returns the
    // clicks to the files' rate.
    if (sampleRate > 0.0 && sampleRate == clickSampleRate && accentClick.getNumSamples() > 0
        && beatClick.getNumSamples() > 0)
        return;

    // Every reload starts from the WAV data, so repeated rate changes do not resample an already
    // resampled click.
    double fileRate = 0.0;
    const bool accentRead = decodeWav (builtInClickWav (true), accentClick, &fileRate);
    const bool beatRead = decodeWav (builtInClickWav (false), beatClick, nullptr);

    if (accentRead)
        clickSampleRate = fileRate;

    if (accentRead && beatRead && sampleRate > 0.0 && sampleRate != fileRate)
    {
        convertRate (accentClick, fileRate, sampleRate);
        convertRate (beatClick, fileRate, sampleRate);
        clickSampleRate = sampleRate;
    }

    clickPeak = peakOf (accentClick, beatClick);
}

namespace
{
juce::MemoryBlock renderClickWav (bool accent)
{
    // A short wooden click: a bright partial over a body partial, with a fast attack and an exponential decay.
    constexpr int frames = 4500;
    constexpr double rate = 48000.0;
    juce::AudioBuffer<float> click (1, frames);
    const double body = accent ? 1760.0 : 1320.0, bright = body * 2.76;
    const double gain = accent ? 0.9 : 0.7;

    for (int i = 0; i < frames; ++i)
    {
        const double t = i / rate;
        const double attack = juce::jmin (1.0, i / 24.0);
        const double decay = std::exp (-t * 55.0), fastDecay = std::exp (-t * 160.0);
        // The partials' weights add up to 1 and the other factors do not exceed 1, so the peak
        // stays within gain (0.9 or 0.7) and the 16-bit samples do not clip.
        const double s = 0.7 * std::sin (juce::MathConstants<double>::twoPi * body * t) * decay
                         + 0.3 * std::sin (juce::MathConstants<double>::twoPi * bright * t) * fastDecay;
        click.setSample (0, i, (float) (s * attack * gain));
    }

    juce::MemoryBlock data;
    juce::WavAudioFormat wav;
    {
        // The inner scope destroys the writer, and with it the stream, before data is returned:
        // that completes the WAV header and trims the block to the bytes written.
        auto stream = std::make_unique<juce::MemoryOutputStream> (data, false);
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (stream.get(), rate, 1, 16, {}, 0));

        if (writer != nullptr)
        {
            stream.release(); // the writer owns it now
            writer->writeFromAudioSampleBuffer (click, 0, frames);
        }
    }
    return data;
}
} // namespace

const juce::MemoryBlock& builtInClickWav (bool accent)
{
    // The first call renders both files, whichever is asked for; initialisation of static locals
    // is thread-safe, and the references stay valid until the program ends.
    static const juce::MemoryBlock accentData = renderClickWav (true), beatData = renderClickWav (false);
    return accent ? accentData : beatData;
}

} // namespace velmora::processor
