/*
 * Exercises the named note states of a roll: logging, switching, renaming, deleting, and the panel
 * that paints them and takes presses. RollStates works on the fixture's store and working copy,
 * while a separate real roll supplies the edits that can block a switch. StatesServices records
 * what the user is told, and StatesHost plays the processor in the tests that point rollHost at
 * it. Tests that press or hover paint the panel first, because painting sets the rectangles they
 * aim at. The last two tests send presses through a complete roll instead.
 */
#include "support/GlyphAudit.h"
#include "support/PianoRollTestSupport.h"
#include "support/RollContextFixture.h"
#include "support/ThemeTestSupport.h"

#include "engine/settings/ThemeManager.h"
#include "model/notes/sequence/NoteEdits.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/PianoRollEditorPanels.h"
#include "ui/roll/canvas/PianoRollEditorTools.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollStates.h"
#include "ui/roll/expression/RollExpressionTool.h"
#include "ui/roll/pointer/RollHeaderStripPresses.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/tools/RollFreeTransform.h"
#include "ui/roll/tools/RollLiveTools.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/tools/ExpressionToolDialog.h"
#include "ui/tools/LFODialog.h"

#include <optional>

using namespace velmora::ui;

namespace
{
/** Services that keep the toast's text too. */
struct StatesServices : velmora::test::RecordingServices
{
    // Counts the calls as well, so that a test can show that no toast appeared at all.
    void showToast (const juce::String& title, const juce::String& text, float) override
    {
        toast = title;
        toastText = text;
        ++toasts;
    }

    void showStatusMessage (const juce::String& text, int durationMs) override
    {
        status = text;
        statusMs = durationMs;
    }

    juce::String toastText;
    int toasts = 0, statusMs = 0;
};

/** The processor side the states read: timing, "State" value, the due flag, link edit and recording. */
struct StatesHost : StubRollHost
{
    int getStateSwitchTiming() const override { return timing; }
    void setStateSwitchTiming (int t) override { timing = t; }
    float getStateParameterValue() const override { return value; }
    bool isArrangementOrPreviewPlaying() const override { return arrangementPlaying; }
    // Counted, so that a test can see that queuing a switch by hand dropped the one the processor
    // had armed.
    void clearArmedStateSwitch() override { ++armedCleared; }
    // Reading the flag clears it, so one due switch is handed out once.
    bool takeStateSwitchDue() override { return std::exchange (due, false); }
    bool isEditingLinkedNotes() const override { return linked; }
    bool isRecording() const override { return recording; }
    // Keeps the function itself, so a test can call it as the processor would. An empty function
    // means that no blocker is installed.
    void setStateSwitchBlocker (std::function<juce::String()> b) override { blocker = std::move (b); }

    int timing = 0, armedCleared = 0;
    // Counts rows in eighths: 0.125 is row 1, 0.625 is row 5 and 1.0 is row 8, while 0 is Off.
    float value = 0.0f;
    bool arrangementPlaying = false, due = false, linked = false, recording = false;
    std::function<juce::String()> blocker;
};

NoteData statesNote (int id, double start, int pitch = 60)
{
    NoteData n;
    n.id = id;
    n.start = start;
    n.length = 1.0;
    n.pitch = pitch;
    return n;
}

class RollStatesTest : public velmora::test::RollContextFixture
{
protected:
    void SetUp() override
    {
        RollContextFixture::SetUp();
        store.setNotes ({ statesNote (1, 0.0) });
        roll.setSize (1040, 600);

        // The roll's own edits that block a switch run on a note of its own, selected
        rollStore.setNotes ({ statesNote (1, 0.0) });
        roll.getWorkingCopy().syncNotesFromStore();
        // Free Transform is started on the selection, so setBlockers relies on this note being
        // selected.
        roll.getSelection().setNoteIds ({ 1 });
    }

    void TearDown() override
    {
        // Ends the edits in progress while the roll and its windows still exist.
        setBlockers (false, false, false, false);

        // Dismissed menus finish through the message loop, so it runs for 20 ms before the fixture
        // is taken down.
        if (juce::PopupMenu::dismissAllActiveMenus())
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

        RollContextFixture::TearDown();
    }

    /** Starts or ends the roll's edits in progress that block a switch: a Free Transform on its selection, an open
        LFO Generator, the Expression panel's edit and a Perform recording.
    */
    void setBlockers (bool freeTransform, bool lfo, bool expression, bool performRecording)
    {
        // Each edit is started or ended just when its state differs from the one asked for, so
        // repeated calls with the same flags are harmless and the test cases can follow one
        // another without a reset.
        auto& transform = roll.getTools().getFreeTransform();

        if (freeTransform && ! transform.isActive())
            transform.startFreeTransform();
        else if (! freeTransform && transform.isActive())
            transform.cancelFreeTransform();

        ASSERT_EQ (transform.isActive(), freeTransform);

        auto& windows = roll.getToolWindows();

        // A window that exists counts as open, so creating or dropping the dialog is all that is
        // needed.
        if (lfo && windows.lfoDialog == nullptr)
            windows.lfoDialog = std::make_unique<LFODialog>();
        else if (! lfo)
            windows.lfoDialog.reset();

        auto& expressionTool = roll.getTools().getExpressionTool();

        // The panel is ended through its own cancel callback, as its user would do it. The pointer
        // is checked first because the window may not exist yet.
        if (expression && ! expressionTool.isExpressionToolShowing())
            expressionTool.showExpressionTool();
        else if (! expression && windows.expressionTool != nullptr)
            windows.expressionTool->onCancel();

        ASSERT_EQ (expressionTool.isExpressionToolShowing(), expression);

        // Just the flag is set; no recording is started.
        roll.getTools().getLiveTools().performActive = performRecording;
    }

