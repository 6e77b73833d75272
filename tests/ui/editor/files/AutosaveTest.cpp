/*
 * Drives the editor's autosave by hand through a settable clock and checks when it writes, what it
 * names its files, where they go and which older ones are deleted. Tests edit the main sequence,
 * call the tick once to start the clock, then tick at chosen minutes and read the results from the
 * folder, the status messages and the last stored version. No test waits for real time. The
 * interval left at its default behaves as two minutes here, so the ticks at 1.9 and 2.0 sit on
 * either side of it.
 */
#include "model/notes/sequence/NoteEdits.h"
#include "processor/plugin/state/ScrivetState.h"
#include "processor/plugin/state/VelmoraDocument.h"
#include "ui/editor/files/ScrivetAutosave.h"
#include "ui/editor/files/ScrivetFileCommands.h"
#include "ui/editor/shell/EditorTestSupport.h"

using namespace velmora::ui;

using namespace editortest;

namespace
{
// In milliseconds, the unit of the clock that the ticks run on.
constexpr juce::int64 minute = 60000;

struct Autosaves : EditorFixture
{
    juce::File autosaveFolder() const { return getAutosaveFolder(); }

    // Looks in the given folder only, not below it; a folder that does not exist yet gives an
    // empty array, so a count of 0 also holds before the first autosave.
    juce::Array<juce::File> autosaves (const juce::File& folder) const
    {
        return folder.findChildFiles (juce::File::findFiles, false, "*-autosave-*.vl");
    }

    /** Ticks at `minutes` after the first tick. */
    void tickAt (double minutes, juce::int64 start)
    {
        // The offset counts from `start`, not from the previous tick: tickAt (2.0) followed by
        // tickAt (4.0) moves the clock by two minutes, not four. The clock must be set before the
        // tick runs.
        now = start + (juce::int64) (minutes * (double) minute);
        editor->getAutosave().autosaveTick();
    }
};
} // namespace

TEST_F (Autosaves, RunAFullIntervalAfterOpeningAndOnlyAfterEdits)
{
    NoteEdits::addNoteAt (processor.getDocument().getMainSequence(), 60, 0.0, 1.0);
    const auto start = now;
    editor->getAutosave().autosaveTick(); // the first tick only starts the clock

    tickAt (1.9, start);
    EXPECT_EQ (autosaves (autosaveFolder()).size(), 0);

    tickAt (2.0, start);
    ASSERT_EQ (autosaves (autosaveFolder()).size(), 1);
    ASSERT_EQ (statuses.size(), 1);
    EXPECT_TRUE (statuses[0].startsWith ("Autosaved "));
    // The autosave counts as storing this version, which is why the tick at 4.0 finds nothing new
    // to write.
    EXPECT_EQ (editor->getFiles().getLastStoredVersion(), processor.getDocument().getMainSequence().getVersion());

    // Nothing changed: the next interval passes without a file.
    tickAt (4.0, start);
    EXPECT_EQ (statuses.size(), 1);

    NoteEdits::addNoteAt (processor.getDocument().getMainSequence(), 62, 1.0, 1.0);
    // The check at 4.0 wrote nothing but still restarted the interval, so the edit is saved at 6.0
    // and not at 5.0, though three minutes have passed since the last file.
    tickAt (5.0, start);
    EXPECT_EQ (statuses.size(), 1); // the interval counts from the last check
    tickAt (6.0, start);
    EXPECT_EQ (statuses.size(), 2);
    EXPECT_TRUE (alerts.isEmpty());
}

TEST_F (Autosaves, WaitForAHeldMouseButtonForOneMinuteAtMost)
{
    NoteEdits::addNoteAt (processor.getDocument().getMainSequence(), 60, 0.0, 1.0);
    const auto start = now;
    editor->getAutosave().autosaveTick();
    // Stays true to the end of the test: the save at 3.0 happens with the button still held, once
    // the save due at 2.0 has been put off for a whole minute.
    mouseDown = true;

    tickAt (2.0, start);
    tickAt (2.99, start);
    EXPECT_EQ (statuses.size(), 0);

    tickAt (3.0, start);
    EXPECT_EQ (statuses.size(), 1);
}

