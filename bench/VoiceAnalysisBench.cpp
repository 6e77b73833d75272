#include <benchmark/benchmark.h>

#include "../tests/support/VoiceSignals.h"
#include "engine/voice/PitchTracker.h"

#include <vector>

using namespace velmora::engine;

// One analysis hop of the live voice: 128 samples at 48 kHz pushed, then the hop analysed. Live input runs 375
// hops a second, so a hop must stay under 5 % of its 2.67 ms (133 µs).

namespace
{
void BM_VoiceAnalysisHop (benchmark::State& state)
{
    // A sung vowel, 2 s long
    static const auto voice = voicesignals::vowel (180.0, 650.0, 1100.0, 48000.0, 96000);
    PitchTracker tracker;
    tracker.prepare (48000.0, 128);
    tracker.fastShapes.store (state.range (0) != 0);

    VowelTemplateTable bank;
    bank.count = 10;

    for (int i = 0; i < bank.count; ++i)
    {
        bank.shape[i][i] = 1.0f;
        bank.vowel[i] = i / 2;
        bank.f0[i] = 150.0f + 100.0f * (float) (i % 2);
    }

    tracker.installVowelBank (bank);
    size_t pos = 0;
    float sink = 0.0f;

    for (auto _ : state)
    {
        bool due = false;

        while (! due)
        {
            due = tracker.pushSample (voice[pos]);
            pos = (pos + 1) % voice.size();
        }

        const auto frame = tracker.analyse();
        sink += frame.pitchNote + frame.jaw;
    }

    benchmark::DoNotOptimize (sink);
}
} // namespace

BENCHMARK (BM_VoiceAnalysisHop)->Arg (0)->Arg (1)->ArgName ("fastShapes")->Unit (benchmark::kMicrosecond);

#include "engine/voice/VoiceRoutes.h"
#include "engine/voice/VoiceTracker.h"

// One live tracker frame (a gliding, wavering sung line that starts, bends, re-notes and ends notes), emitting
// into a preallocated sink: a frame must stay under 10 µs.
namespace
{
/** Feeds the frames round and round, one per iteration, at 128-sample hops. */
void runFrames (benchmark::State& state, VoiceTracker& tracker, const std::vector<PitchTracker::Frame>& frames)
{
    size_t pos = 0;
    std::int64_t framePos = 0;

    for (auto _ : state)
    {
        framePos += 128;
        tracker.framePos.store (framePos);
        tracker.processFrame (frames[pos]);
        pos = (pos + 1) % frames.size();
    }
}

void BM_VoiceTrackerFrame (benchmark::State& state)
{
    VoiceTracker tracker;
    tracker.bendPolicy.store ((int) state.range (0));
    int sent = 0;
    tracker.begin (48000.0, 128, 48.0, [&sent] (const juce::MidiMessage& m) { sent += m.getRawDataSize(); });

    std::vector<PitchTracker::Frame> frames (4000);

    for (size_t i = 0; i < frames.size(); ++i)
    {
        auto& f = frames[i];
        const bool voiced = (i % 400) < 330;
        f.pitchNote =
            voiced ? 57.0f + 7.0f * (float) std::sin ((double) i * 0.004) + 0.2f * (float) std::sin ((double) i * 0.3)
                   : 0.0f;
        f.pitchConfidence = voiced ? 0.9f : 0.1f;
        f.rms = voiced ? 0.2f : 0.001f;
        f.peak = f.rms * 1.4f;
        f.peakIndex = 512;
        f.hasShape = true;
    }

    runFrames (state, tracker, frames);
    benchmark::DoNotOptimize (sent);
}
} // namespace

BENCHMARK (BM_VoiceTrackerFrame)->Arg (0)->Arg (1)->ArgName ("bendPolicy")->Unit (benchmark::kMicrosecond);

// The same line with every expression route on and eight trigger slots of twelve templates each matching
// the onsets: still under 10 µs a frame.
namespace
{
void BM_VoiceTrackerFrameRoutesAndTriggers (benchmark::State& state)
{
    VoiceTracker tracker;
    int sent = 0;
    tracker.begin (48000.0, 128, 48.0, [&sent] (const juce::MidiMessage& m) { sent += m.getRawDataSize(); });

    for (int i = 0; i < VoiceTrackerSettings::numRoutes; ++i)
        voiceroutes::route (tracker, i).on.store (true);

    tracker.cc14bit.store (true);
    tracker.vowelTune.store (0.5f);
    tracker.triggersActive.store (true);
    std::vector<VoiceSoundModel> slots (8);

    for (size_t k = 0; k < slots.size(); ++k)
    {
        auto& slot = slots[k];
        slot.hasTemplate = true;
        slot.templateCount = VoiceSoundModel::maxTemplates;
        slot.weights.fill (1.0f);

        for (auto& t : slot.templates)
            for (size_t d = 0; d < t.size(); ++d)
                t[d] = (float) ((d * 7 + k * 3) % 11) / 11.0f;
    }

    tracker.getTriggers().publishSlots (slots.data(), (int) slots.size());
    std::vector<PitchTracker::Frame> frames (4000);

    for (size_t i = 0; i < frames.size(); ++i)
    {
        auto& f = frames[i];
        const bool voiced = (i % 400) < 330;
        f.pitchNote = voiced ? 57.0f + 7.0f * (float) std::sin ((double) i * 0.004) : 0.0f;
        f.pitchConfidence = voiced ? 0.9f : 0.1f;
        f.rms = voiced ? 0.2f : ((i % 40) < 3 ? 0.2f : 0.001f);
        f.peak = f.rms * 1.4f;
        f.peakIndex = 512;
        f.brightness = 0.5f + 0.3f * (float) std::sin ((double) i * 0.05);
        f.jaw = 0.5f + 0.4f * (float) std::sin ((double) i * 0.03);
        f.tongue = 0.5f + 0.4f * (float) std::cos ((double) i * 0.02);
        f.growl = 0.2f;
        f.reso = 0.4f;
        f.punch = (i % 50) == 0 ? 1.0f : 0.0f;
        f.hasShape = true;

        for (int b = 0; b < 16; ++b)
            f.shape[b] = (float) ((b + (int) i) % 5) / 5.0f;
    }

    runFrames (state, tracker, frames);
    benchmark::DoNotOptimize (sent);
}
} // namespace

BENCHMARK (BM_VoiceTrackerFrameRoutesAndTriggers)->Unit (benchmark::kMicrosecond);
