/*
 * Drives MidiNoteRecorder with made-up blocks and single events, and checks the notes, curves,
 * lane points and preview that come out. Events enter through recordBlock, which decides whether
 * capture runs and turns sample positions into beats, or directly through handle, which takes a
 * beat and a time in milliseconds. A note-on takes one of the shared RecordingVoices, expression
 * adds points to it, and a note-off, a stop, a loop wrap or an eviction finishes it into a list
 * that takeFinishedNotes reads. The Capture fixture owns all of these parts and prepares the
 * recorder first. Two tests also count allocations, because recordBlock must not allocate.
 */
#include "processor/plugin/midi/MidiNoteRecorder.h"

#include "engine/notes/EngineDebugLog.h"
#include "support/AllocationCounter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

using namespace velmora::processor;

namespace
{
using juce::MidiMessage;

// Holds a recorder with all it works on. The recorder is built from voices and preview, so these
// two stay declared above it: members are constructed in the order of their declaration.
struct Capture
{
    RecordingVoices voices;
    RecordingPreview preview;
    MidiNoteRecorder recorder { voices, preview };
    std::unique_ptr<ProcessorLiveRings> rings = std::make_unique<ProcessorLiveRings>();
    // Indexed directly by MIDI channel 1 to 16, hence 17 entries.
    std::array<float, 17> bends {};
    std::vector<std::array<int, 3>> resent; // channel, note, velocity
    juce::MidiBuffer midi;

    Capture()
    {
        recorder.prepare();
        recorder.giveRoom();
        // Both reserves are made up front, so that neither the resend callback nor the filling of
        // midi has to grow its storage inside a test that counts allocations.
        resent.reserve (128);
        midi.ensureSize (4096);
    }

    /** One block of 256 samples over beats start..start + beats, with the messages at their samples. */
    void block (double start, std::initializer_list<std::pair<MidiMessage, int>> messages, bool playing = true,
                double beats = 1.0, double rangeEnd = -1.0)
    {
        midi.clear();

        for (const auto& [m, sample] : messages)
            midi.addEvent (m, sample);

        MidiNoteRecorder::Block b;
        b.incoming = &midi;
        b.startBeat = start;
        b.beats = beats;
        b.numSamples = 256;
        b.tempo = 120.0;
        b.playing = playing;
        b.rangeEnd = rangeEnd;
        b.channelBends = bends.data();
        b.rings = rings.get();
        // The callback is a plain function with a context pointer. A lambda that captures nothing
        // converts to one, and the fixture travels as the context.
        b.resend = { this, [] (void* context, int channel, int note, int velocity) noexcept {
                        static_cast<Capture*> (context)->resent.push_back ({ channel, note, velocity });
                    } };
        recorder.recordBlock (b);
    }

    std::vector<NoteData> take()
    {
        std::vector<NoteData> notes;
        recorder.takeFinishedNotes (notes);
        return notes;
    }

    int activeVoices() const
    {
        int n = 0;

        for (int v = 0; v < RecordingVoices::numVoices; ++v)
            n += voices[v].active ? 1 : 0;

        return n;
    }
};

// Drops the beats of the points, so that a whole curve can be compared with a plain list of
// values.
std::vector<double> valuesOf (const CurvePointList& list)
{
    std::vector<double> out;

    for (const auto& p : list)
        out.push_back (p.value);

    return out;
}
} // namespace

