#pragma once

#include "engine/instruments/synth/SynthModulation.h"
#include "model/notes/types/CurvePoint.h"

#include <vector>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

class BuiltInSynthEngine;

//==============================================================================
/** The synth's modulation routes (at most 16) and the curves drawn for them. The routes live in the
    engine's parameter store, so that they reach the voices and the saves with the other settings; the
    drawn curves are kept here (message thread, under the engine's save lock). Reached through
    BuiltInSynthEngine::modulation().
*/
class SynthModulationMatrix
{
public:
    explicit SynthModulationMatrix (BuiltInSynthEngine& engineToChange) noexcept
        : engine (engineToChange)
    {
    }

    /** Adding an existing source and target pair replaces its depth and bipolar flag and returns its index;
        a seventeenth pair gives -1.
    */
    int addModRoute (int source, int target, double depth, bool bipolar);
    void setModRouteEnabled (int index, bool enabled) noexcept;
    /** Depth of route index, clamped to -1..1; an index outside the table changes nothing. */
    void setModRouteDepth (int index, double depth) noexcept;
    void setModRouteBipolar (int index, bool bipolar) noexcept;
    /** Removes route index; the later routes move up one place. */
    void removeModRoute (int index);
    /** For display: a macro's value (one value), else the value of the source for each sounding voice in
        slot order (at most 16) as the routes read velocity, pressure, slide and pan through their power
        curves; sources the panel does not show per voice give none. Read without synchronisation.
    */
    int getModSourceValues (int source, double* out16) const noexcept;
    void setModRouteCurve (int index, const CurvePointList& points);
    void clearModRoutes() noexcept;
    /** Hands the routes to the voices (every route change calls it). */
    void applyModRoutes() noexcept;

    const SynthModRoute* getModRoutes() const noexcept;
    int getNumModRoutes() const noexcept;
    const CurvePointList& getModRouteShape (int index) const noexcept;

    /** Forgets every drawn curve (the caller holds the save lock and resets the routes with the store). */
    void forgetRouteShapes() noexcept { routeShapes.clear(); }

private:
    BuiltInSynthEngine& engine;
    std::vector<CurvePointList> routeShapes;
};

} // namespace velmora::engine
