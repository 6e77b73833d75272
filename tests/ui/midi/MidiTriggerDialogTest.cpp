// The MIDI trigger window on the real processor, opened by the roll's trigger command: adding cues, the ruler
// selection's range, learning a key through the processor's block, deleting around the learning row, the START
// entry window's refusal, the height limit, and (under openbox, trigger-window-x11.sh) popping out and docking.

#include "support/GuiTestHelpers.h"
#include "support/PianoRollTestSupport.h"

#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/sides/TriggerDialogHost.h"
#include "ui/lessons/TutorialOverlay.h"
#include "ui/midi/MidiTriggerDialog.h"
#include "ui/midi/TriggerRows.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/panels/RollLessonHooks.h"
#include "ui/roll/panels/RollTriggers.h"
#include "ui/roll/view/RollHeaderChrome.h"

#include <gtest/gtest.h>

using namespace velmora::ui;
using velmora::processor::TriggerCue;

namespace
{
// Builds a single left or right click at p in c's own coordinates. The point serves as both
// current and mouse-down position, and the event is marked as not dragged, so the tests can hand
// it straight to mouseDown and mouseUp without a real pointer.
juce::MouseEvent triggerWindowPress (juce::Component& c, juce::Point<float> p, bool right = false)
{
    const auto now = juce::Time::getCurrentTime();
    const auto button = right ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier;
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, juce::ModifierKeys (button), 0.0f,
                             0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, p, now, 1, false);
}

/** The roll on the real processor in trigger mode, with its trigger window open. */
class TriggerWindowTest : public PianoRollFixture
{
protected:
    // The roll gets its host before the playback mode and the trigger switches are set. The
    // switches are read into a local, changed and written back, because changing the local alone
    // would not reach the host. The processor is prepared last, for the 256-sample blocks that
    // playKey sends.
    void SetUp() override
    {
        PianoRollFixture::SetUp();
        roll.setRollHost (&processor.getRollHost());
        auto& host = processor.getRollHost();
        host.transport().setPlaybackMode (1);
        auto switches = host.triggers().getTriggerSwitches();
        switches.enabled = true;
        host.triggers().setTriggerSwitches (switches);
        processor.prepareToPlay (48000.0, 256);
    }

    // The order matters. The window closes first, if a test has not closed it already, then the
    // message loop runs for 20 ms so that queued callbacks arrive while roll and processor are
    // still connected. The roll lets go of the host before the processor, a member of this derived
    // class, is destroyed ahead of the base fixture's members.
    void TearDown() override
    {
        if (roll.getTriggers().getTriggerDialog() != nullptr)
            roll.getTriggers().closeTriggerDialog();

        juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
        roll.setRollHost (nullptr);
        processor.releaseResources();
        PianoRollFixture::TearDown();
    }

    // Goes through the roll's toggle, so it is meant to be called while no window is open. The
    // roll holds the window; the returned reference is of no use once getTriggerDialog gives null.
    MidiTriggerDialog& open()
    {
        roll.getTriggers().toggleMidiTriggerDialog();
        auto* dialog = roll.getTriggers().getTriggerDialog();
        EXPECT_NE (dialog, nullptr);
        return *dialog;
    }

    static void paint (MidiTriggerDialog& dialog) { testsupport::paintComponent (dialog); }

    // The area comes from the hit areas of the last paint, so a test paints after a change and
    // before it presses. An empty area means the cell is not shown; the ASSERT then leaves this
    // helper only, and the test goes on.
    static void press (MidiTriggerDialog& dialog, juce::Rectangle<float> area, bool right = false)
    {
        ASSERT_FALSE (area.isEmpty());
        dialog.mouseDown (triggerWindowPress (dialog, area.getCentre(), right));
        dialog.mouseUp (triggerWindowPress (dialog, area.getCentre(), right));
    }

    /** "+ ADD TRIGGER", the list scrolled to its end first (the paint limits the scroll). */
    void pressAdd (MidiTriggerDialog& dialog)
    {
        dialog.listScroll = 1.0e6f;
        paint (dialog);
        press (dialog, dialog.getHitAreas().addTrigger);
    }

