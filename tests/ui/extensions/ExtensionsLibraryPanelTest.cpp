/*
 * Drives an ExtensionsLibraryPanel directly through size, state, key, file-drag and mouse calls,
 * then reads back child bounds, public fields, callback counts and painted pixels. Each test
 * builds its own panel, so nothing carries over between them. Bounds and pixels follow from the
 * size, so tests that check them call setSize first. Items put straight into itemsView also need
 * layoutItems before they have card rectangles.
 */
#include "ui/extensions/library/ExtensionsLibraryPanel.h"

#include "support/GuiTestHelpers.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

TEST (ExtensionsLibraryPanel, LayoutAt860And600)
{
    ExtensionsLibraryPanel panel;
    panel.setSize (860, 600);

    EXPECT_EQ (panel.getSearchField().getBounds(), juce::Rectangle<int> (18, 58, 260, 28));
    // The filter row runs left to right with 10-pixel gaps: 18 + 260 + 10 = 288, then 288 + 140 +
    // 10 = 438.
    EXPECT_EQ (panel.getCategoryBox().getBounds(), juce::Rectangle<int> (288, 58, 140, 28));
    EXPECT_EQ (panel.getStarFilter().getBounds(), juce::Rectangle<int> (438, 58, 150, 28));
    // The tabs are centred: (860 - 200) / 2 = 330. The view toggle instead hangs on the right
    // margin: 770 + 72 = 842, which is 860 - 18.
    EXPECT_EQ (panel.getSourceTabs().getBounds(), juce::Rectangle<int> (330, 14, 200, 26));
    EXPECT_EQ (panel.getViewToggle().getBounds(), juce::Rectangle<int> (770, 56, 72, 32));
    // The list takes what the header and footer leave: it starts at 98 and ends at 98 + 446 = 544,
    // so 56 pixels remain below it.
    EXPECT_EQ (panel.getViewport().getBounds(), juce::Rectangle<int> (0, 98, 860, 446));

    // Footer: the left group packed from x 18, the right group against x 842
    EXPECT_EQ (panel.getInstallZipButton().getBounds(), juce::Rectangle<int> (18, 556, 140, 30));
    EXPECT_EQ (panel.getOpenFolderButton().getX(), 18 + 148);
    EXPECT_EQ (panel.getDeveloperGuideButton().getX(), 18 + 148 + 136);
    EXPECT_EQ (panel.getReloadButton().getBounds(), juce::Rectangle<int> (18 + 148 + 136 + 136, 556, 80, 30));
    EXPECT_EQ (panel.getCloseButton().getBounds(), juce::Rectangle<int> (762, 556, 80, 30));
    EXPECT_EQ (panel.getBrowseOnlineButton().getBounds(), juce::Rectangle<int> (622, 556, 132, 30));

    EXPECT_EQ (panel.getInstallZipButton().getButtonText(), juce::String::fromUTF8 ("Install from Zip\xe2\x80\xa6"));
    EXPECT_EQ (panel.getSourceTabs().getOptions(), juce::StringArray ({ "Installed", "Online" }));
    EXPECT_EQ (panel.getStarFilter().getOptions()[1], juce::String::fromUTF8 ("\xe2\x98\x85 Starred"));

    panel.setSize (600, 600);
    // A second setSize has to lay the panel out again; the search field gives up width in a narrow
    // panel, 260 pixels at 860 and 200 at 600.
    EXPECT_EQ (panel.getSearchField().getWidth(), 200);
}

TEST (ExtensionsLibraryPanel, TabsStateAndEmptyButton)
{
    ExtensionsLibraryPanel panel;
    panel.setSize (860, 600);
    int changes = 0;
    panel.onViewChanged = [&] { ++changes; };

    // Index 7 is beyond the three categories and is clamped to the last one, 2. The combo box
    // holds that as id 3, because JUCE keeps id 0 for "nothing selected".
    panel.setState (1, 1, { "All", "rhythm", "chords" }, 7);
    EXPECT_EQ (panel.categoryIndex, 2);
    EXPECT_EQ (panel.getCategoryBox().getSelectedId(), 3);
    EXPECT_FALSE (panel.itemsView.gridMode);
    EXPECT_EQ (panel.getViewToggle().state, 1);
    EXPECT_EQ (panel.getStarFilter().getSelected(), 1);
    // A negative index is clamped to the first category.
    panel.setState (0, 0, { "All", "rhythm", "chords" }, -1);
    EXPECT_EQ (panel.categoryIndex, 0);
    panel.setState (0, 0, { "All", "rhythm", "chords" }, 1);
    // Restoring a state stays silent: three setState calls have run and onViewChanged has not been
    // called.
    EXPECT_EQ (changes, 0);

    // Re-selecting the current tab keeps the category; another tab resets it and hides the starred filter
    panel.setSource (0);
    EXPECT_EQ (panel.categoryIndex, 1);
    panel.setSource (1);
    EXPECT_EQ (panel.categoryIndex, 0);
    EXPECT_FALSE (panel.getStarFilter().isVisible());
    panel.setSource (0);
    EXPECT_TRUE (panel.getStarFilter().isVisible());

    // A press on the Online pill switches and reports
    auto& tabs = panel.getSourceTabs();
    // The tabs are 200 pixels wide with two pills, so x 150 lies in the second.
    tabs.mouseDown (testsupport::mouseEventAt (tabs, { 150.0f, 13.0f }));
    EXPECT_EQ (panel.source, 1);
    // The count is 1 although setSource has already run three times: a direct setSource reports
    // nothing, and only the press does.
    EXPECT_EQ (changes, 1);

    panel.setEmptyAction ("Browse Online");
    EXPECT_TRUE (panel.getEmptyButton().isVisible());
    // The bounds are in panel coordinates: centred across the 860 pixels and 90 below the top of
    // the list.
    EXPECT_EQ (panel.getEmptyButton().getBounds(), juce::Rectangle<int> (330, 98 + 90, 200, 30));
    panel.setEmptyAction ({});
    EXPECT_FALSE (panel.getEmptyButton().isVisible());
}

