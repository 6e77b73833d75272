/*
 * Paints the bodies of unbent notes as shadow, fill, tint and finishing strokes laid over each
 * other in a fixed order, and marks duplicate notes. The plain bar builds on a rectangle whose
 * corners turn square where a neighbour joins, while the bar with varying thickness samples a
 * width source, smooths the samples and turns them into one closed path. Both take colours and
 * shading from the note look read for the frame and scale their paint by the note's alpha. Their
 * paths and sample buffers are per-thread scratch that the next bar overwrites, so nothing in them
 * may be relied on between calls. Duplicate marks start from the note's outline path instead, so
 * they fit flat and bent notes alike.
 */
#include "ui/roll/paint/PianoRollEditorNotePainterInternal.h"

#include "ui/roll/design/NoteWidthSource.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

using namespace notepaint;

namespace
{
/** Scratch objects of the bar painters, kept per thread so that painting does not allocate. */
struct BodyScratch
{
    // The shading bands need a path of their own, because fillNoteRect rebuilds shape whenever a
    // note is joined.
    juce::Path band, shape;
    std::vector<float> values, smoothed, kernel;
    std::vector<juce::Point<float>> upper, lower;
};

// Hands out this thread's buffers by reference. Worker threads can paint pictures at the same time
// without sharing a path, but two users on one thread do share it: a caller that still needs shape
// must not call fillNoteRect in between.
BodyScratch& bodyScratch()
{
    thread_local BodyScratch scratch;
    return scratch;
}

/** Appends the band of the bar's rounded outline within depth pixels of one edge (top or bottom). */
void buildEdgeBandPath (juce::Path& band, juce::Rectangle<float> r, float radius, bool joinedLeft, bool joinedRight,
                        bool topSide, float depth)
{
    const float x = r.getX(), y = r.getY(), w = r.getWidth(), h = r.getHeight();
    // Depths are measured inward from the chosen edge, so the same walk along the outline serves
    // top and bottom; only this conversion mirrors it.
    auto toY = [&] (float d) { return topSide ? y + d : y + h - d; };

    // A bar no taller than its corners gets a plain strip between them
    if (h - 2.0f * radius < 0.5f)
    {
        // The strip takes at most 34 % of the height, so the top and bottom strips can't meet: a
        // bar 6 px high gets 2.04 px at most from each side. Strips thinner than 0.3 px, or with
        // less than 1 px between the corners, are left out.
        const float b = std::min (0.34f * h, depth);

        if (b >= 0.3f && w - 2.0f * radius >= 1.0f)
            band.addRectangle (x + radius, topSide ? y : y + h - b, w - 2.0f * radius, b);

        return;
    }

    // The band ends before the rounding of the opposite edge begins, since the samples below
    // describe the corners of one edge only. With a height of 20 and a radius of 3 it is at most
    // 14 px deep.
    const float c = std::min (h - 2.0f * radius, depth);

    if (c < 0.5f)
        return;

    // The side's outline from its left end to its right end, as (x, distance from the edge)
    std::array<juce::Point<float>, 14> samples;
    // A radius of 0 puts all seven samples of that corner on the same point, which gives the
    // square end of a joined side without a separate case.
    const float rl = joinedLeft ? 0.0f : radius;
    const float rr = joinedRight ? 0.0f : radius;

    for (int i = 0; i < 7; ++i)
    {
        // Steps of 15 degrees cover a quarter circle. The left corner fills indices 0 to 6 rising
        // from the side to the edge, the right one fills 13 down to 7, so reading the array in
        // order runs from left to right.
        const float a = juce::degreesToRadians (15.0f * (float) i);
        samples[(size_t) i] = { x + rl - rl * std::cos (a), rl - rl * std::sin (a) };
        samples[(size_t) (13 - i)] = { x + w - rr + rr * std::cos (a), rr - rr * std::sin (a) };
    }

    bool started = false;

    // Clips the outline to the band depth. The path starts where the outline first comes within c
    // of the edge and closes where it goes deeper again; the closing line is the band's straight
    // inner side.
    for (size_t i = 0; i < samples.size(); ++i)
    {
        const auto s = samples[i];
        const bool inside = s.y <= c;

        if (! started)
        {
            if (! inside)
                continue;

            // The band is at least as deep as the left corner, so it begins on the bar's side at
            // full depth.
            if (i == 0)
                band.startNewSubPath (x, toY (c));
            else
            {
                const auto p = samples[i - 1];
                // Finds the crossing between the last sample outside and the first one inside.
                // With a radius of 3 and c = 1, the samples at 30 and 45 degrees lie 1.5 and 0.88
                // from the edge, so f is about 0.8. The lower limit on the divisor guards against
                // two samples at equal depth.
                const float f = (p.y - c) / std::max (1.0e-6f, p.y - s.y);
                band.startNewSubPath (p.x + (s.x - p.x) * f, toY (c));
            }

            started = true;
        }

        if (inside)
        {
            band.lineTo (s.x, toY (s.y));
            continue;
        }

        // The outline leaves the band here
        const auto p = samples[i - 1];
        const float f = (c - p.y) / std::max (1.0e-6f, s.y - p.y);
        band.lineTo (p.x + (s.x - p.x) * f, toY (c));
        band.closeSubPath();
        return;
    }

    // The outline never left the band, so the right side is followed down to the band's depth
    // before closing.
    if (started)
    {
        band.lineTo (x + w, toY (c));
        band.closeSubPath();
    }
}

/** The bar's outline path with square corners on joined sides. */
void addJoinedRectangle (juce::Path& path, juce::Rectangle<float> r, float radius, bool joinedLeft, bool joinedRight)
{
    const float rl = joinedLeft ? 0.0f : radius;
    const float rr = joinedRight ? 0.0f : radius;
    // JUCE takes one corner size for the whole rectangle and a flag per corner, in the order top
    // left, top right, bottom left, bottom right. The larger radius is passed, so that one joined
    // side doesn't flatten the corners of the other.
    path.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), r.getHeight(), std::max (rl, rr), std::max (rl, rr),
                              ! joinedLeft, ! joinedRight, ! joinedLeft, ! joinedRight);
}

