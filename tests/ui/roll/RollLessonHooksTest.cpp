/*
 * Asks a lesson overlay about the roll and checks the answers that the roll's lesson hooks give
 * it. The fixture places the roll at an offset inside a parent and makes the overlay its sibling,
 * so positions come back in the parent's space. The tests cover geometry, the notes a lesson
 * points at, named anchors, conditions, saved progress and the start of a chapter. Names the roll
 * does not know are passed to an owner, and some answers depend on a roll host; both are local
 * objects that tests attach to the roll. Roll anchors need the parent on a screen, so one test
 * opens it on the desktop.
 */
#include "ui/roll/RollLessonHooks.h"
#include "model/notes/NoteEdits.h"
#include "support/DisplayInputLock.h"
#include "support/PianoRollTestSupport.h"
#include "ui/lessons/TutorialOverlay.h"
#include "ui/roll/RollDocument.h"
#include "ui/roll/RollHeaderStripPresses.h"
#include "ui/roll/RollOpenPanels.h"
#include "ui/roll/RollPointerRouter.h"
#include "ui/roll/RollSelection.h"
#include "ui/roll/RollSnapping.h"
#include "ui/roll/RollTool.h"
#include "ui/roll/RollToolState.h"
#include "ui/roll/RollToolWindows.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
/** An owner that answers the lesson names it knows and counts what it was asked. */
struct LessonOwner : PianoRollEditor::NullHost
{
    juce::Rectangle<int> getEditorAnchorBounds (const juce::String& name) override
    {
        return name == "mixer" ? juce::Rectangle<int> { 5, 6, 70, 80 } : juce::Rectangle<int>();
    }
    bool isEditorStepReached (const juce::String& name) override { return name == "opened"; }
    // Two things must agree: the name and the flag. The flag alone does not hide other anchors.
    bool isEditorAnchorHidden (const juce::String& name) override { return name == "bendrange" && bendRangeHidden; }
    bool isEditorDialogOpen() override { return dialogOpen; }

    bool bendRangeHidden = false;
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
        KnownViewFixture::SetUp();
        parent.setSize (1200, 800);
        parent.addAndMakeVisible (roll);
        // Every expected position below that is given in the parent's space carries this offset:
        // 30 px added to x and 40 px to y.
        roll.setTopLeftPosition (30, 40);
        parent.addChildComponent (overlay);
        roll.getLessonHooks().install (overlay);
    }

    // The owners are locals of the tests, so the roll's pointer to one is cleared first. The
    // children are then detached before the base fixture takes down its own parts.
    void TearDown() override
    {
        roll.setHost (nullptr);
        parent.removeAllChildren();
        KnownViewFixture::TearDown();
    }

    juce::Component parent;
    TutorialOverlay overlay;
};

TEST_F (LessonHooksFixture, GeometryIsInTheOverlayParentsSpace)
{
    // 31.25 px per beat from x 46, rows of 20 px with pitch 60's row at y 328, the header 88 px high
    EXPECT_FLOAT_EQ (overlay.beatToX (2.0), 46.0f + 62.5f + 30.0f);
    // The inverse of the line above: x 138.5 less the offset of 30 and the canvas edge at 46
    // leaves 62.5 px, which is 2 beats.
    EXPECT_DOUBLE_EQ (overlay.xToBeat (46.0f + 62.5f + 30.0f), 2.0);
    EXPECT_FLOAT_EQ (overlay.rowHeight(), 20.0f);
    EXPECT_FLOAT_EQ (overlay.pitchToY (60.0), 328.0f + 10.0f + 40.0f) << "the middle of the row";
    EXPECT_NEAR (overlay.yToPitch (378.0f), 60.0, 1.0e-9);
    // 20 px further down is one row, and pitch falls as y grows, so 398 gives 59.
    EXPECT_NEAR (overlay.yToPitch (398.0f), 59.0, 1.0e-9);
    // The canvas starts at (46, 88) in the roll, which becomes (76, 128) in the parent; the size
    // is not affected.
    EXPECT_EQ (overlay.canvasBounds(), (juce::Rectangle<float> { 76.0f, 128.0f, 1000.0f, 500.0f }));
    EXPECT_NEAR (overlay.centreBeat(), 16.0, 1.0e-6) << "the middle of 1000 px at 31.25 px per beat";
    // The focus lies 45% down the canvas, at y 88 + 225 = 313 in the roll's own space. A pitch is
    // the same in either space, so no offset is added.
    EXPECT_NEAR (overlay.focusPitch(), roll.getViewport().yToPitch (88.0f + 500.0f * 0.45f), 1.0e-9);

    // An overlay that is the roll's own child gets no offset
    TutorialOverlay own;
    roll.addChildComponent (own);
    roll.getLessonHooks().install (own);
    EXPECT_FLOAT_EQ (own.beatToX (2.0), 108.5f);
    EXPECT_EQ (own.canvasBounds(), (juce::Rectangle<float> { 46.0f, 88.0f, 1000.0f, 500.0f }));
    roll.removeChildComponent (&own);
}

