#include <benchmark/benchmark.h>

#include "support/BenchSong.h"

#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/state/VelmoraDocument.h"

using namespace velmora::processor;

// The editor timer's playback-source call when nothing changed: a song of 64 patterns (100 notes each) played by
// 500 clips on 8 tracks, already flattened once. Budget: 50 us.

static void BM_PlaybackSourceUnchanged (benchmark::State& state)
{
    VelmoraAudioProcessor processor;
    auto& arrangement = processor.getDocument().getArrangement();

    fillBenchSong (arrangement, false);

    auto view = processor.getDocument().getPlaylistViewState();
    view.source = 1;
    processor.getDocument().setPlaylistViewState (view);
    processor.getDocument().updatePlaybackSource();

    const auto published = processor.getDocument().getArrangementSequence().getVersion();

    for (auto _ : state)
        processor.getDocument().updatePlaybackSource();

    if (processor.getDocument().getArrangementSequence().getVersion() != published)
        state.SkipWithError ("the unchanged song was flattened again");
}
BENCHMARK (BM_PlaybackSourceUnchanged)->Unit (benchmark::kMicrosecond);
