/*
 * Checks how a PlaylistView over a fake source answers keys, the mouse wheel and the pinch
 * gesture. Keys go through keyPressed, which either handles them or passes them to the
 * onKeyPressed callback, where the fixture records them. Wheel and pinch events carry a position,
 * since the place of the pointer decides what scrolls and which beat a zoom keeps still; the
 * results are read from the viewport and the scroll bar. The scroll bar test runs the message
 * loop, because the fade works with real time.
 */
#include "ui/playlist/FakePlaylistSource.h"
#include "ui/playlist/PlaylistView.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace velmora::ui;

namespace
{
struct PlaylistInput : ::testing::Test
{
    PlaylistInput()
    {
        for (int i = 1; i <= 20; ++i)
            source.addPattern (i, 4);

        // All eight start at beat 0, so they overlap and need a row each. Together with the 20
        // patterns this makes both the timeline and the list taller than the 300 px view, which
        // the scrolling tests need.
        for (int i = 0; i < 8; ++i)
            source.addClip (0, 10 + i, 0, 4); // eight stacked rows: nine with the spare one

        view.setSource (&source);
        view.setSize (1000, 300);
        // Records each key the view passes on and gives back an answer the test can choose.
        view.getCallbacks().onKeyPressed = [this] (const juce::KeyPress& key)
        {
            forwarded.add (key);
            return forwardAnswer;
        };
    }

    void wheel (float x, float dx, float dy, juce::ModifierKeys mods = {}, bool smooth = false)
    {
        juce::MouseWheelDetails details;
        details.deltaX = dx;
        details.deltaY = dy;
        details.isReversed = false;
        details.isSmooth = smooth;
        details.isInertial = false;
        view.mouseWheelMove (eventAt (x, 100.0f, mods), details);
    }

    juce::MouseEvent eventAt (float x, float y, juce::ModifierKeys mods = {})
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { x, y }, mods,
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &view, &view, now,
                                 { x, y }, now, 1, false);
    }

    const PlaylistViewport& vp() const { return view.getViewport(); }

    FakePlaylistSource source;
    PlaylistView view;
    juce::Array<juce::KeyPress> forwarded;
    bool forwardAnswer = true;
};

const juce::ModifierKeys ctrl (juce::ModifierKeys::ctrlModifier);
const juce::ModifierKeys shift (juce::ModifierKeys::shiftModifier);
const juce::ModifierKeys alt (juce::ModifierKeys::altModifier);
} // namespace

//==============================================================================
TEST_F (PlaylistInput, TakesItsOwnKeysAndForwardsTheRest)
{
    struct Case
    {
        const char* name;
        juce::KeyPress key;
        bool takenByPlaylist;
    };

    const Case cases[] = {
        { "Delete", juce::KeyPress (juce::KeyPress::deleteKey), true },
        { "Backspace", juce::KeyPress (juce::KeyPress::backspaceKey), true },
        { "Shift+Delete", juce::KeyPress (juce::KeyPress::deleteKey, shift, 0), false },
        { "Alt+Delete", juce::KeyPress (juce::KeyPress::deleteKey, alt, 0), false },
        { "Ctrl+Alt+A", juce::KeyPress ('a', ctrl.withFlags (juce::ModifierKeys::altModifier), 'a'), false },
        { "Ctrl+X", juce::KeyPress ('x', ctrl, 'x'), false },
        { "plain A", juce::KeyPress ('a', {}, 'a'), false },
    };

    for (const auto& c : cases)
    {
        forwarded.clear();
        // True in each case: either the playlist takes the key, or the callback answers true.
        // Which one it was shows only in the forwarded list.
        EXPECT_TRUE (view.keyPressed (c.key)) << c.name;
        EXPECT_EQ (forwarded.size(), c.takenByPlaylist ? 0 : 1) << c.name;
        // Ctrl+Alt+A in particular must not count as Ctrl+A and select the clips.
        EXPECT_TRUE (view.getSelection().isEmpty()) << c.name;
    }

    // For a key it doesn't take, the view returns the callback's own answer, and false when there
    // is no callback.
    forwardAnswer = false;
    EXPECT_FALSE (view.keyPressed (juce::KeyPress ('q', {}, 'q')));

    view.getCallbacks().onKeyPressed = nullptr;
    EXPECT_FALSE (view.keyPressed (juce::KeyPress ('q', {}, 'q')));
}

