/*
 * Plays scripted pointer gestures on a PlaylistView that edits a real Arrangement, then checks the
 * clips, undo stack, selection and drag mode. Tests list steps in beats and rows; run() paints the
 * view, turns each step into a mouse event and hands it to mouseDown, mouseDrag or mouseUp. The
 * view asks the fixture for the open pattern and the active tool through callbacks, so a test
 * picks a tool by setting a field before run(). Table tests share one fixture, so their loops
 * start each case by clearing the arrangement and resetting the interaction.
 */
#include "ui/playlist/PlaylistArrangementSource.h"
#include "ui/playlist/PlaylistView.h"
#include "ui/roll/commands/KeyMap.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
const juce::ModifierKeys left (juce::ModifierKeys::leftButtonModifier);
const juce::ModifierKeys right (juce::ModifierKeys::rightButtonModifier);
const juce::ModifierKeys shiftLeft (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);
const juce::ModifierKeys ctrlLeft (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);

/** One pointer event of a gesture: press, drag or release at a beat and a row. */
struct Step
{
    char kind; // 'd' down, 'm' drag, 'u' up
    double beat;
    int row;
    // A step that names no modifiers is a plain left-button event.
    juce::ModifierKeys mods = left;
    // An offset in pixels puts the pointer just beside a clip's edge, or a few pixels from the
    // press, by the same distance at any zoom.
    float dx = 0.0f; // pixels added to the beat's x
};

struct Gestures : ::testing::Test
{
    Gestures()
    {
        // The tests rely on what this leaves: a first track to hold clips, and pattern 1, which is
        // 4 beats long.
        arrangement.clear (4.0);
        view.setSource (&source);
        view.setArrangement (&arrangement);
        view.setSize (1000, 300);
        // 8 beats at the starting 24 px each give the 192 px. The grid follows the bar's width on
        // screen: with the 96 px bar of the knife test, clips snap to whole bars instead.
        view.setTimeline (8.0, 1.0, 1, false, false, 0.0, 0.0); // a bar of 192 px: a one-beat grid
        view.getCallbacks().getOpenPatternId = [this] { return openPattern; };
        view.getCallbacks().getActiveTool = [this] { return tool; };
        view.getCallbacks().onChanged = [this] { ++changes; };
        view.getCallbacks().onOpenPattern = [this] (int id) { openPattern = id; };
    }

    // Puts a clip of pattern 1 straight into the first track, past the view. This adds no undo
    // step, so the counts in the tests come from the gestures alone.
    int addClip (double start, double length, int row = 0)
    {
        auto& clip = arrangement.addClip (arrangement.tracks.front(), 1, start, length);
        clip.row = row;
        return clip.id;
    }

    // Paints the timeline into a throwaway image, as a window would do before the user can point
    // at anything. Tests that send mouse events without run() call it themselves when they need a
    // painted layout.
    void refreshHits()
    {
        juce::Image image (juce::Image::ARGB, 1000, 300, true);
        juce::Graphics g (image);
        view.paintTimeline (g, 1000);
    }

