/*
 * Keeps the table that links command numbers to keys, and answers from it which command a key
 * press means, what text a shortcut shows and whether a new key may be taken. A key change is
 * meant to pass checkKey first, which only reports, and then assignKey or assignAltKey, which take
 * the key away from other commands without asking. Presses go through matches and isPressed, which
 * compare lower-case characters and three modifier bits. A second copy of the table, filled once
 * in the constructor, decides what counts as changed, so the settings receive only differences and
 * a load starts by restoring the defaults.
 */
#include "ui/roll/commands/KeyMap.h"

#include "engine/settings/AppSettings.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Indexed by command number, so the order must follow KeyMap::Command exactly. The strings are
// also the property names in the saved settings: renaming one makes bindings stored under the old
// name go unread.
const char* const commandIds[] = { "toolPencil",
                                   "toolPoint",
                                   "toolPerform",
                                   "toolSelect",
                                   "toolCut",
                                   "toolBrush",
                                   "toolStamp",
                                   "quickJoin",
                                   "quickLFO",
                                   "quickRamp",
                                   "strum",
                                   "chop",
                                   "unison",
                                   "tune",
                                   "zoomToFit",
                                   "cycleFollow",
                                   "toggleOscilloscope",
                                   "toggleReveal",
                                   "toggleScanAB",
                                   "toggleHelp",
                                   "openLFODialog",
                                   "holdErase",
                                   "equation",
                                   "repeatTimingAdjust",
                                   "expressionTool",
                                   "alignNoteOn",
                                   "quickQuantize",
                                   "quantizeDialog",
                                   "groove",
                                   "freeTransform",
                                   "adjustTiming",
                                   "deselectAll",
                                   "duplicateAfter",
                                   "duplicateBefore",
                                   "performWheelAxis" };

const char* const modeIds[] = { "highlightSelect", "addPitchPoints" };

// Zero and negative values pass through unchanged, so 0 keeps its meaning of "no key" and only
// real characters reach the conversion.
int lowerCase (int c) noexcept
{
    return c > 0 ? (int) juce::CharacterFunctions::toLowerCase ((juce::juce_wchar) c) : c;
}

int upperCase (int c) noexcept
{
    return c > 0 ? (int) juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) c) : c;
}

/** The press's character as a modified binding compares it: the key code when it lies in 1..127, else the
    typed character, lower-cased.
*/
int modifiedPressCharacter (const juce::KeyPress& press) noexcept
{
    // With Ctrl held the typed character can be a control code instead of the letter, so the key
    // code is preferred. A letter's key code may be upper case, hence the lower-casing: 'T' (84)
    // becomes 't' (116).
    const int code = press.getKeyCode();
    return lowerCase (code >= 1 && code <= 127 ? code : (int) press.getTextCharacter());
}

// The low three bits are Shift 1, Ctrl 2 and Alt 4, the same values as KeyMap::ModifierBits. The
// mask drops the mouse-button flags, which would otherwise spoil the exact comparisons with stored
// modifiers.
int pressModifiers (const juce::KeyPress& press) noexcept { return press.getModifiers().getRawFlags() & 7; }

/** The first character of a string value, lower-cased; 0 when empty. */
int firstCharacter (const juce::var& value)
{
    const auto text = value.toString();
    return text.isEmpty() ? 0 : lowerCase ((int) text[0]);
}

/** A "mods" value as a number, or nothing when it is not a finite number. */
bool readModifierNumber (const juce::var& value, int& out)
{
    if (value.isInt() || value.isInt64() || value.isBool())
    {
        // Only the three modifier bits survive, so a stored 10 reads as 2 (Ctrl). Every result
        // lies in 0..7.
        out = (int) ((juce::int64) value & 7);
        return true;
    }

    if (value.isDouble())
    {
        const double d = (double) value;

        // Converting a double that does not fit an int is undefined behaviour, so infinities, NaN
        // and very large values are rejected before the cast. A fraction is cut off: 3.7 reads as
        // 3, Ctrl+Shift.
        if (! std::isfinite (d) || std::abs (d) > 1.0e9)
            return false;

        out = ((int) d) & 7;
        return true;
    }

    return false;
}
} // namespace

