// "Save as Chop Rhythm" from the note and selection menus: the selected notes' spans, the name card, the
// "Replace Rhythm?" card, the written rhythm file read back, and the ends that write nothing. No note changes and
// no undo step is taken.

#include "ui/roll/tools/RollChopRhythmSaver.h"
#include "engine/io/ChopRhythmLibrary.h"
#include "model/notes/sequence/NoteEdits.h"
#include "support/PianoRollTestSupport.h"
#include "ui/roll/commands/RollNoteMenu.h"
#include "ui/roll/commands/RollNoteMenuIds.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/tools/RollToolLaunchers.h"
#include "ui/roll/tools/RollToolWindows.h"
#include "ui/tools/ChopDialog.h"
#include "ui/widgets/ConfirmDialog.h"

#include <gtest/gtest.h>

#include <memory>

using namespace velmora::ui;

namespace
{
using SavedPieces = std::vector<ChopRhythm::Piece>;

// The count is checked with ASSERT, so a shorter list ends this helper before the loop could index
// past it. ASSERT leaves only this helper; the calling test goes on.
void expectSavedPieces (const SavedPieces& actual, const SavedPieces& expected)
{
    ASSERT_EQ (actual.size(), expected.size());

    for (size_t i = 0; i < actual.size(); ++i)
    {
        EXPECT_NEAR (actual[i].first, expected[i].first, 1e-9) << "piece " << i;
        EXPECT_NEAR (actual[i].second, expected[i].second, 1e-9) << "piece " << i;
    }
}

/** A roll on its own store with selected notes at beats 5.25 and 6.0 and an unselected note (the store keeps no note
    of length 0: selectionRhythmSpans' own test has one); the app folders point into a temporary folder.
*/
class RollChopRhythmSaverTest : public ::testing::Test
{
protected:
    // The order matters: the folder override is set before the roll exists, and the notes go into
    // the store before the working copy is synced and their ids are selected. The baselines are
    // taken last, so the set-up's own edits never count as changes.
    void SetUp() override
    {
        root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                   .getChildFile ("velmora-chop-rhythm-" + juce::Uuid().toString());
        setFolderOverrideRoot (root);

        roll = std::make_unique<PianoRollEditor> (store);
        roll->setSize (1046, 588);

        // The ids sit in an ordered set, so begin() gives the smallest id and rbegin() the
        // largest. The tests below rely on rbegin() being the note at 6.0.
        selected = { NoteEdits::addNoteAt (store, 60, 5.25, 0.5), NoteEdits::addNoteAt (store, 62, 6.0, 1.0) };
        NoteEdits::addNoteAt (store, 67, 0.0, 8.0); // not selected

        roll->getWorkingCopy().syncNotesFromStore();
        roll->getSelection().setNoteIds (selected);
        roll->getSelection().setPrimaryId (*selected.begin());

        // The hook collects each warning as "title: message", so a test can compare both parts in
        // one string and no card has to be answered.
        saver().showWarning = [this] (const juce::String& title, const juce::String& message)
        { warnings.add (title + ": " + message); };
        saver().onRhythmWritten = [this] { ++written; };

        notesBefore = store.copyNotes();
        undoBefore = store.undoDepth();
    }

    // The roll goes first, while the override still points at the temporary folder. Only then is
    // the override lifted and the folder deleted.
    void TearDown() override
    {
        roll.reset();
        setFolderOverrideRoot ({});
        root.deleteRecursively();
    }

    RollChopRhythmSaver& saver() { return roll->getToolLaunchers().getChopRhythmSaver(); }

    /** Opens the name card from the selection menu and answers it with the typed name. */
    void saveAs (const juce::String& typed, bool confirm = true)
    {
        roll->getCommands().getNoteMenu().handleSelectionMenuResult (selectionmenu::saveChopRhythm, -1);
        auto* card = saver().getRhythmNameDialog();
        ASSERT_NE (card, nullptr);
        // Replaces the text the card was opened with; the typed string is passed on untrimmed, so
        // trimming and the removal of illegal characters are left to the code under test.
        card->addTextField (typed, "Name");
        card->answer (confirm);
    }

    // Uses EXPECT because a fatal assertion cannot leave a function that returns a value. After a
    // failed read the test goes on and compares whatever the rhythm then holds.
    SavedPieces readRhythm (const juce::String& name)
    {
        ChopRhythm rhythm;
        EXPECT_TRUE (readChopRhythmFile (getRhythmsFolder().getChildFile (name), rhythm)) << name;
        return rhythm.slices;
    }

    // Compares with the baselines from SetUp, so it holds only in tests that never edit the store
    // themselves. Changing the selection is fine.
    void expectNotesUntouched()
    {
        EXPECT_EQ (store.copyNotes(), notesBefore);
        EXPECT_EQ (store.undoDepth(), undoBefore);
    }