    /** One block with a note-on on the host's MIDI input. */
    void playKey (int note)
    {
        // The block has the length given to prepareToPlay. The note-on sits at sample 10 on
        // channel 3, with no note-off after it; the uint8 cast picks the velocity overload that
        // counts 0 to 127 instead of the float one.
        juce::AudioBuffer<float> audio (2, 256);
        audio.clear();
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (3, note, (juce::uint8) 100), 10);
        processor.processBlock (audio, midi);
    }

    // Reads the processor's own list, so that a test can tell an edit that arrived there from one
    // that only changed dialog.triggers.
    std::vector<TriggerCue> processorCues() { return processor.getRollHost().triggers().copyTriggerCues(); }
    velmora::processor::TriggerDialogHost& learn()
    {
        return *processor.getRollHost().triggers().getTriggerDialogHost();
    }

    VelmoraAudioProcessor processor;
};
} // namespace

// One cue is there on opening and four presses add the rest. The fifth has index 4, which gives
// colour 4 and the name "Trigger 5", since names count from 1.
TEST_F (TriggerWindowTest, TheFifthCueGetsItsKeyColourNameAndAutoSync)
{
    auto& dialog = open();
    ASSERT_EQ (dialog.triggers.size(), 1u) << "an empty list opens with Trigger 1";
    EXPECT_EQ (dialog.getParentComponent(), &roll);

    for (int i = 0; i < 4; ++i)
        pressAdd (dialog);

    ASSERT_EQ (dialog.triggers.size(), 5u);
    const auto& fifth = dialog.triggers[4];
    EXPECT_EQ (fifth.note, 52);
    EXPECT_EQ (fifth.colorIndex, 4);
    EXPECT_EQ (fifth.name, "Trigger 5");
    EXPECT_EQ (fifth.sync, 8);
    EXPECT_FALSE (fifth.anyKey || fifth.allOctaves);
    EXPECT_LT (fifth.endBeat, 0.0) << "no selection: END is the loop end";
    EXPECT_EQ (dialog.selectedRow, 4);

    // Each press reached the processor through the roll
    const auto cues = processorCues();
    ASSERT_EQ (cues.size(), 5u);
    EXPECT_EQ (cues[4].note, 52);
    EXPECT_EQ (cues[4].name, "Trigger 5");
}

TEST_F (TriggerWindowTest, ARulerSelectionGivesTheNewCueItsRange)
{
    // The fields are the active flag, the start and the end in beats. The selection is in place
    // before the window opens and before the cue is added.
    roll.getPaintPass().getHeaderChrome().getTimeSelection() = { true, 8.0, 16.0 };
    auto& dialog = open();
    pressAdd (dialog);

    ASSERT_EQ (dialog.triggers.size(), 2u);
    const auto& cue = dialog.triggers[1];
    EXPECT_EQ (cue.beat, 8.0);
    EXPECT_EQ (cue.endBeat, 16.0);
    // The length is the end less the start: 16 - 8 = 8 beats. Beat 8 is two full four-beat bars
    // in, and bars and beats count from 1, hence "3:1.0" on the next line.
    EXPECT_EQ (cue.loopDur, 8.0);
    EXPECT_EQ (dialog.formatBarBeat (cue.beat), "3:1.0");
    EXPECT_EQ (processorCues().at (1).endBeat, 16.0);
}

// A learn is recorded twice: learnRow in the window and the learn index in the processor's trigger
// host. Both hold the row while it waits for a key and -1 when nothing is learning, so the test
// checks them together at the start and at the end.
TEST_F (TriggerWindowTest, AKeyPlayedIntoTheBlockIsLearnedAndEndsTheLearn)
{
    auto& dialog = open();
    pressAdd (dialog);
    paint (dialog);

    // A right-click on the note cell learns
    press (dialog, dialog.getHitAreas().rows[1].note, true);
    EXPECT_EQ (dialog.learnRow, 1);
    EXPECT_EQ (learn().getTriggerLearnIndex(), 1);

    // The block has to run first, since it takes in the key; timerTick, called by hand here
    // instead of waiting for the timer, then brings the window's row up to date. Only after both
    // does the test look at the row.
    playKey (67);
    dialog.timerTick();

    EXPECT_EQ (dialog.learnRow, -1);
    EXPECT_EQ (dialog.justLearnedRow, 1);
    EXPECT_EQ (dialog.triggers[1].note, 67);
    EXPECT_FALSE (dialog.triggers[1].anyKey);
    EXPECT_EQ (learn().getTriggerLearnIndex(), -1);
    EXPECT_EQ (processorCues().at (1).note, 67);

    // Learning the first cue (ANY KEY) clears it
    paint (dialog);
    press (dialog, dialog.getHitAreas().rows[0].note, true);
    playKey (70);
    dialog.timerTick();
    // Row 0 learns although row 1 has just finished, and justLearnedRow moves from 1 to 0 with it.
    EXPECT_EQ (dialog.triggers[0].note, 70);
    EXPECT_FALSE (dialog.triggers[0].anyKey);
    EXPECT_EQ (dialog.justLearnedRow, 0);
}

