// The record and monitor switches of the voice's three outputs (notes, expression, sound hits): the OUT page's
// CAPTURE cards, and the presses on them and on the top strip's MIC/FILE, MONITOR and RECORD.

#include "ui/editor/voicepanel/VoicePanelTabs.h"
#include "ui/editor/voicepanel/VoiceSettingsComponent.h"

#include "ui/editor/VelmoraAudioProcessorEditor.h"
#include "ui/editor/VoiceCommands.h"
#include "ui/editor/VoicePanelState.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The switch of an output (0 Notes, 1 Expression, 2 Sound hits) in the Monitor or the Record set. */
bool& outputSwitchFlag (VoicePanelState& state, bool monitor, int output)
{
    bool* const monitors[] { &state.monNotes, &state.monExpr, &state.monTrigs };
    bool* const records[] { &state.recNotes, &state.recExpr, &state.recTrigs };
    return *(monitor ? monitors : records)[juce::jlimit (0, 2, output)];
}
} // namespace

void VoicePanelOutTab::cycleCaptureCard (int card)
{
    if (card < 0 || card > 2)
        return;

    auto& state = ctx.panelState();
    auto& monitor = outputSwitchFlag (state, true, card);
    auto& record = outputSwitchFlag (state, false, card);

    // off -> monitor only -> record only -> both -> off
    const bool nextMonitor = ! monitor;
    const bool nextRecord = monitor != record;
    monitor = nextMonitor;
    record = nextRecord;
    recordNotesToggle.setToggleState (state.recNotes, juce::dontSendNotification);
    recordExpressionToggle.setToggleState (state.recExpr, juce::dontSendNotification);
    recordSoundHitsToggle.setToggleState (state.recTrigs, juce::dontSendNotification);
    applyMonitorSwitches();
    ctx.repaintPanel();
}

bool VoiceSettingsComponent::pressOutputSwitches (const juce::MouseEvent& e)
{
    const auto at = e.getPosition();
    const bool right = e.mods.isPopupMenu();

    if (currentTab == outTab && ! right)
        for (int i = 0; i < 3; ++i)
            if (geometry.outputCardBounds[(size_t) i].contains (at))
            {
                outPart.cycleCaptureCard (i);
                return true;
            }

    if (geometry.sourceSelectorBounds.contains (at) && ! right)
    {
        // The left half is the microphone, the right half the file
        sourcePart.setInputFromFile (at.x >= geometry.sourceSelectorBounds.getCentreX());
        repaint (geometry.sourceSelectorBounds);
        return true;
    }

    if (geometry.monitorToggleBounds.contains (at))
    {
        if (right)
        {
            outPart.showOutputSwitchMenu (true, geometry.monitorToggleBounds);
        }
        else
        {
            // MONITOR is the live preview: voice input on with the transport stopped
            const bool live = ! context.panelState().voiceInputOn;
            context.panelState().previewPlayback = live;
            editor->getVoice().setVoiceInputActive (live);
            livePreviewToggle.setToggleState (live, juce::dontSendNotification);
            previewDuringPlaybackToggle.setToggleState (live, juce::dontSendNotification);
            applyMonitorSwitches();
            repaint (geometry.monitorToggleBounds);
        }

        return true;
    }

    if (geometry.recordToggleBounds.contains (at))
    {
        if (right)
        {
            outPart.showOutputSwitchMenu (false, geometry.recordToggleBounds);
        }
        else
        {
            // RECORD arms takes on Play
            const bool armed = ! context.panelState().voiceRecordOn;
            editor->getVoice().setRecordTakesOnPlay (armed);
            recordOnPlayToggle.setToggleState (armed, juce::dontSendNotification);
            applyMonitorSwitches();
            repaint (geometry.recordToggleBounds);
        }

        return true;
    }

    return false;
}

} // namespace velmora::ui