    juce::File root;
    // Declared before the roll, which is built on it: members are destroyed in reverse order, so
    // the store outlives the roll even without TearDown.
    NoteSequence store;
    std::unique_ptr<PianoRollEditor> roll;
    std::set<int> selected;
    NoteSequence::NoteList notesBefore;
    int undoBefore = 0;
    juce::StringArray warnings;
    int written = 0;
};
} // namespace

// The shift is the whole beat at or before the earliest note that counts. Here that is 5.25, so 5
// is taken off: 6.0 to 7.0 becomes 1.0 to 2.0, and 5.25 to 5.75 becomes 0.25 to 0.75. Note 3 is
// selected and starts earlier, at 1.0, but its length of 0 keeps it out of the shift too;
// otherwise the first piece would start at 5.0.
TEST (RollChopRhythmSaverSpans, SelectedNotesOfALengthShiftedIntoTheFirstBeat)
{
    std::vector<NoteData> notes (4);
    notes[0].id = 1, notes[0].start = 6.0, notes[0].length = 1.0;
    notes[1].id = 2, notes[1].start = 5.25, notes[1].length = 0.5;
    notes[2].id = 3, notes[2].start = 1.0, notes[2].length = 0.0;
    notes[3].id = 4, notes[3].start = 0.0, notes[3].length = 2.0;

    // Store order is kept; the length-0 note and the unselected note are left out.
    expectSavedPieces (RollChopRhythmSaver::selectionRhythmSpans (notes, { 1, 2, 3 }),
                       { { 1.0, 2.0 }, { 0.25, 0.75 } });

    // A start a hair below a whole beat counts as that beat.
    notes[1].start = 4.9999995;
    // Plain rounding down would shift by 4 and give a start of 0.9999995. Shifting by 5 leaves a
    // tiny negative start, which is kept and not clamped to 0: the helper's 1e-9 tolerance is
    // finer than the 5e-7 difference.
    expectSavedPieces (RollChopRhythmSaver::selectionRhythmSpans (notes, { 2 }), { { -0.0000005, 0.4999995 } });

    // A selection holding nothing but a length-0 note gives the same empty result as no selection.
    EXPECT_TRUE (RollChopRhythmSaver::selectionRhythmSpans (notes, { 3 }).empty());
    EXPECT_TRUE (RollChopRhythmSaver::selectionRhythmSpans (notes, {}).empty());
}

TEST_F (RollChopRhythmSaverTest, TheNameCardSavesALegalFileNameInTheRhythmsFolder)
{
    roll->getCommands().getNoteMenu().handleSelectionMenuResult (selectionmenu::saveChopRhythm, -1);
    auto* card = saver().getRhythmNameDialog();
    ASSERT_NE (card, nullptr);
    EXPECT_EQ (card->getTitle(), "Save as Chop Rhythm");
    EXPECT_EQ (card->getMessage(), "Saves the selected notes' timing as a rhythm in the Chop dialog's Rhythm list. The "
                                   "loop length rounds up to the next bar.");
    EXPECT_EQ (card->getText(), "My Rhythm");
    EXPECT_FALSE (card->isDestructive());
    EXPECT_EQ (card->getParentComponent(), roll.get());
    EXPECT_EQ (card->getBounds(), roll->getLocalBounds());
    EXPECT_EQ (card->getConfirmButton()->getButtonText(), "Save");
    EXPECT_EQ (card->getCancelButton()->getButtonText(), "Cancel");

    // The outer spaces are trimmed and the slash is dropped, so "  Groove/1  " becomes Groove1.mid
    // and not a file inside a subfolder.
    card->addTextField ("  Groove/1  ", "Name");
    card->answer (true);

    EXPECT_EQ (saver().getRhythmNameDialog(), nullptr);
    // The saver has already let go of the card, yet its raw pointer is still read here. The card
    // therefore has to outlive its own answer() call and may only be destroyed later.
    EXPECT_EQ (card->getParentComponent(), nullptr);
    EXPECT_TRUE (getRhythmsFolder().getChildFile ("Groove1.mid").existsAsFile());
    expectSavedPieces (readRhythm ("Groove1.mid"), { { 0.25, 0.75 }, { 1.0, 2.0 } });
    EXPECT_EQ (written, 1);
    EXPECT_TRUE (warnings.isEmpty());
    expectNotesUntouched();

    // The note menu reaches it too; a second prompt replaces the first.
    NoteMenuContext context;
    context.clickedNoteId = *selected.begin();
    roll->getCommands().getNoteMenu().handleNoteMenuResult (notemenu::saveChopRhythm, context);
    auto* first = saver().getRhythmNameDialog();
    ASSERT_NE (first, nullptr);
    // Asked for again while the first card is still unanswered. Comparing the two pointers means
    // something only because the first card is still alive; a freed address could be handed out
    // again.
    saver().saveSelectionAsChopRhythm();
    EXPECT_NE (saver().getRhythmNameDialog(), first);
    EXPECT_EQ (first->getParentComponent(), nullptr);
}