TEST (ExtensionsLibraryPanel, EscapeDragsAndDrops)
{
    ExtensionsLibraryPanel panel;
    panel.setSize (860, 600);
    int closes = 0;
    juce::File dropped;
    panel.onClose = [&] { ++closes; };
    panel.onFileDropped = [&] (const juce::File& f) { dropped = f; };

    // Escape with a modifier is left unhandled, so the key can still reach another handler.
    EXPECT_FALSE (panel.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::ctrlModifier, 0)));
    EXPECT_EQ (closes, 0);
    EXPECT_TRUE (panel.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (closes, 1);
    EXPECT_FALSE (panel.keyPressed (juce::KeyPress ('a')));

    // The test never creates this file: the name is what counts, and the upper-case extension must
    // still match.
    const auto zip = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("Ext.ZIP");
    EXPECT_TRUE (panel.isInterestedInFileDrag ({ zip.getFullPathName() }));
    // One unsuitable file turns the whole drag down, even beside a zip.
    EXPECT_FALSE (panel.isInterestedInFileDrag ({ zip.getFullPathName(), "/tmp/other.txt" }));
    EXPECT_FALSE (panel.isInterestedInFileDrag ({ "/tmp/notes.txt" }));
    panel.fileDragEnter ({ zip.getFullPathName() }, 10, 10);
    EXPECT_TRUE (panel.isFileDragActive());
    // A drop has to end the drag state as well as hand the file on, since no separate exit call is
    // made here.
    panel.filesDropped ({ zip.getFullPathName() }, 10, 10);
    EXPECT_FALSE (panel.isFileDragActive());
    EXPECT_EQ (dropped, zip);

    // The top 52 pixels move the panel
    juce::Component parent;
    // The parent doesn't own the panel. It is declared later, so it is destroyed first, and JUCE
    // then detaches its children.
    parent.setSize (1400, 900);
    parent.addAndMakeVisible (panel);
    panel.setTopLeftPosition (100, 100);
    // Rows 0 to 51 make up the strip, so y 52 is the first row outside it and a drag by (40, 30)
    // must leave the position alone.
    panel.mouseDown (testsupport::mouseEventAt (panel, { 300.0f, 52.0f }));
    panel.mouseDrag (testsupport::mouseEventAt (panel, { 340.0f, 82.0f }, juce::Point<float> (300.0f, 52.0f)));
    EXPECT_EQ (panel.getPosition(), juce::Point<int> (100, 100));
    panel.mouseUp (testsupport::mouseEventAt (panel, { 340.0f, 82.0f }));
}

TEST (ExtensionsLibraryPanel, NoticeReplacesTheHeaderLineUntilItsOwnTimeEnds)
{
    ExtensionsLibraryPanel panel;
    panel.subtitle = "1 on";
    panel.showMessage ("first");
    panel.showMessage ("second");
    EXPECT_EQ (panel.notice, "second");
    EXPECT_EQ (panel.noticeSerial, 2);

    // The first notice's clearing finds a newer serial and leaves the second one showing
    juce::MessageManager::getInstance()->runDispatchLoopUntil (3300);
    EXPECT_TRUE (panel.notice.isEmpty());
}

TEST (ExtensionsLibraryPanel, PaintsAt860By600WithAGridOfCards)
{
    ExtensionsLibraryPanel panel;
    panel.setSize (860, 600);
    panel.subtitle = juce::String::fromUTF8 ("1 on  \xc2\xb7  0 waiting for review");

    for (int i = 0; i < 9; ++i)
    {
        LibraryItem item;
        item.name = "Tool " + juce::String (i);
        item.status = i == 0 ? "review" : "";
        panel.itemsView.items.push_back (item);
    }

    // The items went straight into the view's vector, so the card rectangles don't exist until
    // this call.
    panel.layoutItems();
    const auto image = testsupport::paintComponent (panel);

    EXPECT_EQ (image.getPixelAt (0, 300), juce::Colour (0xff334155)); // the frame
    EXPECT_EQ (image.getPixelAt (400, 97), juce::Colour (0xff334155)); // the line above the list
    EXPECT_EQ (image.getPixelAt (400, 544), juce::Colour (0xff334155)); // the line below it
    const auto& card = panel.itemsView.cardRects[0];
    // Nine cards overflow the list: they are laid out beside the 6-pixel scroll bar, three to a row
    EXPECT_EQ (card.getWidth(), (854 - 14 * 3 - 18) / 3);
    // 854 is 860 less the scroll bar. Two 16-pixel margins and two 14-pixel gaps take 60 of it,
    // which leaves (854 - 60) / 3 = 264 for a card.
    EXPECT_EQ (panel.itemsView.getWidth(), 854);
    // The first card's image area sits below the header, filled with the image colour
    EXPECT_EQ (image.getPixelAt (card.getRight() - 4, 98 + card.getY() + 40), juce::Colour (0xff121a2b));
}
