/*
 * Checks the callbacks that join a lesson overlay to a piano roll: geometry, notes to point at,
 * named anchors, step polling, blocking and saved progress. The fixture shifts the roll by (30,
 * 40) inside its parent, so an answer left in the roll's own coordinates misses the expected
 * number. Tests change the roll, the note store or a small host object and then ask the overlay,
 * whose answer has to follow the current state. The last test works on the overlay that the roll
 * creates for itself, not on the fixture's.
 */
#include "ui/roll/panels/RollLessonHooks.h"
#include "model/notes/sequence/NoteEdits.h"
#include "support/DisplayInputLock.h"
#include "support/PianoRollTestSupport.h"
#include "ui/lessons/TutorialOverlay.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/panels/RollOpenPanels.h"
#include "ui/roll/panels/RollQuickStartCard.h"
#include "ui/roll/pointer/RollHeaderStripPresses.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/tools/RollTool.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/roll/view/RollSnapping.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
/** An owner that answers the lesson names it knows and counts what it was asked. */
struct LessonOwner : PianoRollEditor::NullHost
{
    juce::Rectangle<int> getEditorAnchorBounds (const juce::String& name) override
    {
        // One known name is enough to tell a forwarded answer from a refusal: "mixer" gives a
        // fixed rectangle, while a name such as "nothing" gives the empty one.
        return name == "mixer" ? juce::Rectangle<int> { 5, 6, 70, 80 } : juce::Rectangle<int>();
    }
    bool isEditorStepReached (const juce::String& name) override { return name == "opened"; }
    bool isEditorDialogOpen() override { return dialogOpen; }

    bool dialogOpen = false;
};

/** The known view's roll, placed at (30, 40) inside a parent that also holds a test lesson overlay; the lesson
    hooks installed on it.
*/
class LessonHooksFixture : public KnownViewFixture
{
protected:
    void SetUp() override
    {
        // The base prepares the known view first, since the lines below place that roll and
        // install hooks on it.
        KnownViewFixture::SetUp();
        parent.setSize (1200, 800);
        parent.addAndMakeVisible (roll);
        roll.setTopLeftPosition (30, 40);
        // Added hidden and beside the roll, not inside it, which is why positions need the roll's
        // (30, 40) added.
        parent.addChildComponent (overlay);
        roll.getCommands().getLessonHooks().install (overlay);
    }

    void TearDown() override
    {
        roll.setHost (nullptr);
        // The parent and the overlay are members of this class, so they are destroyed before the
        // inherited roll; detaching the children here ends the link while all of them still exist.
        parent.removeAllChildren();
        KnownViewFixture::TearDown();
    }

    juce::Component parent;
    TutorialOverlay overlay;
};

// Both directions of the mapping are checked. Beat 2 lies at 46 + 2 * 31.25 = 108.5 in the roll
// and at 138.5 in the parent, and 138.5 has to lead back to beat 2.
TEST_F (LessonHooksFixture, GeometryIsInTheOverlayParentsSpace)
{
    // 31.25 px per beat from x 46, rows of 20 px with pitch 60's row at y 328, the header 88 px high
    EXPECT_FLOAT_EQ (overlay.beatToX (2.0), 46.0f + 62.5f + 30.0f);
    EXPECT_DOUBLE_EQ (overlay.xToBeat (46.0f + 62.5f + 30.0f), 2.0);
    EXPECT_FLOAT_EQ (overlay.getRowHeight(), 20.0f);
    EXPECT_FLOAT_EQ (overlay.pitchToY (60.0), 328.0f + 10.0f + 40.0f) << "the middle of the row";
    EXPECT_NEAR (overlay.yToPitch (378.0f), 60.0, 1.0e-9);
    // y grows downwards while pitch falls, so 398, one 20 px row below 378, is pitch 59.
    EXPECT_NEAR (overlay.yToPitch (398.0f), 59.0, 1.0e-9);
    // Only the origin moves, from (46, 88) to (76, 128); the size stays 1000 by 500.
    EXPECT_EQ (overlay.getNoteArea(), (juce::Rectangle<float> { 76.0f, 128.0f, 1000.0f, 500.0f }));
    EXPECT_NEAR (overlay.getViewCentreBeat(), 16.0, 1.0e-6) << "the middle of 1000 px at 31.25 px per beat";
    // The centre pitch is taken 45% down the note area, at 88 + 225 = 313. The viewport is asked
    // directly here, so this y is in the roll's own space and leaves out the 40 px offset.
    EXPECT_NEAR (overlay.getViewCentrePitch(), roll.getViewport().yToPitch (88.0f + 500.0f * 0.45f), 1.0e-9);

    // An overlay that is the roll's own child gets no offset
    TutorialOverlay own;
    roll.addChildComponent (own);
    roll.getCommands().getLessonHooks().install (own);
    EXPECT_FLOAT_EQ (own.beatToX (2.0), 108.5f);
    EXPECT_EQ (own.getNoteArea(), (juce::Rectangle<float> { 46.0f, 88.0f, 1000.0f, 500.0f }));
    // The local overlay leaves the roll before it goes out of scope.
    roll.removeChildComponent (&own);
}