TEST_F (LessonHooksFixture, NewestNoteIsTheHighestLiveIdAndNullWithoutNotes)
{
    EXPECT_EQ (overlay.newestNote(), nullptr);

    // Ten notes at pitches 50 to 59. Those left are the fourth, fifth and tenth, so the newest is
    // the last one added, at pitch 59.
    std::vector<int> ids;
    for (int i = 0; i < 10; ++i)
        ids.push_back (NoteEdits::addNoteAt (store, 50 + i, (double) i, 1.0));

    // Keep the notes of ids[3], ids[9] and ids[4]
    for (int i = 0; i < 10; ++i)
        if (i != 3 && i != 9 && i != 4)
            store.removeNoteById (ids[(size_t) i]);

    // The removals went straight to the store, so the document's working copy is brought into line
    // before the overlay is asked.
    roll.getDocument().syncNotesFromStore();

    const auto* newest = overlay.newestNote();
    ASSERT_NE (newest, nullptr);
    EXPECT_EQ (newest->id, ids[9]);
    EXPECT_EQ (newest->pitch, 59);

    // findNoteLocked expects its caller to hold the store's mutex. The comparison is of addresses:
    // a copy of the note with the same id would fail it.
    NoteSequence::ScopedLock lock (store.getMutex());
    EXPECT_EQ (newest, static_cast<const NoteSequence&> (store).findNoteLocked (ids[9])) << "the store's live note";
}

TEST_F (LessonHooksFixture, FocusNoteFallsBackToTheLowestSelectedLiveNote)
{
    const int a = NoteEdits::addNoteAt (store, 60, 0.0, 1.0);
    const int b = NoteEdits::addNoteAt (store, 62, 1.0, 1.0);
    const int c = NoteEdits::addNoteAt (store, 64, 2.0, 1.0);
    roll.getDocument().syncNotesFromStore();
    EXPECT_EQ (overlay.focusNote(), nullptr) << "no lesson note and nothing selected";

    // The lesson note is deliberately not among the selected ones, so an answer of b shows that it
    // takes precedence over the selection.
    roll.getSelection().setNoteIds ({ a, c });
    roll.getLessonHooks().setLessonNoteId (b);
    ASSERT_NE (overlay.focusNote(), nullptr);
    EXPECT_EQ (overlay.focusNote()->id, b);

    // No sync follows, and the selection still names a. The answer must therefore come from the
    // live store, where c is the lowest selected note that remains.
    store.removeNoteById (b);
    store.removeNoteById (a);
    ASSERT_NE (overlay.focusNote(), nullptr);
    EXPECT_EQ (overlay.focusNote()->id, c) << "the deleted lesson note and the deleted selected note are skipped";
}

TEST_F (LessonHooksFixture, AnchorsAreEmptyWhileTheRollIsNotOnScreenAndUnknownNamesGoToTheOwner)
{
    // The area is filled in although the roll is not showing, so the empty anchor is not caused by
    // a missing rectangle.
    roll.getPointerRouter().getHeaderStripPresses().areas.trigger = { 10.0f, 12.0f, 40.0f, 20.0f };
    EXPECT_TRUE (overlay.anchorBounds ("trigger").isEmpty()) << "the parent is on no screen";
    EXPECT_TRUE (overlay.anchorBounds ("trigzone").isEmpty());
    EXPECT_TRUE (overlay.anchorBounds ("mixer").isEmpty()) << "no owner installed";

    LessonOwner owner;
    // The owner's anchors do not depend on the screen: this one is returned while the parent is
    // still on no desktop, and without the roll's offset.
    roll.setHost (&owner);
    EXPECT_EQ (overlay.anchorBounds ("mixer"), (juce::Rectangle<float> { 5.0f, 6.0f, 70.0f, 80.0f }))
        << "the owner's rectangle, unchanged";
    EXPECT_TRUE (overlay.anchorBounds ("nothing").isEmpty());
    EXPECT_TRUE (overlay.isEditorConditionMet ("opened"));
    EXPECT_FALSE (overlay.isEditorConditionMet ("closed"));
}

