/*
 * Runs the voice tracker frame by frame and checks the MIDI and the note events it produces. Most
 * tests use Rig: sing() and silence() make frames of a given pitch and level, move framePos on by
 * one hop and call processFrame, and the messages collect in sent. Counts of frames stand for
 * times, 3 ms each at the rig's default hop. The last two tests take their frames from
 * PitchTracker's analysis of a synthetic signal, so they cover detection and tracking together.
 */
#include "engine/voice/VoiceTracker.h"
#include "engine/voice/VoiceTrackerRig.h"
#include "support/VoiceSignals.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

using namespace velmora::engine;

namespace
{
// One bit per semitone above the root: 0x0AB5 sets bits 0, 2, 4, 5, 7, 9 and 11.
constexpr std::uint16_t cMajor = 0x0AB5;

using trackertest::Rig;
using trackertest::Sent;
} // namespace

//==============================================================================
TEST (VoiceTrackerNotes, ASteadyPitchStartsOneNoteOnChannel16AfterItsAttackAndSilenceEndsIt)
{
    Rig rig;
    rig.sing (69.0f, 4);
    EXPECT_TRUE (rig.notesOn().empty()) << "the velocity look-ahead (15 ms) waits five frames";

    rig.sing (69.0f, 40);
    ASSERT_EQ (rig.notesOn().size(), 1u);
    EXPECT_EQ (rig.notesOn()[0].data1, 69);
    EXPECT_EQ (rig.tracker.getCurrentNote(), 69);
    EXPECT_NEAR (rig.lastBendSemis(), 0.0, 0.05);
    EXPECT_NEAR (rig.tracker.heldPitchOut.load(), 69.0f, 1.0e-4f);

    // Release: more than 30 ms of silence, then the note-off and the bend back to the centre
    rig.silence (10);
    EXPECT_TRUE (rig.notesOff().empty());
    // Ten silent frames are exactly 30 ms and not yet enough; the eleventh makes it 33 ms.
    rig.silence (1);
    ASSERT_EQ (rig.notesOff().size(), 1u);
    EXPECT_EQ (rig.notesOff()[0].data1, 69);
    EXPECT_EQ (rig.bends().back().bend(), 8192);
    EXPECT_EQ (rig.tracker.getCurrentNote(), -1);

    // The note events: on at the onset's first frame, off 11 frames + a window before the newest frame
    ASSERT_EQ (rig.tracker.getNoteEventCount(), 2);
    EXPECT_EQ (rig.tracker.getNoteEvent (0).kind, VoiceTracker::NoteEventKind::on);
    // The note goes out on the fifth frame, at 720. The peak at index 512 of a 1024-sample window
    // lies 512 before the window's end, and the onset's first frame four hops earlier: 720 - 512 -
    // 576 = -368. The time is negative because the first window reaches back before the rig's
    // zero.
    EXPECT_EQ (rig.tracker.getNoteEvent (0).time, 5 * 144 - 512 - 4 * 144);
    EXPECT_EQ (rig.tracker.getNoteEvent (1).kind, VoiceTracker::NoteEventKind::off);
    // After 55 frames the position is 7920, and 7920 - 2608 = 5312: the start of the window of the
    // last sung frame, number 44.
    EXPECT_EQ (rig.tracker.getNoteEvent (1).time, rig.pos - (11 * 144 + 1024));
}

