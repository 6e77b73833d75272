/*
 * Drives a KitPlayer from the outside: the tests load sine files onto pads, send MIDI or queued
 * clicks, render whole blocks, and measure pitch by zero crossings and level by peaks. The fixture
 * keeps one kit per test, so voices, channel bends and controller state carry over from one render
 * call to the next. Tests that loop over cases therefore end a case with a sound-off message and a
 * few blocks of silence. Edits to a pad's fields are followed by publishPadSnapshot before the
 * render that should hear them. Later tests check the published snapshot, modulation sums, slicing
 * and file relinking directly, mostly without listening to the output.
 */
#include "engine/instruments/InstrumentTestHelpers.h"
#include "engine/instruments/sampler/SampleTestFiles.h"

#include "engine/instruments/InstrumentLevel.h"
#include "engine/instruments/sampler/KitModulation.h"
#include "engine/instruments/sampler/KitPlayer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace velmora::engine;

using namespace instrumenttests;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace kitplayertest
{
namespace
{
// At this rate a block of 256 samples lasts 5.33 ms and holds exactly two periods of the 375 Hz
// test sine. The block counts and sample offsets in the tests are chosen from these two values, so
// changing either shifts the measuring windows.
constexpr double rate = 48000.0;
constexpr int blockSize = 256;

/** A kit whose pads hold a 375 Hz sine (period 128 samples at 48 kHz). */
class KitPlayerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kit.prepareToPlay (rate, blockSize);
        // One second is 375 whole periods, so the end of the file meets its start without a jump
        // when a pad loops it.
        sine = writeMonoWav (temp.folder.getChildFile ("Sine.wav"), makeSine (375.0, rate, 48000, 0.5), rate);
    }

    // A failed ASSERT leaves only this helper, not the test that called it, so a test goes on
    // after a failed load and may report follow-up failures.
    void load (int pad) { ASSERT_TRUE (kit.loadPadSampleFile (pad, sine.getFullPathName())); }

    // Puts the messages at sample 0 of the first block, in the order given, and renders the
    // remaining blocks without MIDI. Returns channel 0 alone, blocks * 256 samples long. Voices
    // keep sounding between calls, so a second call continues where the first one stopped.
    std::vector<float> render (std::initializer_list<juce::MidiMessage> messages, int blocks = 1, int channels = 2)
    {
        juce::MidiBuffer midi;

        for (const auto& m : messages)
            midi.addEvent (m, 0);

        std::vector<float> out;
        juce::AudioBuffer<float> buffer (channels, blockSize);

        for (int b = 0; b < blocks; ++b)
        {
            kit.renderBlock (buffer, b == 0 ? midi : juce::MidiBuffer());
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
        }

        return out;
    }

    // Leaves out voices that are in their release, so a result of 0 means that the pad's notes
    // were let go or choked, not that the pad is already silent.
    int activeVoicesOf (int pad) const
    {
        int n = 0;

        for (int v = 0; v < KitPlayer::numVoices; ++v)
            n += kit.getVoice (v).active && kit.getVoice (v).pad == pad
                 && kit.getVoice (v).envState != SampleVoice::EnvelopeState::release;

        return n;
    }

    // Declared before the kit, so it is destroyed after it and the kit never outlives the folder
    // its files came from.
    testsupport::TemporaryFolder temp;
    KitPlayer kit;
    juce::File sine;
};

// The cast selects the byte overload of noteOn, where velocity runs to 127; the float overload
// takes 0 to 1, and a plain int would be ambiguous between the two.
juce::MidiMessage on (int channel, int note, int velocity = 100)
{
    return juce::MidiMessage::noteOn (channel, note, (juce::uint8) velocity);
}
} // namespace

//==============================================================================
TEST_F (KitPlayerTest, PadsPlayAtTheirPitch)
{
    load (0);
    load (12);
    auto& across = kit.getPad (12);
    across.keyMode = (int) PadKeyMode::acrossKeys;
    across.note = 60;
    across.rootNote = 66;
    kit.publishPadSnapshot();

    // Pad 0 answers its own key 36 at the recorded pitch. Pad 12 covers keys from 60 and is
    // transposed against root 66: key 78 lies 12 semitones above and doubles the pitch, key 61
    // lies 5 below and gives about 280.9 Hz.
    const struct
    {
        int note;
        double hz;
    } cases[] = { { 36, 375.0 }, { 66, 375.0 }, { 78, 750.0 }, { 61, 375.0 * std::pow (2.0, -5.0 / 12.0) } };

    for (const auto& c : cases)
    {
        // Twelve blocks are 3072 samples. The first 512 are skipped to keep the onset out of the
        // measurement, which leaves 2560 samples, or 20 periods at 375 Hz.
        const auto out = render ({ on (1, c.note) }, 12);
        EXPECT_NEAR (zeroCrossingFrequency (out.data() + 512, (int) out.size() - 512, rate), c.hz, c.hz * 0.003)
            << c.note;
        // Controller 120 is All Sound Off. The four blocks after it give the voice 21 ms to fade,
        // so the next case is not measured on top of this one.
        render ({ juce::MidiMessage::controllerEvent (1, 120, 0) }, 4);
    }
}

TEST_F (KitPlayerTest, TuneFineAndPlayModeReachTheSound)
{
    // A 0.2 s sine (75 whole periods of 375 Hz) on pad 0, its note held for half a second.
    const auto shortSine =
        writeMonoWav (temp.folder.getChildFile ("Short.wav"), makeSine (375.0, rate, 9600, 0.5), rate);
    ASSERT_TRUE (kit.loadPadSampleFile (0, shortSine.getFullPathName()));
    const struct
    {
        const char* what;
        PadPlayMode mode;
        float tune, fine;
        // The expected shift is tune times 100 plus fine. A tune of -2.5 gives -250 cents, which
        // takes 375 Hz down to about 324.6 Hz.
        double cents;
        bool soundsAfterItsEnd;
    } cases[] = {
        { "gate", PadPlayMode::gate, 0.0f, 0.0f, 0.0, false },
        { "one-shot", PadPlayMode::oneShot, 0.0f, 0.0f, 0.0, false },
        { "loop", PadPlayMode::loop, 0.0f, 0.0f, 0.0, true },
        { "ping-pong", PadPlayMode::pingPong, 0.0f, 0.0f, 0.0, true },
        { "fine +50 cents", PadPlayMode::loop, 0.0f, 50.0f, 50.0, true },
        { "fine -25 cents", PadPlayMode::loop, 0.0f, -25.0f, -25.0, true },
        { "tune +12", PadPlayMode::loop, 12.0f, 0.0f, 1200.0, true },
        { "tune +0.5", PadPlayMode::loop, 0.5f, 0.0f, 50.0, true },
        { "tune -2.5", PadPlayMode::loop, -2.5f, 0.0f, -250.0, true },
    };

    for (const auto& c : cases)
    {
        auto& pad = kit.getPad (0);
        pad.playMode = (int) c.mode;
        pad.tune = c.tune;
        pad.fine = c.fine;
        kit.publishPadSnapshot();

        // 94 blocks are 24064 samples, a little over 0.5 s. The pitch window ends at sample 6144,
        // before the 9600 samples of the file run out, so the modes that do not loop can be
        // measured too.
        const auto out = render ({ on (1, pad.note) }, 94);
        const double hz = 375.0 * std::pow (2.0, c.cents / 1200.0);
        EXPECT_NEAR (zeroCrossingFrequency (out.data() + 2048, 4096, rate), hz, hz * 0.002) << c.what;

        // The last 2048 samples begin at 22016, long after an unlooped sound has ended at 9600, so
        // a level above 0.05 there can only come from a loop.
        const float late = peakOf (out.data() + out.size() - 2048, 2048);
        EXPECT_EQ (late > 0.05f, c.soundsAfterItsEnd) << c.what << ": " << late;
        render ({ juce::MidiMessage::controllerEvent (1, 120, 0) }, 4);
    }
}

