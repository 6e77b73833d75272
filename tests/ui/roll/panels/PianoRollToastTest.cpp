/*
 * Checks the life of a toast from showToast to hidden: how long it stays opaque, how it fades and
 * slides, and how its close mark takes a click. Time is simulated, one advanceToast call being one
 * tick. The pointer tests first paint the whole canvas, because the close bounds they aim at are
 * set during painting, and then call the mouse handlers directly. The undo depth of the store
 * shows whether a press went on to the roll.
 */
#include "support/GuiTestHelpers.h"
#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"
#include "ui/roll/panels/RollToast.h"

#include <limits>

using namespace velmora::ui;

namespace
{
using PianoRollToastTest = PianoRollFixture;

/** Ticks until the toast is hidden (a bound keeps a stuck toast from looping for ever). */
int ticksUntilHidden (PianoRollEditor& roll)
{
    int ticks = 0;

    while (roll.getToast().isVisible() && ticks < 100000)
    {
        roll.getToast().advanceToast();
        ++ticks;
    }

    return ticks;
}

/** Ticks during which the toast stays fully opaque. */
int opaqueTicks (PianoRollEditor& roll)
{
    // Once hidden, a toast has opacity 0, so the count ends even if no opaque phase is left. It
    // advances the same toast that ticksUntilHidden then finishes.
    int ticks = 0;

    while (roll.getToast().getOpacity() >= 1.0f && ticks < 100000)
    {
        roll.getToast().advanceToast();
        ++ticks;
    }

    return ticks;
}

struct LevelCase
{
    float level;
    bool hasClose;
    int opaqueTicks;
    int lifeTicks;
};

TEST_F (PianoRollToastTest, LevelSetsHoldTimeCloseMarkAndExpiry)
{
    // Each level adds 60 opaque ticks, and a fade of about 181 follows: level 6 gives 361 + 181 =
    // 542, level 0 gives 1 + 181 = 182. Negative, NaN and infinite levels behave like 0, so none
    // of them can leave a toast standing for ever.
    const LevelCase cases[] = {
        { 0.0f, false, 1, 182 },
        { 6.0f, true, 361, 542 },
        { -3.0f, false, 1, 182 },
        { std::numeric_limits<float>::quiet_NaN(), false, 1, 182 },
        { std::numeric_limits<float>::infinity(), false, 1, 182 },
    };

    for (const auto& c : cases)
    {
        roll.getServices().showToast ("Title", "Text", c.level);
        EXPECT_TRUE (roll.getToast().isVisible()) << c.level;
        EXPECT_EQ (roll.getToast().hasCloseMark(), c.hasClose) << c.level;
        EXPECT_FLOAT_EQ (roll.getToast().getSlide(), 0.0f) << c.level;

        const int opaque = opaqueTicks (roll);
        // The last opaque tick may shift by one with float rounding. The total below is exact
        // because it does not depend on where the opaque phase is cut off.
        EXPECT_NEAR (opaque, c.opaqueTicks, 1) << c.level;
        EXPECT_EQ (opaque + ticksUntilHidden (roll), c.lifeTicks) << c.level;

        EXPECT_FALSE (roll.getToast().isVisible());
        EXPECT_FALSE (roll.getToast().hasCloseMark());
        EXPECT_FLOAT_EQ (roll.getToast().getLife(), 0.0f);
        EXPECT_FLOAT_EQ (roll.getToast().getOpacity(), 0.0f);
    }
}

TEST_F (PianoRollToastTest, CardSlidesUpOnlyWhileFading)
{
    roll.getServices().showToast ("Title", "Text", 1.0f);

    // Level 1 holds for about 61 ticks, so 30 ticks fall within the hold and the 70 reached by the
    // second loop lie in the fade.
    for (int i = 0; i < 30; ++i)
        roll.getToast().advanceToast();

    EXPECT_FLOAT_EQ (roll.getToast().getSlide(), 0.0f);
    EXPECT_FLOAT_EQ (roll.getToast().getOpacity(), 1.0f);

    for (int i = 0; i < 40; ++i)
        roll.getToast().advanceToast();

    EXPECT_GT (roll.getToast().getSlide(), 0.0f);
    EXPECT_LT (roll.getToast().getOpacity(), 1.0f);
}

TEST_F (PianoRollToastTest, NewToastReplacesFadingOne)
{
    roll.getServices().showToast ("Old", "old text", 0.0f);

    // After 100 of its 182 ticks the old toast is still visible but fading, so slide and opacity
    // both have to be reset by the new one.
    for (int i = 0; i < 100; ++i)
        roll.getToast().advanceToast();

    ASSERT_GT (roll.getToast().getSlide(), 0.0f);
    ASSERT_LT (roll.getToast().getOpacity(), 1.0f);

    roll.getServices().showToast ("New", "new text", 3.0f);

    EXPECT_EQ (roll.getToast().getTitle(), "New");
    EXPECT_EQ (roll.getToast().getText(), "new text");
    EXPECT_FLOAT_EQ (roll.getToast().getSlide(), 0.0f);
    EXPECT_FLOAT_EQ (roll.getToast().getOpacity(), 1.0f);
    EXPECT_TRUE (roll.getToast().hasCloseMark());
}

TEST_F (PianoRollToastTest, ExpiryAndHidingClearTheCloseMark)
{
    roll.getServices().showToast ("Title", "Text", 4.0f);
    // Nothing is painted in this test, so the bounds are set by hand to have something to clear.
    roll.getToast().setCloseBounds ({ 500.0f, 200.0f, 16.0f, 16.0f });
    roll.getToast().hide();

    EXPECT_FALSE (roll.getToast().isVisible());
    EXPECT_TRUE (roll.getToast().getCloseBounds().isEmpty());

    // Ticks of a hidden toast change nothing
    roll.getToast().advanceToast();
    EXPECT_FLOAT_EQ (roll.getToast().getLife(), 0.0f);

    roll.getServices().showToast ("Title", "Text", 4.0f);
    roll.getToast().setCloseBounds ({ 500.0f, 200.0f, 16.0f, 16.0f });
    ticksUntilHidden (roll);
    EXPECT_TRUE (roll.getToast().getCloseBounds().isEmpty());
}

/** Paints the whole canvas once, as a frame does, so that the toast's close mark has its hit area. */
void paintCanvas (PianoRollEditor& roll)
{
    juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
    juce::Graphics g (image);
    testsupport::paintTree (roll, g);
}

TEST_F (PianoRollToastTest, APressOnTheCloseMarkHidesTheToastAndGoesNoFurther)
{
    auto& component = static_cast<juce::Component&> (roll);
    roll.getServices().showToast ("Title", "Text", 4.0f);
    paintCanvas (roll);

    // This is a copy: the press empties the toast's own bounds, and the same spot is needed again
    // afterwards.
    const auto close = roll.getToast().getCloseBounds();
    ASSERT_FALSE (close.isEmpty());
    // The mark has to lie over the note area, or a press that went through to the roll would draw
    // no note and the undo check would prove nothing.
    ASSERT_TRUE (roll.getViewport().getNoteArea().contains (close.getCentre()));

    // Over the mark the pointer says a click closes it
    component.mouseMove (testsupport::mouseEventAt (roll, close.getCentre()));
    EXPECT_EQ (roll.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));

