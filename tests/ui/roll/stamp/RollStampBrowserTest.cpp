// The Stamp tool's Stamps tab: the cards painted from the Stamps folder, the search and the tag chips, a card press
// choosing its stamp by file and finding it again after another library user reloads, the card menu's Rename, Edit
// Tags and Delete acting on the stamp of the right file (Delete into the desktop's trash), the wheel and Rescan.

#include "ui/roll/stamp/RollStampBrowser.h"
#include "model/notes/types/NoteData.h"
#include "support/GuiTestHelpers.h"
#include "support/PianoRollTestSupport.h"
#include "support/TestSupport.h"
#include "ui/roll/commands/RollMenuModel.h"
#include "ui/tools/stamps/StampLibrary.h"
#include "ui/widgets/ConfirmDialog.h"

#include <gtest/gtest.h>

#include <glib.h>

#include <memory>

namespace rollstampbrowsertest
{
using namespace velmora::ui;

/** A stamp of n notes on pitch 60 a beat apart, with its name and tags. */
SavedStamp makeStamp (const juce::String& name, const juce::StringArray& tags, int n = 2)
{
    std::vector<NoteData> notes;

    for (int i = 0; i < n; ++i)
    {
        NoteData note;
        note.id = i + 1;
        note.pitch = 60 + i;
        note.start = (double) i;
        note.length = 1.0;
        notes.push_back (note);
    }

    auto stamp = SavedStamp::fromNotes (notes);
    stamp.name = name;
    stamp.tags = tags;
    return stamp;
}

/** The desktop trash of a data folder made to refuse every file for its lifetime (a plain file in the place of its
    folder), then put back as it was.
*/
struct RefusingTrash
{
    explicit RefusingTrash (const juce::File& dataFolder)
        : trash (dataFolder.getChildFile ("Trash"))
        , aside (dataFolder.getChildFile ("Trash-aside-browser"))
    {
        dataFolder.createDirectory();
        hadTrash = trash.exists();
        refuses = (! hadTrash || trash.moveFileTo (aside)) && trash.replaceWithText ("not a folder");
    }

    ~RefusingTrash()
    {
        trash.deleteFile();

        if (hadTrash)
            aside.moveFileTo (trash);
    }

    const juce::File trash, aside;
    bool hadTrash = false, refuses = false;
};

/** Two rolls of one process (each a library user) over a private Stamps folder holding three written stamps:
    "Pad Chords" (warm), "Bass Line" (pads) and "Lead" (keypad, lead), in that order.
*/
class RollStampBrowserTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        roll.setSize (1046, 588);
        other.setSize (1046, 588);
        auto& library = StampLibrary::getInstance();
        library.reload();

        for (const auto& [name, tags] : { std::pair<const char*, juce::StringArray> { "Pad Chords", { "warm" } },
                                          { "Bass Line", { "pads" } },
                                          { "Lead", { "keypad", "lead" } } })
        {
            auto stamp = makeStamp (name, tags);
            ASSERT_TRUE (library.addStamp (stamp).wasOk()) << name;
            files.add (stamp.file);
        }

        // Listed in the order written (a reload lists them in the folder's order)
        ASSERT_EQ (library.size(), 3);
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        StampLibrary::getInstance().reload();
    }

    RollStampBrowser& browser() { return roll.getTools().getStampBrowser(); }

    /** The tab painted into the side panel's body area at 100 % (the layout the presses then use). */
    juce::Image paintTab()
    {
        juce::Image image (juce::Image::ARGB, 1046, 588, true);
        juce::Graphics g (image);
        browser().paint (g, area);
        return image;
    }

    /** The name of the stamp listed for a file ("" when none is). */
    static juce::String nameOf (const juce::File& file)
    {
        const auto* stamp = StampLibrary::getInstance().findStamp (file);
        return stamp != nullptr ? stamp->name : juce::String ("<gone>");
    }

    juce::Point<float> cardCentre (int n) { return browser().getLayout().cardBox (n, 0.0f).getCentre(); }

    bool pressAt (juce::Point<float> p, bool right = false)
    {
        return browser().press (testsupport::mouseEventAt (roll, p), p.x, p.y, right);
    }

    testsupport::TemporaryFolder home;
    PrivateFolders folders { home.folder };
    NoteSequence store, otherStore;
    PianoRollEditor roll { store };
    PianoRollEditor other { otherStore };
    juce::Array<juce::File> files;
    const juce::Rectangle<float> area { 600.0f, 100.0f, 344.0f, 440.0f };
};

