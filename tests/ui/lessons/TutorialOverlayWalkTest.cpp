/*
 * Drives the tutorial overlay without a window by calling its paint, mouse, hit test and timer
 * methods directly, then reads its state. The fixture gives it a fixed note area and simple
 * coordinate hooks, and records what it reports through its callbacks. Painting lays out the card
 * and its buttons, and clicks are matched against those bounds, so a test paints before it clicks
 * or sets the bounds by hand. Steps move on by a reported action, a button or a polled state at
 * the tick. The language tests also store settings, for which they set up private folders.
 */
#include "ui/lessons/TutorialOverlay.h"

#include "support/GuiTestHelpers.h"
#include "support/PianoRollTestSupport.h"
#include "ui/lessons/LessonLanguages.h"

#include "engine/settings/AppSettings.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
/** An overlay over a 1200 x 800 parent with a note area of (100, 100, 1000, 600) and the hooks a walk needs;
    it records the lessons it reports completed and how often it was closed.
*/
class OverlayWalkFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        parent.setSize (1200, 800);
        parent.addChildComponent (overlay);
        overlay.setBounds (parent.getLocalBounds());

        overlay.getNoteArea = [] { return juce::Rectangle<float> { 100.0f, 100.0f, 1000.0f, 600.0f }; };
        // 40 units per beat from the note area's left edge: beat 2 is at x 180, and 25 beats fill
        // the width of 1000. xToBeat below is the exact inverse and has to change along with this.
        overlay.beatToX = [] (double beat) { return (float) (100.0 + beat * 40.0); };
        // Pitch 48 lies on the bottom edge at y 700 and each semitone is 10 higher, so pitch 60 is
        // at y 580 and pitch 108 at the top edge, y 100. yToPitch inverts this, and getRowHeight
        // must match the 10.
        overlay.pitchToY = [] (double pitch) { return (float) (700.0 - (pitch - 48.0) * 10.0); };
        overlay.xToBeat = [] (float x) { return ((double) x - 100.0) / 40.0; };
        overlay.yToPitch = [] (float y) { return 48.0 + (700.0 - (double) y) / 10.0; };
        overlay.getRowHeight = [] { return 10.0f; };
        // Two semitones above C 60 and ten below C 72, so the choice of the nearest octave is not
        // a tie.
        overlay.getViewCentrePitch = [] { return 62.0; };
        overlay.onLessonCompleted = [this] (int lesson) { completed.push_back (lesson); };
        overlay.onClosed = [this] { ++closedCount; };
    }

    /** The index of the step with that id in a lesson, -1 when none. */
    int stepIndex (const juce::String& id, int lesson) const
    {
        // Both the id and the lesson must match. The overlay's list has to be built by then, so
        // the tests start a lesson before they ask for an index.
        for (size_t i = 0; i < overlay.steps.size(); ++i)
            if (overlay.steps[i].id == id && overlay.steps[i].lesson == lesson)
                return (int) i;

        return -1;
    }

    juce::String currentId() const
    {
        // Without a current step the result is an empty text, so a comparison with a step's id
        // fails instead of following a null pointer.
        const auto* step = overlay.getCurrentStep();
        return step != nullptr ? step->id : juce::String();
    }

    /** Paints the overlay into an image of its size at a scale (the editor's transform), as the window does. */
    juce::Image paintAt (float scale)
    {
        // At scale 2 the image is 2400 x 1600 pixels while the overlay still paints in its own
        // 1200 x 800 units, so the bounds it leaves behind do not depend on the scale.
        juce::Image image (juce::Image::ARGB, juce::roundToInt (1200.0f * scale), juce::roundToInt (800.0f * scale),
                           true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        overlay.paint (g);
        return image;
    }

    // Calls mouseDown directly, so hitTest is not asked first; whether a click would get through
    // to the overlay at all is tested separately.
    void clickAt (juce::Rectangle<float> r) { overlay.mouseDown (testsupport::mouseEventAt (overlay, r.getCentre())); }

    const juce::TemporaryFile home;
    // Filled by the tests that store settings. Declared after home, so it is destroyed while that
    // folder's object still exists.
    std::optional<PrivateFolders> folders;
    juce::Component parent;
    TutorialOverlay overlay;
    std::vector<int> completed;
    int closedCount = 0;
};

/** The number of pixels of an image that are not fully transparent. */
int overlayTestDrawnPixels (const juce::Image& image)
{
    int drawn = 0;
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);

    // Looks at every second pixel in both directions, so a fully drawn 1200 x 800 image counts 600
    // x 400 = 240000. That is enough for the callers, which compare the count with 0.
    for (int y = 0; y < image.getHeight(); y += 2)
        for (int x = 0; x < image.getWidth(); x += 2)
            drawn += pixels.getPixelColour (x, y).getAlpha() > 0 ? 1 : 0;

    return drawn;
}

