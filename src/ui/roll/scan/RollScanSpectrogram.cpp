/*
 * Paints the visible scan layers onto the roll and lets the active one be moved in time by a
 * handle. Each paint walks the layers, chooses the whole picture or the pitch-line picture for
 * each, and draws it from cached tiles. The cache entries in use move from paintedImages into a
 * new list that replaces it at the end, so a picture that was not drawn is let go. The paint also
 * leaves the handle's box in scanHandleBounds, which a press is tested against. A drag only
 * changes scanDragBeats; the release writes the move to the analyser.
 */
#include "ui/roll/scan/RollScan.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "processor/plugin/sides/RollHost.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/paint/RollPaintPrimitives.h"
#include "ui/roll/scan/RollScanRange.h"
#include "ui/roll/view/RollViewport.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The pictures are kept as tiles of this many display pixels. */
constexpr int spectrogramTileWidth = 128, spectrogramTileHeight = 256;

/** The total pixel area of the pitch-line pictures one paint may ask for. */
constexpr double pitchLinePixelBudget = 16777216.0;

/** The roll's pitch mapping as the layers use it: each pitch's row centre, fractional pitches between. */
struct PitchRows
{
    // y108 is the top edge of the row of pitch 108, not its centre; yOf adds the half row.
    float rowHeight = 0.0f, y108 = 0.0f;

    // With rows 16 high and y108 at 0, pitch 107 lands at 16 + 8 = 24, the middle of the second
    // row.
    float yOf (double pitch) const noexcept { return (float) ((108.0 - pitch) * rowHeight) + y108 + rowHeight * 0.5f; }
    // The inverse of yOf. A row height of zero gives 108 instead of a division by zero.
    double pitchAt (float y) const noexcept
    {
        return rowHeight > 0.0f ? 108.0 - (double) (y - y108 - rowHeight * 0.5f) / rowHeight : 108.0;
    }
};

/** The pitch a frequency of this layer sits at. */
double pitchOfHz (const velmora::engine::spectral::SpectralAnalyzer& analyser, double hz)
{
    // The reference frequency sits at pitch 69 and each doubling adds 12: 880 Hz against a
    // reference of 440 gives 81, and an octave shift of -1 brings it to 69.
    return 12.0 * std::log2 (hz / std::max ((double) analyser.referencePitch, 1.0)) + 69.0
           + 12.0 * analyser.octaveShift;
}

/** Over the frames at least a quarter as loud as the loudest, each frame's highest row of magnitude 0.6 or more;
    the one nine tenths of the way up these rows. -1 when there is none.
*/
int guideRowOf (const velmora::engine::spectral::SpectralAnalysisSnapshot& snapshot)
{
    const int frames = snapshot.frameCount, rows = snapshot.rows;

    // The arrays must cover every frame and row counted here, because the loops below index them
    // without further checks.
    if (frames <= 0 || rows <= 0 || (int) snapshot.columnLevels.size() < frames
        || snapshot.magnitudes.size() < (size_t) frames * (size_t) rows)
        return -1;

    const float loudest = *std::max_element (snapshot.columnLevels.begin(), snapshot.columnLevels.begin() + frames);
    std::vector<int> tops;

    for (int f = 0; f < frames; ++f)
    {
        // The comparison is strict, so when all levels are zero no frame is skipped and only the
        // magnitude test decides.
        if (snapshot.columnLevels[(size_t) f] < loudest * 0.25f)
            continue;

        // Magnitudes lie frame after frame, rows values for each, so one frame is a contiguous run
        // with its lowest pitch first.
        const float* column = snapshot.magnitudes.data() + (size_t) f * (size_t) rows;

        for (int r = rows - 1; r >= 0; --r)
        {
            if (column[r] >= 0.6f)
            {
                tops.push_back (r);
                break;
            }
        }
    }

    if (tops.empty())
        return -1;

    std::sort (tops.begin(), tops.end());
    // Taking a high rank rather than the maximum keeps a few stray high rows from lifting the
    // result. Eleven tops give index 10 * 9 / 10 = 9, the second highest; a single top gives index
    // 0.
    return tops[(tops.size() - 1) * 9 / 10];
}

