/*
 * Lets Free Transform work with the roll through the RollFreeTransformCanvas interface. Each
 * override passes a question or command on to the editor part that owns the state, so this adapter
 * keeps nothing but a reference to the editor. CanvasSides creates it, and Tools hands out the
 * transform object itself.
 */
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/PianoRollEditorCanvasSides.h"
#include "ui/roll/RollBoxGestures.h"
#include "ui/roll/RollCanvasCommandParts.h"
#include "ui/roll/RollFreeTransform.h"
#include "ui/roll/RollHeaderBands.h"
#include "ui/roll/RollPointerRouter.h"
#include "ui/roll/RollSelectionBoxes.h"
#include "ui/roll/RollStatusLine.h"
#include "ui/roll/RollToolLaunchers.h"
#include "ui/roll/RollToolWindows.h"
#include "ui/roll/RollViewport.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The canvas's side of Free Transform: its Expression tool and LFO Generator guards, its ruler, its own drags
    and pan, its status line and its tool cursor.
*/
class FreeTransformCanvas final : public RollFreeTransformCanvas
{
public:
    // The editor is held by reference and not owned, so it has to outlive this object.
    explicit FreeTransformCanvas (PianoRollEditor& canvas) noexcept
        : roll (canvas)
    {
    }

    bool transformBlockedByExpressionTool (const juce::String& toolName) override
    {
        return roll.getToolLaunchers().blockedByExpressionTool (toolName);
    }

    bool transformBoxSelecting() const override { return roll.getPointerRouter().getGestureQueries().isBoxSelecting(); }
    bool transformStretchBox (juce::Rectangle<float>& box, bool& withCentre) const override
    {
        return roll.getPointerRouter().getSelectionBoxes().getShownBox (box, withCentre);
    }

    // The flag belongs to the box gestures and is shared with them. This class can read it and
    // switch it on, but has no call to switch it off.
    bool transformPointFocus() const override { return roll.getPointerRouter().getBoxGestures().pointsFromBox; }
    void transformSetPointFocus() override { roll.getPointerRouter().getBoxGestures().pointsFromBox = true; }

    // The window pointer doubles as the open state, so it must be null whenever the dialog is
    // closed.
    bool transformLfoDialogOpen() const override { return roll.getToolWindows().lfoWindow != nullptr; }

    juce::Rectangle<float> transformRulerBounds() const override
    {
        // The ruler is 26 px at 100 % UI scale (the top band is 40 at that scale)
        const auto area = roll.getViewport().getNoteArea();
        // The height follows the band: a band of 60 gives 26 * 60 / 40 = 39 px. The rectangle then
        // starts 39 px above the note area and ends exactly at its top edge.
        const float height = 26.0f * (float) roll.getHeaderBands().getRulerHeight() / 40.0f;
        return { area.getX(), area.getY() - height, area.getWidth(), height };
    }

    bool transformRollDragInProgress() const override
    {
        return roll.getPointerRouter().getGestureQueries().isRollDragRunning();
    }

    bool transformPanInProgress() const override
    {
        return roll.getPointerRouter().getGestureQueries().isHandScrollRunning();
    }

    void transformStartPan (const juce::MouseEvent& e) override
    {
        // The hand scroll starts from the event's own position. The dragging cursor set next is
        // not undone here; transformRestoreToolCursor brings back the tool's cursor.
        roll.getPointerRouter().startHandScroll ({ (float) e.x, (float) e.y });
        roll.getServices().setCanvasCursor (juce::MouseCursor::DraggingHandCursor);
    }

    void transformSetHint (const juce::String& text) override
    {
        // An empty text means "no hint" and removes the override instead of showing a blank one.
        if (text.isEmpty())
            roll.getStatusLine().clearToolHintOverride();
        else
            roll.getStatusLine().setToolHintOverride (text);
    }

    void transformRestoreToolCursor() override { roll.restoreToolCursor(); }

private:
    PianoRollEditor& roll;
};
} // namespace

std::unique_ptr<RollFreeTransformCanvas> PianoRollEditor::CanvasSides::makeFreeTransformCanvas (PianoRollEditor& canvas)
{
    return std::make_unique<FreeTransformCanvas> (canvas);
}

//==============================================================================
RollFreeTransform& PianoRollEditor::Tools::getFreeTransform() noexcept { return *canvas.commandParts->freeTransform; }
} // namespace velmora::ui
