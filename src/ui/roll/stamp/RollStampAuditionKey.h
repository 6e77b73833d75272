#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::engine
{
class AppSettings;
} // namespace velmora::engine

namespace velmora::ui
{

/** The Stamp tool's audition key from the setting "stampAuditionKey" (its description, as the settings and the
    framework write them: "shift + space", "ctrl + k", "cursor left"). An empty setting, or one that names no key,
    gives Shift+Space.
*/
juce::KeyPress getStampAuditionKey (const AppSettings& settings);

/** The audition key as tips, hints and the Stamp panel name it: "Alt+" (on macOS "Opt+") and "Shift+" before the
    key ("Space", "F1".."F12", a printable character upper-cased, else the framework's name of the key). Ctrl is
    not shown.
*/
juce::String describeStampAuditionKey (const juce::KeyPress& key);

/** True when a key press is the audition key: equal modifiers (the mouse buttons left out) and equal key codes,
    or, both below 256, equal once lower-cased.
*/
bool isStampAuditionKey (const juce::KeyPress& pressed, const juce::KeyPress& auditionKey);

} // namespace velmora::ui