    /** Puts a note the store never had in the working copy, which a refresh from the store drops. */
    void markWorkingCopy() { document.notes = { statesNote (999, 50.0) }; }

    /** Whether the working copy was refreshed from the store since it was marked. */
    bool workingCopyRefreshed() const
    {
        // The marker note has id 999, which no stored note here uses, so comparing ids and starts
        // is enough to notice it even when both sides hold a single note.
        const auto stored = store.copyNotes();

        if (document.notes.size() != stored.size())
            return false;

        for (size_t i = 0; i < stored.size(); ++i)
            if (document.notes[i].id != stored[i].id || document.notes[i].start != stored[i].start)
                return false;

        return true;
    }

    /** Logs count states straight in the store (A, B, C...), each with notes, the last one current. */
    void logStates (int count)
    {
        // The note starts at beat i, which gives the states different contents: A has it at 0.0, B
        // at 1.0, C at 2.0.
        for (int i = 0; i < count; ++i)
        {
            store.setNotes ({ statesNote (1, (double) i) });
            // An id of 0 would mean that the store refused to log the state.
            ASSERT_NE (NoteEdits::logState (store, {}), 0);
        }
    }

    // 0 when the notes on screen belong to no state.
    int currentId() const { return store.getNamedStates().current; }
    // 0 when no switch is queued.
    int pendingId() const { return store.getNamedStates().pendingId; }
    int stateCount() const
    {
        // The list is null until the first state has been logged or after it was reset.
        const auto list = store.getNamedStates().list;
        return list != nullptr ? (int) list->size() : 0;
    }
    // Reads the list unchecked, so states must have been logged and the index must be below
    // stateCount().
    int idAt (int index) const { return (*store.getNamedStates().list)[(size_t) index].id; }

    // The press point doubles as the current position, so the event does not count as a drag. Pass
    // clicks = 2 for the second press of a double click.
    juce::MouseEvent press (juce::Point<float> p, bool right = false, int clicks = 1)
    {
        const auto now = juce::Time::getCurrentTime();
        const juce::ModifierKeys mods (right ? juce::ModifierKeys::rightButtonModifier
                                             : juce::ModifierKeys::leftButtonModifier);
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods, 0.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, &surface, &surface, now, p, now, clicks, false);
    }

    /** Opens the panel and paints it so that its rectangles are set. */
    void openAndPaint()
    {
        header.statesPanelOpen = true;
        juce::Image image (juce::Image::ARGB, 1040, 600, true);
        juce::Graphics g (image);
        states.drawStatesPanel (g);
    }

    StatesServices statesServices;
    // Same parts as the fixture's context except for the services, so messages end up in
    // statesServices where the tests look for them. It is declared after statesServices and before
    // the header and the states that use it.
    RollContext statesContext { document,       viewport, selection, snapping, tools,
                                statesServices, rollHost, playback,  menus,    keyScale };
    RollHeaderStripCanvas stripCanvas;
    RollHeaderStripPresses header { statesContext, stripCanvas };
    NoteSequence rollStore;
    PianoRollEditor roll { rollStore };
    // The blockers come from the separate roll, so starting a Free Transform or opening a dialog
    // there leaves the notes in the store under test alone.
    RollStates states { statesContext, header, surface,
                        RollStates::Blockers { roll.getTools().getFreeTransform(), roll.getToolWindows(),
                                               roll.getTools().getExpressionTool(), roll.getTools().getLiveTools() },
                        roll.getLayout() };
    StatesHost host;
};

//==============================================================================
TEST_F (RollStatesTest, BlockersAnswerInTheirOrderAndTheFirstWins)
{
    rollHost = &host;

    struct Case
    {
        bool freeTransform, lfo, expression, linked, performRecording, hostRecording;
        const char* text;
    };

    // Most rows switch on the expected winner together with one that ranks below it. Row 3 has
    // both the LFO Generator and the Expression panel open, and the LFO text wins. The order is
    // Free Transform, LFO Generator, Expression, Link edit, recording. The last two rows show that
    // a Perform recording and the processor's recording give the same text.
    const Case cases[] = {
        { false, false, false, false, false, false, "" },
        { true, false, false, false, false, true, "Apply or cancel Free Transform first (Enter / Esc)" },
        { false, true, true, false, false, false, "Close the LFO Generator first" },
        { false, false, true, true, false, false, "Apply or cancel the Expression panel first" },
        { false, false, false, true, true, false, "Switch back from the Link edit first - states are per instance" },
        { false, false, false, false, true, false, "Stop recording first" },
        { false, false, false, false, false, true, "Stop recording first" },
    };

    for (const auto& c : cases)
    {
        setBlockers (c.freeTransform, c.lfo, c.expression, c.performRecording);
        host.linked = c.linked;
        host.recording = c.hostRecording;
        EXPECT_EQ (states.stateSwitchBlocker(), juce::String (c.text)) << c.text;
    }

    // Without a processor only the roll's own edits block
    rollHost = nullptr;
    setBlockers (false, false, false, false);
    EXPECT_TRUE (states.stateSwitchBlocker().isEmpty());
}

