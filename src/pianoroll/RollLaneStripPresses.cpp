/*
 * Routes mouse presses and drags to the expression panel below the note area. pressHeaderAndLanes
 * is the entry for presses: it asks one handler after another, and the first to return true
 * consumes the press, so the order of its tests decides who wins where areas meet. pressLaneStrip
 * covers the band of tabs and buttons and also starts the panel resize, which dragLanePanel then
 * carries on from the values stored in lanePresses. getLanePressView hands lanePresses a fresh
 * copy of the panel's state for each press and drag event.
 */
#include "PianoRollEditor.h"

#include "LaneValueEntry.h"
#include "RollLaneGeometry.h"
#include "RollLaneTabMenus.h"
#include "app/AppSettings.h"

#include <cmath>

namespace
{
// Pixels of reach on each side of the panel's draggable edge; pressHeaderAndLanes also lets
// presses this far above the note area's bottom through to the lane handlers.
constexpr float resizeEdgeReach = 3.0f;
}

//==============================================================================
RollLanePresses::View PianoRollEditor::getLanePressView() const
{
    RollLanePresses::View view;
    view.tab = exprPanel.getTab();
    view.laneId = exprPanel.getSelectedLaneId();
    view.velocityMode = exprPanel.getVelocitySubTab();
    view.snapOn = exprPanel.isSnapOn();
    view.body = getExpressionPanelBounds();
    return view;
}

bool PianoRollEditor::openLaneValueEntry (float x, float y)
{
    const auto body = getExpressionPanelBounds();
    LaneValueEntry::PanelView view;
    view.exprTab = exprPanel.getTab();
    view.velocitySubTab = exprPanel.getVelocitySubTab();
    view.selectedLaneId = exprPanel.getSelectedLaneId();
    view.stemNoteId = view.exprTab == 0 ? velocityStemAt (x, y) : -1;
    // The bounds are captured by value, so the mapping stays usable after this method has
    // returned.
    view.valueToY = [body] (double value) { return rolllanes::laneValueToY (value, body); };
    return LaneValueEntry::openLaneValueEntry (*this, view, x, y);
}