// A forwarded key that changes what the pointer would do (here: the erase key held) shows in the cursor at once.
TEST_F (PlaylistInput, AForwardedKeyRefreshesTheHoverCursor)
{
    // The hover cursor depends on where the real mouse pointer is, which the test can't set, so it
    // gives up when the pointer is over the ruler.
    if (view.getMouseXYRelative().y < PlaylistViewport::rulerHeight + 1)
        GTEST_SKIP() << "the pointer lies over the ruler";

    bool eraseHeld = false;
    view.getCallbacks().isEraseKeyHeld = [&eraseHeld] { return eraseHeld; };
    // The view asks for tool -1 while the erase key is held; giving that tool alone the crosshair
    // makes the switch visible.
    view.getCallbacks().getToolCursor = [] (int tool)
    { return tool == -1 ? juce::MouseCursor::CrosshairCursor : juce::MouseCursor::NormalCursor; };
    view.getCallbacks().onKeyPressed = [&eraseHeld] (const juce::KeyPress&)
    {
        eraseHeld = true;
        return true;
    };

    EXPECT_NE (view.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::CrosshairCursor));
    EXPECT_TRUE (view.keyPressed (juce::KeyPress ('e', {}, 'e')));
    EXPECT_EQ (view.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::CrosshairCursor));
}

TEST_F (PlaylistInput, SelectsAllClips)
{
    // The ninth clip has the lowest id, 3, though it is added last, and it becomes the primary
    // one.
    source.addClip (1, 3, 0, 4);
    EXPECT_TRUE (view.handleEditKey (juce::KeyPress ('a', ctrl, 'a')));
    EXPECT_EQ (view.getSelection().getSelectedIds().size(), 9u);
    EXPECT_EQ (view.getSelection().getPrimaryClipId(), 3);

    EXPECT_TRUE (view.handleEditKey (juce::KeyPress ('A', ctrl.withFlags (juce::ModifierKeys::shiftModifier), 'A')));

    // Without a source there is nothing to select, so the key is refused and left for others.
    PlaylistView withoutModel;
    EXPECT_FALSE (withoutModel.handleEditKey (juce::KeyPress ('a', ctrl, 'a')));
}

TEST_F (PlaylistInput, PassesKeyStateOn)
{
    EXPECT_FALSE (view.keyStateChanged (true));
    int calls = 0;
    view.getCallbacks().onKeyStateChanged = [&] (bool down)
    {
        ++calls;
        return down;
    };
    EXPECT_TRUE (view.keyStateChanged (true));
    EXPECT_FALSE (view.keyStateChanged (false));
    EXPECT_EQ (calls, 2);
}

//==============================================================================
TEST_F (PlaylistInput, WheelScrollsAndZooms)
{
    // The list takes 168 of the 1000 px, which leaves 832 px for the timeline, or about 34.7 beats
    // at 24 px per beat.
    const double span = 832.0 / 24.0;
    // A Ctrl notch multiplies the zoom by exp (0.3), about 1.35, so 24 becomes about 32.4 px per
    // beat.
    const double oneNotch = 24.0 * std::exp (0.3);

    struct Case
    {
        const char* name;
        float x, dx, dy;
        juce::ModifierKeys mods;
        bool smooth;
        double ppb, scroll;
        int vertical;
        float list;
    };

    // x = 500 is 332 px into the timeline, so zooming there keeps beat 332 / 24 in place and the
    // scroll becomes 332 / 24 - 332 / newZoom. A full delta scrolls 120 px vertically, 180 px in
    // the list and 0.15 of the visible span sideways. The larger of the two deltas picks the
    // direction: -0.5 against 0.1 scrolls sideways only. Scrolling may go a quarter span before
    // beat 0.
    const Case cases[] = {
        { "no delta", 500, 0.0005f, 0.0005f, {}, false, 24, 0, 0, 0 },
        { "over the list", 50, 0, -0.5f, {}, false, 24, 0, 0, 90 },
        { "list stops at the end", 50, 0, -5.0f, {}, false, 24, 0, 0, 206 },
        { "ctrl notch", 500, 0, 1, ctrl, false, oneNotch, 332.0 / 24.0 - 332.0 / oneNotch, 0, 0 },
        { "ctrl trackpad, factor capped", 500, 0, 1, ctrl, true, 48, 332.0 / 24.0 - 332.0 / 48.0, 0, 0 },
        { "ctrl out at the left edge", 168, 0, -1, ctrl, false, 24 * std::exp (-0.3), 0, 0, 0 },
        { "vertical", 500, 0, -0.5f, {}, false, 24, 0, 60, 0 },
        { "vertical stops at the end", 500, 0, -5.0f, {}, false, 24, 0, 90, 0 },
        { "shift scrolls horizontally", 500, 0, -0.5f, shift, false, 24, span * 0.075, 0, 0 },
        { "horizontal delta", 500, -0.5f, 0.1f, {}, false, 24, span * 0.075, 0, 0 },
        { "horizontal stops at the end", 500, -5.0f, 0, {}, false, 24, 24 - span / 2, 0, 0 },
        { "horizontal stops before 0", 500, 5.0f, 0, {}, false, 24, -span / 4, 0, 0 },
    };

    for (const auto& c : cases)
    {
        // A new view per case, so each one starts at 24 px per beat with nothing scrolled.
        PlaylistView fresh;
        fresh.setSource (&source);
        fresh.setSize (1000, 300);
        juce::MouseWheelDetails details { c.dx, c.dy, false, c.smooth, false };
        fresh.mouseWheelMove (eventAt (c.x, 100, c.mods), details);

        const auto& v = fresh.getViewport();
        EXPECT_NEAR (v.getPixelsPerBeat(), c.ppb, 1.0e-9) << c.name;
        EXPECT_NEAR (v.getScrollBeat(), c.scroll, 1.0e-9) << c.name;
        EXPECT_EQ (v.getVerticalScroll(), c.vertical) << c.name;
        EXPECT_FLOAT_EQ (v.getListScroll(), c.list) << c.name;
        // Only a change of the horizontal position shows the bar and starts its fade; vertical and
        // list scrolling don't, nor does a zoom at the left edge.
        EXPECT_EQ (fresh.getScrollbar().isFadePending(), v.getScrollBeat() != 0.0) << c.name;
    }
}

