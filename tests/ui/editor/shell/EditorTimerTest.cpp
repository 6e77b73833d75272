/*
 * Checks the work the editor does on its timer, on two levels. The first groups call the decision
 * helpers directly with plain values (tick rate, counters, shared theme file, voice warnings,
 * status line, menu colours, cover detection), so a tick is one call and a time is an argument.
 * The later groups build a real processor and editor, run runTimerTick() by hand and then read
 * what the editor shows. There the fixture's services answer for the clock, the dialogs and the
 * marker poll, so each test sets a state, runs its ticks and compares. Tests that change app-wide
 * settings or themes keep the earlier values and put them back at the end.
 */
#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/platform/SafeXml.h"
#include "processor/plugin/shell/ProcessorMetronome.h"
#include "processor/plugin/shell/ProcessorRacks.h"
#include "processor/plugin/shell/ProcessorSharedState.h"
#include "processor/plugin/shell/ProcessorTransport.h"
#include "processor/plugin/sides/EditorSide.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "support/GuiTestHelpers.h"
#include "support/ProcessorTestSupport.h"
#include "support/TestSupport.h"
#include "ui/editor/header/EditorHeader.h"
#include "ui/editor/pages/RackPage.h"
#include "ui/editor/pages/RollPage.h"
#include "ui/editor/report/EditorWindowReport.h"
#include "ui/editor/shell/EditorDialogs.h"
#include "ui/editor/shell/EditorTestSupport.h"
#include "ui/editor/shell/PageStack.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditorNested.h"
#include "ui/editor/shell/VelmoraAudioProcessorEditorTimerLogic.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/expression/RollExpressionPanel.h"
#include "ui/roll/panels/RollOpenPanels.h"
#include "ui/roll/panels/RollPreferences.h"
#include "ui/roll/panels/RollStatusHints.h"
#include "ui/roll/panels/RollStatusLine.h"
#include "ui/roll/panels/RollToast.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/pointer/RollPressHolds.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/view/RollKeyScale.h"
#include "ui/roll/view/RollViewport.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

using namespace editortimer;

