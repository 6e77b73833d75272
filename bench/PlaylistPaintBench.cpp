#include <benchmark/benchmark.h>

#include "support/BenchSong.h"

#include "model/arrangement/Arrangement.h"
#include "ui/playlist/PlaylistArrangementSource.h"
#include "ui/playlist/PlaylistView.h"

#include <cmath>

using namespace velmora::ui;

// The playlist at 1400 x 300 showing a song of 64 patterns of 100 notes (each with an 8-point pitch curve)
// played by 500 clips on 8 tracks.
//   - A full paint: the static layer rendered again into the background image (2.2 screens of song) and
//     the overlays drawn over it. Budget: 8 ms.
//   - A direct paint, as while clips are dragged: the static layer straight onto the screen. Budget: 8 ms.
//   - A frame in which only the playhead moved: the view repaints the two 7-pixel columns around the old
//     and the new playhead. Budget: 1 ms.

namespace
{
struct Song
{
    explicit Song (bool bent = true)
    {
        fillBenchSong (arrangement, bent);
        view.setSource (&source);
        view.setSize (1400, 300);
    }

    Arrangement arrangement;
    PlaylistArrangementSource source { arrangement };
    PlaylistView view;
    juce::Image image { juce::Image::ARGB, 1400, 300, true };
};

void BM_PlaylistFullPaint (benchmark::State& state)
{
    Song song (state.range (0) != 0);
    int frame = 0;

    for (auto _ : state)
    {
        // A loop range far right changes nothing on screen but what the background image was made from.
        song.view.setSongLoop (false, 2000.0 + (frame++ % 2), 2004.0);
        juce::Graphics g (song.image);
        song.view.paint (g);
        benchmark::ClobberMemory();
    }

    state.counters["renders"] = (double) song.view.getPainters().backgroundCache.getRenderCount();
    state.counters["clips"] = (double) song.view.getClipHitList().size();
}

void BM_PlaylistDirectPaint (benchmark::State& state)
{
    Song song;

    for (auto _ : state)
    {
        juce::Graphics g (song.image);
        song.view.paintTimeline (g, 1400);
        benchmark::ClobberMemory();
    }
}

void BM_PlaylistPlayheadFrame (benchmark::State& state)
{
    Song song;
    song.view.setPlaying (true);
    double beat = 0.0;

    {
        juce::Graphics g (song.image);
        song.view.paint (g);
    }

    for (auto _ : state)
    {
        const auto oldColumn = song.view.getViewport().getPlayheadColumn (beat);
        beat = beat > 40.0 ? 0.0 : beat + 0.05;
        song.view.setPlayheadBeat (beat);

        juce::RectangleList<int> dirty (oldColumn);
        dirty.add (song.view.getViewport().getPlayheadColumn (beat));
        juce::Graphics g (song.image);
        g.reduceClipRegion (dirty);
        song.view.paint (g);
        benchmark::ClobberMemory();
    }

    state.counters["renders"] = (double) song.view.getPainters().backgroundCache.getRenderCount();
}
} // namespace

BENCHMARK (BM_PlaylistFullPaint)->ArgName ("bent")->Arg (1)->Arg (0)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_PlaylistDirectPaint)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_PlaylistPlayheadFrame)->Unit (benchmark::kMillisecond);
