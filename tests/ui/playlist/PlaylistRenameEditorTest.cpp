/*
 * Opens a PlaylistRenameEditor over a pattern row or a clip, types into it and checks which names,
 * undo steps and change calls come out. An edit ends by Return, Escape, a lost focus or a direct
 * end(), and only a real change may reach the arrangement, its undo stack and the callbacks. The
 * last test covers the channel menu, whose item ids applyPatternChannelResult turns back into a
 * pattern's channel.
 */
#include "ui/playlist/PlaylistRenameEditor.h"
#include "model/arrangement/ArrangementClipOperations.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
// The renamer puts its text editor into owner, so owner is declared first and destroyed last. The
// two counters tell a clip rename (onChanged) from a pattern rename (onStructureChanged).
struct RenameEditor : ::testing::Test
{
    RenameEditor()
    {
        arrangement.clear (4.0);
        auto& bass = arrangement.addPattern ("Bass", 4);
        bassId = bass.id;
        auto& track = arrangement.tracks.front();
        namedAfter = arrangement.addClip (track, bassId, 0, 4).id; // "Bass"
        unnamed = arrangement.addClip (track, bassId, 4, 4).id;
        ownName = arrangement.addClip (track, bassId, 8, 4).id;
        // The three clips of the one pattern differ in how their name relates to it: equal to the
        // pattern's name, empty, and a name of their own that merely begins with it.
        clipops::findClip (arrangement, unnamed)->name = {};
        clipops::findClip (arrangement, ownName)->name = "Bass 2";
        renamer.setArrangement (&arrangement);
        renamer.onChanged = [this] { ++changes; };
        renamer.onStructureChanged = [this] { ++structureChanges; };
        owner.setSize (600, 200);
    }

    juce::String nameOf (int clipId) { return clipops::findClip (arrangement, clipId)->name; }

    /** Opens the pattern's editor, types the text over the selection and presses a key. */
    void renamePattern (const juce::String& text, int key = juce::KeyPress::returnKey)
    {
        renamer.beginPattern (bassId, { 0, 50, 167, 24 }, juce::Colours::green);
        // A failed ASSERT here leaves only this helper, not the test that called it, so the
        // callers check the result themselves.
        ASSERT_TRUE (renamer.isOpen());
        renamer.getEditor()->insertTextAtCaret (text);
        renamer.getEditor()->keyPressed (juce::KeyPress (key));

        // The text editor hands Return and Escape on through its message queue.
        for (int i = 0; i < 50 && renamer.isOpen(); ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    Arrangement arrangement;
    juce::Component owner;
    PlaylistRenameEditor renamer { owner };
    int bassId = 0, namedAfter = 0, unnamed = 0, ownName = 0;
    int changes = 0, structureChanges = 0;
};
} // namespace

TEST_F (RenameEditor, OpensOverThePatternRowOrTheClipArea)
{
    renamer.beginPattern (bassId, { 0, 50, 167, 24 }, juce::Colours::green);
    auto* editor = renamer.getEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getName(), "playlistRename");
    EXPECT_EQ (editor->getParentComponent(), &owner);
    // The row's 167 x 24 px shrink to x 6 to 145 and y 52 to 72, which keeps the editor clear of
    // the arm dot at the row's right end.
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (6, 52, 139, 20));
    EXPECT_EQ (editor->getText(), "Bass");
    EXPECT_EQ (editor->getHighlightedText(), "Bass");

    renamer.beginClip (unnamed, { 100, 30, 80, 31 }, juce::Colours::green);
    editor = renamer.getEditor();
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (owner.getNumChildComponents(), 1) << "the first editor is gone";
    EXPECT_EQ (renamer.getPatternId(), -1);
    EXPECT_EQ (renamer.getClipId(), unnamed);
    // A clip's editor is inset by 3 px on each side, 80 - 6 = 74, and is 20 px high like the
    // pattern's, not the clip's 31.
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (103, 32, 74, 20));
    EXPECT_EQ (editor->getText(), "Bass") << "an unnamed clip starts from its pattern's name";

    // Empty bounds stand for a clip without an area on screen. The call still closes the editor
    // that was open before it.
    renamer.beginClip (ownName, {}, juce::Colours::green);
    EXPECT_FALSE (renamer.isOpen()) << "an unpainted clip opens nothing";
    EXPECT_EQ (arrangement.findPattern (bassId)->name, "Bass") << "opening another discards the text";
}

TEST_F (RenameEditor, RenamesAPatternAndTheClipsThatCarriedItsName)
{
    renamePattern ("Lead");
    EXPECT_FALSE (renamer.isOpen());
    EXPECT_EQ (arrangement.findPattern (bassId)->name, "Lead");
    EXPECT_EQ (nameOf (namedAfter), "Lead");
    // The unnamed clip has the new name written into it, and so has the one that was called
    // "Bass". Pattern and clips change within a single undo step.
    EXPECT_EQ (nameOf (unnamed), "Lead");
    EXPECT_EQ (nameOf (ownName), "Bass 2");
    EXPECT_EQ (arrangement.undoStack.size(), 1u);
    EXPECT_EQ (structureChanges, 1);

    ASSERT_TRUE (arrangement.undo());
    EXPECT_EQ (arrangement.findPattern (bassId)->name, "Bass");
}

