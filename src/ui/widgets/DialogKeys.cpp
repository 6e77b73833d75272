/*
 * Matches a key by its code and the absence of modifiers, then turns a plain Escape or Return into
 * the caller's callback.
 */
#include "ui/widgets/DialogKeys.h"

namespace velmora::ui
{

bool isPlainKey (const juce::KeyPress& key, int keyCode)
{
    const auto mods = key.getModifiers();
    return key.getKeyCode() == keyCode && ! mods.isShiftDown() && ! mods.isCtrlDown() && ! mods.isCommandDown()
           && ! mods.isAltDown();
}

bool cancelOrApplyKey (const juce::KeyPress& key, const std::function<void()>& onCancel,
                       const std::function<void()>& onApply)
{
    if (isPlainKey (key, juce::KeyPress::escapeKey))
    {
        // An unset callback still counts as handled, so the key goes no further.
        if (onCancel)
            onCancel();
        return true;
    }
    if (isPlainKey (key, juce::KeyPress::returnKey))
    {
        if (onApply)
            onApply();
        return true;
    }
    return false;
}

} // namespace velmora::ui
