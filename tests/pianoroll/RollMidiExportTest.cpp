#include "PianoRollTestSupport.h"

#include "io/MidiImport.h"

namespace
{
/** Restores the export settings a test changes. */
class RollMidiExportTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        auto& settings = getAppSettings();
        settings.setInt ("exportMidiFormat", -1, false);
        settings.setInt ("exportMidiRange", 0, false);
    }

    /** The notes of an export's file (deleted afterwards). */
    static std::vector<NoteData> readBack (const juce::String& path)
    {
        if (path.isEmpty())
            return {};

        const juce::File file (path);
        juce::MidiFile midi;
        const bool read = readMidiFileFrom (file, midi, true);
        file.deleteFile();
        return read ? importMidiFile (midi).notes : std::vector<NoteData>();
    }

    NoteSequence store;
};
} // namespace

TEST_F (RollMidiExportTest, SelectionLoopAndPatternScopesOfTheRoll)
{
    PianoRollEditor roll (store);
    const int a = store.addNoteAt (60, 5.0, 1.0);
    const int b = store.addNoteAt (62, 6.0, 1.0);
    store.addNoteAt (64, 10.0, 1.0);

    // Without a processor the mode is MPE and the file carries no name.
    EXPECT_EQ (roll.exportMode(), 3);
    EXPECT_TRUE (roll.makeExportOptions().trackName.isEmpty());

    roll.getSelection().setNoteIds ({ a, b });
    EXPECT_EQ (roll.countSelectedForExport(), 2);
    EXPECT_TRUE (roll.isExportRangeAvailable (MidiExportScope::selection));

    const auto selected = readBack (roll.writeExportMidi (MidiExportRequest::selection));
    ASSERT_EQ (selected.size(), 2u);
    EXPECT_DOUBLE_EQ (selected[0].start, 0.0);
    EXPECT_DOUBLE_EQ (selected[1].start, 1.0);

    // Loop 8 to 16: the note at beat 10 is written at beat 2.
    getAppSettings().setInt ("exportMidiRange", 1, false);
    roll.setLoopRange (true, 8.0, 16.0);
    ASSERT_TRUE (roll.isExportRangeAvailable (MidiExportScope::loop));
    const auto looped = readBack (roll.writeExportMidi (MidiExportRequest::followScope));
    ASSERT_EQ (looped.size(), 1u);
    EXPECT_DOUBLE_EQ (looped[0].start, 2.0);

    // A drag with nothing selected and the selection scope exports the whole pattern.
    getAppSettings().setInt ("exportMidiRange", 2, false);
    EXPECT_EQ (readBack (roll.writeExportMidi (MidiExportRequest::noSelection)).size(), 3u);

    getAppSettings().setInt ("exportMidiFormat", 0, false);
    EXPECT_EQ (roll.exportMode(), 0);
}