/** The band of rows of an image that hold any pixel that is not transparent (empty when none does). */
juce::Rectangle<int> shownRowsOf (const juce::Image& image)
{
    // The rows are read as PixelARGB below, so the image must have the ARGB format.
    const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
    int first = -1, last = -1;

    for (int y = 0; y < image.getHeight(); ++y)
    {
        const auto* row = reinterpret_cast<const juce::PixelARGB*> (data.getLinePointer (y));

        for (int x = 0; x < image.getWidth(); ++x)
        {
            if (row[x].getAlpha() != 0)
            {
                first = first < 0 ? y : first;
                last = y;
                break;
            }
        }
    }

    // last is inclusive, hence the + 1: rows 3 to 5 give a height of 3.
    return first < 0 ? juce::Rectangle<int>() : juce::Rectangle<int> (0, first, image.getWidth(), last + 1 - first);
}

/** The handle: a tab whose lower end tapers to a point, with three grip dots. */
void drawScanHandle (juce::Graphics& g, juce::Rectangle<float> box, float u, bool dragging, juce::Colour accent,
                     float rollBottom)
{
    // For the box of 18 that the paint passes, the point takes up the lower 5.4.
    const float taper = box.getHeight() * 0.3f, corner = 1.35f * u;
    juce::Path pin;
    pin.startNewSubPath (box.getX() + corner, box.getY());
    pin.lineTo (box.getRight() - corner, box.getY());
    pin.quadraticTo (box.getRight(), box.getY(), box.getRight(), box.getY() + corner);
    pin.lineTo (box.getRight(), box.getBottom() - taper);
    pin.lineTo (box.getCentreX(), box.getBottom());
    pin.lineTo (box.getX(), box.getBottom() - taper);
    pin.lineTo (box.getX(), box.getY() + corner);
    pin.quadraticTo (box.getX(), box.getY(), box.getX() + corner, box.getY());
    pin.closeSubPath();

    g.setColour (dragging ? accent : accent.withMultipliedAlpha (0.85f));
    g.fillPath (pin);
    g.setColour (juce::Colours::white.withAlpha (0.35f));
    g.strokePath (pin, juce::PathStrokeType (1.0f));

    g.setColour (juce::Colours::white.withAlpha (0.55f));

    for (const float below : { 4.0f, 8.0f, 12.0f })
        g.fillEllipse (box.getCentreX() - u, box.getY() + below * u, 2.0f * u, 2.0f * u);

    if (dragging)
    {
        g.setColour (accent.withAlpha ((juce::uint8) 89));
        // The guide line runs from the tip to the bottom of the roll; the max avoids a negative
        // height when the tip is already below it.
        g.fillRect (juce::Rectangle<float> (box.getCentreX() - 0.5f, box.getBottom(), 1.0f,
                                            std::max (0.0f, rollBottom - box.getBottom())));
    }
}
} // namespace

