/*
 * Works out the three areas beyond the roll's content and shades them. areasFor turns the view's
 * rows, scroll position and header into rectangles and leaves one empty when its boundary is out
 * of reach or not finite. paint draws a fill, a shadow and a boundary line for the non-empty ones
 * and hands the same rectangles back to the caller.
 */
#include "ui/roll/view/RollScrollApron.h"

#include "engine/settings/Theme.h"
#include "ui/roll/view/RollViewport.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace RollScrollApron
{
namespace
{
constexpr std::uint32_t shadowColour = 0x46000000;
constexpr std::uint32_t beforeStartColour = 0x73000000;

bool finite (float v) noexcept { return std::isfinite (v); }

/** Fills r with a shadow that is darkest at the edge (from, along the axis) and fades out at to. */
void fillShadow (juce::Graphics& g, juce::Rectangle<float> r, juce::Point<float> from, juce::Point<float> to)
{
    if (r.isEmpty())
        return;

    g.setGradientFill (
        juce::ColourGradient (juce::Colour (shadowColour), from, juce::Colours::transparentBlack, to, false));
    g.fillRect (r);
}
} // namespace

juce::Colour apronColour (juce::Colour background) noexcept
{
    return juce::Colour (colourmath::scaled (background.getARGB(), 0.7407407f));
}

juce::Colour edgeColour (juce::Colour background) noexcept
{
    // contrasting goes towards black on a light background and towards white on a dark one, so the
    // line shows on both; the alpha is set last and replaces whatever that step produced.
    return background.contrasting (0.5f).withAlpha ((juce::uint8) 41);
}

Areas areasFor (const RollViewport& view, float bottomLimit) noexcept
{
    Areas areas;
    const float width = (float) view.getCanvasWidth();
    const float height = (float) view.getCanvasHeight();
    const float top = (float) view.getHeaderHeight();
    const float keys = (float) view.getKeyWidth();
    const float rowHeight = view.getRowHeight();

    if (! (width > 0.0f) || ! finite (rowHeight) || ! finite (bottomLimit))
        return areas;

    // Folded rows must run from the highest note to the lowest, since front is taken as the top
    // row and back as the bottom one.
    const auto& rows = view.getFoldedRows();
    const int lowest = view.hasFoldedRows() && ! rows.empty() ? rows.back() : 0;
    const int highest = view.hasFoldedRows() && ! rows.empty() ? rows.front() : 127;
    const float yB = view.noteNumberToY (lowest) + rowHeight;
    const float yT = view.noteNumberToY (highest);

    if (finite (yB) && yB < bottomLimit)
        areas.below = { 0.0f, yB, width, bottomLimit - yB };

    const float x0 = view.beatToX (0.0);

    // Cut off at the canvas edge: with keys 60 wide and a canvas of 800, beat 0 at x = 900 gives a
    // width of 740, not 840.
    if (finite (x0) && x0 > keys && std::min (width, x0) - keys > 0.0f)
        areas.before = { keys, top, std::min (width, x0) - keys, std::max (0.0f, height - top) };

    if (finite (yT) && yT > top)
        areas.above = { 0.0f, top, width, yT - top };

    return areas;
}

Areas paint (const RollViewport& view, juce::Graphics& g, juce::Colour background, float bottomLimit)
{
    const auto areas = areasFor (view, bottomLimit);
    const float width = (float) view.getCanvasWidth();
    const float top = (float) view.getHeaderHeight();
    const float keys = (float) view.getKeyWidth();
    // The shadow is two rows deep up to 28 pixels: rows of 10 give 20, rows of 20 give 28.
    const float t = std::min (2.0f * view.getRowHeight(), 28.0f);
    const auto apron = apronColour (background);
    const auto edge = edgeColour (background);

    if (! areas.below.isEmpty())
    {
        const float yB = areas.below.getY();
        g.setColour (apron);
        g.fillRect (areas.below);
        fillShadow (g, { 0.0f, yB, width, t }, { 0.0f, yB }, { 0.0f, yB + t });
        g.setColour (edge);
        g.fillRect (0.0f, yB, width, 1.0f);
    }

    if (! areas.before.isEmpty())
    {
        // An area that reaches the canvas edge may have been cut there, so beat 0 is asked from
        // the view again; otherwise the shadow and line would appear at the canvas edge.
        const float x0 = areas.before.getRight() < width ? areas.before.getRight() : view.beatToX (0.0);
        const float h = areas.before.getHeight();
        g.setColour (juce::Colour (beforeStartColour));
        g.fillRect (areas.before);
        // A gap narrower than t cuts the shadow at the keys without squeezing its fade: with keys
        // at 60, x0 at 80 and t = 28, it fills 60 to 80 while the gradient still runs to 52.
        fillShadow (g, { std::max (x0 - t, keys), top, std::min (x0 - keys, t), h }, { x0, 0.0f }, { x0 - t, 0.0f });
        g.setColour (edge);
        g.fillRect (x0 - 1.0f, top, 1.0f, h);
    }

    if (! areas.above.isEmpty())
    {
        const float yT = areas.above.getBottom();
        g.setColour (apron);
        g.fillRect (areas.above);
        fillShadow (g, { 0.0f, yT - t, width, t }, { 0.0f, yT }, { 0.0f, yT - t });
        g.setColour (edge);
        g.fillRect (0.0f, yT - 1.0f, width, 1.0f);
    }

    return areas;
}
} // namespace RollScrollApron

} // namespace velmora::ui
