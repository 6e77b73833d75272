#pragma once

#include <juce_core/juce_core.h>

#include <set>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::model
{
class NoteSequence;
} // namespace velmora::model

namespace velmora::ui
{

/**
    Writes a typed lane value into the note store: a note-on or release velocity on several notes, one value on
    several points of a CC lane, or one value on several points of a note's pressure, slide or pan curve.

    Each write is one undo step and one publish. Targets that vanished while the value was being typed (a note
    or lane that is gone, an index past the end) are skipped; when nothing is left to change, no undo step is
    pushed and nothing is published. Message thread only.
*/
namespace LaneTypedValues
{
/** The note curves a typed value can go to (the order of NoteSequence::setExpressionPoints). */
enum class NoteCurve
{
    pressure = 0,
    slide = 1,
    pan = 2
};

/** Sets nearest (value x 127) as the velocity of every note in noteIds: clamped to 1..127 for note-on, 0..127
    for release. True when a note changed.
*/
bool writeVelocities (NoteSequence& store, const std::vector<int>& noteIds, double value, bool release);

/** Sets value (clamped to 0..1) on every valid index of the lane's points, beats unchanged. True when a point
    changed.
*/
bool writeLanePoints (NoteSequence& store, int laneId, const std::vector<int>& indices, double value);

/** Sets value (clamped to 0..1) on every valid index of the note's curve; the curve is marked edited. True
    when a point changed.
*/
bool writeNoteCurvePoints (NoteSequence& store, int noteId, NoteCurve curve, const std::vector<int>& indices,
                           double value);

//==============================================================================
/** One point a typed value may go to: its place on screen and what it belongs to. */
struct PointCandidate
{
    float x = 0.0f, y = 0.0f;
    int ownerId = -1; ///< the note or lane the point belongs to
    int index = -1; ///< the point's index in its curve
};

/** The candidate nearest to (x, y) closer than 10 px, the earliest on ties; -1 when none is that close. */
int findNearestPoint (const std::vector<PointCandidate>& candidates, float x, float y);

/** The points a typed value goes to: every selected index when the found point is one of the owner's selected
    points, else the found index alone.
*/
std::vector<int> pickPointTargets (int foundOwner, int foundIndex, int selectionOwner,
                                   const std::vector<int>& selectedIndices);

/** The notes a typed velocity goes to: every selected note when the found note is focused or selected and at
    least two notes are selected, else the found note alone.
*/
std::vector<int> pickVelocityTargets (int foundNoteId, int focusedNoteId, const std::set<int>& selectedNoteIds);
} // namespace LaneTypedValues

} // namespace velmora::ui
