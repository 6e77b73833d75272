/*
 * Checks the source line of the voice panel (microphone or file, play, print, monitor) along with
 * the curve pads and the key, polish and record settings, by working the widgets and reading the
 * recorder, the tracker and the panel state. The recorder and tracker belong to the processor and
 * outlive a panel or an editor, so tests write their flags first, then build a panel that has to
 * show them. Clicks are posted and need the dispatch loop; synchronous box, knob and toggle
 * changes do not. The curve pad is also tested alone, without an editor.
 */
#include "engine/settings/AppSettings.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/voice/VoiceInput.h"
#include "ui/editor/shell/EditorTestSupport.h"
#include "ui/editor/voicepanel/VoiceCommands.h"
#include "ui/editor/voicepanel/VoiceSettingsComponent.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
struct VoicePanelSource : editortest::EditorFixture
{
    InputRecorder& recorder() { return processor.getVoiceInput().getRecorder(); }
    VoiceTracker& tracker() { return processor.getVoiceInput().getTracker(); }

    std::unique_ptr<VoiceSettingsComponent> open() { return std::make_unique<VoiceSettingsComponent> (*editor); }

    // Gives the colour as a plain 0xAARRGGBB number, which compares directly with hex values and
    // with the strip's colour constants.
    static juce::uint32 buttonColour (const juce::Button& b)
    {
        return b.findColour (juce::TextButton::buttonColourId).getARGB();
    }
};
} // namespace

// Looks at a freshly opened panel with no source pressed, so these are the texts and colours the
// constructor leaves.
TEST_F (VoicePanelSource, TheSourceLineButtonsCarryTheirTextsTooltipsAndColours)
{
    const auto panel = open();
    auto& src = panel->source();

    struct Case
    {
        juce::Button& button;
        const char* text;
        const char* tooltipStart;
    };

    const Case cases[] {
        { src.micSourceButton, "MIC", "Live microphone input (default)." },
        { src.fileSourceButton, "FILE", "Feed an audio file through the same chain" },
        { src.printFileButton, "PRINT to notes", "Render the ENTIRE file" },
        { src.takeTrashButton, "Trash",
          "Move this take to the Trash (recoverable). The spectrogram already loaded on the roll is unaffected." },
        { src.filePlayButton, "", "Play/pause the file through the chain." },
        { src.inputDeviceButton, "No mic detected - click to select", "Click to change the input device / mic" },
    };

    // Only the start of a tooltip is pinned, so text may be added at its end without touching the
    // table.
    for (const auto& c : cases)
    {
        EXPECT_EQ (c.button.getButtonText(), c.text);
        EXPECT_TRUE (c.button.getTooltip().startsWith (c.tooltipStart)) << c.button.getTooltip();
    }

    EXPECT_EQ (src.takeTrashButton.findColour (juce::TextButton::textColourOffId).getARGB(), 0xfff87171u);
    EXPECT_EQ (buttonColour (src.printFileButton), 0xff166534u);
    EXPECT_EQ (src.filePlayButton.getGlyph(), (int) GlyphButton::play);
    EXPECT_FALSE (src.hiddenToggle.isVisible());
    EXPECT_FALSE (src.spareInfoLabel.isVisible());
    EXPECT_FALSE (src.spareHintLabel.isVisible());
}

