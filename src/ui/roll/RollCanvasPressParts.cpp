/*
 * Sets up the group of press handlers for the canvas; the constructor itself creates just the
 * pointer router, through which RollCanvasPresses passes presses to other handlers. Neither
 * constructor parameter is read.
 */
#include "ui/roll/RollCanvasPressParts.h"

#include "ui/roll/RollBaseNotes.h"
#include "ui/roll/RollCanvasPresses.h"
#include "ui/roll/RollCurveGestures.h"
#include "ui/roll/RollCurvePointPresses.h"
#include "ui/roll/RollDesignPanelHits.h"
#include "ui/roll/RollDropTargets.h"
#include "ui/roll/RollExpressionTool.h"
#include "ui/roll/RollFreeCurve.h"
#include "ui/roll/RollHeaderStripPresses.h"
#include "ui/roll/RollHeartbeat.h"
#include "ui/roll/RollHistory.h"
#include "ui/roll/RollHitTest.h"
#include "ui/roll/RollHoldEraseControl.h"
#include "ui/roll/RollLanePresses.h"
#include "ui/roll/RollLaneStripPresses.h"
#include "ui/roll/RollModePillPresses.h"
#include "ui/roll/RollNavControls.h"
#include "ui/roll/RollNoteDesignPresses.h"
#include "ui/roll/RollNoteDrags.h"
#include "ui/roll/RollNoteReleases.h"
#include "ui/roll/RollPanelHover.h"
#include "ui/roll/RollPitchPointDeletion.h"
#include "ui/roll/RollPointHold.h"
#include "ui/roll/RollPointerRouter.h"
#include "ui/roll/RollPressHolds.h"
#include "ui/roll/RollQuickDetune.h"
#include "ui/roll/RollRazor.h"
#include "ui/roll/RollRepeatSpan.h"
#include "ui/roll/RollScanTrace.h"
#include "ui/roll/RollSelectionBoxes.h"
#include "ui/roll/RollSpaceTransport.h"
#include "ui/roll/RollWidgetDrags.h"
#include "ui/roll/RollWidgetPresses.h"
#include "ui/roll/scan/RollScanPanel.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

// The router is made without a reference to the editor; callers give it the handler and the mouse
// event with each press.
RollCanvasPressParts::RollCanvasPressParts (PianoRollEditor&, RollCanvasStateParts&)
    : pointerRouter (std::make_unique<RollPointerRouter>())
{
}

// Kept in this source file so that handlers held by unique pointer are destroyed where the
// includes above make their types complete.
RollCanvasPressParts::~RollCanvasPressParts() = default;

} // namespace velmora::ui
