/*
 * Listens to one plugin and records in the shared capture which parameter was last touched by
 * hand, leaving out changes made by the rack itself.
 */
#include "FreeFxTouch.h"

#include "rack/layers/RackLiveValues.h"

namespace rack
{

FreeFxTouch::FreeFxTouch (TouchCapture& captureToUse, const juce::String& id, juce::AudioProcessor& pluginToWatch)
    : capture (captureToUse)
    , nodeId (id)
    , plugin (pluginToWatch)
{
    plugin.addListener (this);
}

FreeFxTouch::~FreeFxTouch()
{
    // Unregistering comes first, so that no later callback stores this pointer again.
    plugin.removeListener (this);
    auto* self = this;
    // Clears the entry only if it still names this object, so a newer touch of another effect
    // survives.
    capture.lastTouchedFx.compare_exchange_strong (self, nullptr);
}

void FreeFxTouch::audioProcessorParameterChanged (juce::AudioProcessor*, int parameterIndex, float)
{
    touched (parameterIndex);
}

void FreeFxTouch::audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int parameterIndex)
{
    touched (parameterIndex);
}

void FreeFxTouch::touched (int parameterIndex)
{
    // Changes arriving on other threads, such as automation during audio processing, are ignored.
    if (! juce::MessageManager::existsAndIsCurrentThread() || capture.suspended.load())
        return;

    if (const auto* values = capture.liveValues)
    {
        if (values->isPushing())
            return;

        const auto& driven = values->getMacroDrivenParams();

        if (const auto it = driven.find (nodeId); it != driven.end() && it->second == parameterIndex)
            return;
    }

    // The index is stored before the pointer, so a reader that sees this object finds its
    // parameter already in place.
    capture.lastTouchedParam.store (parameterIndex);
    capture.lastTouchedFx.store (this);
}

} // namespace rack