TEST_F (LessonHooksFixture, NewestNoteIsTheHighestLiveIdAndNullWithoutNotes)
{
    // An empty store has to give an empty optional, not a default note.
    EXPECT_FALSE (overlay.getNewestNote().has_value());

    std::vector<int> ids;
    // Pitches run from 50 to 59 on beats 0 to 9, so the pitch identifies the loop index: ids[9]
    // has pitch 50 + 9 = 59.
    for (int i = 0; i < 10; ++i)
        ids.push_back (NoteEdits::addNoteAt (store, 50 + i, (double) i, 1.0));

    // Keep the notes of ids[3], ids[9] and ids[4]
    for (int i = 0; i < 10; ++i)
        if (i != 3 && i != 9 && i != 4)
            store.removeNoteById (ids[(size_t) i]);

    // The edits above went straight to the store, so the roll's working copy is brought up to date
    // before the hook is asked.
    roll.getWorkingCopy().syncNotesFromStore();

    const auto newest = overlay.getNewestNote();
    ASSERT_TRUE (newest.has_value());
    EXPECT_EQ (newest->id, ids[9]);
    EXPECT_EQ (newest->pitch, 59) << "a copy of the store's live note";
}

TEST_F (LessonHooksFixture, FocusNoteFallsBackToTheLowestSelectedLiveNote)
{
    const int a = NoteEdits::addNoteAt (store, 60, 0.0, 1.0);
    const int b = NoteEdits::addNoteAt (store, 62, 1.0, 1.0);
    const int c = NoteEdits::addNoteAt (store, 64, 2.0, 1.0);
    roll.getWorkingCopy().syncNotesFromStore();
    EXPECT_FALSE (overlay.getFocusNote().has_value()) << "no lesson note and nothing selected";

    // The lesson note b is deliberately outside the selection {a, c}, so getting b back shows that
    // the lesson note goes before any selected note.
    roll.getSelection().setNoteIds ({ a, c });
    roll.getCommands().getLessonHooks().setLessonNoteId (b);
    ASSERT_TRUE (overlay.getFocusNote().has_value());
    EXPECT_EQ (overlay.getFocusNote()->id, b);

    // The lesson note id and the selection still name b and a after this, as neither is updated
    // here. The hook has to check that each id is live, and c is the lowest one left.
    store.removeNoteById (b);
    store.removeNoteById (a);
    ASSERT_TRUE (overlay.getFocusNote().has_value());
    EXPECT_EQ (overlay.getFocusNote()->id, c) << "the deleted lesson note and the deleted selected note are skipped";
}

