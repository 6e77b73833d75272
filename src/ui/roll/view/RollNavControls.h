#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/roll/canvas/RollContext.h"

#include <functional>
#include <optional>
#include <utility>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollCanvasLayout;
class RollGesture;
class RollHeaderBands;
class RollSongLength;
class RollViewMoves;
class RollViewport;

/**
    The navigation bar's and dock's controls: their hit areas (stored by the painters), the dock's place and
    size, and the presses and drags on the mini-maps, view boxes and buttons. The drag state itself is the
    gesture's navigation record. Message thread only.
*/
class RollNavControls
{
public:
    /** What the controls ask of the roll's owner: the header's bands again after the dock opened or closed, and
        the Tuning Snap panel opened.
    */
    struct Links
    {
        std::function<void()> dockToggled, openTuningPanel;
    };

    /** Moves the view's scroll and zoom, flips the context's snapping; the drag state is the gesture's
        navigation record. The bar shows as the header bands say, in the layout's band; the mini-maps span the
        song length's content, the view moves keep the scroll limits and follow mode, and the snapping menu
        opens over menuOwner (all must outlive it).
    */
    RollNavControls (const RollContext& context, RollViewport& view, RollGesture& gestureState,
                     const RollHeaderBands& headerBandsToUse, const RollCanvasLayout& layoutToUse,
                     RollSongLength& songLengthToUse, RollViewMoves& viewMovesToUse, juce::Component& menuOwner,
                     Links linksToUse) noexcept;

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
    /** The bar's snapping menu: time (item 1) and pitch (item 2) snapping, each with its state. */
    juce::PopupMenu buildNavSnapMenu() const;
    /** Runs the snapping menu's choice (0, the menu closed without one, does nothing). */
    void handleNavSnapMenuResult (int result);
    /** The bar's snapping menu under its button. */
    void showNavSnapMenu();

private:
    /** Scrolls the view by a number of beats (ignored while the view follows the playhead). */
    void scrollByBeats (float beats);
    /** The dock's pitch range from the working notes and their curves, widened by 5 and kept in 0..127. */
    juce::Range<int> getDockPitchRange() const;
    /** A horizontal scroll kept inside the view's scroll limits. */
    float clampScrollBeat (float beat) const;

    const RollContext& ctx;
    RollViewport& viewport;
    RollGesture& gesture;
    const RollHeaderBands& headerBands;
    const RollCanvasLayout& layout;
    RollSongLength& songLength;
    RollViewMoves& viewMoves;
    juce::Component& owner;
    Links links;
    int litStepButton = 0;

    JUCE_DECLARE_NON_COPYABLE (RollNavControls)
};

} // namespace velmora::ui
