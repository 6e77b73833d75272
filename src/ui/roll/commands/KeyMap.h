#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <map>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** One key-bindable command of the roll: its current (or default) key. */
struct KeyBinding
{
    int command = 0;
    int key = 0; ///< lower-case character; 0 unbound
    int altKey = 0; ///< a second character (bindings without modifiers only); 0 none
    bool ignoreWithCtrl = false; ///< a binding without modifiers does not fire while Ctrl is held
    juce::String name;
    juce::String category; ///< "Tools", "Editing" or "View"
    int modifiers = 0; ///< Shift 1, Ctrl 2, Alt 4
    bool performLayer = false; ///< lives in the Perform tool's own key layer

    /** Whether the press is this binding's main or alternative key (KeyMap::matches; no check against other
        bindings).
    */
    bool matches (const juce::KeyPress& press) const noexcept;
};

/** The lower-case character a press stands for when a key is assigned or a modified binding is compared: the key
    code when it lies in 1..127, else the typed character.
*/
int keyPressCharacter (const juce::KeyPress& press) noexcept;

/** A mouse gesture that a modifier key switches on. */
struct ModifierMode
{
    int mode = 0; ///< 0 Highlight Select, 1 Add Pitch Points
    int modifier = 0; ///< 0 Ctrl, 1 Alt, 2 Shift, 3 raw Ctrl
    int defaultModifier = 0;
    juce::String name;
    juce::String hint;
};

/** The answer of KeyMap::checkKey. */
struct KeyCheck
{
    bool accepted = false;
    bool conflict = false;
    int conflictCommand = 35;
    juce::String conflictName; ///< the display name of the command that would lose the key
    juce::String message; ///< why the key was refused
};

/**
    The process-wide table of the roll's remappable shortcuts: for every key-bindable command its name,
    category, default and current key, and for the two modifier-switched mouse gestures their modifier.

    It checks a key before it is bound, binds it and clears what it displaces, formats shortcut texts,
    matches key presses and reads and writes the "shortcuts" and "modifiers" members of settings.json
    (through the serialiser it gives the settings object). Message thread only.
*/
class KeyMap
{
public:
    /** Command numbers; the id strings are commandIdName's. */
    enum Command : int
    {
        toolPencil = 0,
        toolPoint,
        toolPerform,
        toolSelect,
        toolCut,
        toolBrush,
        toolStamp,
        quickJoin,
        quickLFO,
        quickRamp,
        strum,
        chop,
        unison,
        tune,
        zoomToFit,
        cycleFollow,
        toggleOscilloscope,
        toggleReveal,
        toggleScanAB,
        toggleHelp,
        openLFODialog,
        holdErase,
        equation,
        repeatTimingAdjust,
        expressionTool,
        alignNoteOn,
        quickQuantize,
        quantizeDialog,
        groove,
        freeTransform,
        adjustTiming,
        deselectAll,
        duplicateAfter,
        duplicateBefore,
        performWheelAxis,
        noCommand ///< one past the last command: "no command"
    };

    enum class ModifierBinding
    {
        highlightSelect = 0,
        addPitchPoints = 1
    };

    /** Modifier bits as the bindings store them (the framework's flag values). */
    enum ModifierBits : int
    {
        shiftBit = 1,
        ctrlBit = 2,
        altBit = 4
    };

    /** A table with the defaults (as getKeyBindingMap builds it). */
    KeyMap();

    //==============================================================================
    // Building the table
    void setDefaultBinding (int command, int key, int altKey, bool ignoreWithCtrl, const juce::String& name,
                            const juce::String& category, int modifiers, bool performLayer);
    void addDefaultBindings();
    void addModifierModes();

    /** Empties the bindings, adds the defaults and every mode's default modifier again. */
    void resetToDefaults();

    //==============================================================================
    // Queries
    /** The current binding, or a shared empty one when the command has none. */
    const KeyBinding& bindingFor (int command) const noexcept;
    const KeyBinding& getAction (int command) const noexcept { return bindingFor (command); }

    bool isDefaultBinding (int command) const noexcept;
    bool isBound (int command) const noexcept;
    bool hasAltKey (int command) const noexcept;
    juce::String commandName (int command) const;

    /** "V/M", "Shift+Q", "Ctrl+Shift+T"; empty while unbound. */
    juce::String getShortcutText (int command) const;

    /** Like getShortcutText without the alt key. */
    juce::String getKeyText (int command) const;

