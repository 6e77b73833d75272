/*
 * Gives the rack's user interface access to effect chains, skipped plug-in names and change
 * callbacks.
 */
#include "processor/plugin/VelmoraAudioProcessor.h"

std::vector<rack::EffectSlot>& VelmoraAudioProcessor::getInsertEffects (int target)
{
    auto& doc = rackSet.rackDocument;

    // Out-of-range targets are clamped: firstBus + 2 gives bus chain 2, a target past the end the
    // last chain, and -1 gives layer 0.
    if (target >= rack::RackEffectChains::firstBus)
        return doc.busEffects[(size_t) juce::jmin (target - rack::RackEffectChains::firstBus,
                                                   rack::RackDocument::numBusChains - 1)];

    return doc.layers[(size_t) juce::jlimit (0, numRackLayers - 1, target)].effects;
}

juce::StringArray VelmoraAudioProcessor::takeSkippedRackPlugins()
{
    const juce::ScopedLock sl (rackSet.rackLock);
    juce::StringArray names;
    // The swap leaves the document's list empty, so names are handed out once.
    std::swap (names, rackSet.rackDocument.skippedRackPlugins);
    return names;
}

void VelmoraAudioProcessor::setRackEditorCallbacks (rack::RackEditorCallbacks callbacks)
{
    rackSet.rackIO.onLayerRemoved = std::move (callbacks.layerRemoved);
    rackSet.rackEffects.onEffectsChanging = std::move (callbacks.effectsChanging);
    rackSet.rackIO.onRoutesRebound = std::move (callbacks.routesRebound);
    rackSet.rackIO.onCopiesRebuilt = std::move (callbacks.copiesRebuilt);
}
