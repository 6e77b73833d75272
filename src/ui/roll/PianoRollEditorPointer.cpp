#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollBaseNotes.h"
#include "ui/roll/RollCanvasPresses.h"
#include "ui/roll/RollCurveGestures.h"
#include "ui/roll/RollLaneStripPresses.h"
#include "ui/roll/RollPointerRouter.h"
#include "ui/roll/RollThemeLook.h"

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
void PianoRollEditor::mouseMove (const juce::MouseEvent& e)
{
    hoverMove (e);
    juce::Desktop::getInstance().getMainMouseSource().forceMouseCursorUpdate();
}

void PianoRollEditor::mouseExit (const juce::MouseEvent&)
{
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
        const auto area = playbackBarButtonRects[0].getUnion (playbackBarButtonRects[1]).toNearestInt().expanded (2);
        repaint (area.getX(), area.getY(), std::max (0, area.getWidth()), std::max (0, area.getHeight()));
    }

    if (hover.triggerCell != -1)
    {
        hover.triggerCell = -1;
        repaint (0, 0, getWidth(), toolPillStripHeight);
    }

    if (hover.pressedToolPill >= 0)
    {
        hover.pressedToolPill = -1;
        repaint (0, 0, getWidth(), toolPillStripHeight);
    }

    if (hover.noteId >= 0)
    {
        hover.noteId = -1;
        repaint();
    }

    if (pointerHover.hasCard())
    {
        pointerHover.clearCard();
        repaint();
    }

    pointerHover.clearTransient();

    if (exprPanel.getLaneHover() != RollLaneHover())
    {
        exprPanel.getLaneHover() = {};
        repaint();
    }

    if (toolState.currentTool != RollTool::perform)
        return;

    const bool rowSet = hover.performRow[0] != noValue;
    const bool labelSet = hover.performRow[1] != noValue && hover.performRow[2] != noValue;

    if (rowSet)
    {
        const float rowHeight = viewport.getRowHeight();
        repaint (viewport.getKeyWidth(), (int) (viewport.pitchToY ((double) hover.performRow[0]) - 2.0f),
                 getWidth() - viewport.getKeyWidth(), (int) rowHeight + 5);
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
    lfoEdit.dropIfStale (document.getStore());
    baseNotes->recordPressState();
    handlePress (e);
}

void PianoRollEditor::mouseUp (const juce::MouseEvent& e)
{
    if (gesture.hover().pressedToolPill >= 0)
    {
        gesture.hover().pressedToolPill = -1;
        repaint (0, 0, getWidth(), toolPillStripHeight);
    }

    // The release clears the gesture flags, so decide on the hover pass first
    const bool hoverAfter = e.mods.isRightButtonDown() || gesture.isEditGestureActive();

    juce::Component::SafePointer<PianoRollEditor> safeThis (this);

    if (gesture.laneStroke().active)
    {
        finishLaneStroke();
        repaint();
    }

    handleMouseRelease (e);

    if (safeThis == nullptr)
        return;

    canvasPresses->endStripPresses();

    // The curve and lane handle drags end with every release, also one that a branch above ended early; an
    // edit that left its notes as they were gives its undo step back
    curveGestures->giveBackUnchangedCurveUndo();
    gesture.endCurveDrags();

    // A release always ends a press-and-hold that did not fire
    gesture.cancelHold();
    lanePresses->endGesture();
    laneStrip->endLaneRuler();
    pointerRouter->release (e);

    if (document.getStore() != nullptr
        && (std::int64_t) document.getStore()->getVersion() != gesture.press().storeVersion)
        baseNotes->rebaseEditedNotes();

    if (gesture.baseLinePress().noteId >= 0)
    {
        auto& linePress = gesture.baseLinePress();
        const int lineNote = linePress.noteId;
        linePress.noteId = -1;

        const float moved = e.mouseDownPosition.getDistanceFrom (e.position);

        if (std::round (moved) < baseLineClickSlop
            && baseNotes->baseLineNoteAt (e.position.x, e.position.y) == lineNote)
        {
            const auto& saved = linePress.savedSelection;
            selection.setNoteIds (saved.noteIds);
            selection.setPrimaryId (saved.primaryId);
            selection.setPoints (saved.pitchPoints);
            selection.setSegments (saved.segments);
            baseNotes->showBaseNoteMenu (lineNote);
        }
    }

    if (designModalOpen)
        themeLook->computeThemeSignature();

    if (hoverAfter && ! isMouseButtonDown() && isShowing() && getLocalBounds().toFloat().contains (e.position))
        mouseMove (e);
}

//==============================================================================
void PianoRollEditor::hideModifierTip() {}

void PianoRollEditor::finishLaneStroke()
{
    // Strokes over the lane are applied by a later part of the roll; the pending stroke is dropped.
    gesture.laneStroke() = {};
}

} // namespace velmora::ui
