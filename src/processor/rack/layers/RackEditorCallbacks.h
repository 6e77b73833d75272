#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <memory>
#include <vector>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack
{

/** What the editor's rack page wants to hear of the rack's layer and effect changes (message thread). Each may
    be empty. */
struct RackEditorCallbacks
{
    /** A layer 1 to 7 that was in use is being emptied: its windows close. */
    std::function<void (int layer)> layerRemoved;

    /** A target's insert-effect chain is about to lose effects: what is kept for them goes. */
    std::function<void (int target)> effectsChanging;

    /** A layer's synth-parameter routes were bound to its new plug-in: the names kept and the names lost. */
    std::function<void (int layer, const juce::StringArray& kept, const juce::StringArray& lost)> routesRebound;

    /** A layer's copies were rebuilt, before their own saved states are applied. */
    std::function<void (int layer, const std::vector<std::unique_ptr<juce::AudioProcessor>>& copies)> copiesRebuilt;
};

} // namespace rack

} // namespace velmora::processor
