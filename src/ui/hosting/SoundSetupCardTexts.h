#pragma once

#include <juce_graphics/juce_graphics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui::soundsetup
{

/** The two bend tiles' texts: title, three lines, example synths. */
struct BendTileText
{
    const char* title;
    const char* lines[3];
    const char* examples;
};

inline constexpr BendTileText bendTiles[2] = {
    { "MPE",
      { "each note bends on its own", "pressure, slide, pan per note", "chords with different bends" },
      "Vital, Serum 2, Pigments, Surge XT" },
    { "Pitch Wheel",
      { "one bend for every note", "best for leads and bass", "works with any synth" },
      "Kontakt, Massive, Sylenth1 - any synth" },
};

/** The sizes of the card, before the UI scale. */
inline constexpr float cardWidth = 404.0f, innerWidth = 372.0f, margin = 16.0f;
inline constexpr float bendTileWidth = 182.0f, routeTileWidth = 124.0f;
inline constexpr float exampleWrap = 162.0f, adviceWrap = 358.0f;

/** The height a text takes wrapped to a width in a font (whole lines). */
float wrappedHeight (const juce::String& text, const juce::Font& font, float width);

/** The fonts of the card's texts. */
juce::Font exampleFont();
juce::Font adviceFont();
juce::Font instructionFont();

} // namespace velmora::ui::soundsetup
