#pragma once

#include "ui/roll/canvas/PianoRollEditor.h"

#include <utility>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The canvas's hover walk, run by its mouseMove: the first place that claims the pointer (a panel, a strip, a
    ruler, the canvas by tool) sets the cursor, the hover marks and the hint line, so that the marks show what a
    press there would take.

    Owned by the canvas for its whole life; it keeps a reference to the canvas. Message thread only.
*/
class PianoRollEditor::HoverWalk
{
public:
    explicit HoverWalk (PianoRollEditor& owner) noexcept
        : canvas (owner)
    {
    }

    /** The hover walk at the event's point (marks what a press would take). */
    void hoverMove (const juce::MouseEvent& e);

    /** True when the last walk found none of the roll's own places under the pointer and left the move to the
        open Set Pitch panel.
    */
    bool leftMoveToPanel() const noexcept { return movedOnToPanel; }

private:
    /** The header strip's playback bar buttons: true when one takes the pointer. */
    bool hoverHeaderButton (juce::Point<float> p);

    // The canvas places by tool, and the Pencil's canvas
    void hoverCanvas (const juce::MouseEvent& e, std::pair<int, int> pointUnder);
    void hoverPencilCanvas (const juce::MouseEvent& e, int tool, std::pair<int, int> pointUnder, int noteUnder);

    PianoRollEditor& canvas;
    bool movedOnToPanel = false;

    JUCE_DECLARE_NON_COPYABLE (HoverWalk)
};

} // namespace velmora::ui
