#pragma once

#include "processor/rack/graph/RackFiles.h"
#include "processor/rack/layers/RackDocument.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack
{

/** The user's rack presets: "Loomwork Presets" in the product's Documents folder, created when missing. */
juce::File getLoomworkPresetsFolder();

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
        /** True when a synth file may be loaded without the user choosing it (a scan folder or the catalogue
            holds it). Unset: none may. */
        std::function<bool (const juce::String& path)> isTrustedSynthPath;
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
        else drops it. True when it was applied. */
    bool applyPendingPreset();

    bool hasPendingPreset() const noexcept { return pendingRoot != nullptr; }

    /** The preset of the current rack, or null with the message when there is nothing to save. */
    std::unique_ptr<juce::XmlElement> buildPreset (juce::String& error) const;

private:
    /** When the hosted synth is this one: gives it the state, switches the rack on and restores the rack. */
    bool applyIfHosted (const juce::PluginDescription& synth, const juce::MemoryBlock& state,
                        const juce::XmlElement& root);

    RackDocument& doc;
    std::unique_ptr<juce::XmlElement> pendingRoot;
    juce::PluginDescription pendingDescription;
    juce::MemoryBlock pendingState;
};

} // namespace rack

} // namespace velmora::processor
