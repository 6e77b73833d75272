// The MIDI Settings dialog on its own: what each tab draws, which clicks reach which callback, tab switching,
// scrolling, and every way out.

#include "ui/midi/RoutingDialog.h"
#include "engine/settings/AppSettings.h"
#include "support/GuiTestHelpers.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
using Area = RoutingDialog::Area;

// The left button is added to whatever modifiers are passed, so a shift click is still a left
// click. The wheel tests use the same event just for its position.
juce::MouseEvent clickAt (juce::Component& c, juce::Point<float> p, juce::ModifierKeys mods = {})
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p,
                             mods.withFlags (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &c,
                             &c, now, p, now, 1, false);
}

// Each callback writes a short text into one list, so comparing that list checks at once which
// callbacks ran, in what order, how often and with what value. Closing has its own counter and
// does not show up in the list.
class RoutingDialogTest : public ::testing::Test
{
protected:
    RoutingDialog dialog;
    juce::StringArray calls;
    int closes = 0;

    void SetUp() override
    {
        // The reset comes first, so that the scale is set on the settings the test will then use.
        AppSettings::resetInstanceForTests();
        getAppSettings().scale().setUiScalePercent (100);
        dialog.setSize (1000, 900);
        dialog.onSettingsChanged = [this] { calls.add ("settings"); };
        dialog.onBaseNoteChosen = [this] (int i) { calls.add ("base " + juce::String (i)); };
        dialog.onTabChanged = [this] (int i) { calls.add ("tab " + juce::String (i)); };
        dialog.onInputToggled = [this] (const juce::String& n, bool on) { calls.add (n + (on ? " on" : " off")); };
        dialog.onThinRateChanged = [this] (int r) { calls.add ("thin " + juce::String (r)); };
        dialog.onPlaybackOffsetChanged = [this] (int ms) { calls.add ("offset " + juce::String (ms)); };
        dialog.onPassthroughChanged = [this] (bool on) { calls.add (on ? "pass on" : "pass off"); };
        dialog.onLiveKeysChanged = [this] (bool on) { calls.add (on ? "live on" : "live off"); };
        dialog.onHostInputToggled = [this] { calls.add ("host"); };
        dialog.onPerNoteBendsChanged = [this] (bool on) { calls.add (on ? "pernote on" : "pernote off"); };
        dialog.onClose = [this] { ++closes; };
    }

    // Some tests write to the shared settings, the base note mode for example; the reset keeps
    // that from reaching the next test.
    void TearDown() override { AppSettings::resetInstanceForTests(); }

    juce::StringArray paint()
    {
        // Painting comes before reading, as the texts and the hit areas describe what the last
        // paint drew.
        testsupport::paintComponent (dialog);
        return dialog.getPaintedTexts();
    }

    /** Clicks the centre of a logical area, then paints again as the repaint would. */
    void click (Area logical, juce::ModifierKeys mods = {})
    {
        // A control that was not drawn has an empty area. Without this check the press could land
        // at (0, 0), which is on the backdrop, and close the dialog instead. The assertion leaves
        // this helper only; the calling test goes on.
        ASSERT_FALSE (logical.isEmpty());
        dialog.mouseDown (clickAt (dialog, logical.getCentre(), mods));
        // The area was passed by value, so this paint may rewrite the dialog's hit areas without
        // changing the one just clicked.
        paint();
    }

    const RoutingDialog::HitAreas& hit() const { return dialog.getHitAreas(); }
};

bool containsAll (const juce::StringArray& texts, std::initializer_list<const char*> wanted)
{
    // The loop does not stop at the first missing text, so one run names each text that was not
    // drawn.
    bool all = true;

    for (auto* w : wanted)
    {
        // The wanted texts may hold multi-byte characters, so they are read as UTF-8; a
        // juce::String made directly from a char pointer expects plain ASCII. The match is against
        // a whole drawn text, not a part of one.
        if (! texts.contains (juce::String::fromUTF8 (w)))
        {
            ADD_FAILURE() << "not drawn: " << w;
            all = false;
        }
    }

    return all;
}
} // namespace

