/*
 * Creates the pointer router and, at the end, destroys the press, drag and release families. The
 * families are still null when the constructor ends; they are given the router's state as they are
 * made, so the router has to exist before them.
 */
#include "ui/roll/canvas/RollCanvasPressParts.h"

#include "ui/roll/canvas/RollHeartbeat.h"
#include "ui/roll/commands/RollPitchPointDeletion.h"
#include "ui/roll/design/RollDesignPanelHits.h"
#include "ui/roll/design/RollNoteDesignPresses.h"
#include "ui/roll/document/RollBaseNotes.h"
#include "ui/roll/document/RollHistory.h"
#include "ui/roll/document/RollRepeatSpan.h"
#include "ui/roll/drags/RollCurveGestures.h"
#include "ui/roll/drags/RollCurvePointPresses.h"
#include "ui/roll/drags/RollDropTargets.h"
#include "ui/roll/drags/RollNoteDrags.h"
#include "ui/roll/drags/RollNoteReleases.h"
#include "ui/roll/drags/RollSelectionBoxes.h"
#include "ui/roll/drags/RollWidgetDrags.h"
#include "ui/roll/expression/RollExpressionTool.h"
#include "ui/roll/expression/RollFreeCurve.h"
#include "ui/roll/lanes/RollLanePresses.h"
#include "ui/roll/lanes/RollLaneStripPresses.h"
#include "ui/roll/panels/RollPanelHover.h"
#include "ui/roll/playback/RollSpaceTransport.h"
#include "ui/roll/pointer/RollCanvasPresses.h"
#include "ui/roll/pointer/RollHeaderStripPresses.h"
#include "ui/roll/pointer/RollHoldEraseControl.h"
#include "ui/roll/pointer/RollModePillPresses.h"
#include "ui/roll/pointer/RollPointHold.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/pointer/RollPressHolds.h"
#include "ui/roll/pointer/RollWidgetPresses.h"
#include "ui/roll/scan/RollScanPanel.h"
#include "ui/roll/scan/RollScanTrace.h"
#include "ui/roll/tools/RollQuickDetune.h"
#include "ui/roll/tools/RollRazor.h"
#include "ui/roll/view/RollHitTest.h"
#include "ui/roll/view/RollNavControls.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

RollCanvasPressParts::RollCanvasPressParts (PianoRollEditor&, RollCanvasStateParts&)
    : pointerRouter (std::make_unique<RollPointerRouter>())
{
}

// Members go in reverse order of declaration: the heartbeat timer first, then the heartbeat it
// ticks, and the pointer router last, after the families that use its state. The definition sits
// here because deleting the held objects needs the complete types from the includes above.
RollCanvasPressParts::~RollCanvasPressParts() = default;

} // namespace velmora::ui
