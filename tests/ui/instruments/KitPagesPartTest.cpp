/*
 * Drives a KitPagesPart inside a real panel by pressing its regions, with menus and file choosers
 * answered by the fixture instead of a user. A test fills the queue of answers and the next file,
 * presses a region, then reads the kit, the status line, the dialog or the last menu. The answers
 * come back within the press itself, so results can be checked right after it, except for note
 * learning, which also needs a rendered block and a tick. Tests that touch the application
 * settings put the old value back at their end.
 */
#include "ui/instruments/KitPagesPart.h"

#include "engine/instruments/sampler/KitPlayer.h"
#include "engine/settings/AppSettings.h"

#include "KitPageTestSupport.h"
#include "support/GuiTestHelpers.h"
#include "ui/widgets/ConfirmDialog.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
struct KitPagesPartTest : ::testing::Test
{
    // Declared first and so destroyed last: the folder is deleted after the kit and panel that may
    // use its files.
    kitpagetests::KitTestFolder temp;
    KitPlayer kit;
    BuiltInKitPanel panel;
    KitPagesPart* part = nullptr;
    std::vector<int> answers; // the menus' answers, in order
    juce::PopupMenu lastMenu;
    juce::File nextChoice;
    // The part's clock reads this member, so time stands still unless a test changes it.
    juce::uint32 now = 1000;

    void SetUp() override
    {
        kit.prepareToPlay (48000.0, 256);
        panel.setSize (960, 600);
        panel.setKit (&kit);
        auto owned = std::make_unique<KitPagesPart> (panel, kit, [this] { return now; });
        // The plain pointer is taken before the panel receives ownership below; it is valid only
        // while the panel keeps the part.
        part = owned.get();
        part->showMenu = [this] (juce::PopupMenu menu, std::function<void (int)> done)
        {
            lastMenu = menu;
            const int answer = answers.empty() ? 0 : answers.front();

            // The answer leaves the queue before the callback runs, because a pick can open a
            // second menu from inside that callback, and that menu must find the next answer at
            // the front. An empty queue answers 0, which is a dismissed menu.
            if (! answers.empty())
                answers.erase (answers.begin());

            done (answer);
        };
        panel.chooseFile = [this] (const ChooserRequest&, std::function<void (const juce::File&)> result)
        { result (nextChoice); };
        panel.addPart (std::move (owned));
    }

    bool press (int id, int index = 0, bool popup = false)
    {
        const KitHitRegion region { {}, id, index };

        if (! popup)
            return part->pressRegion (region, testsupport::mouseEventAt (panel, { 10.0f, 10.0f }));

        // The right-click is built by hand to carry the right button modifier, which sets a pad's
        // menu apart from a plain press.
        const juce::MouseEvent right (juce::Desktop::getInstance().getMainMouseSource(), { 10.0f, 10.0f },
                                      juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier), 0.0f, 0.0f, 0.0f,
                                      0.0f, 0.0f, &panel, &panel, juce::Time::getCurrentTime(), { 10.0f, 10.0f },
                                      juce::Time::getCurrentTime(), 1, false);
        return part->pressRegion (region, right);
    }
};
} // namespace

TEST_F (KitPagesPartTest, SaveAsFromTheSaveMenuAndLoadFromLoad)
{
    const auto hit = kitpagetests::makeSoxHit (temp.folder.getChildFile ("hit.wav"));
    ASSERT_TRUE (kit.loadPadSampleFile (3, hit.getFullPathName()));

    // The name has no extension here; the save adds it, as the status and the later load of
    // Mine.vlkit show.
    nextChoice = temp.folder.getChildFile ("Mine");
    answers = { KitFileActions::saveAsItem };
    EXPECT_TRUE (press (KitRegion::saveMenu));
    EXPECT_EQ (panel.getDialogs().getVisibleStatus(), "Saved Mine.vlkit");

    // Emptying the pad proves that the load brings the sound back, and marking the kit saved
    // leaves no unsaved changes for the load to ask about.
    kit.clearPad (3);
    kit.publishPadSnapshot();
    kit.markSaved();
    nextChoice = temp.folder.getChildFile ("Mine.vlkit");
    EXPECT_TRUE (press (KitRegion::loadKit));
    EXPECT_EQ (kit.getPad (3).filePath, hit.getFullPathName());
    EXPECT_TRUE (panel.getDialogs().getVisibleStatus().startsWith ("Loaded "));
}

TEST_F (KitPagesPartTest, OutputsMenuAndNoteLearnThroughThePadMenu)
{
    const auto hit = kitpagetests::makeSoxHit (temp.folder.getChildFile ("hit.wav"));

    for (const int pad : { 1, 4, 8 })
        ASSERT_TRUE (kit.loadPadSampleFile (pad, hit.getFullPathName()));

    // Outputs are handed out by order among the loaded pads, not by pad index: pads 1, 4 and 8 get
    // outputs 1, 2 and 3.
    answers = { 2 };
    EXPECT_TRUE (press (KitRegion::outputsMenu));
    EXPECT_EQ (kit.getPad (1).output, 1);
    EXPECT_EQ (kit.getPad (4).output, 2);
    EXPECT_EQ (kit.getPad (8).output, 3);

    // Right-click pad 3: Note… then Learn, then a key.
    answers = { 3, 1 };
    // Index 2 is the third pad. Answer 3 opens the note menu while the first callback is still
    // running, and that menu takes the 1.
    EXPECT_TRUE (press (KitRegion::pad, 2, true));
    EXPECT_TRUE (part->getNoteLearn().isLearning (2));

    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 77, (juce::uint8) 100), 0);
    kitpagetests::renderKitMidi (kit, midi);
    // The rendered block brings key 77 to the kit; the tick, called by hand, lets the part give it
    // to the learning pad.
    part->tick();
    EXPECT_EQ (kit.getPad (2).note, 77);
    EXPECT_TRUE (panel.getDialogs().getVisibleStatus().contains (" is now on "));

    // A dismissed menu changes nothing.
    answers = { 0 };
    press (KitRegion::padOutput);
    EXPECT_EQ (kit.getPad (2).output, 0);
}