TEST (MidiCapture, ChannelOneNotesTakeOnlyAFreeVoiceWhileMemberNotesEvictTheOldest)
{
    Capture c;
    auto& rec = c.recorder;

    // Fills all 32 voices: channels 2 to 15 in turn, pitches 40 to 71, starting at beats 1 to 32.
    // The oldest is therefore pitch 40 at beat 1.
    for (int k = 0; k < 32; ++k)
        rec.handle (MidiMessage::noteOn (2 + k % 14, 40 + k, (juce::uint8) 100), 1.0 + k, 0.0);

    rec.handle (MidiMessage::noteOn (1, 90, (juce::uint8) 100), 50.0, 0.0); // all busy: not captured
    EXPECT_TRUE (c.take().empty());
    EXPECT_EQ (c.voices.findRecordingVoice (1, 90), nullptr);

    // The evicted note is finished where the new one starts: from beat 1 to beat 60 gives the
    // length 59.
    rec.handle (MidiMessage::noteOn (3, 91, (juce::uint8) 100), 60.0, 0.0); // the 33rd member note
    const auto evicted = c.take();
    ASSERT_EQ (evicted.size(), 1u);
    EXPECT_EQ (evicted[0].pitch, 40);
    EXPECT_DOUBLE_EQ (evicted[0].length, 59.0);
    EXPECT_NE (c.voices.findRecordingVoice (3, 91), nullptr);
    // 32 notes plus the one that evicted make 33; the refused note on channel 1 is not counted.
    // The eviction counts as a note-off although no such message came.
    EXPECT_EQ (rec.getCapturedNoteOns(), 33);
    EXPECT_EQ (rec.getCapturedNoteOffs(), 1);
}

TEST (MidiCapture, TheChannelOneWheelIsTheGlobalBendOnlyWhileItIsEnabled)
{
    // The wheel's distance from its centre 8192, divided by 8192, is multiplied by the manager
    // range. 12288 is half way up, so a range of 2 gives +1; 4096 is half way down, so a range of
    // 12 gives -6 and moves the member's pitch from 12 to 6.
    struct Case
    {
        bool wheelEnabled;
        double managerRange;
        int wheel;
        double captureGlobalBend;
        std::vector<double> memberPitch; // the channel-2 voice's pitch points
    };

    // The member voice first bends by its own wheel to +12 (of 48): the channel-1 wheel adds the global bend.
    for (const auto& t :
         { Case { false, 2.0, 12288, 0.0, { 0.0, 12.0 } }, Case { true, 2.0, 12288, 1.0, { 0.0, 12.0, 13.0 } },
           Case { true, 0.5, 12288, 1.0, { 0.0, 12.0, 13.0 } }, // below 1: 2 semitones
           Case { true, 12.0, 4096, -6.0, { 0.0, 12.0, 6.0 } } })
    {
        Capture c;
        auto& rec = c.recorder;
        MidiNoteRecorder::Settings s;
        s.wheelEnabled = t.wheelEnabled;
        s.managerBendRange = t.managerRange;
        rec.setSettings (s);
        rec.handle (MidiMessage::noteOn (2, 60, (juce::uint8) 100), 0.0, 0.0);
        rec.handle (MidiMessage::pitchWheel (2, 8192 + 2048), 1.0, 0.0);
        // With the wheel disabled this event must leave the member voice untouched, so the first
        // case ends with two pitch points and the others with three.
        rec.handle (MidiMessage::pitchWheel (1, t.wheel), 2.0, 0.0);
        EXPECT_DOUBLE_EQ (rec.getCaptureGlobalBend(), t.captureGlobalBend);
        EXPECT_EQ (valuesOf (c.voices.findRecordingVoice (2, 60)->pitchPoints), t.memberPitch);

        // A note that starts now starts at the global bend.
        rec.handle (MidiMessage::noteOn (3, 62, (juce::uint8) 100), 3.0, 0.0);
        EXPECT_EQ (valuesOf (c.voices.findRecordingVoice (3, 62)->pitchPoints),
                   std::vector<double> { t.captureGlobalBend });
    }
}

