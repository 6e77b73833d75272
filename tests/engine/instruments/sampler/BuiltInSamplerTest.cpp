/*
 * Loads generated WAV files into a sampler, sends MIDI through whole blocks and checks the voices'
 * state or the pitch and peak of the output. A test hands messages to play, which gathers them
 * into one buffer for render, and render returns the left channel to the measuring helpers. The
 * sampler keeps its notes, bends and settings between those calls, so loops that reuse it end by
 * silencing what they played. Channel 1 draws on voices 0 to 13, while channel 5 plays voice 3 and
 * channel 16 voice 14. Settings and samples changed between blocks reach the voices at the next
 * block.
 */
#include "engine/instruments/InstrumentTestHelpers.h"
#include "engine/instruments/sampler/SampleTestFiles.h"

#include "engine/instruments/sampler/BuiltInSampler.h"
#include "engine/instruments/sampler/SampleFileLoading.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace velmora::engine;

using namespace instrumenttests;

namespace
{
constexpr double rate = 48000.0;
// A block lasts about 5.33 ms at 48 kHz, so block counts stand for times: 20 blocks are about 107
// ms.
constexpr int blockSize = 256;

// Gives a test its own prepared sampler and a sine file on disk. The file is not loaded here, so a
// test that needs sound must load it first.
class BuiltInSamplerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        sampler.prepareToPlay (rate);
        // A period of exactly 128 samples, so the root guess is unambiguous: 375 Hz is note 66.
        sineFile = writeMonoWav (temp.folder.getChildFile ("Sine.wav"), makeSine (375.0, rate, 44100, 0.5), rate);
    }

    /** Renders blocks with the given MIDI in the first one; returns the left channel. */
    std::vector<float> render (const juce::MidiBuffer& midi, int blocks = 1, int channels = 2)
    {
        std::vector<float> out;
        juce::AudioBuffer<float> buffer (channels, blockSize);

        // Later blocks get an empty MIDI buffer, so a note started in the first one is held until
        // a later call releases it.
        for (int b = 0; b < blocks; ++b)
        {
            sampler.renderBlock (buffer, b == 0 ? midi : juce::MidiBuffer());
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
        }

        return out;
    }

    // Puts the messages at sample 0, where they keep the order of the list, and renders them in
    // stereo.
    std::vector<float> play (std::initializer_list<juce::MidiMessage> messages, int blocks = 1)
    {
        juce::MidiBuffer midi;

        for (const auto& m : messages)
            midi.addEvent (m, 0);

        return render (midi, blocks);
    }

    // Declared first and so destroyed last: the folder outlives the sampler that loaded files from
    // it.
    testsupport::TemporaryFolder temp;
    BuiltInSampler sampler;
    juce::File sineFile;
};
} // namespace

TEST_F (BuiltInSamplerTest, LevelGivesTheOutputGain)
{
    // -59 dB and below is silence, while -58 dB still gives 10^(-2.9), about 0.00126. The level
    // itself is stored as given, even at -100.
    const struct
    {
        float db, gain;
    } cases[] = { { -59.0f, 0.0f },
                  { -100.0f, 0.0f },
                  { -58.0f, std::pow (10.0f, -2.9f) },
                  { 0.0f, 1.0f },
                  { 6.0f, std::pow (10.0f, 0.3f) } };

    for (const auto& c : cases)
    {
        sampler.setLevelDb (c.db);
        EXPECT_EQ (sampler.getSettings().getLevelDb(), c.db);
        EXPECT_NEAR (sampler.getTargetGain(), c.gain, 1e-6f) << c.db;
    }
}