//==============================================================================
TEST_F (RoutingDialogTest, TheFrameDrawsTitleTabsAndDoneAndCentresThePanel)
{
    const auto texts = paint();
    EXPECT_TRUE (containsAll (texts, { "MIDI Settings", "MPE & PITCH", "MIDI IN", "MIDI OUT", "Done" }));
    EXPECT_FLOAT_EQ (hit().panel.getWidth(), 500.0f);
    // With a width of 500 in a window of 1000, the panel spans x = 250 to 750.
    EXPECT_FLOAT_EQ (hit().panel.getCentreX(), 500.0f);
    EXPECT_FALSE (dialog.scrollable);
    EXPECT_GE (hit().panel.getHeight(), 430.0f);

    // The backdrop is dimmed, the panel darker still
    const auto image = testsupport::paintComponent (dialog);
    // The point (5, 5) is outside the panel and shows the backdrop alone, at alpha 204 of 255. The
    // next point is in the middle of the panel, which is painted over that backdrop and so must be
    // more opaque.
    EXPECT_EQ (image.getPixelAt (5, 5).getAlpha(), 0xcc);
    EXPECT_GT (image.getPixelAt (500, (int) hit().panel.getY() + 200).getAlpha(), 0xcc);
}

TEST_F (RoutingDialogTest, AtTwiceTheScaleTheDialogKeepsItsLogicalSizesForTheEditorsTransform)
{
    // The editor's transform doubles the dialog on screen; the dialog itself lays out as at 100%
    getAppSettings().scale().setUiScalePercent (200);
    dialog.setSize (1000, 900);
    paint();
    EXPECT_FLOAT_EQ (dialog.getPanelArea().getWidth(), 500.0f);
    const auto close = hit().close;
    // The close button stays 26 wide where doubling would make it 52, and the press below uses the
    // same unscaled coordinates. If the dialog scaled as well, the editor's transform would
    // enlarge it twice.
    EXPECT_FLOAT_EQ (close.getWidth(), 26.0f);
    dialog.mouseDown (clickAt (dialog, close.getCentre()));
    EXPECT_EQ (closes, 1);
    getAppSettings().scale().setUiScalePercent (100);
}

TEST_F (RoutingDialogTest, MpeTabDrawsItsSectionsAndPitchWheelModeReplacesPitchBend)
{
    auto texts = paint();
    // The plus-minus bytes and the 48 are separate literals because a hex escape takes in all the
    // hex digits that follow it; written together, the 48 would become part of the escape.
    EXPECT_TRUE (containsAll (texts, { "MODE", "MPE (Polyphonic)", "Pitch Wheel", "Base Note", "First point",
                                       "Last point", "Middle", "PITCH BEND", "MPE Bend Range", "Global Wheel",
                                       "SYNTH COMPATIBILITY", "Multi-channel", "\xe2\x96\xb8  ADVANCED",
                                       "SETUP MESSAGES", "Bend range setup", "Every play", "Once", "Off",
                                       "\xc2\xb1"
                                       "48" }));
    // The guitar controls belong to the advanced section, which starts closed.
    EXPECT_FALSE (texts.contains ("Guitar controller"));
    EXPECT_FALSE (dialog.getBendRangeArea().isEmpty());

    click (hit().modes[1]);
    EXPECT_EQ (dialog.midiOutputMode, 1);
    texts = dialog.getPaintedTexts();
    EXPECT_TRUE (
        containsAll (texts, { "Bend Range", "Set your synth's bend range to 12 up / 12 down to match.",
                              "All notes on ch1. Pitch wheel follows the active bend curve.", "SETUP MESSAGES" }));
    EXPECT_FALSE (texts.contains ("SYNTH COMPATIBILITY"));
    EXPECT_FALSE (texts.contains ("MPE Bend Range"));
    EXPECT_TRUE (hit().wheelSwitch.isEmpty()); // not drawn: cannot be hit

    // The already-selected mode still reports
    click (hit().modes[1]);
    // Both presses are in the list, though the second changed nothing: a press on a mode reports
    // whether or not the mode differs.
    EXPECT_EQ (calls, juce::StringArray ({ "settings", "settings" }));
}

