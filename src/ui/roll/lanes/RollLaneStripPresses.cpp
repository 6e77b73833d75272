/*
 * Tries a press against one area after another and stops at the first that takes it: header,
 * trigger card, tab strip, ruler strip, the space before beat 0, then the lane body. A closed
 * panel answers only through its header tab and the bottom pills. Drags follow the state a press
 * left behind, the panel resize first, then the ruler, then velocity painting. Some areas also
 * take presses that change nothing, which keeps those from reaching the areas tried later.
 */
#include "ui/roll/lanes/RollLaneStripPresses.h"

#include "engine/settings/AppSettings.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/expression/RollExpressionGroups.h"
#include "ui/roll/expression/RollExpressionPanel.h"
#include "ui/roll/lanes/LaneValueEntry.h"
#include "ui/roll/lanes/RollLaneGeometry.h"
#include "ui/roll/pointer/RollGesture.h"
#include "ui/roll/pointer/RollHeaderStripPresses.h"
#include "ui/roll/view/RollViewport.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr float resizeEdgeReach = 3.0f;
}

//==============================================================================
RollLanePresses::View RollLaneStripPresses::getLanePressView() const
{
    RollLanePresses::View view;
    view.tab = exprPanel.getTab();
    view.laneId = exprPanel.getSelectedLaneId();
    view.velocityMode = exprPanel.getVelocitySubTab();
    view.snapOn = exprPanel.isSnapOn();
    view.body = canvas.getExpressionPanelBounds();
    return view;
}

bool RollLaneStripPresses::openLaneValueEntry (float x, float y)
{
    const auto body = canvas.getExpressionPanelBounds();
    LaneValueEntry::PanelView view;
    view.exprTab = exprPanel.getTab();
    view.velocitySubTab = exprPanel.getVelocitySubTab();
    view.selectedLaneId = exprPanel.getSelectedLaneId();
    // Stems are looked up on tab 0 alone; -1 stands for no stem.
    view.stemNoteId = view.exprTab == 0 ? canvas.velocityStemAt (x, y) : -1;
    // The body is captured by value, so the mapping does not depend on this call's local variable.
    view.valueToY = [body] (double value) { return rolllanes::laneValueToY (value, body); };
    return LaneValueEntry::openLaneValueEntry (ctx, view, x, y);
}

bool RollLaneStripPresses::pressLaneStrip (const juce::MouseEvent& e)
{
    const auto p = e.position;
    const bool right = e.mods.isRightButtonDown();
    const auto& layout = exprPanel.getLayout();
    const auto rulerStrip = canvas.getLaneRulerBounds();

    // Tested before the tabs and by height alone, so the edge wins at any x. With the ruler's top
    // at 500, y from 497 to 503 grabs it.
    if (std::abs (p.y - rulerStrip.getY()) <= resizeEdgeReach)
    {
        // Keeps the height and y of the press; dragLanePanel works out each new height from these
        // two.
        lanePresses.panelResize = { true, p.y, ctx.viewport.getDockHeight() };
        gesture.setDragMode (RollGesture::DragMode::panelResize);
        ctx.services.setCanvasCursor (juce::MouseCursor::UpDownResizeCursor);
        return true;
    }

    const float stripTop = ctx.viewport.getNoteArea().getBottom();

    // The strip runs from the note area's bottom, included, to the ruler's top, excluded.
    if (p.y < stripTop || p.y >= rulerStrip.getY())
        return false;

    // A tab counts only where it lies within the tab strip, so the loops below are skipped for a
    // press outside it.
    const bool inStrip = layout.exprTabStripBounds.contains (p);

    for (int k = 0; k < 4 && inStrip; ++k)
    {
        if (layout.exprTabBounds[(size_t) k].contains (p))
        {
            // The open Expression tool may refuse another lane (its window has unapplied changes)
            if (! canvas.requestExpressionLane (panelLaneToExprLane (k)))
            {
                // A refused switch still uses up the press; the panel stays on its lane.
                ctx.services.repaintCanvas();
                return true;
            }

            exprPanel.showNoteLane (k);

            // The lane has been switched by now, so a right press opens its menu with the pressed
            // lane showing.
            if (right && k == RollExpressionPanel::pressureTab)
                canvas.showPressureTabMenu (e.getScreenPosition());
            else if (right)
                canvas.showLaneTabMenu (e.getScreenPosition());

            ctx.services.repaintCanvas();
            return true;
        }
    }

    for (size_t i = 0; i < layout.ccTabBounds.size() && inStrip; ++i)
    {
        if (layout.ccTabBounds[i].contains (p))
        {
            // The index is checked against the current lanes, as the tab bounds come from the
            // layout. A right press opens the lane's menu without switching to it.
            if (right && i < ctx.document.ccLanes.size())
                canvas.showCcLaneMenu (ctx.document.ccLanes[i].id, e.getScreenPosition());
            else if (i < ctx.document.ccLanes.size())
                exprPanel.showCCLane (ctx.document.ccLanes[i].id);

            ctx.services.repaintCanvas();
            return true;
        }
    }

    if (inStrip && layout.addLaneTabBounds.contains (p))
    {
        canvas.showAddLaneMenu (e.getScreenPosition());
        return true;
    }

    if (layout.resizeModeBounds[0].contains (p) || layout.resizeModeBounds[1].contains (p))
    {
        // Button 1 stores true and button 0 false, and the choice is written out at once.
        getAppSettings().setBool ("resizeStretchCurves", layout.resizeModeBounds[1].contains (p), false);
        getAppSettings().save();
    }
    else if (inStrip && exprPanel.getTab() == 0
             && (layout.velocitySubTabBounds[0].contains (p) || layout.velocitySubTabBounds[1].contains (p)))
    {
        exprPanel.setVelocitySubTab (layout.velocitySubTabBounds[1].contains (p) ? 1 : 0);
    }
    else if (layout.snapButtonBounds.contains (p))
    {
        exprPanel.setSnapOn (! exprPanel.isSnapOn());
    }
    else if (layout.lockButtonBounds.contains (p))
    {
        exprPanel.setLockOn (! exprPanel.isLockOn());
    }
    else if (layout.recButtonBounds.contains (p))
    {
        // The arm state is kept per tab and lane. Only a CC lane's change is also passed on to the
        // canvas.
        const int tab = exprPanel.getTab(), laneId = exprPanel.getSelectedLaneId();
        const bool armed = ! exprPanel.isRecArmed (tab, laneId);
        exprPanel.setRecArmed (tab, laneId, armed);

        if (tab == RollExpressionPanel::ccTab)
            canvas.writeLaneRecordArm (laneId, armed);
    }
    else if (layout.simpButtonBounds.contains (p))
    {
        canvas.pressSimplifyButton (exprPanel.getTab());
        return true;
    }
    else if (layout.exprHeaderTabBounds.contains (p))
    {
        canvas.setExpressionPanelOpen (false);
    }
    else
    {
        // A press between the controls is still taken, so it does not fall through to the ruler or
        // lane checks in pressHeaderAndLanes.
        return true;
    }

    ctx.services.repaintCanvas();
    return true;
}

