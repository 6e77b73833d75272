/*
 * Carries out state switches that were requested through the flags in triggers. It first finishes
 * a switch that has already landed, then moves to the requested named state if nothing blocks it.
 */
#include "processor/plugin/VelmoraAudioProcessor.h"

#include "model/notes/NoteEdits.h"
#include "processor/plugin/MappableParameter.h"
#include "processor/plugin/ProcessorTransport.h"
#include "processor/plugin/ProcessorTriggers.h"
#include "processor/plugin/VelmoraDocument.h"

#include <cmath>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

//==============================================================================
void VelmoraAudioProcessor::applyRequestedState()
{
    auto& mainSequence = document->getMainSequence();

    if (triggers->getStateSwitch().stateApplyFlag.exchange (false) && getActiveEditor() == nullptr
        && triggers->getStateSwitch().stateLandedFlag.exchange (false))
        NoteEdits::applyPendingStateSwitch (mainSequence);

    // The exchange takes the request before the checks, so one that is blocked below is dropped,
    // not kept for later.
    const auto index = triggers->getStateSwitch().requestedStateIndex.exchange (0);

    if (index <= 0 || document->isStateSwitchingPaused()
        || transport->getArrangementPlayback().arrangementPlaybackActive.load() || previewControl.isPreviewActive())
        return;

    const auto& links = document->getPlaybackLinks();

    if (links.stateSwitchBlocker && links.stateSwitchBlocker().isNotEmpty())
        return;

    const auto states = mainSequence.getNamedStates().list;

    if (states == nullptr || index > (int) states->size())
        return;

    // Requests count from 1: index 3 reads entry 2, and with only two states it was turned away
    // above.
    const auto id = (*states)[(size_t) index - 1].id;

    // Asking for the current state still counts while another switch is pending.
    if (id != mainSequence.getNamedStates().current || mainSequence.getNamedStates().pendingId != 0)
    {
        document->setLastAppliedState (id);
        NoteEdits::switchToState (mainSequence, id);
    }
}

} // namespace velmora::processor
