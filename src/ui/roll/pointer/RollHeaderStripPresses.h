#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/roll/canvas/RollContext.h"

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    What the header strip's presses ask of the canvas beyond their context: its width and screen position, the
    trigger mode, the panels, dialogs and menus its pills open, the owner's playback scope and the tutorial.
    Without a canvas nothing opens and the trigger mode stays 0. Message thread only.
*/
class RollHeaderStripCanvas
{
public:
    virtual ~RollHeaderStripCanvas() = default;

    virtual int getCanvasWidth() const { return 0; }
    /** A canvas point on the screen. */
    virtual juce::Point<int> canvasToScreen (juce::Point<int> p) const { return p; }

    /** 0 patterns play with the transport, 1 MIDI keys start patterns. */
    virtual int getTriggerMode() const { return 0; }
    virtual void setTriggerMode (int) {}

    /** The bottom strip's status pills as last painted: the bar, and one pill by its RollModePills id. */
    virtual juce::Rectangle<float> getModePillBarBounds() const { return {}; }
    virtual juce::Rectangle<float> getModePillBounds (int) const { return {}; }

    /** Offers a press to the open STATES panel; true when the panel consumed it. */
    virtual bool pressStatesPanel (const juce::MouseEvent&) { return false; }
    virtual void openTuningPanel() {}
    virtual void openPlaybackSettings() {}
    virtual void showGrooveDialog() {}
    virtual void showScaleHighlightDialog() {}
    virtual void showGridMenu (juce::Point<float>) {}
    /** Opens the Patterns menu under the pattern pill. */
    virtual void showPatternsMenu() {}

    /** The grid menu's grid division items and the action of one of the grid menu's results. */
    virtual juce::PopupMenu buildSnapMenu() const { return {}; }
    virtual void handleGridMenuResult (int) {}
    /** The roll's meter menu (PianoRollEditor::buildMeterMenu's items; results go to handleGridMenuResult). */
    virtual juce::PopupMenu buildMeterMenu() const { return {}; }

    /** Shows a menu attached to the canvas at a screen rectangle; a result above 0 goes to onResult while the
        canvas exists.
    */
    virtual void showMenu (juce::PopupMenu, juce::Rectangle<int>, int, std::function<void (int)>) {}

    /** The owner's TIMELINE / PATTERN switch was pressed (timeline: TIMELINE). */
    virtual void playbackScopeChanged (bool) {}
    virtual void notifyTutorialAction (const juce::String&) {}
    /** The gear in TRIGGER mode: opens or closes the MIDI trigger dialog. */
    virtual void toggleMidiTriggerDialog() {}
};

/**
    Presses on the small controls of the roll's header strip (Help, STATES, Layers, Space and trigger buttons,
    the tuning, groove, snapping and scale pills, Patterns, TIMELINE / PATTERN and "Grid & Feel") and on the
    bottom strip's status pills while the expression panel is hidden.

    Each control is tested through the rectangle its painter stored on the last paint; a control that is not
    drawn keeps an empty rectangle, which takes no press. The switches the buttons flip live here. Message
    thread only.
*/
class RollHeaderStripPresses
{
public:
    /** Flips the context's snapping and reads its processor link; asks the rest of the canvas (both must outlive
        it).
    */
    RollHeaderStripPresses (const RollContext& context, RollHeaderStripCanvas& canvasSide) noexcept
        : ctx (context)
        , canvas (canvasSide)
    {
    }

    /** Rectangles of the header controls as last painted (empty: not drawn). */
    struct HitAreas
    {
        juce::Rectangle<float> help, sidePopup, states, layers, space, trigger, triggerSettings, tuningPill, groovePill,
            snappingPill, scalePill, patterns, gridFeel;
        juce::Rectangle<float> source[2]; ///< TIMELINE, PATTERN
    };

    HitAreas areas;

    bool helpPanelOpen = false;
    bool sidePopupOpen = false;
    bool statesPanelOpen = false;
    bool linkPanelOpen = false;
    bool spaceBarToHost = false;
    bool timelineIsSource = false; ///< the TIMELINE | PATTERN switch shows TIMELINE as chosen
    bool patternsMenuOpen = false;
    double patternsMenuClosedAt = -1.0e9; ///< milliseconds

    /** Shows TIMELINE (true) or PATTERN as chosen on the switch, and repaints when that changes. */
    void setTimelineSwitch (bool timelineShown);

    /** Set by the editor: acts on a double click of TIMELINE (a click goes to the owner's onPlaybackScopeChanged). */
    std::function<void()> onTimelineDoubleClick;

    /** The header presses; true when one of them took the press. */
    bool pressHeader (const juce::MouseEvent& e);

    /** The bottom strip's status pills while the expression panel is hidden; true when a pill took the press. */
    bool pressBottomPills (const juce::MouseEvent& e);

    /** The Snapping menu: 1 time snapping, 2 pitch snapping (each toggles). */
    static juce::PopupMenu buildSnappingMenu (bool timeSnap, bool pitchSnap);
    void handleSnappingResult (int result);

    /** The tool row of the header: seven pills of 36 s with 5 px gaps, the last 6 px from the right edge. */
    static juce::Rectangle<float> toolRowBounds (float rollWidth, float headerHeight, float uiScale) noexcept;

private:
    /** The bottom-left corner of a canvas rectangle on the screen, as a 1 px target. */
    juce::Rectangle<int> belowOnScreen (juce::Rectangle<float> r) const;

    const RollContext ctx;
    RollHeaderStripCanvas& canvas;

    JUCE_DECLARE_NON_COPYABLE (RollHeaderStripPresses)
};

} // namespace velmora::ui
