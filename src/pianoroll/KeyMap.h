#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    The remappable key bindings of the roll. For now it answers only the two mouse-modifier
    bindings: "highlightSelect" (default Ctrl) and "addPitchPoints" (default Alt), read from
    the "modifiers" object of the settings ("alt" uses Alt, "shift" uses Shift, anything else Ctrl).
*/
class KeyMap
{
public:
    enum class ModifierBinding
    {
        highlightSelect = 0,
        addPitchPoints = 1
    };

    /** True when the key bound to the binding is down in mods. */
    static bool isModifierHeld (ModifierBinding binding, const juce::ModifierKeys& mods);

    /** The key name stored for a binding ("ctrl", "alt" or "shift"; the default when none is stored). */
    static juce::String getModifierName (ModifierBinding binding);
};
