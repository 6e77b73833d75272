#include "engine/instruments/soundfont/SoundFontPlayer.h"
#include "support/Sf2TestFonts.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace velmora::engine;

using namespace sf2test;

namespace
{
juce::File writeFont (const juce::File& folder, const juce::String& name, const Font& font)
{
    const auto bytes = font.build();
    const auto file = folder.getChildFile (name);
    file.replaceWithData (bytes.data(), bytes.size());
    return file;
}

struct Player
{
    juce::File folder { testsupport::createUniqueTemporaryFolder ("velmora-soundfont") };
    SoundFontPlayer player;
    juce::AudioBuffer<float> buffer { 2, 256 };

    Player() { player.prepareToPlay (48000.0, 256); }
    ~Player() { folder.deleteRecursively(); }

    bool load (const Font& font, const juce::String& name = "font.sf2")
    {
        juce::String error;
        return player.loadFile (writeFont (folder, name, font), error);
    }

    /** Renders blocks with the given events at the start of the first; returns the peak of both sides. */
    float render (int blocks, std::initializer_list<juce::MidiMessage> events = {})
    {
        float peak = 0.0f;

        for (int b = 0; b < blocks; ++b)
        {
            juce::MidiBuffer midi;

            if (b == 0)
                for (const auto& m : events)
                    midi.addEvent (m, 0);

            player.renderBlock (buffer, midi);
            peak = juce::jmax (peak, buffer.getMagnitude (0, 256));
        }

        return peak;
    }
};

/** The size of a SoundFont file's sample data (its smpl chunk), walked from the file's own chunk headers. */
int64_t sampleDataBytes (const juce::File& file)
{
    juce::FileInputStream in (file);
    const auto readId = [&in]
    {
        char id[5] = {};
        in.read (id, 4);
        return juce::String (id);
    };

    if (! in.openedOk() || readId() != "RIFF")
        return 0;

    in.readInt();
    readId(); // sfbk

    while (! in.isExhausted())
    {
        const auto id = readId();
        const auto size = (int64_t) (uint32_t) in.readInt();

        if (id == "LIST")
        {
            readId();
            continue;
        }

        if (id == "smpl")
            return size;

        in.skipNextBytes (size + (size & 1));
    }

    return 0;
}

/** The process's resident bytes (from /proc), or -1 where it does not tell. */
double residentBytes()
{
    const auto fields = juce::StringArray::fromTokens (juce::File ("/proc/self/statm").loadFileAsString(), false);
    return fields.size() > 1 ? fields[1].getDoubleValue() * (double) juce::SystemStats::getPageSize() : -1.0;
}

/** The frequency of a periodic signal between 300 and 700 Hz (within an octave, so that no multiple of the period
    competes): the lag of its strongest autocorrelation, refined between the neighbouring lags. */
double periodicHz (const std::vector<float>& x, double rate)
{
    const auto correlation = [&x] (int lag)
    {
        double sum = 0;

        for (size_t i = 0; i + (size_t) lag < x.size(); ++i)
            sum += (double) x[i] * x[i + (size_t) lag];

        return sum / (double) (x.size() - (size_t) lag);
    };

    const int shortest = (int) (rate / 700.0), longest = (int) (rate / 300.0);
    int best = shortest;

    for (int lag = shortest; lag <= longest; ++lag)
        if (correlation (lag) > correlation (best))
            best = lag;

    const double a = correlation (best - 1), b = correlation (best), c = correlation (best + 1);
    const double denominator = a - 2.0 * b + c;
    return rate / (best + (denominator != 0.0 ? 0.5 * (a - c) / denominator : 0.0));
}

/** Two recordings of a 440 Hz sine at key 69: keys up to 69 play one of amplitude 0.5, keys from 70 one of 0.25, so
    the level tells which recording a key sounds; both loop and release in about 0.1 s. */
Font twoRecordingFont()
{
    Font font;

    for (const double amplitude : { 0.5, 0.25 })
    {
        Sample s;
        s.data = sine (440.0, 44000, 4400);

        for (auto& x : s.data)
            x = (int16_t) std::lround (x * amplitude / 0.5);

        s.rate = 44000;
        s.pitch = 69;
        s.loopStart = 100;
        s.loopEnd = 4100;
        font.samples.push_back (s);
    }

    font.instruments.push_back ({ { Zone { { range (43, 0, 69), gen (54, 1), gen (38, -3986), gen (53, 0) } },
                                    Zone { { range (43, 70, 127), gen (54, 1), gen (38, -3986), gen (53, 1) } } } });
    font.presets.push_back ({ "Two", 0, 0, { Zone { { gen (41, 0) } } } });
    return font;
}

/** Renders blocks with the given events at the start of the first; returns the left channel. */
std::vector<float> capture (Player& p, int blocks, std::initializer_list<juce::MidiMessage> events = {})
{
    std::vector<float> left;

    for (int b = 0; b < blocks; ++b)
    {
        juce::MidiBuffer midi;

        if (b == 0)
            for (const auto& m : events)
                midi.addEvent (m, 0);

        p.player.renderBlock (p.buffer, midi);
        left.insert (left.end(), p.buffer.getReadPointer (0), p.buffer.getReadPointer (0) + p.buffer.getNumSamples());
    }

    return left;
}

/** The amplitude of the sine at hz in x, through a Hann window so that neighbouring keys hardly leak into it. */
double amplitudeAt (const std::vector<float>& x, double hz, double rate)
{
    double re = 0.0, im = 0.0, weights = 0.0;

    for (size_t i = 0; i < x.size(); ++i)
    {
        const double hann = 0.5 - 0.5 * std::cos (2.0 * M_PI * (double) i / (double) x.size());
        const double w = 2.0 * M_PI * hz * (double) i / rate;
        re += hann * x[i] * std::cos (w);
        im += hann * x[i] * std::sin (w);
        weights += hann;
    }

    return 2.0 * std::sqrt (re * re + im * im) / weights;
}

/** The peak of the last count samples. */
float peakOfLast (const std::vector<float>& x, size_t count)
{
    float peak = 0.0f;

    for (size_t i = x.size() - std::min (count, x.size()); i < x.size(); ++i)
        peak = std::max (peak, std::abs (x[i]));

    return peak;
}

double keyHz (int key) { return 440.0 * std::pow (2.0, (key - 69) / 12.0); }

/** Wheel position for a bend in semitones at the player's default 48-semitone range. */
int wheelFor (double semitones) { return juce::jlimit (0, 16383, (int) std::lround (8192 + semitones / 48.0 * 8192)); }
} // namespace

