#include "engine/instruments/SoundFontPlayer.h"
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
    EXPECT_EQ (p.player.getActiveVoiceCount(), 1);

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
    EXPECT_EQ (p.player.getActiveVoiceCount(), 1);

    ASSERT_TRUE (p.load (sineFont (4), "b.sf2"));
    EXPECT_EQ (p.player.getFontName(), "b");
    EXPECT_EQ (p.player.getActiveVoiceCount(), 0);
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

TEST (SoundFontPlayer, ControlOneTwentyThreeEmptiesTheHeldNotesSoALaterBendRestrikesNothing)
{
    Player p;
    ASSERT_TRUE (p.load (sineFont (1)));
    p.player.setBendsMode (SoundFontPlayer::BendsMode::glissando);
    p.render (1, { juce::MidiMessage::noteOn (2, 69, 1.0f), juce::MidiMessage::noteOn (2, 72, 1.0f) });
    EXPECT_EQ (p.player.getActiveVoiceCount(), 2);

    // Crossing a semitone re-strikes both notes a semitone higher.
    p.render (1, { juce::MidiMessage::pitchWheel (2, 8192 + 256) });
    EXPECT_EQ (p.player.getActiveVoiceCount(), 4);

    p.render (1, { juce::MidiMessage::controllerEvent (2, 123, 0) });
    p.render (100);
    p.render (1, { juce::MidiMessage::pitchWheel (2, 8192 + 512) });
    EXPECT_EQ (p.player.getActiveVoiceCount(), 0);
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