//==============================================================================
TEST (EditorTimerRate, SixtyHertzOnlyOnTheRollWhilePlayingOrHeld)
{
    struct Case
    {
        bool rollPage, playing, mouseDown;
        int hz;
    };

    // All eight combinations of the three flags. 60 Hz needs the roll page together with playing
    // or a held button; off the roll page even both at once stay at 30.
    const Case cases[] = {
        { true, false, false, 30 }, { true, true, false, 60 },  { true, false, true, 60 }, { true, true, true, 60 },
        { false, true, false, 30 }, { false, false, true, 30 }, { false, true, true, 30 }, { false, false, false, 30 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (chooseRateHz (c.rollPage, c.playing, c.mouseDown), c.hz) << c.rollPage << c.playing << c.mouseDown;
}

TEST (EditorTimerRate, RestartsOnlyWhenTheIntervalIsMoreThanFiveMillisecondsOff)
{
    struct Case
    {
        // restartHz is 0 where the running timer is to be left alone, otherwise the rate to start
        // it at.
        int currentMs, wantedHz, restartHz;
    };

    // The wanted period counts in whole milliseconds: 16 for 60 Hz, 33 for 30 Hz. So 21 and 11 are
    // exactly five off and stay, while 22 and 10 are six off and restart. The 11 shows the
    // rounding, as it would be more than five away from 16.67. At 30 Hz, 28 stays and 27 restarts.
    const Case cases[] = {
        { 33, 30, 0 },  { 16, 60, 0 }, { 33, 60, 60 }, { 16, 30, 30 }, { 21, 60, 0 },
        { 22, 60, 60 }, { 11, 60, 0 }, { 10, 60, 60 }, { 28, 30, 0 },  { 27, 30, 30 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (rateToRestartAt (c.currentMs, c.wantedHz), c.restartHz) << c.currentMs << " " << c.wantedHz;
}

//==============================================================================
TEST (EditorTimerCounters, ATickCounterFiresOnEachTickThatReachesItsPeriod)
{
    TickCounter counter (15);
    std::vector<int> fired;

    // Three full periods, so the list also shows that the counter starts over by itself after it
    // fires.
    for (int tick = 1; tick <= 45; ++tick)
        if (counter.advance())
            fired.push_back (tick);

    EXPECT_EQ (fired, (std::vector<int> { 15, 30, 45 }));
}

TEST (EditorTimerCounters, AnIntervalGateIsDueFirstThenAfterItsIntervalAndAfterAClockJumpBack)
{
    IntervalGate gate (1000);
    EXPECT_TRUE (gate.isDue (50'000));
    // A refusal must not move the gate's starting point: asked 999 ms after 50'000 it says no, and
    // one millisecond later it is due, counted from 50'000 and not from this question.
    EXPECT_FALSE (gate.isDue (50'999));
    EXPECT_TRUE (gate.isDue (51'000));
    EXPECT_FALSE (gate.isDue (51'500));
    EXPECT_TRUE (gate.isDue (10'000)); // the clock was set back
    // The jump back has made 10'000 the new starting point, so 100 ms later the gate is closed
    // again. Measured from 51'000 instead, it would have had to wait for the clock to catch up.
    EXPECT_FALSE (gate.isDue (10'100));
}

//==============================================================================
namespace
{
// One theme manager and its shared file, in a folder of their own. The Settings folder does not
// exist at the start, so a first poll has to make it as well as the file.
struct SharedTheme : ::testing::Test
{
    testsupport::TemporaryFolder temp;
    juce::File file = temp.folder.getChildFile ("Settings").getChildFile ("current-theme.xml");
    ThemeManager themes;
    SharedThemeFile shared;

    /** Another instance writes its theme; the file's time moves on as a later write's would. */
    void writeFromElsewhere (int themeIndex)
    {
        // A separate manager does the writing, so the change can reach `themes` through the file
        // alone.
        ThemeManager other;
        other.setCurrentThemeIndex (themeIndex);
        // Read before the save, so that the time set below lies two seconds past the old one even
        // when both writes fall within the file system's smallest time step.
        const auto previous = file.getLastModificationTime();
        juce::String error;
        ASSERT_TRUE (other.saveStateFile (file, error)) << error;
        file.setLastModificationTime (previous + juce::RelativeTime::seconds (2));
    }
};
} // namespace

TEST_F (SharedTheme, TheFirstPollCreatesAMissingFileAndNeverReadsItBack)
{
    auto outcome = shared.poll (themes, file);
    EXPECT_TRUE (outcome.published);
    ASSERT_TRUE (file.existsAsFile());
    // Parsed and written out again before the comparison, so the layout of the file's text does
    // not count, just its content.
    EXPECT_EQ (parseXmlSafely (file.loadFileAsString())->toString(), themes.getStateText());

    // The first poll's own write has changed the file. Were that taken for a change from
    // elsewhere, this poll would load it.
    outcome = shared.poll (themes, file);
    EXPECT_FALSE (outcome.loaded);
    EXPECT_FALSE (outcome.published);
}

TEST_F (SharedTheme, AThemeSavedElsewhereIsAdoptedOnceWithTheOldColours)
{
    // Settles the file first, so the write from elsewhere is a change against a known state and
    // not the creation of a missing file.
    shared.poll (themes, file);
    const auto oldAccent = themes.getAccentColour();
    const auto oldPanel = themes.getPanelColour();

    writeFromElsewhere (ThemeManager::defaultLightThemeIndex);
    const auto outcome = shared.poll (themes, file);
    EXPECT_TRUE (outcome.loaded);
    EXPECT_FALSE (outcome.published);
    EXPECT_EQ (themes.getCurrentThemeIndex(), ThemeManager::defaultLightThemeIndex);
    // The outcome carries the colours from before the load; by now `themes` can tell only the new
    // ones.
    EXPECT_EQ (outcome.oldAccent, oldAccent);
    EXPECT_EQ (outcome.oldPanel, oldPanel);

    // An adopted theme must not count as a local change, or this poll would publish it back and
    // two instances could hand it to and fro.
    const auto again = shared.poll (themes, file);
    EXPECT_FALSE (again.loaded);
    EXPECT_FALSE (again.published);
}

TEST_F (SharedTheme, AThemeChangedHereIsPublishedAndNotTakenBackAsAChange)
{
    shared.poll (themes, file);
    themes.setCurrentThemeIndex (ThemeManager::defaultLightThemeIndex);

    auto outcome = shared.poll (themes, file);
    EXPECT_TRUE (outcome.published);

    // A fresh manager reads the file, so the check does not rest on what `themes` holds in memory.
    ThemeManager reader;
    juce::String error;
    ASSERT_TRUE (reader.loadStateFile (file, error)) << error;
    EXPECT_EQ (reader.getCurrentThemeIndex(), ThemeManager::defaultLightThemeIndex);

    outcome = shared.poll (themes, file);
    EXPECT_FALSE (outcome.loaded);
    EXPECT_FALSE (outcome.published);
}

TEST_F (SharedTheme, AnUnreadableFileChangesNothingAndAFailedWriteIsRetried)
{
    file.getParentDirectory().createDirectory();
    // The text breaks off inside its first tag and so does not parse. The poll has to leave the
    // theme at index 0, where this manager started.
    file.replaceWithText ("<Theme skinIndex=\"1\"");
    EXPECT_FALSE (shared.poll (themes, file).loaded);
    EXPECT_EQ (themes.getCurrentThemeIndex(), 0);

    // The settings folder cannot be made while a plain file sits in its place.
    const auto blocked = temp.folder.getChildFile ("Blocked").getChildFile ("current-theme.xml");
    blocked.getParentDirectory().replaceWithText ("not a folder");
    EXPECT_FALSE (shared.poll (themes, blocked).published);

    // With the plain file gone the folder can be made, and the next poll writes the theme although
    // nothing about it has changed since the failure.
    blocked.getParentDirectory().deleteFile();
    EXPECT_TRUE (shared.poll (themes, blocked).published);
    EXPECT_TRUE (blocked.existsAsFile());
}

//==============================================================================
TEST (EditorTimerWarnings, PolyphonyWarnsFromFifteenVoicesAtMostOnceEveryCooldown)
{
    struct Case
    {
        int voices, ticks, warnings;
    };

    // Warnings fall on ticks 1, 181, 361, ...
    const Case cases[] = { { 14, 1000, 0 }, { 15, 1, 1 }, { 15, 180, 1 }, { 15, 181, 2 }, { 40, 361, 3 } };

    for (const auto& c : cases)
    {
        // A new object for each case, as the cooldown left by one would swallow the first warning
        // of the next. The 40 voices give 3 warnings in 361 ticks, the same pace as 15 voices, so
        // more voices do not shorten the cooldown.
        VoiceWarnings warnings;
        int count = 0;

        for (int tick = 0; tick < c.ticks; ++tick)
            count += warnings.polyphonyTick (c.voices) ? 1 : 0;

        EXPECT_EQ (count, c.warnings) << c.voices << " voices, " << c.ticks << " ticks";
    }
}

TEST (EditorTimerWarnings, StuckNotesWarnAfterNinetyQuietTicksAndNotWhilePlayingOrHeld)
{
    // stuckNoteTick takes the sounding voices, whether the transport plays and the number of held
    // input notes. One voice with the transport stopped and nothing held is the state that has to
    // last before it warns.
    VoiceWarnings warnings;

    for (int tick = 1; tick <= 90; ++tick)
        ASSERT_FALSE (warnings.stuckNoteTick (1, false, 0)) << tick;

    EXPECT_TRUE (warnings.stuckNoteTick (1, false, 0)); // tick 91

    // The state has lasted long enough all this time, so the cooldown alone keeps these 299 ticks
    // quiet.
    for (int tick = 92; tick <= 390; ++tick)
        ASSERT_FALSE (warnings.stuckNoteTick (1, false, 0)) << tick;

    EXPECT_TRUE (warnings.stuckNoteTick (1, false, 0)); // tick 391: the cooldown of 300 ticks has run out

    // Playing, held input notes and silence each start the count again.
    for (const auto reset : { 0, 1, 2 })
    {
        VoiceWarnings w;

        for (int tick = 0; tick < 60; ++tick)
            w.stuckNoteTick (1, false, 0);

        // Reset 0 passes no voices, 1 a playing transport and 2 three held notes; the other
        // arguments keep the values that would lead to a warning.
        w.stuckNoteTick (reset == 0 ? 0 : 1, reset == 1, reset == 2 ? 3 : 0);

        // Had the tick above merely paused the count, the 60 earlier ticks would still stand and
        // the warning would come on the 31st of these. A full 90 quiet ticks prove that the count
        // began again at zero.
        for (int tick = 0; tick < 90; ++tick)
            ASSERT_FALSE (w.stuckNoteTick (1, false, 0)) << reset << " " << tick;

        EXPECT_TRUE (w.stuckNoteTick (1, false, 0)) << reset;
    }
}

//==============================================================================
TEST (EditorTimerStatusLine, TheFirstMatchingSourceWins)
{
    struct Case
    {
        StatusLineInputs in;
        // The second member is true when the text is a chord, which the editor marks with its
        // readout glyph.
        StatusLineText expected;
    };

    // The roll's status is filled in for each row, so a row that expects an empty line or another
    // text shows that something ranked above it or shut it out.
    auto make = [] (bool overlay, bool soundPage, bool playing, const char* hint, const char* readout)
    {
        StatusLineInputs in;
        in.overlayCoversRoll = overlay;
        in.soundPage = soundPage;
        in.playing = playing;
        in.hoverHint = hint;
        in.chordReadout = readout;
        in.rollStatus = "status";
        return in;
    };

    // From the strongest down: an overlay over the roll blanks the line, then come the hover hint,
    // the chord readout and the roll's own status. On the Sound page that status is not used. The
    // playing row still gets "status", because one call on a new cache is too early to ask for the
    // playhead chord.
    const Case cases[] = {
        { make (true, false, false, "hint", "Cmaj"), {} },
        { make (false, false, false, "hint", "Cmaj"), { "hint", false } },
        { make (false, false, false, "", "Cmaj"), { "Cmaj", true } },
        { make (false, true, false, "", ""), {} },
        { make (false, false, true, "", ""), { "status", false } },
        { make (false, false, false, "", ""), { "status", false } },
    };

    for (const auto& c : cases)
    {
        // The cache carries the playhead chord and its age from call to call, so a shared one
        // would let a row inherit from the row before.
        ChordCache cache;
        EXPECT_EQ (chooseStatusLine (c.in, cache, [] { return juce::String ("Am"); }), c.expected) << c.expected.text;
    }
}

TEST (EditorTimerStatusLine, OverTheRackPageTheSoundPageShowsTheTimedMessageAlone)
{
    const struct
    {
        bool rackPage;
        const char* message;
        StatusLineText expected;
    } cases[] = {
        { true, "Loomwork: layer 2 plays as one instance", { "Loomwork: layer 2 plays as one instance", false } },
        { true, "", {} }, // no roll hint in its place
        { false, "Loomwork: layer 2 plays as one instance", {} },
    };

    for (const auto& c : cases)
    {
        StatusLineInputs in;
        in.soundPage = true;
        in.rackPage = c.rackPage;
        in.statusMessage = c.message;
        // Set in each row, so that a fall-through to the roll's hint would show up as a wrong
        // text.
        in.rollStatus = "Pencil: click to add a note";
        ChordCache cache;
        EXPECT_EQ (chooseStatusLine (in, cache, {}), c.expected) << c.rackPage << " " << c.message;
    }
}

TEST (EditorTimerStatusLine, ThePlayheadChordRefreshesOnItsCountdownOrOnAChangeAfterTwoTicks)
{
    StatusLineInputs in;
    in.playing = true;
    in.showChordReadout = true;
    in.rollStatus = "status";

    ChordCache cache;
    // The count goes into the chord's text, so a result tells which request it came from: "G7/2"
    // is the answer to the second.
    int asked = 0;
    auto chord = [&asked] { return juce::String ("G7/") + juce::String (++asked); };

    // A new cache has no chord to show, so the roll's status fills the line until the first
    // countdown runs out.
    for (int tick = 1; tick <= 5; ++tick)
        EXPECT_EQ (chooseStatusLine (in, cache, chord).text, "status") << tick;

    EXPECT_EQ (chooseStatusLine (in, cache, chord), (StatusLineText { "G7/1", true })); // the sixth tick

    // The flag stays up from here on, yet the cached text holds for two more ticks. This bounds
    // how often the chord is worked out when notes change on each tick.
    in.playheadChordChanged = true;
    EXPECT_EQ (chooseStatusLine (in, cache, chord).text, "G7/1"); // age 1
    EXPECT_EQ (chooseStatusLine (in, cache, chord).text, "G7/1"); // age 2
    EXPECT_EQ (chooseStatusLine (in, cache, chord).text, "G7/2"); // age 3
    EXPECT_EQ (asked, 2);

    // Switching the readout off takes effect on the same call, even though the cache still holds
    // "G7/2".
    in.showChordReadout = false;
    EXPECT_EQ (chooseStatusLine (in, cache, chord).text, "status");
}

TEST (EditorTimerStatusLine, ANoteEdgeCrossedEarlyRefreshesThePlayheadChordOnceTwoTicksHavePassed)
{
    StatusLineInputs in;
    in.playing = true;
    in.showChordReadout = true;
    in.rollStatus = "status";

    ChordCache cache;
    int asked = 0;
    auto chord = [&asked] { return juce::String ("C/") + juce::String (++asked); };

    // Six ticks bring a new cache to its first refresh, which makes the next call age 1.
    for (int tick = 1; tick <= 6; ++tick)
        chooseStatusLine (in, cache, chord);

    ASSERT_EQ (asked, 1); // the countdown's refresh

    // A crossing reported on the first tick after the refresh alone: the refresh waits for the third tick
    in.playheadChordChanged = true;
    EXPECT_EQ (chooseStatusLine (in, cache, chord).text, "C/1"); // age 1
    // The flag is down again before a refresh is allowed, so the cache itself has to remember the
    // crossing. Without that the old chord would stay until the countdown ran out.
    in.playheadChordChanged = false;
    EXPECT_EQ (chooseStatusLine (in, cache, chord).text, "C/1"); // age 2
    EXPECT_EQ (chooseStatusLine (in, cache, chord).text, "C/2"); // age 3
    EXPECT_EQ (chooseStatusLine (in, cache, chord).text, "C/2"); // the crossing was taken: no further refresh
    EXPECT_EQ (asked, 2);
}

//==============================================================================
TEST (EditorTimerMenus, PopupColoursFollowTheThemesBrightness)
{
    ThemeManager themes;
    themes.setCurrentThemeIndex (ThemeManager::defaultLightThemeIndex);
    ASSERT_TRUE (themes.isLightTheme());
    // For this light theme all five colours are fixed values and do not come from the theme's
    // panel or accent.
    EXPECT_EQ (popupMenuColours (themes),
               (std::array<std::uint32_t, 5> { 0xfff0f0f0u, 0xff111111u, 0xff333333u, 0xffffffffu, 0xff444444u }));

    // A dark theme's menus take the theme's own panel and accent colours.
    themes.setCurrentThemeIndex (ThemeManager::defaultDarkThemeIndex);
    const auto dark = popupMenuColours (themes);
    // Element 0 is the menu's background; MenuColoursFollowAnEditOfTheCustomThemeToo finds it
    // again in the editor's look and feel.
    EXPECT_EQ (dark[0], themes.getPanelColour());
    EXPECT_EQ (dark[2], themes.getAccentColour());
}

//==============================================================================
TEST (EditorTimerCover, OnlyAVisibleOpaqueChildAboveTheViewThatFillsNinetyPercentCovers)
{
    // The parent is declared first and so destroyed last; each child takes itself out of it as it
    // goes.
    juce::Component parent, below, view, small, hidden, faint, card;
    parent.setBounds (0, 0, 100, 100);

    // JUCE stacks children in the order they are added, so `below` lies behind the view and the
    // other three in front of it. All start out filling the parent; each then misses a single
    // condition: place, size, visibility or opacity.
    for (auto* c : { &below, &view, &small, &hidden, &faint })
    {
        parent.addAndMakeVisible (c);
        c->setBounds (parent.getLocalBounds());
    }

    below.setName ("Below");
    small.setBounds (0, 0, 94, 94); // 88 % of the area
    hidden.setVisible (false);
    faint.setAlpha (0.04f);
    EXPECT_EQ (findCoverName (parent, view), juce::String());

    parent.addAndMakeVisible (card);
    card.setName ("Card");
    card.setBounds (-20, 5, 200, 95); // 95 % of the parent once clipped to it
    EXPECT_EQ (findCoverName (parent, view), "Card");

    card.setName ({});
    // An empty answer means that nothing covers the view, so a cover without a name still has to
    // yield some text.
    EXPECT_TRUE (findCoverName (parent, view).isNotEmpty());
}

//==============================================================================
namespace
{
// The editor fixture with the marker poll counted and the timer's ticks run by hand.
struct EditorTimer : editortest::EditorFixture
{
    int markerPolls = 0;

    void SetUp() override
    {
        // Comes first because it builds the editor and installs the services. The hook below can
        // follow later, since the adapter looks hooks up at each call.
        EditorFixture::SetUp();
        services.pollDebugMarkers = [this] { ++markerPolls; };
    }

    // JUCE delivers timer callbacks through the message loop, which these tests do not run
    // themselves, so a test decides how many ticks the editor gets.
    void ticks (int count)
    {
        for (int i = 0; i < count; ++i)
            editor->runTimerTick();
    }
};
} // namespace

TEST_F (EditorTimer, EveryTickRunsTheAutosave)
{
    NoteEdits::addNoteAt (processor.getDocument().getMainSequence(), 60, 0.0, 1.0);
    ticks (1);
    // The time between autosaves is read from the fixture's clock, so moving `now` on by two
    // minutes stands for the wait.
    now += 2 * 60000;
    ticks (1);

    EXPECT_EQ (getAutosaveFolder().findChildFiles (juce::File::findFiles, false, "*-autosave-*.vl").size(), 1);
}

TEST_F (EditorTimer, TheDiagnosticPollRunsOnTheFirstTickThenOnceASecond)
{
    ticks (1);
    now += 999;
    // Five more ticks at 999 ms add no poll: this gate goes by the clock and not by the number of
    // ticks.
    ticks (5);
    EXPECT_EQ (markerPolls, 1);

    now += 1;
    ticks (1);
    EXPECT_EQ (markerPolls, 2);
}

TEST_F (EditorTimer, TheFifteenthTickPublishesTheThemeFile)
{
    const auto file = ThemeManager::getStateFile();
    ASSERT_FALSE (file.existsAsFile());

    // The theme file goes by ticks instead: `now` stands still throughout, and the fifteenth tick
    // still writes.
    ticks (14);
    EXPECT_FALSE (file.existsAsFile());
    ticks (1);
    EXPECT_TRUE (file.existsAsFile());
}

TEST_F (EditorTimer, RunsFasterOnlyWhileTheRollPlays)
{
    ticks (1); // the first tick only adopts a loaded plug-in
    EXPECT_EQ (editor->getTimerPeriodMs(), 33);

    processor.getTransport().setInternalClockRunning (true);
    ticks (1);
    EXPECT_EQ (editor->getTimerPeriodMs(), 16);
    EXPECT_TRUE (editor->getPianoRoll().getPlayback().isRunning());

    // The transport keeps running while the page changes, so the drop to 33 ms comes from leaving
    // the roll alone.
    editor->setEditorView (VelmoraAudioProcessorEditor::Page::sound);
    ticks (1);
    EXPECT_EQ (editor->getTimerPeriodMs(), 33);

    editor->setEditorView (VelmoraAudioProcessorEditor::Page::pianoRoll);
    ticks (1);
    EXPECT_EQ (editor->getTimerPeriodMs(), 16);

    processor.getTransport().setInternalClockRunning (false);
    ticks (1);
    EXPECT_EQ (editor->getTimerPeriodMs(), 33);
    EXPECT_FALSE (editor->getPianoRoll().getPlayback().isRunning());
}

TEST_F (EditorTimer, ItsTicksOpenAHeldNotesMenuAt250MsAndEndAHeldSegmentAt2200Ms)
{
    auto& roll = editor->getPianoRoll();
    auto* store = roll.getWorkingCopy().getStore();
    ASSERT_NE (store, nullptr);
    // The note lies under the middle of the note area, where the press lands
    const auto& view = roll.getViewport();
    const auto middle = view.getNoteArea().getCentre();
    const int pitch = view.yToNoteNumber (middle.y);
    // The note starts half a beat before the press point and lasts one beat, so the press falls in
    // its middle.
    const int id = NoteEdits::addNoteAt (*store, pitch, view.xToBeat (middle.x) - 0.5, 1.0);
    // The note went straight into the store, so the roll's working copy has to take it over before
    // a press can find it.
    roll.getWorkingCopy().syncNotesFromStore();

    // A right press on the note in the press-and-hold mode arms the hold at the press's time
    juce::uint32 clock = 1000;
    roll.getPointerRouter().setHoldClock ([&clock] { return clock; });
    const auto rightClickMode = getAppSettings().getInt ("rightClickMode");
    getAppSettings().setInt ("rightClickMode", 1, false);
    const juce::Point<float> at { middle.x, view.noteNumberToY (pitch) + view.getRowHeight() * 0.5f };
    const auto pressTime = juce::Time::getCurrentTime();
    roll.handlePress (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at,
                                        juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier), 0.0f, 0.0f, 0.0f,
                                        0.0f, 0.0f, &roll, &roll, pressTime, at, pressTime, 1, false));
    // Put back right after the press: the hold it armed runs on from the recorded press.
    getAppSettings().setInt ("rightClickMode", rightClickMode, false);
    // A reference into the router's record, so the checks below see what the ticks change in it.
    const auto& right = roll.getPointerRouter().inspectRecords().rightPress();
    ASSERT_TRUE (right.hold) << "the press armed the hold";
    ASSERT_EQ (right.holdNoteId, id);
    // Armed while the clock still reads 1000, so both holds start together and their limits fall
    // at 1250 and 3200.
    roll.getTools().getPressHolds().armSegmentHold (id, 0, 1, { 100.0f, 100.0f });

    clock = 1249;
    ticks (1);
    EXPECT_TRUE (right.hold);
    // dismissAllActiveMenus() returns true only when a menu was open, so it serves as the check
    // here and below, and also closes the menu it finds.
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus());

    clock = 1250;
    ticks (1);
    EXPECT_FALSE (right.hold);
    EXPECT_TRUE (juce::PopupMenu::dismissAllActiveMenus()) << "the note menu opened";
    EXPECT_TRUE (roll.getTools().getPressHolds().isSegmentHoldArmed());

    clock = 3200;
    ticks (1);
    EXPECT_FALSE (roll.getTools().getPressHolds().isSegmentHoldArmed());
    // The press's release ends it (the menu it opened has gone)
    roll.handleMouseRelease (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at,
                                               juce::ModifierKeys(), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &roll, &roll,
                                               juce::Time::getCurrentTime(), at, pressTime, 1, false));
    juce::PopupMenu::dismissAllActiveMenus();
    // The clock function refers to a local variable, so the router must drop it before this test
    // returns.
    roll.getPointerRouter().setHoldClock (nullptr);
}

TEST_F (EditorTimer, TheRollsPlayheadHoldsOnASmallStepBackAndTakesALoopAtOnce)
{
    ticks (1); // the first tick only adopts a loaded plug-in
    auto& position = processor.getTransport().getVelmoraPlayHead().ppqPosition;
    processor.getTransport().setInternalClockRunning (true);

    // The rows build on each other: 7.95 is held at the 8.0 shown just before, and 4.5 is judged
    // against 8.5.
    struct Step
    {
        double published, shown;
    };

    // 0.05 beat back is 25 ms at 120 bpm: held; four beats back is a loop: taken
    for (const auto& step : { Step { 8.0, 8.0 }, Step { 7.95, 8.0 }, Step { 8.5, 8.5 }, Step { 4.5, 4.5 } })
    {
        position.store (step.published);
        ticks (1);
        EXPECT_DOUBLE_EQ (editor->getPianoRoll().getPlayback().getPlayheadBeat(), step.shown) << step.published;
    }

    processor.getTransport().setInternalClockRunning (false);
    position.store (0.0);
}

TEST_F (EditorTimer, TheTempoDisplayShowsEachBeatOnceItIsHeardAndNoneOnceStopped)
{
    proctest::FakePlayHead head;
    processor.setPlayHead (&head);
    processor.prepareToPlay (48000.0, 256);
    juce::AudioBuffer<float> audio (2, 256);
    juce::MidiBuffer midi;
    // Runs one block and moves the head on by its length. 256 samples at 48 kHz last about 5.3 ms,
    // which at 120 bpm is about 0.0107 beat. The head moves on while stopped too, so the restart
    // below sets its own position.
    const auto block = [&]
    {
        audio.clear();
        midi.clear();
        processor.processBlock (audio, midi);
        head.ppq += head.bpm / 60.0 * 256.0 / 48000.0;
    };

    auto& tempo = editor->getHeader().bpmDisplay;
    ticks (1);

    // The first beat starts with the first playing block and is heard at the block's end
    head.playing = true;
    block();
    ASSERT_EQ (processor.getEditorSide().getMetronome().getBeatQueueWritten(), 1);
    // A real wait, as the fixture's clock does not drive this: 30 ms is well past the end of the
    // 5.3 ms block, when the beat is heard.
    juce::Thread::sleep (30);
    ticks (1);
    EXPECT_EQ (tempo.currentBeat, 0);
    EXPECT_EQ (tempo.beatsPerBar, 4);

    // Stopped: the shown beat goes, and a click heard meanwhile is taken without being shown
    head.playing = false;
    block();
    ticks (1);
    // Beats count from 0, and -1 stands for no beat shown.
    EXPECT_EQ (tempo.currentBeat, -1);

    processor.getEditorSide().getMetronome().requestCountInClick (2, 4);
    block();
    ASSERT_EQ (processor.getEditorSide().getMetronome().getBeatQueueWritten(), 2);
    juce::Thread::sleep (30);
    // This tick has to take the queued click although it shows nothing. Left in the queue, it
    // would appear as a new beat once playing starts again.
    ticks (1);
    EXPECT_EQ (tempo.currentBeat, -1);

    // Playing again between beats shows nothing old
    head.playing = true;
    // Halfway between two beats, so the short block that follows contains no beat start and queues
    // nothing new.
    head.ppq = 0.5;
    block();
    ticks (1);
    EXPECT_EQ (tempo.currentBeat, -1);

    // The play head is a local of this test while the processor belongs to the fixture, so the
    // processor has to let go of it before the test returns.
    processor.releaseResources();
    processor.setPlayHead (nullptr);
}

TEST_F (EditorTimer, TheSoundButtonLightsFromTheBlocksOutputPeak)
{
    ticks (1); // the first tick only adopts a loaded plug-in
    // The test writes the peak as the block does after each block
    auto& peak = const_cast<DisplayValues&> (processor.getEditorSide().getDisplayValues()).outPeak;
    auto& sound = editor->getHeader().soundButton;

    struct Step
    {
        float peak;
        bool lit;
    };

    // The same peak of 0.002 appears twice with different results: too low to light the button,
    // yet enough to keep it lit after 0.01. The light thus has separate levels for going on and
    // off, which stops it flickering around a single one.
    for (const auto& step :
         { Step { 0.002f, false }, Step { 0.01f, true }, Step { 0.002f, true }, Step { 0.0005f, false } })
    {
        peak.store (step.peak);
        ticks (1);
        EXPECT_EQ (sound.sounding, step.lit) << step.peak;
    }

    peak.store (0.0f);
}

TEST_F (EditorTimer, TheStatusLineShowsTheRollsMessageUntilItExpires)
{
    auto& roll = editor->getPianoRoll();
    editor->setStatusAnchor ({ 0, 0, 300, 30 });

    roll.getServices().showStatusMessage ("Copied 3 notes", 60000);
    ticks (1);
    EXPECT_EQ (editor->getStatusLineText(), "Copied 3 notes");
    EXPECT_TRUE (editor->isStatusLineShown());

    // A message whose time is over clears at the next reading, which falls through to the tool's key hints.
    roll.getStatusLine().showAt ("Pasted", 1000, juce::Time::getMillisecondCounter() - 5000);
    // The message was given 1000 ms and a start 5000 ms ago, so this tick finds it 4000 ms overdue
    // without a real wait.
    ticks (1);
    EXPECT_FALSE (editor->getStatusLineText().contains ("Pasted"));
    EXPECT_TRUE (editor->getStatusLineText().contains (") Pencil  |  LClick: Draw  |  Shift+Drag: Set length"))
        << editor->getStatusLineText();

    // An open panel of the roll hides the line; so does an empty anchor.
    roll.getServices().showStatusMessage ("Quantised", 60000);
    roll.getPanels().getOpenPanels().open (roll.getPanels().getPreferences().getPanelComponent());
    ticks (1);
    // An open panel empties the text itself, unlike the empty anchor below, which leaves the text
    // and merely hides the bar.
    EXPECT_EQ (editor->getStatusLineText(), juce::String());
    EXPECT_FALSE (editor->isStatusLineShown());

    roll.getPanels().getOpenPanels().close (roll.getPanels().getPreferences().getPanelComponent());
    editor->setStatusAnchor ({});
    ticks (1);
    // The message had 60 seconds to run, so it outlived the panel and comes back once the panel is
    // closed.
    EXPECT_EQ (editor->getStatusLineText(), "Quantised");
    EXPECT_FALSE (editor->isStatusLineShown());
}

TEST_F (EditorTimer, OverTheRackPageTheStatusLineShowsTheRacksMessages)
{
    // The rack drives the sound: the rack page shows on the Sound page (without its guide card over it)
    auto& settings = getAppSettings();
    const bool guideSeen = settings.getBool ("rackGuideSeen");
    settings.setBool ("rackGuideSeen", true, false);
    auto& drives = processor.getRacks().getRackDocument().rackDrivesSound;
    drives.store (true);
    editor->setEditorView (VelmoraAudioProcessorEditor::Page::sound);
    ticks (1);
    ASSERT_TRUE (editor->getPages().getRackPage().isVisible());
    editor->getDialogs().soundSetupCard.reset(); // the first-run card that asks for a synth
    editor->getPianoRoll().getServices().showStatusMessage ("Loomwork: layer 2 plays as one instance", 60000);
    ticks (1);
    EXPECT_EQ (editor->getStatusLineText(), "Loomwork: layer 2 plays as one instance");
    EXPECT_TRUE (editor->isStatusLineShown()); // though the roll never placed its anchor

    // Low over the rack page, in front of it
    for (auto* child : editor->getChildren())
        if (auto* bar = dynamic_cast<VelmoraAudioProcessorEditor::StatusBar*> (child))
        {
            EXPECT_TRUE (editor->getPages().getRackPage().getBounds().contains (bar->getBounds()));
            // In JUCE a higher child index is drawn in front, so this is the check that the page
            // does not hide the bar.
            EXPECT_GT (editor->getIndexOfChildComponent (bar),
                       editor->getIndexOfChildComponent (&editor->getPages().getRackPage()));
        }

    // The Sound page without the rack shows none
    drives.store (false);
    // The flag above is merely stored; this tick reads it and takes the rack page away, so the
    // checks have to come after it.
    ticks (1);
    ASSERT_FALSE (editor->getPages().getRackPage().isVisible());
    EXPECT_EQ (editor->getStatusLineText(), juce::String());
    EXPECT_FALSE (editor->isStatusLineShown());
    settings.setBool ("rackGuideSeen", guideSeen, false);
}

TEST_F (EditorTimer, TheStatusLineShowsTheToolsPictureAndTheLiveChordWithoutOne)
{
    auto& roll = editor->getPianoRoll();
    editor->setStatusAnchor ({ 0, 0, 600, 30 });
    const VelmoraAudioProcessorEditor::StatusBar* bar = nullptr;

    for (auto* child : editor->getChildren())
        if (auto* found = dynamic_cast<VelmoraAudioProcessorEditor::StatusBar*> (child))
            bar = found;

    ASSERT_NE (bar, nullptr);
    auto& settings = getAppSettings();
    const bool readoutBefore = settings.getBool ("showChordReadout");
    settings.setBool ("showChordReadout", true, false);

    // The Cut tool's key hints with the roll's Cut picture beside them (once the opening message has gone)
    roll.getStatusLine().showAt ({}, 0, juce::Time::getMillisecondCounter());
    roll.getToolState().currentTool = RollTool::cut;
    ticks (1);
    // buildStatusHint sets this through its reference parameter; still null afterwards would mean
    // a hint without a picture.
    const juce::Image* cutPicture = nullptr;
    const auto cutLine = roll.getCommands().getReadouts().buildStatusHint (cutPicture);
    ASSERT_NE (cutPicture, nullptr) << cutLine;
    EXPECT_EQ (bar->requestedText, cutLine);
    EXPECT_TRUE (bar->requestedGlyph.isEmpty());
    EXPECT_TRUE (bar->requestedIcon.isValid());
    // A juce::Image is a counted handle to its pixels, so equal pixel data shows that the bar
    // holds the roll's own picture and not a lookalike.
    EXPECT_EQ (bar->requestedIcon.getPixelData(), cutPicture->getPixelData());
    EXPECT_TRUE (writeWindowReport (*editor).endsWith ("\nstatus_line " + cutLine)); // what the report tells

    // The bar paints the picture at the left of its pill at scale 1 and 2; without it that spot stays plain
    auto paintAt = [] (juce::Component& c, float scale)
    {
        // The image starts transparent and takes the component's size times the scale: 600 by 30
        // at scale 2 becomes 1200 by 60.
        juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) c.getWidth() * scale),
                           juce::roundToInt ((float) c.getHeight() * scale), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        c.paintEntireComponent (g, false);
        return image;
    };

    // The checks below call setStatus themselves, which needs a bar that is not const. What they
    // leave in it is replaced by the next tick.
    auto& shownBar = *const_cast<VelmoraAudioProcessorEditor::StatusBar*> (bar);

    for (const float scale : { 1.0f, 2.0f })
    {
        shownBar.setStatus ({}, cutLine, *cutPicture);
        const auto withPicture = paintAt (shownBar, scale);
        // The same text without the picture, so the pixels that differ are owed to the picture
        // alone.
        shownBar.setStatus ({}, cutLine, {});
        const auto without = paintAt (shownBar, scale);
        EXPECT_GT (testsupport::differingPixels (withPicture, without), 20) << scale;
    }

    // A chord played on the computer keyboard: its name and notes with the readout glyph and no picture
    roll.getCommands().getChordReadout().computerKeyNotes = { 60, 64, 67 };
    ticks (1);
    // The note names come from the roll's key scale, so the expected text follows the naming in
    // use there.
    const auto& keys = roll.getKeyScale();
    const auto held =
        "Chord: Cmaj  |  Notes: " + keys.noteName (60) + " " + keys.noteName (64) + " " + keys.noteName (67);
    EXPECT_EQ (bar->requestedText, held);
    EXPECT_EQ (bar->requestedGlyph, editortimer::chordMark());
    EXPECT_FALSE (bar->requestedIcon.isValid());
    EXPECT_TRUE (writeWindowReport (*editor).endsWith ("\nstatus_line " + editortimer::chordMark() + " " + held));

    // Without the readout setting the tool line shows again
    settings.setBool ("showChordReadout", false, false);
    ticks (1);
    EXPECT_EQ (bar->requestedText, cutLine);

    // Clears the whole readout record, held computer keys included.
    roll.getCommands().getChordReadout() = {};
    settings.setBool ("showChordReadout", readoutBefore, false);
}

TEST_F (EditorTimer, ARefusalIsPaintedInTheCollapsedExpressionRowWithoutAnyAnchorSetByHand)
{
    auto& roll = editor->getPianoRoll();
    ASSERT_FALSE (roll.getExpressionPanel().isOpen());

    // Painting lays the roll out; its collapsed expression row becomes the status line's place
    testsupport::paintComponent (*editor);
    const auto row = roll.getExpressionPanel().getCollapsedRowBounds();
    ASSERT_FALSE (row.isEmpty());
    // The first paint has laid out the row and this tick takes it up as the line's place. `before`
    // has to come after both, so that it differs from `after` by the message alone.
    ticks (1);
    const auto before = testsupport::paintComponent (*editor);

    roll.getServices().showStatusMessage ("Past the end of the keyboard - no notes out here", 60000);
    ticks (1);
    EXPECT_TRUE (editor->isStatusLineShown());
    const auto after = testsupport::paintComponent (*editor);

    // The text is drawn over the row, and nowhere else changed
    const auto changed = testsupport::changedArea (before, after);
    ASSERT_FALSE (changed.isEmpty());
    // The row is given in the roll's own coordinates; adding the positions of the roll and of its
    // page turns it into the editor's.
    const auto rowInEditor = row + editor->getPages().getRollPage().getPosition() + roll.getPosition();
    EXPECT_TRUE (changed.intersects (rowInEditor)) << changed.toString() << " vs " << rowInEditor.toString();
    EXPECT_GT (testsupport::differingPixels (before, after), 200);

    // Opening the expression panel takes the row away, and the line with it
    roll.setExpressionPanelOpen (true);
    // The layout changes during painting, so the paint has to come before the tick that reads the
    // row again.
    testsupport::paintComponent (*editor);
    ticks (1);
    EXPECT_FALSE (editor->isStatusLineShown());
}

TEST_F (EditorTimer, MenuColoursFollowAnEditOfTheCustomThemeToo)
{
    auto& themes = getThemeManager();
    // This manager is shared by the whole process, so the index and the custom colours are both
    // kept and put back at the end.
    const auto previousIndex = themes.getCurrentThemeIndex();
    const auto previousCustom = themes.getCustomTheme();
    auto menuBackground = [this]
    { return editor->getLookAndFeel().findColour (juce::PopupMenu::backgroundColourId).getARGB(); };

    themes.setCurrentThemeIndex (ThemeManager::customThemeIndex);
    themes.setCustomColour (0, 0xff101418);
    ticks (1);
    EXPECT_EQ (menuBackground(), themes.getPanelColour());

    // Same theme index, now bright: the menus turn light.
    themes.setCustomColour (0, 0xfff8f8f8);
    ticks (1);
    EXPECT_EQ (menuBackground(), 0xfff0f0f0u);

    themes.setCustomTheme (previousCustom);
    themes.setCurrentThemeIndex (previousIndex);
}

// Runs without the fixture, whose hooks would catch the status and the toast; here the editor's
// own services have to answer.
TEST (EditorNotices, TheEditorsOwnHandlersShowNoticesOnTheRollAndItsTicksFadeTheToast)
{
    testsupport::TemporaryFolder temp;
    // The folder override and the settings reset come before the processor is built, so that it
    // starts on the temporary folder. At the end they follow the inner block, once the editor and
    // the processor are gone.
    setFolderOverrideRoot (temp.folder.getChildFile ("Root"));
    AppSettings::resetInstanceForTests();

    {
        VelmoraAudioProcessor processor;
        VelmoraAudioProcessorEditor editor (processor);
        auto& roll = editor.getPianoRoll();

        editor.getServices().showStatus ("Saved song.vl", 2500);
        EXPECT_EQ (roll.getStatusLine().read(), "Saved song.vl");

        editor.getServices().showToast ("Stopped your DAW",
                                        "Space is set to PLUGIN - press Space again to play Velmora");
        ASSERT_TRUE (roll.getToast().isVisible());

        int ticks = 0;

        // The bound of 1000 ticks ends the loop should the toast stay, so the test then fails with
        // its message instead of hanging.
        while (roll.getToast().isVisible() && ticks < 1000)
        {
            editor.runTimerTick();
            ++ticks;
        }

        EXPECT_FALSE (roll.getToast().isVisible()) << "the toast never faded";
        // Also requires the toast to stay up for a while: 100 ticks of 33 ms are 3.3 seconds.
        EXPECT_GT (ticks, 100);
    }

    AppSettings::resetInstanceForTests();
    setFolderOverrideRoot ({});
}
