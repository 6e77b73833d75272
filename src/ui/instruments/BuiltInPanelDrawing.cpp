/*
 * Shared drawing for the built-in instrument panels: titles, tab strip, gear button, knobs, and
 * the mapping between a fixed canvas and the real component. Callers draw in canvas units, place
 * the result with toComponent and turn mouse positions back with toCanvas. Knob arcs and kept
 * rounded rectangles pass through a per-thread cache of stroked outlines, so an unchanged shape is
 * only filled on later paints. Nothing here holds panel state; each call gets what it needs as
 * arguments.
 */
#include "ui/instruments/BuiltInPanelDrawing.h"
#include "ui/instruments/PanelStrokeOutlines.h"

#include "ui/widgets/DrawingHelpers.h"
#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

#include <array>
#include <map>
#include <tuple>

namespace velmora::ui
{

juce::String builtInInstrumentTitle (int tab)
{
    static const char* const titles[] = { "Velmora Synth", "Velmora Sampler", "Velmora SF Loader", "Velmora Kit" };
    // Out-of-range tabs are pinned to the first or last title. The list must hold at least
    // engineTabCount entries, in the order of the tab strip's labels.
    return titles[juce::jlimit (0, engineTabCount - 1, tab)];
}

namespace
{
/** The settings gear on a 24-unit grid, shared by the built-in panels' headers. */
constexpr const char* builtInGearIconPath =
    "M12.22 2h-.44a2 2 0 0 0-2 2v.18a2 2 0 0 1-1 1.73l-.43.25a2 2 0 0 1-2 0l-.15-.08a2 2 0 0 0-2.73.73l-.22.38a2 "
    "2 0 0 0 .73 2.73l.15.1a2 2 0 0 1 1 1.72v.51a2 2 0 0 1-1 1.74l-.15.09a2 2 0 0 0-.73 2.73l.22.38a2 2 0 0 0 "
    "2.73.73l.15-.08a2 2 0 0 1 2 0l.43.25a2 2 0 0 1 1 1.73V20a2 2 0 0 0 2 2h.44a2 2 0 0 0 2-2v-.18a2 2 0 0 1 "
    "1-1.73l.43-.25a2 2 0 0 1 2 0l.15.08a2 2 0 0 0 2.73-.73l.22-.39a2 2 0 0 0-.73-2.73l-.15-.08a2 2 0 0 "
    "1-1-1.74v-.5a2 2 0 0 1 1-1.74l.15-.09a2 2 0 0 0 .73-2.73l-.22-.38a2 2 0 0 0-2.73-.73l-.15.08a2 2 0 0 "
    "1-2 0l-.43-.25a2 2 0 0 1-1-1.73V4a2 2 0 0 0-2-2z M15 12a3 3 0 1 1-6 0 3 3 0 0 1 6 0";

} // namespace

void drawBuiltInGearButton (juce::Graphics& g, juce::Rectangle<float> r, bool hovered)
{
    g.setColour (juce::Colour (hovered ? 0x2effffffu : 0x10ffffffu));
    g.fillRoundedRectangle (r, 6.0f);
    g.setColour (juce::Colour (0x24ffffff));
    // Inset by half the line's width so the 1-unit outline stays inside r. The limits at 0 keep a
    // tiny rectangle from getting a negative size.
    const juce::Rectangle<float> outline (r.getX() + 0.5f, r.getY() + 0.5f, juce::jmax (0.0f, r.getWidth() - 1.0f),
                                          juce::jmax (0.0f, r.getHeight() - 1.0f));
    g.drawRoundedRectangle (outline, 6.0f, 1.0f);
    drawIconPath (g, builtInGearIconPath, r.reduced (4.5f), hovered ? 0xffffffffu : 0xff8fa0b5u, 1.8f);
}

// Returns the font unchanged, so the heights callers pass are used as they stand. A change here
// reaches every caller's text.
juce::Font uiScaledFont (const juce::Font& font) { return font; }

// outBounds may be null; otherwise it must have room for engineTabCount rectangles, which are
// written in tab order. An activeTab outside the range simply highlights no tab.
void drawEngineTabStrip (juce::Graphics& g, float x, float y, int activeTab, const juce::Font& font,
                         juce::Rectangle<float>* outBounds)
{
    static const char* const labels[] = { "SYNTH", "SAMPLER", "SF LOADER", "KIT" };
    constexpr float corner = 6.0f;

    for (int i = 0; i < engineTabCount; ++i)
    {
        const juce::Rectangle<float> r (x + engineTabWidth * (float) i, y, engineTabWidth, engineTabHeight);

        if (outBounds != nullptr)
            outBounds[i] = r;

        const bool first = i == 0, last = i == engineTabCount - 1;
        juce::Path path;
        // The flags go top left, top right, bottom left, bottom right, so only the strip's outer
        // ends are rounded and the inner edges meet squarely.
        path.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), r.getHeight(), corner, corner, first, last, first,
                                  last);

