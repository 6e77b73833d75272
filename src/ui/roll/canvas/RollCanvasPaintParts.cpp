/*
 * Builds the few paint parts that are made from the canvas alone and destroys the whole set. The
 * other unique_ptr members are still null when the constructor ends.
 */
#include "ui/roll/canvas/RollCanvasPaintParts.h"

#include "ui/roll/canvas/RollCanvasChrome.h"
#include "ui/roll/design/RollThemeLook.h"
#include "ui/roll/expression/RollExpressionPanelPainter.h"
#include "ui/roll/extensions/RollRunner.h"
#include "ui/roll/lfo/RollLfoOverlay.h"
#include "ui/roll/paint/RollCanvasOverlays.h"
#include "ui/roll/paint/RollDeletePopAnimation.h"
#include "ui/roll/paint/RollNoteLayer.h"
#include "ui/roll/paint/RollNoteLayerView.h"
#include "ui/roll/paint/RollNotePainter.h"
#include "ui/roll/paint/RollNoteStrikes.h"
#include "ui/roll/paint/RollOverlays.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/panels/PianoRollEditorModTipPoll.h"
#include "ui/roll/panels/RollModifierTip.h"
#include "ui/roll/pointer/PianoRollEditorHoverWalk.h"
#include "ui/roll/view/RollHeaderChrome.h"
#include "ui/roll/view/RollHeaderChromePainter.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

RollCanvasPaintParts::RollCanvasPaintParts (PianoRollEditor& canvas, RollCanvasStateParts&)
{
    // The modifier tip, laid out in the canvas's current size
    modifierTip = std::make_unique<RollModifierTip> (
        canvas.getServices(),
        [&canvas] {
            // Reads the size at each call, so the tip follows a resized canvas. The lambda holds
            // the canvas by reference, so the canvas must outlive the tip.
            return RollModifierTip::Geometry { (float) canvas.getWidth(), (float) canvas.getHeight(), 1.0f };
        });
    modTipPoll = std::make_unique<PianoRollEditor::ModTipPoll> (canvas);
    hoverWalk = std::make_unique<PianoRollEditor::HoverWalk> (canvas);
}

// Defined here because deleting through the unique_ptr members needs their complete types, which
// the includes above supply.
RollCanvasPaintParts::~RollCanvasPaintParts() = default;

} // namespace velmora::ui