TEST_F (KitPlayerTest, APadsDropRandomPitchAndBendStyleMoveItsPitch)
{
    load (0);
    auto& pad = kit.getPad (0);
    pad.playMode = (int) PadPlayMode::gate;
    const auto cents = [] (double hz) { return 1200.0 * std::log2 (hz / 375.0); };
    // The wheel has to go back to its centre of 8192 along with the sound-off, because a channel's
    // bend would otherwise carry into the next hit on channel 2.
    const auto stop = [this] {
        render ({ juce::MidiMessage::controllerEvent (2, 120, 0), juce::MidiMessage::pitchWheel (2, 8192) }, 4);
    };

    // A drop of 12 semitones over 20 ms starts far above the pitch and is on it 40 ms later.
    pad.dropSemitones = 12.0f;
    pad.dropMs = 20.0f;
    kit.publishPadSnapshot();
    auto out = render ({ on (2, pad.note) }, 16);
    // The first 480 samples are 10 ms, half of the drop time, so the average pitch over them is
    // still well above the target.
    EXPECT_GT (cents (zeroCrossingFrequency (out.data(), 480, rate)), 300.0);
    EXPECT_NEAR (cents (zeroCrossingFrequency (out.data() + 1920, (int) out.size() - 1920, rate)), 0.0, 5.0);
    stop();
    pad.dropSemitones = 0.0f;

    // Random pitch of 100 %: every hit lands somewhere within a semitone either way, and not twice on one pitch.
    pad.randomPitch = 100.0f;
    kit.publishPadSnapshot();
    std::vector<double> hits;

    for (int hit = 0; hit < 6; ++hit)
    {
        out = render ({ on (2, pad.note) }, 8);
        hits.push_back (cents (zeroCrossingFrequency (out.data() + 256, (int) out.size() - 256, rate)));
        EXPECT_LT (std::abs (hits.back()), 100.0) << "hit " << hit;
        stop();
    }

    std::sort (hits.begin(), hits.end());
    EXPECT_GT (hits.back() - hits.front(), 20.0) << "the hits differ";
    pad.randomPitch = 0.0f;

    // Fretted: a bend of 0.4 semitone keeps the note, 0.7 moves it a whole semitone under one attack.
    const auto wheel = [] (double semitones) { return (int) std::lround (8192 + semitones / 48.0 * 8192); };
    // Both styles move in whole semitones: 0.4 rounds to no step and 0.7 rounds to one, 100 cents.
    // They differ in the last column, as only style 2 strikes the note again when the step
    // changes.
    const struct
    {
        int style;
        double bend, expected;
        bool restarts;
    } bends[] = { { 1, 0.4, 0.0, false }, { 1, 0.7, 100.0, false }, { 2, 0.4, 0.0, false }, { 2, 0.7, 100.0, true } };
    // The attack of 50 ms makes a restart visible in the level: the reference peak is taken after
    // about 100 ms, when the attack is over, while a restarted one is still near its beginning in
    // the early window.
    pad.attack = 0.05f;

    for (const auto& b : bends)
    {
        pad.bendStyle = b.style;
        kit.publishPadSnapshot();
        const auto held = render ({ on (2, pad.note) }, 20);
        const float full = peakOf (held.data() + held.size() - 512, 512);
        // The note keeps sounding from the previous render; only the wheel moves. On a range of 48
        // semitones, 0.7 is 119 steps above the centre, so the message carries 8311.
        out = render ({ juce::MidiMessage::pitchWheel (2, wheel (b.bend)) }, 20);
        EXPECT_NEAR (cents (zeroCrossingFrequency (out.data() + 2048, (int) out.size() - 2048, rate)), b.expected, 5.0)
            << "style " << b.style << ", bend " << b.bend;
        // Glissando strikes the new step again: its attack starts over (after the old sound's 3 ms tail).
        const float early = peakOf (out.data() + 192, 192);
        EXPECT_EQ (early < 0.5f * full, b.restarts) << "style " << b.style << ", bend " << b.bend;
        stop();
    }
}

TEST_F (KitPlayerTest, NoteChoosesPads)
{
    for (int p : { 0, 1, 6, 7 })
        load (p);

    kit.getPad (1).note = 36; // pads 0 and 1 share note 36
    kit.getPad (6).keyMode = kit.getPad (7).keyMode = (int) PadKeyMode::acrossKeys;
    kit.getPad (6).note = 50;
    kit.getPad (6).highestKey = 55;
    kit.getPad (7).note = 40;
    kit.getPad (7).highestKey = 45;
    kit.publishPadSnapshot();

    // Key 36 is also within reach of pad 7, yet only the two pads set to that very key play it.
    // Key 30 lies below both across-keys pads and goes to the lower one, pad 7. Key 80 is above
    // both highest keys and plays nothing.
    const struct
    {
        int note;
        std::vector<int> pads;
    } cases[] = { { 36, { 0, 1 } }, { 30, { 7 } }, { 44, { 7 } }, { 52, { 6 } }, { 80, {} } };

    for (const auto& c : cases)
    {
        render ({ on (1, c.note) });

        for (int p : { 0, 1, 6, 7 })
            EXPECT_EQ (activeVoicesOf (p) > 0, std::find (c.pads.begin(), c.pads.end(), p) != c.pads.end())
                << "note " << c.note << " pad " << p;

        render ({ juce::MidiMessage::controllerEvent (1, 120, 0) }, 4);
    }
}

