#include "ui/editor/voicepanel/VoiceSettingsComponent.h"
#include "ui/editor/voicepanel/VoicePanelTakeDragRow.h"

#include "engine/settings/AppFolders.h"
#include "engine/settings/AppSettings.h"
#include "processor/plugin/shell/StandaloneAudioDevice.h"
#include "processor/plugin/sides/EditorSide.h"
#include "processor/plugin/voice/VoiceInput.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditor.h"
#include "ui/editor/voicepanel/VoiceCommands.h"
#include "ui/editor/voicepanel/VoicePanelState.h"
#include "ui/editor/voicepanel/VoicePanelVowelMap.h"
#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

VoiceSettingsComponent::VoiceSettingsComponent (VelmoraAudioProcessorEditor& owner)
    : editor (&owner)
    , uiScale (juce::jlimit (0.75f, 2.5f, getAppSettings().scale().getUiScale())) // its own window: the scale once
    , context (owner, *this, uiScale)
    , inputPart (context)
    , tunePart (context)
    , trackPart (context, tunePart)
    , routesPart (context)
    , outPart (context)
    , keyDetectPart (context, tunePart, outPart)
    , routeSlotsPart (context, routesPart, outPart, *this)
    , roundTripPart (context)
    , trigPart (context)
    , calPart (context)
    , sourcePart (context)
    , pointerPart (*this, context)
    , signalCardsPart (context.recorder(), context.tracker(), uiScale)
    , vowelMapLive (std::make_unique<VowelMap> (context.tracker(), uiScale))
    , statusPart (context, *this, geometry, inputPart, trackPart, tunePart, sourcePart)
    , fileInputPart (context, *this, sourcePart, tunePart)
{
    // The names a test finds the panel and its help cards by (the Standalone's test control channel)
    setComponentID ("voice.settings");
    tooltipWindow.setComponentID ("voice.tooltip");
    setLookAndFeel (&voiceLnF);
    setUpTabs();
    setUpCardButtons();
    setUpPreviewSwitches();
    setUpPresets();

    // The right presses on GUARD and SAVE KIT open the panel's menus for them
    trigPart.guardKnob.addMouseListener (this, false);
    trigPart.onSampleChosen = [this] (int sound, const juce::File& file) { soundsPart.assignPadSample (sound, file); };
    trigPart.onSoundListChanged = [this] { soundsPart.reloadPadSamples(); };
    trigPart.onSoundsChanged = [this] { soundsPart.syncGridCells (layoutPart); };
    soundsPart.syncGridCells (layoutPart);
    // The sounds' samples (kept by the editor, maybe from a restored session) into their slots and overviews
    soundsPart.reloadPadSamples();
    trigPart.saveKitButton.addMouseListener (this, false);
    // The VOWEL card's live map, the one vowel map the panel shows (the CAL page draws the vowel holds instead)
    addAndMakeVisible (*vowelMapLive);
    roundTripPart.ensureVoiceInput = [this] { statusPart.ensureVoiceInput(); };

    // A note the tracker still holds ends on the next analysis frame
    context.tracker().resetRequest.store (true);

    setUpCurvePads();
    setUpTakeRow();
    sourcePart.bindCommands();
    statusPart.ensureVoiceInput();
    inputPart.curvePresetBox.setSelectedId (context.panelState().curvePreset, juce::dontSendNotification);
    applyCurvePreset();
    bindCurvePads();
    inputPart.curvePresetBox.onChange = [this]
    {
        context.panelState().curvePreset = inputPart.curvePresetBox.getSelectedId();
        applyCurvePreset();
    };
    setTab (calTab);
    startTimer (1000 / 30);

    int width = context.scaled (480.0f), height = context.scaled (850.0f);

    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
    {
        width = std::min (width, display->userArea.getWidth() - context.scaled (40.0f));
        height = std::min (height, display->userArea.getHeight() - context.scaled (40.0f));
    }

    setSize (width, height);
}

VoiceSettingsComponent::~VoiceSettingsComponent()
{
    stopTimer();
    // A closed panel stops listening for the key: the voice plays again, and voice input switched on for the
    // listening goes off
    keyDetectPart.cancel();
    // A calibration take ends with the panel, and voice input it switched on goes off
    calPart.stopCalibration();

    // A closed panel takes no more sound takes: the tracker's hits fire again
    context.tracker().triggerTeach.store (false);

    trigPart.guardKnob.removeMouseListener (this);
    trigPart.saveKitButton.removeMouseListener (this);
    setLookAndFeel (nullptr);
}

