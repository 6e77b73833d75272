/*
 * Checks ReviewExtensionPanel and its two text helpers against PendingExtension values built in
 * memory. The tests go from plain strings, through button bounds and callbacks, to pixels of the
 * painted card, and end with the review request text. Only that last test puts files on disk,
 * because the request quotes their content; the others get by with names and a byte count.
 */
#include "ui/extensions/library/ReviewExtensionPanel.h"

#include "support/GuiTestHelpers.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
PendingExtension makeReviewEntry (int files, juce::int64 bytes)
{
    PendingExtension entry;
    entry.id = "chords";
    entry.name = "Chords";
    entry.version = "1.0";
    entry.folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("chords");

    // Names run f0.js, f1.js and so on, so an expected line can spell them out; nothing is created
    // in the folder.
    for (int i = 0; i < files; ++i)
        entry.files.add ("f" + juce::String (i) + ".js");

    entry.totalSize = bytes;
    return entry;
}
} // namespace

TEST (ReviewExtensionPanel, DescriptionAndFileLine)
{
    // 298 letters, two spaces and a b make 301 characters. The expected result has no space left
    // before the dots.
    const auto longText = juce::String::repeatedString ("a", 298) + "  b";
    ASSERT_EQ (longText.length(), 301);
    EXPECT_EQ (reviewDescriptionText (longText), juce::String::repeatedString ("a", 298) + "...");
    EXPECT_EQ (reviewDescriptionText ("short"), "short");

    // 1023 bytes must read as 1 KB, not 0, and a single file takes the singular. With seven files
    // the first six are named and 7 - 6 = 1 is left for "more".
    EXPECT_EQ (reviewFilesLine (makeReviewEntry (1, 1023)), "1 file, 1 KB: f0.js");
    EXPECT_EQ (reviewFilesLine (makeReviewEntry (7, 4096)),
               "7 files, 4 KB: f0.js, f1.js, f2.js, f3.js, f4.js, f5.js and 1 more");
}

TEST (ReviewExtensionPanel, ButtonsAt560AndTheirCallbacks)
{
    ReviewExtensionPanel panel (makeReviewEntry (2, 100));
    panel.setSize (560, 480);

    // The row keeps 18 pixels to the left, right and bottom edges and 8 between buttons: 18 + 152
    // + 8 = 178, 178 + 142 + 8 = 328, 328 + 214 = 542 = 560 - 18.
    EXPECT_EQ (panel.getShowFilesButton().getBounds(), juce::Rectangle<int> (18, 432, 152, 30));
    EXPECT_EQ (panel.getNotNowButton().getBounds(), juce::Rectangle<int> (178, 432, 142, 30));
    EXPECT_EQ (panel.getTurnOnButton().getBounds(), juce::Rectangle<int> (328, 432, 214, 30));

    int turnOn = 0, notNow = 0, showFiles = 0;
    panel.onTurnOn = [&] { ++turnOn; };
    panel.onNotNow = [&] { ++notNow; };
    panel.onShowFiles = [&] { ++showFiles; };
    panel.getTurnOnButton().triggerClick();
    panel.getNotNowButton().triggerClick();
    panel.getShowFilesButton().triggerClick();
    // triggerClick only posts a message, so the counters stay at 0 until the dispatch loop has
    // run.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (turnOn, 1);
    EXPECT_EQ (notNow, 1);
    EXPECT_EQ (showFiles, 1);
}

TEST (ReviewExtensionPanel, PermissionsBlockIsPaintedOnlyWhenAsked)
{
    // The same card with and without "clipboard": the extra block pushes the advice box down
    auto plain = makeReviewEntry (1, 10);
    auto asking = plain;
    asking.permissions.add ("clipboard");

    ReviewExtensionPanel a (plain), b (asking);
    a.setSize (560, 480);
    b.setSize (560, 480);
    const auto first = testsupport::paintComponent (a);
    const auto second = testsupport::paintComponent (b);

    const auto amberRowOf = [] (const juce::Image& image)
    {
        // Scans the left content edge downwards, stopping above the buttons at 432, and gives the
        // first amber row or -1.
        for (int y = 60; y < 430; ++y)
            if (image.getPixelAt (18, y) == juce::Colour (0xffd4a72c))
                return y;
        return -1;
    };

    const auto adviceA = amberRowOf (first);
    const auto adviceB = amberRowOf (second);
    ASSERT_GT (adviceA, 0);
    // A missing box in the second card gives -1 and fails here too.
    EXPECT_GT (adviceB, adviceA + 18);
    EXPECT_EQ (first.getPixelAt (0, 100), juce::Colour (0xff334155));
}

TEST (ReviewExtensionPanel, ReviewRequestHoldsTheTextFilesAndNamesTheOthers)
{
    // createTempFile only picks an unused name, so the folder still has to be created.
    const auto folder = juce::File::createTempFile ("review");
    folder.createDirectory();
    folder.getChildFile ("main.js").replaceWithText ("vlm.register({});");
    // A lone 0x89 byte is not valid UTF-8, and the length 4 leaves out the string's terminator.
    folder.getChildFile ("pic.png").replaceWithData ("\x89PNG", 4);

    PendingExtension entry;
    entry.folder = folder;
    entry.id = "chords";
    entry.name = "Chords";
    entry.version = "1.0";
    entry.files = { "main.js", "pic.png" };

    const auto text = ReviewExtensionPanel::buildReviewRequest (entry);
    // These checks are EXPECT, not ASSERT, so a failure still reaches the folder's removal below.
    EXPECT_TRUE (text.startsWith ("Please review this Velmora extension before I turn it on."));
    EXPECT_TRUE (text.contains ("safe to turn on.\n\nExtension: Chords (chords) 1.0\n"));
    EXPECT_TRUE (text.contains ("\n===== main.js =====\nvlm.register({});\n"));
    EXPECT_TRUE (text.contains ("\n===== pic.png =====\n(4 bytes, not text)\n"));
    folder.deleteRecursively();
}
