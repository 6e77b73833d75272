#include "engine/instruments/InstrumentTestHelpers.h"
#include "engine/instruments/sampler/BuiltInSampler.h"
#include "engine/instruments/sampler/KitPlayer.h"
#include "engine/instruments/sampler/SampleTestFiles.h"
#include "engine/instruments/soundfont/SoundFontPlayer.h"
#include "engine/instruments/synth/BuiltInSynthEngine.h"
#include "support/Sf2TestFonts.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

using namespace velmora::engine;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace instrumentlevelstest
{
namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 512;
constexpr int numBlocks = 24; // a quarter of a second

/** The same full-scale sine for the instruments that play a sound: a WAV file and a SoundFont of it. */
struct FullScaleSine
{
    testsupport::TemporaryFolder temp;
    juce::File wav, font;

    FullScaleSine()
    {
        wav = instrumenttests::writeMonoWav (temp.folder.getChildFile ("Sine.wav"),
                                             instrumenttests::makeSine (440.0, rate, 48000, 0.999), rate);
        auto sf = sf2test::sineFont (1);
        for (auto& word : sf.samples[0].data)
            word = (int16_t) std::lround (word * 32760.0 / 16383.0);
        const auto bytes = sf.build();
        font = temp.folder.getChildFile ("Sine.sf2");
        font.replaceWithData (bytes.data(), bytes.size());
    }
};

/** One built-in instrument as the processor plays it: ready to render, its sound loaded, at its initial level; it
    gives the notes of a triad (the first alone is the single note).
*/
struct Instrument
{
    const char* name;
    std::function<std::function<void (juce::AudioBuffer<float>&, const juce::MidiBuffer&)> (const FullScaleSine&,
                                                                                            std::vector<int>& notes)>
        make;
};

template <typename Player>
std::function<void (juce::AudioBuffer<float>&, const juce::MidiBuffer&)> renderOf (std::shared_ptr<Player> player)
{
    return [player] (juce::AudioBuffer<float>& audio, const juce::MidiBuffer& midi)
    { player->renderBlock (audio, midi); };
}

const Instrument instruments[] = {
    { "synth",
      [] (const FullScaleSine&, std::vector<int>& notes)
      {
          auto synth = std::make_shared<BuiltInSynthEngine>();
          synth->prepareToPlay (rate, blockSize);
          notes = { 60, 64, 67 };
          return renderOf (synth);
      } },
    { "sampler",
      [] (const FullScaleSine& sine, std::vector<int>& notes)
      {
          auto sampler = std::make_shared<BuiltInSampler>();
          sampler->prepareToPlay (rate);
          EXPECT_TRUE (sampler->loadSampleFile (sine.wav));
          notes = { 60, 64, 67 };
          return renderOf (sampler);
      } },
    { "SoundFont",
      [] (const FullScaleSine& sine, std::vector<int>& notes)
      {
          auto player = std::make_shared<SoundFontPlayer>();
          player->prepareToPlay (rate, blockSize);
          juce::String error;
          EXPECT_TRUE (player->loadFile (sine.font, error)) << error;
          notes = { 60, 64, 67 };
          return renderOf (player);
      } },
    { "kit",
      [] (const FullScaleSine& sine, std::vector<int>& notes)
      {
          auto kit = std::make_shared<KitPlayer>();
          kit->prepareToPlay (rate, blockSize);
          notes.clear();

          for (int pad = 0; pad < 3; ++pad)
          {
              EXPECT_TRUE (kit->loadPadSampleFile (pad, sine.wav.getFullPathName()));
              notes.push_back (kit->getPad (pad).note);
          }

          return renderOf (kit);
      } },
};

/** The peak of both sides while the instrument's single note, or its triad, plays at velocity 100. */
float peakOf (const Instrument& instrument, const FullScaleSine& sine, bool triad)
{
    std::vector<int> notes;
    const auto render = instrument.make (sine, notes);
    juce::AudioBuffer<float> block (2, blockSize);
    float peak = 0.0f;

    for (int b = 0; b < numBlocks; ++b)
    {
        juce::MidiBuffer midi;

        if (b == 0)
            for (size_t k = 0; k < (triad ? notes.size() : 1u); ++k)
                midi.addEvent (juce::MidiMessage::noteOn (1, notes[k], (juce::uint8) 100), 0);

        block.clear();
        render (block, midi);
        peak = std::max ({ peak, block.getMagnitude (0, 0, blockSize), block.getMagnitude (1, 0, blockSize) });
    }

    return peak;
}
} // namespace

TEST (InstrumentLevels, TheFourInstrumentsPlayANoteAtOneLevelAndAChordBelowTheirLimiters)
{
    const FullScaleSine sine;

    // The standard: the synth's sine at a level of -8 dB
    const Instrument standard { "synth at -8 dB", [] (const FullScaleSine&, std::vector<int>& notes)
                                {
                                    auto synth = std::make_shared<BuiltInSynthEngine>();
                                    synth->setLevelDb (-8.0f);
                                    synth->prepareToPlay (rate, blockSize);
                                    notes = { 60 };
                                    return renderOf (synth);
                                } };
    const float standardNote = juce::Decibels::gainToDecibels (peakOf (standard, sine, false));

    // The synth's initial patch keeps 14 dB for sixteen voices, the SoundFont player 4.6 dB for a General MIDI
    // font's clusters
    const float belowTheStandard[] = { 14.0f, 0.0f, 4.6f, 0.0f };

    for (size_t k = 0; k < std::size (instruments); ++k)
    {
        const auto& instrument = instruments[k];
        const float note = peakOf (instrument, sine, false);
        const float triad = peakOf (instrument, sine, true);
        EXPECT_NEAR (juce::Decibels::gainToDecibels (note), standardNote - belowTheStandard[k], 0.5f)
            << instrument.name << ": a note at velocity 100 of a full-scale sound";
        EXPECT_LT (triad, 0.8f) << instrument.name << ": a triad stays below the output limiter";
        EXPECT_GT (triad, 1.5f * note) << instrument.name << ": the triad's three notes all sound";
    }

    EXPECT_NEAR (standardNote, -12.5f, 0.5f);
}

} // namespace instrumentlevelstest
