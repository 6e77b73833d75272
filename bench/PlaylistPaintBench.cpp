#include <benchmark/benchmark.h>

#include "playlist/PlaylistSource.h"
#include "playlist/PlaylistView.h"

#include <vector>

// A frame in which only the playhead moved: the view repaints the two 7-pixel columns around the old and
// the new playhead, at 1400 x 300 with 500 clips on 8 tracks. Target: at most 1 ms.

namespace
{
class BenchSource : public PlaylistSource
{
public:
    BenchSource()
    {
        for (int t = 0; t < 8; ++t)
        {
            auto& track = tracks.emplace_back();

            for (int i = 0; i < 63 && t * 63 + i < 500; ++i)
            {
                PlaylistClipInfo c;
                c.id = 1 + t * 63 + i;
                c.start = i * 4.0 + (i % 3);
                c.length = 4.0 + (i % 5);
                c.patternId = 1 + (i % 16);
                track.push_back (c);
            }
        }
    }

    int getNumPatterns() const override { return 16; }
    int getNumTracks() const override { return (int) tracks.size(); }
    bool isTrackMuted (int) const override { return false; }
    int getNumClips (int t) const override { return (int) tracks[(size_t) t].size(); }
    PlaylistClipInfo getClip (int t, int i) const override { return tracks[(size_t) t][(size_t) i]; }

    bool findPattern (int id, PlaylistPatternInfo& out) const override
    {
        out = { id, "Pattern " + juce::String (id), 0, 2.0 };
        return true;
    }

    juce::String getStateName (int, int) const override { return {}; }
    double songExtent() const override { return 260.0; }

    void forEachClipPass (int t, int i, int cap, PlaylistPassVisitor& visitor) const override
    {
        const auto& c = tracks[(size_t) t][(size_t) i];

        for (int k = 0; k < cap && c.start + k * 2.0 < c.start + c.length; ++k)
            if (! visitor.visitPass ({ c.start + k * 2.0, 2.0, k }))
                return;
    }

    std::vector<std::vector<PlaylistClipInfo>> tracks;
};

void BM_PlaylistPlayheadFrame (benchmark::State& state)
{
    BenchSource source;
    PlaylistView view;
    view.setSource (&source);
    view.setSize (1400, 300);
    view.setPlaying (true);

    juce::Image image (juce::Image::ARGB, 1400, 300, true);
    double beat = 0.0;

    for (auto _ : state)
    {
        const auto oldColumn = view.getViewport().getPlayheadColumn (beat);
        beat = beat > 40.0 ? 0.0 : beat + 0.05;
        view.setPlayheadBeat (beat);

        juce::RectangleList<int> dirty (oldColumn);
        dirty.add (view.getViewport().getPlayheadColumn (beat));
        juce::Graphics g (image);
        g.reduceClipRegion (dirty);
        view.paint (g);
        benchmark::ClobberMemory();
    }
}
} // namespace

BENCHMARK (BM_PlaylistPlayheadFrame)->Unit (benchmark::kMillisecond);