        const bool active = i == activeTab;
        g.setColour (juce::Colour (active ? 0x2e22c55eu : 0x10ffffffu));
        g.fillPath (path);
        g.setColour (juce::Colour (active ? 0xd922c55eu : 0x24ffffffu));
        g.strokePath (path, juce::PathStrokeType (1.0f));

        g.setFont (font);
        g.setColour (juce::Colour (active ? 0xffffffffu : 0xff8fa0b5u));
        g.drawText (labels[i], r.toNearestInt(), juce::Justification::centred, true);
    }
}

//==============================================================================
PanelCanvasMapping PanelCanvasMapping::fit (float componentWidth, float componentHeight, float canvasWidth,
                                            float canvasHeight) noexcept
{
    PanelCanvasMapping m;

    // Without a usable canvas size there is nothing to divide by, so the mapping keeps its default
    // values.
    if (canvasWidth <= 0.0f || canvasHeight <= 0.0f)
        return m;

    // The tighter side decides, so the whole canvas fits undistorted. A 400 x 600 canvas in a 1000
    // x 1200 component gets min(2, 2.5) = 2.
    m.scale = juce::jmax (0.0f, juce::jmin (componentHeight / canvasHeight, componentWidth / canvasWidth));
    // Centred across but kept at the top: in that example (1000 - 800) / 2 = 100 on each side, and
    // spare height stays below.
    m.offsetX = (componentWidth - canvasWidth * m.scale) / 2.0f;
    m.offsetY = 0.0f;
    return m;
}

juce::AffineTransform PanelCanvasMapping::toComponent() const noexcept
{
    // Scale first, then shift, because the offsets are in component units. Canvas x = 10 lands at
    // 10 * 2 + 100 = 120.
    return juce::AffineTransform::scale (scale).translated (offsetX, offsetY);
}

juce::Point<float> PanelCanvasMapping::toCanvas (juce::Point<float> p) const noexcept
{
    // A component with no size gives scale 0; the floor keeps the division finite. Otherwise this
    // undoes toComponent exactly: (120 - 100) / 2 = 10.
    const float s = juce::jmax (scale, 0.001f);
    return { (p.x - offsetX) / s, (p.y - offsetY) / s };
}

//==============================================================================
PanelKnobStyle PanelKnobStyle::synth() noexcept
{
    // Values are matched to the struct's fields by position, so adding or moving a field means
    // updating both styles. The caption box is relative to the knob's centre: from -36, 72 wide,
    // so it is centred beneath.
    return { 26.0f, 39.0f,      24.0f, 22.5f, 2.6f, 14.5f, 20.5f, 1.7f, { -36.0f, 27.0f, 72.0f, 14.0f },
             0.85f, 0xff8496ad, 10.0f, 9.0f,  false };
}

PanelKnobStyle PanelKnobStyle::compact() noexcept
{
    return { 22.0f,           32.0f,      20.0f, 18.5f, 2.4f, 11.5f, 16.5f, 1.6f, { -32.0f, 22.0f, 64.0f, 13.0f },
             217.0f / 255.0f, 0xff8496ad, 9.5f,  8.5f,  true };
}

namespace
{
/** Stroked outlines kept while the shape, its line and the pixel scale stay the same: each is stroked exactly as
    Graphics::strokePath strokes it (identity transform, the context's physical pixel scale, mitered butt lines), so
    filling a kept outline draws the same pixels, without the shape and its stroke being built again on each repaint.
*/
class PanelStrokeOutlines
{
public:
    enum class Shape
    {
        arc,
        roundedRectangle
    };

