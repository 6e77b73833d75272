/*
 * Checks the feedback the roll gives under the pointer: the cursor, hint, status text and edge
 * marks that follow from tool and place, and the timing of the hover card. The tests on a live
 * roll put notes into the store, sync the working copy, set the tool, send synthetic moves through
 * the component tree and read the result back from the roll. The others need no roll and check
 * cursor pictures, icons and hint texts by sampling single pixels or comparing strings. Card times
 * are passed in as plain numbers, so nothing waits.
 */
#include "ui/roll/pointer/RollHover.h"
#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/drags/RollSelectionBoxes.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/tools/RollBrush.h"

#include "ui/roll/commands/KeyMap.h"
#include "ui/roll/paint/RollIcons.h"
#include "ui/roll/pointer/RollCursors.h"
#include "ui/roll/pointer/RollHoverHints.h"
#include "ui/roll/tools/RollTool.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/view/RollViewport.h"

#include <limits>
#include <map>

using namespace velmora::ui;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace rollhovertest
{
namespace
{
// The modifiers are raw juce::ModifierKeys flags; 0 is a move with no key and no button down.
juce::MouseEvent moveEvent (juce::Component& c, juce::Point<float> pos, int mods = 0)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos, juce::ModifierKeys (mods), 0.0f,
                             0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now, pos, now, 1, false);
}

// Gives a straight note. Tests that need a bend add pitch points before storing it, and the
// store's addNote returns the id.
NoteData plainNote (int pitch, double start, double length)
{
    NoteData n;
    n.pitch = pitch;
    n.start = start;
    n.length = length;
    return n;
}
} // namespace

using HoverFixture = KnownViewFixture;

//==============================================================================
TEST_F (HoverFixture, CursorAndHintPerPlace)
{
    store.addNote (plainNote (60, 2.0, 2.0));
    auto bent = plainNote (64, 8.0, 2.0);
    // Point positions are fractions of the note's length, so the middle one lies at 8 + 0.5 * 2 =
    // beat 9, where the pitch point row aims.
    bent.pitchPoints = { point (0.0, 0.0), point (0.5, 0.0), point (1.0, 0.0) };
    store.addNote (bent);
    roll.getWorkingCopy().syncNotesFromStore();

    const auto& view = roll.getViewport();
    // pitchToY gives a row's top edge; half a row height more puts the pointer in the middle of
    // the row.
    const float rowY = roll.getViewport().pitchToY (60.0) + view.getRowHeight() * 0.5f;
    const float bentY = roll.getViewport().pitchToY (64.0) + view.getRowHeight() * 0.5f;
    // The Brush cursor is in the colour a stroke on the row under the pointer paints
    roll.getPainters().getCursors().setBrushCursorColour (roll.getTools().getBrush().brushColourForPitch (60));
    // The table below copies cursors, and these compare by handle, so the brush colour has to be
    // set before the table is built.
    const auto& cursors = roll.getPainters().getCursors();
    // The hints contain the shortcut's text, so it is read from the current key map and not
    // written out here.
    const auto key = getKeyBindingMap().getKeyText (KeyMap::toolPencil);

    struct Case
    {
        const char* place;
        RollTool tool;
        juce::Point<float> pos;
        juce::MouseCursor cursor;
        juce::String hint;
    };

    // The end edge row aims 1 px inside the note's end at beat 4, where the edge wins over the
    // body. Rows with an empty hint expect no text at all, so a hint left from an earlier row
    // would fail them.
    const Case cases[] = {
        { "empty canvas",
          RollTool::pencil,
          { view.beatToX (20.0), rowY },
          cursors.pencilCursor,
          RollHoverHints::pencilEmpty (key) },
        { "note body",
          RollTool::pencil,
          { view.beatToX (3.0), rowY },
          cursors.moveCursor,
          RollHoverHints::pencilNote ({}, key) },
        { "end edge",
          RollTool::pencil,
          { view.beatToX (4.0) - 1.0f, rowY },
          cursors.noteEdgeCursor (1, false),
          RollHoverHints::endEdge (true) },
        { "pitch point",
          RollTool::pencil,
          { view.beatToX (9.0), bentY },
          cursors.moveCursor,
          RollHoverHints::pencilPoint (key) },
        { "highlight, empty", RollTool::highlight, { view.beatToX (20.0), rowY }, cursors.highlightCursor, {} },
        { "cut", RollTool::cut, { view.beatToX (20.0), rowY }, cursors.cutCursor, {} },
        { "point tool", RollTool::point, { view.beatToX (20.0), rowY }, cursors.pointCursor, {} },
        { "brush, empty", RollTool::brush, { view.beatToX (20.0), rowY }, cursors.brushCursor, {} },
        { "brush, note", RollTool::brush, { view.beatToX (3.0), rowY }, cursors.moveCursor, {} },
        { "stamp, empty", RollTool::stamp, { view.beatToX (20.0), rowY }, cursors.stampCursor, {} },
        { "perform", RollTool::perform, { view.beatToX (20.0), rowY }, cursors.performCursor, {} },
        { "shape", RollTool::shape, { view.beatToX (20.0), rowY }, juce::MouseCursor::CrosshairCursor, {} },
    };

    for (const auto& c : cases)
    {
        // The cut, point and brush rows follow each other at one position, so the cursor must be
        // worked out anew even when the pointer has not moved.
        roll.getToolState().currentTool = c.tool;
        testsupport::treeMouseMove (roll, moveEvent (roll, c.pos));
        EXPECT_TRUE (roll.getMouseCursor() == c.cursor) << c.place;
        // The hint must reach both outlets, the drag hint and the status text, with the same
        // wording.
        EXPECT_EQ (roll.getHover().getDragHintText(), c.hint) << c.place;
        EXPECT_EQ (roll.getCommands().getReadouts().getStatusText(), c.hint) << c.place;
    }
}