TEST (MidiCapture, ExpressionGoesToTheNewestVoiceOrWaitsBrieflyOnAMemberChannel)
{
    // The age of a waiting value is measured with the last argument of handle, in milliseconds,
    // and not with the beat, which is 0 for all of these events.
    Capture c;
    auto& rec = c.recorder;

    // Without a voice: a member channel keeps the values for 100 ms, channel 1 drops them.
    rec.handle (MidiMessage::channelPressureChange (2, 127), 0.0, 1000.0);
    // Slide starts at 0.5 when nothing is waiting, so a controller value of 0 can be told apart
    // from the default.
    rec.handle (MidiMessage::controllerEvent (2, 74, 0), 0.0, 1000.0);
    rec.handle (MidiMessage::channelPressureChange (3, 127), 0.0, 1000.0);
    rec.handle (MidiMessage::channelPressureChange (1, 127), 0.0, 1000.0);
    rec.handle (MidiMessage::noteOn (2, 60, (juce::uint8) 100), 0.0, 1099.0); // fresh
    rec.handle (MidiMessage::noteOn (3, 60, (juce::uint8) 100), 0.0, 1100.0); // 100 ms old: not used
    rec.handle (MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0.0, 1000.0);

    // Returns the first pressure, slide and pan value of a voice. Without waiting values these are
    // 0, 0.5 and 0.5, as channels 1 and 3 show.
    const auto first = [&] (int channel)
    {
        const auto* v = c.voices.findRecordingVoice (channel, 60);
        return std::array<double, 3> { v->pressurePoints[0].value, v->slidePoints[0].value, v->panPoints[0].value };
    };

    EXPECT_EQ (first (2), (std::array<double, 3> { 1.0, 0.0, 0.5 }));
    EXPECT_EQ (first (3), (std::array<double, 3> { 0.0, 0.5, 0.5 }));
    EXPECT_EQ (first (1), (std::array<double, 3> { 0.0, 0.5, 0.5 }));

    // The pending values were used up by the note-on.
    rec.handle (MidiMessage::noteOn (2, 61, (juce::uint8) 100), 0.5, 1099.0);
    // The second note-on comes at 1099 ms, when the value would still be fresh, so the 0 here
    // comes from the first note having used it and not from its age.
    EXPECT_DOUBLE_EQ (c.voices.findRecordingVoice (2, 61)->pressurePoints[0].value, 0.0);

    // With two voices on a channel only the newest takes the pressure.
    rec.handle (MidiMessage::channelPressureChange (2, 64), 1.0, 1200.0);
    // The size 1 is the starting point alone: the older voice got nothing, while the newer one has
    // its start plus the new pressure.
    EXPECT_EQ (c.voices.findRecordingVoice (2, 60)->pressurePoints.size(), 1u);
    EXPECT_EQ (c.voices.findRecordingVoice (2, 61)->pressurePoints.size(), 2u);
}

TEST (MidiCapture, PointsNeedATimeStepOrAValueChange)
{
    struct Case
    {
        bool fine;
        MidiMessage second; // channel 2, after pressure 64 at beat 1
        double beat;
        bool kept;
    };

    const auto press = [] (int v) { return MidiMessage::channelPressureChange (2, v); };

    // A point is kept when enough time has passed or its value has moved enough. Pressure is
    // divided by 127, so 64 to 65 is about 0.008 and 64 to 68 about 0.031. One wheel step is 48 /
    // 8192, about 0.006 semitone, and is dropped; two steps, about 0.012, are kept.
    for (const auto& t : { Case { false, press (65), 1.01, false }, // 0.008 in 0.01 beat
                           Case { false, press (68), 1.01, true }, // 0.031 is a change
                           Case { false, press (65), 1.02, true }, // 0.02 beat is a step
                           Case { true, press (65), 1.006, true }, // fine: 0.005 beat
                           Case { true, press (64), 1.004, false },
                           Case { false, MidiMessage::pitchWheel (2, 8192 + 1), 1.01, false }, // 0.006 semitone
                           Case { false, MidiMessage::pitchWheel (2, 8192 + 2), 1.01, true } })
    {
        Capture c;
        auto& rec = c.recorder;
        rec.setFineCapture (t.fine);
        rec.handle (MidiMessage::noteOn (2, 60, (juce::uint8) 100), 0.0, 0.0);
        // Sets the point that the second event is measured against. It must be of the same kind as
        // the second event, since pitch and pressure keep separate lists, and it lies a full beat
        // after the note's start, so it is kept in any case.
        rec.handle (t.second.isPitchWheel() ? MidiMessage::pitchWheel (2, 8192) : press (64), 1.0, 0.0);
        const auto* v = c.voices.findRecordingVoice (2, 60);
        const auto& list = t.second.isPitchWheel() ? v->pitchPoints : v->pressurePoints;
        const auto before = list.size();
        rec.handle (t.second, t.beat, 0.0);
        EXPECT_EQ (list.size() - before, t.kept ? 1u : 0u) << t.beat << (t.fine ? " fine" : "");
    }
}

