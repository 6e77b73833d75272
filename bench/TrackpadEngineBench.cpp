#include <benchmark/benchmark.h>

#include "engine/media/TrackpadEngine.h"

#include <cmath>
#include <vector>

using namespace velmora::engine;
namespace tpbench = velmora::model::trackpad;

// One scan of the trackpad engine with 16 fingers held and moving: 14 of them play notes in eight strips and
// pads regions (bend, slide and pressure change on every scan), two more turn a gesture area whose 16 routes
// all change. One iteration is one scan (target: 50 us or less).

namespace
{
tpbench::Layout makeTrackpadBenchLayout()
{
    tpbench::Layout layout;

    for (int i = 0; i < 8; ++i)
    {
        tpbench::TrackpadRegion region;
        region.kind = i % 2 == 0 ? tpbench::RegionKind::Strip : tpbench::RegionKind::Pads;
        region.rect = { 0.125f * (float) i, 0.0f, 0.125f, 0.8f };
        region.keyMode = i % 4 == 0 ? 2 : 0;
        region.padBends = true;
        region.stripRows = 2;
        layout.regions.push_back (region);
    }

    tpbench::TrackpadRegion gestures;
    gestures.kind = tpbench::RegionKind::Gestures;
    gestures.rect = { 0.0f, 0.8f, 1.0f, 0.2f };

    for (int i = 0; i < 16; ++i)
        gestures.routes.push_back ({ i % tpbench::numGestureSources, i < 12 ? 20 + i : 128 + (i - 12), 1.0f });

    layout.regions.push_back (gestures);
    return layout;
}

void BM_TrackpadEngineScan16Fingers (benchmark::State& state)
{
    TrackpadEngine engine;
    engine.setLayout (makeTrackpadBenchLayout());
    int messages = 0;
    {
        const std::lock_guard<std::mutex> lock (engine.mutex);
        engine.output = [&messages] (const juce::MidiMessage&) { ++messages; };
        engine.playing = true;
        engine.busyChannels = 1u << 16;
    }

    // 256 scans of a slow circling motion, played over and over.
    std::vector<tpbench::Frame> frames (256);

    for (size_t f = 0; f < frames.size(); ++f)
    {
        auto& frame = frames[f];
        frame.count = 16;
        const float phase = (float) f * 0.05f;

        for (int i = 0; i < 16; ++i)
        {
            auto& t = frame.touches[i];
            t.id = i + 1;
            const bool gesture = i >= 14;
            const float cx = gesture ? 0.3f + 0.4f * (float) (i - 14) : 0.0625f + 0.125f * (float) (i % 8);
            const float cy = gesture ? 0.9f : (i < 8 ? 0.2f : 0.6f);
            t.x = cx + 0.03f * std::cos (phase + (float) i);
            t.y = cy + (gesture ? 0.05f : 0.1f) * std::sin (phase + (float) i);
            t.size = 0.5f + 0.3f * std::sin (phase * 0.5f + (float) i);
            t.pressure = -1.0f;
        }
    }

    size_t next = 0;

    for (auto _ : state)
    {
        engine.processTouchFrame (frames[next]);
        next = (next + 1) % frames.size();
    }

    benchmark::DoNotOptimize (messages);
    state.counters["messages/scan"] = benchmark::Counter ((double) messages / (double) state.iterations());
}
BENCHMARK (BM_TrackpadEngineScan16Fingers)->Unit (benchmark::kMicrosecond);
} // namespace