TEST_F (KitPlayerTest, MutedPadsFlashOnClickButStaySilent)
{
    load (2);
    kit.getPad (2).mute = true;
    kit.publishPadSnapshot();

    // A click on a muted pad still counts as a hit and starts a voice, only with no output. A MIDI
    // note on the same pad does neither, which is why the count stays at 1 further down.
    kit.queuePadTrigger (2, true, 0.85f);
    const auto clicked = render ({}, 4);
    EXPECT_EQ (kit.getHitCount (2), 1);
    EXPECT_EQ (peakOf (clicked.data(), (int) clicked.size()), 0.0f);

    render ({ on (1, 38) });
    EXPECT_EQ (kit.getHitCount (2), 1) << "a MIDI note on a muted pad starts nothing";

    // Muted while it sounds: the voice plays on, its gain glides to silence within some milliseconds, no click.
    kit.getPad (2).mute = false;
    kit.publishPadSnapshot();
    const auto sounding = render ({ on (1, 38) }, 8);
    const float before = peakOf (sounding.data() + sounding.size() - 512, 512);
    ASSERT_GT (before, 0.05f);
    kit.getPad (2).mute = true;
    kit.publishPadSnapshot();
    // The windows below follow the gain glide: the first 128 samples are 2.7 ms, offset 1024 is 21
    // ms after the mute, and the last 256 samples start at about 59 ms.
    const auto muted = render ({}, 12);
    EXPECT_GT (peakOf (muted.data(), 128), 0.6f * before) << "the first milliseconds still sound";
    EXPECT_LT (peakOf (muted.data() + 1024, 128), 0.1f * before);
    EXPECT_LT (peakOf (muted.data() + muted.size() - 256, 256), 1.0e-3f * before);
    EXPECT_EQ (activeVoicesOf (2), 2) << "the silent click's voice and the note's voice both play on";
}

TEST_F (KitPlayerTest, ChokeGroupsEndOtherPads)
{
    load (4);
    load (5);
    render ({ on (1, 42) });
    render ({ on (1, 42) });
    EXPECT_EQ (activeVoicesOf (4), 2) << "a pad never chokes itself";

    // Pads 4 and 5 choke each other with the settings a new kit has. Choked voices may still be
    // fading here; the helper no longer counts them once they are in release.
    render ({ on (1, 46) });
    EXPECT_EQ (activeVoicesOf (4), 0);
    EXPECT_EQ (activeVoicesOf (5), 1);
}

TEST_F (KitPlayerTest, ASecondKeyOnAMonoPadRestartsItAndOnALegatoPadGlidesUnderOneAttack)
{
    // A pad across keys (root 60) with a slow attack, held on key 60 and then hit with key 67 without a note-off.
    const double from = 375.0, to = 375.0 * std::pow (2.0, 7.0 / 12.0);
    const struct
    {
        PadVoiceMode mode;
        bool restarts;
    } cases[] = { { PadVoiceMode::mono, true }, { PadVoiceMode::legato, false } };

    load (0);

    for (const auto& c : cases)
    {
        auto& pad = kit.getPad (0);
        pad.keyMode = (int) PadKeyMode::acrossKeys;
        pad.note = pad.rootNote = 60;
        pad.playMode = (int) PadPlayMode::gate;
        pad.voiceMode = (int) c.mode;
        pad.attack = 0.1f;
        pad.glideMs = 50.0f;
        kit.publishPadSnapshot();

        // 30 blocks are 160 ms, past the 100 ms attack, so the peak at the end is the full level
        // that the second hit is compared with.
        const auto held = render ({ on (1, 60) }, 30);
        const float full = peakOf (held.data() + held.size() - 512, 512);
        ASSERT_GT (full, 0.05f);
        const auto second = render ({ on (1, 67) }, 60);

        EXPECT_EQ (activeVoicesOf (0), 1) << "one voice either way";

        // 3..8 ms after the hit: the old sound's 3 ms tail is over; a restarted attack has only begun.
        const float early = peakOf (second.data() + 144, 240);

        if (c.restarts)
            EXPECT_LT (early, 0.15f * full) << "mono restarts the envelope";
        else
            EXPECT_GT (early, 0.95f * full) << "legato keeps the envelope where it was";

        // 3..13 ms: a mono pad is at the new key at once, a legato pad is still gliding there.
        const double start = zeroCrossingFrequency (second.data() + 144, 480, rate);

        if (c.restarts)
            EXPECT_NEAR (start, to, to * 0.01);
        else
        {
            EXPECT_GT (start, from * 1.02);
            EXPECT_LT (start, to * 0.97);
        }

        // Offset 9600 is 200 ms after the second hit, when both the 50 ms glide and the 100 ms
        // attack are over. The target is 375 Hz raised by 7 semitones, about 561.9 Hz.
        EXPECT_NEAR (zeroCrossingFrequency (second.data() + 9600, 4800, rate), to, to * 0.003)
            << "both end at the new key";
        render ({ juce::MidiMessage::controllerEvent (1, 120, 0) }, 4);
    }
}

TEST_F (KitPlayerTest, AReleasedVoiceLeavesItsChannelToTheNextNote)
{
    // Pad 0 (375 Hz) released on channel 2 with a long release, then pad 1 (250 Hz) started on channel 2 and the
    // channel bent up two semitones: only the new note bends; the releasing one keeps its pitch.
    load (0);
    const auto low = writeMonoWav (temp.folder.getChildFile ("Low.wav"), makeSine (250.0, rate, 48000, 0.5), rate);
    ASSERT_TRUE (kit.loadPadSampleFile (1, low.getFullPathName()));
    kit.getPad (0).playMode = kit.getPad (1).playMode = (int) PadPlayMode::gate;
    kit.getPad (0).release = 1.0f;
    kit.publishPadSnapshot();

    render ({ on (2, kit.getPad (0).note) }, 4);
    render ({ juce::MidiMessage::noteOff (2, kit.getPad (0).note) });
    render ({ on (2, kit.getPad (1).note) });
    // On the 48-semitone range of channel 2, 341 steps of 8192 are 1.998 semitones, the closest
    // wheel position to two semitones.
    const auto out = render ({ juce::MidiMessage::pitchWheel (2, 8192 + 341) }, 24);
    const std::vector<float> window (out.begin() + 1024, out.begin() + 1024 + 4800);

    // Measures how much of one frequency is in the window by correlating it with a cosine and a
    // sine, so the phase does not matter. Twice the magnitude divided by the sum of the weights is
    // the amplitude of a sine at that frequency.
    const auto amplitudeAt = [&window] (double hz)
    {
        double re = 0.0, im = 0.0, weights = 0.0;

        for (size_t i = 0; i < window.size(); ++i)
        {
            // The Hann weights keep a strong tone from leaking into its neighbours. Over 4800
            // samples the main lobe reaches 20 Hz to each side, while the closest pair compared,
            // 250 and 280.6 Hz, is about 30 Hz apart.
            const double hann = 0.5 - 0.5 * std::cos (2.0 * M_PI * (double) i / (double) window.size());
            re += hann * window[i] * std::cos (2.0 * M_PI * hz * (double) i / rate);
            im += hann * window[i] * std::sin (2.0 * M_PI * hz * (double) i / rate);
            weights += hann;
        }

        return 2.0 * std::sqrt (re * re + im * im) / weights;
    };
    const double up = std::pow (2.0, 2.0 / 12.0);

    EXPECT_GT (amplitudeAt (250.0 * up), 0.05) << "the new note bends";
    EXPECT_LT (amplitudeAt (250.0), 0.01);
    EXPECT_GT (amplitudeAt (375.0), 0.02) << "the released note keeps its pitch";
    EXPECT_LT (amplitudeAt (375.0 * up), 0.01);
    render ({ juce::MidiMessage::controllerEvent (2, 120, 0), juce::MidiMessage::pitchWheel (2, 8192) }, 4);
}

