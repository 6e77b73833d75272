#pragma once

// The chase that keeps voices and the hand-over of a note to a voice, shared by the MPE and the MonoBend paths
// (their source files include it).

#include "engine/notes/NoteEngine.h"

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace noteengine
{
/** Gives a voice the note at index i of the list: it sounds that note from now on. */
template <typename Voice>
void holdNote (Voice& v, const NoteData& note, int i) noexcept
{
    v.active = true;
    v.noteId = note.id;
    v.note = note.pitch;
    v.start = note.start;
    v.end = note.endBeat();
    v.noteIndexHint = i;
}
} // namespace noteengine

template <typename Voice, std::size_t numVoices, typename OnKept>
void NoteEngine::keepChasedVoices (Voice (&pool)[numVoices], double startBeat,
                                   bool (&handled)[(std::size_t) chaseNoteLimit], bool (&claimed)[numVoices],
                                   OnKept&& kept) noexcept
{
    const int limit = std::min (curNumNotes, chaseNoteLimit);

    for (int i = 0; i < limit; ++i)
    {
        const auto& note = curNotes[(std::size_t) i];

        if (! plays (note) || ! noteengine::soundsAt (note, startBeat))
            continue;

        for (std::size_t k = 0; k < numVoices; ++k)
        {
            auto& v = pool[k];

            if (! v.active || claimed[k] || v.note != note.pitch)
                continue;

            claimed[k] = true;
            v.noteId = note.id;
            v.start = note.start;
            v.end = note.endBeat();
            v.noteIndexHint = i;
            handled[(std::size_t) i] = true;
            kept ((int) k, i);
            break;
        }
    }
}

} // namespace velmora::engine