TEST (MidiCapture, FinishedNotesAreClampedAndTakeTheirReleaseVelocity)
{
    struct Case
    {
        MidiMessage off;
        double end;
        double length;
        int release;
    };

    // The length is limited to 0.0625 up to 256 beats: 0.01 becomes 0.0625 and 399 becomes 256. A
    // note-on with velocity 0 carries no release velocity and gets 64, while a real note-off with
    // velocity 0 keeps its 0.
    for (const auto& t : { Case { MidiMessage::noteOff (2, 60, (juce::uint8) 30), 1.5, 0.5, 30 },
                           Case { MidiMessage::noteOn (2, 60, (juce::uint8) 0), 1.01, 0.0625, 64 },
                           Case { MidiMessage::noteOff (2, 60, (juce::uint8) 0), 400.0, 256.0, 0 } })
    {
        Capture c;
        c.recorder.handle (MidiMessage::noteOn (2, 60, (juce::uint8) 100), 1.0, 0.0);
        c.recorder.handle (t.off, t.end, 0.0);
        const auto notes = c.take();
        ASSERT_EQ (notes.size(), 1u);
        EXPECT_DOUBLE_EQ (notes[0].length, t.length);
        EXPECT_EQ (notes[0].releaseVelocity, t.release);
        EXPECT_EQ (notes[0].channel, 0); // the channel is not kept unless the output asks for it
    }
}

TEST (MidiCapture, AFinishedNoteIsMarkedARawCaptureOnlyWhenALiveCurveWasWrittenIntoIt)
{
    // The still wheel is the edge case: it sends a real event, but at the centre, where the voice
    // already is. Its curve stays flat, so none is written and the note is not marked.
    struct Case
    {
        const char* name;
        std::vector<MidiMessage> moves; // on channel 2 between the note's start and end
        bool marked;
    };

    const Case cases[] = {
        { "a key only", {}, false },
        { "a still wheel", { MidiMessage::pitchWheel (2, 8192) }, false },
        { "a bend", { MidiMessage::pitchWheel (2, 8192 + 2048) }, true },
        { "pressure", { MidiMessage::channelPressureChange (2, 90) }, true },
        { "a slide", { MidiMessage::controllerEvent (2, 74, 20) }, true },
    };

    for (const auto& t : cases)
    {
        Capture c;
        c.recorder.handle (MidiMessage::noteOn (2, 60, (juce::uint8) 100), 1.0, 0.0);
        // The beat is raised before it is passed on, so the move arrives at 1.5, half a beat after
        // the note's start and well before its end at 3.
        double beat = 1.25;

        for (const auto& m : t.moves)
            c.recorder.handle (m, beat += 0.25, 0.0);

        c.recorder.handle (MidiMessage::noteOff (2, 60), 3.0, 0.0);
        const auto notes = c.take();
        ASSERT_EQ (notes.size(), 1u) << t.name;
        EXPECT_EQ (notes[0].rawCapture, t.marked) << t.name;
        EXPECT_EQ (! notes[0].pitchPoints.empty() || ! notes[0].pressurePoints.empty()
                       || ! notes[0].slidePoints.empty(),
                   t.marked)
            << t.name << ": the mark goes with a written curve";
    }
}

TEST (MidiCapture, CaptureRunsWhileTheSwitchIsOnAndTheBlockPlaysWithoutAPreview)
{
    // The forced flag, set with setRecording, captures even with the switch off and the transport
    // stopped. Without it, the switch has to be on, the block has to play and no preview may be
    // active.
    struct Case
    {
        bool switchOn, playing, preview, forced;
        bool captured;
    };

    for (const auto& t : { Case { false, true, false, false, false }, Case { true, false, false, false, false },
                           Case { true, true, true, false, false }, Case { true, true, false, false, true },
                           Case { false, false, false, true, true } })
    {
        Capture c;
        c.recorder.setCaptureNotesOn (t.switchOn);
        c.recorder.setRecording (t.forced);
        c.midi.clear();
        // The block is built by hand because Capture::block has no argument for previewActive. The
        // rings and the resend callback keep their defaults here.
        c.midi.addEvent (MidiMessage::noteOn (2, 60, (juce::uint8) 100), 0);
        MidiNoteRecorder::Block b;
        b.incoming = &c.midi;
        b.beats = 1.0;
        b.numSamples = 256;
        b.playing = t.playing;
        b.previewActive = t.preview;
        c.recorder.recordBlock (b);
        EXPECT_EQ (c.activeVoices(), t.captured ? 1 : 0);
        EXPECT_EQ (c.recorder.isRecording(), t.captured);
    }
}

