/*
 * Checks that a note put into the VST3's saved state comes out as MIDI at the right place on the
 * host's timeline. The note goes in before playback is prepared; then blocks are run one after
 * another while the play head moves on by one block each time. Event offsets within a block are
 * turned into timeline samples and compared with the note's start and end.
 */
#include <gtest/gtest.h>

#include "HostedPluginFixture.h"

#include "model/NoteData.h"
#include "model/NotesXml.h"

using testsupport::PluginFormatKind;

namespace
{
/** Gives a loaded Velmora instance one note in its main pattern through its saved state. */
void loadPatternNote (juce::AudioPluginInstance& instance, int pitch, double start, double length)
{
    juce::MemoryBlock saved;
    instance.getStateInformation (saved);
    auto inner = testsupport::unwrapPluginState (PluginFormatKind::vst3, saved);
    // This assertion leaves only the helper, which must return void for it to compile.
    ASSERT_NE (inner, nullptr);

    NoteData note;
    note.id = 1;
    note.pitch = pitch;
    note.start = start;
    note.length = length;
    note.velocity = 100;

    // The old list is removed and deleted first, so the state holds one Notes element with just
    // this note.
    if (auto* old = inner->getChildByName ("Notes"))
        inner->removeChildElement (old, true);

    auto* notes = inner->createNewChildElement ("Notes");
    // The parent element takes ownership, hence the release.
    notes->addChildElement (noteToXml (note).release());

    const auto edited = testsupport::rewrapPluginState (PluginFormatKind::vst3, saved, *inner);
    instance.setStateInformation (edited.getData(), (int) edited.getSize());
}
} // namespace

TEST (PatternPlaybackHosting, PatternNoteComesOutAsMidiWithAMovingPlayHeadVst3)
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 256;

    juce::String error;
    auto instance =
        testsupport::loadBuiltPlugin (PluginFormatKind::vst3, "Velmora", "Velmora", sampleRate, blockSize, error);
    ASSERT_NE (instance, nullptr) << error;

    loadPatternNote (*instance, 64, 1.0, 1.0);

    testsupport::MovingPlayHead playHead;
    playHead.sampleRate = sampleRate;
    playHead.bpm = 120.0;
    instance->setPlayHead (&playHead);
    instance->prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> buffer (juce::jmax (2, instance->getTotalNumOutputChannels()), blockSize);

    // At 120 BPM a beat is 24000 samples: the note plays from sample 24000 to 48000 of the timeline.
    juce::int64 noteOnAt = -1, noteOffAt = -1;
    int noteOnChannel = 0;

    // 250 blocks of 256 samples reach sample 64000, well past the note's end at 48000.
    for (int block = 0; block < 250; ++block)
    {
        buffer.clear();
        juce::MidiBuffer midi;
        // Taken before the play head advances, since event offsets count from the start of this
        // block. Sample 24000, for example, is offset 192 in block 93, which starts at 23808.
        const auto blockStart = playHead.samplePosition;
        instance->processBlock (buffer, midi);
        playHead.advance (blockSize);

        for (const auto meta : midi)
        {
            const auto m = meta.getMessage();

            // Only the first note-on is kept, and a note-off counts only after it.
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

    instance->releaseResources();
    // The play head is destroyed before the instance, being declared later, so the instance must
    // let go of it here.
    instance->setPlayHead (nullptr);

    ASSERT_GE (noteOnAt, 0) << "no note-on for the pattern note";
    EXPECT_NEAR ((double) noteOnAt, 24000.0, 2.0);
    EXPECT_GE (noteOnChannel, 2); // MPE: a member channel
    EXPECT_LE (noteOnChannel, 15);
    ASSERT_GE (noteOffAt, 0) << "no note-off for the pattern note";
    EXPECT_NEAR ((double) noteOffAt, 48000.0, 2.0);
}
