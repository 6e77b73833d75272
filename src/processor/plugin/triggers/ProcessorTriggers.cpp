/*
 * Joins the cue lists to the trigger engine and the document: one method pushes cue changes out to
 * playback, the other is polled to bring learned keys and recorded notes back. Both grow the
 * engine's window copies under the render lock when room is short.
 */
#include "processor/plugin/triggers/ProcessorTriggers.h"

#include "processor/plugin/midi/MidiIo.h"
#include "processor/plugin/shell/MessageThread.h"
#include "processor/plugin/shell/ProcessorLifetime.h"
#include "processor/plugin/state/VelmoraDocument.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

// The engine is built from heldKeys, stateSwitch and links, so the class must declare those before
// it. It reads links, as linksToUse has been moved from.
ProcessorTriggers::ProcessorTriggers (Links linksToUse)
    : links (std::move (linksToUse))
    , triggerEngine (heldKeys, links.noteEngine, links.engineBlock,
                     { links.preview.previewStarted, links.preview.previewStopped, links.preview.previewPosition,
                       stateSwitch.clockStartedByTrigger, links.playStartBeat })
{
}

void ProcessorTriggers::publishTriggerState()
{
    const auto prepared = links.document.cuesForPlayback();
    triggerCues.publishTriggerState (&prepared);

    // The slots' window copies get room for the pattern's curves, also while no editor polls.
    triggerEngine.requestRoomFor (links.document.getMainSequence().copyNotes());

    if (triggerEngine.needsMoreWindowRoom())
    {
        const juce::ScopedLock sl (links.renderLock);
        triggerEngine.growWindowCopies();
    }

    if (links.lifetime->isAlive() && isMessageThread())
        links.document.rebuildArrangementPlayback();
}

bool ProcessorTriggers::pollAudioToUi (NoteData& note)
{
    triggerCues.applyTriggerLearn ([this] { publishTriggerState(); });

    if (triggerEngine.needsMoreWindowRoom())
    {
        const juce::ScopedLock sl (links.renderLock);
        triggerEngine.growWindowCopies();
    }

    // A snapshot still marked when it was retired is freed by a later poll, even if nothing is
    // published again.
    if (triggerCues.numRetired() > 0)
    {
        triggerCues.collectRetiredTriggerCues();
        triggerCues.collectRetiredTriggerModRoutes();
    }

    // Each call hands out one note, and finished notes wait until this ring is empty.
    if (links.midiIo.getLiveRings().recordedNotes.pop (note))
        return true;

    return links.popFinishedNote != nullptr && links.popFinishedNote (note);
}

} // namespace velmora::processor