TEST_F (BuiltInSamplerTest, SettersClampAndSanitise)
{
    sampler.setOctave (9);
    sampler.setSemitones (-40);
    sampler.setGlideMs (5000.0f);
    sampler.setDrop (-100.0f, 1.0f);
    // Values that are not finite fall back to a fixed setting rather than to the nearest limit:
    // the infinite resonance becomes 0, not its maximum.
    sampler.setFilterCutoff (std::nan (""));
    sampler.setFilterResonance (std::numeric_limits<double>::infinity());
    sampler.setFilterMix (-1.0);

    EXPECT_EQ (sampler.getSettings().getOctave(), 3);
    EXPECT_EQ (sampler.getSettings().getSemitones(), -24);
    EXPECT_EQ (sampler.getSettings().getGlideMs(), 2000.0f);
    EXPECT_EQ (sampler.getSettings().getDropSemitones(), -48.0f);
    EXPECT_EQ (sampler.getSettings().getDropMs(), 5.0f);
    EXPECT_EQ (sampler.getSettings().getFilterCutoff(), 20000.0);
    EXPECT_EQ (sampler.getSettings().getFilterResonance(), 0.0);
    EXPECT_EQ (sampler.getSettings().getFilterMix(), 0.0);

    // The voices take the settings at the next block.
    sampler.setAttack (-1.0);
    render ({});
    // The attack is kept as requested, and its negative value becomes 0 on the way to the voice.
    EXPECT_EQ (sampler.getSettings().getAttack(), -1.0);
    EXPECT_EQ (sampler.getVoice (0).attack, 0.0);
    // Voice 14 is checked as well because channel 16 plays it apart from the channel 1 voices.
    EXPECT_EQ (sampler.getVoice (14).octave, 3);
}

TEST_F (BuiltInSamplerTest, GettersWithoutASample)
{
    EXPECT_FALSE (sampler.hasSample());
    EXPECT_EQ (sampler.getRootNote(), 60);
    EXPECT_EQ (sampler.getPlayEnd(), 0);
    EXPECT_EQ (sampler.getLoopCrossfade(), 512);
    EXPECT_EQ (sampler.getSampleName(), "");

    // The root belongs to the loaded sample, so without one the getter stays at 60.
    sampler.setRootNote (40); // nothing loaded: no effect
    EXPECT_EQ (sampler.getRootNote(), 60);
}

TEST_F (BuiltInSamplerTest, RangesAndCrossfadeAreClampedToTheSample)
{
    // One second at 44.1 kHz makes the sample 44100 frames long, which is the upper limit expected
    // for the play range.
    const auto file = writeMonoWav (temp.folder.getChildFile ("Long.wav"), makeSine (100.0, 44100.0, 44100), 44100.0);
    ASSERT_TRUE (sampler.loadSampleFile (file));
    EXPECT_EQ (sampler.getSampleName(), "Long");

    // An end before the start leaves a loop of one sample, so the range does not become empty.
    sampler.setLoopRange (500, 100);
    EXPECT_EQ (sampler.getLoopRange(), juce::Range<int> (500, 501));

    sampler.setPlayRange (-10, 1000000000);
    EXPECT_EQ (sampler.getPlayRange(), juce::Range<int> (0, 44100));

    // Loop mode 0 stores no crossfade. Otherwise the limit is half the loop: a request of 300 fits
    // a loop of 1000 but becomes 200 in a loop of 400, and a negative request becomes 0.
    const struct
    {
        int loopMode, loopStart, loopEnd, request, stored;
    } cases[] = { { 0, 0, 1000, 300, 0 }, { 1, 0, 1000, 300, 300 }, { 1, 0, 400, 300, 200 }, { 2, 0, 400, -5, 0 } };

    for (const auto& c : cases)
    {
        // Mode and range come before the crossfade so that the request is limited by this row's
        // loop, not by the one before.
        sampler.setLoopMode (c.loopMode);
        sampler.setLoopRange (c.loopStart, c.loopEnd);
        sampler.setLoopCrossfade (c.request);
        EXPECT_EQ (sampler.getLoopCrossfade(), c.stored) << c.loopMode << " " << c.loopEnd;
    }
}

TEST_F (BuiltInSamplerTest, AFailedLoadKeepsThePathAndTheSample)
{
    ASSERT_TRUE (sampler.loadSampleFile (sineFile));
    // Comparing the pointer later shows that the very same sample object stays in place, not an
    // equal one loaded again.
    const auto* before = sampler.getSample();

    const auto text = temp.folder.getChildFile ("notes.txt");
    text.replaceWithText ("not audio");
    const auto fakeWav = temp.folder.getChildFile ("fake.wav");
    fakeWav.replaceWithText ("RIFF garbage");

    // The list covers a text file, a damaged WAV header, a folder, a missing file and an empty
    // path.
    for (const auto& bad : { text, fakeWav, temp.folder, temp.folder.getChildFile ("missing.wav"), juce::File() })
    {
        juce::String error;
        EXPECT_FALSE (sampler.loadSampleFile (bad, error)) << bad.getFullPathName();
        EXPECT_FALSE (error.isEmpty());
        EXPECT_EQ (sampler.getSampleFile(), sineFile);
        EXPECT_EQ (sampler.getSample(), before);
    }
}