TEST_F (RollStatesTest, TheProcessorAsksTheRollsBlockerUntilTheHostChanges)
{
    // The arguments are the old host and the new one. From none to host installs the blocker, and
    // from host to none removes it.
    states.installBlocker (nullptr, &host);
    ASSERT_TRUE (host.blocker != nullptr);
    // The dialog opens after the installation, so the function must look at the roll each time it
    // is called instead of keeping an early answer.
    setBlockers (false, true, false, false);
    EXPECT_EQ (host.blocker(), "Close the LFO Generator first");

    states.installBlocker (&host, nullptr);
    EXPECT_TRUE (host.blocker == nullptr);
}

TEST_F (RollStatesTest, SwitchingToTheCurrentStateDoesNothingAndSaysNothing)
{
    logStates (2);
    // An unchanged version shows that the store was not written at all, which the state ids alone
    // would not tell.
    const auto version = store.getVersion();

    EXPECT_TRUE (states.switchToState (currentId(), true));
    EXPECT_EQ (statesServices.toasts, 0);
    EXPECT_TRUE (statesServices.status.isEmpty());
    EXPECT_EQ (store.getVersion(), version);
}

TEST_F (RollStatesTest, ABlockerShowsStatesArePausedWithItsReasonAndChangesNothing)
{
    logStates (2);
    // B was logged last and is current, so asking for A is a real switch and reaches the blocker.
    const int a = idAt (0);
    setBlockers (false, true, false, false);

    EXPECT_FALSE (states.switchToState (a, true));
    EXPECT_EQ (statesServices.toast, "States are paused");
    EXPECT_EQ (statesServices.toastText, "Close the LFO Generator first");
    EXPECT_EQ (currentId(), idAt (1));

    // Logging is held back by the same blocker and answers 0, with no state added.
    EXPECT_EQ (states.logCurrentAsState ({}), 0);
    EXPECT_EQ (stateCount(), 2);
}

TEST_F (RollStatesTest, UnloggedNotesAreKeptAsANewStateOrRefusedWhenEightExist)
{
    // Seven states and notes that belong to none: the notes become H and the message names it
    logStates (7);
    const int a = idAt (0);
    store.setNotes ({ statesNote (1, 9.0) });
    // Sets the current state to 0 while keeping the list and the next id, so the new notes belong
    // to no state.
    NoteEdits::setNamedStates (store, store.getNamedStates().list, 0, store.getNamedStates().nextId);
    markWorkingCopy();

    // A to G are taken, so the kept notes become the eighth state. The switch then goes on to A as
    // asked.
    ASSERT_TRUE (states.switchToState (a, false));
    EXPECT_EQ (statesServices.status, "Your notes were kept as state H before switching");
    EXPECT_EQ (statesServices.statusMs, 3000);
    EXPECT_EQ (stateCount(), 8);
    EXPECT_EQ (currentId(), a);
    EXPECT_TRUE (workingCopyRefreshed());

    // Eight states and unlogged notes: nowhere to keep them
    store.setNotes ({ statesNote (1, 11.0) });
    NoteEdits::setNamedStates (store, store.getNamedStates().list, 0, store.getNamedStates().nextId);
    // Refused before anything is replaced, so the notes on screen stay and there is still no
    // current state.
    EXPECT_FALSE (states.switchToState (idAt (1), false));
    EXPECT_EQ (statesServices.toast, "States are full");
    EXPECT_EQ (statesServices.toastText, "Your current notes would have nowhere to go - delete a state first.");
    EXPECT_EQ (currentId(), 0);
}

TEST_F (RollStatesTest, ATimedSwitchQueuesWhilePlayingAndSwitchesAtOnceWhenStopped)
{
    rollHost = &host;
    logStates (2);
    const int a = idAt (0), b = idAt (1);

    playback.setPlaybackRunning (true);
    // Queuing counts as success as well: the answer is true although B stays current and A is just
    // pending.
    ASSERT_TRUE (states.switchToState (a, true));
    EXPECT_EQ (pendingId(), a);
    EXPECT_EQ (currentId(), b);
    EXPECT_EQ (host.armedCleared, 1);
    EXPECT_EQ (states.subtitleText(), "Switching to A at the next loop");

    // The "State" parameter on a row: the DAW timing's suffix
    host.value = 0.125f;
    host.timing = 1;
    EXPECT_EQ (states.subtitleText(), "Switching to A at the next bar");
    host.value = 0.0f;

    // An untimed switch while playing lands at once, and so does a timed one while the arrangement plays
    ASSERT_TRUE (states.switchToState (b, false));
    // The timed flag alone does not queue: A lands at once here although it was asked for with
    // timing.
    host.arrangementPlaying = true;
    ASSERT_TRUE (states.switchToState (a, true));
    EXPECT_EQ (currentId(), a);
    EXPECT_EQ (pendingId(), 0);

    host.arrangementPlaying = false;
    playback.setPlaybackRunning (false);
    ASSERT_TRUE (states.switchToState (b, true));
    EXPECT_EQ (currentId(), b);
    EXPECT_EQ (pendingId(), 0);
}

