#pragma once

#include "rack/layers/RackDocument.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

namespace rack
{

/** The user's rack presets: "Loomwork Presets" in the product's Documents folder, created when missing. */
juce::File getLoomworkPresetsFolder();

/** The layer of a layer card id ("L", "F", "T", "U", "X", "Q" or "K", a digit, ...: the number up to the first
    "_"), or -1 for any other id. */
int layerOfCardId (const juce::String& cardId);

/** The same card on layer 0: F3_2 gives F0_2, L5 gives L0. */
juce::String mainLayerCardId (const juce::String& cardId);

/** Rewrites a preset root ("LoomworkPreset" with "Layer1Synth" and "Loomwork") so that the lowest other layer
    with a synth becomes the main layer: its synth moves into "Layer1Synth", the old main layer goes, and shares,
    monitors, card positions, graph edges and zone targets follow. False with the message when there is no other
    layer with a synth. */
bool promoteLowestLayerToMain (juce::XmlElement& presetRoot, juce::String& error);

/** Rack presets (".loomwork", root "LoomworkPreset"): the main synth's description and state and the whole rack
    element. A preset that needs another synth than the hosted one waits until that synth has loaded. Message
    thread. */
class RackPresets
{
public:
    explicit RackPresets (RackDocument& document);

    /** What the presets need of the processor. */
    struct Host
    {
        /** The hosted synth's description; false when no synth is loaded. */
        std::function<bool (juce::PluginDescription&)> hostedDescription;
        /** The hosted synth's instance, or null. */
        std::function<juce::AudioProcessor*()> hostedInstance;
        /** Appends the running rack's element, with plug-in states, to parent. */
        std::function<void (juce::XmlElement&)> writeRack;
        /** Restores the rack from the "Loomwork" child of a root (posted). */
        std::function<void (const juce::XmlElement&)> loadRackState;
    };

    Host host;

    enum class LoadResult
    {
        failed,
        applied,
        needsSynth ///< the synth path names the synth to load first; the preset is pending until it has
    };

    LoadResult loadRackPreset (const juce::File& file, juce::String& synthPath, juce::String& error);
    bool saveRackPreset (const juce::File& file, juce::String& error);

    /** Writes the current rack as a preset without its main layer (the lowest other layer with a synth takes its
        place); the rack itself is not changed. */
    bool writeRackPresetWithoutMainLayer (const juce::File& destination, juce::String& error);

    /** After the hosted synth finished loading: applies the pending preset when the synth is the one it needs,
        else drops it. */
    void applyPendingPreset();

    bool hasPendingPreset() const noexcept { return pendingRoot != nullptr; }

    /** The preset of the current rack, or null with the message when there is nothing to save. */
    std::unique_ptr<juce::XmlElement> buildPreset (juce::String& error) const;

private:
    RackDocument& doc;
    std::unique_ptr<juce::XmlElement> pendingRoot;
    juce::PluginDescription pendingDescription;
    juce::MemoryBlock pendingState;
};

/** The preset root in a file's text, or null when the text is not a preset ("LoomworkPreset" root). */
std::unique_ptr<juce::XmlElement> parsePresetText (const juce::String& text);

} // namespace rack
