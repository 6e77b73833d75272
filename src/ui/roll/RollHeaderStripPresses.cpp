/*
 * Turns a press into the action of at most one control by testing rectangles in a fixed order, so
 * where two overlap the earlier test wins. Header presses use the areas kept here, bottom presses
 * the bounds held by the roll's mode pills. An action flips a switch, calls the roll or opens an
 * asynchronous menu whose result arrives after the press has returned. The return value says
 * whether the press was taken. Paths that open a menu return before the closing repaint, since
 * nothing has changed yet.
 */
#include "ui/roll/RollHeaderStripPresses.h"

#include "engine/settings/AppSettings.h"
#include "model/notes/TimeSignature.h"
#include "processor/plugin/RollHost.h"
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/PianoRollEditorHost.h"
#include "ui/roll/RollTuningPanels.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr double patternsReopenGuardMs = 300.0;
constexpr int triggerMessageMs = 1600;

// Gives the control's lower left corner as a one pixel rectangle in screen coordinates, which is
// the space the menu's target area is expressed in.
juce::Rectangle<int> belowOnScreen (const PianoRollEditor& roll, juce::Rectangle<float> r)
{
    const auto corner = roll.localPointToGlobal (r.getBottomLeft().roundToInt());
    return { corner.x, corner.y, 1, 1 };
}

juce::Rectangle<int> atPointer()
{
    const auto screen = juce::Desktop::getMousePosition();
    return { screen.x, screen.y, 1, 1 };
}
} // namespace

//==============================================================================
juce::Rectangle<float> RollHeaderStripPresses::toolRowBounds (float rollWidth, float headerHeight,
                                                              float uiScale) noexcept
{
    // At scale 1 the width is 7 * 36 + 6 * 5 = 282, so in a roll 1000 wide the row runs from x =
    // 712 to 994. Only the pills scale; the gaps and the right margin stay fixed.
    const float pill = 36.0f * uiScale, height = 24.0f * uiScale;
    const float width = 7.0f * pill + 6.0f * 5.0f;
    return { rollWidth - 6.0f - width, (headerHeight - height) * 0.5f, width, height };
}

juce::PopupMenu RollHeaderStripPresses::buildSnappingMenu (bool timeSnap, bool pitchSnap)
{
    // These ids are the ones handleSnappingResult tests. They start at 1 because JUCE reports 0
    // for a menu closed without a choice.
    juce::PopupMenu menu;
    menu.addItem (1, juce::String ("Time Snapping  ") + (timeSnap ? "(On)" : "(Off)"));
    menu.addItem (2, juce::String ("Pitch Snapping  ") + (pitchSnap ? "(On)" : "(Off)"));
    return menu;
}

void RollHeaderStripPresses::handleSnappingResult (PianoRollEditor& roll, int result)
{
    auto& snapping = roll.getSnapping();

    // The switch is read again here, so the choice flips the state of that moment, not the one the
    // menu text showed when it was built.
    if (result == 1)
        snapping.setTimeSnapEnabled (! snapping.isTimeSnapEnabled());
    else if (result == 2)
        snapping.setPitchSnapEnabled (! snapping.isPitchSnapEnabled());

    roll.repaint();
}

juce::PopupMenu RollHeaderStripPresses::buildTimeSignatureMenu (const PianoRollEditor& roll)
{
    // The row decides the item's id, 701 plus its index: 7/8 at index 9 becomes 710. Reordering
    // the rows would change what an id means to the handler that receives it.
    static constexpr int meters[12][2] { { 4, 4 }, { 3, 4 }, { 2, 4 }, { 5, 4 }, { 6, 4 }, { 7, 4 },
                                         { 3, 8 }, { 5, 8 }, { 6, 8 }, { 7, 8 }, { 9, 8 }, { 12, 8 } };
    const auto* host = roll.getRollHost();
    // Zero stands for "no meter", so a missing host and a host that reports none lead to the same
    // text.
    const int packed = host != nullptr ? host->getHostTimeSignaturePacked() : 0;
    juce::String hostText = "  -  no host meter";

    if (packed != 0)
    {
        const auto meter = unpackTimeSignature (packed);
        hostText = "  -  host is " + juce::String (meter.numerator) + "/" + juce::String (meter.denominator);
    }

    // Whether the meter follows the host is the processor's; the roll does not read it yet
    juce::PopupMenu menu;
    menu.addItem (700, "Auto (follow host)" + hostText);
    menu.addSeparator();

    // Both numbers must match for the tick: a current 6/4 leaves 6/8 unticked, and a meter outside
    // the table ticks no row.
    for (int i = 0; i < 12; ++i)
        menu.addItem (701 + i, juce::String (meters[i][0]) + "/" + juce::String (meters[i][1]), true,
                      roll.getSnapping().getTimeSigNumerator() == meters[i][0]
                          && roll.getSnapping().getTimeSigDenominator() == meters[i][1]);

    return menu;
}