TEST_F (RollStampBrowserTest, PaintsTheWrittenStampsAsCardsWithTheirChipsAndButtons)
{
    const auto image = paintTab();
    const auto& layout = browser().getLayout();

    // "All" and the three tags sorted; the list below the chip row; all three cards; both buttons
    ASSERT_EQ (layout.chips.size(), 5u);
    EXPECT_TRUE (layout.chips[0].tag.isEmpty() && layout.chips[0].selected);
    EXPECT_EQ (layout.chips[1].tag, "keypad");
    EXPECT_EQ (layout.shown, (std::vector<int> { 0, 1, 2 }));
    EXPECT_FLOAT_EQ (layout.listTop, area.getY() + 30.0f + 24.0f + 8.0f);
    EXPECT_FLOAT_EQ (layout.cardWidth, 168.0f);
    EXPECT_FLOAT_EQ (layout.contentHeight, 256.0f);
    EXPECT_FALSE (layout.openFolder.isEmpty());
    EXPECT_FLOAT_EQ (layout.rescan.getX(), layout.openFolder.getRight() + 6.0f);

    // The third card sits in the left column of the second row; each card has its fill and its preview drawn
    EXPECT_EQ (layout.cardBox (2, 0.0f).getPosition(), juce::Point<float> (area.getX(), layout.listTop + 128.0f));

    for (int n = 0; n < 3; ++n)
    {
        const auto card = layout.cardBox (n, 0.0f);
        EXPECT_EQ (image.getPixelAt ((int) card.getRight() - 4, (int) card.getBottom() - 4), juce::Colour (0xff0a0e15))
            << "card " << n;
        EXPECT_NE (image.getPixelAt ((int) card.getCentreX(), (int) card.getY() + 36), juce::Colour (0xff0a0e15))
            << "no preview on card " << n;
    }

    ASSERT_NE (browser().getSearchField(), nullptr);
    EXPECT_EQ (browser().getSearchField()->getName(), "stampSearch");
    EXPECT_EQ (browser().getSearchField()->getParentComponent(), &roll);
    browser().dropSearchField();
    EXPECT_EQ (browser().getSearchField(), nullptr);
}

