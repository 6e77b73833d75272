#include <benchmark/benchmark.h>

#include "support/BenchSong.h"

#include "processor/plugin/state/ArrangementSnapshot.h"

using namespace velmora::processor;

// The snapshot timer's change check: the signature of 64 patterns (100 notes and a 32-point lane each)
// played by 500 clips on 8 tracks. Budget: 50 us.

static void BM_ArrangementSignature (benchmark::State& state)
{
    Arrangement arrangement;

    fillBenchSong (arrangement, false, 32);

    for (auto _ : state)
        benchmark::DoNotOptimize (computeArrangementSignature (arrangement, 1));
}
BENCHMARK (BM_ArrangementSignature)->Unit (benchmark::kMicrosecond);
