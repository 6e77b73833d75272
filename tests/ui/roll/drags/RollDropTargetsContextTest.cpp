/*
 * Drops files on the roll's drop targets without a window: each test calls the drag-interest check
 * or the drop itself and then reads the outcome from the note store, the working copy, the undo
 * depth and the repaint count. The fixture sets a one-beat grid and supplies the MIDI files,
 * written to a folder that lasts as long as one test. Whether the Design modal counts as open is a
 * plain flag that the tests flip between calls.
 */
#include "support/RollContextFixture.h"
#include "ui/roll/drags/RollDropTargets.h"
#include "ui/roll/paint/RollPlayheadPicture.h"
#include "ui/roll/scan/RollScan.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace velmora::test
{
namespace
{
class RollDropTargetsContextTest : public RollContextFixture
{
protected:
    void SetUp() override
    {
        // The base goes first, since the snapping set below belongs to it.
        RollContextFixture::SetUp();
        snapping.setGridDivision (1, false, false);
        snapping.setTimeSnapEnabled (true);
        folder.createDirectory();
        // The query reads the flag when it is called, so a test can change the answer after SetUp.
        drops.setDesignModalQuery ([this] { return designOpen; });
    }

    void TearDown() override { folder.deleteRecursively(); }

    /** A MIDI file of notes (pitch, start beat, length in beats) on channel 1. */
    juce::String midiFile (std::initializer_list<std::tuple<int, double, double>> notes) const
    {
        juce::MidiMessageSequence track;

        for (auto [pitch, start, length] : notes)
        {
            // Ticks are beats times 960, matching the header written below: beat 4.0 becomes tick
            // 3840.
            track.addEvent (juce::MidiMessage::noteOn (1, pitch, (juce::uint8) 100), start * 960.0);
            track.addEvent (juce::MidiMessage::noteOff (1, pitch), (start + length) * 960.0);
        }

        track.updateMatchedPairs();
        juce::MidiFile midi;
        midi.setTicksPerQuarterNote (960);
        midi.addTrack (track);
        const auto f = folder.getChildFile ("take.mid");
        // FileOutputStream appends to a file that exists and the name is fixed, so call this once
        // per test. The stream closes on return, before the caller opens the path.
        juce::FileOutputStream out (f);
        midi.writeTo (out);
        return f.getFullPathName();
    }

    juce::File folder { juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getChildFile ("velmora-drop-targets-" + juce::Uuid().toString()) };
    // No playhead picture and no scan layers; the Design modal's flag is the test's
    RollPlayheadPicture playheadPicture;
    RollScan scan { context };
    bool designOpen = false;
    // Declared last because it takes references to the members above, which must be built before
    // it and outlive it.
    RollDropTargets drops { context, playheadPicture, scan };
};
} // namespace

TEST_F (RollDropTargetsContextTest, ADroppedMidiFileLandsOnTheSnappedBeatInOneUndoStep)
{
    const auto path = midiFile ({ { 60, 4.0, 1.0 }, { 64, 5.0, 1.0 } });
    ASSERT_TRUE (drops.isInterestedInFileDrag ({ path }));

    const int undoBefore = store.undoDepth();
    const int repaintsBefore = services.repaints;
    // The grid snaps 2.3 to beat 2, so the whole take moves by -2: the notes at 4 and 5 land on 2
    // and 3.
    drops.filesDropped ({ path }, (int) xOf (2.3), 300);

    auto notes = store.copyNotes();
    // Sorted by start so that the checks by index do not rest on the store's order.
    std::sort (notes.begin(), notes.end(), [] (auto& a, auto& b) { return a.start < b.start; });
    ASSERT_EQ (notes.size(), 2u);
    EXPECT_DOUBLE_EQ (notes[0].start, 2.0) << "the earliest note lands on the beat snapped at the drop point";
    EXPECT_DOUBLE_EQ (notes[1].start, 3.0);
    EXPECT_EQ ((notes[1].pitch - notes[0].pitch), 4) << "whole octaves only: intervals are kept";
    EXPECT_EQ ((notes[0].pitch - 60) % 12, 0);
    EXPECT_EQ (store.undoDepth(), undoBefore + 1);
    EXPECT_EQ (document.notes.size(), 2u) << "the working copy follows the store";
    EXPECT_GT (services.repaints, repaintsBefore);

    store.undo();
    EXPECT_TRUE (store.copyNotes().empty());
}

TEST_F (RollDropTargetsContextTest, ScrivetFilesGoToTheirHandlerAndSvgCountsOnlyWithTheDesignModal)
{
    juce::StringArray opened;
    drops.setScrivetFileHandler ([&] (const juce::File& f) { opened.add ("scrivet " + f.getFileName()); });
    drops.setNotesFileHandler ([&] (const juce::File& f) { opened.add ("notes " + f.getFileName()); });

    drops.filesDropped ({ "/songs/Song.vl" }, 100, 100);
    drops.filesDropped ({ "/songs/Take.vlnotes" }, 100, 100);
    EXPECT_EQ (opened.joinIntoString (", "), "scrivet Song.vl, notes Take.vlnotes");
    EXPECT_TRUE (store.copyNotes().empty());

    // The same path is asked about twice with just the flag changed in between, so the flag alone
    // decides.
    EXPECT_FALSE (drops.isInterestedInFileDrag ({ "/a/head.svg" }));
    designOpen = true;
    EXPECT_TRUE (drops.isInterestedInFileDrag ({ "/a/head.svg" }));
}

} // namespace velmora::test