TEST (MidiCapture, TheLatencyMovesEventsLaterAndNeverBeforeZero)
{
    // Latency in beats is ms / 500 at this tempo, so -150 ms is -0.3: 4 + 0.5 - 0.3 = 4.2. In the
    // last case -1 + 0.5 - 0.3 = -0.8 lies before zero and is raised to 0.
    struct Case
    {
        int latencyMs;
        double start, expected;
    };

    // At 120 bpm 500 ms is one beat; the note is at sample 128 of a one-beat block.
    for (const auto& t :
         { Case { 0, 4.0, 4.5 }, Case { 500, 4.0, 5.5 }, Case { -150, 4.0, 4.2 }, Case { -150, -1.0, 0.0 } })
    {
        // Nothing releases the note, so it is still in a voice, and its start can be read there
        // without finishing it first.
        Capture c;
        c.recorder.setCaptureNotesOn (true);
        c.recorder.setCaptureLatencyMs (t.latencyMs);
        c.block (t.start, { { MidiMessage::noteOn (2, 60, (juce::uint8) 100), 128 } });
        ASSERT_EQ (c.activeVoices(), 1);
        EXPECT_NEAR (c.voices[0].startBeat, t.expected, 1e-12) << t.latencyMs;
    }
}

TEST (MidiCapture, KeysHeldWhenCaptureStartsAreCapturedFromThereAndSoundAgain)
{
    Capture c;
    c.recorder.setCaptureNotesOn (true);
    c.bends[3] = 0.25f; // the channel's last wheel: a quarter of 48 semitones

    // Stopped: keys go down (one is released again), nothing is captured yet.
    c.block (0.0,
             { { MidiMessage::noteOn (3, 60, (juce::uint8) 90), 0 },
               { MidiMessage::noteOn (1, 64, (juce::uint8) 70), 0 },
               { MidiMessage::noteOn (2, 67, (juce::uint8) 80), 0 },
               { MidiMessage::noteOff (2, 67), 10 } },
             false);
    EXPECT_EQ (c.activeVoices(), 0);
    EXPECT_TRUE (c.resent.empty());

    // The first playing block has no messages, so what it captures comes from the keys remembered
    // while stopped. The released 67 must not be among them, and each voice needs its original
    // velocity.
    c.block (8.0, {});
    ASSERT_EQ (c.resent.size(), 2u);
    EXPECT_EQ (c.resent[0], (std::array<int, 3> { 3, 60, 90 }));
    EXPECT_EQ (c.resent[1], (std::array<int, 3> { 1, 64, 70 }));
    const auto* held = c.voices.findRecordingVoice (3, 60);
    ASSERT_NE (held, nullptr);
    // The note starts where capture begins, at beat 8, and not at beat 0 where the key went down.
    // Its pitch starts at the channel's last wheel: 0.25 of 48 is 12.
    EXPECT_DOUBLE_EQ (held->startBeat, 8.0);
    EXPECT_DOUBLE_EQ (held->channelBend, 12.0);
    EXPECT_EQ (valuesOf (held->pitchPoints), std::vector<double> { 12.0 });
    EXPECT_NE (c.voices.findRecordingVoice (1, 64), nullptr);

    // The keys were handed over: the next start sends nothing again.
    c.block (9.0, {}, false);
    c.block (0.0, {});
    // The size is still 2, although both keys were never released: a stop and a new start must not
    // sound them a second time.
    EXPECT_EQ (c.resent.size(), 2u);
}

