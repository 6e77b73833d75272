/*
 * Sends the kit's pads to output buses through the menu choices and checks the resulting bus
 * numbers, the menu texts and the help text. Bus 0 is Main and 1 to 15 are the extra outputs. A
 * choice returns true when it was applied and false when it was dismissed or only asked for help,
 * in which case the pads keep their buses.
 */
#include "ui/instruments/KitOutputs.h"

#include "KitPageTestSupport.h"

#include <gtest/gtest.h>

using namespace velmora::ui;
using velmora::engine::kitOutputBusName;

namespace
{
struct KitOutputsTest : ::testing::Test
{
    kitpagetests::KitTestFolder temp;
    KitPlayer kit;

    void loadPads (std::initializer_list<int> pads)
    {
        const auto hit = kitpagetests::makeSoxHit (temp.folder.getChildFile ("hit.wav"));

        for (const int pad : pads)
            ASSERT_TRUE (kit.loadPadSampleFile (pad, hit.getFullPathName()));
    }

    // The bus of each pad in pad order, so one comparison also shows that the other pads were left
    // on Main.
    std::vector<int> buses() const
    {
        std::vector<int> out;

        for (int i = 0; i < KitPlayer::numPads; ++i)
            out.push_back (kit.getPad (i).output);

        return out;
    }
};
} // namespace

TEST_F (KitOutputsTest, EachSoundingPadTakesTheNextBus)
{
    loadPads ({ 1, 4, 8 }); // pads 2, 5 and 9
    ASSERT_TRUE (KitOutputs::applyKitOutputsChoice (kit, (int) KitOutputs::KitChoice::eachSoundingPad));

    std::vector<int> expected (16, 0);
    expected[1] = 1;
    expected[4] = 2;
    expected[8] = 3;
    EXPECT_EQ (buses(), expected);
    EXPECT_EQ (kit.getPublishedSnapshot()->at (8).output, 3);
}

TEST_F (KitOutputsTest, SixteenPadsShareTheLastPairOrTheSixteenthPlaysOnMain)
{
    loadPads ({ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 });

    // There are 15 extra buses for 16 pads. By sounding pad, pads 0 to 14 take 1 to 15 and the
    // last one stays on Main. By pad, the bus is the index plus one, held at 15, so pads 14 and 15
    // share it.
    ASSERT_TRUE (KitOutputs::applyKitOutputsChoice (kit, (int) KitOutputs::KitChoice::eachSoundingPad));
    EXPECT_EQ (kit.getPad (14).output, 15);
    EXPECT_EQ (kit.getPad (15).output, 0);

    ASSERT_TRUE (KitOutputs::applyKitOutputsChoice (kit, (int) KitOutputs::KitChoice::eachPad));
    EXPECT_EQ (kit.getPad (0).output, 1);
    EXPECT_EQ (kit.getPad (13).output, 14);
    EXPECT_EQ (kit.getPad (14).output, 15);
    EXPECT_EQ (kit.getPad (15).output, 15);

    ASSERT_TRUE (KitOutputs::applyKitOutputsChoice (kit, (int) KitOutputs::KitChoice::allToMain));
    EXPECT_EQ (buses(), std::vector<int> (16, 0));
}

TEST_F (KitOutputsTest, ThePadMenuNamesBusesTheHostHasOffAndDismissingChangesNothing)
{
    // Item ids are the bus plus one, because 0 is what a dismissed menu returns. Here the host has
    // only bus 2 on, so item 3 is plain and item 4 carries the note.
    const auto menu = KitOutputs::buildPadOutputMenu (kit, 2, [] (int bus) { return bus == 2; });
    std::map<int, juce::String> texts;

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        texts[it.getItem().itemID] = it.getItem().text;

    EXPECT_EQ (texts[1], "Main");
    EXPECT_EQ (texts[3], kitOutputBusName (2));
    EXPECT_EQ (texts[4], kitOutputBusName (3) + "   (off in the DAW - plays on Main)");
    EXPECT_EQ (texts[100], "How to use outputs in your DAW...");

    // Without a function to ask, the extra buses are all marked as off.
    const auto rack = KitOutputs::buildPadOutputMenu (kit, 2, {});

    for (juce::PopupMenu::MenuItemIterator it (rack); it.next();)
        if (it.getItem().itemID >= 2 && it.getItem().itemID <= 16)
            EXPECT_TRUE (it.getItem().text.endsWith ("(off in the DAW - plays on Main)"));

    EXPECT_FALSE (KitOutputs::applyPadOutputChoice (kit, 2, 0));
    EXPECT_FALSE (KitOutputs::applyPadOutputChoice (kit, 2, KitOutputs::helpItemId));
    EXPECT_EQ (kit.getPad (2).output, 0);
    // Item 3 means bus 2.
    EXPECT_TRUE (KitOutputs::applyPadOutputChoice (kit, 2, 3));
    EXPECT_EQ (kit.getPad (2).output, 2);
    EXPECT_FALSE (KitOutputs::applyKitOutputsChoice (kit, 0));
    EXPECT_EQ (kit.getPad (2).output, 2);
}

TEST_F (KitOutputsTest, TheHelpEndsWithTheSetUpSteps)
{
    const auto text = KitOutputs::kitOutputsHelpText (KitOutputs::padOutputsHelpIntro());
    EXPECT_TRUE (
        text.startsWith ("Each pad can play on its own output so it lands on its own mixer track.\n\n1. Pick"));
    EXPECT_TRUE (text.contains ("\n2. Turn those outputs on in your DAW:\n   FL Studio:"));
    EXPECT_TRUE (text.endsWith ("add effects on the DAW's mixer tracks."));
}
