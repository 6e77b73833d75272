#include "processor/plugin/MidiIo.h"
#include "processor/plugin/VelmoraAudioProcessor.h"

namespace
{
bool isMessageThread() noexcept
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    return mm != nullptr && mm->isThisTheMessageThread();
}
} // namespace

void VelmoraAudioProcessor::publishTriggerState()
{
    const auto prepared = cuesForPlayback();
    triggerCues.publishTriggerState (&prepared);

    // The slots' window copies get room for the pattern's curves, also while no editor polls.
    triggerEngine.requestRoomFor (mainSequence.copyNotes());

    if (triggerEngine.needsMoreWindowRoom())
    {
        const juce::ScopedLock sl (renderLock);
        triggerEngine.growWindowCopies();
    }

    if (lifetimeHandle->isAlive() && isMessageThread())
        rebuildArrangementPlayback();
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

bool VelmoraAudioProcessor::hasArrangementClips() const noexcept
{
    for (const auto& track : arrangement.tracks)
        if (! track.clips.empty())
            return true;

    return false;
}

void VelmoraAudioProcessor::setGhostHiddenPatterns (const std::set<int>& ids)
{
    auto view = playlistView;
    view.hiddenGhostPatterns = ids;
    setPlaylistViewState (view);
}

void VelmoraAudioProcessor::setPlaylistWindowBounds (juce::Rectangle<int> bounds)
{
    auto view = playlistView;
    view.windowX = bounds.getX();
    view.windowY = bounds.getY();
    view.windowWidth = bounds.getWidth();
    view.windowHeight = bounds.getHeight();
    setPlaylistViewState (view);
}
