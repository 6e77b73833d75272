#pragma once

#include "engine/instruments/sampler/KitPlayer.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace velmora::ui
{
using velmora::engine::KitPlayer;

/** The pop-up menus of one kit pad that are not knobs: its note, bends, root and key range, colour
    and filter type, and what each result changes. Every result that changes a field re-clamps the
    pad's play range and publishes the pads. A pad index outside 0..15 changes nothing.
*/
namespace KitPadMenus
{
constexpr int learnItemId = 1;

juce::PopupMenu buildNoteMenu (const KitPlayer& kit, int pad);
/** True for "Learn: play a key" (the caller starts the learn); sets the note for ids from 100. */
bool applyNoteChoice (KitPlayer& kit, int pad, int result);

juce::PopupMenu buildBendMenu (const KitPlayer& kit, int pad);
void applyBendChoice (KitPlayer& kit, int pad, int result);

juce::PopupMenu buildRootMenu (const KitPlayer& kit, int pad);
/** Returns the status line to show ("Root: …" or the no-pitch message), or an empty text. */
juce::String applyRootChoice (KitPlayer& kit, int pad, int result);

/** "Detect the pitch": sets the root from the pad's sound and switches it to play across keys. */
juce::String detectPadRoot (KitPlayer& kit, int pad);

juce::PopupMenu buildColourMenu (const KitPlayer& kit, int pad);
void applyColourChoice (KitPlayer& kit, int pad, int result);

juce::PopupMenu buildFilterTypeMenu (const KitPlayer& kit, int pad);
void applyFilterTypeChoice (KitPlayer& kit, int pad, int result);

/** The filter type's name ("LP 12" … "Comb -"), "?" for any other value. */
juce::String filterTypeName (int type);
} // namespace KitPadMenus

} // namespace velmora::ui