TEST_F (KitPlayerTest, AllVoicesBusyStealsTheOldestReleasingThenTheOldest)
{
    load (0);
    kit.getPad (0).playMode = (int) PadPlayMode::gate;
    kit.publishPadSnapshot();

    // Spreading the notes over 16 channels lets one note-off on one channel release a few voices
    // and leave the others held, although they all play key 36.
    for (int i = 0; i < KitPlayer::numVoices; ++i)
        render ({ on (1 + i % 16, 36) });

    render ({ juce::MidiMessage::noteOff (5, 36) }); // releases voices 4 and 20
    // Voice 20 started after voice 4, so an order above its old value proves for either voice that
    // it was started anew.
    const auto orderBefore = kit.getVoice (20).order;
    render ({ on (1, 36) });
    EXPECT_GT (kit.getVoice (4).order, orderBefore) << "the oldest releasing voice was taken";

    render ({ on (1, 36) });
    EXPECT_GT (kit.getVoice (20).order, orderBefore);
    render ({ on (1, 36) });
    // The order counts note starts. With 32 voices the filling loop uses 1 to 32, the two
    // releasing voices are retaken as 33 and 34, and the oldest held voice, number 0, becomes 35.
    EXPECT_EQ (kit.getVoice (0).order, (uint64_t) 35) << "then the oldest";
}

TEST_F (KitPlayerTest, BendRangesFollowTheChannel)
{
    load (0);
    kit.getPad (0).playMode = (int) PadPlayMode::gate;
    kit.publishPadSnapshot();
    kit.setManagerBendRange (12.0, true);
    kit.setPerNoteBendRange (48.0);

    // The notes come before the wheels in the same block, so the bends have to reach voices that
    // already sound. The top wheel position is 8191 steps above the centre, just short of the full
    // range: 12 * 8191 / 8192 is 11.9985. Channel 1 uses the manager range, channel 2 the per-note
    // range.
    render (
        { on (1, 36), on (2, 36), juce::MidiMessage::pitchWheel (1, 16383), juce::MidiMessage::pitchWheel (2, 16383) });

    EXPECT_NEAR (kit.getVoice (0).pitchInput, 11.9985, 1e-4);
    EXPECT_NEAR (kit.getVoice (1).pitchInput, 48.0 * 8191.0 / 8192.0, 1e-9);
}

TEST_F (KitPlayerTest, OneShotsIgnoreNoteOffButNotSoundOff)
{
    load (0);
    render ({ on (1, 36) });
    // Neither message ends the voice, but the note-off unties it from its key: key becomes -1
    // while the sound plays on.
    render ({ juce::MidiMessage::noteOff (1, 36), juce::MidiMessage::allNotesOff (1) });
    EXPECT_EQ (kit.getVoice (0).key, -1);
    EXPECT_EQ (activeVoicesOf (0), 1);

    // One block of 5.33 ms is enough for the 3 ms fade, after which the voice is free again rather
    // than merely releasing.
    render ({ juce::MidiMessage::controllerEvent (1, 120, 0) });
    EXPECT_FALSE (kit.getVoice (0).active) << "sound off ends it within 3 ms";
}

TEST_F (KitPlayerTest, SoundOffOnAnyChannelAlsoEndsPadClicksButNotOtherChannels)
{
    // Pad 0 clicked in the editor (no channel) and pad 1 played on channel 3, both gated; sound off (120) or all
    // notes off (123) on channel 5 ends the click's voice and leaves channel 3's.
    load (0);
    load (1);
    kit.getPad (0).playMode = kit.getPad (1).playMode = (int) PadPlayMode::gate;
    kit.getPad (0).release = kit.getPad (1).release = 0.01f;
    kit.publishPadSnapshot();

    // Gate mode is needed for controller 123, since a one-shot plays on through all notes off. The
    // 10 ms release is long over after the 20 blocks rendered below.
    for (const int controller : { 120, 123 })
    {
        ASSERT_TRUE (kit.queuePadTrigger (0, true, 0.85f));
        render ({ on (3, kit.getPad (1).note) }, 2);
        ASSERT_EQ (activeVoicesOf (0), 1);
        ASSERT_EQ (activeVoicesOf (1), 1);

        render ({ juce::MidiMessage::controllerEvent (5, controller, 0) }, 20);
        EXPECT_EQ (activeVoicesOf (0), 0) << controller;
        EXPECT_EQ (activeVoicesOf (1), 1) << controller;
        render ({ juce::MidiMessage::controllerEvent (3, 120, 0) }, 4);
    }
}

TEST_F (KitPlayerTest, AOneChannelBufferLeavesTheClicksQueued)
{
    load (0);
    kit.queuePadTrigger (0, true, 0.85f);
    // The third argument makes the buffer mono. The click is neither started nor lost in such a
    // block, and the next stereo block picks it up.
    render ({}, 1, 1);
    EXPECT_EQ (kit.getHitCount (0), 0);

    render ({});
    EXPECT_EQ (kit.getHitCount (0), 1);
}

