/*
 * Helpers that let a test drive a SynthHost or FxChain synchronously. Loads finish through
 * callbacks, so the load helpers start one and then run the message loop in pumpUntil() until the
 * callback arrives or time runs out; they therefore belong on the message thread. The render
 * helpers call processBlock() directly on the calling thread, and the measuring functions turn the
 * rendered audio into a frequency that centsBetween() can compare with the expected one.
 */
#include "support/SynthHostTestSupport.h"

#include "processor/hosting/FxChain.h"
#include "processor/hosting/HostLoadFiles.h"

#include <cmath>
#include <vector>

using namespace velmora::processor;

namespace testsupport
{
juce::File testPlugin (const juce::String& productName)
{
    return juce::File (VELMORA_TEST_PLUGIN_DIR).getChildFile (productName + ".vst3");
}

/** A four-letter code as the word the framework makes of it, the first letter in the highest byte. */
static juce::uint32 fourLetterWord (const juce::String& code)
{
    // Each step shifts the earlier letters up a byte, so "Vlmt" becomes 0x566C6D74.
    juce::uint32 word = 0;

    for (int i = 0; i < 4; ++i)
        word = (word << 8) | (juce::uint8) code[i];

    return word;
}

// Scans the sine test plug-in for a description to use as a template, then replaces the fields
// that identify the plug-in. The product itself is never opened. The scan uses the format at index
// 0, so that has to be the VST3 one; if nothing is found, the template is an empty description.
juce::PluginDescription describeWithoutLoading (SynthHost& host, const juce::String& productName,
                                                const juce::String& pluginCode)
{
    juce::OwnedArray<juce::PluginDescription> found;
    host.getFormatManager().getFormat (0)->findAllTypesForFile (found,
                                                                testPlugin ("Velmora Test Sine").getFullPathName());
    auto description = found.isEmpty() ? juce::PluginDescription() : *found.getFirst();

    // The framework's VST3 class id of a plug-in it wraps: two fixed words, the maker's code, the plug-in's code.
    const juce::uint32 words[] = { 0xABCDEF01u, 0x9182FAEBu, fourLetterWord ("Vlmt"), fourLetterWord (pluginCode) };
    juce::uint32 hash = 0;

    // The hash depends on the order of the words and wraps at 32 bits. It has to agree with the
    // framework's own hash of the class id, or the description would not match the plug-in in its
    // file.
    for (auto word : words)
        hash = hash * 31u + word;

    description.name = productName;
    description.descriptiveName = productName;
    description.fileOrIdentifier = testPlugin (productName).getFullPathName();
    description.uniqueId = (int) hash;
    description.deprecatedUid = 0;
    return description;
}

bool pumpUntil (const std::function<bool()>& done, int timeoutMs)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;

    while (! done() && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    // Asks once more, so a condition met by the last dispatch still counts after the deadline.
    // done() runs repeatedly and should have no side effects.
    return done();
}

LoadResult loadAndWait (SynthHost& host, const juce::String& path, int timeoutMs)
{
    // Shared with the callback, which may still arrive after a timeout, when this function's
    // locals are gone.
    auto result = std::make_shared<LoadResult>();
    host.loadPluginFromFile (path,
                             [result] (bool ok, const juce::String& message)
                             {
                                 result->finished = true;
                                 result->ok = ok;
                                 result->message = message;
                             });
    pumpUntil ([result] { return result->finished; }, timeoutMs);
    return *result;
}

bool loadEffectAndWait (FxChain& chain, int slot, SynthHost& host, const juce::String& productName, int timeoutMs)
{
    // 0 means pending, 1 loaded and 2 failed. The separate failure value ends the wait at once; a
    // timeout and a failure both return false.
    auto done = std::make_shared<int> (0);
    chain.loadSlotPlugin (slot, testPlugin (productName).getFullPathName(), host.getFormatManager(),
                          [done] (bool ok, const juce::String&) { *done = ok ? 1 : 2; });
    pumpUntil ([done] { return *done != 0; }, timeoutMs);
    return *done == 1;
}

void renderPastWarmUp (SynthHost& host, int blockSize)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    // The exchange clears the flag as it reads it, so a later call waits for a new warm-up. If the
    // flag is already set, no block is rendered. After 1000 blocks the function returns without
    // reporting anything.
    for (int i = 0; i < 1000 && ! host.warmUpFinished.exchange (false); ++i)
        host.processBlock (buffer, midi);
}

juce::AudioBuffer<float> renderBlocks (SynthHost& host, int blockSize, int numBlocks, juce::MidiBuffer firstMidi,
                                       int channels)
{
    juce::AudioBuffer<float> out (channels, blockSize * numBlocks);
    juce::AudioBuffer<float> block (channels, blockSize);
    juce::MidiBuffer none;

    for (int b = 0; b < numBlocks; ++b)
    {
        // The MIDI goes to the first block alone, so its event positions must lie below blockSize.
        host.processBlock (block, b == 0 ? firstMidi : none);

        for (int c = 0; c < channels; ++c)
            out.copyFrom (c, b * blockSize, block, c, 0, blockSize);
    }

    return out;
}

