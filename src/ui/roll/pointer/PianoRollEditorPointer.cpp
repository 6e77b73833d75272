#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/PianoRollEditorTools.h"
#include "ui/roll/canvas/RollCanvasCommandParts.h"
#include "ui/roll/canvas/RollCanvasPaintParts.h"
#include "ui/roll/canvas/RollCanvasPressParts.h"
#include "ui/roll/canvas/RollCanvasStateParts.h"
#include "ui/roll/canvas/RollHeartbeat.h"
#include "ui/roll/design/RollNoteDesign.h"
#include "ui/roll/design/RollThemeLook.h"
#include "ui/roll/document/RollBaseNotes.h"
#include "ui/roll/drags/RollCurveGestures.h"
#include "ui/roll/drags/RollDropTargets.h"
#include "ui/roll/drags/RollNoteDragFlag.h"
#include "ui/roll/expression/RollExprCutShape.h"
#include "ui/roll/expression/RollExpressionTool.h"
#include "ui/roll/lanes/RollLaneStripPresses.h"
#include "ui/roll/panels/PianoRollEditorModTipPoll.h"
#include "ui/roll/panels/RollShortcutCard.h"
#include "ui/roll/playback/RollLoop.h"
#include "ui/roll/playback/RollPaintTrace.h"
#include "ui/roll/pointer/PianoRollEditorHoverWalk.h"
#include "ui/roll/pointer/RollCanvasPresses.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/pointer/RollPressHolds.h"
#include "ui/roll/scan/RollScanTrace.h"
#include "ui/roll/stamp/RollChordPlacement.h"
#include "ui/roll/tools/RollBrush.h"
#include "ui/roll/tools/RollFreeTransform.h"
#include "ui/roll/tools/RollQuickDetune.h"
#include "ui/roll/tools/RollRazor.h"
#include "ui/roll/view/RollNavControls.h"

#include <cmath>
#include <limits>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr int noValue = std::numeric_limits<int>::min();
} // namespace

//==============================================================================
// Pointer slots: thin shells that do their bookkeeping and call the hover, press and release bodies.
void PianoRollEditor::mouseMove (const juce::MouseEvent& e)
{
    const RollPerfScope timed (*paintParts->paintTrace, rollsteps::mouseMove);

    // A running DETUNE tool takes the hover over its widgets first
    if (pressParts->quickDetune->mouseMove (e))
        return;

    if (pressParts->keys->getShortcutCard().hover (e.position))
        repaint();

    paintParts->hoverWalk->hoverMove (e);

    // The Stamp tool hears the chord it would place under the pointer (sent only when it changed); with another
    // tool a hover chord still sounding ends
    if (auto& previews = stateParts->previews;
        stateParts->toolState.currentTool == RollTool::stamp || ! previews.stampHoverNotes.empty())
        previews.auditionStampAtPointer();

    juce::Desktop::getInstance().getMainMouseSource().forceMouseCursorUpdate();
}

