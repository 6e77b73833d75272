#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollAdjustTiming.h"
#include "ui/roll/RollBaseNotes.h"
#include "ui/roll/RollBrush.h"
#include "ui/roll/RollCanvasCommandParts.h"
#include "ui/roll/RollCanvasPaintParts.h"
#include "ui/roll/RollCanvasPressParts.h"
#include "ui/roll/RollCanvasPresses.h"
#include "ui/roll/RollCanvasStateParts.h"
#include "ui/roll/RollCurveGestures.h"
#include "ui/roll/RollExprCutShape.h"
#include "ui/roll/RollExpressionTool.h"
#include "ui/roll/RollGesture.h"
#include "ui/roll/RollHeartbeat.h"
#include "ui/roll/RollLaneStripPresses.h"
#include "ui/roll/RollLoop.h"
#include "ui/roll/RollNoteDesign.h"
#include "ui/roll/RollNoteDragFlag.h"
#include "ui/roll/RollPaintTrace.h"
#include "ui/roll/RollPointerRouter.h"
#include "ui/roll/RollPressHolds.h"
#include "ui/roll/RollQuickDetune.h"
#include "ui/roll/RollRazor.h"
#include "ui/roll/RollScanTrace.h"
#include "ui/roll/RollShortcutCard.h"
#include "ui/roll/RollThemeLook.h"
#include "ui/roll/stamp/RollChordPlacement.h"

#include <cmath>
#include <limits>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr int noValue = std::numeric_limits<int>::min();
constexpr float baseLineClickSlop = 4.0f;
} // namespace

//==============================================================================
// Pointer slots: thin shells that do their bookkeeping and call the hover, press and release bodies.
void PianoRollEditor::mouseMove (const juce::MouseEvent& e)
{
    const RollPerfScope timed (*paintParts->paintTrace, rollsteps::mouseMove);

    // A running DETUNE tool takes the hover over its widgets first
    if (pressParts->quickDetune->mouseMove (e))
        return;

    if (pressParts->keys.getShortcutCard().hover (e.position))
        repaint();

    hoverMove (e);

    // The Stamp tool hears the chord it would place under the pointer (sent only when it changed); with another
    // tool a hover chord still sounding ends
    if (auto& previews = stateParts->previews;
        stateParts->toolState.currentTool == RollTool::stamp || ! previews.stampHoverNotes.empty())
        previews.auditionStampAtPointer();

    juce::Desktop::getInstance().getMainMouseSource().forceMouseCursorUpdate();
}

