/*
 * Turns mouse presses on the header strip and the bottom status pills into flipped flags, snapping
 * changes and calls to the canvas and the host. Both press methods test rectangles in a fixed
 * order and the first match wins, so where two overlap the earlier test decides. Their return
 * value says whether the press was taken; false leaves it to the caller. Branches that change
 * something shown here ask for a repaint, while branches that open a menu return early, and the
 * snapping and grid choices come back later through a callback.
 */
#include "ui/roll/pointer/RollHeaderStripPresses.h"

#include "processor/plugin/sides/RollHost.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/view/RollModePills.h"
#include "ui/roll/view/RollSnapping.h"
#include "ui/roll/view/RollViewport.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr int triggerMessageMs = 1600;

// A 1 px target at the mouse's current screen position, read when the menu is opened and not taken
// from the press event.
juce::Rectangle<int> atPointer()
{
    const auto screen = juce::Desktop::getMousePosition();
    return { screen.x, screen.y, 1, 1 };
}
} // namespace

//==============================================================================
juce::Rectangle<int> RollHeaderStripPresses::belowOnScreen (juce::Rectangle<float> r) const
{
    // The corner is rounded to whole canvas pixels before the conversion, because canvasToScreen
    // works on integer points.
    const auto corner = canvas.canvasToScreen (r.getBottomLeft().roundToInt());
    return { corner.x, corner.y, 1, 1 };
}

juce::Rectangle<float> RollHeaderStripPresses::toolRowBounds (float rollWidth, float headerHeight,
                                                              float uiScale) noexcept
{
    // Only the pills scale; the 5 px gaps and the 6 px right margin stay fixed. At scale 1 the
    // width is 7 * 36 + 6 * 5 = 282, so a roll 1000 wide puts the left edge at 1000 - 6 - 282 =
    // 712. A header 40 high gives a top of (40 - 24) / 2 = 8.
    const float pill = 36.0f * uiScale, height = 24.0f * uiScale;
    const float width = 7.0f * pill + 6.0f * 5.0f;
    return { rollWidth - 6.0f - width, (headerHeight - height) * 0.5f, width, height };
}

juce::PopupMenu RollHeaderStripPresses::buildSnappingMenu (bool timeSnap, bool pitchSnap)
{
    juce::PopupMenu menu;
    menu.addItem (1, juce::String ("Time Snapping  ") + (timeSnap ? "(On)" : "(Off)"));
    menu.addItem (2, juce::String ("Pitch Snapping  ") + (pitchSnap ? "(On)" : "(Off)"));
    return menu;
}

// Flips the snapping state as it is when the result arrives, not as the menu text showed it. A
// result other than 1 or 2 changes nothing and only repaints.
void RollHeaderStripPresses::handleSnappingResult (int result)
{
    auto& snapping = ctx.snapping;

    if (result == 1)
        snapping.setTimeSnapEnabled (! snapping.isTimeSnapEnabled());
    else if (result == 2)
        snapping.setPitchSnapEnabled (! snapping.isPitchSnapEnabled());

    ctx.services.repaintCanvas();
}

