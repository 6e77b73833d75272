#pragma once

#include "processor/rack/layers/RackDocument.h"
#include "processor/rack/layers/RackGraphSelfCheck.h"
#include "processor/rack/layers/RackPluginFactory.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <functional>
#include <utility>
#include <vector>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack
{

/** Writes the running rack as its "Loomwork" element and reads one back into it.

    Reading empties the rack first, then reads every section; a layer whose plug-in is unknown, missing, fails to
    load, or closed the host on its last load stays out of use and keeps its element, which is written back
    unchanged. Instances are created outside the rack lock and installed under it. Message thread.
*/
class RackElementIO
{
public:
    RackElementIO (RackDocument& document, std::array<Rack, RackDocument::numLayers>& layers,
                   juce::CriticalSection& rackLock);

    void setFactory (RackPluginFactory* factoryToUse) noexcept { factory = factoryToUse; }
    void setPlaybackDetails (double sampleRate, int blockSize) noexcept;

    /** Prepares every layer's instruments (the leading instances of layers 1 to 7 and every layer's copies) again
        when one was prepared at another rate or block size, keeping their settings; how many it prepared. Message
        thread, while the audio thread is kept out of the rack. */
    int prepareInstancesAgain (double sampleRate, int blockSize);

    /** Appends "Loomwork" to parent when the rack is on or any layer is in use; with plug-in states the live
        states are written. While the rack still writes what it wrote right after its last read, the read element
        itself is written (with plug-in states only), so that a rack read and saved unchanged gives back exactly
        what it read. Under the rack lock, but for a write without plug-in states on the message thread (the only
        thread that changes the rack), which reads it without. */
    void writeRackState (juce::XmlElement& parent, bool withPluginStates);

    /** The graph self-check that follows every write with plug-in states (it runs under the rack lock). */
    RackGraphSelfCheck& getGraphSelfCheck() noexcept { return selfCheck; }

    /** Empties the rack and reads every section of the element ("none" or "Loomwork"). */
    void applyRackStateElement (const juce::XmlElement& element);

    /** The first "Loomwork" child of a state root, or an empty "none" element. */
    static std::unique_ptr<juce::XmlElement> rackElementOf (const juce::XmlElement* stateRoot);

    // The sections, as the rebuild calls them one by one.
    void clearRack();
    void loadBusEffects (const juce::XmlElement& element);
    void applyRackGlobals (const juce::XmlElement& element);
    void loadLayerFromState (const juce::XmlElement& layerElement, const juce::XmlElement& rackElement,
                             std::vector<std::pair<int, int>>& pendingShares);
    void applyLayerFlags (int layer, const juce::XmlElement& layerElement);
    void applyLayerEffects (int layer, const juce::XmlElement& layerElement);
    void applyLayerMixAndRoutes (int layer, const juce::XmlElement& layerElement);

    /** Runs count copies (at most 14; 0 or less: none) of a layer's instrument, each made through the factory with
        the leader's state, then the copies' own saved states. One copy, whatever the count, of a whole layer; a
        built-in player's single copy shares the leader's engine. Layers 1 to 7. When a copy cannot be made the
        layer keeps the copies it had and the message says which ("copy 2: could not be created"). */
    bool setLayerCopies (int layer, int count, juce::String& message);

    // Layer operations (RackLayerOps.cpp)

    /** The lowest layer 1 to 7 neither in use nor keeping an element; -1 when there is none. */
    int findFreeLayer() const;

    /** Empties layer 1 to 7 (any other number does nothing): its copies go, its settings are reset, layers
        sharing its copies take its own share, and it leaves every zone card and every edge of the stored graph. */
    void removeLayer (int layer);

    /** Called with a layer in use that removeLayer empties (the editor closes its windows). */
    std::function<void (int)> onLayerRemoved;

    /** Given the copy of the graph a write with plug-in states puts in the rack element: writes the live states of
        the graph's effects into it (under the rack lock). */
    std::function<void (juce::XmlElement&)> writeGraphEffectStates;

    /** Rebuilds the main layer's copies of the hosted instrument (the leader): one when the layer is whole, else
        count (1 to 14; 0 or less makes one). False, with the message, when there is no instrument, when it closed
        the host on its last load, or when a copy cannot be made (the old copies then keep playing). */
    bool setMainLayerCopies (int count, juce::AudioProcessor* leader, const juce::PluginDescription& description,
                             juce::String& message);

    // Layer edits (RackLayerEdit.cpp). Message thread; instances are made outside the rack lock, installed under
    // it, and an old instance goes only after the copies made from it left the audio thread.

    /** Puts the plug-in of a file on the free layer; the layer, or -1 with the message. */
    int addLayer (const juce::String& path, juce::String& message);

    /** Replaces the synth of layer 1 to 7 (in use) by the plug-in of a file; routes on its parameters follow them
        by name. */
    bool loadLayerPlugin (int layer, const juce::String& path, juce::String& message);

    /** A new layer with the synth, state and settings of source (0 to 7), copies copies and the given share; the
        new layer, or -1 with the message. */
    int splitCopiesToNewLayer (int source, int copies, int share, juce::String& message);

    /** Moves copies of a layer into new layers that share its group: count below 0 moves each copy but one into a
        layer of its own, else min (count, copies - 1) (at least 1) go into one new layer. The last new layer, or
        -1 with the message. */
    int unlinkLayerCopies (int layer, int count, juce::String& message);

    /** Restores layer 0 to 7's settings to their defaults and empties its effects, route points and copy states;
        its slot and its explicit mode choice stay. */
    void resetLayerSettings (int layer);

    /** The name of a layer's synth (empty when none). */
    juce::String getLayerSynthName (int layer) const;

    /** A layer's synth instance: layer 0 the hosted instrument, layers 1 to 7 their own; null when none. */
    juce::AudioPluginInstance* getLayerPlugin (int layer) const;

    /** Binds a layer's synth-parameter routes to the parameters of their remembered names on a new synth
        (findParameterByName); routes whose parameter it lacks go back to the default route. Empties the remembered names and the copy
        states. */
    void rebindLayerMacros (int layer, juce::AudioProcessor& newSynth);

    /** Gives new copies of a layer their own saved states, drops the states of copies that are not there, and
        marks the copies that have one in the layer's individual-copy mask. */
    void restoreCopyStates (int layer, const std::vector<std::unique_ptr<juce::AudioProcessor>>& copies);

    /** True when a newly loaded plug-in runs as one whole copy (the catalogue lists it as MPE compatible). */
    std::function<bool (const juce::PluginDescription&)> isMpeCatalogued;

    /** Sets how a layer's newly made instrument hears notes (its MIDI profile), from its description and its
        instance, as the main slot's instrument is told; unset, every instrument takes MPE. */
    std::function<void (LayerInstrumentMidi&, const juce::PluginDescription&, const juce::AudioProcessor*)>
        describeInstrumentMidi;

    /** Called after rebindLayerMacros with the layer and the route parameter names kept and lost. */
    std::function<void (int, const juce::StringArray&, const juce::StringArray&)> onRoutesRebound;

    /** Called after share groups are recomputed, under the rack lock, with every layer's group leader and the
        set of leaders whose group changed (empty when nothing did). */
    std::function<void (const std::array<int, RackDocument::numLayers>&, std::uint32_t)> onShareGroups;

    /** The group leader of each layer, as last computed. */
    const std::array<int, RackDocument::numLayers>& getShareLeaders() const noexcept { return leaders; }

    /** Called with a layer and its new copies before their saved states are applied. */
    std::function<void (int, const std::vector<std::unique_ptr<juce::AudioProcessor>>&)> onCopiesRebuilt;

    /** Turns the share links into each layer's place in its group: the leader is where a layer's links end
        (layer 0 never follows its link; a loop ends after 8 steps). A leader in use with two or more members in
        use shares its group's copies out in member order (offset = the copies of the members before, total =
        all of them); a lone leader gets 0 and 0; layers out of use, and members of a leader out of use, keep
        theirs. Layers in use whose place changed are reset, and onShareGroups hears of it. */
    void recomputeShareGroups();

    /** Gives every layer of every zone card its keys, velocities and rectangles again, card by card: settling a
        layer sets its key zone alone, which leaves the rectangles of a zone of several leaves out. */
    void applyZoneCards();

private:
    /** What the rack writes (or null when it writes nothing), from its live records. */
    std::unique_ptr<juce::XmlElement> writeRunningRack (bool withStates);

    /** The last element read, and what the rack wrote (with states) right after reading it. */
    struct ReadForm
    {
        std::unique_ptr<juce::XmlElement> element, written;
    };

    void readRackStateElement (const juce::XmlElement& element);
    void writeLayer (juce::XmlElement& parent, int layer, bool withStates);
    void writeEffect (juce::XmlElement& e, EffectSlot& fx, bool withStates);
    bool readEffect (const juce::XmlElement& e, EffectSlot& fx, bool perNoteAllowed);
    void resetLayer (int layer);
    bool pickPluginOfFile (const juce::String& path, juce::PluginDescription& out, juce::String& message);
    std::unique_ptr<juce::AudioProcessor> makeLayerInstance (const juce::PluginDescription& description,
                                                             const juce::MemoryBlock* state, juce::String& message);
    void copyLayerSettings (int source, int target);
    void fillFreeSlot (int layer, const juce::PluginDescription& description,
                       std::unique_ptr<juce::AudioProcessor> instance, int copies, int share);
    void noteSkipped (const juce::String& name);
    bool makeCopies (const juce::PluginDescription& description, juce::AudioProcessor& leader, int count,
                     bool requireKnown, std::vector<std::unique_ptr<juce::AudioProcessor>>& instances,
                     juce::String& message);

    RackDocument& doc;
    std::array<Rack, RackDocument::numLayers>& layers;
    std::array<int, RackDocument::numLayers> leaders { 0, 1, 2, 3, 4, 5, 6, 7 };
    juce::CriticalSection& lock;
    RackGraphSelfCheck selfCheck;
    RackPluginFactory* factory = nullptr;
    double sampleRate = 48000.0;
    int blockSize = 512;
    ReadForm lastRead;
};

/** A name lower-cased and reduced to its letters a to z and digits. */
juce::String reducedName (const juce::String& name);

/** The index of plugin's parameter called name: the first whose name (up to 64 characters) is name exactly, else
    the first whose reduced name is name's reduced name; -1 for an empty name or when none matches. */
int findParameterByName (const juce::AudioProcessor& plugin, const juce::String& name);

} // namespace rack

} // namespace velmora::processor
