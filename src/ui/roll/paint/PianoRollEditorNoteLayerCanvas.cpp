/*
 * Answers the note layer's questions about the canvas by asking, on every call, the editor part
 * that holds the answer. The adapter stores nothing but a reference to the editor, so its answers
 * follow the current state of the view, tools and windows and there is nothing to refresh. Lists,
 * sets and maps are handed out by reference or pointer rather than copied, so they stay owned by
 * the editor's parts. The factory at the end is the way in, as the class itself is local.
 */
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/PianoRollEditorCanvasSides.h"
#include "ui/roll/expression/RollExpressionPanelPainter.h"
#include "ui/roll/expression/RollExpressionTool.h"
#include "ui/roll/paint/RollNoteLayer.h"
#include "ui/roll/paint/RollNoteLayerView.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/pointer/RollPointHold.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/tools/RollAdjustTiming.h"
#include "ui/roll/tools/RollEquationLauncher.h"
#include "ui/roll/view/RollHitTest.h"

#include "ui/roll/tools/RollToolLaunchers.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/tools/LFODialog.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The canvas's side of the note layer: its bounds, the keys' view switches, the tool windows' previews and
    old positions, the end grips, the hold clock and the expression panel.
*/
class NoteLayerCanvas final : public RollNoteLayerCanvas
{
public:
    // Only binds the reference and calls nothing on the editor, whose parts are first reached when
    // a question is asked.
    explicit NoteLayerCanvas (PianoRollEditor& canvas) noexcept
        : roll (canvas)
    {
    }

    juce::Rectangle<int> noteLayerBounds() const override { return roll.getLocalBounds(); }
    float noteLayerPointSize() const noexcept override { return roll.getPainters().getNoteLayerView().getPointSize(); }
    bool noteLayerPointsHidden() const noexcept override
    {
        return roll.getPainters().getNoteLayerView().arePitchPointsHidden();
    }
    bool noteLayerRevealMode() const noexcept override { return roll.getPainters().getNoteLayerView().isRevealMode(); }
    double noteLayerTransientMarkBeat() const noexcept override
    {
        return roll.getPainters().getNoteLayerView().getTransientMarkBeat();
    }

    bool noteLayerLfoWindowShown() const override
    {
        // All three conditions are needed, and in this order: the dialog pointer may be null, an
        // existing dialog may be hidden, and a visible one may have a negative id, which counts as
        // no note.
        const auto& windows = roll.getToolWindows();
        return windows.lfoDialog != nullptr && windows.lfoDialog->isVisible() && windows.lfoDialogNoteId >= 0;
    }

    const std::map<int, std::vector<NoteLfo>>& noteLayerLfoPreviews() const override
    {
        return roll.getPainters().getNoteLayerView().getLfoPreviews();
    }

    const std::set<int>* noteLayerExpressionPlan() const override
    {
        // Null means the expression tool isn't showing, which callers must tell apart from an
        // empty set: that one means the tool is showing with no ids planned.
        return roll.getTools().getExpressionTool().isExpressionToolShowing()
                   ? &roll.getTools().getExpressionTool().getPlanIds()
                   : nullptr;
    }

    juce::Colour noteLayerExpressionColour() const override
    {
        return juce::Colour (roll.getTools().getExpressionTool().exprTargetColour());
    }

    bool noteLayerEndGrip (const NoteData& note, juce::Rectangle<float>& box,
                           juce::Rectangle<float>& hitBox) const override
    {
        // The boxes are outputs filled by the hit test, so the grip that is painted and the one
        // found there come from the same calculation.
        return roll.getHitTest().curveEndBadgeRect (roll.getViewport(), note, box, hitBox);
    }

    const std::vector<NoteData>& noteLayerEquationPreview() const override
    {
        return roll.getTools().getEquationLauncher().getPreviewNotes();
    }
    std::uint64_t noteLayerEquationPreviewGeneration() const override
    {
        return roll.getTools().getEquationLauncher().getPreviewGeneration();
    }

    const std::vector<NoteData>* noteLayerOldPositions() const override
    {
        // Two tools can supply old positions. Quantize counts only while its dialog exists and its
        // source list has notes, so an open dialog with an empty list gives null.
        const bool fromAdjustTiming = roll.getPanels().getAdjustTiming().showsOldPositions();
        const bool fromQuantize = roll.getToolWindows().quantizeDialog != nullptr
                                  && ! roll.getToolLaunchers().getQuantizeSourceNotes().empty();

        if (! fromAdjustTiming && ! fromQuantize)
            return nullptr;

        // Adjust timing wins when both apply; its snapshot is returned even if it is empty, as
        // only the quantize list is tested for that.
        return fromAdjustTiming ? &roll.getPanels().getAdjustTiming().getSnapshot()
                                : &roll.getToolLaunchers().getQuantizeSourceNotes();
    }

    juce::uint32 noteLayerHoldNow() const override { return roll.getPointerRouter().getPointHold().pointTapNow(); }

    juce::Rectangle<float> noteLayerExpressionPanelBounds() const override
    {
        return roll.getPaintPass().getExpressionPanelPainter().getBodyBounds();
    }

private:
    PianoRollEditor& roll;
};
} // namespace

// The returned object keeps a reference to the canvas, so the canvas must outlive it.
std::unique_ptr<RollNoteLayerCanvas> PianoRollEditor::CanvasSides::makeNoteLayerCanvas (PianoRollEditor& canvas)
{
    return std::make_unique<NoteLayerCanvas> (canvas);
}

} // namespace velmora::ui