//==============================================================================
bool RollHeaderStripPresses::pressHeader (const juce::MouseEvent& e)
{
    const auto p = e.position;
    const auto& a = areas;

    // The help button opens the Quick Start card and, beside the open card, closes it again
    if (a.help.contains (p))
    {
        helpPanelOpen = ! helpPanelOpen;
        ctx.services.repaintCanvas();
        return true;
    }

    // While the help card is open, the side pop-up, the STATES button and panel and the Layers
    // button are skipped, but the pills and switches further down still respond.
    if (! helpPanelOpen)
    {
        if (a.sidePopup.contains (p))
        {
            // The side pop-up is offered the press and closed once the editor supplies it
            if (sidePopupOpen)
                sidePopupOpen = false;
            else
                sidePopupOpen = true, statesPanelOpen = false;

            ctx.services.repaintCanvas();
            return true;
        }

        if (a.states.contains (p))
        {
            statesPanelOpen = ! statesPanelOpen;

            // Opening STATES closes the side pop-up, just as opening the pop-up closes STATES
            // above, so these two buttons never leave both open.
            if (statesPanelOpen && sidePopupOpen)
                sidePopupOpen = false;

            ctx.services.repaintCanvas();
            return true;
        }

        // Asked after the STATES button's own rectangle, so a press on the button toggles the
        // panel before the panel can consume it. A press the panel declines goes on to the Layers
        // test.
        if (canvas.pressStatesPanel (e))
        {
            ctx.services.repaintCanvas();
            return true;
        }

        if (a.layers.contains (p))
        {
            linkPanelOpen = ! linkPanelOpen;
            ctx.services.repaintCanvas();
            return true;
        }
    }

    const float headerHeight = (float) ctx.viewport.getHeaderHeight();

    // Presses on the tool row or outside the header's height are handed back before the remaining
    // controls are tested. The height range is half-open: with a header 40 high, y = 39.5 passes
    // and y = 40 does not. The controls above were tested without this limit.
    if (toolRowBounds ((float) canvas.getCanvasWidth(), headerHeight, 1.0f).contains (p) || p.y < 0.0f
        || p.y >= headerHeight)
        return false;

    if (a.space.contains (p))
    {
        spaceBarToHost = ! spaceBarToHost;
        canvas.notifyTutorialAction ("space");
    }
    else if (a.trigger.contains (p))
    {
        // Any mode other than 1 becomes 1, so the button always lands on 0 or 1.
        const int mode = canvas.getTriggerMode() == 1 ? 0 : 1;
        canvas.setTriggerMode (mode);

        // The trigger switch goes with the mode: a state saved in AUTO then reads back in AUTO
        if (auto* host = ctx.rollHost)
        {
            // Reads the whole set of switches, changes only the enabled flag and writes the set
            // back, so the other switches keep their values. Without a host link only the canvas's
            // mode changes.
            auto switches = host->triggers().getTriggerSwitches();
            switches.enabled = mode == 1;
            host->triggers().setTriggerSwitches (switches);
            host->transport().setPlaybackMode (mode);
        }

        ctx.services.showStatusMessage (
            mode == 1 ? "Trigger mode: MIDI keys start patterns" : "Auto: plays with the transport", triggerMessageMs);

        if (mode == 1)
            canvas.notifyTutorialAction ("trigger");
    }
    else if (a.triggerSettings.contains (p))
    {
        // The same gear serves both modes, so the mode is read at the press to choose between the
        // trigger dialog and the playback settings.
        if (canvas.getTriggerMode() == 1)
            canvas.toggleMidiTriggerDialog();
        else
            canvas.openPlaybackSettings();
    }
    else if (a.tuningPill.contains (p))
    {
        canvas.openTuningPanel();
    }
    else if (a.groovePill.contains (p))
    {
        canvas.showGrooveDialog();
    }
    else if (a.scalePill.contains (p))
    {
        canvas.showScaleHighlightDialog();
    }
    else if (a.snappingPill.contains (p))
    {
        const auto& snapping = ctx.snapping;
        // The menu only reports a choice; handleSnappingResult applies it and repaints, which is
        // why this branch returns without repainting.
        canvas.showMenu (buildSnappingMenu (snapping.isTimeSnapEnabled(), snapping.isPitchSnapEnabled()),
                         belowOnScreen (a.snappingPill), 180, [this] (int result) { handleSnappingResult (result); });
        return true;
    }
    else if (a.patterns.contains (p))
    {
        // Closes the menu while it shows; otherwise opens it (not within 300 ms of its closing)
        canvas.showPatternsMenu();
        return true;
    }
    else if (a.source[0].contains (p) || a.source[1].contains (p))
    {
        // The owner decides whether the click changes anything
        const bool timeline = a.source[0].contains (p);
        // The switch's own flag is not touched here; it changes through setTimelineSwitch. The
        // second press of a double click passes through here too, so the owner is told of the
        // scope again before the double-click callback runs.
        canvas.playbackScopeChanged (timeline);

        canvas.notifyTutorialAction ("tlsource");

        // The callback is tested before use because calling an empty std::function throws.
        if (timeline && e.getNumberOfClicks() >= 2 && onTimelineDoubleClick)
            onTimelineDoubleClick();
    }
    else if (a.gridFeel.contains (p))
    {
        // Passes the pill's corner in canvas coordinates, unlike the snapping menu, whose target
        // is converted to the screen first.
        canvas.showGridMenu (a.gridFeel.getBottomLeft());
        return true;
    }
    else
    {
        return false;
    }

    ctx.services.repaintCanvas();
    return true;
}

bool RollHeaderStripPresses::pressBottomPills (const juce::MouseEvent& e)
{
    using Id = RollModePills::Id;
    const auto p = e.position;
    // The bar is the outer gate: a press outside it is refused before any single pill is looked
    // up.
    if (! canvas.getModePillBarBounds().contains (p))
        return false;

    const auto on = [&] (int id) { return canvas.getModePillBounds (id).contains (p); };

    if (on (Id::tuningPreset) || on (Id::tuningGrid))
    {
        canvas.openTuningPanel();
    }
    else if (on (Id::meter))
    {
        // The meter and grid division menus share one result handler on the canvas.
        canvas.showMenu (canvas.buildMeterMenu(), atPointer(), 160,
                         [this] (int result) { canvas.handleGridMenuResult (result); });
        return true;
    }
    else if (on (Id::gridDivision))
    {
        canvas.showMenu (canvas.buildSnapMenu(), atPointer(), 160,
                         [this] (int result) { canvas.handleGridMenuResult (result); });
        return true;
    }
    else if (on (Id::keyScale))
    {
        canvas.showScaleHighlightDialog();
    }
    else if (on (Id::timeSnap) || on (Id::pitchSnap))
    {
        auto& snapping = ctx.snapping;

        // A right press on either snapping pill opens the menu with both switches; any other
        // button toggles just the pill under the pointer.
        if (e.mods.isRightButtonDown())
        {
            canvas.showMenu (buildSnappingMenu (snapping.isTimeSnapEnabled(), snapping.isPitchSnapEnabled()),
                             atPointer(), 180, [this] (int result) { handleSnappingResult (result); });
            return true;
        }

        if (on (Id::timeSnap))
            snapping.setTimeSnapEnabled (! snapping.isTimeSnapEnabled());
        else
            snapping.setPitchSnapEnabled (! snapping.isPitchSnapEnabled());
    }
    else
    {
        // A press inside the bar that hits none of these pills is still taken, so it does not
        // reach whatever the caller would try next; nothing changed, so there is no repaint.
        return true;
    }

    ctx.services.repaintCanvas();
    return true;
}

//==============================================================================
void RollHeaderStripPresses::setTimelineSwitch (bool timelineShown)
{
    // An unchanged value returns early, so repeated calls with the same state cost no repaint.
    if (timelineIsSource == timelineShown)
        return;

    timelineIsSource = timelineShown;
    ctx.services.repaintCanvas();
}

} // namespace velmora::ui
