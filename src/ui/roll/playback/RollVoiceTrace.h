#pragma once

#include "ui/roll/playback/RollVoiceTrail.h"

#include <juce_graphics/juce_graphics.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class RollViewport;

/** Where the voice trace is drawn: the roll's note area and, for the level line, its lane strip. */
struct VoiceTraceView
{
    juce::Rectangle<float> noteArea;
    juce::Rectangle<float> laneStrip; ///< from the note area's left to the view's right; empty = no level lane
    bool showsVoiceLane = false; ///< the roll shows the voice lane, so the route's level line is drawn
};

/** The band scales of the voice trace, in drawing order: pressure, slide (CC74), pan (CC10). */
constexpr float voiceTraceBandScales[3] = { 0.95f, 0.62f, 0.32f };

/**
    "drawVoiceTrace": what the voice did over time, over the roll's notes. Raw detected pitch (0x6694a3b8, 1.0
    thick) and smoothed pitch (0xcc22c55e, 1.6 thick) as lines; the pressure, slide and pan bands as filled
    quadrilaterals around the smoothed pitch, their half-heights value x row height x scale / 2; and the route's
    level in the lane strip (0xaa38bdf8, 1.4 thick) while the voice lane shows. A pitch of 0 or below breaks the
    lines and bands, a band value below 0 skips its segment. A segment more than 2 px beside the note area, or with
    both ends more than 64 px above or below it, is skipped before anything is drawn. Fewer than 2 samples draw
    nothing. Returns the segments drawn (for the checks and the bench).
*/
int drawVoiceTrace (juce::Graphics& g, const RollVoiceTrail& trail, const RollViewport& viewport,
                    const VoiceTraceView& view);

} // namespace velmora::ui