TEST_F (RoutingDialogTest, ChipRowsHighlightPresetsOrShowTheCustomValue)
{
    struct Case
    {
        bool wheel;
        int perNote, global;
        int customs; ///< fifth chips that read "Custom"
        const char* shownValue; ///< a value only a fifth chip shows, or null
    };

    // A row whose range is one of its presets has "Custom" on its fifth chip; otherwise that chip
    // shows the value. Ranges 48 and 7 are both presets, which gives two. With 33 and 24 neither
    // is, which gives none. With 2 and 24 only the first is, which gives one. In the last case the
    // global row is not drawn, so only the first row's chip counts.
    for (auto c : { Case { true, 48, 7, 2, nullptr },
                    Case { true, 33, 24, 0,
                           "\xc2\xb1"
                           "33" },
                    Case { true, 2, 24, 1,
                           "\xc2\xb1"
                           "24" },
                    Case { false, 2, 24, 1, nullptr } })
    {
        // The fields are set directly, which calls no callback; the next paint picks them up.
        dialog.mpeWheelEnabled = c.wheel;
        dialog.mpePitchBendRange = c.perNote;
        dialog.mpeManagerBendRange = c.global;
        const auto texts = paint();
        int customs = 0;

        for (auto& t : texts)
            customs += t == "Custom" ? 1 : 0;

        EXPECT_EQ (customs, c.customs) << c.perNote << " " << c.global;

        if (c.shownValue != nullptr)
            EXPECT_TRUE (texts.contains (juce::String::fromUTF8 (c.shownValue))) << c.shownValue;

        // With the global wheel off its row has no areas at all, while the fifth chip of the
        // per-note row is there in each case.
        EXPECT_EQ (hit().chips[1][0].isEmpty(), ! c.wheel);
        EXPECT_FALSE (hit().chips[0][4].isEmpty());
    }

    // A preset chip sets its row's range
    dialog.mpeWheelEnabled = true;
    // The last case left the global wheel off, so a new paint is needed to give its chips an area
    // again.
    paint();
    click (hit().chips[0][1]);
    EXPECT_EQ (dialog.mpePitchBendRange, 12);
    click (hit().chips[1][2]);
    EXPECT_EQ (dialog.mpeManagerBendRange, 7);
    // One report for each of the two chip presses; setting the fields in the loop above added
    // none.
    EXPECT_EQ (calls.size(), 2);
}

TEST_F (RoutingDialogTest, SwitchesChannelStepsAndPillsChangeTheSettings)
{
    paint();
    click (hit().wheelSwitch);
    EXPECT_TRUE (dialog.mpeWheelEnabled);
    // The pills stand for "Every play", "Once" and "Off", so index 1 picks "Once", and the
    // explanation drawn must change with it.
    click (hit().setupPills[1]);
    EXPECT_EQ (dialog.bendSetup, 1);
    EXPECT_TRUE (dialog.getPaintedTexts().contains (
        "Sends it once - when a setting changes or the synth reloads. Not on every play."));

    // Advanced opens and closes, and stays open with guitar mode on
    EXPECT_TRUE (hit().guitarPills[0].isEmpty());
    click (hit().advancedHeader);
    EXPECT_TRUE (dialog.advancedOpen);
    EXPECT_TRUE (dialog.getPaintedTexts().contains ("One channel per string"));
    click (hit().guitarPills[1]);
    EXPECT_TRUE (dialog.mpeKeepCh);
    click (hit().advancedHeader);
    click (hit().advancedHeader);
    // The triangle ending in byte be points down for an open section; the closed header's triangle
    // ends in b8 and points right.
    EXPECT_TRUE (dialog.getPaintedTexts().contains (juce::String::fromUTF8 ("\xe2\x96\xbe  ADVANCED")));
    EXPECT_FALSE (hit().guitarPills[1].isEmpty());

    // Multi-channel hides the channel-tags text and the advanced section, and shows the range steps
    click (hit().multiSwitch);
    // The multi-channel switch changes which controls exist on the tab, so the click's own paint
    // has to run before the areas and texts below are read.
    EXPECT_TRUE (dialog.multiChannelOut);
    EXPECT_TRUE (hit().advancedHeader.isEmpty());
    EXPECT_TRUE (containsAll (dialog.getPaintedTexts(), { "Ch", "to", "1", "8" }));

    // The range now holds a single channel. Raising the first or lowering the last would make them
    // cross, so both have to stay at 5.
    dialog.multiChLo = dialog.multiChHi = 5;
    paint();
    // The earlier clicks have already reported, so the four step clicks are counted from here.
    const int before = calls.size();
    click (hit().channelSteps[1]); // first +
    click (hit().channelSteps[2]); // last -
    EXPECT_EQ (dialog.multiChLo, 5);
    EXPECT_EQ (dialog.multiChHi, 5);
    // Now the range is at its outer ends, so the first cannot go below 1 nor the last above 15.
    dialog.multiChLo = 1;
    dialog.multiChHi = 15;
    paint();
    click (hit().channelSteps[0]);
    click (hit().channelSteps[3]);
    EXPECT_EQ (dialog.multiChLo, 1);
    EXPECT_EQ (dialog.multiChHi, 15);
    EXPECT_EQ (calls.size(), before + 4); // each step click still reports
}