TEST_F (HoverFixture, TheSelectionBoxesHandlesShowTheirCursorsAndHints)
{
    auto bent = plainNote (64, 8.0, 4.0);
    // The middle point is raised by 2, which gives the box around the points some height as well
    // as width.
    bent.pitchPoints = { point (0.0, 0.0), point (0.5, 2.0), point (1.0, 0.0) };
    const int id = store.addNote (bent);
    roll.getWorkingCopy().syncNotesFromStore();
    // Each entry pairs a note id with the index of one of its pitch points; all three points are
    // selected.
    roll.getSelection().setPoints ({ { id, 0 }, { id, 1 }, { id, 2 } });
    roll.getToolState().currentTool = RollTool::point;
    // The box appears on selection only with this setting on. It is switched off again at the end,
    // since the settings outlive the test.
    getAppSettings().setBool ("stretchBoxOnSelect", true, false);

    // Every handle the points box answers shows its own cursor and hint
    std::map<int, juce::Point<float>> found;
    const auto& boxes = roll.getPointerRouter().getSelectionBoxes();

    // Searches the area in steps of 2 px instead of computing where the handles are. A negative
    // answer means no handle, and emplace keeps the first place found for each one.
    for (float y = 150.0f; y < 450.0f; y += 2.0f)
        for (float x = 250.0f; x < 500.0f; x += 2.0f)
            if (const int handle = boxes.pointBoxHandleAt (x, y); handle >= 0)
                found.emplace (handle, juce::Point<float> { x, y });

    // Must stop the test here: found[] on a missing handle would insert the point (0, 0), and the
    // test would then hover there.
    ASSERT_TRUE (found.count (8) != 0 && found.count (0) != 0 && found.count (3) != 0);
    // Handle 8 moves the whole box, 0 is its top left corner and 3 a side edge. Corner and side
    // share one hint but differ in cursor.
    const struct
    {
        int handle;
        juce::MouseCursor cursor;
        juce::String hint;
    } cases[] = {
        { 8, juce::MouseCursor::DraggingHandCursor, RollHoverHints::pointBoxMove() },
        { 0, juce::MouseCursor::TopLeftCornerResizeCursor, RollHoverHints::pointBoxScale() },
        { 3, juce::MouseCursor::LeftRightResizeCursor, RollHoverHints::pointBoxScale() },
    };

    for (const auto& c : cases)
    {
        testsupport::treeMouseMove (roll, moveEvent (roll, found[c.handle]));
        EXPECT_TRUE (roll.getMouseCursor() == c.cursor) << c.handle;
        EXPECT_EQ (roll.getHover().getDragHintText(), c.hint) << c.handle;
    }

    // Without the selection the same place is plain canvas
    roll.getSelection().clearPoints();
    // Hovers the spot where the corner handle was, to show that the handle disappears along with
    // the selection.
    testsupport::treeMouseMove (roll, moveEvent (roll, found[0]));
    EXPECT_NE (roll.getHover().getDragHintText(), RollHoverHints::pointBoxScale());
    getAppSettings().setBool ("stretchBoxOnSelect", false, false);
}

