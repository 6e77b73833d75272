/*
 * Finds a gesture cue's note again by pitch and start beat and writes the note's id back through
 * noteId.
 */
#include "processor/plugin/triggers/TriggerCueRebind.h"

#include <cmath>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

bool rebindTriggerCue (int patternId, int pitch, double startBeat, int& noteId, int boundPatternId,
                       const PatternNotesSource& notesOf)
{
    if (noteId < 0 || notesOf == nullptr)
        return false;

    for (const auto& note : notesOf (patternId > 0 ? patternId : boundPatternId))
    {
        if (note.ghosted || note.pitch != pitch || std::abs (note.start - startBeat) > 0.0001)
            continue;

        // The first match decides, even if it already has the cue's id; false then means nothing
        // changed.
        if (note.id == noteId)
            return false;

        noteId = note.id;
        return true;
    }

    return false;
}

} // namespace velmora::processor
