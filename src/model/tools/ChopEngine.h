#pragma once

#include "model/notes/types/CurvePoint.h"
#include "model/tools/ChopRhythmFiles.h"

#include <array>
#include <utility>
#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/*  The maths of the Chop tool: where a region is cut, how a Speed curve bunches the cuts, the pieces a rhythm
    gives, the Divide chips' counts and the curve thinning of baked pieces. Positions are fractions of the chopped
    region (0 its start, 1 its end). Pure: the same input gives the same result.
*/

/** How a speed table reads its Speed curve. */
enum class ChopSpeedSampling
{
    /** The Chop window's SLICES mode: the curve's value (handles included) clamped to 0.05..4. */
    slices,
    /** The Chop window's RHYTHM mode: the value clamped to 0.01..4, scaled by the rate (at least 0.1). */
    rhythm,
    /** Quick chop: straight lines between the points (handles ignored), ends clamped to 0..1, inside to 0.05..4. */
    quickChop
};

/** 257 cumulative speed values over 256 cells, and the lookup from a cumulative value back to a position. */
class ChopSpeedTable
{
public:
    static constexpr int cells = 256;

    ChopSpeedTable (const CurvePointList& speed, ChopSpeedSampling sampling, double rate = 1.0);

    /** The sum over the whole region (the rate, in RHYTHM mode with a flat curve at 1). */
    double total() const noexcept { return w[cells]; }

    /** The position 0..1 where the cumulative speed reaches c (1 when it never does). */
    double positionOf (double c) const noexcept;

private:
    std::array<double, cells + 1> w {};
};

/** Quick chop's speed at u: 1 with fewer than two points; see ChopSpeedSampling::quickChop. */
double quickChopSpeedAt (const CurvePointList& speed, double u);

/** The SLICES cut list: slices + 1 boundaries from 0 to 1 bunched by the Speed curve; empty for fewer than 2
    slices or a curve whose total is below 0.001.
*/
std::vector<double> computeCutPositions (int slices, const CurvePointList& speed);

/** Quick chop's cut list from the remembered Speed curve, read by ChopSpeedSampling::quickChop. */
std::vector<double> chopSlicePositions (int slices, const CurvePointList& speed);

/** The RHYTHM mode pieces: the rhythm repeated rate times across the region (warped by the Speed curve), cycle by
    cycle, at most 500 pieces taken; empty for a rhythm without pieces or a cycle below 0.001 beats.
*/
std::vector<ChopRhythm::Piece> computeRhythmSlices (const CurvePointList& speed, double rate, const ChopRhythm& rhythm);

/** The RHYTHM cut list: 0, every piece's start and end in order, then 1 when the last is below 1; empty without
    pieces.
*/
std::vector<double> rhythmCutList (const std::vector<ChopRhythm::Piece>& slices);

/** The Divide chips: note values 1, 0.5, 0.25 and 0.125 beats for chips 0..3, kinds NORM, TRIP and DOT multiply
    them by 1, 2/3 and 1.5. The count is regionBeats / value rounded to nearest, 0 when the value is not positive.
*/
int chopDivideCount (double regionBeats, int chip, int noteKind);

/** A chip's count can be used: 2 to 256. */
inline bool isUsableChopDivideCount (int count) noexcept { return count >= 2 && count <= 256; }

/** Marks the points to keep between first and last (the ends are not touched): vertical distance to the chord,
    the farthest point above the tolerance kept and both halves recursed on.
*/
void simplifyPolyline (const CurvePointList& points, int first, int last, double tolerance,
                       std::vector<unsigned char>& keep);

/** The curve thinned to the points that carry its shape (first and last always kept) when it has more than
    maxPoints points; otherwise unchanged. Kept points are copied whole.
*/
CurvePointList thinChopPieceCurve (const CurvePointList& points, std::size_t maxPoints, double tolerance);

} // namespace velmora::model
