/*
 * Builds a fixed set of heavily curved notes, the same on each call, as load for benchmarks.
 */
#pragma once

#include "model/notes/types/NoteData.h"

#include <cmath>
#include <vector>

/** 10,000 notes, about eight sounding at once, each with 64-point pitch, pressure and slide curves. */
inline std::vector<velmora::model::NoteData> benchCurvedNotes()
{
    std::vector<velmora::model::NoteData> notes;
    notes.reserve (10000);

    for (int i = 0; i < 10000; ++i)
    {
        velmora::model::NoteData n;
        n.pitch = 36 + i % 48;
        /* A start every 0.125 beats with a length of 1.0 gives the eight that overlap. */
        n.start = i * 0.125;
        n.length = 1.0;
        n.velocity = 40 + i % 80;

        for (int k = 0; k < 64; ++k)
        {
            /* Dividing by 63 puts the last of the 64 points exactly at 1.0. */
            const double t = k / 63.0;
            n.pitchPoints.emplace_back (t, 2.0 * std::sin (t * 6.28318 * (1 + i % 3)));
            /* Stays within 0.1 to 0.9. */
            n.pressurePoints.emplace_back (t, 0.5 + 0.4 * std::sin (t * 9.0 + i));
            n.slidePoints.emplace_back (t, 0.5 + 0.4 * std::cos (t * 7.0 + i));
        }

        n.pressureEdited = n.slideEdited = true;
        notes.push_back (std::move (n));
    }

    return notes;
}