TEST_F (RollStatesTest, TheTimerAppliesADueSwitchOrAQueuedOneOnceStopped)
{
    rollHost = &host;
    logStates (2);
    const int a = idAt (0), b = idAt (1);
    playback.setPlaybackRunning (true);
    // Marked before the switch is queued, so that a refresh made too early would show.
    markWorkingCopy();
    ASSERT_TRUE (states.switchToState (a, true));

    states.pollStatesPanel();
    EXPECT_EQ (currentId(), b) << "playing and not due: still waiting";
    EXPECT_FALSE (workingCopyRefreshed()) << "a queued switch refreshes nothing yet";

    // Stands for the processor reaching the switch point. The poll takes the flag, so it is false
    // again afterwards.
    host.due = true;
    states.pollStatesPanel();
    EXPECT_EQ (currentId(), a);
    EXPECT_EQ (pendingId(), 0);
    EXPECT_FALSE (host.due);
    EXPECT_TRUE (workingCopyRefreshed()) << "the due switch refreshed";

    // A fresh mark, because the refresh by the first switch removed the old one.
    markWorkingCopy();
    ASSERT_TRUE (states.switchToState (b, true));
    playback.setPlaybackRunning (false);
    EXPECT_EQ (states.subtitleText(), "Switching to B when playback starts");
    EXPECT_FALSE (workingCopyRefreshed());
    // With playback stopped no due flag is needed, and the poll itself applies the queued switch.
    states.pollStatesPanel();
    EXPECT_EQ (currentId(), b);
    EXPECT_TRUE (workingCopyRefreshed()) << "the queued switch refreshed once stopped";
}

TEST_F (RollStatesTest, LoggingNamesTheNewStateAndIsRefusedAtEight)
{
    // Without a name the state gets the next letter, which is A in an empty store.
    const int id = states.logCurrentAsState ({});
    ASSERT_NE (id, 0);
    EXPECT_EQ (statesServices.status, "Logged state A  -  keep editing, click a chip to A/B");
    EXPECT_EQ (statesServices.statusMs, 2500);

    // Together with A this makes eight, so the next attempt is refused and answers 0.
    logStates (7);
    EXPECT_EQ (states.logCurrentAsState ({}), 0);
    EXPECT_EQ (statesServices.toast, "States are full");
    EXPECT_EQ (statesServices.toastText, "8 per pattern - delete one first.");
    EXPECT_EQ (stateCount(), 8);
}

//==============================================================================
TEST_F (RollStatesTest, PanelPressesFollowTheirRectanglesAndEveryPressInsideIsConsumed)
{
    rollHost = &host;
    openAndPaint();
    // A copy, so it still describes the panel as first painted once the help has changed its
    // height.
    const auto hits = states.getHits();
    ASSERT_FALSE (hits.panel.isEmpty());
    ASSERT_FALSE (hits.log.isEmpty());
    EXPECT_EQ (hits.panel.getWidth(), 300.0f);
    // With its width of 300 the panel covers x 680 to 980, which puts the point at 100, 100 well
    // outside.
    EXPECT_FLOAT_EQ (hits.panel.getRight(), 988.0f - 8.0f);

    // Outside the panel: not ours
    EXPECT_FALSE (states.handleStatesPanelPress (press ({ 100.0f, 100.0f })));

    // A right click on "+ LOG" logs nothing but is consumed; a left click logs A
    EXPECT_TRUE (states.handleStatesPanelPress (press (hits.log.getCentre(), true)));
    EXPECT_EQ (stateCount(), 0);
    EXPECT_TRUE (states.handleStatesPanelPress (press (hits.log.getCentre())));
    EXPECT_EQ (stateCount(), 1);

    // Empty panel space
    EXPECT_TRUE (states.handleStatesPanelPress (press (hits.panel.getBottomLeft().translated (3.0f, -3.0f))));

    // The timing segments write the processor's timing, each with its message
    const char* const messages[] = { "DAW switches land instantly (notes in progress are picked up)",
                                     "DAW switches land on the next bar line", "DAW switches land at the next loop" };

    // Timing starts at 0, so going down from 2 makes every press a real change. Starting with 0
    // would pass even if nothing were written.
    for (int i : { 2, 1, 0 })
    {
        EXPECT_TRUE (states.handleStatesPanelPress (press (hits.timing[(size_t) i].getCentre())));
        EXPECT_EQ (host.timing, i);
        EXPECT_EQ (statesServices.status, messages[i]);
        EXPECT_EQ (statesServices.statusMs, 2200);
    }

    // Help grows the panel by 78 px; the close mark closes it
    EXPECT_TRUE (states.handleStatesPanelPress (press (hits.help.getCentre())));
    EXPECT_TRUE (states.isHelpShown());
    const float before = hits.panel.getHeight();
    // The new height appears after another paint, since the rectangles are set there.
    openAndPaint();
    EXPECT_FLOAT_EQ (states.getHits().panel.getHeight(), before + 78.0f);

    EXPECT_TRUE (states.handleStatesPanelPress (press (states.getHits().close.getCentre())));
    EXPECT_FALSE (header.statesPanelOpen);
}

TEST_F (RollStatesTest, WithoutAProcessorTheTimingSegmentsTakeThePressButDoNothing)
{
    openAndPaint();
    // Without a processor the segments are not laid out, so the press below aims 60 px to the left
    // of the help button instead.
    EXPECT_TRUE (states.getHits().timing[2].isEmpty());
    const auto segmentArea = states.getHits().help.translated (-60.0f, 0.0f).getCentre();
    EXPECT_TRUE (states.handleStatesPanelPress (press (segmentArea)));
    EXPECT_TRUE (statesServices.status.isEmpty());
}