TEST_F (RollStampBrowserTest, SearchAndTagChipsFilterAndReturnTheGridToTheTop)
{
    struct Case
    {
        const char* search;
        const char* tag;
        std::vector<int> shown;
    };

    // "pad" finds a name, a tag and a tag containing it; the tag filter ignores case; no match is the empty state
    for (const auto& c : { Case { "", "", { 0, 1, 2 } }, Case { "pad", "", { 0, 1, 2 } }, Case { "LEAD", "", { 2 } },
                           Case { "", "PADS", { 1 } }, Case { "pad", "lead", { 2 } }, Case { "zzz", "", {} } })
    {
        browser().stampSearchText = c.search;
        browser().stampTagFilter = c.tag;
        paintTab();
        EXPECT_EQ (browser().getLayout().shown, c.shown) << c.search << " / " << c.tag;
        EXPECT_EQ (browser().getLayout().openFolder.isEmpty(), c.shown.empty());
    }

    // In the empty state a press where the buttons would be does nothing
    EXPECT_FALSE (pressAt ({ area.getCentreX(), area.getBottom() - 20.0f }));

    // Typing into the field filters and scrolls back to the top
    browser().stampSearchText = {};
    browser().stampTagFilter = {};
    paintTab();
    browser().stampScroll = 40.0f;
    browser().getSearchField()->setText ("bass", false);
    browser().getSearchField()->onTextChange();
    EXPECT_EQ (browser().stampSearchText, "bass");
    EXPECT_EQ (browser().stampScroll, 0.0f);
    browser().getSearchField()->onEscapeKey();
    EXPECT_TRUE (browser().stampSearchText.isEmpty());
    EXPECT_TRUE (browser().getSearchField()->getText().isEmpty());

    // A tag chip chooses its tag; pressed again it returns to "All"
    paintTab();
    const auto chip = browser().getLayout().chips[3]; // "pads"
    ASSERT_EQ (chip.tag, "pads");
    browser().stampScroll = 10.0f;
    EXPECT_TRUE (pressAt (chip.box.getCentre()));
    EXPECT_EQ (browser().stampTagFilter, "pads");
    EXPECT_EQ (browser().stampScroll, 0.0f);
    paintTab();
    EXPECT_TRUE (browser().getLayout().chips[3].selected);
    EXPECT_TRUE (pressAt (browser().getLayout().chips[3].box.getCentre()));
    EXPECT_TRUE (browser().stampTagFilter.isEmpty());
}

TEST_F (RollStampBrowserTest, ACardPressChoosesItsStampByFileAndFindsItAgainAfterAnotherRollReloads)
{
    paintTab();
    EXPECT_EQ (browser().getChosenStamp(), nullptr);
    EXPECT_TRUE (pressAt (cardCentre (1)));
    EXPECT_EQ (browser().stampPanelSelection, files[1]);
    ASSERT_NE (browser().getChosenStamp(), nullptr);
    EXPECT_EQ (browser().getChosenStamp()->name, "Bass Line");

    // The first stamp's file goes away and the other roll shows its Stamps tab: every index moves, the choice does not
    ASSERT_TRUE (files[0].deleteFile());
    other.getTools().getStampBrowser().onTabShown();
    ASSERT_EQ (StampLibrary::getInstance().size(), 2);
    ASSERT_NE (browser().getChosenStamp(), nullptr);
    EXPECT_EQ (browser().getChosenStamp()->name, "Bass Line");

    // The chosen card is drawn chosen wherever it now is; a press below the visible list chooses nothing
    const auto image = paintTab();
    const auto card = browser().getLayout().cardBox (StampLibrary::getInstance().indexOf (files[1]), 0.0f);
    EXPECT_NE (image.getPixelAt ((int) card.getRight() - 4, (int) card.getBottom() - 4), juce::Colour (0xff0a0e15));
    EXPECT_FALSE (pressAt ({ area.getX() + 10.0f, browser().getLayout().list.getBottom() + 2.0f }));
    EXPECT_EQ (browser().stampPanelSelection, files[1]);

    // Once its file is gone for every user, nothing is chosen and the Stamp tool places nothing
    ASSERT_TRUE (files[1].deleteFile());
    other.getTools().getStampBrowser().rescan();
    EXPECT_EQ (browser().getChosenStamp(), nullptr);
}