TEST_F (BuiltInSamplerTest, OversizeAudioIsRefusedNotCut)
{
    SampleDecodeLimits limits;
    // The limit counts decoded float data: 44100 mono samples need 176400 bytes. A limit of 1000
    // samples refuses the file, and one of exactly 44100 accepts it.
    limits.maxBytes = 1000 * (int64_t) sizeof (float);
    juce::String error;

    EXPECT_EQ (decodeSampleFile (sineFile, limits, error), nullptr);
    EXPECT_EQ (error, "file too large");

    limits.maxBytes = 44100 * (int64_t) sizeof (float);
    EXPECT_NE (decodeSampleFile (sineFile, limits, error), nullptr);
}

TEST_F (BuiltInSamplerTest, LoadDetectsTheRootAndPlaysNotesAtPitch)
{
    ASSERT_TRUE (sampler.loadSampleFile (sineFile));
    EXPECT_EQ (sampler.getRootNote(), 66);
    sampler.setFilterOn (false);

    // Note 78 is an octave above the root and doubles the pitch; note 61 is five semitones below
    // it, about 280.9 Hz.
    const struct
    {
        int note;
        double hz;
    } cases[] = { { 66, 375.0 }, { 78, 750.0 }, { 61, 375.0 * std::pow (2.0, -5.0 / 12.0) } };

    for (const auto& c : cases)
    {
        const auto out = play ({ juce::MidiMessage::noteOn (1, c.note, (juce::uint8) 100) }, 20);
        // The first 1024 samples, about 21 ms, are left out so that the start of the note does not
        // disturb the crossings. The margin of 0.3 % is about 5 cents.
        EXPECT_NEAR (zeroCrossingFrequency (out.data() + 1024, (int) out.size() - 1024, rate), c.hz, c.hz * 0.003)
            << c.note;
        // Ends the note and lets ten blocks pass, so that the next one is measured alone.
        play ({ juce::MidiMessage::allControllersOff (1), juce::MidiMessage::allNotesOff (1),
                juce::MidiMessage::controllerEvent (1, 120, 0) },
              10);
    }
}