void PianoRollEditor::mouseExit (const juce::MouseEvent&)
{
    // Onto the keyboard or the header the pointer only moves on (their hover is the roll's)
    if ((paintParts->keyboard != nullptr && paintParts->keyboard->isMouseOver())
        || (paintParts->header != nullptr && paintParts->header->isMouseOver()))
        return;

    auto& router = *pressParts->pointerRouter;
    const auto left = router.leaveHover();
    paintParts->modTipPoll->hideModifierTip();

    const bool stretchBarLit = getTools().getFreeTransform().leaveStretchBar();

    const bool stepButtonLit = pressParts->pointerRouter->getNavControls().unlightStepButton();

    if (left.repeatHandle || stretchBarLit || stepButtonLit)
        repaint();

    if (left.playbackBarButton)
    {
        const auto area = paintParts->playbackBarButtonRects[0]
                              .getUnion (paintParts->playbackBarButtonRects[1])
                              .toNearestInt()
                              .expanded (2);
        repaint (area.getX(), area.getY(), std::max (0, area.getWidth()), std::max (0, area.getHeight()));
    }

    if (left.triggerCell)
        repaint (0, 0, getWidth(), paintParts->toolPillStripHeight);

    if (left.pressedToolPill)
        repaint (0, 0, getWidth(), paintParts->toolPillStripHeight);

    if (left.note)
        repaint();

    // The Stamp tool's ghosts and its hover chord leave with the pointer
    getTools().getChordPlacement().pointerLeft();
    stateParts->previews.releaseStampHoverAudition();

    if (stateParts->toolState.currentTool == RollTool::stamp)
        repaint();

    // A lit loop flag goes dark when the pointer leaves
    if (! (getCommands().getLoop().getFlagHover() == RollLoop::FlagHover {}))
    {
        getCommands().getLoop().setFlagHover ({});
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

    const auto performRow = left.performRow;
    const bool rowSet = performRow[0] != noValue;
    const bool labelSet = performRow[1] != noValue && performRow[2] != noValue;

    if (rowSet)
    {
        const float rowHeight = stateParts->viewport.getRowHeight();
        repaint (stateParts->viewport.getKeyWidth(),
                 (int) (stateParts->viewport.pitchToY ((double) performRow[0]) - 2.0f),
                 getWidth() - stateParts->viewport.getKeyWidth(), (int) rowHeight + 5);
    }
    else if (! labelSet)
    {
        return;
    }

    if (labelSet)
        repaint (performRow[1] + 8, performRow[2] - 20, 220, 42);

    router.hoverPerformRow ({ { noValue, noValue, noValue } });
}

//==============================================================================
// The drag slot: the pointer router continues the one interaction the press armed.
void PianoRollEditor::mouseDrag (const juce::MouseEvent& e)
{
    const RollPerfScope timed (*paintParts->paintTrace, rollsteps::mouseDrag);
    const RollLfoEdit::ScopedGestureStep lfoStep (stateParts->lfoEdit, stateParts->document.getStore(),
                                                  RollLfoEdit::ScopedGestureStep::Step::drag);
    pressParts->pointerRouter->routeDrag (e);
}

//==============================================================================
void PianoRollEditor::mouseDown (const juce::MouseEvent& e)
{
    const RollPerfScope timed (*paintParts->paintTrace, rollsteps::mouseDown);
    stateParts->lfoEdit.dropIfStale (stateParts->document.getStore());
    const RollLfoEdit::ScopedGestureStep lfoStep (stateParts->lfoEdit, stateParts->document.getStore(),
                                                  RollLfoEdit::ScopedGestureStep::Step::press);

    // The toast lies over everything else: a press on its close mark hides it and goes no further
    if (stateParts->toast.pressCloseMark (e.position))
        return;

    pressParts->baseNotes->recordPressState();

    // A press ends the Stamp tool's hover chord (the next hover sounds it again)
    stateParts->previews.releaseStampHoverAudition();

    // A running DETUNE tool takes the press first (a press beside its widgets applies it and goes on)
    if (pressParts->quickDetune->mouseDown (e))
        return;

    // The Brush panel lies over everything on the canvas and takes every press inside it
    if (pressParts->canvasPresses->pressBrushPanel (e))
        return;

    handlePress (e);
    pressParts->pointerRouter->syncNoteDragFlag();

    // A Cut press tells at once what Ctrl and Shift do at its release
    if (pressParts->canvasPresses->getStripPress().cutLine)
        paintParts->modTipPoll->updateModifierTip();
}

void PianoRollEditor::mouseUp (const juce::MouseEvent& e)
{
    const RollPerfScope timed (*paintParts->paintTrace, rollsteps::mouseUp);
    const RollLfoEdit::ScopedGestureStep lfoStep (stateParts->lfoEdit, stateParts->document.getStore(),
                                                  RollLfoEdit::ScopedGestureStep::Step::release);
    auto& router = *pressParts->pointerRouter;
    pressParts->heartbeat->cancelPendingHold();
    pressParts->pressHolds->cancelSegmentHold();

    // A running DETUNE tool ends its pull or rail drag first
    if (pressParts->quickDetune->mouseUp())
        return;

    if (pressParts->scanTrace->isActive())
        return pressParts->scanTrace->finishTraceGesture();
    if (router.releasePressedToolPill())
        repaint (0, 0, getWidth(), paintParts->toolPillStripHeight);

    // A drag of the Brush panel or of its slider ends (the slider saves the settings)
    if (getTools().getBrush().getPanel().release())
        repaint();

    // A press the shortcut card took ends there
    if (pressParts->keys->getShortcutCard().release())
    {
        repaint();
        return;
    }

    // The release clears the gesture flags, so decide on the hover pass first
    const bool hoverAfter = e.mods.isRightButtonDown() || router.getGestureQueries().isEditGestureActive();

    juce::Component::SafePointer<PianoRollEditor> safeThis (this);

    if (router.getGestureQueries().isLaneStrokeActive() || pressParts->canvasPresses->getBrush().isLaneStrokeActive())
    {
        // Ends the stroke drawn over the expression panel's lane
        pressParts->canvasPresses->getBrush().finishLaneStroke();
        router.endLaneStroke();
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
            getTools().getExpressionTool().getCutShape().showExprCutChip (pairs, pressParts->razor->getLastCutPoint());
    }

    handleMouseRelease (e);

    if (safeThis == nullptr)
        return;

    pressParts->canvasPresses->finishRulerRange (e);
    pressParts->canvasPresses->endStripPresses();

    // The curve and lane drags, the owner's press, the note-drag flag and a click on a base line
    router.endRelease (e);

    if (commandParts->designModalSwitch.isDesignModalOpen())
        paintParts->themeLook->computeThemeSignature();

    if (hoverAfter && ! isMouseButtonDown() && isShowing() && getLocalBounds().toFloat().contains (e.position))
        mouseMove (e);
}

//==============================================================================
// The framework's file drag slots hand the drag to the drop targets
bool PianoRollEditor::isInterestedInFileDrag (const juce::StringArray& files)
{
    return pressParts->dropTargets->isInterestedInFileDrag (files);
}

void PianoRollEditor::fileDragEnter (const juce::StringArray& files, int x, int y)
{
    pressParts->dropTargets->fileDragEnter (files, x, y);
}

void PianoRollEditor::fileDragMove (const juce::StringArray&, int x, int y)
{
    pressParts->dropTargets->fileDragMove (x, y);
}

void PianoRollEditor::fileDragExit (const juce::StringArray&) { pressParts->dropTargets->fileDragExit(); }

void PianoRollEditor::filesDropped (const juce::StringArray& files, int x, int y)
{
    pressParts->dropTargets->filesDropped (files, x, y);
}

} // namespace velmora::ui
