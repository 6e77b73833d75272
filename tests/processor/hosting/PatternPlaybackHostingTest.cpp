#include <gtest/gtest.h>

#include "support/HostedPluginFixture.h"

#include "model/notes/text/NotesXml.h"
#include "model/notes/types/NoteData.h"

#include "engine/dsp/Fft.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace velmora::model;

using testsupport::PluginFormatKind;

namespace
{
/** Gives a loaded Velmora instance one note in its main pattern through its saved state. */
void loadPatternNote (juce::AudioPluginInstance& instance, int pitch, double start, double length)
{
    juce::MemoryBlock saved;
    instance.getStateInformation (saved);
    auto inner = testsupport::unwrapPluginState (PluginFormatKind::vst3, saved);
    ASSERT_NE (inner, nullptr);

    NoteData note;
    note.id = 1;
    note.pitch = pitch;
    note.start = start;
    note.length = length;
    note.velocity = 100;

    if (auto* old = inner->getChildByName ("Notes"))
        inner->removeChildElement (old, true);

    auto* notes = inner->createNewChildElement ("Notes");
    notes->addChildElement (noteToXml (note).release());

    const auto edited = testsupport::rewrapPluginState (PluginFormatKind::vst3, saved, *inner);
    instance.setStateInformation (edited.getData(), (int) edited.getSize());
}
/** The built Velmora VST3 with one pattern note, prepared at 48 kHz with a play head at 120 BPM. */
class PatternPlaybackHosting : public testing::Test
{
protected:
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 256;

    std::unique_ptr<juce::AudioPluginInstance> instance;
    testsupport::MovingPlayHead playHead;
    juce::AudioBuffer<float> buffer;

    void startWithNote (int pitch, double start, double length)
    {
        juce::String error;
        instance =
            testsupport::loadBuiltPlugin (PluginFormatKind::vst3, "Velmora", "Velmora", sampleRate, blockSize, error);
        ASSERT_NE (instance, nullptr) << error;

        loadPatternNote (*instance, pitch, start, length);

        playHead.sampleRate = sampleRate;
        playHead.bpm = 120.0;
        instance->setPlayHead (&playHead);
        instance->prepareToPlay (sampleRate, blockSize);
        buffer.setSize (juce::jmax (2, instance->getTotalNumOutputChannels()), blockSize);
    }

    void TearDown() override
    {
        if (instance != nullptr)
        {
            instance->releaseResources();
            instance->setPlayHead (nullptr);
        }
    }
};
} // namespace

TEST_F (PatternPlaybackHosting, PatternNoteComesOutAsMidiWithAMovingPlayHeadVst3)
{
    ASSERT_NO_FATAL_FAILURE (startWithNote (64, 1.0, 1.0));

    // At 120 BPM a beat is 24000 samples: the note plays from sample 24000 to 48000 of the timeline.
    juce::int64 noteOnAt = -1, noteOffAt = -1;
    int noteOnChannel = 0;

    for (int block = 0; block < 250; ++block)
    {
        buffer.clear();
        juce::MidiBuffer midi;
        const auto blockStart = playHead.samplePosition;
        instance->processBlock (buffer, midi);
        playHead.advance (blockSize);

        for (const auto meta : midi)
        {
            const auto m = meta.getMessage();

            if (m.isNoteOn() && m.getNoteNumber() == 64 && noteOnAt < 0)
            {
                noteOnAt = blockStart + meta.samplePosition;
                noteOnChannel = m.getChannel();
            }
            else if (m.isNoteOff() && m.getNoteNumber() == 64 && noteOnAt >= 0 && noteOffAt < 0)
            {
                noteOffAt = blockStart + meta.samplePosition;
            }
        }
    }

    ASSERT_GE (noteOnAt, 0) << "no note-on for the pattern note";
    EXPECT_NEAR ((double) noteOnAt, 24000.0, 2.0);
    EXPECT_GE (noteOnChannel, 2); // MPE: a member channel
    EXPECT_LE (noteOnChannel, 15);
    ASSERT_GE (noteOffAt, 0) << "no note-off for the pattern note";
    EXPECT_NEAR ((double) noteOffAt, 48000.0, 2.0);
}

TEST_F (PatternPlaybackHosting, BuiltInSynthSoundsThePatternNoteAtItsPitchVst3)
{
    constexpr int fftOrder = 14;
    constexpr int fftSize = 1 << fftOrder;

    // A new Scrivet sounds through the built-in synth. At 120 BPM the note (MIDI 57, 220 Hz) sounds from
    // sample 24000 to 72000.
    ASSERT_NO_FATAL_FAILURE (startWithNote (57, 1.0, 2.0));
    std::vector<float> during, before;

    for (int block = 0; block < 300; ++block)
    {
        buffer.clear();
        juce::MidiBuffer midi;
        const auto blockStart = playHead.samplePosition;
        instance->processBlock (buffer, midi);
        playHead.advance (blockSize);

        for (int i = 0; i < blockSize; ++i)
        {
            const auto sample = buffer.getSample (0, i);
            ASSERT_TRUE (std::isfinite (sample));
            const auto position = blockStart + i;

            if (position < 20000)
                before.push_back (sample);
            else if (position >= 36000 && (int) during.size() < fftSize)
                during.push_back (sample);
        }
    }

    const auto peakOf = [] (const std::vector<float>& v)
    {
        float peak = 0.0f;
        for (auto s : v)
            peak = std::max (peak, std::abs (s));
        return peak;
    };

    EXPECT_LT (peakOf (before), 1.0e-4f) << "silence before the note";
    ASSERT_EQ ((int) during.size(), fftSize);
    ASSERT_GT (peakOf (during), 0.01f) << "the note sounds";

    // The strongest partial at or below the second harmonic is the fundamental.
    std::vector<float> spectrum (2 * fftSize, 0.0f);
    for (int i = 0; i < fftSize; ++i)
        spectrum[(size_t) i] =
            during[(size_t) i] * (0.5f - 0.5f * std::cos (juce::MathConstants<float>::twoPi * (float) i / fftSize));

    velmora::engine::Fft (fftOrder).performMagnitudes (spectrum.data());

    const auto binHz = sampleRate / fftSize;
    int strongest = 1;
    for (int bin = 1; bin < (int) (500.0 / binHz); ++bin)
        if (spectrum[(size_t) bin] > spectrum[(size_t) strongest])
            strongest = bin;

    EXPECT_NEAR (strongest * binHz, 220.0, 2.0 * binHz);
}

