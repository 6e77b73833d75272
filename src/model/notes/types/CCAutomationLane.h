#pragma once

#include "model/notes/types/CurvePoint.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** Controller codes of a lane's cc field. */
namespace lanecc
{
/** Pitch bend. */
static constexpr int pitchBend = -1;

/** Channel pressure. */
static constexpr int channelPressure = -2;

/** The lane waits to learn its controller; never stored. */
static constexpr int learn = -99;

/** -500 - k: built-in parameter k (k = 0..499). */
static constexpr int builtInBase = -500;

/** -1000 - j: mappable host parameter slot j. */
static constexpr int mappableBase = -1000;

inline bool isMidiCC (int cc) noexcept { return cc >= 0 && cc <= 127; }
inline bool isBuiltInParameter (int cc) noexcept { return cc <= builtInBase && cc > mappableBase; }
inline bool isMappableSlot (int cc) noexcept { return cc <= mappableBase; }

/** k of a built-in parameter code, else -1. */
inline int builtInParameterIndex (int cc) noexcept { return isBuiltInParameter (cc) ? builtInBase - cc : -1; }

/** j of a mappable slot code, else -1. */
inline int mappableSlotIndex (int cc) noexcept { return isMappableSlot (cc) ? mappableBase - cc : -1; }

inline int makeBuiltInParameter (int k) noexcept { return builtInBase - k; }
inline int laneNumberForParameter (int j) noexcept { return mappableBase - j; }
} // namespace lanecc

/** An LFO region of a CC lane: a wave over a span of beats between two lane points.

    The comments give the key each field is stored under.
*/
struct CCLaneLfo
{
    double t0 = 0.0; ///< "t0": span start, beats
    double t1 = 1.0; ///< "t1": span end, beats
    double v0 = 0.5; ///< "v0": lane value at the span start
    double v1 = 0.5; ///< "v1": lane value at the span end
    int ai0 = -1; ///< "ai0": anchor lane-point index, -1 none
    int ai1 = -1; ///< "ai1"
    double cycles = 2.0; ///< "cy"
    double depth = 2.0; ///< "dp"
    bool tied = true; ///< "tied"
    bool perp = false; ///< "perp"

    CurvePointList shape; ///< "CSP"
    CurvePointList depthEnv; ///< "CDP"
    CurvePointList speedEnv; ///< "CEP"
    CurvePointList renderedPoints; ///< "CGP": the baked wave, t in beats; replaces the lane inside the span

    bool operator== (const CCLaneLfo& o) const;
    bool operator!= (const CCLaneLfo& o) const { return ! (*this == o); }
};

/** One CC, pitch-bend, channel-pressure or parameter lane of a pattern.

    The points' t is a beat and their value 0..1. The value last sent to the output is kept by the
    store outside this record (the audio thread must never write into a published lane).
*/
struct CCAutomationLane
{
    int id = 0;
    int cc = 1; ///< see lanecc
    int channel = 1; ///< "ch": 1..16, 0 = all channels
    juce::String name; ///< empty = the controller's own name
    juce::String lowLabel; ///< "lowLbl"
    juce::String highLabel; ///< "highLbl"
    std::uint32_t colour = 0xff22c55e;
    double defaultValue = 0.5;
    CurvePointList points;
    std::vector<CCLaneLfo> regions;

    /** The lane's value 0..1 at a beat: the curve of the first region holding the beat that has
        points, else the points, else defaultValue.
    */
    double valueAt (double beat) const;

    /** The lane's name, else controllerName (cc). */
    juce::String displayName() const;

    bool operator== (const CCAutomationLane& o) const;
    bool operator!= (const CCAutomationLane& o) const { return ! (*this == o); }
};

} // namespace velmora::model
