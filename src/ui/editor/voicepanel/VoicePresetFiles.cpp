/*
 * Moves the voice panel's settings between the live objects and one preset file. Recorder and
 * panel values travel through plain copies, while the tracker is handed to the engine's preset
 * functions directly. Saving gathers the copies and writes them; loading lets the preset change
 * the copies first and puts them back once it has been accepted. The panel window is refreshed
 * last, because a new panel reads its controls from the state set before. Work that finishes
 * later, a dialog or a posted load, holds the editor by a safe pointer and finds this object again
 * through it.
 */
#include "ui/editor/voicepanel/VoicePresetFiles.h"

#include "ui/choosers/ChooserTable.h"
#include "ui/editor/shell/EditorServices.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/editor/voicepanel/VoiceCommands.h"

#include "engine/settings/AppFolders.h"
#include "engine/voice/InputRecorder.h"
#include "engine/voice/VoicePresetFile.h"
#include "engine/voice/VoiceTracker.h"
#include "processor/plugin/sides/EditorSide.h"
#include "processor/plugin/voice/VoiceInput.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
using engine::VoicePresetPanel;
using engine::VoicePresetRecorder;

// The panel choices a preset and the panel state both hold under the same names; the curves are copied point by
// point, the input switch is the preset's preview monitor
template <typename From, typename To>
void copyPanelChoices (const From& from, To& to)
{
    // Used in both directions, so a choice added here is saved and loaded by the same line, and
    // both types must have a member of that name.
    to.cardAudio = from.cardAudio;
    to.cardVowel = from.cardVowel;
    to.cardPitch = from.cardPitch;
    to.voicePanelExtraHeight = from.voicePanelExtraHeight;
    to.voicePanelExtraHeightSet = from.voicePanelExtraHeightSet;
    to.exprSpacingMs = from.exprSpacingMs;
    to.routeSpacingMs = from.routeSpacingMs;
    to.routeSlots = from.routeSlots;
    to.style = from.style;
    to.scale = from.scale;
    to.curvePreset = from.curvePreset;
    to.scaleSel = from.scaleSel;
    to.flatNotes = from.flatNotes;
    to.anchorQuiet = from.anchorQuiet;
    to.recNotes = from.recNotes;
    to.voiceTrace = from.voiceTrace;
    to.recExpr = from.recExpr;
    to.recTrigs = from.recTrigs;
    to.monNotes = from.monNotes;
    to.monExpr = from.monExpr;
    to.monTrigs = from.monTrigs;
    to.gateSame = from.gateSame;
    to.scan = from.scan;
    to.previewPlayback = from.previewPlayback;

    // The count comes from the destination, so the source must hold at least as many curves.
    for (size_t i = 0; i < to.curves.size(); ++i)
    {
        // Without the clear, a load would append the preset's points to those already on the
        // curve.
        to.curves[i].clear();

        for (const auto& pt : from.curves[i])
            to.curves[i].push_back ({ pt.x, pt.y, pt.bend });
    }
}

// The input switch has a different name on each side, so the shared copy cannot carry it and it is
// set by hand.
VoicePresetPanel panelOf (const VoicePanelState& s)
{
    VoicePresetPanel p;
    copyPanelChoices (s, p);
    p.previewMonitor = s.voiceInputOn;
    return p;
}

// Leaves voiceInputOn alone: loadVoicePreset passes the preset's monitor choice to
// setVoiceInputActive instead of writing the flag here.
void putPanel (const VoicePresetPanel& p, VoicePanelState& s) { copyPanelChoices (p, s); }

// Each value is loaded by itself, so the result is not one atomic snapshot of the recorder. The
// template lock comes from the recorder's pitch tracker.
VoicePresetRecorder recorderOf (engine::InputRecorder& r)
{
    VoicePresetRecorder v;
    v.hpfHz = r.hpfHz.load();
    v.lpfHz = r.lpfHz.load();
    v.curveEnabled = r.curveEnabled.load();
    v.autoGain = r.autoGain.load();
    v.levelWindowMs = r.levelWindowMs.load();
    v.templateLock = r.getPitchTracker().templateLock.load();
    return v;
}

