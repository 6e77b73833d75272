#pragma once

#include <juce_graphics/juce_graphics.h>

#include "ui/roll/lanes/RollLaneHover.h"

#include <array>
#include <functional>
#include <map>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The expression panel under the roll: which lane it shows, its latches and armed lanes, and the
    rectangles of its header row as its last paint laid them out.

    A plain value owned by the roll. The header layout is computed from measured label widths
    (layOut), so the rectangles can be checked without painting; the painter draws what the layout
    holds and the press handling tests the same rectangles. A control that was not laid out has an
    empty rectangle.
*/
class RollExpressionPanel
{
public:
    /** Lanes of the panel: the note's own velocity, pressure, slide and pan, and a CC lane. */
    enum Tab
    {
        velocityTab = 0,
        pressureTab = 1,
        slideTab = 2,
        panTab = 3,
        ccTab = 4
    };

    //==============================================================================
    // State
    bool isOpen() const noexcept { return exprPanelOpen; }
    void setOpen (bool open) noexcept { exprPanelOpen = open; }

    /** True when the dock's slide (0 closed .. 1 open) has reached where the panel's open flag sends it. */
    bool isDockSettled (float dockSlide) const noexcept { return dockSlide == (exprPanelOpen ? 1.0f : 0.0f); }

    /** 0..4 (see Tab). */
    int getTab() const noexcept { return exprTab; }

    /** The CC lane shown while the tab is ccTab, else -1. */
    int getSelectedLaneId() const noexcept { return selectedLaneId; }

    /** Shows one of the note lanes (0..3; other values show velocity) and forgets the CC lane. */
    void showNoteLane (int tab) noexcept;

    /** Shows the CC lane with that id. */
    void showCCLane (int laneId) noexcept;

    /** 0 the velocity lane shows note-on velocity, 1 release velocity. */
    int getVelocitySubTab() const noexcept { return velocitySubTab; }
    void setVelocitySubTab (int subTab) noexcept { velocitySubTab = subTab == 1 ? 1 : 0; }

    bool isSnapOn() const noexcept { return exprSnapOn; }
    void setSnapOn (bool on) noexcept { exprSnapOn = on; }
    bool isLockOn() const noexcept { return exprLockOn; }
    void setLockOn (bool on) noexcept { exprLockOn = on; }

    /** The CC lane whose points travel with moved notes: the shown lane while the panel is open on it with
        "Lock to notes" on, else -1.
    */
    int laneFollowingNotes() const noexcept
    {
        return exprPanelOpen && exprLockOn && exprTab == ccTab ? selectedLaneId : -1;
    }

    /** REC of a note lane (tabs 0..3) or of a CC lane. */
    bool isRecArmed (int tab, int laneId) const noexcept;
    void setRecArmed (int tab, int laneId, bool armed);
    /** The CC lanes armed for recording, by lane id: one map with the record-arm card's (RollRecordArmPanel). */
    std::map<int, bool>& getRecArmLanes() noexcept { return recArmLanes; }

    /** The value step of SNAP for a body of that height: 0.05, 0.1 or 0.25. */
    static double snapValueStep (float bodyHeight) noexcept;

    /** The stem or point under the pointer in the value area (the hover walk writes it, the lane views read it). */
    const RollLaneHover& getLaneHover() const noexcept { return laneHover; }
    RollLaneHover& getLaneHover() noexcept { return laneHover; }

    //==============================================================================
    // Header layout
    /** What the header layout needs to know of the roll and of the measured labels. */
    struct HeaderInput
    {
        float rollWidth = 0.0f;
        float top = 0.0f; ///< the note area's bottom: the header row's top
        float headerHeight = 0.0f;
        float uiScale = 1.0f;
        bool expanded = false;

