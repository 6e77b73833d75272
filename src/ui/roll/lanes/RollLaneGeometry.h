#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::model
{
struct NoteData;
} // namespace velmora::model

namespace velmora::ui
{

class RollSelection;
class RollViewport;

/**
    Where lane values sit in the expression panel under the roll, and the rectangles of the panels
    around it. Plain functions of their arguments: painters and hit tests share them, so a value drawn
    at a height is the value a press at that height reads.

    A lane value v (0..1) lies on an axis that runs from -0.1 at the body's bottom edge to 1.0 at its
    top edge, so 0 sits one eleventh of the body's height above the bottom. Velocity stems use 1..127
    over the full height instead.
*/
namespace rolllanes
{
/** Height of the ruler strip between the panel's header row and its body, in pixels. */
constexpr float rulerHeight = 18.0f;

/** The y of lane value v in body b (values outside the axis stay on its edges). */
float laneValueToY (double v, juce::Rectangle<float> b) noexcept;

/** The lane value at y in body b, 0..1; below the zero line reads 0. A body without height reads 0. */
double laneYToValue (float y, juce::Rectangle<float> b) noexcept;

/** The height in pixels of a lane value difference. */
float laneValueSpanToPixels (double span, juce::Rectangle<float> b) noexcept;

/** The lane value difference of a vertical drag of pixels; 0 for a body without height. */
double pixelsToLaneValueSpan (float pixels, juce::Rectangle<float> b) noexcept;

/** The MIDI value 1..127 at y over the full height of body b; a body without height reads 1. */
int laneYToMidiValue (float y, juce::Rectangle<float> b) noexcept;

/** The y of velocity v (1 at the bottom edge, 127 at the top edge); v is not clamped. */
float velocityToY (double v, juce::Rectangle<float> b) noexcept;

//==============================================================================
/** The ruler strip under the header row of the panel, the note area's bottom being the header's top. */
juce::Rectangle<float> laneRulerBounds (juce::Rectangle<float> noteArea, float keyWidth, float rollWidth,
                                        float headerHeight) noexcept;

/** The panel's body: under the ruler strip, bodyHeight high, from the keys to the roll's right edge. */
juce::Rectangle<float> lanePanelBodyBounds (juce::Rectangle<float> noteArea, float keyWidth, float rollWidth,
                                            float headerHeight, float bodyHeight) noexcept;

/** The colour-picker panel: 420s wide, at most 500s high, centred and moved by the drag offset, then
    kept 4 px inside the roll.
*/
juce::Rectangle<float> getColourPickerBounds (float rollWidth, float rollHeight, float uiScale,
                                              juce::Point<float> dragOffset) noexcept;

/** The bottom playback-mode panel: 280 wide, centred; 100 high when open, else 22. */
juce::Rectangle<float> getModePanelBounds (float rollWidth, float rollHeight, bool open) noexcept;

//==============================================================================
/** The parts of one lane grid line from xl to xr that leaves room for a value label ending at
    labelRight: a plain part, and a part left of the label that fades in from the left.
*/
struct GridLineParts
{
    bool hasPlain = false;
    float plainFrom = 0.0f, plainTo = 0.0f;
    bool hasFade = false;
    float fadeFrom = 0.0f, fadeTo = 0.0f;
};

GridLineParts laneGridLineParts (float xl, float xr, float labelRight, float uiScale) noexcept;

/** The right edge of a lane's before-start part, relative to x, or 0 when there is none: only a
    rectangle that starts at the roll's left edge and a note area right of it have one.
*/
float laneBeforeStartWidth (float x, float beatZeroX, float noteAreaLeft) noexcept;

//==============================================================================
/** What the velocity stem hit tests read of the roll. */
struct StemQuery
{
    const std::vector<NoteData>* notes = nullptr;
    const RollSelection* selection = nullptr;
    const RollViewport* viewport = nullptr;
    juce::Rectangle<float> body;
    float keyWidth = 0.0f;
    float rollWidth = 0.0f;
    bool panelOpen = false;
    bool releaseVelocity = false; ///< stems show release velocity
};

/** The top of a note's stem under the query's sub-tab. */
float stemTopY (const StemQuery& q, const NoteData& note) noexcept;

/** The note whose stem lies within 10 px of x (selected notes only while some are selected), or -1. */
int velocityStemAtX (const StemQuery& q, float x);

/** The note whose stem top lies near (x, y) in the body, selected notes first, or -1. */
int velocityStemAt (const StemQuery& q, float x, float y);
} // namespace rolllanes

} // namespace velmora::ui
