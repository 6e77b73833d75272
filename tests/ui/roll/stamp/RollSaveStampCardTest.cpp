// The Save as Stamp card: opened from the selection menu on the selected notes, its name field, tag chips and
// "+ Add", Cancel and a press outside, Save writing a listed .vlmstamp file (chosen at once under the Stamp tool), and
// a write that fails keeping the card open with the name as typed, "Couldn't save the stamp" and nothing listed; a
// typed tag lighting the listed chip of the same word, and a name of blanks kept as it is.

#include "ui/roll/stamp/RollSaveStampCard.h"
#include "model/notes/sequence/NoteEdits.h"
#include "support/GuiTestHelpers.h"
#include "support/PianoRollTestSupport.h"
#include "support/RollComponentTree.h"
#include "support/TestSupport.h"
#include "ui/roll/commands/RollNoteMenu.h"
#include "ui/roll/commands/RollNoteMenuIds.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/panels/RollOpenPanels.h"
#include "ui/roll/stamp/RollStampBrowser.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/tools/stamps/StampLibrary.h"
#include "ui/widgets/ConfirmDialog.h"

#include <gtest/gtest.h>

namespace rollsavestampcardtest
{
using namespace velmora::ui;

/** A roll over a private app-data folder with two selected notes (60 at beat 1, 64 at beat 2.5, 1.5 beats long) and
    an unselected one.
*/
class RollSaveStampCardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        roll.setSize (1046, 588);
        StampLibrary::getInstance().reload();
        selected = { NoteEdits::addNoteAt (store, 60, 1.0, 1.0), NoteEdits::addNoteAt (store, 64, 2.5, 1.5) };
        NoteEdits::addNoteAt (store, 72, 8.0, 1.0);
        roll.getWorkingCopy().syncNotesFromStore();
        roll.getSelection().setNoteIds (selected);
    }

    void TearDown() override
    {
        StampLibrary::getInstance().reload();
        juce::PopupMenu::dismissAllActiveMenus();
    }

    RollSaveStampCard& card() { return roll.getTools().getSaveStampCard(); }
    RollSaveStampCard::Layout layout() { return card().layoutCard (roll.getLocalBounds().toFloat()); }

    /** A left press on the roll, as JUCE delivers it (to the open card that takes its own presses). */
    void pressRoll (juce::Point<float> p)
    {
        const auto e = testsupport::mouseEventAt (roll, p);
        testsupport::treeMouseDown (roll, e);
        testsupport::treeMouseUp (roll, e);
    }

    void openFromTheMenu()
    {
        roll.getCommands().getNoteMenu().handleSelectionMenuResult (selectionmenu::saveStamp, -1);
        ASSERT_TRUE (card().isOpen());
    }

    juce::Array<juce::File> stampFiles() const
    {
        return StampLibrary::getInstance().getFolder().findChildFiles (juce::File::findFiles, false, "*.vlmstamp");
    }

    testsupport::TemporaryFolder home;
    PrivateFolders folders { home.folder };
    NoteSequence store;
    PianoRollEditor roll { store };
    std::set<int> selected;
};

