#pragma once

#include "ui/rack/canvas/LoomworkCanvas.h"
#include "ui/rack/canvas/LoomworkCanvasBackdrop.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The painting of the canvas besides its named card faces: the still picture (background, wires and cards,
    kept in an image), the card rows, buttons, cell strips, ports and monitor faces, and what is drawn over the
    still picture (drop feedback, the bottom bar, its tips and the cells' help). It keeps the still picture,
    the background image and the paint's scratch buffers. Message thread only.
*/
class LoomworkCanvas::Painter
{
public:
    explicit Painter (LoomworkCanvas&);
    ~Painter();

    // The still picture (LoomworkCanvasStill.cpp, LoomworkCanvasView.cpp)
    void paintStill (juce::Graphics&);
    void invalidateStill (juce::Rectangle<int> area);
    void invalidateStill();
    void setStillCached (bool on);
    StillPicture& getStill() noexcept { return *still; }
    /** While the still picture paints: leaves out of the clip the solid insides of the cards painted after the
        card at index that meet an area. */
    void excludeLaterCardInsides (juce::Graphics&, int index, juce::Rectangle<float> area) const;

    // Background (LoomworkCanvasBackground.cpp)
    void paintBackground (juce::Graphics&);
    void paintBackgroundPattern (juce::Graphics&);
    /** 1-px lines at every multiple of the spacing (canvas units) across the visible area; none when faint or
        closer than 6 px. */
    void paintGridLines (juce::Graphics&, float spacing, float alpha);
    /** A square dot of the radius at every lattice point of the spacing; none when faint or closer than 6 px. */
    void paintDotLattice (juce::Graphics&, float spacing, float alpha, float radius);
    /** The visible area grown by 2 px, and the canvas range it spans: from the first multiple of the spacing at or
        before its left and top edges to its right and bottom edges. */
    juce::Rectangle<float> patternArea (float spacing, float& x0, float& x1, float& y0, float& y1) const;
    void paintHorizon (juce::Graphics&);
    LoomworkCanvasBackdrop& getBackdrop() noexcept { return *backdrop; }

    // Card faces (LoomworkCanvasCardFace.cpp, LoomworkCanvasRows.cpp, LoomworkCanvasPorts.cpp, ...)
    /** The whole screen pixels within a clip (less its edge pixels) that the card's opaque body alone decides
        (empty when the body is not opaque): whatever is painted there before the body is painted over. */
    juce::Rectangle<int> cardSolidInside (const Card&, juce::Rectangle<int> clip) const;
    /** Fills the card's outline with its body's vertical gradient, pixel for pixel as g.fillPath would. */
    void fillCardBody (juce::Graphics&, const Card&, const juce::Path& outline, const juce::ColourGradient& body);
    void paintRows (juce::Graphics&, const Card&);
    void paintCardButtons (juce::Graphics&, const Card&);
    void paintCellStrip (juce::Graphics&, const Card&);
    void paintWireModeFace (juce::Graphics&, const Card&);
    void paintMonitorFace (juce::Graphics&, const Card&);
    void drawPorts (juce::Graphics&, const Card&); ///< every input, then every output
    /** An "i" in a circle (screen) with its help text registered over it. */
    void drawInfoMark (juce::Graphics&, juce::Rectangle<float> circle, float fontHeight, const juce::String& help);
    void repaintPressedPad(); ///< the pressed pad's ring and its drag line, in the still picture too

    // Over the still picture (LoomworkCanvasOverlay.cpp, LoomworkCanvasToolbar.cpp) and the tips
    void paintOverlays (juce::Graphics&);
    void paintSwapFeedback (juce::Graphics&, const Card&, int index);
    void paintToolbar (juce::Graphics&);
    void paintToolbarTip (juce::Graphics&);
    void paintCellHelp (juce::Graphics&);
    void updateTooltip (juce::Point<float> screenPoint);
    void showTip (int generation);
    void hideCellTip();
    void showCellTip (int generation, const juce::String& cardId, int cell);

private:
    LoomworkCanvas& canvas;
    std::unique_ptr<StillPicture> still;
    juce::Image cardColumnScratch; ///< the card bodies' gradient down one column of the frame
    std::vector<juce::Rectangle<int>> cardInsidesScratch; ///< the still paint's per-card solid insides
    std::unique_ptr<LoomworkCanvasBackdrop> backdrop;

    JUCE_DECLARE_NON_COPYABLE (Painter)
};

} // namespace velmora::ui