TEST_F (RollStampBrowserTest, RenameAndEditTagsActOnTheFileTheMenuWasOpenedOn)
{
    paintTab();
    const auto menu = RollStampBrowser::buildCardMenu (*StampLibrary::getInstance().findStamp (files[1]));
    EXPECT_EQ (menu.topLevelLabels(), juce::StringArray ({ "Rename...", "Edit Tags...", "-", "Delete" }));
    EXPECT_TRUE (menu.findItem (3)->enabled);

    auto factory = makeStamp ("Factory", {});
    factory.isFactory = true;
    const auto locked = RollStampBrowser::buildCardMenu (factory);

    for (const int id : { 1, 2, 3 })
        EXPECT_FALSE (locked.findItem (id)->enabled) << id;

    // The Rename prompt is opened on "Bass Line"; before it is answered another roll reloads without "Pad Chords"
    browser().handleCardMenuResult (1, files[1]);
    auto* prompt = roll.getPanels().getConfirmDialog();
    ASSERT_NE (prompt, nullptr);
    EXPECT_EQ (prompt->getTitle(), "Rename Stamp");
    EXPECT_EQ (prompt->getMessage(), "The name shown in the stamp browser.");
    EXPECT_EQ (prompt->getText(), "Bass Line");
    ASSERT_TRUE (files[0].deleteFile());
    other.getTools().getStampBrowser().rescan();
    prompt->addTextField ("  Deep Bass ", "Name");
    prompt->answer (true);

    EXPECT_EQ (nameOf (files[1]), "Deep Bass");
    EXPECT_EQ (nameOf (files[2]), "Lead");
    EXPECT_TRUE (files[1].loadFileAsString().contains ("Deep Bass"));
    EXPECT_FALSE (files[2].loadFileAsString().contains ("Deep Bass"));

    // Edit Tags on "Lead": lower-cased, trimmed, empty pieces dropped; the library's tag list follows
    browser().handleCardMenuResult (2, files[2]);
    prompt = roll.getPanels().getConfirmDialog();
    ASSERT_NE (prompt, nullptr);
    EXPECT_EQ (prompt->getTitle(), "Edit Tags");
    EXPECT_EQ (prompt->getText(), "keypad, lead");
    prompt->addTextField ("Bass, , Lead ,bass", "Tags");
    prompt->answer (true);
    EXPECT_EQ (StampLibrary::getInstance().findStamp (files[2])->tags, juce::StringArray ({ "bass", "lead", "bass" }));
    EXPECT_TRUE (StampLibrary::getInstance().tags().contains ("bass"));

    // A prompt answered after its stamp left the library changes nothing
    browser().handleCardMenuResult (1, files[2]);
    prompt = roll.getPanels().getConfirmDialog();
    ASSERT_NE (prompt, nullptr);
    ASSERT_TRUE (files[2].deleteFile());
    other.getTools().getStampBrowser().rescan();
    prompt->answer (true);
    EXPECT_FALSE (files[2].exists());
    EXPECT_EQ (nameOf (files[1]), "Deep Bass");
    EXPECT_EQ (StampLibrary::getInstance().size(), 1);
}

TEST_F (RollStampBrowserTest, DeleteMovesTheRightFileToTheTrashAfterAnotherRollReloads)
{
    paintTab();
    EXPECT_TRUE (pressAt (cardCentre (2)));
    EXPECT_EQ (browser().stampPanelSelection, files[2]);

    // The other roll's reload drops "Pad Chords"; a Delete captured on "Lead" still deletes "Lead"
    ASSERT_TRUE (files[0].deleteFile());
    other.getTools().getStampBrowser().rescan();
    browser().handleCardMenuResult (3, files[2]);

    EXPECT_FALSE (files[2].exists());
    EXPECT_TRUE (files[1].existsAsFile());
    EXPECT_TRUE (testsupport::listDesktopTrash().contains (files[2].getFileName()));
    EXPECT_EQ (StampLibrary::getInstance().size(), 1);
    EXPECT_EQ (nameOf (files[1]), "Bass Line");
    EXPECT_EQ (browser().getChosenStamp(), nullptr);
    EXPECT_EQ (browser().stampPanelSelection, juce::File());
}