TEST (VoiceTrackerNotes, TheStartPitchIsCorrectedTowardsTheScaleAsTheRetuneWeightAllows)
{
    struct Case
    {
        float pitch;
        bool snapKey;
        int note;
        double bend;
    };

    // flexAmount 0.5: the correction window is 0.6 semitones; half of it corrects in full
    const Case cases[] {
        { 60.3f, false, 60, 0.0 }, { 60.45f, false, 60, 0.225 }, { 59.7f, false, 60, 0.0 },
        { 61.4f, true, 62, -0.6 }, { 61.0f, true, 60, 1.0 },     { 61.4f, false, 61, 0.4 },
    };

    for (const auto& c : cases)
    {
        Rig rig;
        rig.tracker.tuneScaleMask.store (cMajor);
        rig.tracker.tuneRoot.store (0);
        rig.tracker.autoTuneAmount.store (1.0f);
        // Traced for 60.45: it lies 0.45 from the scale note 60, between full correction up to 0.3
        // and none from 0.6, so the weight is (0.6 - 0.45) / 0.3 = 0.5 and the start pitch becomes
        // 60.225. 61.4 is 0.6 from 62 and keeps its pitch.
        rig.tracker.flexAmount.store (0.5f);
        // Changes the note number, not the pitch heard: 61.4 is 62 with a bend of -0.6, or 61 with
        // 0.4. At 61.0 both neighbours in the scale are a semitone away, and the lower one is
        // taken.
        rig.tracker.noteSnapKey.store (c.snapKey);
        // Five frames just start the note, so the first bend shows the start pitch and no later
        // movement.
        rig.sing (c.pitch, 5);

        ASSERT_EQ (rig.notesOn().size(), 1u) << c.pitch;
        EXPECT_EQ (rig.notesOn()[0].data1, c.note) << c.pitch;
        ASSERT_FALSE (rig.bends().empty());
        EXPECT_NEAR ((rig.bends()[0].bend() - 8192) / 8192.0 * 48.0, c.bend, 0.01) << c.pitch;
    }
}

TEST (VoiceTrackerNotes, TheAttackVelocityFollowsHowFastTheLevelRose)
{
    // 3 ms hops: the quarter-peak frame four frames back is a 12 ms attack, the loudest velocity
    Rig fast;
    fast.tracker.velSource.store (1);
    fast.tracker.noteEntryMode.store (3);
    fast.tracker.gateOn.store (0.01f);
    ASSERT_EQ (fast.tracker.attackFrames(), 5);
    // This frame's peak of 0.07 is under a quarter of the 0.42 that follows, so the rise is
    // measured from here. The low gate lets it count as the first of the five attack frames.
    fast.run (Rig::frame (60.0f, 0.9f, 0.05f));
    fast.sing (60.0f, 4, 0.3f);
    ASSERT_EQ (fast.notesOn().size(), 1u);
    EXPECT_EQ (fast.notesOn()[0].data2, 127);

    // 10 ms hops: no quiet frame in the last fifteen is a 150 ms attack, the softest
    Rig slow (480);
    slow.tracker.velSource.store (1);
    slow.tracker.noteEntryMode.store (3);
    // Loud but without pitch: these frames start no note yet fill the level history, so no quiet
    // frame is left to measure the rise from. Fifteen frames of 10 ms give the 150 ms.
    slow.run (Rig::frame (0.0f, 0.0f, 0.3f), 16);
    slow.sing (60.0f, 3, 0.3f);
    ASSERT_EQ (slow.notesOn().size(), 1u);
    EXPECT_EQ (slow.notesOn()[0].data2, 25);
}

TEST (VoiceTrackerNotes, ALargeJumpBeyondTheSplitIntervalEndsTheNoteAndAnOctaveGlides)
{
    Rig split;
    split.tracker.splitInterval.store (24.0f);
    split.sing (50.0f, 20);
    // 25 semitones, just past the interval of 24. Three frames are enough to end the old note; the
    // new one needs its own attack first.
    split.sing (75.0f, 3);
    ASSERT_EQ (split.notesOff().size(), 1u);
    EXPECT_EQ (split.notesOff()[0].data1, 50);
    split.sing (75.0f, 20);
    ASSERT_EQ (split.notesOn().size(), 2u);
    EXPECT_EQ (split.notesOn()[1].data1, 75);

    Rig glide;
    glide.sing (50.0f, 20);
    const auto before = glide.bends().size();
    glide.sing (62.0f, 3);
    EXPECT_TRUE (glide.notesOff().empty());

    // The bend reaches the octave in steps of at most 1.5 semitones a frame
    glide.sing (62.0f, 12);
    EXPECT_NEAR (glide.lastBendSemis(), 12.0, 0.02);
    const auto bends = glide.bends();
    double previous = 0.0;

    for (size_t i = before; i < bends.size(); ++i)
    {
        const double semis = (bends[i].bend() - 8192) / 8192.0 * 48.0;
        // The 0.01 covers rounding: one bend step is 48 / 8192, about 0.006 semitones. Without the
        // limit a single step could cover all 12 semitones.
        EXPECT_LE (semis - previous, 1.5 + 0.01);
        previous = semis;
    }

    EXPECT_EQ (glide.tracker.getCurrentNote(), 50);
}

