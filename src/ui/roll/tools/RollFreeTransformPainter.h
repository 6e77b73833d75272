#pragma once

#include "model/tools/transform/FreeTransformMesh.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/*  What the Free Transform tool draws on the roll: the lattice with its nodes, handles and slice previews, the
    rotation angle and the mode bar with its hint bar (drawFreeTransform); and, while no transform runs, the
    stretch bar of the stretch mode or the Ctrl+T chip (drawStretchBar). Nothing here knows the roll.

    The tool passes, for each paint:
    - the lattice (model::FreeTransformMesh) itself, not a copy: drawFreeTransform writes the mode bar's and the
      hint bar's rectangles into it (barBounds, stretchButton, pointsButton, refitButton, snapTimeButton,
      snapPitchButton, applyButton, cancelButton, hintBounds, hintCloseButton), which the press and hover
      handlers test;
    - a FreeTransformGeometry: the note area (its bottom already limited to the roll's height), the mapping from
      (beat, pitch) to the centre of the pitch's row on screen, the pointer (for hovered pills) and the colours
      (FreeTransformColours::fromTheme by default);
    - for the stretch bar, a StretchBarView with the roll's state that decides it; drawStretchBar returns the
      six rectangles the roll keeps (StretchBarRects), all empty when nothing was drawn.
    Sizes are pixels; the fonts take the UI scale from the font makers. Message thread only.
*/

/** The colours of the tool's drawing. */
struct FreeTransformColours
{
    juce::Colour lattice { 0xff22d3ee }; ///< the theme's second accent
    juce::Colour pill { 0xff22c55e }; ///< the theme's play colour
    juce::Colour chipOutline { 0x733b82f6 }; ///< the theme's accent at alpha 0.45
    juce::Colour highlight { 0xfffbbf24 };
    juce::Colour handle { 0xfff97316 };

    /** The colours of the current theme. */
    static FreeTransformColours fromTheme();
};

/** The roll's geometry and pointer for one paint. */
struct FreeTransformGeometry
{
    juce::Rectangle<float> noteArea;
    std::function<juce::Point<float> (double beat, double pitch)> meshToScreen;
    std::optional<juce::Point<float>> pointer;
    FreeTransformColours colours;
    bool hintDismissed = false; ///< the setting shiftScaleHintDismissed2
};

/** Draws the lattice and the mode bar while the transform is active and has nodes, and stores the bars'
    rectangles in the mesh (emptied when nothing is drawn).
*/
void drawFreeTransform (juce::Graphics& g, model::FreeTransformMesh& mesh, const FreeTransformGeometry& geometry);

/** The lattice's lines, the mode bar and the hint bar are kept as images keyed by all they show (their shapes and
    places within a pixel, device scale, hovered and dragged parts, switch states, colours, fonts, texts) and blitted
    while that stays; off paints them directly each time. On by default.
*/
void setFreeTransformLayerCaching (bool shouldCache) noexcept;

/** How many times one of those images was painted, to see the cache's keys at work. */
int freeTransformLayerRenders() noexcept;

//==============================================================================
/** The roll's state that decides the stretch bar and the Ctrl+T chip. */
struct StretchBarView
{
    juce::Rectangle<float> noteArea;
    juce::Rectangle<float> selectionBox; ///< getTransformBarBounds on screen
    bool transformActive = false;
    bool boxSelecting = false; ///< the roll's box selection is in progress
    bool overlaysSuppressed = false;
    bool stretchMode = false; ///< after stretchModeEnds was applied
    bool offersStretchWarpChips = false;
    bool quickActionBarShown = false; ///< the quick action bar sits above the selection
    bool lessonRunning = false;
    bool transformHintDismissed = false;
    bool chipSelection = false; ///< two notes selected with the notes in focus, or two points with the points in focus
    juce::String shortcutText { "Ctrl+T" }; ///< the shortcut text of the command "freeTransform"
    std::optional<juce::Point<float>> pointer;
    FreeTransformColours colours;
};

/** Where the stretch bar and the chip were drawn; empty when not drawn. */
struct StretchBarRects
{
    juce::Rectangle<float> stretchBarBounds, stretchBarStretchButton, stretchBarWarpButton, stretchBarDoneButton;
    juce::Rectangle<float> transformChipBounds, transformChipCloseButton;
};

/** True when the stretch mode must switch itself off: no note and fewer than two pitch points selected, or the
    stretch box shows on every selection.
*/
bool stretchModeEnds (int selectedNotes, int selectedPoints, bool stretchBoxOnSelect) noexcept;

/** Draws the stretch bar (stretch mode) or the Ctrl+T chip. */
StretchBarRects drawStretchBar (juce::Graphics& g, const StretchBarView& view);

/** The handle squares of the stretch box r: 0..7 clockwise from the top-left, then the centre when it has one. */
std::vector<juce::Rectangle<float>> stretchBoxHandleRects (juce::Rectangle<float> r, bool withCentre);
/** Draws the stretch box of the stretch mode: a dashed outline and its handle squares. */
void drawStretchBox (juce::Graphics& g, juce::Rectangle<float> r, bool withCentre, const FreeTransformColours& colours);

//==============================================================================
// The parts, for the tool's own bars and for tests

/** Pill kinds: plain, with a return-key sign (APPLY, DONE), with an "esc" mark (CANCEL). */
enum class TransformPillKind
{
    plain = 0,
    returnKey = 1,
    escape = 2
};

/** The text's width in the pill font, rounded up, + 20; + 13 for the return-key sign; + the width of "esc" in the
    mark's font, rounded up, + 4 for the escape mark.
*/
float transformPillWidth (const juce::String& text, TransformPillKind kind);

void drawTransformPill (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& text, bool selected,
                        juce::Colour pillColour, bool hovered, TransformPillKind kind);

/** A 1-pixel vertical line at x from 6 pixels below the bar's top to 6 above its bottom. */
void drawBarDivider (juce::Graphics& g, float x, juce::Rectangle<float> bar);

/** The bars' background: a notched panel with its shadow, gradient, sheen and outline. */
void drawTransformBarPanel (juce::Graphics& g, juce::Rectangle<float> r);

/** The mode bar's width: margins, the six pills, three gaps and the two snap switches. */
float freeTransformBarWidth();

/** The hint bar's height for a note area width: 0 when dismissed, 26 for one line, 44 for two. */
float freeTransformHintHeight (float noteAreaWidth, bool dismissed);

/** The hint under the mode bar. */
juce::String freeTransformHintText();

/** Where a bar of the size sits against the selection box (above it, else below it), inside the note area. */
juce::Point<float> placeTransformBar (float w, float h, juce::Rectangle<float> box, juce::Rectangle<float> area,
                                      bool quickActionBarShown);

} // namespace velmora::ui
