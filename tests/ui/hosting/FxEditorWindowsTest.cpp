// The effect editors' docked frame, the floating window's content host and the two desktop windows, with plain
// components as editors: sizes, placement, the header drag, the buttons and what goes with each window.

#include "support/GuiTestHelpers.h"

#include "engine/settings/AppSettings.h"
#include "ui/hosting/FxEditorWindows.h"

#include <gtest/gtest.h>

using namespace velmora::ui;
using namespace testsupport;

namespace fxeditorwindowstest
{
namespace
{
using Frame = FxMixerPanel::FxEditorFrame;
using Host = FxMixerPanel::FxFloatHost;
using Window = FxMixerPanel::FxEditorWindow;

/** A plain editor of a size that counts its deletions. */
struct Plain : juce::Component
{
    // Takes the address of the fixture's counter, or null for an editor whose deletion nobody
    // counts.
    Plain (int w, int h, int* deletions)
        : deleted (deletions)
    {
        setSize (w, h);
    }
    ~Plain() override
    {
        // Counting in the destructor shows when the editor really ends, whichever frame, window or
        // test pointer owned it at that moment.
        if (deleted != nullptr)
            ++*deleted;
    }
    int* deleted;
};

// Sets the shared UI scale to 100 % for each test and gives it back afterwards, because the
// expected pixel values below hold for one scale only. Googletest builds a new fixture per test,
// so the deletion count starts at 0 each time.
struct FxEditorWindows : ::testing::Test
{
    // Read while the fixture is constructed, which is before SetUp overwrites the setting.
    // TearDown also runs after a failed or skipped test, so the scale does not leak into the next
    // one.
    const int keptScale = getAppSettings().scale().getUiScalePercent();
    // A fixture member, so it outlives the frames and windows local to a test body, whose editors
    // still write to it as they are destroyed.
    int deletions = 0;

    void SetUp() override { getAppSettings().scale().setUiScalePercent (100); }
    void TearDown() override { getAppSettings().scale().setUiScalePercent (keptScale); }

    FxMixerPanel::EditorPtr editor (int w, int h) { return FxMixerPanel::EditorPtr (new Plain (w, h, &deletions)); }

