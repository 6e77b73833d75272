#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/PianoRollEditorCanvasSides.h"
#include "ui/roll/canvas/RollCanvasCommandParts.h"
#include "ui/roll/canvas/RollCanvasPaintParts.h"
#include "ui/roll/canvas/RollCanvasPressParts.h"
#include "ui/roll/canvas/RollCanvasStateParts.h"
#include "ui/roll/design/RollDesignModal.h"
#include "ui/roll/design/RollNoteDesign.h"
#include "ui/roll/design/RollNoteDesignPresses.h"
#include "ui/roll/drags/RollDropTargets.h"
#include "ui/roll/drags/RollWidgetDrags.h"
#include "ui/roll/panels/PerformOverlay.h"
#include "ui/roll/panels/PianoRollEditorModTipPoll.h"
#include "ui/roll/panels/RollExportPanel.h"
#include "ui/roll/panels/RollLayersPanel.h"
#include "ui/roll/panels/RollMidiExport.h"
#include "ui/roll/panels/RollOpenPanels.h"
#include "ui/roll/panels/RollPreferences.h"
#include "ui/roll/panels/RollRecordPanel.h"
#include "ui/roll/panels/RollShortcutCard.h"
#include "ui/roll/playback/RollLoop.h"
#include "ui/roll/pointer/RollCanvasPresses.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/scan/RollScan.h"
#include "ui/roll/scan/RollScanConfirm.h"
#include "ui/roll/scan/RollScanPanel.h"
#include "ui/roll/scan/RollScanTrace.h"
#include "ui/roll/stamp/RollChordPlacement.h"
#include "ui/roll/stamp/RollCustomChordCard.h"
#include "ui/roll/stamp/RollStampPanel.h"
#include "ui/roll/tools/RollBrush.h"
#include "ui/roll/tools/RollFreeTransform.h"
#include "ui/roll/tools/RollQuickDetune.h"
#include "ui/roll/view/RollViewMoves.h"
#include "ui/roll/view/RollViewport.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

