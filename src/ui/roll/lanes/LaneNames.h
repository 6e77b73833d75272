#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/UiNamespace.h"

namespace velmora::processor
{
class RollHost;
} // namespace velmora::processor

namespace velmora::ui
{

struct RollContext;
class RollMenu;

/**
    The names, value units and colours of the expression panel's note lanes (0 velocity, 1 pressure, 2 slide,
    3 pan), and the units section that their tab menus and the CC lane menu share.
*/
namespace LaneNames
{
/** Colour slots of the setting "themeExprColour" (and of resolveUiColour). */
enum ColourSlot
{
    pitchBendSlot = 1,
    pressureSlot = 2,
    slideSlot = 3,
    panSlot = 4,
    velocitySlot = 5
};

/** "Velocity", "Pressure", "Slide" or "Pan"; empty for any other lane. */
juce::String defaultName (int lane);

/** The processor's custom name of the lane, else its default name. */
juce::String displayName (int lane, const RollHost* host);

/** How the lane goes out in the processor's output mode: " (AT)" / " (Poly AT)", " (CC74)", " (CC10)" in
    single-channel output, " (Z)", " (Y)", " (X)" in MPE output (also without a processor); none for velocity.
*/
juce::String outputSuffix (int lane, const RollHost* host);

/** A note-lane tab's label: its display name and output suffix. */
juce::String tabLabel (int lane, const RollHost* host);

/** The colour slot of a note-lane tab: {5, 2, 3, 4} for tabs 0..3 (the tab clamped to 0..3). */
int colourSlotOfTab (int tab) noexcept;

/** The default colour of a slot (1..5); 0 for any other. */
juce::uint32 defaultColour (int slot) noexcept;

/** The current theme's colour of a slot, else its default. */
juce::Colour laneColour (int slot);

//==============================================================================
/** Menu ids of the units section. */
enum UnitsItem
{
    showPercentItem = 9001,
    showValuesItem = 9002,
    typeHintItem = 9003,
    renameItem = 9004,
    resetNameItem = 9005,
    colourItem = 9006,
    resetColourItem = 9007,
    bendColourItem = 9008,
    resetBendColourItem = 9009
};

/** What the units section shows ticked and enabled. */
struct UnitsState
{
    bool showValues = false; ///< the setting "exprShowValues"
    bool hasCustomName = false; ///< the processor names the lane of the tab
    bool hasColourOverride = false; ///< the theme overrides the tab's colour slot
    bool hasBendColourOverride = false; ///< the theme overrides slot 1
    /** The panel shows a note lane (tab 0..3). Names and colours belong to the note lanes, so while a CC lane shows
        (its own menu names and colours it above the section) their items are disabled.
    */
    bool noteLane = true;
};

/** The units section's state for a tab (clamped to 0..3) from the settings, the theme and the processor. */
UnitsState currentUnitsState (int tab, const RollHost* host);

/** Appends the units section to a menu. */
void appendLaneUnitsItems (RollMenu& menu, const UnitsState& state);
void appendLaneUnitsItems (juce::PopupMenu& menu, const UnitsState& state);

/** Acts on a units-section result for the panel's tab (4 = a CC lane, where names and colours do nothing).
    True when the id belongs to the section (also when the tab makes it do nothing); false for other ids.
    pointer is where a colour picker points, in menuTarget's coordinates (the component the picker opens over).
*/
bool handleLaneUnitsResult (const RollContext& ctx, juce::Component& menuTarget, int id, int exprTab,
                            juce::Point<int> pointer);

/** Sets (or with 0 removes) the current theme's override of a slot, alpha forced opaque; saves when asked. */
void setThemeLaneColour (int slot, juce::uint32 argb, bool saveNow);

/** The rename prompt's message for a lane. */
juce::String renameMessage (int lane);

/** What a confirmed rename stores: the trimmed text, or empty (clears the name) when it is blank or equals
    the default name.
*/
juce::String nameToStore (int lane, const juce::String& typed);
} // namespace LaneNames

} // namespace velmora::ui