void PianoRollEditor::mouseExit (const juce::MouseEvent&)
{
    auto& gesture = pressParts->pointerRouter->pointerState();
    gesture.press().hasPos = false;
    hideModifierTip();

    auto& hover = gesture.hover();

    if (hover.repeatHandle != 0)
    {
        hover.repeatHandle = 0;
        repaint();
    }

    if (hover.playbackBarButton != 0)
    {
        hover.playbackBarButton = 0;
        const auto area = paintParts->playbackBarButtonRects[0]
                              .getUnion (paintParts->playbackBarButtonRects[1])
                              .toNearestInt()
                              .expanded (2);
        repaint (area.getX(), area.getY(), std::max (0, area.getWidth()), std::max (0, area.getHeight()));
    }

    if (hover.triggerCell != -1)
    {
        hover.triggerCell = -1;
        repaint (0, 0, getWidth(), paintParts->toolPillStripHeight);
    }

    if (hover.pressedToolPill >= 0)
    {
        hover.pressedToolPill = -1;
        repaint (0, 0, getWidth(), paintParts->toolPillStripHeight);
    }

    if (hover.noteId >= 0)
    {
        hover.noteId = -1;
        repaint();
    }

    // The Stamp tool's ghosts and its hover chord leave with the pointer
    getChordPlacement().pointerLeft();
    stateParts->previews.releaseStampHoverAudition();

    if (stateParts->toolState.currentTool == RollTool::stamp)
        repaint();

    // A lit loop flag goes dark when the pointer leaves
    if (! (getLoop().getFlagHover() == RollLoop::FlagHover {}))
    {
        getLoop().setFlagHover ({});
        paintParts->pointerHover.marks().loopFlagHovered = false;
        repaint();
    }

    if (paintParts->pointerHover.hasCard())
    {
        paintParts->pointerHover.clearCard();
        repaint();
    }

    paintParts->pointerHover.clearTransient();

    if (stateParts->exprPanel.getLaneHover() != RollLaneHover())
    {
        stateParts->exprPanel.getLaneHover() = {};
        repaint();
    }

    if (stateParts->toolState.currentTool != RollTool::perform)
        return;

    const bool rowSet = hover.performRow[0] != noValue;
    const bool labelSet = hover.performRow[1] != noValue && hover.performRow[2] != noValue;

    if (rowSet)
    {
        const float rowHeight = stateParts->viewport.getRowHeight();
        repaint (stateParts->viewport.getKeyWidth(),
                 (int) (stateParts->viewport.pitchToY ((double) hover.performRow[0]) - 2.0f),
                 getWidth() - stateParts->viewport.getKeyWidth(), (int) rowHeight + 5);
    }
    else if (! labelSet)
    {
        return;
    }

    if (labelSet)
        repaint (hover.performRow[1] + 8, hover.performRow[2] - 20, 220, 42);

    hover.performRow = { { noValue, noValue, noValue } };
}

//==============================================================================
void PianoRollEditor::mouseDown (const juce::MouseEvent& e)
{
    const RollPerfScope timed (*paintParts->paintTrace, rollsteps::mouseDown);
    stateParts->lfoEdit.dropIfStale (stateParts->document.getStore());
    pressParts->baseNotes->recordPressState();

    // A press ends the Stamp tool's hover chord (the next hover sounds it again)
    stateParts->previews.releaseStampHoverAudition();

    // A running DETUNE tool takes the press first (a press beside its widgets applies it and goes on)
    if (pressParts->quickDetune->mouseDown (e))
        return;

    // A press over a loaded scan with TRACE on starts a trace instead of the tool's own press
    if (auto& trace = *pressParts->scanTrace; trace.wantsPress (e.position.x, e.position.y, e.mods))
        return trace.startTrace (e.position.x, e.position.y);
    // The Brush panel lies over everything on the canvas and takes every press inside it
    if (pressParts->canvasPresses->pressBrushPanel (e))
        return;

    handlePress (e);
    syncNoteDragFlag (stateParts->rollHost, pressParts->pointerRouter->pointerState().getDragMode());

    // A Cut press tells at once what Ctrl and Shift do at its release
    if (pressParts->canvasPresses->getStripPress().cutLine)
        updateModifierTip();
}