TEST (VoiceTrackerNotes, ABendBeyondNineTenthsOfTheRangeStartsANewNoteMarkedAsARenote)
{
    Rig rig;
    // Begins again with a range of 2 semitones in place of the rig's 48. Nine tenths of it are
    // 1.8, so the step of 2 is too far to bend. lastBendSemis() assumes 48 and would misread this
    // run.
    rig.tracker.begin (48000.0, 144, 2.0,
                       [&rig] (const juce::MidiMessage& m) {
                           rig.sent.push_back ({ m.getRawData()[0], m.getRawData()[1], m.getRawData()[2] });
                       });
    rig.sing (60.0f, 20);
    rig.sing (62.0f, 4);
    ASSERT_EQ (rig.notesOff().size(), 1u);
    rig.sing (62.0f, 20);
    ASSERT_EQ (rig.notesOn().size(), 2u);
    EXPECT_EQ (rig.notesOn()[1].data1, 62);
    EXPECT_EQ (rig.tracker.getNoteEvent (rig.tracker.getNoteEventCount() - 1).kind,
               VoiceTracker::NoteEventKind::renote);
}

TEST (VoiceTrackerNotes, ReNotingWithLegatoSendsTheNewNoteBeforeTheOldNoteOff)
{
    Rig rig;
    rig.tracker.bendPolicy.store (1);
    rig.tracker.renoteLegato.store (true);
    rig.sing (60.0f, 20);
    rig.sing (62.0f, 6);

    ASSERT_EQ (rig.notesOn().size(), 2u);
    ASSERT_EQ (rig.notesOff().size(), 1u);
    size_t on = 0, off = 0;

    for (size_t i = 0; i < rig.sent.size(); ++i)
    {
        if (rig.sent[i].isNoteOn() && rig.sent[i].data1 == 62)
            on = i;

        if (rig.sent[i].isNoteOff() && rig.sent[i].data1 == 60)
            off = i;
    }

    EXPECT_LT (on, off);
    EXPECT_EQ (rig.tracker.getCurrentNote(), 62);

    // The bend stays at the centre throughout
    for (const auto& b : rig.bends())
        EXPECT_EQ (b.bend(), 8192);
}

TEST (VoiceTrackerNotes, WithoutGateOffHoldingAnUnsureVoiceReleasesEvenWhileLoud)
{
    for (const bool gateHold : { false, true })
    {
        Rig rig;
        rig.tracker.offOnGateOffOnly.store (gateHold);
        rig.sing (60.0f, 20);
        // The pitch is unsure at 0.1 but the level stays up for 120 ms. With the setting on, the
        // level keeps the note; with it off, the missing pitch ends it.
        rig.run (Rig::frame (60.0f, 0.1f, 0.3f), 40);
        EXPECT_EQ (rig.notesOff().size(), gateHold ? 0u : 1u) << gateHold;
    }
}

