#pragma once

#include "engine/extensions/FieldFormat.h"
#include "engine/settings/ThemeManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The colours the tool panel's own controls draw with: the fixed dark palette, and the theme's accent. */
namespace fieldpalette
{
inline juce::Colour ink() { return juce::Colour (engine::extensions::panelcolour::ink); }
inline juce::Colour muted() { return juce::Colour (engine::extensions::panelcolour::muted); }
inline juce::Colour faint() { return juce::Colour (engine::extensions::panelcolour::faint); }
inline juce::Colour edge() { return juce::Colour (engine::extensions::panelcolour::edge); }
inline juce::Colour line() { return juce::Colour (engine::extensions::panelcolour::line); }
inline juce::Colour well() { return juce::Colour (engine::extensions::panelcolour::well); }
inline juce::Colour accent() { return juce::Colour (getThemeManager().getAccentColour()); }

/** A number a control description gives under key: its numeric reading, or fallback when the key is missing. */
inline double describedNumber (const juce::var& description, const char* key, double fallback)
{
    const auto* object = description.getDynamicObject();
    return object != nullptr && object->hasProperty (key) ? (double) object->getProperty (key) : fallback;
}

/** Whether a description holds key (a function value counts as absent). */
inline bool describes (const juce::var& description, const char* key)
{
    const auto* object = description.getDynamicObject();
    return object != nullptr && object->hasProperty (key) && ! object->getProperty (key).isMethod();
}
} // namespace fieldpalette

} // namespace velmora::ui
