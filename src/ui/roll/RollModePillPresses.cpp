/*
 * Routes a press on the mode pills' bar to the action of the pill under it. The bar is tested
 * first, then the middle button, and only then is the pill looked up, so a press on the bar is
 * taken even when no action follows. The snapping toggles are applied here through the context,
 * while the other menus' choices and the panels go to the canvas. The snapping menu and a direct
 * press on a snapping pill end in the same handler, so both switch the state and repaint alike.
 */
#include "ui/roll/RollModePillPresses.h"

#include "ui/roll/RollCanvasServices.h"
#include "ui/roll/RollGridMenu.h"
#include "ui/roll/RollGridMenus.h"
#include "ui/roll/RollMenuModel.h"
#include "ui/roll/RollModePills.h"
#include "ui/roll/RollSnapping.h"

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
                                          std::unique_ptr<RollModePillPressCanvas> canvasSide)
    : ctx (context)
    , modePills (pills)
    , canvas (std::move (canvasSide))
{
}

RollModePillPresses::~RollModePillPresses() = default;

RollMenu RollModePillPresses::buildMeterMenu() const { return buildTimeSignatureMenu (ctx); }

// The labels carry the state at the moment of the call, for example "Time Snapping  (On)", so the
// menu is built anew for each press rather than kept.
RollMenu RollModePillPresses::buildSnappingMenu() const
{
    const auto onOff = [] (bool on) { return juce::String (on ? "  (On)" : "  (Off)"); };

    RollMenu menu;
    menu.addItem (gridmenu::snappingTime, "Time Snapping" + onOff (ctx.snapping.isTimeSnapEnabled()))
        .addItem (gridmenu::snappingPitch, "Pitch Snapping" + onOff (ctx.snapping.isPitchSnapEnabled()));
    return menu;
}

// Each known id flips the current state rather than setting a given one. Any other id, such as 0,
// returns before the repaint.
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

    // A point on the bar but between pills matches no case below, falls to the default and still
    // returns true, so it does not reach what lies under the bar.
    const int pill = modePills.pillAt (position);

    switch (pill)
    {
        case RollModePills::timeSnap:
        case RollModePills::pitchSnap:
        {
            if (mods.isRightButtonDown())
            {
                canvas->showPillMenu (buildSnappingMenu(), position, snappingMenuWidth,
                                      [this] (int id) { handleSnappingMenuResult (id); });
                break;
            }

            // A press without the right button runs the id the menu item would have sent, so no
            // menu opens and the toggle has one implementation.
            handleSnappingMenuResult (pill == RollModePills::timeSnap ? gridmenu::snappingTime
                                                                      : gridmenu::snappingPitch);
            break;
        }
        case RollModePills::gridDivision:
            canvas->showPillMenu (canvas->buildPillSnapMenu(), position, divisionMenuWidth,
                                  [this] (int id) { canvas->handlePillSnapMenuResult (id); });
            break;
        case RollModePills::meter:
            canvas->showPillMenu (buildMeterMenu(), position, divisionMenuWidth,
                                  [this] (int id) { canvas->runPillTimeSignatureCommand (id); });
            break;
        case RollModePills::tuningGrid:
        case RollModePills::tuningPreset:
            // One panel serves both tuning pills. The repaint follows the opening call, so the
            // canvas is drawn with whatever that call changed.
            canvas->openPillTuningSnapPanel();
            ctx.services.repaintCanvas();
            break;
        case RollModePills::keyScale:
            canvas->showPillScaleHighlightDialog();
            ctx.services.repaintCanvas();
            break;
        default:
            break;
    }

    return true;
}

} // namespace velmora::ui