        float titleWidth = 0.0f; ///< "EXPRESSION" in the label font at 12.5
        float fixedLabelWidth = 0.0f; ///< widest fixed tab label in the label font at 12
        float ccLabelWidth = 0.0f; ///< widest CC lane name in the label font at 9.5
        float resizeLabelWidth = 0.0f; ///< "RESIZE" in the UI semi-bold font at 9.5
        std::vector<int> ccLaneIds; ///< in lane order

        // Collapsed only: what narrows the free part of the row
        float noteAreaRight = 0.0f;
        juce::Rectangle<float> helpPanel;
        juce::Rectangle<float> modePills;
    };

    /** Where each control of the header sits. Hit rectangles run down to the header row's bottom; the
        drawn shapes of tabs are kept apart.
    */
    struct Layout
    {
        juce::Rectangle<float> exprHeaderTabBounds;
        juce::Rectangle<float> exprTabStripBounds;
        std::array<juce::Rectangle<float>, 4> exprTabBounds;
        std::array<juce::Rectangle<float>, 4> fixedTabShapes;
        std::vector<juce::Rectangle<float>> ccTabBounds;
        std::vector<juce::Rectangle<float>> ccTabShapes;
        juce::Rectangle<float> addLaneTabBounds, addLaneTabShape;
        std::array<juce::Rectangle<float>, 2> velocitySubTabBounds;
        std::array<juce::Rectangle<float>, 2> resizeModeBounds;
        juce::Rectangle<float> resizeLabel;
        juce::Rectangle<float> simpButtonBounds, recButtonBounds, lockButtonBounds, snapButtonBounds;
        juce::Rectangle<float> activeTabVisibleBounds;
        float exprStripEndX = 0.0f;
        float buttonsLeft = 0.0f;
        float contentWidth = 0.0f;
        juce::Point<float> chevronCentre;
    };

    /** Lays the header out for this paint: resets every rectangle, keeps the tab strip's scroll
        (bringing a newly chosen tab into view once) and, while collapsed, works out the free part of
        the row. Falls back to the velocity tab first when the shown CC lane is not in the list.
    */
    void layOut (const HeaderInput& in);

    const Layout& getLayout() const noexcept { return layout; }

    float getTabScroll() const noexcept { return exprPanelScroll; }
    float getTabScrollMax() const noexcept { return exprPanelScrollMax; }

    /** Scrolls the tab strip (kept within 0 .. its maximum at the next layout). */
    void setTabScroll (float scroll) noexcept { exprPanelScroll = scroll; }

    /** A wheel turn over the tab strip when it holds more tabs than fit: scrolls the strip by 90 px a step
        (times the UI scale) along the larger of the two deltas. Returns true when it took the wheel. */
    bool wheelTabs (juce::Point<float> p, float deltaX, float deltaY, float uiScale) noexcept;

    /** The free part of the header row while collapsed (empty when expanded or narrower than 60s). */
    juce::Rectangle<int> getCollapsedRowBounds() const noexcept { return collapsedRowBounds; }

    /** True when the last layout changed the free row (the roll then tells its owner). */
    bool collapsedRowChanged() const noexcept { return collapsedRowMoved; }

    /** Told the free part of the header row when it changes (set by the roll's owner). */
    std::function<void (juce::Rectangle<int>)> onCollapsedRowChanged;

private:
    bool exprPanelOpen = false;
    int exprTab = velocityTab;
    int selectedLaneId = -1;
    int velocitySubTab = 0;
    bool exprSnapOn = false;
    bool exprLockOn = false;
    std::array<bool, 4> exprRecArmed {};
    std::map<int, bool> recArmLanes;
    RollLaneHover laneHover;

    Layout layout;
    float exprPanelScroll = 0.0f, exprPanelScrollMax = 0.0f;
    int exprLastTabKey = -1;
    juce::Rectangle<int> collapsedRowBounds;
    bool collapsedRowMoved = false;

    void layOutCollapsed (const HeaderInput& in);
    void layOutExpanded (const HeaderInput& in);
    void setCollapsedRow (juce::Rectangle<int> row);
};

} // namespace velmora::ui
