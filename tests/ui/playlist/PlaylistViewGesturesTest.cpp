/*
 * Drives a PlaylistView without a window: the fixture joins an arrangement, its source and a 1000
 * by 300 view, hands made-up mouse events straight to the view's handlers and records what comes
 * back through the callbacks. Many tests walk a table of cases, replay one gesture per case at
 * positions worked out from the view's own layout, then compare drag mode, recorded calls, cursor
 * or layout. The notifying callbacks only record, so a change seen in the view afterwards is one
 * the view made itself. The cases of a table share one view, so what one case leaves behind
 * reaches the next unless the loop resets it.
 */
#include "engine/settings/AppSettings.h"
#include "ui/playlist/PlaylistArrangementSource.h"
#include "ui/playlist/PlaylistView.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

// The playlist's view gestures: the ruler (scrub and loop drag), panning, the height and list-width handles,
// double clicks and the hover cursors. None of them edits the arrangement, so none leaves an undo step.
namespace
{
using Cursor = juce::MouseCursor;
using Mode = PlaylistDragMode;

// JUCE keeps the pressed button among the modifiers, so one value tells the view both which button
// is down and whether Alt is held.
const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);
const juce::ModifierKeys middle (juce::ModifierKeys::middleButtonModifier);
const juce::ModifierKeys altLeft (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);
const juce::ModifierKeys altRight (juce::ModifierKeys::rightButtonModifier | juce::ModifierKeys::altModifier);

// Inside the ruler strip at the top of the view; the row cases press at 100 px or at a row's own
// position instead.
constexpr float rulerY = 10.0f;

// One recorded onSetLoop call, also used for the loop a case starts with. An end of 0 stands for
// having no loop at all.
struct Loop
{
    bool on;
    double start, end;

    // Beats come back from float pixel positions, so a loop dragged with Alt from 2.3 returns only
    // nearly 2.3. The tolerance absorbs that rounding, and comparing whole vectors of loops goes
    // through this operator too.
    bool operator== (const Loop& other) const
    {
        return on == other.on && std::abs (start - other.start) < 1.0e-4 && std::abs (end - other.end) < 1.0e-4;
    }
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// Loop. Without it a failed comparison would print the raw bytes of the struct.
void PrintTo (const Loop& loop, std::ostream* os)
{
    *os << "{" << (loop.on ? "on" : "off") << ", " << loop.start << ", " << loop.end << "}";
}

// GoogleTest builds a new fixture for each test, so zoom, loop and recorded calls don't leak from
// one test to the next. The application settings live outside it and do carry over.
struct ViewGestures : ::testing::Test
{
    ViewGestures()
    {
        // Has to leave a first track behind, because addClip() and clipCount() go through
        // tracks.front().
        arrangement.clear (4.0);
        view.setSource (&source);
        view.setArrangement (&arrangement);
        view.setSize (1000, 300);
        // 192 px for 8 beats is 24 px per beat, the scale behind the pan distances and the pixel
        // thresholds of the loop drags.
        view.setTimeline (8.0, 1.0, 1, false, false, 0.0, 0.0); // a bar of 192 px: a one-beat grid
        view.getCallbacks().getOpenPatternId = [] { return 1; };
        // Tool, erase key and cursor are asked for through these callbacks, so a test changes them
        // by setting the fixture's fields and then moving or pressing the mouse.
        view.getCallbacks().getActiveTool = [this] { return tool; };
        view.getCallbacks().isEraseKeyHeld = [this] { return eraseHeld; };
        view.getCallbacks().getToolCursor = [this] (int t) { return toolCursor (t); };
        view.getCallbacks().onChanged = [this] { ++changes; };
        view.getCallbacks().onSeek = [this] (double beat) { seeks.push_back (beat); };
        // Records the request without passing it back through setSongLoop(), so the tests can tell
        // what the view does to its own loop.
        view.getCallbacks().onSetLoop = [this] (bool on, double start, double end) {
            loops.push_back ({ on, start, end });
        };
        view.getCallbacks().onResizeHeight = [this] (int height) { heights.push_back (height); };
        view.getCallbacks().onClipDoubleClicked = [this] (int patternId, double origin) {
            opened.push_back ({ patternId, origin });
        };
    }

    /** Distinct cursors for the tools (-1 erases), or none when the roll gives none. */
    Cursor toolCursor (int t) const
    {
        // A default-constructed cursor is JUCE's normal arrow. The hover cases show what the view
        // makes of it: a crosshair for the tools, but the plain arrow while erasing.
        if (! customCursors)
            return {};

        switch (t)
        {
            case -1:
                return Cursor::CopyingCursor;
            case 0:
                return Cursor::IBeamCursor;
            case 1:
                return Cursor::WaitCursor;
            case 2:
                return Cursor::TopLeftCornerResizeCursor;
            // The cut tool, 3, lands here. So would any unknown number passed on unchanged, which
            // is how the hover case with tool 7 can tell that the view asks for tool 0 instead.
            default:
                return Cursor::BottomRightCornerResizeCursor;
        }
    }

