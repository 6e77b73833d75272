// The window report's lines about the voice: the input chain's and the live tracker's settings under their
// preset keys, the voice panel's choices the editor keeps, the OUT page's output and the TRIG page's sounds.

#include "ui/editor/report/EditorWindowReport.h"

#include <algorithm>

#include "engine/settings/AppSettings.h"
#include "engine/voice/InputRecorder.h"
#include "engine/voice/VoiceCalibrator.h"
#include "engine/voice/VoiceTracker.h"
#include "processor/plugin/block/BlockCallables.h"
#include "processor/plugin/sides/EditorSide.h"
#include "processor/plugin/voice/VoiceInput.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/editor/voicepanel/VoiceCommands.h"
#include "ui/editor/voicepanel/VoicePanelKeyDetect.h"
#include "ui/editor/voicepanel/VoicePanelRoundTrip.h"
#include "ui/editor/voicepanel/VoicePanelState.h"
#include "ui/editor/voicepanel/VoiceSettingsComponent.h"
#include "ui/platform/HostVisibleArea.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

juce::String writeVoiceReportLines (const VelmoraAudioProcessorEditor& editor)
{
    auto& owner = const_cast<VelmoraAudioProcessorEditor&> (editor);
    auto& voice = owner.getSide().getVoiceInput();
    const auto& r = voice.getRecorder();
    const auto& t = voice.getTracker();
    const auto& s = owner.getVoice().voicePanelState;

    juce::String line;
    const auto add = [&line] (const char* key, const juce::String& value) { line << " " << key << "=" << value; };
    const auto real = [] (float v) { return juce::String (v, 4); };

    line << "\nvoice_input";
    add ("autoGain", r.autoGain.load() ? "1" : "0");
    add ("inputGainDb", real (r.inputGainDb.load()));
    add ("hpfHz", real (r.hpfHz.load()));
    add ("lpfHz", real (r.lpfHz.load()));
    add ("levelWindowMs", real (r.levelWindowMs.load()));
    // The voice file as the input (FILE chosen), its length in samples (0 none loaded) and its name ("-" none)
    add ("fileInput", r.fileInputMode.load() ? "1" : "0");
    add ("fileLength", juce::String (r.fileLength.load()));
    add ("file", r.loadedFile == juce::File() ? juce::String ("-") : r.loadedFile.getFileName().replace (" ", "_"));

    line << "\nvoice_track";
    add ("sensitivity", real (t.sensitivity.load()));
    add ("gateOn", real (t.gateOn.load()));
    add ("gateOff", real (t.gateOff.load()));
    add ("quietDb", real (t.quietDb.load()));
    add ("loudDb", real (t.loudDb.load()));
    add ("loudPeakMix", real (t.loudPeakMix.load()));
    add ("releaseMs", real (t.releaseMs.load()));
    add ("styleMaxSlew", real (t.styleMaxSlew.load()));
    add ("styleSolidClarity", real (t.styleSolidClarity.load()));
    add ("breathGuard", real (t.breathGuard.load()));
    add ("velLookaheadMs", real (t.velLookaheadMs.load()));
    add ("noteEntryMode", juce::String (t.noteEntryMode.load()));
    add ("splitInterval", real (t.splitInterval.load()));
    add ("rangeLo", real (t.rangeLo.load()));
    add ("rangeHi", real (t.rangeHi.load()));
    add ("octaveShift", juce::String (t.octaveShift.load()));
    add ("semitoneShift", juce::String (t.semitoneShift.load()));
    add ("formantScale", real (t.formantScale.load()));

    line << "\nvoice_tune";
    add ("autoTuneAmount", real (t.autoTuneAmount.load()));
    add ("retuneMs", real (t.retuneMs.load()));
    add ("pitchSmoothWin", juce::String (t.pitchSmoothWin.load()));
    add ("flexAmount", real (t.flexAmount.load()));
    add ("humanizeAmt", real (t.humanizeAmt.load()));
    add ("tuneRoot", juce::String (t.tuneRoot.load()));
    add ("tuneScaleMask", juce::String ((int) t.tuneScaleMask.load()));

    line << "\nvoice_panel";
    add ("style", juce::String (s.style));
    add ("curvePreset", juce::String (s.curvePreset));
    add ("anchorQuiet", s.anchorQuiet ? "1" : "0");
    add ("gateSame", s.gateSame ? "1" : "0");
    add ("keyChoice", juce::String (s.keyChoice));
    add ("scale", juce::String (s.scale));
    add ("scaleSel", juce::String (s.scaleSel));
    add ("keyRoot", juce::String (s.keyRoot));
    add ("tuneTrigger", juce::String (s.tuneTrigger));
    add ("tuneHold", s.tuneHold ? "1" : "0");
    add ("rangeLo", real (s.rangeLo));
    add ("rangeHi", real (s.rangeHi));

    // The OUT page: plain notes or MPE, the switch grid in beats, velocity, and what is monitored and printed
    line << "\nvoice_out plain=" << t.bendPolicy.load()
         << " timing_beats=" << juce::String (t.renoteStepBeats.load(), 6) << " switch_cents=" << t.renoteCents.load()
         << " velocity=" << t.velSource.load() << " monitor=" << (int) s.monNotes << (int) s.monExpr << (int) s.monTrigs
         << " record=" << (int) s.recNotes << (int) s.recExpr << (int) s.recTrigs
         << " polish=" << (getAppSettings().getBool ("voicePolishPass") ? 1 : 0);

    // The TRIG page: the master switch, whether the tracker listens, the sounds and the open kit
    line << "\nvoice_sounds active=" << (s.soundsActive ? 1 : 0) << " listening=" << (t.triggersActive.load() ? 1 : 0)
         << " count=" << (int) s.sounds.size() << " selected=" << s.selectedSound
         << " kit=" << s.kitFiles.getKitFile().getFileName();

    // Each sound: its type (0 Auto .. 5 Reject), recorded takes and its sample's file name ("-" none)
    line << " pads=";

    for (size_t i = 0; i < s.sounds.size(); ++i)
    {
        const auto& sound = s.sounds[i];
        const int takes = sound.takeCount;
        const auto sample =
            juce::File::isAbsolutePath (sound.sample) ? juce::File (sound.sample).getFileName() : juce::String ("-");
        line << (i > 0 ? "," : "") << sound.kind << ":" << takes << ":" << sample.replaceCharacters (" ,", "__");
    }

    // The samples each one-shot slot holds (the pads' eight, then the take audition)
    line << " slots=";

    for (int i = 0; i < VoiceKitShots::numSounds; ++i)
        line << (i > 0 ? "," : "") << owner.getSide().getVoiceKitShots().soundLength (i);

    // Each sound's guard (ms) and the kind the system hears in its takes
    line << " guards=";

    for (size_t i = 0; i < s.sounds.size(); ++i)
        line << (i > 0 ? "," : "") << juce::String (s.sounds[i].guardMs, 1);

    line << " heard=";

    for (size_t i = 0; i < s.sounds.size(); ++i)
        line << (i > 0 ? "," : "") << voiceSoundKindName ((int) guessVoiceSoundKind (s.sounds[i]));

    line << " names=";

    for (size_t i = 0; i < s.sounds.size(); ++i)
        line << (i > 0 ? "," : "") << s.sounds[i].name.replaceCharacters (" ,", "__");

    // The open panel's measurements: what key detection heard and the keys it ranked ("-" none), the round trip's
    // last times in ms (-1 not measured), whether TRIG is teaching, its status strip and the last word of teaching
    if (auto* panel = s.voiceSettingsWindow != nullptr
                          ? dynamic_cast<VoiceSettingsComponent*> (s.voiceSettingsWindow->getContentComponent())
                          : nullptr)
    {
        const auto& detect = panel->keyDetect();
        line << "\nvoice_key_detect listening=" << (detect.isListening() ? 1 : 0) << " notes=" << detect.getNoteCount()
             << " keys=";

        for (int i = 0; i < 3; ++i)
        {
            const auto key = detect.keyText (i);
            line << (i > 0 ? "," : "") << (key.isEmpty() ? juce::String ("-") : key.replaceCharacters (" ", "_"));
        }

        const auto& trip = panel->roundTrip();
        line << "\nvoice_round_trip active=" << (trip.isActive() ? 1 : 0)
             << " raw_ms=" << juce::String (trip.getRawMs(), 1) << " synth_ms=" << juce::String (trip.getSynthMs(), 1);

        auto& sounds = panel->trigSounds();
        line << "\nvoice_trig teaching=" << (panel->trig().isSoundTeachArmed() ? 1 : 0)
             << " status=" << sounds.getDiagLine().replaceCharacters ("\r\n", "  ")
             << (sounds.getDiagAdvice().isNotEmpty() ? " | " + sounds.getDiagAdvice() : juce::String());
        line << "\nvoice_trig_said " << sounds.getLastTeachMessage();

        // The TRIG page's pad grid in the panel's own coordinates: each sound's pad, then the "+" tile and, while no
        // sound is the reject pad, the "+ REJECT" tile
        {
            const auto& cells = panel->getGeometry().padCellBounds;
            const auto count = std::min (s.sounds.size(), cells.size());
            const bool rejectPad =
                std::any_of (s.sounds.begin(), s.sounds.end(),
                             [] (const auto& sound) { return sound.kind == (int) VoiceSoundKind::reject; });
            line << "\nvoice_pad_cells";

            for (size_t i = 0; i < count; ++i)
                line << " pad " << platform::formatRectangleText (cells[i]);

            if (count < cells.size())
                line << " plus " << platform::formatRectangleText (cells[count]);

            if (! rejectPad && count + 1 < cells.size())
                line << " reject " << platform::formatRectangleText (cells[count + 1]);
        }
    }

    // The CAL page: the current profile's name, and while the panel is open its calibration (the open card, guided
    // mode, measurements done, the profile box's entry and the saved profiles it lists, each measurement's progress,
    // the ten vowel holds: V valid, d done without averages, - open; whether a hold records, the vowel score, the
    // measurement a take records for (-1 none) and, last, the VOWELS summary line); spaces in names written as "_",
    // "-" for none
    const auto word = [] (const juce::String& text)
    { return text.isEmpty() ? juce::String ("-") : text.replace (" ", "_"); };
    line << "\nvoice_cal profile=" << word (owner.getVoice().profiles.getCurrent().name);

    if (auto* window = s.voiceSettingsWindow.get())
        if (auto* panel = dynamic_cast<VoiceSettingsComponent*> (window->getContentComponent()))
        {
            auto& cal = panel->cal();
            const auto& calib = cal.calibrator();
            juce::StringArray saved;

            for (int i = 0; i < cal.profileBox.getNumItems(); ++i)
                if (cal.profileBox.getItemId (i) >= VoicePanelProfiles::firstSavedProfileId)
                    saved.add (word (cal.profileBox.getItemText (i)));

            line << " open=" << calib.getCurrentMeasurement() << " guided=" << (calib.isGuidedActive() ? 1 : 0)
                 << " done=" << (int) (calib.measurementProgress (0) >= 1.0f)
                 << (int) (calib.measurementProgress (1) >= 1.0f) << (int) (calib.measurementProgress (2) >= 1.0f)
                 << " box=" << word (cal.profileBox.getSelectedId() != 0 ? cal.profileBox.getText() : juce::String())
                 << " saved=" << (saved.isEmpty() ? juce::String ("-") : saved.joinIntoString (",")) << " progress=";

            for (int m = 0; m < VoiceCalibrator::numMeasurements; ++m)
                line << (m > 0 ? "," : "") << juce::String (calib.measurementProgress (m), 2);

            line << " holds=";

            for (int h = 0; h < VoiceCalibrator::numHolds; ++h)
                line << (calib.isVowelHoldDone (h) ? (calib.isHoldResultValid (h) ? "V" : "d") : "-");

            line << " recording=" << (calib.isVowelHoldActive() ? 1 : 0) << " score=" << calib.getVowelScore()
                 << " capture=" << calib.getCaptureMeasurement()
                 << " summary=" << VoicePanelGuidedView::vowelSummaryText (cal.guidedView.currentState());
        }

    return line;
}

} // namespace velmora::ui
