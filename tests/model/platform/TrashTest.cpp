/*
 * Removes files through trash::removeFile and checks both the outcome it reports and what is left
 * on disk. A file that the trash accepts goes there without a question; one that it refuses is
 * left to the callback's answer. The tests count the callback's calls in asked.
 */
#include "model/platform/Trash.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace velmora::model;

TEST (Trash, DeletedShapeShowsInTheTrash)
{
    // The test runner points HOME into a fresh folder, so this is a private trash.
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    const auto shapes = home.getChildFile ("Shapes-trash-test");
    ASSERT_TRUE (shapes.createDirectory().wasOk());
    const auto file = shapes.getChildFile ("Shape 01.vshape");
    ASSERT_TRUE (file.replaceWithText ("{}"));

    int asked = 0;
    // The callback would agree to a permanent delete, so asked staying 0 proves that the file was
    // not simply deleted.
    const auto outcome = trash::removeFile (file, [&asked] (const juce::File&) { return ++asked, true; });
    EXPECT_EQ (outcome, trash::Outcome::trashed);
    EXPECT_EQ (asked, 0);
    EXPECT_FALSE (file.exists());
    EXPECT_TRUE (testsupport::listDesktopTrash().contains ("Shape 01.vshape"));
    EXPECT_TRUE (home.getChildFile (".local/share/Trash/info/Shape 01.vshape.trashinfo").existsAsFile());
    shapes.deleteRecursively();
}

TEST (Trash, AsksBeforeAPermanentDelete)
{
    // A missing file is failed, not kept, even with no callback to ask.
    EXPECT_EQ (trash::removeFile (juce::File ("/nonexistent/velmora/x.vshape"), {}), trash::Outcome::failed);
    EXPECT_FALSE (trash::moveToTrash (juce::File ("/nonexistent/velmora/x.vshape")));

    // /proc refuses the trash; the answer decides, and without anyone to ask nothing is deleted.
    const juce::File unmovable ("/proc/self/status");
    int asked = 0;
    EXPECT_EQ (trash::removeFile (unmovable, [&asked] (const juce::File&) { return ++asked, false; }),
               trash::Outcome::kept);
    EXPECT_EQ (asked, 1);
    EXPECT_EQ (trash::removeFile (unmovable, {}), trash::Outcome::kept);
    EXPECT_TRUE (unmovable.exists());
}
