/*
 * Builds small SoundFont files in memory, loads them and compares the resulting presets, regions
 * and sample pool with values worked out by hand. A test takes a font description, changes a few
 * fields, turns it into bytes and reads the public tables of the synth that comes back. Refusal
 * shows as a null pointer, so a null result is itself a checked outcome. The last two tests go on
 * to start notes and render, because a bad index or length would take effect there. Tests share
 * the helpers but no font or synth.
 */
#include "engine/instruments/soundfont/Sf2Synth.h"
#include "support/Sf2TestFonts.h"

#include <gtest/gtest.h>

#include <random>

using namespace velmora::engine;

using namespace sf2test;

namespace
{
std::unique_ptr<Sf2Synth> load (const Font& font)
{
    // The byte image is gone once this returns, so what the tests read afterwards must not depend
    // on it.
    const auto bytes = font.build();
    return Sf2Synth::loadFromMemory (bytes.data(), (uint32_t) bytes.size());
}

/** A font of one sample and one instrument, whose single zone carries instGens, played by one preset
    whose single zone carries presetGens. */
Font oneZone (std::vector<Gen> instGens, std::vector<Gen> presetGens = {})
{
    Font font = sineFont (1);
    // SoundFont wants the sample id (53) and the instrument (41) as the last generator of their
    // zones, since generators behind them are ignored. Appending them here lets callers pass just
    // what they test; the vectors are copies, so the caller's lists stay unchanged.
    instGens.push_back (gen (53, 0));
    presetGens.push_back (gen (41, 0));
    font.instruments[0].zones = { Zone { instGens } };
    font.presets[0].zones = { Zone { presetGens } };
    return font;
}
} // namespace

TEST (Sf2Reader, PresetsComeBackSortedByBankThenNumberKeepingFileOrderOnTies)
{
    Font font = sineFont (0);
    // The two entries for bank 0, number 2 stand apart with another between them, so a sort that
    // is not stable could return them reversed. The bank outranks the number: b0p9 comes ahead of
    // b1p0.
    const std::vector<std::tuple<std::string, int, int>> stored { { "b1p5", 1, 5 },
                                                                  { "b0p9", 0, 9 },
                                                                  { "b0p2 first", 0, 2 },
                                                                  { "b1p0", 1, 0 },
                                                                  { "b0p2 second", 0, 2 } };

    for (const auto& [name, bank, number] : stored)
        font.presets.push_back ({ name, (uint16_t) number, (uint16_t) bank, { Zone { { gen (41, 0) } } } });

    const auto synth = load (font);
    ASSERT_NE (synth, nullptr);
    const std::vector<std::string> expected { "b0p2 first", "b0p2 second", "b0p9", "b1p0", "b1p5" };
    ASSERT_EQ (synth->presetCount(), 5);

    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ (std::string (synth->presets[i].name), expected[i]);
}

TEST (Sf2Reader, ANameOfTwentyCharactersKeepsNineteen)
{
    Font font = sineFont (1);
    // The name field of a preset header holds 20 bytes and needs no terminator when full. The
    // loaded name ends after 19 letters, so the T is lost.
    font.presets[0].name = "ABCDEFGHIJKLMNOPQRST";
    const auto synth = load (font);
    ASSERT_NE (synth, nullptr);
    EXPECT_EQ (std::string (synth->presets[0].name), "ABCDEFGHIJKLMNOPQRS");
}

TEST (Sf2Reader, SamplePoolDropsAnOddByteIgnoresASecondChunkAndScalesBy32767)
{
    Font font = sineFont (1);
    font.samples[0].data[0] = -32768;
    font.samples[0].data[1] = 32767;
    font.oddSampleByte = true;
    font.secondSmpl = { 1, 2, 3 };
    const auto synth = load (font);
    ASSERT_NE (synth, nullptr);
    // 4400 points of the sample plus the 46 silent points SoundFont asks for after it. Neither the
    // odd byte nor the three values of the second chunk add to the count.
    EXPECT_EQ (synth->sampleCount(), 4400u + 46u);
    EXPECT_EQ (synth->fontSamples[0], -32768);
    EXPECT_EQ (synth->fontSamples[1], 32767);
    // -32768 / 32767 is about -1.00003, so the lowest value passes -1 slightly while 32767 gives
    // exactly 1. A divisor of 32768 would fail both checks.
    EXPECT_LT (synth->sampleValue (0), -1.0f);
    EXPECT_FLOAT_EQ (synth->sampleValue (0), -32768.0f / 32767.0f);
    EXPECT_FLOAT_EQ (synth->sampleValue (1), 1.0f);
}

