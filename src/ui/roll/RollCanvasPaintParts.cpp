/*
 * Creates the canvas's modifier tip and the two helpers that work beside it, its poll and the
 * hover walk, each owned through a unique pointer and tied to the editor passed in.
 */
#include "ui/roll/RollCanvasPaintParts.h"

#include "ui/roll/PianoRollEditorHoverWalk.h"
#include "ui/roll/PianoRollEditorModTipPoll.h"
#include "ui/roll/RollCanvasChrome.h"
#include "ui/roll/RollCanvasOverlays.h"
#include "ui/roll/RollDeletePopAnimation.h"
#include "ui/roll/RollExpressionPanelPainter.h"
#include "ui/roll/RollHeaderChrome.h"
#include "ui/roll/RollHeaderChromePainter.h"
#include "ui/roll/RollLfoOverlay.h"
#include "ui/roll/RollModifierTip.h"
#include "ui/roll/RollNoteLayer.h"
#include "ui/roll/RollNoteLayerView.h"
#include "ui/roll/RollNotePainter.h"
#include "ui/roll/RollNoteStrikes.h"
#include "ui/roll/RollOverlays.h"
#include "ui/roll/RollPaintPass.h"
#include "ui/roll/RollRunner.h"
#include "ui/roll/RollThemeLook.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

RollCanvasPaintParts::RollCanvasPaintParts (PianoRollEditor& canvas, RollCanvasStateParts&)
{
    // The modifier tip, laid out in the canvas's current size
    modifierTip = std::make_unique<RollModifierTip> (
        canvas.getServices(),
        [&canvas] {
            // Reads the size on each call, so the tip follows a resize. The canvas is captured by
            // reference and must outlive the tip.
            return RollModifierTip::Geometry { (float) canvas.getWidth(), (float) canvas.getHeight(), 1.0f };
        });
    modTipPoll = std::make_unique<PianoRollEditor::ModTipPoll> (canvas);
    hoverWalk = std::make_unique<PianoRollEditor::HoverWalk> (canvas);
}

// Defined after the includes, where the owned types are complete and can be deleted.
RollCanvasPaintParts::~RollCanvasPaintParts() = default;

} // namespace velmora::ui
