/*
 * Paints the canvas in layers, from the background through grid, labels, curves and points to the
 * badges and zoom strip on top. Shape time and value pass through timeToX and valueToY, so grid,
 * curves and handles follow the same pan, zoom and margins. Painting also does layout:
 * paintLabels, paintEndsBadge and drawOverlays store rectangles in `overlay`, which the area
 * getters return and drawHintLine partly reads. Each of the three clears its rectangles before any
 * early return, so an element that isn't drawn leaves an empty area. The order of calls in paint
 * therefore matters for more than what covers what.
 */
#include "ui/tools/shapes/WaveformCanvas.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "model/notes/curves/CurveEval.h"
#include "ui/tools/shapes/ShapeDrawing.h"
#include "ui/widgets/DrawingHelpers.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr juce::uint32 canvasFill = 0xff050508;
constexpr juce::uint32 outsideFill = 0xff0d1018;
// The leading d9 makes this fill about 85 % opaque, so the shape stays faintly visible behind the
// badge and strip.
constexpr juce::uint32 overlayFill = 0xd9080c14;
constexpr juce::uint32 overlayOutline = 0xff334155;

// The palette drawOverlays picks once per paint, so its badge, panel and zoom strip agree on theme
// and hover colours.
struct OverlayColours
{
    juce::Colour fill, outline, dim, bright;
};

float textWidth (const juce::Font& font, const juce::String& text) { return font.getStringWidthFloat (text); }

float gridAlpha (int i, int n, bool valueGrid)
{
    const int half = std::max (1, n / 2);
    const int quarter = n / 4;

    // An odd n has no line in the middle, so none is emphasised as the centre.
    if (i == half && n % 2 == 0)
        return 0.14f;

    if (quarter >= (valueGrid ? 2 : 1) && i % quarter == 0)
        return 0.1f;

    if (i % 2 == 1)
        return valueGrid ? 0.04f : 0.035f;

    return 0.06f;
}
} // namespace

// Passes a built-in colour through the theme only when the canvas is themed; otherwise the argb
// value is used as it stands.
juce::Colour WaveformCanvas::fixedColour (juce::uint32 argb) const
{
    return juce::Colour (settings.themed ? getThemeManager().adaptOverlayColour (argb) : argb);
}

juce::StringArray WaveformCanvas::splitHintItems (const juce::String& text)
{
    // The spaced separator is reduced to a bare "|" first, so both spellings split alike: "A  |
    // B||C" gives A, B and C, the empty item between the double bars being dropped.
    auto items = juce::StringArray::fromTokens (text.replace ("  |  ", "|"), "|", {});
    items.trim();
    items.removeEmptyStrings();
    return items;
}