// Draws one picture stretched over dest, limited to visible. The work is cached in two stages: the
// source pixels become a JUCE image once, and that image becomes tiles at the size shown. Both
// stages live in the entry this call puts into keep, so the caller must store keep as
// paintedImages after the last layer for the next paint to find them.
void RollScan::drawPicture (juce::Graphics& g,
                            const std::shared_ptr<const velmora::engine::spectral::ArgbPixels>& pixels,
                            juce::Rectangle<float> dest, juce::Rectangle<int> visible, float scale,
                            std::vector<PaintedImage>& keep)
{
    visible = visible.getIntersection (dest.getSmallestIntegerContainer());

    if (visible.isEmpty() || pixels == nullptr || pixels->width <= 0 || pixels->height <= 0)
        return;

    PaintedImage* painted = nullptr;

    for (auto& kept : paintedImages)
    {
        // Entries are matched by the identity of the pixel buffer, not by content, so a newly
        // rendered picture gets a new entry and new tiles.
        if (kept.pixels == pixels)
        {
            keep.push_back (std::move (kept));
            // This points into keep, whose elements may move at the next insertion, so it holds
            // only within this call.
            painted = &keep.back();
            break;
        }
    }

    if (painted == nullptr)
    {
        keep.emplace_back();
        painted = &keep.back();
        painted->pixels = pixels;
        // The image is not cleared, since the loop below writes every pixel.
        painted->image = juce::Image (juce::Image::ARGB, pixels->width, pixels->height, false);
        const juce::Image::BitmapData data (painted->image, juce::Image::BitmapData::writeOnly);

        int first = -1, last = -1;

        for (int y = 0; y < pixels->height; ++y)
        {
            const auto* from = pixels->pixels.data() + (size_t) y * (size_t) pixels->width;
            auto* to = reinterpret_cast<juce::PixelARGB*> (data.getLinePointer (y));

            for (int x = 0; x < pixels->width; ++x)
            {
                to[x].setARGB ((juce::uint8) (from[x] >> 24), (juce::uint8) (from[x] >> 16),
                               (juce::uint8) (from[x] >> 8), (juce::uint8) from[x]);
                // JUCE keeps ARGB pixels with the colour multiplied by alpha, so the straight
                // colour values are converted here.
                to[x].premultiply();

                if ((from[x] >> 24) != 0)
                {
                    first = first < 0 ? y : first;
                    last = y;
                }
            }
        }

        // The range is half open; a picture that is transparent throughout gets an empty range and
        // is skipped in this and later paints.
        painted->sourceRows = first < 0 ? juce::Range<int>() : juce::Range<int> (first, last + 1);
    }

    // Only the rows of the picture that hold anything are drawn (a row more each side for the smoothing)
    if (painted->sourceRows.isEmpty())
        return;

    const float rowHeight = dest.getHeight() / (float) pixels->height;
    // With 100 source rows over a dest 200 high at y 0, content in rows 10 to 19 gives the range
    // 10 to 20 and the band 18 to 42.
    const auto rows = juce::Range<float> (dest.getY() + (float) (painted->sourceRows.getStart() - 1) * rowHeight,
                                          dest.getY() + (float) (painted->sourceRows.getEnd() + 1) * rowHeight);
    visible = visible.getIntersection (
        juce::Rectangle<float> (dest.getX(), rows.getStart(), dest.getWidth(), rows.getLength())
            .getSmallestIntegerContainer());

    if (visible.isEmpty())
        return;

    // The picture at its size on the roll, in display pixels from its top left corner, which sits on a whole display
    // pixel; a new size (a zoom) or display scale makes the tiles again, a new place (a scroll) only moves them
    const float width = dest.getWidth() * scale, height = dest.getHeight() * scale;

    // The tolerance keeps rounding in the dest edges, which shifts with every scroll, from
    // throwing the tiles away.
    if (std::abs (width - painted->drawnWidth) > 0.01f || std::abs (height - painted->drawnHeight) > 0.01f
        || painted->scale != scale)
    {
        painted->tiles.clear();
        painted->drawnWidth = width;
        painted->drawnHeight = height;
        painted->scale = scale;
    }

    const int originX = juce::roundToInt (dest.getX() * scale), originY = juce::roundToInt (dest.getY() * scale);
    // Rounded up so that a partly filled last tile counts: a width of 300 needs 3 columns.
    const int columns = (int) std::ceil (width / (float) spectrogramTileWidth);
    const int tileRows = (int) std::ceil (height / (float) spectrogramTileHeight);
    // The visible area in display pixels relative to the picture's corner, rounded outwards so
    // that partly covered pixels are included.
    const int left = (int) std::floor ((float) visible.getX() * scale) - originX;
    const int top = (int) std::floor ((float) visible.getY() * scale) - originY;
    const int right = (int) std::ceil ((float) visible.getRight() * scale) - originX;
    const int bottom = (int) std::ceil ((float) visible.getBottom() * scale) - originY;
    // right is exclusive, so its last pixel is right - 1: with left 130 and right 256 only column
    // 1 is needed. The clamps keep the indices inside the picture when the view reaches past it.
    const int c0 = std::max (0, left / spectrogramTileWidth),
              c1 = std::min (columns - 1, (right - 1) / spectrogramTileWidth);
    const int r0 = std::max (0, top / spectrogramTileHeight),
              r1 = std::min (tileRows - 1, (bottom - 1) / spectrogramTileHeight);

    // Tiles far from the view are dropped; one more each side stays for a scroll back
    auto& tiles = painted->tiles;
    tiles.erase (std::remove_if (tiles.begin(), tiles.end(),
                                 [&] (const PaintedTile& t) {
                                     return t.column < c0 - 1 || t.column > c1 + 1 || t.row < r0 - 1 || t.row > r1 + 1;
                                 }),
                 tiles.end());

    const auto findTile = [&tiles] (int c, int r)
    {
        return std::find_if (tiles.begin(), tiles.end(),
                             [c, r] (const PaintedTile& t) { return t.column == c && t.row == r; });
    };

    // Appends a tile and returns its iterator. Appending can move the vector's storage, so
    // iterators and references to tiles taken earlier must not be used afterwards.
    const auto makeTile = [&] (int c, int r)
    {
        PaintedTile made;
        made.column = c;
        made.row = r;
        // This image is cleared, because the picture may cover only part of a tile at its right or
        // lower edge.
        made.image = juce::Image (juce::Image::ARGB, spectrogramTileWidth, spectrogramTileHeight, true);
        {
            // The inner block ends the drawing context before the tile's pixels are read back.
            juce::Graphics tileGraphics (made.image);
            // The whole picture is drawn at its full size, shifted so that this tile's part falls
            // on the small image: column 2 shifts it left by 256.
            tileGraphics.addTransform (juce::AffineTransform::translation ((float) (-c * spectrogramTileWidth),
                                                                           (float) (-r * spectrogramTileHeight)));
            tileGraphics.drawImage (painted->image, juce::Rectangle<float> (width, height),
                                    juce::RectanglePlacement::stretchToFit);
        }
        made.shown = shownRowsOf (made.image);

        // An empty tile keeps only its place
        if (made.shown.isEmpty())
            made.image = {};

        tiles.push_back (std::move (made));
        return std::prev (tiles.end());
    };

    for (int r = r0; r <= r1; ++r)
    {
        for (int c = c0; c <= c1; ++c)
        {
            auto tile = findTile (c, r);

            if (tile == tiles.end())
                tile = makeTile (c, r);

            // Only the rows that hold something are blended onto the canvas
            const auto& shown = tile->shown;

            if (shown.isEmpty())
                continue;

            // Back from display pixels to the roll's units: an origin of 100, column 1 and scale 2
            // give (100 + 128) / 2 = 114.
            const float x = (float) (originX + c * spectrogramTileWidth + shown.getX()) / scale;
            const float y = (float) (originY + r * spectrogramTileHeight + shown.getY()) / scale;
            g.drawImage (
                tile->image.getClippedImage (shown),
                juce::Rectangle<float> (x, y, (float) shown.getWidth() / scale, (float) shown.getHeight() / scale),
                juce::RectanglePlacement::stretchToFit);
        }
    }

    // The columns just beside the view are made ahead, two tiles a paint, so that a scroll finds them made
    int ahead = 2;

    // The count of two is shared by both sides, with the right column served first. The tiles
    // survive the next paint because the removal above spares one column beyond the view.
    for (const int c : { c1 + 1, c0 - 1 })
        for (int r = r0; r <= r1 && ahead > 0 && c >= 0 && c < columns; ++r)
            if (findTile (c, r) == tiles.end())
            {
                makeTile (c, r);
                --ahead;
            }
}