TEST_F (LessonHooksFixture, AnchorsOnScreenCarryTheOffsetAndTriggerZoneSpansTheFirstBar)
{
    // Held until the test returns, and so for the whole time that the parent is on the desktop.
    testsupport::DisplayInputLock displayLock;
    ASSERT_TRUE (displayLock.isHeld());

    // Checked before the window is opened, so a machine without a display skips the test instead
    // of failing it.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
        GTEST_SKIP() << "no display";

    parent.addToDesktop (0);
    parent.setVisible (true);

    // The pressable areas are written by hand, in the roll's own space. The trigger at (10, 12) is
    // then expected at (40, 52).
    auto& areas = roll.getPointerRouter().getHeaderStripPresses().areas;
    areas.trigger = { 10.0f, 12.0f, 40.0f, 20.0f };
    areas.triggerSettings = {};
    areas.source[0] = { 100.0f, 4.0f, 30.0f, 10.0f };
    areas.source[1] = { 130.0f, 4.0f, 30.0f, 10.0f };

    EXPECT_EQ (overlay.anchorBounds ("trigger"), (juce::Rectangle<float> { 40.0f, 52.0f, 40.0f, 20.0f }));
    EXPECT_TRUE (overlay.anchorBounds ("trigcfg").isEmpty()) << "not drawn in this frame";
    // The two source buttons are joined into one anchor: x 100 to 160 gives a width of 60, and the
    // offset moves its corner to (130, 44).
    EXPECT_EQ (overlay.anchorBounds ("tlsource"), (juce::Rectangle<float> { 130.0f, 44.0f, 60.0f, 10.0f }));

    // Six eighths are 3 quarter-note beats, so the zone is 3 * 31.25 = 93.75 px wide. Its top is
    // 88 - 22 + 40 = 106.
    roll.getSnapping().setTimeSignature (6, 8);
    EXPECT_EQ (overlay.anchorBounds ("trigzone"),
               (juce::Rectangle<float> { 46.0f + 30.0f, 88.0f - 22.0f + 40.0f, 3.0f * 31.25f, 18.0f }))
        << "6/8: the first bar is 3 beats";
    roll.getSnapping().setTimeSignature (4, 4);

    // The selection frame's right edge: two notes from beat 2 to 6 over pitches 60..64 (rows from y 248 to 348)
    EXPECT_TRUE (overlay.anchorBounds ("stretchdrag").isEmpty()) << "nothing selected";
    const int a = NoteEdits::addNoteAt (store, 60, 2.0, 2.0);
    const int b = NoteEdits::addNoteAt (store, 64, 4.0, 2.0);
    roll.getDocument().syncNotesFromStore();
    roll.getSelection().setNoteIds ({ a, b });
    EXPECT_TRUE (overlay.anchorBounds ("stretchdrag").isEmpty()) << "the quick action bar is not shown";
    // A selection is not enough for the handle: this setting and the highlight tool are switched
    // on together before the anchor appears.
    getAppSettings().setBool ("stretchBoxOnSelect", true, false);
    roll.getToolState().currentTool = RollTool::highlight;
    // The anchor is fetched while both are on and kept in a local, so the setting and the tool can
    // be put back before the checks run.
    const auto handle = overlay.anchorBounds ("stretchdrag");
    getAppSettings().setBool ("stretchBoxOnSelect", false, false);
    roll.getToolState().currentTool = RollTool::pencil;
    EXPECT_EQ (handle.getWidth(), 12.0f);
    // The later note starts at beat 4 and lasts 2, so the frame ends at beat 6: 46 + 187.5 + 30 =
    // 263.5.
    EXPECT_FLOAT_EQ (handle.getCentreX(), 46.0f + 6.0f * 31.25f + 30.0f);
    // Pitch 64 is four rows above pitch 60, so the frame runs from y 248 to the bottom of the
    // lower row at 348. Its middle, 298, becomes 338 with the offset.
    EXPECT_FLOAT_EQ (handle.getCentreY(), (248.0f + 348.0f) * 0.5f + 40.0f);

    // The parent stays on the desktop here, so the roll's own visibility is what empties the
    // anchor.
    roll.setVisible (false);
    EXPECT_TRUE (overlay.anchorBounds ("trigger").isEmpty()) << "a hidden roll has no anchors";
    roll.setVisible (true);

    parent.removeFromDesktop();
}