TEST (MidiCapture, StoppingFinishesTheVoicesAtTheLastCaptureBeat)
{
    Capture c;
    c.recorder.setCaptureNotesOn (true);
    c.block (2.0, { { MidiMessage::noteOn (2, 60, (juce::uint8) 100), 0 } });
    // A playing block without messages still moves the last capture beat on, here from 3 to 4. The
    // note then runs from 2 to 4; the stopped block's own start at 7 plays no part.
    c.block (3.0, {});
    c.block (7.0, {}, false); // stopped: the voice ends where the last playing block ended
    const auto notes = c.take();
    ASSERT_EQ (notes.size(), 1u);
    EXPECT_DOUBLE_EQ (notes[0].start, 2.0);
    EXPECT_DOUBLE_EQ (notes[0].length, 2.0);
    EXPECT_EQ (c.activeVoices(), 0);
}

TEST (MidiCapture, ALoopWrapFinishesEachVoiceAtTheEndAndGoesOnFromItsLastValues)
{
    // With a loop end of 8 the note is finished there: 8 - 6 = 2. Without one the length is 2.5,
    // which is an end at 8.5, one block of 1 beat past the 7.5 reached. An end of 200000 is
    // treated like none.
    struct Case
    {
        double rangeEnd; // the loop's end, or negative
        double expectedLength;
    };

    // The note starts at 6 and the capture runs to 7.5 (block ends) before the wrap to 0.
    for (const auto& t : { Case { 8.0, 2.0 }, Case { -1.0, 2.5 }, Case { 2.0e5, 2.5 } })
    {
        Capture c;
        c.recorder.setCaptureNotesOn (true);
        c.block (6.0, { { MidiMessage::noteOn (2, 60, (juce::uint8) 100), 0 } }, true, 0.5, t.rangeEnd);
        // These values are the last ones before the wrap. They differ from the defaults of 0 and
        // 0.5, so finding them in the new voice shows that they were carried over.
        c.block (6.5,
                 { { MidiMessage::channelPressureChange (2, 127), 0 }, { MidiMessage::controllerEvent (2, 74, 0), 0 } },
                 true, 1.0, t.rangeEnd);
        // The start at 0 lies behind the 7.5 already reached, which is how the recorder sees the
        // wrap. The key is still down, so the voice is finished and a new one begins at 0.
        c.block (0.0, {}, true, 1.0, t.rangeEnd);

        const auto notes = c.take();
        ASSERT_EQ (notes.size(), 1u);
        EXPECT_DOUBLE_EQ (notes[0].length, t.expectedLength) << t.rangeEnd;

        const auto* again = c.voices.findRecordingVoice (2, 60);
        ASSERT_NE (again, nullptr);
        EXPECT_DOUBLE_EQ (again->startBeat, 0.0);
        EXPECT_EQ (valuesOf (again->pressurePoints), std::vector<double> { 1.0 });
        EXPECT_EQ (valuesOf (again->slidePoints), std::vector<double> { 0.0 });
        EXPECT_EQ (valuesOf (again->panPoints), std::vector<double> { 0.5 });
    }
}