TEST_F (RollSaveStampCardTest, OpensOnTheSelectedNotesWithItsNameFieldAndTakesEveryPress)
{
    roll.getSelection().setNoteIds ({});
    roll.getTools().getSaveStampCard().openSaveStampCard();
    EXPECT_FALSE (card().isOpen());

    roll.getSelection().setNoteIds (selected);
    openFromTheMenu();
    EXPECT_TRUE (roll.getPanels().getOpenPanels().isOpen<RollSaveStampCard>());
    EXPECT_EQ (card().pendingStamp.noteCount, 2);
    EXPECT_EQ (card().pendingStamp.pitchSpan, 4);
    EXPECT_DOUBLE_EQ (card().pendingStamp.totalBeats, 3.0);

    auto* field = card().getNameField();
    ASSERT_NE (field, nullptr);
    EXPECT_EQ (field->getName(), "stampName");
    EXPECT_EQ (field->getParentComponent(), &roll);
    EXPECT_EQ (field->getTextToShowWhenEmpty(), "Enter stamp name...");

    // Painted over a dimmed roll: the field placed on the name row
    juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
    {
        juce::Graphics g (image);
        card().getPanelComponent().paintEntireComponent (g, false);
    }
    const auto l = layout();
    EXPECT_EQ (field->getBounds(), l.nameRow.getSmallestIntegerContainer());
    EXPECT_EQ (l.card, juce::Rectangle<float> (1046.0f / 2 - 160.0f, 588.0f / 2 - 185.0f, 320.0f, 370.0f));
    EXPECT_EQ (image.getPixelAt (5, 5), juce::Colour (0x99000000));
    EXPECT_NE (image.getPixelAt ((int) l.preview.getCentreX(), (int) l.preview.getCentreY()),
               image.getPixelAt ((int) l.card.getX() + 10, (int) l.preview.getCentreY()));

    // A press inside the card on nothing leaves it open and selects no note; "+ Add" asks for a tag kept as typed
    const auto notesBefore = store.copyNotes();
    pressRoll ({ l.card.getRight() - 5.0f, l.card.getY() + 5.0f });
    EXPECT_TRUE (card().isOpen());
    EXPECT_EQ (roll.getSelection().getNoteIds(), selected);

    pressRoll (l.add.getCentre());
    auto* prompt = roll.getPanels().getConfirmDialog();
    ASSERT_NE (prompt, nullptr);

    // Painted again under the prompt, the card leaves the prompt on top
    {
        juce::Graphics g (image);
        card().getPanelComponent().paintEntireComponent (g, false);
    }
    EXPECT_EQ (roll.getChildComponent (roll.getNumChildComponents() - 1), prompt);
    EXPECT_EQ (prompt->getTitle(), "Add Tag");
    EXPECT_EQ (prompt->getMessage(), "A word to find this stamp by in the browser.");
    prompt->addTextField ("  Warm Pads ", "Tag");
    prompt->answer (true);
    EXPECT_EQ (card().pendingStampTags, juce::StringArray ({ "Warm Pads" }));

    // Cancel closes without saving; a press outside does too, and reopening starts empty
    pressRoll (layout().cancel.getCentre());
    EXPECT_FALSE (card().isOpen());
    EXPECT_EQ (card().getNameField(), nullptr);
    openFromTheMenu();
    EXPECT_TRUE (card().pendingStampTags.isEmpty());
    pressRoll ({ 5.0f, 5.0f });
    EXPECT_FALSE (card().isOpen());
    EXPECT_TRUE (stampFiles().isEmpty());
    EXPECT_EQ (store.copyNotes(), notesBefore);

    // The note menu on a note outside the selection captures that note alone
    NoteMenuContext context;
    context.clickedNoteId = store.copyNotes().back().id;
    ASSERT_EQ (selected.count (context.clickedNoteId), 0u);
    roll.getCommands().getNoteMenu().handleNoteMenuResult (notemenu::saveStamp, context);
    ASSERT_TRUE (card().isOpen());
    EXPECT_EQ (card().pendingStamp.noteCount, 1);
    EXPECT_EQ (roll.getSelection().getNoteIds(), std::set<int> { context.clickedNoteId });
    card().closeSaveStampCard();
}

TEST_F (RollSaveStampCardTest, SaveWritesTheStampFileListsItAndChoosesItUnderTheStampTool)
{
    // A stamp already listed gives a tag chip, which the card toggles
    {
        std::vector<NoteData> notes (1);
        notes[0].id = 1;
        auto old = SavedStamp::fromNotes (notes);
        old.name = "Old";
        old.tags = { "chill" };
        ASSERT_TRUE (StampLibrary::getInstance().addStamp (old).wasOk());
    }

    roll.getToolState().currentTool = RollTool::stamp;
    int tabShown = 0;
    roll.getTools().getStampBrowser().showStampsTab = [&tabShown] { ++tabShown; };

    openFromTheMenu();
    card().getNameField()->setText ("Rising Fifths");
    ASSERT_EQ (layout().chips.size(), 1u);
    pressRoll (layout().chips[0].second.getCentre());
    pressRoll (layout().chips[0].second.getCentre());
    pressRoll (layout().chips[0].second.getCentre());
    EXPECT_EQ (card().pendingStampTags, juce::StringArray ({ "chill" }));

    pressRoll (layout().save.getCentre());
    EXPECT_FALSE (card().isOpen());

    auto& library = StampLibrary::getInstance();
    ASSERT_EQ (library.size(), 2);
    const auto saved = library.stamps().back();
    EXPECT_EQ (saved.name, "Rising Fifths");
    EXPECT_EQ (saved.tags, juce::StringArray ({ "chill" }));
    EXPECT_EQ (saved.noteCount, 2);
    EXPECT_TRUE (saved.file.existsAsFile());
    EXPECT_EQ (saved.file.getFileName(), "Rising_Fifths.vlmstamp");

    // Read again from the folder it is the same stamp; the Stamp tool has it chosen, on the Stamps tab
    library.reload();
    const auto* reread = library.findStamp (saved.file);
    ASSERT_NE (reread, nullptr);
    EXPECT_EQ (reread->notes.size(), 2u);
    EXPECT_EQ (roll.getTools().getStampBrowser().stampPanelSelection, saved.file);
    EXPECT_EQ (tabShown, 1);

    // An empty name becomes "Stamp " and the library's size + 1; under another tool nothing is chosen
    roll.getToolState().currentTool = RollTool::pencil;
    openFromTheMenu();
    EXPECT_TRUE (card().save());
    EXPECT_EQ (library.stamps().back().name, "Stamp 3");
    EXPECT_EQ (tabShown, 1);
    EXPECT_EQ (stampFiles().size(), 3);
}

