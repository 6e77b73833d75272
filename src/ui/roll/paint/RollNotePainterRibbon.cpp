#include "ui/roll/paint/PianoRollEditorNoteBodyRibbon.h"

#include "ui/roll/design/NoteWidthSource.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

using namespace notepaint;

namespace notepaint
{
RibbonScratch& ribbonScratch()
{
    thread_local RibbonScratch scratch;
    return scratch;
}

float RibbonScratch::valueAt (const std::vector<float>& values, float x) const noexcept
{
    const int count = (int) edgeX.size();

    if (count == 0)
        return 0.0f;

    if (x <= edgeX.front())
        return values.front();

    if (x >= edgeX.back())
        return values[(size_t) count - 1];

    const auto it = std::upper_bound (edgeX.begin(), edgeX.end(), x);
    const auto i = (size_t) (it - edgeX.begin());
    const float span = edgeX[i] - edgeX[i - 1];
    const float f = span > 1.0e-6f ? (x - edgeX[i - 1]) / span : 0.0f;
    return values[i - 1] + (values[i] - values[i - 1]) * f;
}

void RibbonScratch::fillStrip (juce::Graphics& g, const std::vector<float>& top, const std::vector<float>& bottom,
                               float dy, float areaLeft, float areaRight)
{
    const int count = (int) edgeX.size();

    if (count < 2 || slices.size() < 2)
        return;

    for (size_t s = 1; s < slices.size(); ++s)
    {
        const float a = slices[s - 1], b = slices[s];

        if (! (b > a) || b < areaLeft - 2.0f || a > areaRight + 2.0f)
            continue;

        piece.clear();
        piece.startNewSubPath (a, valueAt (top, a) + dy);

        const auto first = (size_t) (std::upper_bound (edgeX.begin(), edgeX.end(), a) - edgeX.begin());
        size_t last = first;

        for (; last < (size_t) count && edgeX[last] < b; ++last)
            piece.lineTo (edgeX[last], top[last] + dy);

        piece.lineTo (b, valueAt (top, b) + dy);
        piece.lineTo (b, valueAt (bottom, b) + dy);

        for (size_t i = last; i-- > first;)
            piece.lineTo (edgeX[i], bottom[i] + dy);

        piece.lineTo (a, valueAt (bottom, a) + dy);
        piece.closeSubPath();
        g.fillPath (piece);
    }
}
} // namespace notepaint

