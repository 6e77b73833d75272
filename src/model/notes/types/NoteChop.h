#pragma once

#include "model/notes/types/CurvePoint.h"

#include <utility>
#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** The chop of a note: the note stays one note and plays as slices until it is baked.

    The comments give the key each field is stored under.
*/
struct NoteChop
{
    int mode = 0; ///< "mode": 0 slices, 1 rhythm
    int slices = 4; ///< "slices"
    double gap = 0.1; ///< "gap": share of each piece left silent, 0..0.99
    bool followCurve = true; ///< "curve": the slices' pitch follows the curve
    bool exprWhole = true; ///< "xw": expression runs over the whole note (written only when false)

    CurvePointList speedEnv; ///< "CSP"
    CurvePointList velocityEnv; ///< "CVP": velocity across the chop as a fraction of the note's velocity
    CurvePointList gapEnv; ///< "CGP"

    std::vector<double> slicePositions; ///< "CSlice" children, "t": cut list 0..1 within the range
    std::vector<std::pair<double, double>> rhythmRanges; ///< "CRG" children, "s"/"e" (rhythm mode only)
    double rhythmLength = 4.0; ///< "rlen" (rhythm mode only)
    double rhythmRate = 1.0; ///< "rrate" (rhythm mode only)

    double rangeStart = 0.0; ///< "rs": chopped part of the note, 0..1 (written when > 0.001)
    double rangeEnd = 1.0; ///< "re" (written when < 0.999)
    int ra0 = -1; ///< "ra0": pitch point anchoring rangeStart, -1 none
    int ra1 = -1; ///< "ra1": pitch point anchoring rangeEnd, -1 none

    NoteChop() = default;

    // Every note copies its chop, chopped or not (ModelTypes.cpp)
    NoteChop (const NoteChop& other);
    NoteChop (NoteChop&&) noexcept;
    NoteChop& operator= (NoteChop&&) noexcept;
    NoteChop& operator= (const NoteChop& other);

    /** The gap at x (0..1 of the range): the gap itself when the gap curve has at most one point,
        else the gap times the curve's value at x clamped to 0..1.
    */
    double gapAt (double x) const;

    bool operator== (const NoteChop& o) const;
    bool operator!= (const NoteChop& o) const { return ! (*this == o); }
};

// The copy constructor (ModelTypes.cpp) names every member: a member added to the chop must be added there too (and to
// operator==), which this size check is here to remind of
static_assert (sizeof (NoteChop) == 184, "NoteChop's members changed: copy the new ones in its copy constructor");

} // namespace velmora::model
