#pragma once

#include "model/notes/types/NoteData.h"

#include <juce_core/juce_core.h>

#include <cstdint>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** Notes as plain script data and back: the Note object a script reads, the NoteFields object it hands back,
    and the small readers and writers that every script-value conversion shares. Plain functions on values; no
    lock, no store.
*/
namespace extensions
{
/** The script object of a note (id, pitch, micro, start, length, velocity, release, channel, selected, ghost,
    solo, pitchPoints, pressure, slide, pan, color, colorEnd, lfos, laneLfos, layers, chop).
*/
juce::var noteToScript (const NoteData& note, bool selected);

/** Writes the plain fields of a NoteFields object into the note, clamped to what a note holds. Never reads
    id, selected, solo, lfos, laneLfos, layers or chop; keys left out leave their fields as they are.
*/
void applyScriptNoteFields (NoteData& note, const juce::var& fields);

/** Lane points from a list of {t, v} objects: clamped to 0..1, sorted by t (stable), at most 4096. */
CurvePointList readScriptLanePoints (const juce::var& value);

/** A list of {t, v} objects. */
juce::var lanePointsToScript (const CurvePointList& points);

/** A list of {t, v} objects with inX/inY and outX/outY where either of a pair is not 0; of the first maxCount
    points, with timeKey in place of "t".
*/
juce::var curvePointsToScript (const CurvePointList& points, const char* timeKey = "t", size_t maxCount = (size_t) -1);

/** True when the value is an object holding key with a value that is not a function (void counts). */
bool scriptHasKey (const juce::var& value, const juce::Identifier& key);

/** Reads "#rrggbb" (either case, blanks and any leading "#" ignored) into an opaque ARGB colour; false and
    colour untouched when the text is no colour.
*/
bool parseColourText (const juce::var& value, std::uint32_t& colour);

/** "#" and the low 24 bits as six lower-case hexadecimal digits. */
juce::String colourToText (std::uint32_t colour);
} // namespace extensions

} // namespace velmora::engine