    // Builds an event in the view's own coordinates. The press position given to it is the event's
    // own position, so the event reports a drag distance of 0 even for an 'm' step; the view has
    // to go by the press it received earlier.
    juce::MouseEvent eventAt (float x, float y, juce::ModifierKeys mods)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { x, y }, mods,
                                 juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &view, &view, now,
                                 { x, y }, now, 1, false);
    }

    float xOf (double beat) const { return (float) view.beatToX (beat); }
    // 20 px below the row's top, to land inside the row and not on its border.
    float yOf (int row) const { return (float) (view.getViewport().getRowTop (row) + 20.0); }

    // Steps need not end with a release: a gesture can stay open over two calls, which lets a test
    // look at the state in between. Painting happens once, before the first step, and not between
    // steps.
    void run (const std::vector<Step>& steps)
    {
        refreshHits();

        for (const auto& s : steps)
        {
            // The position is worked out at each step, so it follows the zoom and scroll that the
            // earlier steps left.
            const auto e = eventAt (xOf (s.beat) + s.dx, yOf (s.row), s.mods);

            if (s.kind == 'd')
                view.mouseDown (e);
            else if (s.kind == 'm')
                view.mouseDrag (e);
            else
                view.mouseUp (e);
        }
    }

    // Looks the clip up anew on each call. Tests keep the id and not the pointer, because a
    // gesture may add, remove or reorder the track's clips.
    const PlaylistClip* clip (int id) { return clipops::findClip (arrangement, id); }
    size_t clipCount() const { return arrangement.tracks.front().clips.size(); }
    size_t undoSteps() const { return arrangement.undoStack.size(); }

    // Declared before the source and the view, which refer to it: members are destroyed in reverse
    // order, so it outlives both.
    Arrangement arrangement;
    PlaylistArrangementSource source { arrangement };
    PlaylistView view;
    // The tool numbers as the tests use them: 0 places, moves and trims, 1 paints copies, 2 draws
    // a marquee and 3 cuts.
    int openPattern = 1, tool = 0, changes = 0;
};
} // namespace

TEST_F (Gestures, AClickOnEmptySpacePlacesTheOpenPatternOnTheGridFloorAndDragsIt)
{
    // The press alone places the clip, and 5.7 goes down to 5, where rounding would give 6. The
    // button stays down, so the next run() carries on the same gesture.
    run ({ { 'd', 5.7, 0 } });
    ASSERT_EQ (clipCount(), 1u);
    const int id = arrangement.tracks.front().clips.front().id;
    EXPECT_DOUBLE_EQ (clip (id)->start, 5.0);
    EXPECT_EQ (view.getSelection().getPrimaryClipId(), id);

    run ({ { 'm', 7.6, 0 }, { 'u', 7.6, 0 } });
    EXPECT_DOUBLE_EQ (clip (id)->start, 7.0);
    // Placing and dragging count as one step, so the single undo below removes the clip and
    // doesn't just move it back to 5.
    EXPECT_EQ (undoSteps(), 1u);
    EXPECT_EQ (view.getDragMode(), PlaylistDragMode::idle);

    ASSERT_TRUE (arrangement.undo());
    EXPECT_EQ (clipCount(), 0u);
}