// The learning row is known by its index, so a deletion above it has to move that index on both
// sides. With rows 0, 1 and 2 and row 2 learning, removing row 0 makes it row 1. If either side
// kept 2, the next key would not reach the same cue.
TEST_F (TriggerWindowTest, DeletingARowAboveTheLearningRowKeepsTheSameCueLearning)
{
    auto& dialog = open();
    pressAdd (dialog);
    pressAdd (dialog);
    ASSERT_EQ (dialog.triggers.size(), 3u);
    paint (dialog);
    press (dialog, dialog.getHitAreas().rows[2].note, true);
    ASSERT_EQ (learn().getTriggerLearnIndex(), 2);
    // The name is kept to recognise the cue later, because its index changes with the deletion.
    const auto learningName = dialog.triggers[2].name;

    paint (dialog);
    press (dialog, dialog.getHitAreas().rows[0].remove);
    ASSERT_EQ (dialog.triggers.size(), 2u);
    EXPECT_EQ (dialog.learnRow, 1);
    EXPECT_EQ (dialog.triggers[1].name, learningName);
    EXPECT_EQ (learn().getTriggerLearnIndex(), 1);

    // Shows that the moved index is really used: the key lands in the cue that was row 2, in the
    // window's list and in the processor's.
    playKey (72);
    dialog.timerTick();
    EXPECT_EQ (dialog.triggers[1].note, 72);
    EXPECT_EQ (processorCues().at (1).name, learningName);
    EXPECT_EQ (processorCues().at (1).note, 72);

    // Deleting the learning row itself ends the learn
    paint (dialog);
    press (dialog, dialog.getHitAreas().rows[1].note, true);
    paint (dialog);
    // The press also removes the row that is learning, so there is no index to move to and both
    // sides go back to -1.
    press (dialog, dialog.getHitAreas().rows[1].remove);
    EXPECT_EQ (dialog.learnRow, -1);
    EXPECT_EQ (learn().getTriggerLearnIndex(), -1);
}

TEST_F (TriggerWindowTest, AStartAtOrAfterTheEndIsRefusedLikeEndAndLoopBack)
{
    roll.getPaintPass().getHeaderChrome().getTimeSelection() = { true, 4.0, 12.0 };
    auto& dialog = open();
    pressAdd (dialog);
    int changes = 0;
    // The roll's callback is copied before onChange is replaced, and the counter calls the copy.
    // Without that call the processor would no longer receive the edits, and the check of its cue
    // further down would fail.
    const auto rollChange = dialog.onChange;
    dialog.onChange = [&]
    {
        ++changes;
        rollChange();
    };

    // Through the START cell's entry window
    paint (dialog);
    press (dialog, dialog.getHitAreas().rows[1].start);
    auto* window = dialog.getRows().getOpenEntryWindow();
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getName(), "Set Start Beat");
    EXPECT_EQ (window->getTextEditorContents ("beat"), "4.00");
    // Stands in for typing 12 and confirming: the modal result 1 accepts the entry. JUCE delivers
    // the modal callback through the message loop, so the loop has to run before the result can be
    // checked.
    window->getTextEditor ("beat")->setText ("12");
    window->exitModalState (1);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    // START 12 would equal END 12 and leave no length, so the old 4.0 stays and no change is
    // reported.
    EXPECT_EQ (dialog.triggers[1].beat, 4.0) << "START on END";
    EXPECT_EQ (changes, 0);

    struct Case
    {
        const char* text;
        double start;
        bool notifies;
    };
    // The cases run in order on the same cue, whose END is 12. 20 lies past END and -1 before beat
    // 0, so START stays 4.0 without a notification. 11.5 is below 12 and is taken. Text that is no
    // number reads as 0.0, which is a valid start and is taken too.
    for (const auto& c : { Case { "20", 4.0, false }, Case { "-1", 4.0, false }, Case { "11.5", 11.5, true },
                           Case { "nonsense", 0.0, true } })
    {
        changes = 0;
        dialog.getRows().applyStartText (1, c.text);
        EXPECT_EQ (dialog.triggers[1].beat, c.start) << c.text;
        EXPECT_EQ (changes, c.notifies ? 1 : 0) << c.text;
    }

    // START is now 0.0 after the last case and END is still 12, so the length is 12 - 0.
    EXPECT_EQ (dialog.triggers[1].loopDur, 12.0) << "the length follows a moved start";
    EXPECT_EQ (processorCues().at (1).beat, 0.0);

    // END and LOOP BACK need a value after START; with END at the loop end any start is taken
    changes = 0;
    // START is 0.0 here, so "0" falls exactly on it and both cells refuse it.
    dialog.getRows().applyEndText (1, "0");
    dialog.getRows().applyLoopBackText (1, "0");
    EXPECT_EQ (changes, 0);
    // Cue 0 has no end beat of its own, so there is nothing for 30 to collide with.
    dialog.getRows().applyStartText (0, "30");
    EXPECT_EQ (dialog.triggers[0].beat, 30.0);
}

