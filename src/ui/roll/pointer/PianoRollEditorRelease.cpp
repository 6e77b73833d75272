#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/RollCanvasCommandParts.h"
#include "ui/roll/canvas/RollCanvasPaintParts.h"
#include "ui/roll/canvas/RollCanvasPressParts.h"
#include "ui/roll/canvas/RollCanvasStateParts.h"
#include "ui/roll/design/RollDesignModal.h"
#include "ui/roll/design/RollNoteDesign.h"
#include "ui/roll/design/RollNoteDesignPresses.h"
#include "ui/roll/document/RollRepeatSpan.h"
#include "ui/roll/drags/RollDropTargets.h"
#include "ui/roll/drags/RollNoteReleases.h"
#include "ui/roll/lanes/RollLaneStripPresses.h"
#include "ui/roll/panels/PerformOverlay.h"
#include "ui/roll/panels/PianoRollEditorModTipPoll.h"
#include "ui/roll/panels/RollExportPanel.h"
#include "ui/roll/panels/RollLayersPanel.h"
#include "ui/roll/panels/RollOpenPanels.h"
#include "ui/roll/panels/RollPreferences.h"
#include "ui/roll/panels/RollRecordPanel.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/scan/RollScan.h"
#include "ui/roll/scan/RollScanConfirm.h"
#include "ui/roll/scan/RollScanPanel.h"
#include "ui/roll/stamp/RollChordPlacement.h"
#include "ui/roll/stamp/RollCustomChordCard.h"
#include "ui/roll/stamp/RollStampPanel.h"
#include "ui/roll/tools/RollFreeTransform.h"
#include "ui/roll/tools/RollLiveTools.h"
#include "ui/roll/view/RollHitTest.h"
#include "ui/roll/view/RollNavControls.h"
#include "ui/roll/view/RollViewport.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** Distance in whole pixels between where the button went down and where it came up. */
int releaseDistanceOf (const juce::MouseEvent& e)
{
    return juce::roundToInt (e.mouseDownPosition.getDistanceFrom (e.position));
}
} // namespace

