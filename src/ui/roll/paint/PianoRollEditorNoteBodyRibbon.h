#pragma once

#include "ui/roll/paint/PianoRollEditorNotePainterInternal.h"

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
};

RibbonScratch& ribbonScratch();

/** The size of one of the device's pixels in g's coordinates: details below it are left out or merged, the
    same way whether a note is painted directly or into its picture.
*/
float devicePixelOf (juce::Graphics& g);

/** Fills the ribbon in bands across its thickness, each one colour of the note's gradient; bands that would
    show less than devicePixel are merged with their neighbours.
*/
void fillRibbonBands (juce::Graphics& g, const NoteColours& colours, float thickness, float devicePixel,
                      RibbonScratch& rs, float areaLeft, float areaRight);

/** The stroked outline of a centre line with thickness T; E (0..2) sets how round its ends are. */
void strokeCurveOutline (juce::Path& outline, const juce::Path& centreLine, float thickness, float roundEnds);
} // namespace notepaint

} // namespace velmora::ui