void RollHeaderStripPresses::showMenu (PianoRollEditor& roll, juce::PopupMenu menu, juce::Rectangle<int> screenArea,
                                       int minimumWidth, std::function<void (PianoRollEditor&, int)> handler)
{
    // The menu outlives this call, and the roll may be deleted while it is open. The safe pointer
    // then turns null and the result is dropped instead of reaching a dead editor.
    juce::Component::SafePointer<PianoRollEditor> safe (&roll);
    menu.showMenuAsync (juce::PopupMenu::Options()
                            .withTargetComponent (&roll)
                            .withTargetScreenArea (screenArea)
                            .withMinimumWidth (minimumWidth),
                        [safe, handler] (int result)
                        {
                            // A result of 0 means the menu was dismissed, so handlers only ever
                            // see real item ids.
                            if (auto* editor = safe.getComponent(); editor != nullptr && result > 0)
                                handler (*editor, result);
                        });
}

//==============================================================================
bool RollHeaderStripPresses::pressHeader (PianoRollEditor& roll, const juce::MouseEvent& e)
{
    const auto p = e.position;
    const auto& a = areas;

    // This group is skipped while the help panel is open, so a press on Help then reaches the
    // later branch that closes it. It also runs before the height check below, so these controls
    // are not limited to the header's band.
    if (! helpPanelOpen)
    {
        if (a.help.contains (p))
        {
            helpPanelOpen = true;
            roll.repaint();
            return true;
        }

        if (a.sidePopup.contains (p))
        {
            // The side pop-up is offered the press and closed once the editor supplies it
            if (sidePopupOpen)
                sidePopupOpen = false;
            else
                sidePopupOpen = true, statesPanelOpen = false;

            roll.repaint();
            return true;
        }

        if (a.states.contains (p))
        {
            // The side pop-up and this panel exclude each other: opening either one closes the
            // other, and both branches have to keep that up.
            statesPanelOpen = ! statesPanelOpen;

            if (statesPanelOpen && sidePopupOpen)
                sidePopupOpen = false;

            roll.repaint();
            return true;
        }

        // The STATES panel takes its own presses here once it is drawn

        if (a.layers.contains (p))
        {
            linkPanelOpen = ! linkPanelOpen;
            roll.repaint();
            return true;
        }
    }

    const float headerHeight = (float) roll.getViewport().getHeaderHeight();

    // The tool row's presses are refused here, before any control below can claim them. The band
    // is half open: with a header 60 high, y = 59.5 passes and y = 60 does not.
    if (toolRowBounds ((float) roll.getWidth(), headerHeight, 1.0f).contains (p) || p.y < 0.0f || p.y >= headerHeight)
        return false;

    if (a.space.contains (p))
    {
        spaceDrivesHost = ! spaceDrivesHost;
        roll.notifyTutorialAction ("space");
    }
    else if (a.trigger.contains (p))
    {
        // Mode 1 becomes 0 and any other value becomes 1. The flip comes first because the host,
        // the message and the tutorial step all use the new value.
        roll.triggerMode = roll.triggerMode == 1 ? 0 : 1;

        if (auto* host = roll.getRollHost())
            host->setPlaybackMode (roll.triggerMode);

        roll.showStatusMessage (roll.triggerMode == 1 ? "Trigger mode: MIDI keys start patterns"
                                                      : "Auto: plays with the transport",
                                triggerMessageMs);

        if (roll.triggerMode == 1)
            roll.notifyTutorialAction ("trigger");
    }
    else if (a.triggerSettings.contains (p))
    {
        // The MIDI trigger set-up and the playback settings open here once they exist
    }
    else if (a.tuningPill.contains (p))
    {
        roll.getTuningPanels().setPanelOpen (true);
    }
    else if (a.groovePill.contains (p))
    {
        roll.showGrooveDialog();
    }
    else if (a.scalePill.contains (p))
    {
        // The scale dialog opens here once it exists
    }
    else if (a.snappingPill.contains (p))
    {
        const auto& snapping = roll.getSnapping();
        showMenu (roll, buildSnappingMenu (snapping.isTimeSnapEnabled(), snapping.isPitchSnapEnabled()),
                  belowOnScreen (roll, a.snappingPill), 180, handleSnappingResult);
        return true;
    }
    else if (a.patterns.contains (p))
    {
        if (patternsMenuShowing)
            juce::PopupMenu::dismissAllActiveMenus();
        // Otherwise the Patterns menu opens here once it exists (not within 300 ms of its closing)
        juce::ignoreUnused (patternsReopenGuardMs);
        return true;
    }
    else if (a.source[0].contains (p) || a.source[1].contains (p))
    {
        // The owner decides whether the click changes anything
        const bool timeline = a.source[0].contains (p);
        roll.getHost().playbackScopeChanged (timeline);

        roll.notifyTutorialAction ("tlsource");

        // A double click arrives as two presses: the first only reports the scope, the second
        // reports it again and then runs the callback. The callback is tested because calling an
        // empty std::function throws.
        if (timeline && e.getNumberOfClicks() >= 2 && onTimelineDoubleClick)
            onTimelineDoubleClick();
    }
    else if (a.gridFeel.contains (p))
    {
        roll.showGridMenu (a.gridFeel.getBottomLeft());
        return true;
    }
    else if (a.help.contains (p) && helpPanelOpen)
    {
        helpPanelOpen = false;
    }
    else
    {
        return false;
    }

    roll.repaint();
    return true;
}

