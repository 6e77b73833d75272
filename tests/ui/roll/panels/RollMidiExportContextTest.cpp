#include "engine/io/MidiImport.h"
#include "engine/settings/AppSettings.h"
#include "model/notes/sequence/NoteEdits.h"
#include "support/RollContextFixture.h"
#include "ui/roll/panels/RollMidiExport.h"

#include <gtest/gtest.h>

#include <vector>

namespace velmora::test
{
namespace
{
class RollMidiExportContextTest : public RollContextFixture
{
protected:
    void TearDown() override
    {
        auto& settings = getAppSettings();
        settings.setInt ("exportMidiFormat", -1, false);
        settings.setInt ("exportMidiRange", 0, false);
    }

    /** The starts of the notes of an export's file (deleted afterwards). */
    static std::vector<double> writtenStarts (const juce::String& path)
    {
        std::vector<double> starts;

        if (path.isEmpty())
            return starts;

        const juce::File file (path);
        juce::MidiFile midi;
        const bool read = readMidiFileFrom (file, midi, true);
        file.deleteFile();

        if (read)
            for (const auto& n : importMidiFile (midi).notes)
                starts.push_back (n.start);

        return starts;
    }

    RollMidiExport midiExport { context };
};
} // namespace

TEST_F (RollMidiExportContextTest, ScopesReadTheSelectionTheLoopAndTheSongThroughTheContext)
{
    const int a = NoteEdits::addNoteAt (store, 60, 5.0, 1.0);
    const int b = NoteEdits::addNoteAt (store, 62, 6.0, 1.0);
    NoteEdits::addNoteAt (store, 64, 10.0, 1.0);
    document.syncNotesFromStore();

    // Without a processor the mode follows MPE, and with no selection the selection scope has nothing
    EXPECT_EQ (midiExport.exportMode(), 3);
    EXPECT_FALSE (midiExport.isExportRangeAvailable (MidiExportScope::selection));
    EXPECT_EQ (midiExport.countDraggedNotes(), 0);

    // The selection and its range (beats 5 to 7 of the selected notes) come from the context's selection
    selection.setNoteIds ({ a, b });
    double rangeStart = 0.0, rangeEnd = 0.0;
    ASSERT_TRUE (context.getSelectionBeatRange (rangeStart, rangeEnd));
    EXPECT_DOUBLE_EQ (rangeStart, 5.0);
    EXPECT_DOUBLE_EQ (rangeEnd, 7.0);
    EXPECT_TRUE (midiExport.isExportRangeAvailable (MidiExportScope::selection));
    EXPECT_EQ (midiExport.countSelectedForExport(), 2);
    EXPECT_EQ (midiExport.countDraggedNotes(), 2);
    EXPECT_EQ (writtenStarts (midiExport.writeExportMidi (MidiExportRequest::selection)),
               (std::vector<double> { 0.0, 1.0 }));

    // The loop comes from the context's playback: the note at beat 10 is written at beat 2
    getAppSettings().setInt ("exportMidiRange", 1, false);
    playback.setLoop (true, 8.0, 16.0);
    ASSERT_TRUE (midiExport.isExportRangeAvailable (MidiExportScope::loop));
    EXPECT_EQ (writtenStarts (midiExport.writeExportMidi (MidiExportRequest::followScope)),
               (std::vector<double> { 2.0 }));

    // The song scope writes the song's notes once the processor plays the song
    getAppSettings().setInt ("exportMidiRange", 3, false);
    EXPECT_FALSE (midiExport.isExportRangeAvailable (MidiExportScope::song));
    midiExport.setProcessorValues (
        []
        {
            MidiExportProcessorValues v;
            v.songMode = true;
            return v;
        });
    midiExport.setSongNotes (
        []
        {
            NoteData n;
            n.pitch = 67;
            n.start = 3.0;
            n.length = 1.0;
            return std::vector<NoteData> { n };
        });
    ASSERT_TRUE (midiExport.hasProcessorValues());
    EXPECT_TRUE (midiExport.isExportRangeAvailable (MidiExportScope::song));
    EXPECT_EQ (writtenStarts (midiExport.writeExportMidi (MidiExportRequest::followScope)),
               (std::vector<double> { 3.0 }));
}

} // namespace velmora::test
