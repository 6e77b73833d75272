#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    A pop-up menu held as plain data: items with their result id, label, enabled and ticked state, separators,
    section headers and submenus. The roll builds its menus as this data first, so that what a menu offers can be
    read without showing it, then turns it into a juce::PopupMenu to show.
*/
struct RollMenuItem
{
    enum class Kind
    {
        item,
        separator,
        header,
        submenu
    };

    Kind kind = Kind::item;
    int id = 0;
    juce::String label;
    bool enabled = true;
    bool ticked = false;
    juce::Colour colour; ///< the label's colour; transparent: the menu's own
    std::vector<RollMenuItem> children; ///< the items of a submenu
};

class RollMenu
{
public:
    RollMenu& addItem (int id, const juce::String& label, bool enabled = true, bool ticked = false);
    RollMenu& addColouredItem (int id, const juce::String& label, juce::Colour colour, bool enabled = true,
                               bool ticked = false);
    RollMenu& addSeparator();
    RollMenu& addHeader (const juce::String& label);
    RollMenu& addSubMenu (const juce::String& label, const RollMenu& subMenu, bool enabled = true, bool ticked = false);

    const std::vector<RollMenuItem>& getItems() const noexcept { return items; }

    /** The item with this result id, searched through the submenus too; null when none. */
    const RollMenuItem* findItem (int id) const noexcept;

    /** The submenu whose label starts with prefix (at any depth); null when none. */
    const RollMenuItem* findSubMenu (const juce::String& prefix) const noexcept;

    /** The labels of the top-level entries, in order ("-" for a separator). */
    juce::StringArray topLevelLabels() const;

    /** The menu as JUCE shows it. */
    juce::PopupMenu toPopupMenu() const;

    /** The menu as plain data, read from a juce::PopupMenu: its items, separators, section headers and submenus
        (an item with a component of its own reads as an item with its text).
    */
    static RollMenu fromPopupMenu (const juce::PopupMenu& menu);

    /** Keeps this menu as the roll's last menu shown, for the window report. */
    void keepAsLastShown() const;

    /** Shows this menu as every roll menu opens: kept first as the last menu shown, then opened with these options;
        onResult gets the chosen result id (0 when the menu closed without a choice).
    */
    void show (const juce::PopupMenu::Options& options, std::function<void (int)> onResult) const;

    /** Shows a menu the roll built as a juce::PopupMenu (one with item components or actions of its own), kept
        first as the last menu shown, as the other overload does.
    */
    static void show (const juce::PopupMenu& menu, const juce::PopupMenu::Options& options,
                      std::function<void (int)> onResult);

    /** The last menu the roll showed, one line per item the keyboard reaches: the keys that reach it as
        dot-joined counts ("5": the fifth reachable item, Down pressed 5 times; "3.2": the second reachable item of
        the third one's submenu, which Right opens on its first), a space and its label. Empty before any is shown.
    */
    static const juce::StringArray& lastShownKeyPaths();

    /** Options that open a menu at a position of a component (in its own coordinates), as the roll's menus open. */
    static juce::PopupMenu::Options optionsAt (juce::Component& target, juce::Point<float> position);

    /** Options that open menu beside a position of a component, never under it: its left edge a few pixels right of
        the position, or, where it would not fit before the display's right edge, its right edge a few pixels left of
        it. A menu opened while a mouse button is still held (a press-and-hold) then has no item under the pointer
        for the button's release to pick.
    */
    static juce::PopupMenu::Options optionsBeside (juce::Component& target, juce::Point<float> position,
                                                   const juce::PopupMenu& menu);

private:
    std::vector<RollMenuItem> items;
};

} // namespace velmora::ui
