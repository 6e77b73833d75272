// A solo or an unsolo during playback changes what sounds at once: the note engine looks again at the notes under the
// playhead, so a note that an unsolo lets through sounds from that moment, not from its next start. The test plays
// the main pattern through the processor, presses the roll's Solo and Unsolo commands, and reads the MIDI out.
#include "model/notes/sequence/NoteEdits.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "support/ProcessorTestSupport.h"
#include "ui/editor/shell/EditorTestSupport.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/PianoRollEditorCommands.h"
#include "ui/roll/canvas/RollHeartbeat.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/playback/RollNoteSolo.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
struct NoteSoloPlaybackTest : editortest::EditorFixture
{
    static constexpr int blockSize = 256;

    void SetUp() override
    {
        EditorFixture::SetUp();
        processor.setPlayHead (&head);
        processor.prepareToPlay (48000.0, blockSize);
        midi.ensureSize (16 * 1024);
    }

    void TearDown() override
    {
        processor.releaseResources();
        processor.setPlayHead (nullptr);
        EditorFixture::TearDown();
    }

    /** Plays the next blocks; returns the note-ons and note-offs they sent. */
    std::vector<std::string> playBlocks (int count)
    {
        std::vector<std::string> sent;
        head.playing = true;

        for (int b = 0; b < count; ++b)
        {
            midi.clear();
            audio.clear();
            processor.processBlock (audio, midi);
            const auto notes = proctest::notesOf (midi);
            sent.insert (sent.end(), notes.begin(), notes.end());
            head.ppq += head.bpm / 60.0 * blockSize / 48000.0;
        }

        return sent;
    }

    /** Whether the note was left sounding by the messages (its last one a note-on), or, with none, as it was. */
    static bool leftSounding (const std::vector<std::string>& sent, int note, bool before)
    {
        const auto on = "on " + std::to_string (note), off = "off " + std::to_string (note);
        const auto endsWith = [] (const std::string& s, const std::string& end)
        { return s.size() >= end.size() && s.compare (s.size() - end.size(), end.size(), end) == 0; };

        for (const auto& s : sent)
            if (endsWith (s, on))
                before = true;
            else if (endsWith (s, off))
                before = false;

        return before;
    }

    RollNoteSolo& solo() { return editor->getPianoRoll().getCommands().getNoteSolo(); }

    proctest::FakePlayHead head;
    juce::AudioBuffer<float> audio { 2, blockSize };
    juce::MidiBuffer midi;
};
} // namespace

TEST_F (NoteSoloPlaybackTest, ANoteAnUnsoloLetsThroughSoundsAtOnce)
{
    auto& store = processor.getDocument().getMainSequence();
    const auto lead = NoteEdits::addNoteAt (store, 60, 0.0, 8.0);
    const auto other = NoteEdits::addNoteAt (store, 64, 0.0, 8.0);
    editor->getPianoRoll().getWorkingCopy().syncNotesFromStore();

    solo().toggleNoteSolo (lead);
    const auto soloed = playBlocks (94); // to beat 1
    EXPECT_TRUE (leftSounding (soloed, 60, false));
    EXPECT_FALSE (leftSounding (soloed, 64, false));

    // The unsolo in the middle of both notes: the muted one sounds within the next block, the soloed one goes on
    solo().toggleNoteSolo (lead);
    const auto unsoloed = playBlocks (2);
    EXPECT_TRUE (leftSounding (unsoloed, 64, false));
    EXPECT_TRUE (leftSounding (unsoloed, 60, true));

    // The roll's next tick hands the engine the count again: nothing that sounds is struck again
    editor->getPianoRoll().getHeartbeat().tick();
    EXPECT_TRUE (playBlocks (2).empty());

    // Soloing the other note mutes the first at once
    solo().toggleNoteSolo (other);
    const auto resoloed = playBlocks (2);
    EXPECT_FALSE (leftSounding (resoloed, 60, true));
    EXPECT_TRUE (leftSounding (resoloed, 64, true));
}