//==============================================================================
void RollNotePainter::drawCurveNoteBody (juce::Graphics& g, const NoteData& note, bool selected, float alpha,
                                         juce::Colour dimColour)
{
    if (note.pitchPoints.empty())
        return;

    const auto& look = getNoteLook();
    const auto area = getNotePaintSpan();
    const float rowHeight = ctx.viewport.getRowHeight();
    const float x = ctx.viewport.beatToX (note.start);
    const float w = ctx.viewport.getPixelsPerBeat() * (float) note.length;
    const float y = ctx.viewport.pitchToY (note.exactPitch());

    if (! std::isfinite (x) || ! std::isfinite (w) || ! std::isfinite (y) || ! (rowHeight > 0.0f) || ! (w > 0.0f))
        return;

    auto& rs = ribbonScratch();
    RibbonGeometry geo;
    geo.x = x;
    geo.y = y;
    geo.w = w;
    geo.rowHeight = rowHeight;

    if (! buildRibbon (note, geo))
        return;

    const float offset = getNoteShadowOffset();
    const float devicePixel = devicePixelOf (g);
    const float areaLeft = area.getX(), areaRight = area.getRight();
    auto& ribbon = rs.ribbon;

    // A ribbon (with its shadow and outline) entirely outside the clip has nothing to show
    if (! ribbon.getBounds()
              .expanded (3.0f)
              .withTrimmedBottom (-std::abs (offset))
              .intersects (g.getClipBounds().toFloat()))
        return;

    // Each fill below builds its edge table over the whole clip's rows: the clip is brought down to what the
    // ribbon, its shadow and its outline can touch, so that every strip covers only the note's own rows (the
    // pixels come out the same)
    const juce::Graphics::ScopedSaveState clippedToNote (g);
    g.reduceClipRegion (ribbon.getBounds()
                            .getUnion (ribbon.getBounds().translated (0.0f, offset))
                            .expanded (3.0f)
                            .getSmallestIntegerContainer());

    auto fillPieces = [&] (float dy)
    {
        if (geo.columnEnvelope)
            rs.fillStrip (g, rs.upper, rs.lower, dy, areaLeft, areaRight);
        else
            g.fillPath (ribbon, juce::AffineTransform::translation (0.0f, dy));
    };

    // 1. Shadow (none when it would stick out by less than a pixel of the device)
    if (std::abs (offset) >= devicePixel && ! (notePaintPass == 2 && noteShapes.isShadowDrawn (note.id)))
    {
        g.setColour (juce::Colours::black.withAlpha (getNoteShadowAlpha (selected) * alpha));
        fillPieces (offset);
    }

    // 2. The offset-polygon outline is kept for the next shadow pre-pass
    if (notePaintPass == 2 && ! geo.columnEnvelope)
    {
        auto& entry = noteShapes.curveOutlineFor (note.id);
        const auto signature = noteShapeSignature (note);

        if (entry.signature != signature || entry.outline.isEmpty())
        {
            entry.signature = signature;
            entry.outline = ribbon;
            entry.outline.applyTransform (juce::AffineTransform::translation (-x, -y));
        }
    }

    // 3. Fill
    const bool expression = note.exprColourSource != toInt (NoteExprSource::none);
    const auto colours = noteColoursOf (note, look.stops, look.top, look.bottom);
    const juce::Rectangle<float> noteRect (x, y, w, rowHeight);

    auto fillExpression = [&]
    {
        g.setGradientFill (makeExpressionGradient (note, noteRect));
        g.setOpacity (juce::jlimit (0.0f, 1.0f, alpha));
        g.fillPath (ribbon);
        g.setOpacity (1.0f);
    };

    if (selected)
    {
        const auto fill = selectedFillOf (note, look.selectedFill);

        if (expression)
        {
            g.setColour (timesAlpha (fill, alpha * 0.2f));
            g.fillPath (ribbon);
            fillExpression();
        }
        else
        {
            g.setColour (timesAlpha (fill, alpha));
            fillPieces (0.0f);
        }

        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (ribbon);
        g.setColour (timesAlpha (darkenedBy (fill, look.light ? 0.55f : 0.45f), alpha));
        g.strokePath (ribbon, juce::PathStrokeType (3.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
    else if (expression)
        fillExpression();
    else if (colours.custom && colours.isSolid())
    {
        g.setColour (timesAlpha (colours.top, alpha));
        fillPieces (0.0f);
    }
    else
    {
        int mode = look.bentGradient;

        if (mode == 0 && ! (geo.columnEnvelope && rs.edgeX.size() > 1 && alpha >= 0.999f))
            mode = 1;

        if (mode == 0)
            fillRibbonBands (g, colours, geo.thickness, devicePixel, rs, areaLeft, areaRight);
        else
        {
            if (mode == 1)
                g.setGradientFill (makeNoteGradient (colours, { x, geo.extentTop }, { x, geo.extentBottom }, alpha));
            else if (mode == 3)
                g.setGradientFill (makeNoteGradient (colours, { x, y }, { x + std::max (1.0f, w), y }, alpha));
            else
                g.setGradientFill (makeNoteGradient (colours, { x, y }, { x, y + rowHeight }, alpha));

            g.fillPath (ribbon);
        }
    }

    // 4. Shading
    if (geo.columnEnvelope)
    {
        const float strength = look.curveStrength * alpha;
        const float depth = look.curveDepth;
        const float u1 = std::min (0.42f * geo.thickness, 6.0f);
        const float u2 = std::min (0.3f * geo.thickness, 4.5f);

        auto band = [&] (bool upperSide, float limit, float fraction, juce::Colour colour)
        {
            auto& inner = rs.inner;
            inner.resize (rs.upper.size());
            float deepest = 0.0f;

            for (size_t i = 0; i < inner.size(); ++i)
            {
                const float d = std::min (fraction * (rs.lower[i] - rs.upper[i]), limit);
                inner[i] = upperSide ? rs.upper[i] + d : rs.lower[i] - d;
                deepest = std::max (deepest, d);
            }

            // A band thinner than a pixel of the device everywhere is left out
            if (deepest < devicePixel)
                return;

            g.setColour (colour);

            if (upperSide)
                rs.fillStrip (g, rs.upper, inner, 0.0f, areaLeft, areaRight);
            else
                rs.fillStrip (g, inner, rs.lower, 0.0f, areaLeft, areaRight);
        };

        auto white = [] (float a) { return juce::Colours::white.withAlpha (juce::jlimit (0.0f, 1.0f, a)); };
        auto black = [] (float a) { return juce::Colours::black.withAlpha (juce::jlimit (0.0f, 1.0f, a)); };

        if (depth >= 0.01f)
        {
            if (look.bentShading == 1)
            {
                band (true, depth, 0.5f, white (strength * 0.3f));
                band (false, 1.5f * depth, 0.5f, black (strength * 0.28f));
            }
            else if (look.bentShading == 2)
            {
                band (true, u1 * depth, 0.45f, white (strength * 0.1f));
                band (true, 0.45f * u1 * depth, 0.45f, white (strength * 0.1f));
                band (false, u2 * depth, 0.35f, black (strength * 0.11f));
                band (false, 0.45f * u2 * depth, 0.35f, black (strength * 0.11f));
            }
            else
            {
                band (true, u1 * depth, 0.45f, white (strength * 0.2f));
                band (false, u2 * depth, 0.35f, black (strength * 0.22f));
                band (true, 1.0f, 0.5f, white (strength * 0.1f));
                band (false, 1.0f, 0.5f, white (strength * 0.1f));
            }
        }
    }
    else if (! rs.centreLine.isEmpty())
    {
        g.setColour (juce::Colours::white.withAlpha (juce::jlimit (0.0f, 1.0f, alpha * 0.15f)));
        g.strokePath (rs.centreLine,
                      juce::PathStrokeType (0.8f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    // 5. Curve outline
    if (look.mpeOutline && ! ribbon.isEmpty() && notePaintPass != 1)
    {
        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (ribbon);

        if (expression)
        {
            auto gradient = makeExpressionGradient (note, noteRect);
            scaleGradientChannels (gradient, 1.0f / 1.75f);
            g.setGradientFill (gradient);
            g.setOpacity (juce::jlimit (0.0f, 1.0f, alpha));
        }
        else
            g.setColour (timesAlpha (darkenedBy (getNoteColourAt (note, 0.5f), 0.75f), alpha));

        g.strokePath (ribbon, juce::PathStrokeType (2.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }

    // 6. Dim
    fillNoteOverlay (g, ribbon, dimColour);
}

float notepaint::devicePixelOf (juce::Graphics& g)
{
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    return scale > 1.0e-3f && std::isfinite (scale) ? 1.0f / scale : 1.0f;
}

void notepaint::fillRibbonBands (juce::Graphics& g, const NoteColours& colours, float thickness, float devicePixel,
                                 RibbonScratch& rs, float areaLeft, float areaRight)
{
    // Bands across the thickness, each one colour of the note's gradient, so the colours follow the bend
    const int bands = juce::jlimit (3, 16, (int) std::lround (thickness / 1.5f));
    const auto unit = makeNoteGradient (colours, { 0.0f, 0.0f }, { 0.0f, 1.0f }, 1.0f);
    const size_t count = rs.upper.size();
    rs.inner.resize (count);
    rs.outer.resize (count);

    // Each band shows a step of (e - inset) / (bands - 1) above the next one; where the widest step is under a
    // pixel of the device, neighbouring bands are merged into one of their middle colour until it is not
    float widest = 0.0f;

    for (size_t i = 0; i < count; ++i)
    {
        const float e = std::max (0.0f, rs.lower[i] - rs.upper[i]);
        const float c = std::max (1.0f, e / std::max (1.0f, thickness));
        widest = std::max (widest, e - std::min (2.2f * c, e * 0.5f));
    }

    const float step = widest / (float) (bands - 1);
    const int groups =
        step >= devicePixel ? bands : juce::jlimit (1, bands, (int) std::floor ((float) bands * step / devicePixel));

    for (int k = 0; k < groups; ++k)
    {
        const int first = k * bands / groups, last = (k + 1) * bands / groups - 1;

        for (size_t i = 0; i < count; ++i)
        {
            const float u = rs.upper[i], l = rs.lower[i];
            const float e = std::max (0.0f, l - u);
            const float c = std::max (1.0f, e / std::max (1.0f, thickness));
            const float inset = std::min (2.2f * c, e * 0.5f);
            const float top = first == 0 ? u : u + (e - inset) * (float) first / (float) (bands - 1);
            const float bottom = last == bands - 1 ? l : u + c + (e - inset) * (float) (last + 1) / (float) (bands - 1);
            rs.outer[i] = std::min (top, l);
            rs.inner[i] = std::min (bottom, l);
        }

        g.setColour (unit.getColourAtPosition (((double) (first + last + 1) * 0.5) / (double) bands));
        rs.fillStrip (g, rs.outer, rs.inner, 0.0f, areaLeft, areaRight);
    }
}

} // namespace velmora::ui
