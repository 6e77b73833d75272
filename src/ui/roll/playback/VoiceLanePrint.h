#pragma once

#include "model/notes/sequence/NoteSequence.h"
#include "ui/roll/playback/VoiceRouteEmitters.h"

#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The most points a printed lane keeps. */
inline constexpr int maxPrintedLanePoints = 4000;

/** Writes the CC lanes of a print from its frames (at least two, in time order), one route after another: a
    lane of the route's controller is reused (its points outside the printed span stay) or added, on all
    channels; values that stay within 0.004 of the last written one collapse to their end points, and a closing
    point sits at the last frame's beat: at most 4000 points in all (more are thinned evenly). Returns the lanes written.
*/
int printVoiceCcLanes (NoteSequence& store, const std::vector<VoiceFrameIn>& frames,
                       const std::vector<VoiceLaneRoute>& routes);

} // namespace velmora::ui