TEST_F (KitPlayerTest, ThirtyTwoClicksWaitForTheNextBlockAndMoreAreDropped)
{
    load (0);
    load (1);

    for (int i = 0; i < 32; ++i)
        EXPECT_TRUE (kit.queuePadTrigger (i % 2, true, 0.85f)) << "click " << i;

    // The queue is emptied by rendering, not by time, so with no block in between the 33rd click
    // finds it full and the caller is told so by the result.
    EXPECT_FALSE (kit.queuePadTrigger (0, true, 0.85f)) << "a 33rd pending click is dropped";
    const auto out = render ({}, 4);
    EXPECT_EQ (kit.getHitCount (0) + kit.getHitCount (1), 32);
    EXPECT_GT (peakOf (out.data(), (int) out.size()), 0.05f);
    EXPECT_TRUE (kit.queuePadTrigger (0, true, 0.85f)) << "the block emptied the queue";
    render ({ juce::MidiMessage::controllerEvent (1, 120, 0) }, 4);
}

TEST_F (KitPlayerTest, AClickReleaseEndsAGatePadButNotAOneShot)
{
    // Pad 0 plays its sound one-shot, pad 1 the same sound gated; both are clicked, then their clicks let go.
    load (0);
    load (1);
    kit.getPad (0).playMode = (int) PadPlayMode::oneShot;
    kit.getPad (1).playMode = (int) PadPlayMode::gate;
    kit.getPad (1).release = 0.01f;
    kit.publishPadSnapshot();

    for (int pad : { 0, 1 })
        kit.queuePadTrigger (pad, true, 0.85f);

    render ({}, 4);
    EXPECT_EQ (activeVoicesOf (0), 1);
    EXPECT_EQ (activeVoicesOf (1), 1);

    // The second argument set to false queues the release of the click. It goes through the same
    // queue as the press and takes effect in the next rendered block.
    for (int pad : { 0, 1 })
        kit.queuePadTrigger (pad, false, 0.0f);

    render ({}, 20);
    EXPECT_EQ (activeVoicesOf (0), 1) << "the one-shot plays on";
    EXPECT_EQ (activeVoicesOf (1), 0);

    // The one-shot alone is left in the output.
    kit.getPad (0).mute = true;
    kit.publishPadSnapshot();
    // With pad 0 muted, anything left at the end would have to come from pad 1. Eight blocks, 43
    // ms, give the mute's gain glide time to finish.
    const auto out = render ({}, 8);
    EXPECT_LT (peakOf (out.data() + out.size() - 256, 256), 1.0e-4f);
}

TEST_F (KitPlayerTest, AuxiliaryOutputsOnlyWhenTheBusIsLive)
{
    MultiOutputBuffer aux;
    aux.prepare (blockSize);
    kit.setMultiOutputBuffer (&aux);
    load (0);
    // Output 0 is the main pair and output n the nth auxiliary pair. Output 3 is therefore flag
    // index 2 and starts at channel 4 of the auxiliary buffer.
    kit.getPad (0).output = 3;
    kit.publishPadSnapshot();

    for (const bool live : { false, true })
    {
        aux.clearFlags();
        aux.lastBlockSize = blockSize;
        aux.auxOutActive[2] = live;
        aux.anyAuxOutActive = live;

        const auto main = render ({ on (1, 36) }, 2);
        const float auxPeak = peakOf (aux.auxOutBuffer.getReadPointer (4), blockSize);
        // The pad is heard in exactly one place: a pad routed to a bus that is not live falls back
        // to the main output instead of going silent.
        EXPECT_EQ (peakOf (main.data(), (int) main.size()) > 0.0f, ! live);
        EXPECT_EQ (auxPeak > 0.0f, live);
        render ({ juce::MidiMessage::controllerEvent (1, 120, 0) }, 4);
    }

    EXPECT_EQ (kitOutputBusName (0), "Main");
    EXPECT_EQ (kitOutputBusName (1), "Out 3-4");
    EXPECT_EQ (kitOutputBusName (15), "Out 31-32");
}

TEST_F (KitPlayerTest, LoudSumsAreSoftClipped)
{
    // Three sines of amplitude 0.5 at full velocity sum to peaks of 1.5, with the master level raised by the kit's
    // headroom.
    kit.setMasterLevelDb (-instrumentlevel::sampleHeadroomDb);

    for (int p = 0; p < 3; ++p)
    {
        load (p);
        // Sharing one key starts the three sines on the same sample and in phase, so their peaks
        // add up fully.
        kit.getPad (p).note = 36;
    }

    kit.publishPadSnapshot();
    const auto out = render ({ on (1, 36, 127) }, 8);
    EXPECT_TRUE (allFinite (out.data(), (int) out.size()));
    EXPECT_LT (peakOf (out.data(), (int) out.size()), 1.0f);
    EXPECT_GT (peakOf (out.data(), (int) out.size()), 0.9f);
}

//==============================================================================
TEST_F (KitPlayerTest, SnapshotCopiesCarryRegionLoopAndFine)
{
    load (0);
    auto& pad = kit.getPad (0);
    const int length = pad.sample->length;

    // The play modes 1, 2 and 3 come out as loop modes 0, 1 and 2. A loop end of 0 stands for the
    // length of the sound. The crossfade is the smaller of a quarter of the loop and 8 ms: 100
    // samples give 25, and 48000 give 384 rather than 12000. Fine tuning is rounded and changes
    // its sign, so 12.5 becomes -13.
    const struct
    {
        int playMode, start, end, loopStart, loopEnd;
        float fine;
        int loopMode, expectEnd, expectLoopEnd, crossfade, fineCents;
    } cases[] = {
        { 1, 0, 0, 1000, 2000, 0.0f, 0, 0, length, 512, 0 }, // gate: no loop, whatever the points
        { 2, 0, 0, 1000, 1100, 12.5f, 1, 0, 1100, 25, -13 }, // 100 samples: a quarter
        { 2, 0, 0, 0, 0, -12.5f, 1, 0, length, 384, 13 }, // 1 s at 48 kHz: at most 8 ms
        { 3, 10, 5, -1, 0, 0.0f, 2, 11, 11, 0, 0 }, // end before start
    };

    for (const auto& c : cases)
    {
        pad.playMode = c.playMode;
        pad.start = c.start;
        pad.end = c.end;
        pad.loopStart = c.loopStart;
        pad.loopEnd = c.loopEnd;
        pad.fine = c.fine;
        kit.publishPadSnapshot();

        // Reads the sample the snapshot refers to, not the one held by the pad, since region, loop
        // and fine tuning are written into the published copy. In the last case the end of 5 is
        // moved to 11, one past the start of 10, and a quarter of that one-sample loop is 0.
        const auto* s = (*kit.getPublishedSnapshot())[0].sample;
        EXPECT_EQ ((int) s->loopMode, c.loopMode) << c.playMode;
        EXPECT_EQ (s->endPosition, c.expectEnd);
        EXPECT_EQ (s->loopEnd, c.expectLoopEnd);
        EXPECT_EQ (s->crossfadeLength, c.crossfade);
        EXPECT_EQ (s->fineCents, c.fineCents);
        EXPECT_EQ (s->rootNote, 60);
    }

    EXPECT_EQ (pad.loopStart, -1) << "the pad keeps its own points";
}