TEST_F (Autosaves, SkipEmptyScrivetsAndDisabledSettings)
{
    const auto start = now;
    editor->getAutosave().autosaveTick();
    NoteEdits::addNoteAt (processor.getDocument().getMainSequence(), 60, 0.0, 1.0);
    // Adding and clearing leaves a changed sequence with no notes, so it is the emptiness that
    // stops this save, not a lack of edits.
    NoteEdits::clearNotes (processor.getDocument().getMainSequence()); // edited, but empty
    tickAt (2.0, start);
    EXPECT_EQ (statuses.size(), 0);

    getAppSettings().setBool ("autosaveEnabled", false);
    NoteEdits::addNoteAt (processor.getDocument().getMainSequence(), 60, 0.0, 1.0);
    // Ten minutes is well past the interval and there is a note to save, so only the setting can
    // hold it back. The folder check below shows that skipped ticks do not even create the folder.
    tickAt (10.0, start);
    EXPECT_EQ (statuses.size(), 0);
    EXPECT_FALSE (autosaveFolder().exists());
}

TEST_F (Autosaves, NamesComeFromTheDocumentOrTheInstance)
{
    // A document's name wins over the instance name, and only without a document is the token
    // added. A stamp at the end of the document's name is cut, so reopening an autosave does not
    // stack a second stamp; "-autosave-" followed by other text stays.
    const struct
    {
        const char* document;
        const char* instance;
        juce::String expectedBase;
    } cases[] = {
        { "", "", "Untitled-" + editor->getAutosave().getAutosaveToken() },
        { "", "Lead: Line",
          juce::File::createLegalFileName ("Lead: Line-" + editor->getAutosave().getAutosaveToken()) },
        { "Groove.vl", "ignored", "Groove" },
        { "Groove-autosave-20250101-093000.vl", "", "Groove" },
        { "My-autosave-notes.vl", "", "My-autosave-notes" },
    };

    for (const auto& c : cases)
    {
        // An empty name becomes an empty File, which stands for a Scrivet that has no file yet.
        processor.getScrivetState().setScrivetFile (
            juce::String (c.document).isEmpty() ? juce::File() : documents.getChildFile (c.document));
        processor.getScrivetState().setInstanceName (c.instance);
        EXPECT_EQ (editor->getAutosave().getAutosaveBaseName(), c.expectedBase) << c.document << " / " << c.instance;
    }

    // The token is lower-case hex of at most four digits without leading zeros; "0" alone is
    // allowed.
    const auto token = editor->getAutosave().getAutosaveToken();
    EXPECT_TRUE (token.isNotEmpty());
    EXPECT_TRUE (token.containsOnly ("0123456789abcdef"));
    EXPECT_TRUE (token == "0" || ! token.startsWith ("0"));
    EXPECT_LE (token.getHexValue32(), 0xffff);
}

