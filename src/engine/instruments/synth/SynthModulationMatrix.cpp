/*
 * Edits the synth's table of modulation routes and hands each edit to the voices. The routes sit
 * in the engine's parameter store, while the points of each drawn curve sit in routeShapes, and
 * the same index has to mean the same route in both. Adding, removing and clearing routes
 * therefore touch both containers under the save lock. Every successful edit ends in
 * applyModRoutes, which raises a change counter and publishes the store; an index outside the
 * table returns before anything is written.
 */
#include "engine/instruments/synth/SynthModulationMatrix.h"

#include "engine/instruments/synth/BuiltInSynthEngine.h"

#include "model/notes/curves/CurveEval.h"
#include "model/notes/types/Maths.h"

#include <algorithm>
#include <cmath>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

//==============================================================================
int SynthModulationMatrix::addModRoute (int source, int target, double newDepth, bool bipolar)
{
    const juce::ScopedLock lock (engine.state.saves.saveLock);
    const double depth = finiteOr (newDepth, 0.0);

    // A source and target pair occupies one slot at most, so a match is updated in place. Its
    // enabled flag and drawn curve stay as they were.
    for (int i = 0; i < engine.state.store.routeCount; ++i)
    {
        auto& route = engine.state.store.routes[(size_t) i];

        if (route.source == source && route.target == target)
        {
            route.depth = depth;
            route.bipolar = bipolar;
            applyModRoutes();
            return i;
        }
    }

    // The full-table test comes after the search, so an existing pair can still be changed when
    // every slot is taken.
    if (engine.state.store.routeCount >= SynthVoiceModulation::maxRoutes)
        return -1;

    SynthModRoute route;
    route.source = source;
    route.target = target;
    route.depth = depth;
    route.bipolar = bipolar;
    route.enabled = true;
    route.hasCurve = false;
    route.curve.fill (0.0f);

    const int index = engine.state.store.routeCount++;
    engine.state.store.routes[(size_t) index] = route;
    // The shape list may be shorter than the table, since forgetRouteShapes empties it by itself.
    // Resizing to the new count brings both to the same length, and the clear leaves the new slot
    // without points.
    routeShapes.resize ((size_t) engine.state.store.routeCount);
    routeShapes[(size_t) index].clear();
    applyModRoutes();
    return index;
}

void SynthModulationMatrix::setModRouteEnabled (int index, bool enabled) noexcept
{
    if (index < 0 || index >= engine.state.store.routeCount)
        return;

    engine.state.store.routes[(size_t) index].enabled = enabled;
    applyModRoutes();
}

void SynthModulationMatrix::setModRouteDepth (int index, double depth) noexcept
{
    if (index < 0 || index >= engine.state.store.routeCount)
        return;

    {
        // The inner block releases the save lock before the routes are published. A depth of 2.5
        // is stored as 1.0, and one that is not finite as 0.0.
        const juce::ScopedLock lock (engine.state.saves.saveLock);
        engine.state.store.routes[(size_t) index].depth = juce::jlimit (-1.0, 1.0, finiteOr (depth, 0.0));
    }
    applyModRoutes();
}

void SynthModulationMatrix::setModRouteBipolar (int index, bool bipolar) noexcept
{
    if (index < 0 || index >= engine.state.store.routeCount)
        return;

    {
        const juce::ScopedLock lock (engine.state.saves.saveLock);
        engine.state.store.routes[(size_t) index].bipolar = bipolar;
    }
    applyModRoutes();
}

void SynthModulationMatrix::removeModRoute (int index)
{
    if (index < 0 || index >= engine.state.store.routeCount)
        return;

    {
        const juce::ScopedLock lock (engine.state.saves.saveLock);

        // Closes the gap so that the routes stay contiguous from 0. With four routes and index 1,
        // route 2 moves to slot 1, route 3 to slot 2, and the count becomes 3. Indices above the
        // removed one that a caller still holds now name a different route.
        for (int i = index; i + 1 < engine.state.store.routeCount; ++i)
            engine.state.store.routes[(size_t) i] = engine.state.store.routes[(size_t) i + 1];

        --engine.state.store.routeCount;

        // The shapes must shift exactly as the routes did, or a curve would end up beside another
        // route. A list too short to hold this index has nothing to erase.
        if ((size_t) index < routeShapes.size())
            routeShapes.erase (routeShapes.begin() + index);

        routeShapes.resize ((size_t) engine.state.store.routeCount);
    }
    applyModRoutes();
}

