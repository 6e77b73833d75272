#pragma once

#include "model/notes/sequence/NoteSequence.h"

#include <vector>

using namespace velmora::model;

namespace testsupport
{
inline NoteData makeNote (int pitch, double start)
{
    NoteData note;
    note.pitch = pitch;
    note.start = start;
    return note;
}

/** The pitches of the live notes, in store order. */
inline std::vector<int> pitchesOf (const NoteSequence& sequence)
{
    std::vector<int> pitches;

    for (auto& n : sequence.copyNotes())
        pitches.push_back (n.pitch);

    return pitches;
}
} // namespace testsupport
