/*
 * Checks which notes of a piano roll go into an exported MIDI file, both when the export is called
 * directly and when the export tile is dragged. The tests put notes into a NoteSequence that an
 * editor works on, then set the selection and the exportMidiRange setting, which together with the
 * loop and the processor's values decide the notes taken. Written files are read back through the
 * MIDI importer, so the checks see what a receiver of the file would see. The settings are shared
 * by the whole application, so the fixture puts them back after a test.
 */
#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"

#include "engine/io/MidiImport.h"
#include "model/notes/sequence/NoteEdits.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/drags/CapturedDrags.h"
#include "ui/roll/drags/RollDragOutButton.h"
#include "ui/roll/panels/RollExportPanel.h"
#include "ui/roll/panels/RollMidiExport.h"
#include "ui/roll/playback/RollPlayback.h"

using namespace velmora::ui;

namespace
{
/** Restores the export settings a test changes. */
class RollMidiExportTest : public ::testing::Test
{
protected:
    // Runs after a failed ASSERT too, so a test that stops early does not leave its range or
    // format to the next one.
    void TearDown() override
    {
        auto& settings = getAppSettings();
        // With -1 no format is forced and exportMode() works it out itself, which the first test
        // relies on when it expects 3 before setting a format.
        settings.setInt ("exportMidiFormat", -1, false);
        settings.setInt ("exportMidiRange", 0, false);
    }

    /** The notes of an export's file (deleted afterwards). */
    static std::vector<NoteData> readBack (const juce::String& path)
    {
        // An empty path means no file was written. It becomes an empty list, so a failed export
        // shows up as a wrong note count in the caller.
        if (path.isEmpty())
            return {};

        const juce::File file (path);
        juce::MidiFile midi;
        const bool read = readMidiFileFrom (file, midi, true);
        // The file goes whether or not it could be read, and the import below works from the
        // MidiFile in memory. A path can therefore be read back once only.
        file.deleteFile();
        return read ? importMidiFile (midi).notes : std::vector<NoteData>();
    }

    // A fixture member, so it outlives the editor that a test builds on it as a local.
    NoteSequence store;
};
} // namespace

TEST_F (RollMidiExportTest, SelectionLoopAndPatternScopesOfTheRoll)
{
    // The notes are added after the editor is built, so the export has to pick up later edits of
    // the store.
    PianoRollEditor roll (store);
    const int a = NoteEdits::addNoteAt (store, 60, 5.0, 1.0);
    const int b = NoteEdits::addNoteAt (store, 62, 6.0, 1.0);
    NoteEdits::addNoteAt (store, 64, 10.0, 1.0);

    // Without a processor the mode is MPE and the file carries no name.
    EXPECT_EQ (roll.getPanels().getMidiExport().exportMode(), 3);
    EXPECT_TRUE (roll.getPanels().getMidiExport().makeExportOptions().trackName.isEmpty());

    roll.getSelection().setNoteIds ({ a, b });
    EXPECT_EQ (roll.getPanels().getMidiExport().countSelectedForExport(), 2);
    EXPECT_TRUE (roll.getPanels().getMidiExport().isExportRangeAvailable (MidiExportScope::selection));

    // The file starts at the earliest selected note: beats 5 and 6 are written as 0 and 1. The
    // note at beat 10 is not selected and stays out.
    const auto selected = readBack (roll.getPanels().getMidiExport().writeExportMidi (MidiExportRequest::selection));
    ASSERT_EQ (selected.size(), 2u);
    EXPECT_DOUBLE_EQ (selected[0].start, 0.0);
    EXPECT_DOUBLE_EQ (selected[1].start, 1.0);

    // Loop 8 to 16: the note at beat 10 is written at beat 2.
    getAppSettings().setInt ("exportMidiRange", 1, false);
    roll.getPlayback().setLoop (true, 8.0, 16.0);
    ASSERT_TRUE (roll.getPanels().getMidiExport().isExportRangeAvailable (MidiExportScope::loop));
    const auto looped = readBack (roll.getPanels().getMidiExport().writeExportMidi (MidiExportRequest::followScope));
    // The loop scope ignores the selection, which still holds a and b: their beats 5 and 6 lie
    // before the loop. Starts are counted from the loop start, so 10 - 8 gives 2.
    ASSERT_EQ (looped.size(), 1u);
    EXPECT_DOUBLE_EQ (looped[0].start, 2.0);

    // A drag with nothing selected and the selection scope exports the whole pattern.
    getAppSettings().setInt ("exportMidiRange", 2, false);
    // Notes a and b are still selected here; it is the noSelection request that makes the export
    // take all three notes although the range setting is 2, the selection.
    EXPECT_EQ (readBack (roll.getPanels().getMidiExport().writeExportMidi (MidiExportRequest::noSelection)).size(), 3u);

    // A format of 0 or more is taken as it is, in place of the 3 worked out above.
    getAppSettings().setInt ("exportMidiFormat", 0, false);
    EXPECT_EQ (roll.getPanels().getMidiExport().exportMode(), 0);
}