//==============================================================================
void VoiceSettingsComponent::setUpTabs()
{
    static const char* const names[numTabs] { "CAL", "INPUT", "TRACK", "TUNE", "ROUTES", "TRIG", "OUT" };

    for (int i = 0; i < numTabs; ++i)
    {
        auto& tab = tabButtons[(size_t) i];
        tab.setButtonText (names[i]);
        tab.getProperties().set ("vsTab", true);
        tab.onClick = [this, i] { setTab (i); };
        addAndMakeVisible (tab);
    }
}

void VoiceSettingsComponent::setUpCardButtons()
{
    // The card buttons come in pairs: each press turns itself on and its partner off
    // and the choice is kept in the settings for the next panel
    struct Pair
    {
        juce::TextButton& first;
        juce::TextButton& second;
        int& mode;
        const char* settingsKey;
        const char* firstText;
        const char* secondText;
        const char* tooltip;
    };

    const Pair pairs[] {
        { waveCardButton, freqCardButton, audioCardMode, "voiceAudioCardMode", "WAVE", "FREQ",
          "What the AUDIO card shows: the waveform, or the frequency spectrum with your filters shaded on it." },
        { rollCardButton, wheelCardButton, pitchCardMode, "voicePitchCardMode", "ROLL", "WHEEL",
          "What the PITCH card shows: the roll, which is how pitch moves over TIME, or the wheel, which is where "
          "you are in the octave right now and how far off the note." },
    };

    for (const auto& p : pairs)
    {
        auto* first = &p.first;
        auto* second = &p.second;
        auto* mode = &p.mode;
        const juce::String key (p.settingsKey);
        first->setButtonText (p.firstText);
        second->setButtonText (p.secondText);

        for (auto* b : { first, second })
        {
            b->setTooltip (p.tooltip);
            b->setClickingTogglesState (false);
            addAndMakeVisible (*b);
        }

        *mode = getAppSettings().getInt (key) == 1 ? 1 : 0;
        first->setToggleState (*mode == 0, juce::dontSendNotification);
        second->setToggleState (*mode == 1, juce::dontSendNotification);
        first->onClick = [this, first, second, mode, key]
        {
            *mode = 0;
            getAppSettings().setInt (key, 0);
            first->setToggleState (true, juce::dontSendNotification);
            second->setToggleState (false, juce::dontSendNotification);
            repaint();
        };
        second->onClick = [this, first, second, mode, key]
        {
            *mode = 1;
            getAppSettings().setInt (key, 1);
            second->setToggleState (true, juce::dontSendNotification);
            first->setToggleState (false, juce::dontSendNotification);
            repaint();
        };
    }
}

void VoiceSettingsComponent::setUpPreviewSwitches()
{
    auto& state = context.panelState();

    livePreviewToggle.setButtonText ("Live preview WITHOUT recording");
    livePreviewToggle.setTooltip ("Sing and hear the synth follow with the transport stopped - nothing recorded.");
    livePreviewToggle.setToggleState (state.voiceInputOn, juce::dontSendNotification);
    livePreviewToggle.onClick = [this] { editor->getVoice().setVoiceInputActive (livePreviewToggle.getToggleState()); };

    recordOnPlayToggle.setButtonText ("Record takes on Play");
    recordOnPlayToggle.setTooltip ("Voice mode arms recording automatically - Play (after the count-in) starts a take. "
                                   "Turn OFF to audition playback or record plain MIDI; takes then need the record "
                                   "button armed by hand.");
    recordOnPlayToggle.setToggleState (state.voiceRecordOn, juce::dontSendNotification);
    recordOnPlayToggle.onClick = [this]
    {
        editor->getVoice().setRecordTakesOnPlay (recordOnPlayToggle.getToggleState());
        applyMonitorSwitches();
    };

    previewDuringPlaybackToggle.setButtonText ("Preview during playback");
    previewDuringPlaybackToggle.setTooltip (
        "Keep the live mic->synth preview sounding while the transport plays back. Turn OFF to hear only the placed "
        "notes when playing (takes always keep the preview).");
    previewDuringPlaybackToggle.setToggleState (state.previewPlayback, juce::dontSendNotification);
    previewDuringPlaybackToggle.onClick = [this]
    { context.panelState().previewPlayback = previewDuringPlaybackToggle.getToggleState(); };

    for (auto* t : { &livePreviewToggle, &recordOnPlayToggle, &previewDuringPlaybackToggle })
        addAndMakeVisible (*t);
}