TEST_F (KitPagesPartTest, TheSaveMenuNamesTheRollsKeysFromTheSetting)
{
    // Reads an item of the last menu as enabled and ticked; an id that isn't there gives false for
    // both.
    auto item = [this] (int id)
    {
        for (juce::PopupMenu::MenuItemIterator it (lastMenu); it.next();)
            if (it.getItem().itemID == id)
                return std::make_pair (it.getItem().isEnabled, it.getItem().isTicked);

        return std::make_pair (false, false);
    };

    auto& settings = getAppSettings();
    const bool before = settings.getBool ("kitLabelsRoll");
    settings.setBool ("kitLabelsRoll", false);

    struct Row
    {
        bool settingBefore, settingAfter;
    };

    // The second row starts from the setting the first one left, so the order matters. The menu
    // was copied before its answer was applied, so its tick shows the old value while the setting
    // already has the new one.
    for (const auto& row : { Row { false, true }, Row { true, false } })
    {
        answers = { KitFileActions::labelsRollItem };
        EXPECT_TRUE (press (KitRegion::saveMenu));
        EXPECT_EQ (item (KitFileActions::labelsRollItem), std::make_pair (true, row.settingBefore));
        EXPECT_FALSE (item (KitFileActions::colourNotesItem).first) << "the panel has no roll to colour";
        EXPECT_EQ (settings.getBool ("kitLabelsRoll"), row.settingAfter);

        const auto saved = juce::JSON::parse (settings.getSettingsFile().loadFileAsString());
        // The fallback is the opposite of the expected value, so a key absent from the file fails
        // the check too.
        EXPECT_EQ ((bool) saved.getProperty ("kitLabelsRoll", ! row.settingAfter), row.settingAfter)
            << "the settings file is saved";
    }

    settings.setBool ("kitLabelsRoll", before);
}

TEST_F (KitPagesPartTest, ColourTheRollsNotesByPadCallsTheOwnerWhileTheKitNamesTheRollsKeys)
{
    auto enabled = [this]
    {
        for (juce::PopupMenu::MenuItemIterator it (lastMenu); it.next();)
            if (it.getItem().itemID == KitFileActions::colourNotesItem)
                return it.getItem().isEnabled && ! it.getItem().isTicked;

        return false;
    };

    auto& settings = getAppSettings();
    const bool before = settings.getBool ("kitLabelsRoll");
    int calls = 0;
    panel.onColourNotesByPad = [&calls] { ++calls; };

    struct Row
    {
        bool labelsRoll, expectEnabled;
    };

    for (const auto& row : { Row { false, false }, Row { true, true } })
    {
        settings.setBool ("kitLabelsRoll", row.labelsRoll);
        answers = { 0 };
        EXPECT_TRUE (press (KitRegion::saveMenu));
        EXPECT_EQ (enabled(), row.expectEnabled) << row.labelsRoll;
    }

    // The last row left the setting on, so the item is enabled when it is picked here.
    answers = { KitFileActions::colourNotesItem };
    EXPECT_TRUE (press (KitRegion::saveMenu));
    EXPECT_EQ (calls, 1);
    EXPECT_EQ (panel.getDialogs().getVisibleStatus(), "Notes coloured by pad");

    // The callback refers to a local counter, and the panel outlives this function.
    panel.onColourNotesByPad = nullptr;
    settings.setBool ("kitLabelsRoll", before);
}

TEST_F (KitPagesPartTest, RenameAsksInThePanelsOwnTextDialog)
{
    struct Row
    {
        juce::String typed;
        bool confirmed;
        juce::String nameAfter;
    };

    const auto original = kit.getPad (2).name;
    // Cancelling keeps the old name, and so does confirming a blank one; a confirmed name loses
    // its outer spaces.
    const Row rows[] = { { "  Rim Shot  ", false, original },
                         { "   ", true, original },
                         { "  Rim Shot  ", true, "Rim Shot" } };

    for (const auto& row : rows)
    {
        answers = { 2 }; // the pad menu's "Rename…"
        EXPECT_TRUE (press (KitRegion::pad, 2, true));
        // Fetched again for each row, since the overlay is gone after either answer.
        auto* dialog = panel.getDialogs().getOverlay();
        ASSERT_NE (dialog, nullptr);
        EXPECT_EQ (dialog->getTitle(), "Rename pad");
        ASSERT_TRUE (dialog->hasTextField());
        EXPECT_EQ (dialog->getText(), kit.getPad (2).name) << "the field starts with the pad's name";

        // Setting the field again stands in for typing over the name it started with.
        dialog->addTextField (row.typed, "Name");
        dialog->answer (row.confirmed);
        EXPECT_EQ (panel.getDialogs().getOverlay(), nullptr);
        EXPECT_EQ (kit.getPad (2).name, row.nameAfter) << row.typed << " " << (int) row.confirmed;
    }
}
