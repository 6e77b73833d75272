#pragma once

#include "ui/roll/paint/PianoRollEditorNotePainterInternal.h"

#include <optional>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** Where a bent note's ribbon lies (inputs: the note's x, y, width and row height) and how it was built. */
struct RollNotePainter::RibbonGeometry
{
    float x = 0.0f, y = 0.0f, w = 0.0f, rowHeight = 0.0f;

    float x0 = 0.0f, width = 0.0f; ///< the drawn part (from the first pitch point, narrowed to the view)
    float thickness = 1.5f; ///< stroke thickness T
    bool columnEnvelope = true; ///< false: the offset polygon
    float extentTop = 0.0f, extentBottom = 1.0f; ///< the pitch extent of the curve, for the extent gradient
};

namespace notepaint
{
/** The ribbon painters' scratch arrays and paths, kept per thread and only grown. */
struct RibbonScratch
{
    // Column envelope
    std::vector<float> samples, colMinY, colMinX, colMaxY, colMaxX, half;
    std::vector<float> edgeX, upper, lower, inner, outer, slices;

    // fillLayers: a piece's corners in the frame's pixels, and one column's coverage and steps
    struct ColumnSpan
    {
        float width, top0, top1, bottom0, bottom1;
    };

    std::vector<float> pieceX, pieceTop, pieceBottom, coverage, steps;
    std::vector<ColumnSpan> columnSpans;

    // Offset polygon
    std::vector<juce::Point<float>> centre, sideA, sideB;
    std::vector<float> widths, smoothed, kernel;

    juce::Path ribbon, piece, centreLine;

    /** An edge list's value at x, linear between edge positions. */
    float valueAt (const std::vector<float>& values, float x) const noexcept;

    /** Fills, piece by piece between the slice positions, the strip between two edge lists (moved by dy);
        pieces more than 2 px outside areaLeft..areaRight are skipped.
    */
    void fillStrip (juce::Graphics& g, const std::vector<float>& top, const std::vector<float>& bottom, float dy,
                    float areaLeft, float areaRight);

    /** A part of the ribbon painted in fillLayers: a band of the fill (bands first .. last of bands across the
        thickness, as fillRibbonBands cuts them) or a shading band along the upper or lower edge (as deep as
        fraction of the thickness, at most limit). colour is premultiplied.
    */
    struct Layer
    {
        bool shade = false;
        int first = 0, last = 0;
        bool upperSide = true;
        float limit = 0.0f, fraction = 0.0f;
        juce::PixelARGB colour;
    };

    std::vector<Layer> layers;

    struct LayerSpan
    {
        float top, bottom;
    };

    struct LayerColour
    {
        float alpha, red, green, blue, keep;
    };

    std::vector<LayerSpan> layerSpans;
    std::vector<LayerColour> layerColours;
    std::vector<float> pointColour, layerColour; ///< a column's rows, four channels each

    /** Paints layers (in order) over the ribbon between upper and lower in one pass, straight into g's frame
        (false, nothing painted, when the frame can't be written so: see openFrame). Each pixel takes the layers as they cross its row
        at one or more points across its column (more where the ribbon runs steeply), and the ribbon's exact
        coverage: the same to the eye as filling each layer in turn.
    */
    bool fillLayers (juce::Graphics& g, int bands, float thickness, float areaLeft, float areaRight);

    /** The frame fillLayers paints into. */
    struct Frame
    {
        std::optional<juce::Image::BitmapData> data;
        juce::RectangleList<int> clip;
        juce::Rectangle<int> clipBounds;
        juce::Point<float> origin;
        bool argb = true;
    };

private:
    /** Opens g's frame for straight fills: only when g paints with the software renderer into an ARGB or RGB
        image, moved (by whole pixels or parts of one) but not scaled, and clipped to rectangles.
    */
    static bool openFrame (juce::Graphics& g, Frame& frame);

    /** Goes over the strip's pieces column by column, handing each column's rows inside the clip to paintColumn
        (column, first row, end row, the exact coverage of the strip indexed by row).
    */
    template <class PaintColumn>
    void walkStrip (const Frame& frame, const std::vector<float>& top, const std::vector<float>& bottom, float dy,
                    float areaLeft, float areaRight, PaintColumn&& paintColumn);

    template <class PaintColumn>
    void walkPiece (const Frame& frame, PaintColumn& paintColumn);
};

RibbonScratch& ribbonScratch();

/** The size of one of the device's pixels in g's coordinates: details below it are left out or merged, the
    same way whether a note is painted directly or into its picture.
*/
float devicePixelOf (juce::Graphics& g);

/** How many colours fillRibbonBands paints (bands is set to how many bands it cuts the thickness into). */
int ribbonBandGroups (float thickness, float devicePixel, const RibbonScratch& rs, int& bands);

/** Fills the ribbon in bands across its thickness, each one colour of the note's gradient; bands that would
    show less than devicePixel are merged with their neighbours.
*/
void fillRibbonBands (juce::Graphics& g, const NoteColours& colours, float thickness, float devicePixel,
                      RibbonScratch& rs, float areaLeft, float areaRight);

/** The stroked outline of a centre line with thickness T; E (0..2) sets how round its ends are. */
void strokeCurveOutline (juce::Path& outline, const juce::Path& centreLine, float thickness, float roundEnds);
} // namespace notepaint

} // namespace velmora::ui