TEST_F (Gestures, EachGestureIsOneUndoStepAndNoneWhenNothingChanged)
{
    struct Case
    {
        const char* name;
        int tool;
        std::vector<Step> steps;
        std::vector<double> starts; // of the track's clips afterwards, in order
        size_t undo;
    };

    // Each case starts with clips at 1 to 2 and 3 to 4.5. Moving both by -2 would put the first at
    // -1, so the pair stops together at 0 and 2 and keeps its spacing. In the move to the left,
    // the second clip would start at -0.5 and stops at 0; it is then listed before the clip at 1,
    // since the track's clips are expected in order of start.
    const std::vector<Case> cases {
        { "a click on a clip", 0, { { 'd', 1.5, 0 }, { 'u', 1.5, 0 } }, { 1, 3 }, 0 },
        { "moving two selected clips left by 2 stops at 1",
          0,
          { { 'd', 1.5, 0, ctrlLeft },
            { 'u', 1.5, 0, ctrlLeft },
            { 'd', 3.5, 0, ctrlLeft },
            { 'u', 3.5, 0, ctrlLeft },
            { 'd', 3.5, 0 },
            { 'm', 1.5, 0 },
            { 'u', 1.5, 0 } },
          { 0, 2 },
          1 },
        { "a Shift move duplicates",
          0,
          { { 'd', 3.5, 0, shiftLeft }, { 'm', 6.5, 0, shiftLeft }, { 'u', 6.5, 0 } },
          { 1, 3, 6 },
          1 },
        { "a move to the left", 0, { { 'd', 3.5, 0 }, { 'm', 0.0, 0 }, { 'u', 0.0, 0 } }, { 0, 1 }, 1 },
        { "a cut through a clip", 3, { { 'd', 4.0, 0 }, { 'm', 4.0, 0 }, { 'u', 4.0, 0 } }, { 1, 3, 4 }, 1 },
        { "a cut between clips", 3, { { 'd', 8.0, 0 }, { 'u', 8.0, 0 } }, { 1, 3 }, 0 },
        { "a right drag of 3 px over empty space",
          0,
          { { 'd', 9.0, 0, right }, { 'm', 9.0, 0, right, 3.0f }, { 'u', 9.0, 0, right, 3.0f } },
          { 1, 3 },
          0 },
        { "a right drag of 5 px erases under the press and the pointer",
          0,
          { { 'd', 1.5, 0, right }, { 'm', 1.5, 0, right, 5.0f }, { 'm', 3.5, 0, right }, { 'u', 3.5, 0, right } },
          {},
          1 },
        { "a marquee", 2, { { 'd', 0.5, 0 }, { 'm', 4.0, 1 }, { 'u', 4.0, 1 } }, { 1, 3 }, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        arrangement.clear (4.0);
        // Emptied so that the count below covers this case's gesture only.
        arrangement.undoStack.clear();
        const int a = addClip (1.0, 1.0, 0);
        const int b = addClip (3.0, 1.5, 0);
        view.resetInteraction();

        tool = c.tool;
        run (c.steps);
        tool = 0;

        std::vector<double> starts;

        for (const auto& clipOnTrack : arrangement.tracks.front().clips)
            starts.push_back (clipOnTrack.start);

        EXPECT_EQ (starts, c.starts);
        EXPECT_EQ (undoSteps(), c.undo);
        EXPECT_EQ (view.getDragMode(), PlaylistDragMode::idle);

        // The case is found by its name, so renaming it in the table means renaming it here. The
        // box from 0.5 to 4 covers only part of the second clip, which ends at 4.5: touching a
        // clip is enough to select it.
        if (std::string (c.name) == "a marquee")
        {
            EXPECT_EQ (view.getSelection().getSelectedIds(), (std::set<int> { a, b }));
        }
    }
}

TEST_F (Gestures, TrimsKeepTheNotesWhereTheySound)
{
    const int id = addClip (4.0, 4.0);

    // 2 px inside the left edge grabs the edge and not the clip's body. The clip already plays its
    // pattern from offset 0, so there is nothing earlier to uncover: it stays put and no undo step
    // is recorded.
    run ({ { 'd', 4.0, 0, left, 2.0f }, { 'm', 2.0, 0 }, { 'u', 2.0, 0 } });
    EXPECT_DOUBLE_EQ (clip (id)->start, 4.0) << "the pattern's start can't be passed";
    EXPECT_EQ (undoSteps(), 0u);

    // Press and drag carry the same 2 px, so the pointer moves exactly one beat. Start and offset
    // both grow by 1 and the length shrinks by 1, which keeps the end at 8 and each note at its
    // old time.
    run ({ { 'd', 4.0, 0, left, 2.0f }, { 'm', 5.0, 0, left, 2.0f }, { 'u', 5.0, 0, left, 2.0f } });
    EXPECT_DOUBLE_EQ (clip (id)->start, 5.0);
    EXPECT_DOUBLE_EQ (clip (id)->patternOffset, 1.0);
    EXPECT_DOUBLE_EQ (clip (id)->length, 3.0);
    EXPECT_EQ (undoSteps(), 1u);

    // The pointer goes far past the end at 8. The trim stops at the shortest length, 0.25, so the
    // start rests at 7.75 and the end doesn't move.
    run ({ { 'd', 5.0, 0, left, 2.0f }, { 'm', 12.0, 0 }, { 'u', 12.0, 0 } });
    EXPECT_DOUBLE_EQ (clip (id)->length, 0.25);
    EXPECT_DOUBLE_EQ (clip (id)->start + clip (id)->length, 8.0);
    EXPECT_EQ (undoSteps(), 2u);

    const int other = addClip (12.0, 4.0, 1);
    // 1 px inside the right edge at 16. The end follows the pointer to 14.2 and snaps to 14,
    // giving 14 - 12 = 2 beats.
    run ({ { 'd', 16.0, 1, left, -1.0f }, { 'm', 14.2, 1 }, { 'u', 14.2, 1 } });
    EXPECT_DOUBLE_EQ (clip (other)->length, 2.0) << "right edge, rounded to the grid";
    EXPECT_DOUBLE_EQ (clip (other)->start, 12.0);
    EXPECT_EQ (undoSteps(), 3u);
}

TEST_F (Gestures, MovingDownReachesTheSpareRowAndStopsThere)
{
    const int id = addClip (0.0, 4.0, 0);
    // Only row 0 is in use, so row 1 is the spare one. The clip reaches it with the first drag,
    // yet that opens no further row: the drag on to row 3 leaves it in row 1.
    run ({ { 'd', 2.0, 0 }, { 'm', 2.0, 1 }, { 'm', 2.0, 3 }, { 'u', 2.0, 3 } });
    EXPECT_EQ (clip (id)->row, 1);
    EXPECT_EQ (undoSteps(), 1u);
}

TEST_F (Gestures, PaintingLaysCopiesEndToEndSkippingTakenPlaces)
{
    addClip (8.0, 4.0, 0);
    tool = 1;
    // The press at 0.3 goes down to 0 and copies follow every 4 beats. A single drag event jumps
    // to 13, so the places passed over must be filled too; 8 is taken and gets no second clip.
    run ({ { 'd', 0.3, 0 }, { 'm', 13.0, 0 }, { 'u', 13.0, 0 } });

    std::vector<double> starts;

    for (const auto& c : arrangement.tracks.front().clips)
        starts.push_back (c.start);

    EXPECT_EQ (starts, (std::vector<double> { 0, 4, 8, 12 }));
    EXPECT_EQ (undoSteps(), 1u);
    // The copies at 0, 4 and 12 are selected; the clip that was already at 8 is not.
    EXPECT_EQ (view.getSelection().getSelectedIds().size(), 3u);
}

TEST_F (Gestures, APatternDraggedFromTheListLandsOnlyOverTheTimeline)
{
    // x = 50 lies over the pattern list, left of the timeline. The list's callbacks are called
    // directly, in the order of a real drag: dragged first, then dropped.
    const auto overList = eventAt (50.0f, yOf (0), left);
    view.getPatternList().onPatternDragged (1, overList);
    view.getPatternList().onPatternDropped (1, overList);
    EXPECT_EQ (clipCount(), 0u);
    EXPECT_EQ (undoSteps(), 0u);

    // The drop takes its row from the pointer, and its beat goes down to the grid: 6.2 becomes 6.
    const auto overTimeline = eventAt (xOf (6.2), yOf (1), left);
    view.getPatternList().onPatternDragged (1, overTimeline);
    EXPECT_TRUE (view.getOverlayState().dropOverTimeline);
    view.getPatternList().onPatternDropped (1, overTimeline);
    ASSERT_EQ (clipCount(), 1u);
    EXPECT_DOUBLE_EQ (arrangement.tracks.front().clips.front().start, 6.0);
    EXPECT_EQ (arrangement.tracks.front().clips.front().row, 1);
    EXPECT_EQ (undoSteps(), 1u);
    // The drop must also clear the overlay's flag, or the view would go on showing a drop that is
    // over.
    EXPECT_FALSE (view.getOverlayState().dropOverTimeline);
}

TEST_F (Gestures, TheScrollBarJumpsToThePointerAndTheThumbDrags)
{
    // 400 beats at 24 px are 9600 px, far wider than the view, so there is a thumb to drag.
    addClip (0.0, 400.0); // a song much longer than the view
    refreshHits();
    const auto thumb = view.getScrollbarThumb();
    ASSERT_FALSE (thumb.isEmpty());
    // Compared at the end: scrolling must leave the undo stack as it was.
    const auto undoSteps = arrangement.undoStack.size();
    const float y = (float) view.getHeight() - 10.0f;
    const auto at = [this, y] (float x) { return eventAt (x, y, left); };

    // A press on the track right of the thumb centres the thumb on the pointer
    const float x = thumb.getRight() + 200.0f;
    view.mouseDown (at (x));
    EXPECT_NEAR (view.getScrollbarThumb().getCentreX(), x, 1.0f);
    const double jumped = view.getViewport().getScrollBeat();

    // Dragging moves the song by the thumb's share of the scroll range; the release leaves it there
    view.mouseDrag (at (x + 50.0f));
    EXPECT_GT (view.getViewport().getScrollBeat(), jumped);
    EXPECT_NEAR (view.getScrollbarThumb().getCentreX(), x + 50.0f, 1.0f);
    view.mouseUp (at (x + 50.0f));
    EXPECT_EQ (view.getDragMode(), PlaylistDragMode::idle);

    // A press on the thumb itself doesn't jump
    const double before = view.getViewport().getScrollBeat();
    // 2 px off the centre on purpose: if this press centred the thumb on the pointer, the scroll
    // position would change and the exact comparison below would fail.
    view.mouseDown (at (view.getScrollbarThumb().getCentreX() + 2.0f));
    EXPECT_EQ (view.getViewport().getScrollBeat(), before);
    view.mouseUp (at (view.getScrollbarThumb().getCentreX() + 2.0f));
    EXPECT_EQ (arrangement.undoStack.size(), undoSteps);
}

// The cut goes to the nearest beat, so 5.2 cuts at 5 and 6.7 at 7. With Alt it stays at the
// pointer's 5.5.
TEST_F (Gestures, TheKnifeCutsOnTheCountedBeatWhateverTheZoom)
{
    const juce::ModifierKeys altLeft (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::altModifier);

    struct Case
    {
        const char* name;
        double barLength, pixelsPerBeat, beat;
        juce::ModifierKeys mods;
        std::vector<double> starts; // of the track's clips after the cut, in order
    };

    // The bar of 4 beats at 24 px per beat is 96 px wide: clips then snap to bars, the knife still to beats
    const Case cases[] = {
        { "a narrow bar", 4.0, 24.0, 5.2, left, { 4, 5 } },
        { "a wide bar", 4.0, 48.0, 6.7, left, { 4, 7 } },
        { "free with Alt", 4.0, 24.0, 5.5, altLeft, { 4, 5.5 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        arrangement.clear (4.0);
        arrangement.undoStack.clear();
        view.setTimeline (c.barLength, 1.0, 1, false, false, 0.0, 0.0);
        // a pinch at the timeline's left edge zooms without scrolling
        const float edge = (float) view.getViewport().getListWidth();
        // The view keeps its zoom between cases, so the factor is worked out from the current one:
        // going from 24 to 48 px takes 2, and going back takes 0.5.
        view.mouseMagnify (eventAt (edge, 100.0f, {}),
                           (float) (c.pixelsPerBeat / view.getViewport().getPixelsPerBeat()));
        ASSERT_DOUBLE_EQ (view.getViewport().getPixelsPerBeat(), c.pixelsPerBeat);
        addClip (4.0, 4.0, 0);
        view.resetInteraction();

        tool = 3;
        // The release is held back so that the preview line can be read while the gesture is open;
        // the next run() ends it.
        run ({ { 'd', c.beat, 0, c.mods }, { 'm', c.beat, 0, c.mods } });
        EXPECT_NEAR (view.getOverlayState().cutBeat, c.starts.back(), 1.0e-9) << "the line the preview draws";
        run ({ { 'u', c.beat, 0, c.mods } });
        tool = 0;

        std::vector<double> starts;

        for (const auto& clipOnTrack : arrangement.tracks.front().clips)
            starts.push_back (clipOnTrack.start);

        // One cut must leave the clip's start at 4 and add one more at the very beat the preview
        // showed.
        EXPECT_EQ (starts, c.starts);
        EXPECT_EQ (undoSteps(), 1u);
    }
}

TEST_F (Gestures, TheRollsHighlightSelectModifierTogglesClipsInTheSelection)
{
    // As the editor wires it: the modifier the roll's "Highlight Select" binding names
    view.getCallbacks().isSelectModifierHeld = [] (const juce::ModifierKeys& mods)
    { return KeyMap::isModifierHeld (KeyMap::ModifierBinding::highlightSelect, mods); };

    // The key binding map outlives the test, so the default is put back by a destructor, which
    // also runs if the test is left early.
    struct Restore
    {
        ~Restore() { getKeyBindingMap().setModifier ((int) KeyMap::ModifierBinding::highlightSelect, 0); }
    } restore;

    const juce::ModifierKeys shiftOnly (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::shiftModifier);

    struct Case
    {
        const char* name;
        int modifier; // of the binding: 0 Ctrl, 2 Shift
        juce::ModifierKeys mods;
        bool toggles;
    };

    const Case cases[] = {
        { "Ctrl by default", 0, ctrlLeft, true },
        { "Shift when bound to Shift", 2, shiftOnly, true },
        { "Ctrl no longer when bound to Shift", 2, ctrlLeft, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        getKeyBindingMap().setModifier ((int) KeyMap::ModifierBinding::highlightSelect, c.modifier);
        arrangement.clear (4.0);
        arrangement.undoStack.clear();
        const int a = addClip (1.0, 1.0, 0);
        const int b = addClip (3.0, 1.5, 0);
        view.resetInteraction();

        run ({ { 'd', 1.5, 0 }, { 'u', 1.5, 0 } });
        run ({ { 'd', 3.5, 0, c.mods }, { 'u', 3.5, 0, c.mods } });

        const auto expected = c.toggles ? std::set<int> { a, b } : std::set<int> { b };
        auto selected = view.getSelection().getSelectedIds();
        // The primary clip is added before comparing, so the check holds whether or not the
        // selected ids include it.
        selected.insert (view.getSelection().getPrimaryClipId());
        EXPECT_EQ (selected, expected);
        EXPECT_EQ (view.getSelection().getPrimaryClipId(), b);
        EXPECT_EQ (undoSteps(), 0u) << "a click that moves nothing records nothing";
    }

    // On empty space the modifier boxes clips: a new selection, or one added to with Shift
    getKeyBindingMap().setModifier ((int) KeyMap::ModifierBinding::highlightSelect, 0);
    const juce::ModifierKeys ctrlShiftLeft (ctrlLeft.getRawFlags() | juce::ModifierKeys::shiftModifier);

    struct BoxCase
    {
        const char* name;
        juce::ModifierKeys mods;
        bool keepsTheFirst;
    };

    for (const auto& c : { BoxCase { "Ctrl", ctrlLeft, false }, BoxCase { "Ctrl and Shift", ctrlShiftLeft, true } })
    {
        SCOPED_TRACE (c.name);
        arrangement.clear (4.0);
        const int a = addClip (1.0, 1.0, 0);
        const int b = addClip (3.0, 1.5, 0);
        view.resetInteraction();

        run ({ { 'd', 1.5, 0 }, { 'u', 1.5, 0 } });
        // The press is in the empty row below the clips, and the box reaches up to row 0 from 2.5
        // to 3.5. It touches the second clip (3 to 4.5) and misses the first (1 to 2), so the
        // first is selected only if it was kept. The tool is still 0: the modifier alone starts
        // the box.
        run ({ { 'd', 2.5, 1, c.mods }, { 'm', 3.5, 0, c.mods }, { 'u', 3.5, 0, c.mods } });

        const auto expected = c.keepsTheFirst ? std::set<int> { a, b } : std::set<int> { b };
        EXPECT_EQ (view.getSelection().getSelectedIds(), expected);
        EXPECT_EQ (view.getDragMode(), PlaylistDragMode::idle);
    }
}
