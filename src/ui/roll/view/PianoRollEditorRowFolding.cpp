#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/RollCanvasCommandParts.h"
#include "ui/roll/canvas/RollCanvasPaintParts.h"
#include "ui/roll/canvas/RollCanvasPressParts.h"
#include "ui/roll/canvas/RollCanvasStateParts.h"
#include "ui/roll/drags/RollDropTargets.h"
#include "ui/roll/pointer/PianoRollEditorFoldReleaseWatcher.h"
#include "ui/roll/scan/RollScan.h"
#include "ui/roll/tools/RollTuningCommands.h"
#include "ui/roll/view/RollSongLength.h"

#include <optional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

//==============================================================================
PianoRollEditor::FoldReleaseWatcher::FoldReleaseWatcher (PianoRollEditor& owner)
    : canvas (owner)
{
    canvas.addMouseListener (this, true);
}

PianoRollEditor::FoldReleaseWatcher::~FoldReleaseWatcher() { canvas.removeMouseListener (this); }

void PianoRollEditor::FoldReleaseWatcher::mouseUp (const juce::MouseEvent&) { canvas.rebuildScaleFoldRows(); }

void PianoRollEditor::updateKeyStripWidth()
{
    getCommands().getTuningCommands().updateKeyStripWidth();

    if (paintParts->keyboard != nullptr)
        paintParts->keyboard->setBounds (paintParts->keyboard->boundsInRoll());
}

// Folds the rows to the scale and the used pitches, or unfolds them, when what Fold to Scale reads changed and no
// mouse button is held; the pitch at the view's centre stays there. Every paint starts with it.
void PianoRollEditor::rebuildScaleFoldRows()
{
    auto& state = *stateParts;
    state.document.syncNotesFromStore();

    RollKeyScale::RowFoldInputs in;
    in.usedPitchRows = state.document.getUsedPitchRows();
    in.imageOverlayShown = pressParts->dropTargets != nullptr && pressParts->dropTargets->getImageOverlay().shown;
    const auto* layers = state.scan != nullptr ? state.scan->getScanLayers() : nullptr;
    in.hasScanLayers = layers != nullptr && ! layers->getLayers().empty();
    in.rowsFolded = state.viewport.hasFoldedRows();
    // A release reaches the watcher after the button left the modifiers and the pointer. The pointer that drags is
    // asked too: a query of the window system's own buttons refreshes the modifiers from the buttons it knows of
    in.mouseButtonHeld = juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown()
                         || juce::Desktop::getInstance().getNumDraggingMouseSources() > 0;

    std::vector<int> kept;

    if (! state.keyScale.decideRowFold (in, kept))
        return;

    auto& view = state.viewport;
    const auto area = view.getNoteArea();
    const float rowHeight = view.getRowHeight();
    const float centreY = area.getCentreY();
    std::optional<double> centrePitch;

    if (area.getHeight() > 0.0f && rowHeight > 0.0f)
        centrePitch = view.yToPitch (centreY);

    if (kept.empty())
        view.setFoldedRows ({});
    else
        view.setFoldedRows (kept, RollViewport::buildRowPositionTable (kept));

    if (centrePitch.has_value())
        view.setScrollRow (view.clampVerticalScroll ((float) view.pitchToRowPosition (*centrePitch)
                                                     - (centreY - area.getY()) / rowHeight));

    repaint();
}

} // namespace velmora::ui