TEST_F (RollSaveStampCardTest, TypedTagsKeepTheirCaseRepeatAndLightTheListedChip)
{
    {
        std::vector<NoteData> notes (1);
        notes[0].id = 1;
        auto old = SavedStamp::fromNotes (notes);
        old.name = "Old";
        old.tags = { "chill" };
        ASSERT_TRUE (StampLibrary::getInstance().addStamp (old).wasOk());
    }

    openFromTheMenu();
    ASSERT_EQ (layout().chips.size(), 1u);
    const auto chip = layout().chips[0].second;
    const juce::Point<int> chipFill ((int) chip.getX() + 2, (int) chip.getCentreY());

    const auto paintCard = [this]
    {
        juce::Image image (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        juce::Graphics g (image);
        card().drawSaveStampDialog (g, roll.getLocalBounds().toFloat(), juce::Colours::orange);
        return image;
    };

    const auto typeTag = [this] (const juce::String& text)
    {
        pressRoll (layout().add.getCentre());
        auto* prompt = roll.getPanels().getConfirmDialog();
        ASSERT_NE (prompt, nullptr);
        prompt->addTextField (text, "Tag");
        prompt->answer (true);
    };

    const auto plain = paintCard().getPixelAt (chipFill.x, chipFill.y);

    // A typed tag keeps its own case; the listed chip of the same word lights up at once
    typeTag ("Chill");
    EXPECT_EQ (card().pendingStampTags, juce::StringArray ({ "Chill" }));
    EXPECT_NE (paintCard().getPixelAt (chipFill.x, chipFill.y), plain);

    // A press on that chip takes the typed tag away again
    pressRoll (chip.getCentre());
    EXPECT_TRUE (card().pendingStampTags.isEmpty());
    EXPECT_EQ (paintCard().getPixelAt (chipFill.x, chipFill.y), plain);

    // A name of two blanks is neither empty nor trimmed
    typeTag ("warm");
    card().getNameField()->setText ("  ");
    pressRoll (layout().save.getCentre());
    EXPECT_FALSE (card().isOpen());

    const auto saved = StampLibrary::getInstance().stamps().back();
    EXPECT_EQ (saved.name, "  ");
    EXPECT_EQ (saved.tags, juce::StringArray ({ "warm" }));
    EXPECT_EQ (saved.file.getFileName(), "__.vlmstamp");
}

TEST_F (RollSaveStampCardTest, AFailedWriteKeepsTheCardOpenWithTheNameAsTypedAndListsNothing)
{
    const auto folder = StampLibrary::getInstance().getFolder();

    // The Stamps folder can't take the file: a read-only folder (which root ignores), or a plain file in its place
    struct Case
    {
        const char* name;
        bool plainFile;
    };

    for (const auto& c : { Case { "read-only folder", false }, Case { "a file in the folder's place", true } })
    {
        folder.deleteRecursively();

        if (c.plainFile)
            ASSERT_TRUE (folder.replaceWithText ("not a folder"));
        else
        {
            ASSERT_TRUE (folder.createDirectory().wasOk());
            folder.setReadOnly (true);

            // Root writes into a read-only folder: that case then says nothing
            if (folder.getChildFile ("probe").replaceWithText ("x"))
            {
                folder.setReadOnly (false);
                continue;
            }
        }

        openFromTheMenu();
        card().getNameField()->setText ("  My Stamp");
        pressRoll (layout().save.getCentre());

        EXPECT_TRUE (card().isOpen()) << c.name;
        ASSERT_NE (card().getNameField(), nullptr);
        EXPECT_EQ (card().getNameField()->getText(), "  My Stamp") << c.name;
        EXPECT_TRUE (card().saveError.isNotEmpty()) << c.name;
        EXPECT_EQ (StampLibrary::getInstance().size(), 0) << c.name;

        // The card says so over its buttons
        juce::Image with (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        juce::Image without (juce::Image::ARGB, roll.getWidth(), roll.getHeight(), true);
        {
            juce::Graphics g (with);
            card().drawSaveStampDialog (g, roll.getLocalBounds().toFloat(), juce::Colours::orange);
        }
        const auto error = card().saveError;
        card().saveError = {};
        {
            juce::Graphics g (without);
            card().drawSaveStampDialog (g, roll.getLocalBounds().toFloat(), juce::Colours::orange);
        }
        card().saveError = error;
        const auto changed = testsupport::changedArea (with, without);
        EXPECT_FALSE (changed.isEmpty()) << c.name;
        EXPECT_LT (changed.getBottom(), (int) layout().save.getY()) << c.name;

        card().closeSaveStampCard();
        folder.setReadOnly (false);
        folder.deleteRecursively();
    }

    // With the folder back, the same card saves
    openFromTheMenu();
    card().getNameField()->setText ("My Stamp");
    EXPECT_TRUE (card().save());
    EXPECT_EQ (StampLibrary::getInstance().size(), 1);
}

} // namespace rollsavestampcardtest
