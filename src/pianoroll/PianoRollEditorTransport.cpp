#include "PianoRollEditor.h"
#include "PianoRollEditorHost.h"
#include "RollHost.h"

#include "app/AppSettings.h"
#include "platform/HostKeyForwarding.h"

namespace
{
RollSpaceFacts transportFacts (const PianoRollEditor& roll, const RollHost* host, bool fromHeader)
{
    RollSpaceFacts f;
    f.fromHeader = fromHeader;

    if (host != nullptr)
    {
        f.outputEnabled = host->isOutputEnabled();
        f.standalone = ! host->isRunningInHost();
        f.hostPlaying = host->isHostTransportPlaying();
        f.processorPlaying = host->isTransportRunning() && ! f.hostPlaying;
    }

    f.spaceGoesToDaw = roll.headerStripPresses.spaceDrivesHost;
    f.triggerPlayback = roll.triggerMode != 0;
    f.countInActive = roll.countIn.active;
    f.countInWanted = roll.getCurrentTool() == RollTool::perform
                      || (host != nullptr && host->isRecordArmed() && getAppSettings().getBool ("recordCountIn"));
    return f;
}
} // namespace

void PianoRollEditor::togglePlayback()
{
    const auto action = decideRollSpaceAction (transportFacts (*this, rollHost, true));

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
            countIn.start (getPlayStartBeat(), rollHost != nullptr ? rollHost->getCurrentTempo() : 120.0,
                           timeSigNumerator, timeSigDenominator, false, juce::Time::currentTimeMillis());
            playback.startTimerIfStopped (33);
            repaint();
            return;
        case RollSpaceAction::handToHost:
        case RollSpaceAction::stoppedDaw:
        case RollSpaceAction::play:
            getHost().togglePlayback (getPlayStartBeat());
            return;
    }
}

void PianoRollEditor::pressSpaceForTransport()
{
    const auto facts = transportFacts (*this, rollHost, false);

    switch (decideRollSpaceAction (facts))
    {
        case RollSpaceAction::outputDisabled:
        case RollSpaceAction::stop:
        case RollSpaceAction::cancelCountIn:
        case RollSpaceAction::play:
            togglePlayback();
            return;
        case RollSpaceAction::startCountIn:
            countIn.start (getPlayStartBeat(), rollHost != nullptr ? rollHost->getCurrentTempo() : 120.0,
                           timeSigNumerator, timeSigDenominator, facts.spaceGoesToDaw && ! facts.standalone,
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
    }
}

bool PianoRollEditor::handSpaceToHost()
{
    platform::postSpaceToHostWindow (*this);
    return true;
}

void PianoRollEditor::advanceCountIn()
{
    const auto handsToHost = countIn.handsToHost;

    switch (countIn.advance (juce::Time::currentTimeMillis()))
    {
        case RollCountIn::Tick::none:
            return;
        case RollCountIn::Tick::beat:
            repaint();
            return;
        case RollCountIn::Tick::finished:
            countIn.cancel();

            if (handsToHost)
                handSpaceToHost();
            else
                getHost().togglePlayback (countIn.startBeat);

            repaint();
            return;
    }
}
