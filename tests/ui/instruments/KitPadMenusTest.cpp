/*
 * Applies menu item ids straight to a KitPlayer, with no menu on screen, and checks the pad fields
 * they set. One case walks the items of a built note menu instead.
 */
#include "ui/instruments/KitPadMenus.h"

#include "KitPageTestSupport.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

TEST (KitPadMenus, BendRootAndFilterChoicesSetThePad)
{
    KitPlayer kit;
    auto& p = kit.getPad (4);

    KitPadMenus::applyBendChoice (kit, 4, 4);
    EXPECT_FALSE (p.followBend);
    KitPadMenus::applyBendChoice (kit, 4, 3);
    EXPECT_TRUE (p.followBend);
    EXPECT_EQ (p.bendStyle, 2);

    p.note = 100;
    // The id is 3000 plus semitones above the pad's note: 100 + 24 gives 124, while 100 + 36 stops
    // at 127, the top MIDI note.
    KitPadMenus::applyRootChoice (kit, 4, 3024);
    EXPECT_EQ (p.highestKey, 124);
    KitPadMenus::applyRootChoice (kit, 4, 3036);
    EXPECT_EQ (p.highestKey, 127);

    p.keyMode = 0;
    KitPadMenus::applyRootChoice (kit, 4, 2);
    EXPECT_EQ (p.keyMode, 0);
    KitPadMenus::applyRootChoice (kit, 4, 1000 + 48);
    EXPECT_EQ (p.rootNote, 48);
    EXPECT_EQ (p.keyMode, 1);

    KitPadMenus::applyFilterTypeChoice (kit, 4, 8);
    EXPECT_EQ (p.filterType, 7);
    EXPECT_TRUE (p.filterOn);
    EXPECT_EQ (KitPadMenus::filterTypeName (12), "?");

    EXPECT_TRUE (KitPadMenus::applyNoteChoice (kit, 4, KitPadMenus::learnItemId));
    EXPECT_FALSE (KitPadMenus::applyNoteChoice (kit, 4, 100 + 40));
    EXPECT_EQ (p.note, 40);
    const int lastNote = kit.getPad (15).note;
    // Pad 16 is one past the last, so the pick must be dropped and not land on pad 15.
    KitPadMenus::applyNoteChoice (kit, 16, 100 + 41);
    EXPECT_EQ (kit.getPad (15).note, lastNote);

    KitPadMenus::applyColourChoice (kit, 4, 6);
    EXPECT_EQ (p.colour, 0xff4fc1d9u);
}

TEST (KitPadMenus, TheNoteMenuOffersOctavesZeroToSeven)
{
    KitPlayer kit;
    kit.getPad (0).note = 36;
    int count = 0;
    bool ticked = false;

    const auto menu = KitPadMenus::buildNoteMenu (kit, 0);

    // The true makes the iterator enter submenus. Ids are 100 plus the note, so notes 12 to 107
    // give 8 x 12 = 96 items.
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        if (it.getItem().itemID >= 100)
        {
            ++count;
            EXPECT_GE (it.getItem().itemID, 112);
            EXPECT_LE (it.getItem().itemID, 207);
            ticked = ticked || (it.getItem().isTicked && it.getItem().itemID == 136);
        }

    EXPECT_EQ (count, 96);
    EXPECT_TRUE (ticked);
}
