// The Chop window's presets: the menu, saving through the chooser, the "Replace preset?" question and the failure
// warning (each answered by the test), and the rhythm a loaded preset selects.

#include "ui/tools/ChopDialog.h"

#include "engine/io/ChopRhythmLibrary.h"

#include <gtest/gtest.h>

#include <memory>

using namespace velmora::ui;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace chopdialogpresetstest
{
namespace
{
// A plain copy of one menu row, so a test can index rows that the menu's iterator only gives one
// after another.
struct ChopPresetMenuItem
{
    int id;
    juce::String text;
    bool enabled, ticked, separator;
};

std::vector<ChopPresetMenuItem> chopPresetMenuItems (const juce::PopupMenu& menu)
{
    std::vector<ChopPresetMenuItem> items;

    // Separators are copied as rows too, so they count in the sizes the tests expect: the menu
    // without presets has a hint, a separator, Save and Open, which makes four.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        items.push_back ({ item.itemID, item.text, item.isEnabled, item.isTicked, item.isSeparator });
    }

    return items;
}

/** A folder to save into and a window whose chooser, question and warning the test answers. */
class ChopDialogPresetSave : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The random part of the name keeps test runs that overlap from sharing a folder.
        folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getChildFile ("velmora-chop-preset-save-" + juce::Uuid().toString());
        // A failed ASSERT in SetUp skips the test's body, so no test tries to save into a folder
        // that isn't there.
        ASSERT_TRUE (folder.createDirectory());

        dialog = std::make_unique<ChopDialog>();
        // Answers within the call with whatever chooserAnswer holds at that moment, so a test sets
        // it before it starts a save.
        dialog->presetPrompts.chooseFile = [this] (std::function<void (const juce::File&)> chosen)
        { chosen (chooserAnswer); };
        // Keeps the answer function instead of calling it, so the question stays open until the
        // test replies, even after the window has gone.
        dialog->presetPrompts.askReplace = [this] (const juce::String& message, std::function<void (bool)> answer)
        {
            questions.add (message);
            pendingAnswer = std::move (answer);
        };
        dialog->presetPrompts.showWriteFailure = [this] (const juce::String& message) { failures.add (message); };
    }

    void TearDown() override { folder.deleteRecursively(); }

    juce::File folder;
    std::unique_ptr<ChopDialog> dialog;
    // A default File plays the part of a chooser closed without a choice.
    juce::File chooserAnswer;
    juce::StringArray questions, failures;
    // Stays set after it has been called, so a new question is recognised by the size of questions
    // and not by this being non-null.
    std::function<void (bool)> pendingAnswer;
};
} // namespace

TEST (ChopDialogPresetMenu, ListsThePresetsThenSaveAndOpen)
{
    const auto empty = chopPresetMenuItems (ChopDialog::buildPresetsMenu ({}, {}));
    ASSERT_EQ (empty.size(), 4u);
    EXPECT_EQ (empty[0].text, "No presets yet - set up a chop and hit Save");
    EXPECT_FALSE (empty[0].enabled);
    EXPECT_TRUE (empty[1].separator);
    EXPECT_EQ (empty[2].id, ChopDialog::savePresetMenuId);
    EXPECT_EQ (empty[2].text, "Save current as preset...");
    EXPECT_EQ (empty[3].id, ChopDialog::openPresetsFolderMenuId);
    EXPECT_EQ (empty[3].text, "Open presets folder");

    // These files need not exist, since the rows come from their names alone. Ids start at 1
    // because a PopupMenu keeps 0 for being dismissed, and the tick compares the name without its
    // extension.
    const juce::Array<juce::File> files { juce::File ("/p/A.vlchop"), juce::File ("/p/b.vlchop") };
    const auto two = chopPresetMenuItems (ChopDialog::buildPresetsMenu (files, "b"));
    ASSERT_EQ (two.size(), 5u);
    EXPECT_EQ (two[0].id, 1);
    EXPECT_EQ (two[0].text, "A");
    EXPECT_FALSE (two[0].ticked);
    EXPECT_EQ (two[1].id, 2);
    EXPECT_EQ (two[1].text, "b");
    EXPECT_TRUE (two[1].ticked);
    EXPECT_TRUE (two[2].separator);
    EXPECT_EQ (two[3].id, ChopDialog::savePresetMenuId);
}

