/*
 * Answers the expression panel's hover questions by passing them on to the roll's layout, panel
 * painter and hit test, so hovering works from the same geometry as the rest of the roll.
 */
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/PianoRollEditorCanvasSides.h"
#include "ui/roll/RollCanvasLayout.h"
#include "ui/roll/RollExpressionPanelPainter.h"
#include "ui/roll/RollHitTest.h"
#include "ui/roll/RollPaintPass.h"
#include "ui/roll/RollPanelHover.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The canvas's side of the expression panel's hover: the panel's ruler and body and its velocity stems. */
class PanelHoverCanvas final : public RollPanelHoverCanvas
{
public:
    explicit PanelHoverCanvas (PianoRollEditor& canvas) noexcept
        : roll (canvas)
    {
    }

    juce::Rectangle<float> hoverLaneRulerBounds() const override { return roll.getLayout().getLaneRulerBounds(); }
    juce::Rectangle<float> hoverPanelBodyBounds() const override
    {
        // Comes from the painter and not from the layout, so the body's bounds are those the
        // painter holds at the time of the call.
        return roll.getPaintPass().getExpressionPanelPainter().getBodyBounds();
    }
    int hoverVelocityStemAt (float x, float y) const override { return roll.getHitTest().velocityStemAt (x, y); }

private:
    // Not owned; the roll must outlive this object.
    PianoRollEditor& roll;
};
} // namespace

std::unique_ptr<RollPanelHoverCanvas> PianoRollEditor::CanvasSides::makePanelHoverCanvas (PianoRollEditor& canvas)
{
    return std::make_unique<PanelHoverCanvas> (canvas);
}

} // namespace velmora::ui