TEST (MidiCapture, ArmedLanesTakeTheirControllersAsLanePointsWhileCaptureRuns)
{
    Capture c;
    c.recorder.setCaptureNotesOn (true);
    auto& lanes = c.recorder.getArmedLanes();
    // A lane is a controller number and a channel; -1 stands for the pitch wheel and -2 for
    // channel pressure. { 1, 1 } is listed twice on purpose, yet its controller must give a single
    // point.
    lanes.setArmedLanes ({ { 1, 1 }, { -1, 2 }, { -2, 3 }, { 1, 1 } });
    lanes.setLaneArmed ({ 7, 1 }, true);
    lanes.setLaneArmed ({ 7, 1 }, false);

    const auto messages = { std::pair { MidiMessage::controllerEvent (1, 1, 127), 0 },
                            std::pair { MidiMessage::controllerEvent (2, 1, 127), 0 }, // another channel
                            std::pair { MidiMessage::controllerEvent (1, 7, 127), 0 }, // disarmed again
                            std::pair { MidiMessage::pitchWheel (2, 16383), 128 },
                            std::pair { MidiMessage::channelPressureChange (3, 0), 128 } };
    c.block (4.0, messages);

    struct Expected
    {
        int controller, channel;
        double beat, value;
    };

    std::vector<Expected> got;
    ProcessorLiveRings::LanePoint p;

    // Reads until the ring is empty. The last check of the test needs that, because it expects
    // that no further point has been added.
    while (c.rings->lanePoints.pop (p))
        got.push_back ({ p.controller, p.channel, p.beat, p.value });

    ASSERT_EQ (got.size(), 3u);
    EXPECT_EQ (got[0].controller, 1);
    EXPECT_DOUBLE_EQ (got[0].value, 1.0);
    EXPECT_DOUBLE_EQ (got[0].beat, 4.0);
    EXPECT_EQ (got[1].controller, -1);
    EXPECT_EQ (got[1].channel, 2);
    EXPECT_DOUBLE_EQ (got[1].value, 1.0);
    // Sample 128 of 256 is half of the one-beat block, so the point lies at 4.5. The wheel at its
    // top, 16383, gives the value 1.
    EXPECT_DOUBLE_EQ (got[1].beat, 4.5);
    EXPECT_EQ (got[2].controller, -2);

    // While the list is busy, no lane counts as armed; while stopped nothing is recorded.
    ASSERT_TRUE (lanes.tryLockArmedLanes());
    c.block (5.0, messages);
    lanes.unlockArmedLanes();
    c.block (6.0, messages, false);
    EXPECT_FALSE (c.rings->lanePoints.pop (p));
}

TEST (MidiCapture, ThePreviewFollowsEveryEighthBlockAndIsClearedOnceWhenTheSwitchGoesOff)
{
    Capture c;
    c.recorder.setCaptureNotesOn (true);
    const auto before = c.preview.getVersion();

    // Seventeen blocks, 0 to 16. Block 0 is stopped and still updates the preview, so the count of
    // blocks does not depend on playing; the note joins at block 1, the first that plays.
    for (int b = 0; b < 17; ++b)
    {
        if (b == 1)
            c.block (b, { { MidiMessage::noteOn (2, 60, (juce::uint8) 100), 0 } });
        else
            c.block (b, {}, b > 0);
    }

    EXPECT_EQ (c.preview.getVersion(), before + 3); // blocks 0, 8 and 16

    // Two blocks follow with the switch off, but the version rises by one: the first clears the
    // preview and the second finds nothing left to clear.
    c.recorder.setCaptureNotesOn (false);
    c.block (17.0, {});
    c.block (18.0, {});
    EXPECT_EQ (c.preview.getVersion(), before + 4);
}

TEST (MidiCapture, ABlockOfCaptureNeverAllocates)
{
    Capture c;
    c.recorder.setCaptureNotesOn (true);
    c.recorder.getArmedLanes().setArmedLanes ({ { 74, 2 } });
    c.bends[2] = 0.5f;
    // A key goes down while stopped, so that the first counted block also has to hand over a held
    // key and call the resend callback.
    c.block (0.0, { { MidiMessage::noteOn (2, 50, (juce::uint8) 100), 0 } }, false);

    // Counting starts after the setup, which may allocate.
    const testsupport::ScopedAllocationCounter count;

    for (int b = 0; b < 200; ++b)
    {
        // Each return from 49 to 0 is a loop wrap, where all sounding voices are finished and
        // started again. The note-offs name the note that comes seven blocks later, so voices pile
        // up and the pool of 32 also overflows within the run. Controller 74 on channel 2 feeds
        // both a slide curve and an armed lane.
        const auto start = (b % 50) * 1.0; // wraps every 50 blocks
        c.block (start, { { MidiMessage::noteOn (2 + b % 14, 40 + b % 40, (juce::uint8) 100), 0 },
                          { MidiMessage::controllerEvent (2, 74, b % 128), 64 },
                          { MidiMessage::pitchWheel (1 + b % 3, (b * 331) % 16384), 96 },
                          { MidiMessage::channelPressureChange (2, b % 128), 128 },
                          { MidiMessage::noteOff (2 + (b + 7) % 14, 40 + (b + 7) % 40), 200 } });
    }

    EXPECT_EQ (count.count(), 0u);
}

