/*
 * Runs tuning files through the import from bytes on disk to saved tuning and user message. A test
 * writes a file with fixture(), passes it to import(), then checks the returned result and, where
 * saving matters, reads the tunings folder back. Both helpers work inside one temporary folder, so
 * the saved state seen by a test comes from its own imports.
 */
#include "model/tuning/TuningImport.h"
#include "model/tuning/TuningLibrary.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace velmora::model;

namespace
{
struct TuningImportTest : public ::testing::Test
{
    testsupport::TemporaryFolder temp;
    // Initialised from temp, so it must stay declared after it. The folder is only named here, not
    // created, which lets a test tell whether an import made it.
    juce::File folder = temp.folder.getChildFile ("tunings");

    // Creates missing parent folders, so a path such as one/Slendro.scl works, and writes by
    // explicit size, so zero bytes inside the data reach the file.
    juce::File fixture (const juce::String& relativePath, const std::string& bytes)
    {
        const auto file = temp.folder.getChildFile (relativePath);
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE (file.replaceWithData (bytes.data(), bytes.size()));
        return file;
    }

    // The callback turns note 60 into "n60", which keeps the note names in the messages
    // predictable.
    TuningImport import (const juce::File& file, const TuningPreset& base = makeEdoTuning (12))
    {
        return importTuningFile (file, base, folder, [] (int note) { return "n" + juce::String (note); });
    }

    // Reloads from disk, so it proves what was stored and not just what the import returned.
    juce::StringArray savedNames()
    {
        juce::StringArray names;

        for (auto& t : loadUserTunings (folder))
            names.add (t.name);

        return names;
    }
};

TEST_F (TuningImportTest, ScaleIsSavedAndSummarised)
{
    const auto result = import (fixture ("Pelog.scl", "! Pelog.scl\n\n3\n120.0\n270.0\n2/1\n"));
    ASSERT_TRUE (result.saved);
    EXPECT_EQ (result.tuning.name, "Pelog");
    EXPECT_EQ (result.message, "Tuning Snap: Pelog  (3 notes)");
    EXPECT_EQ (result.messageMs, 2500);
    EXPECT_EQ (savedNames().joinIntoString ("|"), "Pelog");
    EXPECT_EQ (loadUserTunings (folder)[0].sourcePath, temp.folder.getChildFile ("Pelog.scl").getFullPathName());
}

TEST_F (TuningImportTest, SkippedLinesAreNamed)
{
    const auto result = import (fixture ("odd.scl", "odd\n4\n3a\n100.0\n5/0\n2/1\n"));
    ASSERT_TRUE (result.saved);
    EXPECT_EQ (result.message, "Tuning Snap: odd  (2 notes); skipped line 3 (\"3a\") and line 5 (\"5/0\"); 2 of the 4 "
                               "pitches the file declares");
}

TEST_F (TuningImportTest, RefusedFilesChangeNothingAndNameTheLine)
{
    // The binary case passes its length because a string built from the bare literal would stop at
    // the embedded zero byte. The upper-case .KBM also checks that the extension is matched
    // without regard to case.
    const std::pair<const char*, std::string> cases[] = {
        { "Not a readable Scala file: zero.scl (line 2: the count is 0: no pitches)", "zero\n0\n" },
        { "Not a readable Scala file: junk.scl (line 1: binary data, not text)", std::string ("\x01\x02\0\x03", 4) },
        { "Not a readable keyboard map: bad.KBM (line 6: the reference frequency 0 is not above 0 Hz)",
          "12\n0\n127\n60\n69\n0\n" },
    };

    const juce::StringArray names { "zero.scl", "junk.scl", "bad.KBM" };

    for (int i = 0; i < 3; ++i)
    {
        const auto result = import (fixture (names[i], cases[i].second));
        EXPECT_FALSE (result.saved);
        EXPECT_EQ (result.message, cases[i].first);
        EXPECT_EQ (result.messageMs, 3000);
    }

    // A refused import must not even create the folder. A missing file or a directory is passed
    // over with no message.
    EXPECT_FALSE (folder.exists());
    EXPECT_TRUE (import (temp.folder.getChildFile ("missing.scl")).message.isEmpty());
    EXPECT_TRUE (import (temp.folder).message.isEmpty());
}

TEST_F (TuningImportTest, KeyboardMapIsAppliedToTheBase)
{
    // The lines are map size, first and last key, middle note 60, reference note 69 and its
    // frequency, 432 Hz.
    const auto result = import (fixture ("maps/A432.kbm", "12\n0\n127\n60\n69\n432\n"), builtInTunings()[0]);
    ASSERT_TRUE (result.saved);
    EXPECT_EQ (result.tuning.name, "5-Limit Major @ A432");
    EXPECT_EQ (result.message, "Keyboard map: 1/1 on n60, n69 = 432.00 Hz (rows snap to the nearest degree; the "
                               "key-by-key map is not used)");
    EXPECT_EQ (result.messageMs, 5000);
    EXPECT_EQ (loadUserTunings (folder)[0].kbmMiddleNote, 60);
}

TEST_F (TuningImportTest, SameNameFromAnotherFileGetsAFreeName)
{
    // The description line is blank, so the name has to come from the file name. Importing the
    // same path again keeps the name and adds no entry, while an equal name from another path gets
    // the suffix 2.
    const std::string text = "\n2\n240.0\n2/1\n";
    EXPECT_EQ (import (fixture ("one/Slendro.scl", text)).tuning.name, "Slendro");
    EXPECT_EQ (import (fixture ("one/Slendro.scl", text)).tuning.name, "Slendro"); // the same file again
    const auto second = import (fixture ("two/Slendro.scl", text));
    EXPECT_EQ (second.tuning.name, "Slendro 2");
    EXPECT_EQ (second.message, "Tuning Snap: Slendro 2  (2 notes)");
    EXPECT_EQ (savedNames().joinIntoString ("|"), "Slendro|Slendro 2");
}

TEST_F (TuningImportTest, FailedSaveSaysSo)
{
    // A plain file sitting on the folder's path makes it impossible to create the folder, so the
    // save has to fail.
    ASSERT_TRUE (temp.folder.getChildFile ("tunings").replaceWithText ("a file where the folder should be"));
    const auto result = import (fixture ("a.scl", "a\n1\n2/1\n"));
    EXPECT_FALSE (result.saved);
    EXPECT_TRUE (result.message.startsWith ("Couldn't save the tuning \"a\"")) << result.message;
}
} // namespace