TEST_F (BuiltInSamplerTest, SettingsReachTheSound)
{
    // Note 66 (the sine's root, 375 Hz) on a fresh sampler with one setting changed: its pitch and its level and
    // sides against the plain note, 40 ms after the note-on.
    const auto wheel = [] (double semitones, double range)
    { return juce::jlimit (0, 16383, (int) std::lround (8192 + semitones / range * 8192)); };
    // The channel picks the bend range and the voice. A bend of 2 in a range of 4 puts the wheel
    // at 8192 + 4096 = 12288, and 0.4 in a range of 48 at 8260. The level row expects 10^(-12/20),
    // about 0.251.
    const struct
    {
        const char* what;
        std::function<void (BuiltInSampler&)> set;
        int channel;
        std::vector<juce::MidiMessage> after;
        double semitones, left, right; ///< each side's level against the plain note's
        bool atMost = false; ///< the levels are upper bounds
    } cases[] = {
        { "plain", [] (BuiltInSampler&) {}, 1, {}, 0.0, 1.0, 1.0 },
        { "octave +1", [] (BuiltInSampler& s) { s.setOctave (1); }, 1, {}, 12.0, 1.0, 1.0 },
        { "semitones -5", [] (BuiltInSampler& s) { s.setSemitones (-5); }, 1, {}, -5.0, 1.0, 1.0 },
        { "level -12 dB", [] (BuiltInSampler& s) { s.setLevelDb (-12.0f); }, 1, {}, 0.0, 0.251, 0.251 },
        { "low-pass at 150 Hz",
          [] (BuiltInSampler& s)
          {
              s.setFilterType (0);
              s.setFilterCutoff (150.0);
          },
          1,
          {},
          0.0,
          0.2,
          0.2,
          true },
        { "low-pass at 150 Hz, mix 0",
          [] (BuiltInSampler& s)
          {
              s.setFilterType (0);
              s.setFilterCutoff (150.0);
              s.setFilterMix (0.0);
          },
          1,
          {},
          0.0,
          1.0,
          1.0 },
        { "member channel bent up 2 of its 4",
          [] (BuiltInSampler& s) { s.setBendRanges (4); },
          3,
          { juce::MidiMessage::pitchWheel (3, wheel (2.0, 4.0)) },
          2.0,
          1.0,
          1.0 },
        { "fretted: 0.4 stays on the note",
          [] (BuiltInSampler& s) { s.setBendStyle (1); },
          4,
          { juce::MidiMessage::pitchWheel (4, wheel (0.4, 48.0)) },
          0.0,
          1.0,
          1.0 },
        { "fretted: 0.7 steps to the next semitone",
          [] (BuiltInSampler& s) { s.setBendStyle (1); },
          4,
          { juce::MidiMessage::pitchWheel (4, wheel (0.7, 48.0)) },
          1.0,
          1.0,
          1.0 },
        { "fretted at a step of 0.5: 0.4 steps once",
          [] (BuiltInSampler& s)
          {
              s.setBendStyle (1);
              s.setBendStep (0.5);
              s.applyBendStyle();
          },
          4,
          { juce::MidiMessage::pitchWheel (4, wheel (0.4, 48.0)) },
          0.5,
          1.0,
          1.0 },
        { "panned left", [] (BuiltInSampler&) {}, 5, { juce::MidiMessage::controllerEvent (5, 10, 0) }, 0.0, 1.0, 0.0 },
    };

    double plainLeft = 0.0, plainRight = 0.0;

    for (const auto& c : cases)
    {
        // Hides the fixture's sampler, so a row starts from the defaults and no setting carries
        // over from the row before.
        BuiltInSampler sampler;
        sampler.prepareToPlay (rate);
        ASSERT_TRUE (sampler.loadSampleFile (sineFile));
        c.set (sampler);

        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (c.channel, 66, (juce::uint8) 100), 0);

        // One sample after the note-on, so the bend or pan reaches a voice that is already
        // playing.
        for (const auto& m : c.after)
            midi.addEvent (m, 1);

        std::vector<float> left, right;
        juce::AudioBuffer<float> buffer (2, blockSize);

        for (int b = 0; b < 16; ++b)
        {
            sampler.renderBlock (buffer, b == 0 ? midi : juce::MidiBuffer());
            left.insert (left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
            right.insert (right.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + blockSize);
        }

        // 1920 samples are the 40 ms named above. The 2176 that remain hold 17 whole periods of
        // the plain note, enough for a peak and a frequency.
        const int from = 1920, count = (int) left.size() - from;
        const float l = peakOf (left.data() + from, count), r = peakOf (right.data() + from, count);

        // The plain row has to stay first: its peaks are the reference that later rows are divided
        // by, and the assertion keeps that reference clear of silence.
        if (plainLeft == 0.0)
        {
            plainLeft = l;
            plainRight = r;
            ASSERT_GT (plainLeft, 0.05);
        }

        const double hz = 375.0 * std::pow (2.0, c.semitones / 12.0);
        // The row panned left has a silent right side, so the pitch is read from whichever side is
        // louder.
        const auto& louder = l >= r ? left : right;
        EXPECT_NEAR (zeroCrossingFrequency (louder.data() + from, count, rate), hz, hz * 0.003) << c.what;

        // The low-pass row gives an upper limit, a fifth of the plain level; the other rows state
        // a level to be met within 0.02.
        if (c.atMost)
        {
            EXPECT_LT (l / plainLeft, c.left) << c.what << ", left";
            EXPECT_LT (r / plainRight, c.right) << c.what << ", right";
        }
        else
        {
            EXPECT_NEAR (l / plainLeft, c.left, 0.02) << c.what << ", left";
            EXPECT_NEAR (r / plainRight, c.right, 0.02) << c.what << ", right";
        }
    }
}

TEST_F (BuiltInSamplerTest, APitchDropFallsOntoTheNoteWithinItsTime)
{
    // A drop of 12 semitones over 20 ms: it falls by e every 5 ms, so the note starts far above its pitch and is on
    // it 40 ms later.
    ASSERT_TRUE (sampler.loadSampleFile (sineFile));
    sampler.setDrop (12.0f, 20.0f);
    const auto out = play ({ juce::MidiMessage::noteOn (1, 66, (juce::uint8) 100) }, 16);
    // Over these first 10 ms the drop averages 12 * (1 - e^-2) / 2, about 5.2 semitones or a
    // factor near 1.35, which clears 1.2. After 40 ms 12 * e^-8 is left, about 0.004 semitones,
    // well inside the margin below.
    EXPECT_GT (zeroCrossingFrequency (out.data(), 480, rate), 1.2 * 375.0);
    EXPECT_NEAR (zeroCrossingFrequency (out.data() + 1920, (int) out.size() - 1920, rate), 375.0, 375.0 * 0.003);
}