/** Quadratic midpoint smoothing through the points (a polyline with two points or fewer). */
void addSmoothedEdge (juce::Path& path, const std::vector<juce::Point<float>>& pts, bool forwards, bool start)
{
    const int n = (int) pts.size();

    if (n == 0)
        return;

    // Reading the points backwards lets a lower edge stored from left to right continue an upper
    // edge into one closed outline.
    auto at = [&] (int i) { return pts[(size_t) (forwards ? i : n - 1 - i)]; };

    if (start)
        path.startNewSubPath (at (0));
    else
        path.lineTo (at (0));

    // There are no midpoints worth smoothing between with so few points, so they are connected by
    // straight lines.
    if (n <= 2)
    {
        for (int i = 1; i < n; ++i)
            path.lineTo (at (i));
        return;
    }

    notepaint::appendMidpointQuadratics (path, n, at);
}
} // namespace

void notepaint::fillNoteRect (juce::Graphics& g, juce::Rectangle<float> r, float radius, bool joinedLeft,
                              bool joinedRight)
{
    // An unjoined bar needs no path of its own; only square corners on a joined side require
    // building one in the scratch.
    if (! joinedLeft && ! joinedRight)
    {
        g.fillRoundedRectangle (r, radius);
        return;
    }

    auto& path = bodyScratch().shape;
    path.clear();
    addJoinedRectangle (path, r, radius, joinedLeft, joinedRight);
    g.fillPath (path);
}

//==============================================================================
int RollNotePainter::getNoteJoinFlags (int noteId)
{
    return noteShapes.getJoinFlags (noteId, ctx.document.notes, ctx.document.getVersion());
}

