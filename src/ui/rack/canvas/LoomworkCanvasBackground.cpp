// The rack canvas's background: a cached image of the background colour shaded from top to bottom with a dithered
// glow, and over it the chosen pattern (dots, grid or a perspective horizon).

#include "ui/rack/canvas/LoomworkCanvas.h"
#include "ui/rack/canvas/LoomworkCanvasBackdrop.h"
#include "ui/rack/canvas/LoomworkCanvasParts.h"

#include "ui/rack/canvas/RackStyle.h"
#include "ui/widgets/SoftwareFrame.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Eases a value from 0 to 1 with no slope at either end, so a fade starts and stops without a
// kink: 0.25 gives about 0.16, 0.5 stays 0.5. Callers clamp x to 0..1 first, as the cubic leaves
// that range outside it.
float smoothStep (float x) { return x * x * (3.0f - 2.0f * x); }

// The given alpha replaces the pattern colour's own. A light style needs 2.4 times as much, so
// 0.075 becomes 0.18; the cap keeps the result a valid alpha.
juce::Colour patternColourAt (float alpha)
{
    const auto& style = getRackStyle();
    return style.patternColour.withAlpha (juce::jmin (1.0f, alpha * (style.isLight ? 2.4f : 1.0f)));
}
} // namespace

void LoomworkCanvasBackdrop::render (juce::Image& image, juce::Colour c, juce::Colour glow, bool light)
{
    const int n = image.getWidth(), m = image.getHeight();
    const float k = (float) glow.getAlpha() / 255.0f;
    // The glow's reach follows the width alone; the floor of 1 keeps the division by it below
    // defined.
    const float radius = juce::jmax (0.55f * (float) n, 1.0f);
    const juce::Point<float> centre (0.5f * (float) n, 0.42f * (float) m);
    // A fixed seed gives the same grain on each rebuild at the same size and colours. It must not
    // be 0, since the shifts and xors below would then yield 0 forever.
    juce::uint32 x32 = 0x9E3779B9u;
    const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

    for (int y = 0; y < m; ++y)
    {
        const float along = (float) y / (float) juce::jmax (m - 1, 1);
        // A dark style runs from 0.72 of the colour at the top to 1.22 at the bottom (a channel of
        // 40 goes from about 29 to 49); a light one only from 0.965 to 1.005.
        const float f = light ? 0.965f + 0.04f * along : 0.72f + 0.5f * along;

        for (int x = 0; x < n; ++x)
        {
            float q = 0.0f, t = 0.0f;

            // The glow falls off linearly: 1 at the centre, 0.5 at half the radius, 0 from the
            // radius outwards.
            if (k > 0.0f)
                q = juce::jmax (0.0f, 1.0f - centre.getDistanceFrom ({ (float) x, (float) y }) / radius);

            if (q > 0.0f)
            {
                x32 ^= x32 << 13;
                x32 ^= x32 >> 17;
                x32 ^= x32 << 5;
                // The two 16-bit halves, each scaled to 0..1, add up to noise between -1 and 1
                // that is densest around 0. Under one level of it breaks up the bands that
                // rounding a slow gradient to 8 bits would leave.
                t = (float) (x32 >> 16) / 65535.0f + (float) (x32 & 0xFFFFu) / 65535.0f - 1.0f;
            }

            const auto channel = [&] (juce::uint8 base, juce::uint8 glowChannel)
            {
                // The noise t is shared by the three channels, so the grain shifts brightness and
                // not hue. With base 40, glow 120, q 0.5 and k 0.5 the glow adds 20 to the shaded
                // base.
                const float v = q * ((float) glowChannel - (float) base) * k + f * (float) base + t;
                // Shading, glow and noise can pass either end of the range; without the limit the
                // cast would wrap a bright pixel round to a dark one.
                return (juce::uint8) juce::jlimit (0, 255, juce::roundToInt (v));
            };

            pixels.setPixelColour (x, y,
                                   juce::Colour (channel (c.getRed(), glow.getRed()),
                                                 channel (c.getGreen(), glow.getGreen()),
                                                 channel (c.getBlue(), glow.getBlue())));
        }
    }
}

