#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** One entry of a playlist pop-up menu: an item (id > 0), a separator (id 0, no sub-items) or a submenu
    (id 0 with sub-items).
*/
struct PlaylistMenuEntry
{
    int id = 0;
    juce::String label;
    bool enabled = true;
    bool ticked = false;
    juce::Colour swatch; ///< transparent = none
    std::vector<PlaylistMenuEntry> subItems;

    bool isSeparator() const noexcept { return id == 0 && subItems.empty() && label.isEmpty(); }
};

/** A playlist menu as data, so that its items can be checked without showing it. */
struct PlaylistMenuModel
{
    std::vector<PlaylistMenuEntry> entries;

    PlaylistMenuEntry& item (int id, const juce::String& label, bool enabled = true, bool ticked = false);
    void separator();

    /** The entry with the id, searched through the submenus; null when there is none. */
    const PlaylistMenuEntry* find (int id) const;

    /** The submenu with that label, or null. */
    const PlaylistMenuEntry* findSubMenu (const juce::String& label) const;

    juce::PopupMenu toPopupMenu() const;
};

/** The eight colours the clip menu offers, in their order (ids 201..208). */
struct PlaylistClipColour
{
    const char* name;
    juce::uint32 argb;
};
extern const PlaylistClipColour playlistClipPalette[8];

} // namespace velmora::ui
