// The record and monitor switches of the voice's three outputs (notes, expression, sound hits): the OUT page's
// CAPTURE cards, and the presses on them and on the top strip's MIC/FILE, MONITOR and RECORD.

#include "ui/editor/voicepanel/VoicePanelTabs.h"
#include "ui/editor/voicepanel/VoiceSettingsComponent.h"

#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/editor/voicepanel/VoiceCommands.h"
#include "ui/editor/voicepanel/VoicePanelState.h"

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

} // namespace velmora::ui
