#include "support/RollContextFixture.h"

#include "model/notes/NoteEdits.h"
#include "ui/roll/RollCursors.h"
#include "ui/roll/RollExpressionPanel.h"
#include "ui/roll/RollHover.h"
#include "ui/roll/RollNoteLanes.h"
#include "ui/roll/RollPanelHover.h"

using namespace velmora::ui;

namespace
{
/** The panel's ruler at y 420..440 and its body at y 440..600 under a note area that ends at y 400; one stem. */
struct RecordingPanelHoverCanvas : RollPanelHoverCanvas
{
    juce::Rectangle<float> hoverLaneRulerBounds() const override { return { 40.0f, 420.0f, 1000.0f, 20.0f }; }
    juce::Rectangle<float> hoverPanelBodyBounds() const override { return { 40.0f, 440.0f, 1000.0f, 160.0f }; }
    int hoverVelocityStemAt (float x, float) const override { return std::abs (x - 100.0f) < 4.0f ? stemNote : -1; }

    int stemNote = -1;
};

class RollPanelHoverContextTest : public velmora::test::RollContextFixture
{
protected:
    void SetUp() override
    {
        RollContextFixture::SetUp();
        viewport.setDockHeight (142);
        viewport.setDockSlide (1.0f);
        ASSERT_FLOAT_EQ (viewport.getNoteArea().getBottom(), 400.0f);

        // Beats 0..8 (x 40..290) with a pressure curve from 0.45 to 1.0
        NoteData n;
        n.pitch = 60;
        n.length = 8.0;
        rollnotelanes::curveOf (n, 1) = { { 0.0, 0.45 }, { 1.0, 1.0 } };
        noteId = store.addNote (n);
        document.syncNotesFromStore();
        selection.setPrimaryId (noteId);
        canvas.stemNote = noteId;
        panel.setOpen (true);
    }

    bool hoverAt (float x, float y) { return panelHover.hover (eventAt ({ x, y }, {})); }
    const juce::String& hint() const { return pointerHover.getDragHintText(); }

    int noteId = -1;
    RollHover pointerHover;
    RollExpressionPanel panel;
    RollCursors cursors;
    RecordingPanelHoverCanvas canvas;
    RollPanelHover panelHover { context, pointerHover, panel, cursors, canvas };
};
} // namespace

// In the value area the hover marks the point or the stem under the pointer for the lane views and explains
// the point, the segment or the area; above the panel, or while it is collapsed, it hands on
TEST_F (RollPanelHoverContextTest, TheValueAreaMarksWhatLiesUnderThePointer)
{
    panel.showNoteLane (1);

    // The curve's first point: x 40, value 0.45 halfway up the body
    EXPECT_TRUE (hoverAt (42.0f, 522.0f));
    EXPECT_EQ (panel.getLaneHover().notePointNoteId, noteId);
    EXPECT_EQ (panel.getLaneHover().notePointIndex, 0);
    EXPECT_EQ (hint(), RollPanelHover::pointHint());
    const int cursorsSet = services.cursorChanges;
    EXPECT_GE (cursorsSet, 1);

    // Halfway along the curve, off its points, the segment
    EXPECT_TRUE (hoverAt (165.0f, 481.0f));
    EXPECT_EQ (panel.getLaneHover(), RollLaneHover {});
    EXPECT_EQ (hint(), RollPanelHover::segmentHint (false));

    // Away from the curve, the area's own line
    EXPECT_TRUE (hoverAt (700.0f, 590.0f));
    EXPECT_EQ (hint(), RollPanelHover::bodyHint (1, true, 0, 0, "B"));
    EXPECT_GT (services.cursorChanges, cursorsSet);

    // The velocity tab marks the stem the canvas finds
    panel.showNoteLane (0);
    EXPECT_TRUE (hoverAt (101.0f, 560.0f));
    EXPECT_EQ (panel.getLaneHover().velocityNoteId, noteId);
    EXPECT_TRUE (hoverAt (500.0f, 560.0f));
    EXPECT_EQ (panel.getLaneHover().velocityNoteId, -1);

    // The ruler explains the paste cursor on a note lane with a focused note
    panel.showNoteLane (2);
    EXPECT_TRUE (hoverAt (300.0f, 430.0f));
    EXPECT_EQ (hint(), RollPanelHover::rulerHint());

    const auto before = hint();
    EXPECT_FALSE (hoverAt (300.0f, 300.0f));
    panel.setOpen (false);
    EXPECT_FALSE (hoverAt (42.0f, 522.0f));
    EXPECT_EQ (hint(), before);
}