TEST_F (PlaylistInput, TenNotchesStopAtTheZoomLimit)
{
    // Ten notches would give 24 * exp (3), about 482, so the limit of 400 applies. Twenty notches
    // back from there would give about 1, below the limit of 2.
    for (int i = 0; i < 10; ++i)
        wheel (500, 0, 1, ctrl);

    EXPECT_DOUBLE_EQ (vp().getPixelsPerBeat(), 400);

    for (int i = 0; i < 20; ++i)
        wheel (500, 0, -1, ctrl);

    EXPECT_DOUBLE_EQ (vp().getPixelsPerBeat(), 2);
}

TEST_F (PlaylistInput, WheelWaitsAfterAFollowScroll)
{
    // The event is made first: the first one of a process may take a while to set up the mouse source.
    const auto event = eventAt (500, 100);
    juce::MouseWheelDetails sideways { -1.0f, 0.0f, false, false, false };

    // After the view has followed the playhead, sideways wheel events are ignored for a while, so
    // that the two don't pull the view in different directions.
    view.followPlayhead (0, -1);
    const double followed = vp().getScrollBeat();
    view.mouseWheelMove (event, sideways);
    EXPECT_DOUBLE_EQ (vp().getScrollBeat(), followed);

    // Vertical scrolling and zoom still work.
    wheel (500, 0, -0.5f);
    EXPECT_EQ (vp().getVerticalScroll(), 60);
}

TEST_F (PlaylistInput, PinchZoomsAboutThePointer)
{
    const double beatUnder = view.xToBeat (600);
    // x = 600 is 432 px into the timeline, over beat 18. At 48 px per beat the scroll must become
    // 18 - 432 / 48 = 9 to keep it there.
    view.mouseMagnify (eventAt (600, 100), 2.0f);
    EXPECT_DOUBLE_EQ (vp().getPixelsPerBeat(), 48);
    EXPECT_NEAR (view.xToBeat (600), beatUnder, 1.0e-9);

    // The factor of 100 isn't cut to 2 as it is for the trackpad wheel: 48 would then only reach
    // 96. The zoom limit alone stops it at 400.
    view.mouseMagnify (eventAt (600, 100), 100.0f);
    EXPECT_DOUBLE_EQ (vp().getPixelsPerBeat(), 400);
}

// In time from the first scroll: the second comes at about 300 ms and moves the end of the display
// to about 1000 ms. The bar is therefore still pending at 850 ms and done by 1450 ms.
TEST_F (PlaylistInput, ScrollbarFadesOnceAfterTheLastScroll)
{
    wheel (500, -0.2f, 0);
    EXPECT_TRUE (view.getScrollbar().isFadePending());
    const double firstUntil = view.getScrollbar().getVisibleUntil();
    EXPECT_TRUE (view.getScrollbar().isShownAt (juce::Time::getMillisecondCounterHiRes()));

    juce::MessageManager::getInstance()->runDispatchLoopUntil (300);
    wheel (500, -0.2f, 0);
    EXPECT_TRUE (view.getScrollbar().isFadePending());
    EXPECT_GT (view.getScrollbar().getVisibleUntil(), firstUntil);

    // The first fade finds the bar still shown and re-arms itself until 700 ms after the second scroll.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (550);
    EXPECT_TRUE (view.getScrollbar().isFadePending());
    juce::MessageManager::getInstance()->runDispatchLoopUntil (600);
    EXPECT_FALSE (view.getScrollbar().isFadePending());
}
