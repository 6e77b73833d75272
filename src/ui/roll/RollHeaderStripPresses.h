#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class PianoRollEditor;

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
    bool spaceDrivesHost = false;
    bool timelineSourceIsTimeline = false; ///< the TIMELINE | PATTERN switch shows TIMELINE as chosen
    bool patternsMenuShowing = false;
    double patternsMenuClosedAt = -1.0e9; ///< milliseconds

    /** Set by the editor: acts on a double click of TIMELINE (a click goes to the owner's playbackScopeChanged). */
    std::function<void()> onTimelineDoubleClick;

    /** The header presses; true when one of them took the press. */
    bool pressHeader (PianoRollEditor& roll, const juce::MouseEvent& e);

    /** The bottom strip's status pills while the expression panel is hidden; true when a pill took the press. */
    bool pressBottomPills (PianoRollEditor& roll, const juce::MouseEvent& e);

    /** The Snapping menu: 1 time snapping, 2 pitch snapping (each toggles). */
    static juce::PopupMenu buildSnappingMenu (bool timeSnap, bool pitchSnap);
    static void handleSnappingResult (PianoRollEditor& roll, int result);

    /** The Time Signature menu of the grid menu (700 follow host, 701..712 the meters). */
    static juce::PopupMenu buildTimeSignatureMenu (const PianoRollEditor& roll);

    /** Shows a menu attached to the roll at a screen rectangle; the result goes to handler while the roll exists. */
    static void showMenu (PianoRollEditor& roll, juce::PopupMenu menu, juce::Rectangle<int> screenArea,
                          int minimumWidth, std::function<void (PianoRollEditor&, int)> handler);

    /** The tool row of the header: seven pills of 36 s with 5 px gaps, the last 6 px from the right edge. */
    static juce::Rectangle<float> toolRowBounds (float rollWidth, float headerHeight, float uiScale) noexcept;
};

} // namespace velmora::ui