TEST_F (RoutingDialogTest, BaseNoteSegmentsAskTheEditorAndShowTheSettingsRule)
{
    // The base note mode is in the app settings, not in a field of the dialog, so the test sets it
    // there before painting.
    getAppSettings().setInt ("mpeBaseMode", 1);
    paint();
    click (hit().baseNotes[2]);
    // The press passes on the chosen index and nothing more: there is no "settings" entry, since
    // the change is left to the owner.
    EXPECT_EQ (calls, juce::StringArray ("base 2"));
}

//==============================================================================
TEST_F (RoutingDialogTest, InputTabShowsEachDevicesStatus)
{
    // Setting the tab directly calls no callback, so the list of calls starts empty for the clicks
    // below.
    dialog.activeTab = 1;
    dialog.inputNames = { "Busy", "Live", "Quiet", "Clock", "Fresh", "Off" };
    dialog.enabledInputs = { "Busy", "Live", "Quiet", "Clock", "Fresh" };
    dialog.inputsInUse = { "Busy" };
    // The two age lists run parallel to inputNames, in milliseconds, with -1 for nothing so far.
    // "Live", at 1199, still counts as receiving, and "Quiet", at 2500, shows whole seconds
    // rounded down: 2s. "Clock" has messages but no notes, so it is idle. "Busy" is shown as in
    // use elsewhere despite its note 10 ms ago.
    dialog.noteAgeMs = { 10, 1199, 2500, -1, -1, -1 };
    dialog.messageAgeMs = { 10, 1199, 2500, 50, -1, -1 };
    dialog.showHostSection = true;
    auto texts = paint();
    EXPECT_TRUE (containsAll (texts, { "MIDI INPUT", "in use elsewhere", "receiving", "2s since last note",
                                       "connected, idle", "showing 1-4 of 6  (scroll)", "HOST", "DAW input (host MIDI)",
                                       "LIVE KEYS", "Route live keys" }));
    EXPECT_EQ (dialog.visibleInputRows, 4);

    // The wheel over the list scrolls one row per event, up to the last four
    for (int i = 0; i < 3; ++i)
        dialog.mouseWheelMove (clickAt (dialog, hit().inputList.getCentre()),
                               juce::MouseWheelDetails { 0.0f, -0.2f, false, false, false });

    texts = paint();
    // Six inputs with four rows leave 6 - 4 = 2 as the last start position, so the third wheel
    // event has no effect. Each event moves one row, though its delta is only -0.2.
    EXPECT_EQ (dialog.firstVisibleInput, 2);
    EXPECT_TRUE (containsAll (texts, { "showing 3-6 of 6  (scroll)", "on - nothing yet", "off" }));

    // The row areas count from the first visible input, not from the start of the list. With the
    // list at 2, row 3 is input 5, "Off", and row 0 is input 2, "Quiet".
    click (hit().inputRows[3]); // "Off", not enabled: turn on
    click (hit().inputRows[0]); // "Quiet", enabled: turn off
    // The callback gets the device's name and the state wanted, the opposite of what enabledInputs
    // says.
    EXPECT_EQ (calls, juce::StringArray ({ "Off on", "Quiet off" }));
}

