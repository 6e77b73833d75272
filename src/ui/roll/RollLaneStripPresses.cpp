/*
 * Routes mouse presses and drags in the areas around the expression panel's value area.
 * pressHeaderAndLanes is the entry for a press: it tries the roll's header, then the closed
 * panel's controls or, with the panel open, the trigger card, the tab strip, the ruler and at last
 * the value area, which RollLanePresses handles. The first taker ends the search, so the order of
 * the tests decides who wins where areas meet. A resize armed by a press is carried on by
 * dragLanePanel through the shared panelResize state.
 */
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollLanePresses.h"
#include "ui/roll/RollMenuCanvas.h"

#include "engine/settings/AppSettings.h"
#include "ui/roll/LaneValueEntry.h"
#include "ui/roll/RollLaneGeometry.h"
#include "ui/roll/RollLaneTabMenus.h"
#include "ui/roll/RollTriggerCard.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Distance in pixels, above and below the edge, within which a press grabs it.
constexpr float resizeEdgeReach = 3.0f;
}

//==============================================================================
RollLanePresses::View RollLaneStripPresses::getLanePressView() const
{
    // The view is a snapshot, built anew for each press and drag event, so a change of tab, lane
    // or panel size is seen by the next event.
    RollLanePresses::View view;
    view.tab = roll.getExpressionPanel().getTab();
    view.laneId = roll.getExpressionPanel().getSelectedLaneId();
    view.velocityMode = roll.getExpressionPanel().getVelocitySubTab();
    view.snapOn = roll.getExpressionPanel().isSnapOn();
    view.body = roll.getExpressionPanelBounds();
    return view;
}

bool RollLaneStripPresses::openLaneValueEntry (float x, float y)
{
    const auto body = roll.getExpressionPanelBounds();
    LaneValueEntry::PanelView view;
    view.exprTab = roll.getExpressionPanel().getTab();
    view.velocitySubTab = roll.getExpressionPanel().getVelocitySubTab();
    view.selectedLaneId = roll.getExpressionPanel().getSelectedLaneId();
    // Velocity stems are looked up on tab 0 only; on the other tabs -1 stands for no stem.
    view.stemNoteId = view.exprTab == 0 ? roll.velocityStemAt (x, y) : -1;
    // The bounds are captured by value, so the function stays valid after this method returns.
    view.valueToY = [body] (double value) { return rolllanes::laneValueToY (value, body); };
    return LaneValueEntry::openLaneValueEntry (roll.getContext(), view, x, y);
}

bool RollLaneStripPresses::pressLaneStrip (const juce::MouseEvent& e)
{
    const auto p = e.position;
    const bool right = e.mods.isRightButtonDown();
    const auto& layout = roll.getExpressionPanel().getLayout();
    const auto rulerStrip = roll.getLaneRulerBounds();

    // The edge must be tested before the strip's limits below, because its reach extends under the
    // ruler's top, where the strip test would give the press up.
    if (std::abs (p.y - rulerStrip.getY()) <= resizeEdgeReach)
    {
        // The press position and the height at that time stay fixed during the drag; dragLanePanel
        // works out each new height from them.
        roll.getLanePresses().panelResize = { true, p.y, roll.getViewport().getDockHeight() };
        roll.setDragMode (RollGesture::DragMode::panelResize);
        roll.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
        return true;
    }

    const float stripTop = roll.getViewport().getNoteArea().getBottom();

    // False is returned only for presses outside the band between the note area and the ruler.
    // From here on every path takes the press.
    if (p.y < stripTop || p.y >= rulerStrip.getY())
        return false;

    const bool inStrip = layout.tabStrip.contains (p);

    for (int k = 0; k < 4 && inStrip; ++k)
    {
        // The index of a fixed tab is also the panel's tab number: 0 velocity, 1 pressure, 2
        // slide, 3 pan.
        if (layout.fixedTabs[(size_t) k].contains (p))
        {
            // The open Expression tool may refuse another lane (its window has unapplied changes)
            if (! roll.exprTool.requestExpressionLane (panelLaneToExprLane (k)))
            {
                roll.repaint();
                return true;
            }

            // A right click switches to the tab as well, before its menu opens.
            roll.getExpressionPanel().showNoteLane (k);

            if (right && k == RollExpressionPanel::pressureTab)
                RollLaneTabMenus::showPressureTabMenu (roll.getContext(), roll.getMenuCanvas(), e.getScreenPosition());
            else if (right)
                RollLaneTabMenus::showLaneTabMenu (roll.getContext(), roll.getMenuCanvas(), e.getScreenPosition());

            roll.repaint();
            return true;
        }
    }

    for (size_t i = 0; i < layout.ccTabs.size() && inStrip; ++i)
    {
        if (layout.ccTabs[i].contains (p))
        {
            // The layout and the document's lanes are separate lists, so the index is checked
            // before use; a tab without a lane only repaints. A right click opens the lane's menu
            // without showing the lane, unlike on the fixed tabs.
            if (right && i < roll.getDocument().ccLanes.size())
                RollLaneTabMenus::showCcLaneMenu (roll.getContext(), roll.getMenuCanvas(),
                                                  roll.getDocument().ccLanes[i].id, e.getScreenPosition());
            else if (i < roll.getDocument().ccLanes.size())
                roll.getExpressionPanel().showCCLane (roll.getDocument().ccLanes[i].id);

            roll.repaint();
            return true;
        }
    }

    if (inStrip && layout.addLaneTab.contains (p))
    {
        RollLaneTabMenus::showAddLaneMenu (roll.getContext(), roll.getMenuCanvas(), e.getScreenPosition());
        return true;
    }

    if (layout.resizeModes[0].contains (p) || layout.resizeModes[1].contains (p))
    {
        // Both buttons write one setting: the second stores true, the first false. It is saved at
        // once.
        getAppSettings().setBool ("resizeStretchCurves", layout.resizeModes[1].contains (p), false);
        getAppSettings().save();
    }
    else if (inStrip && roll.getExpressionPanel().getTab() == 0
             && (layout.velocitySubTabs[0].contains (p) || layout.velocitySubTabs[1].contains (p)))
    {
        // The velocity sub-tabs respond only while tab 0 shows, so their areas do nothing on other
        // tabs.
        roll.getExpressionPanel().setVelocitySubTab (layout.velocitySubTabs[1].contains (p) ? 1 : 0);
    }
    else if (layout.snapButton.contains (p))
    {
        roll.getExpressionPanel().setSnapOn (! roll.getExpressionPanel().isSnapOn());
    }
    else if (layout.lockButton.contains (p))
    {
        roll.getExpressionPanel().setLockOn (! roll.getExpressionPanel().isLockOn());
    }
    else if (layout.recButton.contains (p))
    {
        const int tab = roll.getExpressionPanel().getTab(), laneId = roll.getExpressionPanel().getSelectedLaneId();
        // Arming is kept per tab and lane, so this toggles recording only for the lane now shown.
        roll.getExpressionPanel().setRecArmed (tab, laneId, ! roll.getExpressionPanel().isRecArmed (tab, laneId));
    }
    else if (layout.simpButton.contains (p))
    {
        return true; // the Simplify windows open here once they exist
    }
    else if (layout.headerTab.contains (p))
    {
        roll.setExpressionPanelOpen (false);
    }
    else
    {
        // Empty parts of the strip still take the press, so it does not reach the ruler or the
        // value area, and nothing needs repainting.
        return true;
    }

    roll.repaint();
    return true;
}

