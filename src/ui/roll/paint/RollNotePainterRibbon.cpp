/*
 * Fills the body of a note whose pitch bends, as a ribbon between an upper and a lower edge
 * sampled at shared x positions. drawCurveNoteBody has buildRibbon prepare the geometry, then
 * paints shadow, fill, shading, outline and dimming in that order. Plain fills go through
 * fillLayers, which blends fill and shading straight into the software renderer's pixels in one
 * pass; where that is refused, the same look is built from path fills through fillStrip. Both ways
 * read the edges and slices from one scratch object per thread, so its contents belong to the note
 * being drawn and are overwritten by the next one.
 */
#include "ui/roll/paint/PianoRollEditorNoteBodyRibbon.h"

#include "ui/roll/design/NoteWidthSource.h"
#include "ui/widgets/SoftwareFrame.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

using namespace notepaint;

namespace notepaint
{
RibbonScratch& ribbonScratch()
{
    // Kept between notes so that the vectors hold on to their memory, and one per thread so that
    // two painting threads don't share buffers. Don't keep values from it across notes.
    thread_local RibbonScratch scratch;
    return scratch;
}

// Reads an edge at an x between its samples. values must be as long as edgeX, and edgeX must
// ascend. Outside the samples the end value is held; with samples at 10 and 20 holding 4 and 8, x
// = 15 gives 6.
float RibbonScratch::valueAt (const std::vector<float>& values, float x) const noexcept
{
    const int count = (int) edgeX.size();

    if (count == 0)
        return 0.0f;

    if (x <= edgeX.front())
        return values.front();

    if (x >= edgeX.back())
        return values[(size_t) count - 1];

    // The first sample beyond x. The two returns above leave x strictly inside, so i is at least 1
    // and below count, and both i - 1 and i can be read.
    const auto it = std::upper_bound (edgeX.begin(), edgeX.end(), x);
    const auto i = (size_t) (it - edgeX.begin());
    const float span = edgeX[i] - edgeX[i - 1];
    const float f = span > 1.0e-6f ? (x - edgeX[i - 1]) / span : 0.0f;
    return values[i - 1] + (values[i] - values[i - 1]) * f;
}

// Fills the area between two edges as one closed path per slice: along the top from left to right,
// then back along the bottom. The corners at a slice's sides are interpolated, so neighbouring
// slices meet at the same heights.
void RibbonScratch::fillStrip (juce::Graphics& g, const std::vector<float>& top, const std::vector<float>& bottom,
                               float dy, float areaLeft, float areaRight)
{
    const int count = (int) edgeX.size();

    if (count < 2 || slices.size() < 2)
        return;

    for (size_t s = 1; s < slices.size(); ++s)
    {
        const float a = slices[s - 1], b = slices[s];

        // Written as a negated comparison so that a NaN border is skipped along with empty slices.
        // The 2 pixels keep slices whose soft border still reaches into the area.
        if (! (b > a) || b < areaLeft - 2.0f || a > areaRight + 2.0f)
            continue;

        piece.clear();
        piece.startNewSubPath (a, valueAt (top, a) + dy);

        // The samples strictly between a and b are first up to last - 1; samples on a border
        // itself are left to the interpolated corners, so no corner comes twice.
        const auto first = (size_t) (std::upper_bound (edgeX.begin(), edgeX.end(), a) - edgeX.begin());
        size_t last = first;

        for (; last < (size_t) count && edgeX[last] < b; ++last)
            piece.lineTo (edgeX[last], top[last] + dy);

        piece.lineTo (b, valueAt (top, b) + dy);
        piece.lineTo (b, valueAt (bottom, b) + dy);

        // Compares before it counts down, so the loop also ends properly when first is 0, where an
        // unsigned index could not go below.
        for (size_t i = last; i-- > first;)
            piece.lineTo (edgeX[i], bottom[i] + dy);

        piece.lineTo (a, valueAt (bottom, a) + dy);
        piece.closeSubPath();
        g.fillPath (piece);
    }
}

namespace
{
using RectangleListClip = juce::RenderingHelpers::ClipRegions<softwareframe::SavedState>::RectangleListRegion;

/** floor and ceil to an int for the frame's coordinates, without a library call (values far outside any frame are
    brought in first, so the conversions stay defined).
*/
inline int floorToInt (float v) noexcept
{
    // The conversion cuts towards zero, so negative values need the correction: -1.5 becomes -1,
    // which is greater than -1.5, and so -2 is returned.
    v = juce::jlimit (-1.0e8f, 1.0e8f, v);
    const int i = (int) v;
    return i - ((float) i > v ? 1 : 0);
}

inline int ceilToInt (float v) noexcept
{
    v = juce::jlimit (-1.0e8f, 1.0e8f, v);
    const int i = (int) v;
    return i + ((float) i < v ? 1 : 0);
}
} // namespace

// Gets direct access to the pixels behind g. False means that the caller has to paint through g
// instead; true with empty clip bounds means that there is nothing to paint.
bool RibbonScratch::openFrame (juce::Graphics& g, Frame& frame)
{
    auto* renderer = dynamic_cast<juce::LowLevelGraphicsSoftwareRenderer*> (&g.getInternalContext());

    if (renderer == nullptr || ! softwareframe::areDirectFillsAllowed())
        return false;

    const auto& state = softwareframe::RendererState::of (*renderer);

    if (state.clip == nullptr)
        return true; // nothing of it can show (the clip bounds stay empty)

    // walkPiece tests pixels against whole rectangles and adds a plain offset to the edges, so a
    // clip of another kind, or a transform that scales or turns, is left to the normal fills.
    const auto* rectangles = dynamic_cast<const RectangleListClip*> (state.clip.get());
    const auto format = state.image.isValid() ? state.image.getFormat() : juce::Image::UnknownFormat;

    // Moved by whole pixels, or by parts of one (as a note's picture is painted, to land the note on a whole pixel)
    const auto& transform = state.transform;
    const auto& moved = transform.complexTransform;
    const bool onlyMoved = transform.isOnlyTranslated
                           || (moved.mat00 == 1.0f && moved.mat11 == 1.0f && moved.mat01 == 0.0f && moved.mat10 == 0.0f
                               && std::isfinite (moved.mat02) && std::isfinite (moved.mat12));

    if (rectangles == nullptr || ! onlyMoved || (format != juce::Image::ARGB && format != juce::Image::RGB))
        return false;

    frame.data.emplace (state.image, juce::Image::BitmapData::readWrite);

    // The pixels are later addressed as PixelARGB or PixelRGB, so their spacing must be 4 or 3
    // bytes. The bitmap access is given up before returning, as the caller then paints into the
    // same image through g.
    if (frame.data->pixelStride != (format == juce::Image::ARGB ? 4 : 3))
    {
        frame.data.reset();
        return false;
    }

    frame.argb = format == juce::Image::ARGB;
    frame.clip = rectangles->clip;
    // A clip may reach beyond the image. Cutting it to the image's bounds here keeps the columns
    // and rows walked later within the pixels that exist.
    frame.clip.clipTo (state.image.getBounds());
    frame.clipBounds = frame.clip.getBounds();
    frame.origin =
        transform.isOnlyTranslated ? transform.offset.toFloat() : juce::Point<float> (moved.mat02, moved.mat12);
    return true;
}

// Cuts the ribbon into slices just as fillStrip does, but in the frame's coordinates and without a
// path. Each slice becomes three lists of equal length (x, top, bottom) with at least two corners,
// which walkPiece then goes through column by column.
template <class PaintColumn>
void RibbonScratch::walkStrip (const Frame& frame, const std::vector<float>& top, const std::vector<float>& bottom,
                               float dy, float areaLeft, float areaRight, PaintColumn&& paintColumn)
{
    const float ox = frame.origin.x, oy = frame.origin.y + dy;
    const auto count = edgeX.size();
    const auto& clipBounds = frame.clipBounds;

    for (size_t s = 1; s < slices.size(); ++s)
    {
        const float a = slices[s - 1], b = slices[s];

        // Besides the area, slices beside the clip are dropped here, before any corner is worked
        // out for them.
        if (! (b > a) || b < areaLeft - 2.0f || a > areaRight + 2.0f || b + ox < (float) clipBounds.getX()
            || a + ox > (float) clipBounds.getRight())
            continue;

        pieceX.clear();
        pieceTop.clear();
        pieceBottom.clear();
        pieceX.push_back (a + ox);
        pieceTop.push_back (valueAt (top, a) + oy);
        pieceBottom.push_back (valueAt (bottom, a) + oy);

        for (auto i = (size_t) (std::upper_bound (edgeX.begin(), edgeX.end(), a) - edgeX.begin());
             i < count && edgeX[i] < b; ++i)
        {
            pieceX.push_back (edgeX[i] + ox);
            pieceTop.push_back (top[i] + oy);
            pieceBottom.push_back (bottom[i] + oy);
        }

        pieceX.push_back (b + ox);
        pieceTop.push_back (valueAt (top, b) + oy);
        pieceBottom.push_back (valueAt (bottom, b) + oy);
        walkPiece (frame, paintColumn);
    }
}

// Works out, for each pixel column of a piece, how much of every row lies between the two edges,
// and hands that to paintColumn for each clip rectangle the column crosses.
template <class PaintColumn>
void RibbonScratch::walkPiece (const Frame& frame, PaintColumn& paintColumn)
{
    const size_t n = pieceX.size();
    const float left = pieceX.front(), right = pieceX.back();
    const auto& clipBounds = frame.clipBounds;

    if (! std::isfinite (left) || ! std::isfinite (right))
        return;

    // A piece from 10.3 to 14.2 touches columns 10 to 14. Its first column is covered from 10.3 to
    // 11, a width of 0.7, and that width carries through to the coverage.
    const int firstColumn = std::max (clipBounds.getX(), floorToInt (left));
    const int endColumn = std::min (clipBounds.getRight(), ceilToInt (right));
    size_t segment = 0;

    auto lerp = [] (float from, float to, float f) { return from + (to - from) * f; };

    for (int column = firstColumn; column < endColumn; ++column)
    {
        const float cl = std::max (left, (float) column), cr = std::min (right, (float) column + 1.0f);

        if (! (cr > cl))
            continue;

        // Columns go from left to right, so the segment never has to move back. The limit leaves
        // segment + 1 as a valid corner even at the last column.
        while (segment + 2 < n && pieceX[segment + 1] <= cl)
            ++segment;

        // The column's spans between the piece's corners, each straight along both edges
        columnSpans.clear();
        float lowest = 1.0e30f, highest = -1.0e30f;

        // A corner inside the column splits it into several spans, each with its own width and
        // straight edges. Their areas are added up, so a bend within one pixel is still measured
        // exactly.
        for (size_t k = segment; k + 1 < n; ++k)
        {
            const float x0 = pieceX[k], x1 = pieceX[k + 1];
            const float u = std::max (cl, x0), v = std::min (cr, x1);

            if (x0 >= cr)
                break;

            if (! (v > u))
                continue;

            const float span = x1 - x0;
            const float fu = span > 1.0e-6f ? (u - x0) / span : 0.0f;
            const float fv = span > 1.0e-6f ? (v - x0) / span : 1.0f;
            const ColumnSpan part { v - u, lerp (pieceTop[k], pieceTop[k + 1], fu),
                                    lerp (pieceTop[k], pieceTop[k + 1], fv),
                                    lerp (pieceBottom[k], pieceBottom[k + 1], fu),
                                    lerp (pieceBottom[k], pieceBottom[k + 1], fv) };
            columnSpans.push_back (part);
            lowest = std::min ({ lowest, part.top0, part.top1, part.bottom0, part.bottom1 });
            highest = std::max ({ highest, part.top0, part.top1, part.bottom0, part.bottom1 });
        }

        if (columnSpans.empty() || ! std::isfinite (lowest) || ! std::isfinite (highest))
            continue;

        // Just the rows that both the edges and the clip reach are worked on, however tall the
        // frame is.
        const int firstRow = std::max (clipBounds.getY(), floorToInt (lowest));
        const int endRow = std::min (clipBounds.getBottom(), ceilToInt (highest));

        if (endRow <= firstRow)
            continue;

        // The coverage of each pixel: the area under the bottom edge less the area under the top edge, each
        // edge's rows above it counted through steps (rows wholly below an edge take the edge's full width)
        const auto rows = (size_t) (endRow - firstRow);
        coverage.assign (rows, 0.0f);
        steps.assign (rows + 1, 0.0f);
        float* out = coverage.data() - firstRow;

        // Adds one edge's share. Rows above the edge get nothing, rows below it get the full width
        // through steps, and rows it crosses are corrected in out. With width 1, top 10.25 and
        // bottom 12.5, rows 10, 11 and 12 end up with 0.75, 1 and 0.5.
        auto addEdge = [&] (float e0, float e1, float width, float sign)
        {
            const float lo = std::min (e0, e1), hi = std::max (e0, e1);
            const int first = floorToInt (lo), end = ceilToInt (hi);
            const float signedWidth = sign * width;
            // An edge above the first row counts from that row on. One below the last row lands in
            // the extra entry at the end of steps, which the running sum never reads.
            steps[(size_t) juce::jlimit (0, (int) rows, first - firstRow)] -= signedWidth;
            const int from = std::max (first, firstRow), to = std::min (end, endRow);

            // A level edge has no height range to average over, and the division below would be by
            // almost 0, so its middle height is used.
            if (hi - lo < 1.0e-3f)
            {
                const float middle = 0.5f * (lo + hi);

                for (int row = from; row < to; ++row)
                    out[row] += signedWidth * juce::jlimit (0.0f, 1.0f, middle - (float) row);

                return;
            }

            // The mean of clamp (e - row, 0, 1) over the edge's heights, which run evenly from lo to hi
            const float scale = signedWidth / (hi - lo);

            for (int row = from; row < to; ++row)
            {
                // For an edge from 10 to 12 with width 1, row 10 gets (2 - 1 + 0.5) / 2 = 0.75 and
                // row 11 gets 0.5 / 2 = 0.25.
                const float above = hi - (float) row, below = std::max (0.0f, lo - (float) row);
                const float clamped = std::min (above, 1.0f);
                out[row] += (above - clamped + 0.5f * clamped * clamped - 0.5f * below * below) * scale;
            }
        };

        for (const auto& part : columnSpans)
        {
            addEdge (part.top0, part.top1, part.width, -1.0f);
            addEdge (part.bottom0, part.bottom1, part.width, 1.0f);
        }

        float running = 0.0f;

        for (size_t i = 0; i < rows; ++i)
        {
            running += steps[i];
            coverage[i] += running;
        }

        // The coverage is worked out once per column and shared by the clip's rectangles.
        // paintColumn indexes it by the frame's row, not from rowFrom.
        for (const auto& rectangle : frame.clip)
        {
            if (column < rectangle.getX() || column >= rectangle.getRight())
                continue;

            const int rowFrom = std::max (firstRow, rectangle.getY());
            const int rowTo = std::min (endRow, rectangle.getBottom());

            if (rowTo > rowFrom)
                paintColumn (column, rowFrom, rowTo, static_cast<const float*> (out));
        }
    }
}

// Blends the layers in their listed order into one colour per pixel, then blends that once into
// the image. False means that nothing was painted and the caller must fill another way; an empty
// clip counts as done.
bool RibbonScratch::fillLayers (juce::Graphics& g, int bands, float thickness, float areaLeft, float areaRight)
{
    Frame frame;

    if (layers.empty() || edgeX.size() < 2 || slices.size() < 2 || ! openFrame (g, frame))
        return false;

    if (frame.clipBounds.isEmpty())
        return true;

    const float ox = frame.origin.x, oy = frame.origin.y;
    // At least 1, so that a solid fill with a single band doesn't divide by 0.
    const float bandSteps = (float) std::max (1, bands - 1);

    // Each layer's colour as floats
    layerColours.resize (layers.size());

    for (size_t i = 0; i < layers.size(); ++i)
    {
        const auto colour = layers[i].colour;
        // getPixelARGB gives channels already multiplied by alpha, which is what the mixing
        // further down relies on. The last value is the alpha from 0 to 1.
        layerColours[i] = { (float) colour.getAlpha(), (float) colour.getRed(), (float) colour.getGreen(),
                            (float) colour.getBlue(), (float) colour.getAlpha() / 255.0f };
    }

    // Where the ribbon runs steeply through a column, its layers are followed at several points across it
    constexpr int mostPoints = 8;
    const size_t layerCount = layers.size();
    layerSpans.resize (layerCount * (size_t) mostPoints);

    // typeTag is a null pointer that is never read; its type alone picks the pixel format. column
    // and the rows are in the frame's coordinates, while the edges are looked up without the
    // frame's origin.
    auto paint = [&] (auto* typeTag, int column, int rowFrom, int rowTo, const float* exact)
    {
        using PixelType = std::remove_pointer_t<decltype (typeTag)>;
        const float columnLeft = (float) column - ox;
        const float u0 = valueAt (upper, columnLeft), u1 = valueAt (upper, columnLeft + 1.0f);
        const float l0 = valueAt (lower, columnLeft), l1 = valueAt (lower, columnLeft + 1.0f);
        // A level ribbon takes one point in the middle of the column. One that rises 3.4 pixels
        // across it takes 4, at 0.125, 0.375, 0.625 and 0.875, so the bands don't turn into steps.
        const float rise = std::max (std::abs (u1 - u0), std::abs (l1 - l0));
        const int points = juce::jlimit (1, mostPoints, ceilToInt (rise));
        float reach = -1.0e30f;

        for (int p = 0; p < points; ++p)
        {
            const float f = ((float) p + 0.5f) / (float) points;
            const float u = u0 + (u1 - u0) * f + oy, l = l0 + (l1 - l0) * f + oy;
            const float e = std::max (0.0f, l - u);
            const float c = std::max (1.0f, e / std::max (1.0f, thickness));
            const float inset = std::min (2.2f * c, e * 0.5f);
            auto* spans = layerSpans.data() + (size_t) p * layerCount;

            for (size_t i = 0; i < layerCount; ++i)
            {
                const auto& layer = layers[i];
                auto& span = spans[i];

                if (layer.shade)
                {
                    // A shade's depth is a part of the local thickness up to a limit: with 0.5 and
                    // 1.5 it is 1.5 where the ribbon is 12 thick, but 1 where it is 2 thick.
                    // drawCurveNoteBody works out the same depth for its strips.
                    const float d = std::min (layer.fraction * (l - u), layer.limit);
                    span.top = layer.upperSide ? u : l - d;
                    span.bottom = layer.upperSide ? u + d : l;
                }
                else
                {
                    // Neighbouring bands overlap by c, and the later one covers the overlap, so no
                    // gap shows between them. With e and thickness 12 and 8 bands, c is 1 and
                    // inset 2.2: band 0 runs from 0 to 2.4 and band 1 starts at 1.4. The first and
                    // last bands end exactly on the ribbon's edges.
                    span.top = std::min (l, layer.first == 0 ? u : u + (e - inset) * (float) layer.first / bandSteps);
                    span.bottom = std::min (
                        l, layer.last == bands - 1 ? l : u + c + (e - inset) * (float) (layer.last + 1) / bandSteps);
                }
            }

            reach = std::max (reach, l);
        }

        const float share = 1.0f / (float) points;
        const auto rows = (size_t) (rowTo - rowFrom);
        pointColour.resize (rows * 4);
        layerColour.assign (rows * 4, 0.0f);

        // Layer by layer (each pixel takes them in order), only over the rows each one reaches
        for (int p = 0; p < points; ++p)
        {
            const auto* spans = layerSpans.data() + (size_t) p * layerCount;
            std::fill (pointColour.begin(), pointColour.end(), 0.0f);

            for (size_t i = 0; i < layerCount; ++i)
            {
                const auto& span = spans[i];

                if (! (span.bottom > span.top))
                    continue;

                const auto& colour = layerColours[i];
                const int from = std::max (rowFrom, floorToInt (span.top));
                const int to = std::min (rowTo, ceilToInt (span.bottom));

                for (int row = from; row < to; ++row)
                {
                    const float f = std::min (span.bottom, (float) row + 1.0f) - std::max (span.top, (float) row);

                    if (! (f > 0.0f))
                        continue;

                    float* out = pointColour.data() + (size_t) (row - rowFrom) * 4;
                    // Normal "over" blending, with f as the part of the row that the layer covers:
                    // what lies below keeps 1 less the layer's alpha times f.
                    const float keep = 1.0f - colour.keep * f;
                    out[0] = out[0] * keep + colour.alpha * f;
                    out[1] = out[1] * keep + colour.red * f;
                    out[2] = out[2] * keep + colour.green * f;
                    out[3] = out[3] * keep + colour.blue * f;
                }
            }

            for (size_t k = 0; k < rows * 4; ++k)
                layerColour[k] += pointColour[k] * share;
        }

        for (int row = rowFrom; row < rowTo; ++row)
        {
            // Where the two edges cross, the area comes out negative; its size is used, so the
            // crossed part is filled too.
            const float coverageHere = std::min (1.0f, std::abs (exact[row]));

            if (coverageHere * 255.0f < 0.5f)
                continue;

            const float r0 = (float) row;
            const float* mixed = layerColour.data() + (size_t) (row - rowFrom) * 4;
            float a = mixed[0], red = mixed[1], green = mixed[2], blue = mixed[3];

            // The layers give the colour; the ribbon's edges give how much of the pixel it covers
            const auto& front = layerColours.front();
            float scale;

            // Pixels at the edge already hold a thinned mix, since the layers end there too.
            // Dividing by a takes that out before the exact coverage goes in: with a front alpha
            // of 255, a = 127.5 and a coverage of 0.75, scale is 1.5 and the alpha becomes 191. An
            // almost empty mix is not divided by.
            if (a > 0.25f)
                scale = coverageHere * std::max (front.alpha, a) / a;
            else
            {
                const auto& nearest = r0 < reach - 1.0f ? front : layerColours.back();
                a = nearest.alpha, red = nearest.red, green = nearest.green, blue = nearest.blue;
                scale = coverageHere;
            }

            // Keeps the alpha within 255. The colour channels are multiplied by alpha and so no
            // larger, and all four shrink together, which keeps the hue.
            scale = std::min (scale, 255.0f / std::max (1.0f, a));

            juce::PixelARGB colour;
            colour.setARGB ((juce::uint8) std::min (255.0f, a * scale + 0.5f),
                            (juce::uint8) std::min (255.0f, red * scale + 0.5f),
                            (juce::uint8) std::min (255.0f, green * scale + 0.5f),
                            (juce::uint8) std::min (255.0f, blue * scale + 0.5f));
            reinterpret_cast<PixelType*> (frame.data->getPixelPointer (column, row))->blend (colour);
        }
    };

    // The format is chosen once for the whole strip rather than per pixel. openFrame has let
    // through no formats but these two.
    if (frame.argb)
        walkStrip (frame, upper, lower, 0.0f, areaLeft, areaRight,
                   [&] (int column, int from, int to, const float* c)
                   { paint ((juce::PixelARGB*) nullptr, column, from, to, c); });
    else
        walkStrip (frame, upper, lower, 0.0f, areaLeft, areaRight,
                   [&] (int column, int from, int to, const float* c)
                   { paint ((juce::PixelRGB*) nullptr, column, from, to, c); });

    return true;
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

    // Comparing with a negated "greater than" also turns away a NaN height or width.
    if (! std::isfinite (x) || ! std::isfinite (w) || ! std::isfinite (y) || ! (rowHeight > 0.0f) || ! (w > 0.0f))
        return;

    auto& rs = ribbonScratch();
    RibbonGeometry geo;
    geo.x = x;
    geo.y = y;
    geo.w = w;
    geo.rowHeight = rowHeight;

    // The ribbon, its edges and the rest of geo are used only after this has succeeded.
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

    // With a column envelope the ribbon is filled slice by slice from its two edges; otherwise the
    // whole path is filled at once. Shadow and plain fills share this, so they cover the same
    // shape.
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
        // The outline is stored relative to the note's x and y, and has to be moved back to the
        // note's place when used. It is rebuilt when the note's signature changes or nothing is
        // stored yet.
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
        // The opacity is set after the gradient, because setting a fill replaces the opacity as
        // well. It goes back to 1 afterwards so that later fills are not thinned.
        g.setGradientFill (makeExpressionGradient (note, noteRect));
        g.setOpacity (juce::jlimit (0.0f, 1.0f, alpha));
        g.fillPath (ribbon);
        g.setOpacity (1.0f);
    };

