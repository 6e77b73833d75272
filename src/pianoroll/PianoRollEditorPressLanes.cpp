/*
 * Offers a press to the header strip, then to the bottom pills if the expression panel is closed,
 * or to its trigger card and lanes if open. True means the press is used up.
 */
#include "PianoRollEditor.h"

//==============================================================================
RollLanePresses::View PianoRollEditor::getLanePressView() const
{
    // This is a copy, so setting the current bounds leaves the stored lane untouched.
    auto view = lanePresses.shownLane;
    view.body = getExpressionPanelBounds();
    return view;
}

bool PianoRollEditor::pressHeaderAndLanes (const juce::MouseEvent& e)
{
    const auto p = e.position;

    if (headerStripPresses.pressHeader (*this, e))
        return true;

    if (! exprPanelOpen)
        return headerStripPresses.pressBottomPills (*this, e);

    if (! getLanesAreaBounds().toFloat().contains (p))
        return false;

    if (pressTriggerCard (p.x, p.y))
        return true;

    // The panel's tabs, switches, resize edge and ruler strip take their presses here once the panel lays them out

    const auto view = getLanePressView();

    // With keys 60 wide and beat 0 at x 100, presses from 60 up to 100 end here.
    if (p.x >= (float) viewport.getKeyWidth() && p.x < viewport.beatToX (0.0))
    {
        showStatusMessage ("Before bar 1 - expression starts at bar 1. Scroll right or click from bar 1 on.", 2500);
        repaint();
        return true;
    }

    return lanePresses.press (*this, view, e);
}