TEST_F (TriggerWindowTest, TheHeightNeverPassesItsLimitAndTheAddButtonGoesAtSixteen)
{
    auto& dialog = open();
    // The height is the MOD MATRIX section, 74 for each cue and 118 for the rest: with the section
    // closed and one cue, 64 + 74 + 118 = 256.
    EXPECT_EQ (dialog.getHeight(), 256);

    for (int i = 0; i < 15; ++i)
        pressAdd (dialog);

    EXPECT_EQ (dialog.triggers.size(), 16u);
    // Sixteen cues would need 64 + 16 * 74 + 118 = 1366, so the limit of 500 applies. It is first
    // reached at five cues, which would need 552; four need 478.
    EXPECT_EQ (dialog.getHeight(), 500);
    paint (dialog);
    EXPECT_TRUE (dialog.getHitAreas().addTrigger.isEmpty());
    // Called directly, past the button that is no longer shown: the row code keeps the limit of
    // sixteen by itself.
    dialog.getRows().addTrigger();
    EXPECT_EQ (dialog.triggers.size(), 16u) << "no seventeenth cue";

    // The MOD MATRIX opens from its header, with routes, and still the height holds
    learn().getTriggerModRoutes()->resize (16);
    press (dialog, dialog.getHitAreas().modMatrixHeader);
    EXPECT_TRUE (learn().isModMatrixOpen());
    EXPECT_EQ (dialog.getModSectionHeight(), 214);
    EXPECT_EQ (dialog.getHeight(), 500);

    // With one cue and the section open: 214 + 74 + 118
    dialog.triggers.resize (1);
    // Changing the list directly does not resize the window, so the height has to be worked out
    // again here.
    dialog.updateSize();
    EXPECT_EQ (dialog.getHeight(), 406);
    learn().setModMatrixOpen (false);
}