// The host moves the first slot (the built-in synth's cutoff by default) from 0 to 1 while a saw note plays
// through the synth's filter: the sound brightens.
TEST_F (PatternPlaybackHosting, TheFirstSlotOpensTheBuiltInSynthsFilterVst3)
{
    constexpr int fftOrder = 12;
    constexpr int fftSize = 1 << fftOrder;

    // MIDI 48 sounds from beat 0 for eight beats (four seconds at 120 BPM).
    ASSERT_NO_FATAL_FAILURE (startWithNote (48, 0.0, 8.0));
    auto* slot = instance->getParameters()[0];
    ASSERT_NE (slot, nullptr);
    EXPECT_EQ (slot->getName (64), "Cutoff");

    // A saw patch with its filter on, as a saved state gives it to the synth.
    juce::MemoryBlock saved;
    instance->getStateInformation (saved);
    auto inner = testsupport::unwrapPluginState (PluginFormatKind::vst3, saved);
    ASSERT_NE (inner, nullptr);
    const auto before = "wave " + inner->getStringAttribute ("bisWave") + ", kind "
                        + inner->getStringAttribute ("bisWtKind") + ", filter "
                        + inner->getStringAttribute ("bisFiltOn");
    inner->setAttribute ("bisWave", 1);
    inner->setAttribute ("bisWtKind", 0);
    inner->setAttribute ("bisFiltOn", 1);
    const auto edited = testsupport::rewrapPluginState (PluginFormatKind::vst3, saved, *inner);
    instance->setStateInformation (edited.getData(), (int) edited.getSize());
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);

    // Plays blocks and gives the centroid of the Hann-windowed spectrum of the last fftSize samples.
    std::vector<float> tail;
    const auto playAndMeasure = [&] (int blocks, float& peak)
    {
        for (int block = 0; block < blocks; ++block)
        {
            buffer.clear();
            juce::MidiBuffer midi;
            instance->processBlock (buffer, midi);
            playHead.advance (blockSize);
            tail.insert (tail.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);

            // The slot's value reaches the synth's settings through the message thread.
            if (block % 10 == 0)
                juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
        }

        std::vector<float> spectrum (2 * fftSize, 0.0f);
        peak = 0.0f;

        for (int i = 0; i < fftSize; ++i)
        {
            const auto s = tail[tail.size() - (size_t) fftSize + (size_t) i];
            peak = std::max (peak, std::abs (s));
            spectrum[(size_t) i] =
                s * (0.5f - 0.5f * std::cos (juce::MathConstants<float>::twoPi * (float) i / fftSize));
        }

        velmora::engine::Fft (fftOrder).performMagnitudes (spectrum.data());
        double weighted = 0.0, total = 0.0;

        for (int bin = 1; bin < fftSize / 2; ++bin)
        {
            weighted += spectrum[(size_t) bin] * bin * sampleRate / fftSize;
            total += spectrum[(size_t) bin];
        }

        return total > 0.0 ? weighted / total : 0.0;
    };

    float closedPeak = 0.0f, openPeak = 0.0f;
    // The slot starts where the synth's cutoff is: a move away from it first, so that 0 is a change the host sends.
    slot->setValueNotifyingHost (0.5f);
    playAndMeasure (20, closedPeak);
    slot->setValueNotifyingHost (0.0f);
    const auto closed = playAndMeasure (100, closedPeak);
    slot->setValueNotifyingHost (1.0f);
    const auto open = playAndMeasure (100, openPeak);

    juce::MemoryBlock after;
    instance->getStateInformation (after);
    const auto afterRoot = testsupport::unwrapPluginState (PluginFormatKind::vst3, after);
    ASSERT_NE (afterRoot, nullptr);
    const auto now = "wave " + afterRoot->getStringAttribute ("bisWave") + ", kind "
                     + afterRoot->getStringAttribute ("bisWtKind") + ", filter "
                     + afterRoot->getStringAttribute ("bisFiltOn") + ", cutoff "
                     + afterRoot->getStringAttribute ("bisFiltCut");
    ASSERT_GT (openPeak, 0.01f) << "the note sounds through the open filter";
    EXPECT_GT (open, closed * 1.5) << "closed " << closed << " Hz (peak " << closedPeak << "), open " << open
                                   << " Hz; saved " << before << "; now " << now;
    EXPECT_NEAR (slot->getValue(), 1.0f, 1.0e-3f);
}