TEST_F (RollChopRhythmSaverTest, AnExistingRhythmIsReplacedOnlyAfterAsking)
{
    // The first save finds no file of that name, so it writes without a question and accounts for
    // the first count in written.
    saveAs ("Swung");
    const auto file = getRhythmsFolder().getChildFile ("Swung.mid");
    ASSERT_TRUE (file.existsAsFile());
    juce::MemoryBlock before;
    file.loadFileAsData (before);

    // Other notes, the same name: Cancel keeps the old file.
    roll->getSelection().setNoteIds ({ *selected.rbegin() });
    // Only the note from 6.0 to 7.0 is selected now, so a write would change the file to one piece
    // from 0.0 to 1.0. That makes the byte comparison after Cancel able to notice an overwrite.
    saveAs ("Swung");
    auto* question = saver().getRhythmReplaceDialog();
    ASSERT_NE (question, nullptr);
    EXPECT_EQ (question->getTitle(), "Replace Rhythm?");
    EXPECT_EQ (question->getMessage(), "A rhythm called \"Swung\" already exists. Replace it?");
    EXPECT_TRUE (question->isDestructive());
    EXPECT_EQ (question->getConfirmButton()->getButtonText(), "Replace");
    EXPECT_EQ (question->getBounds(), roll->getLocalBounds());
    question->answer (false);

    EXPECT_EQ (saver().getRhythmReplaceDialog(), nullptr);
    juce::MemoryBlock after;
    file.loadFileAsData (after);
    EXPECT_EQ (after, before);
    EXPECT_EQ (written, 1);

    // Replace overwrites it.
    saveAs ("Swung");
    ASSERT_NE (saver().getRhythmReplaceDialog(), nullptr);
    saver().getRhythmReplaceDialog()->answer (true);
    expectSavedPieces (readRhythm ("Swung.mid"), { { 0.0, 1.0 } });
    EXPECT_EQ (written, 2);
    // Directories are counted as well, so the replacement must leave neither a second copy nor a
    // temporary entry beside the file.
    EXPECT_EQ (getRhythmsFolder().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
    EXPECT_TRUE (warnings.isEmpty());
    expectNotesUntouched();
}

TEST_F (RollChopRhythmSaverTest, CancelledPromptsAndEmptyNamesWriteNothingAndSayNothing)
{
    // A usable name, so it is the Cancel answer alone that stops the write. The three names after
    // it are confirmed but have nothing left once spaces and illegal characters are gone.
    saveAs ("Kept", false);
    saveAs ("   ");
    saveAs ("/?*|");
    saveAs ("");

    // The rhythms folder need not exist when nothing was ever written, so its files are counted
    // only if it does.
    EXPECT_FALSE (getRhythmsFolder().exists() && getRhythmsFolder().getNumberOfChildFiles (juce::File::findFiles) > 0);
    EXPECT_EQ (saver().getRhythmNameDialog(), nullptr);
    EXPECT_EQ (written, 0);
    EXPECT_TRUE (warnings.isEmpty());
    expectNotesUntouched();

    // Nothing to save: no card at all.
    roll->getSelection().setNoteIds ({});
    saver().saveSelectionAsChopRhythm();
    EXPECT_EQ (saver().getRhythmNameDialog(), nullptr);
}

// Only a real file of that name raises the replace question. A folder there goes straight to the
// write, which fails, is reported with the full path and leaves the folder as it was.
TEST_F (RollChopRhythmSaverTest, AFolderInTheFilesPlaceIsWrittenWithoutAskingAndItsFailureReported)
{
    const auto folder = getRhythmsFolder().getChildFile ("Taken.mid");
    ASSERT_TRUE (folder.createDirectory());

    saveAs ("Taken");
    EXPECT_EQ (saver().getRhythmReplaceDialog(), nullptr);
    ASSERT_EQ (warnings.size(), 1);
    EXPECT_EQ (warnings[0], "Save as Chop Rhythm: Could not write " + folder.getFullPathName());
    EXPECT_TRUE (folder.isDirectory());
    EXPECT_EQ (written, 0);
}

TEST_F (RollChopRhythmSaverTest, AReadOnlyRhythmsFolderReportsTheFailedWriteAndKeepsTheOldFile)
{
    const auto folder = getRhythmsFolder();
    ASSERT_TRUE (folder.createDirectory());
    const auto old = folder.getChildFile ("Old.mid");
    // Written directly and not through the saver, so no card opens and written stays 0 for the
    // final check.
    ASSERT_TRUE (velmora::engine::writeRhythmMidiFile (old, { { 0.0, 1.0 } }));
    juce::MemoryBlock oldBytes, bytesAfter;
    ASSERT_TRUE (old.loadFileAsData (oldBytes));

    ASSERT_TRUE (folder.setReadOnly (true));
    const auto probe = folder.getChildFile ("probe");

    // Some users and platforms can create files in a folder marked read-only, and the writes below
    // would then succeed. The probe finds this out, and the folder is made writable again before
    // skipping so that TearDown can delete it.
    if (probe.create().wasOk())
    {
        probe.deleteFile();
        folder.setReadOnly (false);
        GTEST_SKIP() << "this user writes into read-only folders";
    }

    // A new name, and Replace over the old file: both fail and say where
    saveAs ("Fresh");
    saveAs ("Old");
    ASSERT_NE (saver().getRhythmReplaceDialog(), nullptr);
    saver().getRhythmReplaceDialog()->answer (true);
    // Made writable again before the results are checked, because a failed ASSERT below would
    // leave the test and TearDown still has to empty the folder.
    folder.setReadOnly (false);

    ASSERT_EQ (warnings.size(), 2);
    EXPECT_EQ (warnings[0],
               "Save as Chop Rhythm: Could not write " + folder.getChildFile ("Fresh.mid").getFullPathName());
    EXPECT_EQ (warnings[1], "Save as Chop Rhythm: Could not write " + old.getFullPathName());
    EXPECT_FALSE (folder.getChildFile ("Fresh.mid").exists());
    ASSERT_TRUE (old.loadFileAsData (bytesAfter));
    EXPECT_EQ (bytesAfter, oldBytes);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 1) << "no temporary file is left";
    EXPECT_EQ (written, 0);
    expectNotesUntouched();
}