//==============================================================================
void PianoRollEditor::handleMouseRelease (const juce::MouseEvent& e)
{
    auto& router = *pressParts->pointerRouter;
    router.beginRelease();

    if (getTools().getFreeTransform().freeTransformMouseUp (e))
        return;

    if (commandParts->exportPanel->exportPanelOpen())
    {
        commandParts->exportPanel->release();
        return;
    }

    if (commandParts->customChordDialog.isCustomChordDialogOpen())
    {
        getTools().getCustomChordCard().release();
        return;
    }

    // The Design modal's drags end with the button
    if (commandParts->designModalSwitch.isDesignModalOpen() && getPanels().getDesignModal().isDragging())
    {
        getPanels().getDesignModal().release();
        repaint();
        return;
    }

    // The Stamp panel's drags (the panel, the gate) end with the button
    if (commandParts->stampPanel->isDragging())
    {
        commandParts->stampPanel->release();
        repaint();
        pressParts->noteReleases->finishRelease();
        return;
    }

    // The scan panel's drags end with their button
    if (getPanels().getScanPanel().isDragging())
    {
        getPanels().getScanPanel().release();
        repaint();
        pressParts->noteReleases->finishRelease();
        return;
    }

    // The scan's start tab lets go: the layer takes its new start
    if (getTools().getScan().releaseScanHandle())
    {
        repaint();
        pressParts->noteReleases->finishRelease();
        return;
    }

    // So does an IMAGE panel slider
    if (releaseImageOverlayPanel (getCommands().getDropTargets().getImageOverlay()))
    {
        repaint();
        pressParts->noteReleases->finishRelease();
        return;
    }

    // A layer note drag merges over the note area; a move of the Layers card ends
    if (commandParts->layersPanel->release (e.position))
        return;

    // A drag into the host ends with a repaint only; a release on the drag-out button is a click on it
    if (router.getGestureQueries().isDragOutPressed())
    {
        const bool clicked = router.endDragOut() && paintParts->dragOutButton.contains (e.position);
        paintParts->dragOutButton.setPressed (false);

        // A click on the tile opens the export panel's MIDI page
        if (clicked)
        {
            commandParts->exportPanel->open (ExportPage::midi);
            getServices().notifyTutorialAction ("dragout");
        }

        repaint();
        return;
    }

    paintParts->modTipPoll->hideModifierTip();

    // The scrub audition ends with its button: its notes stop (mouseUp takes the hover again)
    if (router.endScrub())
    {
        stateParts->previews.stopScrubAudition();
        restoreToolCursor();
        repaint();
        return;
    }

    const int distance = releaseDistanceOf (e);

    // The Note Design card's release ends its drags
    if (getPanels().getNoteDesign().getState().designPanelOpen)
    {
        getPanels().getNoteDesignPresses().release();
        repaint();
        pressParts->noteReleases->finishRelease();
        return;
    }

    // With a panel open over the canvas no note gesture is committed
    if (commandParts->openPanels->isOverlayOpen())
    {
        if (commandParts->openPanels->isOpen<RollPreferences>())
            getPanels().getPreferences().release();

        if (commandParts->openPanels->isOpen<RollRecordPanel>())
            getPanels().getRecordPanel().release();

        repaint();
        pressParts->noteReleases->finishRelease();
        return;
    }

    // A ghost chord placement press lands its chord; a note the Stamp tool moved lets the ghosts show again
    if (getTools().getChordPlacement().finishChordPlacement (e.position.x))
    {
        pressParts->noteReleases->finishRelease();
        return;
    }

    getTools().getChordPlacement().endGesture();

    // Tool hand-offs in front of the note gestures
    if (getPointerRouter().getRepeatSpan().releaseRepeatSpan (e))
    {
        pressParts->noteReleases->finishRelease();
        return;
    }

    // The Perform tool's slider lets go; its press ends: the gesture becomes its note and the live note ends
    if (getTools().getPerformOverlay().release())
    {
        repaint();
        pressParts->noteReleases->finishRelease();
        return;
    }

    if (getTools().getLiveTools().performPressHeld)
        getTools().getLiveTools().releasePerform (e.position);

    // Sound clean-up: the preview voice and the held auditions end with the button
    if (stateParts->previews.auditionNote >= 0)
        stateParts->previews.stopAuditionNote();

    // The navigation drag scrolls the view; it ends here whatever else ran
    if (pressParts->navControls->endNavDrag())
    {
        if (distance > 18)
            getServices().notifyTutorialAction ("nav");

        restoreToolCursor();
        repaint();
        pressParts->noteReleases->finishRelease();
        return;
    }

    // The middle-button hand scroll (or its zoom) ends with the pointer gestures below; a long one is navigation
    if (router.getGestureQueries().isHandScrollRunning() && distance > 18)
        getServices().notifyTutorialAction ("nav");

    // The expression panel's gestures come before the note gestures
    if (! pressParts->lanePresses->release (pressParts->laneStrip->getLanePressView(), e, distance))
        pressParts->noteReleases->releaseNoteGestures (e, distance);

    pressParts->noteReleases->resetPointerGestures();
    pressParts->noteReleases->finishRelease();
}

//==============================================================================
void PianoRollEditor::restoreToolCursor()
{
    setMouseCursor (paintParts->cursors.forTool ((int) stateParts->toolState.currentTool));

    // Every tool change comes here: another tool ends the Stamp tool's hover chord
    if (stateParts->toolState.currentTool != RollTool::stamp)
        stateParts->previews.releaseStampHoverAudition();

    // and another tool ends the Perform tool's gesture (what it recorded becomes its note) and live note
    if (stateParts->toolState.currentTool != RollTool::perform && getTools().getLiveTools().needsTicks())
        getTools().getLiveTools().endPerform (true);
}

} // namespace velmora::ui
