#include <benchmark/benchmark.h>

#include "../tests/support/VoiceSignals.h"
#include "engine/voice/PitchTracker.h"
#include "processor/plugin/shell/VelmoraAudioProcessor.h"
#include "processor/plugin/voice/VoiceInput.h"
#include "processor/plugin/voice/VoiceLiveInput.h"
#include "ui/editor/voicepanel/VoiceTakeSegmenter.h"

#include <memory>
#include <vector>

using namespace velmora::ui;

// The voice take's two steady costs. Per editor tick (30 Hz) the phrase cutter looks at the frames that arrived
// since the last tick, about 13 at a hop of 128 at 48 kHz, and maps them to beats: a tick must stay under 1 ms even
// when the take holds its full 262,144 frames. Per hop the analysis thread runs the frame sink (the held note-offs,
// the tracker's position and frame): under 10 µs.

namespace
{
/** A take's frames: phrases of 40 frames at a sung level and 20 quiet ones, one after the other. */
const std::vector<PitchTracker::Frame>& takeFrames()
{
    static const auto frames = []
    {
        std::vector<PitchTracker::Frame> f ((size_t) VoiceTakeSegmenter::maxFrames);

        for (size_t i = 0; i < f.size(); ++i)
        {
            f[i].samplePos = (std::int64_t) i * 128;
            f[i].peak = i % 60 < 40 ? 0.4f : 0.01f;
            f[i].pitchNote = 69.0f;
            f[i].pitchConfidence = 0.9f;
        }

        return f;
    }();

    return frames;
}

void BM_SegmentTakeFramesTick (benchmark::State& state)
{
    const auto& frames = takeFrames();
    const int perTick = 13;
    VoiceTakeSegmenter segmenter;
    VoiceTakeTiming timing;
    timing.sampleRate = 48000.0;
    timing.loopOn = true;
    timing.loopEnd = 16.0;
    // The take is full: the ticks cut its last frames
    segmenter.framesDone = (std::uint64_t) (frames.size() - (size_t) perTick * 64);
    int phrases = 0;
    double sink = 0.0;

    for (auto _ : state)
    {
        if (segmenter.framesDone >= frames.size())
            segmenter.framesDone = (std::uint64_t) (frames.size() - (size_t) perTick * 64);

        const int n = (int) segmenter.framesDone + perTick;
        segmenter.scan (frames.data(), n, 0.126f, 0.05f, false,
                        [&] (int first, int last)
                        {
                            ++phrases;

                            for (int i = first; i <= last; ++i)
                                sink += timing.wrapTakeBeat (timing.takeSampleToBeat (frames[(size_t) i].samplePos));
                        });
    }

    benchmark::DoNotOptimize (sink);
    state.counters["phrases"] = phrases;
}

void BM_TakeFrameSinkHop (benchmark::State& state)
{
    // Frames of a sung vowel, as the recorder's analysis hands them over
    static const auto voice = voicesignals::vowel (220.0, 650.0, 1100.0, 48000.0, 96000);
    PitchTracker analyser;
    analyser.prepare (48000.0, 128);
    std::vector<PitchTracker::Frame> frames;

    for (const float sample : voice)
        if (analyser.pushSample (sample))
            frames.push_back (analyser.analyse());

    auto processor = std::make_unique<VelmoraAudioProcessor>();
    processor->prepareToPlay (48000.0, 512);
    auto& recorder = processor->getVoiceInput().getRecorder();
    auto& tracker = processor->getVoiceInput().getTracker();
    auto held = std::make_shared<velmora::processor::VoiceHeldNoteOffs>();
    velmora::processor::voicelive::installTracker (*processor, 48000.0);
    const auto sink = velmora::processor::voicelive::makeFrameCallback (*processor, recorder, tracker, held);
    juce::AudioBuffer<float> audio (2, 512);
    juce::MidiBuffer midi;
    size_t index = 0;

    for (auto _ : state)
    {
        sink (frames[index]);
        index = (index + 1) % frames.size();

        // A block drains the timed MIDI ring every four hops, as the audio thread does
        if (index % 4 == 0)
        {
            state.PauseTiming();
            audio.clear();
            midi.clear();
            processor->processBlock (audio, midi);
            state.ResumeTiming();
        }
    }

    recorder.setAnalysisCallback ({});
    processor->releaseResources();
}
} // namespace

BENCHMARK (BM_SegmentTakeFramesTick)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_TakeFrameSinkHop)->Unit (benchmark::kMicrosecond);