TEST (VoiceTrackerNotes, ABreathyOnsetWithoutPitchStartsANoiseNoteThatTheSungPitchThenTakesOver)
{
    Rig rig;
    PitchTracker::Frame breath = Rig::frame (0.0f, 0.1f, 0.2f);
    breath.air = 0.9f;
    rig.run (breath, 2);
    ASSERT_EQ (rig.notesOn().size(), 1u);
    EXPECT_EQ (rig.notesOn()[0].data1, 48) << "no earlier note: the default pitch";

    // A sung pitch far from the noise note ends it so that the proper note starts
    rig.sing (64.0f, 2);
    ASSERT_EQ (rig.notesOff().size(), 1u);
    // The two sung frames ended the noise note, 16 semitones away. The sung note still has to pass
    // its own attack, which these ten frames allow.
    rig.sing (64.0f, 10);
    ASSERT_EQ (rig.notesOn().size(), 2u);
    EXPECT_EQ (rig.notesOn()[1].data1, 64);
}

TEST (VoiceTrackerNotes, ReleaseNoteFromTheMessageThreadEndsTheNoteOnceWhetherOrNotFramesRun)
{
    // No frames: the command runs at once
    Rig idle;
    idle.sing (60.0f, 20);
    idle.tracker.releaseNote (1024);
    EXPECT_EQ (idle.notesOff().size(), 1u);
    EXPECT_EQ (idle.tracker.getCurrentNote(), -1);

    // While frames run on another thread: one note-off per sounding note, no torn state
    Rig busy;
    std::atomic<bool> stop { false };
    std::atomic<int> released { 0 };
    std::vector<Sent> log;

    std::thread analysis (
        [&]
        {
            // The pitch changes every 200 frames, so notes begin and end by themselves while
            // releaseNote cuts in from the other thread at arbitrary points.
            for (int i = 0; ! stop.load(); ++i)
                busy.sing ((i / 200) % 2 == 0 ? 60.0f : 67.0f, 1);
        });

    for (int i = 0; i < 200; ++i)
    {
        busy.tracker.releaseNote (1024);
        released.fetch_add (1);
        std::this_thread::sleep_for (std::chrono::microseconds (200));
    }

    stop.store (true);
    // Joined before sent is read, since the callback adds to it while frames run.
    analysis.join();

    // Counts the sounding notes: a second note-off for one note gives -1, a note-on before the old
    // note's off gives 2. The count may end at 1, because the last frames can leave a note on.
    int sounding = 0;

    for (const auto& s : busy.sent)
    {
        if (s.isNoteOn())
            ++sounding;
        else if (s.isNoteOff())
            --sounding;

        ASSERT_GE (sounding, 0);
        ASSERT_LE (sounding, 1);
    }
}

TEST (VoiceTrackerNotes, SuspendedOrWithoutACallbackTheTrackerSendsNothingNew)
{
    Rig rig;
    rig.sing (60.0f, 20);
    rig.tracker.suspended.store (true);
    // One frame is enough for the tracker to see the flag and end the note; the forty after it
    // would otherwise start a new one.
    rig.sing (60.0f, 1);
    EXPECT_EQ (rig.notesOff().size(), 1u);
    rig.sing (60.0f, 40);
    EXPECT_EQ (rig.notesOn().size(), 1u);

    VoiceTracker silent;
    silent.begin (48000.0, 144, 48.0, {});
    PitchTracker::Frame f = Rig::frame (60.0f);
    f.f1Hz = 500.0f;

    for (int i = 0; i < 40; ++i)
        silent.processFrame (f);

    // Forty steady frames start a note on a rig; without a callback none is even held as current.
    EXPECT_EQ (silent.getCurrentNote(), -1);
    EXPECT_EQ (silent.f1Hz.load(), 500.0f) << "the published values still follow";
}

TEST (VoiceTrackerNotes, RangeWatchWarnsAfterMoreThanThreeFramesOutsideTheRange)
{
    Rig rig;
    rig.sing (90.0f, 3);
    EXPECT_EQ (rig.tracker.rangeWarning.load(), 0);
    rig.sing (90.0f, 1);
    EXPECT_EQ (rig.tracker.rangeWarning.load(), 1);
    rig.sing (30.0f, 4);
    EXPECT_EQ (rig.tracker.rangeWarning.load(), -1);
    rig.sing (60.0f, 1);
    EXPECT_EQ (rig.tracker.rangeWarning.load(), 0);
    EXPECT_EQ (rig.tracker.lowestSeen.load(), 30.0f);
    EXPECT_EQ (rig.tracker.highestSeen.load(), 90.0f);
}