bool PianoRollEditor::pressLaneStrip (const juce::MouseEvent& e)
{
    const auto p = e.position;
    const bool right = e.mods.isRightButtonDown();
    const auto& layout = exprPanel.getLayout();
    const auto rulerStrip = getLaneRulerBounds();

    // Tested before the strip's own range: that range ends at the ruler's top, so the reach below
    // the edge would be lost. With the ruler's top at y 500, presses from 497 to 503 start a
    // resize.
    if (std::abs (p.y - rulerStrip.getY()) <= resizeEdgeReach)
    {
        // Pointer y and dock height are kept as they were at the press, because dragLanePanel
        // works out each new height from them.
        lanePresses.panelResize = { true, p.y, viewport.getDockHeight() };
        setDragMode (RollGesture::DragMode::panelResize);
        setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
        return true;
    }

    const float stripTop = viewport.getNoteArea().getBottom();

    if (p.y < stripTop || p.y >= rulerStrip.getY())
        return false;

    const bool inStrip = layout.tabStrip.contains (p);

    for (int k = 0; k < 4 && inStrip; ++k)
    {
        if (layout.fixedTabs[(size_t) k].contains (p))
        {
            // The Expression tool's refusal of another lane comes here once the tool exists
            exprPanel.showNoteLane (k);

            // The tab has already been switched at this point, so a right press selects the lane
            // as well as opening its menu.
            if (right && k == RollExpressionPanel::pressureTab)
                RollLaneTabMenus::showPressureTabMenu (*this, e.getScreenPosition());
            else if (right)
                RollLaneTabMenus::showLaneTabMenu (*this, e.getScreenPosition());

            repaint();
            return true;
        }
    }

    for (size_t i = 0; i < layout.ccTabs.size() && inStrip; ++i)
    {
        if (layout.ccTabs[i].contains (p))
        {
            // The tab rectangles come from the layout and the ids from ccLanes, so the index is
            // checked against both; a tab without a lane still consumes the press.
            if (right && i < ccLanes.size())
                RollLaneTabMenus::showCcLaneMenu (*this, ccLanes[i].id, e.getScreenPosition());
            else if (i < ccLanes.size())
                exprPanel.showCCLane (ccLanes[i].id);

            repaint();
            return true;
        }
    }

    if (inStrip && layout.addLaneTab.contains (p))
    {
        RollLaneTabMenus::showAddLaneMenu (*this, e.getScreenPosition());
        return true;
    }

    // From here the branches share the repaint at the end, and left and right presses act alike.
    if (layout.resizeModes[0].contains (p) || layout.resizeModes[1].contains (p))
    {
        getAppSettings().setBool ("resizeStretchCurves", layout.resizeModes[1].contains (p), false);
        getAppSettings().save();
    }
    else if (inStrip && exprPanel.getTab() == 0
             && (layout.velocitySubTabs[0].contains (p) || layout.velocitySubTabs[1].contains (p)))
    {
        exprPanel.setVelocitySubTab (layout.velocitySubTabs[1].contains (p) ? 1 : 0);
    }
    else if (layout.snapButton.contains (p))
    {
        exprPanel.setSnapOn (! exprPanel.isSnapOn());
    }
    else if (layout.lockButton.contains (p))
    {
        exprPanel.setLockOn (! exprPanel.isLockOn());
    }
    else if (layout.recButton.contains (p))
    {
        const int tab = exprPanel.getTab(), laneId = exprPanel.getSelectedLaneId();
        exprPanel.setRecArmed (tab, laneId, ! exprPanel.isRecArmed (tab, laneId));
    }
    else if (layout.simpButton.contains (p))
    {
        return true; // the Simplify windows open here once they exist
    }
    else if (layout.headerTab.contains (p))
    {
        setExpressionPanelOpen (false);
    }
    else
    {
        // A press between the controls is consumed without a repaint, so it doesn't fall through
        // to the ruler or the lanes.
        return true;
    }

    repaint();
    return true;
}

bool PianoRollEditor::pressHeaderAndLanes (const juce::MouseEvent& e)
{
    const auto p = e.position;

    if (headerStripPresses.pressHeader (*this, e))
        return true;

    if (! exprPanel.isOpen())
    {
        if (exprPanel.getLayout().headerTab.contains (p))
        {
            setExpressionPanelOpen (true);
            repaint();
            return true;
        }

        return headerStripPresses.pressBottomPills (*this, e);
    }

    if (p.y < viewport.getNoteArea().getBottom() - resizeEdgeReach)
        return false;

    if (pressTriggerCard (p.x, p.y) || pressLaneStrip (e))
        return true;

    // The ruler's area is consumed even when pressLaneRuler declines, as it does on the velocity
    // tab or without a primary note.
    if (pressLaneRuler (e) || getLaneRulerBounds().contains (p))
        return true;

    // Right of the keys but left of beat 0: the message replaces a press that would fall before
    // the first beat.
    if (p.x >= (float) viewport.getKeyWidth() && p.x < viewport.beatToX (0.0))
    {
        showStatusMessage ("Before bar 1 - expression starts at bar 1. Scroll right or click from bar 1 on.", 2500);
        repaint();
        return true;
    }

    if (p.y < getExpressionPanelBounds().getY())
        return false;

    return lanePresses.press (*this, getLanePressView(), e);
}

bool PianoRollEditor::dragLanePanel (const juce::MouseEvent& e)
{
    if (lanePresses.panelResize.active)
    {
        // Dragging up makes the panel taller: pressed at y 500 with height 200, a pointer at 470
        // gives 230. The result stays within 60 to 400.
        const auto& resize = lanePresses.panelResize;
        viewport.setDockHeight (
            juce::jlimit (60, 400, resize.heightAtPress + juce::roundToInt (resize.pressY - e.position.y)));
        repaint();
        return true;
    }

    if (dragLaneRuler (e))
        return true;

    return lanePresses.dragVelocity (*this, getLanePressView(), e.position.x, e.position.y);
}