//==============================================================================
void RollNotePainter::drawFlatNoteBody (juce::Graphics& g, const NoteData& note, juce::Rectangle<float> rect,
                                        bool selected, float alpha, float rowHeight)
{
    const float x = rect.getX(), y = rect.getY(), w = rect.getWidth(), h = rect.getHeight();

    // Written as negated comparisons so that a NaN size is rejected too, as it fails every
    // comparison.
    if (! (w > 0.0f) || ! (h > 0.0f) || ! std::isfinite (x + y + w + h))
        return;

    const auto& look = getNoteLook();
    const float r = std::min ({ 3.0f, w * 0.5f, h * 0.5f });
    const int joins = getNoteJoinFlags (note.id);
    const bool joinedLeft = (joins & RollNoteShapes::joinedLeft) != 0;
    const bool joinedRight = (joins & RollNoteShapes::joinedRight) != 0;
    const bool dark = ! look.light;
    const bool expression = note.exprColourSource != toInt (NoteExprSource::none);
    const float radius = std::min (3.0f, std::min (w, h) * 0.5f);

    // 1. Shadow
    if (const float shadow = getNoteShadowAlphaForPass (selected) * alpha; shadow > 0.0f)
    {
        // The alpha used here is 0 in the body pass, so a shadow laid down in the shadow pre-pass
        // isn't darkened a second time.
        g.setColour (juce::Colours::black.withAlpha (shadow));
        fillNoteRect (g, rect.translated (0.0f, getNoteShadowOffset()), radius, joinedLeft, joinedRight);
    }

    // 2. Fill
    const auto colours = noteColoursOf (note, look.stops, look.top, look.bottom);
    const auto selectedFill = selectedFillOf (note, look.selectedFill);

    // Expression colouring wins over the selected fill, so a selected note keeps its gradient and
    // shows its selection through the outline below.
    if (expression)
    {
        auto gradient = makeExpressionGradient (note, rect);
        multiplyGradientAlpha (gradient, alpha);
        g.setGradientFill (gradient);
    }
    else if (selected)
        g.setColour (timesAlpha (selectedFill, alpha));
    else if (colours.isSolid())
        g.setColour (timesAlpha (colours.top, alpha));
    else
        g.setGradientFill (makeNoteGradient (colours, { x, y }, { x, y + h }, alpha));

    fillNoteRect (g, rect, radius, joinedLeft, joinedRight);

    // 3. Selected outline
    if (selected)
    {
        g.setColour (timesAlpha (darkenedBy (selectedFill, look.light ? 0.55f : 0.45f), alpha));
        // The 1.5 px line is centred 0.75 px inside the bar, which keeps its whole width within
        // the note.
        g.drawRoundedRectangle (x + 0.75f, y + 0.75f, std::max (0.0f, w - 1.5f), std::max (0.0f, h - 1.5f), 2.4f, 1.5f);
    }

    // 4. Instance tint
    if (const juce::Colour tint (canvas.noteInstanceTint()); ! tint.isTransparent())
    {
        // The tint comes after the selected outline and so colours that as well. It follows the
        // note's alpha, so a dimmed note gets a weaker tint.
        g.setColour (tint.withAlpha (juce::jlimit (0.0f, 1.0f, alpha * 0.28f)));
        fillNoteRect (g, rect, radius, joinedLeft, joinedRight);
    }

    // 5. Edge lines
    if (r >= 0.75f && w > 2.0f)
    {
        if (joinedRight)
        {
            // Only the note on the left of a join draws the dividing line. The one on the right
            // skips its left edge line further down, so a seam isn't darkened twice.
            g.setColour (juce::Colours::black.withAlpha ((dark ? 0.42f : 0.2f) * alpha));
            g.fillRect (x + w - 1.0f, y, 1.0f, h);
        }

        if (! look.noteOutline && w > 4.0f)
        {
            float top = y + r, bottom = y + h - r;

            // On low bars the straight part between the corners nearly vanishes, so the line is
            // extended to where the corner curve lies half a pixel in from the side. For a height
            // of 6 and r = 3, c is about 1.66 and the line runs from y + 1.34 to y + 4.66 instead
            // of having no length.
            if (bottom - top < 2.0f)
            {
                const float c = std::sqrt (std::max (0.0f, r * r - (r - 0.5f) * (r - 0.5f)));
                top = y + r - c;
                bottom = y + h - (r - c);
            }

            if (top < bottom)
            {
                const auto colour = juce::Colours::black.withAlpha ((dark ? 0.34f : 0.14f) * alpha);
                const float length = bottom - top;
                // Limiting the fade to 30 % of the length keeps the two inner colour stops in
                // order. With a length of 14 and r = 3 the fade is 4.2 px, giving stops at 0.3 and
                // 0.7. Fades shorter than a pixel are replaced by a plain colour.
                const float fade = std::min (0.3f * length, 1.5f * r);

                if (fade >= 1.0f)
                {
                    juce::ColourGradient gradient (colour.withAlpha (0.0f), x, top, colour.withAlpha (0.0f), x,
                                                   top + length, false);
                    gradient.addColour (fade / length, colour);
                    gradient.addColour (1.0 - fade / length, colour);
                    g.setGradientFill (gradient);
                }
                else
                    g.setColour (colour);

                if (! joinedLeft)
                    g.fillRect (x, top, 1.0f, length);

                if (! joinedRight)
                    g.fillRect (x + w - 1.0f, top, 1.0f, length);
            }
        }
    }

    // 6. Shading bands
    if (const float depth = look.noteDepth; depth >= 0.01f)
    {
        const float strength = look.noteStrength * alpha;
        const float base = std::max (1.5f, rowHeight * 0.46f);
        // Shading 2 is painted like 1, 3 uses gradients, and the remaining values get the thin
        // edge lines of the last branch.
        const int mode = look.noteShading == 2 ? 1 : look.noteShading;
        auto& band = bodyScratch().band;

        auto fillBand = [&] (bool topSide, float bandDepth, juce::Colour colour)
        {
            band.clear();
            buildEdgeBandPath (band, rect, r, joinedLeft, joinedRight, topSide, bandDepth);

            if (! band.isEmpty())
            {
                g.setColour (colour);
                g.fillPath (band);
            }
        };

        if (mode == 1)
        {
            fillBand (true, base * 0.42f * depth, juce::Colours::white.withAlpha (strength * 0.2f));
            fillBand (false, base * 0.3f * depth, juce::Colours::black.withAlpha ((dark ? 0.22f : 0.14f) * strength));

            // Both 1 px edge highlights are gathered in one path and filled together, on top of
            // the two wider bands.
            band.clear();
            buildEdgeBandPath (band, rect, r, joinedLeft, joinedRight, true, 1.0f);
            buildEdgeBandPath (band, rect, r, joinedLeft, joinedRight, false, 1.0f);
            g.setColour (juce::Colours::white.withAlpha (juce::jlimit (0.0f, 1.0f, strength * 0.1f)));
            g.fillPath (band);
        }
        else if (mode == 3)
        {
            const float topDepth = base * 0.6f * depth;
            band.clear();
            buildEdgeBandPath (band, rect, r, joinedLeft, joinedRight, true, topDepth);
            // The gradient ends r pixels beyond the band, so the highlight still has some strength
            // at the band's inner side. With a topDepth of 5.5 and r = 3, about a third of the
            // starting alpha is left there. The bottom shade mirrors this.
            g.setGradientFill (
                juce::ColourGradient (juce::Colours::white.withAlpha (juce::jlimit (0.0f, 1.0f, strength * 0.24f)), x,
                                      y, juce::Colours::white.withAlpha (0.0f), x, y + topDepth + r, false));
            g.fillPath (band);

            const float bottomDepth = base * 0.45f * depth;
            band.clear();
            buildEdgeBandPath (band, rect, r, joinedLeft, joinedRight, false, bottomDepth);
            g.setGradientFill (juce::ColourGradient (
                juce::Colours::black.withAlpha (0.0f), x, y + h - bottomDepth - r,
                juce::Colours::black.withAlpha (juce::jlimit (0.0f, 1.0f, (dark ? 0.26f : 0.16f) * strength)), x, y + h,
                false));
            g.fillPath (band);
        }
        else
        {
            // Below a depth of 1 the lines keep their thickness and lose strength instead; above
            // it they only get thicker. A depth of 0.5 gives 1 px and 1.5 px at half strength, a
            // depth of 2 gives 2 px and 3 px at full strength.
            const float amount = std::min (1.0f, depth);
            fillBand (true, std::max (1.0f, depth),
                      juce::Colours::white.withAlpha (juce::jlimit (0.0f, 1.0f, strength * 0.3f * amount)));
            fillBand (
                false, 1.5f * std::max (1.0f, depth),
                juce::Colours::black.withAlpha (juce::jlimit (0.0f, 1.0f, (dark ? 0.28f : 0.16f) * strength * amount)));
        }
    }

    // 7. Outline
    if (look.noteOutline)
    {
        // The inset is half the 1.25 px stroke, so the outline stays inside the bar, and the
        // corner radius shrinks by the same amount to remain parallel to the fill's corners.
        const auto inset =
            juce::Rectangle<float> (x + 0.625f, y + 0.625f, std::max (0.0f, w - 1.25f), std::max (0.0f, h - 1.25f));
        const float corner = std::max (r - 0.625f, 0.5f);

        if (expression)
        {
            // Built over the full bar rather than the inset, so that the outline's colours line up
            // with those of the fill beneath it.
            auto gradient = makeExpressionGradient (note, rect);
            scaleGradientChannels (gradient, 0.5714286f);
            multiplyGradientAlpha (gradient, alpha);
            g.setGradientFill (gradient);
        }
        else
            g.setColour (timesAlpha (channelsTimes (getNoteColourAt (note, 0.5f), 0.5714286f), alpha));

        if (joinedLeft || joinedRight)
        {
            auto& path = bodyScratch().shape;
            path.clear();
            addJoinedRectangle (path, inset, corner, joinedLeft, joinedRight);
            g.strokePath (path,
                          juce::PathStrokeType (1.25f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
        }
        else
            g.drawRoundedRectangle (inset, corner, 1.25f);
    }
}

//==============================================================================
void RollNotePainter::drawWidthSourceNoteBody (juce::Graphics& g, const NoteData& note, juce::Rectangle<float> rect,
                                               bool selected, float alpha, float rowHeight, juce::Colour dimColour)
{
    const float x = rect.getX(), y = rect.getY(), w = rect.getWidth();

    if (! (w > 0.0f) || ! std::isfinite (x + y + w + rowHeight))
        return;

    const auto& look = getNoteLook();
    const NoteWidthSource source (note, ctx.document.ccLanes);
    auto& scratch = bodyScratch();

    // 1. Heights
    const float fullHeight = ctx.keyScale.usesEdoGrid()
                                 ? std::min (rowHeight, (float) ctx.keyScale.getEdoStepSemitones() * rowHeight)
                                 : rowHeight;
    // Even a width value of 0 leaves this thin line, so the note doesn't disappear where its
    // source drops to nothing.
    const float thinnest = 0.02f * fullHeight;
    const float cy = y + rowHeight * 0.5f;

    // 2. Samples
    const float a = std::max (1.0f, rowHeight / 14.0f);
    // Aims for a sample every 3 px, closer on rows taller than 14 px, with an upper limit that
    // grows with the width from 200 to 600. A 300 px note on a 14 px row gets 100 samples, on a 28
    // px row 200. There are at least 8, so the divisions by n below hold.
    const int n = (int) juce::jlimit (8.0f, juce::jlimit (200.0f, 600.0f, 0.8f * w), a * w / 3.0f);
    auto& v = scratch.values;
    v.resize ((size_t) n + 1);

    for (int k = 0; k <= n; ++k)
        v[(size_t) k] = (float) source.valueAt ((double) k / (double) n);

    // 3. Smoothing
    const float step = w / (float) n;
    // The closer the samples, the more neighbours are averaged, which keeps the smoothed distance
    // near 10 px: samples 3 px apart give a radius of 3. Samples 10 px or more apart stay as they
    // are, unless the row is taller than 30 px.
    int radius = step < 10.0f ? juce::jlimit (1, 6, (int) std::floor (10.0f / step)) : 0;

    if (rowHeight > 30.0f)
        radius = std::max (radius, juce::jlimit (1, 4, (int) std::floor (rowHeight / 25.0f)));

    if (radius > 0)
    {
        auto& kernel = scratch.kernel;
        kernel.resize ((size_t) (2 * radius + 1));
        float sum = 0.0f;

        for (int j = 0; j <= 2 * radius; ++j)
        {
            // Gaussian weights with the radius as standard deviation. Dividing by their sum later
            // leaves a constant width unchanged.
            kernel[(size_t) j] = std::exp (-(float) ((j - radius) * (j - radius)) / (2.0f * (float) (radius * radius)));
            sum += kernel[(size_t) j];
        }

        auto& out = scratch.smoothed;
        out.resize (v.size());

        for (int k = 0; k <= n; ++k)
        {
            // Indices past either end repeat the end sample, so the bar doesn't taper there. The
            // result goes to a second buffer because later samples still need the unsmoothed
            // neighbours.
            float total = 0.0f;

            for (int j = 0; j <= 2 * radius; ++j)
                total += kernel[(size_t) j] * v[(size_t) juce::jlimit (0, n, k + j - radius)];

            out[(size_t) k] = total / sum;
        }

        // As v refers to the scratch values, the steps below read the smoothed ones without a
        // copy, and both buffers keep their storage for the next note.
        std::swap (v, out);
    }

    // 4 and 5. Edges and body path
    auto& upper = scratch.upper;
    auto& lower = scratch.lower;
    upper.resize ((size_t) n + 1);
    lower.resize ((size_t) n + 1);

    for (int k = 0; k <= n; ++k)
    {
        const float xk = x + w * (float) k / (float) n;
        // Half the thickness, applied above and below the centre. With a fullHeight of 20, a value
        // of 0.5 gives 5.1 and so a bar 10.2 px thick.
        const float hk = ((fullHeight - thinnest) * v[(size_t) k] + thinnest) * 0.5f;
        upper[(size_t) k] = { xk, cy - hk };
        lower[(size_t) k] = { xk, cy + hk };
    }

    auto& body = scratch.shape;
    body.clear();
    // The upper edge runs left to right and opens the path, the lower one runs back from the right
    // end. With both in the same direction the outline would cross itself.
    addSmoothedEdge (body, upper, true, true);
    addSmoothedEdge (body, lower, false, false);
    body.closeSubPath();

    // 6. Shadow
    g.setColour (juce::Colours::black.withAlpha (getNoteShadowAlpha (selected) * alpha));
    g.fillPath (body, juce::AffineTransform::translation (0.0f, getNoteShadowOffset()));

    // 7. Fill
    const bool expression = note.exprColourSource != toInt (NoteExprSource::none);
    const auto colours = noteColoursOf (note, look.stops, look.top, look.bottom);

    auto fillExpression = [&]
    {
        auto gradient = makeExpressionGradient (note, { x, y, w, rowHeight });
        g.setGradientFill (gradient);
        // The opacity has to follow the gradient, because setting a new fill replaces the previous
        // fill's opacity. It is put back to 1 afterwards.
        g.setOpacity (juce::jlimit (0.0f, 1.0f, alpha));
        g.fillPath (body);
        g.setOpacity (1.0f);
    };

    if (selected)
    {
        const auto fill = selectedFillOf (note, look.selectedFill);
        // A coat at a fifth of the strength lies under the main fill, so a translucent selected
        // bar comes out a little denser: at alpha 0.5 an opaque fill colour covers about 0.55.
        g.setColour (timesAlpha (fill, alpha * 0.2f));
        g.fillPath (body);

        if (expression)
            fillExpression();
        else
        {
            g.setColour (timesAlpha (fill, alpha));
            g.fillPath (body);
        }

        // Clipping to the body hides the outer half of the 3 px stroke and leaves a 1.5 px line
        // inside, as on the flat bar. The saved state lifts the clip again before the tint and the
        // dimming.
        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (body);
        g.setColour (timesAlpha (darkenedBy (fill, look.light ? 0.55f : 0.45f), alpha));
        g.strokePath (body, juce::PathStrokeType (3.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
    else if (expression)
        fillExpression();
    else if (colours.isSolid())
    {
        g.setColour (timesAlpha (colours.top, alpha));
        g.fillPath (body);
    }
    else
    {
        // The gradient spans the height the body really reaches, not the row, so a thin bar still
        // shows its colours from top to bottom.
        const auto bounds = body.getBounds();
        g.setGradientFill (makeNoteGradient (colours, { x, bounds.getY() }, { x, bounds.getBottom() }, alpha));
        g.fillPath (body);
    }

    // 8. Tint
    if (const juce::Colour tint (canvas.noteInstanceTint()); ! tint.isTransparent())
    {
        g.setColour (tint.withAlpha (juce::jlimit (0.0f, 1.0f, alpha * 0.28f)));
        g.fillPath (body);
    }

    // 9. Dim
    fillNoteOverlay (g, body, dimColour);
}

//==============================================================================
void RollNotePainter::drawDuplicateMark (juce::Graphics& g, const NoteData& note, bool covered)
{
    // Serves as both the line spacing and the tile size; the two have to agree for the hatching to
    // continue from tile to tile.
    constexpr int hatchPeriod = 5;

    if (covered)
    {
        // 45-degree lines 1.5 px thick, 5 px apart, one of them through the outline's top-left corner. The
        // pattern repeats every 5 px both ways, so one tile filled through the outline draws them all
        // without clipping to the path (clipping per note costs far more than the fill). A whole-pixel anchor
        // keeps the tile fill untransformed.
        if (! duplicateHatchTile.isValid())
        {
            // The tile is kept for all later notes and holds opaque black lines; the strength of
            // the hatching is set on the fill instead.
            duplicateHatchTile = juce::Image (juce::Image::ARGB, hatchPeriod, hatchPeriod, true);
            juce::Graphics tile (duplicateHatchTile);
            tile.setColour (juce::Colours::black);

            for (int u = -2 * hatchPeriod; u <= 2 * hatchPeriod; u += hatchPeriod)
                tile.drawLine ((float) u, (float) hatchPeriod, (float) (u + hatchPeriod), 0.0f, 1.5f);
        }

        const auto outline = getNoteOutlinePath (note);
        const auto b = outline.getBounds();
        juce::FillType hatch (duplicateHatchTile,
                              juce::AffineTransform::translation (std::round (b.getX()), std::round (b.getY())));
        hatch.setOpacity (0.42f);

        // The fill's edge table covers the clip's rows: the clip is brought down to the outline first (the
        // pixels come out the same)
        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (b.expanded (2.0f).getSmallestIntegerContainer());
        g.setFillType (hatch);
        g.fillPath (outline);
    }
    else
    {
        const auto c = getNoteColourAt (note, 0.5f);
        // The channels are cut to whole numbers, so 200 becomes 117. The alpha is a fixed 0.8,
        // whatever alpha the note's colour has.
        const auto dim =
            juce::Colour ((juce::uint8) (c.getRed() * 0.58823526f), (juce::uint8) (c.getGreen() * 0.58823526f),
                          (juce::uint8) (c.getBlue() * 0.58823526f), 0.8f);
        const auto outline = getNoteOutlinePath (note);
        const juce::Graphics::ScopedSaveState saved (g);
        // The margin leaves room for the half of the stroke, and its mitred corners, that falls
        // outside the outline.
        g.reduceClipRegion (outline.getBounds().expanded (3.0f).getSmallestIntegerContainer());
        g.setColour (dim);
        g.strokePath (outline, juce::PathStrokeType (1.2f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
    }
}

} // namespace velmora::ui