void LoomworkCanvas::Painter::paintBackground (juce::Graphics& g)
{
    const auto c = canvas.getBackgroundColour();

    if (backdrop->flatFill)
    {
        // The cached image stays as it is, so it can be used again afterwards if its size, scale
        // and key still match.
        g.fillAll (c);
        return;
    }

    const float s = juce::jmax (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    // Sized in physical pixels: 1000 units at a scale of 1.5 make 1500. At least 1, so that a
    // canvas without a size still gets a valid image.
    const int w = juce::jmax (1, juce::roundToInt ((float) canvas.getWidth() * s));
    const int h = juce::jmax (1, juce::roundToInt ((float) canvas.getHeight() * s));
    const auto& style = getRackStyle();
    const juce::uint32 key = c.getARGB() ^ style.backgroundGlow.getARGB();
    auto& b = *backdrop;

    if (! b.backgroundImage.isValid() || b.backgroundImageScale != s || b.backgroundImageKey != key
        || b.backgroundImage.getWidth() != w || b.backgroundImage.getHeight() != h)
    {
        // The pixels are left uncleared because render writes each of them.
        b.backgroundImage = juce::Image (juce::Image::RGB, w, h, false);
        b.backgroundImageScale = s;
        b.backgroundImageKey = key;
        LoomworkCanvasBackdrop::render (b.backgroundImage, c, style.backgroundGlow, style.isLight);
    }

    // At a pixel scale of 1 the image is the component's size: a plain copy, not a resampled fill
    if (w == canvas.getWidth() && h == canvas.getHeight())
        softwareframe::drawImageAt (g, b.backgroundImage, 0, 0);
    else
        g.drawImage (b.backgroundImage, canvas.getLocalBounds().toFloat(), juce::RectanglePlacement::stretchToFit);
}

// Gives the visible area, grown by 2 px, in screen pixels, and through the references its range in
// canvas units. The starts are rounded down to a multiple of the spacing, so the pattern stays
// fixed to the canvas while it is panned: a left edge at 98 with a spacing of 32 starts at 96.
juce::Rectangle<float> LoomworkCanvas::Painter::patternArea (float spacing, float& x0, float& x1, float& y0,
                                                             float& y1) const
{
    const auto& view = canvas.viewState;
    const auto area = view.visibleArea.expanded (2.0f);
    x0 = std::floor ((area.getX() - view.pan.x) / view.zoom / spacing) * spacing;
    x1 = (area.getRight() - view.pan.x) / view.zoom;
    y0 = std::floor ((area.getY() - view.pan.y) / view.zoom / spacing) * spacing;
    y1 = (area.getBottom() - view.pan.y) / view.zoom;
    return area;
}

void LoomworkCanvas::Painter::paintGridLines (juce::Graphics& g, float spacing, float alpha)
{
    const auto& view = canvas.viewState;

    // A pitch under 6 px would blur into a tint and cost many shapes: 32 units at a zoom of 0.18
    // are 5.8 px and are left out.
    if (alpha <= 0.01f || spacing * view.zoom < 6.0f)
        return;

    float x0, x1, y0, y1;
    const auto area = patternArea (spacing, x0, x1, y0, y1);
    juce::RectangleList<float> shapes;

    // Each line is rounded to a whole pixel, so it covers one pixel column fully and not two
    // columns faintly.
    for (float v = x0; v <= x1; v += spacing)
        shapes.addWithoutMerging (
            { (float) juce::roundToInt (v * view.zoom + view.pan.x), area.getY(), 1.0f, area.getHeight() });

    for (float v = y0; v <= y1; v += spacing)
        shapes.addWithoutMerging (
            { area.getX(), (float) juce::roundToInt (v * view.zoom + view.pan.y), area.getWidth(), 1.0f });

    g.setColour (patternColourAt (alpha));
    g.fillRectList (shapes);
}

// The spacing is in canvas units but the radius in screen pixels, so dots keep their size at every
// zoom. They are drawn as small squares, batched into one fill.
void LoomworkCanvas::Painter::paintDotLattice (juce::Graphics& g, float spacing, float alpha, float radius)
{
    if (alpha <= 0.01f || spacing * canvas.viewState.zoom < 6.0f)
        return;

    float x0, x1, y0, y1;
    patternArea (spacing, x0, x1, y0, y1);
    juce::RectangleList<float> shapes;

    for (float vy = y0; vy <= y1; vy += spacing)
        for (float vx = x0; vx <= x1; vx += spacing)
            shapes.addWithoutMerging (
                juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (canvas.toScreen ({ vx, vy })));

    g.setColour (patternColourAt (alpha));
    g.fillRectList (shapes);
}

void LoomworkCanvas::Painter::paintBackgroundPattern (juce::Graphics& g)
{
    if (canvas.backgroundStyle == 2)
    {
        paintHorizon (g);
        return;
    }

    if (canvas.backgroundStyle == 1)
    {
        // The fine grid fades in between zooms of 0.35 and 0.65 (half strength at 0.5), while the
        // coarse one keeps its alpha.
        paintGridLines (g, 32.0f, 0.035f * juce::jlimit (0.0f, 1.0f, (canvas.viewState.zoom - 0.35f) / 0.3f));
        paintGridLines (g, 128.0f, 0.075f);
        return;
    }

    // Lattices with a pitch beyond 1.5 times the longer side are not drawn, and this bound also
    // ends the loops below.
    const float limit = 1.5f * (float) juce::jmax (canvas.getWidth(), canvas.getHeight());
    float sp = 32.0f;

    while (canvas.viewState.zoom * sp < 12.0f && canvas.viewState.zoom * sp <= limit)
        sp *= 4.0f;

    // Settles on the finest lattice worth drawing, in steps of four: at a zoom of 2, 32 units are
    // 64 px, so 8 units (16 px) are used.
    while (canvas.viewState.zoom * sp >= 48.0f && sp > 2.0f)
        sp /= 4.0f;

    while (canvas.viewState.zoom * sp < 12.0f && canvas.viewState.zoom * sp <= limit)
        sp *= 4.0f;

    // Each coarser lattice falls on points of the finer one, so it adds only the strength still
    // lacking there. At a zoom of 1 the 32-unit dots get 0.18, and the 128-unit ones add 0.08 on
    // top.
    for (float previous = 0.0f; canvas.viewState.zoom * sp <= limit; sp *= 4.0f)
    {
        const float p = canvas.viewState.zoom * sp;
        // A lattice fades in from 12 to 32 px and gains emphasis from 48 to 128 px. A new finer
        // one joins at 12 px, when its parent reaches 48 px, so it starts at strength 0 and
        // nothing pops.
        const float u = juce::jlimit (0.0f, 1.0f, (p - 48.0f) / 80.0f),
                    a = juce::jlimit (0.0f, 1.0f, (p - 12.0f) / 20.0f);
        const float strength = 0.08f * smoothStep (u) + 0.18f * smoothStep (a);
        paintDotLattice (g, sp, juce::jmax (strength - previous, 0.0f), 0.9f + 0.3f * smoothStep (u));
        previous = strength;
    }
}

void LoomworkCanvas::Painter::paintHorizon (juce::Graphics& g)
{
    const auto& style = getRackStyle();
    const float w = (float) canvas.getWidth(), h = (float) canvas.getHeight();
    const float cx = (w / 2.0f - canvas.viewState.pan.x) / canvas.viewState.zoom,
                cy = (h / 2.0f - canvas.viewState.pan.y) / canvas.viewState.zoom;
    // The lines converge above the visible horizon, so they are still apart where they reach it.
    // At a height of 1000 the horizon is at 560 and the vanishing point at 362.
    const float horizon = 0.56f * h, depth = h - horizon, vanish = horizon - 0.45f * depth;
    const float baseAlpha = (float) juce::roundToInt (255.0f * (style.isLight ? 0.38f : 0.3f));

    const float spacing = juce::jlimit (220.0f, 480.0f, w / 4.5f);
    float phase = std::fmod (-cx, spacing);

    // fmod keeps the sign of its first argument, so a negative result is moved up into 0..spacing.
    if (phase < 0.0f)
        phase += spacing;

    // The lines of a band are far apart (a spacing of at least 220 px narrows to no less than a third of it at
    // the horizon), so no pixel is touched by two of them: each goes to the renderer alone, which spares it
    // the sorting of every line's edges across the whole band
    juce::Path line;

    for (int j = 0; j < 8; ++j)
    {
        // Each band has one alpha, taken at its middle, so the lines fade towards the horizon in
        // eight steps, from 15/16 of the base alpha down to 1/16.
        g.setColour (
            style.audioColour.withAlpha ((juce::uint8) juce::jmin (255.0f, baseAlpha * ((float) j + 0.5f) / 8.0f)));
        const float top = horizon + (float) j * depth / 8.0f, bottom = horizon + (float) (j + 1) * depth / 8.0f;

        for (int i = -14; i <= 14; ++i)
        {
            const float e = (float) i * spacing + w / 2.0f + phase - spacing / 2.0f;

            if (e < -1.5f * w || e > 2.5f * w)
                continue;

            // e is the line's x at the bottom edge. Its distance from the middle shrinks with
            // height, to 0.45/1.45 or about 0.31 of it at the horizon.
            const auto xAt = [&] (float y) { return w / 2.0f + (e - w / 2.0f) * (y - vanish) / (h - vanish); };
            line.clear();
            line.startNewSubPath (xAt (top), top);
            line.lineTo (xAt (bottom), bottom);
            g.strokePath (line, juce::PathStrokeType (1.0f));
        }
    }

    const float growth = std::pow (1.6f, 5.0f), span = growth - 1.0f;
    // How many pixels a line at the bottom edge moves per unit of exponent (the slope of the power
    // curve there). Dividing by it makes a vertical pan move the nearest lines by about 0.45 px
    // per canvas unit.
    const float reach = std::log (1.6f) * depth * growth / span;
    // Only the fraction counts, as the set of lines repeats after a whole step; doubling the zoom
    // is one such step. The floor on the zoom keeps the logarithm finite.
    float f =
        std::fmod (std::log2 (juce::jmax (canvas.viewState.zoom, 0.05f)) - 0.45f * cy / juce::jmax (reach, 1.0f), 1.0f);

    if (f < 0.0f)
        f += 1.0f;

    for (int j = -1; j <= 5; ++j)
    {
        // Exponent 0 lies on the horizon and 5 on the bottom edge, with gaps growing 1.6 times per
        // line. The loop's outermost values fall outside and are dropped by the test below.
        const float y = (std::pow (1.6f, (float) j + f) - 1.0f) * depth / span + horizon;

        if (y <= horizon + 2.0f || y >= h)
            continue;

        const float alpha = juce::jmin (255.0f, baseAlpha * juce::jlimit (0.0f, 1.0f, (y - horizon) / depth));
        g.setColour (style.audioColour.withAlpha ((juce::uint8) alpha));
        g.fillRect (0.0f, (float) juce::roundToInt (y), w, 1.0f);
    }
}

} // namespace velmora::ui
