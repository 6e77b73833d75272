#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::engine::spectral
{
class SpectralAnalyzer;
} // namespace velmora::engine::spectral

namespace velmora::ui
{

/**
    The drawing context of one paint of the scan panel and the small controls its rows are made of. Each control
    draws at the row cursor (x, y, width w), records where it drew through a rectangle slot the caller hands it,
    and moves the cursor down by its row step; none of them changes the model. Lengths are in units multiplied by
    the UI scale s. Message thread only.
*/
struct ScanPanelControls
{
    juce::Graphics& g;
    float s = 1.0f; ///< the UI scale
    juce::Colour accent;
    float x = 0.0f, y = 0.0f, w = 0.0f; ///< the row cursor

    // How far each kind of row moves the next one down (units)
    static constexpr float layerStep = 30.0f, sliderStep = 34.0f, toggleStep = 26.0f, rowStep = 24.0f,
                           headerStep = 18.0f;
};

/** Whether a rectangle a paint recorded (an empty one was not drawn) holds the point. */
inline bool scanPanelHit (const juce::Rectangle<float>& r, juce::Point<float> p) noexcept
{
    return ! r.isEmpty() && r.contains (p);
}

namespace ScanControlColours
{
/** The accent with its alpha replaced. */
juce::Colour withAlpha (juce::Colour c, float alpha) noexcept;
/** Each channel multiplied by 1 / (1 + a), alpha kept. */
juce::Colour darkened (juce::Colour c, float a) noexcept;
/** Each channel c mapped to 255 - (255 - c) / (1 + a), alpha kept. */
juce::Colour brightened (juce::Colour c, float a) noexcept;
} // namespace ScanControlColours

/** The larger of the current font's height and m units. */
float rowHeight (const ScanPanelControls& c, float m);

void drawSectionHeader (ScanPanelControls& c, const juce::String& text);
void drawExpanderRow (ScanPanelControls& c, const juce::String& title, bool expanded, bool changed,
                      const juce::String& summary, juce::Rectangle<float>* slot);
/** Pills laid out from the row's right end leftwards (the last pill first); slots may be shorter than the pills
    or hold null entries, which are skipped.
*/
void drawPillRow (ScanPanelControls& c, const juce::String& label, const juce::StringArray& pills, int selected,
                  const std::vector<juce::Rectangle<float>*>& slots);
void drawPillButton (ScanPanelControls& c, juce::Rectangle<float> r, const juce::String& text, bool active,
                     juce::Rectangle<float>* slot);
void drawStepperRow (ScanPanelControls& c, const juce::String& label, const juce::String& value, float chipWidth,
                     juce::Rectangle<float>* minusSlot, juce::Rectangle<float>* plusSlot);
void drawValueChipRow (ScanPanelControls& c, const juce::String& label, const juce::String& value, float chipWidth,
                       juce::Rectangle<float>* slot);
void drawToggleRow (ScanPanelControls& c, const juce::String& label, bool on, juce::Rectangle<float>* slot);
/** A switch with its top-left at p; returns its rectangle grown by 4 left and right and 3 up and down. */
juce::Rectangle<float> drawSwitch (ScanPanelControls& c, juce::Point<float> p, bool on);
void drawSliderRow (ScanPanelControls& c, const juce::String& label, float value, const juce::String& valueText,
                    juce::Rectangle<float>* slot);
/** A button at the cursor of the given height; records an empty rectangle when disabled. Returns the new x. */
float drawTextButton (ScanPanelControls& c, const juce::String& text, juce::Colour colour, bool enabled, float height,
                      juce::Rectangle<float>* slot);
/** A square button around the row's centre line y; x moves by u + 4. */
void drawSquareButton (ScanPanelControls& c, const juce::String& text, float u, float centreY, bool active,
                       juce::Rectangle<float>* slot);
void drawFooterButton (ScanPanelControls& c, juce::Rectangle<float> r, const juce::String& text, bool enabled,
                       bool accentStyle, juce::Rectangle<float>* slot);

/** The label of Fine-tune slider 0..7 ("Confidence needed" for slider 3 while the preset is polyphonic). */
juce::String fineTuneLabel (int index, bool polyphonic);
/** The value text of Fine-tune slider 0..7 at v. */
juce::String fineTuneValueText (int index, float v, bool polyphonic);
void drawFineTuneRow (ScanPanelControls& c, int index, float v, bool polyphonic, juce::Rectangle<float>* slot);

/** bar ":" beat with beats per bar max(1, 4 n / d), the beat to one decimal (6/8: beat 4.5 is "2:2.5"). */
juce::String formatBarBeat (double beat, int numerator, int denominator);

/** The layer's colour scale at t: its built gradient table when the custom gradient is on, else its map. */
juce::Colour colourAt (const velmora::engine::spectral::SpectralAnalyzer& analyser, float t);
/** The layer's loudness curve at t: its custom curve when on, else the curve of floor, knee and brightness. */
float curveAt (const velmora::engine::spectral::SpectralAnalyzer& analyser, float t);

} // namespace velmora::ui