bool RollLaneStripPresses::pressHeaderAndLanes (const juce::MouseEvent& e)
{
    const auto p = e.position;

    if (header.pressHeader (e))
        return true;

    if (! exprPanel.isOpen())
    {
        if (exprPanel.getLayout().exprHeaderTabBounds.contains (p))
        {
            canvas.setExpressionPanelOpen (true);
            ctx.services.repaintCanvas();
            return true;
        }

        return header.pressBottomPills (e);
    }

    // Presses more than 3 above the note area's lower edge are not taken here.
    if (p.y < ctx.viewport.getNoteArea().getBottom() - resizeEdgeReach)
        return false;

    if (canvas.pressTriggerCard ({ p.x, p.y }) || pressLaneStrip (e))
        return true;

    // pressLaneRuler declines on the velocity tab or without a primary note. The bounds test then
    // still takes the press, which would otherwise go on to the checks below.
    if (pressLaneRuler (e) || canvas.getLaneRulerBounds().contains (p))
        return true;

    // Applies only while beat 0 lies to the right of the keys: with keys 60 wide and beat 0 at x
    // 100, presses from 60 up to 100 get the message.
    if (p.x >= (float) ctx.viewport.getKeyWidth() && p.x < ctx.viewport.beatToX (0.0))
    {
        ctx.services.showStatusMessage (
            "Before bar 1 - expression starts at bar 1. Scroll right or click from bar 1 on.", 2500);
        ctx.services.repaintCanvas();
        return true;
    }

    if (p.y < canvas.getExpressionPanelBounds().getY())
        return false;

    return lanePresses.press (getLanePressView(), e);
}

bool RollLaneStripPresses::dragLanePanel (const juce::MouseEvent& e)
{
    if (lanePresses.panelResize.active)
    {
        const auto& resize = lanePresses.panelResize;
        // Dragging up makes the panel taller: pressed at y 500 with height 150, a pointer at 470
        // gives 180. Measuring from the press means a drag past a limit picks up again where the
        // pointer comes back into range.
        canvas.setDockHeight (
            juce::jlimit (60, 400, resize.heightAtPress + juce::roundToInt (resize.pressY - e.position.y)));
        ctx.services.repaintCanvas();
        return true;
    }

    if (dragLaneRuler (e))
        return true;

    return lanePresses.dragVelocity (getLanePressView(), e.position.x, e.position.y);
}

} // namespace velmora::ui
