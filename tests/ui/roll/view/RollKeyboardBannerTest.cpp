/*
 * Drives the banner in two ways: through a painted roll that is then clicked, and through the
 * static draw function with plain numbers. On the roll, the banner's box and close area are read
 * back after a paint, so a change of keyboardMidiOn is followed by a new paint before the bounds
 * are checked.
 */
#include "support/GuiTestHelpers.h"
#include "support/PianoRollTestSupport.h"

#include "ui/roll/commands/RollComputerKeyboard.h"
#include "ui/roll/paint/RollCanvasOverlays.h"
#include "ui/roll/panels/RollQuickStartCard.h"
#include "ui/roll/tools/RollKeyboardLauncher.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

// The computer keyboard's banner on a real roll: shown only while the typing keys play, its close area turns them
// off and the rest of it opens the Computer Keyboard window; a hidden banner catches no press.

namespace RollKeyboardBannerTesttest
{
class RollKeyboardBannerTest : public KnownViewFixture
{
protected:
    void SetUp() override
    {
        KnownViewFixture::SetUp();
        roll.getPanels().getQuickStartCard().hide();
    }

    // The click on the banner's body leaves a window open and the typing keys may still be on, so
    // both are undone while the roll can still be used, before the base fixture's own teardown.
    void TearDown() override
    {
        roll.getTools().getKeyboardLauncher().closeComputerKeyboardDialog();
        roll.getTools().getComputerKeyboard().keyboardMidiOn = false;
        KnownViewFixture::TearDown();
    }

    // Calls the roll's own mouse handlers directly, so no child component gets a chance to take
    // the press first.
    void click (juce::Point<float> p)
    {
        auto& component = static_cast<juce::Component&> (roll);
        component.mouseDown (testsupport::mouseEventAt (roll, p));
        component.mouseUp (testsupport::mouseEventAt (roll, p));
    }

    RollCanvasOverlays& overlays() { return roll.getPainters().getCanvasOverlays(); }
};
} // namespace RollKeyboardBannerTesttest

using RollKeyboardBannerTesttest::RollKeyboardBannerTest;

TEST_F (RollKeyboardBannerTest, TheBannerShowsWhileTheKeyboardPlaysAndItsTwoAreasAnswer)
{
    testsupport::paintComponent (roll);
    EXPECT_TRUE (overlays().getKeyboardBannerBounds().isEmpty());

    roll.getTools().getComputerKeyboard().keyboardMidiOn = true;
    testsupport::paintComponent (roll);
    const auto box = overlays().getKeyboardBannerBounds();
    const auto close = overlays().getKeyboardBannerCloseBounds();
    ASSERT_FALSE (box.isEmpty());
    EXPECT_FLOAT_EQ (box.getHeight(), 26.0f);
    // The close area is the last 26 px of the box at its full height.
    EXPECT_EQ (close, box.withLeft (box.getRight() - 26.0f));
    EXPECT_NEAR (box.getCentreX(), roll.getViewport().getNoteArea().getCentreX(), 0.01f);

    // The banner's body opens the window and leaves the keyboard on; no note is placed under it
    click (box.getCentre().translated (-40.0f, 0.0f));
    EXPECT_NE (roll.getTools().getKeyboardLauncher().getWindow(), nullptr);
    EXPECT_TRUE (roll.getTools().getComputerKeyboard().keyboardMidiOn);
    EXPECT_TRUE (store.copyNotes().empty());

    // The close area turns the keyboard off; the hidden banner then keeps no box
    click (close.getCentre());
    EXPECT_FALSE (roll.getTools().getComputerKeyboard().keyboardMidiOn);
    testsupport::paintComponent (roll);
    EXPECT_TRUE (overlays().getKeyboardBannerBounds().isEmpty());
    // The old close point is pressed again: with no box painted, the banner must decline it.
    EXPECT_FALSE (overlays().pressKeyboardBanner (close.getCentre()));
}

TEST (RollKeyboardBanner, ItsWidthFollowsTheTextAndTheNoteAreaAndItsBottomTheDock)
{
    juce::Image image (juce::Image::ARGB, 1200, 800, true);
    juce::Graphics g (image);
    struct Case
    {
        float noteWidth, s;
        bool dock;
        float bottom;
    };
    // The bottom is measured from the 800 passed in, not from the note area's end at 700. The gap
    // grows with the scale: 800 - 50 = 750 at 1.0 and 800 - 75 = 725 at 1.5. The dock lifts the
    // banner by another 82 px, to 668.
    for (const auto& c : { Case { 1000.0f, 1.0f, false, 750.0f }, Case { 1000.0f, 1.0f, true, 668.0f },
                           Case { 100.0f, 1.0f, false, 750.0f }, Case { 1000.0f, 1.5f, false, 725.0f } })
    {
        const juce::Rectangle<float> noteArea (40.0f, 0.0f, c.noteWidth, 700.0f);
        const auto [box, close] = RollCanvasOverlays::drawKeyboardBanner (g, noteArea, 800.0f, c.dock, c.s, false);
        EXPECT_FLOAT_EQ (box.getBottom(), c.bottom);
        EXPECT_FLOAT_EQ (box.getHeight(), 26.0f * c.s);
        // The widest allowed box is the note area less 16 px times the scale, but at least 120:
        // 984 for a 1000 px area, and 120 for a 100 px one, where 84 would be too little.
        EXPECT_LE (box.getWidth(), std::max (120.0f, c.noteWidth - 16.0f * c.s) + 0.01f);
        // Where there is room the box is at least 346 px times the scale. In the 100 px case both
        // limits meet at 120, which fixes the width exactly.
        EXPECT_GE (box.getWidth(), std::min (346.0f * c.s, std::max (120.0f, c.noteWidth - 16.0f * c.s)) - 0.01f);
        EXPECT_FLOAT_EQ (close.getWidth(), 26.0f * c.s);
        EXPECT_FLOAT_EQ (close.getRight(), box.getRight());
    }
    EXPECT_EQ (RollCanvasOverlays::keyboardBannerText(),
               juce::String::fromUTF8 (
                   "\xe2\x9a\xa0  Some Shortcuts disabled \xe2\x80\x94 Computer Keyboard active  \xe2\x9a\xa0"));
}