//==============================================================================
juce::String commandIdName (int command)
{
    // noCommand is one past the last id, so this test keeps the index inside the array.
    if (command < 0 || command >= KeyMap::noCommand)
        return "unknown";

    return commandIds[command];
}

juce::String keyLabel (int character)
{
    if (character == 0)
        return {};

    if (character == ' ')
        return "Space";

    return juce::String::charToString ((juce::juce_wchar) upperCase (character));
}

juce::String modifierPrefix (int modifiers)
{
    juce::String text;

    // The order of the tests sets the order of the text, not the bit values: Ctrl and Shift
    // together (3) give "Ctrl+Shift+".
    if ((modifiers & KeyMap::ctrlBit) != 0)
        text << "Ctrl+";

    if ((modifiers & KeyMap::altBit) != 0)
        text << "Alt+";

    if ((modifiers & KeyMap::shiftBit) != 0)
        text << "Shift+";

    return text;
}

KeyMap& getKeyBindingMap()
{
    static KeyMap map;
    // A second static makes the attachment happen once, after the map is fully built. A KeyMap
    // constructed elsewhere is not attached, because the constructor leaves that step out.
    static const bool attached = (map.attachToSettings(), true);
    juce::ignoreUnused (attached);
    return map;
}

//==============================================================================
KeyMap::KeyMap()
{
    addDefaultBindings();
    addModifierModes();
    // Taken once, while the bindings are still untouched. resetToDefaults rebuilds the bindings
    // but not this copy, so a later setDefaultBinding call changes the current key and not what
    // isDefaultBinding compares with.
    defaults = bindings;
}

void KeyMap::setDefaultBinding (int command, int key, int altKey, bool ignoreWithCtrl, const juce::String& name,
                                const juce::String& category, int modifiers, bool performLayer)
{
    // Replaces an existing entry for the command or adds a new one. Keys must be given in lower
    // case, since presses are lower-cased before they are compared.
    bindings[command] = { command, key, altKey, ignoreWithCtrl, name, category, modifiers & 7, performLayer };
}