//==============================================================================
namespace
{
// Builds a left-button event for a gesture that began at down and is now at pos. The last
// argument, JUCE's flag for a mouse that was dragged, is true as soon as the two differ.
juce::MouseEvent tileEvent (juce::Component& c, juce::Point<float> down, juce::Point<float> pos)
{
    // A fixed time, used for both the press and the event, keeps the gesture independent of how
    // fast the test runs.
    const juce::Time now (1'700'000'000'000);
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), pos,
                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, now, down, now, 1, down != pos);
}
} // namespace

TEST_F (RollMidiExportTest, TheDragTileCarriesThePatternOutOnlyAfterAMoveOfMoreThanFourPixels)
{
    PianoRollEditor roll (store);
    roll.setSize (1046, 588);
    juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
    juce::Graphics g (image);
    // The overlay is painted into a scratch image before the tile's bounds are read for the press
    // point.
    paintRollLayer (roll, "drawImageOverlayPanel", g);
    const auto tile = roll.getPainters().getDragOutButton().getBounds().getCentre();
    // Collects the files that drags carry out, so the test can count them and read them back.
    CapturedDrags drags;

    auto pressMoveRelease = [&] (float dx)
    {
        const auto to = tile.translated (dx, 0.0f);
        testsupport::treeMouseDown (roll, tileEvent (roll, tile, tile));
        testsupport::treeMouseDrag (roll, tileEvent (roll, tile, to));
        // The release is reported at the press point with no movement, so the distance dx appears
        // in the drag event alone.
        testsupport::treeMouseUp (roll, tileEvent (roll, tile, tile));
    };

    // Only ghosted notes: nothing to export, and a drag starts nothing
    const int ghost = NoteEdits::addNoteAt (store, 60, 0.0, 1.0);
    NoteEdits::setNoteGhosted (store, ghost, true);
    roll.getWorkingCopy().syncNotesFromStore();
    EXPECT_FALSE (roll.getPanels().getMidiExport().hasExportableContent());
    EXPECT_EQ (roll.getPanels().getMidiExport().dragTileText(),
               "DRAG MIDI  |  Nothing to export yet  |  Click: export options");
    pressMoveRelease (10.0f);
    EXPECT_TRUE (drags.dragged.isEmpty());

    // The song scope counts while the processor plays the song
    getAppSettings().setInt ("exportMidiRange", 3, false);
    bool songMode = true;
    // The callback reads songMode by reference, so clearing the flag below changes the next answer
    // without setting a new callback. The pattern still holds only a ghost, so a true answer can
    // come from the song alone.
    roll.getPanels().getMidiExport().setProcessorValues (
        [&]
        {
            MidiExportProcessorValues v;
            v.songMode = songMode;
            return v;
        });
    EXPECT_TRUE (roll.getPanels().getMidiExport().hasExportableContent());
    songMode = false;
    EXPECT_FALSE (roll.getPanels().getMidiExport().hasExportableContent());
    // Back to range 0, so the notes added next are judged as the pattern and not as the song.
    getAppSettings().setInt ("exportMidiRange", 0, false);

    const int a = NoteEdits::addNoteAt (store, 62, 4.0, 1.0);
    NoteEdits::addNoteAt (store, 64, 5.0, 1.0);
    roll.getWorkingCopy().syncNotesFromStore();
    ASSERT_TRUE (roll.getPanels().getMidiExport().hasExportableContent());
    EXPECT_TRUE (
        roll.getPanels().getMidiExport().dragTileText().startsWith ("Drag into your DAW: the whole scrivet, MPE "));

    // A move of 3 pixels is a click on the tile; one of 5 starts one drag of a written MIDI file
    pressMoveRelease (3.0f);
    EXPECT_TRUE (drags.dragged.isEmpty());
    EXPECT_TRUE (roll.getPanels().getExportPanel().exportPanelOpen()) << "a click on the tile opens the export panel";
    EXPECT_EQ (roll.getPanels().getExportPanel().exportPage(), ExportPage::midi);
    // Closed again so that the next gesture starts from the same state as the first.
    roll.getPanels().getExportPanel().close();
    pressMoveRelease (5.0f);
    ASSERT_EQ (drags.dragged.size(), 1);
    EXPECT_TRUE (drags.dragged[0].endsWithIgnoreCase (".mid"));
    EXPECT_EQ (readBack (drags.dragged[0]).size(), 2u) << "the whole pattern but its ghost";

    // One selected note with another scope (the loop, unset here) is carried with the whole pattern; with the
    // selection as the scope it goes alone, and two selected notes always go alone
    const juce::String tail = juce::String::fromUTF8 (", MPE \xc2\xb1")
                              + juce::String (getAppSettings().getInt ("exportBendRange"))
                              + "  |  Click: export options";
    // The pattern now has three notes that can be exported, at beats 4, 5 and 9, beside the ghost
    // at beat 0.
    const int c = NoteEdits::addNoteAt (store, 65, 9.0, 1.0);
    roll.getWorkingCopy().syncNotesFromStore();

    struct Case
    {
        std::set<int> selected;
        // The exportMidiRange setting: 0 the pattern, 1 the loop, 2 the selection, 3 the song.
        int range;
        const char* scope;
        size_t exported;
    };

    const Case cases[] = {
        { { a }, 1, "the whole scrivet", 3 },
        { { a }, 0, "the whole scrivet", 3 },
        { { a }, 2, "1 selected note", 1 },
        { { a, c }, 0, "2 selected notes", 2 },
    };

    for (const auto& k : cases)
    {
        getAppSettings().setInt ("exportMidiRange", k.range, false);
        roll.getSelection().setNoteIds (k.selected);
        // The text is compared whole, with the bend range taken from the settings, so the tile
        // must name the same scope that the drag then exports.
        EXPECT_EQ (roll.getPanels().getMidiExport().dragTileText(),
                   "Drag into your DAW: " + juce::String (k.scope) + tail);
        // The count before the gesture is also the index of the file that the gesture adds.
        const int before = drags.dragged.size();
        pressMoveRelease (8.0f);
        ASSERT_EQ (drags.dragged.size(), before + 1);
        const auto written = readBack (drags.dragged[before]);
        EXPECT_EQ (written.size(), k.exported) << k.scope << ", range " << k.range;
        // Exports of the selection are moved to beat 0: with a and c selected, beats 4 and 9 start
        // the file at 0. The whole pattern is left out of this check.
        if (k.exported < 3 && ! written.empty())
            EXPECT_DOUBLE_EQ (written.front().start, 0.0) << "the earliest selected note starts the file";
    }
}

