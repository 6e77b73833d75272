/*
 * Puts the voice bus reader behind one mutex and the panel's route texts behind a separate spin
 * lock, so that callers on different threads need no locking of their own. It also detaches the
 * analysis from the tracker before the members are destroyed.
 */
#include "processor/plugin/voice/VoiceInput.h"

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

    // Test and open share the lock, so two threads cannot both find the reader closed. An open
    // reader stays on its bus even when another index is asked for.
    if (! voiceBusReader.isOpen())
        voiceBusReader.open (bus);
}

bool VoiceInput::reclaimBusIfAbandoned (double nowMs)
{
    const std::lock_guard<std::mutex> lock (busOpenLock);
    return voiceBusReader.reclaimIfAbandoned (nowMs);
}

void VoiceInput::watchBus()
{
    // A host thread preparing the plug-in holds the lock for a moment: the next tick checks
    const std::unique_lock<std::mutex> lock (busOpenLock, std::try_to_lock);

    if (lock.owns_lock())
        voiceBusReader.watchSize();
}

juce::String VoiceInput::getBusProblem()
{
    const std::lock_guard<std::mutex> lock (busOpenLock);
    // The text is copied out before the lock is released.
    return voiceBusReader.getLastError();
}

std::unique_ptr<juce::XmlElement> VoiceInput::writeVoiceRoutes()
{
    // Both texts are read under one lock, so the element gets slots and spacing that were set
    // together.
    const juce::SpinLock::ScopedLockType sl (routeTextLock);
    return voiceroutes::writeElement (tracker, voiceRouteSlots, voiceRouteSpacing);
}

void VoiceInput::readVoiceRoutes (const juce::XmlElement& element)
{
    {
        const juce::SpinLock::ScopedLockType sl (routeTextLock);
        voiceroutes::readElement (element, tracker, voiceRouteSlots, voiceRouteSpacing);
    }

    // Raised after the new routes and texts are in place and the lock is free, so whoever sees the
    // flag reads the new values.
    voiceRoutesChanged.store (true);
}

juce::String VoiceInput::getVoiceRouteSlots() const
{
    const juce::SpinLock::ScopedLockType sl (routeTextLock);
    return voiceRouteSlots;
}

juce::String VoiceInput::getVoiceRouteSpacing() const
{
    const juce::SpinLock::ScopedLockType sl (routeTextLock);
    return voiceRouteSpacing;
}

void VoiceInput::setRouteTexts (const juce::String& slots, const juce::String& spacing)
{
    // One lock for both assignments keeps the pair matched for writeVoiceRoutes. Unlike
    // readVoiceRoutes, this leaves voiceRoutesChanged alone.
    const juce::SpinLock::ScopedLockType sl (routeTextLock);
    voiceRouteSlots = slots;
    voiceRouteSpacing = spacing;
}

} // namespace velmora::processor
