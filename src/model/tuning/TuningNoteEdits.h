#pragma once

#include "model/notes/types/NoteData.h"

#include <juce_core/juce_core.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model
{

class NoteSequence;

/** One row's result of the Tune from dialog: tune noteId from fromId by a ratio, or make it a root (fromId < 0). */
namespace jilink
{
struct Edit
{
    int noteId = -1;
    int fromId = -1; ///< -1: make the note a root
    int num = 1;
    int den = 1;
    double value = 0.0; ///< the ratio's real value when it is not an exact fraction, else 0
    juce::String text; ///< the ratio as typed, empty for a plain ratio
};
} // namespace jilink

/** The note edits of the tuning commands: scale snap, grid conform and ratio links. Each works on the store through
    its locked edits inside one batch (one publish); the caller takes the undo step. Message thread only.
*/
namespace tuningedits
{
/** The ids (in store order) of the notes whose note number lies outside the scale (row of ScaleType, clamped)
    on root; only the ids in scope when scope is given.
*/
std::vector<int> outOfScaleNoteIds (const std::vector<NoteData>& notes, int root, int scaleRow,
                                    const std::set<int>* scope);

/** Moves each note of ids to the nearest in-scale note number at which its whole pitch curve stays within 0..127
    (a tie goes up when the curve rises by more than 0.05 semitone, else down); returns the ids moved. Notes that
    fit nowhere are left alone.
*/
std::set<int> snapNotesIntoScale (NoteSequence& store, const std::set<int>& ids, int root, int scaleRow);

/** Removes the notes of ids (ascending), dissolving a link group that would be left with one note. */
void deleteNotesWithGroups (NoteSequence& store, const std::set<int>& ids);

/** Moves every note onto the nearest pitch of a new grid (snapPitch: a pitch to the grid's nearest), keeping its
    pitch curve inside 0..127; a note number then carries the rounding remainder as its micro offset. Starts below
    0 become 0.
*/
void conformNotesToNewGrid (NoteSequence& store, const std::function<double (double)>& snapPitch);

//==============================================================================
/** pitch + micro + the value of a flat pitch curve (0 for a bent or empty one). */
double soundingPitch (const NoteData& note) noexcept;

/** Moves a flat pitch curve's offset into pitch and micro; false (nothing changed) when it would leave 0..127. */
bool foldFlatPitchCurve (NoteData& note) noexcept;

/** Removes the note's own link to a root; its key stays, so notes tuned from it keep following it. */
void clearRatioTuning (NoteData& note);

struct RatioEditResult
{
    int tuned = 0;
    int loops = 0;
    int order = 0;
};

/** Applies the edits in order in one batch. */
RatioEditResult applyRatioEdits (NoteSequence& store, const std::vector<jilink::Edit>& edits);

/** Removes ratio tuning from the listed notes in one batch; with snapPitch, also puts them on the grid. Returns the
    count.
*/
int removeRatioTuning (NoteSequence& store, const std::set<int>& ids, const std::function<double (double)>* snapPitch);
} // namespace tuningedits

} // namespace velmora::model
