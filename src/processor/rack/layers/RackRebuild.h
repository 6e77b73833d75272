#pragma once

#include "processor/rack/graph/RackGraph.h"
#include "processor/rack/layers/RackEffectChains.h"
#include "processor/rack/layers/RackElement.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack
{

/** The steps a rebuild took, one line each, in order ("load", "globals", "fx L2", ...); empty: nothing differed. */
using RackStepLog = juce::StringArray;

/** Makes the running rack match a rack graph, changing only what differs from what the rack writes of itself: an
    untouched layer keeps its instances and sound, a chain that only changes settings changes them in place, and
    an effect that a reloaded chain still holds starts from its live state. Message thread. */
class RackRebuilder
{
public:
    RackRebuilder (RackDocument& document, RackElementIO& io, RackEffectChains& effects,
                   juce::CriticalSection& rackLock);

    /** Writes the running rack into parent (its "Loomwork" element, or nothing), with or without plug-in states. */
    std::function<void (juce::XmlElement& parent, bool withPluginStates)> writeRack;

    /** A copy of what the running rack writes, or null when it writes nothing. */
    std::unique_ptr<juce::XmlElement> writeRunning (bool withPluginStates) const;

    /** Replaces the whole rack with an element, at once (the undo history is the caller's and stays). */
    std::function<void (const juce::XmlElement&)> loadWhole;

    /** Runs the main layer's copies of the hosted instrument (1 to 14) when it has one. */
    std::function<void (int)> setMainCopies;

    /** Called after any change of the running rack (routing, latency). */
    std::function<void()> afterChange;

    /** False, with the message, when the graph cannot be written as a rack; the rack is then left as it was. */
    bool rebuild (const graph::Graph& graph, RackStepLog& log, juce::String& message);

    /** Gives each effect element (children named tag of holder) the live state of the first effect of the target's
        chain (a layer 0 to 7 or a bus chain 100 to 116) with the same plug-in not given yet. */
    void carryLiveEffectStates (int target, juce::XmlElement& holder, const juce::String& tag);

    /** A deep copy without any "state" attribute and without "CopyState" elements. */
    static std::unique_ptr<juce::XmlElement> copyWithoutPluginStates (const juce::XmlElement& e);

    /** Both exist and no difference between them is found. */
    static bool xmlElementsMatch (const juce::XmlElement* a, const juce::XmlElement* b);

private:
    void carryLiveLayerStates (juce::XmlElement& element);
    void applyEffectSettings (std::vector<EffectSlot>& chain, const juce::XmlElement& holder, const juce::String& tag,
                              int bus, bool layerChain);
    RackStepLog rebuildInPlace (const juce::XmlElement& element, const juce::XmlElement& liveNormal,
                                const juce::XmlElement& newNormal);

    RackDocument& doc;
    RackElementIO& rackIO;
    RackEffectChains& chains;
    juce::CriticalSection& lock;
};

} // namespace rack

} // namespace velmora::processor
