#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollFollow;
class RollFreeTransform;
class RollPointerRouter;
class RollRazor;
struct RollContext;

/**
    The overlays the roll paints over its notes while the user selects and cuts: the marquee of a box selection,
    the box around the selected notes with its eight stretch handles, the box around the selected pitch points with
    its handles and move handle, the follow camera's path, and the Cut tool's razor line with the parts a Shift or
    Ctrl cut will remove. Each is one named layer of the paint pass ("drawHighlightRect",
    "drawSelectionBoundingBox", "drawPointSelectionBoundingBox", "drawCameraPath", "drawRazorLine").

    The painters read the roll's working copy, selection, gestures and camera path; they never lock the store and
    keep no state of their own. The boxes' geometry and handle hits are the selection boxes' (RollSelectionBoxes).
    Message thread only.
*/
class RollOverlays
{
public:
    /** Each part must outlive the overlays. The point box stays hidden while the Free Transform runs; the razor
        line marks the Cut tool's razor's crossings.
    */
    RollOverlays (const RollContext& context, RollPointerRouter& pointerRouter, const RollFollow& followPart,
                  const RollFreeTransform& freeTransformPart, const RollRazor& razorPart) noexcept
        : ctx (context)
        , router (pointerRouter)
        , follow (followPart)
        , freeTransform (freeTransformPart)
        , razor (razorPart)
    {
    }

    void drawHighlightRect (juce::Graphics& g);
    void drawSelectionBoundingBox (juce::Graphics& g);
    void drawPointSelectionBoundingBox (juce::Graphics& g);
    void drawCameraPath (juce::Graphics& g);
    void drawRazorLine (juce::Graphics& g);

    /** The marquee's corners while a box selection is dragged; false when none is. */
    bool getMarquee (juce::Point<float>& start, juce::Point<float>& current) const;

    /** Dashes of 5 px every 10 px along the edges of box that lie inside area, clipped to it, as 1 px rectangles. */
    static void drawBoxDashes (juce::Graphics& g, juce::Rectangle<float> box, juce::Rectangle<float> area);

    /** The eight handles of box (clockwise from the top-left) whose points lie within reach of area: squares of
        side size, filled white and outlined in amber.
    */
    static void drawBoxHandles (juce::Graphics& g, juce::Rectangle<float> box, juce::Rectangle<float> area, float reach,
                                float size);

    /** True when (x, y) is on the playback start marker's handle: the head just above and below the note area's top
        (7 px either side of the marker, from 10 px above the top to 4 px below it) or the line below it (3 px either
        side). The marker stands at the playback start beat's x and counts only while that x lies inside the note
        area.
    */
    bool hitPlayStartMarker (float x, float y) const;
    static bool hitsPlayStartMarker (float markerX, juce::Rectangle<float> noteArea, float x, float y) noexcept;

private:
    const RollContext& ctx;
    RollPointerRouter& router;
    const RollFollow& follow;
    const RollFreeTransform& freeTransform;
    const RollRazor& razor;

    JUCE_DECLARE_NON_COPYABLE (RollOverlays)
};

} // namespace velmora::ui