TEST_F (BuiltInSamplerTest, ChannelOneStealsInTurnAndReleasesByNote)
{
    ASSERT_TRUE (sampler.loadSampleFile (sineFile));
    juce::MidiBuffer midi;

    // Notes 40 to 53 differ from one another and from 90, so a later note-off can match one voice
    // alone.
    for (int n = 0; n < 14; ++n)
        midi.addEvent (juce::MidiMessage::noteOn (1, 40 + n, (juce::uint8) 100), 0);

    render (midi);

    for (int v = 0; v < 14; ++v)
        EXPECT_TRUE (sampler.getVoice (v).active);

    // Fourteen notes advanced the steal cursor round to 0.
    play ({ juce::MidiMessage::noteOn (1, 90, (juce::uint8) 100) });
    // The fifteenth note takes over voice 0, which held note 40, the oldest.
    EXPECT_EQ (sampler.getVoice (0).note, 90);

    play ({ juce::MidiMessage::noteOff (1, 90) });
    EXPECT_EQ (sampler.getVoice (0).envState, SampleVoice::EnvelopeState::release);
    // Voice 1 still holds note 41: on channel 1 a note-off releases by note, not the whole
    // channel.
    EXPECT_NE (sampler.getVoice (1).envState, SampleVoice::EnvelopeState::release);

    // A member channel releases its own voice whatever note the note-off names.
    play ({ juce::MidiMessage::noteOn (5, 60, (juce::uint8) 100) });
    play ({ juce::MidiMessage::noteOff (5, 61) });
    EXPECT_EQ (sampler.getVoice (3).envState, SampleVoice::EnvelopeState::release);
}

TEST_F (BuiltInSamplerTest, ChannelOneBendUsesTheOutputsRange)
{
    ASSERT_TRUE (sampler.loadSampleFile (sineFile));
    // With the flag set, channel 1 bends by the 12 semitones passed in; without it the range is
    // 48, whatever was passed.
    const struct
    {
        bool singleChannel;
        double expected;
    } cases[] = { { true, 12.0 }, { false, 48.0 } };

    for (const auto& c : cases)
    {
        sampler.setBendRanges (12, c.singleChannel);
        // The highest wheel value is 8191 steps above the centre, so the bend stops just short of
        // the full range: 12 * 8191 / 8192 is about 11.9985.
        play ({ juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), juce::MidiMessage::pitchWheel (1, 16383) });
        int held = -1;

        // The steal cursor decides which voice gets the note, so it is looked up by its note
        // number. A voice still releasing note 60 from the round before does not count.
        for (int v = 0; v < 14; ++v)
            if (sampler.getVoice (v).note == 60 && sampler.getVoice (v).envState != SampleVoice::EnvelopeState::release)
                held = v;

        ASSERT_GE (held, 0);
        EXPECT_NEAR (sampler.getVoice (held).pitchInput, c.expected * 8191.0 / 8192.0, 1e-9);
        // Centring the wheel matters as much as the note-off, since a bend left on channel 1 would
        // carry over into the next round.
        play ({ juce::MidiMessage::noteOff (1, 60), juce::MidiMessage::pitchWheel (1, 8192) }, 20);
    }
}

TEST_F (BuiltInSamplerTest, MonoAndLegato)
{
    ASSERT_TRUE (sampler.loadSampleFile (sineFile));
    // After four blocks, about 21 ms, an attack of half a second is still rising. That is what
    // lets the level tell a restarted envelope, which is lower, from one that carried on, which is
    // higher.
    sampler.setAttack (0.5);

    for (const int mode : { 1, 2 })
    {
        sampler.setVoiceMode (mode);
        sampler.setGlideMs (0.0f);
        play ({ juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) }, 4);
        // Copied as a number before the second note, because that note changes the same voice 0.
        const double levelBefore = sampler.getVoice (0).envLevel;
        play ({ juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100) });

        const auto& voice = sampler.getVoice (0);
        EXPECT_EQ (voice.note, 64);

        if (mode == 2)
        {
            EXPECT_GT (voice.envLevel, levelBefore); // no new attack: the envelope carried on
            // With a glide of 0 ms the pitch is on the new note at once.
            EXPECT_EQ (voice.glidePitch, 64.0);
        }
        else
            EXPECT_LT (voice.envLevel, levelBefore); // Mono restarts the envelope

        // Channel 16 has its own voice that the mono notes never cut.
        play ({ juce::MidiMessage::noteOn (16, 70, (juce::uint8) 100),
                juce::MidiMessage::noteOn (1, 65, (juce::uint8) 90) });
        EXPECT_TRUE (sampler.getVoice (14).active);
        EXPECT_EQ (sampler.getVoice (14).note, 70);
        // Channels 1 and 16 are silenced separately, as the controller goes to channel 1 and the
        // note-off to channel 16.
        play ({ juce::MidiMessage::controllerEvent (1, 120, 0), juce::MidiMessage::noteOff (16, 70) }, 20);
    }
}