void VoiceSettingsComponent::setUpPresets()
{
    presetFiles = getVoicePresetsFolder().findChildFiles (juce::File::findFiles, false, "*.vvp");
    presetFiles.sort();

    for (int i = 0; i < presetFiles.size(); ++i)
        presetBox.addItem (presetFiles[i].getFileNameWithoutExtension(), i + 1);

    presetBox.setTextWhenNothingSelected ("Preset...");
    presetBox.setTooltip ("Load a preset: every tab at once.\nLeaves alone: your mic gain, your calibration, the song "
                          "key, and whether record is armed.");
    addAndMakeVisible (presetBox);

    savePresetButton.setButtonText ("SAVE");
    savePresetButton.setTooltip (
        "Save the whole panel as a preset - what it does, not who is singing.\nNot saved: mic gain, calibration, "
        "song key, record armed.\nTIP: so switching presets never changes your levels or your key.");
    addAndMakeVisible (savePresetButton);

    // A chosen preset loads after this callback has returned: the load rebuilds this panel
    presetBox.onChange = [this]
    {
        const int index = presetBox.getSelectedItemIndex();

        if (index >= 0 && index < presetFiles.size())
            editor->getVoice().presets.requestVoicePresetLoad (presetFiles[index]);
    };
    savePresetButton.onClick = [this] { editor->getVoice().presets.saveVoicePresetAs(); };
}

void VoiceSettingsComponent::setTab (int index)
{
    currentTab = juce::jlimit (0, numTabs - 1, index);

    if (currentTab != tuneTab)
        keyDetectPart.cancel();

    if (currentTab != routesTab)
        routeSlotsPart.stopSweep();

    for (int i = 0; i < numTabs; ++i)
    {
        auto& tab = tabButtons[(size_t) i];
        tab.getProperties().set ("vsTabOn", i == currentTab);
        tab.setColour (juce::TextButton::textColourOffId, juce::Colour (i == currentTab ? 0xffffffffu : 0xff8b97a8u));
        tab.repaint();
    }

    context.showTab (currentTab);
    routeSlotsPart.refreshRouteEditor();
    trigPart.showFor (currentTab == trigTab);
    calPart.showFor (currentTab == calTab);

    inputCurvePad.setVisible (currentTab == inputTab);
    // Leaving TRIG ends a capture of takes (and the voice input it switched on)
    if (currentTab != trigTab && trigPart.isSoundTeachArmed())
        trigPart.toggleCapture();

    // Leaving CAL ends a calibration take and the voice input it switched on
    if (currentTab != calTab)
        calPart.stopCalibration();

    // The gain warning and FIX show only on INPUT, and only while the timer says so
    statusPart.showClipRow (currentTab == inputTab);

    // The voice bus is chosen only inside a host
    if (! context.voiceBus().isPluginBuild())
        inputPart.voiceBusBox.setVisible (false);

    resized();
    repaint();
}

//==============================================================================
void VoiceSettingsComponent::timerCallback()
{
    // A changed UI scale lays the panel out again, and its height is fitted anew
    if (std::abs (VoicePanelLayout::clampUiScale (getAppSettings().scale().getUiScale()) - uiScale) > 0.001f)
        resized();

    const double nowMs = juce::Time::getMillisecondCounterHiRes();
    statusPart.ensureVoiceInput();
    routeSlotsPart.stepRouteSweep();
    routeSlotsPart.resolveRouteConflicts();
    statusPart.tick (nowMs, currentTab);
    keyDetectPart.addSungPitch (context.recorder().getReadouts().getLastPitchNote(),
                                context.tracker().getCurrentNote());
    roundTripPart.tick (nowMs, context.recorder().getInputLevel());

    if (currentTab == calTab)
        calPart.refreshGuidedView();

    if (currentTab == trigTab)
        soundsPart.tick();

    fileViewPart.refreshFileStrip();

    // The running calibration take; the tick that ends a PITCH take by its countdown skips the repaint
    if (! calPart.tickCalibration())
        return;

    statusPart.repaintLiveAreas (currentTab);
    // The signal cards, the TRACK page's scope and the TUNE page's roll move with the voice
    repaint (VoicePanelSignalCards::liveArea (geometry.cards, currentTab == trackTab  ? geometry.scopeWell
                                                              : currentTab == tuneTab ? geometry.tuneRoll
                                                                                      : juce::Rectangle<int>()));
}

} // namespace velmora::ui
