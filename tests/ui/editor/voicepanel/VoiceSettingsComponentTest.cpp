/*
 * Builds the voice settings panel on a test editor and checks the wiring between its controls, the
 * processor's tracker and recorder, and the editor's voicePanelState. Most tests store starting
 * values, call open(), which reads them into the controls, then move a control with
 * sendNotificationSync and read the stored value straight back. The order matters: a value stored
 * after open() does not have to show in the controls. Button clicks, closing the window and a few
 * linked choices are posted, so those tests run the message loop before they check.
 */
#include "ui/editor/voicepanel/VoiceSettingsComponent.h"
#include "processor/plugin/voice/VoiceInput.h"
#include "ui/editor/shell/EditorTestSupport.h"
#include "ui/editor/voicepanel/VoiceCommands.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
// The editor belongs to the fixture and the panel to the test body, so a local panel is destroyed
// before the editor it was built on.
struct VoicePanel : editortest::EditorFixture
{
    VoiceTracker& tracker() { return processor.getVoiceInput().getTracker(); }
    InputRecorder& recorder() { return processor.getVoiceInput().getRecorder(); }

    // Each call builds a fresh panel, so a test can store another value and open again to see how
    // it is shown.
    std::unique_ptr<VoiceSettingsComponent> open() { return std::make_unique<VoiceSettingsComponent> (*editor); }
};
} // namespace

TEST_F (VoicePanel, BuildingThePanelChangesNoSettingButReleasesAHeldNoteAndStartsOnCal)
{
    auto& t = tracker();
    t.sensitivity.store (0.33f);
    t.releaseMs.store (120.0f);
    t.autoTuneAmount.store (0.25f);
    // With both links off, building the panel has no reason to copy NOTE ON's level into gateOff
    // or into QUIET.
    editor->getVoice().voicePanelState.gateSame = false;
    editor->getVoice().voicePanelState.anchorQuiet = false;
    recorder().autoGain.store (true);

    const auto panel = open();

    // Exact equality, so even a small rounding from a value written back through its knob would
    // fail here.
    EXPECT_EQ (t.sensitivity.load(), 0.33f);
    EXPECT_EQ (t.releaseMs.load(), 120.0f);
    EXPECT_EQ (t.autoTuneAmount.load(), 0.25f);
    EXPECT_EQ (t.gateOff.load(), 0.05f);
    EXPECT_TRUE (t.resetRequest.load()) << "the note the tracker holds ends on the next frame";
    EXPECT_FALSE (recorder().autoGain.load()) << "auto-gain always starts off";
    EXPECT_EQ (panel->getCurrentTab(), VoiceSettingsComponent::calTab);
    // The knobs show percent: a stored 0.33 becomes 33. The float is not exactly 0.33, but the
    // knob's step of 1 snaps the product to 33.0, so the exact comparison holds.
    EXPECT_EQ (panel->track().clarityKnob.getValue(), 33.0);
    EXPECT_EQ (panel->tune().autoTuneKnob.getValue(), 25.0);
    EXPECT_FALSE (panel->track().clarityKnob.isVisible());
}

TEST_F (VoicePanel, TheSevenTabsShowOnlyTheirOwnControls)
{
    const auto panel = open();
    // In the order of the tab numbers. The loop below runs to numTabs, so a new tab needs its name
    // added here too, or the loop reads past the end of the array.
    const char* names[] { "CAL", "INPUT", "TRACK", "TUNE", "ROUTES", "TRIG", "OUT" };

    for (int i = 0; i < VoiceSettingsComponent::numTabs; ++i)
    {
        EXPECT_EQ (panel->tabButtons[(size_t) i].getButtonText(), names[i]);
        EXPECT_TRUE ((bool) panel->tabButtons[(size_t) i].getProperties()["vsTab"]);
    }

    panel->tabButtons[2].triggerClick();
    // triggerClick posts the click, so the tab changes while the loop runs. setTab further down
    // acts at once and needs no loop.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (panel->getCurrentTab(), VoiceSettingsComponent::trackTab);
    EXPECT_TRUE ((bool) panel->tabButtons[2].getProperties()["vsTabOn"]);
    EXPECT_FALSE ((bool) panel->tabButtons[1].getProperties()["vsTabOn"]);
    EXPECT_TRUE (panel->track().clarityKnob.isVisible());
    EXPECT_TRUE (panel->track().styleBox.isVisible());
    // isVisible reports the control's own flag and not whether it is on screen, which is why this
    // works without a window.
    EXPECT_FALSE (panel->input().noteOnKnob.isVisible());
    EXPECT_FALSE (panel->tune().autoTuneKnob.isVisible());

    panel->setTab (VoiceSettingsComponent::inputTab);
    EXPECT_TRUE (panel->input().noteOnKnob.isVisible());
    EXPECT_TRUE (panel->input().voiceBusBox.isVisible()) << "inside a host the bus is chosen here";
    EXPECT_FALSE (panel->input().autoGainToggle.isVisible()) << "auto-gain has no area on any tab";
    EXPECT_FALSE (panel->track().clarityKnob.isVisible());
}