TEST_F (RollStampBrowserTest, WhenTheTrashRefusesTheStampStaysListedAndTheQuestionSaysSo)
{
    // The trash refuses every file while its folder can't be made: a plain file stands in its place. Only in the
    // data folder of the run's own home (the test main makes it).
    const juce::File dataFolder { juce::String (juce::CharPointer_UTF8 (g_get_user_data_dir())) };

    if (! dataFolder.getFullPathName().contains ("velmora-test-home"))
        GTEST_SKIP() << "the desktop's data folder is not the run's own";

    const RefusingTrash refusing { dataFolder };
    ASSERT_TRUE (refusing.refuses);

    const auto question = [this]() -> ConfirmDialog*
    {
        for (auto* child : roll.getChildren())
            if (auto* dialog = dynamic_cast<ConfirmDialog*> (child); dialog != nullptr && dialog->isVisible())
                if (dialog->getTitle() == "Delete Stamp for Good?")
                    return dialog;

        return nullptr;
    };

    // Delete on "Lead": the trash refuses, so the file and its card stay and the card over the roll says why
    paintTab();
    browser().handleCardMenuResult (3, files[2]);
    auto* asked = question();
    ASSERT_NE (asked, nullptr);
    EXPECT_EQ (asked->getMessage(), "The trash refused Lead.vlmstamp. Delete it for good? This can't be undone.");
    EXPECT_TRUE (files[2].existsAsFile());
    EXPECT_EQ (nameOf (files[2]), "Lead");
    paintTab();
    EXPECT_EQ (browser().getLayout().shown.size(), 3u) << "its card is still shown";

    // "Keep" leaves everything as it was; a second Delete answered "Delete" removes it for good
    asked->answer (false);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (question(), nullptr) << "the question card goes once answered";
    EXPECT_TRUE (files[2].existsAsFile());
    EXPECT_EQ (StampLibrary::getInstance().size(), 3);

    browser().handleCardMenuResult (3, files[2]);
    asked = question();
    ASSERT_NE (asked, nullptr);
    asked->answer (true);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_FALSE (files[2].exists());
    EXPECT_EQ (nameOf (files[2]), "<gone>");
    EXPECT_EQ (StampLibrary::getInstance().size(), 2);
    paintTab();
    EXPECT_EQ (browser().getLayout().shown.size(), 2u);
}

TEST_F (RollStampBrowserTest, TheWheelScrollsTheGridWhichThePainterKeepsInsideItsContent)
{
    auto& library = StampLibrary::getInstance();

    for (int i = 0; i < 9; ++i)
    {
        auto stamp = makeStamp ("More " + juce::String (i), {});
        ASSERT_TRUE (library.addStamp (stamp).wasOk());
    }

    paintTab();
    const auto& layout = browser().getLayout();
    EXPECT_FLOAT_EQ (layout.contentHeight, 128.0f * 6.0f);
    EXPECT_FALSE (browser().wheel (0.0005f));
    EXPECT_TRUE (browser().wheel (-1.0f));
    EXPECT_FLOAT_EQ (browser().stampScroll, 60.0f);
    EXPECT_TRUE (browser().wheel (2.0f));
    EXPECT_FLOAT_EQ (browser().stampScroll, 0.0f);

    for (int i = 0; i < 40; ++i)
        browser().wheel (-1.0f);

    paintTab();
    EXPECT_FLOAT_EQ (browser().stampScroll, browser().getLayout().maxScroll);
    EXPECT_GT (browser().getLayout().maxScroll, 0.0f);

    // Rescan reads the folder again, chooses nothing and returns to the top
    browser().chooseStamp (files[0]);
    int opened = 0;
    browser().openFolder = [&opened, &library] (const juce::File& folder)
    {
        ++opened;
        EXPECT_EQ (folder, library.getFolder());
        return true;
    };
    EXPECT_TRUE (pressAt (browser().getLayout().openFolder.getCentre()));
    EXPECT_EQ (opened, 1);
    EXPECT_TRUE (pressAt (browser().getLayout().rescan.getCentre()));
    EXPECT_EQ (browser().stampScroll, 0.0f);
    EXPECT_EQ (browser().getChosenStamp(), nullptr);
    EXPECT_EQ (library.size(), 12);
}

} // namespace rollstampbrowsertest