TEST_F (RenameEditor, RecordsNothingWithoutAChange)
{
    struct Case
    {
        const char* what;
        juce::String typed;
        int key;
    };

    // The cases share one fixture and nothing is reset between them, so the undo stack and the
    // counter must stay empty over all three. Text of spaces alone counts as no name and keeps the
    // old one.
    const Case cases[] = {
        { "the same text", "Bass", juce::KeyPress::returnKey },
        { "only spaces", "   ", juce::KeyPress::returnKey },
        { "escape", "Lead", juce::KeyPress::escapeKey },
    };

    for (const auto& c : cases)
    {
        renamePattern (c.typed, c.key);
        EXPECT_FALSE (renamer.isOpen()) << c.what;
        EXPECT_EQ (arrangement.findPattern (bassId)->name, "Bass") << c.what;
        EXPECT_TRUE (arrangement.undoStack.empty()) << c.what;
        EXPECT_EQ (structureChanges, 0) << c.what;
    }
}

TEST_F (RenameEditor, AnUnnamedClipKeepingItsPatternsNameRecordsNothing)
{
    renamer.beginClip (unnamed, { 100, 30, 80, 31 }, juce::Colours::green);
    ASSERT_TRUE (renamer.isOpen());
    // The editor shows "Bass", the pattern's name, but applying it untouched must leave the clip's
    // own name empty. Writing "Bass" into it would record an undo step for nothing.
    renamer.end (true);
    EXPECT_EQ (nameOf (unnamed), "");
    EXPECT_TRUE (arrangement.undoStack.empty());
    EXPECT_EQ (changes, 0);
}

TEST_F (RenameEditor, LosingTheFocusAppliesAClipNameOfAtMost48Characters)
{
    renamer.beginClip (ownName, { 100, 30, 80, 31 }, juce::Colours::green);
    ASSERT_TRUE (renamer.isOpen());
    renamer.getEditor()->insertTextAtCaret (juce::String::repeatedString ("x", 60));
    // Calling the handler directly needs no real keyboard focus. Unlike Return and Escape it works
    // at once, so no message loop has to run before the checks.
    renamer.getEditor()->onFocusLost();
    EXPECT_FALSE (renamer.isOpen());
    EXPECT_EQ (nameOf (ownName), juce::String::repeatedString ("x", 48));
    EXPECT_EQ (arrangement.findPattern (bassId)->name, "Bass");
    EXPECT_EQ (changes, 1);
    EXPECT_EQ (arrangement.undoStack.size(), 1u);
}

//==============================================================================
TEST_F (RenameEditor, ChannelMenuTicksTheChannelAndIsOneUndoStep)
{
    // Set directly on the model, so it leaves no undo step and the single one counted at the end
    // belongs to the applied result.
    arrangement.findPattern (bassId)->channel = 3;
    juce::PopupMenu menu;
    addPatternChannelMenu (menu, &arrangement, bassId);
    addPatternChannelMenu (menu, &arrangement, 99);
    addPatternChannelMenu (menu, nullptr, bassId);

    // The iterator stays on the top level by default, so the submenu needs an iterator of its own.
    juce::PopupMenu::MenuItemIterator top (menu);
    ASSERT_TRUE (top.next());
    const auto& submenu = top.getItem();
    EXPECT_EQ (submenu.text, "Channel  (3)");
    ASSERT_NE (submenu.subMenu, nullptr);
    EXPECT_FALSE (top.next()) << "nothing for a missing pattern or without a model";

    std::vector<int> ids, ticked;
    juce::PopupMenu::MenuItemIterator items (*submenu.subMenu);

    while (items.next())
    {
        const auto& item = items.getItem();

        // Separators come out of the iterator like other items and would spoil the count of 16.
        if (item.isSeparator)
            continue;

        ids.push_back (item.itemID);

        if (item.isTicked)
            ticked.push_back (item.itemID);

        if (item.itemID == 3002)
            EXPECT_EQ (item.colour, juce::Colour::fromHSV (7.0f / 15.0f, 0.7f, 1.0f, 1.0f));
    }

    ASSERT_EQ (ids.size(), 16u);
    EXPECT_EQ (ids.front(), 3000);
    EXPECT_EQ (ids.back(), 3015);
    // An item's id is 3000 plus the channel: channel 3 ticks 3003, and 3000 sets channel 0.
    EXPECT_EQ (ticked, std::vector<int> { 3003 });

    EXPECT_FALSE (applyPatternChannelResult (arrangement, bassId, 3003)) << "unchanged";
    EXPECT_FALSE (applyPatternChannelResult (arrangement, bassId, 42));
    EXPECT_TRUE (applyPatternChannelResult (arrangement, bassId, 3000));
    EXPECT_EQ (arrangement.findPattern (bassId)->channel, 0);
    EXPECT_EQ (arrangement.undoStack.size(), 1u);

    // Channel 0 puts no number after the menu's text.
    juce::PopupMenu automatic;
    addPatternChannelMenu (automatic, &arrangement, bassId);
    juce::PopupMenu::MenuItemIterator again (automatic);
    ASSERT_TRUE (again.next());
    EXPECT_EQ (again.getItem().text, "Channel");
}
