#pragma once

// Voice sounds taught from audio as the live path hears it: the recorder's input chain and analysis at the live hop
// feed a tracker, which in teaching mode publishes each hit; the hit is taught to a sound with the recorder's
// newest input as its take audio, as the panel does. Also the bursts the tests play: a mouth kick and a hiss.

#include "engine/voice/InputRecorder.h"
#include "engine/voice/VoiceSoundTeach.h"
#include "engine/voice/VoiceTracker.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>
#include <vector>

namespace voicesoundteacher
{
// Inside the helper's own namespace, so that a source of another layer including it sees no new names
using namespace velmora::engine;

inline constexpr double rate = 48000.0;
inline constexpr int liveHop = 128;

/** A mouth kick: low-passed noise (no pitch to sing), dying away in about 100 ms; one seed makes one sound. */
inline std::vector<float> kickBurst (float level, int seed = 1)
{
    std::vector<float> s ((size_t) (0.12 * rate));
    juce::Random random ((juce::int64) seed);
    float low = 0.0f;

    for (size_t i = 0; i < s.size(); ++i)
    {
        low += 0.04f * ((random.nextFloat() * 2.0f - 1.0f) - low);
        s[i] = (float) (level * 4.0 * std::exp (-(double) i / rate / 0.035)) * low;
    }

    return s;
}

/** A hiss: bright noise (differenced white noise) over 60 ms, dying fast; one seed makes one sound. */
inline std::vector<float> hissBurst (float level, int seed = 2)
{
    std::vector<float> s ((size_t) (0.06 * rate));
    juce::Random random ((juce::int64) seed);
    float last = 0.0f;

    for (size_t i = 0; i < s.size(); ++i)
    {
        const float white = random.nextFloat() * 2.0f - 1.0f;
        s[i] = (float) (level * std::exp (-(double) i / rate / 0.015)) * 0.5f * (white - last);
        last = white;
    }

    return s;
}

/** The live path in one place: recorder, analysis thread and tracker, with the tracker's note-ons on channel 16. */
struct LiveVoice
{
    InputRecorder recorder;
    VoiceTracker tracker;
    std::atomic<std::int64_t> frames { 0 };
    std::int64_t fed = 0;
    std::mutex sentLock;
    std::vector<int> notesOn;

    LiveVoice()
    {
        recorder.hopSize.store ((std::uint32_t) liveHop);
        tracker.begin (rate, liveHop, 48.0,
                       [this] (const juce::MidiMessage& m)
                       {
                           if (m.isNoteOn() && m.getChannel() == VoiceTracker::midiChannel)
                           {
                               const std::lock_guard<std::mutex> hold (sentLock);
                               notesOn.push_back (m.getNoteNumber());
                           }
                       });
        recorder.setAnalysisCallback (
            [this] (const PitchTracker::Frame& f)
            {
                tracker.framePos.store (f.samplePos);
                tracker.processFrame (f);
                frames.fetch_add (1);
            });
        recorder.startCapture (rate, true);
    }

    ~LiveVoice()
    {
        recorder.setAnalysisCallback (nullptr);
        recorder.stopCapture();
    }

    std::vector<int> sentNotes()
    {
        const std::lock_guard<std::mutex> hold (sentLock);
        return notesOn;
    }

    void clearSent()
    {
        const std::lock_guard<std::mutex> hold (sentLock);
        notesOn.clear();
    }

    /** Feeds the samples in blocks of 512 and waits until the analysis has framed them. */
    void feed (const std::vector<float>& samples)
    {
        for (size_t at = 0; at < samples.size(); at += 512)
        {
            const float* channels[] { samples.data() + at };
            const int n = (int) std::min<size_t> (512, samples.size() - at);
            recorder.feedBlock (channels, 1, n);
            fed += n;

            if (fed % 8192 < 512)
                waitForFrames();
        }

        waitForFrames();
    }

    void waitForFrames()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (5);

        // The analyser frames a hop once its first window has filled
        while (frames.load() < (fed - PitchTracker::windowSize) / liveHop - 1
               && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    void quiet (double seconds) { feed (std::vector<float> ((size_t) (seconds * rate), 0.0f)); }

    /** A burst between quiet, as a singer leaves between two hits. */
    void play (const std::vector<float>& burst)
    {
        quiet (0.3);
        feed (burst);
        quiet (0.4);
    }

    /** Teaches the sound each burst as a take; the result of each hit, in order. */
    std::vector<VoiceSoundTeachResult::Step> teach (VoiceSoundKit& sound, const std::vector<std::vector<float>>& bursts)
    {
        std::vector<VoiceSoundTeachResult::Step> steps;
        VoiceSoundTeachState state;
        state.lastHitSequence = tracker.getTriggers().getLastTaught().sequence;
        tracker.triggerTeach.store (true);

        for (const auto& burst : bursts)
        {
            // The hit is published after the burst's eight quiet frames; the panel's timer then takes it
            quiet (0.3);
            feed (burst);
            quiet (0.1);
            const auto hit = voiceSoundHitOf (tracker.getTriggers().getLastTaught());
            steps.push_back (teachFromHit (sound, state, hit,
                                           [this] (juce::AudioBuffer<float>& history)
                                           { recorder.copyHistory (history.getWritePointer (0)); })
                                 .step);
            quiet (0.3);
        }

        tracker.triggerTeach.store (false);
        return steps;
    }
};

inline std::vector<std::vector<float>> taughtKicks()
{
    return { kickBurst (0.45f), kickBurst (0.6f), kickBurst (0.75f) };
}

inline std::vector<std::vector<float>> taughtHisses()
{
    return { hissBurst (0.5f), hissBurst (0.65f), hissBurst (0.8f) };
}
} // namespace voicesoundteacher