TEST (Sf2Reader, FontsThatCannotBePlayedAreRefusedByContent)
{
    struct Case
    {
        const char* what;
        void (*change) (Font&);
    };

    // A sample header record takes 46 bytes, so 45 extra ones leave a table that is no whole
    // number of records. Type 0x11 is the mono type 1 with bit 0x10 set as well. Each change is
    // made alone on a font that otherwise loads, so a non-null result points to one check.
    const Case cases[] = {
        { "a shdr table of a wrong size", [] (Font& f) { f.shdrExtraBytes = 45; } },
        { "missing modulator tables", [] (Font& f) { f.withModulators = false; } },
        { "a compressed font's version", [] (Font& f) { f.ifilMajor = 3; } },
        { "a compressed sample type", [] (Font& f) { f.samples[0].type = 0x11; } },
    };

    for (const auto& c : cases)
    {
        Font font = sineFont (1);
        c.change (font);
        EXPECT_EQ (load (font), nullptr) << c.what;
    }

    // The size of 4 covers exactly the form type, so it is WAVE, not a broken length, that sets
    // these bytes apart from a font.
    const std::vector<uint8_t> notAFont { 'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E' };
    EXPECT_EQ (Sf2Synth::loadFromMemory (notAFont.data(), (uint32_t) notAFont.size()), nullptr);
    EXPECT_EQ (Sf2Synth::loadFromMemory (nullptr, 0), nullptr);
}

TEST (Sf2Reader, ZonesMakeRegionsOnlyWhereKeyAndVelocityRangesOverlap)
{
    struct Case
    {
        std::vector<Gen> inst, preset;
        int regions, loKey, hiKey, loVel, hiVel;
    };

    // Generator 43 is the key range and 44 the velocity range; a zone without one covers 0 to 127.
    // A region gets the overlap of both levels: keys 60-72 with 65-90 give 65-72. Velocities
    // 64-127 and 0-63 adjoin but share no value, so no region appears.
    const Case cases[] = {
        { { range (43, 60, 72) }, { range (43, 0, 50) }, 0, 0, 0, 0, 0 },
        { { range (43, 60, 72) }, { range (43, 65, 90) }, 1, 65, 72, 0, 127 },
        { {}, { range (44, 0, 63) }, 1, 0, 127, 0, 63 },
        { { range (44, 64, 127) }, { range (44, 0, 63) }, 0, 0, 0, 0, 0 },
    };

    for (const auto& c : cases)
    {
        const auto synth = load (oneZone (c.inst, c.preset));
        ASSERT_NE (synth, nullptr);
        const auto& regions = synth->presets[0].regions;
        ASSERT_EQ ((int) regions.size(), c.regions);

        if (c.regions == 1)
        {
            EXPECT_EQ (regions[0].loKey, c.loKey);
            EXPECT_EQ (regions[0].hiKey, c.hiKey);
            EXPECT_EQ (regions[0].loVel, c.loVel);
            EXPECT_EQ (regions[0].hiVel, c.hiVel);
        }
    }
}

TEST (Sf2Reader, AttenuationIsFourHundredthsOfADecibelPerCentibelLimitedTo1440)
{
    // Instrument and preset values are added before the limit applies: 1000 + 1000 = 2000 is cut
    // to 1440, and 1440 * 0.04 = 57.6 dB. 100 + 50 stays below it and gives 150 * 0.04 = 6 dB.
    const std::tuple<int, int, float> cases[] = { { 960, 0, 38.4f }, { 1000, 1000, 57.6f }, { 100, 50, 6.0f } };

    for (const auto& [instCb, presetCb, db] : cases)
    {
        const auto synth = load (oneZone ({ gen (48, instCb) }, { gen (48, presetCb) }));
        ASSERT_NE (synth, nullptr);
        EXPECT_NEAR (synth->presets[0].regions[0].attenuation, db, 1e-4f);
    }
}