// Paints the layers in list order, later ones on top, then the handle of the active layer above
// them all.
void RollScan::drawSpectrogramLayer (juce::Graphics& g, const RollScanRange& range)
{
    // Cleared first, so that each early return leaves no handle that could be pressed.
    scanHandleBounds = {};
    const bool timing = context.rollHost != nullptr && context.rollHost->activity().isPerfTraceOn();
    const PaintPerfSection probe (timing ? &spectrogramPeakMs : nullptr, nullptr);

    if (scanLayers == nullptr || scanLayers->getLayers().empty())
        return;

    const auto& viewport = context.viewport;
    const PitchRows rows { viewport.getRowHeight(), viewport.noteNumberToY (108) };
    const float quarterRow = rows.rowHeight / 8.0f;
    // The whole picture has a row for each quarter pitch from 21.0 up to 107.75. Those are row
    // centres, so half a quarter row, an eighth of a pitch row, is added at each end to reach the
    // picture's edges.
    const float imageTop = rows.yOf (107.75) - quarterRow, imageBottom = rows.yOf (21.0) + quarterRow;

    // Written as a negated comparison so that a NaN is turned away too; the width test in the loop
    // does the same.
    if (! (imageBottom - imageTop > 1.0f))
        return;

    const auto area = viewport.getNoteArea();
    const float scale = std::max (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    // What a pitch-line picture has to cover: the beats and pitches at the edges of the note area,
    // at its size in display pixels.
    velmora::engine::spectral::SpectralView view;
    view.startBeat = viewport.xToBeat (area.getX());
    view.endBeat = viewport.xToBeat (area.getRight());
    view.topPitch = rows.pitchAt (area.getY());
    view.bottomPitch = rows.pitchAt (area.getBottom());
    view.width = (int) std::lround (area.getWidth() * scale);
    view.height = (int) std::lround (area.getHeight() * scale);
    // Rows 20 high at scale 2 give 40 * 0.045 = 1.8 pixels.
    view.lineWidth = juce::jlimit (0.8f, 2.5f, scale * rows.rowHeight * 0.045f);

    const double viewPixels = (double) std::max (0, view.width) * (double) std::max (0, view.height);
    const bool viewHasSize = view.width > 0 && view.height > 0;
    // One view is set aside for the active layer, which gets its lines regardless of the budget. A
    // view of 2000 by 1000 leaves 14,777,216 pixels, enough for seven other layers; further ones
    // fall back to the whole picture.
    double budget = pitchLinePixelBudget - viewPixels;

    bool anySolo = false;

    // Settled before the main loop, since a solo on a later layer hides the earlier ones.
    for (const auto& layer : scanLayers->getLayers())
        anySolo = anySolo || layer.solo;

    const int activeId = scanLayers->getActiveId();
    std::vector<PaintedImage> keep;
    std::optional<float> handleX;
    float guideY = -1.0f;

    for (const auto& layer : scanLayers->getLayers())
    {
        auto* analyser = layer.analyser.get();

        if (analyser == nullptr)
            continue;

        if (! layer.visible || (anySolo && ! layer.solo))
        {
            // A layer that is not shown gives up its pitch-line picture.
            analyser->releasePitchLines();
            continue;
        }

        if (analyser->getRenderWorker().isBusy())
            stampSpectrogram (1);

        const auto info = analyser->getImageInfo();

        if (! info.hasImage || info.image == nullptr || info.image->width <= 0 || info.image->height <= 0)
            continue;

        const bool active = layer.id == activeId;

        if (active)
        {
            // Only the handle follows the drag; the picture stays at its old beat until the
            // release. A drag of 2 beats at 40 pixels per beat moves the handle by 80.
            const float dragPx = scanDragging ? (float) scanDragBeats * viewport.getPixelsPerBeat() : 0.0f;
            handleX = viewport.beatToX (info.startBeat) + dragPx;

            if (const auto rendered = analyser->getRenderedSnapshot();
                rendered != nullptr && ! rendered->magnitudes.empty() && ! rendered->columnLevels.empty())
            {
                // guideRowOf walks the magnitudes of the whole scan, so its result is kept until
                // another snapshot has been rendered.
                if (rendered != guideSnapshot)
                {
                    guideSnapshot = rendered;
                    guideBin = guideRowOf (*rendered);
                }
            }
            else
            {
                guideSnapshot = nullptr;
                guideBin = -1;
            }

            // Rows are quarter pitches above 21: row 160 is pitch 61, plus 12 for each octave of
            // shift.
            if (guideBin >= 0)
                guideY = rows.yOf (guideBin / 4.0 + 21.0 + 12.0 * analyser->octaveShift);
        }

        const float x0 = viewport.beatToX (info.startBeat), x1 = viewport.beatToX (info.endBeat);

        // A picture a pixel wide or less is skipped, but handleX is already set, so the handle can
        // still appear.
        if (! (x1 - x0 > 1.0f))
            continue;

        bool pitchLines = false;

        if (viewHasSize && analyser->showPitchLines && analyser->hasPeakRecords())
        {
            if (active)
                pitchLines = true;
            else if (budget >= viewPixels)
            {
                pitchLines = true;
                budget -= viewPixels;
            }
        }

        if (! pitchLines)
            analyser->releasePitchLines();

        // Restores the clip and the opacity at the end of each pass, also when the range test
        // below moves on to the next layer.
        const juce::Graphics::ScopedSaveState saved (g);
        auto visible = area.getSmallestIntegerContainer();
        g.reduceClipRegion (visible);

        if (range.isInForce())
        {
            // The limits are converted for each layer, because the reference pitch and the octave
            // shift belong to its analyser. The higher frequency gives the smaller y.
            const float yHigh = rows.yOf (pitchOfHz (*analyser, range.scanRangeMaxHz));
            const float yLow = rows.yOf (pitchOfHz (*analyser, range.scanRangeMinHz));
            const auto band = juce::Rectangle<float>::leftTopRightBottom (area.getX(), yHigh, area.getRight(), yLow);

            if (band.getHeight() <= 0.0f)
                continue;

            g.reduceClipRegion (band.getSmallestIntegerContainer());
            visible = visible.getIntersection (band.getSmallestIntegerContainer());
        }

        g.setOpacity (juce::jlimit (0.0f, 1.0f, layer.opacity));

        if (pitchLines)
        {
            const auto fine = analyser->getPitchLineImage();

            if (fine != nullptr && fine->image != nullptr && fine->image->width > 0 && fine->image->height > 0
                && velmora::engine::spectral::isCurrentSnapshot (fine->source.get(), analyser->getSnapshot().get()))
            {
                const auto& fv = fine->view;
                // The picture may have been made for an earlier view, so it is placed by the beats
                // and pitches it was made for. After a scroll or zoom it still lies over the right
                // notes until one for the present view is there.
                const auto dest = juce::Rectangle<float>::leftTopRightBottom (
                    viewport.beatToX (fv.startBeat), rows.yOf (fv.topPitch), viewport.beatToX (fv.endBeat),
                    rows.yOf (fv.bottomPitch));
                drawPicture (g, fine->image, dest, visible, scale, keep);
            }

            // Asked on each paint with the present view, also when there was no usable picture to
            // draw.
            if (analyser->requestPitchLines (view))
                stampSpectrogram (0);
        }
        else
        {
            const auto dest = juce::Rectangle<float>::leftTopRightBottom (x0, imageTop, x1, imageBottom);
            drawPicture (g, info.image, dest, visible, scale, keep);
        }
    }

    paintedImages = std::move (keep);

    if (! handleX.has_value())
        return;

    const float u = 1.0f; // logical: the editor's transform scales the roll
    const float rollBottom = (float) viewport.getCanvasHeight();
    // The handle is 18 high, so its tip ends 2 above the guide row: a guide at 100 puts the top at
    // 80 and the tip at 98. Without a guide it sits at the top of the note area.
    float top = guideY >= 0.0f ? guideY - 20.0f * u : area.getY();
    // The upper limit is applied last, so on a very low canvas the top of the note area wins.
    top = std::max (area.getY(), std::min (top, rollBottom - 18.0f * u));
    const juce::Rectangle<float> box (*handleX - 7.0f * u, top, 14.0f * u, 18.0f * u);

    // A handle wholly to the left or right of the note area is neither drawn nor pressable, as its
    // bounds stay empty.
    if (box.getRight() <= area.getX() || box.getX() >= area.getRight())
        return;

    drawScanHandle (g, box, u, scanDragging, juce::Colour (getThemeManager().getAccentColour()), rollBottom);
    scanHandleBounds = box;
}

//==============================================================================
bool RollScan::pressScanHandle (juce::Point<float> p)
{
    const auto analyser = activeScanAnalyser;

    if (scanHandleBounds.isEmpty() || ! scanHandleBounds.contains (p) || analyser == nullptr || analyser->isAnalysing())
        return false;

    const auto info = analyser->getImageInfo();

    if (! info.hasImage)
        return false;

    scanDragging = true;
    scanDragBeats = 0.0;
    // Held weakly, so a scan removed during the drag is not kept alive; the release then finds
    // nothing to move.
    scanMoveAnalyser = analyser;
    scanMoveStartBeat = context.viewport.xToBeat (p.x);
    scanMoveStartLayerBeat = info.startBeat;
    context.services.showStatusMessage (getAppSettings().getBool ("scanAnchorSnap")
                                            ? "Drag to move the scan (snapping - ALIGN > Snap anchor)"
                                            : "Drag to move the scan (free - ALIGN > Snap anchor)",
                                        4000);
    return true;
}

bool RollScan::dragScanHandle (float x, bool altHeld)
{
    if (! scanDragging)
        return false;

    // The beat under the pointer against the one under the press, so that a scroll during the drag counts
    double moved = context.viewport.xToBeat (x) - scanMoveStartBeat;

    // The start of the layer is snapped, not the pointer. If a start of 1.3 moved by 0.6 snaps
    // from 1.9 to 2.0, the move becomes 0.7. Holding Alt skips this.
    if (getAppSettings().getBool ("scanAnchorSnap") && ! altHeld)
        moved = context.snapBeatToGrid (scanMoveStartLayerBeat + moved) - scanMoveStartLayerBeat;

    // A result that is not finite counts as no move, so it can never reach the stored offset.
    scanDragBeats = std::isfinite (moved) ? moved : 0.0;
    return true;
}

// Ends the drag and applies its move. The result tells whether a drag was under way, so it is true
// even if nothing moved.
bool RollScan::releaseScanHandle()
{
    if (! scanDragging)
        return false;

    // Copied before the drag state is reset, as the reset clears it.
    const double moved = scanDragBeats;
    scanDragging = false;
    scanDragBeats = 0.0;
    const auto analyser = scanMoveAnalyser.lock();
    scanMoveAnalyser.reset();

    // A drag that ends where it began changes nothing
    if (analyser != nullptr && std::abs (moved) > 1.0e-6)
    {
        // The move is added to the existing offset, so drags add up: an offset of 1.5 and a move
        // of -0.5 give 1.0.
        analyser->startOffsetBeats += moved;
        analyser->reloadSource();
        context.services.showStatusMessage ("Scan offset " + juce::String (analyser->startOffsetBeats, 2) + " b", 4000);
    }

    return true;
}

} // namespace velmora::ui