// Runs the four combinations of old and new source. The file keeps playing only where the two are
// equal.
TEST_F (VoicePanelSource, ChoosingTheSourceStopsTheFileOnlyOnAChangeAndShowsWhatThatSourceNeeds)
{
    struct Case
    {
        bool wasFile, toFile, playingAfter;
    };

    const Case cases[] {
        { false, true, false }, // a change stops the file
        { true, false, false },
        { true, true, true }, // pressing the chosen source again leaves it playing
        { false, false, true },
    };

    for (const auto& c : cases)
    {
        // Stored before the panel is built, so the panel comes up already showing this source and
        // the click is either a real change or a repeat.
        recorder().fileInputMode.store (c.wasFile);
        const auto panel = open();
        // Without a size the layout would leave the controls with empty bounds, and the check on
        // the bus box below depends on its bounds.
        panel->setBounds (0, 0, 480, 850);
        auto& src = panel->source();
        // Set after the panel is open and right before the click, so that a stopped file can only
        // be the work of the click.
        recorder().filePlaying.store (true);

        (c.toFile ? src.fileSourceButton : src.micSourceButton).triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

        EXPECT_EQ (recorder().fileInputMode.load(), c.toFile);
        EXPECT_EQ (recorder().filePlaying.load(), c.playingAfter) << c.wasFile << c.toFile;
        EXPECT_EQ (buttonColour (src.fileSourceButton),
                   c.toFile ? VoicePanelSourceStrip::chosenColour : VoicePanelSourceStrip::otherColour);
        EXPECT_EQ (buttonColour (src.micSourceButton),
                   c.toFile ? VoicePanelSourceStrip::otherColour : VoicePanelSourceStrip::chosenColour);
        // isVisible reports the component's own flag, so it can be tested although the panel is
        // never put on screen.
        EXPECT_EQ (src.filePlayButton.isVisible(), c.toFile);
        EXPECT_EQ (src.fileNameLabel.isVisible(), c.toFile);
        EXPECT_EQ (src.printFileButton.isVisible(), c.toFile);
        EXPECT_FALSE (src.printFileButton.isEnabled()) << "no file is loaded";
        EXPECT_TRUE (src.monitorButton.isVisible());
        // The bus box takes up room only for the microphone; in file mode it is expected to have
        // empty bounds.
        EXPECT_EQ (panel->input().voiceBusBox.getBounds().isEmpty(), c.toFile)
            << "inside a host the microphone's bus is chosen on the source line";
        EXPECT_FALSE (src.inputDeviceButton.isVisible()) << "a host has no device of ours";
        EXPECT_FALSE (panel->roundTrip().roundTripButton.isVisible());
    }
}

// The two flags have opposite senses. monitorInput true means heard, while fileMonitorMuted true
// means silent, so the lit state equals the flag for the microphone and its inverse for the file.
TEST_F (VoicePanelSource, TheMonitorButtonFlipsWhatItsSourceHearsAndLightsWhileSomethingIsHeard)
{
    struct Case
    {
        bool file;
        // A reference to the live atomic, so each row names the flag that its source should flip.
        std::atomic<bool>& flag;
        bool before, litAfter;
    };

    // Third row traced: the file is not muted, the click mutes it, nothing is heard any more and
    // the light goes out.
    const Case cases[] {
        { false, recorder().monitorInput, false, true },
        { false, recorder().monitorInput, true, false },
        { true, recorder().fileMonitorMuted, false, false },
        { true, recorder().fileMonitorMuted, true, true },
    };

    for (const auto& c : cases)
    {
        recorder().fileInputMode.store (c.file);
        // Both flags are cleared before the row sets its own, so nothing carries over from the row
        // before and the other flag is known to be false at the end.
        recorder().monitorInput.store (false);
        recorder().fileMonitorMuted.store (false);
        c.flag.store (c.before);
        const auto panel = open();
        auto& monitor = panel->source().monitorButton;
        EXPECT_TRUE (monitor.getTooltip().startsWith (c.file ? "Monitor the file's own audio"
                                                             : "Hear your own processed mic in the output."));

        monitor.triggerClick();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

        EXPECT_EQ (c.flag.load(), ! c.before);
        EXPECT_EQ (buttonColour (monitor),
                   c.litAfter ? VoicePanelSourceStrip::monitorOnColour : VoicePanelSourceStrip::monitorOffColour);
        // Looks at the flag that does not belong to the row's source; it was cleared above and
        // must still be false.
        EXPECT_FALSE (c.file ? recorder().monitorInput.load() : recorder().fileMonitorMuted.load())
            << "the other source's flag stays";
    }
}

// Play writes the recorder's flag directly, whereas print only calls the printFile function that
// the owner of the strip installs.
TEST_F (VoicePanelSource, PlayFlipsTheFileAndPrintAsksItsHook)
{
    recorder().fileInputMode.store (true);
    recorder().filePlaying.store (false);
    const auto panel = open();
    auto& src = panel->source();
    int prints = 0;
    src.printFile = [&prints] { ++prints; };

    src.filePlayButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_TRUE (recorder().filePlaying.load());
    EXPECT_EQ (src.filePlayButton.getGlyph(), (int) GlyphButton::pauseBars);

    src.filePlayButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_FALSE (recorder().filePlaying.load());
    EXPECT_EQ (src.filePlayButton.getGlyph(), (int) GlyphButton::play);

    // No file is loaded, so the button is disabled, and JUCE drops a triggered click on a disabled
    // button. It is enabled by hand to reach the hook.
    src.printFileButton.setEnabled (true);
    src.printFileButton.triggerClick();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (prints, 1);
}

