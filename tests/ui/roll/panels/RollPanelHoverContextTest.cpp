#include "support/PianoRollTestSupport.h"

#include "model/notes/sequence/NoteEdits.h"
#include "ui/roll/canvas/PianoRollEditorPainters.h"
#include "ui/roll/canvas/RollCanvasLayout.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/expression/RollExpressionPanel.h"
#include "ui/roll/expression/RollExpressionPanelPainter.h"
#include "ui/roll/lanes/RollNoteLanes.h"
#include "ui/roll/panels/RollPanelHover.h"
#include "ui/roll/pointer/RollCursors.h"
#include "ui/roll/pointer/RollHover.h"
#include "ui/roll/view/RollHitTest.h"

using namespace velmora::ui;

namespace
{
/** A hover over the roll's own panel, ruler strip, body and velocity stems; one note at beats 0..8. */
class RollPanelHoverContextTest : public PianoRollFixture
{
protected:
    void SetUp() override
    {
        PianoRollFixture::SetUp();
        roll.getViewport().setDockHeight (142);
        roll.getViewport().setDockSlide (1.0f);

        // Beats 0..8 with a pressure curve from 0.45 to 1.0
        NoteData n;
        n.pitch = 60;
        n.length = 8.0;
        rollnotelanes::curveOf (n, 1) = { { 0.0, 0.45 }, { 1.0, 1.0 } };
        noteId = store.addNote (n);
        roll.getWorkingCopy().syncNotesFromStore();
        roll.getSelection().setPrimaryId (noteId);
        panel().setOpen (true);
    }

    RollExpressionPanel& panel() { return roll.getExpressionPanel(); }
    const RollCursors& cursors() { return roll.getPainters().getCursors(); }
    juce::Rectangle<float> body() { return roll.getPaintPass().getExpressionPanelPainter().getBodyBounds(); }
    juce::Rectangle<float> ruler() const { return roll.getLayout().getLaneRulerBounds(); }
    float xOf (double beat) const { return roll.getViewport().beatToX (beat); }
    /** The height in the body of a lane value (0 at its bottom, 1 at its top). */
    float yOf (double value) { return body().getBottom() - (float) value * body().getHeight(); }

    bool hoverAt (float x, float y)
    {
        const auto now = juce::Time::getCurrentTime();
        const juce::Point<float> p { x, y };
        return panelHover.hover (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, {}, 0.0f, 0.0f,
                                                   0.0f, 0.0f, 0.0f, &roll, &roll, now, p, now, 1, false));
    }
    const juce::String& hint() { return roll.getHover().getDragHintText(); }

    int noteId = -1;
    RollPanelHover panelHover { roll.getContext(),         roll.getHover(),
                                roll.getExpressionPanel(), roll.getPainters().getCursors(),
                                roll.getLayout(),          roll.getPaintPass().getExpressionPanelPainter(),
                                roll.getHitTest() };
};
} // namespace

// In the value area the hover marks the point or the stem under the pointer for the lane views and explains
// the point, the segment or the area; above the panel, or while it is collapsed, it hands on
TEST_F (RollPanelHoverContextTest, TheValueAreaMarksWhatLiesUnderThePointer)
{
    panel().showNoteLane (1);
    ASSERT_GT (body().getHeight(), 100.0f);
    ASSERT_LT (ruler().getBottom(), body().getY() + 1.0f);

    // The curve's first point: its start, value 0.45 a little under halfway up the body
    EXPECT_TRUE (hoverAt (xOf (0.0) + 2.0f, yOf (0.45) - 6.0f));
    EXPECT_EQ (panel().getLaneHover().notePointNoteId, noteId);
    EXPECT_EQ (panel().getLaneHover().notePointIndex, 0);
    EXPECT_EQ (hint(), RollPanelHover::pointHint());
    EXPECT_EQ (roll.getMouseCursor(), cursors().moveCursor);

    // Halfway along the curve, off its points, the segment
    EXPECT_TRUE (hoverAt (xOf (4.0), yOf (0.725) - 3.0f));
    EXPECT_EQ (panel().getLaneHover(), RollLaneHover {});
    EXPECT_EQ (hint(), RollPanelHover::segmentHint (false));

    // Away from the curve, the area's own line
    EXPECT_TRUE (hoverAt (xOf (21.0), body().getBottom() - 10.0f));
    EXPECT_EQ (hint(), RollPanelHover::bodyHint (1, true, 0, 0, "B"));
    EXPECT_EQ (roll.getMouseCursor(), cursors().pencilCursor);

    // The velocity tab marks the stem the roll's hit test finds
    panel().showNoteLane (0);
    std::optional<float> stemY;
    for (float y = body().getY(); y < body().getBottom() && ! stemY; y += 1.0f)
        if (roll.getHitTest().velocityStemAt (xOf (0.0) + 1.0f, y) == noteId)
            stemY = y;

    ASSERT_TRUE (stemY.has_value());
    EXPECT_TRUE (hoverAt (xOf (0.0) + 1.0f, *stemY));
    EXPECT_EQ (panel().getLaneHover().velocityNoteId, noteId);
    EXPECT_TRUE (hoverAt (xOf (14.0), *stemY));
    EXPECT_EQ (panel().getLaneHover().velocityNoteId, -1);

    // The ruler explains the paste cursor on a note lane with a focused note
    panel().showNoteLane (2);
    EXPECT_TRUE (hoverAt (xOf (8.0), ruler().getCentreY()));
    EXPECT_EQ (hint(), RollPanelHover::rulerHint());

    const auto before = hint();
    EXPECT_FALSE (hoverAt (xOf (8.0), roll.getViewport().getNoteArea().getBottom() - 100.0f));
    panel().setOpen (false);
    EXPECT_FALSE (hoverAt (xOf (0.0) + 2.0f, yOf (0.45) - 6.0f));
    EXPECT_EQ (hint(), before);
}
