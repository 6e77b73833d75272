#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/roll/RollContext.h"

#include <functional>
#include <optional>
#include <utility>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollGesture;
class RollViewport;

/**
    What the navigation bar's and dock's controls ask of the canvas beyond its services: the bar's place and
    whether it shows, the song's extent and the scroll limits, the follow mode, the dock's pitch range, the
    header's recompute, the whole-view set, the Tuning Snap panel and a menu under a button. The canvas
    implements it. Message thread only.
*/
class RollNavCanvas
{
public:
    virtual ~RollNavCanvas() = default;

    /** Whether the navigation bar shows, and its band (canvas coordinates). */
    virtual bool navBarVisible() const = 0;
    virtual juce::Rectangle<float> navBarBounds() const = 0;

    /** The header bands again after the dock opened or closed. */
    virtual void navDockToggled() = 0;

    /** The song length the mini-maps show, in beats. */
    virtual double navSongEndBeat() const = 0;

    /** A horizontal scroll kept inside the canvas's scroll limits. */
    virtual float navClampScrollBeat (float beat) const = 0;

    /** True while a follow mode is on and the transport position is known. */
    virtual bool navFollowsPlayhead() const = 0;

    /** Sets scroll and zoom at once, as the canvas's own view set does. */
    virtual void navSetView (float scrollBeat, float scrollRow, float zoomX, float zoomY) = 0;

    /** Opens the Tuning Snap panel. */
    virtual void navOpenTuningPanel() = 0;

    /** Shows a menu under a canvas rectangle; onResult gets the chosen item (0: dismissed) while the canvas
        still exists.
    */
    virtual void navShowMenuUnder (juce::PopupMenu menu, juce::Rectangle<int> button,
                                   std::function<void (int)> onResult) = 0;
};

/**
    The navigation bar's and dock's controls: their hit areas (stored by the painters), the dock's place and
    size, and the presses and drags on the mini-maps, view boxes and buttons. The drag state itself is the
    gesture's navigation record. Message thread only.
*/
class RollNavControls
{
public:
    /** Moves the view's scroll and zoom, flips the context's snapping; the drag state is the gesture's
        navigation record (all must outlive it).
    */
    RollNavControls (const RollContext& context, RollViewport& view, RollGesture& gestureState,
                     RollNavCanvas& canvasSide) noexcept
        : ctx (context)
        , viewport (view)
        , gesture (gestureState)
        , canvas (canvasSide)
    {
    }

    // Navigation bar and dock
    /** The bar's and dock's press: true when it took the press. */
    bool navBarPress (float x, float y);
    /** Continues a pan, edge, move or resize that navBarPress armed; false when none runs. */
    bool navBarDrag (float x, float y);
    /** Ends every navigation drag; true when one was running. */
    bool endNavDrag();

    /** The cursor over the bar's and dock's controls, nothing away from them: the resize cursors on a viewport
        box's edges and corners, the dragging hand inside a box and on the dock's title bar, the pointing hand on
        buttons and mini-maps, the arrow elsewhere on the dock.
    */
    std::optional<juce::MouseCursor::StandardCursorType> navHoverCursor (float x, float y) const;

    /** Lights the bar's step button under the point (-1 back, 1 forward, 0 none); true when that changed. */
    bool lightStepButtonAt (float x, float y);
    /** The bar's lit step button: -1 back, 1 forward, 0 none. */
    int getLitStepButton() const noexcept { return litStepButton; }
    /** No step button lit (the pointer left the canvas); true when one was. */
    bool unlightStepButton() noexcept { return std::exchange (litStepButton, 0) != 0; }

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
    /** Scrolls the view by a number of beats (ignored while the view follows the playhead). */
    void scrollByBeats (float beats);
    /** The dock's pitch range from the working notes and their curves, widened by 5 and kept in 0..127. */
    juce::Range<int> getDockPitchRange() const;

    const RollContext& ctx;
    RollViewport& viewport;
    RollGesture& gesture;
    RollNavCanvas& canvas;
    int litStepButton = 0;

    JUCE_DECLARE_NON_COPYABLE (RollNavControls)
};

} // namespace velmora::ui
