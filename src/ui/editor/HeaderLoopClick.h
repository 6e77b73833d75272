#pragma once

#include <juce_core/juce_core.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollPlayback;

/** What a click on the header's Loop button did: the status line's text (empty: none) and how the button shows
    the loop afterwards (lit exactly while looping, the range mark for a loop end set by hand, the tooltip).
*/
struct LoopClickOutcome
{
    juce::String statusText;
    bool lit = false;
    bool rangeMark = false;
    juce::String tooltip;
};

/** The loop's end was set by hand (the ruler or a loop command) and lies past its start. */
bool hasCustomLoopRange (const RollPlayback& playback) noexcept;

/** The Loop button's tooltip: the DAW's loop while it plays inside a host, else the loop and what a click does. */
juce::String getLoopDescription (const RollPlayback& playback, bool hostLoopInCharge);

/** The Loop button's click. A running loop stops ("Loop off"). A loop that is off comes back on: with its own end
    when that was set by hand, else from its start to contentEndBeats (the song's end in whole bars, 4 bars
    without notes), with "Loop on  <start> - <end> b" (one decimal each). Message thread.
*/
LoopClickOutcome clickLoopButton (RollPlayback& playback, double contentEndBeats, bool hostLoopInCharge);

} // namespace velmora::ui