TEST_F (RollMidiExportTest, ADragTakesTwoOrMoreSelectedNotesAndOneOnlyWithTheSelectionAsItsRange)
{
    PianoRollEditor roll (store);
    const int a = NoteEdits::addNoteAt (store, 60, 0.0, 1.0);
    const int b = NoteEdits::addNoteAt (store, 62, 1.0, 1.0);
    const int ghost = NoteEdits::addNoteAt (store, 64, 2.0, 1.0);
    // The table below depends on this note being a ghost, so the test stops here if it could not
    // be made one.
    ASSERT_TRUE (NoteEdits::setNoteGhosted (store, ghost, true));
    roll.getWorkingCopy().syncNotesFromStore();

    struct Case
    {
        std::set<int> selected;
        int range;
        // Notes the drag takes from the selection; 0 means the selection does not decide what is
        // dragged.
        int dragged;
    };

    // Ghosts and unknown ids are dropped before the count is judged. With a and the ghost selected
    // one note is left, which gives 0 at range 0 but 1 at range 2; id 999 beside a and b still
    // gives 2.
    const Case cases[] = {
        { {}, 2, 0 },           { { a }, 0, 0 },           { { a }, 1, 0 },     { { a }, 2, 1 },
        { { a }, 3, 0 },        { { a, b }, 0, 2 },        { { a, b }, 2, 2 },  { { a, ghost }, 0, 0 },
        { { a, ghost }, 2, 1 }, { { a, b, ghost }, 0, 2 }, { { ghost }, 2, 0 }, { { a, b, 999 }, 0, 2 },
    };

    for (const auto& c : cases)
    {
        roll.getSelection().setNoteIds (c.selected);
        getAppSettings().setInt ("exportMidiRange", c.range, false);
        EXPECT_EQ (roll.getPanels().getMidiExport().countDraggedNotes(), c.dragged)
            << c.selected.size() << " selected, range " << c.range;
    }
}