TEST_F (OverlayWalkFixture, ModesFollowTheFlagsInTheirOrder)
{
    EXPECT_EQ (overlay.getMode(), TutorialOverlay::Mode::hidden);
    EXPECT_FALSE (overlay.isActive());

    overlay.showWelcome (false);
    EXPECT_EQ (overlay.getMode(), TutorialOverlay::Mode::welcome);
    EXPECT_TRUE (overlay.isVisible());
    EXPECT_EQ (overlay.getTickIntervalMs(), 33);
    EXPECT_FALSE (overlay.steps.empty()) << "the welcome card builds the steps";

    // From the welcome card this leads to the lesson list, not into a step, and it has to clear
    // the welcome flag on the way.
    overlay.restartLesson();
    EXPECT_EQ (overlay.getMode(), TutorialOverlay::Mode::lessonList);
    EXPECT_FALSE (overlay.welcomeMode);

    overlay.startLesson (0);
    EXPECT_EQ (overlay.getMode(), TutorialOverlay::Mode::step);
    // About 60 ticks a second during a step against about 30 on the welcome card; 0 after the stop
    // means that no ticks are wanted.
    EXPECT_EQ (overlay.getTickIntervalMs(), 16);
    EXPECT_DOUBLE_EQ (overlay.demoBasePitch, 60.0) << "the octave C nearest the view's pitch 62";

    overlay.stop (false);
    EXPECT_EQ (overlay.getMode(), TutorialOverlay::Mode::hidden);
    EXPECT_FALSE (overlay.isVisible());
    EXPECT_EQ (overlay.getTickIntervalMs(), 0);
    EXPECT_EQ (closedCount, 0) << "stop (false) does not report the close";

    overlay.stop (true);
    EXPECT_EQ (closedCount, 0) << "stop does nothing while nothing shows";
}

TEST_F (OverlayWalkFixture, ReportedActionsWalkAndALaterStepReportedFirstIsPassedOver)
{
    overlay.startLesson (0);
    ASSERT_EQ (currentId(), "place");

    // Remembered in doneSteps although "place" is still current; the walk makes use of it further
    // down, when it gets to "dup".
    overlay.reportAction ("dup");
    EXPECT_EQ (currentId(), "place") << "a later step's action does not move the walk";
    EXPECT_EQ (overlay.doneSteps.count ("dup"), 1u);

    overlay.reportAction ("sound");
    EXPECT_EQ (overlay.doneSteps.size(), 1u) << "a step of another lesson changes nothing";

    // The order matters: each id is the current step when it is reported, and that is what moves
    // the walk on.
    for (const auto* id : { "place", "convert", "lift", "bend" })
    {
        overlay.reportAction (id);
        EXPECT_NE (currentId(), id);
    }

    ASSERT_EQ (currentId(), "play");
    const double before = overlay.transitionEndMs;
    // One report moves two steps here: "play" is completed, "dup" comes next but is already in
    // doneSteps, so the walk stops at "erase".
    overlay.reportAction ("play");
    EXPECT_EQ (currentId(), "erase") << "dup was done ahead of its turn";
    // At least, not greater, because the two step changes follow so closely that they may read the
    // same time.
    EXPECT_GE (overlay.transitionEndMs, before) << "a step change restarts the border flash";

    overlay.reportAction ("place");
    EXPECT_EQ (currentId(), "erase") << "an earlier step's action changes nothing";
}

