#pragma once

#include "processor/plugin/midi/MidiLearnSlot.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

struct RollContext;

/**
    The add-lane menu's result and MIDI learn of a lane. The Note Design panel's lane pickers (the CC lane that
    drives a note's line width or its expression colour) are RollNoteDesignPresses::chooseWidthLane and
    chooseColourLane.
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
};

} // namespace velmora::ui