TEST_F (ChopDialogPresetSave, AChosenFileIsWrittenAndNamesTheWindow)
{
    dialog->setSlices (8);
    const auto fast = folder.getChildFile ("Fast.vlchop");
    // The file exists before the save, so reading back 8 slices shows that its old text was
    // replaced.
    ASSERT_TRUE (fast.replaceWithText ("old"));

    // The chooser warned about the file it returned: no question of the window's own
    chooserAnswer = fast;
    dialog->presetsMenuResult (ChopDialog::savePresetMenuId, {});
    EXPECT_TRUE (questions.isEmpty());
    EXPECT_TRUE (failures.isEmpty());
    EXPECT_EQ (dialog->currentPresetName, "Fast");

    ChopPreset read;
    ASSERT_TRUE (readChopPresetFile (fast, read));
    EXPECT_EQ (read.slices, 8);

    // A new name is written at once too, with the extension set
    chooserAnswer = folder.getChildFile ("Slow.txt");
    dialog->savePresetAs();
    EXPECT_TRUE (folder.getChildFile ("Slow.vlchop").existsAsFile());
    EXPECT_FALSE (folder.getChildFile ("Slow.txt").exists());
    EXPECT_TRUE (questions.isEmpty());
    EXPECT_EQ (dialog->currentPresetName, "Slow");

    // Nothing chosen: nothing happens
    chooserAnswer = juce::File();
    dialog->savePresetAs();
    EXPECT_EQ (dialog->currentPresetName, "Slow");
    // Only Fast and Slow are there, so the cancelled save left nothing behind.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2);
}

TEST_F (ChopDialogPresetSave, AnotherNameOfAnExistingPresetAsksFirst)
{
    const auto fast = folder.getChildFile ("Fast.vlchop");
    ASSERT_TRUE (fast.replaceWithText ("old"));

    // Both names turn into Fast.vlchop once the extension is set. That is not the file the chooser
    // returned, so the chooser can't have warned about replacing it and the window has to ask.
    for (const auto* chosen : { "Fast", "Fast.txt" })
    {
        chooserAnswer = folder.getChildFile (chosen);
        dialog->savePresetAs();
        ASSERT_EQ (questions.size(), 1) << chosen;
        EXPECT_EQ (questions[0], "A Chop preset named \"Fast\" already exists. Replace it?");
        ASSERT_TRUE (pendingAnswer != nullptr);
        // Answering no leaves both the file's text and the window's preset name as they were.
        pendingAnswer (false);
        EXPECT_EQ (fast.loadFileAsString(), "old") << chosen;
        EXPECT_TRUE (dialog->currentPresetName.isEmpty());
        // Emptied so that the size check in the next pass again expects exactly one question.
        questions.clear();
    }

    chooserAnswer = folder.getChildFile ("Fast");
    dialog->savePresetAs();
    ASSERT_TRUE (pendingAnswer != nullptr);
    pendingAnswer (true);
    ChopPreset read;
    EXPECT_TRUE (readChopPresetFile (fast, read));
    EXPECT_EQ (dialog->currentPresetName, "Fast");
}

TEST_F (ChopDialogPresetSave, AFailedWriteIsReportedAndALateAnswerStillWrites)
{
    const auto taken = folder.getChildFile ("Taken.vlchop");
    // A folder that already has the preset's file name makes the write fail. The extension is
    // right, so the save goes straight to writing without a question.
    ASSERT_TRUE (taken.createDirectory());
    chooserAnswer = taken;
    dialog->savePresetAs();
    ASSERT_EQ (failures.size(), 1);
    EXPECT_EQ (failures[0],
               "Velmora couldn't write " + taken.getFullPathName() + ". Check the folder isn't read-only.");
    EXPECT_TRUE (dialog->currentPresetName.isEmpty());

    // The window goes while the question is open: OK still writes the file
    const auto fast = folder.getChildFile ("Fast.vlchop");
    ASSERT_TRUE (fast.replaceWithText ("old"));
    chooserAnswer = folder.getChildFile ("Fast");
    dialog->savePresetAs();
    auto answer = pendingAnswer;
    ASSERT_TRUE (answer != nullptr);
    // The answer function has to hold the file and the settings itself, because by the time it
    // runs there is no window left to ask for them.
    dialog.reset();
    answer (true);
    ChopPreset read;
    EXPECT_TRUE (readChopPresetFile (fast, read));
}

