/*
 * Computes the rectangles of the panel's header row and keeps the state that outlives a layout:
 * the shown lane, the armed lanes and the tab scroll. layOut clears the old rectangles, places the
 * title tab and then takes the collapsed or the expanded branch. The expanded branch places the
 * buttons from the right first, because the tab strip gets the room they leave. wheelTabs works
 * with the strip and maximum scroll of the latest layout.
 */
#include "ui/roll/expression/RollExpressionPanel.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

//==============================================================================
void RollExpressionPanel::showNoteLane (int tab) noexcept
{
    exprTab = tab >= pressureTab && tab <= panTab ? tab : velocityTab;
    selectedLaneId = -1;
}

void RollExpressionPanel::showCCLane (int laneId) noexcept
{
    exprTab = ccTab;
    selectedLaneId = laneId;
}

bool RollExpressionPanel::isRecArmed (int tab, int laneId) const noexcept
{
    if (tab >= velocityTab && tab <= panTab)
        return exprRecArmed[(size_t) tab];

    // find rather than operator[], so that asking about an unknown lane adds no entry to the map;
    // a lane without an entry counts as not armed.
    const auto it = recArmLanes.find (laneId);
    return it != recArmLanes.end() && it->second;
}

void RollExpressionPanel::setRecArmed (int tab, int laneId, bool armed)
{
    if (tab >= velocityTab && tab <= panTab)
        exprRecArmed[(size_t) tab] = armed;
    else
        recArmLanes[laneId] = armed;
}

double RollExpressionPanel::snapValueStep (float bodyHeight) noexcept
{
    return bodyHeight >= 300.0f ? 0.05 : bodyHeight >= 180.0f ? 0.1 : 0.25;
}

//==============================================================================
void RollExpressionPanel::layOut (const HeaderInput& in)
{
    layout = {};
    collapsedRowMoved = false;

    const float s = in.uiScale;
    // Label widths arrive in pixels and are not scaled again; only the gaps are. With a title of
    // 80 and scale 1 the tab is 12 + 84 + 9 + 12 + 10 = 127 wide, and the chevron's centre at 111
    // is the middle of the 12 px slot.
    const float tabWidth = 12.0f * s + (in.titleWidth + 4.0f) + 9.0f * s + 12.0f * s + 10.0f * s;
    layout.exprHeaderTabBounds = { 0.0f, in.top, tabWidth, in.headerHeight };
    layout.chevronCentre = { 12.0f * s + in.titleWidth + 4.0f + 9.0f * s + 6.0f * s, in.top + in.headerHeight / 2.0f };

    if (in.expanded)
        layOutExpanded (in);
    else
        layOutCollapsed (in);
}

void RollExpressionPanel::setCollapsedRow (juce::Rectangle<int> row)
{
    if (row == collapsedRowBounds)
        return;

    collapsedRowBounds = row;
    collapsedRowMoved = true;
}

void RollExpressionPanel::layOutCollapsed (const HeaderInput& in)
{
    const float s = in.uiScale;
    const float left = layout.exprHeaderTabBounds.getWidth() + 12.0f * s;
    float right = in.noteAreaRight - 24.0f * s - 8.0f * s - 10.0f * s;

    // A default empty rectangle sits at x 0, so taking its left edge would pull right below left
    // and hide the row.
    if (! in.helpPanel.isEmpty())
        right = std::min (right, in.helpPanel.getX() - 10.0f * s);

    if (! in.modePills.isEmpty())
        right = std::min (right, in.modePills.getX() - 8.0f * s);

    layout.exprStripEndX = left;

    // Negated so that a width that is not a number also counts as too narrow.
    if (! (right - left >= 60.0f * s))
    {
        setCollapsedRow ({});
        return;
    }

    setCollapsedRow (juce::Rectangle<float> (left, in.top, right - left, in.headerHeight).toNearestInt());
}