    // Changes the model directly and not through a gesture, so the undo stack stays empty and a
    // test can still expect zero undo steps after placing clips.
    int addClip (double start, double length, int row = 0, int patternId = 1, double offset = 0.0)
    {
        auto& clip = arrangement.addClip (arrangement.tracks.front(), patternId, start, length);
        clip.row = row;
        clip.patternOffset = offset;
        return clip.id;
    }

    // Paints into a throwaway image, because painting is what fills the list of clip areas that
    // pointer positions are matched against. Call it after adding clips or changing the zoom and
    // before aiming at a clip, or the areas are missing or out of date.
    void refreshHits()
    {
        juce::Image image (juce::Image::ARGB, view.getWidth(), view.getHeight(), true);
        juce::Graphics g (image);
        view.paintTimeline (g, view.getWidth());
    }

    // The press position is set to the current point, the click count to 1 and the dragged flag to
    // false, even for drags and double clicks. The event therefore says nothing about the distance
    // moved, and the view has to remember the press itself for its thresholds and offsets.
    juce::MouseEvent eventAt (juce::Point<float> p, juce::ModifierKeys mods = {})
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods,
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &view, &view, now, p,
                                 now, 1, false);
    }

    void down (juce::Point<float> p, juce::ModifierKeys mods) { view.mouseDown (eventAt (p, mods)); }
    void drag (juce::Point<float> p, juce::ModifierKeys mods) { view.mouseDrag (eventAt (p, mods)); }
    void up (juce::Point<float> p, juce::ModifierKeys mods) { view.mouseUp (eventAt (p, mods)); }
    void move (juce::Point<float> p) { view.mouseMove (eventAt (p)); }

    float listWidth() const { return (float) view.getViewport().getListWidth(); }
    float xOf (double beat) const { return (float) view.beatToX (beat); }
    // Aims 20 px below the top of the row, so the point follows the row layout instead of a fixed
    // height.
    float yOf (int row) const { return (float) (view.getViewport().getRowTop (row) + 20.0); }
    // 3 px above the bottom edge, within the height handle; the scroll bar is met further up, at
    // 10 px from the edge.
    float heightHandleY() const { return (float) view.getHeight() - 3.0f; }
    juce::Point<float> ruler (double beat) const { return { xOf (beat), rulerY }; }
    juce::Point<float> inRow (double beat, int row) const { return { xOf (beat), yOf (row) }; }

    size_t clipCount() const { return arrangement.tracks.front().clips.size(); }
    size_t undoSteps() const { return arrangement.undoStack.size(); }

    // Clears only what the callbacks recorded. The tool, the erase key, the cursors and the view
    // itself keep their state, so it can run after a case's setup to drop calls made by that
    // setup.
    void forgetCalls()
    {
        seeks.clear();
        loops.clear();
        heights.clear();
        opened.clear();
        changes = 0;
    }

    // The order matters: the source holds a reference to the arrangement and the view is given
    // pointers to both, so they are built before the view and destroyed after it.
    Arrangement arrangement;
    PlaylistArrangementSource source { arrangement };
    PlaylistView view;
    int tool = 0, changes = 0;
    bool eraseHeld = false, customCursors = true;
    std::vector<double> seeks;
    std::vector<Loop> loops;
    std::vector<int> heights;
    std::vector<std::pair<int, double>> opened;
};
} // namespace

// Checks which area wins where two overlap. With the left button the list-width handle beats both
// the ruler and the height handle, but a right press at the same spot on the ruler starts a loop
// drag. The height handle takes all three buttons.
TEST_F (ViewGestures, APressPicksTheGestureByPlaceAndButton)
{
    const float lw = listWidth(), h = (float) view.getHeight();

    struct Case
    {
        const char* name;
        juce::Point<float> at;
        juce::ModifierKeys mods;
        Mode mode;
    };

    const Case cases[] = {
        { "the list-width handle right of the edge", { lw + 4.0f, 100.0f }, left, Mode::resizeList },
        { "the list-width handle left of the edge", { lw - 4.0f, 100.0f }, left, Mode::resizeList },
        { "the list-width handle over the ruler", { lw + 2.0f, rulerY }, left, Mode::resizeList },
        { "the list-width handle over the height handle", { lw + 2.0f, h - 2.0f }, left, Mode::resizeList },
        { "a right press at the list's edge is on the ruler", { lw + 2.0f, rulerY }, right, Mode::loopDrag },
        { "the ruler", { 400.0f, rulerY }, left, Mode::scrubRuler },
        { "the ruler with the right button", { 400.0f, rulerY }, right, Mode::loopDrag },
        { "the ruler with the middle button", { 400.0f, rulerY }, middle, Mode::pan },
        { "the rows with the middle button", { 400.0f, 100.0f }, middle, Mode::pan },
        { "the list with the middle button", { 50.0f, 100.0f }, middle, Mode::pan },
        { "the height handle", { 400.0f, h - 2.0f }, left, Mode::resizeHeight },
        { "the height handle below the scroll bar", { 400.0f, h - 4.0f }, left, Mode::resizeHeight },
        { "the height handle with the middle button", { 400.0f, h - 1.0f }, middle, Mode::resizeHeight },
        { "the height handle with the right button", { 400.0f, h - 1.0f }, right, Mode::resizeHeight },
        { "the bottom of the list is no height handle", { 50.0f, h - 2.0f }, left, Mode::idle },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Drops whatever the last case left of its gesture, so a wrong mode in one case doesn't
        // spoil the following ones.
        view.resetInteraction();
        down (c.at, c.mods);
        EXPECT_EQ (view.getDragMode(), c.mode);
        up (c.at, c.mods);
        EXPECT_EQ (view.getDragMode(), Mode::idle);
        EXPECT_EQ (clipCount(), 0u) << "no clip is placed";
        EXPECT_EQ (undoSteps(), 0u);
        EXPECT_EQ (changes, 0);
        EXPECT_TRUE (loops.empty());
        // The handle was pressed up to 4 px off the edge and released without a drag, so the list
        // mustn't jump to the pointer.
        EXPECT_EQ (listWidth(), lw);
    }

    // Recorded calls aren't cleared in the loop, so the one seek counted below is that of the left
    // press on the ruler; the press without a model adds none.
    view.setArrangement (nullptr);
    down ({ 400.0f, rulerY }, left);
    EXPECT_EQ (view.getDragMode(), Mode::idle) << "without a model a press does nothing";
    EXPECT_EQ (seeks.size(), 1u) << "only the scrub above sought";
}