    // The Pencil's press on the mark draws no note and leaves no undo step
    const int undo = store.undoDepth();
    component.mouseDown (testsupport::mouseEventAt (roll, close.getCentre()));
    component.mouseUp (testsupport::mouseEventAt (roll, close.getCentre()));

    EXPECT_FALSE (roll.getToast().isVisible());
    EXPECT_FALSE (roll.getToast().hasCloseMark());
    EXPECT_FLOAT_EQ (roll.getToast().getLife(), 0.0f);
    EXPECT_TRUE (roll.getToast().getCloseBounds().isEmpty());
    EXPECT_EQ (store.undoDepth(), undo);

    // Once it is gone the same spot is the roll's again
    component.mouseMove (testsupport::mouseEventAt (roll, close.getCentre()));
    EXPECT_NE (roll.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
}

TEST_F (PianoRollToastTest, APressBesideTheCloseMarkIsTheRollsAndKeepsTheToast)
{
    auto& component = static_cast<juce::Component&> (roll);
    roll.getServices().showToast ("Title", "Text", 4.0f);
    paintCanvas (roll);

    const auto close = roll.getToast().getCloseBounds();
    ASSERT_FALSE (close.isEmpty());
    // 120 px below the mark's centre is clear of it, and the next check makes sure that the spot
    // can still take a note.
    const auto beside = close.getCentre().translated (0.0f, 120.0f);
    ASSERT_TRUE (roll.getViewport().getNoteArea().contains (beside));

    const int undo = store.undoDepth();
    component.mouseDown (testsupport::mouseEventAt (roll, beside));
    component.mouseUp (testsupport::mouseEventAt (roll, beside));

    EXPECT_TRUE (roll.getToast().isVisible());
    EXPECT_EQ (store.undoDepth(), undo + 1) << "the Pencil draws its note";
}
} // namespace