TEST_F (HoverFixture, JoinedEdgesSplitAtTheirMiddle)
{
    // Both notes have the same pitch, and the first ends at 2 + 2 = beat 4, exactly where the
    // second starts, so their edges share one x.
    store.addNote (plainNote (60, 2.0, 2.0));
    store.addNote (plainNote (60, 4.0, 2.0));
    roll.getWorkingCopy().syncNotesFromStore();
    const auto& view = roll.getViewport();
    const float rowY = view.pitchToY (60.0) + view.getRowHeight() * 0.5f;
    const float join = view.beatToX (4.0);

    // One pixel left of the join picks the end of the first note, with the joined form of the edge
    // cursor.
    testsupport::treeMouseMove (roll, moveEvent (roll, { join - 1.0f, rowY }));
    EXPECT_TRUE (roll.getHover().marks().edgeJoinHovered);
    EXPECT_TRUE (roll.getHover().marks().endEdgeChosen);
    EXPECT_TRUE (roll.getMouseCursor() == roll.getPainters().getCursors().noteEdgeCursor (1, true));

    // One pixel right picks the start of the second note, so the choice changes at the join
    // itself.
    testsupport::treeMouseMove (roll, moveEvent (roll, { join + 1.0f, rowY }));
    EXPECT_FALSE (roll.getHover().marks().endEdgeChosen);
    EXPECT_EQ (roll.getHover().getDragHintText(), RollHoverHints::startEdge());
}

TEST_F (HoverFixture, CardShowsAfter500MsFadesIn150AndGoesOutsideItsAnchor)
{
    auto& hover = roll.getHover();
    const juce::Rectangle<float> anchor (0.0f, 0.0f, 20.0f, 20.0f);
    // Set at 1000, the card is due at 1500 and fully shown at 1650.
    hover.setHoverCard (anchor, "Title", "Body", "Tip", 1000.0);
    EXPECT_TRUE (hover.isCardTimerRunning());

    EXPECT_FALSE (hover.isCardVisible (1499.0));
    // A tick before the card is due returns false, while ticks during the fade and at its end
    // return true.
    EXPECT_FALSE (hover.tickCard (1499.0));
    EXPECT_TRUE (hover.isCardVisible (1500.0));
    // 75 of the 150 ms fade have passed, so the opacity is 0.5.
    EXPECT_NEAR (hover.getCardOpacity (1575.0), 0.5f, 0.01f);
    EXPECT_TRUE (hover.tickCard (1575.0));

    // A restart at 1400 would move the time to 1900. Changing only the anchor must keep 1500, or a
    // card would never show while its control moves.
    hover.setHoverCard (anchor.translated (1.0f, 0.0f), "Title", "Body", "Tip", 1400.0);
    EXPECT_DOUBLE_EQ (hover.getCard().showAtMs, 1500.0) << "the same texts keep the card's time";
    // One changed text is enough to restart the wait: 1600 + 500 = 2100.
    hover.setHoverCard (anchor, "Other", "Body", "Tip", 1600.0);
    EXPECT_DOUBLE_EQ (hover.getCard().showAtMs, 2100.0) << "new texts restart it";

    // 2250 is 2100 plus the 150 ms fade, so this is the last tick the card needs.
    EXPECT_TRUE (hover.tickCard (2250.0));
    EXPECT_FALSE (hover.isCardTimerRunning()) << "the timer stops once the card is fully shown";

    // The point is inside the 20 by 20 anchor. The next move, to (300, 300), is outside it and
    // drops the card.
    testsupport::treeMouseMove (roll, moveEvent (roll, { 10.0f, 10.0f }));
    EXPECT_TRUE (hover.hasCard()) << "inside the anchor the card stays";
    testsupport::treeMouseMove (roll, moveEvent (roll, { 300.0f, 300.0f }));
    EXPECT_FALSE (hover.hasCard());
}