TEST (VoiceTrackerHelpers, HintsLogPositionsAndAttackFrames)
{
    EXPECT_EQ (VoiceTracker::vowelHint (-3), "as in b-OO-t");
    EXPECT_EQ (VoiceTracker::vowelHint (2), "as in f-A-ther");
    EXPECT_EQ (VoiceTracker::vowelHint (9), "as in b-EE-t");
    // The position goes by ratio: 200 is one octave into the two octaves from 100 to 400. Below
    // the span it stays at 0.
    EXPECT_NEAR (VoiceTracker::logPosition (200.0f, 100.0f, 400.0f), 0.5, 1.0e-9);
    EXPECT_EQ (VoiceTracker::logPosition (50.0f, 100.0f, 400.0f), 0.0);
    // Equal limits have a ratio of 1, whose logarithm is 0 and cannot divide. The least ratio of
    // 1.01 prevents that, and 120 then lies past the end.
    EXPECT_EQ (VoiceTracker::logPosition (120.0f, 100.0f, 100.0f), 1.0) << "the span is at least 1.01";

    Rig rig;
    EXPECT_EQ (rig.tracker.attackFrames(), 3); // 6 ms at 3 ms hops, at least 3
    rig.tracker.noteEntryMode.store (2);
    EXPECT_EQ (rig.tracker.attackFrames(), 31);
    EXPECT_NEAR (rig.tracker.getHopMs(), 3.0, 1.0e-9);
}

//==============================================================================
TEST (VoiceTrackerOnsets, ASungToneIsSentAfterItsConfirmationButDatedBackToItsOnset)
{
    // A sine that starts at a known sample, analysed hop by hop as the recorder's analysis thread does; the frame
    // callback's position is the device sample at the end of each frame's window. The note-on goes out once the
    // entry mode's attack (at least the 15 ms velocity window) has confirmed the pitch; its note event, where a
    // recording places the note, lies back at the onset.
    struct Case
    {
        double hz, rate;
        int entryMode, hop;
        double sentAtLeastMs;
    };

    for (const auto& c : { Case { 110.0, 48000.0, 0, 128, 15.0 }, Case { 220.0, 48000.0, 0, 128, 15.0 },
                           Case { 440.0, 44100.0, 0, 256, 15.0 }, Case { 659.26, 48000.0, 1, 128, 46.0 },
                           Case { 329.63, 44100.0, 2, 128, 93.0 } })
    {
        SCOPED_TRACE (juce::String (c.hz) + " Hz at " + juce::String (c.rate) + ", entry mode "
                      + juce::String (c.entryMode) + ", hop " + juce::String (c.hop));
        // No multiple of either hop size, so the tone starts inside a hop.
        const std::int64_t onset = 9001;
        std::vector<float> signal ((size_t) onset + (size_t) c.rate, 0.0f);

        for (size_t i = (size_t) onset; i < signal.size(); ++i)
            signal[i] =
                0.5f
                * (float) std::sin (juce::MathConstants<double>::twoPi * c.hz * (double) (i - (size_t) onset) / c.rate);

        PitchTracker analyser;
        analyser.prepare (c.rate, c.hop);
        std::vector<PitchTracker::Frame> frames;
        analyser.analyseBlock (signal.data(), (int) signal.size(), frames);

        VoiceTracker tracker;
        tracker.noteEntryMode.store (c.entryMode);
        std::int64_t sentAt = -1;
        tracker.begin (c.rate, c.hop, 48.0,
                       [&] (const juce::MidiMessage& m)
                       {
                           // Only the first note-on counts. framePos still holds the frame being
                           // processed, because the loop below stores it before the call.
                           if (m.isNoteOn() && sentAt < 0)
                               sentAt = tracker.framePos.load();
                       });

        for (const auto& frame : frames)
        {
            // samplePos is where the window starts, so the window size is added to reach its end.
            tracker.framePos.store (frame.samplePos + PitchTracker::windowSize);
            tracker.processFrame (frame);
        }

        ASSERT_GE (sentAt, 0) << "the tone starts a note";
        ASSERT_GE (tracker.getNoteEventCount(), 1);
        const auto event = tracker.getNoteEvent (0);
        EXPECT_EQ (event.kind, VoiceTracker::NoteEventKind::on);
        const auto ms = [&c] (std::int64_t samples) { return (double) samples * 1000.0 / c.rate; };
        EXPECT_GE (ms (sentAt - onset), c.sentAtLeastMs) << "the note-on waits for its confirmation";
        EXPECT_LE (std::abs (ms (event.time - onset)), 15.0) << "the note is dated back to the onset";
    }
}

