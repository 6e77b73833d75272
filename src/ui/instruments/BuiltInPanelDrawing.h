#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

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

} // namespace velmora::ui