// Shift+Escape is returned as not handled and leaves the window open. After the plain Escape the
// checks go through the roll and the processor, not through dialog, which the roll has given up by
// then. The two cues are the one from opening and the one added.
TEST_F (TriggerWindowTest, EscapeClosesOnlyWithoutModifiersAndKeepsTheEdits)
{
    auto& dialog = open();
    pressAdd (dialog);
    EXPECT_FALSE (dialog.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    ASSERT_NE (roll.getTriggers().getTriggerDialog(), nullptr);
    EXPECT_TRUE (dialog.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (roll.getTriggers().getTriggerDialog(), nullptr);
    EXPECT_EQ (processorCues().size(), 2u);
}

TEST (TriggerWindowBars, BarNumbersFollowTheLoopStartAndTheMeter)
{
    // Built without a roll or processor, so bars have four beats and the offset starts at 0.
    MidiTriggerDialog dialog;
    EXPECT_EQ (dialog.formatBarBeat (0.0), "1:1.0");
    dialog.barOffsetBeats = 16.0; // loop start bar 5 in 4/4
    EXPECT_EQ (dialog.formatBarBeat (0.0), "5:1.0");
    // The offset is added before bars are counted: 16 + 1 = 17 beats, which is four full bars and
    // one beat, so bar 5, beat 2.
    EXPECT_EQ (dialog.formatBarBeat (1.0), "5:2.0");
}

namespace
{
/** The number of X windows the manager shows with exactly that name (xdotool), with the loop kept running. */
int triggerWindowsNamed (const juce::String& name)
{
    juce::Desktop::getMousePosition(); // a round trip: this process's requests reach the server first
    juce::ChildProcess p;

    // The search pattern is a regular expression; the anchors make it match the whole title, not
    // titles that merely contain it. If xdotool cannot be started the result is -1, which
    // satisfies neither a wait for 0 windows nor one for 1.
    if (! p.start (juce::StringArray { "xdotool", "search", "--onlyvisible", "--name", "^" + name + "$" }))
        return -1;

    // The output is read to its end before the wait, so the child cannot block on a full pipe.
    const auto out = p.readAllProcessOutput();
    p.waitForProcessToFinish (5000);
    int count = 0;

    // xdotool prints one window id a line; blank lines, such as the one after the last line break,
    // are not counted.
    for (const auto& line : juce::StringArray::fromLines (out))
        count += line.trim().isNotEmpty() ? 1 : 0;

    return count;
}

// Tries up to 300 times, running the message loop for 10 ms before each check, so it gives up
// after about 3 seconds plus the time done itself takes. The loop must run, or this process would
// not handle the window events it is waiting for.
bool triggerWindowSettles (const std::function<bool()>& done)
{
    for (int i = 0; i < 300; ++i)
    {
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

        if (done())
            return true;
    }

    return false;
}
} // namespace

TEST_F (TriggerWindowTest, PopsOutIntoItsOwnDesktopWindowAndDocksBack)
{
    // Needs a display and the environment variable; otherwise the test skips before opening
    // anything, and TearDown finds no window to close.
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty()
        || juce::SystemStats::getEnvironmentVariable ("VELMORA_DOCKING_DISPLAY", {}).isEmpty())
        GTEST_SKIP() << "runs under openbox on a display of its own (trigger_window_under_openbox)";

    const auto title = juce::String ("MIDI Triggers - Velmora");
    auto& dialog = open();
    pressAdd (dialog);
    const int height = dialog.getHeight();

    paint (dialog);
    press (dialog, dialog.getHitAreas().popOut);
    // The cast gives access to the close button and the content component. The content is the same
    // dialog object as before, not a new one, so the reference from open() stays good through
    // popping out and docking.
    auto* window = dynamic_cast<TriggerPopoutWindow*> (roll.getTriggers().getTriggerPopout());
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getName(), title);
    EXPECT_TRUE (dialog.poppedOut);
    EXPECT_EQ (window->getContentComponent(), &dialog);
    EXPECT_FALSE (window->isResizable());
    EXPECT_EQ (dialog.getHeight(), height);
    // The window manager shows and removes windows in its own time, so the count is waited for,
    // not read once.
    EXPECT_TRUE (triggerWindowSettles ([&] { return triggerWindowsNamed (title) == 1; }))
        << "the manager shows the window";

    // The window's close button docks the dialog at the roll's right again
    window->closeButtonPressed();
    EXPECT_EQ (roll.getTriggers().getTriggerPopout(), nullptr);
    EXPECT_FALSE (dialog.poppedOut);
    EXPECT_EQ (dialog.getParentComponent(), &roll);
    // The docked place is worked out afresh from the roll's size, the dialog's height and the UI
    // scale as a factor, so 100 percent is passed as 1.0.
    EXPECT_EQ (dialog.getBounds(), triggerDialogBounds (roll.getWidth(), roll.getHeight(), dialog.getHeight(),
                                                        (float) getAppSettings().scale().getUiScalePercent() / 100.0f));
    EXPECT_TRUE (triggerWindowSettles ([&] { return triggerWindowsNamed (title) == 0; })) << "no window is left";

    // Out again with the button, and in with it
    paint (dialog);
    press (dialog, dialog.getHitAreas().popOut);
    ASSERT_NE (roll.getTriggers().getTriggerPopout(), nullptr);
    EXPECT_TRUE (triggerWindowSettles ([&] { return triggerWindowsNamed (title) == 1; }));
    // The same button docks again, but its place has to come from a paint made while the dialog is
    // in its own window.
    paint (dialog);
    press (dialog, dialog.getHitAreas().popOut);
    EXPECT_EQ (roll.getTriggers().getTriggerPopout(), nullptr);
    EXPECT_TRUE (triggerWindowSettles ([&] { return triggerWindowsNamed (title) == 0; }));
    EXPECT_EQ (processorCues().size(), 2u);
}

namespace
{
/** A window without a processor over a list of cues, counting its notifications. */
struct TriggerRowsBench
{
    MidiTriggerDialog dialog;
    int changes = 0;

    // The cues go in first because the height depends on their number, and the paint comes last
    // because it fills the hit areas for the first press. The callback holds this bench's address,
    // so the bench has to stay where it was built.
    explicit TriggerRowsBench (std::vector<TriggerCue> cues)
    {
        dialog.triggers = std::move (cues);
        dialog.onChange = [this] { ++changes; };
        dialog.updateSize();
        testsupport::paintComponent (dialog);
    }

