/*
 * Builds roll menus as a tree of plain items, searches that tree and converts it to and from
 * juce::PopupMenu, recursing once per submenu level. Both ways of showing a menu first flatten it
 * into keyboard paths, which replace one list shared by the whole process, and then open it
 * asynchronously. The option builders at the end only work out where on the screen a menu opens.
 */
#include "ui/roll/commands/RollMenuModel.h"

#include <algorithm>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Searches depth first in menu order, so the first of two items with the same id wins. A submenu's
// own id is not compared. The pointer leads into the menu's vector and dangles once the menu is
// changed or destroyed.
const RollMenuItem* findIn (const std::vector<RollMenuItem>& items, int id) noexcept
{
    for (const auto& item : items)
    {
        if (item.kind == RollMenuItem::Kind::item && item.id == id)
            return &item;

        if (item.kind == RollMenuItem::Kind::submenu)
            if (const auto* found = findIn (item.children, id))
                return found;
    }

    return nullptr;
}

const RollMenuItem* findSubIn (const std::vector<RollMenuItem>& items, const juce::String& prefix) noexcept
{
    for (const auto& item : items)
    {
        if (item.kind != RollMenuItem::Kind::submenu)
            continue;

        // The submenu itself is tested before its children, and its children before the next
        // sibling; the comparison is case-sensitive.
        if (item.label.startsWith (prefix))
            return &item;

        if (const auto* found = findSubIn (item.children, prefix))
            return found;
    }

    return nullptr;
}

juce::PopupMenu toPopup (const std::vector<RollMenuItem>& items)
{
    juce::PopupMenu menu;

    for (const auto& item : items)
    {
        switch (item.kind)
        {
            case RollMenuItem::Kind::item:
                // The test reads only the alpha, so a default juce::Colour leaves the label to the
                // look and feel.
                if (item.colour.isTransparent())
                    menu.addItem (item.id, item.label, item.enabled, item.ticked);
                else
                    menu.addColouredItem (item.id, item.label, item.colour, item.enabled, item.ticked);
                break;
            case RollMenuItem::Kind::separator:
                menu.addSeparator();
                break;
            case RollMenuItem::Kind::header:
                menu.addSectionHeader (item.label);
                break;
            case RollMenuItem::Kind::submenu:
                menu.addSubMenu (item.label, toPopup (item.children), item.enabled, nullptr, item.ticked);
                break;
        }
    }

    return menu;
}

// An item JUCE's menu window moves its highlight to with the arrow keys: an enabled item with an id, or an enabled
// submenu with items
bool rollMenuReachable (const RollMenuItem& item) noexcept
{
    if (! item.enabled)
        return false;

    // Separators and headers are enabled by default, so the test above lets them through and the
    // kind has to rule them out. Id 0 means no choice in JUCE, so an item with it is not counted.
    if (item.kind == RollMenuItem::Kind::item)
        return item.id != 0;

    return item.kind == RollMenuItem::Kind::submenu && ! item.children.empty();
}

void addRollMenuKeyPaths (const std::vector<RollMenuItem>& items, const juce::String& prefix, juce::StringArray& out)
{
    int reached = 0;

    for (const auto& item : items)
    {
        if (! rollMenuReachable (item))
            continue;

        // Counts only reachable entries, since Down skips the others. A header, Cut, a separator
        // and a submenu Edit holding a disabled Undo and an enabled Redo give "1 Cut", "2 Edit"
        // and "2.1 Redo".
        const auto path = prefix + juce::String (++reached);
        out.add (path + " " + item.label);

        if (item.kind == RollMenuItem::Kind::submenu)
            addRollMenuKeyPaths (item.children, path + ".", out);
    }
}

std::vector<RollMenuItem> itemsOf (const juce::PopupMenu& menu)
{
    std::vector<RollMenuItem> items;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& source = it.getItem();
        RollMenuItem item;
        item.id = source.itemID;
        item.label = source.text;
        item.enabled = source.isEnabled;
        item.ticked = source.isTicked;
        item.colour = source.colour;

        if (source.isSeparator)
            item.kind = RollMenuItem::Kind::separator;
        else if (source.isSectionHeader)
            item.kind = RollMenuItem::Kind::header;
        else if (source.subMenu != nullptr)
        {
            item.kind = RollMenuItem::Kind::submenu;
            item.children = itemsOf (*source.subMenu);
        }

        items.push_back (std::move (item));
    }

    return items;
}

// One list for all roll menus, built on first use. It has no lock, so it belongs to the message
// thread, where menus are shown.
juce::StringArray& lastShownRollMenuPaths()
{
    static juce::StringArray paths;
    return paths;
}
} // namespace

RollMenu& RollMenu::addItem (int id, const juce::String& label, bool enabled, bool ticked)
{
    RollMenuItem item;
    item.id = id;
    item.label = label;
    item.enabled = enabled;
    item.ticked = ticked;
    items.push_back (std::move (item));
    return *this;
}