// Filling widgets with their first values can fire their change handlers. With the four flags true
// beforehand, a handler that wrote back a default would be caught here.
TEST_F (VoicePanelSource, BuildingThePanelChangesNoSourceFlag)
{
    recorder().fileInputMode.store (true);
    recorder().filePlaying.store (true);
    recorder().monitorInput.store (true);
    recorder().fileMonitorMuted.store (true);
    const auto panel = open();
    EXPECT_TRUE (recorder().fileInputMode.load());
    EXPECT_TRUE (recorder().filePlaying.load());
    EXPECT_TRUE (recorder().monitorInput.load());
    EXPECT_TRUE (recorder().fileMonitorMuted.load());
    EXPECT_EQ (panel->source().filePlayButton.getGlyph(), (int) GlyphButton::pauseBars);
}

TEST_F (VoicePanelSource, PolishPrintedNotesIsTheSavedApplicationSetting)
{
    // Written before the panel opens, because the toggle takes its first state from this setting
    // and not from the editor's state.
    getAppSettings().setBool ("voicePolishPass", false);
    const auto panel = open();
    auto& polish = panel->out().polishToggle;
    EXPECT_EQ (polish.getButtonText(), "Polish printed notes");
    EXPECT_FALSE (polish.getToggleState());

    polish.setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (getAppSettings().getBool ("voicePolishPass"));
    // The toggle sits on the output page, so that page has to be chosen before it is visible and
    // has bounds.
    panel->setTab (VoiceSettingsComponent::outTab);
    EXPECT_TRUE (polish.isVisible());
    EXPECT_FALSE (polish.getBounds().isEmpty());
}

// The mask has one bit for each semitone above the root, not above C. Major is 0xab5, with bits 0,
// 2, 4, 5, 7, 9 and 11 set, and it would be the same number for another key.
TEST_F (VoicePanelSource, AChosenKeyAndScaleBecomeWhatTheTrackerCorrectsTowards)
{
    struct Case
    {
        int key, scale;
        int scaleSel, root;
        std::uint16_t mask;
    };

    // The root is the key id minus 1, so id 10 gives 9, which is A. The chromatic row is the
    // exception: its root is 0 although key 3 was chosen, since with twelve bits set the root
    // makes no difference.
    const Case cases[] {
        { 1, 2, 2, 0, 0xab5 }, // C major
        { 10, 3, 3, 9, 0x5ad }, // A minor
        { 3, 1, 0, 0, 0x0fff }, // chromatic: every pitch class from C
        { 8, 7, 7, 7, 0x295 }, // G major pentatonic
        { 5, 4, 4, 4, 0x9ad }, // E harmonic minor
    };

    for (const auto& c : cases)
    {
        const auto panel = open();
        auto& tune = panel->tune();
        // Set silently, so the key change on the next line is the single event that applies both
        // boxes.
        tune.scaleBox.setSelectedId (c.scale, juce::dontSendNotification);
        // A ComboBox does not notify when the id stays the same, so neighbouring rows use
        // different keys.
        tune.keyBox.setSelectedId (c.key, juce::sendNotificationSync);

        EXPECT_EQ (editor->getVoice().voicePanelState.keyChoice, c.key);
        EXPECT_EQ (editor->getVoice().voicePanelState.scaleSel, c.scaleSel) << c.key << "/" << c.scale;
        EXPECT_EQ (tracker().tuneRoot.load(), c.root);
        EXPECT_EQ (tracker().tuneScaleMask.load(), c.mask) << c.key << "/" << c.scale;
    }

    const auto panel = open();
    // A pattern that matches none of the scales above. Finding it unchanged shows that choosing
    // Roll writes no mask of its own.
    tracker().tuneScaleMask.store (0x0123);
    panel->tune().keyBox.setSelectedId (100, juce::sendNotificationSync);
    EXPECT_EQ (editor->getVoice().voicePanelState.scaleSel, 1) << "Roll follows the piano roll";
    EXPECT_EQ (tracker().tuneScaleMask.load(), 0x0123) << "the roll's key reaches the tracker from the editor";
}

