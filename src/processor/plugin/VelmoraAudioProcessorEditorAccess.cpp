/*
 * Publishes trigger cues for playback and serves the editor's poll, which applies learned
 * triggers, collects retired cue data and pops one recorded note. Both paths grow the engine's
 * window copies under the render lock.
 */
#include "processor/plugin/MidiIo.h"
#include "processor/plugin/VelmoraAudioProcessor.h"
#include "processor/plugin/VelmoraDocument.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace
{
bool isMessageThread() noexcept
{
    // Asking this way creates no message manager; without one the answer is false.
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    return mm != nullptr && mm->isThisTheMessageThread();
}
} // namespace

void VelmoraAudioProcessor::publishTriggerState()
{
    const auto prepared = document->cuesForPlayback();
    triggerCues.publishTriggerState (&prepared);

    // The slots' window copies get room for the pattern's curves, also while no editor polls.
    triggerEngine.requestRoomFor (document->getMainSequence().copyNotes());

    // The lock is taken only when more room is needed, so other publishes don't hold up its other
    // holders.
    if (triggerEngine.needsMoreWindowRoom())
    {
        const juce::ScopedLock sl (renderLock);
        triggerEngine.growWindowCopies();
    }

    if (lifetimeHandle->isAlive() && isMessageThread())
        document->rebuildArrangementPlayback();
}

bool VelmoraAudioProcessor::pollAudioToUi (NoteData& note)
{
    triggerCues.applyTriggerLearn ([this] { publishTriggerState(); });

    if (triggerEngine.needsMoreWindowRoom())
    {
        const juce::ScopedLock sl (renderLock);
        triggerEngine.growWindowCopies();
    }

    if (triggerCues.numRetired() > 0)
    {
        triggerCues.collectRetiredTriggerCues();
        triggerCues.collectRetiredTriggerModRoutes();
    }

    return midiIo->getLiveRings().recordedNotes.pop (note);
}

} // namespace velmora::processor
