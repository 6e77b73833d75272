/*
 * Each query reads the key name from the settings again, then tests that key in the caller's
 * modifier state.
 */
#include "KeyMap.h"

#include "app/AppSettings.h"

juce::String KeyMap::getModifierName (ModifierBinding binding)
{
    const bool highlight = binding == ModifierBinding::highlightSelect;
    const juce::var modifiers = getAppSettings().getValue ("modifiers");
    // A missing object or entry ends as an empty string; lower-casing lets "Shift" match "shift".
    const juce::String stored =
        modifiers.getProperty (highlight ? "highlightSelect" : "addPitchPoints", juce::var()).toString().toLowerCase();

    if (stored.isEmpty())
        return highlight ? "ctrl" : "alt";

    // Unknown names pass through: a stored "cmd" is returned as is, and isModifierHeld then tests
    // Ctrl.
    return stored;
}

bool KeyMap::isModifierHeld (ModifierBinding binding, const juce::ModifierKeys& mods)
{
    const auto name = getModifierName (binding);

    if (name == "alt")
        return mods.isAltDown();

    if (name == "shift")
        return mods.isShiftDown();

    return mods.isCtrlDown();
}