// Counts upward zero crossings, which suits waves that rise through zero once a period. With fewer
// than two crossings the result is 0.
double measureFrequency (const juce::AudioBuffer<float>& audio, int channel, double sampleRate)
{
    const auto* data = audio.getReadPointer (channel);
    double first = -1.0, last = -1.0;
    int crossings = 0;

    // Skip the onset: measure over the later half.
    for (int i = audio.getNumSamples() / 2 + 1; i < audio.getNumSamples(); ++i)
    {
        if (data[i - 1] < 0.0f && data[i] >= 0.0f)
        {
            // Places the crossing between the two samples by linear interpolation: -0.2 followed
            // by 0.6 crosses a quarter of a sample after the first.
            const auto t = (i - 1) + data[i - 1] / (double) (data[i - 1] - data[i]);

            if (first < 0.0)
                first = t;
            else
                ++crossings;

            last = t;
        }
    }

    // The first crossing only starts the count, so crossings is the number of periods between
    // first and last. Ten periods over 1000 samples at 44100 Hz give 441 Hz.
    return crossings > 0 ? crossings * sampleRate / (last - first) : 0.0;
}

// Finds the period by autocorrelation, so a wave with strong overtones and several zero crossings
// a period can still be measured.
double measureFundamental (const juce::AudioBuffer<float>& audio, int channel, double sampleRate)
{
    const auto* data = audio.getReadPointer (channel);
    const int start = audio.getNumSamples() / 2;
    const int length = audio.getNumSamples() - start;
    // Covers about 40 to 2000 Hz: at 44100 Hz the lags run from 22 to 1102. Short audio lowers the
    // upper limit, and with it the range of low notes.
    const int minLag = (int) (sampleRate / 2000.0), maxLag = juce::jmin ((int) (sampleRate / 40.0), length / 2);
    std::vector<double> correlation ((size_t) maxLag + 2, 0.0);

    for (int lag = minLag; lag <= maxLag + 1; ++lag)
    {
        double sum = 0.0, energyA = 0.0, energyB = 0.0;

        // The window has the same length for each lag, and at the largest lag, maxLag + 1, the
        // shifted read ends exactly on the last sample.
        for (int i = 0; i < length - maxLag - 1; ++i)
        {
            const double a = data[start + i], b = data[start + i + lag];
            sum += a * b;
            energyA += a * a;
            energyB += b * b;
        }

        // Dividing by both energies keeps a decaying level from favouring short lags. A silent
        // window counts as 0 instead of dividing by zero.
        correlation[(size_t) lag] = energyA > 0.0 && energyB > 0.0 ? sum / std::sqrt (energyA * energyB) : 0.0;
    }

    double best = 0.0;

    for (int lag = minLag; lag <= maxLag; ++lag)
        best = std::max (best, correlation[(size_t) lag]);

    // The first peak that comes close to the best one is the period (later peaks are its multiples).
    for (int lag = minLag + 1; lag <= maxLag; ++lag)
    {
        const auto c = correlation[(size_t) lag];

        if (c >= 0.9 * best && c >= correlation[(size_t) lag - 1] && c >= correlation[(size_t) lag + 1])
        {
            const auto left = correlation[(size_t) lag - 1], right = correlation[(size_t) lag + 1];
            // Fits a parabola through the peak and its neighbours to get a fraction of a sample.
            // With 0.90, 1.00 and 0.94 the shift is 0.5 * -0.04 / -0.16 = 0.125, so lag 100
            // becomes 100.125.
            const auto denominator = left - 2.0 * c + right;
            const auto shift = denominator != 0.0 ? 0.5 * (left - right) / denominator : 0.0;
            return sampleRate / (lag + shift);
        }
    }

    return 0.0;
}

// Empty when the log file can't be read.
juce::String readBreadcrumbs() { return getBreadcrumbLogFile().loadFileAsString(); }

// Positive when frequency is the higher one: 880 against 440 gives 1200. A measured 0 gives minus
// infinity.
double centsBetween (double frequency, double reference) { return 1200.0 * std::log2 (frequency / reference); }
bool setParameterByText (juce::AudioProcessor& instance, const juce::String& name, const juce::String& text)
{
    for (auto* parameter : instance.getParameters())
    {
        if (parameter->getName (128) != name)
            continue;

        // The parameter's own parser turns the text into the normalized value, and listeners are
        // told as for a host's change. Only the first parameter of that name is set; true means
        // the name was found, not that the text made sense.
        parameter->setValueNotifyingHost (parameter->getValueForText (text));
        return true;
    }

    return false;
}

} // namespace testsupport
