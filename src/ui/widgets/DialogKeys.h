#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** True for the key pressed with no Shift, Ctrl (Command) or Alt: the windows' Escape and Return answer only these,
    so a shortcut with a modifier passes on to the window below.
*/
bool isPlainKey (const juce::KeyPress& key, int keyCode);

} // namespace velmora::ui
