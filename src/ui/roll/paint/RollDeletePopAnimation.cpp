/*
 * Shows deleted notes shrinking and fading while a coloured outline spreads from them. Spawning
 * paints each note into a snapshot, derives an outline image from it and hands both to the pop
 * list, so it has to run while the notes are still in the document and still selected. The refresh
 * callback then ticks: it asks for repaints and removes pops whose time is up. Drawing changes no
 * pop; it works out size and opacity from the clock and places each pop through the current
 * viewport, so pops follow scrolling and zooming. The methods ending in At take the time as an
 * argument, and the others pass the current one.
 */
#include "ui/roll/paint/RollDeletePopAnimation.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/paint/PianoRollEditorNoteLayerShared.h"
#include "ui/roll/paint/RollDeletePops.h"
#include "ui/roll/paint/RollNoteLayer.h"
#include "ui/roll/paint/RollNoteLayerView.h"
#include "ui/roll/paint/RollNotePainter.h"
#include "ui/roll/view/RollViewport.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

using namespace notelayer;

namespace
{
constexpr double popLifeMs = 260.0;
// Each further note starts 12 ms later: the tenth waits 108 ms, and the last of 64 starts at 756
// ms and ends at 1016 ms.
constexpr double popStaggerMs = 12.0;
constexpr size_t maxPops = 128;
// A larger deletion gets no pops at all, rather than pops for its first 64 notes.
constexpr size_t maxIdsPerSpawn = 64;

double nowMs() noexcept { return juce::Time::getMillisecondCounterHiRes(); }

/** The smallest and largest pitch-curve value of a note (both start at 0). */
std::pair<double, double> curveExtent (const NoteData& note)
{
    double lo = 0.0, hi = 0.0;

    auto take = [&lo, &hi] (double v)
    {
        // A single NaN or infinity would spoil the whole range, so such values are passed over.
        if (std::isfinite (v))
        {
            lo = std::min (lo, v);
            hi = std::max (hi, v);
        }
    };

    for (const auto& p : note.pitchPoints)
        take (p.value);

    for (const auto& lfo : note.lfos)
        for (const auto& p : lfo.renderedPoints)
            take (p.value);

    // The offset is also sampled at 65 places from t = 0 to t = 1, so a curve that goes beyond its
    // stored points in between still widens the range.
    if (! note.pitchPoints.empty() || ! note.lfos.empty())
        for (int k = 0; k <= 64; ++k)
            take (note.pitchOffsetAtT ((double) k / 64.0));

    return { lo, hi };
}

/** White on the snapshot's edge pixels: opaque pixels with a transparent (or outside) neighbour within reach. */
juce::Image makeOutlineImage (const juce::Image& snapshot, int reach)
{
    const int w = snapshot.getWidth();
    const int h = snapshot.getHeight();
    juce::Image outline (juce::Image::ARGB, w, h, true);

    const juce::Image::BitmapData src (snapshot, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData dst (outline, juce::Image::BitmapData::writeOnly);

    // Places outside the image count as transparent, so a note cut off by the view gets an outline
    // along the cut as well.
    auto opaqueAt = [&src, w, h] (int x, int y)
    { return x >= 0 && y >= 0 && x < w && y < h && src.getPixelColour (x, y).getAlpha() >= 128; };

    for (int y = 0; y < h; ++y)
    {
        for (int x = 0; x < w; ++x)
        {
            if (! opaqueAt (x, y))
                continue;

            bool edge = false;

            // Looks up to reach pixels left, right, up and down, not diagonally. The line grows
            // inwards from the edge and is about reach pixels thick.
            for (int d = 1; d <= reach && ! edge; ++d)
                edge = ! opaqueAt (x - d, y) || ! opaqueAt (x + d, y) || ! opaqueAt (x, y - d) || ! opaqueAt (x, y + d);

            // Only the alpha of these pixels matters later, because drawing fills them with the
            // accent colour.
            if (edge)
                dst.setPixelColour (x, y, juce::Colours::white);
        }
    }

    return outline;
}
} // namespace

//==============================================================================
RollDeletePopAnimation::RollDeletePopAnimation (const RollContext& context, RollDeletePops& popList,
                                                RollNotePainter& notePainter, RollNoteLayer& noteLayer,
                                                const RollNoteLayerView& noteLayerView,
                                                juce::Component& canvasComponent) noexcept
    : ctx (context)
    , pops (popList)
    , painter (notePainter)
    , layer (noteLayer)
    , layerView (noteLayerView)
    , canvas (canvasComponent)
{
}

void RollDeletePopAnimation::paintNote (juce::Graphics& g, const NoteData& note, bool selected, bool soloActive)
{
    painter.drawNote (g, note, selected);

    if (! layerView.arePitchPointsHidden())
    {
        g.setFont (makeUiFont (9.0f));
        // The point layout is fetched from the painter after drawNote has run for this same note;
        // keep that order.
        layer.drawPitchPoints (g, note, painter.getPointLayout(), soloActive);
    }
}

//==============================================================================
void RollDeletePopAnimation::spawnDeletePops (const std::vector<int>& ids)
{
    // A roll that is not on screen has nobody to show the pops to
    if (canvas.isShowing())
        spawnDeletePopsAt (ids, nowMs());
}

void RollDeletePopAnimation::spawnDeletePopsAt (const std::vector<int>& ids, double now)
{
    if (! getAppSettings().getBool ("deleteAnimation") || ids.empty() || ids.size() > maxIdsPerSpawn)
        return;

    std::vector<const NoteData*> targets;

    // Going through the notes instead of the ids gives one pop per note even if an id is listed
    // twice, and ids without a note drop out. The pointers hold only as long as the note list is
    // unchanged, which covers this call.
    for (const auto& note : ctx.document.notes)
        if (std::find (ids.begin(), ids.end(), note.id) != ids.end())
            targets.push_back (&note);

    if (targets.empty())
        return;

    // The stagger follows this order: from left to right, and from low to high among notes that
    // start together.
    std::stable_sort (targets.begin(), targets.end(),
                      [] (const NoteData* a, const NoteData* b)
                      { return a->start != b->start ? a->start < b->start : a->exactPitch() < b->exactPitch(); });

    const auto area = ctx.viewport.getNoteArea();
    const float height = (float) canvas.getHeight();
    const float clipTop = std::min (height, area.getY());
    const float clipBottom = height;
    const float R = ctx.viewport.getRowHeight();
    const float P = ctx.viewport.getPixelsPerBeat();
    const float oversample = juce::jlimit (1.0f, 3.0f, ctx.viewport.getDisplayScale());
    const bool soloActive = layer.isSoloActive();
    // All snapshots of one deletion share 8 million pixels, with at most 4 million for one: 64
    // notes get 125,000 each.
    const double pixelBudget = std::min (8.0e6 / (double) targets.size(), 4.0e6);
    int created = 0;

    for (const auto* notePtr : targets)
    {
        const auto& note = *notePtr;
        const float x = ctx.viewport.beatToX (note.start);
        const float w = (float) note.length * P;
        const double base = note.exactPitch();
        const float y = ctx.viewport.pitchToY (base);
        const float centre = y + R / 2.0f;

        const auto [lo, hi] = curveExtent (note);
        // With folded rows the distance between two pitches is not simply their difference times
        // the row height, so it is taken from pitchToY. Otherwise a value of 2 with 20 px rows
        // lies 40 px above the centre.
        auto yOf = [&] (double v)
        {
            return ctx.viewport.hasFoldedRows()
                       ? ctx.viewport.pitchToY (base + v) - ctx.viewport.pitchToY (base) + centre
                       : centre - R * (float) v;
        };

        const float top = std::min ({ y, yOf (lo), yOf (hi) });
        const float bottom = std::max ({ y + R, yOf (lo), yOf (hi) });
        const float thickness = note.lineWidth < 0.0f ? 1.0f : note.lineWidth;
        // Leaves room for thick lines and whatever is drawn around the curve: 20 px rows and a
        // thickness of 1 give 24 px.
        const float margin = R * 0.7f * std::max (1.0f, thickness) + 10.0f;

        float left = std::max (area.getX(), x - 10.0f);
        float right = std::min (area.getRight(), x + w + 10.0f);
        float regionTop = std::max (clipTop, top - margin);
        float regionBottom = std::min (clipBottom, bottom + margin);

        // Notes wholly outside the view end here. They do not raise created, so they leave no gap
        // in the stagger.
        if (! std::isfinite (left) || ! std::isfinite (right) || ! std::isfinite (regionTop)
            || ! std::isfinite (regionBottom) || right <= left || regionBottom <= regionTop)
            continue;

        // Rounded outwards to whole pixels, so nothing is trimmed and the integer lastRect below
        // matches the region exactly.
        left = std::floor (left);
        regionTop = std::floor (regionTop);
        right = std::ceil (right);
        regionBottom = std::ceil (regionBottom);
        const float width = right - left;
        const float regionHeight = regionBottom - regionTop;

        if (width < 2.0f || regionHeight < 2.0f)
            continue;

        // The scale enters the pixel count squared, hence the root. With 125,000 pixels, a region
        // of 1000 x 60 allows about 1.44, less than the 2 of a double-density display. A region of
        // 1000 x 600 allows only about 0.46 and is skipped below as too coarse.
        const float s =
            std::min ((float) std::sqrt (pixelBudget / ((double) width * (double) regionHeight)), oversample);

        if (s < 0.5f)
            continue;

        const int iw = std::max (1, (int) std::ceil (s * width));
        const int ih = std::max (1, (int) std::ceil (s * regionHeight));

        RollDeletePop pop;
        pop.snapshot = juce::Image (juce::Image::ARGB, iw, ih, true);

        {
            juce::Graphics sg (pop.snapshot);
            // Moves the region's corner to the origin first and scales afterwards; the other way
            // round the offset would be in the wrong units.
            sg.addTransform (juce::AffineTransform::translation (-left, -regionTop).scaled (s));
            paintNote (sg, note, ctx.selection.isNoteSelected (note.id), soloActive);
        }

        // The reach grows with the snapshot's scale, so the outline is about one logical pixel
        // thick at any scale.
        pop.outline = makeOutlineImage (pop.snapshot, std::max (1, juce::roundToInt (s)));
        // The place is kept in beats and pitch, with pixel offsets and the zoom they were measured
        // at, because the view may move or zoom while the pop runs.
        pop.startBeat = note.start;
        pop.pitch = base;
        pop.offsetX = left - x;
        pop.offsetY = regionTop - y;
        pop.width = width;
        pop.height = regionHeight;
        pop.pixelsPerBeat = std::max (0.001f, P);
        pop.rowHeight = std::max (0.001f, R);
        // While some note is soloed, pops of the other notes are fainter.
        pop.alpha = soloActive && ! note.solo ? 0.28f : 1.0f;
        pop.startMs = now + popStaggerMs * (double) created;
        pop.lastRect = juce::Rectangle<int> ((int) left, (int) regionTop, (int) width, (int) regionHeight);
        pops.add (std::move (pop));
        ++created;
    }

    pops.dropOldestBeyond (maxPops, [this] (juce::Rectangle<int> r) { ctx.services.repaintCanvasArea (r); });
    // The callback holds this object, which must therefore outlive the refresh.
    pops.startRefresh (&canvas, [this] { tickDeletePops(); });
}

//==============================================================================
void RollDeletePopAnimation::tickDeletePops() { tickDeletePopsAt (nowMs()); }

void RollDeletePopAnimation::tickDeletePopsAt (double now)
{
    auto& running = pops.getPops();

    if (running.empty())
        return;

    for (auto it = running.begin(); it != running.end();)
    {
        // The 8 px must cover the furthest spread of the outline, which is 6 px, and should match
        // the value used in drawing.
        const auto grown = (*it).rectIn (ctx.viewport).expanded (8.0f);
        juce::Rectangle<int> r;

        if (grown.isFinite() && ! grown.isEmpty())
            r = juce::Rectangle<int>::leftTopRightBottom (
                toIntClamped (std::floor (grown.getX())), toIntClamped (std::floor (grown.getY())),
                toIntClamped (std::ceil (grown.getRight())), toIntClamped (std::ceil (grown.getBottom())));

        const auto& last = it->lastRect;

        // Repaints the old place together with the new one; after a scroll the pop would otherwise
        // leave a trace where it was.
        if (! r.isEmpty() && ! last.isEmpty())
            ctx.services.repaintCanvasArea (r.getUnion (last));
        else if (! r.isEmpty())
            ctx.services.repaintCanvasArea (r);
        else if (! last.isEmpty())
            ctx.services.repaintCanvasArea (last);

        // Checked after the repaint request, so the final area is painted once more without the
        // pop. A pop still waiting for its start has a negative age and stays.
        if (now - it->startMs >= popLifeMs)
        {
            it = running.erase (it);
        }
        else
        {
            it->lastRect = r;
            ++it;
        }
    }
}

void RollDeletePopAnimation::clearDeletePops()
{
    pops.clear ([this] (juce::Rectangle<int> r) { ctx.services.repaintCanvasArea (r); });
}

const std::vector<RollDeletePop>& RollDeletePopAnimation::getPops() const noexcept { return pops.getPops(); }

//==============================================================================
void RollDeletePopAnimation::drawDeletePops (juce::Graphics& g) { drawDeletePopsAt (g, nowMs()); }

void RollDeletePopAnimation::drawDeletePopsAt (juce::Graphics& g, double now)
{
    if (pops.isEmpty())
        return;

    // Restores the clip region, opacity and resampling quality changed below.
    const juce::Graphics::ScopedSaveState saved (g);
    const auto area = ctx.viewport.getNoteArea();
    const float height = (float) canvas.getHeight();
    const float clipTop = std::min (height, area.getY());
    g.reduceClipRegion (
        juce::Rectangle<float> (area.getX(), clipTop, area.getWidth(), height - clipTop).getSmallestIntegerContainer());

    const auto clip = g.getClipBounds().toFloat();

    auto accent = juce::Colour (getThemeManager().getAccentColour());

    if (perceivedBrightness (accent) < 0.6f)
        accent = liftedChannels (accent, 0.6666667f);

    for (const auto& pop : pops.getPops())
    {
        const auto r = pop.rectIn (ctx.viewport);
        const auto grown = r.expanded (8.0f);

        if (! r.isFinite() || grown.isEmpty() || ! grown.intersects (clip) || ! pop.snapshot.isValid())
            continue;

        // t runs from 0 to 1 over the pop's life, a is what remains, and e starts fast and
        // settles. Halfway, at 130 ms, t and a are 0.5 and e is 0.875: the snapshot has an opacity
        // of 0.2 and is 3.5 px smaller on each side, while the outline has about 0.05 and lies
        // 5.375 px outside.
        const float t = (float) juce::jlimit (0.0, 1.0, (now - pop.startMs) / popLifeMs);
        // Before its start a pop has t = 0, so the note stands unchanged in its place until its
        // turn comes, without an outline.
        const bool started = now >= pop.startMs;
        const float a = 1.0f - t;
        const float e = 1.0f - a * a * a;
        const float rw = std::max (1.0f, r.getWidth());
        const float rh = std::max (1.0f, r.getHeight());

        // Maps the image onto r, then moves each side inwards (negative: outwards) by dx, dy
        auto mapping = [&] (const juce::Image& image, float dx, float dy)
        {
            const auto target = r.reduced (dx, dy);
            return juce::AffineTransform::scale (target.getWidth() / (float) image.getWidth(),
                                                 target.getHeight() / (float) image.getHeight())
                .translated (target.getX(), target.getY());
        };

        const float snapshotOpacity = pop.alpha * a * a * (0.6f + 0.4f * a);

        // Below about one step in 255 nothing would be visible; the outline is skipped along with
        // the snapshot.
        if (snapshotOpacity <= 0.004f)
            continue;

        g.setOpacity (snapshotOpacity);
        g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
        // The inset is at most a quarter of each side, so a small note keeps at least half its
        // size: one 8 px wide shrinks by 2 px per side, not 4.
        g.drawImageTransformed (pop.snapshot,
                                mapping (pop.snapshot, std::min (4.0f * e, rw / 4.0f), std::min (4.0f * e, rh / 4.0f)));

        if (started)
        {
            const float outlineOpacity = 0.85f * pop.alpha * a * a * a * a;
            const float grow = 5.0f * e + 1.0f;
            g.setColour (accent.withMultipliedAlpha (outlineOpacity));
            // The last argument uses the image as a mask filled with the current colour. The
            // negative inset enlarges it by 1 px at first and 6 px at the end.
            g.drawImageTransformed (pop.outline, mapping (pop.outline, -grow, -grow), true);
        }
    }
}

} // namespace velmora::ui
