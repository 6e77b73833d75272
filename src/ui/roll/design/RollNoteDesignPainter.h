#pragma once

#include <juce_graphics/juce_graphics.h>

#include "engine/settings/Theme.h"
#include "model/notes/types/CCAutomationLane.h"
#include "model/notes/types/NoteData.h"
#include "ui/roll/paint/RollLayerImage.h"

#include <array>
#include <cstdint>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollNoteDesign;
struct GradientPreset;
struct RollDesignPanelHits;

/**
    The Note Design card's painter, the roll's paint layer "drawColorPicker": the frame with the title, "Save as
    Default" and "Use the Default design", the "Colour" and "Shape" tabs, the hue square and bar, the fill swatch,
    the fill bar with its stops, the six swatch pairs, the FILL row, and in the scrolling area colour by expression
    (source, pitch mapping, CC lane, GRADIENT PRESETS, the gradient editor, SAVED GRADIENTS), the colour preset
    grid, SAVED DESIGNS and POINT COLOUR; on the Shape tab LINE THICKNESS and WIDTH; then Cancel and Apply. In brush
    mode ("Brush Colour") there are no tabs, no FILL row and no POINT COLOUR; the recent brush colours sit where the
    FILL row would be.

    Lengths are logical (the roll's transform applies the UI scale). Each paint empties every hit rectangle first
    and stores those of the controls it draws, so a control that is not drawn cannot be hit; the rectangles of the
    scrolling area are in canvas coordinates after the scroll and count only inside the visible viewport.
    Message thread only.
*/

/** Where the last paint put the card and its controls (all empty while the card is closed). */
struct NoteDesignCardHits
{
    juce::Rectangle<float> panel, headerBand, tickRow, saveDefault, tabColour, tabShape;
    juce::Rectangle<float> square, hueBar, fillSolid, fillGradient, fillByExpression, fillBar;
    std::vector<juce::Rectangle<float>> fillMarkers; ///< one per entry of the design's colour list
    std::vector<juce::Rectangle<float>> swatchPairs, recentColours;
    juce::Rectangle<float> viewport; ///< the visible scrolling area
    std::vector<juce::Rectangle<float>> presetCells;
    juce::Rectangle<float> saveDesign, designNameField, designOk;
    std::vector<juce::Rectangle<float>> savedDesignRows, savedDesignDeletes;
    juce::Rectangle<float> pointAuto, pointCustom;
    std::vector<juce::Rectangle<float>> pointSwatches;
    std::vector<juce::Rectangle<float>> exprSources; ///< six, in the order of noteDesignSourceIds
    juce::Rectangle<float> pitchRelative, pitchGlobal, pitchLow, pitchHigh, pitchNote, pitchHz, exprLane;
    std::vector<juce::Rectangle<float>> gradientPresetCells;
    juce::Rectangle<float> gradientReset, exprBar;
    std::vector<juce::Rectangle<float>> exprHandles;
    juce::Rectangle<float> saveGradient, gradientNameField, gradientOk;
    std::vector<juce::Rectangle<float>> savedGradientRows, savedGradientDeletes;
    juce::Rectangle<float> thicknessRow, thicknessTrack, thicknessMode, widthFixed, widthByExpression, widthLane,
        widthInvert;
    std::vector<juce::Rectangle<float>> widthSources, widthRanges;
    juce::Rectangle<float> cancel, apply;

    /** True when p lies on r and, for a control of the scrolling area, inside the visible viewport. */
    bool inBody (juce::Rectangle<float> r, juce::Point<float> p) const noexcept
    {
        return ! r.isEmpty() && r.contains (p) && viewport.contains (p);
    }
};

/** What the card shows besides its own state, gathered by the roll for each paint. */
struct NoteDesignCardView
{
    const NoteData* designNote = nullptr; ///< the design note in the working copy; null without one
    const std::vector<CCAutomationLane>* lanes = nullptr; ///< the pattern's CC lanes
    float globalNoteWidth = 1.0f; ///< the roll's global note width factor
    double referencePitchHz = 440.0; ///< A4 for the Hz labels of the pitch range
    int middleCOctave = 4; ///< the user's octave number of middle C
    juce::Colour accent { 0xff22c55e };
    juce::Point<float> pointer { -1.0e6f, -1.0e6f }; ///< the mouse, for the hover looks
    juce::Array<juce::uint32> recentBrushColours; ///< most recent first

    /** What tells the design note's content apart: the working copy's version and the note's place in it (0 when
        the caller has none; the card then reads the note's fields it shows).
    */
    std::uint64_t designNoteStamp = 0;
};

/** The ids of the six expression sources in the order of their buttons (colour and width). */
constexpr std::array<int, 6> noteDesignSourceIds { 1, 3, 4, 5, 6, 7 };