TEST_F (OverlayWalkFixture, SkipOnTheLastStepShowsTheDoneCardAndRecordsTheLesson)
{
    overlay.startLesson (0);
    // "zoomy" is the last step of lesson 0, so moving on from it ends the lesson. Jumping there
    // saves reporting every action before it.
    overlay.goToStep (stepIndex ("zoomy", 0));
    paintAt (1.0f);
    ASSERT_FALSE (overlay.nextButtonBounds.isEmpty());

    clickAt (overlay.nextButtonBounds);
    EXPECT_TRUE (overlay.lessonDone);
    EXPECT_EQ (overlay.getMode(), TutorialOverlay::Mode::lessonDone);
    EXPECT_EQ (completed, std::vector<int> { 0 });

    // The done card of lesson 0 offers the next lesson and DONE; DONE closes and reports it
    paintAt (1.0f);
    EXPECT_FALSE (overlay.primaryButtonBounds.isEmpty());
    EXPECT_FALSE (overlay.dismissButtonBounds.isEmpty());
    EXPECT_LT (overlay.dismissButtonBounds.getX(), overlay.primaryButtonBounds.getX()) << "DONE is the left link";
    EXPECT_TRUE (overlay.nextButtonBounds.isEmpty()) << "the step buttons are gone";

    clickAt (overlay.primaryButtonBounds);
    EXPECT_EQ (overlay.currentLesson, 1) << "NEXT starts the next lesson";
    EXPECT_FALSE (overlay.lessonDone);

    // The same ending for lesson 1, with advance() in place of a click. The done card has to be
    // painted before its buttons can be clicked, since the bounds left over belong to an earlier
    // card.
    overlay.goToStep (stepIndex ("bendrange", 1));
    overlay.advance();
    paintAt (1.0f);
    clickAt (overlay.dismissButtonBounds);
    EXPECT_FALSE (overlay.isActive());
    EXPECT_EQ (closedCount, 1);
}

TEST_F (OverlayWalkFixture, TheLastLessonsDoneCardHasOneDoneButton)
{
    overlay.startLesson (4);
    const auto last = overlay.steps.back();
    ASSERT_EQ (last.lesson, 4);
    // The last entry of the list belongs to lesson 4, so no lesson follows and the done card has
    // no NEXT to offer.
    overlay.goToStep ((int) overlay.steps.size() - 1);
    overlay.advance();
    ASSERT_TRUE (overlay.lessonDone);

    paintAt (1.0f);
    // DONE stays in dismissButtonBounds even as the main button. It takes the place on the right,
    // 16 inside the card's edge, and the primary bounds stay empty so that no click can start a
    // further lesson.
    EXPECT_TRUE (overlay.primaryButtonBounds.isEmpty());
    ASSERT_FALSE (overlay.dismissButtonBounds.isEmpty());
    EXPECT_NEAR (overlay.dismissButtonBounds.getRight(), overlay.bubbleBounds.getRight() - 16.0f, 0.01f)
        << "DONE is the primary button, flush right";
}

TEST_F (OverlayWalkFixture, NoCardPaintedOrOutsideTheCardTakesNoClick)
{
    overlay.startLesson (0);
    EXPECT_FALSE (overlay.hitTest (600, 600)) << "nothing painted yet";

    paintAt (1.0f);
    // A copy, because the paint with a hidden bubble empties bubbleBounds and the same place is
    // tested again afterwards.
    const auto card = overlay.bubbleBounds;
    ASSERT_FALSE (card.isEmpty());
    EXPECT_TRUE (overlay.hitTest ((int) card.getCentreX(), (int) card.getCentreY()));

    // The card spans x 428 to 772 and ends at y 660, so the last two points, at x 426 and y 662,
    // lie just past its left and bottom edges. The point (600, 300) is in the note area, where
    // clicks must reach the notes.
    for (const auto p : { juce::Point<int> { 5, 5 }, juce::Point<int> { 600, 300 },
                          juce::Point<int> { (int) card.getX() - 2, (int) card.getCentreY() },
                          juce::Point<int> { (int) card.getCentreX(), (int) card.getBottom() + 2 } })
        EXPECT_FALSE (overlay.hitTest (p.x, p.y)) << p.toString();

    // A hidden bubble keeps only the highlight: its place takes no click either
    overlay.isBubbleHidden = [] { return true; };
    paintAt (1.0f);
    EXPECT_TRUE (overlay.bubbleBounds.isEmpty());
    EXPECT_FALSE (overlay.hitTest ((int) card.getCentreX(), (int) card.getCentreY()));
}

TEST_F (OverlayWalkFixture, WhileBlockedNothingIsDrawnAndClicksFallThrough)
{
    bool blocked = false;
    overlay.isBlocked = [&blocked] { return blocked; };
    overlay.startLesson (0);
    EXPECT_GT (overlayTestDrawnPixels (paintAt (1.0f)), 0);
    const auto card = overlay.bubbleBounds;

    blocked = true;
    // No tick has run since the flag changed: painting and the hit test must follow isBlocked at
    // once, while wasBlocked catches up at the next tick.
    EXPECT_EQ (overlayTestDrawnPixels (paintAt (1.0f)), 0);
    EXPECT_FALSE (overlay.hitTest ((int) card.getCentreX(), (int) card.getCentreY()));

    overlay.timerCallback();
    EXPECT_TRUE (overlay.wasBlocked) << "the tick notices the change";
    blocked = false;
    overlay.timerCallback();
    EXPECT_FALSE (overlay.wasBlocked);
    // Nothing was painted after the block ended, yet the card takes clicks again at its old place.
    EXPECT_TRUE (overlay.hitTest ((int) card.getCentreX(), (int) card.getCentreY()));
}