TEST (SoundFontPlayer, LoadFailuresGiveTheirMessageAndKeepTheCurrentFont)
{
    Player p;
    ASSERT_TRUE (p.load (sineFont (2), "good.sf2"));

    Font compressed = sineFont (1);
    compressed.ifilMajor = 3;
    Font noPresets = sineFont (0);

    const std::pair<juce::File, juce::String> cases[] = {
        { p.folder.getChildFile ("missing.sf2"), "file not found" },
        { p.folder, "file not found" },
        { [&]
          {
              auto f = p.folder.getChildFile ("empty.sf2");
              f.create();
              return f;
          }(),
          "file is empty or over 1 GB" },
        { [&]
          {
              auto f = p.folder.getChildFile ("text.sf2");
              f.replaceWithText ("RIFF");
              return f;
          }(),
          "not a SoundFont 2 file (.sf2; compressed .sf3 is not supported)" },
        { writeFont (p.folder, "compressed.sf3", compressed),
          "not a SoundFont 2 file (.sf2; compressed .sf3 is not supported)" },
        { writeFont (p.folder, "none.sf2", noPresets), "the font has no presets" },
    };

    for (const auto& [file, message] : cases)
    {
        juce::String error;
        EXPECT_FALSE (p.player.loadFile (file, error));
        EXPECT_EQ (error, message);
        EXPECT_EQ (p.player.getFontName(), "good");
        EXPECT_EQ (p.player.getPresetCount(), 2);
    }
}

TEST (SoundFontPlayer, SettersLimitTheirValues)
{
    SoundFontPlayer player;
    player.selectPreset (-3);
    EXPECT_EQ (player.getSelectedPreset(), 0);
    player.selectPreset (40);
    EXPECT_EQ (player.getSelectedPreset(), 40);

    Player p;
    ASSERT_TRUE (p.load (sineFont (3)));
    p.player.selectPreset (40);
    EXPECT_EQ (p.player.getSelectedPreset(), 2);

    const std::pair<double, double> levels[] = { { -50.0, -36.0 }, { 20.0, 12.0 }, { -6.0, -6.0 } };

    for (const auto& [in, out] : levels)
    {
        p.player.setLevelDb (in);
        EXPECT_EQ (p.player.getLevelDb(), out);
    }

    p.player.setCrossfadeMs (10.0);
    EXPECT_EQ (p.player.getCrossfadeMs(), 50.0);
    p.player.setBendRange (200.0);
    EXPECT_EQ (p.player.getBendRange(), 96.0);
    p.player.setPressureAmount (-1.0);
    EXPECT_EQ (p.player.getPressureAmount(), 0.0);
}