TEST_F (RoutingDialogTest, InputTabSwitchesAndTheStandaloneLayout)
{
    dialog.activeTab = 1;
    auto texts = paint();
    EXPECT_TRUE (containsAll (texts, { "No MIDI inputs found on this system.", "No ports enabled - host MIDI only" }));
    EXPECT_FALSE (texts.contains ("HOST")); // standalone: no host section
    EXPECT_TRUE (hit().toggles[(size_t) RoutingDialog::ToggleRow::dawInput].isEmpty());

    // The host section is drawn only when this flag is set, and the suspended notice is checked
    // together with it.
    dialog.showHostSection = true;
    dialog.hostSuspended = true;
    texts = paint();
    EXPECT_TRUE (texts.contains ("Host has suspended Velmora - turn off Smart Disable for this plugin."));
    click (hit().toggles[(size_t) RoutingDialog::ToggleRow::dawInput]);
    // The switch is worded as an input but the field is a mute, so turning the input off makes the
    // field true.
    EXPECT_TRUE (dialog.midiInIgnoreHost);
    EXPECT_TRUE (dialog.getPaintedTexts().contains ("Muted until reopen - notes from the DAW are ignored"));
    click (hit().toggles[(size_t) RoutingDialog::ToggleRow::liveKeys]);
    // The host callback carries no value, so its listener has to read the field; the live keys
    // callback passes the new state itself.
    EXPECT_EQ (calls, juce::StringArray ({ "host", "live on" }));
}

TEST_F (RoutingDialogTest, OutputTabDrawsItsRowsAndItsControlsReport)
{
    dialog.activeTab = 2;
    dialog.playOffsetMs = -245;
    auto texts = paint();
    // The minus button is drawn with the real minus sign, three bytes in UTF-8, while the offset
    // value has a plain hyphen. The texts are compared whole, so the two must not be mixed up.
    EXPECT_TRUE (containsAll (texts, { "WHERE NOTES GO", "MIDI Output", "Internal Audio", "HARDWARE PORT",
                                       "None - host only", "click to choose", "Off", "32", "64", "128", "256",
                                       "Passthrough", "TIMING", "Playback offset", "-245 ms", "\xe2\x88\x92", "+" }));
    EXPECT_FALSE (texts.contains ("BITWIG"));

    click (hit().offsetMinus, juce::ModifierKeys::shiftModifier);
    // The shift click takes the offset from -245 to -250, and the field already has the new value
    // when the callback reports it.
    EXPECT_EQ (dialog.playOffsetMs, -250);
    dialog.playOffsetMs = 250;
    paint();
    click (hit().offsetPlus);
    // At 250 the offset is at its upper end: plus leaves it there but still reports 250.
    EXPECT_EQ (dialog.playOffsetMs, 250);
    click (hit().thinning[3]);
    // The thinning chips read "Off", 32, 64, 128 and 256, so index 3 gives 128. The value is
    // passed on, not the index.
    EXPECT_EQ (dialog.midiOutRate, 128);
    click (hit().toggles[(size_t) RoutingDialog::ToggleRow::passthrough]);
    click (hit().toggles[(size_t) RoutingDialog::ToggleRow::midiOutput]);
    // MIDI output is on at the start, so one click turns it off. It has no callback of its own and
    // reports as "settings".
    EXPECT_FALSE (dialog.midiOutputEnabled);
    EXPECT_EQ (calls, juce::StringArray ({ "offset -250", "offset 250", "thin 128", "pass on", "settings" }));

    struct Case
    {
        int ms;
        const char* shown;
    };

    // A positive offset is drawn with its plus sign, a negative one with its hyphen, and zero as a
    // word instead of "0 ms".
    for (auto c : { Case { 0, "Off" }, Case { 12, "+12 ms" }, Case { -11, "-11 ms" } })
    {
        dialog.playOffsetMs = c.ms;
        EXPECT_TRUE (paint().contains (c.shown)) << c.ms;
    }

    dialog.showBitwigSection = true;
    dialog.outputPortName = "Synth";
    dialog.outputPortFailed = true;
    dialog.echoBlocked = true;
    texts = paint();
    EXPECT_TRUE (containsAll (texts, { "BITWIG", "Per-note bends", "Synth", "could not open",
                                       "Your DAW is routing this port back into Velmora - echo blocked. Remove it "
                                       "from the DAW's MIDI inputs." }));
    click (hit().toggles[(size_t) RoutingDialog::ToggleRow::perNoteBends]);
    // Just the last entry is compared, as the list still holds the five calls from the first half
    // of the test.
    EXPECT_EQ (calls[calls.size() - 1], "pernote on");
}

