#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The row painters of the roll's painted panels (the Camera Settings panel, the User Preferences window): the
    checkbox, the slider's track with its knob, and the three rows a panel lays out top to bottom with them.

    Each row painter draws at the running y and moves it down by its own height. In measure-only mode nothing is
    drawn but y advances exactly as when drawing and the hit rectangles are still reported, so a panel can size
    itself before it draws. Lengths are logical: the editor's transform applies the UI scale.
*/
namespace canvaspanel
{
/** How a checked box shows its tick: a stroked check path or the U+2713 glyph. */
enum class TickMark
{
    path,
    glyph
};

/** The checkbox: the accent when on, 0xFF334155 when off, a faint outline, and the tick when on. */
void drawPanelCheckbox (juce::Graphics& g, juce::Rectangle<float> box, bool on, juce::Colour accent, float corner,
                        float s, TickMark tick);

/** A soft black shadow of the given alpha behind a rounded shape, moved down by offsetY, fading over radius. */
void drawPanelSoftShadow (juce::Graphics& g, juce::Rectangle<float> area, float cornerRadius, int alpha, float radius,
                          float offsetY);

/** The slider's bar across track (the knob range: x from track left, height 2 x knob radius), its filled part up
    to the fraction (0..1) and the knob there.
*/
void drawPanelSliderTrack (juce::Graphics& g, juce::Rectangle<float> track, float fraction, juce::Colour accent,
                           float s);

/** The values the row painters share with the panel that runs them. */
struct PanelRows
{
    PanelRows (juce::Graphics& graphics, bool measuring, float left, float contentWidth, float top, float scale,
               juce::Colour accentColour);

    juce::Graphics& g;
    bool measureOnly = false;
    float x = 0.0f, width = 0.0f, y = 0.0f, s = 1.0f;
    juce::Colour accent;

    juce::Font titleFont, rowFont, valueFont, smallFont;
    float lineHeight = 0, lineGap = 0, gapAfterLine = 0, rowHeight = 0, boxSize = 0, boxCorner = 0, boxGap = 0,
          subLabelGap = 0, subLabelHeight = 0, knobRadius = 0;

    /** A section title in the accent colour; a line that is not the first is preceded by the line gap. */
    float drawPanelTextLine (const juce::String& text, bool first);

    /** A checkbox with its label, then the sub-label under it; rowArea receives the row's hit rectangle. */
    float drawPanelToggleRow (const juce::String& label, const juce::String& subLabel, bool on,
                              juce::Rectangle<float>& rowArea);

    /** The label with its value text, the track with its knob, then the two end labels. trackArea receives the
        press area (from 2 s above the bar's box to 2 s below it), knobRange the span the knob's centre moves over.
    */
    float drawPanelSliderRow (const juce::String& label, float value, const juce::String& valueText,
                              const juce::String& leftEnd, const juce::String& rightEnd,
                              juce::Rectangle<float>& trackArea, juce::Rectangle<float>& knobRange);
};
} // namespace canvaspanel

} // namespace velmora::ui
