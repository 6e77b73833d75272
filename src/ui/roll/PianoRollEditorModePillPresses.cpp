/*
 * Handles presses on the mode pill bar and builds the metre and snapping menus it opens. A press
 * is first tested against the bar, then matched to a pill, which either toggles a setting at once
 * or opens a menu. Menus are shown asynchronously, so the press returns before a choice is made,
 * and the chosen id later reaches the matching handler on the roll.
 */
#include "ui/roll/PianoRollEditor.h"

#include "model/notes/TimeSignature.h"
#include "processor/plugin/RollHost.h"
#include "ui/roll/RollGridMenu.h"
#include "ui/roll/RollGridMenus.h"
#include "ui/roll/RollMenuModel.h"
#include "ui/roll/RollModePills.h"

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr int divisionMenuWidth = 160;
constexpr int snappingMenuWidth = 180;

/** Shows a pill's menu at the press; the result goes to the roll while it still exists (0 is a dismissal). */
void showPillMenu (PianoRollEditor& roll, const RollMenu& menu, juce::Point<float> position, int minimumWidth,
                   std::function<void (PianoRollEditor&, int)> onResult)
{
    // Popup areas are given in screen coordinates, while the press is relative to the roll.
    const auto screen = roll.localPointToGlobal (position.roundToInt());
    juce::Component::SafePointer<PianoRollEditor> safe (&roll);
    menu.toPopupMenu().showMenuAsync (juce::PopupMenu::Options()
                                          .withTargetComponent (&roll)
                                          .withTargetScreenArea ({ screen.x, screen.y, 1, 1 })
                                          .withMinimumWidth (minimumWidth),
                                      [safe, onResult = std::move (onResult)] (int result)
                                      {
                                          // The pointer is read once and then used, so the
                                          // callback gets the same roll that was tested.
                                          if (auto* target = safe.getComponent(); target != nullptr && result != 0)
                                              onResult (*target, result);
                                      });
}
} // namespace

//==============================================================================
RollMenu PianoRollEditor::buildMeterMenu() const
{
    using namespace gridmenu;
    // Without a host nothing is followed, so the roll's own metre gets the tick.
    const bool follows = rollHost != nullptr && rollHost->isTimeSignatureFollowingHost();
    // 0 stands for no known host metre, whether there is no host or it has reported none; it must
    // not be unpacked.
    const int packed = rollHost != nullptr ? rollHost->getHostTimeSignaturePacked() : 0;
    juce::String followText = "Auto (follow host)";

    if (packed != 0)
    {
        const auto hostMeter = unpackTimeSignature (packed);
        // A host in 6/8 gives "Auto (follow host)  -  host is 6/8".
        followText << "  -  host is " << hostMeter.numerator << "/" << hostMeter.denominator;
    }
    else
    {
        followText << "  -  no host meter";
    }

    RollMenu menu;
    // The first id is the follow item, ticked while the host is followed.
    menu.addItem (timeSignatureFirst, followText, true, follows).addSeparator();

    for (int i = 0; i < (int) std::size (meters); ++i)
    {
        const auto& meter = meters[i];
        // The fixed metres start one id after the follow item: index 0 gets timeSignatureFirst + 1
        // and index 3 gets timeSignatureFirst + 4. Reordering the table therefore changes which
        // metre an id means.
        menu.addItem (timeSignatureFirst + 1 + i,
                      juce::String (meter.numerator) + "/" + juce::String (meter.denominator), true,
                      ! follows && snapping.getTimeSigNumerator() == meter.numerator
                          && snapping.getTimeSigDenominator() == meter.denominator);
    }

    return menu;
}

RollMenu PianoRollEditor::buildSnappingMenu() const
{
    // The state is written into the item's text, as in "Time Snapping  (On)", instead of a tick.
    const auto onOff = [] (bool on) { return juce::String (on ? "  (On)" : "  (Off)"); };

    RollMenu menu;
    menu.addItem (gridmenu::snappingTime, "Time Snapping" + onOff (snapping.isTimeSnapEnabled()))
        .addItem (gridmenu::snappingPitch, "Pitch Snapping" + onOff (snapping.isPitchSnapEnabled()));
    return menu;
}

void PianoRollEditor::handleSnappingMenuResult (int id)
{
    // Each id flips its setting from the current state, so the same call serves a menu choice and
    // a direct press on the pill.
    if (id == gridmenu::snappingTime)
        snapping.setTimeSnapEnabled (! snapping.isTimeSnapEnabled());
    else if (id == gridmenu::snappingPitch)
        snapping.setPitchSnapEnabled (! snapping.isPitchSnapEnabled());
    else
        return;

    // Reached only after a change, since an unknown id returns above; the repaint shows the new
    // state.
    repaint();
}

//==============================================================================
bool PianoRollEditor::pressModePills (const juce::MouseEvent& e, juce::Point<float> position)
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
            // The right button opens the menu with both settings, whichever of the two pills was
            // pressed.
            if (mods.isRightButtonDown())
            {
                showPillMenu (*this, buildSnappingMenu(), position, snappingMenuWidth,
                              [] (PianoRollEditor& roll, int id) { roll.handleSnappingMenuResult (id); });
                break;
            }

            // Other presses toggle just the pressed pill's setting, through the same handler as
            // the menu.
            handleSnappingMenuResult (pill == RollModePills::timeSnap ? gridmenu::snappingTime
                                                                      : gridmenu::snappingPitch);
            break;
        }
        case RollModePills::gridDivision:
            // Not split by button, so a left or a right press opens this menu, as for the metre
            // below.
            showPillMenu (*this, getGridMenus().buildSnapMenu(), position, divisionMenuWidth,
                          [] (PianoRollEditor& roll, int id) { roll.getGridMenus().handleSnapMenuResult (id); });
            break;
        case RollModePills::meter:
            showPillMenu (*this, buildMeterMenu(), position, divisionMenuWidth,
                          [] (PianoRollEditor& roll, int id) { roll.runTimeSignatureCommand (id); });
            break;
        case RollModePills::tuningGrid:
        case RollModePills::tuningPreset:
            // Opens the tuning snap panel once the roll draws it
            break;
        case RollModePills::keyScale:
            // Opens the key and scale dialog once it exists
            break;
        default:
            break;
    }

    // A press inside the bar counts as handled even when it hits no pill, so the caller does not
    // pass it on to what lies beneath.
    return true;
}

} // namespace velmora::ui
