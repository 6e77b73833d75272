#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/*  The frame the self-drawn note tool windows share: the body, the title, the grip dots and the close box.
    Everything is in the window's base units; the window paints under its own scale transform.
*/
namespace toolframe
{
/** lined: a highlight line along the top; opaque: none. Both bodies are solid: nothing under the window shows
    through it.
*/
enum class Body
{
    lined,
    opaque
};

/** The body: a rounded rectangle (corner 5 x scale) over the whole window with a solid vertical gradient from
    0xff0e1220 to 0xff060a12, an outline in 0xff334155 of 1 x scale inset by half of it and, for lined, a white
    highlight at alpha 0x12 along the top edge.
*/
void paintBody (juce::Graphics&, float width, float height, Body style = Body::lined, float scale = 1.0f);

/** The window's title in white, makeUiFontSemiBold 20, left-aligned in the rectangle. */
void paintTitle (juce::Graphics&, const juce::String& title, juce::Rectangle<float> area);

/** The grip: six dots, two rows of three, 3 wide, 8 apart across and 6 down, white at alpha 0x40; the first dot's
    top-left corner at the point.
*/
void paintGripDots (juce::Graphics&, juce::Point<float> firstDot);

/** The close box's cross, white while hovered, else 0xff64748b. */
void paintCloseBox (juce::Graphics&, juce::Rectangle<float> box, bool hovered);
/** Moves a window by a press on its body, keeping 40 px of its height on screen past the top or bottom and 60 px
    of its width past the left or right. */
class WindowDrag
{
public:
    void start (juce::Component& window, const juce::MouseEvent& e)
    {
        dragging = true;
        constrainer.setMinimumOnscreenAmounts (40, 60, 40, 60);
        dragger.startDraggingComponent (&window, e);
    }

    /** Moves the window while a drag begun by start is held; false (and nothing moved) when none is. */
    bool drag (juce::Component& window, const juce::MouseEvent& e)
    {
        if (! dragging)
            return false;

        dragger.dragComponent (&window, e, &constrainer);
        return true;
    }

    void stop() noexcept { dragging = false; }

private:
    bool dragging = false;
    juce::ComponentDragger dragger;
    juce::ComponentBoundsConstrainer constrainer;
};
} // namespace toolframe

} // namespace velmora::ui