TEST (SoundFontPlayer, PlaysOnEveryChannelAndALoudChordStaysBelowOne)
{
    Player p;
    ASSERT_TRUE (p.load (sineFont (1)));
    EXPECT_EQ (p.render (1), 0.0f);

    const float quiet = p.render (4, { juce::MidiMessage::noteOn (5, 69, (juce::uint8) 100) });
    EXPECT_GT (quiet, 0.01f);
    EXPECT_EQ (p.player.countSoundingVoices(), 1);

    // Eight full-scale sines at the highest level reach the limiter.
    p.player.setLevelDb (12.0);
    const float loud =
        p.render (40, { juce::MidiMessage::noteOn (1, 60, 1.0f), juce::MidiMessage::noteOn (2, 64, 1.0f),
                        juce::MidiMessage::noteOn (3, 67, 1.0f), juce::MidiMessage::noteOn (4, 72, 1.0f),
                        juce::MidiMessage::noteOn (6, 76, 1.0f), juce::MidiMessage::noteOn (7, 79, 1.0f),
                        juce::MidiMessage::noteOn (8, 84, 1.0f), juce::MidiMessage::noteOn (9, 88, 1.0f) });
    EXPECT_GT (loud, 0.8f);
    EXPECT_LE (loud, 1.0f);

    p.render (1, { juce::MidiMessage::allNotesOff (1), juce::MidiMessage::allSoundOff (2) });
}

TEST (SoundFontPlayer, ASecondFontSwapsAtTheNextBlockAndTheOldOneIsFreedTwoBlocksLater)
{
    Player p;
    ASSERT_TRUE (p.load (sineFont (1), "a.sf2"));
    p.render (2, { juce::MidiMessage::noteOn (1, 69, 1.0f) });
    EXPECT_EQ (p.player.countSoundingVoices(), 1);

    ASSERT_TRUE (p.load (sineFont (4), "b.sf2"));
    EXPECT_EQ (p.player.getFontName(), "b");
    EXPECT_EQ (p.player.countSoundingVoices(), 0);
    EXPECT_EQ (p.render (1), 0.0f);

    // The held note was forgotten with the old font: its note off plays nothing.
    p.render (2, { juce::MidiMessage::noteOff (1, 69) });
    p.player.pruneRetiredFonts();
    p.player.unload();
    EXPECT_FALSE (p.player.isLoaded());
    EXPECT_EQ (p.player.getFilePath(), juce::String());
    EXPECT_EQ (p.render (1), 0.0f);
}

TEST (SoundFontPlayer, AFontReplacedWhileNoBlockRendersIsFreedAtOnce)
{
    // A player that is not the sounding instrument renders no blocks: each replaced or unloaded font is freed as it
    // goes, however many times the font is read again.
    Player p;

    for (int cycle = 0; cycle < 5; ++cycle)
    {
        ASSERT_TRUE (p.load (sineFont (1 + cycle), "cycle.sf2"));
        EXPECT_EQ (p.player.getRetiredFontCount(), 0u) << "cycle " << cycle;
        p.player.unload();
        EXPECT_EQ (p.player.getRetiredFontCount(), 0u) << "cycle " << cycle;
    }

    // A font read after one was freed may take its address: it still starts afresh and sounds
    ASSERT_TRUE (p.load (sineFont (1), "a.sf2"));
    p.render (1, { juce::MidiMessage::noteOn (1, 69, 1.0f) });
    p.player.unload();
    ASSERT_TRUE (p.load (sineFont (1), "b.sf2"));
    EXPECT_EQ (p.player.getRetiredFontCount(), 0u);
    EXPECT_EQ (p.render (1), 0.0f) << "the note held in the freed font went with it";
    EXPECT_GT (p.render (2, { juce::MidiMessage::noteOn (1, 69, 1.0f) }), 0.01f);
    EXPECT_EQ (p.player.getFontName(), "b");
}

