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
                juce::PopupMenu sub;
                addItems (sub, item.items);
                popup.addSubMenu (item.text, sub, item.enabled);
                break;
            }
        }
    }
}
} // namespace

juce::PopupMenu toPopupMenu (const LoomworkMenu& menu)
{
    juce::PopupMenu popup;
    addItems (popup, menu.items);
    return popup;
}

void showLoomworkMenu (const LoomworkMenu& menu, juce::Rectangle<int> screenArea, std::function<void (int)> onResult)
{
    toPopupMenu (menu).showMenuAsync (juce::PopupMenu::Options().withTargetScreenArea (screenArea),
                                      [onResult = std::move (onResult)] (int result)
                                      {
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
