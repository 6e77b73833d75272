#pragma once

#include "processor/plugin/MidiLearnSlot.h"

#include <set>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

struct RollContext;

/**
    The add-lane menu's result, MIDI learn of a lane, and the note panel's two lane pickers (the CC lane that drives
    a note's line width, and the one that drives its expression colour).
*/
struct RollLaneLearn
{
    /** Menu codes: -99 learn a controller; below -999 the hosted-synth parameter slot -code - 1000; any other a
        controller code. Adds or selects the lane (no undo step) and makes it the active lane.
    */
    static void handleAddLaneResult (const RollContext& ctx, int code, const MidiLearnSlot* learnSource);

    /** The processor's learn slot through the roll's host; null without a host. */
    static const MidiLearnSlot* learnSourceOf (const RollContext& ctx);

    /** Makes laneId the lane waiting for a learned controller; the baseline is the host's learn counter now (kept
        without a host).
    */
    static void startLearn (const RollContext& ctx, int laneId);

    /** completeLearn with the host's last message (the editor's timer calls it); false without a host or a learn. */
    static bool completeLearnFromHost (const RollContext& ctx);

    /** Finishes a learn in progress when the slot has seen a message since learn started: the target lane of the
        roll's own store takes the message's number, channel and controller name. True when learn ended.
    */
    static bool completeLearn (const RollContext& ctx, const MidiLearnSlot::Value& last);

    /** The width-source picker (item id = lane id + 1): the notes (and the panel note) take the lane as their width
        source, keeping their range (clamped 0..2) and invert flag. One undo step. The panel that asked closes itself.
    */
    static void applyWidthSourceLane (const RollContext& ctx, int itemId, const std::set<int>& noteIds,
                                      int panelNoteId);

    /** The expression-colour picker (item id = lane id + 1): the panel note and the notes take the lane. */
    static void applyExprColourLane (const RollContext& ctx, int itemId, const std::set<int>& noteIds, int panelNoteId);
};

} // namespace velmora::ui
