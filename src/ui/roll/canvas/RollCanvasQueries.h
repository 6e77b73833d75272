#pragma once

#include "ui/roll/view/RollPianoKeys.h"

#include <cstdint>
#include <utility>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::model
{
struct NoteData;
} // namespace velmora::model

namespace velmora::ui
{

class RollViewport;

/**
    Small questions the roll's neighbours ask about the canvas: where a note's expression curve points are
    drawn and which lies under a point, the value a vertical offset stands for, how far the view may scroll,
    and a signature of the pitches sounding now. Plain functions of the values they are given.
*/
namespace RollCanvasQueries
{
enum class Curve
{
    pressure,
    slide,
    pan
};

/** The y of a note's expression baseline: the row centre of its lowest pitch (curve included). */
float curveBaselineY (const RollViewport& view, const NoteData& note) noexcept;

/** The first note, in list order, with a point of that curve within 8 px of (x, y); (-1, -1) when none. */
std::pair<int, int> curvePointAt (const RollViewport& view, const std::vector<NoteData>& notes, Curve curve, float x,
                                  float y);

/** clamp (-dy / (5 r), 0, 1); 0 when the row height r is below 0.001. */
double curveValueFromOffset (float rowHeight, float dy) noexcept;

/** -(r x value x 5). */
float curveOffsetFromValue (float rowHeight, double value) noexcept;

/** What the scroll extent reads besides the notes. */
struct ExtentInput
{
    double beatsPerBar = 4.0;
    bool autoExpand = false;
    double visibleBeatsBase = 64.0; ///< the timeline's beats at zoom 1
    double zoomX = 1.0, scrollBeat = 0.0;
    double playPosition = -1.0; ///< the play position while playing, else negative
};

/** The beat up to which the view may scroll; highWater only grows (used when autoExpand is off). */
double scrollExtentBeats (const std::vector<NoteData>& notes, const ExtentInput& in, int& highWater);

/** A vertical scroll row kept within a quarter screen beyond the ends (the mean when the bounds cross). */
float clampRow (float row, float visibleRows, int rowCount) noexcept;

/** A hash of the sounding pitches: changes when any pitch moves by 1/50 semitone. */
std::uint64_t soundingSignature (const std::vector<RollPianoKeys::SoundingPitch>& pitches) noexcept;

/** A pitch record for the readouts. */
struct ReadoutPitch
{
    double pitch = 0.0;
    int noteId = -1;
    double time = 0.0;
    bool fromSelection = false;
};

/** The readout pitches at a play position (negative: none), from the sounding notes or else the selection;
    sorted by pitch, at most 8.
*/
std::vector<ReadoutPitch> readoutPitches (const std::vector<NoteData>& notes, double playPosition,
                                          const std::vector<int>& selectedIds);
} // namespace RollCanvasQueries

} // namespace velmora::ui
