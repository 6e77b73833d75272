/*
 * Turns stored text and plug-in descriptions into state blocks and prepared plug-in instances,
 * reporting failures as values that describeCreateFailure puts into words. createGuarded asks its
 * refusal questions before any plug-in is created, then creates, restores and prepares it in that
 * order.
 */
#include "processor/rack/layers/RackPluginFactory.h"

#include "processor/platform/PluginGuard.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack
{

// Reads a decimal byte count, a dot and the encoded characters. The output is emptied first, so it
// stays empty on failure.
bool decodeStateText (const juce::String& text, juce::MemoryBlock& out, size_t cap)
{
    out.reset();
    const auto dot = text.indexOfChar ('.');

    // At most 12 digits are accepted, which keeps the count within 64 bits, also when multiplied
    // by 8 below.
    if (dot <= 0 || dot > 12 || ! text.substring (0, dot).containsOnly ("0123456789"))
        return false;

    const auto count = (juce::uint64) text.substring (0, dot).getLargeIntValue();
    const auto encoded = (juce::uint64) (text.length() - dot - 1);

    // Each character carries 6 bits: the text must hold exactly the bytes it announces.
    if (count > cap || encoded != (count * 8 + 5) / 6)
        return false;

    juce::MemoryBlock decoded;

    if (! decoded.fromBase64Encoding (text))
        return false;

    if (decoded.getSize() != count)
        return false;

    out = std::move (decoded);
    return true;
}

// The first instrument in the file wins, and failing that the first type of any kind. If the file
// has no types, out is left as it was.
bool pickLayerPluginType (RackPluginFactory& factory, const juce::String& path, juce::PluginDescription& out)
{
    const auto types = factory.findTypesInFile (path);

    if (types.isEmpty())
        return false;

    for (const auto& type : types)
    {
        if (type.isInstrument)
        {
            out = type;
            return true;
        }
    }

    out = types.getFirst();
    return true;
}

juce::String describeCreateFailure (CreateResult result, const juce::String& creationError)
{
    switch (result)
    {
        case CreateResult::crashedLastLoad:
            return "skipped: it closed the app the last time it loaded";
        case CreateResult::unknown:
            return "not in a scan folder or the catalogue";
        case CreateResult::failed:
            if (creationError.isNotEmpty())
                return creationError;

            // A failure without a message of its own shares the general text at the end.
            break;
        case CreateResult::created:
            break;
    }

    return "could not be created";
}

// The caller owns the returned instance, which is null unless result is created. creationError is
// filled when createInstance gives nothing back, not when a later setup step fails.
std::unique_ptr<juce::AudioProcessor> createGuarded (RackPluginFactory& factory,
                                                     const juce::PluginDescription& description,
                                                     const juce::MemoryBlock* state, double sampleRate, int blockSize,
                                                     CreateResult& result, bool requireKnown,
                                                     juce::String* creationError)
{
    if (requireKnown && ! factory.isKnownPlugin (description))
    {
        result = CreateResult::unknown;
        return {};
    }

    if (factory.pluginCrashedLastLoad (description))
    {
        result = CreateResult::crashedLastLoad;
        return {};
    }

    sampleRate = sampleRate > 0.0 ? sampleRate : 48000.0;
    blockSize = blockSize >= 1 ? blockSize : 512;
    std::unique_ptr<juce::AudioProcessor> instance;

    try
    {
        // Lives until the end of the try block, so it spans the state restore and prepareToPlay as
        // well as the creation.
        const auto mark = factory.markPluginLoadStart (description);
        instance = factory.createInstance (description, sampleRate, blockSize);

        if (instance == nullptr && creationError != nullptr)
            *creationError = factory.getLastCreationError();

        if (instance != nullptr)
        {
            auto& made = *instance;
            // No state, or an empty one, counts as restored. If restoring fails, the && keeps
            // prepareToPlay from being called.
            const auto usable = (state == nullptr || state->getSize() == 0 || pluginguard::setState (made, *state))
                                && pluginguard::call (made, "prepareToPlay",
                                                      [&]
                                                      {
                                                          made.enableAllBuses();
                                                          made.setRateAndBufferSizeDetails (sampleRate, blockSize);
                                                          made.prepareToPlay (sampleRate, blockSize);
                                                      });

            // One that faulted while being set up is kept, never deleted, and never called again.
            if (! usable)
                pluginguard::InstancePtr<> dropped (std::move (instance));
        }
    }
    catch (...)
    {
        pluginguard::InstancePtr<> dropped (std::move (instance));
    }

    // An instance handed to dropped has left this pointer null, so a plug-in that failed its setup
    // is reported as failed too.
    result = instance != nullptr ? CreateResult::created : CreateResult::failed;
    return instance;
}

} // namespace rack

} // namespace velmora::processor