// The chop window is opened before the save, so finding the name afterwards shows that its list
// was refreshed while open, not merely filled on opening.
TEST (RollChopRhythmSaverWithChop, ARhythmSavedWhileTheChopWindowIsOpenIsInItsListAtOnce)
{
    const auto root = juce::File::getSpecialLocation (juce::File::tempDirectory)
                          .getChildFile ("velmora-chop-rhythm-" + juce::Uuid().toString());
    setFolderOverrideRoot (root);

    {
        // The inner scope destroys the roll and its windows before the override is lifted and the
        // folder deleted, the same order as the fixture's TearDown.
        NoteSequence store;
        PianoRollEditor roll (store);
        roll.setSize (1046, 588);
        const std::set<int> ids { NoteEdits::addNoteAt (store, 60, 1.0, 0.5),
                                  NoteEdits::addNoteAt (store, 62, 2.0, 1.0) };
        roll.getWorkingCopy().syncNotesFromStore();
        roll.getSelection().setNoteIds (ids);
        roll.getToolLaunchers().showChopDialog (-1, -1);
        auto* chop = roll.getToolWindows().chopDialog.get();
        ASSERT_NE (chop, nullptr);
        EXPECT_LT (chop->findRhythmByName ("Offbeat Pair"), 0);

        auto& saver = roll.getToolLaunchers().getChopRhythmSaver();
        saver.saveSelectionAsChopRhythm();
        ASSERT_NE (saver.getRhythmNameDialog(), nullptr);
        saver.getRhythmNameDialog()->addTextField ("  Offbeat Pair ", "Name");
        saver.getRhythmNameDialog()->answer (true);

        EXPECT_TRUE (getRhythmsFolder().getChildFile ("Offbeat Pair.mid").existsAsFile());
        // The lookup gives an index, negative when the name is not in the list. The outer spaces
        // are trimmed from the name, while the one between the words stays.
        EXPECT_GE (chop->findRhythmByName ("Offbeat Pair"), 0) << "the open window reads the folder again";
        chop->onCancel();
    }

    setFolderOverrideRoot ({});
    root.deleteRecursively();
}

TEST_F (RollChopRhythmSaverTest, AnAnswerAfterTheRollIsGoneDoesNothing)
{
    saver().saveSelectionAsChopRhythm();
    auto* card = saver().getRhythmNameDialog();
    ASSERT_NE (card, nullptr);
    // The callback is copied because the card goes away with the roll. The copy can still be
    // called afterwards, so it has to notice by itself that the saver no longer exists.
    auto answer = card->onResult;

    roll.reset();
    answer (true);

    // "My Rhythm" is the text the card opens with, so this is the file that a confirmed answer
    // would have written.
    EXPECT_FALSE (getRhythmsFolder().getChildFile ("My Rhythm.mid").exists());
    EXPECT_EQ (written, 0);
    EXPECT_TRUE (warnings.isEmpty());
}