TEST_F (VoicePanel, KnobsCarryTheirRangesSuffixesAndTooltips)
{
    struct Case
    {
        // Takes the panel as an argument, so the table can be written before a panel exists;
        // lambdas that capture nothing convert to this pointer type.
        VoiceKnob& (*knob) (VoiceSettingsComponent&);
        double minimum, maximum, step;
        const char* suffix;
        // Doubles as the label in failure messages, since it differs for each row.
        const char* tooltipStart;
    };

    const Case cases[] {
        { [] (VoiceSettingsComponent& p) -> VoiceKnob& { return p.input().gainKnob; }, -12, 48, 0.1, " dB",
          "Boosts the incoming mic signal before anything else sees it.\nLowest: " },
        { [] (VoiceSettingsComponent& p) -> VoiceKnob& { return p.input().lowCutKnob; }, 0, 200, 1, " Hz",
          "Removes everything below this frequency.\nLowest: off" },
        { [] (VoiceSettingsComponent& p) -> VoiceKnob& { return p.input().highCutKnob; }, 800, 20000, 50, "",
          "Removes everything above this frequency.\nLowest: cuts" },
        { [] (VoiceSettingsComponent& p) -> VoiceKnob& { return p.input().noteOnKnob; }, -72, -6, 0.5, " dB",
          "How loud you must be before a note STARTS." },
        { [] (VoiceSettingsComponent& p) -> VoiceKnob& { return p.input().levelWindowKnob; }, 3, 21, 1, " ms",
          "How long a slice of audio each level reading covers" },
        { [] (VoiceSettingsComponent& p) -> VoiceKnob& { return p.input().fullKnob; }, -30, 0, 1, " dB",
          "The loudest you intend to sing" },
        { [] (VoiceSettingsComponent& p) -> VoiceKnob& { return p.track().splitKnob; }, 3, 24, 1, " st",
          "How far you must jump for a new note instead of a bend." },
        { [] (VoiceSettingsComponent& p) -> VoiceKnob& { return p.track().releaseKnob; }, 0, 400, 5, " ms",
          "How long a note is held after you stop." },
        { [] (VoiceSettingsComponent& p) -> VoiceKnob& { return p.track().clarityKnob; }, 20, 70, 1, " %",
          "How much pitch confidence a frame needs" },
        { [] (VoiceSettingsComponent& p) -> VoiceKnob& { return p.track().velWindowKnob; }, 0, 60, 1, " ms",
          "How long the start of a note is watched to set its velocity." },
        { [] (VoiceSettingsComponent& p) -> VoiceKnob& { return p.tune().retuneKnob; }, 5, 400, 5, " ms",
          "How quickly a note slides to its corrected pitch." },
        { [] (VoiceSettingsComponent& p) -> VoiceKnob& { return p.tune().pitchSmoothKnob; }, 1, 13, 2, "",
          "Removes single-frame dropouts and octave blips" },
        { [] (VoiceSettingsComponent& p) -> VoiceKnob& { return p.tune().pitchLowKnob; }, 24, 96, 1, "",
          "Bottom of the range the tracker trusts." },
    };

    const auto panel = open();

    for (const auto& c : cases)
    {
        // Held as a plain Slider, because the range, step, suffix and tooltip are all read through
        // the base class.
        juce::Slider& knob = c.knob (*panel);
        EXPECT_EQ (knob.getMinimum(), c.minimum) << c.tooltipStart;
        EXPECT_EQ (knob.getMaximum(), c.maximum) << c.tooltipStart;
        EXPECT_EQ (knob.getInterval(), c.step) << c.tooltipStart;
        EXPECT_EQ (knob.getTextValueSuffix(), c.suffix) << c.tooltipStart;
        EXPECT_TRUE (knob.getTooltip().startsWith (c.tooltipStart)) << knob.getTooltip();
        // A voice knob has no text box, so the suffix and the value text checked here are what it
        // has to draw with.
        EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::NoTextBox) << "a voice knob shows its own value";
    }

    // getItemText counts from 0 while ids here start at 1: Talk (speech) is item 4 and is chosen
    // elsewhere with id 5.
    EXPECT_EQ (panel->track().styleBox.getItemText (4), "Talk (speech)");
    EXPECT_EQ (panel->track().noteEntryBox.getItemText (3), "Staccato - one per hit");
    EXPECT_EQ (panel->input().curvePresetBox.getItemText (5), "Expander / de-noise");
    EXPECT_EQ (panel->input().voiceBusBox.getItemText (1), "Bus B");
    // JUCE reserves id 0 for no selection, so the first key cannot use 0 as its id; the key list
    // starts at 100 instead.
    EXPECT_EQ (panel->tune().keyBox.getItemId (0), 100);
    EXPECT_EQ (panel->tune().scaleBox.getItemText (7), "Pent Minor");
    EXPECT_TRUE (panel->track().noteEntryBox.getTooltip().contains ("INSTANT - fires the moment it hears you"));
}

