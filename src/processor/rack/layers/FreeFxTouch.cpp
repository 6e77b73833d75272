/*
 * Remembers the effect parameter that the user last moved with the mouse. The constructor hooks
 * the listener to its plug-in, both parameter callbacks end in touched(), and touched() drops
 * changes that are not the user's before it writes the two atomics of the shared TouchCapture. The
 * destructor takes the listener out of both again.
 */
#include "processor/rack/layers/FreeFxTouch.h"

#include "processor/rack/layers/RackLiveValues.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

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
    plugin.removeListener (this);
    // The exchange clears the pointer only if it still names this listener, so a later touch of
    // another effect stays. It needs a local variable because a failed exchange writes the value
    // it found there.
    auto* self = this;
    capture.lastTouchedFx.compare_exchange_strong (self, nullptr);
}

bool TouchCapture::isAnyMouseButtonDown()
{
    // Asking the system needs a display, which is open while any window is.
    if (juce::ComponentPeer::getNumPeers() > 0)
        return juce::ModifierKeys::getCurrentModifiersRealtime().isAnyMouseButtonDown();

    return juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown();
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
    if (! juce::MessageManager::existsAndIsCurrentThread() || capture.suspended.load())
        return;

    if (capture.isMouseButtonDown == nullptr || ! capture.isMouseButtonDown())
        return;

    if (const auto* values = capture.liveValues)
    {
        if (values->isPushing())
            return;

        const auto& driven = values->getMacroDrivenParams();

        // Just the parameter stored for this node id is passed over: with 5 stored, a move of
        // parameter 6 is still captured.
        if (const auto it = driven.find (nodeId); it != driven.end() && it->second == parameterIndex)
            return;
    }

    capture.lastTouchedParam.store (parameterIndex);
    capture.lastTouchedFx.store (this);
}

} // namespace rack

} // namespace velmora::processor