TEST_F (OverlayWalkFixture, BackOnTheFirstStepDoesNothingAndFromTheSecondReturnsToTheFirst)
{
    overlay.startLesson (0);
    paintAt (1.0f);
    EXPECT_TRUE (overlay.backButtonBounds.isEmpty()) << "no BACK on the first step";

    // The first step has no BACK button to click, so its bounds are made up from those of NEXT,
    // moved to the card's left side. The click then shows that going back from the first step
    // stays there.
    overlay.backButtonBounds = overlay.nextButtonBounds.withX (overlay.bubbleBounds.getX() + 16.0f);
    clickAt (overlay.backButtonBounds);
    EXPECT_EQ (currentId(), "place");

    overlay.reportAction ("place");
    paintAt (1.0f);
    ASSERT_FALSE (overlay.backButtonBounds.isEmpty());
    // BACK returns to "place" although its action has just been reported; completed steps are
    // passed over on the way forward, not on the way back.
    clickAt (overlay.backButtonBounds);
    EXPECT_EQ (currentId(), "place");
}

TEST_F (OverlayWalkFixture, StartingALessonPassesOverItsSatisfiedFirstSteps)
{
    // The Sound page is open: "sound" (automatic) already holds, "instrument" does not
    overlay.isStepAlreadySatisfied = [] (const LessonStep& step) { return step.id == "sound" || step.id == "back"; };
    overlay.startLesson (1);
    EXPECT_EQ (currentId(), "instrument");

    // "back" is automatic and holds too: reporting "instrument" walks on to "play"
    overlay.reportAction ("instrument");
    EXPECT_EQ (currentId(), "play");

    // Lesson 1 is still at "play" here, so starting a lesson without steps must also end the walk
    // that is showing.
    overlay.startLesson (9);
    EXPECT_FALSE (overlay.isActive()) << "a lesson without steps shows nothing";
}

TEST_F (OverlayWalkFixture, PolledStatesCompleteTheirStepAtTheTick)
{
    overlay.startLesson (4);
    overlay.goToStep (stepIndex ("placeclip", 4));
    // Holds for "placeclip" alone, so one tick moves one step and "tlsource" stays current.
    overlay.isStepComplete = [] (const LessonStep& step) { return step.id == "placeclip"; };
    overlay.timerCallback();
    EXPECT_EQ (currentId(), "tlsource");
}

TEST_F (OverlayWalkFixture, TheWaysStepShowsNextAndItsCardsGoToTheirSteps)
{
    overlay.startLesson (4);
    ASSERT_EQ (currentId(), "ways");
    paintAt (1.0f);

    for (const auto& r : overlay.waysCardBounds)
        EXPECT_FALSE (r.isEmpty());

    clickAt (overlay.waysCardBounds[1]);
    EXPECT_EQ (currentId(), "dragout");

    // Painting another step has to empty the card bounds, or clicks would still be matched against
    // places that no longer show a card.
    paintAt (1.0f);
    for (const auto& r : overlay.waysCardBounds)
        EXPECT_TRUE (r.isEmpty()) << "only the ways step has cards";
}

TEST_F (OverlayWalkFixture, CardCloseCrossesAndDismissReportTheCloseAsThePartsSay)
{
    overlay.restartLesson();
    // Bounds set by hand, without a paint: what counts here is which button closes the overlay and
    // whether that is reported, not where the buttons are.
    overlay.closeButtonBounds = { 10.0f, 10.0f, 16.0f, 16.0f };
    clickAt (overlay.closeButtonBounds);
    EXPECT_FALSE (overlay.isActive());
    EXPECT_EQ (closedCount, 0) << "the lesson list's cross does not mark the lessons seen";

    overlay.showWelcome (false);
    overlay.dismissButtonBounds = { 40.0f, 40.0f, 60.0f, 20.0f };
    clickAt (overlay.dismissButtonBounds);
    EXPECT_FALSE (overlay.isActive());
    EXPECT_EQ (closedCount, 1) << "SKIP on the welcome card does";

    bool quickStart = false;
    overlay.openQuickStart = [&quickStart] { quickStart = true; };
    overlay.restartLesson();
    overlay.secondaryButtonBounds = { 40.0f, 40.0f, 60.0f, 20.0f };
    clickAt (overlay.secondaryButtonBounds);
    EXPECT_TRUE (quickStart);
    EXPECT_FALSE (overlay.isActive());
    // Still 1 from SKIP: opening the quick start closes the lesson list without reporting it.
    EXPECT_EQ (closedCount, 1);
}