TEST_F (LessonHooksFixture, AnchorsAreEmptyWhileTheRollIsNotOnScreenAndUnknownNamesGoToTheOwner)
{
    // The area is filled in by hand, so the empty answer below comes from the roll being off
    // screen and not from an undrawn control.
    roll.getPointerRouter().getHeaderStripPresses().areas.trigger = { 10.0f, 12.0f, 40.0f, 20.0f };
    EXPECT_TRUE (overlay.getControlBounds ("trigger").isEmpty()) << "the parent is on no screen";
    EXPECT_TRUE (overlay.getControlBounds ("trigzone").isEmpty());
    EXPECT_TRUE (overlay.getControlBounds ("mixer").isEmpty()) << "no owner installed";

    LessonOwner owner;
    // The same question now reaches the owner. Its rectangle comes back without the roll's (30,
    // 40) offset, and also while the roll is off screen.
    roll.setHost (&owner);
    EXPECT_EQ (overlay.getControlBounds ("mixer"), (juce::Rectangle<float> { 5.0f, 6.0f, 70.0f, 80.0f }))
        << "the owner's rectangle, unchanged";
    EXPECT_TRUE (overlay.getControlBounds ("nothing").isEmpty());
    // Whether a step is already satisfied is likewise the owner's answer, looked up by the step's
    // id.
    LessonStep opened, closed;
    opened.id = "opened";
    closed.id = "closed";
    EXPECT_TRUE (overlay.isStepAlreadySatisfied (opened));
    EXPECT_FALSE (overlay.isStepAlreadySatisfied (closed));
}

TEST_F (LessonHooksFixture, AnchorsOnScreenCarryTheOffsetAndTriggerZoneSpansTheFirstBar)
{
    testsupport::DisplayInputLock displayLock;
    ASSERT_TRUE (displayLock.isHeld());

    // Without a display the parent can't be shown, so the anchors could not be tested; the test is
    // skipped instead of failing.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "no display";

    // A component counts as showing when its top-level parent has a native window and it and its
    // parents are visible, so both this call and the next are needed.
    parent.addToDesktop (0);
    parent.setVisible (true);

    auto& areas = roll.getPointerRouter().getHeaderStripPresses().areas;
    areas.trigger = { 10.0f, 12.0f, 40.0f, 20.0f };
    areas.triggerSettings = {};
    // The two source buttons touch at x 130. Their anchor is the union, x 100 to 160, which
    // becomes (130, 44) with width 60 after the offset.
    areas.source[0] = { 100.0f, 4.0f, 30.0f, 10.0f };
    areas.source[1] = { 130.0f, 4.0f, 30.0f, 10.0f };

    EXPECT_EQ (overlay.getControlBounds ("trigger"), (juce::Rectangle<float> { 40.0f, 52.0f, 40.0f, 20.0f }));
    EXPECT_TRUE (overlay.getControlBounds ("trigcfg").isEmpty()) << "not drawn in this frame";
    EXPECT_EQ (overlay.getControlBounds ("tlsource"), (juce::Rectangle<float> { 130.0f, 44.0f, 60.0f, 10.0f }));

    // A beat is a quarter note here: a 6/8 bar lasts 6 * 4 / 8 = 3 beats, or 93.75 px. The zone
    // starts 22 px above the header's lower edge, at y 66 in the roll and 106 in the parent.
    roll.getSnapping().setTimeSignature (6, 8);
    EXPECT_EQ (overlay.getControlBounds ("trigzone"),
               (juce::Rectangle<float> { 46.0f + 30.0f, 88.0f - 22.0f + 40.0f, 3.0f * 31.25f, 18.0f }))
        << "6/8: the first bar is 3 beats";
    roll.getSnapping().setTimeSignature (4, 4);

    // The selection frame's right edge: two notes from beat 2 to 6 over pitches 60..64 (rows from y 248 to 348)
    EXPECT_TRUE (overlay.getControlBounds ("stretchdrag").isEmpty()) << "nothing selected";
    const int a = NoteEdits::addNoteAt (store, 60, 2.0, 2.0);
    const int b = NoteEdits::addNoteAt (store, 64, 4.0, 2.0);
    roll.getWorkingCopy().syncNotesFromStore();
    roll.getSelection().setNoteIds ({ a, b });
    EXPECT_TRUE (overlay.getControlBounds ("stretchdrag").isEmpty()) << "the quick action bar is not shown";
    // Selecting notes did not bring up the handle, so the setting and the highlight tool are both
    // switched on, and both are set back once the rectangle has been read.
    getAppSettings().setBool ("stretchBoxOnSelect", true, false);
    roll.getToolState().currentTool = RollTool::highlight;
    const auto handle = overlay.getControlBounds ("stretchdrag");
    getAppSettings().setBool ("stretchBoxOnSelect", false, false);
    roll.getToolState().currentTool = RollTool::pencil;
    EXPECT_EQ (handle.getWidth(), 12.0f);
    // The frame ends at beat 6, so the handle is centred on 46 + 187.5 + 30 = 263.5. Vertically it
    // sits halfway between 248 and 348, at 298, plus 40.
    EXPECT_FLOAT_EQ (handle.getCentreX(), 46.0f + 6.0f * 31.25f + 30.0f);
    EXPECT_FLOAT_EQ (handle.getCentreY(), (248.0f + 348.0f) * 0.5f + 40.0f);

    roll.setVisible (false);
    EXPECT_TRUE (overlay.getControlBounds ("trigger").isEmpty()) << "a hidden roll has no anchors";
    roll.setVisible (true);

    parent.removeFromDesktop();
}