TEST_F (HoverFixture, NonFinitePositionsDoNotCrash)
{
    // A note in the store gives the hit tests something to compare the NaN and infinite positions
    // with.
    store.addNote (plainNote (60, 2.0, 2.0));
    roll.getWorkingCopy().syncNotesFromStore();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    // Runs each of the eight tool values with three positions and four modifier states, 96 moves
    // in all.
    for (int tool = 0; tool <= 7; ++tool)
    {
        roll.getToolState().currentTool = (RollTool) tool;
        for (auto pos :
             { juce::Point<float> (nan, nan), juce::Point<float> (inf, -inf), juce::Point<float> (-inf, 5.0f) })
            for (int mods : { 0, (int) juce::ModifierKeys::altModifier, (int) juce::ModifierKeys::ctrlModifier,
                              (int) juce::ModifierKeys::shiftModifier })
                testsupport::treeMouseMove (roll, moveEvent (roll, pos, mods));
    }

    // A NaN stored as the dot's position would still be there after the moves, so the value must
    // have stayed finite.
    EXPECT_TRUE (std::isfinite (roll.getHover().marks().cursorDotX));
}

//==============================================================================
TEST (RollCursorArt, StretchHighlightLightensOnlyDimColours)
{
    // A bright colour comes back unchanged; only a dim one is lifted.
    EXPECT_EQ (RollCursorArt::stretchHighlightColour (0xffffff00u), 0xffffff00u);
    const auto lifted = juce::Colour (RollCursorArt::stretchHighlightColour (0x80000080u));
    EXPECT_EQ (lifted.getAlpha(), 0x80);
    // Each channel keeps 0.625 of its distance to white: red goes from 0 to 95 and blue from 128
    // to 175, both cut to whole numbers. Alpha is not changed.
    EXPECT_EQ (lifted.getRed(), (int) (255 - 255 * 0.625));
    EXPECT_EQ (lifted.getBlue(), (int) (255 - (255 - 128) * 0.625));

    // The first argument picks the lit half: 1 right, -1 left, 0 neither. In the 48 px picture x
    // 36 lies in the middle of the right half and x 12 in the middle of the left.
    const auto plain = RollCursorArt::makeStretchCursorImage (0, 0xffff0000u);
    const auto right = RollCursorArt::makeStretchCursorImage (1, 0xffff0000u);
    const auto left = RollCursorArt::makeStretchCursorImage (-1, 0xffff0000u);
    EXPECT_EQ (plain.getWidth(), 48);
    EXPECT_NE (plain.getPixelAt (36, 24).getRed(), 255) << "side 0 lights no half";
    EXPECT_EQ (right.getPixelAt (36, 24), juce::Colour (0xffff0000u));
    EXPECT_EQ (left.getPixelAt (12, 24), juce::Colour (0xffff0000u));
    EXPECT_NE (left.getPixelAt (36, 24), juce::Colour (0xffff0000u));
}

TEST (RollCursorArt, BrushKeepsItsColourButPaintsOpaqueBristles)
{
    RollCursors cursors;
    cursors.setBrushCursorColour (0x4000ff00u);
    // The colour is reported with its alpha of 0x40 as it was set, while the picture draws the
    // bristles at full alpha, so a faint stroke colour still gives a visible cursor.
    EXPECT_EQ (cursors.getBrushCursorColour(), 0x4000ff00u);
    const auto image = RollCursorArt::brushImage (0x4000ff00u);
    EXPECT_EQ (image.getPixelAt (10, 38).getAlpha(), 255);
    EXPECT_EQ (image.getPixelAt (10, 38).getGreen(), 255);
}

TEST (RollCursorArt, SpeakerWithoutSoundDrawsNoWaves)
{
    const auto off = RollCursorArt::speakerImage (false, 0xffff0000u);
    const auto on = RollCursorArt::speakerImage (true, 0xffff0000u);
    // A point on the outer wave, right of the speaker
    EXPECT_EQ (off.getPixelAt (2 * 20, 2 * 12).getAlpha(), 0);
    // Both samples read pixel (40, 24), which is point (20, 12) doubled. The only difference
    // between the two pictures is the sound flag.
    EXPECT_GT (on.getPixelAt (2 * 20, 2 * 12).getAlpha(), 0);
}