//==============================================================================
// The drag table's rows: each asks the owner of what its press armed to continue it, and says whether it did.
std::unique_ptr<RollWidgetDrags> PianoRollEditor::CanvasSides::makeWidgetDrags (PianoRollEditor& roll)
{
    using Row = RollWidgetDrags::Row;
    auto drags = std::make_unique<RollWidgetDrags>();
    auto* r = &roll;

    // The framework owns the external drag once it has started
    drags->setRow (Row::dragOutActive, [r] (const juce::MouseEvent&)
                   { return r->pressParts->pointerRouter->getGestureQueries().isDragOutRunning(); });

    // The drag-out tile starts one MIDI drag-out once the pointer is more than 4 px from the press
    drags->setRow (Row::dragOut,
                   [r] (const juce::MouseEvent& e)
                   {
                       auto& router = *r->pressParts->pointerRouter;

                       if (! router.getGestureQueries().isDragOutArmed())
                           return false;

                       if (e.getDistanceFromDragStart() > 4)
                       {
                           router.beginDragOut();
                           r->paintParts->dragOutButton.setPressed (false);
                           r->repaint (
                               r->paintParts->dragOutButton.getBounds().getSmallestIntegerContainer().expanded (2));
                           r->getServices().notifyTutorialAction ("dragout");
                           r->getPanels().getMidiExport().startMidiDragOut (*r);
                       }

                       return true;
                   });

    // The scrub audition sounds the moment under the pointer, kept inside the note area
    drags->setRow (Row::scrub,
                   [r] (const juce::MouseEvent& e)
                   {
                       if (! r->pressParts->pointerRouter->getGestureQueries().isScrubRunning())
                           return false;

                       const auto& view = r->stateParts->viewport;
                       const auto area = view.getNoteArea();
                       const float x =
                           juce::jlimit (area.getX(), std::max (area.getX(), area.getRight()), e.position.x);
                       auto& previews = r->stateParts->previews;
                       previews.scrubAuditionAt (std::max (0.0, view.xToBeat (x)));

                       // With the Stamp tool the ghost chord goes along with the pointer
                       if (auto& placement = r->getTools().getChordPlacement(); placement.isStampTool())
                           placement.pointerMoved (e.position);

                       // The scrub's cursor while notes sound under it, the plain one between them
                       r->setMouseCursor (previews.scrubNotes.empty() ? juce::MouseCursor::NormalCursor
                                                                      : juce::MouseCursor::LeftRightResizeCursor);
                       r->repaint();
                       return true;
                   });

    // A press the Design modal took keeps its drag (the header, a stop, a colour channel or a section's slider)
    drags->setRow (Row::panelMoves,
                   [r] (const juce::MouseEvent& e)
                   {
                       if (r->getPanels().getDesignModalSwitch().isDesignModalOpen()
                           && r->getPanels().getDesignModal().isDragging())
                       {
                           r->getPanels().getDesignModal().drag (e.position);
                           return true;
                       }

                       return false;
                   });

    drags->setRow (Row::freeTransform, [r] (const juce::MouseEvent& e)
                   { return r->getTools().getFreeTransform().freeTransformMouseDrag (e); });

    // A drag of the scan's start tab moves the layer's start; at the note area's sides the view scrolls along in time
    drags->setRow (Row::scanLayerStart,
                   [r] (const juce::MouseEvent& e)
                   {
                       if (! r->getTools().getScan().scanDragging)
                           return false;

                       // In whole pixels, as the press was taken
                       const auto at = e.getPosition().toFloat();
                       r->getViewMoves().autoScrollAtEdges (at.x, at.y, true);
                       r->getTools().getScan().dragScanHandle (at.x, e.mods.isAltDown());
                       r->repaint();
                       return true;
                   });

    // A running DETUNE tool takes its pull and rail drags
    drags->setRow (Row::detune, [r] (const juce::MouseEvent& e) { return r->pressParts->quickDetune->mouseDrag (e); });

    // A press the shortcut card took keeps its drag (its scroll bar follows it)
    drags->setRow (Row::shortcutThumb,
                   [r] (const juce::MouseEvent& e)
                   {
                       if (! r->pressParts->keys->getShortcutCard().drag (e.position.y))
                           return false;

                       r->repaint();
                       return true;
                   });

    // The Recording card's two simplify sliders follow the pointer
    drags->setRow (Row::recordPanelSliders,
                   [r] (const juce::MouseEvent& e)
                   {
                       auto& panel = r->getPanels().getRecordPanel();

                       if (! r->commandParts->openPanels->isOpen<RollRecordPanel>()
                           || (panel.getSliderDrag() != 0 && panel.getSliderDrag() != 1))
                           return false;

                       panel.drag (e.position);
                       r->repaint();
                       return true;
                   });

    // The Recording card takes every other drag while it is open: a held title strip moves it
    drags->setRow (Row::recordPanelMove,
                   [r] (const juce::MouseEvent& e)
                   {
                       if (! r->commandParts->openPanels->isOpen<RollRecordPanel>())
                           return false;

                       r->getPanels().getRecordPanel().drag (e.position);
                       r->repaint();
                       return true;
                   });

    // A trace over a scan layer follows the pointer, and its notes follow the heatmap's ridge along it
    drags->setRow (Row::scanTrace,
                   [r] (const juce::MouseEvent& e)
                   {
                       if (! r->pressParts->scanTrace->isActive())
                           return false;

                       r->pressParts->scanTrace->extendTrace (e.position.x, e.position.y);
                       return true;
                   });

    // A drag of another instance's notes, or of the Layers card's title band, follows the pointer
    drags->setRow (Row::linkDrag,
                   [r] (const juce::MouseEvent& e) { return r->commandParts->layersPanel->drag (e.position); });

    // The export panel takes every drag while it is open: only its drag chip starts a drag-out
    drags->setRow (Row::exportTile,
                   [r] (const juce::MouseEvent& e)
                   {
                       if (! r->commandParts->exportPanel->exportPanelOpen())
                           return false;

                       r->commandParts->exportPanel->drag (e.mouseDownPosition, e.position);
                       return true;
                   });

    // The Note Design card's drags follow the pointer
    drags->setRow (Row::designRange,
                   [r] (const juce::MouseEvent& e)
                   {
                       if (! r->getPanels().getNoteDesign().getState().designPanelOpen)
                           return false;

                       r->getPanels().getNoteDesignPresses().drag (e.position, e.mods.isCtrlDown());
                       return true;
                   });

    // The User Preferences scrollbar and sliders follow the pointer
    drags->setRow (Row::panelSliders,
                   [r] (const juce::MouseEvent& e)
                   {
                       const auto& open = *r->commandParts->openPanels;

                       if (open.isOpen<RollPreferences>())
                       {
                           r->getPanels().getPreferences().drag (e.position);
                           return true;
                       }

                       return false;
                   });

    // The custom chord card takes every drag while it is open: a press on its top strip moves it
    drags->setRow (Row::customChordCard,
                   [r] (const juce::MouseEvent& e)
                   {
                       return r->getTools().getCustomChordDialog().isCustomChordDialogOpen()
                              && r->getTools().getCustomChordCard().dragCustomChordDialog (e.position);
                   });
    // The Stamp panel follows the pointer from its header or compact bar, and so does its gate slider
    drags->setRow (Row::stampPanel,
                   [r] (const juce::MouseEvent& e) { return r->commandParts->stampPanel->drag (e.position); });
    // A ghost chord placement press: the ghost follows the pointer for its length; the drag goes on
    drags->setRow (Row::chordPlacement,
                   [r] (const juce::MouseEvent& e)
                   {
                       r->getTools().getChordPlacement().trackPointer (e.position);
                       return false;
                   });

    drags->setRow (Row::keyColumn,
                   [r] (const juce::MouseEvent& e) { return r->pressParts->canvasPresses->dragKeyStrip (e); });

    // The Brush's pitch and lane strokes follow the pointer
    drags->setRow (Row::brush,
                   [r] (const juce::MouseEvent& e) { return r->pressParts->canvasPresses->getBrush().drag (e); });
    drags->setRow (Row::performPanelSliders,
                   [r] (const juce::MouseEvent& e)
                   {
                       if (! r->getTools().getPerformOverlay().drag (e.position.x))
                           return false;

                       r->repaint();
                       return true;
                   });

    // A press the scan panel took keeps its drag (the card, a slider, a curve point or a colour stop)
    drags->setRow (Row::scanPanel,
                   [r] (const juce::MouseEvent& e)
                   {
                       if (! r->getPanels().getScanPanel().isDragging())
                           return false;

                       r->getPanels().getScanPanel().drag (e.position);
                       return true;
                   });

    // A slider of the IMAGE panel follows the pointer
    drags->setRow (Row::imageSliders,
                   [r] (const juce::MouseEvent& e)
                   {
                       if (! dragImageOverlayPanel (r->getCommands().getDropTargets().getImageOverlay(), e.position,
                                                    r->getViewport().getVisibleBeatCount()))
                           return false;

                       r->repaint();
                       return true;
                   });

    drags->setRow (Row::playhead,
                   [r] (const juce::MouseEvent& e) { return r->pressParts->canvasPresses->dragPlayhead (e); });

    // The song start and end flags scroll the view along in time at the note area's sides
    drags->setRow (Row::songMarkers,
                   [r] (const juce::MouseEvent& e)
                   {
                       if (! r->getCommands().getLoop().isFlagPressActive())
                           return false;

                       if (e.getDistanceFromDragStart() >= 4)
                           r->getViewMoves().autoScrollAtEdges (e.position.x, e.position.y, true);

                       return r->pressParts->canvasPresses->dragLoopFlag (e);
                   });

    drags->setRow (Row::patternMarker,
                   [r] (const juce::MouseEvent& e) { return r->pressParts->canvasPresses->dragPatternMarker (e); });

    // The Cut press's line and tip follow the pointer: its end snaps to the grid unless Alt
    drags->setRow (Row::cutLine,
                   [r] (const juce::MouseEvent& e)
                   {
                       auto& strip = r->pressParts->canvasPresses->getStripPress();

                       if (! strip.cutLine)
                           return false;

                       strip.cutEnd = r->pressParts->canvasPresses->cutLineEndAt (e.position, e.mods.isAltDown());
                       r->paintParts->modTipPoll->updateModifierTip();
                       r->repaint();
                       return true;
                   });

    return drags;
}

} // namespace velmora::ui