int SynthModulationMatrix::getModSourceValues (int source, double* out) const noexcept
{
    // Sources 0 to 3 are the macros, which belong to the whole engine and not to a voice, so one
    // value is written whether or not a note sounds.
    if (source >= 0 && source < 4)
    {
        out[0] = engine.getMacroValue (source);
        return 1;
    }

    // Every other source is one value a sounding voice: what its modulation reads for that source
    const auto valueOf = [source] (const SynthVoice& voice) -> double
    {
        const auto& modulation = voice.modulation;
        const auto& settings = modulation.settings;

        switch (source)
        {
            case toIndex (ModSource::velocity):
                return modulation.velocitySource ((double) voice.velocity);
            case toIndex (ModSource::pressure):
                return modulation.responseCurve (toIndex (SynthResponseIndex::pressure), voice.pressure,
                                                 settings.pressureCurvePower);
            case toIndex (ModSource::slide):
                return modulation.responseCurve (toIndex (SynthResponseIndex::slide), voice.slide,
                                                 settings.slideCurvePower);
            case toIndex (ModSource::filterEnv):
                return voice.filterEnv.level;
            case toIndex (ModSource::lfo1):
            case toIndex (ModSource::lfo2):
            case toIndex (ModSource::lfo3):
            case toIndex (ModSource::lfo4):
                // The subtraction turns the source into an LFO slot, which needs the four LFO
                // sources to stay consecutive and in order in ModSource.
                return modulation.lfos[(size_t) (source - toIndex (ModSource::lfo1))].output;
            case toIndex (ModSource::ampEnv):
                return voice.amp.level;
            case toIndex (ModSource::pan):
                return modulation.responseCurve (toIndex (SynthResponseIndex::pan), voice.pan, 1.0);
            default:
                return 0.0;
        }
    };

    int count = 0;

    // Idle voices are skipped and the results packed, so a position in out is not a voice slot:
    // with slots 0 and 3 active, their values land in out[0] and out[1]. The limit of 16 protects
    // the caller's buffer.
    for (int v = 0; v < BuiltInSynthEngine::numVoices && count < 16; ++v)
        if (const auto& voice = *engine.state.voices[(size_t) v]; voice.isActive())
            out[count++] = juce::jlimit (0.0, 1.0, valueOf (voice));

    return count;
}

void SynthModulationMatrix::setModRouteCurve (int index, const CurvePointList& points)
{
    const juce::ScopedLock lock (engine.state.saves.saveLock);
    if (index < 0 || index >= engine.state.store.routeCount)
        return;

    if (routeShapes.size() < (size_t) engine.state.store.routeCount)
        routeShapes.resize ((size_t) engine.state.store.routeCount);

    routeShapes[(size_t) index] = points;
    auto& route = engine.state.store.routes[(size_t) index];
    // A curve needs at least two points. With fewer, the table is filled with the straight line y
    // = x, though the points given are still kept as the shape.
    route.hasCurve = points.size() > 1;

    for (size_t k = 0; k < route.curve.size(); ++k)
    {
        // The step is 1/32, so entry 8 samples the curve at 0.25 and entry 16 at 0.5. Sampling
        // here means the route carries a plain table and not the point list.
        const double x = (double) k * 0.03125;
        route.curve[k] =
            route.hasCurve ? (float) std::clamp (finiteOr (evalPitchCurve (points, x), 0.0), 0.0, 1.0) : (float) x;
    }

    applyModRoutes();
}

void SynthModulationMatrix::clearModRoutes() noexcept
{
    const juce::ScopedLock lock (engine.state.saves.saveLock);
    // Setting the count to 0 is enough to empty the table; the old entries remain in the array but
    // lie beyond the count.
    engine.state.store.routeCount = 0;
    routeShapes.clear();
    applyModRoutes();
}

void SynthModulationMatrix::applyModRoutes() noexcept
{
    // The voices take the routes (and rebuild their unison) at the start of the next block.
    ++engine.state.store.routeChanges;
    // Publishing comes after the counter is raised, so that the store handed over already carries
    // the new number.
    engine.state.publishSettings();
}

// Points into the live table: entries from 0 up to getNumModRoutes() - 1 are in use, and a later
// removal changes what an entry holds.
const SynthModRoute* SynthModulationMatrix::getModRoutes() const noexcept { return engine.state.store.routes.data(); }

int SynthModulationMatrix::getNumModRoutes() const noexcept { return engine.state.store.routeCount; }

const CurvePointList& SynthModulationMatrix::getModRouteShape (int index) const noexcept
{
    // A static empty list lets the function return a reference even for an index without a shape.
    // A reference to a real shape lasts until routeShapes is next resized, erased from or cleared,
    // so it should not be kept across edits.
    static const CurvePointList none;
    return index >= 0 && (size_t) index < routeShapes.size() ? routeShapes[(size_t) index] : none;
}

} // namespace velmora::engine