/** The six colour presets shared by the swatch pairs beside the picker and the preset grid. */
struct NoteDesignColourPreset
{
    const char* name;
    std::uint32_t light, dark;
};

const std::array<NoteDesignColourPreset, 6>& noteDesignColourPresets() noexcept;

/** The eight colours of the POINT COLOUR swatches. */
const std::array<std::uint32_t, 8>& noteDesignPointColours() noexcept;

/** The line thickness at slider position v (0..1): 0.02 + 1.98 v²; and the position of a thickness. */
float noteDesignThicknessAt (float v) noexcept;
float noteDesignThicknessPosition (float width) noexcept;

/** The thickness label: "Global" when following (width < 0), else width x 100 with one decimal and "%" below
    0.1, else truncated to a whole number and "%".
*/
juce::String noteDesignThicknessText (float width);

/** The label of a pitch bound of the Global range: Hz (one decimal below 100 Hz, " Hz") or the note name of the
    rounded pitch with the middle-C octave and the cents when they round to at least 0.5 ("C4 +12c").
*/
juce::String noteDesignPitchBoundText (double pitch, bool inHz, double referencePitchHz, int middleCOctave);

class RollNoteDesignPainter
{
public:
    explicit RollNoteDesignPainter (RollNoteDesign& designState) noexcept;

    /** The card's rectangle in a roll of that size: 420 wide, min(height - 20, 500) high, centred plus the moved
        offset, its left and top kept 4 from the roll's edges (the lower bound wins in a small roll).
    */
    juce::Rectangle<float> getDesignPanelBounds (juce::Rectangle<float> roll) const noexcept;

    /** Paints the card over a roll of that size and stores the hit rectangles (and designScrollMax). When hits is
        given, its editing controls are written there too (the roll's isOnDesignControl reads them).
    */
    void drawColorPicker (juce::Graphics& g, juce::Rectangle<float> roll, const NoteDesignCardView& view,
                          RollDesignPanelHits* hits = nullptr);

    const NoteDesignCardHits& getHits() const noexcept { return cardHits; }

    /** Empties every hit rectangle (the card closed). */
    void clearHits() { cardHits = {}; }

    /** The card as last drawn, kept between frames while nothing it shows changes. */
    RollLayerImage& getCardLayer() noexcept { return cardLayer; }

private:
    struct Layout;

    RollNoteDesign& design;
    NoteDesignCardHits cardHits;

    /** The hue square and the hue bar as last drawn, at the pixel scale they were drawn for (the square for its
        hue): a paint copies them instead of filling 70 gradient columns and rows again.
    */
    juce::Image squarePicture, huePicture;
    float squarePictureHue = -1.0f, squarePictureScale = 0.0f, huePictureScale = 0.0f;
    int squarePictureSide = 0, huePictureSide = 0;

    RollLayerImage cardLayer;

    /** A key of everything the card shows: its place, the panel's state, the design note, the view and which of
        the last paint's controls the pointer is on.
    */
    std::uint64_t computeCardKey (juce::Rectangle<float> panel, const NoteDesignCardView& view) const;
    void paintCard (juce::Graphics& g, juce::Rectangle<float> roll, const NoteDesignCardView& view);

    void drawHueSquare (juce::Graphics& g, juce::Rectangle<float> area, float hue);
    void drawHueBar (juce::Graphics& g, juce::Rectangle<float> area);

    float paintHeader (juce::Graphics& g, Layout& l, const NoteDesignCardView& view);
    float paintColourArea (juce::Graphics& g, Layout& l, float y, const NoteDesignCardView& view);
    float paintColourTabBody (juce::Graphics& g, Layout& l, float y, const NoteDesignCardView& view);
    float paintPresetGrid (juce::Graphics& g, Layout& l, float y, const NoteDesignCardView& view);
    float paintSavedDesigns (juce::Graphics& g, Layout& l, float y, const NoteDesignCardView& view);
    float paintPointColour (juce::Graphics& g, Layout& l, float y, const NoteDesignCardView& view);
    float paintExpressionBlock (juce::Graphics& g, Layout& l, float y, const NoteDesignCardView& view);
    float paintGradientEditor (juce::Graphics& g, Layout& l, float y, const NoteDesignCardView& view);
    float paintSavedGradients (juce::Graphics& g, Layout& l, float y, const NoteDesignCardView& view);
    float paintShapeTab (juce::Graphics& g, Layout& l, float y, const NoteDesignCardView& view);
    float paintWidthSection (juce::Graphics& g, Layout& l, float y, const NoteDesignCardView& view);
    void paintFooter (juce::Graphics& g, Layout& l, const NoteDesignCardView& view);
};

} // namespace velmora::ui
