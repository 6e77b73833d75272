#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/lfo/RollSpanLfoBinding.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The right-click menus of an LFO that already lies on a span of a note's expression curve or of a CC lane:
    "Edit LFO" (the LFO window on it), "Bake LFO to Points" and "Delete LFO", each one undo step. The record is
    found again by its curve and span when the choice arrives, so a record changed meanwhile is left alone; on the
    record the open LFO window is previewing, Bake and Delete run the window's own BAKE and DELETE (CANCEL for a
    new record). They edit the context's document
    and open over the menu target they are given.
*/
namespace rollspanlfomenus
{
/** What identifies the record when the menu's choice arrives. */
using Target = SpanLfoTarget;

/** The menus' item ids. */
enum class MenuItem
{
    edit = 1,
    bake = 2,
    remove = 3
};

/** The target of a note's lane LFO index or a lane's region index; false when the index addresses none. */
bool expressionTarget (const RollContext& ctx, const RollSpanLfoBinding& spanLfo, int noteId, int index, Target& out);
bool laneTarget (const RollContext& ctx, const RollSpanLfoBinding& spanLfo, int laneId, int index, Target& out);

/** Shows the menu over menuTarget at a screen point; nothing shows when the index addresses no record. The choice is
    acted on only while menuTarget exists (the binding must live as long).
*/
void showExprLfoMenu (const RollContext& ctx, juce::Component& menuTarget, RollSpanLfoBinding& spanLfo, int noteId,
                      int index, juce::Point<int> screen);
void showCcLaneLfoMenu (const RollContext& ctx, juce::Component& menuTarget, RollSpanLfoBinding& spanLfo, int laneId,
                        int index, juce::Point<int> screen);

/** The menu's choice (0: dismissed, nothing happens), handed to the span binding's actions. */
void handleResult (const RollContext& ctx, RollSpanLfoBinding& spanLfo, const Target& target, int result);
} // namespace rollspanlfomenus

} // namespace velmora::ui
