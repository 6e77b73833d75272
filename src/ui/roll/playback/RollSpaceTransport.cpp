/*
 * Carries out a play/stop press in three steps: transportFacts takes a snapshot,
 * decideRollSpaceAction picks one action from it, and runTransportAction performs that action. A
 * count-in outlasts the press: it stays in countIn, advanceCountIn moves it on from a timer, and a
 * later press finds it active and can cancel it. Playback is started and stopped through
 * toggleOwnerPlayback, or Space is passed to the host window.
 */
#include "ui/roll/playback/RollSpaceTransport.h"

#include "engine/settings/AppSettings.h"
#include "processor/plugin/sides/RollHost.h"
#include "ui/platform/HostKeyForwarding.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/panels/RollToast.h"
#include "ui/roll/panels/RollTriggerCard.h"
#include "ui/roll/playback/RollFollow.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/pointer/RollHeaderStripPresses.h"
#include "ui/roll/tools/RollTool.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/view/RollSnapping.h"

#include <utility>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

//==============================================================================
RollSpaceTransport::RollSpaceTransport (const RollContext& context, RollPlayback& playbackToUse,
                                        const RollHeaderStripPresses& headerStripToUse,
                                        const RollTriggerCard& triggerCardToUse, const RollFollow& followToUse,
                                        RollToast& toastToUse, juce::Component& roll,
                                        TogglePlayback togglePlaybackOnOwner) noexcept
    : ctx (context)
    , playback (playbackToUse)
    , headerStrip (headerStripToUse)
    , triggerCard (triggerCardToUse)
    , follow (followToUse)
    , toast (toastToUse)
    , hostWindowSource (roll)
    , toggleOwnerPlayback (std::move (togglePlaybackOnOwner))
{
}

RollSpaceFacts RollSpaceTransport::transportFacts (bool fromHeader) const
{
    const auto* host = ctx.rollHost;
    RollSpaceFacts f;
    f.fromHeader = fromHeader;

    // Without a host the defaults stand: output enabled, not standalone, nothing playing.
    if (host != nullptr)
    {
        f.outputEnabled = host->output().isOutputEnabled();
        f.standalone = ! host->transport().isRunningInHost();
        f.hostPlaying = host->transport().isHostTransportPlaying();
        // The processor counts as playing only when the host does not, so a press while the host
        // plays never resolves to stop.
        f.processorPlaying = host->transport().isTransportRunning() && ! f.hostPlaying;
    }

    f.spaceGoesToDaw = headerStrip.spaceBarToHost;
    f.triggerPlayback = triggerCard.getTriggerMode() != 0;
    f.countInActive = countIn.active;
    // The Perform tool counts in by itself; the setting matters only while recording is armed. &&
    // binds before ||, so the null test guards the host call.
    f.countInWanted =
        ctx.tools.currentTool == RollTool::perform
        || (host != nullptr && host->recording().isRecordArmed() && getAppSettings().getBool ("recordCountIn"));
    return f;
}

void RollSpaceTransport::togglePlayback()
{
    const auto facts = transportFacts (true);
    const auto action = decideRollSpaceAction (facts);

    // A refused press leaves the chord preview running. The action is already decided here, so the
    // hook cannot change it.
    if (action != RollSpaceAction::outputDisabled)
        cancelChordPreview();

    runTransportAction (action, facts);
}

void RollSpaceTransport::pressSpaceForTransport()
{
    const auto facts = transportFacts (false);
    runTransportAction (decideRollSpaceAction (facts), facts);
}

void RollSpaceTransport::runTransportAction (RollSpaceAction action, const RollSpaceFacts& facts)
{
    // Worked out only by the actions that start something, from the follow mode and offset at that
    // moment.
    const auto startBeat = [this]
    {
        return rollTransportStartBeat (ctx.playback.getPlayStartBeat(), follow.getMode() != 0,
                                       getAppSettings().getDouble ("followOffset"));
    };

    switch (action)
    {
        case RollSpaceAction::outputDisabled:
            toast.toastOutputDisabled();
            return;
        case RollSpaceAction::stop:
            toggleOwnerPlayback (0.0);
            return;
        case RollSpaceAction::cancelCountIn:
            countIn.cancel();
            ctx.services.repaintCanvas();
            return;
        case RollSpaceAction::startCountIn:
            // The hand-over condition repeats hostSpace in decideRollSpaceAction, so the two must
            // change together. The count keeps this answer to its end, even if the Space switch
            // changes meanwhile.
            countIn.start (startBeat(), ctx.rollHost != nullptr ? ctx.rollHost->transport().getCurrentTempo() : 120.0,
                           ctx.snapping.getTimeSigNumerator(), ctx.snapping.getTimeSigDenominator(),
                           ! facts.fromHeader && facts.spaceGoesToDaw && ! facts.standalone,
                           juce::Time::currentTimeMillis());
            // The count moves only when advanceCountIn is called, so it needs a running timer even
            // though playback is stopped.
            playback.startTimerIfStopped (33);
            ctx.services.repaintCanvas();
            return;
        case RollSpaceAction::handToHost:
            handSpaceToHost();
            return;
        case RollSpaceAction::stoppedDaw:
            toast.toastStoppedDaw();
            handSpaceToHost();
            return;
        case RollSpaceAction::play:
            toggleOwnerPlayback (startBeat());
            ctx.services.notifyTutorialAction ("play");
            return;
    }
}

bool RollSpaceTransport::handSpaceToHost()
{
    platform::postSpaceToHostWindow (hostWindowSource);
    return true;
}

void RollSpaceTransport::soundCountInBeat()
{
    // Each beat the count reaches clicks: the bar before the take is heard from its second beat, one beat after Space
    if (ctx.rollHost != nullptr)
        ctx.rollHost->transport().soundCountInBeat (countIn.countedBeat(), countIn.beatsPerBar);
}

void RollSpaceTransport::advanceCountIn()
{
    // Copied first because cancel() clears the flag before it is tested below.
    const auto handsToHost = countIn.handsToHost;

    switch (countIn.advance (juce::Time::currentTimeMillis()))
    {
        case RollCountIn::Tick::none:
            return;
        case RollCountIn::Tick::beat:
            // Must follow advance(), which lowers beatsLeft: in 4/4 the first tick leaves 2, so
            // countedBeat() is 4 - 1 - 2 = 1.
            soundCountInBeat();
            ctx.services.repaintCanvas();
            return;
        case RollCountIn::Tick::finished:
            // Ends the count before playback starts. cancel() leaves startBeat alone, so it can
            // still be read below.
            countIn.cancel();

            if (handsToHost)
            {
                handSpaceToHost();
            }
            else
            {
                toggleOwnerPlayback (countIn.startBeat);
                ctx.services.notifyTutorialAction ("play");
            }

            ctx.services.repaintCanvas();
            return;
    }
}

} // namespace velmora::ui