void KeyMap::addDefaultBindings()
{
    const juce::String tools ("Tools"), editing ("Editing"), view ("View");

    // A key of 0 leaves a command listed but unbound, as for Perform. openLFODialog gets no entry
    // at all, so lookups for it find nothing. The same letter may appear several times as long as
    // the modifiers or the layer differ: 'q' is Quantize with the last settings, and with Shift it
    // is the Quantize dialog.
    setDefaultBinding (toolPencil, 'v', 'm', false, "Pencil", tools, 0, false);
    setDefaultBinding (toolPoint, 'p', 0, true, "Point", tools, 0, false);
    setDefaultBinding (toolPerform, 0, 0, true, "Perform", tools, 0, false);
    setDefaultBinding (toolSelect, 'e', 'h', false, "Select", tools, 0, false);
    setDefaultBinding (toolCut, 'c', 0, true, "Cut", tools, 0, false);
    setDefaultBinding (toolBrush, 'b', 0, false, "Brush", tools, 0, false);
    setDefaultBinding (toolStamp, 's', 0, true, "Stamp", tools, 0, false);
    setDefaultBinding (quickJoin, 'j', 0, true, "Join", editing, 0, false);
    setDefaultBinding (quickLFO, 'l', 0, true, "LFO", editing, 0, false);
    setDefaultBinding (quickRamp, 'r', 0, true, "Quick Ramp", editing, 0, false);
    setDefaultBinding (strum, 'g', 0, true, "Strum", editing, 0, false);
    setDefaultBinding (chop, 'k', 0, true, "Chop", editing, 0, false);
    setDefaultBinding (unison, 'u', 0, true, "Unison", editing, 0, false);
    setDefaultBinding (tune, 't', 0, true, "Tune", editing, 0, false);
    setDefaultBinding (equation, 'y', 0, true, "Equation", editing, 0, false);
    setDefaultBinding (zoomToFit, 'z', 0, true, "Zoom to Fit", view, 0, false);
    setDefaultBinding (cycleFollow, 'f', 0, false, "Cycle Follow", view, 0, false);
    setDefaultBinding (toggleOscilloscope, 'o', 0, true, "Visualizer", view, 0, false);
    setDefaultBinding (toggleReveal, 'w', 0, true, "Reveal Mode", view, 0, false);
    setDefaultBinding (toggleScanAB, '`', 0, true, "Scan Layer A/B", view, 0, false);
    setDefaultBinding (toggleHelp, '/', '?', false, "Help", view, 0, false);
    setDefaultBinding (holdErase, 'x', 0, true, "Hold to Erase", editing, 0, false);
    setDefaultBinding (repeatTimingAdjust, 0, 0, true, "Repeat Timing Adjust", editing, 0, false);
    setDefaultBinding (expressionTool, 'd', 0, true, "Expression", editing, 0, false);
    setDefaultBinding (alignNoteOn, 'n', 0, true, "Align Note-On", editing, 0, false);
    setDefaultBinding (quickQuantize, 'q', 0, true, "Quantize (last settings)", editing, 0, false);
    setDefaultBinding (quantizeDialog, 'q', 0, false, "Quantize...", editing, shiftBit, false);
    setDefaultBinding (groove, 'g', 0, false, "Groove...", editing, shiftBit, false);
    setDefaultBinding (freeTransform, 't', 0, false, "Stretch / Warp", editing, ctrlBit, false);
    setDefaultBinding (adjustTiming, 't', 0, false, "Adjust Timing...", editing, ctrlBit | shiftBit, false);
    setDefaultBinding (deselectAll, 'd', 0, false, "Deselect All", editing, ctrlBit, false);
    setDefaultBinding (duplicateAfter, 'b', 0, false, "Duplicate After", editing, ctrlBit, false);
    setDefaultBinding (duplicateBefore, 'b', 0, false, "Duplicate Before", editing, ctrlBit | shiftBit, false);
    // Shares 'w' with Reveal Mode. The two do not displace each other, because checkKey and the
    // assign methods compare only bindings with the same performLayer value.
    setDefaultBinding (performWheelAxis, 'w', 0, true, "Perform: Wheel Axis", tools, 0, true);
}

void KeyMap::addModifierModes()
{
    // The first three numbers are mode, current modifier and default modifier. The last two must
    // start out equal, or saveModifiers would write an untouched mode.
    modes[0] = { 0, 0, 0, "Highlight Select", "Click+drag to box-select notes" };
    modes[1] = { 1, 1, 1, "Add Pitch Points", "Click on note to place pitch point" };
}

void KeyMap::resetToDefaults()
{
    // Destroys the entries, so a pointer or reference obtained earlier from findBinding or
    // bindingFor dangles after a reset, and therefore also after a settings load.
    bindings.clear();
    addDefaultBindings();
    addModifierModes();
}

//==============================================================================
KeyBinding* KeyMap::findBinding (int command) noexcept
{
    const auto found = bindings.find (command);
    return found != bindings.end() ? &found->second : nullptr;
}

const KeyBinding* KeyMap::findBinding (int command) const noexcept
{
    const auto found = bindings.find (command);
    return found != bindings.end() ? &found->second : nullptr;
}

const KeyBinding& KeyMap::bindingFor (int command) const noexcept
{
    // One shared object stands in for a missing command, so callers can read fields without a null
    // test; its key of 0 reads as unbound.
    static const KeyBinding empty;
    const auto* binding = findBinding (command);
    return binding != nullptr ? *binding : empty;
}

bool KeyMap::isDefaultBinding (int command) const noexcept
{
    const auto* binding = findBinding (command);
    const auto found = defaults.find (command);

    // A command without an entry counts as unchanged, which leaves nothing to save for it.
    if (binding == nullptr || found == defaults.end())
        return true;

    const auto& original = found->second;
    // Only the fields that the assign methods and loadShortcuts can change are compared; name,
    // category and the two flags are fixed by the defaults.
    return binding->key == original.key && binding->altKey == original.altKey
           && binding->modifiers == original.modifiers;
}

bool KeyMap::isBound (int command) const noexcept
{
    const auto* binding = findBinding (command);
    return binding != nullptr && binding->key != 0;
}

