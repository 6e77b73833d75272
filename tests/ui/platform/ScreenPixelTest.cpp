// The screen read of the eyedropper on a real X server: a window of a known colour is shown, xdotool puts the
// pointer on it, and the pixel read at the pointer is that colour, at a desktop scale of 1 and of 1.5 (where the
// logical point differs from the physical pixel). In a Wayland session nothing is read.

#include "support/DisplayInputLock.h"
#include "support/TestSupport.h"

#include "ui/platform/ScreenPixel.h"
#include "ui/roll/design/EyedropperOverlay.h"

#include <gtest/gtest.h>

#include <optional>

using namespace velmora::ui;

namespace
{
void pump (int milliseconds) { juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds); }

bool runTool (const juce::StringArray& command)
{
    juce::ChildProcess process;

    if (! process.start (command))
        return false;

    for (int waited = 0; process.isRunning() && waited < 10000; waited += 10)
        pump (10);

    if (process.isRunning())
    {
        process.kill();
        return false;
    }

    return process.getExitCode() == 0;
}

/** A borderless window filled with one colour. */
struct ColourWindow final : juce::Component
{
    explicit ColourWindow (juce::Colour c)
        : colour (c)
    {
        setOpaque (true);
    }

    void paint (juce::Graphics& g) override { g.fillAll (colour); }

    juce::Colour colour;
};

class ScreenPixelTest : public ::testing::TestWithParam<float>
{
protected:
    void SetUp() override
    {
        if (juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isEmpty())
            GTEST_SKIP() << "needs a display";

        inputLock.emplace();
        ASSERT_TRUE (inputLock->isHeld()) << "another test kept the display's pointer";
        ASSERT_TRUE (runTool ({ "xdotool", "version" })) << "xdotool is needed";

        // A session variable of the machine running the tests must not hide the X server they run on
        waylandBefore = juce::SystemStats::getEnvironmentVariable ("WAYLAND_DISPLAY", {});
        sessionBefore = juce::SystemStats::getEnvironmentVariable ("XDG_SESSION_TYPE", {});
        unsetenv ("WAYLAND_DISPLAY");
        unsetenv ("XDG_SESSION_TYPE");
    }

    void TearDown() override
    {
        if (waylandBefore.isNotEmpty())
            setenv ("WAYLAND_DISPLAY", waylandBefore.toRawUTF8(), 1);

        if (sessionBefore.isNotEmpty())
            setenv ("XDG_SESSION_TYPE", sessionBefore.toRawUTF8(), 1);

        juce::Desktop::getInstance().setGlobalScaleFactor (1.0f);
    }

    std::optional<testsupport::DisplayInputLock> inputLock;
    juce::String waylandBefore, sessionBefore;
};

TEST_P (ScreenPixelTest, ReadsTheColourOfTheWindowUnderThePointer)
{
    const float scale = GetParam();
    juce::Desktop::getInstance().setGlobalScaleFactor (scale);
    pump (100);

    const juce::Colour known (0xff2f8fd0);
    ColourWindow window (known);
    window.setBounds (200, 200, 120, 120); // logical: at 1.5 the window covers physical 300 to 480
    window.addToDesktop (0);
    window.setVisible (true);
    window.toFront (false);

    // The pointer goes to a physical pixel inside the window whose coordinates, read as physical ones, lie outside
    // it at 1.5 (the window starts at physical 300 there, the pointer at 360 is the logical 240)
    const int px = juce::roundToInt ((200.0f + 40.0f) * scale), py = juce::roundToInt ((200.0f + 40.0f) * scale);
    juce::Colour read;
    bool matched = false;

    for (int attempt = 0; attempt < 20 && ! matched; ++attempt)
    {
        window.repaint();
        pump (100);
        ASSERT_TRUE (runTool ({ "xdotool", "mousemove", juce::String (px), juce::String (py) }));
        pump (50);

        const auto pointer = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt();
        matched = velmora::ui::platform::readScreenPixel (pointer, read) && read == known;
    }

    const auto pointerNow = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition();
    EXPECT_TRUE (matched) << "read " << read.toDisplayString (true) << " at scale " << scale << " pointer "
                          << pointerNow.toString() << " physical "
                          << juce::Desktop::getInstance().getDisplays().logicalToPhysical (pointerNow).toString()
                          << " window " << window.getScreenBounds().toString() << " peer "
                          << (window.getPeer() != nullptr ? window.getPeer()->getBounds().toString() : juce::String());

    // Off the window the desktop's own colour is read, not the window's
    juce::Colour outside;
    ASSERT_TRUE (velmora::ui::platform::readScreenPixel ({ 20, 20 }, outside));
    EXPECT_NE (outside, known);

    // Outside every screen nothing is read and the colour is left alone
    juce::Colour untouched (0xff123456);
    EXPECT_FALSE (velmora::ui::platform::readScreenPixel ({ -50000, -50000 }, untouched));
    EXPECT_EQ (untouched, juce::Colour (0xff123456));
}