void PianoRollEditor::mouseUp (const juce::MouseEvent& e)
{
    const RollPerfScope timed (*paintParts->paintTrace, rollsteps::mouseUp);
    auto& gesture = pressParts->pointerRouter->pointerState();
    pressParts->heartbeat->cancelPendingHold();
    pressParts->pressHolds->cancelSegmentHold();

    // A running DETUNE tool ends its pull or rail drag first
    if (pressParts->quickDetune->mouseUp())
        return;

    if (pressParts->scanTrace->isActive())
        return pressParts->scanTrace->finishTraceGesture();
    if (gesture.hover().pressedToolPill >= 0)
    {
        gesture.hover().pressedToolPill = -1;
        repaint (0, 0, getWidth(), paintParts->toolPillStripHeight);
    }

    // The open Adjust Timing panel takes every release (one ends the drag of its top strip)
    if (commandParts->adjustTiming != nullptr
        && (commandParts->adjustTiming->release() || commandParts->adjustTiming->isOpen()))
    {
        repaint();
        return;
    }

    // A drag of the Brush panel or of its slider ends (the slider saves the settings)
    if (getBrush().getPanel().release())
        repaint();

    // A press the shortcut card took ends there
    if (pressParts->keys.getShortcutCard().release())
    {
        repaint();
        return;
    }

    // The release clears the gesture flags, so decide on the hover pass first
    const bool hoverAfter = e.mods.isRightButtonDown() || gesture.isEditGestureActive();

    juce::Component::SafePointer<PianoRollEditor> safeThis (this);

    if (gesture.laneStroke().active || pressParts->canvasPresses->getBrush().isLaneStrokeActive())
    {
        finishLaneStroke();
        repaint();
    }

    // The left button's release ends a Brush stroke: its notes are placed
    if (pressParts->canvasPresses->getBrush().release (e))
        repaint();

    // The Cut tool's release cuts along its line (Shift also removes the parts before the cuts, Ctrl those after);
    // the SHAPE chip then offers the pieces' Expression shapes
    if (auto& strip = pressParts->canvasPresses->getStripPress(); strip.cutLine)
    {
        strip.cutEnd = pressParts->canvasPresses->cutLineEndAt (e.position, e.mods.isAltDown());
        const auto pairs = pressParts->razor->applyRazorCut (strip.cutStart.x, strip.cutStart.y, strip.cutEnd.x,
                                                             strip.cutEnd.y, RollRazor::razorCutMode (e.mods));

        if (! pairs.empty())
            getExpressionTool().getCutShape().showExprCutChip (pairs, pressParts->razor->getLastCutPoint());
    }

    handleMouseRelease (e);

    if (safeThis == nullptr)
        return;

    pressParts->canvasPresses->finishRulerRange (e);
    pressParts->canvasPresses->endStripPresses();

    // The curve and lane handle drags end with every release, also one that a branch above ended early; an
    // edit that left its notes as they were gives its undo step back
    pressParts->curveGestures->giveBackUnchangedCurveUndo();
    gesture.endCurveDrags();

    // A release keeps a handle's tap armed: a single click toggles the handles 400 ms after its press (the
    // double-click window) unless a second click or another press comes first
    pressParts->lanePresses->endGesture();
    pressParts->laneStrip->endLaneRuler();
    pressParts->pointerRouter->release (e);

    // The release ends every drag: the processor's note-drag flag goes down with it
    syncNoteDragFlag (stateParts->rollHost, RollGestureRecords::DragMode::none);

    if (stateParts->document.getStore() != nullptr
        && (std::int64_t) stateParts->document.getStore()->getVersion() != gesture.press().storeVersion)
        pressParts->baseNotes->rebaseEditedNotes();

    if (gesture.baseLinePress().noteId >= 0)
    {
        auto& linePress = gesture.baseLinePress();
        const int lineNote = linePress.noteId;
        linePress.noteId = -1;

        const float moved = e.mouseDownPosition.getDistanceFrom (e.position);

        if (std::round (moved) < baseLineClickSlop
            && pressParts->baseNotes->baseLineNoteAt (e.position.x, e.position.y) == lineNote)
        {
            const auto& saved = linePress.savedSelection;
            stateParts->selection.setNoteIds (saved.noteIds);
            stateParts->selection.setPrimaryId (saved.primaryId);
            stateParts->selection.setPoints (saved.pitchPoints);
            stateParts->selection.setSegments (saved.segments);
            pressParts->baseNotes->showBaseNoteMenu (lineNote);
        }
    }

    if (isDesignModalOpen())
        paintParts->themeLook->computeThemeSignature();

    if (hoverAfter && ! isMouseButtonDown() && isShowing() && getLocalBounds().toFloat().contains (e.position))
        mouseMove (e);
}

void PianoRollEditor::finishLaneStroke()
{
    pressParts->canvasPresses->getBrush().finishLaneStroke();
    pressParts->pointerRouter->pointerState().laneStroke() = {};
}

} // namespace velmora::ui