TEST_F (Autosaves, StampsAreCutOnlyWhenTheyAreWholeStamps)
{
    // A whole stamp has eight digits, a dash and six digits. "2025010-0930000" has the same length
    // but splits seven and seven, so it stays. Stacked stamps are all cut, and a name that is
    // nothing but a stamp is kept, since cutting it would leave no name.
    const struct
    {
        const char* base;
        const char* expected;
    } cases[] = {
        { "Groove-autosave-20250101-093000", "Groove" },
        { "Groove-autosave-20250101-093000-autosave-20250102-101010", "Groove" },
        { "Groove-autosave-2025010-0930000", "Groove-autosave-2025010-0930000" },
        { "-autosave-20250101-093000", "-autosave-20250101-093000" },
        { "A-autosave-x-autosave-20250101-093000", "A-autosave-x" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (ScrivetAutosave::stripAutosaveStamp (c.base), c.expected) << c.base;
}

TEST_F (Autosaves, GoNextToTheDocumentWhenAskedAndKeepTheNewestFew)
{
    const auto document = documents.getChildFile ("Groove.vl");
    saveAs (document);
    getAppSettings().setBool ("autosaveNextToScrivet", true);
    getAppSettings().setInt ("autosaveKeep", 3);
    EXPECT_EQ (editor->getAutosave().getAutosaveTargetFolder(), documents);

    // Five older autosaves of this document, one of another document whose name starts the same way.
    const auto oldTime = juce::Time::getCurrentTime() - juce::RelativeTime::days (1);
    // Names and modification times rise together, one minute apart and a day back, so the oldest
    // files are the same by either order. With the new autosave there are six files; keeping three
    // leaves numbers 4 and 5 and the new one.
    for (int i = 0; i < 5; ++i)
    {
        const auto f = documents.getChildFile ("Groove-autosave-2024010" + juce::String (i + 1) + "-120000.vl");
        ASSERT_TRUE (f.replaceWithText ("old"));
        f.setLastModificationTime (oldTime + juce::RelativeTime::minutes (i));
    }
    const auto stranger = documents.getChildFile ("Groove-x-autosave-20240101-120000.vl");
    ASSERT_TRUE (stranger.replaceWithText ("other"));

    NoteEdits::addNoteAt (processor.getDocument().getMainSequence(), 60, 0.0, 1.0);
    const auto start = now;
    editor->getAutosave().autosaveTick();
    tickAt (2.0, start);

    auto files = documents.findChildFiles (juce::File::findFiles, false, "Groove-autosave-*.vl");
    juce::StringArray names;
    for (auto& f : files)
        names.add (f.getFileName());
    // The stamps run from year to second, so sorting by name also sorts by date and puts the new
    // autosave last.
    names.sort (false);

    ASSERT_EQ (names.size(), 3) << names.joinIntoString (", ").toStdString();
    EXPECT_EQ (names[0], "Groove-autosave-20240104-120000.vl");
    EXPECT_EQ (names[1], "Groove-autosave-20240105-120000.vl");
    EXPECT_TRUE (names[2].matchesWildcard ("Groove-autosave-*-*.vl", false)) << names[2];
    EXPECT_TRUE (stranger.existsAsFile());

    // The autosave is a Scrivet and leaves the document alone.
    VelmoraAudioProcessor reloaded;
    juce::MemoryBlock data;
    ASSERT_TRUE (documents.getChildFile (names[2]).loadFileAsData (data));
    juce::String error;
    EXPECT_TRUE (reloaded.getDocument().loadStateBlock (data.getData(), (int) data.getSize(), error)) << error;
    // The note was added after the document was saved, so finding it here shows that the autosave
    // holds the unsaved edit.
    EXPECT_EQ (NoteEdits::noteCount (reloaded.getDocument().getMainSequence()), 1);
    EXPECT_EQ (processor.getScrivetState().getScrivetFile(), document);

    // With the setting off they go to the settings folder's Autosaves folder.
    getAppSettings().setBool ("autosaveNextToScrivet", false);
    EXPECT_EQ (editor->getAutosave().getAutosaveTargetFolder(), autosaveFolder());
}

TEST_F (Autosaves, AFolderThatCannotBeMadeIsSkippedSilently)
{
    // A file where the Autosaves folder should be.
    ASSERT_TRUE (autosaveFolder().getParentDirectory().createDirectory());
    ASSERT_TRUE (autosaveFolder().replaceWithText ("in the way"));

    NoteEdits::addNoteAt (processor.getDocument().getMainSequence(), 60, 0.0, 1.0);
    const auto start = now;
    editor->getAutosave().autosaveTick();
    tickAt (2.0, start);

    EXPECT_TRUE (alerts.isEmpty());
    EXPECT_TRUE (statuses.isEmpty());
    // A failed try must not count as stored, or the edit would be taken as saved and never tried
    // again.
    EXPECT_EQ (editor->getFiles().getLastStoredVersion(), 0u);

    // The next try comes one interval later.
    ASSERT_TRUE (autosaveFolder().deleteFile());
    // One minute after the failed try at 2.0 is too soon, even though the folder can be made
    // again; the save comes at 4.0.
    tickAt (3.0, start);
    EXPECT_TRUE (statuses.isEmpty());
    tickAt (4.0, start);
    EXPECT_EQ (statuses.size(), 1);
}
