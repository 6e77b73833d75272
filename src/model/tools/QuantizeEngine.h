#pragma once

#include "model/notes/types/NoteData.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** What the Quantize window sets and the quantize engine reads. A plain value, copied whole. */
struct QuantizeSettings
{
    bool gridEnabled = true;
    int startDivisions = 4; ///< steps per beat: 1, 2, 4 or 8
    bool startAuto = true;
    int endDivisions = 4;
    bool endAuto = true;
    int tupletMode = 0; ///< 0 straight, 1 triplet, 2 per note
    float startStrength = 0.8f;
    float endStrength = 0.0f;
    bool anchorEnd = false;
    bool anchorMiddle = false;
    float captureWindow = 1.0f; ///< in halves of a grid cell
    bool keepChordsTogether = true;
    bool anchorScoops = true;
    float swing = 0.0f;
    bool humanize = false;
    float humanizeDriftMs = 12.0f;
    float humanizeJitterMs = 5.0f;
    float humanizeVelocity = 0.0f;

    bool operator== (const QuantizeSettings& o) const noexcept;
    bool operator!= (const QuantizeSettings& o) const noexcept { return ! (*this == o); }
};

/** The quantized notes, sorted by start, with each note's start shift and the divisions used. */
struct QuantizeResult
{
    std::vector<NoteData> notes;
    std::vector<double> startShifts;
    int startDivisionsUsed = 4;
    int endDivisionsUsed = 4;
};

/** The grid target nearest a position, and the capture half-width around it. */
struct GridTarget
{
    double target = 0.0;
    double halfWidth = 0.0; ///< the capture half-width B
};

/** The nearest target on a grid of divisions steps per beat with swing, for tuplet mode 0, 1 or 2. */
GridTarget nearestGridTarget (double x, int divisions, double swing, int tupletMode) noexcept;

/** Quantizes notes (taken over) with the settings at a tempo and a humanize seed. Pure. */
QuantizeResult quantizeNotes (std::vector<NoteData> notes, const QuantizeSettings& settings, double bpm,
                              std::uint32_t seed);

/** The coarsest division of 1, 2, 4, 8 that explains the starts (or ends); 4 when none does. */
int inferDivision (const std::vector<NoteData>& notes, const QuantizeSettings& settings, bool ends);

/** The fraction of a note's length where an opening pitch scoop arrives, 0 when there is none. */
double scoopArrival (const NoteData& note, double largestFraction);

/** Remaps every time inside a note (curves, LFO spans and rendered points, chop positions) through
    the piecewise-linear map from (0, 0) through the given (x, y) points to (1, 1).
*/
void warpNoteTimes (NoteData& note, const std::vector<std::pair<double, double>>& map);

/** The 32-bit FNV-1a hash of the note ids in order: the humanize seed both quantize callers pass. */
std::uint32_t quantizeSeedForNotes (const std::vector<NoteData>& notes) noexcept;

} // namespace velmora::model
