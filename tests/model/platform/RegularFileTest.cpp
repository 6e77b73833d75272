#include "model/platform/RegularFile.h"
#include "support/BlockingFiles.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace velmora::model;

TEST (RegularFile, OnlyRegularFilesAndLinksToThemCount)
{
    testsupport::TemporaryFolder temp;
    const auto regular = temp.folder.getChildFile ("kick.wav");
    ASSERT_TRUE (regular.replaceWithText ("RIFF"));
    const testsupport::Fifo fifo (temp.folder, "stuck.wav");
    ASSERT_TRUE (fifo.made);

    const auto linkTo = [&temp] (const juce::File& target, const char* name)
    {
        const auto link = temp.folder.getChildFile (name);
        EXPECT_TRUE (target.createSymbolicLink (link, true));
        return link;
    };

    struct Case
    {
        juce::File file;
        bool regular;
        const char* what;
    };

    const Case cases[] = {
        { regular, true, "a regular file" },
        { linkTo (regular, "link.wav"), true, "a link to a regular file" },
        { fifo.file, false, "a FIFO" },
        { linkTo (fifo.file, "fifo-link.wav"), false, "a link to a FIFO" },
        { temp.folder, false, "a folder" },
        { juce::File ("/dev/null"), false, "a device" },
        { temp.folder.getChildFile ("gone.wav"), false, "a missing file" },
        { juce::File(), false, "no file" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (platform::isRegularFile (c.file), c.regular) << c.what;
}