TEST (RollCursorArt, ThemeRebuildOnlyOnANewNoteColourAndHandHotspot)
{
    RollCursors cursors;
    cursors.build (0xff52ba63u, 0xff00ff00u, RollIcons::makeHandPicture());
    // The count is read after build and then compared with itself, so it does not matter whether
    // build adds to it.
    const int built = cursors.themeRebuilds;
    // The copy shares the original's handle, so comparing it later shows whether the cursor was
    // made again.
    const auto point = cursors.pointCursor;
    // The same colour returns false and leaves the count alone; only a different one rebuilds.
    EXPECT_FALSE (cursors.rebuildThemeCursors (0xff52ba63u));
    EXPECT_EQ (cursors.themeRebuilds, built);
    EXPECT_TRUE (cursors.rebuildThemeCursors (0xff123456u));
    EXPECT_EQ (cursors.getPencilCursorColour(), 0xff123456u);
    EXPECT_TRUE (cursors.pointCursor == point) << "untinted cursors stay";

    juce::Point<int> hot;
    RollCursorArt::makeHandCursor (RollIcons::makeHandPicture(), &hot);
    EXPECT_EQ (hot, juce::Point<int> (9, 2));
    // Without a picture the hand still gets a hotspot, at (6, 2) instead of (9, 2).
    RollCursorArt::makeHandCursor ({}, &hot);
    EXPECT_EQ (hot, juce::Point<int> (6, 2));
}

TEST (RollIcons, PencilDocumentAndDrawables)
{
    RollIcons icons;
    icons.build (0xff0a0f1au);
    EXPECT_EQ (icons.pencilIcon.getWidth(), 48);
    for (int tool = 0; tool < 7; ++tool)
        EXPECT_NE (icons.toolDrawable (tool), nullptr) << tool;
    EXPECT_EQ (icons.dropIcon.getWidth(), 48);
    EXPECT_EQ (icons.cameraIcon.getWidth(), 32);
    EXPECT_EQ (icons.stampIcon.getWidth(), 49);
    EXPECT_EQ (icons.stampIcon.getHeight(), 55);

    RollIcons broken;
    // Unclosed SVG text must not stop the build: the pencil icon comes out 64 px wide instead of
    // 48, and toolDrawable returns null, which its callers have to expect.
    broken.build (0xff0a0f1au, "<svg not closed");
    EXPECT_EQ (broken.pencilIcon.getWidth(), 64);
    EXPECT_EQ (broken.toolDrawable (0), nullptr);
}

TEST (RollHoverHints, VariantsFollowTheirState)
{
    // A default context has no shortcut text, so the brackets in front of the Cut hint are empty.
    RollHoverHints::ToolContext none;
    EXPECT_EQ (RollHoverHints::toolIcon (6, none), "Perform  |  Play then click+drag to record sliding pitch");
    EXPECT_TRUE (RollHoverHints::toolIcon (3, none).startsWith ("() Cut"));
    EXPECT_EQ (RollHoverHints::quickAction (9, false),
               "Extensions  |  Click: your starred extensions and the Extension Library");
    // With false as the second argument the hint ends by asking for a selection first.
    EXPECT_TRUE (RollHoverHints::quickAction (4, false).endsWith ("  |  (Select notes first)"));
    EXPECT_EQ (RollHoverHints::toolSettingsChip (4), "Chop settings");
    // An index as far out as 42 still gets a text, the one for Quantize.
    EXPECT_EQ (RollHoverHints::toolSettingsChip (42), "Quantize settings");
    EXPECT_EQ (RollHoverHints::flipButton (0, 1, true), "Flip Vertical  |  Mirror pitch (up/down)");
    // 0.555 is shown as 56%, so the share is rounded and not cut off at 55.
    EXPECT_EQ (RollHoverHints::grooveButton (true, 0.555, {}), "Groove  |  swing 56%  -  click to change or remove");
    EXPECT_EQ (RollHoverHints::scalePill (true, false), "Scale Highlight  (On)  |  Click to configure");
}
} // namespace rollhovertest