    TriggerRows& rows() { return dialog.getRows(); }
    TriggerCue& cue (int i) { return dialog.triggers[(size_t) i]; }

    // Paints after the press, so the next press and the checks see the cells as they are now. Only
    // mouseDown is sent: the cells tried here act on the press, not on the release.
    void press (juce::Rectangle<float> area, bool right = false)
    {
        ASSERT_FALSE (area.isEmpty());
        dialog.mouseDown (triggerWindowPress (dialog, area.getCentre(), right));
        testsupport::paintComponent (dialog);
    }
};

// A cue with a gesture note gets a gesture row instead of the phrase cells. gRoot 64 is the pitch
// it should take when it stops answering to every key.
TriggerCue gestureCue (bool anyKey)
{
    TriggerCue cue;
    cue.gNote = 7;
    cue.gRoot = 64;
    cue.anyKey = anyKey;
    return cue;
}
} // namespace

TEST (TriggerRowEdits, NoteMenuAllKeysAndANoteAfterIt)
{
    TriggerRowsBench bench ({ TriggerCue {} });
    // Menu results are ids: 200 is all keys, 300 starts a learn, and a note has its number plus
    // one, so 65 picks note 64. The shift keeps 0 free for a dismissed menu.
    bench.rows().handleNoteMenuResult (0, 200);
    EXPECT_TRUE (bench.cue (0).anyKey && bench.cue (0).allOctaves);
    bench.rows().handleNoteMenuResult (0, 65);
    EXPECT_EQ (bench.cue (0).note, 64);
    EXPECT_FALSE (bench.cue (0).anyKey);
    EXPECT_TRUE (bench.cue (0).allOctaves) << "every-octave firing stays as it was";
    bench.rows().handleNoteMenuResult (0, 300);
    EXPECT_EQ (bench.dialog.learnRow, 0);
    bench.rows().handleNoteMenuResult (0, 61);
    EXPECT_EQ (bench.dialog.learnRow, -1) << "a note picked stops the learn";
    const int changes = bench.changes;
    bench.rows().handleNoteMenuResult (0, 0);
    bench.rows().handleNoteMenuResult (5, 61);
    EXPECT_EQ (bench.changes, changes) << "dismissed, or a row that is gone";
}

TEST (TriggerRowEdits, GestureCellsStepAndSwitch)
{
    TriggerRowsBench bench ({ gestureCue (true) });
    // A function, not a stored copy, because each press paints again and may move, show or hide
    // cells.
    const auto& hit = [&bench] { return bench.dialog.getHitAreas().rows[0]; };
    EXPECT_TRUE (hit().start.isEmpty()) << "a gesture row has no phrase cells";
    EXPECT_TRUE (hit().pattern.isEmpty());
    EXPECT_TRUE (hit().release.isEmpty()) << "Plays shows PITCH and VELOCITY";

    bench.press (hit().after);
    bench.press (hit().after);
    EXPECT_EQ (bench.cue (0).gAfter, 2);
    // The third press wraps: 0, 1, 2, then 0 again.
    bench.press (hit().after);
    EXPECT_EQ (bench.cue (0).gAfter, 0);

    bench.press (hit().pitch);
    EXPECT_FALSE (bench.cue (0).gestureTransposes);
    bench.press (hit().velocity);
    EXPECT_FALSE (bench.cue (0).gestureKeyVelocity);

    // Adds on an ANY KEY gesture takes the gesture note's own pitch
    bench.press (hit().does);
    // Switching from 0 to 1 also ends ANY KEY and sets the note to gRoot, 64. The row then shows
    // RELEASE in place of PITCH, which is why the old cells are checked as empty.
    EXPECT_EQ (bench.cue (0).gAdd, 1);
    EXPECT_FALSE (bench.cue (0).anyKey);
    EXPECT_EQ (bench.cue (0).note, 64);
    ASSERT_FALSE (hit().release.isEmpty());
    EXPECT_TRUE (hit().pitch.isEmpty());

    struct Step
    {
        int from, to;
    };
    // A press goes to the next step above the current value. 95 is not a step itself and goes up
    // to 150, just as 80 does; 600 is the last step and wraps to 0.
    for (const auto& step : { Step { 80, 150 }, Step { 600, 0 }, Step { 0, 40 }, Step { 95, 150 } })
    {
        bench.cue (0).gRel = step.from;
        bench.press (hit().release);
        EXPECT_EQ (bench.cue (0).gRel, step.to) << step.from;
    }

    bench.press (hit().does);
    EXPECT_EQ (bench.cue (0).gAdd, 0);
}

