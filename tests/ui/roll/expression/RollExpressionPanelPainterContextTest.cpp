#include "support/PianoRollTestSupport.h"
#include "support/RollContextFixture.h"
#include "ui/roll/expression/RollExpressionPanelPainter.h"
#include "ui/roll/lanes/RollLaneRuler.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/pointer/RollPointHold.h"
#include "ui/roll/view/RollModePills.h"
#include "ui/roll/view/RollSongLength.h"

#include <gtest/gtest.h>

#include <optional>

namespace velmora::test
{
namespace
{
class RollExpressionPanelPainterContextTest : public RollContextFixture
{
protected:
    RollExpressionPanel panel;
    RollModePills pills;
    RollLaneRuler laneRuler;
    RollGesture gesture;
    RollPointHold hold { context, gesture };
    RollLanePressSiblings laneSiblings { context };
    RollLanePresses presses = laneSiblings.makeLanePresses (context, gesture, hold, menus);
    // The canvas the painter paints over, its layout and note layer, and the song length of the fixture's notes
    NoteSequence canvasStore;
    PianoRollEditor roll { canvasStore };
    RollSongLength songLength { context };
    RollExpressionPanelPainter painter { context,          panel,      pills,
                                         laneRuler,        presses,    roll,
                                         roll.getLayout(), songLength, roll.getPaintPass().getNoteLayer() };
};
} // namespace

TEST_F (RollExpressionPanelPainterContextTest, PaintsTheCanvassPanelHeaderAndKeepsTheTabsEdge)
{
    roll.setBounds (0, 0, 1040, 600);
    viewport = roll.getViewport();

    // The body lies under the header row, across the note area, above the dock's bottom
    const auto body = painter.getBodyBounds();
    EXPECT_EQ (body, roll.getPaintPass().getExpressionPanelPainter().getBodyBounds());
    EXPECT_GT (body.getWidth(), 0.0f);

    const auto paint = [] (const std::function<void (juce::Graphics&)>& painterOf)
    {
        juce::Image image (juce::Image::ARGB, 1040, 600, true);
        juce::Graphics g (image);
        painterOf (g);
        return image;
    };
    const auto image = paint ([this] (juce::Graphics& g) { painter.drawVelocityPanel (g); });
    const auto canvasImage = paint ([this] (juce::Graphics& g) { paintRollLayer (roll, "drawVelocityPanel", g); });

    int differing = 0, opaque = 0;
    for (int y = 0; y < 600; y += 2)
        for (int x = 0; x < 1040; x += 2)
        {
            differing += image.getPixelAt (x, y) != canvasImage.getPixelAt (x, y) ? 1 : 0;
            opaque += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
        }
    EXPECT_EQ (differing, 0) << "the part on the fixture's context paints the canvas's panel";
    EXPECT_GT (opaque, 0) << "the header row is painted";

    // The header was laid out on the panel, and the painter keeps its tab's edge for the mode pills
    EXPECT_FLOAT_EQ (painter.getHeaderTabRight(), panel.getLayout().exprHeaderTabBounds.getRight());
    EXPECT_GT (painter.getHeaderTabRight(), viewport.getNoteArea().getX());

    // Nothing lands in the body, its lane view and hold ring included
    ASSERT_GT (body.getHeight(), 10.0f);
    int bodyPainted = 0;
    for (int y = juce::roundToInt (body.getY()) + 1; y < juce::roundToInt (body.getBottom()) - 1; ++y)
        for (int x = juce::roundToInt (body.getX()) + 1; x < juce::roundToInt (body.getRight()) - 1; ++x)
            bodyPainted += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
    EXPECT_EQ (bodyPainted, 0) << "a closed panel paints no lane view";
}

} // namespace velmora::test
