#pragma once

#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/RollCanvasStateParts.h"
#include "ui/roll/commands/RollKeys.h"
#include "ui/roll/drags/RollBoxGestures.h"
#include "ui/roll/lanes/RollLaneRuler.h"
#include "ui/roll/pointer/RollHoldErase.h"
#include "ui/roll/pointer/RollWheel.h"

#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollWidgetDrags;
class RollWidgetPresses;

/** The press, drag and release families, their canvas sides and what they keep between events (gesture
    helpers, lane ruler, hold to erase, keys, wheel, drop targets).

    A part of PianoRollEditor's state, held by the canvas through a pointer and made in its constructor's
    initialisers in the order of RollCanvas*Parts (the state first). Only the canvas's own files include it.
*/
struct RollCanvasPressParts
{
    RollCanvasPressParts (PianoRollEditor& canvas, RollCanvasStateParts& state);
    ~RollCanvasPressParts();

    /** Owns the press, drag and release state the families below are given when they are made: declared first,
        so that it outlives them.
    */
    std::unique_ptr<RollPointerRouter> pointerRouter;

    std::unique_ptr<RollDropTargets> dropTargets;

    RollLaneRuler laneRuler;

    std::unique_ptr<RollHitTest> hitTests;

    std::unique_ptr<RollModePillPresses> modePillPresses;

    std::unique_ptr<RollDesignPanelHits> designPanelHits;
    std::unique_ptr<RollNoteDesignPresses> noteDesignPresses; ///< made on first use

    RollHoldErase holdErase;

    std::unique_ptr<RollHoldEraseControl> holdEraseControl;

    std::unique_ptr<RollHistory> history;

    std::unique_ptr<RollPitchPointDeletion> pitchPointDeletion;
    std::unique_ptr<RollSpaceTransport> spaceTransport;

    std::unique_ptr<RollCurvePointPresses> curvePointPresses;
    std::unique_ptr<RollPointHold> pointHold;
    std::unique_ptr<RollBaseNotes> baseNotes;
    std::unique_ptr<RollLanePresses> lanePresses;
    std::unique_ptr<RollSelectionBoxes> selectionBoxes;
    std::unique_ptr<RollNoteDrags> noteDrags;
    std::unique_ptr<RollCurveGestureCanvas> curveGestureCanvas;
    std::unique_ptr<RollCurveGestures> curveGestures;

    std::unique_ptr<RollFreeCurve> freeCurve;
    std::unique_ptr<RollCanvasPressCanvas> canvasPressCanvas;
    std::unique_ptr<RollCanvasPresses> canvasPresses;
    std::unique_ptr<RollNoteReleases> noteReleases;
    std::unique_ptr<RollHeaderStripCanvas> headerStripCanvas;
    std::unique_ptr<RollHeaderStripPresses> headerStripPresses;
    std::unique_ptr<RollLaneStripCanvas> laneStripCanvas;
    std::unique_ptr<RollLaneStripPresses> laneStrip;

    /** The drags that are not notes or curves, in their fixed order (made after the parts its rows ask). */
    std::unique_ptr<RollWidgetDrags> widgetDrags;
    // The widgets over the note area a press meets before the panels, and their side of the canvas
    std::unique_ptr<RollWidgetPresses> widgetPresses;
    std::unique_ptr<RollNavControls> navControls;

    std::unique_ptr<RollPanelHover> panelHover;

    std::unique_ptr<RollExpressionTool> exprTool;

    std::unique_ptr<RollRepeatSpan> repeatSpan;

    /** The points box, the Pencil's curve presses and the Point tool's segment clicks. */
    RollBoxGestures boxGestures;

    std::unique_ptr<RollKeys> keys; ///< made after the parts its keys move

    /** The wheel's zoom gesture and navigation count. */
    RollWheel wheelState;

    // The canvas tools that take the roll's events first while they run: DETUNE and the scan trace
    std::unique_ptr<RollQuickDetune> quickDetune;
    std::unique_ptr<RollScanTrace> scanTrace;
    std::unique_ptr<RollScanPanel> scanPanel;

    /** The Cut tool's razor and the box selection of notes. */
    std::unique_ptr<RollRazor> razor;

    /** The press-and-hold completions the editor's timer ticks, and their side of the canvas. */
    std::unique_ptr<RollPressHolds> pressHolds;

    // The heartbeat the roll's timer ticks, its side of the canvas, and that timer (run at RollPlayback's interval)
    std::unique_ptr<RollHeartbeatCanvas> heartbeatCanvas;
    std::unique_ptr<RollHeartbeat> heartbeat;
    std::unique_ptr<juce::Timer> heartbeatTimer;

    JUCE_DECLARE_NON_COPYABLE (RollCanvasPressParts)
};

} // namespace velmora::ui