    // The reference points into the cache, and a later call may clear it, so use it at once and
    // don't store it. The geometry's meaning depends on the shape: centre x and y, radius, start
    // and end angle for an arc; x, y, width, height and corner size for a rectangle.
    const juce::Path& get (Shape shape, std::array<float, 6> geometry, float thickness, float pixelScale)
    {
        // Position is part of the key, so the same knob drawn in two places takes two entries, and
        // each new angle of a turning knob adds another.
        const Key key { shape, geometry, thickness, pixelScale };

        if (auto found = outlines.find (key); found != outlines.end())
            return found->second;

        // Bounded: values that keep changing never grow it past a few panels' shapes.
        if (outlines.size() >= maxOutlines)
            outlines.clear();

        const auto [a, b, c, d, e, f] = geometry;
        juce::Path source;

        if (shape == Shape::arc)
            source.addCentredArc (a, b, c, c, 0.0f, d, e, true);
        else
            source.addRoundedRectangle (juce::Rectangle<float> (a, b, c, d), e);

        juce::Path outline;
        // The pixel scale sets how finely curves are broken up, so it belongs in the key: an
        // outline made for one display scale would be too coarse or too fine for another.
        juce::PathStrokeType (thickness).createStrokedPath (outline, source, {}, pixelScale);
        return outlines.emplace (key, std::move (outline)).first->second;
    }

private:
    // Compared exactly, field by field, so even a tiny difference in a float makes a new outline.
    // A new input that affects the stroke must also be added to tie(), or different shapes would
    // share an entry.
    struct Key
    {
        Shape shape;
        std::array<float, 6> geometry;
        float thickness, pixelScale;

        auto tie() const noexcept { return std::tie (shape, geometry, thickness, pixelScale); }
        bool operator<(const Key& other) const noexcept { return tie() < other.tie(); }
    };

    // On reaching this count the whole cache is emptied, not just its oldest entries, and the
    // shapes still in use are rebuilt at their next paint.
    static constexpr size_t maxOutlines = 1024;
    std::map<Key, juce::Path> outlines;
};

PanelStrokeOutlines& getPanelStrokeOutlines()
{
    // Per thread: panels paint on the message thread, the image tests may paint on others.
    thread_local PanelStrokeOutlines outlines;
    return outlines;
}

void fillPanelStrokeOutline (juce::Graphics& g, PanelStrokeOutlines::Shape shape, std::array<float, 6> geometry,
                             float thickness)
{
    g.fillPath (getPanelStrokeOutlines().get (shape, geometry, thickness,
                                              g.getInternalContext().getPhysicalPixelScaleFactor()));
}

/** Strokes a knob arc as Graphics::strokePath would, from its kept outline. */
void strokePanelKnobArc (juce::Graphics& g, float cx, float cy, float radius, float from, float to, float thickness)
{
    // The sixth slot is unused and must stay constant, since it is still compared as part of the
    // key.
    fillPanelStrokeOutline (g, PanelStrokeOutlines::Shape::arc, { cx, cy, radius, from, to, 0.0f }, thickness);
}
} // namespace

// For outlines repeated unchanged between paints. A rectangle that moves or resizes gains nothing,
// as each new geometry is stroked and stored again.
void drawKeptRoundedRectangle (juce::Graphics& g, juce::Rectangle<float> r, float cornerSize, float lineThickness)
{
    fillPanelStrokeOutline (g, PanelStrokeOutlines::Shape::roundedRectangle,
                            { r.getX(), r.getY(), r.getWidth(), r.getHeight(), cornerSize, 0.0f }, lineThickness);
}

float knobValueAngle (float pos) noexcept
{
    // Positions above 1 stop at the end of the sweep. Negative ones fail the test and give the
    // start angle, as does NaN, so the result is usable in either case.
    return pos >= 0.0f ? knobStartAngle + juce::jmin (pos, 1.0f) * knobSweepAngle : knobStartAngle;
}

