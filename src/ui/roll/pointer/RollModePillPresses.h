#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/commands/RollMenuModel.h"

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollGridMenus;
class RollModePills;

/**
    The presses on the mode pills' bar at the bottom of the canvas: the snapping pills toggle time and pitch
    snapping (a right press opens their menu), the grid and metre pills open their menus, the key and scale pill
    opens the scale highlight dialog, the tuning pills the Tuning Snap panel. Reads where the pills
    were drawn from the pills. Message thread only.
*/
class RollModePillPresses
{
public:
    /** Opens the pills' menus over the menu owner and the grid-division menu of the grid menus; the context, the
        pills, the grid menus and the menu owner must outlive the part.
    */
    RollModePillPresses (const RollContext& context, const RollModePills& pills, RollGridMenus& gridMenus,
                         juce::Component& menuOwner);
    ~RollModePillPresses();

    /** What the key and scale pill and the tuning pills open: the key and scale window and the Tuning Snap panel,
        made on their first use (null: nothing opens).
    */
    std::function<void()> showScaleHighlightDialog, openTuningSnapPanel;

    /** A press on the pills' bar runs its pill; true when the press was on the bar. */
    bool pressModePills (const juce::MouseEvent& e, juce::Point<float> position);
    /** The time signature menu (700 follows the host, 701..712 the meters); its ids go to runTimeSignatureCommand. */
    RollMenu buildMeterMenu() const;

    /** Runs a time signature command: 700 toggles following the host's meter, 701..712 set a meter (the
        processor's, which changes only while stopped, or without one the roll's own); false for other ids.
    */
    bool runTimeSignatureCommand (int commandId);
    /** The snapping pills' menu: 1 toggles time snapping, 2 pitch snapping. */
    RollMenu buildSnappingMenu() const;
    void handleSnappingMenuResult (int id);

private:
    /** Shows a pill's menu at a point of the menu owner, at least minimumWidth wide; a choice other than 0 goes
        to onResult while the owner lives.
    */
    void showPillMenu (const RollMenu& menu, juce::Point<float> position, int minimumWidth,
                       std::function<void (int)> onResult);

    const RollContext ctx;
    const RollModePills& modePills;
    RollGridMenus& grid;
    juce::Component& owner;

    JUCE_DECLARE_NON_COPYABLE (RollModePillPresses)
};

} // namespace velmora::ui
