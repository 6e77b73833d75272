/*
 * Drives the hold-to-erase control with a pretended keyboard and a canvas that records cursors and
 * erases. Starting a hold shows the eraser and erases at the pointer if it is over the note area;
 * the hold ends through a stop, a key release or a check that finds the key up. The control, the
 * hold state and the canvas share one undo flag per hold, and the tests compare its address as
 * well as its value. The setting that enables the feature is switched on for each test and off
 * again afterwards.
 */
#include "engine/settings/AppSettings.h"
#include "support/RollContextFixture.h"
#include "ui/roll/RollCursors.h"
#include "ui/roll/RollGesture.h"
#include "ui/roll/RollHoldErase.h"
#include "ui/roll/RollHoldEraseControl.h"
#include "ui/roll/RollIcons.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace velmora::test
{
namespace
{
/** Hold to erase's side of a canvas that keeps the cursor it shows and where it is asked to erase. */
struct RecordingHoldEraseCanvas : RollHoldEraseCanvas
{
    bool holdEraseBlocked() const override { return blocked; }
    std::optional<juce::Point<float>> holdErasePointer() const override { return pointer; }
    bool holdEraseButtonDown() const override { return buttonDown; }
    void holdEraseShowCursor (const juce::MouseCursor& cursor) override { shown = cursor; }

    // Keeps the address of the flag so a test can prove which flag was passed, and sets it as an
    // erase that has taken its undo step would.
    void holdEraseAlong (float x, float y, bool& undoTaken) override
    {
        erasedAt.push_back ({ x, y });
        flags.push_back (&undoTaken);
        undoTaken = true;
    }

    bool blocked = false, buttonDown = false;
    std::optional<juce::Point<float>> pointer;
    juce::MouseCursor shown;
    std::vector<juce::Point<float>> erasedAt;
    std::vector<bool*> flags;
};

class RollHoldEraseControlContextTest : public RollContextFixture
{
protected:
    void SetUp() override
    {
        RollContextFixture::SetUp();
        // The cursors are built before any hold starts, since the tests compare the shown cursor
        // with eraseCursor and forTool.
        cursors.build (0xff52ba63u, 0xff00ff00u, RollIcons::makeHandPicture());
        // The lambda reads heldKey at each call, so a test releases the key by changing that
        // field.
        state.keyIsDown = [this] (int code) { return code == heldKey; };
        getAppSettings().setBool ("holdEraseHover", true, false);
    }

    // The settings object is shared by the whole process, so a value left on would carry over into
    // later tests.
    void TearDown() override { getAppSettings().setBool ("holdEraseHover", false, false); }

    int heldKey = 'x';
    RollHoldErase state;
    RollGesture gesture;
    RollCursors cursors;
    RecordingHoldEraseCanvas canvasSide;
    RollHoldEraseControl control { context, state, gesture, cursors, canvasSide };
};
} // namespace

TEST_F (RollHoldEraseControlContextTest, TheKeyShowsTheEraserAndErasesAtThePointerWithOneUndoFlagPerHold)
{
    canvasSide.pointer = juce::Point<float> { 140.0f, 300.0f }; // over the note area (key column ends at x 40)
    control.start ('x');

    ASSERT_TRUE (state.isActive());
    EXPECT_EQ (state.getKey(), 'x');
    EXPECT_TRUE (canvasSide.shown == cursors.eraseCursor);
    ASSERT_EQ (canvasSide.erasedAt.size(), 1u);
    EXPECT_EQ (canvasSide.erasedAt[0], (juce::Point<float> { 140.0f, 300.0f }));
    EXPECT_EQ (canvasSide.flags[0], &state.pendingFlag()) << "the erase shares the hold's undo flag";
    EXPECT_TRUE (state.pendingFlag());
    EXPECT_GE (services.repaints, 1);

    // Over the key column nothing is erased and the cursor stays as it was
    control.stop();
    // Puts back a default cursor, so that the check below can tell whether the next start showed
    // the eraser.
    canvasSide.shown = juce::MouseCursor();
    // x 20 is left of the note area's edge at 40. The hold still becomes active, but the erase
    // count stays at the 1 from the first hold.
    canvasSide.pointer = juce::Point<float> { 20.0f, 300.0f };
    control.start ('x');
    EXPECT_TRUE (state.isActive());
    EXPECT_FALSE (state.pendingFlag()) << "a new hold starts with its own undo step";
    EXPECT_EQ (canvasSide.erasedAt.size(), 1u);
    EXPECT_TRUE (canvasSide.shown == juce::MouseCursor());

    // An open panel blocks the key, and a hold whose key is found up ends with the tool's cursor back
    control.stop();
    canvasSide.blocked = true;
    control.start ('x');
    EXPECT_FALSE (state.isActive());
    canvasSide.blocked = false;

    // With the point tool chosen, the cursor expected after the hold differs from the eraser shown
    // during it.
    tools.currentTool = RollTool::point;
    canvasSide.pointer = juce::Point<float> { 140.0f, 300.0f };
    control.start ('x');
    EXPECT_TRUE (control.isShortcutDown());
    // No release event is sent here. isShortcutDown asks for the key's state itself and ends the
    // hold when it finds the key up, so the query has a side effect.
    heldKey = 0;
    EXPECT_FALSE (control.isShortcutDown());
    EXPECT_FALSE (state.isActive());
    EXPECT_TRUE (canvasSide.shown == cursors.forTool ((int) RollTool::point));
}

TEST_F (RollHoldEraseControlContextTest, OnlyTheHeldKeysReleaseEndsTheHoldAndARunningEraseKeepsItsCursor)
{
    canvasSide.pointer = juce::Point<float> { 140.0f, 300.0f };
    control.start ('x');

    control.keyReleased(); // another key went up: x is still down
    EXPECT_TRUE (state.isActive());

    // The stroke is marked as running before the release: the hold then ends, but the tool's
    // cursor is not put back over the eraser.
    gesture.erase().strokeActive = true;
    heldKey = 0;
    control.keyReleased();
    EXPECT_FALSE (state.isActive());
    EXPECT_TRUE (canvasSide.shown == cursors.eraseCursor) << "the erase drag keeps the eraser until its release";
}

} // namespace velmora::test
