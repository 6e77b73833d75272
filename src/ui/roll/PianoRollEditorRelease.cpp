#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollExportPanel.h"
#include "ui/roll/RollHitTest.h"
#include "ui/roll/RollLaneStripPresses.h"
#include "ui/roll/RollNavControls.h"
#include "ui/roll/RollNoteReleases.h"
#include "ui/roll/RollOpenPanels.h"
#include "ui/roll/RollPointerRouter.h"
#include "ui/roll/RollRepeatSpan.h"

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
    gesture.handleDrag().detachPair = { -1, -1 };

    if (exportPanel->isOpen())
    {
        exportPanel->release();
        return;
    }

    // A drag into the host ends with a repaint only; a release on the drag-out button is a click on it
    if (gesture.dragOut().active || gesture.dragOut().armed)
    {
        const bool clicked = gesture.endDragOut() && dragOutButton.contains (e.position);
        dragOutButton.setPressed (false);

        // A click on the tile opens the export panel's MIDI page
        if (clicked)
        {
            exportPanel->open (ExportPage::midi);
            notifyTutorialAction ("dragout");
        }

        repaint();
        return;
    }

    hideModifierTip();

    const int distance = releaseDistanceOf (e);

    // With a panel open over the canvas no note gesture is committed
    if (openPanels->isOverlayOpen())
    {
        repaint();
        noteReleases->finishRelease();
        return;
    }

    // Tool hand-offs in front of the note gestures
    if (getPointerRouter().getRepeatSpan().releaseRepeatSpan (e))
    {
        noteReleases->finishRelease();
        return;
    }

    // Sound clean-up: the preview voice and the held auditions end with the button
    if (previews.auditionNote >= 0)
        previews.stopAuditionNote();

    // The navigation drag scrolls the view; it ends here whatever else ran
    if (navControls->endNavDrag())
    {
        if (distance > 18)
            notifyTutorialAction ("nav");

        restoreToolCursor();
        repaint();
        noteReleases->finishRelease();
        return;
    }

    // The expression panel's gestures come before the note gestures
    if (! lanePresses->release (laneStrip->getLanePressView(), e, distance))
        noteReleases->releaseNoteGestures (e, distance);

    noteReleases->resetPointerGestures();
    noteReleases->finishRelease();
}

//==============================================================================
void PianoRollEditor::selectNotesInRect (juce::Point<float> cornerA, juce::Point<float> cornerB, bool add)
{
    const auto box = juce::Rectangle<float> (cornerA, cornerB);

    if (! add)
    {
        selection.clearNotes();
        selection.clearPrimary();
    }

    const float rowHeight = viewport.getRowHeight();

    for (const auto& note : document.notes)
    {
        if (note.ghosted || getHitTest().isNoteHiddenAttached (note))
            continue;

        const juce::Rectangle<float> body { viewport.beatToX (note.start), viewport.pitchToY (note.pitch + note.micro),
                                            std::max (1.0f, (float) note.length * viewport.getPixelsPerBeat()),
                                            rowHeight };

        if (body.intersects (box))
            selection.selectNote (note.id);
    }

    if (! selection.hasPrimary() && selection.hasNotes())
        selection.setPrimaryId (*selection.getNoteIds().begin());
}

//==============================================================================
void PianoRollEditor::restoreToolCursor() { setMouseCursor (cursors.forTool ((int) toolState.currentTool)); }

} // namespace velmora::ui
