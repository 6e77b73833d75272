#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** True for the key pressed with no Shift, Ctrl (Command) or Alt: the windows' Escape and Return answer only these,
    so a shortcut with a modifier passes on to the window below.
*/
bool isPlainKey (const juce::KeyPress& key, int keyCode);

/** A plain Escape runs onCancel and a plain Return runs onApply (when set); true for either key, false for others. */
bool cancelOrApplyKey (const juce::KeyPress& key, const std::function<void()>& onCancel,
                       const std::function<void()>& onApply);

} // namespace velmora::ui
