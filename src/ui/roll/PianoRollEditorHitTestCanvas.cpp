/*
 * Gives the hit tests what they need from the editor, and gives the editor's services a way into
 * those tests. The adapter stores only the editor reference and asks the router, paint pass and
 * panels on every query, so a hit test works with the current scale, width and gesture.
 */
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/PianoRollEditorCanvasSides.h"
#include "ui/roll/RollCanvasPressParts.h"
#include "ui/roll/RollExpressionPanelPainter.h"
#include "ui/roll/RollHitTest.h"
#include "ui/roll/RollNotePainter.h"
#include "ui/roll/RollPaintPass.h"
#include "ui/roll/RollPointerRouter.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The canvas's side of the hit tests: its edited pitch LFO, its gesture, its note painter, its width and
    its expression panel. */
class HitTestCanvas final : public RollHitTestCanvas
{
public:
    explicit HitTestCanvas (PianoRollEditor& canvas) noexcept
        : roll (canvas)
    {
    }

    const RollLfoEdit& hitLfoEdit() const override { return roll.getLfoEdit(); }
    RollGestureQueries hitGesture() const override { return roll.getPointerRouter().getGestureQueries(); }
    float hitNoteLabelScale() const override { return roll.getPaintPass().getNotePainter().getNoteLabelScale(); }
    float hitDefaultNoteLineWidth() const override { return roll.getPaintPass().getNotePainter().defaultNoteLineWidth; }
    int hitCanvasWidth() const override { return roll.getWidth(); }
    const RollExpressionPanel& hitExpressionPanel() const override { return roll.getExpressionPanel(); }
    juce::Rectangle<float> hitExpressionPanelBody() const override
    {
        // The bounds come from the painter itself, so hits are tested against the same rectangle
        // it reports and no second layout has to be kept in step.
        return roll.getPaintPass().getExpressionPanelPainter().getBodyBounds();
    }

private:
    PianoRollEditor& roll;
};
} // namespace

std::unique_ptr<RollHitTestCanvas> PianoRollEditor::CanvasSides::makeHitTestCanvas (PianoRollEditor& canvas)
{
    return std::make_unique<HitTestCanvas> (canvas);
}

int PianoRollEditor::Services::noteIdAt (float x, float y, bool bodyOnly, bool includeGhosted) const
{
    // The result of noteIndexAt is passed back unchanged, along with both filters.
    return canvas.pressParts->hitTests->noteIndexAt (x, y, bodyOnly, includeGhosted);
}

} // namespace velmora::ui
