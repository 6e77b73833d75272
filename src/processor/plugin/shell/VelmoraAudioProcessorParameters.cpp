/*
 * Settles named-state switches from the flags and index kept in the triggers' state switch. A
 * queued switch that has landed is finished first; then a requested index is either dropped,
 * queued or applied at once. The landed one goes first so that the checks on the new request see
 * up-to-date states.
 */
#include "processor/plugin/shell/VelmoraAudioProcessor.h"

#include "model/notes/sequence/NoteEdits.h"
#include "processor/plugin/shell/MappableParameter.h"
#include "processor/plugin/shell/ProcessorTransport.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "processor/plugin/triggers/ProcessorTriggers.h"

#include <cmath>

#include "processor/ProcessorNamespace.h"
#include "processor/plugin/shell/ProcessorParts.h"

namespace velmora::processor
{

//==============================================================================
void VelmoraAudioProcessor::applyRequestedState()
{
    auto& mainSequence = parts->document->getMainSequence();

    // The order of the tests matters: with an editor open the landed flag is not taken and stays
    // set.
    if (parts->triggers->getStateSwitch().stateApplyFlag.exchange (false) && getActiveEditor() == nullptr
        && parts->triggers->getStateSwitch().stateLandedFlag.exchange (false))
        NoteEdits::applyPendingStateSwitch (mainSequence);

    // Taking the index also clears it, so a request dropped by a check below is not tried again.
    const auto index = parts->triggers->getStateSwitch().requestedStateIndex.exchange (0);

    if (index <= 0 || parts->document->isStateSwitchingPaused()
        || parts->transport->getArrangementPlayback().arrangementPlaybackActive.load()
        || parts->previewControl.isPreviewActive())
        return;

    const auto& links = parts->document->getPlaybackLinks();

    if (links.stateSwitchBlocker && links.stateSwitchBlocker().isNotEmpty())
        return;

    const auto states = mainSequence.getNamedStates().list;

    if (states == nullptr || index > (int) states->size())
        return;

    // Requests count from 1, as 0 means none: index 3 reads element 2.
    const auto& target = (*states)[(size_t) index - 1];
    const auto id = target.id;

    // Asking for the current state still goes on while another switch is pending.
    if (id == mainSequence.getNamedStates().current && mainSequence.getNamedStates().pendingId == 0)
        return;

    parts->document->setLastAppliedState (id);

    // While the transport runs, "Next bar" and "Next loop" queue the switch and mark its notes, so that the beat
    // window lands it on the saved timing's line; otherwise it lands at once
    const auto timing = parts->scrivetState.settings.stateAutoTiming.load();
    const auto running =
        parts->transport->getHostTransport().hostPlaying.load() || parts->transport->isInternalClockRunning();

    if (timing != 0 && running && target.notes != nullptr)
    {
        // The tag is the address of the target's notes, stored only if the request was accepted.
        if (NoteEdits::requestStateSwitch (mainSequence, id))
            parts->triggers->getStateSwitch().pendingStateTag.store (target.notes.get());

        return;
    }

    NoteEdits::switchToState (mainSequence, id);
}

} // namespace velmora::processor
