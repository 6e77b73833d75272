// The record and monitor switches of the voice's three outputs (notes, expression, sound hits): the popup on the
// top strip's MONITOR and RECORD, the OUT page's CAPTURE cards and the presses that reach them.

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

void VoicePanelOutTab::toggleOutputSwitch (bool monitor, int item)
{
    if (item < 1 || item > 3)
        return;

    auto& state = ctx.panelState();
    auto& flag = outputSwitchFlag (state, monitor, item - 1);
    flag = ! flag;

    if (monitor)
    {
        applyMonitorSwitches();
    }
    else
    {
        // Notes off is the overdub: the voice drives only the routes
        state.overdub = ! state.recNotes;
        recordNotesToggle.setToggleState (state.recNotes, juce::dontSendNotification);
        recordExpressionToggle.setToggleState (state.recExpr, juce::dontSendNotification);
        recordSoundHitsToggle.setToggleState (state.recTrigs, juce::dontSendNotification);
    }

    ctx.repaintPanel();
}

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
    state.overdub = ! state.recNotes;
    recordNotesToggle.setToggleState (state.recNotes, juce::dontSendNotification);
    recordExpressionToggle.setToggleState (state.recExpr, juce::dontSendNotification);
    recordSoundHitsToggle.setToggleState (state.recTrigs, juce::dontSendNotification);
    applyMonitorSwitches();
    ctx.repaintPanel();
}

void VoiceSettingsComponent::showOutputSwitchMenu (bool monitor, juce::Rectangle<int> area)
{
    const auto& state = context.panelState();
    const bool ticked[] { monitor ? state.monNotes : state.recNotes, monitor ? state.monExpr : state.recExpr,
                         monitor ? state.monTrigs : state.recTrigs };
    juce::PopupMenu menu;
    menu.setLookAndFeel (&voiceLnF);
    menu.addItem (1, "Notes", true, ticked[0]);
    menu.addItem (2, "Expression", true, ticked[1]);
    menu.addItem (3, "Sound hits", true, ticked[2]);

    // The choice is dropped when the panel has gone in the meantime
    menu.showMenuAsync (
        juce::PopupMenu::Options().withTargetComponent (this).withTargetScreenArea (localAreaToGlobal (area)),
        [panel = juce::Component::SafePointer<VoiceSettingsComponent> (this), monitor] (int item)
        {
            if (panel != nullptr)
                panel->toggleOutputSwitch (monitor, item);
        });
}

bool VoiceSettingsComponent::pressOutputSwitches (const juce::MouseEvent& e)
{
    const auto at = e.getPosition();
    const bool right = e.mods.isPopupMenu();

    if (currentTab == outTab && ! right)
        for (int i = 0; i < 3; ++i)
            if (geometry.outputCards[(size_t) i].contains (at))
            {
                cycleCaptureCard (i);
                return true;
            }

    if (geometry.sourceSelector.contains (at) && ! right)
    {
        // The left half is the microphone, the right half the file
        sourcePart.setInputFromFile (at.x >= geometry.sourceSelector.getCentreX());
        repaint (geometry.sourceSelector);
        return true;
    }

    if (geometry.monitorToggle.contains (at))
    {
        if (right)
        {
            showOutputSwitchMenu (true, geometry.monitorToggle);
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
            repaint (geometry.monitorToggle);
        }

        return true;
    }

    if (geometry.recordToggle.contains (at))
    {
        if (right)
        {
            showOutputSwitchMenu (false, geometry.recordToggle);
        }
        else
        {
            // RECORD arms takes on Play
            const bool armed = ! context.panelState().voiceRecordOn;
            editor->getVoice().setRecordTakesOnPlay (armed);
            recordOnPlayToggle.setToggleState (armed, juce::dontSendNotification);
            applyMonitorSwitches();
            repaint (geometry.recordToggle);
        }

        return true;
    }

    return false;
}

} // namespace velmora::ui