TEST (SoundFontPlayer, FrettedBendsStepInSemitonesWithHysteresis)
{
    Player p;
    ASSERT_TRUE (p.load (sineFont (1)));
    p.player.setBendsMode (SoundFontPlayer::BendsMode::fretted);
    p.player.setMpeBendRange (48.0);
    p.render (1, { juce::MidiMessage::noteOn (2, 69, 1.0f) });

    // Wheel positions for bends in semitones at a 48-semitone range.
    const auto wheel = [] (double semitones)
    { return juce::jlimit (0, 16383, (int) std::lround (8192 + semitones / 48.0 * 8192)); };
    const auto bendTo = [&] (double semitones)
    { p.render (1, { juce::MidiMessage::pitchWheel (2, wheel (semitones)) }); };

    // The bend step shows as the pitch the voice plays: count the timecents of its one voice by rendering
    // and comparing against the same note played plain is indirect, so the test reads the sounding
    // frequency through zero crossings of a longer render.
    const auto frequency = [&]
    {
        std::vector<float> left;

        for (int b = 0; b < 20; ++b)
        {
            juce::MidiBuffer none;
            p.player.renderBlock (p.buffer, none);
            left.insert (left.end(), p.buffer.getReadPointer (0), p.buffer.getReadPointer (0) + 256);
        }

        double first = -1, last = -1;
        int count = 0;

        for (size_t i = 2000; i < left.size(); ++i)
            if (left[i - 1] < 0 && left[i] >= 0)
            {
                const double at = (double) i - 1 + left[i - 1] / (double) (left[i - 1] - left[i]);
                count += first >= 0 ? 1 : 0;
                first = first < 0 ? at : first;
                last = at;
            }

        return 1200.0 * std::log2 (count * 48000.0 / (last - first) / 440.0);
    };

    const std::pair<double, double> steps[] = { { 0.5, 0.0 }, { 0.7, 100.0 }, { 0.4, 100.0 }, { 0.3, 0.0 } };

    for (const auto& [bend, centsExpected] : steps)
    {
        bendTo (bend);
        EXPECT_NEAR (frequency(), centsExpected, 3.0) << bend;
    }
}

TEST (SoundFontPlayer, GlissandoRestrikesOnTheKeyReachedWithThatKeysRecording)
{
    // Note 69 on channel 2, bent a little over a semitone: before the note-on, or while it is held. Smooth bends the
    // one recording of key 69; Glissando plays key 70, with its own (quieter) recording and the wheel centred.
    const struct
    {
        const char* what;
        SoundFontPlayer::BendsMode mode;
        bool bendFirst;
        double level; ///< relative to the unbent note's
    } cases[] = {
        { "smooth, bent while held", SoundFontPlayer::BendsMode::smooth, false, 1.0 },
        { "smooth, bent before the note", SoundFontPlayer::BendsMode::smooth, true, 1.0 },
        { "glissando, bent while held", SoundFontPlayer::BendsMode::glissando, false, 0.5 },
        { "glissando, bent before the note", SoundFontPlayer::BendsMode::glissando, true, 0.5 },
    };

    double unbent = 0.0;
    {
        Player p;
        ASSERT_TRUE (p.load (twoRecordingFont()));
        const auto plain = capture (p, 100, { juce::MidiMessage::noteOn (2, 69, 1.0f) });
        unbent = amplitudeAt ({ plain.end() - 9600, plain.end() }, keyHz (69), 48000.0);
        ASSERT_GT (unbent, 0.02);
    }

    for (const auto& c : cases)
    {
        Player p;
        ASSERT_TRUE (p.load (twoRecordingFont()));
        p.player.setBendsMode (c.mode);
        const auto bend = juce::MidiMessage::pitchWheel (2, wheelFor (1.05));
        const auto note = juce::MidiMessage::noteOn (2, 69, 1.0f);

        if (c.bendFirst)
            capture (p, 1, { bend, note });
        else
        {
            capture (p, 40, { note });
            capture (p, 1, { bend });
        }

        // Half a second later the released voice of a re-struck note is gone.
        const auto out = capture (p, 100);
        const std::vector<float> tail (out.end() - 9600, out.end());
        const double bentHz =
            440.0 * std::pow (2.0, (c.mode == SoundFontPlayer::BendsMode::smooth ? 1.05 : 1.0) / 12.0);
        EXPECT_NEAR (amplitudeAt (tail, bentHz, 48000.0) / unbent, c.level, 0.05) << c.what;
        EXPECT_LT (amplitudeAt (tail, keyHz (69), 48000.0) / unbent, 0.05) << c.what << ": nothing left unbent";
    }
}

TEST (SoundFontPlayer, UnderGlissandoANinthHeldNoteReleasesTheFirstSoNoNoteOutlivesItsKeysAfterABend)
{
    Player p;
    ASSERT_TRUE (p.load (sineFont (1)));
    p.player.setBendsMode (SoundFontPlayer::BendsMode::glissando);

    for (int key = 40; key <= 48; ++key)
        capture (p, 1, { juce::MidiMessage::noteOn (2, key, 0.5f) });

    capture (p, 1, { juce::MidiMessage::pitchWheel (2, wheelFor (1.05)) });
    const auto held = capture (p, 300);
    const std::vector<float> heldTail (held.end() - 48000, held.end());

    // The slots held 48 and 41..47: those moved up a semitone; 40 gave its slot to 48 and was let go then
    const double moved = amplitudeAt (heldTail, keyHz (49), 48000.0);
    EXPECT_GT (moved, 0.005) << "the ninth note moved";
    EXPECT_LT (amplitudeAt (heldTail, keyHz (40), 48000.0), 0.1 * moved) << "the displaced note still sounds";
    EXPECT_LT (amplitudeAt (heldTail, keyHz (41), 48000.0), 0.1 * moved) << "the first note was not re-struck";

    // Every key let go: after the release nothing is left sounding
    for (int key = 40; key <= 48; ++key)
        capture (p, 1, { juce::MidiMessage::noteOff (2, key) });

    const auto released = capture (p, 400);
    EXPECT_LT (peakOfLast (released, 9600), 1.0e-4f);
    EXPECT_EQ (p.player.countSoundingVoices(), 0);
}

