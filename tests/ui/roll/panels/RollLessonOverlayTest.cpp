/*
 * Checks the roll's own lesson overlay through its life: where it is placed, how reports of user
 * actions move a lesson forward, and what is saved when a lesson ends. The overlay is created on
 * first request and covers the surrounding plug-in editor, or the roll when there is none. Actions
 * reach it through the roll's services, and direct notifications, painted buttons and complete
 * mouse drags all end in the same lesson state. Buttons get their bounds while painting, so a test
 * either paints before it clicks or sets the bounds by hand.
 */
#include "model/notes/sequence/NoteEdits.h"
#include "support/GuiTestHelpers.h"
#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"
#include "support/StubAudioProcessor.h"
#include "ui/lessons/TutorialOverlay.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/panels/RollQuickStartCard.h"
#include "ui/roll/pointer/RollHeaderStripPresses.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/tools/RollTool.h"
#include "ui/roll/tools/RollToolState.h"

#include "engine/settings/AppSettings.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
/** A plug-in editor stand-in around the roll: the lesson overlay belongs over the whole editor. */
struct LessonOverlayTestEditor : juce::AudioProcessorEditor
{
    explicit LessonOverlayTestEditor (juce::AudioProcessor& processor)
        : juce::AudioProcessorEditor (processor)
    {
    }
};

/** The known view's roll in a plain parent, with its settings in a private folder. */
class RollLessonOverlayFixture : public KnownViewFixture
{
protected:
    void SetUp() override
    {
        // The temporary file is just a unique path until this creates it as a directory, and the
        // private folders are placed in it.
        ASSERT_TRUE (home.getFile().createDirectory());
        folders.emplace (home.getFile());
        // Runs after the folders are in place, so settings used during the base setup already come
        // from the private directory.
        KnownViewFixture::SetUp();
        parent.setSize (1200, 800);
        parent.addAndMakeVisible (roll);
    }

    void TearDown() override
    {
        // Undoes the setup in reverse: the roll leaves the parent, the base is torn down, and the
        // private folders go last so that they still apply during both.
        parent.removeAllChildren();
        KnownViewFixture::TearDown();
        folders.reset();
    }

    TutorialOverlay& overlay()
    {
        // Repeated calls are fine, since the overlay is made once and later calls return the same
        // one.
        roll.getCommands().getLessonOverlay().ensureTutorialOverlay();
        return *roll.getCommands().getLessonOverlay().getTutorialOverlay();
    }

    const juce::TemporaryFile home;
    // Optional because it can't be built until SetUp has created the directory. It is declared
    // after home, so home outlives it in any case.
    std::optional<PrivateFolders> folders;
    juce::Component parent;
};

TEST_F (RollLessonOverlayFixture, TheOverlayCoversTheNearestPluginEditorElseTheRoll)
{
    // Asked directly, not through overlay(), which would create what this line expects to be
    // absent.
    EXPECT_EQ (roll.getCommands().getLessonOverlay().getTutorialOverlay(), nullptr) << "made on first use";
    EXPECT_FALSE (roll.getServices().isTutorialActive());
    EXPECT_EQ (roll.getServices().getCurrentTutorialStepId(), "");
    roll.getServices().notifyTutorialAction ("place"); // nothing to report to

    auto& own = overlay();
    EXPECT_EQ (own.getParentComponent(), &roll) << "no plug-in editor around the roll";
    EXPECT_EQ (own.getBounds(), roll.getLocalBounds());
    EXPECT_FALSE (own.isVisible()) << "created hidden";
    // The hooks are std::function-like members that can be compared with null; one geometry hook
    // and one progress hook stand for the set.
    EXPECT_NE (own.getNoteArea, nullptr) << "the hooks are set";
    EXPECT_NE (own.onLessonCompleted, nullptr);
}

