#pragma once

#include <array>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace rack
{

/** One modulation route of a layer: a note-data source shaped into a parameter or MIDI value. */
struct Route
{
    enum Dest
    {
        off = 0,
        parameter = 1,
        controller = 2,
        channelPressure = 3,
        pitchBend = 4
    };

    static constexpr int tableSize = 129;

    int dest = off;
    int param = -1;
    int cc = 1;
    float lo = 0.0f;
    float hi = 1.0f;
    float curve = 0.0f;
    float rise = 8.0f;
    float fall = 40.0f;
    bool useTable = false;
    std::array<float, tableSize> table {};
    int src = -1;
    int fx = -1;
    int op = -1;
    int src2 = -1;
    float amount = 0.5f;

    /** The source this route reads for route slot index (slots 0 to 2 read sources 0 to 2). */
    int sourceFor (int index) const noexcept { return index < 3 ? index : src; }

    /** True when the route reads source s, as its source or (with an op) its second source. */
    bool reads (int index, int s) const noexcept;
};

/** The eleven routes of a layer. */
using RouteSet = std::array<Route, 11>;

/** Copy sources: channel pressure, CC 74, CC 10, note-on velocity, note number, pitch bend. */
constexpr int numRouteSources = 6;
using RouteSources = std::array<float, numRouteSources>;

/** The route's source value for a copy, combined with its second source where it has an op. */
float combineRouteSources (int index, const Route& route, const RouteSources& sources) noexcept;

/** Bends x (0..1) by curve: above 0 towards the top, below 0 towards the bottom. */
float shapeRouteValue (float x, float curve) noexcept;

/** Shapes x (clamped to 0..1) through the route's table or curve and maps it to lo..hi. */
float shapeRouteOutput (const Route& route, float x) noexcept;

/** The route's output for a copy: combined source, shaped, mapped to lo..hi. */
float routeValue (int index, const Route& route, const RouteSources& sources) noexcept;

} // namespace rack

} // namespace velmora::processor
