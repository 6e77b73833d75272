/*
 * Exercises the shell that frames four instrument panels in a movable, resizable card, and the tab
 * strip drawn for them. The tests send press, drag and release to the shell and compare the card,
 * panel and button bounds that result. Showing a tab picks the visible panel and the title, while
 * floating replaces the card with a placeholder until the shell is docked again. Button bounds
 * exist only after a paint, so tests that click buttons paint first.
 */
#include "ui/instruments/BuiltInSynthShell.h"
#include "ui/instruments/BuiltInPanelDrawing.h"

#include "ui/widgets/Fonts.h"

#include "support/GuiTestHelpers.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
// The panels are declared before the shell since its constructor takes them; they are thus built
// before it and destroyed after it.
struct Shell : ::testing::Test
{
    BuiltInSynthPanel synth;
    BuiltInSamplerPanel sampler;
    BuiltInSoundFontPanel soundFont;
    BuiltInKitPanel kit;
    BuiltInSynthShell shell { synth, sampler, soundFont, kit };

    void SetUp() override { shell.setSize (1200, 900); }

    void press (juce::Point<float> p) { shell.mouseDown (testsupport::mouseEventAt (shell, p)); }
    void drag (juce::Point<float> p) { shell.mouseDrag (testsupport::mouseEventAt (shell, p)); }
    void release (juce::Point<float> p) { shell.mouseUp (testsupport::mouseEventAt (shell, p)); }
    // One whole gesture with a single drag step, so the full distance arrives at once and clamping
    // is tested against one large jump.
    void dragFrom (juce::Point<float> from, juce::Point<float> to)
    {
        press (from);
        drag (to);
        release (to);
    }
};
} // namespace

TEST_F (Shell, TheCardIsCentredAtItsDefaultSizeAndGivesWayToASmallShell)
{
    struct Case
    {
        int w, h;
        juce::Rectangle<float> card;
    };

    // The margin of 12 holds only while the result reaches the 640 x 420 minimum. For 600 x 400 it
    // would leave 576 x 376, so the margin shrinks to 4 and the card becomes 592 x 392.
    const Case cases[] = {
        { 1200, 900, { 98.0f, 42.0f, 1004.0f, 816.0f } }, // default size, centred
        { 1000, 800, { 12.0f, 12.0f, 976.0f, 776.0f } }, // the shell less 12 on each side
        { 600, 400, { 4.0f, 4.0f, 592.0f, 392.0f } }, // below the minimum: the shell less 4
    };

    for (const auto& c : cases)
    {
        shell.setSize (c.w, c.h);
        EXPECT_EQ (shell.getCardBounds(), c.card) << c.w << " x " << c.h;
    }
}

TEST_F (Shell, ThePanelOfTheCurrentTabFillsTheCardBelowTheTitleBar)
{
    shell.showKitTab();

    EXPECT_TRUE (shell.isVisible());
    EXPECT_TRUE (shell.active);
    EXPECT_TRUE (kit.isVisible());
    EXPECT_FALSE (synth.isVisible());
    // The panel is inset by 5 at the left, right and bottom and by 32 at the top for the title
    // bar, which leaves 994 x 779 of the card.
    EXPECT_EQ (kit.getBounds(), juce::Rectangle<int> (98 + 5, 42 + 32, 1004 - 10, 816 - 32 - 5));
    // Hidden panels get the same bounds as the visible one.
    EXPECT_EQ (sampler.getBounds(), kit.getBounds());
    EXPECT_EQ (shell.getTitle(), "Velmora Kit");
}