    // Works for the docked frame and the float host alike. It sends a mouse down with no mouse up,
    // so the buttons must act on the press itself, and it asks for the bounds at each call because
    // a button's place can change with its state.
    template <typename Bar, typename Button>
    static void press (Bar& bar, Button button)
    {
        bar.mouseDown (mouseEventAt (bar, bar.getButtonBounds (button).getCentre()));
    }
};
} // namespace

// Only the edges and header scale, each cut down to whole pixels before adding; the editor's size
// and its minimum do not. At 1.25 the 79 x 500 editor counts as 80 wide, an edge is 6 (6.25) and
// the header 37 (37.5), which gives 80 + 12 = 92 by 500 + 37 + 6 = 543.
TEST_F (FxEditorWindows, TheFrameIsTheEditorWithItsEdgesAndHeader)
{
    struct Row
    {
        int w, h;
        bool hasEditor;
        float scale;
        int frameW, frameH;
    };
    // 5s edges left, right and below, a 30s header; editors under 80 x 60 count as 80 x 60, none as 200 x 120
    for (const auto& r : { Row { 300, 200, true, 1.0f, 310, 235 }, Row { 60, 40, true, 1.0f, 90, 95 },
                           Row { 300, 200, true, 1.5f, 314, 252 }, Row { 0, 0, false, 1.0f, 210, 155 },
                           Row { 79, 500, true, 1.25f, 92, 543 } })
        EXPECT_EQ (Frame::sizeFor ({ r.w, r.h }, r.hasEditor, r.scale), juce::Point<int> (r.frameW, r.frameH))
            << r.w << "x" << r.h << " at " << r.scale;
}

TEST_F (FxEditorWindows, TheFrameFollowsItsEditorWhenTheEditorResizesItself)
{
    getAppSettings().scale().setUiScalePercent (150);
    Frame frame ("Gain", editor (200, 100));
    frame.setTopLeftPosition (40, 50);
    auto* shown = frame.getEditor();
    // At 150 % an edge is 7 and the header 45: 200 + 14 = 214 wide and 100 + 45 + 7 = 152 high.
    EXPECT_EQ (frame.getBounds(), juce::Rectangle<int> (40, 50, 214, 152));
    EXPECT_EQ (shown->getPosition(), juce::Point<int> (7, 45));

    // The plug-in enlarges its editor, then makes it tiny: the frame grows and shrinks in place
    shown->setSize (420, 300);
    EXPECT_EQ (frame.getBounds(), juce::Rectangle<int> (40, 50, 434, 352));
    shown->setSize (30, 20);
    // The frame stops at the 80 x 60 minimum, so 80 + 14 = 94 by 60 + 52 = 112, while the editor
    // keeps the 30 x 20 it asked for.
    EXPECT_EQ (frame.getBounds(), juce::Rectangle<int> (40, 50, 94, 112));
    EXPECT_EQ (shown->getBounds(), juce::Rectangle<int> (7, 45, 30, 20));

    // Taken away, the editor no longer moves the frame; the frame deletes nothing it gave away
    auto taken = frame.takeEditor();
    taken->setSize (600, 600);
    // Still the width from the tiny editor: a frame that went on listening would now be 614 wide.
    EXPECT_EQ (frame.getWidth(), 94);
    EXPECT_EQ (frame.getEditor(), nullptr);
    taken.reset();
    EXPECT_EQ (deletions, 1);
}

// The candidates are tried in order, the cascade first, then the corners 16 in from the host's
// edges and places such as the right middle. Overlap is summed per obstacle: in the last row the
// cascade and top left lie under both rectangles (60000), the top right under one (30000), so the
// top right wins over later places that tie with it.
TEST_F (FxEditorWindows, AFrameGoesWhereItCoversLeast)
{
    using R = juce::Rectangle<int>;
    struct Row
    {
        const char* what;
        float scale;
        // Shifts the cascade position only, and the scale applies after the shift: slot 1 at 150 %
        // gives (60 + 30) x 1.5 = 135 and (70 + 30) x 1.5 = 150.
        int slot;
        std::vector<R> obstacles;
        juce::Point<int> expected;
    };
    // These sizes give the expected corners: 1000 - 200 - 16 = 784 across and 800 - 150 - 16 = 634
    // down; the right middle is at (800 - 150) / 2 = 325.
    const juce::Point<int> frame { 200, 150 }, host { 1000, 800 };
    const std::vector<Row> rows {
        { "an empty host, slot 0: the cascade", 1.0f, 0, {}, { 60, 70 } },
        { "an empty host, slot 2: 30 further each way a slot", 1.0f, 2, {}, { 120, 130 } },
        { "at 150 %", 1.5f, 1, {}, { 135, 150 } },
        { "the cascade covered: the top left corner", 1.0f, 0, { R (220, 170, 300, 300) }, { 16, 16 } },
        { "the left half covered: the top right corner", 1.0f, 0, { R (0, 0, 500, 800) }, { 784, 16 } },
        { "the top covered: the bottom left corner", 1.0f, 3, { R (0, 0, 1000, 400) }, { 16, 634 } },
        { "all covered but a strip on the right middle",
          1.0f,
          0,
          { R (0, 0, 1000, 300), R (0, 500, 1000, 300), R (0, 0, 700, 800) },
          { 784, 325 } },
        { "everything covered: the least overlap, the earlier on ties",
          1.0f,
          0,
          { R (0, 0, 1000, 800), R (0, 0, 300, 300) },
          { 784, 16 } },
    };

    for (const auto& row : rows)
        EXPECT_EQ (Frame::placeFor (frame, host, row.obstacles, row.slot, row.scale), row.expected) << row.what;

    // A host smaller than the cascade: the corners clamp at 0
    EXPECT_EQ (Frame::placeFor ({ 300, 300 }, { 200, 200 }, {}, 3, 1.0f), juce::Point<int> (0, 0));
}

TEST_F (FxEditorWindows, TheHeaderDragKeepsTheHeaderInsideTheParent)
{
    juce::Component parent;
    parent.setSize (500, 400);
    // The 200 x 100 editor makes a 210 x 135 frame, so in the 500 x 400 parent x can reach 500 -
    // 210 = 290 and y 400 - 30 = 370.
    Frame frame ("Gain", editor (200, 100));
    parent.addAndMakeVisible (frame);
    frame.setTopLeftPosition (100, 100);

    struct Row
    {
        float dx, dy;
        // Each row starts where the one before left the frame, so their order matters: the last
        // expects 20, 15 only because the second ended at 0, 0.
        juce::Point<int> expected;
    };
    // Right and down far: the body may hang below, the header stops 30 above the bottom; left and up: 0
    for (const auto& row : { Row { 1000.0f, 1000.0f, { 290, 370 } }, Row { -1000.0f, -1000.0f, { 0, 0 } },
                             Row { 20.0f, 15.0f, { 20, 15 } } })
    {
        const juce::Point<float> at { 60.0f, 12.0f };
        frame.mouseDown (mouseEventAt (frame, at));
        EXPECT_TRUE (frame.isHeaderDragging());
        frame.mouseDrag (mouseEventAt (frame, at + juce::Point<float> (row.dx, row.dy), at));
        // The release is back at the press point, yet the frame must stay where the last drag
        // event put it.
        frame.mouseUp (mouseEventAt (frame, at));
        EXPECT_FALSE (frame.isHeaderDragging());
        EXPECT_EQ (frame.getPosition(), row.expected) << row.dx << "," << row.dy;
    }

    // A press on the body below the header moves nothing
    frame.mouseDown (mouseEventAt (frame, { 60.0f, 80.0f }));
    EXPECT_FALSE (frame.isHeaderDragging());
}

TEST_F (FxEditorWindows, TheFramesButtonsCallTheirCallbacks)
{
    int floats = 0, closes = 0;
    bool midi = false;
    Frame frame (
        "Gain", editor (300, 100), [&] { ++closes; }, [&] { ++floats; });
    frame.isMidiEnabled = [&] { return midi; };
    frame.setMidiEnabled = [&] (bool on) { midi = on; };

    // Right to left: close 35 in, float 66, MIDI 103; each 19 high in the middle of the 30 header
    EXPECT_EQ (frame.getButtonBounds (Frame::closeButton), juce::Rectangle<float> (275.0f, 5.5f, 28.0f, 19.0f));
    EXPECT_EQ (frame.getButtonBounds (Frame::floatButton), juce::Rectangle<float> (244.0f, 5.5f, 28.0f, 19.0f));
    EXPECT_EQ (frame.getButtonBounds (Frame::midiButton), juce::Rectangle<float> (207.0f, 5.5f, 34.0f, 19.0f));

    press (frame, Frame::midiButton);
    EXPECT_TRUE (midi);
    press (frame, Frame::midiButton);
    EXPECT_FALSE (midi);
    press (frame, Frame::floatButton);
    press (frame, Frame::closeButton);
    EXPECT_EQ (floats, 1);
    EXPECT_EQ (closes, 1);
    // The buttons lie inside the header, so a press on one must not start a drag as well.
    EXPECT_FALSE (frame.isHeaderDragging());

    // Hover follows the pointer and leaves with it
    frame.mouseMove (mouseEventAt (frame, frame.getButtonBounds (Frame::closeButton).getCentre()));
    EXPECT_EQ (frame.getHoveredButton(), Frame::closeButton);
    frame.mouseExit (mouseEventAt (frame, { 1.0f, 1.0f }));
    EXPECT_EQ (frame.getHoveredButton(), Frame::noButton);

    // Without callbacks the buttons do nothing
    Frame bare ("Bare", editor (300, 100));
    press (bare, Frame::midiButton);
    press (bare, Frame::floatButton);
    press (bare, Frame::closeButton);
    // Both frames are still alive here: the close button only calls back, and deleting the editor
    // is left to the frame's owner.
    EXPECT_EQ (deletions, 0);
}

TEST_F (FxEditorWindows, TheMidiButtonIsLitWhileTheSlotTakesMidi)
{
    bool midi = false;
    Frame frame ("Gain", editor (300, 100));
    frame.isMidiEnabled = [&] { return midi; };
    const auto area = frame.getButtonBounds (Frame::midiButton).toNearestInt();
    const auto off = paintComponent (frame);
    midi = true;
    const auto on = paintComponent (frame);
    const auto changed = changedArea (off, on);
    EXPECT_FALSE (changed.isEmpty());
    // The button spans 5.5 to 24.5 down, so rounding leaves a half-covered pixel row outside the
    // area; the one pixel margin lets that row change too.
    EXPECT_TRUE (area.expanded (1).contains (changed)) << changed.toString();
}

TEST_F (FxEditorWindows, TheFloatHostCentresANarrowEditorBelowItsToolbar)
{
    Host host;
    auto shown = editor (100, 50);
    const auto size = Host::sizeFor ({ 100, 50 }, 100);
    // The width has a floor of 220, and the height is the 30 toolbar plus the editor's 50. The
    // editor then sits at x (220 - 100) / 2 = 60.
    EXPECT_EQ (size, juce::Point<int> (220, 80));
    host.setSize (size.x, size.y);
    host.setContent (shown.get(), 100);
    EXPECT_EQ (shown->getParentComponent(), &host);
    EXPECT_EQ (shown->getBounds(), juce::Rectangle<int> (60, 30, 100, 50));

    // A wider host centres it both ways below the toolbar
    host.setSize (300, 130);
    // Across (300 - 100) / 2 = 100; down 30 + (130 - 30 - 50) / 2 = 55.
    EXPECT_EQ (shown->getPosition(), juce::Point<int> (100, 55));

    // The host holds a plain pointer and hands the same one back; the test's own pointer keeps
    // ownership throughout.
    EXPECT_EQ (host.removeContent(), shown.get());
    EXPECT_EQ (shown->getParentComponent(), nullptr);
    EXPECT_EQ (host.getContent(), nullptr);
}

TEST_F (FxEditorWindows, TheFloatHostsToolbarPinsRedocksAndSendsMidi)
{
    Host host;
    host.setSize (220, 130);
    int redocks = 0;
    std::vector<bool> pins;
    bool midi = false;
    host.onReDock = [&] { ++redocks; };
    host.onPinChanged = [&] (bool pinned) { pins.push_back (pinned); };
    host.isMidiEnabled = [&] { return midi; };
    host.setMidiEnabled = [&] (bool on) { midi = on; };

    EXPECT_TRUE (host.isPinned());
    EXPECT_EQ (host.getHint(), "Stays above all windows");
    EXPECT_EQ (host.getButtonBounds (Host::pinButton).getWidth(), 58.0f);

    press (host, Host::pinButton);
    EXPECT_FALSE (host.isPinned());
    EXPECT_EQ (host.getHint(), "Normal stacking");
    EXPECT_EQ (host.getButtonBounds (Host::pinButton).getWidth(), 50.0f); // "AUTO"
    EXPECT_EQ (host.getButtonBounds (Host::midiButton).getX(), 122.0f);
    press (host, Host::pinButton);
    // The callback gets the state after the press, so the first press on a pinned host reports
    // false.
    EXPECT_EQ (pins, (std::vector<bool> { false, true }));

    press (host, Host::midiButton);
    EXPECT_TRUE (midi);
    press (host, Host::redockButton);
    EXPECT_EQ (redocks, 1);

    host.mouseMove (mouseEventAt (host, host.getButtonBounds (Host::redockButton).getCentre()));
    EXPECT_EQ (host.getHoveredButton(), Host::redockButton);
    host.mouseExit (mouseEventAt (host, { 200.0f, 100.0f }));
    EXPECT_EQ (host.getHoveredButton(), Host::noButton);
}

TEST_F (FxEditorWindows, AWindowDeletesItsEditorThenItsHost)
{
    // Desktop windows cannot be tested on a machine without a screen, so the case is skipped there
    // instead of failing.
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        GTEST_SKIP() << "needs a display";

    auto window = std::make_unique<Window> ("Gain", editor (100, 50));
    auto host = std::make_unique<Host>();
    host->setSize (220, 80);
    host->setContent (window->getEditor(), 100);
    // Must come before setHost: the move empties the local pointer. JUCE is told not to own the
    // host, since the window takes ownership through setHost and two owners would delete it twice.
    window->setContentNonOwned (host.get(), true);
    window->setHost (std::move (host));

    int closes = 0;
    window->onClose = [&] { ++closes; };
    window->closeButtonPressed();
    // Closing only calls back; the window still exists and answers the checks that follow.
    EXPECT_EQ (closes, 1);
    EXPECT_EQ (window->getName(), "Gain");
    EXPECT_FALSE (window->isResizable());

    // Taken away, the editor survives the window
    auto taken = window->takeEditor();
    // Taking the editor also clears it from the host, which would otherwise keep a pointer to an
    // editor it no longer shows.
    EXPECT_EQ (window->getHost()->getContent(), nullptr);
    window.reset();
    EXPECT_EQ (deletions, 0);
    taken.reset();
    EXPECT_EQ (deletions, 1);

    // Kept, it goes with the window
    window = std::make_unique<Window> ("Gain", editor (100, 50));
    window.reset();
    // One from the editor taken above and one from this window, which had no host: the window
    // deletes its editor either way.
    EXPECT_EQ (deletions, 2);
}

} // namespace fxeditorwindowstest
