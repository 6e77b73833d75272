/*
 * Plays one complete drag of the repeat span's duplicate button, from the first paint to the undo.
 * Painting works out the span and the place of its button, so it has to come before the press. The
 * drag then counts the pending copies in the shared gesture, a second paint shows them as ghosts,
 * and the release writes them to the store as one undo step. The ghosts are checked pixel by pixel
 * against what the note painter draws for the same notes.
 */
#include "model/notes/sequence/NoteEdits.h"
#include "support/RollContextFixture.h"
#include "ui/roll/document/RollRepeatSpan.h"
#include "ui/roll/paint/RollNotePainter.h"
#include "ui/roll/paint/RollNotePictures.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/pointer/RollHover.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace velmora::test
{
namespace
{
class RollRepeatSpanContextTest : public RollContextFixture
{
protected:
    int addNote (int pitch, double start, double length)
    {
        NoteData n;
        n.pitch = pitch;
        n.start = start;
        n.length = length;
        return store.addNote (n);
    }

    // The last argument marks the event as dragged when the two points differ, so a press passes
    // the same point twice. Both times are equal and the click count is 1.
    juce::MouseEvent eventFrom (juce::Point<float> down, juce::Point<float> now, juce::ModifierKeys mods)
    {
        const auto time = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), now, mods, 0.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, &surface, &surface, time, down, time, 1, down != now);
    }

    juce::Image paint()
    {
        // The image starts fully transparent, so any pixel with alpha was drawn by the span.
        // Painting also updates the span's start, end and button rectangle.
        juce::Image image (juce::Image::ARGB, 1040, 600, true);
        juce::Graphics g (image);
        span.drawRepeatSpan (g);
        return image;
    }

    /** The middle of a note's bar (a quarter beat in from each end, the middle third of its row). */
    juce::Rectangle<int> barMiddle (int pitch, double start, double length) const
    {
        // For a note at 4.0 with length 2.0 this covers beats 4.25 to 5.75. The inset leaves out
        // the bar's ends and the neighbouring rows, and the result is rounded outwards to whole
        // pixels.
        const auto top = viewport.pitchToY (pitch), row = viewport.getRowHeight();
        return juce::Rectangle<float>::leftTopRightBottom (viewport.beatToX (start + 0.25), top + row / 3.0f,
                                                           viewport.beatToX (start + length - 0.25),
                                                           top + row * 2.0f / 3.0f)
            .getSmallestIntegerContainer();
    }

    /** The ghost the roll's note painter makes of a note moved to start: drawn in the span's 40% layer. */
    juce::Image ghostOf (int id, double start, bool selected)
    {
        juce::Image image (juce::Image::ARGB, 1040, 600, true);
        juce::Graphics g (image);
        // A copy is moved, so the working note keeps its start. The id must exist in the working
        // copy, as the result is dereferenced unchecked.
        auto copy = *document.findWorkingNote (id);
        copy.start = start;
        g.reduceClipRegion (viewport.getNoteArea().getSmallestIntegerContainer());
        // The 40% is applied to the finished note as a whole, and the layer has to be ended before
        // the pixels are read.
        g.beginTransparencyLayer (0.4f);
        painter.drawNote (g, copy, selected);
        g.endTransparencyLayer();
        return image;
    }

    // Demands exact equality. JUCE answers transparent black for a pixel outside an image, so an
    // area beyond both images, or an empty one, counts as the same.
    static bool samePixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
    {
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                    return false;

        return true;
    }

    // An area outside the image counts as blank too, for the same reason, which is why the places
    // checked must lie in view.
    static bool blank (const juce::Image& image, juce::Rectangle<int> area)
    {
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (image.getPixelAt (x, y).getAlpha() != 0)
                    return false;

        return true;
    }

    RollGesture gesture;
    RollHover hover;
    RollNotePictures pictures;
    PlainNotePaintCanvas paintSide;
    // The painter reads the same gesture and hover that the span works with, so both are declared
    // before these two.
    RollNotePainter painter { context, RollGestureQueries (gesture), hover, pictures, paintSide };
    RollRepeatSpan span { context, gesture, painter, hover };
};

