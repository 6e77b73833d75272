/*
 * Drives the shared pending list through its reference: each case overwrites the list, takes one
 * path from it and compares that with the expected full path, where an empty string means nothing
 * qualified.
 */
#include "ui/editor/files/PendingOpenFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

TEST (PendingOpenFiles, TheFirstExistingScrivetOfTheListOpensAndTheListEmpties)
{
    testsupport::TemporaryFolder temp;
    const auto song = temp.folder.getChildFile ("song.vl");
    const auto other = temp.folder.getChildFile ("other.vl");
    const auto notes = temp.folder.getChildFile ("notes.txt");
    ASSERT_TRUE (song.replaceWithText ("x"));
    ASSERT_TRUE (other.replaceWithText ("x"));
    // This file really exists, so the rows that skip it show that existence alone does not qualify
    // an entry.
    ASSERT_TRUE (notes.replaceWithText ("x"));

    const struct
    {
        juce::StringArray given;
        juce::String opened;
    } rows[] = {
        { {}, {} },
        { { notes.getFullPathName(), temp.folder.getChildFile ("missing.vl").getFullPathName(), song.getFullPathName(),
            other.getFullPathName() },
          song.getFullPathName() },
        { { "\"" + other.getFullPathName() + "\"" }, other.getFullPathName() }, // a quoted path
        { { notes.getFullPathName(), "--some-option" }, {} },
    };

    for (const auto& r : rows)
    {
        getPendingOpenFiles() = r.given;
        EXPECT_EQ (takePendingScrivet(), r.opened) << r.given.joinIntoString (" ");
        // In the second row other.vl also exists but comes after song.vl, so it is discarded
        // rather than kept for a later call.
        EXPECT_TRUE (getPendingOpenFiles().isEmpty());
    }

    // A relative path is read against the working folder
    const auto previous = juce::File::getCurrentWorkingDirectory();
    ASSERT_TRUE (temp.folder.setAsCurrentWorkingDirectory());
    getPendingOpenFiles() = juce::StringArray { "song.vl" };
    EXPECT_EQ (takePendingScrivet(), song.getFullPathName());
    // The working folder belongs to the whole process, so later tests would otherwise inherit the
    // temporary one.
    previous.setAsCurrentWorkingDirectory();
}
