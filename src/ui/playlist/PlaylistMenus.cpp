/*
 * Keeps a menu as a plain tree of entries that can be searched by id or label without opening it,
 * and turns that tree into a juce::PopupMenu on request. Searching and converting both call
 * themselves for nested entries.
 */
#include "ui/playlist/PlaylistMenus.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

const PlaylistClipColour playlistClipPalette[8] = {
    { "Blue", 0xff60a5fa },  { "Pink", 0xfff472b6 }, { "Amber", 0xfffbbf24 }, { "Violet", 0xffa78bfa },
    { "Green", 0xff34d399 }, { "Red", 0xfff87171 },  { "Cyan", 0xff22d3ee },  { "Orange", 0xfffb923c },
};

// The reference points into the vector, so it must be used before another entry is added, which
// may move the entries.
PlaylistMenuEntry& PlaylistMenuModel::item (int id, const juce::String& label, bool enabled, bool ticked)
{
    PlaylistMenuEntry entry;
    entry.id = id;
    entry.label = label;
    entry.enabled = enabled;
    entry.ticked = ticked;
    entries.push_back (std::move (entry));
    return entries.back();
}

void PlaylistMenuModel::separator() { entries.push_back ({}); }

namespace
{
const PlaylistMenuEntry* findIn (const std::vector<PlaylistMenuEntry>& entries, int id)
{
    for (const auto& entry : entries)
    {
        // Id 0 marks entries that can't be chosen, such as submenus, so a search for 0 finds
        // nothing.
        if (entry.id == id && id != 0)
            return &entry;

        if (const auto* inner = findIn (entry.subItems, id))
            return inner;
    }

    return nullptr;
}

void addTo (juce::PopupMenu& menu, const std::vector<PlaylistMenuEntry>& entries)
{
    for (const auto& entry : entries)
    {
        if (entry.isSeparator())
        {
            menu.addSeparator();
        }
        else if (entry.id == 0)
        {
            juce::PopupMenu sub;
            addTo (sub, entry.subItems);
            menu.addSubMenu (entry.label, sub, entry.enabled);
        }
        else
        {
            juce::PopupMenu::Item item (entry.label);
            item.itemID = entry.id;
            item.isEnabled = entry.enabled;
            item.isTicked = entry.ticked;

            // A transparent swatch means no colour was set, and the item keeps the menu's own.
            if (! entry.swatch.isTransparent())
                item.colour = entry.swatch;

            menu.addItem (std::move (item));
        }
    }
}
} // namespace

const PlaylistMenuEntry* PlaylistMenuModel::find (int id) const { return findIn (entries, id); }

const PlaylistMenuEntry* PlaylistMenuModel::findSubMenu (const juce::String& label) const
{
    // Looks only at the top level, unlike find, which goes into submenus.
    for (const auto& entry : entries)
        if (entry.id == 0 && ! entry.subItems.empty() && entry.label == label)
            return &entry;

    return nullptr;
}

juce::PopupMenu PlaylistMenuModel::toPopupMenu() const
{
    juce::PopupMenu menu;
    addTo (menu, entries);
    return menu;
}

} // namespace velmora::ui
