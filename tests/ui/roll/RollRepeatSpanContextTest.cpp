#include "model/notes/NoteEdits.h"
#include "support/RollContextFixture.h"
#include "ui/roll/RollGesture.h"
#include "ui/roll/RollRepeatSpan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace velmora::test
{
namespace
{
/** The repeat span's side of a canvas that only counts the ghost notes it is asked to paint. */
struct RecordingRepeatSpanCanvas : RollRepeatSpanCanvas
{
    // Starts pile up over successive paints and are not cleared. The first paint has no copies
    // pending, so the list checked later holds the second paint's ghosts alone.
    void repeatSpanDrawNote (juce::Graphics&, const NoteData& note, bool selected) override
    {
        ghostStarts.push_back (note.start);
        // Stays true once any ghost was drawn as selected.
        anySelected = anySelected || selected;
    }

    void repeatSpanTutorialAction (const juce::String& action) override { actions.add (action); }

    std::vector<double> ghostStarts;
    bool anySelected = false;
    juce::StringArray actions;
};

class RollRepeatSpanContextTest : public RollContextFixture
{
protected:
    // Writes to the store alone; the test calls syncNotesFromStore once all its notes are in.
    int addNote (int pitch, double start, double length)
    {
        NoteData n;
        n.pitch = pitch;
        n.start = start;
        n.length = length;
        return store.addNote (n);
    }

    // Keeps the press point apart from the current one, which a drag needs to measure its travel;
    // the event counts as dragged only when the two differ.
    juce::MouseEvent eventFrom (juce::Point<float> down, juce::Point<float> now, juce::ModifierKeys mods)
    {
        const auto time = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), now, mods, 0.0f, 0.0f, 0.0f, 0.0f,
                                 0.0f, &surface, &surface, time, down, time, 1, down != now);
    }

    // Needed for more than the picture: the span's range and button rectangle are read after it.
    void paint()
    {
        juce::Image image (juce::Image::ARGB, 1040, 600, true);
        juce::Graphics g (image);
        span.drawRepeatSpan (g);
    }

    RollGesture gesture;
    RecordingRepeatSpanCanvas canvasSide;
    // Built from gesture and canvasSide, so it has to follow them.
    RollRepeatSpan span { context, gesture, canvasSide };
};

TEST_F (RollRepeatSpanContextTest, DraggingTheDuplicateButtonRepeatsTheSelectedNotesInOneUndoStep)
{
    snapping.setGridDivision (3, false, false);
    const int a = addNote (60, 0.0, 2.0);
    const int b = addNote (64, 2.0, 2.0);
    // Lies inside the span's beats but is not selected, so it must be neither ghosted nor copied.
    const int other = addNote (67, 0.0, 1.0);
    document.syncNotesFromStore();
    selection.setNoteIds ({ a, b });

    // The rows of the notes in view: the painted span stands on them and gives its button a place
    viewport.setScrollRow (127.0f - 70.0f);
    // Higher pitches have smaller y, so 64 is held against the top edge and 60 against the bottom.
    ASSERT_GT (viewport.pitchToY (64.0), 0.0f);
    ASSERT_LT (viewport.pitchToY (60.0), 560.0f);
    paint();
    EXPECT_DOUBLE_EQ (span.repeatSpanStart, 0.0);
    EXPECT_DOUBLE_EQ (span.repeatSpanEnd, 4.0);
    ASSERT_FALSE (span.repeatSpanDuplicateRect.isEmpty());
    const auto button = span.repeatSpanDuplicateRect.getCentre();
    EXPECT_EQ (span.repeatSpanPartAt (button), 3);

    // Two span widths to the right: two copies pending, drawn as ghosts of the span's notes
    const auto left = juce::ModifierKeys::leftButtonModifier;
    ASSERT_TRUE (span.pressRepeatSpan (eventFrom (button, button, left)));
    // The span covers beats 0 to 4, so two widths are 8 beats, turned into pixels at the current
    // zoom.
    const auto to = button.translated (2.0f * 4.0f * viewport.getPixelsPerBeat(), 0.0f);
    ASSERT_TRUE (span.dragRepeatSpan (eventFrom (button, to, left)));
    EXPECT_EQ (gesture.repeatSpanDrag().pendingCopies, 2);
    paint();
    std::sort (canvasSide.ghostStarts.begin(), canvasSide.ghostStarts.end());
    // The notes at 0 and 2 shifted by 4 and by 8 beats; sorting makes the painting order
    // irrelevant.
    EXPECT_EQ (canvasSide.ghostStarts, (std::vector<double> { 4.0, 6.0, 8.0, 10.0 }));
    EXPECT_FALSE (canvasSide.anySelected);
    EXPECT_EQ (NoteEdits::noteCount (store), 3) << "nothing is written while dragging";

    ASSERT_TRUE (span.releaseRepeatSpan (eventFrom (button, to, {})));
    // Both copies share one undo state, and adding the three notes beforehand left none.
    EXPECT_EQ (store.getNumUndoStates(), 1);
    EXPECT_TRUE (canvasSide.actions.contains ("repeat"));

    std::vector<std::pair<int, double>> shapes;

    for (const auto& n : store.copyNotes())
        if (n.id != other)
            shapes.emplace_back (n.pitch, n.start);

    // Orders by start, then pitch, so the comparison does not depend on the store's own order.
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

    for (const int id : selection.getNoteIds())
        EXPECT_GE (NoteEdits::findNote (store, id)->start, 8.0);

    // The span has moved without another paint: the last copy's notes start at 8 and 10, and the
    // second ends at 12.
    EXPECT_DOUBLE_EQ (span.repeatSpanStart, 8.0);
    EXPECT_DOUBLE_EQ (span.repeatSpanEnd, 12.0);

    store.undo();
    // Four copied notes go at once, from seven back to three.
    EXPECT_EQ (NoteEdits::noteCount (store), 3);
}

} // namespace
} // namespace velmora::test
