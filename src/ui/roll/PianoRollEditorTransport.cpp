/*
 * Turns the header's play control and the Space key into one transport action. transportFacts
 * gathers the state, decideRollSpaceAction picks the action and runTransportAction carries it out.
 * A count-in started there is moved on by advanceCountIn, which ends by starting playback or
 * handing Space to the host. Losing focus or visibility cleans up held erasing, sounding previews
 * and transient marks.
 */
#include "processor/plugin/RollHost.h"
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/PianoRollEditorHost.h"
#include "ui/roll/RollHeaderStripPresses.h"
#include "ui/roll/RollTriggerCard.h"

#include "engine/settings/AppSettings.h"
#include "ui/platform/HostKeyForwarding.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
RollSpaceFacts transportFacts (const PianoRollEditor& roll, const RollHost* host, bool fromHeader)
{
    RollSpaceFacts f;
    f.fromHeader = fromHeader;

    // Without a host these four facts keep the defaults of RollSpaceFacts.
    if (host != nullptr)
    {
        f.outputEnabled = host->isOutputEnabled();
        f.standalone = ! host->isRunningInHost();
        f.hostPlaying = host->isHostTransportPlaying();
        // A playing host takes precedence: if both transports report running, hostPlaying is true
        // and processorPlaying false.
        f.processorPlaying = host->isTransportRunning() && ! f.hostPlaying;
    }

    f.spaceGoesToDaw = roll.getHeaderStripPresses().spaceDrivesHost;
    f.triggerPlayback = roll.getTriggerCard().getTriggerMode() != 0;
    f.countInActive = roll.countIn.active;
    // The Perform tool asks for a count-in by itself; other tools need a host with recording armed
    // and the recordCountIn setting on.
    f.countInWanted = roll.getToolState().currentTool == RollTool::perform
                      || (host != nullptr && host->isRecordArmed() && getAppSettings().getBool ("recordCountIn"));
    return f;
}
} // namespace

void PianoRollEditor::togglePlayback()
{
    const auto facts = transportFacts (*this, rollHost, true);
    const auto action = decideRollSpaceAction (facts);

    // A refused press leaves the chord preview sounding, since nothing is about to play.
    if (action != RollSpaceAction::outputDisabled)
        cancelChordPreview();

    runTransportAction (action, facts);
}

void PianoRollEditor::pressSpaceForTransport()
{
    const auto facts = transportFacts (*this, rollHost, false);
    runTransportAction (decideRollSpaceAction (facts), facts);
}

void PianoRollEditor::runTransportAction (RollSpaceAction action, const RollSpaceFacts& facts)
{
    // Kept as a lambda so the start beat and the follow offset are worked out only for the two
    // actions that use them.
    const auto startBeat = [this]
    {
        return rollTransportStartBeat (playback.getPlayStartBeat(), follow.getMode() != 0,
                                       getAppSettings().getDouble ("followOffset"));
    };

    switch (action)
    {
        case RollSpaceAction::outputDisabled:
            showToast ("Output is disabled", "Click the dot left of Velmora (top left) to turn it back on");
            return;
        case RollSpaceAction::stop:
            getHost().togglePlayback (0.0);
            return;
        case RollSpaceAction::cancelCountIn:
            countIn.cancel();
            repaint();
            return;
        case RollSpaceAction::startCountIn:
            // With no host the count-in runs at 120. The fifth argument is true only for a Space
            // press that is set to go to the DAW while running inside one; the header control
            // never passes true.
            countIn.start (startBeat(), rollHost != nullptr ? rollHost->getCurrentTempo() : 120.0,
                           snapping.getTimeSigNumerator(), snapping.getTimeSigDenominator(),
                           ! facts.fromHeader && facts.spaceGoesToDaw && ! facts.standalone,
                           juce::Time::currentTimeMillis());
            playback.startTimerIfStopped (33);
            repaint();
            return;
        case RollSpaceAction::handToHost:
            handSpaceToHost();
            return;
        case RollSpaceAction::stoppedDaw:
            showToast ("Stopped your DAW", "Space is set to PLUGIN - press Space again to play Velmora");
            handSpaceToHost();
            return;
        case RollSpaceAction::play:
            getHost().togglePlayback (startBeat());
            return;
    }
}

void PianoRollEditor::focusLost (FocusChangeType)
{
    const auto* now = juce::Component::getCurrentlyFocusedComponent();
    const auto* window = getTopLevelComponent();
    // Focus moving to the window itself or to a component inside it still counts as staying in the
    // plugin.
    const bool stayedInPlugin = now != nullptr && window != nullptr && (now == window || window->isParentOf (now));

    // Comes before the early return, so a held erase ends even when focus only moves within the
    // plugin.
    if (holdErase.isActive())
        endHoldErase();

    // A running transport is left alone, as the messages below would also cut off notes it is
    // playing.
    if (stayedInPlugin || rollHost == nullptr || rollHost->isTransportRunning())
        return;

    // Whatever the keys and previews left sounding on the member channels stops, and their bends centre.
    for (int channel = 2; channel <= 15; ++channel)
    {
        // The status byte counts channels from 0, so channel 2 sends 0xb1 and 15 sends 0xbe.
        // Controller 123 is All Notes Off, and bend bytes 0 and 64 make 64 * 128 = 8192, the
        // centre. Channels 1 and 16 are not touched.
        previews.sendPreviewMidi ((std::uint8_t) (0xb0 | (channel - 1)), 123, 0);
        previews.sendPreviewMidi ((std::uint8_t) (0xe0 | (channel - 1)), 0, 64);
    }
}

void PianoRollEditor::visibilityChanged()
{
    // JUCE calls this for showing as well as hiding, and only hiding clears the marks.
    if (! isVisible())
        clearTransientMarks();
}

bool PianoRollEditor::handSpaceToHost()
{
    platform::postSpaceToHostWindow (*this);
    return true;
}

void PianoRollEditor::advanceCountIn()
{
    // Copied before advance and cancel run, so the choice at the end does not depend on what they
    // do to the flag.
    const auto handsToHost = countIn.handsToHost;

    switch (countIn.advance (juce::Time::currentTimeMillis()))
    {
        case RollCountIn::Tick::none:
            return;
        case RollCountIn::Tick::beat:
            repaint();
            return;
        case RollCountIn::Tick::finished:
            // The count-in is ended before playback begins. startBeat is read after this, so
            // cancel must leave that value in place.
            countIn.cancel();

            if (handsToHost)
                handSpaceToHost();
            else
                getHost().togglePlayback (countIn.startBeat);

            repaint();
            return;
    }
}

} // namespace velmora::ui