TEST (RollLessonOverlayEditor, TheOverlayIsAChildOfTheEditorSizedToIt)
{
    StubAudioProcessor processor;
    NoteSequence store;
    PianoRollEditor roll { store };
    juce::Component page;
    {
        // The editor sits in an inner block so that it is destroyed before the page, the roll and
        // the processor it refers to.
        LessonOverlayTestEditor editor (processor);
        editor.setSize (1400, 900);
        // The page starts 60 px down in the editor and the roll fills the page, so the roll's
        // rectangles have to gain 60 in y through two levels of parents.
        page.setBounds (0, 60, 1400, 840);
        roll.setBounds (0, 0, 1400, 840);
        page.addAndMakeVisible (roll);
        editor.addAndMakeVisible (page);

        roll.getCommands().getLessonOverlay().ensureTutorialOverlay();
        auto* overlay = roll.getCommands().getLessonOverlay().getTutorialOverlay();
        ASSERT_NE (overlay, nullptr);
        EXPECT_EQ (overlay->getParentComponent(), &editor);
        EXPECT_EQ (overlay->getBounds(), editor.getLocalBounds());

        roll.getCommands().getLessonOverlay().ensureTutorialOverlay();
        EXPECT_EQ (roll.getCommands().getLessonOverlay().getTutorialOverlay(), overlay) << "made once";
        EXPECT_FLOAT_EQ (overlay->getNoteArea().getY(), 60.0f + (float) roll.getViewport().getHeaderHeight())
            << "the roll's rectangles in the editor's space";

        // The overlay, the roll and the page all outlive the editor, so they are taken out of the
        // component tree first. Removing a child does not delete it.
        editor.removeChildComponent (overlay);
        page.removeChildComponent (&roll);
        editor.removeAllChildren();
    }
}

TEST_F (RollLessonOverlayFixture, ReportsReachTheStepOnlyWhileALessonStepShows)
{
    auto& lesson = overlay();

    // The welcome card makes the tutorial active without showing a step, so a report has nothing
    // to complete.
    lesson.showWelcome (false);
    EXPECT_TRUE (roll.getServices().isTutorialActive());
    roll.getServices().notifyTutorialAction ("place");
    EXPECT_TRUE (lesson.welcomeMode) << "the welcome card ignores reports";
    EXPECT_TRUE (lesson.doneSteps.empty());

    roll.getCommands().getLessonOverlay().startTutorialChapter (0);
    EXPECT_EQ (roll.getServices().getCurrentTutorialStepId(), "place");
    // "place" is the current step, so this report is remembered without moving the lesson.
    roll.getServices().notifyTutorialAction ("erase");
    EXPECT_EQ (lesson.doneSteps.count ("erase"), 1u) << "a later step done ahead";
    // Reporting the current step is what advances the lesson, here from "place" to "convert".
    roll.getServices().notifyTutorialAction ("place");
    EXPECT_EQ (roll.getServices().getCurrentTutorialStepId(), "convert");

    // The last step: its report ends the lesson and records it; later reports change nothing
    lesson.goToStep ((int) std::distance (
        lesson.steps.begin(),
        std::find_if (lesson.steps.begin(), lesson.steps.end(), [] (const LessonStep& s) { return s.id == "zoomy"; })));
    roll.getServices().notifyTutorialAction ("zoomy");
    EXPECT_TRUE (lesson.lessonDone);
    EXPECT_EQ (roll.getServices().getCurrentTutorialStepId(), "") << "no step id once the lesson is done";
    EXPECT_TRUE (getAppSettings().isLessonDone (0));
    // The setting is a bit mask: lesson 0 is bit 0, so its value is 1.
    EXPECT_EQ (getAppSettings().getInt ("lessonsDone"), 1);
    EXPECT_TRUE (roll.getServices().isTutorialActive()) << "the done card shows";

    // A copy, not a reference, so the comparison below would notice a step added after the lesson
    // ended.
    const auto doneBefore = lesson.doneSteps;
    roll.getServices().notifyTutorialAction ("erase");
    EXPECT_EQ (lesson.doneSteps, doneBefore);

    // Closing without marking is separate from progress: the lesson's done bit was saved above,
    // while the seen flag stays false.
    lesson.stop (false);
    EXPECT_FALSE (roll.getServices().isTutorialActive());
    EXPECT_FALSE (getAppSettings().getBool ("tutorialSeen")) << "stop (false) leaves the lessons unseen";
}