TEST_F (KitPlayerTest, SoloAndMuteDecideWhatIsAudible)
{
    // A solo on any pad silences those without one, and a mute wins over a solo on the same pad.
    // The pads hold no sound here, as audibility follows from the switches alone.
    const struct
    {
        bool muteA, soloA, soloB, audibleA;
    } cases[] = { { false, false, false, true },
                  { true, false, false, false },
                  { false, false, true, false },
                  { false, true, true, true },
                  { true, true, false, false } };

    for (const auto& c : cases)
    {
        kit.getPad (0).mute = c.muteA;
        kit.getPad (0).solo = c.soloA;
        kit.getPad (1).solo = c.soloB;
        kit.publishPadSnapshot();
        EXPECT_EQ ((*kit.getPublishedSnapshot())[0].audible, c.audibleA);
    }
}

TEST_F (KitPlayerTest, RetiredItemsWaitForTwoBlocks)
{
    load (0);
    // Passing true frees what the load left behind even though no block has been rendered, so the
    // count below starts from zero.
    kit.reclaimRetired (true);

    for (int i = 0; i < 5; ++i)
        kit.publishPadSnapshot();

    // Each publish retires two items, and five of them make ten. They must stay alive until two
    // more blocks have passed, because the audio side may still be reading the older snapshot.
    EXPECT_EQ (kit.getNumRetired(), 10u) << "nothing is freed while the audio is stopped";

    render ({});
    render ({});
    kit.reclaimRetired (false);
    EXPECT_EQ (kit.getNumRetired(), 0u);
}

//==============================================================================
TEST (KitModulation, RoutesMoveTheirTargets)
{
    KitPadSnapshot s;
    s.audible = true;
    s.cutoff = 20000.0;
    s.routeCount = 1;

    // A route lists source, target, depth and whether it is bipolar. Bipolar stretches a source of
    // 0 to 1 onto -1 to 1, so a pressure of 0 gives -1 and 0.5 gives 0. Bend already has a sign
    // and is not stretched: -0.5 stays -0.5.
    const struct
    {
        PadRoute route;
        PadSourceValues sources;
        float expectSum;
    } cases[] = {
        { { 0, 0, -1.0f, false }, { 1.0f, 0, 0, 0 }, -1.0f }, { { 0, 0, -1.0f, false }, { 0.0f, 0, 0, 0 }, 0.0f },
        { { 1, 1, 1.0f, true }, { 0, 0.0f, 0, 0 }, -1.0f },   { { 1, 1, 1.0f, true }, { 0, 0.5f, 0, 0 }, 0.0f },
        { { 3, 2, 1.0f, true }, { 0, 0, 0, -0.5f }, -0.5f },
    };

    for (const auto& c : cases)
    {
        s.routes[0] = c.route;
        const auto sums = computePadRouteSums (c.sources, s);
        EXPECT_FLOAT_EQ (sums[(size_t) c.route.target], c.expectSum);
    }

    // Velocity to level at depth -1 mutes; pressure to pan bipolar moves fully left.
    SampleVoice voice;
    PadRouteSums sums {};
    sums[0] = -1.0f;
    applyPadModulation (voice, s, sums, true);
    EXPECT_EQ (voice.targetGain[0], 0.0f);

    sums = {};
    sums[1] = -1.0f;
    applyPadModulation (voice, s, sums, true);
    // The pan keeps the power constant: with the right side at 0 the left one rises to the square
    // root of 2, the same power as a gain of 1 on both sides.
    EXPECT_NEAR (voice.targetGain[0], std::sqrt (2.0f), 1e-6f);
    EXPECT_NEAR (voice.targetGain[1], 0.0f, 1e-6f);

    // Decay: a source of 0 changes nothing; value 1 at depth 1 gives 10 s.
    s.decay = 2.0;
    sums = {};
    applyPadEnvelope (voice, s, sums);
    EXPECT_DOUBLE_EQ (voice.decay, 2.0);
    sums[7] = 1.0f;
    applyPadEnvelope (voice, s, sums);
    EXPECT_NEAR (voice.decay, 10.0, 1e-9);

    EXPECT_FLOAT_EQ (kitRouteTargetValue (7, 0.0f), 0.005f);
    EXPECT_FLOAT_EQ (kitRouteTargetValue (9, 0.0f), 0.002f);
    // The scale for cutoff is logarithmic, so halfway is the geometric mean: the square root of 20
    // * 20000 is 632.46, not the 10010 of a linear scale.
    EXPECT_NEAR (kitRouteTargetValue (3, 0.5f), 632.46f, 0.01f);
    EXPECT_EQ (kitRouteTargetValue (12, 0.5f), 0.0f);
}

TEST_F (KitPlayerTest, RoutesChangeTheSoundOfTheirPad)
{
    // Pad 0 with its filter off and a low cutoff (a 12 dB low-pass at 150 Hz would take most of the 375 Hz sine).
    // A route to cutoff or resonance switches the filter on from the pad's own cutoff, even while its source is 0.
    // A bend route to tune reads the note's channel bend; a pad click has no channel, so its bend is 0.
    const auto bendUp = juce::MidiMessage::pitchWheel (1, 16383);
    // Sources 1, 2 and 3 are pressure, slide and bend. A full bend at depth 0.25 raises the pitch
    // by 12 semitones, from 375 to 750 Hz, so depth 1 would span 48. The case without a route has
    // to stay first, as its level is the reference for the others.
    const struct
    {
        const char* what;
        PadRoute route;
        bool click;
        double levelAgainstPlain; ///< upper bound of the level against the pad without routes
        double hz;
    } cases[] = {
        { "no route", { 0, 0, 0.0f, false }, false, 1.01, 375.0 },
        { "slide to cutoff, no slide yet", { 2, 3, 0.5f, false }, false, 0.5, 375.0 },
        { "pressure to resonance, no pressure yet", { 1, 4, 0.5f, false }, false, 0.5, 375.0 },
        { "bend to tune, bent note", { 3, 2, 0.25f, false }, false, 1.01, 750.0 },
        { "bend to tune, pad click", { 3, 2, 0.25f, false }, true, 1.01, 375.0 },
    };

    load (0);
    float plain = 0.0f;

    for (const auto& c : cases)
    {
        auto& pad = kit.getPad (0);
        pad.filterOn = false;
        pad.filterType = 0;
        pad.cutoff = 150.0f;
        pad.followBend = false; // only the route moves the pitch
        pad.routes.clear();

        if (c.route.depth != 0.0f)
            pad.routes.push_back (c.route);

        kit.publishPadSnapshot();
        // The bend is sent one render before the note, so it must be remembered by the channel and
        // applied when the note starts.
        render ({ bendUp });

        if (c.click)
            ASSERT_TRUE (kit.queuePadTrigger (0, true, 0.85f));

        // The float overload of noteOn is used here so that the note and the click have the same
        // velocity and their levels can be compared.
        const auto out = c.click ? render ({}, 12) : render ({ juce::MidiMessage::noteOn (1, pad.note, 0.85f) }, 12);
        const float level = peakOf (out.data() + 1024, (int) out.size() - 1024);
        plain = plain > 0.0f ? plain : level;
        ASSERT_GT (plain, 0.05f);
        EXPECT_LT (level / plain, c.levelAgainstPlain) << c.what;
        EXPECT_NEAR (zeroCrossingFrequency (out.data() + 1024, (int) out.size() - 1024, rate), c.hz, c.hz * 0.005)
            << c.what;
        render ({ juce::MidiMessage::controllerEvent (1, 120, 0), juce::MidiMessage::pitchWheel (1, 8192) }, 4);
    }
}