RollMenu& RollMenu::addColouredItem (int id, const juce::String& label, juce::Colour colour, bool enabled, bool ticked)
{
    addItem (id, label, enabled, ticked);
    items.back().colour = colour;
    return *this;
}

RollMenu& RollMenu::addSeparator()
{
    RollMenuItem item;
    item.kind = RollMenuItem::Kind::separator;
    items.push_back (std::move (item));
    return *this;
}

RollMenu& RollMenu::addHeader (const juce::String& label)
{
    RollMenuItem item;
    item.kind = RollMenuItem::Kind::header;
    item.label = label;
    items.push_back (std::move (item));
    return *this;
}

RollMenu& RollMenu::addSubMenu (const juce::String& label, const RollMenu& subMenu, bool enabled, bool ticked)
{
    RollMenuItem item;
    item.kind = RollMenuItem::Kind::submenu;
    item.label = label;
    item.enabled = enabled;
    item.ticked = ticked;
    // Copies the items as they are now; entries added to subMenu afterwards do not appear here.
    item.children = subMenu.items;
    items.push_back (std::move (item));
    return *this;
}

const RollMenuItem* RollMenu::findItem (int id) const noexcept { return findIn (items, id); }

const RollMenuItem* RollMenu::findSubMenu (const juce::String& prefix) const noexcept
{
    return findSubIn (items, prefix);
}

juce::StringArray RollMenu::topLevelLabels() const
{
    juce::StringArray labels;

    for (const auto& item : items)
        labels.add (item.kind == RollMenuItem::Kind::separator ? juce::String ("-") : item.label);

    return labels;
}

juce::PopupMenu RollMenu::toPopupMenu() const { return toPopup (items); }

void RollMenu::keepAsLastShown() const
{
    auto& paths = lastShownRollMenuPaths();
    paths.clear();
    addRollMenuKeyPaths (items, {}, paths);
}

RollMenu RollMenu::fromPopupMenu (const juce::PopupMenu& menu)
{
    RollMenu data;
    data.items = itemsOf (menu);
    return data;
}

void RollMenu::show (const juce::PopupMenu::Options& options, std::function<void (int)> onResult) const
{
    // The menu opens asynchronously and this call returns at once, so whatever onResult captures
    // must live until the menu closes.
    keepAsLastShown();
    toPopupMenu().showMenuAsync (options, std::move (onResult));
}

void RollMenu::show (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options,
                     std::function<void (int)> onResult)
{
    fromPopupMenu (menu).keepAsLastShown();
    // Shows the caller's own menu, not the data read from it, because the data drops item
    // components and actions. The copy is there because showMenuAsync is not const.
    juce::PopupMenu (menu).showMenuAsync (options, std::move (onResult));
}

const juce::StringArray& RollMenu::lastShownKeyPaths() { return lastShownRollMenuPaths(); }

juce::PopupMenu::Options RollMenu::optionsAt (juce::Component& target, juce::Point<float> position)
{
    const auto screen = target.localPointToGlobal (position.roundToInt());
    // withTargetComponent also sets the target area to the component's bounds, so the one-pixel
    // area has to be set after it.
    return juce::PopupMenu::Options().withTargetComponent (&target).withTargetScreenArea ({ screen.x, screen.y, 1, 1 });
}

juce::PopupMenu::Options RollMenu::optionsBeside (juce::Component& target, juce::Point<float> position,
                                                  const juce::PopupMenu& menu)
{
    constexpr int gap = 4;
    const auto screen = target.localPointToGlobal (position.roundToInt());
    const auto options = juce::PopupMenu::Options().withTargetComponent (&target);

    // The menu's width as its window lays it out (in the default look, which a menu window without a look of its
    // own takes): its widest item between the window's borders
    auto& lookAndFeel = juce::LookAndFeel::getDefaultLookAndFeel();
    int width = 0;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        int itemWidth = 0, itemHeight = 0;
        const auto& item = it.getItem();
        lookAndFeel.getIdealPopupMenuItemSizeWithOptions (item.text, item.isSeparator, options.getStandardItemHeight(),
                                                          itemWidth, itemHeight, options);
        width = std::max (width, itemWidth);
    }

    // Allows for both borders and a gap on either side: a widest item of 180 with borders of 2
    // gives 180 + 4 + 8 = 192.
    width += 2 * lookAndFeel.getPopupMenuBorderSizeWithOptions (options) + 2 * gap;

    int x = screen.x + gap;

    // With a width of 192 and a position at 1000, x starts at 1004; on a display ending at 1200,
    // 1004 + 192 + 6 = 1202 does not fit, so x becomes 1000 - 4 - 192 = 804. When no display is
    // found the menu stays on the right.
    if (const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint (screen);
        display != nullptr && x + width + 6 > display->userArea.getRight())
        x = screen.x - gap - width;

    return options.withTargetScreenArea ({ x, screen.y, 1, 1 });
}

} // namespace velmora::ui
