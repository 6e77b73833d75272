#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The name shown for a visualiser mode: "Wave", "XY", "Groove", "Chord", "Cymatics" ("Wave" for any other). */
const char* oscilloscopeModeName (int mode);

/** "4 bars", "2 bars", "1 bar", "1/2 bar", "1 beat" for 0..4 (the index clamped first). */
const char* spinSyncDivisionName (int index);

/** The show/hide-controls icon: a dashed square outline, or a solid outline with a faint inside; p = the UI scale. */
void drawSquareIcon (juce::Graphics& g, juce::Rectangle<float> area, bool dashed, juce::Colour colour, float p);

/** The faint grid over the Wave view: quarter lines of the trace's full scale, the centre line and eight columns. */
void paintWaveGrid (juce::Graphics& g, juce::Rectangle<float> area);

/** Makes image the physical size of width x height for g (remaking it, cleared, when its size or format changed);
    returns the pixel scale p and whether the image was made anew.
*/
float prepareViewImage (juce::Graphics& g, juce::Image& image, int width, int height, juce::Image::PixelFormat format,
                        juce::Image::PixelFormat& rememberedFormat, bool& recreated);

/** Draws image (made at pixel scale p) so that it lands on the logical point (x, y). */
void drawViewImage (juce::Graphics& g, const juce::Image& image, float p, float x, float y);

} // namespace velmora::ui
