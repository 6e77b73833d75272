/*
 * Matches gesture cues to their notes by pitch and start beat instead of by id, and writes an id
 * only where it differs.
 */
#include "TriggerCueRebind.h"

#include <cmath>

bool rebindTriggerCues (std::vector<TriggerBakeCue>& cues, int boundPatternId,
                        const std::function<NoteSequence::NoteList (int patternId)>& notesOf)
{
    if (notesOf == nullptr)
        return false;

    bool changed = false;

    for (auto& cue : cues)
    {
        if (cue.gestureNoteId < 0)
            continue;

        const auto notes = notesOf (cue.patternId > 0 ? cue.patternId : boundPatternId);

        for (const auto& note : notes)
        {
            // For a cue at beat 4.0, a note at 4.00005 matches and one at 4.001 does not.
            if (note.ghosted || note.pitch != cue.gestureRoot || std::abs (note.start - cue.gestureStart) > 0.0001)
                continue;

            if (note.id != cue.gestureNoteId)
            {
                cue.gestureNoteId = note.id;
                changed = true;
            }

            break;
        }
    }

    return changed;
}
