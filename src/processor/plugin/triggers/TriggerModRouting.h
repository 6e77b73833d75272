#pragma once

#include "engine/notes/NoteEngine.h"
#include "processor/plugin/triggers/TriggerRecords.h"

#include <array>
#include <vector>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/** The live values the trigger modulation routes read: the trigger channel's pitch wheel (note bend, 14-bit),
    channel pressure and CC74 (slide), the pitch wheel on channel 1 (14-bit), the 128 controllers and the last
    trigger key's velocity.
*/
struct TriggerRouteSources
{
    int noteBend = 8192, pressure = 0, slide = 64, pitchWheel = 8192, velocity = 100;
    std::array<int, 128> controllers {};
};

/** What one running cue keeps of the key that fired it. */
struct TriggerPlayheadSources
{
    int noteBend = 8192, pressure = 0, slide = 64, velocity = 100;
};

/** The global value of a route's source (0 for none or an unknown source); a controller number is read within
    0..127.
*/
int liveRouteSource (const TriggerModRoute& route, const TriggerRouteSources& live) noexcept;

/** The same for a route that follows one cue: note bend, pressure, slide and velocity come from its playhead. */
int cueRouteSource (const TriggerModRoute& route, const TriggerPlayheadSources& playhead,
                    const TriggerRouteSources& live) noexcept;

/** The live source value of a route as its row shows it, 0..1: the two wheels / 16383, the others / 127 (no curve;
    0 for no source).
*/
double triggerRouteLiveInput (const TriggerModRoute& route, const TriggerRouteSources& live) noexcept;

/** The route's input 0..1 (value / 16383 for the two wheels, else / 127), through its curve when that has at least
    two points; and its anchor the same way.
*/
double triggerRouteInput (const TriggerModRoute& route, int value) noexcept;
double triggerRouteAnchor (const TriggerModRoute& route) noexcept;

/** Adds the route's effect for value to targets: pitch, pressure, slide or velocity, replaced (override) or moved
    by the output's distance from the anchor's. A controller target is not handled here.
*/
void applyTriggerModRoute (const TriggerModRoute& route, int value, RouteTargets& targets) noexcept;

/** A global route with a controller target: appends its controller while fewer than 8 are listed; false when the
    route has another target or the list is full.
*/
bool addTriggerRouteController (const TriggerModRoute& route, int value, ExtraController (&list)[8],
                                int& count) noexcept;

/** One play slot as the route stage sees it: whether it runs, its cue and what it captured of its key. */
struct TriggerRouteSlot
{
    bool active = false;
    int cueIndex = -1;
    TriggerPlayheadSources sources;
};

/** The block's route stage: the engine's route inputs become neutral (no controllers, neutral global and per-slot
    targets, no per-cue routes); while a trigger is latched in TRIGGER mode, each enabled route with a source and
    a target is applied by its binding: 0 to the global targets (a controller target also lists its controller),
    1 to the first running slot of its bound cue, 2 to every running slot with that slot's own capture.
*/
void evaluateTriggerModRoutes (NoteEngine::BlockSettings& settings, const std::vector<TriggerModRoute>* routes,
                               bool triggerLatched, bool poly, const TriggerRouteSources& live,
                               const std::array<TriggerRouteSlot, 8>& slots) noexcept;

} // namespace velmora::processor