TEST_F (RollStatesTest, RowClicksSwitchAndADoubleClickOpensTheRenameField)
{
    logStates (3);
    openAndPaint();
    // Copied, because the presses below change the states while the test still needs the
    // rectangles.
    const auto rows = states.getHits().rows;
    ASSERT_EQ (rows.size(), 3u);
    EXPECT_EQ (rows[0].stateId, idAt (0));

    EXPECT_TRUE (states.handleStatesPanelPress (press (rows[0].bounds.getCentre())));
    EXPECT_EQ (currentId(), idAt (0));

    // A double click arrives as two presses, the second with a click count of 2. The first already
    // switches to B, and the second opens the field with the present name in it.
    EXPECT_TRUE (states.handleStatesPanelPress (press (rows[1].bounds.getCentre())));
    EXPECT_TRUE (states.handleStatesPanelPress (press (rows[1].bounds.getCentre(), false, 2)));
    EXPECT_EQ (currentId(), idAt (1)) << "the first click of the double click switched";
    ASSERT_NE (states.getRenameField(), nullptr);
    EXPECT_EQ (states.getRenameStateId(), idAt (1));
    EXPECT_EQ (states.getRenameField()->getText(), "B");
}

TEST_F (RollStatesTest, RenameTakesAtMost24CharactersAndABlankOrCancelKeepsTheName)
{
    logStates (2);
    openAndPaint();
    const int b = idAt (1);

    struct Case
    {
        const char* typed;
        bool commit;
        const char* expected;
    };

    // The cases build on each other: "Verse" from the first one has to survive the cancelled
    // "Chorus" and the blank name. The last text has 30 characters and is cut after its 24th, the
    // x.
    const Case cases[] = { { "  Verse  ", true, "Verse" },
                           { "Chorus", false, "Verse" },
                           { "   ", true, "Verse" },
                           { "abcdefghijklmnopqrstuvwxyz0123", true, "abcdefghijklmnopqrstuvwx" } };

    for (const auto& c : cases)
    {
        states.beginStateRename (b);
        auto* field = states.getRenameField();
        ASSERT_NE (field, nullptr);
        // Selecting the old name first makes the typed text replace it instead of adding to it.
        field->selectAll();
        field->insertTextAtCaret (c.typed);
        // true keeps the typed text and false cancels. Either way the field is gone afterwards and
        // the id is back at -1.
        states.commitStateRename (c.commit);
        EXPECT_EQ (states.getRenameField(), nullptr);
        EXPECT_EQ (states.getRenameStateId(), -1);
        EXPECT_EQ ((*store.getNamedStates().list)[1].name, juce::String (c.expected)) << c.typed;
    }
}

TEST_F (RollStatesTest, ARenameEndsWithThePanelOrWithAnotherStore)
{
    logStates (2);
    openAndPaint();
    const int a = idAt (0);

    // The panel closed by its corner button: the typed name is kept
    states.beginStateRename (a);
    ASSERT_NE (states.getRenameField(), nullptr);
    states.getRenameField()->setText ("Intro");
    // Changing the flag does not end the rename by itself; the next poll notices the closed panel
    // and keeps the typed name.
    header.statesPanelOpen = false;
    states.pollStatesPanel();
    EXPECT_EQ (states.getRenameField(), nullptr);
    EXPECT_EQ ((*store.getNamedStates().list)[0].name, "Intro");

    // The roll pointed at another pattern's store: cancelled, the old store keeps its name
    openAndPaint();
    states.beginStateRename (a);
    states.getRenameField()->setText ("Verse");
    NoteSequence other;
    // The state being renamed belongs to the old store, so the poll drops the typed text instead
    // of writing it into either one.
    document.setStore (other);
    states.pollStatesPanel();
    EXPECT_EQ (states.getRenameField(), nullptr);
    EXPECT_EQ ((*store.getNamedStates().list)[0].name, "Intro");
    // The other store is a local and ends with this test, so the document must be pointed back
    // before the fixture is taken down.
    document.setStore (store);
}

TEST_F (RollStatesTest, KeepAndDeleteFromTheRowMenuAreUndoneAsOneStep)
{
    struct Case
    {
        // Item 3 keeps just the target state and item 4 deletes it.
        int item, target; ///< the menu item and the index of the state it acts on (B is current)
        int statesAfter;
        bool currentAfterIsTarget, noCurrentAfter;
    };

    const Case cases[] = {
        { 3, 1, 1, true, false }, // keep the current one: just B, with the notes on screen
        { 3, 0, 1, true, false }, // keep another: switches to A first
        { 4, 1, 2, false, true }, // delete the current one: no current state
        { 4, 0, 2, false, false }, // delete another
    };

    for (const auto& c : cases)
    {
        // Starts each case from an empty list with the ids counting from 1 again, so that the
        // cases do not see each other's states.
        NoteEdits::setNamedStates (store, nullptr, 0, 1);
        logStates (3);
        ASSERT_TRUE (states.switchToState (idAt (1), false));
        const auto before = store.getNamedStates();
        const int target = idAt (c.target);
        markWorkingCopy();

        // Passes the menu's result in directly, so no popup has to be opened.
        states.handleStateRowMenuResult (target, c.item);
        EXPECT_EQ (stateCount(), c.statesAfter) << c.item << " " << c.target;
        EXPECT_TRUE (workingCopyRefreshed());

        if (c.currentAfterIsTarget)
            EXPECT_EQ (currentId(), target);

        if (c.noCurrentAfter)
            EXPECT_EQ (currentId(), 0);

        // A single undo has to bring back all three states and B as the current one, even where
        // keeping A meant switching and deleting.
        store.undo();
        EXPECT_EQ (stateCount(), 3) << "the undo step restores every state";
        EXPECT_EQ (currentId(), before.current);
    }

    // A state that went away: nothing happens
    markWorkingCopy();
    // Id 999 belongs to no state, as if it had been deleted while its menu was open.
    states.handleStateRowMenuResult (999, 4);
    states.handleStateRowMenuResult (999, 3);
    EXPECT_FALSE (workingCopyRefreshed());
}