TEST (SoundFontPlayer, TheLoopModeDecidesWhatARecordingPlaysWhileHeldAndInItsRelease)
{
    // A 0.1 s recording with a loop, a two-second release: held for half a second, then released for 0.2 s.
    const struct
    {
        const char* what;
        int sampleModes;
        bool soundsHeld, soundsReleased;
    } cases[] = {
        { "no loop: ends with the recording", 0, false, false },
        { "continuous loop: loops on in the release", 1, true, true },
        { "loop until release: plays out to the recording's end", 3, true, false },
    };

    for (const auto& c : cases)
    {
        Font font = sineFont (1);
        font.instruments[0].zones[0].gens = { gen (54, c.sampleModes), gen (38, 1200), gen (53, 0) };
        Player p;
        ASSERT_TRUE (p.load (font));

        const auto held = capture (p, 94, { juce::MidiMessage::noteOn (2, 69, 1.0f) });
        const auto heldPeak = peakOfLast (held, 9600);
        EXPECT_EQ (heldPeak > 0.01f, c.soundsHeld) << c.what << ": " << heldPeak;

        const auto released = capture (p, 38, { juce::MidiMessage::noteOff (2, 69) });
        const auto releasedPeak = peakOfLast (released, 2400);
        EXPECT_EQ (releasedPeak > 0.01f, c.soundsReleased) << c.what << ": " << releasedPeak;
        EXPECT_EQ (p.player.countSoundingVoices() > 0, c.soundsReleased) << c.what;
    }
}

TEST (SoundFontPlayer, VolumeExpressionAndPressureScaleTheChannel)
{
    // The level of a held note against the same note plain: (1 - (1 - pressure) x amount) x volume^2 x expression^2,
    // whether the controls arrive before the note or while it sounds.
    const struct
    {
        const char* what;
        int volume, expression, pressure; ///< -1: not sent
        double amount, ratio;
    } cases[] = {
        { "volume 64", 64, -1, -1, 0.0, std::pow (64.0 / 127.0, 2.0) },
        { "expression 100", -1, 100, -1, 0.0, std::pow (100.0 / 127.0, 2.0) },
        { "both", 90, 90, -1, 0.0, std::pow (90.0 / 127.0, 4.0) },
        { "pressure amount without pressure", -1, -1, -1, 1.0, 1.0 },
        { "no pressure at half the amount", -1, -1, 0, 0.5, 0.5 },
        { "some pressure at half the amount", -1, -1, 64, 0.5, 1.0 - (1.0 - 64.0 / 127.0) * 0.5 },
        { "pressure without an amount", -1, -1, 0, 0.0, 1.0 },
    };

    const auto levelOf = [] (const std::vector<float>& out) {
        return amplitudeAt ({ out.end() - 9600, out.end() }, 440.0, 48000.0);
    };
    double plain = 0.0;
    {
        Player p;
        ASSERT_TRUE (p.load (sineFont (1)));
        plain = levelOf (capture (p, 60, { juce::MidiMessage::noteOn (3, 69, 1.0f) }));
        ASSERT_GT (plain, 0.02);
    }

    for (const bool before : { true, false })
    {
        for (const auto& c : cases)
        {
            Player p;
            ASSERT_TRUE (p.load (sineFont (1)));
            p.player.setPressureAmount (c.amount);
            std::vector<juce::MidiMessage> controls;

            if (c.volume >= 0)
                controls.push_back (juce::MidiMessage::controllerEvent (3, 7, c.volume));

            if (c.expression >= 0)
                controls.push_back (juce::MidiMessage::controllerEvent (3, 11, c.expression));

            if (c.pressure >= 0)
                controls.push_back (juce::MidiMessage::channelPressureChange (3, c.pressure));

            const auto note = juce::MidiMessage::noteOn (3, 69, 1.0f);
            juce::MidiBuffer first;

            if (before)
                for (const auto& m : controls)
                    first.addEvent (m, 0);

            first.addEvent (note, 0);

            if (! before)
                for (const auto& m : controls)
                    first.addEvent (m, 128);

            p.player.renderBlock (p.buffer, first);
            EXPECT_NEAR (levelOf (capture (p, 60)) / plain, c.ratio, 0.01)
                << c.what << (before ? ", before" : ", after");
        }
    }
}