bool RollLaneStripPresses::pressHeaderAndLanes (const juce::MouseEvent& e)
{
    const auto p = e.position;

    if (roll.headerStripPresses.pressHeader (roll, e))
        return true;

    if (! roll.getExpressionPanel().isOpen())
    {
        // The header tab works both ways: here it opens the closed panel, and in pressLaneStrip it
        // closes the open one.
        if (roll.getExpressionPanel().getLayout().headerTab.contains (p))
        {
            roll.setExpressionPanelOpen (true);
            roll.repaint();
            return true;
        }

        return roll.headerStripPresses.pressBottomPills (roll, e);
    }

    // Presses further up belong to the notes and are left to the caller.
    if (p.y < roll.getViewport().getNoteArea().getBottom() - resizeEdgeReach)
        return false;

    if (roll.getTriggerCard().press ({ p.x, p.y }) || pressLaneStrip (e))
        return true;

    // The ruler's whole area takes the press, even where pressLaneRuler finds nothing to do.
    if (pressLaneRuler (e) || roll.getLaneRulerBounds().contains (p))
        return true;

    // When the view shows space before beat 0, a press there has no valid position for a curve
    // point. With keys 60 pixels wide and beat 0 at x 100, presses from 60 up to 100 end here with
    // the message.
    if (p.x >= (float) roll.getViewport().getKeyWidth() && p.x < roll.getViewport().beatToX (0.0))
    {
        roll.showStatusMessage ("Before bar 1 - expression starts at bar 1. Scroll right or click from bar 1 on.",
                                2500);
        roll.repaint();
        return true;
    }

    if (p.y < roll.getExpressionPanelBounds().getY())
        return false;

    return roll.getLanePresses().press (getLanePressView(), e);
}

bool RollLaneStripPresses::dragLanePanel (const juce::MouseEvent& e)
{
    if (roll.getLanePresses().panelResize.active)
    {
        const auto& resize = roll.getLanePresses().panelResize;
        // Moving up makes the panel taller. A press at y 500 with height 200 gives 250 when
        // dragged to 450; dragging to 700 would give 0 and is held at 60. Working from the press
        // height keeps rounding errors from adding up over many events.
        roll.getViewport().setDockHeight (
            juce::jlimit (60, 400, resize.heightAtPress + juce::roundToInt (resize.pressY - e.position.y)));
        roll.repaint();
        return true;
    }

    if (dragLaneRuler (e))
        return true;

    // False here means that no drag handled by this method is running, so the caller can try its
    // others.
    return roll.getLanePresses().dragVelocity (getLanePressView(), e.position.x, e.position.y);
}

} // namespace velmora::ui