TEST_F (RollStatesTest, SubtitleAndAutomationDot)
{
    rollHost = &host;
    logStates (3);

    host.value = 0.0f;
    EXPECT_EQ (states.subtitleText(), "Click a state to switch");
    // Five eighths is row 5, and the text names it although there are three states.
    host.value = 5.0f / 8.0f;
    EXPECT_EQ (states.subtitleText(), "DAW automation: State 5 (the numbers below)");

    struct Case
    {
        float value;
        int rows;
        float expected; ///< from the rows' top
    };

    // Rows are 28 px high, so row n has its middle at 28 x (n - 1) + 14: 14 for row 1, 70 for row
    // 3, 210 for row 8. Row 5 of 3 would be at 126 and is held at 3 x 28 + 5 = 89. Off would be at
    // -14 and is held at -5.
    const Case cases[] = { { 0.0f, 3, -5.0f }, // Off: half a row above, clamped to 5 px
                           { 0.125f, 3, 14.0f }, // row 1's middle
                           { 0.375f, 3, 70.0f }, // row 3's middle
                           { 0.625f, 3, 89.0f }, // row 5 of 3: clamped 5 px below the last row
                           { 1.0f, 8, 210.0f } }; // row 8's middle

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (RollStates::automationDotY (c.value, 100.0f, c.rows), 100.0f + c.expected) << c.value;

    EXPECT_EQ (RollStates::stateRowOfValue (0.0f), 0);
    // 0.3 x 8 = 2.4 gives row 2, and 1.5 x 8 = 12 is held at the last row, 8.
    EXPECT_EQ (RollStates::stateRowOfValue (0.3f), 2);
    EXPECT_EQ (RollStates::stateRowOfValue (1.5f), 8);
}

TEST_F (RollStatesTest, ThePaintedPanelShowsItsTextsRailAndFullLogButton)
{
    rollHost = &host;
    header.statesPanelOpen = true;

    // Paints into a new transparent image and returns the recorder, which can then be asked which
    // texts were written. It uses the direct paint, so the texts are drawn again on every call.
    const auto paintPanel = [this] (juce::Image& image)
    {
        image = juce::Image (juce::Image::ARGB, 1040, 600, true);
        auto recorder = std::make_unique<testsupport::GlyphRecorder> (image);
        juce::Graphics g (*recorder);
        states.paintStatesPanelDirect (g);
        return recorder;
    };

    // No states: the one "No states yet" row, no rows to press, the footer
    juce::Image image;
    auto glyphs = paintPanel (image);
    EXPECT_TRUE (glyphs->wrote ("No states yet  -  + LOG saves this scrivet as A"));
    EXPECT_TRUE (glyphs->wrote ("Click a state to switch"));
    EXPECT_TRUE (glyphs->wrote ("Double-click renames"));
    EXPECT_TRUE (glyphs->wrote ("Instant"));
    EXPECT_TRUE (states.getHits().rows.empty());
    // Takes the image by reference and asks for the button's rectangle anew, so each call looks at
    // the latest paint.
    const auto logFace = [this, &image]
    {
        const auto log = states.getHits().log;
        return image.getPixelAt ((int) log.getX() + 12, (int) log.getY() + 3);
    };
    const auto play = juce::Colour (getThemeManager().getPlayColour());
    EXPECT_LT (std::abs (logFace().getBrightness() - play.getBrightness()), 0.2f) << "+ LOG in the play colour";

    // B waits for the next loop: its row is outlined amber and the names are drawn with the current one editing
    logStates (2);
    playback.setPlaybackRunning (true);
    // B is current after the logging, so A is the state that waits and row A gets the outline,
    // while B is the one marked as being edited.
    ASSERT_TRUE (states.switchToState (idAt (0), true));
    glyphs = paintPanel (image);
    EXPECT_TRUE (glyphs->wrote ("Switching to A at the next loop"));
    EXPECT_TRUE (glyphs->wrote ("B  (editing)"));
    const auto rowA = states.getHits().rows[0].bounds;
    const auto edge = image.getPixelAt ((int) rowA.getX(), (int) rowA.getCentreY());
    // Hue is compared with some room because the edge is blended with what lies behind it. The red
    // channel below also makes sure that the pixel is bright.
    EXPECT_NEAR (edge.getHue(), juce::Colour (0xfff59e0b).getHue(), 0.03f) << "amber, not the accent";
    EXPECT_GT (edge.getRed(), 0xa0);
    playback.setPlaybackRunning (false);

    // Eight states: "+ LOG" greyed (and still answering with its toast)
    logStates (6);
    paintPanel (image);
    EXPECT_LT (logFace().getBrightness(), 0.15f);
    EXPECT_EQ (states.getHits().rows.size(), 8u);
    states.handleStatesPanelPress (press (states.getHits().log.getCentre()));
    EXPECT_EQ (statesServices.toast, "States are full");
}