bool RollHeaderStripPresses::pressBottomPills (PianoRollEditor& roll, const juce::MouseEvent& e)
{
    using Id = RollModePills::Id;
    const auto p = e.position;
    const auto& pills = roll.getModePills();

    // Presses outside the bar are left to the caller, while those inside it are taken even when
    // they hit no pill handled below.
    if (! pills.getBarBounds().contains (p))
        return false;

    const auto on = [&] (int id) { return pills.getPillBounds (id).contains (p); };

    if (on (Id::tuningPreset) || on (Id::tuningGrid))
    {
        roll.getTuningPanels().setPanelOpen (true);
    }
    else if (on (Id::meter))
    {
        // The ids 700 to 712 go to the roll's grid menu handler, which also serves the grid
        // division menu.
        showMenu (roll, buildTimeSignatureMenu (roll), atPointer(), 160,
                  [] (PianoRollEditor& editor, int result) { editor.handleGridMenuResult (result); });
        return true;
    }
    else if (on (Id::gridDivision))
    {
        showMenu (roll, roll.buildSnapMenu().toPopupMenu(), atPointer(), 160,
                  [] (PianoRollEditor& editor, int result) { editor.handleGridMenuResult (result); });
        return true;
    }
    else if (on (Id::keyScale))
    {
        // The scale dialog opens here once it exists
    }
    else if (on (Id::timeSnap) || on (Id::pitchSnap))
    {
        auto& snapping = roll.getSnapping();

        // A right press offers both switches in a menu, whichever of the two pills it hit; other
        // buttons flip just the pill's own switch.
        if (e.mods.isRightButtonDown())
        {
            showMenu (roll, buildSnappingMenu (snapping.isTimeSnapEnabled(), snapping.isPitchSnapEnabled()),
                      atPointer(), 180, handleSnappingResult);
            return true;
        }

        if (on (Id::timeSnap))
            snapping.setTimeSnapEnabled (! snapping.isTimeSnapEnabled());
        else
            snapping.setPitchSnapEnabled (! snapping.isPitchSnapEnabled());
    }
    else
    {
        // Nothing changed on this path, so it returns without a repaint.
        return true;
    }

    roll.repaint();
    return true;
}

} // namespace velmora::ui
