/*
 * Supplies the expression panel's painter with the roll's pointer, ruler bounds and content end,
 * and takes back what the painting finds out. The data flows both ways: most calls read from the
 * roll, while the header callback stores a position in the roll's paint parts.
 */
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/PianoRollEditorCanvasSides.h"
#include "ui/roll/RollCanvasLayout.h"
#include "ui/roll/RollCanvasPaintParts.h"
#include "ui/roll/RollExpressionPanelPainter.h"
#include "ui/roll/RollKeyboard.h"
#include "ui/roll/RollNoteLayer.h"
#include "ui/roll/RollSongLength.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

std::unique_ptr<RollExpressionPanelPaintCanvas>
    PianoRollEditor::CanvasSides::makeExpressionPanelPaintCanvas (PianoRollEditor& canvas)
{
    /** The canvas's side of the expression panel's painter: the pointer, the lane ruler's strip, the content's
        end, the header tab's right edge and the note layer's hold ring.
    */
    class ExpressionPanelPaintCanvas final : public RollExpressionPanelPaintCanvas
    {
    public:
        explicit ExpressionPanelPaintCanvas (PianoRollEditor& c) noexcept
            : roll (c)
        {
        }

        // In the canvas's own coordinates. An empty result means that the pointer is over neither
        // the roll nor the keys, so the painter has no position to highlight.
        std::optional<juce::Point<float>> exprPanelPointer() const override
        {
            if (isPointerOverRollOrKeys (roll))
                return roll.getMouseXYRelative().toFloat();

            return std::nullopt;
        }

        juce::Rectangle<float> exprPanelRulerBounds() const override { return roll.getLayout().getLaneRulerBounds(); }
        double exprPanelContentEndBeat() const override { return roll.getSongLength().computeContentEndBeat(); }
        // The painter reports the right edge of its header tabs, and it is kept in the paint parts
        // for use outside this adapter.
        void exprPanelHeaderLaidOut (float headerTabRight) override
        {
            roll.paintParts->velocityPanelRight = headerTabRight;
        }
        void exprPanelDrawHoldRing (juce::Graphics& g, int layer) override
        {
            roll.paintParts->noteLayer->drawHoldRing (g, layer);
        }

    private:
        PianoRollEditor& roll;
    };

    return std::make_unique<ExpressionPanelPaintCanvas> (canvas);
}

} // namespace velmora::ui