//==============================================================================
TEST_F (RoutingDialogTest, TabsSwitchAndThePanelKeepsItsTallestHeight)
{
    paint();
    paint(); // the panel takes the height the first paint found
    const float mpeHeight = hit().panel.getHeight();
    EXPECT_GT (mpeHeight, 430.0f);
    click (hit().tabs[1]);
    EXPECT_EQ (dialog.activeTab, 1);
    click (hit().tabs[1]); // the active tab only repaints
    // Two clicks on the same tab give one entry: choosing the tab that is already active is not a
    // change.
    EXPECT_EQ (calls, juce::StringArray ("tab 1"));
    EXPECT_FLOAT_EQ (hit().panel.getHeight(), mpeHeight); // the short tab keeps the long tab's height

    // A control of another tab is not on screen and cannot be hit
    EXPECT_TRUE (hit().modes[0].isEmpty());
    EXPECT_TRUE (dialog.getBendRangeArea().isEmpty());
}

TEST_F (RoutingDialogTest, AShortWindowScrollsThePanelATallOneDoesNot)
{
    // A window 300 high cannot hold the panel, which is at least 430 high.
    dialog.setSize (1000, 300);
    paint();
    paint(); // the second paint has the grown content height
    ASSERT_TRUE (dialog.scrollable);
    const float top = hit().panel.getY();
    // Before any scrolling, a panel too tall for the window starts 10 below its top edge.
    EXPECT_FLOAT_EQ (top, 10.0f);
    dialog.mouseWheelMove (clickAt (dialog, { 500.0f, 150.0f }),
                           juce::MouseWheelDetails { 0.0f, -1.0f, false, false, false });
    paint();
    // A full wheel step of -1 moves the panel up by 60, from 10 to -50.
    EXPECT_FLOAT_EQ (hit().panel.getY(), top - 60.0f);

    // The dialog still has its scroll of 60 when the window grows, and another wheel event comes
    // before the next paint. Neither may shift the panel: it fits now, so it is centred at 1400 /
    // 2 = 700.
    dialog.setSize (1000, 1400);
    dialog.mouseWheelMove (clickAt (dialog, { 500.0f, 150.0f }),
                           juce::MouseWheelDetails { 0.0f, -1.0f, false, false, false });
    paint();
    EXPECT_FALSE (dialog.scrollable);
    EXPECT_FLOAT_EQ (hit().panel.getCentreY(), 700.0f);
}