bool KeyMap::hasAltKey (int command) const noexcept
{
    const auto* binding = findBinding (command);
    return binding != nullptr && binding->altKey != 0;
}

juce::String KeyMap::commandName (int command) const
{
    const auto* binding = findBinding (command);
    return binding != nullptr ? binding->name : juce::String();
}

juce::String KeyMap::getKeyText (int command) const
{
    const auto& binding = bindingFor (command);

    if (binding.key == 0)
        return {};

    return modifierPrefix (binding.modifiers) + keyLabel (binding.key);
}

juce::String KeyMap::getShortcutText (int command) const
{
    const auto& binding = bindingFor (command);

    if (binding.key == 0)
        return {};

    // The alternative key is left out here because matches ignores it once a binding has
    // modifiers. Without modifiers both keys show, as in "V/M".
    if (binding.modifiers != 0)
        return modifierPrefix (binding.modifiers) + keyLabel (binding.key);

    auto text = keyLabel (binding.key);

    if (binding.altKey != 0)
        text << "/" << keyLabel (binding.altKey);

    return text;
}

juce::String KeyMap::keyLetter (int command) const
{
    const auto* binding = findBinding (command);

    if (binding == nullptr || binding->altKey == 0)
        return {};

    return juce::String::charToString ((juce::juce_wchar) binding->altKey).toUpperCase();
}

bool KeyMap::lacksModeHint (int mode) const noexcept
{
    const auto found = modes.find (mode);
    // An unknown mode answers true, the same as a mode still on its default.
    return found == modes.end() || found->second.modifier == found->second.defaultModifier;
}

const ModifierMode& KeyMap::getModifierMode (int mode) const noexcept
{
    static const ModifierMode empty;
    const auto found = modes.find (mode);
    return found != modes.end() ? found->second : empty;
}

bool KeyMap::isModeModifierDown (int mode, int heldModifiers) const noexcept
{
    const auto found = modes.find (mode);

    if (found == modes.end())
        return false;

    // Values 0 and 3 both end in the default branch and test Ctrl. Only the one bit is tested, so
    // other modifiers held at the same time do not stop the gesture.
    switch (found->second.modifier)
    {
        case 1:
            return (heldModifiers & altBit) != 0;
        case 2:
            return (heldModifiers & shiftBit) != 0;
        default:
            return (heldModifiers & ctrlBit) != 0;
    }
}

void KeyMap::setModifier (int mode, int modifier) noexcept
{
    const auto found = modes.find (mode);

    // The range check protects the name lookups in saveModifiers and getModifierName, which use
    // this number as an array index.
    if (found != modes.end() && modifier >= 0 && modifier <= 3)
        found->second.modifier = modifier;
}

bool KeyMap::modeModifierClashes (int mode) const noexcept { return clashingModeName (mode).isNotEmpty(); }

bool KeyMap::anyModeModifierClash() const noexcept
{
    for (const auto& entry : modes)
        if (modeModifierClashes (entry.first))
            return true;

    return false;
}

juce::String KeyMap::clashingModeName (int mode) const
{
    const auto found = modes.find (mode);

    if (found == modes.end())
        return {};

    for (const auto& entry : modes)
        if (entry.first != mode && entry.second.modifier == found->second.modifier)
            return entry.second.name;

    return {};
}

const std::array<int, 34>& KeyMap::listingOrder() noexcept
{
    // Holds every command from 0 to 34 except 20, which makes 34 entries. 22 and 23 are placed
    // right after 13, so the list is not in numeric order. A new command needs both its number
    // here and a larger array size.
    static const std::array<int, 34> order { 0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 22, 23, 14,
                                             15, 16, 17, 18, 19, 21, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33, 34 };
    return order;
}