/** A lesson step with only its id set, as the hooks are asked. */
LessonStep lessonHooksStep (const char* id)
{
    LessonStep step;
    step.id = id;
    return step;
}

TEST_F (LessonHooksFixture, PolledStepsBlockingAndSpaceAvailability)
{
    // Each call asks the hooks anew, so the same step can turn from open to complete as the state
    // behind it changes.
    const auto complete = [this] (const char* id) { return overlay.isStepComplete (lessonHooksStep (id)); };

    EXPECT_FALSE (complete ("bendrange")) << "no bend-range callback: only SKIP completes it";
    bool bendRangeDone = false;
    roll.getCommands().getLessonHooks().bendRangeDone = [&bendRangeDone] { return bendRangeDone; };
    EXPECT_FALSE (complete ("bendrange"));
    bendRangeDone = true;
    EXPECT_TRUE (complete ("bendrange")) << "Done was clicked in MIDI Settings";
    // The callback holds a reference to a local variable, so it is cleared before that variable
    // goes away.
    roll.getCommands().getLessonHooks().bendRangeDone = nullptr;

    EXPECT_FALSE (complete ("placeclip")) << "not showing, no switch";
    EXPECT_FALSE (complete ("place")) << "a reported step is never polled complete";

    LessonOwner owner;
    roll.setHost (&owner);
    EXPECT_FALSE (overlay.isBlocked());
    owner.dialogOpen = true;
    EXPECT_TRUE (overlay.isBlocked()) << "an editor dialog is open";
    owner.dialogOpen = false;
    overlay.openQuickStart();
    EXPECT_TRUE (roll.getPointerRouter().getHeaderStripPresses().helpPanelOpen);
    EXPECT_TRUE (overlay.isBlocked()) << "the Quick Start card is open";
    // Clearing this flag alone lifts the block; the hooks read the header strip's state.
    roll.getPointerRouter().getHeaderStripPresses().helpPanelOpen = false;
    EXPECT_FALSE (overlay.isBlocked());

    // The roll host is separate from the owner set with setHost: it tells whether the roll runs in
    // a host and supplies the trigger cues. Plain fields let the test change an answer between two
    // questions.
    struct HostedRollHost : StubRollHost
    {
        bool inHost = false;
        int soundingCues = 0;
        std::vector<TriggerCue> cues;
        bool isRunningInHost() const override { return inHost; }
        int getSoundingTriggerCueCount() const override { return soundingCues; }
        std::vector<TriggerCue> copyTriggerCues() const override { return cues; }
    } host;

    EXPECT_FALSE (overlay.isStepAvailable (lessonHooksStep ("space"))) << "no processor";
    // The trigger step needs no host at all, unlike "space", which is refused until a host is set
    // and reports that it runs in one.
    EXPECT_TRUE (overlay.isStepAvailable (lessonHooksStep ("trigger")));
    roll.setRollHost (&host);
    EXPECT_FALSE (overlay.isStepAvailable (lessonHooksStep ("space"))) << "the standalone application";
    host.inHost = true;
    EXPECT_TRUE (overlay.isStepAvailable (lessonHooksStep ("space"))) << "in a host";

    // The trigger steps, each by a table of cues
    TriggerCue anyKeyWhole;
    anyKeyWhole.anyKey = true;
    TriggerCue ownKey;
    ownKey.anyKey = false;
    TriggerCue region = anyKeyWhole;
    region.beat = 4.0;
    region.endBeat = 8.0;
    // A region of 1.0e-7 beats is too short to count, so this cue alone must leave "trigzone"
    // open.
    TriggerCue tiny = anyKeyWhole;
    tiny.beat = 4.0;
    tiny.endBeat = 4.0 + 1.0e-7;
    TriggerCue otherPattern = anyKeyWhole;
    otherPattern.pat = 2;

    struct Case
    {
        std::vector<TriggerCue> cues;
        bool trigkey, trigzone, trigpat;
    };

    // A cue with its own key completes both "trigkey" and "trigzone". A region completes
    // "trigzone" even beside a whole cue, and another pattern completes "trigpat" alone.
    const Case cases[] = {
        { {}, false, false, false },       { { anyKeyWhole }, false, false, false },
        { { ownKey }, true, true, false }, { { anyKeyWhole, region }, false, true, false },
        { { tiny }, false, false, false }, { { otherPattern }, false, false, true },
    };

    for (size_t i = 0; i < std::size (cases); ++i)
    {
        host.cues = cases[i].cues;
        EXPECT_EQ (complete ("trigkey"), cases[i].trigkey) << "case " << i;
        EXPECT_EQ (complete ("trigzone"), cases[i].trigzone) << "case " << i;
        EXPECT_EQ (complete ("trigpat"), cases[i].trigpat) << "case " << i;
    }

    EXPECT_FALSE (complete ("trigplay"));
    // The cue list is unchanged here; "trigplay" follows the count of sounding cues, which goes
    // from 0 to 2.
    host.soundingCues = 2;
    EXPECT_TRUE (complete ("trigplay")) << "cues sound";
    // The host is a local object, so the roll lets go of it before the test returns.
    roll.setRollHost (nullptr);
}

