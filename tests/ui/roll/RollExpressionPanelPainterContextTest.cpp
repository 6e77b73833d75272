/*
 * Paints the expression panel twice, once with a painter built on the fixture's own parts and once
 * through a real canvas, and expects the same pixels. The fixture takes over the canvas's viewport
 * first, because both layouts are worked out from it. What the painter reports back goes to a
 * recording canvas side, which is checked after painting.
 */
#include "support/PianoRollTestSupport.h"
#include "support/RollContextFixture.h"
#include "ui/roll/RollExpressionPanelPainter.h"
#include "ui/roll/RollGesture.h"
#include "ui/roll/RollLaneRuler.h"
#include "ui/roll/RollModePills.h"
#include "ui/roll/RollPaintPass.h"
#include "ui/roll/RollPointHold.h"

#include <gtest/gtest.h>

#include <optional>

namespace velmora::test
{
namespace
{
/** The expression panel painter's side of a canvas that keeps where the header tab ended and counts hold rings. */
struct RecordingPanelPaintCanvas : RollExpressionPanelPaintCanvas
{
    std::optional<juce::Point<float>> exprPanelPointer() const override { return std::nullopt; }
    juce::Rectangle<float> exprPanelRulerBounds() const override { return {}; }
    double exprPanelContentEndBeat() const override { return 32.0; }
    void exprPanelHeaderLaidOut (float right) override { headerTabRight = right; }
    void exprPanelDrawHoldRing (juce::Graphics&, int) override { ++holdRings; }

    // Starts negative so that a painter that never reports its tab fails the later checks.
    float headerTabRight = -1.0f;
    int holdRings = 0;
};

class RollExpressionPanelPainterContextTest : public RollContextFixture
{
protected:
    // Members are built in this order, and each initialiser names only members above it or in the
    // base fixture. Moving the painter up would hand it parts that do not exist yet.
    RollExpressionPanel panel;
    RollModePills pills;
    RollLaneRuler laneRuler;
    RollGesture gesture;
    RollPointHold hold { context, gesture };
    RecordingLanePressCanvas laneSide;
    RollLanePresses presses { context, gesture, hold, menus, laneSide };
    RecordingPanelPaintCanvas canvasSide;
    RollExpressionPanelPainter painter { context, panel, pills, laneRuler, presses, canvasSide };
};
} // namespace

TEST_F (RollExpressionPanelPainterContextTest, PaintsTheCanvassPanelHeaderAndHandsTheTabsEdgeToItsCanvasSide)
{
    NoteSequence canvasStore;
    PianoRollEditor roll (canvasStore);
    roll.setBounds (0, 0, 1040, 600);
    // Assigns into the fixture's viewport instead of replacing it, so the context the painter was
    // built with sees the new geometry.
    viewport = roll.getViewport();

    // The body lies under the header row, across the note area, above the dock's bottom
    const auto body = painter.getBodyBounds();
    EXPECT_EQ (body, roll.getPaintPass().getExpressionPanelPainter().getBodyBounds());
    EXPECT_GT (body.getWidth(), 0.0f);

    // Each call gets a fresh transparent image. A juce::Image is a shared handle, so the returned
    // one holds what was drawn through the local context.
    const auto paint = [] (const std::function<void (juce::Graphics&)>& painterOf)
    {
        juce::Image image (juce::Image::ARGB, 1040, 600, true);
        juce::Graphics g (image);
        painterOf (g);
        return image;
    };
    const auto image = paint ([this] (juce::Graphics& g) { painter.paintPanel (g); });
    const auto canvasImage = paint ([&roll] (juce::Graphics& g) { paintRollLayer (roll, "expression panel", g); });

    // Counting gives one failure with a total instead of one for each pixel. Every second pixel is
    // sampled both ways, 520 by 300 in all. The second count matters because two blank images
    // would also match.
    int differing = 0, opaque = 0;
    for (int y = 0; y < 600; y += 2)
        for (int x = 0; x < 1040; x += 2)
        {
            differing += image.getPixelAt (x, y) != canvasImage.getPixelAt (x, y) ? 1 : 0;
            opaque += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
        }
    EXPECT_EQ (differing, 0) << "the part on the fixture's context paints the canvas's panel";
    EXPECT_GT (opaque, 0) << "the header row is painted";

    // The header was laid out on the panel, and its tab's edge went to the canvas side
    EXPECT_FLOAT_EQ (canvasSide.headerTabRight, panel.getLayout().headerTab.getRight());
    EXPECT_GT (canvasSide.headerTabRight, viewport.getNoteArea().getX());
    EXPECT_EQ (canvasSide.holdRings, 0) << "a closed panel paints no lane view";
}

} // namespace velmora::test