void WaveformCanvas::paint (juce::Graphics& g)
{
    const auto b = getLocalBounds().toFloat();
    // True when the edges of the shape's range may lie away from the canvas edges, which is when
    // the outside area and the time edges at 0 and 1 need drawing.
    const bool marginsOrView = ! isDefaultView() || settings.valueMargin > 0.0f || settings.timeMargin > 0.0f;

    g.fillAll (fixedColour (canvasFill));

    if (marginsOrView)
    {
        g.fillAll (fixedColour (outsideFill));
        const float x0 = timeToX (0.0, b), x1 = timeToX (1.0, b);
        const float yTop = valueToY (settings.valueMax, b), yBottom = valueToY (settings.valueMin, b);
        // mirrorTime puts time 0 on the right, so x0 can be greater than x1 and the two are sorted
        // here. The intersection trims the range to the canvas when zoom or pan pushes it past the
        // edges.
        const auto content =
            juce::Rectangle<float>::leftTopRightBottom (std::min (x0, x1), yTop, std::max (x0, x1), yBottom)
                .getIntersection (b);
        g.setColour (fixedColour (canvasFill));
        g.fillRect (content);
    }

    paintGrid (g, b);

    // Range lines.
    const auto rangeColour = fixedColour (0xffffffff).withAlpha (0.2f);
    // Dash and gap lengths in pixels: 3 drawn, 4 skipped.
    const float dashes[] = { 3.0f, 4.0f };
    g.setColour (rangeColour);

    for (double v : { settings.valueMax, settings.valueMin })
    {
        const float y = valueToY (v, b);
        g.drawDashedLine ({ b.getX(), y, b.getRight(), y }, dashes, 2, 1.0f);
    }

    if (marginsOrView)
    {
        for (double t : { 0.0, 1.0 })
        {
            const float x = timeToX (t, b);
            g.drawDashedLine ({ x, b.getY(), x, b.getBottom() }, dashes, 2, 1.0f);
        }
    }

    // Has to run before the hint line: it stores overlay.bottomLabel, which drawHintLine reads to
    // keep clear of the label. In the other order the hint would use the label position of the
    // previous paint.
    paintLabels (g, b);
    paintCurves (g, b);

    // Axis guide while a handle is dragged.
    if (drag.dragging && drag.side != 0 && drag.guide != 0 && validSelection())
    {
        // The guide runs through the point itself, not through the handle tip: guide 1 follows the
        // point's value across the canvas, guide 2 its time from top to bottom.
        const auto& p = points[(size_t) selectedIndex];
        g.setColour (juce::Colour (getCurveColour()).withAlpha (0.55f));

        if (drag.guide == 1)
            g.fillRect (b.getX(), valueToY (p.value, b), b.getWidth(), 1.0f);
        else
            g.fillRect (timeToX (p.t, b), b.getY(), 1.0f, b.getHeight());
    }

    // Hint line.
    if (validSelection() && points[(size_t) selectedIndex].hasHandles())
        drawHintLine (g, b, { "Handle: hold = break / join", "double-click = remove", "Shift = lock axis" }, 1.0f);
    else if (settings.hintEnabled && settings.hintText.isNotEmpty() && hint.alpha > 0.0f)
        drawHintLine (g, b, splitHintItems (settings.hintText), hint.alpha);

    // Points come after the curves and the hint text, so neither covers them, and the hold ring
    // then goes over the point or handle it surrounds.
    paintPoints (g, b);
    paintHoldRing (g);

    // The theme's raised colour is forced to full opacity, so the frame hides the grid and curve
    // ends beneath it.
    g.setColour (settings.themed ? juce::Colour (getThemeManager().getRaisedColour()).withAlpha (1.0f)
                                 : juce::Colour (0xff252530));
    g.drawRect (b, 1.0f);

    paintEndsBadge (g, b);
    paintPointReadout (g, b);
    drawOverlays (g, b);
}

void WaveformCanvas::paintPointReadout (juce::Graphics& g, juce::Rectangle<float> b) const
{
    if (! settings.showPointReadout || ! validSelection())
        return;

    // Where the selected point sits: its place in the cycle and its value, as a drag moves it
    const auto& p = points[(size_t) selectedIndex];
    // Time is shown as a percentage of the cycle with one decimal and the value with two: t = 0.25
    // and value = -0.5 read "25.0%  -0.50".
    const auto text = juce::String (p.t * 100.0, 1) + "%  " + juce::String (p.value, 2);
    const auto font = makeUiFontSemiBold (9.0f);
    const float width = font.getStringWidthFloat (text) + 10.0f;
    // Anchored 4 px from the right edge, so the box grows to the left as the text gets longer.
    const juce::Rectangle<float> box (b.getRight() - width - 4.0f, b.getY() + 4.0f, width, 14.0f);

    g.setColour (fixedColour (0xd0101420));
    g.fillRoundedRectangle (box, 3.0f);
    g.setColour (juce::Colour (getCurveColour()).withAlpha (0.8f));
    g.drawRoundedRectangle (box, 3.0f, 1.0f);
    g.setColour (fixedColour (0xffe2e8f0));
    g.setFont (font);
    g.drawText (text, box, juce::Justification::centred, false);
}

