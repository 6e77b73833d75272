#include "ui/editor/voicepanel/VoiceSettingsComponent.h"

#include "engine/settings/AppFolders.h"
#include "engine/settings/AppSettings.h"
#include "processor/plugin/EditorSide.h"
#include "processor/plugin/StandaloneAudioDevice.h"
#include "processor/plugin/VoiceInput.h"
#include "ui/editor/VelmoraAudioProcessorEditor.h"
#include "ui/editor/VoiceCommands.h"
#include "ui/editor/VoicePanelState.h"
#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

VoiceSettingsComponent::VoiceSettingsComponent (VelmoraAudioProcessorEditor& owner)
    : editor (&owner)
    , uiScale (juce::jlimit (0.75f, 2.5f, getAppSettings().getUiScale()))
    , context (owner, *this, uiScale)
    , inputPart (context)
    , tunePart (context)
    , trackPart (context, tunePart)
    , routesPart (context)
    , outPart (context)
    , keyDetectPart (context, tunePart, outPart)
    , routeSlotsPart (context, routesPart, outPart)
    , roundTripPart (context)
    , trigPart (context)
    , calPart (context)
    , sourcePart (context)
{
    setLookAndFeel (&voiceLnF);
    setUpTabs();
    setUpCardButtons();
    setUpPreviewSwitches();
    setUpPresets();
    roundTripPart.ensureInputRunning = [this] { ensureVoiceInputRunning(); };

    // A note the tracker still holds ends on the next analysis frame
    context.tracker().resetRequest.store (true);

    setUpCurvePads();
    sourcePart.bindCommands();
    ensureVoiceInputRunning();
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

    int width = scaled (480.0f), height = scaled (850.0f);

    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
    {
        width = std::min (width, display->userArea.getWidth() - scaled (40.0f));
        height = std::min (height, display->userArea.getHeight() - scaled (40.0f));
    }

    setSize (width, height);
}

VoiceSettingsComponent::~VoiceSettingsComponent()
{
    stopTimer();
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
    struct Pair
    {
        juce::TextButton& first;
        juce::TextButton& second;
        int& mode;
        const char* firstText;
        const char* secondText;
        const char* tooltip;
    };

    const Pair pairs[] {
        { waveCardButton, freqCardButton, audioCardMode, "WAVE", "FREQ",
          "What the AUDIO card shows: the waveform, or the frequency spectrum with your filters shaded on it." },
        { rollCardButton, wheelCardButton, pitchCardMode, "ROLL", "WHEEL",
          "What the PITCH card shows: the roll, which is how pitch moves over TIME, or the wheel, which is where "
          "you are in the octave right now and how far off the note." },
    };

    for (const auto& p : pairs)
    {
        auto* first = &p.first;
        auto* second = &p.second;
        auto* mode = &p.mode;
        first->setButtonText (p.firstText);
        second->setButtonText (p.secondText);

        for (auto* b : { first, second })
        {
            b->setTooltip (p.tooltip);
            b->setClickingTogglesState (false);
            addAndMakeVisible (*b);
        }

        first->setToggleState (true, juce::dontSendNotification);
        first->onClick = [this, first, second, mode]
        {
            *mode = 0;
            first->setToggleState (true, juce::dontSendNotification);
            second->setToggleState (false, juce::dontSendNotification);
            repaint();
        };
        second->onClick = [this, first, second, mode]
        {
            *mode = 1;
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
}

void VoiceSettingsComponent::ensureVoiceInputRunning()
{
    auto& recorder = context.recorder();

    if (recorder.isRunning())
        return;

    if (context.panelState().voiceInputOn)
        editor->getVoice().setVoiceInputActive (true);
    else if (context.voiceBus().isPluginBuild())
    {
        // The meters of the fed input, once a host has prepared the plug-in (which opens its voice bus)
        if (context.side().getVoiceInput().getBusReader().isOpen())
            recorder.startCapture (context.side().getCurrentSampleRate(), true);
    }
    else if (auto* manager = standaloneaudio::getDeviceManager();
             manager != nullptr && ! context.voiceBus().isPluginBuild())
        recorder.startWithDevice (*manager, true);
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
    trigPart.showFor (currentTab == trigTab);
    calPart.showFor (currentTab == calTab);

    inputCurvePad.setVisible (currentTab == inputTab);
    // Leaving CAL ends a calibration take and the voice input it switched on, leaving TRIG the teach capture: these
    // wait for the guided set-up's measurements and the sound pads' teaching

    // The gain warning and FIX show only on INPUT, and only while the timer says so
    inputPart.showWarning (currentTab == inputTab);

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
    if (std::abs (VoicePanelLayout::clampUiScale (getAppSettings().getUiScale()) - uiScale) > 0.001f)
        resized();

    keyDetectPart.addSungPitch (context.tracker().heldPitchOut.load());
    routeSlotsPart.advanceSweep();
    roundTripPart.tick (juce::Time::getMillisecondCounterHiRes(), context.recorder().getInputLevel());

    // The Audio Send counts the blocks it writes: a count that moved within the last half second is a live one
    if (context.voiceBus().isPluginBuild())
    {
        const auto blocks = context.voiceBus().getVoiceBusSenderBlockCount();
        senderQuietTicks = blocks != lastSenderBlocks ? 0 : senderQuietTicks + 1;
        lastSenderBlocks = blocks;

        if (const bool alive = blocks > 0 && senderQuietTicks < 15; alive != busSenderAlive)
        {
            busSenderAlive = alive;
            repaint (geometry.busStatus);
        }
    }

    // The standalone's input device may be changed in its settings window at any time
    if (++deviceNameTicks >= 30)
    {
        deviceNameTicks = 0;
        sourcePart.refreshDeviceName();
    }

    repaint (geometry.inputMeter);
}

} // namespace velmora::ui
