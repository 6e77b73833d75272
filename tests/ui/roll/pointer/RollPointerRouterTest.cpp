/*
 * Checks that the pointer router gives a gesture to one owner, from the press a family accepts
 * until its release or cancel. The first tests use two stub families that write to one shared log,
 * so the log shows both which family was reached and in what order. The last test sends real mouse
 * events through the roll's component tree and follows a pressure curve point from press to
 * release, checking the router's owner and the stored curve together.
 */
#include "ui/roll/pointer/RollPointerRouter.h"
#include "model/notes/sequence/NoteEdits.h"
#include "support/GuiTestHelpers.h"
#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/drags/RollCurvePointPresses.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/pointer/RollGestureRecords.h"
#include "ui/roll/view/RollSnapping.h"
#include "ui/roll/view/RollViewport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace velmora::ui;

namespace
{
/** A family that writes what reaches it into a shared log and takes presses while told to. */
struct LoggingFamily : RollPointerFamily
{
    LoggingFamily (std::string familyName, std::vector<std::string>& sharedLog)
        : name (std::move (familyName))
        , log (sharedLog)
    {
    }

    // The answer is also kept in dragging, so drag() reports true only after an accepted press and
    // until a release or cancel. The call is logged even when the press is refused.
    bool press (const juce::MouseEvent&) override
    {
        log.push_back (name + " press");
        dragging = takesPresses;
        return takesPresses;
    }

    bool drag (const juce::MouseEvent&) override
    {
        log.push_back (name + " drag");
        return dragging;
    }

    void release (const juce::MouseEvent&) override
    {
        log.push_back (name + " release");
        dragging = false;
    }

    void cancel() override
    {
        log.push_back (name + " cancel");
        dragging = false;
    }

    std::string name;
    // A reference to the test's one log, so that calls to different families line up in a single
    // order.
    std::vector<std::string>& log;
    bool takesPresses = true, dragging = false;
};

class RollPointerRouterTest : public ::testing::Test
{
protected:
    // A fresh left click at a fixed spot on the surface. The stub families ignore its contents, so
    // the same event serves for press, drag and release.
    juce::MouseEvent event()
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 10.0f, 10.0f },
                                 juce::ModifierKeys::leftButtonModifier, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, &surface,
                                 &surface, now, { 10.0f, 10.0f }, now, 1, false);
    }

    // Declared before the families, which bind references to it, and so destroyed after them. The
    // router comes after the families for the same reason: it may still point at one as its owner.
    std::vector<std::string> log;
    LoggingFamily first { "first", log }, second { "second", log };
    RollPointerRouter router;
    juce::Component surface;
};

TEST_F (RollPointerRouterTest, ThePickedFamilyAloneTakesTheDragsAndTheRelease)
{
    // Without an owner, release and cancel must be harmless no-ops; the empty log proves that no
    // family heard of them.
    EXPECT_FALSE (router.drag (event())) << "no owner: nothing takes a drag";
    router.release (event());
    router.cancel();
    EXPECT_TRUE (log.empty());

    ASSERT_TRUE (router.pressOn (first, event()));
    EXPECT_TRUE (router.isOwnedBy (first));
    EXPECT_TRUE (router.drag (event()));
    router.release (event());
    EXPECT_EQ (router.getOwner(), nullptr);
    EXPECT_FALSE (router.drag (event()));
    // Exactly three entries: the drag sent after the release is missing, so it was the router that
    // dropped it, not the family that turned it down.
    EXPECT_EQ (log, (std::vector<std::string> { "first press", "first drag", "first release" }));
}

