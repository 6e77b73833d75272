#include "ui/editor/EditorWindowReport.h"

#include "engine/settings/AppSettings.h"
#include "engine/voice/VoiceTracker.h"
#include "processor/plugin/EditorSide.h"
#include "processor/plugin/VoiceInput.h"
#include "ui/editor/VelmoraAudioProcessorEditor.h"
#include "ui/editor/VoiceCommands.h"
#include "ui/editor/VoicePanelState.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

juce::String writeVoiceReportLines (const VelmoraAudioProcessorEditor& constEditor)
{
    auto& editor = const_cast<VelmoraAudioProcessorEditor&> (constEditor);
    const auto& state = editor.getVoice().voicePanelState;
    auto& tracker = editor.getSide().getVoiceInput().getTracker();
    juce::String report;

    // The OUT page: plain notes or MPE, the switch grid in beats, velocity, and what is monitored and printed
    report << "\nvoice_out plain=" << tracker.bendPolicy.load()
           << " timing_beats=" << juce::String (tracker.renoteStepBeats.load(), 6)
           << " switch_cents=" << tracker.renoteCents.load() << " velocity=" << tracker.velSource.load()
           << " monitor=" << (int) state.monNotes << (int) state.monExpr << (int) state.monTrigs
           << " record=" << (int) state.recNotes << (int) state.recExpr << (int) state.recTrigs
           << " polish=" << (getAppSettings().getBool ("voicePolishPass") ? 1 : 0);

    // The TRIG page: the master switch, whether the tracker listens, the sounds and the open kit
    report << "\nvoice_sounds active=" << (state.soundsActive ? 1 : 0)
           << " listening=" << (tracker.triggersActive.load() ? 1 : 0) << " count=" << (int) state.voiceSounds.size()
           << " selected=" << state.selectedSound << " kit=" << state.openKitFile.getFileName();
    return report;
}

} // namespace velmora::ui