// Compares two ways to the same flag: the panel's toggle sets voiceRecordOn and nothing else,
// while setVoiceRecordOn(true) also turns on voice and its input.
TEST_F (VoicePanelSource, VoiceRecordSwitchesVoiceOnFirstWhileRecordTakesOnPlayOnlyKeepsTheFlag)
{
    auto& state = editor->getVoice().voicePanelState;
    const auto panel = open();

    panel->recordOnPlayToggle.setToggleState (true, juce::sendNotificationSync);
    EXPECT_TRUE (state.voiceRecordOn);
    EXPECT_FALSE (state.voiceEnabled) << "the panel's switch leaves voice input as it is";

    panel->recordOnPlayToggle.setToggleState (false, juce::sendNotificationSync);
    EXPECT_FALSE (state.voiceRecordOn);

    editor->getVoice().setVoiceRecordOn (true);
    EXPECT_TRUE (state.voiceRecordOn);
    EXPECT_TRUE (state.voiceEnabled);
    EXPECT_TRUE (state.voiceInputOn);

    editor->getVoice().setVoiceRecordOn (false);
    EXPECT_FALSE (state.voiceRecordOn);
    EXPECT_TRUE (state.voiceEnabled) << "voice stays on";
}

// Covers the shape of one segment first, then the table and the lookup built from several
// segments.
TEST (VoiceCurvePad, BendShapesTheSegmentAndEvaluateWalksTheSegments)
{
    struct Case
    {
        float t, bend, expected;
    };

    // A positive bend raises t to the power k, so 0.5 becomes 0.5^4 = 0.0625. A negative bend
    // mirrors that to 1 - 0.5^4 = 0.9375. The ends 0 and 1 stay fixed whatever the bend, so
    // neighbouring segments still meet.
    const Case shapes[] {
        { 0.5f, 0.0f, 0.5f },     { 0.5f, 0.0005f, 0.5f }, // below 0.001 the segment stays straight
        { 0.5f, 1.0f, 0.0625f }, // k = 4: starts slowly
        { 0.5f, -1.0f, 0.9375f }, // starts quickly
        { 0.0f, 0.7f, 0.0f },     { 1.0f, -0.7f, 1.0f },
    };

    for (const auto& c : shapes)
        EXPECT_NEAR (VoiceSettingsComponent::bendShape (c.t, c.bend), c.expected, 1.0e-5f) << c.t << " " << c.bend;

    VoiceSettingsComponent::CurvePad pad;
    const float xs[5] { 0.0f, 0.125f, 0.5f, 0.75f, 1.0f };
    const float ys[5] { 0.0f, 0.0f, 0.58f, 0.88f, 0.97f };
    std::vector<float> table;
    // Installed before setPoints, since the table is handed out at the moment the points change.
    pad.onCurveChanged = [&table] (const float* values, int n) { table.assign (values, values + n); };
    pad.setPoints (xs, ys);

    // 33 entries cover 0 to 1 in steps of 1/32, so entry i belongs to x = i/32: entry 4 is 0.125,
    // entry 16 is 0.5 and entry 28 is 0.875, halfway between the last two points.
    ASSERT_EQ (table.size(), 33u);
    EXPECT_FLOAT_EQ (table[0], 0.0f);
    EXPECT_FLOAT_EQ (table[4], 0.0f) << "x 0.125 is still on the flat first segment";
    EXPECT_NEAR (table[16], 0.58f, 1.0e-6f);
    EXPECT_NEAR (table[28], 0.925f, 1.0e-5f) << "halfway from 0.88 to 0.97";
    EXPECT_FLOAT_EQ (table[32], 0.97f);
    // Outside 0 to 1 the curve holds the value of its nearest end point instead of extrapolating.
    EXPECT_FLOAT_EQ (pad.evaluate (-1.0f), 0.0f);
    EXPECT_FLOAT_EQ (pad.evaluate (2.0f), 0.97f);
}

// Binding works in two directions. A usable record is loaded into the pad and published, while one
// with too few points is overwritten with the pad's own shape.
TEST (VoiceCurvePad, ABoundListKeepsTheShapeAndAStoredShapeComesBack)
{
    VoiceSettingsComponent::CurvePad pad;
    int published = 0;
    pad.onCurveChanged = [&published] (const float*, int) { ++published; };

    std::vector<CurvePadPoint> empty;
    pad.bindPoints (&empty);
    EXPECT_EQ (empty.size(), 5u) << "an empty record takes the pad's shape";
    EXPECT_EQ (published, 0) << "and nothing is published";

    std::vector<CurvePadPoint> stored { { 0.0f, 0.2f, 0.0f }, { 1.0f, 0.6f, 0.0f } };
    pad.bindPoints (&stored);
    EXPECT_EQ (published, 1);
    // Straight line from 0.2 to 0.6, so the middle is 0.4.
    EXPECT_FLOAT_EQ (pad.evaluate (0.5f), 0.4f);

    pad.resetToDefault();
    // The pad writes through the pointer it was given, so a bound record has to stay alive and in
    // place for as long as the pad may change.
    EXPECT_EQ (stored.size(), 5u) << "every change is mirrored into the bound record";

    std::vector<CurvePadPoint> broken { { 0.5f, 0.5f, 0.0f } };
    pad.bindPoints (&broken);
    EXPECT_EQ (pad.getPoints().size(), 5u) << "a record with one point is not a curve: the pad keeps its own";
    // The short record is repaired as well, and from now on it is the one that follows the pad.
    EXPECT_EQ (broken.size(), 5u);
}