TEST_F (Shell, DraggingTheTitleBarMovesTheCardWithinTheShell)
{
    shell.showSynthTab();
    const auto card = shell.getCardBounds();
    // 10 below the card's top edge is inside the 32 high title bar, and 40 from the left is clear
    // of the buttons at its right end.
    const juce::Point<float> title (card.getX() + 40.0f, card.getY() + 10.0f);

    dragFrom (title, title + juce::Point<float> (30.0f, 20.0f));
    EXPECT_EQ (shell.getCardBounds().getPosition(), card.getPosition() + juce::Point<float> (30.0f, 20.0f));
    EXPECT_EQ (synth.getPosition(), shell.getCardBounds().getPosition().toInt() + juce::Point<int> (5, 32));

    // Far beyond the shell: the card stays 4 inside, the offset stops at 4000
    const auto moved = shell.getCardBounds();
    const juce::Point<float> grab (moved.getX() + 40.0f, moved.getY() + 10.0f);
    dragFrom (grab, grab + juce::Point<float> (9000.0f, -9000.0f));
    // The right limit is 1200 - 1004 - 4 = 192 and the top limit is 4.
    EXPECT_EQ (shell.getCardBounds().getPosition(), juce::Point<float> (1200.0f - 1004.0f - 4.0f, 4.0f));

    // Coming back: the card moves again only once the offset leaves the clamped range
    const auto pinned = shell.getCardBounds();
    const juce::Point<float> back (pinned.getX() + 40.0f, pinned.getY() + 10.0f);
    // The stored offset was capped at 4000, so going back 3000 leaves 1000. The centred card
    // starts at 98 and needs only 94 to reach its limit of 192, so it stays pinned.
    dragFrom (back, back + juce::Point<float> (-3000.0f, 0.0f));
    EXPECT_EQ (shell.getCardBounds().getX(), pinned.getX());
}

TEST_F (Shell, TheGripResizesBetweenTheMinimumAndTheShellKeepingTheTopLeftCorner)
{
    shell.showSynthTab();
    const auto card = shell.getCardBounds();
    const auto grip = shell.getGripBounds().getCentre();

    dragFrom (grip, grip - juce::Point<float> (2000.0f, 2000.0f));
    // Shrinking stops at 640 x 420 with the top left corner still at its old place.
    EXPECT_EQ (shell.getCardBounds(), juce::Rectangle<float> (card.getX(), card.getY(), 640.0f, 420.0f));

    const auto smallGrip = shell.getGripBounds().getCentre();
    dragFrom (smallGrip, smallGrip + juce::Point<float> (5000.0f, 5000.0f));
    // Growing stops at the shell less 4 on each side, 1192 x 892. Only the size is compared, as a
    // card that wide no longer fits at its old left edge of 98.
    EXPECT_EQ (shell.getCardBounds().getWidth(), 1200.0f - 8.0f);
    EXPECT_EQ (shell.getCardBounds().getHeight(), 900.0f - 8.0f);
}

TEST_F (Shell, TitleBarButtonsCallTheirCallbacksAndNeverStartAMove)
{
    int floats = 0, closes = 0;
    shell.onFloat = [&] { ++floats; };
    shell.onClose = [&] { ++closes; };
    shell.showSynthTab();

    // Before any paint the buttons have no place: nothing is hovered
    shell.mouseMove (
        testsupport::mouseEventAt (shell, shell.getCardBounds().getTopRight() + juce::Point<float> (-20.0f, 16.0f)));
    EXPECT_TRUE (shell.getCloseButtonBounds().isEmpty());

    // The paint places the buttons, so their centres must be read after it.
    testsupport::paintComponent (shell);
    const auto before = shell.getCardBounds();
    const auto closeCentre = shell.getCloseButtonBounds().getCentre();
    const auto floatCentre = shell.getFloatButtonBounds().getCentre();

    // The release lands 50 left of and 30 below the press. The callback must still count once, and
    // the card must not follow the pointer.
    dragFrom (closeCentre, closeCentre + juce::Point<float> (-50.0f, 30.0f));
    dragFrom (floatCentre, floatCentre + juce::Point<float> (-50.0f, 30.0f));

    EXPECT_EQ (closes, 1);
    EXPECT_EQ (floats, 1);
    EXPECT_EQ (shell.getCardBounds(), before);
    EXPECT_LT (shell.getFloatButtonBounds().getRight(), shell.getCloseButtonBounds().getX());
}

