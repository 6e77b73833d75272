#pragma once

#include "model/notes/types/CurvePoint.h"

#include <cstdint>

#include "model/ModelNamespace.h"

namespace velmora::model
{

struct NoteData;

/** How strict the search for vibrato in a pitch curve is. */
struct LfoDetectParams
{
    double minSwing = 0.12; ///< smallest peak-to-trough swing that counts as large, semitones
    int minCycles = 3; ///< fewest whole cycles an LFO must span
    double periodLow = 0.3; ///< shortest half-period, as a factor of the run's median
    double periodHigh = 3.0; ///< longest half-period, as the same factor
    int maxGap = 3; ///< how many small swings in a row a run may bridge
    double fitFloor = 0.08; ///< RMS fit error always allowed, semitones
    double fitDepthScale = 0.55; ///< allowed RMS fit error as a factor of the depth

    /** The set the take drain and the capture command use. */
    static LfoDetectParams gentle() noexcept { return {}; }

    /** The stricter set of the clean-up command and the audio decoder. */
    static LfoDetectParams strong() noexcept { return { 0.2, 4, 0.3, 3.0, 3, 0.12, 0.55 }; }
};

/** Why a search captured what it did. Zero it and set bestFitError to -1 before the call. */
struct LfoDetectStats
{
    std::uint32_t swings = 0;
    std::uint32_t runs = 0;
    int longestRun = 0;
    int shortRuns = 0;
    int irregularRuns = 0;
    std::uint32_t candidates = 0;
    double bestFitError = -1.0;
    double allowedFitError = 0.0;
    int captured = 0;
};

/** Replaces steady vibrato in a note's pitch curve by pitch LFOs over a smooth centre line. Returns
    the number captured; with 0 the note is unchanged. Needs at least 16 points and no pitch LFO.
*/
int detectPitchLfos (NoteData& note, const LfoDetectParams& params, LfoDetectStats* stats = nullptr);

} // namespace velmora::model