TEST_F (RollStatesTest, CornerButtonsTakeTheirColoursFromTheTheme)
{
    struct Case
    {
        std::uint32_t background, button, icon;
    };

    // Without a button colour: 0xff0a0e18 on dark backgrounds, 0xffe2e8f0 on light ones, then dark or light icons
    const Case cases[] = { { 0xfff4f4f4, 0, 0xff1e293b },
                           { 0xff101010, 0, 0xffb0bec5 },
                           { 0xff101010, 0xffe0e0e0, 0xff1e293b },
                           { 0xfff4f4f4, 0xff202020, 0xffb0bec5 } };

    for (const auto& c : cases)
    {
        themetest::useTheme (themetest::makeTheme (c.background, c.button));
        EXPECT_EQ (getHeaderIconColour(), juce::Colour (c.icon)) << std::hex << c.background << " " << c.button;
    }

    // The base's body starts from 0xff0a0e18 when the theme has no button colour
    themetest::useTheme (themetest::makeTheme (0xff101010, 0));
    juce::Image image (juce::Image::ARGB, 40, 40, true);
    {
        // The inner block ends the Graphics object before the pixels are read.
        juce::Graphics g (image);
        drawHeaderButtonBase (g, { 8.0f, 8.0f, 24.0f, 24.0f });
    }
    // Two pixels below the top edge of the button, which starts at y 8. The checks leave 3 steps
    // per channel for shading.
    const auto top = image.getPixelAt (20, 10);
    EXPECT_LE (std::abs ((int) top.getRed() - 0x0a), 3);
    EXPECT_LE (std::abs ((int) top.getBlue() - 0x18), 3);
    // The theme is shared by the whole program, so later tests would otherwise run with these
    // colours.
    themetest::resetThemeTable();
}

TEST_F (RollStatesTest, HoverGivesTheHelpAndTimingTipsAndStopsAtThePanel)
{
    rollHost = &host;
    openAndPaint();
    const auto hits = states.getHits();

    // Left of the panel, so the hover is not taken and other parts of the roll may answer it.
    EXPECT_FALSE (states.hoverStatesPanel ({ 100.0f, 100.0f }));

    EXPECT_TRUE (states.hoverStatesPanel (hits.help.getCentre()));
    EXPECT_EQ (statesServices.hint, "States from your DAW: automate the \"State\" parameter - Off, 1, 2, 3... picks "
                                    "the numbered row (click for more)");
    ASSERT_FALSE (statesServices.areas.empty()) << "the help button's area repaints for its hover colour";
    EXPECT_TRUE (statesServices.areas.back().contains (hits.help.getCentre().toInt()));

    EXPECT_TRUE (states.hoverStatesPanel (hits.timing[1].getCentre()));
    EXPECT_EQ (statesServices.hint,
               "When a DAW-automated state change lands: instantly, on the next bar line, or at the next loop");
    // Empty space in the panel still takes the hover. With the help button and the timing segment
    // that makes three hovers inside, hence at least three cursor changes.
    EXPECT_TRUE (states.hoverStatesPanel (hits.panel.getBottomLeft().translated (3.0f, -3.0f)));
    EXPECT_GE (statesServices.cursorChanges, 3);
}

TEST_F (RollStatesTest, TheTimerRepaintsThePanelOnlyWhenTheStateValueMoved)
{
    rollHost = &host;
    logStates (3);
    openAndPaint();
    // Painting may have asked for repaints itself, so the checks below count from here.
    const auto areas = statesServices.areas.size();

    states.pollStatesPanel();
    EXPECT_EQ (statesServices.areas.size(), areas) << "nothing moved";

    // Moves the value from Off to row 3. The next poll asks for one repaint of the panel, widened
    // by 4 px on each side.
    host.value = 0.375f;
    states.pollStatesPanel();
    ASSERT_EQ (statesServices.areas.size(), areas + 1);
    EXPECT_EQ (statesServices.areas.back(), states.getHits().panel.getSmallestIntegerContainer().expanded (4));

    // Painting remembers the value it drew, so the poll after it finds nothing new and the timer
    // does not keep repainting.
    openAndPaint();
    states.pollStatesPanel();
    EXPECT_EQ (statesServices.areas.size(), areas + 1) << "the repaint drew the new value";
}