//==============================================================================
KeyCheck KeyMap::checkKey (int command, int character, int modifiers) const
{
    KeyCheck result;
    // Normalised the same way as in assignKey, so the key that is checked is the key that would be
    // stored.
    const int c = lowerCase (character);
    const int m = modifiers & 7;
    const bool ctrl = (m & ctrlBit) != 0, alt = (m & altBit) != 0;

    // This and the digit test below ignore the modifiers, so Ctrl+Space and Shift+1 are refused as
    // well.
    if (c == 0 || c == '\t' || c == '\n' || c == '\r' || c == ' ')
    {
        result.message = "Space, Tab and Enter are fixed";
        return result;
    }

    if (c >= '0' && c <= '9')
    {
        result.message = "Number keys are the channel / layer keys";
        return result;
    }

    // Shift is not looked at, so Ctrl+Shift+Z is refused along with Ctrl+Z. With Alt also held,
    // the next test gives the refusal and its own message.
    if (ctrl && ! alt && juce::String ("zxcvasyq").containsChar ((juce::juce_wchar) c))
    {
        result.message = "Ctrl+Z / X / C / V / A / S / Y / Q are fixed";
        return result;
    }

    if (ctrl && alt)
    {
        result.message = "Ctrl+Alt+key is kept for extension shortcuts";
        return result;
    }

    if (m == (ctrlBit | shiftBit) && juce::String ("rva").containsChar ((juce::juce_wchar) c))
    {
        result.message = "Ctrl+Shift+R / V / A are fixed";
        return result;
    }

    if (m == ctrlBit)
    {
        // These windows open with Ctrl plus the tool's current plain key, so the reserved set
        // moves with the table. While Strum is on 'g', Ctrl+G is refused; once Strum moves to 'h',
        // Ctrl+H is refused instead.
        for (const int tool : { quickRamp, strum, chop, tune, quickJoin, quickLFO })
        {
            const auto* binding = findBinding (tool);

            if (binding != nullptr && binding->modifiers == 0 && binding->key == c)
            {
                result.message = "Ctrl+" + keyLabel (c) + " opens the " + binding->name + " window";
                return result;
            }
        }
    }

    // From here on the key is allowed. A conflict does not withdraw that: accepted and conflict
    // can both be true, and the caller decides whether to go on and displace the other command.
    result.accepted = true;
    const auto* own = findBinding (command);
    const bool layer = own != nullptr && own->performLayer;

    for (const auto& [number, other] : bindings)
    {
        if (number == command || other.performLayer != layer || number == noCommand)
            continue;

        const bool sameKey = other.modifiers == m && other.key == c;
        // Alternative keys exist only without modifiers, so they can clash only with a plain key.
        // Asking for plain 'm' reports Pencil, whose alternative it is, while Shift+M does not.
        const bool sameAlt = m == 0 && other.modifiers == 0 && other.altKey == c;

        if (sameKey || sameAlt)
        {
            result.conflict = true;
            result.conflictCommand = number;
            result.conflictName = other.name;
            // Reports the first clash in ascending command order.
            break;
        }
    }

    return result;
}

void KeyMap::assignKey (int command, int character, int modifiers)
{
    auto* target = findBinding (command);

    // A command without an entry is ignored; assigning never creates one. The reserved keys are
    // not tested here either, so checkKey has to come first.
    if (target == nullptr)
        return;

    const int c = lowerCase (character);
    const int m = modifiers & 7;

    for (auto& [number, other] : bindings)
    {
        // Skipping the target lets it take its own present key again, and skipping the other layer
        // keeps a Perform key from clearing a normal one.
        if (number == command || other.performLayer != target->performLayer)
            continue;

        // Main and alternative key are cleared separately. Giving 'v' to Point takes it from
        // Pencil, which still answers to 'm'.
        if (other.modifiers == m && other.key == c)
            other.key = 0;

        if (m == 0 && other.altKey == c)
            other.altKey = 0;
    }

    target->key = c;
    target->modifiers = m;

    // A binding with modifiers has no alternative key, since matches would never look at it.
    if (m != 0)
        target->altKey = 0;
}

void KeyMap::assignAltKey (int command, int character)
{
    auto* target = findBinding (command);

    if (target == nullptr)
        return;

    const int c = lowerCase (character);

    for (auto& [number, other] : bindings)
    {
        if (number == command || other.performLayer != target->performLayer)
            continue;

        // An alternative key is pressed without modifiers, so only plain main keys compete with
        // it. Taking 'q' unbinds Quantize with the last settings but leaves Shift+Q alone.
        if (other.modifiers == 0 && other.key == c)
            other.key = 0;

        if (other.altKey == c)
            other.altKey = 0;
    }

    target->altKey = c;
}

