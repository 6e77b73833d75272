/*
 * Turns a rack menu into a JUCE pop-up, with submenus built by recursion, and opens it without
 * blocking. Each showing first records its top-level texts in one static list, which therefore
 * already describes the menu while it is still open.
 */
#include "ui/editor/loomwork/LoomworkMenuPopup.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
void addItems (juce::PopupMenu& popup, const std::vector<LoomworkMenu::Item>& items)
{
    using Kind = LoomworkMenu::Item::Kind;

    for (const auto& item : items)
    {
        switch (item.kind)
        {
            case Kind::header:
                popup.addSectionHeader (item.text);
                break;
            case Kind::separator:
                popup.addSeparator();
                break;
            case Kind::item:
                popup.addItem (item.id, item.text, item.enabled, item.ticked);
                break;
            case Kind::submenu:
            {
                // Filled before it is added, because the parent menu takes its own copy.
                juce::PopupMenu sub;
                addItems (sub, item.items);
                popup.addSubMenu (item.text, sub, item.enabled);
                break;
            }
        }
    }
}

// The writable list behind the read-only accessor; it is created on first use and replaced by each
// showing.
juce::StringArray& lastShownTexts()
{
    static juce::StringArray texts;
    return texts;
}
} // namespace

const juce::StringArray& lastShownLoomworkMenu() { return lastShownTexts(); }

juce::PopupMenu toPopupMenu (const LoomworkMenu& menu)
{
    juce::PopupMenu popup;
    addItems (popup, menu.items);
    return popup;
}

void showLoomworkMenu (const LoomworkMenu& menu, juce::Rectangle<int> screenArea, std::function<void (int)> onResult)
{
    using Kind = LoomworkMenu::Item::Kind;
    auto& texts = lastShownTexts();
    texts.clear();

    // A disabled item "Mute" is recorded as "(off) Mute"; a disabled submenu gets no such mark.
    for (const auto& item : menu.items)
        texts.add (item.kind == Kind::header      ? "# " + item.text
                   : item.kind == Kind::separator ? juce::String ("-")
                   : item.kind == Kind::submenu
                       ? item.text + " >"
                       : (item.enabled ? juce::String() : juce::String ("(off) ")) + item.text);

    toPopupMenu (menu).showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea (screenArea),
                                      [onResult = std::move (onResult)] (int result)
                                      {
                                          // Also reached with 0 when the menu is dismissed, so a
                                          // caller that wants picks only must filter.
                                          if (onResult)
                                              onResult (result);
                                      });
}

juce::Rectangle<int> loomworkMouseArea()
{
    const auto mouse = juce::Desktop::getMousePosition();
    return { mouse.x, mouse.y, 1, 1 };
}

} // namespace velmora::ui
