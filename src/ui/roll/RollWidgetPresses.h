#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class PerformOverlay;
class RollCanvasLayout;
class RollChordTool;
class RollFreeTransform;
class RollHitTest;
class RollHoldErase;
class RollHoldEraseControl;
class RollLfoEdit;
class RollLfoOverlay;
class RollLoop;
class RollPointerRouter;
class RollQuickStartCard;
class RollScan;
class RollScanPanel;
class RollStampPanel;
class RollToolLaunchers;
class RollGesture;
struct RollContext;

/**
    What the widget presses reach on the canvas beyond the roll's context: the widgets and tools over the note
    area, the keyboard focus and the canvas's own press steps (the record-arm cards, the quick action rail and
    mode pills, the Design modal). The canvas implements it. Message thread only.
*/
class RollWidgetPressesCanvas
{
public:
    virtual ~RollWidgetPressesCanvas() = default;

    virtual RollFreeTransform& widgetFreeTransform() = 0;
    virtual const RollHitTest& widgetHitTest() const = 0;
    virtual const RollCanvasLayout& widgetLayout() const = 0;
    virtual RollHoldErase& widgetHoldErase() = 0;
    virtual RollHoldEraseControl& widgetHoldEraseControl() = 0;
    virtual const RollQuickStartCard& widgetQuickStartCard() = 0;
    virtual const PerformOverlay& widgetPerformOverlay() = 0;
    virtual const RollLfoEdit& widgetLfoEdit() const = 0;
    virtual RollLfoOverlay& widgetLfoOverlay() = 0;
    virtual RollScan& widgetScan() = 0;
    virtual RollScanPanel& widgetScanPanel() = 0;
    virtual RollToolLaunchers& widgetToolLaunchers() = 0;
    virtual RollLoop& widgetLoop() = 0;
    virtual const RollChordTool& widgetChordTool() = 0;
    virtual RollStampPanel& widgetStampPanel() = 0;

    /** The canvas takes the keyboard focus (unless it has it) and its timer runs at timerMs. */
    virtual void widgetFocusAndRun (int timerMs) = 0;
    /** The open record-arm card, then the REC ARMED pill above it; true when one took the press. */
    virtual bool widgetPressRecordArmCards (juce::Point<float> p, bool popupMenu) = 0;
    /** The quick action rail, then the mode pills beside it; true when one took the press. */
    virtual bool widgetPressRailOrPills (const juce::MouseEvent& e, juce::Point<float> p) = 0;
    /** True when the open Design modal owns a press at p (on its panel, or anywhere while its eyedropper is on). */
    virtual bool widgetDesignModalOwns (juce::Point<float> p) = 0;
};

/**
    The widgets that float over the note area, in the order a press meets them while no panel is open: the Free
    Transform tool, the hold-key sweep, the stretch bar and the stretch mode's end, the repeat span's handles, the
    record-arm card and its REC ARMED pill, the pitch-curve segment under the press, the scan layer's move tab,
    Alt+click join, the box selection of pitch points, the on-canvas LFO editor, the clearing of drags an earlier
    press left set, the quick action rail and mode pills, the navigation bar and the Stamp panel's custom chord
    menu. Each either takes the press (press() answers true and the roll's press ends) or lets it go on to the
    next; when none takes it the press goes on to the panels and the note area.

    It owns no state of its own: what a step arms lives in the pointer router's records (the pressed segment is the
    gesture's pending segment click, which the release turns into the selection of both its end points), the
    widgets' state with the widgets. Message thread only.
*/
class RollWidgetPresses
{
public:
    /** The press state is the pointer router's (made through RollPointerRouter::makeFamily); each part must
        outlive it.
    */
    RollWidgetPresses (const RollContext& context, RollGesture& pressState, RollPointerRouter& pointerRouter,
                       RollWidgetPressesCanvas& canvasSide) noexcept
        : ctx (context)
        , gesture (pressState)
        , router (pointerRouter)
        , canvas (canvasSide)
    {
    }

    /** The press body's steps in front of the note area; true when one of them took the press. */
    bool press (const juce::MouseEvent& e);

    /** The status texts of Alt+click join. */
    static constexpr const char* joinRefusedText = "Join: the other note must start after this one ends";
    static constexpr const char* joinedText = "Joined";

private:
    bool pressHoldKeySweep (const juce::MouseEvent& e);
    bool pressStretchModeEnd (const juce::MouseEvent& e);
    void resetPressState();
    void rememberPressedSegment (const juce::MouseEvent& e);
    bool pressScanLayerMove (const juce::MouseEvent& e);
    bool pressAltClickJoin (const juce::MouseEvent& e);
    bool pressPointBox (const juce::MouseEvent& e);
    bool pressLfoEditor (const juce::MouseEvent& e);
    void clearStaleDrags();
    bool pressNavigationBar (const juce::MouseEvent& e);
    bool pressCustomChordMenu (const juce::MouseEvent& e);

    bool inNoteArea (juce::Point<float> p) const;

    const RollContext& ctx;
    RollGesture& gesture;
    RollPointerRouter& router;
    RollWidgetPressesCanvas& canvas;

    JUCE_DECLARE_NON_COPYABLE (RollWidgetPresses)
};

} // namespace velmora::ui