void KeyMap::clearAltKey (int command)
{
    if (auto* binding = findBinding (command))
        binding->altKey = 0;
}

void KeyMap::unbind (int command)
{
    if (auto* binding = findBinding (command))
    {
        binding->key = 0;
        binding->altKey = 0;
        // Modifiers go back to 0 too, so a later alternative key is matched as a plain one and not
        // ignored.
        binding->modifiers = 0;
    }
}

//==============================================================================
bool KeyMap::matches (const KeyBinding& binding, const juce::KeyPress& press) noexcept
{
    const int held = pressModifiers (press);

    // The held modifiers must be exactly the stored ones: a Ctrl+T binding does not fire on
    // Ctrl+Shift+T. The key test comes first because 0 means unbound and must not match a press
    // without a character.
    if (binding.modifiers != 0)
        return binding.key != 0 && held == binding.modifiers && modifiedPressCharacter (press) == binding.key;

    // Only plain bindings consult this flag; those with modifiers have already returned.
    if (binding.ignoreWithCtrl && (held & ctrlBit) != 0)
        return false;

    // Plain bindings compare what was typed, and Shift or Alt does not block them. That lets '?'
    // work as Help's alternative on layouts where it needs Shift, but it also means Shift+Q
    // matches a plain 'q', which isPressed sorts out.
    const int typed = lowerCase ((int) press.getTextCharacter());

    if (typed == 0)
        return false;

    return (binding.key != 0 && typed == binding.key) || (binding.altKey != 0 && typed == binding.altKey);
}

bool KeyBinding::matches (const juce::KeyPress& press) const noexcept { return KeyMap::matches (*this, press); }

int keyPressCharacter (const juce::KeyPress& press) noexcept { return modifiedPressCharacter (press); }

bool KeyMap::isPressed (int command, const juce::KeyPress& press) const noexcept
{
    const auto* binding = findBinding (command);

    if (binding == nullptr || ! matches (*binding, press))
        return false;

    const int held = pressModifiers (press);

    // A more specific binding wins over a plain one. Shift+Q types 'Q' and so matches the plain
    // 'q', but because the Quantize dialog holds Shift+Q, the plain command reports false. If no
    // command owned Shift+Q, the plain one would still fire.
    if (binding->modifiers == 0 && held != 0)
    {
        const int c = modifiedPressCharacter (press);

        for (const auto& [number, other] : bindings)
            if (number != command && other.modifiers == held && other.key != 0 && other.key == c)
                return false;
    }

    return true;
}

bool KeyMap::matches (int command, const juce::KeyPress& press) const noexcept
{
    return enabled && isPressed (command, press);
}

//==============================================================================
void KeyMap::loadShortcuts (const juce::var& value)
{
    auto* object = value.getDynamicObject();

    if (object == nullptr || value.isArray())
        return;

    // Walks the table and not the stored object, so unknown names in the settings are ignored and
    // no new commands appear. Nothing is displaced here: two stored entries with the same key both
    // keep it.
    for (auto& [number, binding] : bindings)
    {
        const auto entry = object->getProperty (commandIdName (number));

        if (entry.isVoid() || entry.getDynamicObject() == nullptr || entry.isArray())
            continue;

        const auto keyValue = entry.getProperty ("key", juce::var());
        const auto modsValue = entry.getProperty ("mods", juce::var());
        const auto altValue = entry.getProperty ("alt", juce::var());

        // A member of the wrong type makes the whole entry unreadable: the binding stays as it is.
        int modifiers = 0;

        if ((! keyValue.isVoid() && ! keyValue.isString()) || (! altValue.isVoid() && ! altValue.isString())
            || (! modsValue.isVoid() && ! readModifierNumber (modsValue, modifiers)))
            continue;

        // An empty or absent "key" gives 0 and unbinds the main key, which is how saveShortcuts
        // stores an unbound command. An absent "mods" means no modifiers.
        binding.key = firstCharacter (keyValue);
        binding.modifiers = modifiers;

        if (! altValue.isVoid())
            binding.altKey = firstCharacter (altValue);
    }
}