TEST_F (BuiltInSamplerTest, MonoAndLegatoKeepNoNoteMemory)
{
    // Key 60 held, then key 64: the note-off of 60 changes nothing, that of 64 silences the voice rather than
    // going back to 60.
    ASSERT_TRUE (sampler.loadSampleFile (sineFile));
    sampler.setGlideMs (0.0f);
    // Note 64 lies two semitones below the root, at about 334.1 Hz.
    const double at64 = 375.0 * std::pow (2.0, -2.0 / 12.0);

    for (const int mode : { 1, 2 })
    {
        sampler.setVoiceMode (mode);
        play ({ juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100) }, 8);
        play ({ juce::MidiMessage::noteOn (1, 64, (juce::uint8) 100) }, 8);

        const auto afterOlderOff = play ({ juce::MidiMessage::noteOff (1, 60) }, 12);
        // Reads the last 1024 of 3072 samples, more than 40 ms after the old key's note-off, so a
        // release set off by it would have had time to show.
        EXPECT_GT (peakOf (afterOlderOff.data() + 2048, 1024), 0.1f) << "mode " << mode;
        EXPECT_NEAR (zeroCrossingFrequency (afterOlderOff.data(), (int) afterOlderOff.size(), rate), at64, at64 * 0.003)
            << "mode " << mode;

        const auto afterNewestOff = play ({ juce::MidiMessage::noteOff (1, 64) }, 30);
        // Thirty blocks give the release 160 ms; a return to note 60 would leave the tail
        // sounding.
        EXPECT_LT (peakOf (afterNewestOff.data() + afterNewestOff.size() - 1024, 1024), 1.0e-4f) << "mode " << mode;
    }
}

TEST_F (BuiltInSamplerTest, AVoiceModeChangeReleasesTheKeyboardButNotChannelSixteen)
{
    ASSERT_TRUE (sampler.loadSampleFile (sineFile));
    // Note 70 is four semitones above the root, about 472.5 Hz.
    const double at70 = 375.0 * std::pow (2.0, 4.0 / 12.0);
    // Polyphonic, mono and legato are each left once and entered once.
    const std::pair<int, int> changes[] = { { 0, 1 }, { 1, 2 }, { 2, 0 } };

    for (const auto& [from, to] : changes)
    {
        sampler.setVoiceMode (from);
        play ({ juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100),
                juce::MidiMessage::noteOn (3, 55, (juce::uint8) 100),
                juce::MidiMessage::noteOn (16, 70, (juce::uint8) 100) },
              4);

        // The next block sees the change: the keyboard notes fade out in their release, channel 16 plays on alone.
        sampler.setVoiceMode (to);
        const auto out = play ({}, 30);

        for (int v = 0; v < 14; ++v)
            EXPECT_FALSE (sampler.getVoice (v).active) << from << " to " << to << ", voice " << v;

        // The last 2048 samples, about 43 ms, come after the keyboard voices have faded, so the
        // crossings measure channel 16 alone.
        const int tail = (int) out.size() - 2048;
        EXPECT_GT (peakOf (out.data() + tail, 2048), 0.1f) << from << " to " << to;
        EXPECT_NEAR (zeroCrossingFrequency (out.data() + tail, 2048, rate), at70, at70 * 0.003) << from << " to " << to;

        // No note is remembered across the change: a note-off of the old key leaves channel 16 alone.
        play ({ juce::MidiMessage::noteOff (1, 60) });
        EXPECT_TRUE (sampler.getVoice (14).active);
        // Fades out channel 16 before the next pair of modes, whose tail would otherwise contain
        // it twice over.
        play ({ juce::MidiMessage::noteOff (16, 70) }, 30);
    }
}

