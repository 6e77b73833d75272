#include "ui/widgets/DialogKeys.h"

namespace velmora::ui
{

bool isPlainKey (const juce::KeyPress& key, int keyCode)
{
    const auto mods = key.getModifiers();
    return key.getKeyCode() == keyCode && ! mods.isShiftDown() && ! mods.isCtrlDown() && ! mods.isCommandDown()
           && ! mods.isAltDown();
}

} // namespace velmora::ui