TEST (Sf2Reader, SampleBoundsAndLoopsFollowTheHeaderAndStayInsideThePool)
{
    {
        const auto synth = load (sineFont (1));
        const auto& r = synth->presets[0].regions[0];
        EXPECT_EQ (r.offset, 0u);
        EXPECT_EQ (r.end, 4401u);
        // Counted with both ends, 100 to 4099 is 4000 points, or 40 whole periods of 440 Hz (key
        // 69) at 44000 Hz, so the loop closes on the phase it began with.
        EXPECT_EQ (r.loopStart, 100u);
        EXPECT_EQ (r.loopEnd, 4099u);
        EXPECT_EQ (r.pitchKeyCenter, 69);
        EXPECT_EQ (r.sampleRate, 44000u);
        EXPECT_EQ (r.loopMode, Sf2Region::continuous);
    }
    {
        Font font = sineFont (1);
        // A loop end of zero has to stay zero: one less would wrap round to a huge unsigned value.
        font.samples[0].loopEnd = 0;
        font.samples[0].loopStart = 0;
        const auto synth = load (font);
        EXPECT_EQ (synth->presets[0].regions[0].loopEnd, 0u);
    }
    {
        // A loop end pushed far past the pool is cut to the sample count.
        const auto synth = load (oneZone ({ gen (50, 100), gen (54, 1) }));
        // Generator 50 counts in steps of 32768 points, so 100 asks for a loop end 3276800 points
        // further on, against a pool of 4446.
        EXPECT_EQ (synth->presets[0].regions[0].loopEnd, synth->sampleCount());
    }
}

TEST (Sf2Reader, BadIndicesAndAZeroRateNeverReachOutsideTheTables)
{
    struct Case
    {
        const char* what;
        void (*change) (Font&);
        int regions;
    };

    // back() is the sample id, as that generator closes an instrument zone. Generator 4 moves the
    // start in steps of 32768 points, so -32768 asks for a point 1073741824 before the sample, yet
    // the region is still made. In the other cases the font loads and its preset stays without
    // regions.
    const Case cases[] = {
        { "sample id past the table", [] (Font& f) { f.instruments[0].zones[0].gens.back() = gen (53, 999); }, 0 },
        { "instrument past the table", [] (Font& f) { f.presets[0].zones[0].gens = { gen (41, 77) }; }, 0 },
        { "zero sample rate", [] (Font& f) { f.samples[0].rate = 0; }, 0 },
        { "start offset before the pool",
          [] (Font& f)
          { f.instruments[0].zones[0].gens.insert (f.instruments[0].zones[0].gens.begin(), gen (4, -32768)); },
          1 },
    };

    for (const auto& c : cases)
    {
        Font font = sineFont (1);
        c.change (font);
        const auto synth = load (font);
        ASSERT_NE (synth, nullptr) << c.what;
        EXPECT_EQ ((int) synth->presets[0].regions.size(), c.regions) << c.what;

        // Cases without a region are played too, so an empty preset also has to get through a note
        // and a render.
        synth->setMaxVoices (8);
        synth->noteOn (0, 60, 1.0f);
        std::vector<float> out (2 * 256);
        synth->render (out.data(), 256);

        for (float x : out)
            EXPECT_TRUE (std::isfinite (x)) << c.what;
    }
}

TEST (Sf2Reader, TruncatedAndScrambledFontsGiveNothingOrAPlayableFont)
{
    const auto bytes = sineFont (2).build();
    // A fixed seed gives the same damaged fonts on each run, so a failing round can be repeated.
    std::mt19937 random (7);

    const auto exercise = [] (const std::vector<uint8_t>& data)
    {
        // Nothing is asserted in here: a null result and a playable font are equally acceptable,
        // and the test passes when loading, starting notes and rendering all return.
        auto synth = Sf2Synth::loadFromMemory (data.data(), (uint32_t) data.size());

        if (synth == nullptr)
            return;

        synth->setMaxVoices (16);

        for (int p = 0; p < synth->presetCount(); ++p)
            synth->noteOn (p, 64, 0.8f);

        std::vector<float> out (2 * 128);
        synth->render (out.data(), 128);
    };

    // A step of 7 shares no factor with record sizes such as 38 or 46 bytes, so the cuts fall at
    // varying places inside records as well as between them. Length 0 tries an empty buffer.
    for (size_t length = 0; length < bytes.size(); length += 7)
        exercise (std::vector<uint8_t> (bytes.begin(), bytes.begin() + (long) length));

    for (int round = 0; round < 400; ++round)
    {
        auto copy = bytes;

        // Up to four bytes change per round, since a draw may hit the same place twice or repeat
        // the value already there.
        for (int flips = 0; flips < 4; ++flips)
            copy[random() % copy.size()] = (uint8_t) random();

        exercise (copy);
    }
}