void WaveformCanvas::paintGrid (juce::Graphics& g, juce::Rectangle<float> b) const
{
    const auto white = fixedColour (0xffffffff);
    const int n = settings.timeDivisions;
    const int m = settings.valueDivisions;

    // Starts at 1 and stops before n, leaving the edges to the dashed range lines; a division
    // count of 1 or less draws no lines.
    for (int i = 1; i < n; ++i)
    {
        g.setColour (white.withAlpha (gridAlpha (i, n, false)));
        g.fillRect (timeToX ((double) i / n, b), b.getY(), 1.0f, b.getHeight());
    }

    for (int i = 1; i < m; ++i)
    {
        g.setColour (white.withAlpha (gridAlpha (i, m, true)));
        g.fillRect (b.getX(), valueToY (settings.valueMin + i * (settings.valueMax - settings.valueMin) / m, b),
                    b.getWidth(), 1.0f);
    }
}

void WaveformCanvas::paintLabels (juce::Graphics& g, juce::Rectangle<float> b)
{
    // Cleared before the early return, so a label that has been removed no longer pushes the hint
    // line aside.
    overlay.bottomLabel = {};

    if (settings.topLabel.isEmpty() && settings.bottomLabel.isEmpty())
        return;

    const auto font = makeUiFontSemiBold (9.0f);
    const float fh = font.getHeight();
    g.setFont (font);
    g.setColour (fixedColour (0xffffffff).withAlpha (0.4f));

    if (settings.topLabel.isNotEmpty())
    {
        // Keeps the label 3 px below the top range line, yet inside the canvas when that line is
        // panned or zoomed out of view. The inner max keeps the upper bound at or above the lower
        // one, which std::clamp requires, even on a canvas shorter than the text.
        const float top =
            std::clamp (valueToY (settings.valueMax, b) + 3.0f, 3.0f, std::max (3.0f, b.getHeight() - fh));
        const float w = std::min (textWidth (font, settings.topLabel) + 2.0f, b.getWidth() - 35.0f);
        g.drawText (settings.topLabel, juce::Rectangle<float> (5.0f, top, std::max (0.0f, w), fh),
                    juce::Justification::centredLeft, false);
    }

    if (settings.bottomLabel.isNotEmpty())
    {
        // With a hint text the gestures badge occupies x 4 to 18 in the same corner, so the label
        // starts to its right.
        const float x = (settings.hintText.isNotEmpty() ? 23.0f : 5.0f);
        const float top =
            std::clamp (valueToY (settings.valueMin, b) - 3.0f - fh, 0.0f, std::max (0.0f, b.getHeight() - 3.0f - fh));
        // Holds back 90 px for the zoom strip at the bottom right, so a long label is cut short
        // instead of running under it.
        const float room = b.getWidth() - x - 4.0f - (settings.zoomEnabled ? 90.0f : 0.0f);
        const float w = std::max (0.0f, std::min (textWidth (font, settings.bottomLabel) + 2.0f, room));
        const juce::Rectangle<float> box (x, top, w, fh);
        g.drawText (settings.bottomLabel, box, juce::Justification::centredLeft, false);
        // Rounded outwards to whole pixels, so the stored area covers the whole text box.
        overlay.bottomLabel = box.getSmallestIntegerContainer();
    }
}

