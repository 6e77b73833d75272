// The built-in sampler's stepped ("Fretted") bends and the kit's fretted pads step by one division of the roll's pitch
// grid: on a 19-EDO grid a bend lands on nineteenths of the octave, on the 12-tone grid on semitones. The editor's
// tick hands the grid's step over; the test plays bends through the processor's sampler and kit and measures the
// pitch each one lands on.
#include "engine/instruments/InstrumentTestHelpers.h"
#include "engine/instruments/sampler/BuiltInSampler.h"
#include "engine/instruments/sampler/KitPlayer.h"
#include "engine/instruments/sampler/SampleTestFiles.h"
#include "processor/plugin/shell/SoundSources.h"
#include "processor/plugin/sides/EditorSide.h"
#include "ui/editor/shell/EditorTestSupport.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/PianoRollEditorCommands.h"
#include "ui/roll/tools/RollTuningCommands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace velmora::ui;

namespace
{
using EditorPitchStepTest = editortest::EditorFixture;

constexpr double rate = 48000.0;
constexpr int blockSize = 256;
constexpr double sineHz = 375.0; // a period of 128 samples: the sample's root is note 66
constexpr int rootNote = 66;
constexpr int bendRange = 48;

using Render = std::function<void (juce::AudioBuffer<float>&, const juce::MidiBuffer&)>;

/** Plays the note on channel 2, bends it to each of the bends in turn and returns the pitch (semitones above the
    sound's own) that each one settles on. */
std::vector<double> playBends (const Render& render, int note, const std::vector<double>& bends)
{
    juce::AudioBuffer<float> audio (2, blockSize);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::pitchWheel (2, 8192), 0);
    midi.addEvent (juce::MidiMessage::noteOn (2, note, (juce::uint8) 100), 0);
    render (audio, midi);

    std::vector<double> pitches;

    for (const auto bend : bends)
    {
        midi.clear();
        const auto value = juce::jlimit (0, 16383, (int) std::lround (bend / bendRange * 8192.0) + 8192);
        midi.addEvent (juce::MidiMessage::pitchWheel (2, value), 0);
        std::vector<float> heard;

        for (int b = 0; b < 20; ++b)
        {
            render (audio, midi);
            midi.clear();

            if (b >= 4) // the bend has landed
                heard.insert (heard.end(), audio.getReadPointer (0), audio.getReadPointer (0) + blockSize);
        }

        const auto hz = instrumenttests::zeroCrossingFrequency (heard.data(), (int) heard.size(), rate);
        pitches.push_back (12.0 * std::log2 (hz / sineHz));
    }

    // The note ends (at once: all sound off) before the next grid is tried
    midi.addEvent (juce::MidiMessage::noteOff (2, note), 0);
    midi.addEvent (juce::MidiMessage::controllerEvent (2, 120, 0), 0);

    for (int b = 0; b < 10; ++b)
    {
        render (audio, midi);
        midi.clear();
    }

    return pitches;
}
} // namespace

TEST_F (EditorPitchStepTest, FrettedBendsOfTheSamplerAndTheKitStepOnTheRollsPitchGrid)
{
    auto& sources = processor.getEditorSide().getSoundSources();
    const auto sine = instrumenttests::writeMonoWav (temp.folder.getChildFile ("Sine.wav"),
                                                     instrumenttests::makeSine (sineHz, rate, 44100, 0.5), rate);

    auto& sampler = sources.getSampler();
    ASSERT_TRUE (sampler.loadSampleFile (sine));
    sampler.setRootNote (rootNote);
    sampler.setBendStyle ((int) velmora::engine::SamplerBendStyle::fretted);
    sampler.setBendRanges (bendRange);
    sampler.setRelease (0.0);
    sampler.prepareToPlay (rate);

    auto& kit = sources.getKitPlayer();
    ASSERT_TRUE (kit.loadPadSampleFile (0, sine.getFullPathName()));
    kit.getPad (0).bendStyle = (int) velmora::engine::SamplerBendStyle::fretted;
    kit.publishPadSnapshot();
    kit.prepareToPlay (rate, blockSize);
    kit.setPerNoteBendRange (bendRange);

    const struct
    {
        const char* player;
        Render render;
        int note;
    } players[] = {
        { "sampler", [&sampler] (auto& audio, const auto& midi) { sampler.renderBlock (audio, midi); }, rootNote },
        { "kit", [&kit] (auto& audio, const auto& midi) { kit.renderBlock (audio, midi); }, kit.getPad (0).note },
    };

    const std::vector<double> bends { 1.0, 2.0, 3.0 };

    for (const int divisions : { 19, 12, 31 })
    {
        editor->getPianoRoll().getCommands().getTuningCommands().setEdoDivisions (divisions);
        editor->runTimerTick();
        const auto step = 12.0 / divisions;

        for (const auto& player : players)
        {
            const auto pitches = playBends (player.render, player.note, bends);

            for (size_t i = 0; i < bends.size(); ++i)
                EXPECT_NEAR (pitches[i], std::round (bends[i] / step) * step, 0.02)
                    << player.player << " on " << divisions << "-EDO, a bend of " << bends[i] << " semitones";
        }
    }
}
