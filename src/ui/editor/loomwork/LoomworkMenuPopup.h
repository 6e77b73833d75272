#pragma once

#include "processor/rack/page/LoomworkMenu.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The pop-up menu that shows a rack menu: headers, separators, items with their ids, ticks and enabled states, and
    submenus, in the menu's order. */
juce::PopupMenu toPopupMenu (const LoomworkMenu& menu);

/** Shows a rack menu below a screen area; the picked id (0: dismissed) goes to the callback, asynchronously. */
void showLoomworkMenu (const LoomworkMenu& menu, juce::Rectangle<int> screenArea, std::function<void (int)> onResult);

/** The screen area of the mouse (one pixel), where a menu asked for by a keyboard-less hook opens. */
juce::Rectangle<int> loomworkMouseArea();

/** The top-level texts of the last rack menu shown, in its order: an item as its text ("(off) " in front when it is
    greyed), a header as "# " and its text, a submenu as its text and " >", a separator as "-". Message thread. */
const juce::StringArray& lastShownLoomworkMenu();

} // namespace velmora::ui
