#pragma once

// A live tracker at a fixed hop that records every message it sends, for the tracker's tests.

#include "engine/voice/VoiceTracker.h"

#include <vector>

namespace trackertest
{
// Inside the helper's own namespace, so that a source of another layer including it sees no new names
using namespace velmora::engine;

/** One short message the tracker sent. */
struct Sent
{
    int status = 0, data1 = 0, data2 = 0;

    bool isNoteOn() const { return status == 0x9F && data2 > 0; }
    bool isNoteOff() const { return status == 0x8F; }
    bool isBend() const { return status == 0xEF; }
    int bend() const { return data1 | (data2 << 7); }
    bool isPressure() const { return status == 0xDF; }
    bool isController() const { return (status & 0xF0) == 0xB0; }
    int channel() const { return (status & 0x0F) + 1; }
};

/** A tracker at 3 ms hops (144 samples at 48 kHz, bend range 48) that records what it sends. */
struct Rig
{
    VoiceTracker tracker;
    std::vector<Sent> sent;
    std::int64_t pos = 0;
    int hopSize = 144;

    explicit Rig (int hop = 144)
        : hopSize (hop)
    {
        tracker.pitchSmoothWin.store (0);
        tracker.begin (
            48000.0, hop, 48.0,
            [this] (const juce::MidiMessage& m)
            {
                const auto* d = m.getRawData();
                sent.push_back ({ d[0], m.getRawDataSize() > 1 ? d[1] : 0, m.getRawDataSize() > 2 ? d[2] : 0 });
            });
    }

    static PitchTracker::Frame frame (float pitch, float confidence = 0.9f, float level = 0.3f)
    {
        PitchTracker::Frame f;
        f.pitchNote = pitch;
        f.pitchConfidence = confidence;
        f.rms = level;
        f.peak = level * 1.4f;
        f.peakIndex = 512;
        return f;
    }

    void run (const PitchTracker::Frame& f, int count = 1)
    {
        for (int i = 0; i < count; ++i)
        {
            pos += hopSize;
            tracker.framePos.store (pos);
            tracker.processFrame (f);
        }
    }

    void sing (float pitch, int count, float level = 0.3f) { run (frame (pitch, 0.9f, level), count); }
    void silence (int count) { run (frame (0.0f, 0.0f, 0.0f), count); }

    std::vector<Sent> notesOn() const
    {
        return filter ([] (const Sent& s) { return s.isNoteOn(); });
    }
    std::vector<Sent> notesOff() const
    {
        return filter ([] (const Sent& s) { return s.isNoteOff(); });
    }
    std::vector<Sent> bends() const
    {
        return filter ([] (const Sent& s) { return s.isBend(); });
    }

    template <typename Pred>
    std::vector<Sent> filter (Pred p) const
    {
        std::vector<Sent> out;

        for (const auto& s : sent)
            if (p (s))
                out.push_back (s);

        return out;
    }

    /** The bend last sent, in semitones. */
    double lastBendSemis() const
    {
        const auto b = bends();
        return b.empty() ? 0.0 : (b.back().bend() - 8192) / 8192.0 * 48.0;
    }
};
} // namespace trackertest
