#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "model/notes/NoteData.h"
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
    The navigation bar's and dock's controls: their hit areas (stored by the painters), the dock's place and
    size, and the presses and drags on the mini-maps, view boxes and buttons. The drag state itself is the
    gesture's navigation record. Message thread only.
*/
class RollNavControls
{
public:
    explicit RollNavControls (PianoRollEditor& owner) noexcept
        : roll (owner)
    {
    }

    // Navigation bar and dock
    /** The bar's and dock's press: true when it took the press. */
    bool navBarPress (float x, float y);
    /** Continues a pan, edge, move or resize that navBarPress armed; false when none runs. */
    bool navBarDrag (float x, float y);
    /** Ends every navigation drag; true when one was running. */
    bool endNavDrag();

    /** Rectangles of the bar's and dock's controls, stored by their painters (empty: not drawn). */
    struct NavHitAreas
    {
        juce::Rectangle<float> barMap, barViewBox, barDockButton, barTuningButton, barSnapButton, barStepBack,
            barStepForward;
        juce::Rectangle<float> dockMap, dockViewBox, dockClose, dockStepBack, dockStepForward;
    };
    NavHitAreas navAreas;
    bool navDockOpen = false;
    juce::Point<float> navDockPos;
    float navDockWidth = 300.0f, navDockHeight = 180.0f;

    /** Flips time (item 1) or pitch (item 2) snapping, as the bar's snapping menu offers. */
    void applyNavSnapChoice (int item);

    /** Both mini-maps: the horizontal jump of a press (f 0..1 across the song). */
    void jumpNavTo (double fraction);
    /** The bar's snapping menu under its button. */
    void showNavSnapMenu();

private:
    PianoRollEditor& roll;

    JUCE_DECLARE_NON_COPYABLE (RollNavControls)
};

} // namespace velmora::ui