TEST (SoundFontPlayer, ControlTenPansTheChannel)
{
    // Control 10 is the high 7 bits of the channel's 14-bit pan (the low ones stay 0): p = value x 128 / 16383 moves
    // the channel's offset to p - 0.5; the sides take sqrt (0.5 -+ (p - 0.5)), one side alone at p >= 1.
    const auto side = [] (int value, bool right)
    {
        const double p = value * 128.0 / 16383.0;
        return std::sqrt (2.0 * (right ? p : 1.0 - p));
    };
    const int values[] = { 0, 32, 64, 127 };

    const auto sides = [] (Player& p)
    {
        std::vector<float> left, right;

        for (int b = 0; b < 40; ++b)
        {
            juce::MidiBuffer none;
            p.player.renderBlock (p.buffer, none);
            left.insert (left.end(), p.buffer.getReadPointer (0), p.buffer.getReadPointer (0) + 256);
            right.insert (right.end(), p.buffer.getReadPointer (1), p.buffer.getReadPointer (1) + 256);
        }

        const std::vector<float> l (left.end() - 9600, left.end()), r (right.end() - 9600, right.end());
        return std::pair { amplitudeAt (l, 440.0, 48000.0), amplitudeAt (r, 440.0, 48000.0) };
    };

    Player centre;
    ASSERT_TRUE (centre.load (sineFont (1)));
    capture (centre, 1, { juce::MidiMessage::noteOn (4, 69, 1.0f) });
    const auto [plainLeft, plainRight] = sides (centre);
    ASSERT_GT (plainLeft, 0.02);
    EXPECT_NEAR (plainRight / plainLeft, 1.0, 0.01);

    for (const int value : values)
    {
        Player p;
        ASSERT_TRUE (p.load (sineFont (1)));
        capture (p, 1, { juce::MidiMessage::noteOn (4, 69, 1.0f), juce::MidiMessage::controllerEvent (4, 10, value) });
        const auto [left, right] = sides (p);
        EXPECT_NEAR (left / plainLeft, side (value, false), 0.01) << "pan " << value;
        EXPECT_NEAR (right / plainRight, side (value, true), 0.01) << "pan " << value;
    }

    // A value of 0 puts the channel fully left.
    Player hardLeft;
    ASSERT_TRUE (hardLeft.load (sineFont (1)));
    capture (hardLeft, 1, { juce::MidiMessage::controllerEvent (4, 10, 0), juce::MidiMessage::noteOn (4, 69, 1.0f) });
    EXPECT_LT (sides (hardLeft).second / plainRight, 0.01) << "set before the note";
}

TEST (SoundFontPlayer, TheBendRangeFollowsBendAutoTheOutputModeAndTheChannel)
{
    // The wheel half way up bends by half the effective range: with bend auto on, the single-channel range on MIDI
    // channel 1 while the output is single-channel and the per-note range otherwise; with it off, the player's own.
    const struct
    {
        const char* what;
        bool bendAuto, singleChannel;
        int channel;
        double range;
    } cases[] = {
        { "auto, MPE output, channel 1", true, false, 1, 24.0 },
        { "auto, single-channel output, channel 1", true, true, 1, 7.0 },
        { "auto, single-channel output, channel 2", true, true, 2, 24.0 },
        { "own range, channel 1", false, true, 1, 5.0 },
        { "own range, channel 2", false, false, 2, 5.0 },
    };

    const auto frequency = [] (const std::vector<float>& x)
    {
        double first = -1.0, last = -1.0;
        int count = 0;

        for (size_t i = 4800; i < x.size(); ++i)
            if (x[i - 1] < 0.0f && x[i] >= 0.0f)
            {
                const double at = (double) i - 1.0 + x[i - 1] / (double) (x[i - 1] - x[i]);
                count += first >= 0.0 ? 1 : 0;
                first = first < 0.0 ? at : first;
                last = at;
            }

        return count * 48000.0 / (last - first);
    };

    for (const auto& c : cases)
    {
        Player p;
        ASSERT_TRUE (p.load (sineFont (1)));
        p.player.setMpeBendRange (24.0);
        p.player.setMonoBendRange (7.0, c.singleChannel);
        p.player.setBendRange (5.0);
        p.player.setBendAuto (c.bendAuto);
        const auto out = capture (p, 40,
                                  { juce::MidiMessage::noteOn (c.channel, 69, 1.0f),
                                    juce::MidiMessage::pitchWheel (c.channel, 8192 + 4096) });
        const double expected = 440.0 * std::pow (2.0, c.range / 2.0 / 12.0);
        EXPECT_NEAR (frequency (out), expected, expected * 0.002) << c.what;
    }

    // A range that changes while the wheel is off centre re-bends the sounding note at the next block.
    Player p;
    ASSERT_TRUE (p.load (sineFont (1)));
    p.player.setMpeBendRange (24.0);
    capture (p, 1, { juce::MidiMessage::noteOn (3, 69, 1.0f), juce::MidiMessage::pitchWheel (3, 8192 + 4096) });
    p.player.setMpeBendRange (12.0);
    EXPECT_NEAR (frequency (capture (p, 40)), 440.0 * std::pow (2.0, 0.5), 0.002 * 622.25);
}

