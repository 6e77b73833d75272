#include "processor/plugin/VoiceInput.h"

#include "engine/voice/VoiceRoutes.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

VoiceInput::~VoiceInput()
{
    // The analysis thread calls into the tracker, which goes before the recorder that owns the thread.
    stopAnalysis();
}

void VoiceInput::stopAnalysis()
{
    recorder.stopCapture();
    recorder.setAnalysisCallback ({});
}

void VoiceInput::openBusIfClosed (int bus)
{
    const std::lock_guard<std::mutex> lock (busOpenLock);

    if (! busReader.isOpen())
        busReader.open (bus);
}

bool VoiceInput::reclaimBusIfAbandoned (double nowMs)
{
    const std::lock_guard<std::mutex> lock (busOpenLock);
    return busReader.reclaimIfAbandoned (nowMs);
}

void VoiceInput::watchBus()
{
    // A host thread preparing the plug-in holds the lock for a moment: the next tick checks
    const std::unique_lock<std::mutex> lock (busOpenLock, std::try_to_lock);

    if (lock.owns_lock())
        busReader.watchSize();
}

juce::String VoiceInput::getBusProblem()
{
    const std::lock_guard<std::mutex> lock (busOpenLock);
    return busReader.getLastError();
}

std::unique_ptr<juce::XmlElement> VoiceInput::writeRoutes()
{
    const juce::SpinLock::ScopedLockType sl (routeTextLock);
    return voiceroutes::writeElement (tracker, routeSlots, routeSpacing);
}

void VoiceInput::readRoutes (const juce::XmlElement& element)
{
    {
        const juce::SpinLock::ScopedLockType sl (routeTextLock);
        voiceroutes::readElement (element, tracker, routeSlots, routeSpacing);
    }

    routesChanged.store (true);
}

juce::String VoiceInput::getRouteSlots() const
{
    const juce::SpinLock::ScopedLockType sl (routeTextLock);
    return routeSlots;
}

juce::String VoiceInput::getRouteSpacing() const
{
    const juce::SpinLock::ScopedLockType sl (routeTextLock);
    return routeSpacing;
}

void VoiceInput::setRouteTexts (const juce::String& slots, const juce::String& spacing)
{
    const juce::SpinLock::ScopedLockType sl (routeTextLock);
    routeSlots = slots;
    routeSpacing = spacing;
}

} // namespace velmora::processor