TEST_F (RollStatesTest, ThePanelsPictureIsKeptWhileNothingChangesAndMatchesTheDirectPaint)
{
    rollHost = &host;
    logStates (3);
    header.statesPanelOpen = true;

    juce::Image kept (juce::Image::ARGB, 1040, 600, true), direct (juce::Image::ARGB, 1040, 600, true);
    const auto paintKept = [&]
    {
        // The panel has translucent pixels, so a second paint over the first would make them
        // denser and spoil the comparison.
        kept.clear (kept.getBounds());
        juce::Graphics g (kept);
        states.drawStatesPanel (g);
    };

    paintKept();
    paintKept();
    EXPECT_EQ (states.getPanelPictureRenderCount(), 1) << "nothing changed: the picture is blitted";
    // Copied before the direct paint, which sets the rectangles again. Both ways of painting have
    // to give the same ones, or presses would miss after a reused picture.
    const auto keptHits = states.getHits();
    {
        juce::Graphics g (direct);
        states.paintStatesPanelDirect (g);
    }
    ASSERT_EQ (keptHits.rows.size(), states.getHits().rows.size());
    EXPECT_EQ (keptHits.log, states.getHits().log);
    EXPECT_EQ (keptHits.rows[2].bounds, states.getHits().rows[2].bounds);

    int differing = 0;

    // Looks at every third pixel in both directions. Starting at x 600 still covers the whole
    // panel, whose left edge is at 680.
    for (int y = 0; y < 600; y += 3)
        for (int x = 600; x < 1040; x += 3)
        {
            // The picture is composited once more: rounding may move a channel of a translucent pixel by one or two
            const auto a = kept.getPixelAt (x, y), b = direct.getPixelAt (x, y);
            differing += std::abs ((int) a.getRed() - (int) b.getRed()) > 2
                                 || std::abs ((int) a.getGreen() - (int) b.getGreen()) > 2
                                 || std::abs ((int) a.getBlue() - (int) b.getBlue()) > 2
                                 || std::abs ((int) a.getAlpha() - (int) b.getAlpha()) > 2
                             ? 1
                             : 0;
        }

    EXPECT_EQ (differing, 0);

    // Each thing the panel shows draws it anew: the "State" value, the timing, a switch, the help
    host.value = 0.25f;
    paintKept();
    EXPECT_EQ (states.getPanelPictureRenderCount(), 2);
    host.timing = 2;
    paintKept();
    EXPECT_EQ (states.getPanelPictureRenderCount(), 3);
    ASSERT_TRUE (states.switchToState (idAt (0), false));
    paintKept();
    EXPECT_EQ (states.getPanelPictureRenderCount(), 4);
    EXPECT_TRUE (states.handleStatesPanelPress (press (states.getHits().help.getCentre())));
    EXPECT_TRUE (states.isHelpShown());
    paintKept();
    EXPECT_EQ (states.getPanelPictureRenderCount(), 5);
}

TEST_F (RollStatesTest, MaxNoteEndIsTheLatestEnd)
{
    EXPECT_EQ (maxNoteEnd ({}), 0.0);
    auto late = statesNote (2, 3.0);
    late.length = 2.5;
    // The first note ends at 4.0 + 1.0 = 5.0 and the second at 3.0 + 2.5 = 5.5, so the note that
    // starts earlier decides. No notes give 0.0.
    EXPECT_EQ (maxNoteEnd ({ statesNote (1, 4.0), late }), 5.5);
}
} // namespace

//==============================================================================
// The roll's own wiring: the STATES corner button, the panel's presses and the timer step
TEST_F (PianoRollFixture, StatesButtonOpensThePanelWhosePressesReachTheStore)
{
    // The button has no place until the layer was painted once, so this paint has to come before
    // its rectangle is read.
    juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
    {
        juce::Graphics g (image);
        paintRollLayer (roll, "states panel", g);
    }

    auto& header = roll.getPointerRouter().getHeaderStripPresses();
    const auto button = header.areas.states;
    ASSERT_FALSE (button.isEmpty());

    // Goes through the roll's own press handling rather than to the states directly, so the route
    // to the button and the panel is tested too.
    const auto pressAt = [this] (juce::Point<float> p)
    {
        const auto now = juce::Time::getCurrentTime();
        roll.handlePress (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p,
                                            juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f,
                                            0.0f, 0.0f, 0.0f, &roll, &roll, now, p, now, 1, false));
    };

    pressAt (button.getCentre());
    ASSERT_TRUE (header.statesPanelOpen);

    {
        // Painted again now that the panel is open, which gives "+ LOG" its rectangle.
        juce::Graphics g (image);
        paintRollLayer (roll, "states panel", g);
    }

    const auto log = roll.getPanels().getStates().getHits().log;
    ASSERT_FALSE (log.isEmpty());
    pressAt (log.getCentre());
    ASSERT_NE (store.getNamedStates().list, nullptr);
    EXPECT_EQ (store.getNamedStates().list->size(), 1u);
    EXPECT_EQ ((*store.getNamedStates().list)[0].name, "A");

    // The same button closes the open panel again.
    pressAt (button.getCentre());
    EXPECT_FALSE (header.statesPanelOpen);
}

TEST_F (PianoRollFixture, WhileTheHelpCardIsOpenTheStatesButtonIsNotDrawnAndTakesNoPress)
{
    juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
    auto& header = roll.getPointerRouter().getHeaderStripPresses();
    {
        juce::Graphics g (image);
        paintRollLayer (roll, "states panel", g);
    }
    // Copied while the button is shown, because the paint with the help card open empties the
    // rectangle and the press below needs the old place.
    const auto button = header.areas.states;
    ASSERT_FALSE (button.isEmpty());

    // Both flags are set, so the panel stays marked as open even though the help card hides it.
    header.helpPanelOpen = true;
    header.statesPanelOpen = true;
    {
        juce::Graphics g (image);
        paintRollLayer (roll, "states panel", g);
    }
    EXPECT_TRUE (header.areas.states.isEmpty());
    EXPECT_TRUE (roll.getPanels().getStates().getHits().panel.isEmpty()) << "a hidden panel takes no press";

    const auto now = juce::Time::getCurrentTime();
    const auto p = button.getCentre();
    roll.handlePress (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p,
                                        juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f,
                                        0.0f, 0.0f, &roll, &roll, now, p, now, 1, false));
    EXPECT_TRUE (header.statesPanelOpen) << "the press did not toggle the panel";
}