TEST_F (VoicePanel, EveryTrackAndTuneControlWritesItsTrackerSettingAtOnce)
{
    const auto panel = open();
    auto& t = tracker();

    // Percent knobs store a fraction, 60 becoming 0.6, so the comparison allows for float
    // rounding. Knobs in semitones or milliseconds store their number unchanged and are compared
    // exactly.
    panel->track().clarityKnob.setValue (60.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (t.sensitivity.load(), 0.6f);
    panel->track().breathKnob.setValue (100.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (t.breathGuard.load(), 1.0f);
    panel->track().splitKnob.setValue (12.0, juce::sendNotificationSync);
    EXPECT_EQ (t.splitInterval.load(), 12.0f);
    panel->track().velWindowKnob.setValue (30.0, juce::sendNotificationSync);
    EXPECT_EQ (t.velLookaheadMs.load(), 30.0f);
    // The stored mode is the item id minus one: ids 1 and 4 give modes 0 and 3.
    panel->track().noteEntryBox.setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (t.noteEntryMode.load(), 0);
    panel->track().noteEntryBox.setSelectedId (4, juce::sendNotificationSync);
    EXPECT_EQ (t.noteEntryMode.load(), 3);
    EXPECT_TRUE (panel->track().noteEntryBox.getTooltip().contains ("STACCATO"));
    panel->track().holdThroughConsonantsToggle.setToggleState (false, juce::sendNotificationSync);
    EXPECT_FALSE (t.offOnGateOffOnly.load());

    // Talk (speech) also switches auto-tune off; another style leaves it alone
    t.autoTuneAmount.store (0.8f);
    // Style 2 comes first as the counterexample: it changes the slew limit and leaves the 0.8
    // stored above alone, so the later 0 must come from style 5.
    panel->track().styleBox.setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (t.styleMaxSlew.load(), 200.0f);
    EXPECT_FLOAT_EQ (t.autoTuneAmount.load(), 0.8f);
    panel->track().styleBox.setSelectedId (5, juce::sendNotificationSync);
    EXPECT_EQ (t.styleMaxSlew.load(), 120.0f);
    EXPECT_FLOAT_EQ (t.styleSolidClarity.load(), 0.6f);
    EXPECT_EQ (t.autoTuneAmount.load(), 0.0f);
    // The knob has to move along with the stored amount, or the TUNE tab would show a correction
    // that is no longer applied.
    EXPECT_EQ (panel->tune().autoTuneKnob.getValue(), 0.0);
    EXPECT_EQ (editor->getVoice().voicePanelState.style, 5);

    // A tune preset sets the five correction knobs, each storing its value, and says so
    panel->tune().tunePresetBox.setSelectedId (3, juce::sendNotificationSync);
    EXPECT_EQ (t.autoTuneAmount.load(), 1.0f);
    EXPECT_EQ (t.retuneMs.load(), 5.0f);
    EXPECT_EQ (t.flexAmount.load(), 0.0f);
    EXPECT_EQ (t.humanizeAmt.load(), 0.0f);
    EXPECT_EQ (t.pitchSmoothWin.load(), 3);
    // Guards the index below: with no toast, size() - 1 would be -1.
    ASSERT_FALSE (toasts.isEmpty());
    EXPECT_EQ (toasts[toasts.size() - 1], "Hard tune loaded|Five correction knobs set. Adjust freely.");

    panel->tune().pitchLowKnob.setValue (40.0, juce::sendNotificationSync);
    EXPECT_EQ (t.rangeLo.load(), 40.0f);
    // The top of the range is 84 here, so 83 is cut to 84 - 3 = 81. The knob is set back as well,
    // so it does not show a value that was refused.
    panel->tune().pitchLowKnob.setValue (83.0, juce::sendNotificationSync);
    EXPECT_EQ (t.rangeLo.load(), 81.0f) << "three semitones below the top at most";
    EXPECT_EQ (panel->tune().pitchLowKnob.getValue(), 81.0);
    panel->tune().pitchHighKnob.setValue (60.0, juce::sendNotificationSync);
    // The rule works from the other side too: with the bottom at 81 the top cannot go below 81 + 3
    // = 84, so asking for 60 leaves 84.
    EXPECT_EQ (t.rangeHi.load(), 84.0f);
}

TEST_F (VoicePanel, InputControlsWriteTheRecorderAndKeepTheGateAndLoudnessRangeLinked)
{
    // Stored before open(), because the high-cut knob takes its first position from it.
    recorder().lpfHz.store (0.0f);
    editor->getVoice().voicePanelState.gateSame = true;
    editor->getVoice().voicePanelState.anchorQuiet = false;
    const auto panel = open();
    auto& t = tracker();
    auto& r = recorder();

    // A stored low-pass of 0 (off) shows as 20 kHz, "Off"; 19.5 kHz and above stores 0 again
    EXPECT_EQ (panel->input().highCutKnob.getValue(), 20000.0);
    EXPECT_EQ (panel->input().highCutKnob.getTextFromValue (20000.0), "Off");
    EXPECT_EQ (panel->input().highCutKnob.getTextFromValue (3500.0), "3.5k");
    EXPECT_EQ (panel->input().highCutKnob.getTextFromValue (850.0), "850");
    // Both this text and the next drop the remainder instead of rounding up: 1250 reads 1.2k, and
    // 999.9 reads 999 and not 1000.
    EXPECT_EQ (panel->input().highCutKnob.getTextFromValue (1250.0), "1.2k");
    EXPECT_EQ (panel->input().highCutKnob.getTextFromValue (999.9), "999");
    panel->input().highCutKnob.setValue (5000.0, juce::sendNotificationSync);
    EXPECT_EQ (r.lpfHz.load(), 5000.0f);
    panel->input().highCutKnob.setValue (19600.0, juce::sendNotificationSync);
    EXPECT_EQ (r.lpfHz.load(), 0.0f);

    panel->input().lowCutKnob.setValue (80.0, juce::sendNotificationSync);
    EXPECT_EQ (r.hpfHz.load(), 80.0f);
    panel->input().gainKnob.setValue (6.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (r.inputGainDb.load(), 6.0f);

    // The gate link: NOTE OFF is disabled and follows NOTE ON
    EXPECT_FALSE (panel->input().noteOffKnob.isEnabled());
    panel->input().noteOnKnob.setValue (-20.0, juce::sendNotificationSync);
    // The knob is in decibels and the tracker holds linear levels: 10^(-20/20) = 0.1, and for -40
    // dB further down 10^(-40/20) = 0.01. The conversion is not exact, hence the tolerance.
    EXPECT_NEAR (t.gateOn.load(), 0.1f, 1.0e-5f);
    EXPECT_NEAR (t.gateOff.load(), 0.1f, 1.0e-5f);
    panel->input().gateSameToggle.setToggleState (false, juce::sendNotificationSync);
    // Unlinking frees NOTE OFF and lets it take its own level. Linking again discards that level:
    // the -40 set next is overwritten by NOTE ON's -20.
    EXPECT_TRUE (panel->input().noteOffKnob.isEnabled());
    panel->input().noteOffKnob.setValue (-40.0, juce::sendNotificationSync);
    EXPECT_NEAR (t.gateOff.load(), 0.01f, 1.0e-6f);
    panel->input().gateSameToggle.setToggleState (true, juce::sendNotificationSync);
    EXPECT_EQ (panel->input().noteOffKnob.getValue(), -20.0) << "switching the link on copies NOTE ON";

    // FULL below QUIET + 6 pushes QUIET down, never below -72; the range stays 6 dB wide
    t.quietDb.store (-34.0f);
    // QUIET at -34 would be 4 dB below the new FULL of -30, less than the required 6, so it moves
    // to -30 - 6 = -36.
    panel->input().fullKnob.setValue (-30.0, juce::sendNotificationSync);
    EXPECT_EQ (t.quietDb.load(), -36.0f);
    EXPECT_EQ (t.loudDb.load(), -30.0f);

    // The anchor: QUIET rides NOTE ON, and a NOTE ON above FULL - 6 pushes FULL up (never above 0)
    panel->input().anchorQuietToggle.setToggleState (true, juce::sendNotificationSync);
    // QUIET cannot be moved by hand while anchored, since NOTE ON decides its value.
    EXPECT_FALSE (panel->input().quietKnob.isEnabled());
    EXPECT_EQ (t.quietDb.load(), -20.0f) << "QUIET follows NOTE ON at once";
    // FULL stood at -30, below the new QUIET of -20, and is raised to -20 + 6 = -14 to keep the
    // range 6 dB wide.
    EXPECT_EQ (t.loudDb.load(), -14.0f);
    panel->input().noteOnKnob.setValue (-10.0, juce::sendNotificationSync);
    EXPECT_EQ (t.loudDb.load(), -4.0f);
    EXPECT_EQ (t.quietDb.load(), -10.0f);
    // The top of NOTE ON's range: -6 + 6 = 0 lands exactly on FULL's upper limit, so the 6 dB
    // still fit.
    panel->input().noteOnKnob.setValue (-6.0, juce::sendNotificationSync);
    EXPECT_EQ (t.loudDb.load(), 0.0f);
    EXPECT_EQ (panel->input().fullKnob.getValue(), 0.0);

    panel->input().levelWindowKnob.setValue (10.0, juce::sendNotificationSync);
    EXPECT_EQ (r.levelWindowMs.load(), 10.0f);
    panel->input().curvePresetBox.setSelectedId (3, juce::sendNotificationSync);
    // The state keeps the item id itself, 3, and not an index counted from 0 as the note entry
    // mode does.
    EXPECT_EQ (editor->getVoice().voicePanelState.curvePreset, 3);
}

TEST_F (VoicePanel, ThePanelIsItsScaledSizeWithinTheDisplay)
{
    const auto panel = open();
    int width = panel->getWidth(), height = panel->getHeight();
    // The design size is 480 by 850 before scaling.
    int expectedW = juce::roundToInt (480 * panel->getUiScale()),
        expectedH = juce::roundToInt (850 * panel->getUiScale());

    // There may be no display, for example on a machine without a screen; the scaled size then
    // stands as it is.
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
    {
        expectedW = std::min (expectedW, display->userArea.getWidth() - juce::roundToInt (40 * panel->getUiScale()));
        // The margin scales with the panel. At scale 1 on a display with 800 usable pixels in
        // height, the panel is min(850, 800 - 40) = 760 high.
        expectedH = std::min (expectedH, display->userArea.getHeight() - juce::roundToInt (40 * panel->getUiScale()));
    }

    EXPECT_EQ (width, expectedW);
    EXPECT_EQ (height, expectedH);
    EXPECT_GE (panel->getUiScale(), 0.75f);
    EXPECT_LE (panel->getUiScale(), 2.5f);

    // It paints
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    panel->setTab (VoiceSettingsComponent::tuneTab);
    // Draws the panel and its children into the image without a window, so the check does not
    // depend on a screen.
    panel->paintEntireComponent (g, false);
    // The image starts out transparent, so an opaque colour two pixels from the left and bottom
    // edges shows that the background reaches the corner.
    EXPECT_EQ (image.getPixelAt (2, height - 2), juce::Colour (0xff050508));
}

TEST_F (VoicePanel, TheSettingsWindowOpensOnceAndItsCloseButtonDeletesItLater)
{
    editor->getVoice().showVoiceSettingsDialog();
    // A plain pointer kept for comparing: the second call must leave the same window in place. It
    // dangles once the message loop below has deleted the window, and is not used after that.
    auto* window = editor->getVoice().voicePanelState.voiceSettingsWindow.get();
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getName(), "Voice / Input Settings");
    EXPECT_NE (dynamic_cast<VoiceSettingsComponent*> (window->getContentComponent()), nullptr);

    editor->getVoice().showVoiceSettingsDialog();
    EXPECT_EQ (editor->getVoice().voicePanelState.voiceSettingsWindow.get(), window)
        << "brought to the front, not rebuilt";

    // The window is still running its own close callback here. Deleting it inside would destroy
    // the object whose method is executing, so the deletion is left to the message loop.
    window->closeButtonPressed();
    EXPECT_NE (editor->getVoice().voicePanelState.voiceSettingsWindow, nullptr) << "never inside its own callback";
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (editor->getVoice().voicePanelState.voiceSettingsWindow, nullptr);
}

TEST_F (VoicePanel, SwitchingVoiceInputOnInAHostStartsLiveTrackingOpensTheWindowAndHintsWithoutASender)
{
    // The sample rate has to be known before voice input starts, as the hop's length in
    // milliseconds is worked out from it.
    processor.prepareToPlay (48000.0, 512);
    editor->getVoice().switchVoiceInput (true, true);

    EXPECT_TRUE (editor->getVoice().voicePanelState.voiceEnabled);
    EXPECT_TRUE (editor->getVoice().voicePanelState.voiceInputOn);
    EXPECT_NE (editor->getVoice().voicePanelState.voiceSettingsWindow, nullptr);
    EXPECT_EQ (recorder().getPitchTracker().getHop(), 128);
    // The tracker must count the same hop as the pitch tracker that feeds it, or its timing would
    // be off.
    EXPECT_EQ (tracker().getHopSize(), 128);
    // 128 samples at 48 kHz last 128 * 1000 / 48000, about 2.67 ms.
    EXPECT_NEAR (tracker().getHopMs(), 128.0 * 1000.0 / 48000.0, 1.0e-9);
    ASSERT_FALSE (toasts.isEmpty());
    EXPECT_EQ (toasts[toasts.size() - 1], "Add Velmora Audio Send to your mic's track|Voice input reaches the plugin "
                                          "through Velmora Audio Send - set both to the same Voice bus.");

    editor->getVoice().switchVoiceInput (false, false);
    EXPECT_FALSE (editor->getVoice().voicePanelState.voiceEnabled);
    EXPECT_FALSE (editor->getVoice().voicePanelState.voiceInputOn);
    EXPECT_EQ (editor->getVoice().voicePanelState.voiceSettingsWindow, nullptr) << "switching off closes the window";
    processor.releaseResources();
}

TEST_F (VoicePanel, OutTabPrintDetailAndTimingFollowTheStoredValues)
{
    struct Spacing
    {
        int ms, id;
    };

    // The two ends of each band, checked through the box: 15 to 29 ms select id 2, 8 to 14 id 3
    // and 4 to 7 id 4. For id 1 the lower end is 30, and 45 stands for anything longer.
    for (const auto& c : { Spacing { 30, 1 }, Spacing { 45, 1 }, Spacing { 15, 2 }, Spacing { 29, 2 }, Spacing { 8, 3 },
                           Spacing { 14, 3 }, Spacing { 4, 4 }, Spacing { 7, 4 } })
    {
        editor->getVoice().voicePanelState.exprSpacingMs = c.ms;
        // The panel is a temporary that lives until the end of this statement, so each pass reads
        // the spacing stored just before it.
        EXPECT_EQ (open()->out().printDetailBox.getSelectedId(), c.id) << c.ms;
    }

    struct Step
    {
        double beats;
        const char* text;
    };

    for (const auto& c :
         { Step { 0.375, "1/16 dotted" }, Step { 0.1875, "1/32 dotted" }, Step { 0.3, "Free - switch anytime" },
           Step { 0.0, "Free - switch anytime" }, Step { 2.0 / 3.0, "1/4 triplet" } })
    {
        // Steps are counted in quarter-note beats: 1/16 is 0.25 and dotted 0.25 * 1.5 = 0.375,
        // while a 1/4 triplet is 2/3. A length that matches no entry, such as 0.3, is shown as
        // free, just like 0.
        tracker().renoteStepBeats.store (c.beats);
        EXPECT_EQ (open()->out().timingBox.getText(), c.text) << c.beats;
    }

    const auto panel = open();
    panel->out().printDetailBox.setSelectedId (3, juce::sendNotificationSync);
    // A band is written back as its lowest spacing: id 3 covers 8 to 14 ms and stores 8.
    EXPECT_EQ (editor->getVoice().voicePanelState.exprSpacingMs, 8);
    panel->out().timingBox.setSelectedId (5, juce::sendNotificationSync); // 1/2
    // A half note is two quarter-note beats.
    EXPECT_EQ (tracker().renoteStepBeats.load(), 2.0);
    panel->out().octaveSlider.setValue (-1.0, juce::sendNotificationSync);
    panel->out().semitoneSlider.setValue (7.0, juce::sendNotificationSync);
    EXPECT_EQ (tracker().octaveShift.load(), -1);
    EXPECT_EQ (tracker().semitoneShift.load(), 7);
    EXPECT_NE (panel->out().octaveSlider.getTextBoxPosition(), juce::Slider::NoTextBox)
        << "plain sliders get a text box";
}

TEST_F (VoicePanel, SwitchingToPlainNotesOnFreeTimingPicksAThirtySecondAndSixtyCents)
{
    // The starting point is MPE with free timing and a switch distance of 40 cents, so that the
    // later 60 cents and 1/32 are visible changes.
    tracker().bendPolicy.store (0);
    tracker().renoteStepBeats.store (0.0);
    tracker().renoteCents.store (40.0f);
    const auto panel = open();
    // The switch distance and the timing apply to plain notes, so both are disabled in MPE mode.
    EXPECT_FALSE (panel->out().switchAtSlider.isEnabled());
    EXPECT_FALSE (panel->out().timingBox.isEnabled());

    panel->out().notesModeBox.setSelectedId (2, juce::sendNotificationSync);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30); // the timing choice lands asynchronously
    EXPECT_EQ (tracker().bendPolicy.load(), 1);
    EXPECT_TRUE (editor->getVoice().voicePanelState.flatNotes);
    EXPECT_EQ (panel->out().timingBox.getText(), "1/32");
    // 1/32 is an eighth of a beat, 0.125. The text and the stored step are both checked because
    // the choice is posted and has to reach the box and the tracker.
    EXPECT_EQ (tracker().renoteStepBeats.load(), 0.125);
    EXPECT_EQ (tracker().renoteCents.load(), 60.0f);
    EXPECT_TRUE (panel->out().switchAtSlider.isEnabled());

    // Back to MPE: both are disabled and keep their values
    panel->out().notesModeBox.setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (tracker().bendPolicy.load(), 0);
    EXPECT_FALSE (panel->out().timingBox.isEnabled());
    EXPECT_EQ (tracker().renoteStepBeats.load(), 0.125);
}

TEST_F (VoicePanel, MonitorSwitchesMuteTheTrackerUnlessVoiceInputIsLive)
{
    auto& state = editor->getVoice().voicePanelState;
    // With neither live input nor recording on, building the panel already has to mute the
    // tracker.
    state.voiceInputOn = false;
    state.voiceRecordOn = false;
    const auto panel = open();
    EXPECT_TRUE (tracker().muteNotes.load()) << "no live preview: nothing sounds";
    EXPECT_TRUE (tracker().muteTriggerNotes.load());

    state.voiceInputOn = true;
    // Writing the state directly tells the panel nothing, so the mutes have to be worked out again
    // by hand.
    panel->applyMonitorSwitches();
    EXPECT_FALSE (tracker().muteNotes.load());
    EXPECT_FALSE (tracker().muteRoutes.load());

    // The second switch is expression: it mutes the routes and leaves the notes sounding.
    panel->out().monitorToggles[1].setToggleState (false, juce::sendNotificationSync);
    EXPECT_FALSE (state.monExpr);
    EXPECT_TRUE (tracker().muteRoutes.load());
    EXPECT_FALSE (tracker().muteNotes.load());

    // Listening for a key mutes the notes although voice input is live and the notes' own monitor
    // switch has not been touched. Sound hits are not part of it.
    panel->out().setKeyDetectListening (true);
    EXPECT_TRUE (tracker().muteNotes.load()) << "key detection listens without playing";
    EXPECT_FALSE (tracker().muteTriggerNotes.load());

    panel->out().recordNotesToggle.setToggleState (false, juce::sendNotificationSync);
    EXPECT_FALSE (state.recNotes);
    EXPECT_TRUE (state.overdub);
}

TEST_F (VoicePanel, RouteControlsStoreTheirSwitchSmoothingAndTarget)
{
    // Stored before the panel opens: a controller number missing from the list makes the box fall
    // back to CC76.
    tracker().growlTarget.store (20); // not in the list
    const auto panel = open();

    EXPECT_EQ (panel->routes().routeTargetBox (6).getText(), "CC76");
    // Item ids and stored targets are not the same numbers: item 1 stores -1, item 2 stores 74 and
    // item 10 stores 76.
    panel->routes().routeTargetBox (6).setSelectedId (1, juce::sendNotificationSync);
    EXPECT_EQ (tracker().growlTarget.load(), -1);
    panel->routes().routeTargetBox (6).setSelectedId (2, juce::sendNotificationSync);
    EXPECT_EQ (tracker().growlTarget.load(), 74);
    panel->routes().routeTargetBox (6).setSelectedId (10, juce::sendNotificationSync);
    EXPECT_EQ (tracker().growlTarget.load(), 76);
    EXPECT_EQ (VoicePanelRoutesTab::routeTargetForItem (0), 76);
    // routeTargetBox takes a route number, while routeTargetBoxes is ordered by position, so the
    // two must not be mixed up: route 2 sits at index 4.
    EXPECT_EQ (&panel->routes().routeTargetBox (2), &panel->routes().routeTargetBoxes[4]) << "JAW's box is the fifth";
    EXPECT_EQ (panel->routes().routeTargetBox (4).getText(), "CC2 Breath") << "NOISE sends CC2 by default";

    panel->routes().jawRouteToggle.setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (tracker().jawRouteOn.load());
    // Switching a route on also selects it.
    EXPECT_EQ (panel->routes().getSelectedRoute(), 2);

    panel->routes().punchDecayKnob.setValue (50.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (tracker().punchSmooth.load(), 0.5f);
    EXPECT_EQ (panel->routes().routeSmoothLabels[10].getText(), "Decay");
    EXPECT_EQ (panel->routes().routeSmoothLabels[0].getText(), "Smooth");
    EXPECT_TRUE (panel->routes().pressureRouteToggle.getTooltip().startsWith ("Loudness (dB-mapped)"));

    // Setting the text with false sends no change message, so the handler is called by hand. The 9
    // is limited to 4, and the field is rewritten to show what was stored.
    panel->routes().formantScaleEditor.setText ("9", false);
    panel->routes().applyFormantScaleText();
    EXPECT_EQ (tracker().formantScale.load(), 4.0f);
    EXPECT_EQ (panel->routes().formantScaleEditor.getText(), "4.00");

    panel->routes().vowelLockKnob.setValue (30.0, juce::sendNotificationSync);
    // This knob writes to the pitch tracker inside the recorder, not to the voice tracker that
    // most route controls use.
    EXPECT_FLOAT_EQ (recorder().getPitchTracker().templateLock.load(), 0.3f);
    panel->routes().dynamicsKnob.setValue (25.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (tracker().loudPeakMix.load(), 0.25f);
}

TEST_F (VoicePanel, ThePreviewSwitchesSwitchVoiceInputAndKeepTheEditorsFlags)
{
    // Live preview starts tracking, which needs the sample rate set here.
    processor.prepareToPlay (48000.0, 512);
    const auto panel = open();
    EXPECT_FALSE (panel->livePreviewToggle.getToggleState());
    EXPECT_TRUE (tracker().muteNotes.load()) << "no notes while voice input is off";

    panel->livePreviewToggle.setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (editor->getVoice().voicePanelState.voiceInputOn);
    EXPECT_EQ (recorder().getPitchTracker().getHop(), 128);
    EXPECT_FALSE (tracker().muteNotes.load()) << "the preview plays the voice's notes, not only its bends";
    EXPECT_FALSE (tracker().muteRoutes.load());

    panel->recordOnPlayToggle.setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (editor->getVoice().voicePanelState.voiceRecordOn);
    panel->previewDuringPlaybackToggle.setToggleState (false, juce::sendNotificationSync);
    EXPECT_FALSE (editor->getVoice().voicePanelState.previewPlayback);

    panel->livePreviewToggle.setToggleState (false, juce::sendNotificationSync);
    EXPECT_FALSE (editor->getVoice().voicePanelState.voiceInputOn);
    // Record on play was switched on above, but turning the live preview off mutes the notes all
    // the same.
    EXPECT_TRUE (tracker().muteNotes.load());
    processor.releaseResources();
}

TEST_F (VoicePanel, RouteRowsAndSpacingsTravelWithTheProcessorsRouteTexts)
{
    editor->getVoice().setRouteSlotsFromText ("2, 2,11,0");
    // Of "2, 2,11,0" the second 2 is dropped as a duplicate and 11 as out of range, since there
    // are eleven routes numbered from 0. The order of the rest is kept.
    EXPECT_EQ (editor->getVoice().voicePanelState.routeSlots, (std::vector<int> { 2, 0 }));
    EXPECT_EQ (processor.getVoiceInput().getVoiceRouteSlots(), "2,0");
    EXPECT_EQ (editor->getVoice().routeSlotsText(), "2,0");

    // A state restore brings them back, the spacings unclamped and the rest unchanged
    editor->getVoice().voicePanelState.routeSpacingMs.fill (15);
    processor.getVoiceInput().setRouteTexts ("5,1", "4,0,80");
    editor->getVoice().restoreVoicePanelState();
    EXPECT_EQ (editor->getVoice().voicePanelState.routeSlots, (std::vector<int> { 5, 1 }));
    EXPECT_EQ (editor->getVoice().voicePanelState.routeSpacingMs[0], 4);
    EXPECT_EQ (editor->getVoice().voicePanelState.routeSpacingMs[1], 0);
    EXPECT_EQ (editor->getVoice().voicePanelState.routeSpacingMs[2], 80);
    EXPECT_EQ (editor->getVoice().voicePanelState.routeSpacingMs[3], 15);

    editor->getVoice().updateVoiceSettingsStrings();
    // One number for each of the eleven routes: the three restored ones, then the 15s that were
    // already there.
    EXPECT_EQ (processor.getVoiceInput().getVoiceRouteSpacing(), "4,0,80,15,15,15,15,15,15,15,15");

    // With the window open, a restore rebuilds its panel
    editor->getVoice().showVoiceSettingsDialog();
    // Kept for comparing addresses only; the rebuild replaces this panel, so it must not be used
    // afterwards.
    auto* before = editor->getVoice().voicePanelState.voiceSettingsWindow->getContentComponent();
    editor->getVoice().restoreVoicePanelState();
    EXPECT_NE (editor->getVoice().voicePanelState.voiceSettingsWindow->getContentComponent(), before);
}

TEST_F (VoicePanel, TheTuneBindChoosesWhatSwitchesAutoTuneAndLearnsAMidiKey)
{
    auto& control = processor.getVoiceInput().getControlNote();
    // A learn is pending before the panel opens. If filling the bind box ran its handler, "Always
    // on" would cancel the learn and the check below would notice.
    control.startControlNoteLearn();
    const auto panel = open();
    auto& tune = panel->tune();
    EXPECT_EQ (tune.tuneBindBox.getSelectedId(), 1);
    EXPECT_FALSE (tune.tuneBindLearnButton.isEnabled());
    EXPECT_TRUE (control.isLearningControlNote()) << "opening the panel changes no stored bind";
    EXPECT_FALSE (editor->getVoice().voicePanelState.tuneTriggerChanged);

    struct Case
    {
        int id, trigger;
        bool hold, learnEnabled;
        VoiceControlNote::Mode mode;
    };

    // Ids 2 and 3 both use a MIDI key, trigger 0, and differ in the control note's mode, while ids
    // 4 and 5 share trigger 1 and differ in tuneHold. Id 3 comes first, so the next row also shows
    // the mode going back from toggles to holds.
    const Case cases[] {
        { 3, 0, true, true, VoiceControlNote::Mode::toggles }, { 2, 0, true, true, VoiceControlNote::Mode::holds },
        { 5, 1, false, false, VoiceControlNote::Mode::holds }, { 4, 1, true, false, VoiceControlNote::Mode::holds },
        { 6, 2, true, false, VoiceControlNote::Mode::holds },  { 7, 3, true, false, VoiceControlNote::Mode::holds },
    };

    for (const auto& c : cases)
    {
        tune.tuneBindBox.setSelectedId (c.id, juce::sendNotificationSync);
        EXPECT_EQ (editor->getVoice().voicePanelState.tuneTrigger, c.trigger) << c.id;
        EXPECT_EQ (editor->getVoice().voicePanelState.tuneHold, c.hold) << c.id;
        EXPECT_EQ (tune.tuneBindLearnButton.isEnabled(), c.learnEnabled) << c.id;
        EXPECT_EQ (control.getControlNoteMode(), c.mode) << c.id;
    }

    EXPECT_TRUE (editor->getVoice().voicePanelState.tuneTriggerChanged);

    // Learning a key, then "Always on" forgets it and cancels a pending learn
    control.clearControlNote();
    tune.tuneBindBox.setSelectedId (2, juce::sendNotificationSync);
    // Choosing the MIDI key bind does not start learning by itself; that takes a click on the
    // learn button.
    EXPECT_FALSE (control.isLearningControlNote());
    tune.tuneBindLearnButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_TRUE (control.isLearningControlNote());
    tune.tuneBindBox.setSelectedId (1, juce::sendNotificationSync);
    EXPECT_FALSE (control.isLearningControlNote());
    // -1 means no key here, and the same number in tuneTrigger means that nothing switches
    // auto-tune.
    EXPECT_EQ (control.getControlNote(), -1);
    EXPECT_EQ (editor->getVoice().voicePanelState.tuneTrigger, -1);
}

TEST_F (VoicePanel, EverySwitchOfTheRoutesOutAndTrackTabsWritesItsOwnFlagBothWays)
{
    const auto panel = open();
    auto& t = tracker();
    auto& state = editor->getVoice().voicePanelState;

    struct Case
    {
        const char* what;
        juce::Button& toggle;
        // The lambdas capture t and state by reference and toggle refers into the panel, so the
        // table must not outlive these locals.
        std::function<bool()> flag;
    };

    const Case cases[] = {
        { "noise invert", panel->routes().noiseInvertToggle, [&] { return t.noiseInvert.load(); } },
        { "keep in key", panel->out().keepInKeyToggle, [&] { return t.noteSnapKey.load(); } },
        { "legato switches", panel->out().legatoSwitchToggle, [&] { return t.renoteLegato.load(); } },
        { "14-bit", panel->out().cc14BitToggle, [&] { return t.cc14bit.load(); } },
        { "voiceless starts notes", panel->track().voicelessStartsNotesToggle,
          [&] { return t.noiseStartsNotes.load(); } },
        { "record notes", panel->out().recordNotesToggle, [&] { return state.recNotes; } },
        { "record expression", panel->out().recordExpressionToggle, [&] { return state.recExpr; } },
        { "record sound hits", panel->out().recordSoundHitsToggle, [&] { return state.recTrigs; } },
        { "live trace", panel->out().liveTraceToggle, [&] { return state.voiceTrace; } },
        { "plain notes", panel->out().plainNotesToggle, [&] { return state.flatNotes; } },
        { "spectrogram", panel->out().spectrogramToggle, [&] { return state.scan; } },
    };

    for (const auto& c : cases)
    {
        // Adds the switch's name to a failure, since the check inside the loop is the same line
        // for every row.
        SCOPED_TRACE (c.what);

        // Both values are read before the loop starts: first the opposite of the present state,
        // then the present state. Each step is therefore a real change, which JUCE needs in order
        // to notify, and the switch ends as it began.
        for (const bool on : { ! c.toggle.getToggleState(), c.toggle.getToggleState() })
        {
            c.toggle.setToggleState (on, juce::sendNotificationSync);
            EXPECT_EQ (c.flag(), on);
        }
    }

    // Recording notes off is the overdub
    panel->out().recordNotesToggle.setToggleState (false, juce::sendNotificationSync);
    EXPECT_TRUE (state.overdub);

    panel->out().velocitySourceBox.setSelectedId (3, juce::sendNotificationSync);
    // Stored as the item id minus one, so id 3 gives source 2.
    EXPECT_EQ (t.velSource.load(), 2);
    panel->routes().vowelTuneKnob.setValue (40.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (t.vowelTune.load(), 0.4f);
}