TEST (ChopDialogPresetRhythm, ARhythmPresetSelectsItsRhythmAfterOneReread)
{
    ChopDialog dialog;
    dialog.loadRhythmLibrary();
    const int waltz = dialog.findRhythmByName ("Waltz");
    // findRhythmByName gives a negative number when nothing matches, so this stops the test before
    // that could be compared as a selection.
    ASSERT_GE (waltz, 0);

    ChopPreset preset;
    preset.mode = 1;
    preset.rhythm = "Waltz";
    dialog.applyPreset (preset, "A");
    EXPECT_EQ (dialog.selectedRhythm, waltz);

    // A rhythm saved into the Rhythms folder after the window read it is found after the one re-read
    const auto name = "Mine " + juce::Uuid().toString();
    const auto file = velmora::engine::getRhythmsFolder().getChildFile (name + ".mid");
    ASSERT_TRUE (velmora::engine::writeRhythmMidiFile (file, { { 0.0, 0.5 }, { 1.0, 1.5 } }));
    // Shows that the window's list doesn't have the new file yet, so finding it after applyPreset
    // can only come from a re-read.
    ASSERT_LT (dialog.findRhythmByName (name), 0);
    preset.rhythm = name;
    dialog.applyPreset (preset, "B");
    // Looked up only after the re-read, since reading the folder again can move rhythms to other
    // indexes.
    const int mine = dialog.findRhythmByName (name);
    ASSERT_GE (mine, 0);
    EXPECT_EQ (dialog.selectedRhythm, mine);
    EXPECT_EQ (dialog.getSelectedRhythm()->name, name);

    // Not found after the re-read, or a SLICES preset: the selection stays
    preset.rhythm = "Gone";
    dialog.applyPreset (preset, "C");
    EXPECT_EQ (dialog.selectedRhythm, mine);
    // With mode 0 the preset's rhythm name is passed over, even though "Waltz" exists, while the
    // mode itself is still taken on.
    preset.mode = 0;
    preset.rhythm = "Waltz";
    dialog.applyPreset (preset, "D");
    EXPECT_EQ (dialog.selectedRhythm, mine);
    EXPECT_EQ (dialog.mode, 0);
    // Removed so that the rhythm does not show up in later reads of the shared folder.
    file.deleteFile();
}

TEST (ChopDialogRhythmButtons, ScanRereadsTheFolderKeepingTheChosenRhythmAndTheButtonsSayWhatTheyDo)
{
    ChopDialog dialog;
    EXPECT_EQ (dialog.getScanButton().getTooltip(), "Re-read the Rhythms folder");
    EXPECT_EQ (dialog.getOpenButton().getTooltip(), "Open the Rhythms folder (drop .mid rhythms in)");
    EXPECT_EQ (dialog.getSaveButton().getTooltip(), "Save these chop settings as a preset");

    // A user rhythm chosen in RHYTHM mode
    const auto folder = velmora::engine::getRhythmsFolder();
    const auto tag = juce::Uuid().toString();
    // The "zz" and "00" prefixes fix how the two files sort, and the shared tag keeps them apart
    // from files of other runs.
    const auto chosenFile = folder.getChildFile ("zz chosen " + tag + ".mid");
    ASSERT_TRUE (velmora::engine::writeRhythmMidiFile (chosenFile, { { 0.0, 1.0 } }));
    dialog.loadUserRhythms();
    const int chosen = dialog.findRhythmByName (chosenFile.getFileNameWithoutExtension());
    ASSERT_GE (chosen, 0);
    // Mode and selection are written straight into the fields, so updateModeVisibility has to
    // follow to bring the controls in line.
    dialog.mode = 1;
    dialog.selectedRhythm = chosen;
    dialog.updateModeVisibility();

    // A file that sorts before it appears in the folder; SCAN reads it, and the chosen rhythm stays chosen by name
    const auto earlierFile = folder.getChildFile ("00 earlier " + tag + ".mid");
    ASSERT_TRUE (velmora::engine::writeRhythmMidiFile (earlierFile, { { 0.0, 0.5 }, { 2.0, 2.5 } }));
    int previews = 0;
    // Attached only after the rhythm is chosen, so the count covers the scan alone.
    dialog.onPreview = [&previews] (std::vector<double>) { ++previews; };
    dialog.getScanButton().triggerClick();

    // triggerClick only posts a message, so nothing is read until the message loop runs. The loop
    // waits up to 200 times 5 ms, about a second, and ends at the first preview.
    for (int i = 0; i < 200 && previews == 0; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    EXPECT_EQ (previews, 1) << "the re-read previews the chosen rhythm again";
    EXPECT_GE (dialog.findRhythmByName (earlierFile.getFileNameWithoutExtension()), 0);
    ASSERT_NE (dialog.getSelectedRhythm(), nullptr);
    EXPECT_EQ (dialog.getSelectedRhythm()->name, chosenFile.getFileNameWithoutExtension());
    // The new file sorts ahead of the chosen one and pushes it up by one. Had the index been kept
    // instead of the name, another rhythm would now be selected.
    EXPECT_EQ (dialog.selectedRhythm, chosen + 1);

    chosenFile.deleteFile();
    earlierFile.deleteFile();
}

} // namespace chopdialogpresetstest
