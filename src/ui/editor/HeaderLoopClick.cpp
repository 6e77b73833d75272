/*
 * Carries out a click on the loop button by changing the roll playback's loop, then reads the
 * playback again so that the outcome describes the loop as it now stands. No state is kept here
 * between clicks.
 */
#include "ui/editor/HeaderLoopClick.h"

#include "ui/roll/RollPlayback.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

bool hasCustomLoopRange (const RollPlayback& playback) noexcept
{
    const auto loop = playback.getPatternLoop();
    // The margin of 1.0e-6 beats keeps a range of practically no length from counting as custom.
    return loop.endSetByHand && loop.handSetEnd > loop.start + 1.0e-6;
}

juce::String getLoopDescription (const RollPlayback& playback, bool hostLoopInCharge)
{
    // Tested first, so the host's loop hides the playback's own on or off state in the tooltip.
    if (hostLoopInCharge)
        return "Loop: your DAW's loop is in charge while it plays";

    if (! playback.isLoopOn())
        return "Loop off - click to loop the song";

    return "Loop on: " + juce::String (playback.getLoopStart(), 1) + " - " + juce::String (playback.getLoopEnd(), 1)
           + " b - click to turn it off";
}

LoopClickOutcome clickLoopButton (RollPlayback& playback, double contentEndBeats, bool hostLoopInCharge)
{
    LoopClickOutcome outcome;
    const double start = playback.getLoopStart();

    if (playback.isLoopOn())
    {
        playback.setLoop (false, start, playback.getLoopEnd());
        outcome.statusText = "Loop off";
    }
    else
    {
        // A hand-set end is the loop's own; without one the loop spans the song
        double end = hasCustomLoopRange (playback) ? playback.getLoopEnd() : contentEndBeats;

        // Covers a NaN or infinite end and one not past the start: start 8 with a content end of 4
        // loops 8 to 24.
        if (! std::isfinite (end) || end <= start + 1.0e-6)
            end = start + 16.0;

        playback.setLoop (true, start, end);
        outcome.statusText =
            "Loop on  " + juce::String (start, 1) + " - " + juce::String (playback.getLoopEnd(), 1) + " b";
    }

    outcome.lit = playback.isLoopOn();
    outcome.rangeMark = hasCustomLoopRange (playback);
    outcome.tooltip = getLoopDescription (playback, hostLoopInCharge);
    return outcome;
}

} // namespace velmora::ui
