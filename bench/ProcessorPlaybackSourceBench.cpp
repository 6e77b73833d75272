#include <benchmark/benchmark.h>

#include "processor/VelmoraAudioProcessor.h"

// The editor timer's playback-source call when nothing changed: a song of 64 patterns (100 notes each) played by
// 500 clips on 8 tracks, already flattened once. Budget: 50 us.

static void BM_PlaybackSourceUnchanged (benchmark::State& state)
{
    VelmoraAudioProcessor processor;
    auto& arrangement = processor.getArrangement();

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
            notes.push_back (std::move (note));
        }

        pattern.sequence->setNotes (std::move (notes));
    }

    for (int t = 0; t < 8; ++t)
        arrangement.addTrack ({});

    for (int c = 0; c < 500; ++c)
        arrangement.addClip (arrangement.tracks[(size_t) (c % 8)], 1 + (c * 11) % 64, (c / 8) * 16.0, 16.0);

    auto view = processor.getPlaylistViewState();
    view.source = 1;
    processor.setPlaylistViewState (view);
    processor.updatePlaybackSource();

    const auto published = processor.getArrangementSequence().getVersion();

    for (auto _ : state)
        processor.updatePlaybackSource();

    if (processor.getArrangementSequence().getVersion() != published)
        state.SkipWithError ("the unchanged song was flattened again");
}
BENCHMARK (BM_PlaybackSourceUnchanged)->Unit (benchmark::kMicrosecond);
