#pragma once

#include "engine/instruments/sampler/KitPlayer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace velmora::ui
{
using velmora::engine::KitPlayer;

/** Assigns the kit's pads to its stereo output buses: the pad's own output menu and the kit-wide
    OUTPUTS menu, with the help text that explains how a DAW receives them. Bus 0 is Main, buses
    1..15 are the output pairs 3-4 .. 31-32.
*/
namespace KitOutputs
{
/** Answers whether the host has an output bus switched on; empty when no host tells (the rack editor). */
using BusActiveFunction = std::function<bool (int bus)>;

enum class KitChoice
{
    eachPad = 1,
    eachSoundingPad = 2,
    allToMain = 3,
    help = 100
};

constexpr int helpItemId = 100;

/** True when the callback is set and answers true for the bus. */
bool isBusActive (const BusActiveFunction& isActive, int bus);

juce::PopupMenu buildPadOutputMenu (const KitPlayer& kit, int pad, const BusActiveFunction& isActive);
juce::PopupMenu buildKitOutputsMenu();

/** A pad output menu's result: bus result - 1 for pad. False when nothing was assigned (0, help, bad pad). */
bool applyPadOutputChoice (KitPlayer& kit, int pad, int result);

/** An OUTPUTS menu's result (1..3); false for any other. */
bool applyKitOutputsChoice (KitPlayer& kit, int result);

/** The help's first part, as the two menus show it. */
juce::String padOutputsHelpIntro();

/** The first part followed by the fixed set-up steps. */
juce::String kitOutputsHelpText (const juce::String& firstPart);

/** Shows "Kit outputs" with the text in an asynchronous information box. */
void showKitOutputsHelp (const juce::String& title, const juce::String& firstPart);
} // namespace KitOutputs

} // namespace velmora::ui
