#include <benchmark/benchmark.h>

#include "engine/voice/PitchTracker.h"
#include "engine/voice/VoiceTracker.h"
#include "ui/roll/playback/VoiceLanePrint.h"
#include "ui/roll/playback/VoicePrint.h"
#include "ui/roll/playback/VoiceRouteEmitters.h"
#include "ui/roll/playback/VoiceTakeFrames.h"

#include <cmath>
#include <vector>

using namespace velmora::ui;

// "PRINT to notes" of a 60 s file on the message thread, once its background analysis has made the frames: the
// frames placed on the timeline, the notes with their curves, and two CC lanes (JAW and CLIP), at 120 BPM with
// 128-sample hops at 48 kHz (22,500 frames). The aim is 200 ms or less.

namespace
{
/** A sung line of 60 s: a new note every half second (two of every eight silent), a slow vibrato, a moving jaw. */
const std::vector<PitchTracker::Frame>& sungMinute()
{
    static const auto frames = []
    {
        std::vector<PitchTracker::Frame> out;
        constexpr int hop = 128;
        constexpr double rate = 48000.0;
        const int count = (int) (60.0 * rate / hop);

        for (int i = 0; i < count; ++i)
        {
            const double t = i * hop / rate;
            const int step = (int) (t * 2.0);
            const bool silent = step % 8 >= 6 || std::fmod (t, 0.5) > 0.45;
            PitchTracker::Frame f;
            f.samplePos = (std::int64_t) i * hop;
            f.pitchNote = silent ? 0.0f : (float) (55 + (step * 5) % 12 + 0.2 * std::sin (t * 34.0));
            f.pitchConfidence = silent ? 0.1f : 0.9f;
            f.rms = silent ? 0.0005f : 0.2f;
            f.peak = silent ? 0.001f : 0.3f;
            f.jaw = (float) (0.5 + 0.4 * std::sin (t * 3.0));
            f.tongue = (float) (0.5 + 0.3 * std::cos (t * 2.0));
            f.brightness = (float) (0.4 + 0.2 * std::sin (t * 5.0));
            f.clip = silent ? 0.0f : (float) (0.1 * (step % 3));
            f.punch = std::fmod (t, 0.5) < 0.01 ? 0.8f : 0.0f;
            out.push_back (f);
        }

        return out;
    }();

    return frames;
}

void BM_VoicePrintMinuteOfFrames (benchmark::State& state)
{
    VoiceTracker tracker;
    tracker.autoTuneAmount.store (0.5f);
    tracker.jawRouteOn.store (true);
    tracker.clipRouteOn.store (true);
    const std::array<int, 11> spacing {};
    const auto& analysed = sungMinute();
    int made = 0;

    for (auto _ : state)
    {
        NoteSequence store;
        const auto frames = voiceTakeFramesFrom (analysed, 48000.0, 120.0, 4.0);
        const auto intervals = voicePrintIntervals (tracker, 120.0, 15, spacing);
        VoicePrintArgs args;
        args.pressureSource = makeTargetEmitter (tracker, -1, 120.0);
        args.slideSource = makeTargetEmitter (tracker, 74, 120.0);
        VoicePrintSettings settings;
        settings.lanePointsPerBeat = (int) std::lround (500.0 / intervals.printIntervalMs);
        made += printVoiceTake (store, frames, args, settings);
        printVoiceCcLanes (store, frames, voiceLaneRoutes (tracker, 120.0, spacing, intervals.printIntervalMs));
        benchmark::DoNotOptimize (store.getCCLanes().getLaneVersion());
    }

    benchmark::DoNotOptimize (made);
}
} // namespace

BENCHMARK (BM_VoicePrintMinuteOfFrames)->Unit (benchmark::kMillisecond);