TEST_F (RollLessonOverlayFixture, SkipOnTheLastStepRecordsTheLessonInTheSettingsFile)
{
    auto& lesson = overlay();
    roll.getCommands().getLessonOverlay().startTutorialChapter (3);
    lesson.goToStep ((int) std::distance (lesson.steps.begin(),
                                          std::find_if (lesson.steps.begin(), lesson.steps.end(),
                                                        [] (const LessonStep& s) { return s.id == "quicklfo"; })));

    // The picture itself is not looked at; painting into it makes the card lay out its buttons.
    juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
    {
        juce::Graphics g (image);
        lesson.paint (g);
    }
    // An empty rectangle would send the click below to a meaningless point, so the test stops here
    // if painting placed no button.
    ASSERT_FALSE (lesson.nextButtonBounds.isEmpty());
    lesson.mouseDown (testsupport::mouseEventAt (lesson, lesson.nextButtonBounds.getCentre()));

    EXPECT_TRUE (lesson.lessonDone);
    AppSettings reread (getAppSettings().getSettingsFile());
    // Lesson 3 is bit 3, so the file holds 8. Reading through a new settings object shows that the
    // click wrote it to disk.
    EXPECT_EQ (reread.getInt ("lessonsDone"), 1 << 3);

    // DONE closes the overlay and marks the lessons seen
    {
        // The card changed when the lesson ended, so it is painted again before its dismiss button
        // is used.
        juce::Graphics g (image);
        lesson.paint (g);
    }
    lesson.mouseDown (testsupport::mouseEventAt (lesson, lesson.dismissButtonBounds.getCentre()));
    EXPECT_FALSE (roll.getServices().isTutorialActive());
    EXPECT_TRUE (AppSettings (getAppSettings().getSettingsFile()).getBool ("tutorialSeen"));
}

TEST_F (RollLessonOverlayFixture, TheHelpButtonOpensQuickStartWhoseLessonsLinkOpensTheLessonList)
{
    auto& strip = roll.getPointerRouter().getHeaderStripPresses();
    // The header is not painted in this test, so the button's area is given by hand and the press
    // is aimed at its centre, (1012, 42).
    strip.areas.help = { 1000.0f, 30.0f, 24.0f, 24.0f };

    // [?] opens the Quick Start card; a running lesson waits under it (blocked) and goes on when it closes
    roll.getCommands().getLessonOverlay().startTutorialChapter (0);
    auto& lesson = *roll.getCommands().getLessonOverlay().getTutorialOverlay();
    EXPECT_TRUE (strip.pressHeader (testsupport::mouseEventAt (roll, strip.areas.help.getCentre())));
    EXPECT_TRUE (strip.helpPanelOpen);
    EXPECT_TRUE (roll.getPanels().getQuickStartCard().isVisible());
    EXPECT_TRUE (lesson.isBlocked());
    EXPECT_EQ (roll.getServices().getCurrentTutorialStepId(), "place") << "the lesson keeps its place";

    // The card's lessons link: the card closes and the lesson list opens
    juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
    {
        // Drawing fills in the card's layout, from which the link's rectangle is read afterwards.
        juce::Graphics g (image);
        roll.getPanels().getQuickStartCard().drawQuickStartCard (g, (float) roll.getWidth());
    }
    const auto link = roll.getPanels().getQuickStartCard().getLayout().headerButtons[2];
    ASSERT_FALSE (link.isEmpty());
    EXPECT_TRUE (roll.getPanels().getQuickStartCard().pressCard (link.getCentre()));
    EXPECT_FALSE (strip.helpPanelOpen);
    EXPECT_EQ (lesson.getMode(), TutorialOverlay::Mode::lessonList);
    EXPECT_TRUE (lesson.isVisible());
    // With the card closed nothing covers the lesson list, so the block that held the running
    // lesson is gone.
    EXPECT_FALSE (lesson.isBlocked());

    // The list's Quick Start row closes the list and opens the card again
    lesson.openQuickStart();
    EXPECT_TRUE (roll.getPanels().getQuickStartCard().isVisible());
    lesson.stop (false);
}

