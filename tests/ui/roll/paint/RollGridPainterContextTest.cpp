#include "support/PianoRollTestSupport.h"
#include "support/RollContextFixture.h"
#include "ui/roll/design/RollThemeLook.h"
#include "ui/roll/paint/RollGridPainter.h"
#include "ui/roll/paint/RollNotePainter.h"
#include "ui/roll/paint/RollNotePictures.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/pointer/RollHover.h"
#include "ui/roll/view/RollViewMoves.h"

#include <gtest/gtest.h>

namespace velmora::test
{
namespace
{
/** A grid painter on the fixture's context: its own note painter (for the paint settings) and theme look. */
class RollGridPainterContextTest : public RollContextFixture
{
protected:
    void SetUp() override
    {
        RollContextFixture::SetUp();
        themeLook.refreshThemeMetric();
    }

    juce::Image paintBody (const RollGridPainter& painter) const
    {
        juce::Image image (juce::Image::ARGB, 1040, 600, true);
        juce::Graphics g (image);
        painter.drawGridBody (g);
        return image;
    }

    RollGesture gesture;
    RollHover hover;
    RollNotePictures pictures;
    PlainNotePaintCanvas canvasSide;
    RollNotePainter notePainter { context, RollGestureQueries (gesture), hover, pictures, canvasSide };
    RollThemeLook themeLook { context };
    RollGridPainter grid { context, notePainter, themeLook };
};
} // namespace

TEST_F (RollGridPainterContextTest, PaintsTheCanvassGridFromTheContextsViewWithoutACanvas)
{
    // The canvas over an empty pattern of its own, showing the fixture's view
    NoteSequence canvasStore;
    PianoRollEditor roll (canvasStore);
    roll.setBounds (0, 0, 1040, 600);
    roll.getViewMoves().setViewport (viewport);
    ASSERT_EQ (roll.getViewport().getCanvasWidth(), 1040);

    const auto image = paintBody (grid);
    juce::Image canvasImage (juce::Image::ARGB, 1040, 600, true);
    {
        juce::Graphics g (canvasImage);
        roll.getPaintPass().getGrid().drawGridBody (g);
    }

    int differing = 0;
    for (int y = 0; y < 600; y += 3)
        for (int x = 0; x < 1040; x += 3)
            differing += image.getPixelAt (x, y) != canvasImage.getPixelAt (x, y) ? 1 : 0;
    EXPECT_EQ (differing, 0) << "the part on the fixture's context paints the canvas's grid";

    // The rows fill the note area from the key column on; the bar line at beat 4 stands out of its row
    const int y = 300;
    EXPECT_EQ (image.getPixelAt (20, y).getAlpha(), 0) << "nothing under the key column";
    EXPECT_EQ (image.getPixelAt ((int) xOf (2.5), y).getAlpha(), 255);
    EXPECT_NE (image.getPixelAt ((int) xOf (4.0), y), image.getPixelAt ((int) xOf (4.0) + 7, y));
}

TEST_F (RollGridPainterContextTest, TheSignatureFollowsTheContextsViewAndMetreAndTheImageIsRenderedOnceStable)
{
    const auto first = grid.computeGridSignature();
    EXPECT_EQ (grid.computeGridSignature(), first);

    viewport.setZoomX (2.0f);
    const auto zoomed = grid.computeGridSignature();
    EXPECT_NE (zoomed, first);

    snapping.setTimeSignature (3, 4);
    EXPECT_NE (grid.computeGridSignature(), zoomed);

    // A stable signature renders the image once, and the next frame blits it
    double clockMs = 0.0;
    grid.getCache().setClock ([&clockMs] { return clockMs; });
    juce::Image frame (juce::Image::ARGB, 1040, 600, true);
    const auto step = [&]
    {
        juce::Graphics g (frame);
        grid.drawGrid (g);
    };

    step();
    clockMs += 200.0;
    step();
    step();
    EXPECT_EQ (grid.getCache().getRenderCount(), 1);
    EXPECT_EQ (grid.getCache().getImageSignature(), grid.computeGridSignature());
}

} // namespace velmora::test
