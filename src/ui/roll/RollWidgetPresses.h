#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class PianoRollEditor;

/**
    The widgets that float over the note area, in the order a press meets them while no panel is open: the Free
    Transform tool, the hold-key sweep, the stretch bar and the stretch mode's end, the repeat span's handles, the
    record-arm card and its REC ARMED pill, the pitch-curve segment under the press, the scan layer's move tab,
    Alt+click join, the box selection of pitch points, the on-canvas LFO editor, the clearing of drags an earlier
    press left set, the quick action rail and mode pills, the navigation bar and the Stamp panel's custom chord
    menu. Each either takes the press (press() answers true and the roll's press ends) or lets it go on to the
    next; when none takes it the press goes on to the panels and the note area.

    It owns no state of its own: what a step arms lives in the gesture records (the pressed segment is the
    gesture's pending segment click, which the release turns into the selection of both its end points), the
    widgets' state with the widgets. Message thread only.
*/
class RollWidgetPresses
{
public:
    /** The roll must outlive it. */
    explicit RollWidgetPresses (PianoRollEditor& rollToUse) noexcept
        : roll (rollToUse)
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

    PianoRollEditor& roll;

    JUCE_DECLARE_NON_COPYABLE (RollWidgetPresses)
};

} // namespace velmora::ui