TEST (SoundFontPlayer, TheLevelScalesTheOutputWithoutAJump)
{
    Player p;
    ASSERT_TRUE (p.load (sineFont (1)));
    const auto plain = capture (p, 40, { juce::MidiMessage::noteOn (2, 69, 1.0f) });
    const double level = amplitudeAt ({ plain.end() - 9600, plain.end() }, 440.0, 48000.0);
    ASSERT_GT (level, 0.02);

    double previousGain = 1.0;

    for (const double db : { -12.0, 6.0, -36.0, 0.0 })
    {
        const auto before = capture (p, 1);
        p.player.setLevelDb (db);
        auto out = capture (p, 40);
        const double gain = std::pow (10.0, db / 20.0);

        // No step: from the last sample before the change on, no sample moves further than the steepest part of a
        // 440 Hz sine at the louder of the two levels.
        out.insert (out.begin(), before.back());
        float steepest = 0.0f;

        for (size_t i = 1; i < 512; ++i)
            steepest = std::max (steepest, std::abs (out[i] - out[i - 1]));

        EXPECT_LT (steepest,
                   1.05 * juce::MathConstants<double>::twoPi * 440.0 / 48000.0 * level * std::max (gain, previousGain))
            << db << " dB";
        EXPECT_NEAR (amplitudeAt ({ out.end() - 9600, out.end() }, 440.0, 48000.0) / level, gain, 0.01 * gain)
            << db << " dB";
        previousGain = gain;
    }
}

TEST (SoundFontPlayer, ControlOneTwentyThreeEmptiesTheHeldNotesSoALaterBendRestrikesNothing)
{
    Player p;
    ASSERT_TRUE (p.load (sineFont (1)));
    p.player.setBendsMode (SoundFontPlayer::BendsMode::glissando);
    p.render (1, { juce::MidiMessage::noteOn (2, 69, 1.0f), juce::MidiMessage::noteOn (2, 72, 1.0f) });
    EXPECT_EQ (p.player.countSoundingVoices(), 2);

    // Crossing a semitone re-strikes both notes a semitone higher.
    p.render (1, { juce::MidiMessage::pitchWheel (2, 8192 + 256) });
    EXPECT_EQ (p.player.countSoundingVoices(), 4);

    p.render (1, { juce::MidiMessage::controllerEvent (2, 123, 0) });
    p.render (100);
    p.render (1, { juce::MidiMessage::pitchWheel (2, 8192 + 512) });
    EXPECT_EQ (p.player.countSoundingVoices(), 0);
}

TEST (SoundFontPlayer, TheGeneralMidiFontLoadsInAtMostTwoPointTwoTimesItsFileSize)
{
    const juce::File font ("/usr/share/sounds/sf2/TimGM6mb.sf2");

    if (! font.existsAsFile())
        GTEST_SKIP() << "the General MIDI font " << font.getFullPathName() << " is not installed (timgm6mb-soundfont)";

    SoundFontPlayer player;
    juce::String error;
    ASSERT_TRUE (player.loadFile (font, error)) << error;
    EXPECT_GT (player.getPresetCount(), 128);
    EXPECT_GE (player.findPreset (0, 0), 0);
    EXPECT_LE ((double) player.getFontMemoryBytes(), 2.2 * (double) font.getSize());
}