void KeyMap::loadModifiers (const juce::var& value)
{
    auto* object = value.getDynamicObject();

    if (object == nullptr || value.isArray())
        return;

    for (auto& [number, mode] : modes)
    {
        // modeIds has two entries, so any other mode number would read past its end.
        if (number < 0 || number > 1)
            continue;

        const auto entry = object->getProperty (modeIds[number]);

        if (! entry.isString())
            continue;

        const auto name = entry.toString();
        // A string that matches none of the names falls back to 0, Ctrl, while a value that is not
        // a string leaves the mode's modifier as it was.
        mode.modifier = name == "alt" ? 1 : name == "shift" ? 2 : name == "rawctrl" ? 3 : 0;
    }
}

juce::var KeyMap::saveShortcuts() const
{
    auto* object = new juce::DynamicObject();
    // The var takes a counted reference at once, so the raw pointer stays valid for the loop and
    // the object is freed if the void result is returned.
    juce::var result (object);

    for (const auto& [number, binding] : bindings)
    {
        if (isDefaultBinding (number))
            continue;

        auto* entry = new juce::DynamicObject();
        // "key" is written even when it is empty, so that an unbound command is told apart from
        // one at its default. Strum moved to 'h' is stored as "key": "h" with no other member.
        entry->setProperty ("key", binding.key != 0 ? juce::String::charToString ((juce::juce_wchar) binding.key)
                                                    : juce::String());

        if (binding.altKey != 0)
            entry->setProperty ("alt", juce::String::charToString ((juce::juce_wchar) binding.altKey));

        if (binding.modifiers != 0)
            entry->setProperty ("mods", binding.modifiers);

        object->setProperty (commandIdName (number), juce::var (entry));
    }

    // Void instead of an empty object tells the caller that nothing differs from the defaults.
    return object->getProperties().isEmpty() ? juce::var() : result;
}

juce::var KeyMap::saveModifiers() const
{
    auto* object = new juce::DynamicObject();
    juce::var result (object);
    const char* const names[] = { "ctrl", "alt", "shift", "rawctrl" };

    for (const auto& [number, mode] : modes)
        if (number >= 0 && number <= 1 && mode.modifier != mode.defaultModifier)
            object->setProperty (modeIds[number], names[juce::jlimit (0, 3, mode.modifier)]);

    return object->getProperties().isEmpty() ? juce::var() : result;
}

void KeyMap::attachToSettings()
{
    AppSettings::KeyMapSerialiser serialiser;

    // The file holds only what differs from the defaults, so a load starts again from them.
    serialiser.load = [this] (const juce::var& shortcuts, const juce::var& modifiers)
    {
        resetToDefaults();
        loadShortcuts (shortcuts);
        loadModifiers (modifiers);
    };
    serialiser.saveShortcuts = [this] { return saveShortcuts(); };
    serialiser.saveModifiers = [this] { return saveModifiers(); };

    AppSettings::setProcessKeyMapSerialiser (std::move (serialiser));
}

//==============================================================================
juce::String KeyMap::getModifierName (ModifierBinding binding)
{
    const char* const names[] = { "ctrl", "alt", "shift", "rawctrl" };
    const auto& mode = getKeyBindingMap().getModifierMode ((int) binding);
    // A mode without an entry yields the empty mode, whose modifier 0 gives "ctrl".
    return names[juce::jlimit (0, 3, mode.modifier)];
}

juce::String KeyMap::getModifierDisplayName (int modifier)
{
    switch (modifier)
    {
        case 0:
        case 3:
            return "Ctrl";
        case 1:
            return "Alt";
        case 2:
            return "Shift";
        default:
            return "?";
    }
}

bool KeyMap::isModifierHeld (ModifierBinding binding, const juce::ModifierKeys& mods)
{
    // During a drag the raw flags also carry mouse-button bits; the mask leaves just the three
    // modifier bits that the table works with.
    return getKeyBindingMap().isModeModifierDown ((int) binding, mods.getRawFlags() & 7);
}

} // namespace velmora::ui