TEST_F (LessonHooksFixture, ConditionsBusyAndSpaceAvailability)
{
    EXPECT_FALSE (overlay.isRollConditionMet ("bendrange")) << "no owner";
    EXPECT_FALSE (overlay.isRollConditionMet ("placeclip")) << "not showing, no chip";
    EXPECT_FALSE (overlay.isRollConditionMet ("anything"));

    LessonOwner owner;
    roll.setHost (&owner);
    owner.bendRangeHidden = true;
    EXPECT_TRUE (overlay.isRollConditionMet ("bendrange"));

    EXPECT_FALSE (overlay.isCanvasBusy());
    owner.dialogOpen = true;
    EXPECT_TRUE (overlay.isCanvasBusy()) << "an editor dialog is open";
    owner.dialogOpen = false;
    // The dialog was closed first, so the canvas can be busy only because of the guide.
    overlay.openQuickGuide();
    EXPECT_TRUE (roll.getPointerRouter().getHeaderStripPresses().helpPanelOpen);
    EXPECT_TRUE (overlay.isCanvasBusy()) << "the quick guide is open";

    // Lets the test set the three host answers that the hooks read for the space key, the trigger
    // zone and the sounding cues.
    struct HostedRollHost : StubRollHost
    {
        bool inHost = false, placedCue = false;
        int soundingCues = 0;
        bool isRunningInHost() const override { return inHost; }
        bool hasPlacedTriggerCue() const override { return placedCue; }
        int getSoundingTriggerCueCount() const override { return soundingCues; }
    } host;

    // The space anchor needs a roll host that reports running in a host; the trigger anchor is
    // available without one.
    EXPECT_FALSE (overlay.isAnchorAvailable ("space")) << "no processor";
    EXPECT_TRUE (overlay.isAnchorAvailable ("trigger"));
    roll.setRollHost (&host);
    EXPECT_FALSE (overlay.isAnchorAvailable ("space")) << "the standalone application";
    host.inHost = true;
    EXPECT_TRUE (overlay.isAnchorAvailable ("space")) << "in a host";

    // Checked with the host already attached, so the two conditions turn true below because of the
    // cue values and not because a host exists.
    EXPECT_FALSE (overlay.isRollConditionMet ("trigzone"));
    EXPECT_FALSE (overlay.isRollConditionMet ("trigplay"));
    host.placedCue = true;
    host.soundingCues = 2;
    EXPECT_TRUE (overlay.isRollConditionMet ("trigzone")) << "a cue was placed on the timeline";
    EXPECT_TRUE (overlay.isRollConditionMet ("trigplay")) << "cues sound";
    // The host is a local, and TearDown clears the owner but not this pointer, so it has to be
    // detached here.
    roll.setRollHost (nullptr);
}

TEST_F (LessonHooksFixture, LessonsDoneBitsAndTheSeenFlagAreSaved)
{
    // The temporary path is turned into a folder and handed to PrivateFolders before any setting
    // is written. It is declared first, so it is deleted after the folders object is gone.
    const juce::TemporaryFile home;
    ASSERT_TRUE (home.getFile().createDirectory());
    const PrivateFolders folders (home.getFile());
    auto& settings = getAppSettings();

    // Bit 30 is the highest one below the sign bit of a 32-bit int, so the stored mask stays
    // positive.
    overlay.markLessonDone (40);
    EXPECT_EQ (overlay.getLessonsDone(), 1 << 30) << "40 is clamped to bit 30";
    overlay.markLessonDone (-3);
    // Marking another lesson adds its bit and keeps the earlier one.
    EXPECT_EQ (overlay.getLessonsDone(), (1 << 30) | 1) << "-3 is clamped to bit 0";
    EXPECT_EQ (settings.getInt ("lessonsDone"), (1 << 30) | 1);

    // Still false after two lessons were marked: finishing lessons does not set the seen flag.
    EXPECT_FALSE (settings.getBool ("tutorialSeen"));
    overlay.markTutorialSeen();
    EXPECT_TRUE (settings.getBool ("tutorialSeen"));

    // Both reached the settings file
    AppSettings reread (settings.getSettingsFile());
    // A second settings object over the same file reads what was written to disk, not the values
    // held in memory by the first.
    EXPECT_EQ (reread.getInt ("lessonsDone"), (1 << 30) | 1);
    EXPECT_TRUE (reread.getBool ("tutorialSeen"));
}

TEST_F (LessonHooksFixture, ChapterStartClosesPreferencesAndForgetsTheLessonNote)
{
    // The panel is opened and a note id set beforehand, so that both resets can be seen; -1 stands
    // for no lesson note.
    roll.getOpenPanels().setOpen (RollOpenPanels::Panel::preferences, true);
    roll.getLessonHooks().setLessonNoteId (7);

    roll.startTutorialChapter (2);

    EXPECT_FALSE (roll.getOpenPanels().isOpen (RollOpenPanels::Panel::preferences));
    EXPECT_EQ (roll.getLessonHooks().getLessonNoteId(), -1);
    EXPECT_EQ (roll.getToolWindows().tutorialOverlay, nullptr) << "no lesson overlay is made before the lessons exist";
}
} // namespace
