/*
 * Readies a plug-in instance for rendering by sizing its buffers and mapping its channels to
 * output buses. The constructor does the first sizing and then calls updateBusLayout, which reads
 * the instance. When the rate or block size changes, prepareAgain goes through prepareAgainAt and
 * grows the audio buffer only after the instance was prepared.
 */
#include "processor/rack/runtime/RackCopy.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack
{

bool prepareAgainAt (juce::AudioProcessor& instance, double sampleRate, int blockSize) noexcept
{
    // A false result covers three cases: a faulted instance, nothing to change, and a release or
    // prepare that failed.
    if (pluginguard::hasFaulted (&instance)
        || (juce::approximatelyEqual (instance.getSampleRate(), sampleRate) && instance.getBlockSize() == blockSize))
        return false;

    // Released first: JUCE's VST3 host takes a prepare of an active instance at the rate and block size it already
    // holds (which the guard's prepare sets first) for one it can skip.
    return pluginguard::releaseResources (instance) && pluginguard::prepareToPlay (instance, sampleRate, blockSize);
}

bool Copy::prepareAgain (double sampleRate, int blockSize)
{
    if (instance == nullptr || ! prepareAgainAt (*instance, sampleRate, blockSize))
        return false;

    if (blockSize > maximumBlockLength)
    {
        maximumBlockLength = blockSize;
        // The length is rounded up to a multiple of 4: 4097 gives 4100, 4096 stays.
        buffer.setSize (buffer.getNumChannels(), (maximumBlockLength + 3) & ~3, false, true, false);
    }

    return true;
}

Copy::Copy (std::unique_ptr<juce::AudioProcessor> plugin, int maximumBlock)
    : instance (std::move (plugin))
    , maximumBlockLength (juce::jmax (maximumBlock, 4096))
{
    const auto channels = instance != nullptr ? juce::jmax (2, instance->getTotalNumInputChannels(),
                                                            instance->getTotalNumOutputChannels())
                                              : 2;
    buffer.setSize (channels, (maximumBlockLength + 3) & ~3, false, true, false);
    channelsThisBlock = channels;

    for (auto* midi : { &input, &effectMidi, &replay, &adaptedInput })
        midi->ensureSize (16384);

    smoothed.fill (-1.0f);
    lastSent.fill (-1.0f);
    cachedControllers.fill (-1);
    updateBusLayout();
}

// Buses lie one after another: 2, 1 and 2 channels give first channels 0, 2 and 3. A null instance
// or one without output buses keeps a single stereo pair.
void Copy::updateBusLayout()
{
    numBuses = 1;
    buses[0] = { 0, 2 };

    if (instance == nullptr)
        return;

    const auto count = juce::jmin (16, instance->getBusCount (false));

    if (count == 0)
        return;

    int first = 0;
    numBuses = count;

    for (int i = 0; i < count; ++i)
    {
        const auto channels = juce::jmin (127, instance->getChannelCountOfBus (false, i));
        buses[(size_t) i] = { juce::jmin (127, first), channels };
        first += channels;
    }
}

} // namespace rack

} // namespace velmora::processor
