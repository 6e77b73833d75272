#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/*  Drawing that the four built-in instrument panels share. */

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The number of engine tabs (synth, sampler, SoundFont loader, kit) and the strip's size in canvas units. */
constexpr int engineTabCount = 4;
constexpr float engineTabWidth = 72.0f, engineTabHeight = 24.0f;

/** The titles of the built-in instruments, by tab: "Velmora Synth", "Velmora Sampler", "Velmora SF Loader",
    "Velmora Kit" (an index outside 0..3 is clamped).
*/
juce::String builtInInstrumentTitle (int tab);

/** A shared UI font for drawing in a panel's own logical canvas. The font makers give heights in logical units
    and the editor applies the UI scale once as its transform, so the heights a panel names are canvas units
    already: the font comes back unchanged.
*/
juce::Font uiScaledFont (const juce::Font& font);

/** Draws the row of four engine tabs (SYNTH, SAMPLER, SF LOADER, KIT), 72 x 24 each, from (x, y); `activeTab`
    outside 0..3 draws them all inactive. With `outBounds` the four tab rectangles are written to it.
*/
void drawEngineTabStrip (juce::Graphics& g, float x, float y, int activeTab, const juce::Font& font,
                         juce::Rectangle<float>* outBounds = nullptr);

/** The header's settings gear button: a rounded square (brighter while hovered), its outline and the cog icon. */
void drawBuiltInGearButton (juce::Graphics& g, juce::Rectangle<float> r, bool hovered);

//==============================================================================
/** How a panel's fixed logical canvas sits in its component: scaled by the smaller of the width and height
    ratios, centred horizontally and pinned to the top. The pointer maps back by (p - offset) / max (scale, 0.001),
    so a component squeezed to nothing still maps to finite canvas points.
*/
struct PanelCanvasMapping
{
    float scale = 1.0f, offsetX = 0.0f, offsetY = 0.0f;

    /** The mapping of a canvasWidth x canvasHeight canvas into a component of the given size. */
    static PanelCanvasMapping fit (float componentWidth, float componentHeight, float canvasWidth,
                                   float canvasHeight) noexcept;

    /** Canvas to component, for Graphics::addTransform. */
    juce::AffineTransform toComponent() const noexcept;

    /** The canvas point of a component position. */
    juce::Point<float> toCanvas (juce::Point<float> componentPosition) const noexcept;
};

//==============================================================================
/** The look of a rotary knob of the built-in panels. The synth's knobs are larger than the sampler's, the
    SoundFont loader's and the kit's; each panel passes its own record.
*/
struct PanelKnobStyle
{
    float centreBelowTop; ///< the knob's centre lies this far below the top the panel names
    float bodyDiameter;
    float gradientReach; ///< the body's vertical gradient runs from centre - reach to centre + reach
    float trackRadius, trackStroke;
    float pointerInner, pointerOuter, pointerStroke;
    juce::Rectangle<float> captionBox; ///< relative to the centre; its origin is cut to whole units
    float idleArcAlpha; ///< the value arc's alpha when the knob is not highlighted
    juce::uint32 labelColour;
    float valueFontHeight, labelFontHeight;
    bool labelSemiBold;

    /** The synth panel's knob: 39-unit body, track radius 22.5, caption box 72 x 14 at 27 below the centre. */
    static PanelKnobStyle synth() noexcept;

    /** The sampler's, SoundFont loader's and kit's knob: 32-unit body, track radius 18.5. */
    static PanelKnobStyle compact() noexcept;
};

/** One knob as a panel draws it now. */
struct PanelKnobFace
{
    float pos = 0.0f; ///< 0..1; below 0 no value arc and the pointer at the start; above 1 counts as 1
    juce::Colour accent;
    bool highlighted = false;
    bool centred = false; ///< the value arc runs from the top (the sweep's middle) to the value
    juce::String label, valueText; ///< the caption: valueText in the accent when highlighted, else label
    juce::String captionOverride; ///< when not empty, drawn instead of the caption in captionOverrideColour
    juce::Colour captionOverrideColour;
};

/** The knob sweep's start angle (clockwise from twelve o'clock) and its length: 270 degrees, open at the bottom. */
constexpr float knobStartAngle = juce::MathConstants<float>::pi * 1.25f;
constexpr float knobSweepAngle = juce::MathConstants<float>::pi * 1.5f;

/** The angle a knob points at for a position (see PanelKnobFace::pos). */
float knobValueAngle (float pos) noexcept;

/** Draws a knob centred at `centre`: body, track, value arc, then `decorate` (rings and handles that a panel adds,
    given the value angle), the pointer and the caption.
*/
void drawPanelKnob (juce::Graphics& g, const PanelKnobStyle& style, juce::Point<float> centre,
                    const PanelKnobFace& face, const std::function<void (float valueAngle)>& decorate = {});

} // namespace velmora::ui