TEST (TriggerRowEdits, PhraseCellsMenusAndTheirRules)
{
    TriggerCue cue;
    cue.pat = 9; // a pattern that is gone
    TriggerRowsBench bench ({ cue });
    const auto& hit = [&bench] { return bench.dialog.getHitAreas().rows[0]; };

    // SYNC: a click steps, the list sets
    bench.press (hit().sync);
    EXPECT_EQ (bench.cue (0).sync, 1);
    bench.cue (0).sync = 8;
    bench.press (hit().sync);
    EXPECT_EQ (bench.cue (0).sync, 0);
    // The list's ids are the sync value plus 400, so 408 sets 8, the value from which a click
    // wrapped to 0.
    bench.rows().handleSyncMenuResult (0, 408);
    EXPECT_EQ (bench.cue (0).sync, 8);

    bench.press (hit().play);
    EXPECT_EQ (bench.cue (0).launch, 1);
    bench.press (hit().mute);
    EXPECT_FALSE (bench.cue (0).enabled);
    bench.press (hit().oct);
    EXPECT_TRUE (bench.cue (0).allOctaves);

    // END: bars from the start, the loop end, a custom value after START only
    bench.cue (0).beat = 4.0;
    // This id means four bars from START: 4 + 4 * 4 = 20, a length of 16. Id 100 stands for the
    // loop end, stored as -1 in both the end and the length.
    bench.rows().handleEndMenuResult (0, 3);
    EXPECT_EQ (bench.cue (0).endBeat, 20.0);
    EXPECT_EQ (bench.cue (0).loopDur, 16.0);
    bench.rows().handleEndMenuResult (0, 100);
    EXPECT_EQ (bench.cue (0).endBeat, -1.0);
    EXPECT_EQ (bench.cue (0).loopDur, -1.0);

    // LOOP BACK counted back from the end is refused at or before START
    bench.cue (0).endBeat = 8.0;
    // Ids 50 and 51 count back from END: one beat gives 8 - 1 = 7, while one bar gives 8 - 4 = 4,
    // which is START, so 7 stays. Id 2 counts forward from START: two bars, 4 + 8 = 12.
    bench.rows().handleLoopBackMenuResult (0, 50);
    EXPECT_EQ (bench.cue (0).loopBack, 7.0);
    bench.rows().handleLoopBackMenuResult (0, 51);
    EXPECT_EQ (bench.cue (0).loopBack, 7.0) << "1 bar from an end one bar after START falls on START";
    bench.rows().handleLoopBackMenuResult (0, 2);
    EXPECT_EQ (bench.cue (0).loopBack, 12.0);
    bench.rows().handleLoopBackMenuResult (0, 100);
    EXPECT_EQ (bench.cue (0).loopBack, -1.0);
    // The first 8 is the cue's own end. The second, with that end cleared, is START 4 plus one bar
    // of 4.
    EXPECT_EQ (bench.rows().effectiveEnd (bench.cue (0)), 8.0);
    bench.cue (0).endBeat = -1.0;
    EXPECT_EQ (bench.rows().effectiveEnd (bench.cue (0)), 8.0) << "one bar past START without notes";

    // A pattern picked resets the range; the same pattern keeps it
    const std::vector<std::pair<int, juce::String>> patterns { { 3, "Verse" }, { 9, "Lead" } };
    bench.cue (0).endBeat = 8.0;
    // Ids are 601 plus the place in the list: 602 is pattern 9, which the cue already has, so its
    // end stays. 601 is pattern 3, a change, so START returns to 0 and END to the loop end.
    bench.rows().handlePatternMenuResult (0, 602, patterns);
    EXPECT_EQ (bench.cue (0).endBeat, 8.0);
    bench.rows().handlePatternMenuResult (0, 601, patterns);
    EXPECT_EQ (bench.cue (0).pat, 3);
    EXPECT_EQ (bench.cue (0).beat, 0.0);
    EXPECT_EQ (bench.cue (0).endBeat, -1.0);

    // Rename trims and refuses an empty name
    bench.rows().applyRenameText (0, "  Drop  ");
    EXPECT_EQ (bench.cue (0).name, "Drop");
    const int changes = bench.changes;
    bench.rows().applyRenameText (0, "   ");
    EXPECT_EQ (bench.cue (0).name, "Drop");
    EXPECT_EQ (bench.changes, changes);
}