TEST_P (ScreenPixelTest, TheEyedropperOverAScaledEditorShowsAndPicksTheColourUnderThePointer)
{
    const float scale = GetParam();
    juce::Desktop::getInstance().setGlobalScaleFactor (scale);
    pump (100);

    // A window whose content is drawn at the editor's UI scale of 1.5: its left part one colour, its right another
    const juce::Colour left (0xffd04a2f), right (0xff2fd07a);

    struct TwoColours final : juce::Component
    {
        TwoColours (juce::Colour l, juce::Colour r)
            : leftColour (l)
            , rightColour (r)
        {
        }

        void paint (juce::Graphics& g) override
        {
            g.fillAll (rightColour);
            g.setColour (leftColour);
            g.fillRect (0, 0, 100, getHeight());
        }

        juce::Colour leftColour, rightColour;
    };

    juce::Component window;
    TwoColours editor (left, right);
    editor.setBounds (0, 0, 200, 120);
    editor.setTransform (juce::AffineTransform::scale (1.5f));
    window.setOpaque (true);
    window.addAndMakeVisible (editor);
    window.setBounds (200, 200, 300, 180);

    EyedropperOverlay overlay;
    overlay.sampleColour = [] (juce::Point<int> p, juce::Colour& c)
    { return velmora::ui::platform::readScreenPixel (p, c); };
    juce::Colour picked;
    overlay.onPick = [&picked] (juce::Colour c) { picked = c; };
    window.addAndMakeVisible (overlay);
    overlay.setBounds (window.getLocalBounds());

    window.addToDesktop (0);
    window.setVisible (true);
    window.toFront (true);

    // The editor's left part covers window units 0 to 150; the pointer goes to window unit 130 (physical, through
    // the desktop scale), which the editor draws in the left colour and an unscaled editor would draw in the right
    const auto target = window.localPointToGlobal (juce::Point<int> (130, 90));
    const auto physical = (target.toFloat() * scale).roundToInt();
    bool shown = false;

    for (int attempt = 0; attempt < 20 && ! shown; ++attempt)
    {
        window.repaint();
        pump (100);
        ASSERT_TRUE (runTool ({ "xdotool", "mousemove", juce::String (physical.x), juce::String (physical.y) }));
        pump (100);
        shown = overlay.hasSampledColour() && overlay.getSampledColour() == left;
    }

    EXPECT_TRUE (shown) << "the card shows " << overlay.getSampledColour().toDisplayString (true);

    ASSERT_TRUE (runTool ({ "xdotool", "click", "1" }));

    // On a loaded machine the click can reach the window some time after xdotool returns
    for (int waited = 0; waited < 3000 && picked == juce::Colour(); waited += 50)
        pump (50);

    EXPECT_EQ (picked, left) << "the click picks the colour under the pointer";
}

INSTANTIATE_TEST_SUITE_P (DesktopScales, ScreenPixelTest, ::testing::Values (1.0f, 1.5f));

TEST (ScreenPixel, AWaylandSessionReadsNothing)
{
    const auto before = juce::SystemStats::getEnvironmentVariable ("WAYLAND_DISPLAY", {});
    setenv ("WAYLAND_DISPLAY", "wayland-0", 1);

    juce::Colour colour (0xff010203);
    EXPECT_TRUE (velmora::ui::platform::isWaylandSession());
    EXPECT_FALSE (velmora::ui::platform::readScreenPixel ({ 10, 10 }, colour));
    EXPECT_EQ (colour, juce::Colour (0xff010203));

    if (before.isNotEmpty())
        setenv ("WAYLAND_DISPLAY", before.toRawUTF8(), 1);
    else
        unsetenv ("WAYLAND_DISPLAY");
}
} // namespace
