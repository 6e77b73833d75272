#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/lanes/RollLanePresses.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollExpressionPanel;
class RollGesture;
class RollHeaderStripPresses;
class RollLaneRuler;

/**
    What the strip presses under the notes ask of the canvas beyond their context: the expression panel's body
    and ruler strip as laid out, its velocity stems, the panel's height and open state, the Expression tool's
    consent to another lane, the lane tab menus and the trigger card. Without a canvas the panel has no area,
    every lane may be shown and nothing opens. Message thread only.
*/
class RollLaneStripCanvas
{
public:
    virtual ~RollLaneStripCanvas() = default;

    virtual juce::Rectangle<float> getExpressionPanelBounds() const { return {}; }
    /** A CC lane's REC button changed its arm: the recorder follows. */
    virtual void writeLaneRecordArm (int laneId, bool armed) { juce::ignoreUnused (laneId, armed); }
    virtual juce::Rectangle<float> getLaneRulerBounds() const { return {}; }
    virtual int velocityStemAt (float, float) const { return -1; }

    virtual void setExpressionPanelOpen (bool) {}
    virtual void setDockHeight (int) {}

    /** Whether the open Expression tool lets the panel show another lane (its window may hold changes). */
    virtual bool requestExpressionLane (int) { return true; }

    virtual void showPressureTabMenu (juce::Point<int>) {}
    virtual void showLaneTabMenu (juce::Point<int>) {}
    virtual void showCcLaneMenu (int, juce::Point<int>) {}
    virtual void showAddLaneMenu (juce::Point<int>) {}
    /** SIMP: the count-based Simplify window on the CC lane shown (tab 4) or on the shown note lane's curves. */
    virtual void pressSimplifyButton (int) {}
    virtual bool pressTriggerCard (juce::Point<float>) { return false; }
};

/**
    The presses on the header strip, the strip between the notes and the expression panel (tabs, switches, the
    panel's resize edge), the panel's ruler strip and its value area: routes them to the header strip presses,
    the ruler and the lane presses, and continues their drags. Message thread only.
*/
class RollLaneStripPresses
{
public:
    /** Edits the context's document and menu state, arms the gesture's drag mode, hands the header its presses and
        the lane presses theirs, drives the panel's ruler and reads and switches the expression panel; asks the
        rest of the canvas (all must outlive it).
    */
    RollLaneStripPresses (const RollContext& context, RollGesture& gestureState, RollLanePresses& lanes,
                          RollHeaderStripPresses& headerStrip, RollLaneRuler& ruler, RollExpressionPanel& panel,
                          RollLaneStripCanvas& canvasSide) noexcept
        : ctx (context)
        , gesture (gestureState)
        , lanePresses (lanes)
        , header (headerStrip)
        , laneRuler (ruler)
        , exprPanel (panel)
        , canvas (canvasSide)
    {
    }

    /** Opens the typed value entry for the lane point or velocity under (x, y); false when none is near. */
    bool openLaneValueEntry (float x, float y);

    /** The header strip, the strip under the notes and the expression panel's value area; true when one of
        them took the press.
    */
    bool pressHeaderAndLanes (const juce::MouseEvent& e);

    /** The strip between the notes and the panel's ruler (tabs, switches) and the panel's resize edge. */
    bool pressLaneStrip (const juce::MouseEvent& e);

    /** Continues the panel resize, the ruler's cursor or range, or the velocity painting a lane press armed. */
    bool dragLanePanel (const juce::MouseEvent& e);

    /** The cursor and range of the panel's ruler strip: the press, its drag and its release (which selects the
        lane points inside a range that stays). Press and drag answer whether they took the event.
    */
    bool pressLaneRuler (const juce::MouseEvent& e);
    bool dragLaneRuler (const juce::MouseEvent& e);
    void endLaneRuler();

    /** The lane the expression panel shows and its value area, as the lane presses read them. */
    RollLanePresses::View getLanePressView() const;

    /** The lanes' ruler state the ruler presses keep. */
    RollLaneRuler& getLaneRuler() noexcept { return laneRuler; }

private:
    const RollContext ctx;
    RollGesture& gesture;
    RollLanePresses& lanePresses;
    RollHeaderStripPresses& header;
    RollLaneRuler& laneRuler;
    RollExpressionPanel& exprPanel;
    RollLaneStripCanvas& canvas;

    JUCE_DECLARE_NON_COPYABLE (RollLaneStripPresses)
};

} // namespace velmora::ui
