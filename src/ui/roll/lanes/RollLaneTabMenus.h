#pragma once

#include "model/notes/types/CCAutomationLane.h"
#include "ui/roll/commands/RollMenuModel.h"
#include "ui/roll/lanes/LaneNames.h"

#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::processor
{
class RollHost;
} // namespace velmora::processor

namespace velmora::ui
{

class RollExpressionPanel;

/**
    What the lane tabs' menus reach besides the context: the component they open over (positions are in its
    coordinates; a choice is acted on only while it exists), the expression panel whose tab and CC lane they act
    on, and the roll's owner's rack macros: their names (none when null) and the lane that turns the macro at an
    index. The parts must outlive a menu shown with them.
*/
struct RollLaneTabMenuParts
{
    juce::Component& menuTarget;
    const RollExpressionPanel& exprPanel;
    std::function<juce::StringArray()> getRackMacroNames;
    std::function<void (int)> onRackMacroChosen;
};

/**
    The right-click menus of the expression panel's lane tabs: the pressure tab's (how pressure goes out in
    single-channel output, a shortcut to a channel-pressure lane), the other note-lane tabs' (the units section
    alone), a CC lane tab's (learn, target, channel, colour, axis labels, units, delete) and the target menu that
    the "+" tab and "Change CC Number..." open.

    Each menu is built as a RollMenu and handled by a function taking its result id, so what a menu offers and
    what a choice does can be checked without showing it. Lane settings changed here are not undo steps; each
    choice that changes the lanes publishes them once. They edit the context's document and open over the parts'
    menu target. Message thread only.
*/
struct RollLaneTabMenus
{
    //==============================================================================
    // Pressure tab
    enum PressureItem
    {
        polyAftertouchItem = 1,
        channelAftertouchItem = 2,
        mpeInfoItem = 3,
        addChannelPressureLaneItem = 4
    };

    struct PressureState
    {
        bool singleChannel = false; ///< the processor's output plays on one channel (pitch-wheel output)
        bool polyAftertouch = true; ///< in that output, pressure goes out as polyphonic aftertouch
    };

    static RollMenu buildPressureTabMenu (const PressureState& pressure, const LaneNames::UnitsState& units);

    /** A result of the pressure tab's menu; pointer (the menu target's coordinates) is where a colour picker points. */
    static void handlePressureTabResult (const RollContext& ctx, const RollLaneTabMenuParts& parts, int id,
                                         juce::Point<int> pointer);

    /** Opens the pressure tab's menu at a screen position; nothing without a processor. */
    static void showPressureTabMenu (const RollContext& ctx, const RollLaneTabMenuParts& parts,
                                     juce::Point<int> screenPos);

    //==============================================================================
    // Velocity, slide and pan tabs
    static RollMenu buildLaneTabMenu (const LaneNames::UnitsState& units);

    /** Opens the menu of the velocity, slide and pan tabs at a screen position. */
    static void showLaneTabMenu (const RollContext& ctx, const RollLaneTabMenuParts& parts, juce::Point<int> screenPos);

    //==============================================================================
    // CC lane tab
    enum CcLaneItem
    {
        changeTargetItem = 1,
        deleteLaneItem = 2,
        learnItem = 3,
        axisLabelsItem = 4,
        channelFirstItem = 101, ///< 101..116: channel 1..16
        channelLastItem = 116,
        paletteFirstItem = 200, ///< 200..207: the lane colour palette
        paletteLastItem = 207,
        customColourItem = 299
    };

    static RollMenu buildCcLaneMenu (const CCAutomationLane& lane, bool learning, const LaneNames::UnitsState& units);

    /** A result of a CC lane's menu. */
    static void handleCcLaneResult (const RollContext& ctx, const RollLaneTabMenuParts& parts, int laneId, int id,
                                    juce::Point<int> pointer);

    /** Opens a CC lane's menu at a screen position; nothing when the store has no such lane. */
    static void showCcLaneMenu (const RollContext& ctx, const RollLaneTabMenuParts& parts, int laneId,
                                juce::Point<int> screenPos);

    /** Gives a lane a new target (a lane number) and its controller name, or with -99 starts learning on it. */
    static void applyLaneTarget (const RollContext& ctx, int laneId, int code);

    /** Splits the text at its first "/" into the lane's bottom and top labels (each trimmed, 24 characters). */
    static void setLaneAxisLabels (const RollContext& ctx, int laneId, const juce::String& text);

    //==============================================================================
    // Target menu (the "+" tab and "Change CC Number...")
    static constexpr int noTarget = -100000;

    /** The target menu: the synth parameters mapped in host (the stand-in item without one), the rack's macros,
        the controllers, pitch bend and channel pressure.
    */
    static RollMenu buildTargetMenu (const RollHost* host = nullptr, const juce::StringArray& macroNames = {});

    /** The lane number (or -99, learn) a target menu result stands for; noTarget for none. */
    static int targetOfResult (int id) noexcept;

    /** A target menu's choice: a rack macro asks the owner for the lane that turns it, any other target goes to
        onTarget (nothing for the disabled item or a dismissed menu).
    */
    static void handleTargetResult (const RollLaneTabMenuParts& parts, int id,
                                    const std::function<void (int)>& onTarget);

    /** Opens the target menu at a screen position; a chosen target goes to onTarget. */
    static void showLaneTargetMenu (const RollContext& ctx, const RollLaneTabMenuParts& parts,
                                    juce::Point<int> screenPos, std::function<void (int)> onTarget);

    /** Opens the "+" tab's menu: the chosen target adds (or shows) a lane. */
    static void showAddLaneMenu (const RollContext& ctx, const RollLaneTabMenuParts& parts, juce::Point<int> screenPos);

    /** The labels of the lane colour palette, in menu order. */
    static juce::String paletteName (int index);
};

} // namespace velmora::ui
