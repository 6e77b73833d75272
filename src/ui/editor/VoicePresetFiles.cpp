/*
 * Saves the voice panel, recorder and tracker settings to one preset file and loads them back.
 * Both directions go through plain copies: panelOf and recorderOf take them from the live state,
 * putPanel and putRecorder write them back. Loading starts from copies of the current settings and
 * writes them back only once the file has been read and applied. Work that finishes later holds a
 * SafePointer to the editor, which may have closed by then.
 */
#include "ui/editor/VoicePresetFiles.h"

#include "ui/editor/EditorServices.h"
#include "ui/editor/VelmoraAudioProcessorEditor.h"
#include "ui/editor/VoiceCommands.h"

#include "engine/settings/AppFolders.h"
#include "engine/voice/InputRecorder.h"
#include "engine/voice/VoicePresetFile.h"
#include "engine/voice/VoiceTracker.h"
#include "processor/plugin/EditorSide.h"
#include "processor/plugin/VoiceInput.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
using engine::VoicePresetPanel;
using engine::VoicePresetRecorder;

// Copies field by field, so a new panel setting has to be added here and in putPanel to be carried
// by presets. The on/off state of the voice input travels as previewMonitor.
VoicePresetPanel panelOf (const VoicePanelState& s)
{
    VoicePresetPanel p;
    p.cardAudio = s.cardAudio;
    p.cardVowel = s.cardVowel;
    p.cardPitch = s.cardPitch;
    p.stripExtra = s.stripExtra;
    p.stripPinned = s.stripPinned;
    p.exprSpacingMs = s.exprSpacingMs;
    p.routeSpacingMs = s.routeSpacingMs;
    p.routeSlots = s.routeSlots;
    p.style = s.style;
    p.scale = s.scale;
    p.curvePreset = s.curvePreset;
    p.scaleSel = s.scaleSel;
    p.flatNotes = s.flatNotes;
    p.anchorQuiet = s.anchorQuiet;
    p.recNotes = s.recNotes;
    p.voiceTrace = s.voiceTrace;
    p.recExpr = s.recExpr;
    p.recTrigs = s.recTrigs;
    p.monNotes = s.monNotes;
    p.monExpr = s.monExpr;
    p.monTrigs = s.monTrigs;
    p.gateSame = s.gateSame;
    p.scan = s.scan;
    p.previewMonitor = s.voiceInputOn;
    p.previewPlayback = s.previewPlayback;

    for (size_t i = 0; i < s.curves.size(); ++i)
        for (const auto& pt : s.curves[i])
            p.curves[i].push_back ({ pt.x, pt.y, pt.bend });

    return p;
}

// Leaves voiceInputOn alone, unlike the other fields panelOf reads: switching the input takes more
// than setting a flag, so loadVoicePreset does it through setVoiceInputActive.
void putPanel (const VoicePresetPanel& p, VoicePanelState& s)
{
    s.cardAudio = p.cardAudio;
    s.cardVowel = p.cardVowel;
    s.cardPitch = p.cardPitch;
    s.stripExtra = p.stripExtra;
    s.stripPinned = p.stripPinned;
    s.exprSpacingMs = p.exprSpacingMs;
    s.routeSpacingMs = p.routeSpacingMs;
    s.routeSlots = p.routeSlots;
    s.style = p.style;
    s.scale = p.scale;
    s.curvePreset = p.curvePreset;
    s.scaleSel = p.scaleSel;
    s.flatNotes = p.flatNotes;
    s.anchorQuiet = p.anchorQuiet;
    s.recNotes = p.recNotes;
    s.voiceTrace = p.voiceTrace;
    s.recExpr = p.recExpr;
    s.recTrigs = p.recTrigs;
    s.monNotes = p.monNotes;
    s.monExpr = p.monExpr;
    s.monTrigs = p.monTrigs;
    s.gateSame = p.gateSame;
    s.scan = p.scan;
    s.previewPlayback = p.previewPlayback;

    for (size_t i = 0; i < s.curves.size(); ++i)
    {
        // The state already holds points, and appending without clearing would join the old curve
        // to the new one.
        s.curves[i].clear();

        for (const auto& pt : p.curves[i])
            s.curves[i].push_back ({ pt.x, pt.y, pt.bend });
    }
}

