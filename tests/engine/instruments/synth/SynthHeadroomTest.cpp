#include "engine/instruments/synth/BuiltInSynthEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

using namespace velmora::engine;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace synthheadroomtest
{
namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;
constexpr int numBlocks = 94; // a second
constexpr float quietBelowDb = 32.0f; // nothing this far below a level comes near the clipper

/** How a case's notes arrive: all on channel 1, or one on each channel from 1 up. */
enum class Layout
{
    spread,
    sameNote,
    oneChannelEach
};

struct ChordCase
{
    const char* name;
    int notes;
    Layout layout;
};

juce::MidiBuffer chordOf (const ChordCase& c)
{
    juce::MidiBuffer midi;

    for (int k = 0; k < c.notes; ++k)
    {
        const int note = c.layout == Layout::sameNote ? 60 : 36 + 3 * k;
        const int channel = c.layout == Layout::oneChannelEach ? k + 1 : 1;
        midi.addEvent (juce::MidiMessage::noteOn (channel, note, (juce::uint8) 127), 0);
    }

    return midi;
}

/** The initial patch (at its initial output level, or at levelDb) playing the chord at full velocity for a
    second: both channels' samples.
*/
std::vector<float> play (const ChordCase& c, std::optional<float> levelDb = std::nullopt)
{
    BuiltInSynthEngine engine;

    if (levelDb.has_value())
        engine.setLevelDb (*levelDb);

    engine.prepareToPlay (rate, blockSize);
    const auto chord = chordOf (c);
    juce::AudioBuffer<float> buffer (2, blockSize);
    std::vector<float> out;

    for (int b = 0; b < numBlocks; ++b)
    {
        engine.renderBlock (buffer, b == 0 ? chord : juce::MidiBuffer());

        for (int ch = 0; ch < 2; ++ch)
            out.insert (out.end(), buffer.getReadPointer (ch), buffer.getReadPointer (ch) + blockSize);
    }

    return out;
}

float peakOf (const std::vector<float>& samples)
{
    float peak = 0.0f;

    for (float x : samples)
        peak = std::max (peak, std::abs (x));

    return peak;
}
} // namespace

// The voices as they sum, without the headroom or the clipper, are heard by playing the same chord 32 dB below the
// level (nothing there comes near the clipper) and raising it by the same 32 dB. At the initial level every chord
// plays exactly as it sums; a state saved at -8 dB keeps the headroom it had.
TEST (SynthHeadroom, FullVelocityChordsOfTheInitialPatchStayBelowTheClipperAndFewNotesKeepTheirLevel)
{
    const ChordCase cases[] = {
        { "one note", 1, Layout::spread },
        { "four notes", 4, Layout::spread },
        { "sixteen notes on channel 1", 16, Layout::spread },
        { "sixteen of one note on channel 1", 16, Layout::sameNote },
        { "a note on each of the sixteen channels", 16, Layout::oneChannelEach },
    };

    struct Level
    {
        const char* name;
        std::optional<float> setDb;
        float db;
    };

    const Level levels[] = { { "the initial level", std::nullopt, (float) initialSynthLevelDb },
                             { "a level of -8 dB", -8.0f, -8.0f } };
    const float raise = juce::Decibels::decibelsToGain (quietBelowDb);

    for (const auto& level : levels)
    {
        for (const auto& c : cases)
        {
            const auto played = play (c, level.setDb);
            const float peak = peakOf (played);
            const float summed = peakOf (play (c, level.db - quietBelowDb)) * raise;
            const float changeDb = juce::Decibels::gainToDecibels (peak / summed);

            EXPECT_LE (peak, 0.8f) << c.name << " at " << level.name << ": the soft clipper starts above 0.8";
            EXPECT_LT (peak, 1.0f) << c.name << " at " << level.name;

            if (! level.setDb.has_value())
                EXPECT_LE (summed, 0.79f) << c.name << ": at the initial level the voices sum below the knee";

            if (summed <= 0.79f)
            {
                // Below the clipper the notes play exactly as they sum.
                EXPECT_NEAR (changeDb, 0.0f, 0.01f) << c.name << " at " << level.name << ": peak " << peak;
            }
            else
            {
                // A chord that reached the clipper is held just below it, and no lower than that.
                EXPECT_GT (peak, 0.75f) << c.name << " at " << level.name << ": summed peak " << summed;
                EXPECT_LT (changeDb, -0.1f) << c.name << " at " << level.name;
            }

            // Nothing is lost: the mix follows the voices' sum, held at most by the chord's headroom.
            EXPECT_GT (peak, 0.2f * juce::Decibels::decibelsToGain (level.db + 8.0f)) << c.name << " at " << level.name;
        }
    }
}

TEST (SynthHeadroom, AfterAHeldChordEndsASingleNotePlaysAtItsOwnLevelAgain)
{
    // The chord, the voices' end, then one note: at -8 dB and (as the voices sum) 32 dB below it.
    auto playThrough = [] (float levelDb)
    {
        BuiltInSynthEngine engine;
        engine.setLevelDb (levelDb);
        engine.prepareToPlay (rate, blockSize);
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer allOff;
        allOff.addEvent (juce::MidiMessage::allNotesOff (1), 0);
        const juce::MidiBuffer steps[] = { chordOf ({ "chord", 16, Layout::spread }), allOff,
                                           chordOf ({ "note", 1, Layout::spread }) };
        std::vector<float> peaks;

        for (const auto& first : steps)
        {
            float peak = 0.0f;

            for (int b = 0; b < numBlocks; ++b)
            {
                engine.renderBlock (buffer, b == 0 ? first : juce::MidiBuffer());
                peak =
                    std::max ({ peak, buffer.getMagnitude (0, 0, blockSize), buffer.getMagnitude (1, 0, blockSize) });
            }

            peaks.push_back (peak);
        }

        EXPECT_EQ (engine.getNumActiveVoices(), 1);
        return peaks;
    };

    const auto played = playThrough (-8.0f);
    const auto summed = playThrough (-8.0f - quietBelowDb);
    const float raise = juce::Decibels::decibelsToGain (quietBelowDb);

    EXPECT_LE (played[0], 0.8f);
    EXPECT_GT (summed[0] * raise, 0.8f);
    EXPECT_NEAR (juce::Decibels::gainToDecibels (played[2] / (summed[2] * raise)), 0.0f, 0.01f);
}
} // namespace synthheadroomtest