TEST_F (OverlayWalkFixture, ChoosingTheCurrentLanguageSavesNothing)
{
    ASSERT_TRUE (home.getFile().createDirectory());
    folders.emplace (home.getFile());
    auto& settings = getAppSettings();
    settings.setString ("tutorialLanguage", "ja");
    const auto file = settings.getSettingsFile();
    // With the file gone, finding it again later proves that something was stored in between.
    file.deleteFile();

    // Menu results are the language's index plus 1, because 0 is what a JUCE menu returns when it
    // is closed without a choice. Neither 0 nor the current language may write the file.
    overlay.applyLanguageMenuResult (0);
    overlay.applyLanguageMenuResult (getLessonLanguageIndex ("ja") + 1);
    EXPECT_FALSE (file.existsAsFile()) << "the current language is not stored again";

    overlay.restartLesson();
    overlay.applyLanguageMenuResult (1);
    EXPECT_EQ (settings.getString ("tutorialLanguage"), "en");
    EXPECT_TRUE (file.existsAsFile());
    overlay.stop (false);
    folders.reset();
}

// The language menu, item by item from English: every unticked language, picked through the menu's answer, becomes
// the lessons' stored language; English again at the end
TEST_F (OverlayWalkFixture, EveryEnabledItemOfTheLanguageMenuStoresItsLanguage)
{
    ASSERT_TRUE (home.getFile().createDirectory());
    folders.emplace (home.getFile());
    auto& settings = getAppSettings();
    settings.setString ("tutorialLanguage", "en");
    const auto& languages = getLessonLanguages();
    // Taken once, while English is current and therefore left out. The ids stay usable as the
    // language changes in the loop, since they depend on the list's order: id 3 is the language at
    // index 2.
    const auto items = testsupport::walkableMenuItems (overlay.buildLanguageMenu());
    ASSERT_EQ (items.size() + 1, languages.size()) << "all but the current one";
    overlay.restartLesson();

    for (const auto& [id, text] : items)
    {
        const auto before = settings.getString ("tutorialLanguage");
        overlay.applyLanguageMenuResult (id);
        EXPECT_NE (settings.getString ("tutorialLanguage"), before) << text;
        EXPECT_EQ (getLessonLanguageIndex(), id - 1) << text;
        EXPECT_EQ (languages[(size_t) (id - 1)].nativeName, text);
    }

    // English was not among the items, so it is chosen here, with another language stored, to
    // cover the whole list.
    overlay.applyLanguageMenuResult (getLessonLanguageIndex ("en") + 1);
    EXPECT_EQ (settings.getString ("tutorialLanguage"), "en");
    overlay.stop (false);
    folders.reset();
}

TEST_F (OverlayWalkFixture, TheBubbleAndTheDoneCardPaintAtOneAndTwoTimes)
{
    for (const float scale : { 1.0f, 2.0f })
    {
        overlay.startLesson (0);
        const auto stepImage = paintAt (scale);
        const auto card = overlay.bubbleBounds;
        EXPECT_FLOAT_EQ (card.getWidth(), 344.0f) << "laid out in the editor's units";
        EXPECT_NEAR (card.getCentreX(), 600.0f, 0.01f) << "centred in the note area";
        EXPECT_NEAR (card.getBottom(), 700.0f - 40.0f, 0.01f) << "40 above the note area's bottom";

        const juce::Image::BitmapData pixels (stepImage, juce::Image::BitmapData::readOnly);
        // Bounds are in the overlay's units and pixels in the image's, so positions are multiplied
        // by the scale: the centre x of 600 is read at pixel 1200 at scale 2.
        const auto inside = (card.getCentre() * scale).toInt();
        EXPECT_EQ (pixels.getPixelColour (inside.x, inside.y).getAlpha(), 255) << "the card is opaque";
        EXPECT_EQ (pixels.getPixelColour (juce::roundToInt (50 * scale), juce::roundToInt (50 * scale)).getAlpha(), 0)
            << "nothing outside it";

        overlay.goToStep (stepIndex ("zoomy", 0));
        overlay.advance();
        const auto doneImage = paintAt (scale);
        EXPECT_GT (overlay.bubbleBounds.getHeight(), card.getHeight()) << "the done card holds a headline and a footer";
        EXPECT_GT (overlayTestDrawnPixels (doneImage), 0);
        overlay.stop (false);
    }
}
} // namespace
