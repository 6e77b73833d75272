#pragma once

#include "model/arrangement/Arrangement.h"

#include <cmath>

using namespace velmora::model;

/** The song the playlist and arrangement benches share: 64 patterns of 100 notes (16 beats each) played by 500
    clips on 8 tracks. With bentNotes every note has an 8-point pitch curve; with lanePoints > 0 every pattern
    has a CC lane of that many points.
*/
inline void fillBenchSong (Arrangement& arrangement, bool bentNotes, int lanePoints = 0)
{
    arrangement.clearAll();

    for (int p = 0; p < 64; ++p)
    {
        auto& pattern = arrangement.addPattern ({}, 16.0);
        NoteSequence::NoteList notes;

        for (int i = 0; i < 100; ++i)
        {
            NoteData note;
            note.pitch = 36 + (i * 7 + p) % 48;
            note.start = (i % 64) * 0.25;
            note.length = 0.5;

            for (int k = 0; bentNotes && k < 8; ++k)
            {
                const double t = k / 7.0;
                note.pitchPoints.emplace_back (t, std::sin (t * 6.28318) * 0.5);
            }

            notes.push_back (std::move (note));
        }

        pattern.sequence->setNotes (std::move (notes));

        if (lanePoints > 0)
        {
            CCAutomationLane lane;
            lane.id = 1;

            for (int k = 0; k < lanePoints; ++k)
                lane.points.push_back (CurvePoint { k * 0.5, (k % 8) / 8.0 });

            pattern.sequence->getCCLanes().setLanes ({ lane });
        }
    }

    for (int t = 0; t < 8; ++t)
        arrangement.addTrack ({});

    for (int c = 0; c < 500; ++c)
        arrangement.addClip (arrangement.tracks[(size_t) (c % 8)], 1 + (c * 11) % 64, (c / 8) * 16.0, 16.0);
}