TEST_F (ViewGestures, ScrubbingTheRulerSeeksToTheCountedBeatWhileDragging)
{
    struct Point
    {
        double beat;
        juce::ModifierKeys mods = left;
    };

    struct Case
    {
        const char* name;
        double barLength, gridBeats;
        std::vector<Point> drags; // the first is the press
        std::vector<double> seeks;
    };

    const std::vector<Case> cases {
        { "rounded to the beat, Alt keeps the beat, never before 0",
          8,
          1,
          { { 2.4 }, { 5.6 }, { 7.3, altLeft }, { -3.0 }, { 3.49 } },
          { 2, 6, 7.3, 0, 3 } },
        { "the counted beat, not the snap grid", 4, 1, { { 2.4 }, { 9.6 } }, { 2, 10 } },
        { "half beats", 4, 0.5, { { 2.4 }, { 9.1 }, { 9.3 } }, { 2.5, 9, 9.5 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        view.setTimeline (c.barLength, c.gridBeats, 1, false, false, 0, 0);
        // Comes after setTimeline(), so the seeks counted below are those of the gesture alone.
        forgetCalls();

        down (ruler (c.drags.front().beat), c.drags.front().mods);
        EXPECT_EQ (view.getDragMode(), Mode::scrubRuler);

        for (size_t i = 1; i < c.drags.size(); ++i)
            drag (ruler (c.drags[i].beat), c.drags[i].mods);

        ASSERT_EQ (seeks.size(), c.seeks.size());

        for (size_t i = 0; i < seeks.size(); ++i)
            EXPECT_NEAR (seeks[i], c.seeks[i], 1.0e-4) << "seek " << i;

        // Nothing sends the sought beat back to the view, so the playhead got there by the view's
        // own doing.
        EXPECT_NEAR (view.getPlayback().getPlayheadBeat(), c.seeks.back(), 1.0e-4);

        up (ruler (c.drags.back().beat), left);
        EXPECT_EQ (seeks.size(), c.seeks.size()) << "the release doesn't seek";
        EXPECT_EQ (view.getDragMode(), Mode::idle);
        EXPECT_EQ (clipCount(), 0u);
        EXPECT_EQ (undoSteps(), 0u);
        EXPECT_EQ (changes, 0);
    }
}

// The release decides between drag and click: a pointer that moved 4 px sets a loop, one that
// moved 3 px still toggles. Ends snap to the grid, are put in order, kept from going below 0 and
// spread to at least one beat. With Alt, 2.3 to 2.8 skips the snapping but still grows to 2.3 to
// 3.3.
TEST_F (ViewGestures, ARightDragOnTheRulerSetsTheLoopAndARightClickTogglesIt)
{
    struct Point
    {
        double beat;
        // Extra pixels on top of the beat, for testing the click threshold: 4 px is only a sixth
        // of a beat, so the loop from beat 9 still snaps out to 10.
        float dx = 0.0f;
    };

    struct Case
    {
        const char* name;
        double barLength;
        Loop existing;
        juce::ModifierKeys mods;
        std::vector<Point> points; // press, drags; the release is at the last
        std::vector<Loop> loops;
    };

    // With an end of 0 there is no range to switch on, so a click in this state reports nothing.
    const Loop none { false, 0, 0 };

    const std::vector<Case> cases {
        { "a drag right, on the grid", 8, none, right, { { 2.2 }, { 5.8 } }, { { true, 2, 6 } } },
        { "a drag left orders the ends", 8, none, right, { { 6.1 }, { 1.9 } }, { { true, 2, 6 } } },
        { "half a beat on a one-beat grid makes one beat", 8, none, right, { { 2.0 }, { 2.5 } }, { { true, 2, 3 } } },
        { "a drag back to the press makes one beat",
          8,
          none,
          right,
          { { 2.0 }, { 5.0 }, { 2.0 } },
          { { true, 2, 3 } } },
        { "Alt keeps the beats", 8, none, altRight, { { 2.3 }, { 5.7 } }, { { true, 2.3, 5.7 } } },
        { "Alt: a short loop grows to one beat", 8, none, altRight, { { 2.3 }, { 2.8 } }, { { true, 2.3, 3.3 } } },
        { "not before beat 0", 8, none, right, { { 3.0 }, { -2.0 } }, { { true, 0, 3 } } },
        { "a short bar snaps to bars", 4, none, right, { { 1.0 }, { 6.9 } }, { { true, 0, 8 } } },
        { "a drag over an existing loop replaces it",
          8,
          { true, 12, 20 },
          right,
          { { 1.0 }, { 3.0 } },
          { { true, 1, 3 } } },
        { "a drag of 4 px moves", 8, none, right, { { 9.0 }, { 9.0, 4.0f } }, { { true, 9, 10 } } },
        { "a click turns a loop off", 8, { true, 2, 6 }, right, { { 9.0 } }, { { false, 2, 6 } } },
        { "a click turns a loop on", 8, { false, 2, 6 }, right, { { 9.0 } }, { { true, 2, 6 } } },
        { "a drag of 3 px is a click", 8, { true, 2, 6 }, right, { { 9.0 }, { 9.0, 3.0f } }, { { false, 2, 6 } } },
        { "a click without a loop does nothing", 8, none, right, { { 9.0 } }, {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        view.setTimeline (c.barLength, 1, 1, false, false, 0, 0);
        // Sets the starting loop before the calls are cleared, so a case sees only the loop its
        // own gesture reports.
        view.setSongLoop (c.existing.on, c.existing.start, c.existing.end);
        forgetCalls();

        const auto at = [this] (const Point& p) { return ruler (p.beat) + juce::Point<float> (p.dx, 0.0f); };
        down (at (c.points.front()), c.mods);
        EXPECT_EQ (view.getDragMode(), Mode::loopDrag);

        for (size_t i = 1; i < c.points.size(); ++i)
            drag (at (c.points[i]), c.mods);

        const auto& overlay = view.getOverlayState();

        if (overlay.loopDragMoved)
            EXPECT_LE (overlay.loopDragStart, overlay.loopDragEnd) << "the dragged range is shown in order";

        // While the drag lasts the range exists only in the overlay; reporting it earlier would
        // change the song's loop at every mouse move.
        EXPECT_TRUE (loops.empty()) << "the loop is set at the release";
        up (at (c.points.back()), c.mods);

        EXPECT_EQ (loops, c.loops);
        EXPECT_FALSE (view.getOverlayState().loopDragMoved);
        EXPECT_EQ (view.getDragMode(), Mode::idle);
        EXPECT_TRUE (seeks.empty());
        EXPECT_EQ (undoSteps(), 0u);
        EXPECT_EQ (changes, 0);
    }
}

// Clearing reports off with both ends at 0, which differs from toggling, where the range 12 to 20
// survives. The button reacts up to 2 px outside its edge to the left and middle buttons; a right
// press there falls through to the ruler's toggle, and a left press 3 px away scrubs.
TEST_F (ViewGestures, APressOnTheLoopClearButtonClearsTheLoopWhetherItIsOnOrOff)
{
    struct Case
    {
        const char* name;
        bool loopOn;
        juce::ModifierKeys mods;
        float dx; // from the button's right edge
        std::vector<Loop> loops;
        size_t seeks;
    };

    const Case cases[] = {
        { "a loop that is on", true, left, -6.0f, { { false, 0, 0 } }, 0 },
        { "a loop that is off", false, left, -6.0f, { { false, 0, 0 } }, 0 },
        { "the middle button", true, middle, -6.0f, { { false, 0, 0 } }, 0 },
        { "within 2 px of the button", true, left, 1.5f, { { false, 0, 0 } }, 0 },
        { "3 px off the button scrubs", true, left, 3.0f, {}, 1 },
        { "the right button toggles instead", true, right, -6.0f, { { false, 12, 20 } }, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Needed for every case, since the one before may have cleared the loop in the view and
        // the button is placed for a loop that exists.
        view.setSongLoop (c.loopOn, 12, 20);
        forgetCalls();
        const auto button = view.getLoopClearButton (view.getWidth());
        ASSERT_FALSE (button.isEmpty());

        const juce::Point<float> at (button.getRight() + c.dx, button.getCentreY());
        down (at, c.mods);
        up (at, c.mods);

        EXPECT_EQ (loops, c.loops);
        EXPECT_EQ (seeks.size(), c.seeks);
        EXPECT_EQ (view.getDragMode(), Mode::idle);
        EXPECT_EQ (undoSteps(), 0u);

        // The toggle case is skipped here because it keeps its range. For a cleared loop the
        // view's own timeline must already be empty, without waiting for a setSongLoop() call.
        if (! c.loops.empty() && c.loops.front() == Loop { false, 0, 0 })
        {
            EXPECT_FALSE (view.getTimeline().isLoopOn());
            EXPECT_EQ (view.getTimeline().getLoopEnd(), 0.0);
        }
    }
}

// Scroll is worked out from the press and not from the previous drag: 48 px to the left is 2 beats
// at 24 px each, and returning to the press gives 0 again even after both limits were hit.
TEST_F (ViewGestures, TheMiddleButtonPansWithinTheScrollRange)
{
    addClip (0.0, 400.0); // the scroll reaches 400 + 8 beats less half a view
    // The number of beats that fit in the timeline. The limits depend on it: a quarter of it may
    // show before beat 0, and at the far end half of it may lie beyond beat 408.
    const double visible = (view.getWidth() - listWidth()) / 24.0;
    const float pressX = 500.0f, y = yOf (3);

    struct Case
    {
        float dx;
        double scroll;
    };

    const Case cases[] = {
        { -48.0f, 2.0 },
        { -240.0f, 10.0 },
        { 48.0f, -2.0 },
        { 1000.0f, -0.25 * visible }, // a quarter view before beat 0
        { -20000.0f, 408.0 - visible / 2.0 },
        { 0.0f, 0.0 },
    };

    down ({ pressX, y }, middle);
    EXPECT_EQ (view.getDragMode(), Mode::pan);
    EXPECT_TRUE (view.getMouseCursor() == Cursor::DraggingHandCursor);

    for (const auto& c : cases)
    {
        drag ({ pressX + c.dx, y }, middle);
        EXPECT_NEAR (view.getViewport().getScrollBeat(), c.scroll, 1.0e-6) << "dx " << c.dx;
    }

    drag ({ pressX - 96.0f, y }, middle);
    up ({ pressX - 96.0f, y }, middle);
    EXPECT_NEAR (view.getViewport().getScrollBeat(), 4.0, 1.0e-6) << "the release leaves the view there";
    EXPECT_EQ (view.getDragMode(), Mode::idle);
    EXPECT_TRUE (view.getMouseCursor() == Cursor::NormalCursor);
    EXPECT_EQ (clipCount(), 1u);
    EXPECT_EQ (undoSteps(), 0u);
    EXPECT_EQ (changes, 0);
    EXPECT_TRUE (seeks.empty());

    // Right after a follow scroll the pan holds still
    view.followPlayhead (100.0, -1.0);
    // The drag below would shift the view by 480 / 24 = 20 beats if the pan weren't held, so an
    // exact match with this value is enough to prove it.
    const double followed = view.getViewport().getScrollBeat();
    down ({ pressX, y }, middle);
    drag ({ pressX - 480.0f, y }, middle);
    EXPECT_EQ (view.getViewport().getScrollBeat(), followed);
    up ({ pressX - 480.0f, y }, middle);
}

// The new height is the height at the press plus the vertical movement, with 70 as the least: 300
// - 229 gives 71, while 300 - 290 is raised to 70. The view only reports it and stays 300 high
// here, which is why each case counts from 300.
TEST_F (ViewGestures, TheHeightHandleResizesTheDockedPlaylistAndADoubleClickMakesItAutomatic)
{
    const juce::Point<float> press (400.0f, heightHandleY());
    const juce::Point<float> overScrollbar (400.0f, (float) view.getHeight() - 10.0f);
    ASSERT_TRUE (view.isOverScrollbar (overScrollbar));

    struct Case
    {
        float dy;
        int height;
    };

    const Case cases[] = { { 50, 350 }, { -100, 200 }, { -229, 71 }, { -230, 70 }, { -290, 70 }, { 0, 300 } };

    down (press, left);
    EXPECT_EQ (view.getDragMode(), Mode::resizeHeight);
    EXPECT_FALSE (view.isOverScrollbar (overScrollbar)) << "the scroll bar doesn't light up while resizing";

    for (const auto& c : cases)
    {
        heights.clear();
        // The 37 px sideways shift must make no difference, as only the vertical distance counts.
        drag (press + juce::Point<float> (37.0f, c.dy), left);
        EXPECT_EQ (heights, std::vector<int> { c.height }) << "dy " << c.dy;
    }

    heights.clear();
    up (press, left);
    EXPECT_TRUE (heights.empty()) << "the release adds nothing";
    EXPECT_EQ (view.getDragMode(), Mode::idle);
    EXPECT_TRUE (view.isOverScrollbar (overScrollbar));
    EXPECT_EQ (undoSteps(), 0u);
    EXPECT_EQ (clipCount(), 0u);

    // A height of -1 is the request for automatic height, and no dragged height can be mistaken
    // for it.
    view.mouseDoubleClick (eventAt (press, left));
    EXPECT_EQ (heights, std::vector<int> { -1 });
}

// The width is the pointer's x less the 2.4 px grab offset, then rounded: 250.7 gives 248.3 and so
// 248, while rounding first would give 249. It is kept between 110 and 420 and at least 120 px
// from the right edge. In a 200 px view that last rule wins and shows 80, but 110 is stored.
TEST_F (ViewGestures, TheListWidthHandleKeepsTheListBetweenItsLimits)
{
    // The settings are shared by the whole process, so the width that was stored before the test
    // is put back at its end.
    const int savedWidth = getAppSettings().getInt ("playlistListW");

    struct Case
    {
        const char* name;
        int viewWidth;
        float x; // pressed 2.4 px right of the list's edge
        int width, stored;
    };

    const Case cases[] = {
        { "follows the pointer less the grab offset", 1000, 200.6f, 198, 198 },
        { "rounds after taking the offset off", 1000, 250.7f, 248, 248 },
        { "111 px", 1000, 113.4f, 111, 111 },
        { "109 px becomes 110", 1000, 111.4f, 110, 110 },
        { "not below 110", 1000, 50.0f, 110, 110 },
        { "not above 420", 1000, 600.0f, 420, 420 },
        { "not within 120 px of the right edge", 500, 450.0f, 380, 380 },
        { "a narrow view: the stored width is kept to 110", 200, 152.4f, 80, 110 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        view.setSize (c.viewWidth, 300);
        const float y = yOf (1);
        // The list's edge is read after setSize(), because the cases before have moved it and a
        // narrow view may shrink it.
        down ({ listWidth() + 2.4f, y }, left);
        ASSERT_EQ (view.getDragMode(), Mode::resizeList);
        drag ({ c.x, y }, left);
        up ({ c.x, y }, left);

        EXPECT_EQ (view.getViewport().getListWidth(), c.width);
        EXPECT_EQ (view.getPatternList().getWidth(), c.width) << "the list is laid out again";
        EXPECT_EQ (view.beatToX (view.getViewport().getScrollBeat()), (double) c.width) << "the timeline starts there";
        EXPECT_EQ (getAppSettings().getInt ("playlistListW"), c.stored);
        EXPECT_EQ (view.getDragMode(), Mode::idle);
        EXPECT_EQ (undoSteps(), 0u);
        EXPECT_EQ (clipCount(), 0u);
    }

    getAppSettings().setInt ("playlistListW", savedWidth);
}

// What a double click does depends on the place: a clip reports its pattern and where that pattern
// begins, the height handle asks for automatic height and the ruler fits the song into view. For
// the trimmed clip the origin is 8 - 1.5 = 6.5, not the clip's start at 8.
TEST_F (ViewGestures, ADoubleClickOpensAClipAtItsPlacementAndZoomsFromTheRuler)
{
    auto& bass = arrangement.addPattern ("Bass", 8.0);
    addClip (3.0, 2.0, 0);
    addClip (8.0, 3.0, 1, bass.id, 1.5); // trimmed on the left: its pattern starts 1.5 beats earlier

    enum Place
    {
        rows,
        rulerStrip,
        heightHandle,
        list
    };

    struct Case
    {
        const char* name;
        Place place;
        double beat;
        int row;
        std::vector<std::pair<int, double>> opened;
        std::vector<int> heights;
        bool zooms;
    };

    const std::vector<Case> cases {
        { "a clip", rows, 4.0, 0, { { 1, 3.0 } }, {}, false },
        { "a clip's left edge", rows, 3.05, 0, { { 1, 3.0 } }, {}, false },
        { "a trimmed clip, lined up with its notes", rows, 9.0, 1, { { bass.id, 6.5 } }, {}, false },
        { "empty space", rows, 6.0, 0, {}, {}, false },
        { "the spare row", rows, 4.0, 2, {}, {}, false },
        { "the patterns list", list, 0.0, 0, {}, {}, false },
        { "the height handle", heightHandle, 4.0, 0, {}, { -1 }, false },
        { "the ruler over a clip", rulerStrip, 4.0, 0, {}, {}, true },
    };

    const auto where = [this] (const Case& c) -> juce::Point<float>
    {
        switch (c.place)
        {
            case rulerStrip:
                return ruler (c.beat);
            case heightHandle:
                return { xOf (c.beat), heightHandleY() };
            case list:
                return { 50.0f, yOf (c.row) };
            case rows:
            default:
                return inRow (c.beat, c.row);
        }
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        forgetCalls();
        // The ruler case changes the scale, so the clip areas are painted anew before each double
        // click.
        refreshHits();
        const double zoom = view.getViewport().getPixelsPerBeat();

        view.mouseDoubleClick (eventAt (where (c), left));

        EXPECT_EQ (opened, c.opened);
        EXPECT_EQ (heights, c.heights);
        EXPECT_EQ (clipCount(), 2u);
        EXPECT_EQ (undoSteps(), 0u);
        EXPECT_EQ (changes, 0);
        EXPECT_TRUE (seeks.empty());

        // The timeline less 16 px is shared among 16 * 1.04 = 16.64 beats. A 200 px list, for
        // example, would leave 784 / 16.64, about 47.1 px per beat.
        if (c.zooms)
        {
            // the song (11 beats) counts as 16 beats, fitted into the timeline less 16 px
            EXPECT_NEAR (view.getViewport().getPixelsPerBeat(), (view.getWidth() - listWidth() - 16) / (16 * 1.04),
                         1.0e-9);
            EXPECT_EQ (view.getViewport().getScrollBeat(), 0.0);
        }
        else
        {
            EXPECT_EQ (view.getViewport().getPixelsPerBeat(), zoom);
        }
    }

    // The whole click sequence on a clip leaves it where it was
    forgetCalls();
    // The ruler case came last and zoomed the view, so the clip now lies elsewhere; both its hit
    // area and the point below must be taken at the new scale.
    refreshHits();
    const auto onClip = inRow (4.0, 0);

    // JUCE sends a double click after the second release, so two complete clicks come first. With
    // no movement they mustn't turn into a clip move.
    for (int click = 0; click < 2; ++click)
    {
        down (onClip, left);
        up (onClip, left);
    }

    view.mouseDoubleClick (eventAt (onClip, left));
    EXPECT_EQ (opened, (std::vector<std::pair<int, double>> { { 1, 3.0 } }));
    EXPECT_EQ (undoSteps(), 0u);
    EXPECT_EQ (arrangement.tracks.front().clips.front().start, 3.0);

    // Without a model nothing happens
    forgetCalls();
    view.setArrangement (nullptr);
    view.mouseDoubleClick (eventAt ({ 400.0f, heightHandleY() }, left));
    view.mouseDoubleClick (eventAt (onClip, left));
    EXPECT_TRUE (heights.empty());
    EXPECT_TRUE (opened.empty());
}

// Shows the order in which areas claim the cursor. Handles, ruler and loop button ignore the tool;
// a clip's outer 6 px resize it, while 7 px in it can be moved. A held erase key takes over clips
// and the scroll bar, but not the ruler, and the cut tool takes over the body of a clip.
TEST_F (ViewGestures, EachAreaSetsItsHoverCursor)
{
    addClip (4.0, 4.0, 0);
    view.setSongLoop (true, 12, 20);
    refreshHits();
    const auto button = view.getLoopClearButton (view.getWidth());
    // Edge positions are measured from the painted clip area and not from its beats. The loop
    // below changes neither zoom nor scroll, so the area stays valid for all the cases.
    const auto hit = view.getClipHitList().front();
    const float lw = listWidth(), h = (float) view.getHeight(), y0 = yOf (0);
    ASSERT_FALSE (view.getScrollbarThumb().isEmpty());

    struct Case
    {
        const char* name;
        juce::Point<float> at;
        int tool;
        bool erase, loopOn;
        Cursor::StandardCursorType withToolCursors, withoutToolCursors;
    };

    using C = Cursor;
    const Case cases[] = {
        { "the list-width handle",
          { lw + 3.0f, 100.0f },
          0,
          false,
          true,
          C::LeftRightResizeCursor,
          C::LeftRightResizeCursor },
        { "the list-width handle over the ruler",
          { lw - 3.0f, rulerY },
          0,
          false,
          true,
          C::LeftRightResizeCursor,
          C::LeftRightResizeCursor },
        { "the ruler", { 400.0f, rulerY }, 0, false, true, C::NormalCursor, C::NormalCursor },
        { "the ruler while erasing", { 400.0f, rulerY }, 0, true, true, C::NormalCursor, C::NormalCursor },
        { "the loop-clear button", button.getCentre(), 0, false, true, C::PointingHandCursor, C::PointingHandCursor },
        { "the loop-clear button of a loop that is off", button.getCentre(), 0, false, false, C::PointingHandCursor,
          C::PointingHandCursor },
        { "2 px left of the loop-clear button",
          { button.getX() - 1.5f, button.getCentreY() },
          0,
          false,
          true,
          C::PointingHandCursor,
          C::PointingHandCursor },
        { "the scroll bar", { 400.0f, h - 10.0f }, 0, false, true, C::PointingHandCursor, C::PointingHandCursor },
        { "the height handle", { 400.0f, h - 3.0f }, 0, false, true, C::UpDownResizeCursor, C::UpDownResizeCursor },
        { "the height handle over the scroll bar's zone",
          { 400.0f, h - 5.0f },
          0,
          false,
          true,
          C::UpDownResizeCursor,
          C::UpDownResizeCursor },
        { "a clip", { hit.x + hit.width / 2.0f, y0 }, 0, false, true, C::DraggingHandCursor, C::DraggingHandCursor },
        { "a clip's left edge",
          { hit.x + 6.0f, y0 },
          0,
          false,
          true,
          C::LeftRightResizeCursor,
          C::LeftRightResizeCursor },
        { "7 px into a clip", { hit.x + 7.0f, y0 }, 0, false, true, C::DraggingHandCursor, C::DraggingHandCursor },
        { "a clip's right edge",
          { hit.x + hit.width - 6.0f, y0 },
          2,
          false,
          true,
          C::LeftRightResizeCursor,
          C::LeftRightResizeCursor },
        { "a clip with the cut tool",
          { hit.x + hit.width / 2.0f, y0 },
          3,
          false,
          true,
          C::BottomRightCornerResizeCursor,
          C::CrosshairCursor },
        { "a clip while erasing", { hit.x + hit.width / 2.0f, y0 }, 0, true, true, C::CopyingCursor, C::NormalCursor },
        { "the scroll bar while erasing", { 400.0f, h - 10.0f }, 0, true, true, C::CopyingCursor, C::NormalCursor },
        { "empty space", { xOf (10.0), y0 }, 0, false, true, C::IBeamCursor, C::CrosshairCursor },
        { "empty space with the paint tool", { xOf (10.0), y0 }, 1, false, true, C::WaitCursor, C::CrosshairCursor },
        { "empty space with the marquee tool",
          { xOf (10.0), y0 },
          2,
          false,
          true,
          C::TopLeftCornerResizeCursor,
          C::CrosshairCursor },
        { "empty space with an unknown tool", { xOf (10.0), y0 }, 7, false, true, C::IBeamCursor, C::CrosshairCursor },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        tool = c.tool;
        eraseHeld = c.erase;
        view.setSongLoop (c.loopOn, 12, 20);

        // Moves to the same point twice, so the second move also proves that the cursor is chosen
        // anew when the callback's answer changes.
        for (const bool custom : { true, false })
        {
            customCursors = custom;
            move (c.at);
            const auto expected = custom ? c.withToolCursors : c.withoutToolCursors;
            EXPECT_TRUE (view.getMouseCursor() == expected) << (custom ? "with" : "without") << " tool cursors";
        }
    }

    move ({ lw + 1.0f, 100.0f });
    EXPECT_EQ (view.getTooltip(), "Drag to resize the patterns list");
    // Moving on into the rows has to clear the tooltip again, or the handle's text would follow
    // the pointer around.
    move ({ 400.0f, 100.0f });
    EXPECT_EQ (view.getTooltip(), juce::String());
    EXPECT_EQ (undoSteps(), 0u);
    EXPECT_EQ (view.getDragMode(), Mode::idle);
}

TEST_F (ViewGestures, HoveringTheScrollBarLightsItUntilThePointerLeaves)
{
    const float h = (float) view.getHeight();
    ASSERT_FALSE (view.getScrollbarThumb().isEmpty());

    move ({ 400.0f, h - 10.0f });
    EXPECT_TRUE (view.getScrollbar().isHovered());
    move ({ 400.0f, h - 3.0f });
    EXPECT_FALSE (view.getScrollbar().isHovered()) << "the height handle is not the scroll bar";
    // Goes back over the scroll bar first, so that it is lit and mouseExit() has something to
    // switch off.
    move ({ 400.0f, h - 10.0f });
    view.mouseExit (eventAt ({ 400.0f, h + 5.0f }));
    EXPECT_FALSE (view.getScrollbar().isHovered());
}

// Pressed at beat 10, beyond the clip that ends at 8, so nothing is erased and no undo step
// appears. The fixture's cursors tell the two states apart: tool -1 during the press, tool 0 after
// the release.
TEST_F (ViewGestures, ARightPressShowsTheEraseCursorAndTheReleaseTheHoverCursor)
{
    addClip (4.0, 4.0, 0);
    refreshHits();
    const auto at = inRow (10.0, 0);

    down (at, right);
    EXPECT_TRUE (view.getMouseCursor() == Cursor::CopyingCursor);
    up (at, right);
    EXPECT_TRUE (view.getMouseCursor() == Cursor::IBeamCursor);
    EXPECT_EQ (undoSteps(), 0u);
}

// The patterns list lies over the view's left column, but leaves the view its edge handle and the middle button.
TEST_F (ViewGestures, TheListLeavesItsEdgeHandleAndTheMiddleButtonToTheView)
{
    // The handle reaches 4 px into the list: at 4 px from the edge the view is found, at 5 px the
    // list.
    view.setVisible (true); // only a visible component is found under a point
    const int listWidth = view.getViewport().getListWidth();
    const auto* list = view.getComponentAt (listWidth / 2, 100);
    ASSERT_NE (list, nullptr);
    EXPECT_NE (list, &view) << "the list takes its own presses";
    EXPECT_EQ (view.getComponentAt (listWidth - 4, 100), &view) << "the handle's left half";
    EXPECT_EQ (view.getComponentAt (listWidth - 5, 100), list);

    const auto before = juce::ModifierKeys::currentModifiers;
    // A hit test receives only a position, so the button has to come from JUCE's global modifier
    // state and not from an event. The value is put back afterwards because other tests in the
    // process share it, and the EXPECT between the two never leaves the test early.
    juce::ModifierKeys::currentModifiers = middle;
    EXPECT_EQ (view.getComponentAt (listWidth / 2, 100), &view) << "a middle press pans from over the list";
    juce::ModifierKeys::currentModifiers = before;
}