// Each atomic is loaded on its own, so the result is not one consistent snapshot if another thread
// changes settings meanwhile.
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

    // The window length goes through its setter instead of a plain store, and only when it
    // differs, so loading a preset with the same window does not set it again.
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
    const auto start = getVoicePresetsFolder().getChildFile ("MyVoice.vvp");
    // Held in a member because the chooser must outlive this call: launchAsync returns at once,
    // and destroying the chooser would end the dialog.
    saveChooser = std::make_unique<juce::FileChooser> ("Save voice preset", start, "*.vvp");
    constexpr int flags = juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                          | juce::FileBrowserComponent::warnAboutOverwriting;

    saveChooser->launchAsync (
        flags,
        [safe = juce::Component::SafePointer<VelmoraAudioProcessorEditor> (&editor)] (const juce::FileChooser& chooser)
        {
            auto* e = safe.getComponent();
            auto file = chooser.getResult();

            // An empty File means the dialog was cancelled.
            if (e == nullptr || file == juce::File())
                return;

            // Replaces another extension instead of adding to it: "take.txt" becomes "take.vvp",
            // and a bare "take" also becomes "take.vvp".
            if (! file.hasFileExtension ("vvp"))
                file = file.withFileExtension ("vvp");

            e->getVoice().presets.saveVoicePreset (file);
            e->getVoice().refreshVoiceSettingsWindow();
        });
}

// Gathers the settings at the moment of the call and returns whether the file was written; the
// user gets a toast either way.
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

// Returns false if the file cannot be read or applied. A silent load shows no toasts and does not
// switch the voice input on or off.
bool VoicePresetFiles::loadVoicePreset (const juce::File& file, bool silent)
{
    auto& commands = editor.getVoice();
    auto& voice = editor.getSide().getVoiceInput();
    const auto root = engine::readVoicePresetFile (file);
    // Filled from the current settings, so a value that applyVoicePreset does not set keeps its
    // present state when the copies are written back. The tracker is passed directly, not as a
    // copy.
    auto panel = panelOf (commands.voicePanelState);
    auto recorder = recorderOf (voice.getRecorder());

    if (root == nullptr || ! engine::applyVoicePreset (*root, voice.getTracker(), recorder, panel))
    {
        if (! silent)
            editor.getServices().showToast ("Could not read preset", file.getFileName());

        return false;
    }

    // Reached only on success, so a failed load leaves the live recorder and panel settings as
    // they were.
    putRecorder (recorder, voice.getRecorder());
    putPanel (panel, commands.voicePanelState);
    commands.updateVoiceSettingsStrings();

    // With a silent load the preset's monitor state is ignored, so loading the default preset
    // cannot open the voice input by itself.
    if (! silent)
        commands.setVoiceInputActive (panel.previewMonitor);

    // Follows the input switch, so the window is refreshed after the new state has been set.
    commands.refreshVoiceSettingsWindow();

    if (! silent)
        editor.getServices().showToast ("Preset loaded: " + file.getFileNameWithoutExtension(), "All tabs applied.");

    return true;
}

// Returns before the load happens; it runs later on the message thread, with its own copy of the
// file path. If the editor has gone by then, nothing is loaded. The load's result is dropped, but
// its toasts still tell the user.
void VoicePresetFiles::requestVoicePresetLoad (const juce::File& file)
{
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

    // Having no default preset is normal, so the current settings simply stay in place.
    if (file.existsAsFile())
        loadVoicePreset (file, true);
}

} // namespace velmora::ui