TEST_F (RoutingDialogTest, DoneCloseBackdropAndEscapeClose)
{
    paint();
    // Each way out only calls onClose; whoever owns the dialog takes it away. So one dialog can be
    // closed four times here and count each one.
    click (hit().done);
    click (hit().close);
    dialog.mouseDown (clickAt (dialog, { 5.0f, 5.0f }));
    EXPECT_TRUE (dialog.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (closes, 4);

    // A key that is not taken returns false and closes nothing, so the count of 4 must still hold
    // at the end.
    EXPECT_FALSE (dialog.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_FALSE (dialog.keyPressed (juce::KeyPress ('a')));

    // A click inside the panel but on no control does nothing
    dialog.mouseDown (clickAt (dialog, dialog.getPanelArea().getBottomLeft() + juce::Point<float> (4.0f, -4.0f)));
    // The press was 4 in and 4 up from the panel's bottom-left corner. It is on the panel and not
    // on the backdrop, so it must not close the dialog.
    EXPECT_EQ (closes, 4);
    EXPECT_TRUE (calls.isEmpty());
}

TEST_F (RoutingDialogTest, TheTimerRefreshesAndAnUninstalledCallbackIsNotCalled)
{
    int refreshes = 0;
    // The fixture leaves this callback unset, so it is installed here.
    dialog.onRefresh = [&refreshes] { ++refreshes; };
    // The timer's function is called directly, so the test needs neither a running message loop
    // nor a wait.
    dialog.timerCallback();
    EXPECT_EQ (refreshes, 1);

    // This dialog has no callbacks installed at all, so the mode press, the backdrop press and the
    // timer must each check before they call.
    RoutingDialog bare;
    bare.setSize (1000, 900);
    // The paint gives the mode buttons their areas; without it the press below would have no
    // button to aim at.
    testsupport::paintComponent (bare);
    bare.mouseDown (clickAt (bare, bare.getHitAreas().modes[1].getCentre()));
    bare.mouseDown (clickAt (bare, { 2.0f, 2.0f }));
    bare.timerCallback();
    // The press changes the mode in the dialog itself, so it takes effect even when nobody
    // listens.
    EXPECT_EQ (bare.midiOutputMode, 1);
}

TEST_F (RoutingDialogTest, ThePortMenusAnswerNamesTheListedPortOrNone)
{
    juce::StringArray chosen;
    // The brackets tell an empty port name apart from no call at all: "[]" means the callback ran
    // with no port, and an empty result means it did not run.
    dialog.onOutputPortChosen = [&chosen] (const juce::String& name) { chosen.add ("[" + name + "]"); };
    const juce::StringArray listed { "Synth A", "Synth B" };

    // Result 0 means that nothing was picked, 1 is the entry for no port, and listed ports start
    // at 2, so the list index is the result less 2. With two names, result 4 would be index 2, one
    // past the end, and gives the empty name.
    const struct
    {
        int result;
        const char* told;
    } cases[] {
        { 0, "" }, // dismissed
        { 1, "[]" }, // "None - host only"
        { 2, "[Synth A]" }, { 3, "[Synth B]" }, { 4, "[]" }, // past the copied list: no port
    };

    for (const auto& c : cases)
    {
        chosen.clear();
        // The names are passed in with the result, so the number is looked up in the list given
        // here and not in the dialog's own one.
        dialog.choosePortFromMenu (c.result, listed);
        EXPECT_EQ (chosen.joinIntoString (","), c.told) << c.result;
    }

    dialog.onOutputPortChosen = nullptr;
    dialog.choosePortFromMenu (2, listed); // no callback: nothing to tell
}

// The port menu, item by item, from "None" and from each listed port: every unticked pick tells the owner the
// port it names (an empty name for "None")
TEST_F (RoutingDialogTest, EveryEnabledItemOfThePortMenuNamesItsPort)
{
    dialog.outputPortNames = { "Synth A", "Synth B" };
    juce::StringArray told;
    dialog.onOutputPortChosen = [&told] (const juce::String& name) { told.add ("[" + name + "]"); };

    // The empty name stands for no port chosen, so the loop starts once from each of the three
    // entries.
    for (const juce::String current : { "", "Synth A", "Synth B" })
    {
        dialog.outputPortName = current;
        const auto items = testsupport::walkableMenuItems (dialog.buildPortMenu());
        // The menu has three entries and the current one is left out of the walk, which leaves
        // two. The size is asserted so that a shorter list cannot pass by skipping the checks
        // below.
        ASSERT_EQ (items.size(), 2u) << current;

        for (const auto& [id, text] : items)
        {
            told.clear();
            dialog.choosePortFromMenu (id, dialog.outputPortNames);
            // Item 1 must give an empty name and not its own label; for the others the label is
            // the port's name.
            EXPECT_EQ (told, juce::StringArray { "[" + (id == 1 ? juce::String() : text) + "]" }) << text;
            // The current port's entry is the ticked one, so a pick from the rest can never name
            // the port already in use.
            EXPECT_NE (told[0], "[" + current + "]") << text;
        }
    }
}