void putRecorder (const VoicePresetRecorder& v, engine::InputRecorder& r)
{
    r.hpfHz.store (v.hpfHz);
    r.lpfHz.store (v.lpfHz);
    r.curveEnabled.store (v.curveEnabled);
    r.autoGain.store (v.autoGain);

    // The window goes through its setter instead of a plain store, and an unchanged length skips
    // the call.
    if (v.levelWindowMs != r.levelWindowMs.load())
        r.setAnalysisWindowMs (v.levelWindowMs);

    r.getPitchTracker().templateLock.store (v.templateLock);
}
} // namespace

VoicePresetFiles::VoicePresetFiles (VelmoraAudioProcessorEditor& owner)
    : editor (owner)
{
}

void VoicePresetFiles::saveVoicePresetAs()
{
    // The answer may come after the editor has closed, so the callback holds a safe pointer and
    // never touches this object directly.
    editor.getServices().launchChooser (
        getChooserRequest (ChooserKind::saveVoicePreset),
        [safe = juce::Component::SafePointer<VelmoraAudioProcessorEditor> (&editor)] (const juce::File& chosen)
        {
            auto* e = safe.getComponent();
            auto file = chosen;

            if (e == nullptr || file == juce::File() || file.isDirectory())
                return;

            // Replaces another extension or adds the missing one: "Soft" and "Soft.txt" both
            // become "Soft.vvp".
            if (! file.hasFileExtension ("vvp"))
                file = file.withFileExtension ("vvp");

            e->getVoice().presets.saveVoicePreset (file);
            // The panel lists the preset files when it is built, so a new file shows up only after
            // this refresh.
            e->getVoice().refreshVoiceSettingsWindow();
        });
}

bool VoicePresetFiles::saveVoicePreset (const juce::File& file)
{
    auto& voice = editor.getSide().getVoiceInput();
    const auto preset = engine::makeVoicePreset (voice.getTracker(), recorderOf (voice.getRecorder()),
                                                 panelOf (editor.getVoice().voicePanelState));
    const bool saved = engine::writeVoicePresetFile (*preset, file);

    if (saved)
        editor.getServices().showToast ("Preset saved: " + file.getFileNameWithoutExtension(),
                                        "Everything in the voice panel, one file.");
    else
        editor.getServices().showToast ("Could not save preset: " + file.getFileNameWithoutExtension(),
                                        "The file could not be written (" + file.getParentDirectory().getFullPathName()
                                            + "); nothing was changed.");

    return saved;
}

bool VoicePresetFiles::loadVoicePreset (const juce::File& file, bool silent)
{
    auto& commands = editor.getVoice();
    auto& voice = editor.getSide().getVoiceInput();
    const auto root = engine::readVoicePresetFile (file);
    // These copies start from the current values; applyVoicePreset changes them, not the live
    // panel and recorder. The tracker has no such copy and is passed as it is.
    auto panel = panelOf (commands.voicePanelState);
    auto recorder = recorderOf (voice.getRecorder());

    // The null test must come first, as the root is dereferenced right after it. Returning here
    // drops both copies.
    if (root == nullptr || ! engine::applyVoicePreset (*root, voice.getTracker(), recorder, panel))
    {
        if (! silent)
            editor.getServices().showToast ("Could not read preset", file.getFileName());

        return false;
    }

    putRecorder (recorder, voice.getRecorder());
    putPanel (panel, commands.voicePanelState);
    commands.updateVoiceSettingsStrings();

    // Runs before the refresh, since the rebuilt panel sets its preview switch from the panel
    // state.
    if (! silent)
        commands.setVoiceInputActive (panel.previewMonitor);

    commands.refreshVoiceSettingsWindow();

    if (! silent)
        editor.getServices().showToast ("Preset loaded: " + file.getFileNameWithoutExtension(), "All tabs applied.");

    return true;
}

void VoicePresetFiles::requestVoicePresetLoad (const juce::File& file)
{
    // The file is captured by value because the request outlives the caller's reference.
    juce::MessageManager::callAsync (
        [safe = juce::Component::SafePointer<VelmoraAudioProcessorEditor> (&editor), file]
        {
            if (auto* e = safe.getComponent())
                e->getVoice().presets.loadVoicePreset (file, false);
        });
}

void VoicePresetFiles::loadDefaultVoicePreset()
{
    const auto file = getVoicePresetsFolder().getChildFile ("Default.vvp");

    // A missing default leaves the settings as they are, and the result of the load is not passed
    // on.
    if (file.existsAsFile())
        loadVoicePreset (file, true);
}

} // namespace velmora::ui
