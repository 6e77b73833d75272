#include <benchmark/benchmark.h>

#include "processor/ArrangementSnapshot.h"

// The snapshot timer's change check: the signature of 64 patterns (100 notes and a 32-point lane each)
// played by 500 clips on 8 tracks. Budget: 50 us.

static void BM_ArrangementSignature (benchmark::State& state)
{
    Arrangement arrangement;

    for (int p = 0; p < 64; ++p)
    {
        auto& pattern = arrangement.addPattern ({}, 16.0);

        for (int i = 0; i < 100; ++i)
            pattern.sequence->addNoteAt (36 + (i * 7 + p) % 48, (i % 64) * 0.25, 0.5);

        CCAutomationLane lane;
        lane.id = 1;

        for (int k = 0; k < 32; ++k)
            lane.points.push_back (CurvePoint { k * 0.5, (k % 8) / 8.0 });

        pattern.sequence->setLanes ({ lane });
    }

    for (int t = 0; t < 8; ++t)
        arrangement.addTrack ({});

    for (int c = 0; c < 500; ++c)
        arrangement.addClip (arrangement.tracks[(size_t) (c % 8)], 1 + (c * 11) % 64, (c / 8) * 16.0, 16.0);

    for (auto _ : state)
        benchmark::DoNotOptimize (computeArrangementSignature (arrangement, 1));
}
BENCHMARK (BM_ArrangementSignature)->Unit (benchmark::kMicrosecond);
