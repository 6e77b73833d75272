// The rack guide over the editor: shown once by the first showing of the rack page and again by the Add menu's
// "Loomwork guide...", closed from a posted message, "FULL GUIDE" opening the online guide first.

#include "engine/settings/AppSettings.h"
#include "processor/plugin/loomwork/LoomworkActions.h"
#include "processor/plugin/shell/ProcessorRacks.h"
#include "ui/editor/loomwork/LoomworkPageBridge.h"
#include "ui/editor/loomwork/RackGuideCommands.h"
#include "ui/editor/pages/RackPage.h"
#include "ui/editor/shell/EditorDialogs.h"
#include "ui/editor/shell/EditorTestSupport.h"
#include "ui/lessons/TutorialOverlay.h"
#include "ui/rack/LoomworkGuideCard.h"
#include "ui/roll/canvas/PianoRollEditor.h"

#include "support/GuiTestHelpers.h"

using namespace velmora::ui;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace loomworkrackguidetest
{
namespace
{
// An editor whose guide opens no browser: the launcher is replaced by one that notes the address.
// The launcher is reached through a static function and outlives the test, so it is saved and put
// back.
struct RackGuide : editortest::EditorFixture
{
    // The default opener as it was before the swap; one test also calls it directly.
    std::function<bool (const juce::URL&)> savedLauncher;
    juce::StringArray opened;

    void SetUp() override
    {
        EditorFixture::SetUp();
        editor->setSize (1200, 800);
        savedLauncher = RackGuideCommands::launcher();
        RackGuideCommands::launcher() = [this] (const juce::URL& url)
        {
            // The address is kept without its query parameters, and true reports a launch that
            // worked.
            opened.add (url.toString (false));
            return true;
        };
    }

    void TearDown() override
    {
        // The recording launcher captures this fixture, so it must not stay installed once the
        // fixture is gone.
        RackGuideCommands::launcher() = savedLauncher;
        EditorFixture::TearDown();
    }

    // Null while no card shows. The dialogs own the card, so a pointer kept from here is no longer
    // valid once the posted removal has run; ask again after deliverPosted().
    LoomworkGuideCard* guide() { return editor->getDialogs().guideCard.get(); }

    // The page and the rack flag alone show nothing yet: the timer tick acts on them, and the
    // posted messages are run after it.
    void showRackPage()
    {
        editor->setEditorView (VelmoraAudioProcessorEditor::Page::sound);
        processor.getRacks().getRackDocument().rackDrivesSound.store (true);
        editor->runTimerTick();
        deliverPosted();
    }

    // Hands the guide item's id straight to the handler, so no menu has to open.
    void pickGuideItem() { editor->getLoomworkBridge().getActions().handleAddMenuPick (8800, {}); }

    static void deliverPosted()
    {
        // Several short runs instead of one, so that a message posted while another is handled
        // gets its turn too.
        for (int i = 0; i < 5; ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }
};
} // namespace

TEST_F (RackGuide, TheFirstShowingOfTheRackPageShowsTheCardOnce)
{
    // The test means something only if the settings start out unseen, so it stops here otherwise.
    ASSERT_FALSE (getAppSettings().getBool ("rackGuideSeen"));
    showRackPage();
    ASSERT_NE (guide(), nullptr);
    EXPECT_TRUE (getAppSettings().getBool ("rackGuideSeen"));
    EXPECT_EQ (guide()->getParentComponent(), editor.get());
    EXPECT_EQ (guide()->getBounds(), editor->getLocalBounds());
    EXPECT_TRUE (guide()->isVisible());
    // JUCE keeps children from back to front, so those after the card's index lie over it.
    const auto& children = editor->getChildren();

    for (int i = children.indexOf (guide()) + 1; i < children.size(); ++i)
        EXPECT_TRUE (children[i]->isAlwaysOnTop()) << "only the window's grips and hit areas stay over the card";
    EXPECT_TRUE (editor->isAnyOverlayShowing());

    // Escape: the card stays until the posted removal, then is gone; the browser stays closed
    EXPECT_TRUE (guide()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_NE (guide(), nullptr) << "not deleted inside its own key handler";
    deliverPosted();
    EXPECT_EQ (guide(), nullptr);
    EXPECT_TRUE (opened.isEmpty());

    // The page hidden and shown again: the guide has been seen
    editor->setEditorView (VelmoraAudioProcessorEditor::Page::pianoRoll);
    editor->setEditorView (VelmoraAudioProcessorEditor::Page::sound);
    // The rack is still on, so this tick shows the page again; only the stored setting keeps the
    // card away.
    editor->runTimerTick();
    deliverPosted();
    EXPECT_EQ (guide(), nullptr);
}

TEST_F (RackGuide, ALessonRunningKeepsTheGuideForALaterShowingOfTheRackPage)
{
    auto& lessons = editor->getPianoRoll().getCommands().getLessonOverlay();
    ASSERT_FALSE (getAppSettings().getBool ("rackGuideSeen"));

    // Two states of the lesson overlay have to hold the guide back: its welcome and a running
    // chapter.
    const std::function<void()> openLesson[] = { [&] { lessons.showTutorialWelcome (false); },
                                                 [&] { lessons.startTutorialChapter (0); } };

    for (const auto& open : openLesson)
    {
        open();
        showRackPage();
        EXPECT_EQ (guide(), nullptr) << "the lesson keeps the screen";
        // If the setting were written while the lesson covers the page, the guide would never open
        // by itself later.
        EXPECT_FALSE (getAppSettings().getBool ("rackGuideSeen")) << "not seen yet";

        // The lesson ends and the page is left, so that the next round, and the check after the
        // loop, begin with a new showing of the rack page.
        lessons.getTutorialOverlay()->stop (false);
        editor->setEditorView (VelmoraAudioProcessorEditor::Page::pianoRoll);
    }

    showRackPage();
    EXPECT_NE (guide(), nullptr) << "the first showing without a lesson";
    EXPECT_TRUE (getAppSettings().getBool ("rackGuideSeen"));
}

TEST_F (RackGuide, TheAddMenuItemOpensTheGuideAgainWithoutStacking)
{
    // Marked as seen beforehand, so that showing the page opens nothing and any card below comes
    // from the menu item.
    getAppSettings().setBool ("rackGuideSeen", true);
    showRackPage();
    ASSERT_EQ (guide(), nullptr);

    pickGuideItem();
    auto* first = guide();
    ASSERT_NE (first, nullptr);
    pickGuideItem();
    EXPECT_EQ (guide(), first) << "a second pick while it shows keeps the one card";

    // The pointer above covers only the card the dialogs own; counting the editor's children would
    // also find a second one left on the window.
    int cards = 0;

    for (auto* child : editor->getChildren())
        cards += dynamic_cast<LoomworkGuideCard*> (child) != nullptr ? 1 : 0;

    EXPECT_EQ (cards, 1);

    // Return closes the card by the same posted removal as Escape.
    guide()->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    deliverPosted();
    EXPECT_EQ (guide(), nullptr);

    pickGuideItem();
    EXPECT_NE (guide(), nullptr) << "and again after it closed";
}

TEST_F (RackGuide, FullGuideOpensTheConfiguredAddressThenCloses)
{
    struct Case
    {
        // A pointer to the card's member that holds a button's area, so one loop body can click
        // each of the three buttons.
        juce::Rectangle<float> LoomworkGuideCard::*button;
        int launches;
    };

    for (const auto& c : { Case { &LoomworkGuideCard::fullGuideBounds, 1 }, Case { &LoomworkGuideCard::gotItBounds, 0 },
                           Case { &LoomworkGuideCard::closeBounds, 0 } })
    {
        opened.clear();
        RackGuideCommands::show (*editor);
        ASSERT_NE (guide(), nullptr);
        testsupport::paintComponent (*guide()); // lays the buttons out
        // Kept to compare addresses after the click; it is not used again once the removal has
        // been delivered.
        auto* card = guide();
        card->mouseDown (testsupport::mouseEventAt (*card, (card->*c.button).getCentre()));
        // Checked before the posted messages run: the address is opened during the click itself,
        // ahead of the removal.
        EXPECT_EQ (opened.size(), c.launches);
        EXPECT_EQ (guide(), card) << "removed by the posted message only";
        deliverPosted();
        EXPECT_EQ (guide(), nullptr);

        // Both sides pass through juce::URL, so they are written the same way before they are
        // compared.
        if (c.launches > 0)
            EXPECT_EQ (opened[0], juce::URL (RackGuideCommands::address).toString (false));
    }

    // The configured address has to be a web address, since the default opener refuses other
    // kinds.
    EXPECT_TRUE (juce::String (RackGuideCommands::address).startsWith ("https://"));
}

// The default opener hands the address to xdg-open as one argument, with no shell between: it opens web addresses
// only, and none that a shell or xdg-open would split or read as an option
TEST_F (RackGuide, TheDefaultOpenerTakesOnlyOneWebAddress)
{
    // Calls savedLauncher because launcher() is the recording one during a test, and that accepts
    // everything. Two wrong schemes and one text that reads as an option must each return false.
    for (const auto* address : { "file:///etc/passwd", "ftp://example.com/guide", "--help" })
        EXPECT_FALSE (savedLauncher (juce::URL (address))) << address;
}

TEST_F (RackGuide, ClosingTheEditorWhileTheRemovalIsPendingIsSafe)
{
    RackGuideCommands::show (*editor);
    ASSERT_NE (guide(), nullptr);
    guide()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    // The editor and its card go while the removal is still queued, so the message arrives with
    // neither left. The test passes by getting through the delivery.
    editor.reset();
    deliverPosted();
    SUCCEED();
}

} // namespace loomworkrackguidetest
