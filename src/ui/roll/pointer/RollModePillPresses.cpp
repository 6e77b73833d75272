/*
 * Turns a press on the pill bar into a snapping toggle, a popup menu or a call to one of two
 * callbacks. pressModePills picks the action from the pill under the press; menus open through
 * showPillMenu, and the chosen id goes to the handler that belongs to the menu. A left press on a
 * snapping pill runs the same handler as its menu, so both toggle in one way. Snapping and meter
 * state live in the context's objects, and no press state is kept here.
 */
#include "ui/roll/pointer/RollModePillPresses.h"

#include "model/notes/types/TimeSignature.h"
#include "processor/plugin/sides/RollHost.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/commands/RollGridMenu.h"
#include "ui/roll/commands/RollGridMenus.h"
#include "ui/roll/commands/RollMenuModel.h"
#include "ui/roll/view/RollModePills.h"
#include "ui/roll/view/RollSnapping.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr int divisionMenuWidth = 160;
constexpr int snappingMenuWidth = 180;
} // namespace

//==============================================================================
RollModePillPresses::RollModePillPresses (const RollContext& context, const RollModePills& pills,
                                          RollGridMenus& gridMenus, juce::Component& menuOwner)
    : ctx (context)
    , modePills (pills)
    , grid (gridMenus)
    , owner (menuOwner)
{
}

RollModePillPresses::~RollModePillPresses() = default;

void RollModePillPresses::showPillMenu (const RollMenu& menu, juce::Point<float> position, int minimumWidth,
                                        std::function<void (int)> onResult)
{
    // The popup's target area is in screen coordinates, so the owner's local point is converted
    // first; an area of 1 by 1 puts the menu at the press rather than along the whole owner.
    const auto screen = owner.localPointToGlobal (position.roundToInt());
    juce::Component::SafePointer<juce::Component> safe (&owner);
    menu.show (juce::PopupMenu::Options()
                   .withTargetComponent (&owner)
                   .withTargetScreenArea ({ screen.x, screen.y, 1, 1 })
                   .withMinimumWidth (minimumWidth),
               [safe, onResult = std::move (onResult)] (int result)
               {
                   // The owner may be deleted while the menu is open, and the SafePointer is then
                   // null. JUCE gives 0 for a menu closed without a choice, so no item may use 0
                   // as its id.
                   if (safe.getComponent() != nullptr && result != 0)
                       onResult (result);
               });
}

RollMenu RollModePillPresses::buildMeterMenu() const { return buildTimeSignatureMenu (ctx); }

bool RollModePillPresses::runTimeSignatureCommand (int commandId)
{
    if (commandId == 700)
    {
        // Without a roll host the command only repaints, yet still counts as handled.
        if (ctx.rollHost != nullptr)
        {
            const bool nowOn = ctx.rollHost->transport().toggleTimeSignatureFollowsHost();
            const int packed = ctx.rollHost->transport().getHostTimeSignaturePacked();

            // Only switching to follow takes over the host's meter, and a packed value of 0 is not
            // unpacked. Switching off does not touch the grid's meter here.
            if (nowOn && packed != 0)
            {
                const auto sig = unpackTimeSignature (packed);
                ctx.snapping.setTimeSignature (sig.numerator, sig.denominator);
            }
        }

        ctx.services.repaintCanvas();
        return true;
    }

    // The bounds also guard the table lookup below: 701 reads meters[0] and 712 reads meters[11],
    // so the menu's ids, this range and the table must change together.
    if (commandId < 701 || commandId > 712)
        return false;

    // The processor plays and saves the meter: it changes only while stopped. A canvas without a processor keeps
    // a meter of its own
    const auto meter = gridmenu::meters[commandId - 701];

    if (ctx.rollHost != nullptr)
        ctx.setMeter (meter.numerator, meter.denominator);
    else
        ctx.snapping.setTimeSignature (meter.numerator, meter.denominator);

    return true;
}

RollMenu RollModePillPresses::buildSnappingMenu() const
{
    // The labels carry the state at the moment of building, so the menu is built anew for each
    // right press.
    const auto onOff = [] (bool on) { return juce::String (on ? "  (On)" : "  (Off)"); };

    RollMenu menu;
    menu.addItem (gridmenu::snappingTime, "Time Snapping" + onOff (ctx.snapping.isTimeSnapEnabled()))
        .addItem (gridmenu::snappingPitch, "Pitch Snapping" + onOff (ctx.snapping.isPitchSnapEnabled()));
    return menu;
}

// Flips the state as it is when the choice arrives, not as the menu's label showed it. An unknown
// id returns before the repaint.
void RollModePillPresses::handleSnappingMenuResult (int id)
{
    if (id == gridmenu::snappingTime)
        ctx.snapping.setTimeSnapEnabled (! ctx.snapping.isTimeSnapEnabled());
    else if (id == gridmenu::snappingPitch)
        ctx.snapping.setPitchSnapEnabled (! ctx.snapping.isPitchSnapEnabled());
    else
        return;

    ctx.services.repaintCanvas();
}

//==============================================================================
bool RollModePillPresses::pressModePills (const juce::MouseEvent& e, juce::Point<float> position)
{
    // The bar is empty while it is hidden, so a hidden bar never takes a press
    if (! modePills.getBarBounds().contains (position))
        return false;

    const auto mods = e.mods;

    // A press between the pills, or with the middle button, ends on the bar
    if (mods.isMiddleButtonDown())
        return true;

    const int pill = modePills.pillAt (position);

    switch (pill)
    {
        case RollModePills::timeSnap:
        case RollModePills::pitchSnap:
        {
            if (mods.isRightButtonDown())
            {
                showPillMenu (buildSnappingMenu(), position, snappingMenuWidth,
                              [this] (int id) { handleSnappingMenuResult (id); });
                break;
            }

            handleSnappingMenuResult (pill == RollModePills::timeSnap ? gridmenu::snappingTime
                                                                      : gridmenu::snappingPitch);
            break;
        }
        // The grid and meter pills do not look at the button: a left and a right press open the
        // same menu.
        case RollModePills::gridDivision:
            showPillMenu (grid.buildSnapMenu(), position, divisionMenuWidth,
                          [this] (int id) { grid.handleSnapMenuResult (id); });
            break;
        case RollModePills::meter:
            showPillMenu (buildMeterMenu(), position, divisionMenuWidth,
                          [this] (int id) { runTimeSignatureCommand (id); });
            break;
        // Both tuning pills open the same panel. The callback is tested first because calling an
        // empty std::function throws.
        case RollModePills::tuningGrid:
        case RollModePills::tuningPreset:
            if (openTuningSnapPanel != nullptr)
                openTuningSnapPanel();

            ctx.services.repaintCanvas();
            break;
        case RollModePills::keyScale:
            if (showScaleHighlightDialog != nullptr)
                showScaleHighlightDialog();

            ctx.services.repaintCanvas();
            break;
        default:
            break;
    }

    return true;
}

} // namespace velmora::ui