// Layers go from back to front: body, full track, value arc, decoration, pointer, caption. The
// caller's colour and font are not restored afterwards.
void drawPanelKnob (juce::Graphics& g, const PanelKnobStyle& style, juce::Point<float> centre,
                    const PanelKnobFace& face, const std::function<void (float valueAngle)>& decorate)
{
    const float cx = centre.x, cy = centre.y;
    const bool hot = face.highlighted;
    const float bodyRadius = style.bodyDiameter / 2.0f;
    const auto body = juce::Rectangle<float> (cx - bodyRadius, cy - bodyRadius, style.bodyDiameter, style.bodyDiameter);

    g.setGradientFill (juce::ColourGradient (juce::Colour (hot ? 0xff232c3eu : 0xff1b2232u), cx,
                                             cy - style.gradientReach, juce::Colour (hot ? 0xff141b2au : 0xff111726u),
                                             cx, cy + style.gradientReach, false));
    g.fillEllipse (body);
    g.setColour (juce::Colour (hot ? 0xff46546eu : 0xff2c3750u));
    g.drawEllipse (body, 1.0f);

    const auto strokeArc = [&] (float from, float to)
    { strokePanelKnobArc (g, cx, cy, style.trackRadius, from, to, style.trackStroke); };

    g.setColour (juce::Colour (0xff10151f));
    strokeArc (knobStartAngle, knobStartAngle + knobSweepAngle);

    const float angle = knobValueAngle (face.pos);
    g.setColour (face.accent.withMultipliedAlpha (hot ? 1.0f : style.idleArcAlpha));

    if (face.centred)
    {
        // Angles run clockwise from straight up, so a full turn is the top of the knob. A centred
        // knob fills from there to its value on whichever side that lies.
        const float top = juce::MathConstants<float>::twoPi;

        // A value at the top gets no arc, which avoids stroking one of almost no length; the other
        // branch does the same at the start angle.
        if (std::abs (angle - top) > 0.001f)
            strokeArc (juce::jmin (angle, top), juce::jmax (angle, top));
    }
    else if (angle - knobStartAngle > 0.001f)
    {
        strokeArc (knobStartAngle, angle);
    }

    // Called after the arc and before the pointer, so the pointer stays on top of whatever the
    // caller adds. An empty function is skipped.
    if (decorate)
        decorate (angle);

    const float sinA = std::sin (angle), cosA = std::cos (angle);
    g.setColour (hot ? juce::Colours::white : juce::Colour (0xffdfe7f2));
    // Sine goes to x and negated cosine to y because y grows downwards: a quarter turn gives (1,
    // 0), pointing right.
    g.drawLine (cx + style.pointerInner * sinA, cy - style.pointerInner * cosA, cx + style.pointerOuter * sinA,
                cy - style.pointerOuter * cosA, style.pointerStroke);

    // Fitted text needs whole-number bounds; the casts drop the fraction instead of rounding, so
    // the caption can sit slightly off its exact place.
    const auto box = juce::Rectangle<int> ((int) (cx + style.captionBox.getX()), (int) (cy + style.captionBox.getY()),
                                           (int) style.captionBox.getWidth(), (int) style.captionBox.getHeight());

    // One caption is drawn: an override wins over everything, then the value while highlighted,
    // then the label.
    if (face.captionOverride.isNotEmpty())
    {
        g.setFont (uiScaledFont (makeUiFontSemiBold (style.valueFontHeight)));
        g.setColour (face.captionOverrideColour);
        g.drawFittedText (face.captionOverride, box, juce::Justification::centred, 1, 0.7f);
    }
    else if (hot)
    {
        g.setFont (uiScaledFont (makeUiFontSemiBold (style.valueFontHeight)));
        g.setColour (face.accent);
        g.drawFittedText (face.valueText, box, juce::Justification::centred, 1, 0.7f);
    }
    else
    {
        g.setFont (uiScaledFont (style.labelSemiBold ? makeLabelFontSemiBold (style.labelFontHeight)
                                                     : makeLabelFont (style.labelFontHeight)));
        g.setColour (juce::Colour (style.labelColour));
        g.drawFittedText (face.label, box, juce::Justification::centred, 1, 0.7f);
    }
}

} // namespace velmora::ui