// Record 0 is the input curve and the route curves follow it, so route r is kept in curves[r + 1]:
// the record written at 7 is looked up as route 6.
TEST_F (VoicePanelSource, CurvePresetsShapeTheInputCurveAndStoredRouteCurvesReachTheTracker)
{
    auto& curves = editor->getVoice().voicePanelState.curves;
    // Stored before the panel opens, because building the panel is what sends the route curves to
    // the tracker.
    curves[7] = { { 0.0f, 1.0f, 0.0f }, { 1.0f, 0.0f, 0.0f } }; // Growl: upside down
    const auto panel = open();

    // The line falls from 1 to 0, so 0.25 maps to 0.75. An untouched route would give 0.25, far
    // outside the tolerance.
    EXPECT_NEAR (tracker().getRoutes().lookUpCurve (6, 0.25f), 0.75f, 0.02f) << "GROWL's stored curve";
    EXPECT_NEAR (tracker().getRoutes().lookUpCurve (5, 0.25f), 0.25f, 0.02f) << "PITCH keeps the straight line";
    EXPECT_EQ (curves[6].size(), 5u) << "an empty record is filled from its pad";

    panel->input().curvePresetBox.setSelectedId (3, juce::sendNotificationSync); // S-Curve
    EXPECT_EQ (editor->getVoice().voicePanelState.curvePreset, 3);
    ASSERT_EQ (curves[0].size(), 5u);
    EXPECT_FLOAT_EQ (curves[0][1].y, 0.1f);
    EXPECT_FLOAT_EQ (curves[0][3].y, 0.9f);

    // The gate markers read and move the note gate
    auto& pad = panel->inputCurvePad;
    // The gate is kept as a linear level and the marker runs over 60 dB from -60 to 0, so 0.1 is
    // -20 dB and sits at (-20 + 60) / 60, about 0.667.
    tracker().gateOn.store (0.1f); // -20 dB
    EXPECT_NEAR (pad.getThreshold (0), 40.0f / 60.0f, 1.0e-4f);
    // The way back: marker 1 is the lower, note-off gate, and 0.5 means -30 dB, which the tracker
    // stores as 10^(-30/20), about 0.0316.
    pad.setThreshold (1, 0.5f);
    EXPECT_NEAR (panel->input().noteOffKnob.getValue(), -30.0, 0.1);
    EXPECT_NEAR (tracker().gateOff.load(), std::pow (10.0f, -30.0f / 20.0f), 1.0e-4f);
}

// The route switches live in the tracker and survive the editor, so a new editor has to rebuild
// its list of rows from them.
TEST_F (VoicePanelSource, AReopenedEditorShowsTheSwitchedOnRoutesAsRows)
{
    auto& t = tracker();
    // Switched off explicitly so that it adds no row of its own to the expected three.
    t.pressureEnabled.store (false);
    t.slideFromBrightness.store (true);
    t.growlRouteOn.store (true);
    t.punchRouteOn.store (true);
    // The old editor is destroyed first. Assigning alone would build the new one while the old one
    // still existed.
    editor.reset();
    editor = std::make_unique<VelmoraAudioProcessorEditor> (processor);

    EXPECT_EQ (editor->getVoice().voicePanelState.routeSlots, (std::vector<int> { 1, 6, 10 }));

    t.slideFromBrightness.store (false);
    t.growlRouteOn.store (false);
    t.punchRouteOn.store (false);
    editor.reset();
    editor = std::make_unique<VelmoraAudioProcessorEditor> (processor);
    EXPECT_TRUE (editor->getVoice().voicePanelState.routeSlots.empty());
}

TEST_F (VoicePanelSource, TheHostedSynthsLatencyIsZeroWhileNoneIsLoaded)
{
    // Makes sure the precondition holds: with no plugin instance the latency query has to answer 0
    // and not reach through a null pointer.
    ASSERT_EQ (processor.getSoundSources().getSynthHost().getPluginInstance(), nullptr);
    EXPECT_EQ (editor->getVoice().getHostedSynthLatencySamples(), 0);
}