void WaveformCanvas::paintCurves (juce::Graphics& g, juce::Rectangle<float> b) const
{
    if (settings.previewFunction)
    {
        // One segment for every two pixels: a 400 px canvas gives 200. The floor of 2 set below
        // keeps i / n from dividing by zero on a canvas only a pixel or so wide.
        int n = (int) std::floor (b.getWidth() / 2.0f);

        if (n < 3)
            n = 2;

        const double middle = 0.5 * (settings.valueMin + settings.valueMax);
        juce::Path line, area;
        area.startNewSubPath (timeToX (0.0, b), valueToY (middle, b));

        for (int i = 0; i <= n; ++i)
        {
            const double t = (double) i / n;
            double v = settings.previewFunction (t);
            // The finite test has to come first, because std::clamp returns NaN unchanged and NaN
            // would end up in the path. Infinite results also go to the middle, not to the edge of
            // the range.
            v = std::isfinite (v) ? std::clamp (v, settings.valueMin, settings.valueMax) : middle;
            const juce::Point<float> p (timeToX (t, b), valueToY (v, b));

            if (i == 0)
                line.startNewSubPath (p);
            else
                line.lineTo (p);

            area.lineTo (p);
        }

        // Drops back to the baseline at time 1, so closing the path runs along the middle and the
        // fill lies between curve and baseline.
        area.lineTo (timeToX (1.0, b), valueToY (middle, b));
        area.closeSubPath();

        const auto colour = juce::Colour (
            settings.themed ? getThemeManager().darkenForLightTheme (settings.previewColour) : settings.previewColour);
        g.setColour (colour.withAlpha (0.1f));
        g.fillPath (area);
        g.setColour (colour.withAlpha (0.55f));
        g.strokePath (line, juce::PathStrokeType (1.4f));
    }

    // The samples cover the whole of 0..1, so the count rises as the visible span shrinks: 400 px
    // with a span of 0.25 gives 1600, about one per visible pixel. At least 2 keeps samples - 1
    // from being zero below; 4096 bounds the cost of each paint.
    const int samples = std::clamp ((int) std::floor (b.getWidth() / visibleTimeSpan()), 2, 4096);
    juce::Path shape;

    for (int i = 0; i < samples; ++i)
    {
        const double t = (double) i / (samples - 1);
        const juce::Point<float> p (timeToX (t, b), valueToY (evaluatePointCurve (points, t), b));

        if (i == 0)
            shape.startNewSubPath (p);
        else
            shape.lineTo (p);
    }

    g.setColour (juce::Colour (getCurveColour()));
    g.strokePath (shape, juce::PathStrokeType (2.0f));
}

void WaveformCanvas::paintPoints (juce::Graphics& g, juce::Rectangle<float> b) const
{
    const int count = (int) points.size();
    // The count test matters when there are no points: count - 1 is then -1, which would match the
    // "no selection" index.
    const bool endSelected = selectedIndex == 0 || (count > 0 && selectedIndex == count - 1);
    const auto handleColour = fixedColour (0xffffffff).withAlpha (0.5f);

    for (int i = 0; i < count; ++i)
    {
        const auto& p = points[(size_t) i];
        const bool isEnd = i == 0 || i == count - 1;
        const auto at = juce::Point<float> (timeToX (p.t, b), valueToY (p.value, b));
        // Besides the selected point, both ends show their handles as soon as either end is
        // selected, so the two can be compared. Points without handles never pass.
        const bool showHandles =
            p.hasHandles()
            && (i == selectedIndex || (endSelected && isEnd) || (settings.endHandlesAlwaysShown && isEnd));

        if (showHandles)
        {
            for (int side : { -1, 1 })
            {
                const double hx = side > 0 ? p.outX() : p.inX();
                const double hy = side > 0 ? p.outY() : p.inY();

                // A handle of zero length would lie exactly on its point, so there is nothing to
                // draw for that side.
                if (hx == 0.0 && hy == 0.0)
                    continue;

                // Handle coordinates are offsets from the point in shape time and value, so they
                // are added before mapping and the tips scale with the zoom.
                const juce::Point<float> tip (timeToX (p.t + hx, b), valueToY (p.value + hy, b));
                drawGuideLine (g, at, tip, handleColour, 1.0f, p.isBroken(), 1.0f);
                drawSparkle (g, tip, 3.9f, handleColour, 0.85f, 1.0f);
            }
        }

        const bool selected = i == selectedIndex;
        const float ring = (selected ? 8.0f : 6.0f);
        const auto colour = selected ? juce::Colours::white : juce::Colour (getCurveColour());
        g.setColour (colour);
        g.drawEllipse (juce::Rectangle<float> (ring, ring).withCentre (at), 1.6f);
        // ring and dot are diameters; the dot keeps its proportion, about 3.4 px inside the 8 px
        // selected ring and 2.5 px inside the 6 px one.
        const float dot = 0.42f * ring;
        g.fillEllipse (juce::Rectangle<float> (dot, dot).withCentre (at));
    }
}