TEST_F (LessonHooksFixture, LessonsDoneBitsAndTheSeenFlagAreSaved)
{
    const juce::TemporaryFile home;
    ASSERT_TRUE (home.getFile().createDirectory());
    // The private folders are in place before the settings are asked for, so the writes below stay
    // inside the temporary directory.
    const PrivateFolders folders (home.getFile());
    auto& settings = getAppSettings();

    overlay.onLessonCompleted (40);
    EXPECT_EQ (overlay.getLessonsDone(), 1 << 30) << "40 is clamped to bit 30";
    // Bits add up: lesson 0 joins bit 30 and the total is 1073741825. Bit 31 would be the sign bit
    // of the int.
    overlay.onLessonCompleted (-3);
    EXPECT_EQ (overlay.getLessonsDone(), (1 << 30) | 1) << "-3 is clamped to bit 0";
    EXPECT_EQ (settings.getInt ("lessonsDone"), (1 << 30) | 1);

    EXPECT_FALSE (settings.getBool ("tutorialSeen"));
    overlay.onClosed();
    EXPECT_TRUE (settings.getBool ("tutorialSeen"));

    // Both reached the settings file
    AppSettings reread (settings.getSettingsFile());
    EXPECT_EQ (reread.getInt ("lessonsDone"), (1 << 30) | 1);
    EXPECT_TRUE (reread.getBool ("tutorialSeen"));
}

TEST_F (LessonHooksFixture, ChapterStartClosesTheQuickStartCardAndForgetsTheLessonNote)
{
    roll.getPanels().getQuickStartCard().show();
    // Any id other than -1 will do; it makes the reset to "no note" visible.
    roll.getCommands().getLessonHooks().setLessonNoteId (7);

    roll.getCommands().getLessonOverlay().startTutorialChapter (2);

    EXPECT_FALSE (roll.getPanels().getQuickStartCard().isVisible());
    EXPECT_EQ (roll.getCommands().getLessonHooks().getLessonNoteId(), -1);
    ASSERT_NE (roll.getCommands().getLessonOverlay().getTutorialOverlay(), nullptr);
    EXPECT_EQ (roll.getCommands().getLessonOverlay().getTutorialOverlay()->currentLesson, 2);
    EXPECT_EQ (roll.getServices().getCurrentTutorialStepId(), "pull") << "lesson 2 begins with pulling handles out";
    roll.getCommands().getLessonOverlay().getTutorialOverlay()->stop (false);
}
} // namespace