    /** The command's alternate key as an upper-case letter; empty when the command has no binding or no alternate
        key.
    */
    juce::String keyLetter (int command) const;

    /** True when the gesture's modifier is still its default one, or there is no such gesture. */
    bool lacksModeHint (int mode) const noexcept;

    const ModifierMode& getModifierMode (int mode) const noexcept;
    bool isModeModifierDown (int mode, int heldModifiers) const noexcept;
    bool modeModifierClashes (int mode) const noexcept;

    /** Sets a gesture's modifier (0 Ctrl, 1 Alt, 2 Shift, 3 raw Ctrl; other values are ignored); it is saved with
        the "modifiers" member. A clash with the other gesture is allowed here: the shortcut editor reports it.
    */
    void setModifier (int mode, int modifier) noexcept;
    bool anyModeModifierClash() const noexcept;
    juce::String clashingModeName (int mode) const;

    /** The order the shortcut editor lists commands in (command 20 is never listed). */
    static const std::array<int, 34>& listingOrder() noexcept;

    //==============================================================================
    // Binding keys
    KeyCheck checkKey (int command, int character, int modifiers) const;
    void assignKey (int command, int character, int modifiers);
    void assignAltKey (int command, int character);
    void clearAltKey (int command);
    void unbind (int command);

    KeyCheck validateBinding (int command, int character, int modifiers) const
    {
        return checkKey (command, character, modifiers);
    }
    void setBinding (int command, int character, int modifiers) { assignKey (command, character, modifiers); }
    void setAltKey (int command, int character) { assignAltKey (command, character); }
    void removeAltKey (int command) { clearAltKey (command); }

    //==============================================================================
    // Matching key presses
    /** Whether the press is the binding's main or alternative key (no check against other bindings). */
    static bool matches (const KeyBinding& binding, const juce::KeyPress& press) noexcept;

    /** The command's binding matches, and a plain binding held with modifiers is not another command's. */
    bool isPressed (int command, const juce::KeyPress& press) const noexcept;

    /** isPressed while the table is enabled; nothing matches while it is disabled. */
    bool matches (int command, const juce::KeyPress& press) const noexcept;
    bool isCommandKey (int command, const juce::KeyPress& press) const noexcept { return matches (command, press); }

    void setEnabled (bool shouldBeEnabled) noexcept { enabled = shouldBeEnabled; }
    bool isEnabled() const noexcept { return enabled; }

    //==============================================================================
    // Settings
    void loadShortcuts (const juce::var& value);
    void loadModifiers (const juce::var& value);

    /** The "shortcuts" member: the bindings that differ from their defaults; void when none does. */
    juce::var saveShortcuts() const;

    /** The "modifiers" member: the modes whose modifier differs from its default; void when none does. */
    juce::var saveModifiers() const;

    /** Makes the settings object read and write this table: every settings object of the process (also one
        made later) loads it from settings.json and writes it back with each save.
    */
    void attachToSettings();

    //==============================================================================
    // Mouse modifiers, answered from the table
    /** True when the modifier of the binding's mode is down in mods. */
    static bool isModifierHeld (ModifierBinding binding, const juce::ModifierKeys& mods);

    /** The key name of a mode's modifier: "ctrl", "alt", "shift" or "rawctrl". */
    static juce::String getModifierName (ModifierBinding binding);

    /** The display name of a modifier value: "Ctrl" for 0 and 3, "Alt" for 1, "Shift" for 2, else "?". */
    static juce::String getModifierDisplayName (int modifier);

private:
    KeyBinding* findBinding (int command) noexcept;
    const KeyBinding* findBinding (int command) const noexcept;

    std::map<int, KeyBinding> bindings;
    std::map<int, KeyBinding> defaults;
    std::map<int, ModifierMode> modes;
    bool enabled = true;

    JUCE_DECLARE_NON_COPYABLE (KeyMap)
};

/** The process-wide table (made on first use, which also attaches it to the settings). */
KeyMap& getKeyBindingMap();

/** The command's key in settings.json ("unknown" for other numbers). */
juce::String commandIdName (int command);

/** "" for 0, "Space" for the space character, otherwise the upper-case character. */
juce::String keyLabel (int character);

/** "Ctrl+", "Alt+", "Shift+" in this order for the set bits. */
juce::String modifierPrefix (int modifiers);

} // namespace velmora::ui