// With delivery off the voice is still started and ended as usual, so no voice is left active; the
// finished note is neither put in the list nor counted in capturedNotes.
TEST (MidiCapture, FinishedNotesAreHandedOnOnlyWhileTheRollsCaptureSwitchDelivers)
{
    for (const bool delivery : { true, false })
    {
        Capture c;
        c.recorder.setCaptureNotesOn (true);
        c.rings->noteCaptureDelivery.store (delivery);
        c.block (0.0, { { MidiMessage::noteOn (2, 60, (juce::uint8) 100), 0 }, { MidiMessage::noteOff (2, 60), 128 } });
        EXPECT_EQ (c.take().size(), delivery ? 1u : 0u);
        EXPECT_EQ (c.rings->capturedNotes.load(), delivery ? 1u : 0u);
        EXPECT_EQ (c.activeVoices(), 0);
    }
}

TEST (MidiCapture, CapturedEventsAndVoicesAreTracedWithoutAllocating)
{
    testsupport::TemporaryFolder temp;
    auto& log = EngineDebugLog::instance();
    // The log is a shared instance, so it is started before the first captured event and stopped
    // before the file is read.
    ASSERT_TRUE (log.start (temp.folder.getChildFile (EngineDebugLog::logFileName)));
    Capture c;
    c.recorder.setCaptureNotesOn (true);

    {
        const testsupport::ScopedAllocationCounter count;

        // 33 notes for 32 voices, one per beat. The last one, at beat 32, evicts note 30 from beat
        // 0, which gives the traced length of 32.0000 and one starting point each for pitch and
        // pressure.
        for (int k = 0; k < 33; ++k)
            c.block (k, { { MidiMessage::noteOn (2, 30 + k, (juce::uint8) 100), 0 } });

        // Note 62 came last and still has a voice, so this is a release of a captured note. The
        // wheel message sits at its centre, since received events are traced whether or not they
        // change a curve.
        c.block (40.0, { { MidiMessage::noteOff (2, 62), 0 }, { MidiMessage::pitchWheel (2, 8192), 0 } });
        EXPECT_EQ (count.count(), 0u);
    }

    log.stop();
    const auto text = temp.folder.getChildFile (EngineDebugLog::logFileName).loadFileAsString();

    for (const auto* expected :
         { "MIDI NOTE_ON  ch=2 note=30 vel=100 beat=0.0000 recBeat=0.0000 recActive=1 effPlaying=1",
           "VOICE_ON: ch=2 note=30 vel=100 startBeat=0.0000", "POOL_FULL: evicted oldest voice ch=2 note=30",
           "VOICE_OFF: ch=2 note=30 start=0.0000 len=32.0000 pitchPts=1 pressPts=1",
           "MIDI NOTE_OFF ch=2 note=62 vel=0 beat=40.0000", "MIDI PB ch=2 val=8192 beat=40.0000" })
        EXPECT_TRUE (text.contains (expected)) << expected;
}

TEST (MidiCapture, ACapturedNoteKeepsItsMemberChannelOnlyWhenTheOutputAsksForIt)
{
    // With keep on, channel 5 is stored as it is, while 1 and 16 give 0, the same value a note has
    // when the channel is not kept.
    struct Case
    {
        bool keep;
        int channel, expected;
    };

    for (const auto& t : { Case { false, 5, 0 }, Case { true, 5, 5 }, Case { true, 16, 0 }, Case { true, 1, 0 } })
    {
        Capture c;
        MidiNoteRecorder::Settings s;
        s.keepChannel = t.keep;
        c.recorder.setSettings (s);
        c.recorder.handle (MidiMessage::noteOn (t.channel, 60, (juce::uint8) 100), 0.0, 0.0);
        c.recorder.handle (MidiMessage::noteOff (t.channel, 60), 1.0, 0.0);
        const auto notes = c.take();
        ASSERT_EQ (notes.size(), 1u);
        EXPECT_EQ (notes[0].channel, t.expected) << t.channel;
    }
}