void RollExpressionPanel::layOutExpanded (const HeaderInput& in)
{
    setCollapsedRow ({});

    const float s = in.uiScale;
    const float top = in.top, hh = in.headerHeight;
    const float tabWidth = layout.exprHeaderTabBounds.getWidth();

    // Must run before exprTab is read below: afterwards a shown CC lane is known to be in the
    // list, which makes ccIndex a valid index into the CC tab vectors.
    if (exprTab == ccTab && std::find (in.ccLaneIds.begin(), in.ccLaneIds.end(), selectedLaneId) == in.ccLaneIds.end())
        showNoteLane (velocityTab);

    // Header buttons, placed from the right
    const float buttonHeight = std::max (0.0f, std::min (hh - 8.0f * s, 22.0f * s));
    const float buttonY = top + (hh - buttonHeight) / 2.0f;
    float cursor = in.rollWidth - 8.0f * s;

    // Each call takes the next slot to the left, so the order of calls is the order on screen from
    // the right. With rollWidth 1000 and scale 1 the CC tab gets SNAP at 944, LOCK at 892, REC at
    // 836 and SIMP at 786, and buttonsLeft ends at 786.
    const auto takeFromRight = [&] (float width)
    {
        const juce::Rectangle<float> r { cursor - width, buttonY, width, buttonHeight };
        cursor = r.getX() - 4.0f * s;
        layout.buttonsLeft = r.getX();
        return r;
    };

    if (exprTab == velocityTab)
    {
        layout.recButtonBounds = takeFromRight (52.0f * s);
    }
    else
    {
        layout.snapButtonBounds = takeFromRight (48.0f * s);

        if (exprTab == ccTab)
            layout.lockButtonBounds = takeFromRight (48.0f * s);

        layout.recButtonBounds = takeFromRight (52.0f * s);
        layout.simpButtonBounds = takeFromRight (46.0f * s);
    }

    // Tab widths and the strip's content
    const float fw = std::max (86.0f * s, in.fixedLabelWidth + 16.0f * s);
    const float cw = std::max (76.0f * s, in.ccLabelWidth + 12.0f * s);
    const float n = (float) in.ccLaneIds.size();
    const float fixedStep = fw + 4.0f * s, ccStep = cw + 4.0f * s;
    const float plusWidth = 28.0f * s;
    const bool velocity = exprTab == velocityTab;
    const float content =
        4.0f * fixedStep + n * ccStep + plusWidth + (velocity ? 12.0f * s + 52.0f * s + 4.0f * s + 66.0f * s : 0.0f);
    layout.contentWidth = content;

    const float al = tabWidth + 8.0f * s;
    // Keeps some room free between strip and buttons, which RESIZE can use. With buttonsLeft 786
    // and a 127 px title tab, 40 % of 659 is capped to 190, so the strip runs from 135 to 586 and
    // shows 451 px; content of 548 px then scrolls by at most 97.
    const float reserve = std::min (std::max (0.4f * (layout.buttonsLeft - tabWidth), 0.0f), 190.0f * s);
    const float an = layout.buttonsLeft - 10.0f * s - reserve;
    const float visible = std::max (0.0f, an - al);
    exprPanelScrollMax = std::max (0.0f, content - visible);

    // A newly chosen tab is brought into view once
    const int key = exprTab == ccTab ? 100000 + selectedLaneId : exprTab;
    int ccIndex = -1;

    if (exprTab == ccTab)
        ccIndex = (int) (std::find (in.ccLaneIds.begin(), in.ccLaneIds.end(), selectedLaneId) - in.ccLaneIds.begin());

    // The offset of 100000 keeps lane ids apart from the note tabs' 0..3. Acting only on a change
    // lets the user scroll the shown tab out of view without the next paint pulling it back.
    if (key != exprLastTabKey)
    {
        exprLastTabKey = key;
        float b = 0.0f, e = 0.0f;

        if (exprTab == ccTab)
        {
            b = 4.0f * fixedStep + (float) ccIndex * ccStep;
            e = b + cw;
        }
        else
        {
            b = (float) exprTab * fixedStep;
            e = b + fw;
        }

        // The right end is handled first and the left end second, so a tab wider than the visible
        // strip ends up showing its beginning.
        if (e - exprPanelScroll > visible)
            exprPanelScroll = e - visible;

        if (b < exprPanelScroll)
            exprPanelScroll = b;
    }

    // Also corrects a value from setTabScroll and a scroll left too large after the strip grew or
    // lost tabs.
    exprPanelScroll = std::clamp (exprPanelScroll, 0.0f, exprPanelScrollMax);

    layout.exprTabStripBounds = { al, top, visible, hh };
    const float origin = al - exprPanelScroll;
    const float tabTop = top + 3.0f * s;
    const float tabHeight = std::max (0.0f, hh - 4.0f * s);
    const auto hitOf = [&] (const juce::Rectangle<float>& shape) {
        return juce::Rectangle<float> { shape.getX(), tabTop, shape.getWidth(), std::max (0.0f, top + hh - tabTop) };
    };

    for (int k = 0; k < 4; ++k)
    {
        layout.fixedTabShapes[(size_t) k] = { origin + (float) k * fixedStep, tabTop, fw, tabHeight };
        layout.exprTabBounds[(size_t) k] = hitOf (layout.fixedTabShapes[(size_t) k]);
    }

    for (size_t j = 0; j < in.ccLaneIds.size(); ++j)
    {
        layout.ccTabShapes.push_back ({ origin + 4.0f * fixedStep + (float) j * ccStep, tabTop, cw, tabHeight });
        layout.ccTabBounds.push_back (hitOf (layout.ccTabShapes.back()));
    }

    layout.addLaneTabShape = { origin + 4.0f * fixedStep + n * ccStep, tabTop, plusWidth, tabHeight };
    layout.addLaneTabBounds = hitOf (layout.addLaneTabShape);

    const auto& active =
        exprTab == ccTab ? layout.ccTabBounds[(size_t) ccIndex] : layout.exprTabBounds[(size_t) exprTab];
    layout.activeTabVisibleBounds = active.getIntersection (layout.exprTabStripBounds);

    const float segmentHeight = std::max (0.0f, std::min (hh - 10.0f * s, 20.0f * s));
    const float segmentY = top + (hh - segmentHeight) / 2.0f;

    if (velocity)
    {
        const float strikeX = layout.addLaneTabShape.getRight() + 12.0f * s;
        layout.velocitySubTabBounds[0] = { strikeX, segmentY, 52.0f * s, segmentHeight };
        layout.velocitySubTabBounds[1] = { strikeX + 52.0f * s + 4.0f * s, segmentY, 66.0f * s, segmentHeight };
    }

    // A strip whose tabs all fit ends after its content, which leaves more room for the RESIZE
    // test below.
    layout.exprStripEndX = std::max (al + std::min (visible, content) + 10.0f * s, tabWidth + 12.0f * s);

    // RESIZE, for the note lanes when the row has room for it
    if (exprTab >= pressureTab && exprTab <= panTab)
    {
        const float labelWidth = in.resizeLabelWidth + 8.0f * s;
        const float needed = labelWidth + 2.0f * 52.0f * s + 2.0f * s;

        if (layout.buttonsLeft - 10.0f * s - layout.exprStripEndX >= needed + 8.0f * s)
        {
            const float x = layout.buttonsLeft - 10.0f * s - needed;
            layout.resizeLabel = { x, segmentY, labelWidth, segmentHeight };
            layout.resizeModeBounds[0] = { x + labelWidth, segmentY, 52.0f * s, segmentHeight };
            layout.resizeModeBounds[1] = { x + labelWidth + 52.0f * s + 2.0f * s, segmentY, 52.0f * s, segmentHeight };
        }
    }
}

bool RollExpressionPanel::wheelTabs (juce::Point<float> p, float deltaX, float deltaY, float uiScale) noexcept
{
    if (! exprPanelOpen || ! (exprPanelScrollMax > 0.5f) || ! layout.exprTabStripBounds.contains (p))
        return false;

    // Equal deltas count as vertical. A positive delta moves towards the first tab: from scroll
    // 50, a delta of 0.5 at scale 1 gives 50 - 45 = 5.
    const float delta = std::abs (deltaX) > std::abs (deltaY) ? deltaX : deltaY;
    exprPanelScroll = std::clamp (exprPanelScroll - uiScale * 90.0f * delta, 0.0f, exprPanelScrollMax);
    return true;
}

} // namespace velmora::ui