TEST_F (Shell, FloatingShowsAPlaceholderWhoseReDockButtonCallsBack)
{
    int redocks = 0;
    shell.onRedock = [&] { ++redocks; };
    shell.showSamplerTab();

    // The owner moves the sampler panel into its window, then floats the shell
    juce::Component window;
    window.addAndMakeVisible (sampler);
    // The panel already belongs to the window at this point, and floating must neither take it
    // back nor hide it.
    shell.setFloating (true);

    EXPECT_EQ (sampler.getParentComponent(), &window);
    EXPECT_TRUE (sampler.isVisible());
    EXPECT_FALSE (synth.isVisible());

    shell.showKitTab();
    EXPECT_EQ (shell.getTitle(), "Velmora Kit");
    // Switching tabs while floating changes the title only; the new panel stays hidden because the
    // shell shows the placeholder.
    EXPECT_FALSE (kit.isVisible());

    const auto image = testsupport::paintComponent (shell);
    const auto redock = shell.getRedockButtonBounds();
    EXPECT_EQ (redock.getHeight(), 26.0f);
    EXPECT_GE (redock.getWidth(), 88.0f);
    EXPECT_EQ (redock.getBottom(), 900.0f / 2.0f + 55.0f - 14.0f);
    EXPECT_EQ (image.getPixelAt (4, 4), juce::Colour (0xff080b14));

    // The card area does not react while floating
    dragFrom ({ 300.0f, 60.0f }, { 400.0f, 160.0f });
    press (redock.getCentre());
    EXPECT_EQ (redocks, 1);

    // Docking takes the sampler back as a child but shows the kit, the tab chosen in the meantime.
    shell.setFloating (false);
    EXPECT_EQ (sampler.getParentComponent(), &shell);
    EXPECT_TRUE (kit.isVisible());
    EXPECT_FALSE (sampler.isVisible());
}

TEST (EngineTabStrip, DrawsFourTabsAndReportsTheirBounds)
{
    juce::Image image (juce::Image::ARGB, 300, 30, true);
    juce::Graphics g (image);
    juce::Rectangle<float> bounds[4];
    // Index 1 is active. Tabs are 72 wide from x 2, so it spans 74 to 146: pixel 80 falls inside
    // it and pixel 10 in the first tab.
    drawEngineTabStrip (g, 2.0f, 3.0f, 1, makeLabelFontSemiBold (11.0f), bounds);

    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (bounds[i], juce::Rectangle<float> (2.0f + 72.0f * (float) i, 3.0f, 72.0f, 24.0f));

    // The active tab is filled green, the others grey
    const auto active = image.getPixelAt (80, 6), inactive = image.getPixelAt (10, 6);
    EXPECT_GT (active.getGreen(), active.getRed());
    EXPECT_EQ (inactive.getRed(), inactive.getGreen());

    // No active tab: all four look alike
    juce::Image none (juce::Image::ARGB, 300, 30, true);
    juce::Graphics g2 (none);
    // 7 matches no tab, so none is highlighted. The bounds argument is left out here, as it is
    // optional.
    drawEngineTabStrip (g2, 2.0f, 3.0f, 7, makeLabelFontSemiBold (11.0f));
    EXPECT_EQ (none.getPixelAt (80, 6), none.getPixelAt (160, 6));
}

TEST (EngineTabStrip, TitlesFollowTheTabs)
{
    EXPECT_EQ (builtInInstrumentTitle (0), "Velmora Synth");
    EXPECT_EQ (builtInInstrumentTitle (2), "Velmora SF Loader");
    // An index past the last tab falls back to the kit title.
    EXPECT_EQ (builtInInstrumentTitle (9), "Velmora Kit");
    EXPECT_EQ (uiScaledFont (makeUiFont (11.0f)).getHeight(), makeUiFont (11.0f).getHeight());
}