TEST (SoundFontPlayer, TheGeneralMidiFontHoldsItsSampleDataOnceAndItsOrganSoundsAFourAtPitchAndLevel)
{
    const juce::File font ("/usr/share/sounds/sf2/TimGM6mb.sf2");

    if (! font.existsAsFile())
        GTEST_SKIP() << "the General MIDI font " << font.getFullPathName() << " is not installed (timgm6mb-soundfont)";

    const auto samples = (double) sampleDataBytes (font);
    ASSERT_GT (samples, 0.5 * (double) font.getSize());

    // Memory: what the font counts as its own, and what the process grew by while loading it (a first load and
    // unload beforehand, so that only the font's own pages are new), each against the file's sample data.
    constexpr double rate = 48000.0;
    SoundFontPlayer player;
    player.prepareToPlay (rate, 64);
    juce::String error;
    ASSERT_TRUE (player.loadFile (font, error)) << error;
    player.unload();
    player.pruneRetiredFonts();
    ASSERT_EQ (player.getRetiredFontCount(), 0u);

    const auto before = residentBytes();
    ASSERT_TRUE (player.loadFile (font, error)) << error;
    const auto grown = residentBytes() - before;
    EXPECT_LE ((double) player.getFontMemoryBytes(), 1.2 * samples);

    if (before >= 0.0)
        EXPECT_LE (grown, 1.2 * samples);

    // Sound: the church organ (one looping zone a key) holds A4 for a second at velocity 100.
    player.selectPreset (player.findPreset (0, 19));
    juce::AudioBuffer<float> block (2, 64);
    std::vector<float> mono;

    for (int b = 0; b < (int) rate / 64; ++b)
    {
        juce::MidiBuffer midi;

        if (b == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 69, (juce::uint8) 100), 0);

        player.renderBlock (block, midi);

        for (int i = 0; i < 64; ++i)
            mono.push_back (block.getSample (0, i) + block.getSample (1, i));
    }

    const std::vector<float> steady (mono.begin() + (int) (0.3 * rate), mono.end());
    const double cents = 1200.0 * std::log2 (periodicHz (steady, rate) / 440.0);
    EXPECT_LT (std::abs (cents), 5.0) << cents << " cents from 440 Hz";

    double sum = 0;

    for (float x : steady)
        sum += (double) x * x;

    const double rmsDb = 10.0 * std::log10 (sum / (double) steady.size());
    // The level this note had when the player held the samples as floats (-26.2456155 dB); reading the 16-bit
    // words in the voice moves it by rounding only.
    EXPECT_NEAR (rmsDb, -26.24562, 0.001) << "the held note's RMS level";
}

TEST (SoundFontPlayer, AFontReadFromItsFileIsTheFontItsBytesMakeAndACutFileIsRefused)
{
    const juce::File font ("/usr/share/sounds/sf2/TimGM6mb.sf2");

    if (! font.existsAsFile())
        GTEST_SKIP() << "the General MIDI font " << font.getFullPathName() << " is not installed (timgm6mb-soundfont)";

    juce::MemoryBlock bytes;
    ASSERT_TRUE (font.loadFileAsData (bytes));
    const auto fromMemory = Sf2Synth::loadFromMemory (bytes.getData(), (uint32_t) bytes.getSize());
    juce::String error;
    const auto fromFile = SoundFontPlayer::readFontFile (font, error);
    ASSERT_NE (fromMemory, nullptr);
    ASSERT_NE (fromFile, nullptr) << error;

    ASSERT_EQ (fromFile->sampleCount(), fromMemory->sampleCount());
    EXPECT_EQ (std::memcmp (fromFile->fontSamples.get(), fromMemory->fontSamples.get(),
                            (size_t) fromFile->sampleCount() * sizeof (int16_t)),
               0);
    ASSERT_EQ (fromFile->presetCount(), fromMemory->presetCount());

    for (int p = 0; p < fromFile->presetCount(); ++p)
    {
        const auto& a = fromFile->presets[(size_t) p];
        const auto& b = fromMemory->presets[(size_t) p];
        EXPECT_STREQ (a.name, b.name);
        ASSERT_EQ (a.regions.size(), b.regions.size()) << a.name;

        for (size_t r = 0; r < a.regions.size(); ++r)
            EXPECT_TRUE (a.regions[r].offset == b.regions[r].offset && a.regions[r].end == b.regions[r].end
                         && a.regions[r].loopStart == b.regions[r].loopStart
                         && a.regions[r].loopEnd == b.regions[r].loopEnd)
                << a.name << " region " << r;
    }

    // The same file cut inside its sample pool, and cut inside its preset tables (which follow the pool).
    const juce::File folder (testsupport::createUniqueTemporaryFolder ("velmora-soundfont-cut"));

    for (const double share : { 0.5, 0.999 })
    {
        const auto cut = folder.getChildFile ("cut.sf2");
        ASSERT_TRUE (cut.replaceWithData (bytes.getData(), (size_t) ((double) bytes.getSize() * share)));
        EXPECT_EQ (SoundFontPlayer::readFontFile (cut, error), nullptr) << share;
        EXPECT_TRUE (error.isNotEmpty()) << share;
    }

    folder.deleteRecursively();
}