TEST (TriggerRowEdits, SelectionDeleteAndTheOptions)
{
    TriggerRowsBench bench ({ TriggerCue {}, TriggerCue {}, TriggerCue {} });
    // A strip 4 high at the row's top, right of its first 200 pixels, is clear of the cells, so
    // the press only selects the row.
    bench.press (bench.dialog.getHitAreas().rows[2].row.withTrimmedLeft (200.0f).withHeight (4.0f));
    EXPECT_EQ (bench.dialog.selectedRow, 2);
    bench.dialog.justLearnedRow = 1;
    bench.press (bench.dialog.getHitAreas().rows[0].remove);
    EXPECT_EQ (bench.dialog.triggers.size(), 2u);
    // Both row indices lay below the deleted row 0 and move up by one with their cues: 2 becomes
    // 1, and 1 becomes 0.
    EXPECT_EQ (bench.dialog.selectedRow, 1);
    EXPECT_EQ (bench.dialog.justLearnedRow, 0);
    EXPECT_EQ (bench.dialog.getHeight(), 64 + 2 * 74 + 118);

    // The two options start out opposite, the first on and the second off, so one press turns them
    // to false and true.
    bench.press (bench.dialog.getHitAreas().loopWhileHeld);
    EXPECT_FALSE (bench.dialog.loopWhileHeld);
    bench.press (bench.dialog.getHitAreas().tieAtLoop);
    EXPECT_TRUE (bench.dialog.tieAtLoop);

    // Without a processor the MOD MATRIX stays closed
    bench.press (bench.dialog.getHitAreas().modMatrixHeader);
    EXPECT_FALSE (bench.dialog.isModMatrixOpen());
    EXPECT_EQ (bench.dialog.getModSectionHeight(), 64);

    EXPECT_TRUE (bench.dialog.getTooltipAt (bench.dialog.getHitAreas().rows[0].note.getCentre())
                     .startsWith ("Which MIDI note fires this trigger."));
    EXPECT_EQ (bench.dialog.getTooltipAt (bench.dialog.getHitAreas().rows[1].remove.getCentre()),
               "Delete this trigger.");
    EXPECT_EQ (bench.dialog.getTutorialAnchor ("trigkey"),
               bench.dialog.getHitAreas().rows[0].note.getSmallestIntegerContainer());
}

TEST_F (TriggerWindowTest, TheLessonsPointAtTheFirstRowsKeyAndPatternWhileTheWindowIsDocked)
{
    // The lessons point only at what is on the screen
    juce::Component window;
    // The roll is put into a visible desktop window, because JUCE counts a component as showing
    // only when its whole parent chain is visible and on the desktop.
    window.setSize (roll.getWidth(), roll.getHeight());
    window.addAndMakeVisible (roll);
    window.addToDesktop (0);
    window.setVisible (true);

    auto& dialog = open();
    paint (dialog);
    roll.getCommands().getLessonOverlay().ensureTutorialOverlay();
    auto& overlay = *roll.getCommands().getLessonOverlay().getTutorialOverlay();

    for (const auto* name : { "trigkey", "trigpat" })
    {
        const auto anchor = roll.getCommands().getLessonHooks().anchorBounds (overlay, name);
        const auto own = dialog.getTutorialAnchor (name);
        ASSERT_FALSE (own.isEmpty()) << name;
        // Only the size is compared, since the anchor may be in the overlay's coordinates and own
        // is in the dialog's. The check after it converts both the cell and the dialog to the
        // roll's coordinates.
        EXPECT_EQ (anchor.getWidth(), (float) own.getWidth()) << name;
        EXPECT_TRUE (roll.getLocalArea (&dialog, dialog.getLocalBounds())
                         .toFloat()
                         .contains (roll.getLocalArea (&dialog, own).toFloat()))
            << name;
    }

    EXPECT_NE (roll.getCommands().getLessonHooks().anchorBounds (overlay, "trigkey"),
               roll.getCommands().getLessonHooks().anchorBounds (overlay, "trigpat"));

    // Hidden (as when popped out) the window gives the lessons nothing to point at
    dialog.setVisible (false);
    EXPECT_TRUE (roll.getCommands().getLessonHooks().anchorBounds (overlay, "trigkey").isEmpty());

    // The local window ends with this test while the fixture's roll lives on, so the roll is taken
    // out of it here. The dialog is closed before that, and TearDown then has none left to close.
    roll.getTriggers().closeTriggerDialog();
    window.removeFromDesktop();
    window.removeChildComponent (&roll);
}