TEST_F (BuiltInSamplerTest, OneChannelBufferIgnoresTheBlocksMidi)
{
    ASSERT_TRUE (sampler.loadSampleFile (sineFile));
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 0);
    // The last argument makes the buffer mono; the note-on in it must start none of the fifteen
    // voices.
    render (midi, 1, 1);

    for (int v = 0; v < 15; ++v)
        EXPECT_FALSE (sampler.getVoice (v).active);
}

TEST_F (BuiltInSamplerTest, LoudSumsAreSoftClipped)
{
    ASSERT_TRUE (sampler.loadSampleFile (sineFile));
    juce::MidiBuffer midi;

    // The same note fourteen times at one sample makes the voices add up in phase, the loudest sum
    // the channel 1 voices can reach at this pitch.
    for (int n = 0; n < 14; ++n)
        midi.addEvent (juce::MidiMessage::noteOn (1, 66, (juce::uint8) 127), 0);

    const auto out = render (midi, 20);
    EXPECT_TRUE (allFinite (out.data(), (int) out.size()));
    EXPECT_LE (peakOf (out.data(), (int) out.size()), 1.0f);
    // The lower bound shows that the sum really gets near the ceiling; a quiet output would meet
    // the upper bound without any clipping.
    EXPECT_GT (peakOf (out.data(), (int) out.size()), 0.9f);
}

TEST_F (BuiltInSamplerTest, ANewSampleIsHeardFromTheNextBlockWithoutRestartingTheNotes)
{
    // A held note, then a quieter copy of its sound loaded (same root): the note goes on at its position from the next
    // block, at the new sound's level, without a new attack. A root note moved by an octave moves its pitch.
    ASSERT_TRUE (sampler.loadSampleFile (sineFile));
    // Half the amplitude at the same 128-sample period, so the root is again found as 66 and the
    // level alone should change.
    const auto quiet = writeMonoWav (temp.folder.getChildFile ("Quiet.wav"), makeSine (375.0, rate, 44100, 0.25), rate);
    const auto held = play ({ juce::MidiMessage::noteOn (1, 66, (juce::uint8) 100) }, 8);
    const float loud = peakOf (held.data() + held.size() - 512, 512);
    ASSERT_GT (loud, 0.1f);

    ASSERT_TRUE (sampler.loadSampleFile (quiet));
    ASSERT_EQ (sampler.getRootNote(), 66);
    const auto after = play ({}, 4);
    // The first 128 samples are one whole period and so contain a peak. A new attack from silence
    // would keep it far below half the old level.
    EXPECT_NEAR (peakOf (after.data(), 128), 0.5f * loud, 0.05f * loud) << "no attack from silence";
    EXPECT_NEAR (peakOf (after.data() + after.size() - 512, 512), 0.5f * loud, 0.02f * loud);
    EXPECT_NEAR (zeroCrossingFrequency (after.data(), (int) after.size(), rate), 375.0, 375.0 * 0.003);

    // Moving the root down twelve semitones puts the held note 66 an octave above it, so the sound
    // goes from 375 to 750 Hz without a new note-on.
    sampler.setRootNote (54);
    const auto moved = play ({}, 8);
    EXPECT_NEAR (zeroCrossingFrequency (moved.data() + 512, (int) moved.size() - 512, rate), 750.0, 750.0 * 0.003);
}

TEST_F (BuiltInSamplerTest, ReplacedSamplesAreFreedAfterTwoBlocks)
{
    ASSERT_TRUE (sampler.loadSampleFile (sineFile));
    // A new root replaces the current sample object, so two changes leave two retired ones behind.
    sampler.setRootNote (50);
    sampler.setRootNote (51);
    // The result counts the samples still waiting, not those freed: it stays at 2 until the second
    // block has been rendered, then drops to 0.
    EXPECT_EQ (sampler.releaseRetired(), 2u);

    render ({});
    EXPECT_EQ (sampler.releaseRetired(), 2u);
    render ({});
    EXPECT_EQ (sampler.releaseRetired(), 0u);
    EXPECT_EQ (sampler.getRootNote(), 51);

    // Unlike a failed load, unloading clears the file path together with the sample.
    sampler.unloadSample();
    EXPECT_FALSE (sampler.hasSample());
    EXPECT_EQ (sampler.getSampleFile(), juce::File());
}
