#pragma once

#include "ui/roll/canvas/RollContext.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollFollow;

/**
    The view's moves: setting the scroll and zoom within their limits, scrolling at the note area's edges during a
    drag, scrolling by rows, centring on a beat or a note, and the first vertical placement once the canvas has a
    height. The moves asked for by the user do nothing while the view follows the playhead. Works on the view it is
    given (the context's view is read-only) and repaints through the context's services. Message thread only.
*/
class RollViewMoves
{
public:
    /** Moves view and follows playback as follow says (both must outlive it). */
    RollViewMoves (const RollContext& context, RollViewport& view, RollFollow& follow) noexcept;

    /** Takes the view as it is, without limits (the canvas size stays the one the view had). */
    void setViewport (const RollViewport& newViewport) noexcept;

    /** Takes the scroll (beats, rows) and zoom, each kept within its limits; the working copy is read first so
        that the timeline covers it. A vertical scroll of 55 (the default) centres pitch 72.
    */
    void setView (float scrollX, float scrollY, float zoomX, float zoomY);

    /** Scrolls the view a little when a drag reaches an edge of the note area. */
    void autoScrollAtEdges (float x, float y, bool horizontalOnly);

    /** Scrolls by a tenth of the visible rows per step and repaints (not while following the playhead). */
    void scrollRowsBy (float steps);

    /** Scrolls by beats within the limits and repaints (not while following the playhead). */
    void scrollBeatsBy (float beats);

    /** Centres the view on a beat, or on a beat and a pitch, and repaints (not while following the playhead). */
    void centreViewOnBeat (double beat);
    void centreViewOn (double beat, double pitch);

    /** A frame's scroll (the paint pass's, before the first layer): while a follow mode is on and playback runs,
        centres the playhead's beat and follows the camera path or the followed note (eased by followSmoothing),
        with the camera shake's slow sway, and remembers the view; otherwise restores the view kept when following
        stopped and clamps the horizontal scroll. A scroll that is not a number is reset (see RollFollow).
    */
    void updateScrollForFrame (float followSmoothing, float cameraShake);

    /** True while a follow mode is on and the transport position is known. */
    bool isViewFollowingPlayhead() const noexcept;

    /** The largest horizontal scroll: the timeline minus what the screen shows, never below 0. */
    float getMaxHorizontalScroll() const noexcept;

    /** The first vertical placement of the view: centres pitch 72 once the height is known (once per canvas). */
    void placeViewInitially();

    /** Set once the first vertical placement of the view has been made. */
    bool isInitialScrollDone() const noexcept { return initialScrollDone; }

private:
    const RollContext& ctx;
    RollViewport& view;
    RollFollow& follow;
    bool initialScrollDone = false;
};

} // namespace velmora::ui