TEST_F (RollLessonOverlayFixture, TheWelcomeEntryClosesQuickStartAndShowsTheReturningUsersCard)
{
    // The card is opened first so that there is something for the welcome entry to close.
    roll.getPanels().getQuickStartCard().show();
    roll.getCommands().getLessonOverlay().showTutorialWelcome (true);
    auto& lesson = *roll.getCommands().getLessonOverlay().getTutorialOverlay();
    EXPECT_FALSE (roll.getPanels().getQuickStartCard().isVisible());
    EXPECT_TRUE (lesson.welcomeMode);
    EXPECT_TRUE (lesson.returningUser);

    // Its dismiss marks the lessons seen, once
    lesson.dismissButtonBounds = { 10.0f, 10.0f, 40.0f, 20.0f };
    lesson.mouseDown (testsupport::mouseEventAt (lesson, { 20.0f, 20.0f }));
    EXPECT_FALSE (roll.getServices().isTutorialActive());
    EXPECT_TRUE (getAppSettings().getBool ("tutorialSeen"));
}
// A copying drag of notes completes the step "dup", whichever gesture the press starts: the pencil's Shift drag of
// a note, or the block move of the highlighted selection with Shift
TEST_F (RollLessonOverlayFixture, ACopyingDragOfNotesCompletesTheDuplicateStep)
{
    struct Case
    {
        // The gesture text is for failure messages. The number of copies is how many notes the
        // drag should add to the two already there.
        const char* gesture;
        RollTool tool;
        bool bothSelected;
        int copies;
    };

    constexpr int dragMods = juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier;
    // Builds an event at one point that remembers where the press began. The last argument marks
    // it as a drag when the two points differ, so the press itself, with equal points, counts as
    // no movement.
    const auto eventAt = [this] (juce::Point<float> down, juce::Point<float> at, int mods)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), at, juce::ModifierKeys (mods), 0.0f,
                                 0.0f, 0.0f, 0.0f, 0.0f, &roll, &roll, now, down, now, 1, down != at);
    };

    for (const auto& c : { Case { "the pencil's drag of a note", RollTool::pencil, false, 1 },
                           Case { "the selection's block move", RollTool::highlight, true, 2 } })
    {
        SCOPED_TRACE (c.gesture);
        // Both cases share one fixture, so the notes left by the first are removed before the
        // second counts its own.
        NoteEdits::clearNotes (store);
        NoteData n;
        n.start = 1.0;
        n.length = 2.0;
        n.pitch = 60;
        const int a = store.addNote (n);
        // The same object is reused: both notes run from beat 1 to beat 3, with the second four
        // semitones higher.
        n.pitch = 64;
        const int b = store.addNote (n);
        roll.getWorkingCopy().syncNotesFromStore();

        auto& lesson = overlay();
        roll.getCommands().getLessonOverlay().startTutorialChapter (0);
        lesson.goToStep ((int) std::distance (lesson.steps.begin(),
                                              std::find_if (lesson.steps.begin(), lesson.steps.end(),
                                                            [] (const LessonStep& s) { return s.id == "dup"; })));
        ASSERT_EQ (roll.getServices().getCurrentTutorialStepId(), "dup");

        roll.getToolState().currentTool = c.tool;
        // The selection decides what is copied. The pencil case has none and copies the note under
        // the pointer, while the block case selects both notes and copies both.
        roll.getSelection().setNoteIds (c.bothSelected ? std::set<int> { a, b } : std::set<int> {});
        const auto& view = roll.getViewport();
        // Beat 2 is the middle of a note from 1 to 3, and half a row down is the middle of its
        // row, so the press lands well inside note a.
        const juce::Point<float> from (std::round (view.beatToX (2.0)),
                                       std::floor (view.pitchToY (60.0) + view.getRowHeight() * 0.5f));
        // The drag goes straight down by three rows, so a copy of pitch 60 would land on 57 at the
        // same beat, clear of both existing notes.
        const auto to = from + juce::Point<float> (0.0f, 3.0f * view.getRowHeight());

        testsupport::treeMouseDown (roll, eventAt (from, from, dragMods));
        testsupport::treeMouseDrag (roll, eventAt (from, to, dragMods));
        // The release carries no modifiers, as button and Shift are both up by then; the drag
        // still has to end as a copy.
        testsupport::treeMouseUp (roll, eventAt (from, to, 0));

        // The pencil case gives 2 + 1 = 3 notes and the block move 2 + 2 = 4. The originals stay,
        // which tells a copy from a move.
        EXPECT_EQ (NoteEdits::noteCount (store), 2 + c.copies);
        // Starting from "dup", reaching "erase" shows that the gesture itself reported the copy,
        // since the test sends no notification here.
        EXPECT_EQ (roll.getServices().getCurrentTutorialStepId(), "erase");
        lesson.stop (false);
    }

    roll.getToolState().currentTool = RollTool::pencil;
}
} // namespace