    // The shading bands along the edges (none thinner than a pixel of the device everywhere)
    struct ShadingBand
    {
        bool upperSide;
        float limit, fraction;
        juce::Colour colour;
    };

    std::array<ShadingBand, 4> shading {};
    size_t shadingBands = 0;

    if (geo.columnEnvelope && look.curveDepth >= 0.01f)
    {
        const float strength = look.curveStrength * alpha;
        const float depth = look.curveDepth;
        // Both depths grow with the thickness up to a cap: at 10 pixels they are 4.2 and 3, while
        // from about 14.3 and 15 on they stay at 6 and 4.5.
        const float u1 = std::min (0.42f * geo.thickness, 6.0f);
        const float u2 = std::min (0.3f * geo.thickness, 4.5f);

        auto white = [] (float a) { return juce::Colours::white.withAlpha (juce::jlimit (0.0f, 1.0f, a)); };
        auto black = [] (float a) { return juce::Colours::black.withAlpha (juce::jlimit (0.0f, 1.0f, a)); };

        auto band = [&] (bool upperSide, float limit, float fraction, juce::Colour colour)
        {
            // A band is kept if it is at least a device pixel deep somewhere along the ribbon. The
            // styles below ask for at most four bands, the size of shading; a style with more
            // needs a larger array.
            float deepest = 0.0f;

            for (size_t i = 0; i < rs.upper.size(); ++i)
                deepest = std::max (deepest, std::min (fraction * (rs.lower[i] - rs.upper[i]), limit));

            if (deepest >= devicePixel)
                shading[shadingBands++] = { upperSide, limit, fraction, colour };
        };

        if (look.bentShading == 1)
        {
            band (true, depth, 0.5f, white (strength * 0.3f));
            band (false, 1.5f * depth, 0.5f, black (strength * 0.28f));
        }
        else if (look.bentShading == 2)
        {
            // Each side has two bands, the second 0.45 times as deep at most, so the strip next to
            // the edge is shaded twice and the effect fades inwards.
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

    // 3 and 4 in one pass over the ribbon's columns, for the plain fills
    bool filledInOnePass = false;

    // Steep ribbons are filled layer by layer: their layers cross a column's rows at too many places
    auto steepest = [&rs]
    {
        float slope = 0.0f;

        // Samples that lie almost on top of each other are left out, as their slope would come
        // from a division by nearly 0.
        for (size_t i = 1; i < rs.edgeX.size(); ++i)
            if (const float run = rs.edgeX[i] - rs.edgeX[i - 1]; run > 1.0e-3f)
                slope = std::max ({ slope, std::abs (rs.upper[i] - rs.upper[i - 1]) / run,
                                    std::abs (rs.lower[i] - rs.lower[i - 1]) / run });

        return slope;
    };

    // The one-pass fill is for unselected notes without expression colours whose edges climb no
    // more than 4 pixels per pixel. Whatever doesn't qualify leaves filledInOnePass false and is
    // painted below.
    if (geo.columnEnvelope && ! selected && ! expression && rs.edgeX.size() > 1 && steepest() <= 4.0f)
    {
        // The scratch still holds the previous note's layers. If neither case below adds one, the
        // list stays empty and the path fills take over.
        rs.layers.clear();
        int bands = 1;

        // A solid colour is one layer that is both first and last of a single band, so it spans
        // the ribbon from edge to edge.
        if (colours.custom && colours.isSolid())
            rs.layers.push_back ({ false, 0, 0, true, 0.0f, 0.0f, timesAlpha (colours.top, alpha).getPixelARGB() });
        else if (look.bentGradient == 0 && alpha >= 0.999f)
        {
            const auto unit = makeNoteGradient (colours, { 0.0f, 0.0f }, { 0.0f, 1.0f }, 1.0f);
            const int groups = ribbonBandGroups (geo.thickness, devicePixel, rs, bands);

            for (int k = 0; k < groups; ++k)
            {
                // Shares the bands out among the groups without gaps. With 8 bands in 3 groups
                // they are 0 to 1, 2 to 4 and 5 to 7, and the first group takes the gradient's
                // colour at 2 * 0.5 / 8 = 0.125.
                const int first = k * bands / groups, last = (k + 1) * bands / groups - 1;
                const auto colour = unit.getColourAtPosition (((double) (first + last + 1) * 0.5) / (double) bands);
                rs.layers.push_back ({ false, first, last, true, 0.0f, 0.0f, colour.getPixelARGB() });
            }
        }

        if (! rs.layers.empty())
        {
            // Shading goes in after the fill, since layers are blended in list order. This also
            // keeps a fill layer at the front, whose alpha fillLayers takes as the ribbon's own.
            for (size_t i = 0; i < shadingBands; ++i)
                rs.layers.push_back ({ true, 0, 0, shading[i].upperSide, shading[i].limit, shading[i].fraction,
                                       shading[i].colour.getPixelARGB() });

            filledInOnePass = rs.fillLayers (g, bands, geo.thickness, areaLeft, areaRight);
        }
    }

    if (! filledInOnePass)
    {
        if (selected)
        {
            const auto fill = selectedFillOf (note, look.selectedFill);

            if (expression)
            {
                // A faint coat of the selection colour goes under the expression gradient; it
                // shows through where the gradient is not opaque.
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
            // The stroke is centred on the outline, so clipping to the ribbon leaves its inner
            // half: 1.5 of 3 pixels, with nothing sticking out of the note.
            g.reduceClipRegion (ribbon);
            g.setColour (timesAlpha (darkenedBy (fill, look.light ? 0.55f : 0.45f), alpha));
            g.strokePath (ribbon,
                          juce::PathStrokeType (3.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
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

            // Mode 0 paints opaque, overlapping bands. With a translucent note, or without an
            // envelope to take bands from, it falls back to a single gradient over the ribbon's
            // height.
            if (mode == 0 && ! (geo.columnEnvelope && rs.edgeX.size() > 1 && alpha >= 0.999f))
                mode = 1;

            if (mode == 0)
                fillRibbonBands (g, colours, geo.thickness, devicePixel, rs, areaLeft, areaRight);
            else
            {
                // Mode 1 spreads the gradient over the full height of the bend, mode 3 along the
                // note's length, and the remaining modes over the note's own row, beyond which the
                // end colours continue.
                if (mode == 1)
                    g.setGradientFill (
                        makeNoteGradient (colours, { x, geo.extentTop }, { x, geo.extentBottom }, alpha));
                else if (mode == 3)
                    g.setGradientFill (makeNoteGradient (colours, { x, y }, { x + std::max (1.0f, w), y }, alpha));
                else
                    g.setGradientFill (makeNoteGradient (colours, { x, y }, { x, y + rowHeight }, alpha));

                g.fillPath (ribbon);
            }
        }
    }
    // 4. Shading
    if (geo.columnEnvelope)
    {
        // After a one-pass fill the shading is already in the pixels; painting it again would
        // double it.
        for (size_t b = 0; b < shadingBands && ! filledInOnePass; ++b)
        {
            const auto& band = shading[b];
            auto& inner = rs.inner;
            inner.resize (rs.upper.size());

            for (size_t i = 0; i < inner.size(); ++i)
            {
                const float d = std::min (band.fraction * (rs.lower[i] - rs.upper[i]), band.limit);
                // The band lies between one edge of the ribbon and this line, moved inwards by d.
                // inner is reused for each band, so it must be filled before the strip is.
                inner[i] = band.upperSide ? rs.upper[i] + d : rs.lower[i] - d;
            }

            g.setColour (band.colour);

            if (band.upperSide)
                rs.fillStrip (g, rs.upper, inner, 0.0f, areaLeft, areaRight);
            else
                rs.fillStrip (g, inner, rs.lower, 0.0f, areaLeft, areaRight);
        }
    }
    else if (! rs.centreLine.isEmpty())
    {
        // Without an envelope there are no upper and lower edges to shade along, so a faint line
        // down the middle stands in for the shading.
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
            // Scaled before the gradient is set, as setting it copies it into the fill. The
            // outline thus takes the body's own colours, darkened to 1 / 1.75, about 0.57, of
            // their value.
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

// The size of one device pixel in drawing units: 0.5 at a scale of 2. A scale that is not finite,
// or nearly 0, counts as 1.
float notepaint::devicePixelOf (juce::Graphics& g)
{
    const float scale = g.getInternalContext().getPhysicalPixelScaleFactor();
    return scale > 1.0e-3f && std::isfinite (scale) ? 1.0f / scale : 1.0f;
}

// Returns how many fills to paint and sets bands to the finer count that positions and colours are
// measured in. A thickness of 12 gives 8 bands; 3 gives the minimum of 3 and 30 the maximum of 16.
int notepaint::ribbonBandGroups (float thickness, float devicePixel, const RibbonScratch& rs, int& bands)
{
    // Bands across the thickness, each one colour of the note's gradient, so the colours follow the bend
    bands = juce::jlimit (3, 16, (int) std::lround (thickness / 1.5f));

    // Each band shows a step of (e - inset) / (bands - 1) above the next one; where the widest step is under a
    // pixel of the device, neighbouring bands are merged into one of their middle colour until it is not
    float widest = 0.0f;

    for (size_t i = 0; i < rs.upper.size(); ++i)
    {
        const float e = std::max (0.0f, rs.lower[i] - rs.upper[i]);
        const float c = std::max (1.0f, e / std::max (1.0f, thickness));
        widest = std::max (widest, e - std::min (2.2f * c, e * 0.5f));
    }

    // bands is at least 3, so the division holds. At an even thickness of 3, widest is 1.5 and
    // step 0.75; with a device pixel of 1 the 3 bands become floor (2.25) = 2 groups.
    const float step = widest / (float) (bands - 1);
    return step >= devicePixel ? bands : juce::jlimit (1, bands, (int) std::floor ((float) bands * step / devicePixel));
}

// Paints the bands as strips through g, for when fillLayers could not. The band positions follow
// the same formula as there, so a change to one has to be made in the other or the two ways will
// look different.
void notepaint::fillRibbonBands (juce::Graphics& g, const NoteColours& colours, float thickness, float devicePixel,
                                 RibbonScratch& rs, float areaLeft, float areaRight)
{
    const auto unit = makeNoteGradient (colours, { 0.0f, 0.0f }, { 0.0f, 1.0f }, 1.0f);
    const size_t count = rs.upper.size();
    rs.inner.resize (count);
    rs.outer.resize (count);
    int bands = 0;
    // Must come before the loop, because it also sets bands, which the positions and colours below
    // divide by.
    const int groups = ribbonBandGroups (thickness, devicePixel, rs, bands);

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
            // In thin places the overlap c could carry a band past the lower edge, so both its
            // sides stop there.
            rs.outer[i] = std::min (top, l);
            rs.inner[i] = std::min (bottom, l);
        }

        // Groups are painted from the upper edge downwards, each covering the overlap left by the
        // one before; another order would move the visible borders.
        g.setColour (unit.getColourAtPosition (((double) (first + last + 1) * 0.5) / (double) bands));
        rs.fillStrip (g, rs.outer, rs.inner, 0.0f, areaLeft, areaRight);
    }
}

} // namespace velmora::ui
