#pragma once

#include <juce_core/juce_core.h>

#include <vector>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** A pop-up menu of the rack page as plain data: what the rack's actions offer, which the page turns into its own
    menu and whose picked id it hands back. Items keep their order; a submenu holds its own items. */
struct LoomworkMenu
{
    struct Item
    {
        enum class Kind
        {
            item,
            header,
            separator,
            submenu
        };

        Kind kind = Kind::item;
        int id = 0;
        juce::String text;
        bool enabled = true, ticked = false;
        std::vector<Item> items; ///< a submenu's items
    };

    std::vector<Item> items;

    void addHeader (const juce::String& text) { items.push_back ({ Item::Kind::header, 0, text, true, false, {} }); }
    void addSeparator() { items.push_back ({ Item::Kind::separator, 0, {}, true, false, {} }); }
    void addItem (int id, const juce::String& text, bool enabled = true, bool ticked = false)
    {
        items.push_back ({ Item::Kind::item, id, text, enabled, ticked, {} });
    }
    void addSubMenu (const juce::String& text, LoomworkMenu sub, bool enabled = true)
    {
        items.push_back ({ Item::Kind::submenu, 0, text, enabled, false, std::move (sub.items) });
    }

    /** The item with this id, searched through the submenus too; null when there is none. */
    const Item* find (int id) const { return find (items, id); }

    /** The submenu or header whose text starts with the given text, at the top level; null when there is none. */
    const Item* findTitled (const juce::String& start) const
    {
        for (const auto& item : items)
            if ((item.kind == Item::Kind::submenu || item.kind == Item::Kind::header) && item.text.startsWith (start))
                return &item;

        return nullptr;
    }

    bool isEmpty() const noexcept { return items.empty(); }

private:
    static const Item* find (const std::vector<Item>& list, int id)
    {
        for (const auto& item : list)
        {
            if (item.kind == Item::Kind::item && item.id == id)
                return &item;

            if (item.kind == Item::Kind::submenu)
                if (const auto* inner = find (item.items, id))
                    return inner;
        }

        return nullptr;
    }
};

} // namespace velmora::processor
