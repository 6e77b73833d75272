#pragma once

#include <juce_graphics/juce_graphics.h>

#include "engine/settings/Theme.h"
#include "model/notes/types/NoteData.h" // ColourStop

#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    What the Design modal's colour editor edits: the tab and scroll of the modal, the Custom Colors slot (0..13)
    and the theme colour kind or gradient stop it writes, and the H, S and B values of its sliders; with the table of
    the 14 slots (label, colour kind) and how a slot's colour is read from a theme.

    The modal's state holds it (the modal draws and routes the presses; the roll reads it). Message thread only.
*/
struct RollDesignColours
{
    static constexpr int numColourSlots = 14;

    /** What the colour editor edits besides a theme colour kind: the selected gradient stop. */
    static constexpr int editTargetStop = 100;

    /** The two slots that may hold a gradient: "Roll" (the roll's stops) and "Notes" (the note stops). */
    static constexpr int rollSlot = 0;
    static constexpr int notesSlot = 3;

    int tab = 0; ///< the modal's tab, 0 THEMES, 1 NOTES, 2 MORE, 3 GRID
    float scroll = 0.0f; ///< the content's scroll offset
    int designSlot = 0; ///< the Custom Colors slot being edited, 0..13
    int designColourId = -1; ///< -1 nothing, the theme colour kind being edited, or editTargetStop
    int designStopIndex = 0; ///< the gradient stop being edited
    float designHue = 0.0f, designSaturation = 0.0f, designBrightness = 0.0f; ///< the H, S and B sliders, 0..1 each

    //==============================================================================
    /** Makes the slot (limited to 0..13) the edited one and loads its colour into H, S and B: a slot other than
        Roll and Notes edits its colour kind; Roll and Notes edit their kind while they hold one colour, else the
        selected stop (0 when none was chosen, at most the last).
    */
    void selectSlot (int slot, const Theme& theme);

    /** Loads the edited slot's colour again after the theme changed; while nothing is edited nothing starts. */
    void reload (const Theme& theme);

    /** Sets H, S and B from a colour: B the largest channel over 255, S (largest - smallest) / largest (0 for
        black), H the colour's hue (0 for a grey).
    */
    void setFromColour (juce::Colour colour) noexcept;

    /** The colour H, S and B make, opaque. */
    juce::Colour getSliderColour() const noexcept;

    /** Clamps to 0..3; a different tab scrolls to the top and ends the colour edit. False when unchanged. */
    bool switchTab (int newTab) noexcept;

    //==============================================================================
    /** The label of a slot ("Roll" ... "Nav"), empty outside 0..13. */
    static juce::String slotLabel (int slot);

    /** The theme colour kind a slot edits; -1 outside 0..13. */
    static int slotKind (int slot) noexcept;

    /** The colour a theme shows for a colour kind: its stored colour, or what it derives when it has none (the
        shaded background for the lanes, the header for the alternate ruler, the background for the toolbar,
        0xFF080D18 for the navigation bar, the built-in button and top bar colours).
    */
    static juce::Colour slotColour (const Theme& theme, int kind);

    /** A slot's colour stops on a theme: the roll's stops (or its background and bottom colour) for Roll, the note
        gradient for Notes, one stop of the slot's colour otherwise.
    */
    static std::vector<ColourStop> slotStops (const Theme& theme, int slot);
};

} // namespace velmora::ui
