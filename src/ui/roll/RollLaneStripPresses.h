#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "model/notes/NoteData.h"
#include "ui/roll/RollLanePresses.h"
#include "ui/roll/RollSelection.h"
#include "ui/roll/RollViewport.h"

#include <array>
#include <cstdint>
#include <initializer_list>
#include <utility>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class PianoRollEditor;

/**
    The presses on the header strip, the strip between the notes and the expression panel (tabs, switches, the
    panel's resize edge), the panel's ruler strip and its value area: routes them to the header strip presses,
    the ruler and the lane presses, and continues their drags. Message thread only.
*/
class RollLaneStripPresses
{
public:
    explicit RollLaneStripPresses (PianoRollEditor& owner) noexcept
        : roll (owner)
    {
    }

    /** Opens the typed value entry for the lane point or velocity under (x, y); false when none is near. */
    bool openLaneValueEntry (float x, float y);

    /** The header strip, the strip under the notes and the expression panel's value area; true when one of
        them took the press.
    */
    bool pressHeaderAndLanes (const juce::MouseEvent& e);

    /** The strip between the notes and the panel's ruler (tabs, switches) and the panel's resize edge. */
    bool pressLaneStrip (const juce::MouseEvent& e);

    /** Continues the panel resize, the ruler's cursor or range, or the velocity painting a lane press armed. */
    bool dragLanePanel (const juce::MouseEvent& e);

    /** The cursor and range of the panel's ruler strip: the press, its drag and its release (which selects the
        lane points inside a range that stays). Press and drag answer whether they took the event.
    */
    bool pressLaneRuler (const juce::MouseEvent& e);
    bool dragLaneRuler (const juce::MouseEvent& e);
    void endLaneRuler();

    /** The lane the expression panel shows and its value area, as the lane presses read them. */
    RollLanePresses::View getLanePressView() const;

private:
    PianoRollEditor& roll;

    JUCE_DECLARE_NON_COPYABLE (RollLaneStripPresses)
};

} // namespace velmora::ui
