#pragma once

#include "engine/voice/VoiceTracker.h"
#include "ui/roll/playback/VoicePrint.h"

#include <array>
#include <functional>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The value 0..1 one expression route gives a printed frame, through the route's response curve. It keeps state
    between calls (held measures, the punch's decay): frames are fed in time order, each emitter for one print.
*/
using VoiceRouteEmitter = std::function<float (const VoiceFrameIn&)>;

/** The target of a route 0..10 (another index: PUNCH's); a negative target is channel pressure, 10 pan, 74 slide. */
int getRouteTarget (VoiceTrackerSettings& settings, int route);

/** The emitter of a route (another index: PUNCH's), reading the tracker's settings and published curves as it
    runs (message thread). tempoBpm times the punch's decay between frames (at least 1).
*/
VoiceRouteEmitter makeRouteEmitter (VoiceTracker& tracker, int route, double tempoBpm);

/** The emitter of the first route, in index order, that is switched on and sends to target; empty for none. */
VoiceRouteEmitter makeTargetEmitter (VoiceTracker& tracker, int target, double tempoBpm);

/** How densely a print writes its curves: milliseconds between points (0: off) and the print's smoothing (the
    pitch curves' tolerance in semitones).
*/
struct VoicePrintIntervals
{
    int printIntervalMs = 33, pressureIntervalMs = 0, slideIntervalMs = 0, panIntervalMs = 0;
    double printSmoothing = 0.03;
};

/** The intervals at a tempo (120 BPM when not above 0, else 20..400) from the print density of all routes
    (exprSpacing, per beat) and each route's own (routeSpacing, per beat; 0 follows exprSpacing): the notes'
    pressure, slide and pan follow the last route, in index order, that sends to them.
*/
VoicePrintIntervals voicePrintIntervals (VoiceTrackerSettings& settings, double bpm, int exprSpacing,
                                         const std::array<int, VoiceTrackerSettings::numRoutes>& routeSpacing);

/** The route readers of a print's notes: the emitters (makeTargetEmitter) of the routes sending to channel
    pressure (-1), slide (74) and pan (10) as the args' pressure, slide and pan sources, each empty when no
    switched-on route sends there.
*/
void setVoiceRouteReaders (VoicePrintArgs& args, VoiceTracker& tracker, double tempoBpm);

/** The print's point densities from its intervals at a tempo (BPM, above 0): points per beat for the lanes (at
    least 1) and the notes' pressure, slide and pan (0 where the interval is off), and the curves' smoothing.
*/
void applyVoicePrintIntervals (VoicePrintSettings& settings, const VoicePrintIntervals& intervals,
                               double tempoBpm) noexcept;

/** The print interval of a point list at a tempo for a density per beat: 60000 / tempo / density, 4..512 ms;
    0 when the density is 0 or less.
*/
int voicePrintInterval (double bpm, int perBeat) noexcept;

/** One CC lane a print writes: the controller, the lane's name for a new lane, the milliseconds between its
    points and the emitter of its values.
*/
struct VoiceLaneRoute
{
    int controller = 1;
    juce::String laneName;
    double intervalMs = 33.0;
    VoiceRouteEmitter emitter;
};

/** The lanes of the switched-on routes that send to a controller (not pressure, pan or slide), in route order:
    each named "Voice " + the route's name + " (global CC" + controller + ")"; a route with a density of its own
    spaces its points by it, the others by printIntervalMs.
*/
std::vector<VoiceLaneRoute> voiceLaneRoutes (VoiceTracker& tracker, double tempoBpm,
                                             const std::array<int, VoiceTrackerSettings::numRoutes>& routeSpacing,
                                             int printIntervalMs);

} // namespace velmora::ui