//==============================================================================
TEST_F (KitPlayerTest, EditingPadsKeepsWhatItShould)
{
    load (3);
    auto& pad = kit.getPad (3);
    pad.name = "Mine";
    pad.start = 40000;
    pad.end = 47000;

    const auto shorter = writeMonoWav (temp.folder.getChildFile ("Short.wav"), makeSine (375.0, rate, 1000), rate);
    KitSampleCache cache (kit);
    ASSERT_TRUE (kit.relinkPadSample (3, shorter.getFullPathName(), cache));
    // The old region lies beyond the new file of 1000 samples. The end is pulled back to the
    // length and the start to two samples before it, so the region never becomes empty.
    EXPECT_EQ (pad.start, 998);
    EXPECT_EQ (pad.end, 1000);
    EXPECT_EQ (pad.name, "Mine");

    // The pairs of source and target are all different, which fills the eight places. What counts
    // as the same route is the pair, not the depth.
    for (int r = 0; r < 8; ++r)
        EXPECT_TRUE (kit.setPadRoute (3, r % 4, r, 0.5f, false));

    EXPECT_FALSE (kit.setPadRoute (3, 0, 9, 0.5f, false)) << "a ninth route is refused";
    EXPECT_TRUE (kit.setPadRoute (3, 0, 0, -3.0f, true)) << "an existing pair is replaced";
    // The depth of -3 is limited to -1, and the replaced route keeps its place at the front of the
    // list.
    EXPECT_EQ (pad.routes[0].depth, -1.0f);

    EXPECT_FALSE (kit.loadPadSampleFile (16, sine.getFullPathName()));
    EXPECT_FALSE (kit.loadPadSampleFile (0, temp.folder.getFullPathName()));
    kit.clearPadSample (3);
    EXPECT_FALSE (pad.hasSample());
    EXPECT_EQ (pad.routes.size(), 8u);
}

TEST_F (KitPlayerTest, SlicingLaysSlicesOntoPads)
{
    EXPECT_TRUE (kit.makeEvenSliceCuts (4).empty()) << "no source yet";
    ASSERT_TRUE (kit.loadSlicerSample (sine.getFullPathName()));
    EXPECT_TRUE (kit.makeEvenSliceCuts (1).empty());
    // Cuts are the inner borders, one fewer than the slices. A request for 20 is held to the 16
    // pads and gives 15 cuts, and a single slice needs none.
    EXPECT_EQ (kit.makeEvenSliceCuts (20).size(), 15u);

    kit.sliceSampleAcrossPads (kit.makeEvenSliceCuts (6));
    EXPECT_EQ (kit.getSliceCount(), 6);
    kit.getPad (1).note = 80;
    kit.getPad (7).name = "Keep";
    kit.publishPadSnapshot();

    // Going from six slices to four rewrites pads 0 to 3 and takes the sound off pads 4 and 5,
    // which get their default names back. Pad 7 never held a slice, so its name is left alone.
    kit.sliceSampleAcrossPads (kit.makeEvenSliceCuts (4));

    for (int p = 0; p < 4; ++p)
        EXPECT_EQ (kit.getPad (p).name, "Slice " + juce::String (p + 1));

    EXPECT_EQ (kit.getPad (1).note, 80) << "a slice pad keeps what the user gave it";
    EXPECT_FALSE (kit.getPad (4).hasSample());
    EXPECT_EQ (kit.getPad (4).name, "Closed hat");
    EXPECT_EQ (kit.getPad (7).name, "Keep");
    EXPECT_EQ (kit.getPad (3).end, 0) << "the last slice plays to the end";

    const auto tiny = writeMonoWav (temp.folder.getChildFile ("Tiny.wav"), makeSine (375.0, rate, 1500), rate);
    ASSERT_TRUE (kit.loadSlicerSample (tiny.getFullPathName()));
    EXPECT_TRUE (kit.detectSliceHits (8, 1.0f).empty());
}

TEST_F (KitPlayerTest, RandomCutsFollowTheSeedStayNearTheEvenOnesAndBoundWhatEachSlicePlays)
{
    EXPECT_TRUE (kit.makeRandomSliceCuts (4, 1).empty()) << "no source yet";
    ASSERT_TRUE (kit.loadSlicerSample (sine.getFullPathName()));
    EXPECT_TRUE (kit.makeRandomSliceCuts (0, 1).empty());
    EXPECT_TRUE (kit.makeRandomSliceCuts (1, 1).empty());
    EXPECT_EQ (kit.makeRandomSliceCuts (20, 1).size(), 15u) << "at most sixteen slices";

    const int length = kit.getSlicerSample()->length;
    const auto cuts = kit.makeRandomSliceCuts (8, 12345);
    ASSERT_EQ (cuts.size(), 7u);
    EXPECT_EQ (kit.makeRandomSliceCuts (8, 12345), cuts) << "one seed, one set of cuts";
    EXPECT_NE (kit.makeRandomSliceCuts (8, 777), cuts) << "the editor's next press gets others";

    const double slice = length / 8.0;
    double furthest = 0.0;

    for (size_t i = 0; i < cuts.size(); ++i)
    {
        // 45 % of a slice either way, and the zero-crossing search moves up to 64 samples more.
        const double moved = std::abs (cuts[i] - slice * (double) (i + 1));
        // For 48000 samples and eight slices a slice is 6000 long, so a cut may lie up to 2700 +
        // 64 = 2764 samples from its even place.
        EXPECT_LE (moved, 0.45 * slice + 64.0) << "cut " << i;
        furthest = std::max (furthest, moved);
    }

    EXPECT_GT (furthest, 64.0) << "the cuts are jittered, not even";

    // Each slice pad plays from its cut to the next one: measure how long pad 3 sounds.
    kit.sliceSampleAcrossPads (cuts);
    // 12000 samples give 46 whole blocks, or 11776 samples. The longest possible slice is 6000 + 2
    // * 2764 = 11528, so the end of pad 3 falls inside the rendered part whatever the cuts are.
    const auto out = render ({ on (1, KitPlayer::firstSliceNote + 3) }, (int) (slice * 2) / blockSize);
    int first = -1, last = -1;

    for (int i = 0; i < (int) out.size(); ++i)
        if (std::abs (out[(size_t) i]) > 1.0e-3f)
        {
            first = first < 0 ? i : first;
            last = i;
        }

    ASSERT_GE (first, 0);
    // Pad 3 plays from the third cut to the fourth. The tolerance of 48 samples, 1 ms, allows for
    // the quiet edges that stay under the threshold.
    EXPECT_NEAR (last - first, cuts[3] - cuts[2], 48);
}