// Shows press-and-hold progress as an arc that closes when the hold is due, and as a full ring
// once it has fired.
void WaveformCanvas::paintHoldRing (juce::Graphics& g) const
{
    if (hold.mode == 0 || ! validSelection())
        return;

    float progress = 1.0f;

    if (! hold.fired)
    {
        // The subtraction is done on unsigned 32-bit values before the cast, so it stays correct
        // when the millisecond counter wraps round to zero.
        const auto elapsed = (float) (juce::Time::getMillisecondCounter() - hold.startMs);

        // The first 120 ms draw nothing, so an ordinary click doesn't flash a ring.
        if (elapsed < 120.0f)
            return;

        // Fills from 120 to 400 ms, the age at which checkHold fires: 260 ms gives 140 / 280, half
        // a circle. A change to the hold time has to be made here too.
        progress = juce::jlimit (0.0f, 1.0f, (elapsed - 120.0f) / 280.0f);
    }

    const auto& p = points[(size_t) selectedIndex];
    // Mode 2 circles the point; otherwise the ring surrounds the tip of the handle on the pressed
    // side.
    const auto centre = hold.mode == 2 ? pointPosition (p) : handleTip (p, hold.side);
    const float radius = (hold.mode == 2 ? 10.0f : 9.9f);

    juce::Path arc;
    arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, 0.0f, progress * juce::MathConstants<float>::twoPi,
                       true);
    g.setColour (juce::Colours::white.withAlpha (hold.fired ? 0.95f : 0.75f));
    g.strokePath (arc, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void WaveformCanvas::paintEndsBadge (juce::Graphics& g, juce::Rectangle<float> b)
{
    overlay.endsBadge = {};

    if (! settings.showEndsBadge || points.empty())
        return;

    // A 14 px square; the backing drawn behind it reaches 4 px further on each side but isn't part
    // of the stored area.
    overlay.endsBadge = { b.getRight() - 36.0f, b.getY() + 16.0f, 14.0f, 14.0f };
    const auto back = overlay.endsBadge.expanded (4.0f);
    g.setColour (juce::Colour (0xc0080c14));
    g.fillRoundedRectangle (back, 3.0f);
    g.setColour (juce::Colour (0xff334155));
    g.drawRoundedRectangle (back, 3.0f, 0.8f);

    // The third state counts only while the ends are linked and tri-state is on; a leftover
    // endsThirdState flag on its own still gives the plain link icon.
    if (settings.endsTriState && settings.endsLinked && settings.endsThirdState)
    {
        const auto r = overlay.endsBadge;
        const float midY = r.getCentreY();
        juce::Path arrow;
        // Across the 14 px badge the shaft runs from 1 to 9, the arrow head from 6 to 9, and the
        // small circle is centred at 11.5, just beyond the tip.
        arrow.startNewSubPath (r.getX() + 1.0f, midY);
        arrow.lineTo (r.getRight() - 5.0f, midY);
        arrow.startNewSubPath (r.getRight() - 8.0f, midY - 3.0f);
        arrow.lineTo (r.getRight() - 5.0f, midY);
        arrow.lineTo (r.getRight() - 8.0f, midY + 3.0f);
        g.setColour (juce::Colour (0xff38bdf8));
        g.strokePath (arrow, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.drawEllipse (juce::Rectangle<float> (4.0f, 4.0f).withCentre ({ r.getRight() - 2.5f, midY }), 1.4f);
        return;
    }

    drawLinkIcon (g, overlay.endsBadge,
                  settings.endsLinked ? 0xff22c55eu : juce::Colour (0xff94a3b8).withAlpha (0.6f).getARGB());
}

void WaveformCanvas::drawOverlays (juce::Graphics& g, juce::Rectangle<float> bounds)
{
    // Every area is emptied first, because the badge and the strip are each optional and the
    // function can return before the strip is laid out.
    overlay.gesturesBadge = overlay.zoomOut = overlay.zoomReadout = overlay.zoomIn = overlay.fit = {};

    const auto& theme = getThemeManager();
    OverlayColours c { juce::Colour (overlayFill), juce::Colour (overlayOutline), juce::Colour (0xff94a3b8),
                       juce::Colour (0xffe2e8f0) };

    if (settings.themed)
    {
        c.outline = juce::Colour (theme.getRaisedColour()).withAlpha (1.0f);
        const bool light = theme.isLightTheme();
        c.dim = juce::Colour (light ? 0xff555555 : 0xffb0bec5);
        c.bright = juce::Colour (light ? 0xff111111 : 0xfff1f5f9);
    }

    const auto font = makeUiFontSemiBold (9.0f);

    if (settings.hintText.isNotEmpty())
    {
        overlay.gesturesBadge = { bounds.getX() + 4.0f, bounds.getBottom() - 18.0f, 14.0f, 14.0f };
        g.setColour (c.fill);
        g.fillRect (overlay.gesturesBadge);
        g.setColour (c.outline);
        g.drawRect (overlay.gesturesBadge, 1.0f);
        g.setFont (font);
        g.setColour (overlay.hovered == 1 ? c.bright : c.dim);
        g.drawText ("?", overlay.gesturesBadge, juce::Justification::centred, false);

        if (overlay.panelOpen)
        {
            juce::StringArray rows;

            for (const auto& line : juce::StringArray::fromLines (getGesturesText()))
                rows.addArray (juce::StringArray::fromTokens (line, "|", {}));

            rows.trim();
            rows.removeEmptyStrings();

            const float rowHeight = 15.0f;
            // Five rows ask for 5 * 15 + 16 = 91 px. The cap of the canvas height less 26 keeps
            // the panel's top 4 px inside the canvas, since its bottom sits 22 px above the lower
            // edge.
            const float height = std::min ((float) rows.size() * rowHeight + 16.0f, bounds.getHeight() - 26.0f);
            const float bottom = overlay.gesturesBadge.getY() - 4.0f;
            const juce::Rectangle<float> panel (overlay.gesturesBadge.getX(), bottom - height, bounds.getWidth() - 8.0f,
                                                height);
            // The cast selects the 0..255 overload of withAlpha; the panel is made almost opaque
            // so its text reads well over the curve.
            g.setColour (c.fill.withAlpha ((juce::uint8) 0xf5));
            g.fillRect (panel);
            g.setColour (c.outline);
            g.drawRect (panel, 1.0f);
            g.setFont (makeUiFont (10.5f));
            g.setColour (c.bright);

            float y = panel.getY() + 8.0f;

            for (const auto& row : rows)
            {
                // Stops at the first row that would not fit completely, so a capped panel drops
                // its last rows instead of cutting through one.
                if (y + rowHeight > panel.getBottom() - 8.0f)
                    break;

                g.drawText (row, juce::Rectangle<float> (panel.getX() + 8.0f, y, panel.getWidth() - 16.0f, rowHeight),
                            juce::Justification::centredLeft, true);
                y += rowHeight;
            }
        }
    }

    if (! settings.zoomEnabled)
        return;

    const float width = getZoomControlsWidth();
    const juce::Rectangle<float> strip (bounds.getRight() - 4.0f - width, bounds.getBottom() - 4.0f - 14.0f, width,
                                        14.0f);
    g.setColour (c.fill);
    g.fillRect (strip);
    g.setColour (c.outline);
    g.drawRect (strip, 1.0f);

    const auto label = getZoomLabel();
    // The same formula as in getZoomControlsWidth, which sized the strip. The two must change
    // together, because the FIT area takes whatever width is left over.
    const float readoutWidth = std::max (textWidth (font, label) + 8.0f, 28.0f);
    auto row = strip;
    overlay.zoomOut = row.removeFromLeft (14.0f);
    overlay.zoomReadout = row.removeFromLeft (readoutWidth);
    overlay.zoomIn = row.removeFromLeft (14.0f);
    overlay.fit = row;

    g.setColour (c.outline.withMultipliedAlpha (0.7f));
    g.fillRect (overlay.fit.getX(), strip.getY() + 3.0f, 1.0f, strip.getHeight() - 6.0f);

    // Pairs each button with its glyph and its code in overlay.hovered: 2 for zoom-out, 3 for
    // zoom-in.
    for (const auto& [area, plus, hovered] : { std::tuple { overlay.zoomOut, false, overlay.hovered == 2 },
                                               std::tuple { overlay.zoomIn, true, overlay.hovered == 3 } })
    {
        g.setColour (hovered ? c.bright : c.dim);
        drawZoomGlyph (g, area, plus);
    }

    g.setFont (font);
    g.setColour (isDefaultView() ? c.dim : c.bright);
    g.drawText (label, overlay.zoomReadout, juce::Justification::centred, false);

    // Hover wins over the accent colour, which marks that FIT has a changed view to reset; at the
    // default view the text stays dim.
    juce::Colour fitColour = c.dim;

    if (overlay.hovered == 4)
        fitColour = c.bright;
    else if (! isDefaultView())
        fitColour = juce::Colour (settings.themed ? theme.darkenForLightTheme (theme.getAccentColour())
                                                  : theme.getAccentColour());

    g.setColour (fitColour);
    g.drawText ("FIT", overlay.fit, juce::Justification::centred, false);
}

void WaveformCanvas::drawZoomGlyph (juce::Graphics& g, juce::Rectangle<float> button, bool plus) const
{
    // Bars 6 units long and 1 thick, centred on the button, in the colour already set
    const auto centre = button.getCentre();
    g.fillRect (juce::Rectangle<float> (6.0f, 1.0f).withCentre (centre));

    if (plus)
        g.fillRect (juce::Rectangle<float> (1.0f, 6.0f).withCentre (centre));
}

// Adds up minus button, readout, plus button and FIT. The 28 px minimum keeps the strip steady for
// short labels: a 15 px label takes 28, a 24 px one takes 32. drawHintLine uses the result as
// well, to end its text before the strip.
float WaveformCanvas::getZoomControlsWidth() const
{
    const auto font = makeUiFontSemiBold (9.0f);
    return 14.0f + std::max (textWidth (font, getZoomLabel()) + 8.0f, 28.0f) + 14.0f
           + (textWidth (font, "FIT") + 10.0f);
}

void WaveformCanvas::drawHintLine (juce::Graphics& g, juce::Rectangle<float> bounds, const juce::StringArray& items,
                                   float alpha)
{
    if (items.isEmpty() || alpha <= 0.001f)
        return;

    const float height = 14.0f;
    const float top = bounds.getBottom() - 4.0f - height;
    // Starts right of the gestures badge when there is one. On the other side the text ends 6 px
    // before the zoom strip, which itself stands 4 px off the edge.
    float left = bounds.getX() + (settings.hintText.isNotEmpty() ? 24.0f : 5.0f);
    const float right = bounds.getRight() - (settings.zoomEnabled ? getZoomControlsWidth() + 10.0f : 5.0f);

    // The bottom label can share this row; if the two overlap, the hint starts 6 px after the
    // label. When the view has moved the label elsewhere, the hint keeps its full width.
    if (! overlay.bottomLabel.isEmpty()
        && overlay.bottomLabel.toFloat().intersects (juce::Rectangle<float> (left, top, right - left, height)))
        left = std::max (left, (float) overlay.bottomLabel.getRight() + 6.0f);

    if (right <= left)
        return;

    const auto font = makeUiFont (9.0f);
    // The middle dot is given as UTF-8 bytes and so needs fromUTF8; the plain juce::String
    // constructor expects ASCII.
    const auto separator = juce::String::fromUTF8 ("  \xc2\xb7  ");

    // Tries all the items first, then one fewer each time, and draws the first selection that
    // fits, so items are lost from the end. If even the first item is too wide, nothing is drawn.
    for (int k = items.size(); k >= 1; --k)
    {
        juce::StringArray head;

        for (int i = 0; i < k; ++i)
            head.add (items[i]);

        const auto text = head.joinIntoString (separator);

        if (textWidth (font, text) > right - left)
            continue;

        juce::Colour colour;

        // The caller's fade only scales the resting opacity: on an unthemed canvas alpha = 0.5
        // gives 0.16, and a fully shown hint still stays at 0.32.
        if (! settings.themed)
            colour = juce::Colours::white.withAlpha (alpha * 0.32f);
        else
            colour =
                juce::Colour (getThemeManager().isLightTheme() ? 0xff555555 : 0xffb0bec5).withAlpha (alpha * 0.85f);

        g.setFont (font);
        g.setColour (colour);
        g.drawText (text, juce::Rectangle<float> (left, top, right - left, height), juce::Justification::centredLeft,
                    false);
        return;
    }
}

} // namespace velmora::ui