TEST (VoiceTrackerOnsets, ASungVowelPlaysItsNoteOnChannel16WithTheBendNearTheCentre)
{
    // Glottal pulses through two formant resonators, analysed hop by hop at the live hop: one note, the sung
    // one, and a bend within a few cents of the centre, ended by the silence after it
    struct Case
    {
        double hz, f1, f2;
        int note;
    };

    for (const auto& c : { Case { 110.0, 700.0, 1200.0, 45 }, Case { 196.0, 300.0, 2200.0, 55 },
                           Case { 261.63, 500.0, 1500.0, 60 }, Case { 440.0, 850.0, 1300.0, 69 } })
    {
        SCOPED_TRACE (juce::String (c.hz) + " Hz");
        const double rate = 48000.0;
        auto signal = voicesignals::vowel (c.hz, c.f1, c.f2, rate, 24000);
        // A quarter of a second of silence, well beyond the 30 ms release, so the note ends within
        // the signal.
        signal.insert (signal.end(), 12000, 0.0f);

        PitchTracker analyser;
        analyser.prepare (rate, 128);
        std::vector<PitchTracker::Frame> frames;
        analyser.analyseBlock (signal.data(), (int) signal.size(), frames);

        VoiceTracker tracker;
        std::vector<Sent> sent;
        // Lies outside the bend values 0 to 16383, so the check below notices when no bend was
        // sent.
        int bendWhileSung = -1;
        tracker.begin (
            rate, 128, 48.0,
            [&] (const juce::MidiMessage& m)
            {
                const auto* d = m.getRawData();
                sent.push_back ({ d[0], m.getRawDataSize() > 1 ? d[1] : 0, m.getRawDataSize() > 2 ? d[2] : 0 });

                // The last bend of frames whose window lies wholly inside the vowel
                if (sent.back().isBend() && tracker.framePos.load() <= 24000)
                    bendWhileSung = sent.back().bend();
            });

        for (const auto& frame : frames)
        {
            tracker.framePos.store (frame.samplePos + PitchTracker::windowSize);
            tracker.processFrame (frame);
        }

        std::vector<int> on, off;

        for (const auto& s : sent)
        {
            if (s.isNoteOn())
                on.push_back (s.data1);
            else if (s.isNoteOff())
                off.push_back (s.data1);
        }

        EXPECT_EQ (on, std::vector<int> { c.note });
        EXPECT_EQ (off, std::vector<int> { c.note });
        // The bend back to 8192 at the release was kept out by the position test in the callback;
        // it would let a note that was bent too far pass the next check.
        ASSERT_GE (bendWhileSung, 0);
        // 48 semitones over 8192 steps: 0.1 semitone is about 17 steps
        EXPECT_NEAR (bendWhileSung, 8192, 17);
        EXPECT_EQ (tracker.getCurrentNote(), -1);
    }
}