TEST_F (KitPlayerTest, DetectSliceHitsFindsOnsets)
{
    std::vector<float> hits (48000, 0.0f);

    // Each burst starts abruptly and falls by a factor of e every 600 samples, so after 3000
    // samples it is below 1 % and the next onset stands out from silence.
    for (int onset : { 6000, 18000, 30000 })
        for (int i = 0; i < 3000; ++i)
            hits[(size_t) (onset + i)] = (float) (0.8 * std::exp (-i / 600.0) * std::sin (i * 0.3));

    const auto file = writeMonoWav (temp.folder.getChildFile ("Hits.wav"), hits, rate);
    ASSERT_TRUE (kit.loadSlicerSample (file.getFullPathName()));

    const auto cuts = kit.detectSliceHits (8, 0.5f);
    // Three onsets give three cuts and so four slices, since the silence before the first hit is a
    // slice of its own. The 8 is only an upper limit.
    ASSERT_EQ (cuts.size(), 3u);

    for (size_t i = 0; i < cuts.size(); ++i)
        EXPECT_NEAR (cuts[i], 6000 + 12000 * (int) i, 400);

    EXPECT_TRUE (kit.detectSliceHits (1, 0.5f).empty());
}

TEST_F (KitPlayerTest, CleanPitchingPreparesEachSoundOnceAndSharesTheSliceSource)
{
    const auto other = writeMonoWav (temp.folder.getChildFile ("Other.wav"), makeSine (250.0, rate, 48000, 0.5), rate);
    ASSERT_TRUE (kit.loadPadSampleFile (10, other.getFullPathName()));
    ASSERT_TRUE (kit.setPadSample (11, other.getFullPathName(), kit.getPad (10).sample)) << "one decode, two pads";
    ASSERT_TRUE (kit.loadSlicerSample (sine.getFullPathName()));
    kit.sliceSampleAcrossPads (kit.makeEvenSliceCuts (4));
    const auto plainAudio = kit.getPad (10).sample->buffer;
    // Returns the address of the first prepared level, or null if none has been prepared.
    // Comparing addresses shows whether pads share one result or had it computed again. The pad
    // must hold a sound.
    auto firstLevel = [this] (int pad)
    {
        const auto& levels = kit.getPad (pad).sample->levels;
        return levels.empty() ? nullptr : levels.front().get();
    };

    ASSERT_TRUE (kit.toggleCleanPitching());
    const auto* slice = kit.getSlicerSample();
    ASSERT_NE (slice, nullptr);
    ASSERT_FALSE (slice->levels.empty());

    for (int p = 0; p < 4; ++p)
        EXPECT_EQ (firstLevel (p), slice->levels.front().get()) << "slice pad " << p << " plays the prepared source";

    EXPECT_NE (firstLevel (10), nullptr);
    EXPECT_EQ (kit.getPad (10).sample->buffer, plainAudio) << "the audio itself is kept";
    EXPECT_EQ (firstLevel (10), firstLevel (11)) << "pads that shared a sound share its levels";
    EXPECT_EQ ((*kit.getPublishedSnapshot())[10].sample, kit.getPad (10).sample.get()) << "published";

    // Remembers the address for every pad, so that switching off and on again can be shown to
    // reuse the prepared levels instead of building new ones.
    std::array<const void*, KitPlayer::numPads> before {};

    for (int p = 0; p < KitPlayer::numPads; ++p)
        before[(size_t) p] = kit.getPad (p).hasSample() ? firstLevel (p) : nullptr;

    EXPECT_FALSE (kit.toggleCleanPitching()) << "off discards nothing";
    EXPECT_NE (firstLevel (10), nullptr);
    EXPECT_TRUE (kit.toggleCleanPitching());

    for (int p = 0; p < KitPlayer::numPads; ++p)
        EXPECT_EQ (kit.getPad (p).hasSample() ? firstLevel (p) : nullptr, before[(size_t) p])
            << "pad " << p << " was rebuilt again";

    EXPECT_EQ (kit.getSlicerSample(), slice);
}

TEST_F (KitPlayerTest, MissingSoundsAreFoundByTheirFileName)
{
    load (0);
    load (1);
    const auto folder = temp.folder.getChildFile ("kit");
    ASSERT_TRUE (folder.createDirectory());
    auto document = kit.writeKitDocument (folder);
    ASSERT_TRUE (temp.folder.getChildFile ("elsewhere/deeper").createDirectory());
    // The file is moved only after the document has been written, so the path recorded for both
    // pads no longer leads to a file when the second kit reads it.
    ASSERT_TRUE (sine.moveFileTo (temp.folder.getChildFile ("elsewhere/deeper/Sine.wav")));

    KitPlayer other;
    other.readKitDocument (*document, folder);
    ASSERT_EQ (other.countMissingSamples(), 2);

    EXPECT_EQ (other.locateMissingSamples (temp.folder.getChildFile ("nowhere")), 0) << "no such folder";
    EXPECT_EQ (other.locateMissingSamples (temp.folder.getChildFile ("elsewhere")), 2) << "a subfolder is searched";
    EXPECT_EQ (other.countMissingSamples(), 0);
    // Equal pointers mean that both pads use the same audio data, not two decoded copies of the
    // same file.
    EXPECT_EQ (other.getPad (0).sample->channel0, other.getPad (1).sample->channel0) << "decoded once for the pass";
    EXPECT_EQ (kitPathAsFile ("Sounds/Kick.wav").getFileName(), "Kick.wav");
    EXPECT_EQ (kitPathAsFile ({}), juce::File());
}
} // namespace kitplayertest
