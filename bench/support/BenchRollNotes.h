/*
 * Fills a sequence with pseudo-random notes for benchmarks, replacing what setNotes() held before.
 */
#pragma once

#include "model/notes/sequence/NoteSequence.h"

#include <juce_core/juce_core.h>

using namespace velmora::model;

/** count notes spread over the first 32 beats and pitches 48..83; every bentEvery-th note gets a pitch
    curve (0: none).
*/
inline void fillBenchRollNotes (NoteSequence& sequence, int count, int bentEvery)
{
    NoteSequence::NoteList notes;
    notes.reserve ((size_t) count);
    /* The fixed seed makes equal arguments give equal notes, so runs can be compared. */
    juce::Random random (42);

    for (int i = 0; i < count; ++i)
    {
        NoteData note;
        note.pitch = 48 + random.nextInt (36);
        note.start = random.nextInt (128) * 0.25;
        note.length = 0.25 * (1 + random.nextInt (8));

        /* With bentEvery 4, notes 3, 7 and 11 are bent. The first test also keeps 0 out of the
           modulo. */
        if (bentEvery > 0 && i % bentEvery == bentEvery - 1)
        {
            /* A whole number from -6 to 6. */
            const double bend = random.nextInt (13) - 6;
            note.pitchPoints = { { 0.0, 0.0 }, { 0.4, bend * 0.5, -0.1, 0.0, 0.1, 0.0 }, { 1.0, bend } };
        }

        notes.push_back (std::move (note));
    }

    sequence.setNotes (std::move (notes));
}
