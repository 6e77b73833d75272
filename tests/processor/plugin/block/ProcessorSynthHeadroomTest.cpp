#include "support/ProcessorTestSupport.h"

#include "engine/instruments/synth/BuiltInSynthSettings.h"
#include "processor/plugin/shell/SoundSources.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace velmora::processor;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace processorsynthheadroomtest
{
namespace
{
constexpr int blockSize = 512;
constexpr int numBlocks = 94; // a second at 48 kHz
constexpr float knee = 0.8f; // where the synth's soft clipper starts
constexpr float quietBelowDb = 32.0f; // nothing this far below the initial level comes near the clipper

/** How a case's notes arrive from the host: all on channel 1, or one on each channel from 1 up. */
enum class Layout
{
    spread,
    sameNote,
    cluster,
    oneChannelEach
};

struct NotesCase
{
    const char* name;
    int notes;
    Layout layout;
};

juce::MidiBuffer notesOf (const NotesCase& c)
{
    juce::MidiBuffer midi;

    for (int k = 0; k < c.notes; ++k)
    {
        const int note = c.layout == Layout::spread ? 36 + 3 * k : c.layout == Layout::cluster ? 48 + k : 60;
        const int channel = c.layout == Layout::oneChannelEach ? k + 1 : 1;
        midi.addEvent (juce::MidiMessage::noteOn (channel, note, (juce::uint8) 127), 0);
    }

    return midi;
}

/** The peak of both sides while a new processor plays the notes from the host for a second, on the synth's initial
    patch (at its initial level, or levelDb).
*/
float peakOf (const NotesCase& c, std::optional<float> levelDb = std::nullopt)
{
    proctest::ProcessorRig rig (blockSize);

    if (levelDb.has_value())
        rig.processor->getSoundSources().getBuiltInSynth().setLevelDb (*levelDb);

    // The level glides to a new value over a few milliseconds: the notes start once it is there.
    for (int b = 0; b < 10; ++b)
        rig.run();

    float peak = 0.0f;

    for (int b = 0; b < numBlocks; ++b)
    {
        rig.run (b == 0 ? notesOf (c) : juce::MidiBuffer());
        peak = std::max ({ peak, rig.audio.getMagnitude (0, 0, blockSize), rig.audio.getMagnitude (1, 0, blockSize) });
    }

    return peak;
}
} // namespace

// Played from the host at full velocity, every chord and unison of the initial patch leaves the plug-in as its voices
// sum: the same notes 32 dB lower, raised by 32 dB, peak the same, so neither the soft clipper nor the chord's
// headroom gain touched them. The worst case, sixteen voices in phase at the top of their attack, is sixteen times
// a single note, and that stays below the clipper's knee too.
TEST (ProcessorSynthHeadroom, SixteenFullVelocityNotesOfTheInitialPatchPlayBelowTheClipperAsTheySum)
{
    const NotesCase cases[] = {
        { "one note", 1, Layout::sameNote },
        { "sixteen notes a minor third apart", 16, Layout::spread },
        { "sixteen notes a semitone apart", 16, Layout::cluster },
        { "sixteen of one note", 16, Layout::sameNote },
        { "one note on each of the sixteen channels", 16, Layout::oneChannelEach },
    };
    const float raise = juce::Decibels::decibelsToGain (quietBelowDb);
    const float quietDb = (float) velmora::engine::initialSynthLevelDb - quietBelowDb;

    for (const auto& c : cases)
    {
        const float peak = peakOf (c);
        const float summed = peakOf (c, quietDb) * raise;

        EXPECT_LT (peak, knee) << c.name;
        EXPECT_GT (peak, 0.04f) << c.name << ": the notes sound";
        EXPECT_NEAR (juce::Decibels::gainToDecibels (peak / summed), 0.0f, 0.01f)
            << c.name << ": peak " << peak << ", as the voices sum " << summed;
    }

    const float one = peakOf (cases[0]);
    EXPECT_NEAR (juce::Decibels::gainToDecibels (one), -26.5f, 0.1f) << "a single note at a healthy level";
    EXPECT_LT (16.0f * one, knee) << "sixteen voices in phase";
    EXPECT_GT (16.0f * one, 0.7f) << "and no more headroom than that takes";
}
} // namespace processorsynthheadroomtest