TEST_F (RollRepeatSpanContextTest, DraggingTheDuplicateButtonRepeatsTheSelectedNotesInOneUndoStep)
{
    snapping.setGridDivision (3, false, false);
    const int a = addNote (60, 0.0, 2.0);
    const int b = addNote (64, 2.0, 2.0);
    // Stays unselected. It must neither widen the span nor be copied.
    const int other = addNote (67, 0.0, 1.0);
    document.syncNotesFromStore();
    selection.setNoteIds ({ a, b });

    // The rows of the notes in view: the painted span stands on them and gives its button a place
    viewport.setScrollRow (127.0f - 70.0f);
    // Both rows have to lie inside the image, or the pixel checks further down would be looking at
    // nothing.
    ASSERT_GT (viewport.pitchToY (64.0), 0.0f);
    ASSERT_LT (viewport.pitchToY (60.0), 560.0f);
    paint();
    // The span runs from the earliest start of the selected notes to their latest end: 0.0 to 2.0
    // + 2.0 = 4.0.
    EXPECT_DOUBLE_EQ (span.repeatSpanStart, 0.0);
    EXPECT_DOUBLE_EQ (span.repeatSpanEnd, 4.0);
    ASSERT_FALSE (span.repeatSpanDuplicateRect.isEmpty());
    const auto button = span.repeatSpanDuplicateRect.getCentre();
    EXPECT_EQ (span.repeatSpanPartAt (button), 3);

    // Two span widths to the right: two copies pending, drawn as ghosts of the span's notes
    const auto left = juce::ModifierKeys::leftButtonModifier;
    ASSERT_TRUE (span.pressRepeatSpan (eventFrom (button, button, left)));
    // The pointer travels 2 x 4 beats from where it was pressed, and each full span width of 4
    // beats adds one copy.
    const auto to = button.translated (2.0f * 4.0f * viewport.getPixelsPerBeat(), 0.0f);
    ASSERT_TRUE (span.dragRepeatSpan (eventFrom (button, to, left)));
    EXPECT_EQ (gesture.repeatSpanDrag().pendingCopies, 2);
    const auto dragged = paint();

    // The ghosts are the note painter's unselected notes at starts 4, 6, 8 and 10, and nothing else
    const std::vector<std::pair<int, double>> ghosts { { a, 4.0 }, { b, 6.0 }, { a, 8.0 }, { b, 10.0 } };

    for (const auto& [id, start] : ghosts)
    {
        const auto& note = *document.findWorkingNote (id);
        const auto middle = barMiddle (note.pitch, start, note.length);
        // Has to come first: two blank areas would pass the comparison below without any ghost
        // being there.
        ASSERT_FALSE (blank (dragged, middle)) << "a ghost at " << start;
        EXPECT_TRUE (samePixels (dragged, ghostOf (id, start, false), middle)) << "an unselected ghost at " << start;
        // Shows that the two looks differ at this place, so the match above really tells an
        // unselected ghost from a selected one.
        EXPECT_FALSE (samePixels (dragged, ghostOf (id, start, true), middle)) << "not a selected one at " << start;
    }

    // Places a wrong result would fill: the two pitches swapped, a third copy at 12.0, and the
    // unselected note's pitch at 4.0.
    for (const auto& [pitch, start] : std::vector<std::pair<int, double>> { { 64, 4.0 },
                                                                            { 60, 6.0 },
                                                                            { 64, 8.0 },
                                                                            { 60, 10.0 },
                                                                            { 60, 12.0 },
                                                                            { 64, 12.0 },
                                                                            { 67, 4.0 } })
        EXPECT_TRUE (blank (dragged, barMiddle (pitch, start, 2.0))) << "no ghost at " << pitch << ", " << start;

    EXPECT_EQ (NoteEdits::noteCount (store), 3) << "nothing is written while dragging";

    ASSERT_TRUE (span.releaseRepeatSpan (eventFrom (button, to, {})));
    // The notes were added without undo states of their own, so the one counted here belongs to
    // the repeat.
    EXPECT_EQ (store.getNumUndoStates(), 1);
    EXPECT_TRUE (services.tutorialActions.contains ("repeat"));

    std::vector<std::pair<int, double>> shapes;

    for (const auto& n : store.copyNotes())
        if (n.id != other)
            shapes.emplace_back (n.pitch, n.start);

    // Sorted by start and then pitch, so that the order in which the store keeps its notes does
    // not matter. Two originals and two copies of each make six shapes.
    std::sort (shapes.begin(), shapes.end(),
               [] (const auto& x, const auto& y)
               { return x.second < y.second || (x.second == y.second && x.first < y.first); });
    EXPECT_EQ (shapes, (std::vector<std::pair<int, double>> { { 60, 0.0 },
                                                              { 64, 2.0 },
                                                              { 60, 4.0 },
                                                              { 64, 6.0 },
                                                              { 60, 8.0 },
                                                              { 64, 10.0 } }));

    // The selection and the span move onto the last copy
    ASSERT_EQ (selection.getNoteIds().size(), 2u);

    // The last copy holds the notes at 8.0 and 10.0, while the first copy ends at 8.0 and its
    // notes start at 4.0 and 6.0.
    for (const int id : selection.getNoteIds())
        EXPECT_GE (NoteEdits::findNote (store, id)->start, 8.0);

    // Two span widths on from the start: 0.0 + 2 x 4.0 = 8.0, with the width of 4.0 kept.
    EXPECT_DOUBLE_EQ (span.repeatSpanStart, 8.0);
    EXPECT_DOUBLE_EQ (span.repeatSpanEnd, 12.0);

    // One undo takes all four new notes away again.
    store.undo();
    EXPECT_EQ (NoteEdits::noteCount (store), 3);
}

} // namespace
} // namespace velmora::test
