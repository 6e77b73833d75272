#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/roll/RollContext.h"
#include "ui/roll/RollMenuModel.h"

#include <functional>
#include <memory>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollModePills;

/**
    What the mode pills' presses ask of the canvas: a pill's menu at the press, and the grid and metre commands
    the canvas runs. The canvas implements it. Message thread only.
*/
class RollModePillPressCanvas
{
public:
    virtual ~RollModePillPressCanvas() = default;

    /** Shows a pill's menu at a canvas point, at least minimumWidth wide; a choice other than 0 goes to onResult
        while the canvas lives.
    */
    virtual void showPillMenu (const RollMenu& menu, juce::Point<float> position, int minimumWidth,
                               std::function<void (int)> onResult) = 0;

    /** The grid-division menu and its result. */
    virtual RollMenu buildPillSnapMenu() const = 0;
    virtual void handlePillSnapMenuResult (int id) = 0;

    /** Runs a time signature command (700 follows the host, 701..712 the meters). */
    virtual void runPillTimeSignatureCommand (int id) = 0;

    /** Opens the key and scale window (the scale highlight dialog). */
    virtual void showPillScaleHighlightDialog() = 0;

    /** Opens the Tuning Snap panel. */
    virtual void openPillTuningSnapPanel() = 0;
};

/**
    The presses on the mode pills' bar at the bottom of the canvas: the snapping pills toggle time and pitch
    snapping (a right press opens their menu), the grid and metre pills open their menus, the key and scale pill
    opens the scale highlight dialog, the tuning pills the Tuning Snap panel. Reads where the pills
    were drawn from the pills. Message thread only.
*/
class RollModePillPresses
{
public:
    /** The context and the pills must outlive the part; the part keeps the canvas side. */
    RollModePillPresses (const RollContext& context, const RollModePills& pills,
                         std::unique_ptr<RollModePillPressCanvas> canvasSide);
    ~RollModePillPresses();

    /** A press on the pills' bar runs its pill; true when the press was on the bar. */
    bool pressModePills (const juce::MouseEvent& e, juce::Point<float> position);
    /** The time signature menu (700 follows the host, 701..712 the meters); its ids go to runTimeSignatureCommand. */
    RollMenu buildMeterMenu() const;
    /** The snapping pills' menu: 1 toggles time snapping, 2 pitch snapping. */
    RollMenu buildSnappingMenu() const;
    void handleSnappingMenuResult (int id);

private:
    const RollContext ctx;
    const RollModePills& modePills;
    std::unique_ptr<RollModePillPressCanvas> canvas;

    JUCE_DECLARE_NON_COPYABLE (RollModePillPresses)
};

} // namespace velmora::ui