TEST_F (RollPointerRouterTest, APressTheFamilyRefusesLeavesNoOwnerAndAnotherFamilysPressCancelsTheOwner)
{
    // A refused press is logged but leaves nothing to cancel, which is why no "second cancel"
    // follows the log's first entry.
    second.takesPresses = false;
    EXPECT_FALSE (router.pressOn (second, event()));
    EXPECT_EQ (router.getOwner(), nullptr);

    ASSERT_TRUE (router.pressOn (first, event()));
    second.takesPresses = true;
    ASSERT_TRUE (router.pressOn (second, event())) << "a press without a release before it";
    EXPECT_TRUE (router.isOwnedBy (second));
    router.cancel();
    EXPECT_EQ (router.getOwner(), nullptr);
    router.release (event());

    // "first cancel" stands before the second "second press": the old owner is ended before the
    // new family sees its press. The release after the cancel reaches nobody and leaves no entry.
    EXPECT_EQ (log, (std::vector<std::string> { "second press", "first press", "first cancel", "second press",
                                                "second cancel" }));
}

/** The canvas hands the Pencil's presses on an expression layer to the curve point presses through its router. */
class CanvasPointerRouterTest : public KnownViewFixture
{
};

TEST_F (CanvasPointerRouterTest, ACurvePointPressOwnsThePointerUntilItsRelease)
{
    const int id = NoteEdits::addNoteAt (store, 60, 1.0, 4.0);
    // The note was written straight to the store, so the roll's working copy has to catch up
    // before the note can be looked up in it.
    roll.getWorkingCopy().syncNotesFromStore();
    roll.getSelection().setPrimaryId (id);
    roll.getSelection().selectNote (id);
    roll.getPointerRouter().setCurveLayer (RollGestureRecords::CurveLayer::pressure);
    // With snapping on, the grid could shift the dragged point and the exact position checked
    // below would not hold.
    roll.getSnapping().setTimeSnapEnabled (false);

    const auto& note = *roll.getWorkingCopy().findWorkingNote (id);
    // The note spans beats 1 to 5, so beat 3 is t = (3 - 1) / 4 = 0.5 and the drag's target at
    // beat 4 is t = 0.75. The value goes from 0.5 to 0.25.
    const juce::Point<float> at { roll.getViewport().beatToX (3.0),
                                  RollCurvePointPresses::valueToY (roll.getViewport(), note, 0.5) };
    const juce::Point<float> to { roll.getViewport().beatToX (4.0),
                                  RollCurvePointPresses::valueToY (roll.getViewport(), note, 0.25) };
    testsupport::treeMouseDown (roll, testsupport::mouseEventAt (roll, at, at));
    EXPECT_TRUE (roll.getPointerRouter().isOwnedBy (roll.getPointerRouter().getCurvePointPresses()));

    testsupport::treeMouseDrag (roll, testsupport::mouseEventAt (roll, to, at));
    const auto& drag = roll.getPointerRouter().getCurvePointPresses().getDrag (RollCurvePointPresses::pressure);
    ASSERT_TRUE (drag.active);
    const auto curve = NoteEdits::findNote (store, id)->pressurePoints;
    // Asserted rather than expected, because the index is used to subscript the curve next.
    ASSERT_LT (drag.index, (int) curve.size());
    EXPECT_NEAR (curve[(size_t) drag.index].t, 0.75, 1.0e-3);
    EXPECT_NEAR (curve[(size_t) drag.index].value, 0.25, 1.0e-3);

    testsupport::treeMouseUp (roll, testsupport::mouseEventAt (roll, to, at));
    EXPECT_EQ (roll.getPointerRouter().getOwner(), nullptr);
    EXPECT_FALSE (roll.getPointerRouter().getCurvePointPresses().getDrag (RollCurvePointPresses::pressure).active);

    // A press elsewhere (the Pitch layer's canvas) is not the curve presses': the router keeps no owner
    roll.getPointerRouter().setCurveLayer (RollGestureRecords::CurveLayer::pitch);
    // Beat 20 lies well past the note's end at beat 5, so there is no curve under this press.
    const juce::Point<float> empty { roll.getViewport().beatToX (20.0), 200.0f };
    testsupport::treeMouseDown (roll, testsupport::mouseEventAt (roll, empty, empty));
    EXPECT_EQ (roll.getPointerRouter().getOwner(), nullptr);
    testsupport::treeMouseUp (roll, testsupport::mouseEventAt (roll, empty, empty));
}
} // namespace
