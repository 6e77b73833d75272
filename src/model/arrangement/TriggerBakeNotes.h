#pragma once

#include "model/notes/types/NoteData.h"

/** The note surgery of a trigger bake: cutting a played note to the part that sounded, looping a gesture,
    holding a note's last values over a longer length, and writing LFOs into points.
*/

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** Places the note at beat a (so that it would end at a + length), keeps the part that sounds from b to c
    and returns it starting at b, its LFOs written into its points. A note that ends before c is held on
    at its last values until c. Gate end, curve origin and link group are cleared; the id is left as it was.
*/
NoteData cutNoteToWindow (const NoteData& note, double a, double b, double c);

/** The note played times times in a row over times x its length: each repetition's curves closed at both
    ends and squeezed into its share, its LFOs carried along. Chop and expression layers cannot follow a
    loop and are dropped; droppedLayers (when given) is set when the note had any. times <= 1 returns the
    note unchanged.
*/
NoteData loopGesture (const NoteData& note, int times, bool* droppedLayers = nullptr);

/** Lengthens the note to newLength holding its last values: every time-based part keeps its beat
    position, and each non-empty curve gets a point at the end with its value at the old end. Nothing
    happens unless newLength is longer and the note has a length.
*/
void extendNoteHolding (NoteData& note, double newLength);

/** Writes the note's pitch LFOs into its pitch points and its lane LFOs into its pressure, slide and pan
    points, and drops them.
*/
void bakeNoteLfos (NoteData& note);

/** Appends a point to a curve that is being written in order. A point on the last point's t (within
    1e-9) merges into it, taking its outgoing handle, when the values agree within 1e-9; otherwise it is
    moved 1e-5 later (at most to t 1).
*/
void appendCurvePoint (CurvePointList& curve, CurvePoint point);

} // namespace velmora::model
