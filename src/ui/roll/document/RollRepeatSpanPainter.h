#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollViewport;

/**
    Draws the repeat span over the selection: the ghost copies while its duplicate button is dragged, the two
    dashed span edges, the bracket handles, the duplicate button and the drag label.

    Keeps nothing between paints: it returns the three rectangles it drew (empty when the span is hidden), which
    the roll stores for its hit test.
*/
class RollRepeatSpanPainter
{
public:
    /** The span and the selection under it, as the roll keeps them. */
    struct Span
    {
        double start = 0.0, end = 0.0; ///< the span in beats
        double contentStart = 0.0, contentEnd = 0.0; ///< the selection's notes' extent
        bool shown = false; ///< the roll wants the span and its note list is not empty
        int dragPart = 0, hoverPart = 0; ///< 0 none, 1 start handle, 2 end handle, 3 duplicate button
        int pendingCopies = 0; ///< negative: copies before the span
        double selectionStart = 0.0, selectionEnd = 0.0; ///< the selection's earliest start and latest end
        double lowestPitch = 60.0, highestPitch = 60.0; ///< the selection's pitch extent, curves included
    };

    struct Rects
    {
        juce::Rectangle<float> duplicateButton, startHandle, endHandle;
    };

    /** Paints the ghost copies shifted by a number of beats (the roll draws its span notes, unselected). */
    using GhostPainter = std::function<void (juce::Graphics&, double beatShift)>;

    /** Draws the span; returns the rectangles drawn (all empty when nothing is drawn). */
    static Rects paint (juce::Graphics& g, const RollViewport& view, const Span& span, const GhostPainter& ghosts);

    /** The text shown while the duplicate button is dragged: "drag left / right", else "×N" or "before ×N". */
    static juce::String dragLabel (int pendingCopies);

private:
    static void drawHandle (juce::Graphics& g, float x, float top, bool lit, bool isStart, juce::Colour accent);
    static void drawDuplicateButton (juce::Graphics& g, juce::Rectangle<float> r, bool lit, juce::Colour accent);
};

} // namespace velmora::ui
