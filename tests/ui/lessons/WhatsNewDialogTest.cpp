/*
 * Drives the What's New dialog and its two lists, news and release notes, without a network, a
 * browser or a visible window. Each fixture test gives a feed canned answers, opens a dialog or
 * builds a news list on it, then calls mouse and key handlers directly and checks bounds, stored
 * settings, recorded links or painted pixels. The feed, the settings and the list of opened
 * addresses are shared within a test, so news and notes have to be in the feed before a dialog is
 * opened on them, unless late arrival is the point. Hit points are taken from the laid-out
 * component, which needs its size first.
 */
#include "ui/lessons/news/WhatsNewDialog.h"
#include "engine/news/NewsFeedTestSupport.h"
#include "support/GlyphAudit.h"
#include "support/GuiTestHelpers.h"
#include "ui/lessons/news/NewsDrawing.h"
#include "ui/lessons/news/NewsLinks.h"
#include "ui/lessons/news/WhatsNewContents.h"
#include "ui/widgets/Fonts.h"

#include "engine/settings/ThemeManager.h"

#include <gtest/gtest.h>

using namespace velmora::ui;
using namespace newsfeedtest;

namespace
{
/** A picture of one colour, as PNG bytes. */
juce::MemoryBlock whatsNewPng (int width, int height, juce::Colour colour)
{
    // PNG is lossless, so a pixel painted from this picture can be compared for exact equality
    // with the colour passed in.
    juce::Image image (juce::Image::ARGB, width, height, true);
    image.clear (image.getBounds(), colour);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}

/** A feed on canned answers, its caches in a folder of its own, and what its browser would have opened. */
struct WhatsNewFixture : ::testing::Test
{
    // Members are destroyed in reverse order, so the feed, declared after the settings, cache
    // folder, status and fetcher it is built on, goes before them.
    FreshSettings settings;
    testsupport::TemporaryFolder cache;
    UpdateStatus status;
    // Shared with the feed, so a test can change the answers after the feed has been built.
    std::shared_ptr<CannedFetcher> fetcher = std::make_shared<CannedFetcher>();
    std::unique_ptr<NewsFeed> feed;
    juce::StringArray opened;
    std::function<bool (const juce::String&)> previousLauncher;

    void SetUp() override
    {
        feed = std::make_unique<NewsFeed> (cannedSources (fetcher, cache.folder, status));
        previousLauncher = newsBrowserLauncher();
        // The launcher is one replaceable function for the whole process. This one notes the
        // address and reports success, so no browser starts. It captures the fixture, which is why
        // TearDown has to put the previous one back before the fixture dies.
        newsBrowserLauncher() = [this] (const juce::String& address)
        {
            opened.add (address);
            return true;
        };
    }

    void TearDown() override
    {
        newsBrowserLauncher() = previousLauncher;
        feed.reset();
    }

    /** The feed's news as served now: ids n0.. with a link of the maker's domain. */
    void serveNews (int count, const juce::String& prefix = "n")
    {
        // The prefix lets a test serve ids that have not been marked seen before: "Close" with a
        // count of 2 gives Close0 and Close1.
        juce::Array<juce::var> elements;

        for (int i = 0; i < count; ++i)
            elements.add (newsElement ({ { "id", prefix + juce::String (i) },
                                         { "title", "Item " + juce::String (i) },
                                         { "body", "Something worth knowing." },
                                         { "date_label", "Dec 2026" },
                                         { "cta_label", "Read more" },
                                         { "cta_url", "https://velmora.app/news/" + juce::String (i) },
                                         { "cta_dest_label", "velmora.app" } }));

        // The answer has to be in place before the fetch asks for it. Callers read the entries
        // right after this returns.
        fetcher->serve (newsAddress, newsResponse (elements));
        feed->fetchNews();
    }

    std::unique_ptr<WhatsNewDialog> open (const juce::String& installed, bool onNews)
    {
        auto dialog = WhatsNewDialog::create (*feed, installed, onNews);
        // At this size the card has its full 680 by 560 and starts at (110, 70), which leaves room
        // around it for presses outside the card.
        dialog->setBounds (0, 0, 900, 700);
        return dialog;
    }
};
} // namespace

//==============================================================================
TEST (WhatsNewPictures, AWidePictureIsDrawnFortyHighAndATallOneThreeQuartersOfTheWidth)
{
    // A picture's own size, the width it is drawn at and the height expected for it.
    struct Case
    {
        int w, h;
        float width, drawn;
    };

    // The height is width times h / w, held between 40 and three quarters of the width. At width
    // 400 the first case gives exactly 40, 100x1000 gives 4000 and is cut to 300, 400x200 keeps
    // its 200, 800x10 gives 5 and is raised to 40, and 1x1 gives 400 and is cut to 300.
    const Case cases[] = { { 1000, 100, 400.0f, 40.0f },
                           { 100, 1000, 400.0f, 300.0f },
                           { 400, 200, 400.0f, 200.0f },
                           { 800, 10, 400.0f, 40.0f },
                           { 1, 1, 400.0f, 300.0f } };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (getNewsImageHeight (juce::Image (juce::Image::RGB, c.w, c.h, true), c.width), c.drawn)
            << c.w << "x" << c.h;
}

TEST_F (WhatsNewFixture, NewsPicturesArePaintedAtTheirLaidOutHeightInTheTextWidth)
{
    // Both pictures are served before the news is fetched, so they can be answered by the time the
    // entries are read.
    fetcher->serve ("https://velmora.app/wide.png", whatsNewPng (1000, 100, juce::Colours::red));
    fetcher->serve ("https://velmora.app/tall.png", whatsNewPng (100, 1000, juce::Colours::lime));
    juce::Array<juce::var> elements;
    elements.add (
        newsElement ({ { "id", "wide" }, { "title", "Wide" }, { "image_url", "https://velmora.app/wide.png" } }));
    elements.add (
        newsElement ({ { "id", "tall" }, { "title", "Tall" }, { "image_url", "https://velmora.app/tall.png" } }));
    fetcher->serve (newsAddress, newsResponse (elements));
    feed->fetchNews();

    WhatsNewDialog::NewsContent news (feed->getEntries(), 1.0f);
    news.relayout (432); // a text width of 400
    const auto& boxes = news.getPictureBounds();
    // Stops the test here if a box is missing, because the lines below index both.
    ASSERT_EQ (boxes.size(), 2u);
    EXPECT_FLOAT_EQ (boxes[0].getHeight(), 40.0f);
    EXPECT_FLOAT_EQ (boxes[0].getWidth(), 400.0f);
    EXPECT_FLOAT_EQ (boxes[1].getHeight(), 300.0f);

    const auto image = testsupport::paintComponent (news);
    const auto colourAt = [&image] (float x, float y) { return image.getPixelAt ((int) x, (int) y); };

    // Filled to the box with the overflow cut off: the colour reaches both ends and stops at the bottom
    for (const auto& [box, colour] :
         { std::pair { boxes[0], juce::Colours::red }, std::pair { boxes[1], juce::Colours::lime } })
    {
        EXPECT_EQ (colourAt (box.getCentreX(), box.getCentreY()), colour);
        // The tall picture is the telling one: fitted whole into 400x300 it would be only 30 wide
        // and both side samples would miss it.
        EXPECT_EQ (colourAt (box.getX() + 6.0f, box.getCentreY()), colour);
        EXPECT_EQ (colourAt (box.getRight() - 6.0f, box.getCentreY()), colour);
        // Scaled to the width, the tall picture is 4000 high, so without clipping its colour would
        // show here, 3 pixels below the box. The wide one is exactly 40 high and has nothing to
        // cut.
        EXPECT_NE (colourAt (box.getCentreX(), box.getBottom() + 3.0f), colour);
        EXPECT_NE (colourAt (box.getCentreX(), box.getY() - 3.0f), colour);
    }

    // The second card starts 10 below the first
    const auto& slots = news.getCardSlots();
    EXPECT_FLOAT_EQ (slots[1].y, slots[0].y + slots[0].height + 10.0f);
    // The last card is followed by its gap of 10 as well, and 2 more close the list.
    EXPECT_EQ (news.getHeight(), juce::roundToInt (slots[1].y + slots[1].height + 10.0f + 2.0f));
}

TEST_F (WhatsNewFixture, AnEntryWithoutAPictureHasNoPictureAreaAndALinkBoxAtItsFoot)
{
    serveNews (1);
    WhatsNewDialog::NewsContent news (feed->getEntries(), 1.0f);
    news.relayout (432);
    // The bounds lists keep one element per entry, so an index means the same entry in each. An
    // entry without a picture holds an empty rectangle.
    EXPECT_TRUE (news.getPictureBounds()[0].isEmpty());

    const auto slot = news.getCardSlots()[0];
    const auto cta = news.getCtaBounds()[0];
    // The box is 28 high and starts 42 above the card's foot, which leaves 14 below it.
    EXPECT_EQ (cta, juce::Rectangle<float> (16.0f, slot.y + slot.height - 42.0f, 190.0f, 28.0f));
    EXPECT_EQ (news.ctaIndexAt (cta.getCentre()), 0);
    // The box's centre is 28 above the card's foot, so 40 further down is 12 past the card, where
    // there is no link and the answer is -1.
    EXPECT_EQ (news.ctaIndexAt (cta.getCentre().translated (0.0f, 40.0f)), -1);
}

//==============================================================================
TEST_F (WhatsNewFixture, EscapeMarksEveryItemSeenStoresTheInstalledVersionAndCloses)
{
    serveNews (3);
    // A value other than the installed version, so the check at the end proves that closing wrote
    // the setting.
    getAppSettings().setString ("lastSeenWhatsNewVersion", "0.0.1");
    auto dialog = open ("1.4.0", false);
    // Tab 0 is News and tab 1 is Release Notes.
    ASSERT_EQ (dialog->getActiveTab(), 1);
    EXPECT_EQ (feed->countUnseen(), 3) << "opening on the release notes marks nothing seen";

    // Counted rather than flagged, so that closing twice on one key would show.
    int closed = 0;
    dialog->onClose = [&closed] { ++closed; };

    EXPECT_FALSE (dialog->keyPressed (juce::KeyPress ('a'))) << "other keys go on to the editor";
    EXPECT_EQ (closed, 0);

    EXPECT_TRUE (dialog->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (closed, 1);
    EXPECT_EQ (feed->countUnseen(), 0);
    // The ids are stored in the order of the feed.
    EXPECT_EQ (getAppSettings().getStringList ("seenNewsIds"), juce::StringArray ({ "n0", "n1", "n2" }));
    EXPECT_EQ (getAppSettings().getString ("lastSeenWhatsNewVersion"), "1.4.0");
}

TEST_F (WhatsNewFixture, TheCloseButtonTheCrossAndAPressOutsideTheCardCloseAsEscapeDoes)
{
    // The point is a function because the bounds are known only once the dialog of that round has
    // been created and laid out.
    struct Case
    {
        const char* name;
        std::function<juce::Point<float> (const WhatsNewDialog&)> where;
    };

    const Case cases[] = {
        { "Close", [] (const WhatsNewDialog& d) { return d.getCloseButtonBounds().getCentre(); } },
        { "cross", [] (const WhatsNewDialog& d) { return d.getCloseCrossBounds().getCentre(); } },
        { "outside",
          [] (const WhatsNewDialog& d) { return d.getCardBounds().getTopLeft() - juce::Point<float> (8.0f, 8.0f); } },
    };

    for (const auto& c : cases)
    {
        // The settings outlive each round's dialog. Without the reset, the version stored by the
        // round before would satisfy the checks of the next.
        getAppSettings().setStringList ("seenNewsIds", {});
        getAppSettings().setString ("lastSeenWhatsNewVersion", "0.0.1");
        serveNews (2, c.name);
        auto dialog = open ("2.0.0", false);
        int closed = 0;
        dialog->onClose = [&closed] { ++closed; };

        // The press alone closes the dialog; no release is sent.
        dialog->mouseDown (testsupport::mouseEventAt (*dialog, c.where (*dialog)));
        EXPECT_EQ (closed, 1) << c.name;
        EXPECT_EQ (feed->countUnseen(), 0) << c.name;
        EXPECT_EQ (getAppSettings().getString ("lastSeenWhatsNewVersion"), "2.0.0") << c.name;
    }

    // A press on the card itself does nothing
    auto dialog = open ("2.0.0", false);
    int closed = 0;
    dialog->onClose = [&closed] { ++closed; };
    dialog->mouseDown (testsupport::mouseEventAt (*dialog, dialog->getCardBounds().getCentre()));
    EXPECT_EQ (closed, 0);
}

TEST_F (WhatsNewFixture, OpensOnNewsOnlyWhenAskedAndThereAreNewsWhichEnteringMarksSeen)
{
    // The request for News is not honoured while the feed is empty.
    auto empty = open ("1.0.0", true);
    EXPECT_EQ (empty->getActiveTab(), 1) << "no news: the release notes";
    EXPECT_TRUE (empty->getNotesViewport().isVisible());
    EXPECT_FALSE (empty->getNewsViewport().isVisible());

    serveNews (2);
    // With both ids stored as seen, nothing is unseen although two entries exist. The choice of
    // tab therefore depends on there being entries, not on how many are new.
    getAppSettings().setStringList ("seenNewsIds", { "n0", "n1" });
    auto seenBefore = open ("1.0.0", true);
    EXPECT_EQ (seenBefore->getActiveTab(), 0) << "news present: News, even when all were seen";

    // Clearing the stored ids makes both items unseen again without another fetch, since the count
    // follows the settings.
    getAppSettings().setStringList ("seenNewsIds", {});
    auto onNotes = open ("1.0.0", false);
    EXPECT_EQ (onNotes->getActiveTab(), 1);
    EXPECT_EQ (feed->countUnseen(), 2);

    auto onNews = open ("1.0.0", true);
    EXPECT_EQ (onNews->getActiveTab(), 0);
    EXPECT_TRUE (onNews->getNewsViewport().isVisible());
    EXPECT_EQ (feed->countUnseen(), 0) << "entering News marks the items seen";
}

TEST_F (WhatsNewFixture, NewsArrivingWhileOpenOnTheNotesSetTheNewsTabsDotUntilNewsIsEntered)
{
    auto dialog = open ("1.0.0", true);
    ASSERT_EQ (dialog->getActiveTab(), 1);
    const auto tab = dialog->getTabBounds (0);
    // The dot's corner is 15 in from the tab's right edge and 6 down; 3.5 more each way reaches
    // its centre, where the accent colour covers the pixel fully and can be compared exactly.
    const juce::Point<int> dot (juce::roundToInt (tab.getRight() - 15.0f + 3.5f),
                                juce::roundToInt (tab.getY() + 6.0f + 3.5f));
    const juce::Colour accent (getThemeManager().getAccentColour());
    // Paints the dialog anew at each call, so the answer reflects the feed at that moment.
    const auto dotShown = [&] { return testsupport::paintComponent (*dialog).getPixelAt (dot.x, dot.y) == accent; };

    EXPECT_FALSE (dotShown());

    serveNews (2);
    EXPECT_TRUE (dotShown()) << "the tab reads the feed as it is now";
    EXPECT_TRUE (dialog->getNews().getEntries().empty()) << "the list keeps the copy taken at opening";

    dialog->mouseDown (testsupport::mouseEventAt (*dialog, tab.getCentre()));
    EXPECT_EQ (dialog->getActiveTab(), 0);
    // Entering the tab marks the items the feed has now, although this dialog's own list is still
    // the empty copy.
    EXPECT_EQ (feed->countUnseen(), 0);
    EXPECT_FALSE (dotShown());
}

TEST_F (WhatsNewFixture, TheStartupBoxTogglesTheSettingAndHoverPointsAtItems)
{
    auto dialog = open ("1.0.0", false);
    ASSERT_TRUE (getAppSettings().getBool ("showWhatsNewOnStartup"));
    // 100 to the right of the box's centre is well past the box and on its label.
    const auto label = dialog->getCheckboxBounds().getCentre().translated (100.0f, 0.0f);
    EXPECT_EQ (dialog->itemAt (label), WhatsNewDialog::checkBox) << "the label is part of the box's area";

    // The setting is written at the press, not when the dialog closes. One press on the label and
    // one on the box bring it back to where it began.
    dialog->mouseDown (testsupport::mouseEventAt (*dialog, label));
    EXPECT_FALSE (getAppSettings().getBool ("showWhatsNewOnStartup"));
    dialog->mouseDown (testsupport::mouseEventAt (*dialog, dialog->getCheckboxBounds().getCentre()));
    EXPECT_TRUE (getAppSettings().getBool ("showWhatsNewOnStartup"));

    dialog->mouseMove (testsupport::mouseEventAt (*dialog, dialog->getCloseButtonBounds().getCentre()));
    EXPECT_EQ (dialog->getHoveredItem(), WhatsNewDialog::closeButton);
    EXPECT_EQ (dialog->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::PointingHandCursor));
    // Moving off an item has to clear the hover and restore the cursor, not just set them for the
    // next item.
    dialog->mouseMove (testsupport::mouseEventAt (*dialog, dialog->getCardBounds().getCentre()));
    EXPECT_EQ (dialog->getHoveredItem(), WhatsNewDialog::none);
    EXPECT_EQ (dialog->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
}

TEST_F (WhatsNewFixture, AtASmallSizeTheCardShrinksToNinetyTwoPercentAndTheListsKeepFortyPixels)
{
    auto dialog = open ("1.0.0", false);
    dialog->setBounds (0, 0, 300, 150);
    // 92 percent of 300x150 is 276x138, centred at (12, 6). At 1400x900 the same share would be
    // 1288x828, so the limit of 680x560 applies instead.
    EXPECT_EQ (dialog->getCardBounds(), juce::Rectangle<float> (12.0f, 6.0f, 276.0f, 138.0f));
    // What surrounds the list takes 147 of the card's height (560 - 413), so a card of 138 would
    // leave -9. The minimum of 40 applies to both lists, also to the one that is hidden.
    EXPECT_EQ (dialog->getNotesViewport().getHeight(), 40);
    EXPECT_EQ (dialog->getNewsViewport().getHeight(), 40);

    dialog->setBounds (0, 0, 1400, 900);
    EXPECT_EQ (dialog->getCardBounds(), juce::Rectangle<float> (360.0f, 170.0f, 680.0f, 560.0f));
    // The list is inset 20 at each side of the card, starts 85 below its top and ends 62 above its
    // foot.
    EXPECT_EQ (dialog->getNotesViewport().getBounds(), juce::Rectangle<int> (380, 255, 640, 413));
}

//==============================================================================
TEST_F (WhatsNewFixture, TheInstalledAndTheFirstNewerVersionStartExpandedWithTheirFirstSection)
{
    // Parsed straight into the feed, newest version first, before the dialog is opened and reads
    // them.
    ASSERT_TRUE (feed->parseReleaseNotes (notesResponse ({ "1.4.0", "1.3.0", "1.2.0", "1.1.0" })));
    auto dialog = open ("1.2.0", false);
    auto& notes = dialog->getNotes();
    // Index 2 is the installed 1.2.0. The newer version that opens with it is the first in the
    // list, 1.4.0, not the next one up, 1.3.0.
    EXPECT_EQ (notes.getVersionExpanded(), (std::vector<bool> { true, false, true, false }));

    // Folded versions keep their first section marked as expanded too, so unfolding such a version
    // shows it at once.
    for (const auto& sections : notes.getSectionExpanded())
        EXPECT_EQ (sections, std::vector<bool> { true });

    // Newer versions have an "Update to" button that opens the download page, as the banner does
    const auto& buttons = notes.getUpdateButtonBounds();
    // One element per version again: the installed version and older ones hold an empty rectangle,
    // which no point can hit.
    EXPECT_FALSE (buttons[0].isEmpty());
    EXPECT_FALSE (buttons[1].isEmpty());
    EXPECT_TRUE (buttons[2].isEmpty());
    EXPECT_TRUE (buttons[3].isEmpty());
    EXPECT_EQ (notes.updateButtonAt (buttons[1].getCentre()), 1);

    notes.mouseDown (testsupport::mouseEventAt (notes, buttons[1].getCentre()));
    EXPECT_EQ (opened, juce::StringArray (getDownloadPageUrl()));
    EXPECT_EQ (notes.getVersionExpanded()[1], false) << "the button does not fold its version";

    // A header row folds and unfolds its version
    const auto& rows = notes.getRows();
    // A section index of -1 marks a version's header row. The row is copied because the press
    // below lays the list out again and changes the rows referred to.
    const auto header = *std::find_if (
        rows.begin(), rows.end(), [] (const auto& row) { return row.versionIndex == 1 && row.sectionIndex == -1; });
    const int before = notes.getHeight();
    notes.mouseDown (testsupport::mouseEventAt (notes, { header.x + 30.0f, header.y + 5.0f }));
    EXPECT_TRUE (notes.getVersionExpanded()[1]);
    EXPECT_GT (notes.getHeight(), before);
}

TEST_F (WhatsNewFixture, ASingleVersionStartsExpandedWhateverItsNumberAndNoNotesShowTheHighlights)
{
    ASSERT_TRUE (feed->parseReleaseNotes (notesResponse ({ "0.5.0" })));
    // The only version, 0.5.0, is neither installed nor newer, and still opens. The dialog is a
    // temporary that lives until the comparison is done.
    EXPECT_EQ (open ("1.0.0", false)->getNotes().getVersionExpanded(), std::vector<bool> { true });

    // A cache folder of its own keeps this feed from finding anything the fixture's feed has
    // stored, so it has no release notes.
    NewsFeed offline (cannedSources (fetcher, cache.folder.getChildFile ("other"), status));
    auto dialog = WhatsNewDialog::create (offline, "1.0.0", false);
    const auto& versions = dialog->getNotes().getVersions();
    ASSERT_EQ (versions.size(), 1u);
    // The highlights take the form of a single version that carries the installed number and has
    // no release date. Its three sections start with just the first one open.
    EXPECT_EQ (versions[0].version, "1.0.0");
    EXPECT_TRUE (versions[0].releasedOn.isEmpty());
    EXPECT_EQ (versions[0].sections.size(), 3u);
    EXPECT_EQ (dialog->getNotes().getVersionExpanded(), std::vector<bool> { true });
    EXPECT_EQ (dialog->getNotes().getSectionExpanded()[0], (std::vector<bool> { true, false, false }));
}

TEST_F (WhatsNewFixture, ASectionRowFoldsItsItemsAndHoverFindsRowsAndButtons)
{
    ASSERT_TRUE (feed->parseReleaseNotes (notesResponse ({ "2.0.0", "1.0.0" })));
    auto dialog = open ("1.0.0", false);
    auto& notes = dialog->getNotes();
    // A copy, since folding a section rebuilds the rows. With 2.0.0 newer and 1.0.0 installed both
    // versions start open, so row 0 is the header of 2.0.0 and row 1 its first section.
    const auto rows = notes.getRows();
    ASSERT_GE (rows.size(), 3u);
    const auto section = rows[1];
    ASSERT_EQ (section.sectionIndex, 0);
    const int before = notes.getHeight();

    notes.mouseDown (testsupport::mouseEventAt (notes, { section.x + 40.0f, section.y + 4.0f }));
    EXPECT_FALSE (notes.getSectionExpanded()[0][0]);
    EXPECT_LT (notes.getHeight(), before);

    // Button and row are never hovered together: over the button the row index is -1, and over the
    // row the button index is.
    notes.mouseMove (testsupport::mouseEventAt (notes, notes.getUpdateButtonBounds()[0].getCentre()));
    EXPECT_EQ (notes.getHoveredButton(), 0);
    EXPECT_EQ (notes.getHoveredRow(), -1);
    // The rows are read again because the fold above has changed the layout.
    notes.mouseMove (testsupport::mouseEventAt (notes, { 40.0f, notes.getRows()[0].y + 5.0f }));
    EXPECT_EQ (notes.getHoveredButton(), -1);
    EXPECT_EQ (notes.getHoveredRow(), 0);
}

TEST (WhatsNewItems, ALeadInOfTwoToFortySixCharactersBeforeTheFirstColonIsSemiBold)
{
    // An item's text, how many font runs its line should have and the text of the first run.
    struct Case
    {
        const char* item;
        int runs;
        const char* firstRun;
    };

    // "Scales" is within the range and splits off, without its colon. "A" has one character, below
    // the minimum of two. In the third item the 23 characters before the colon would fit, but no
    // space follows it. The last lead-in has 56 characters, over the limit of 46.
    const Case cases[] = {
        { "Scales: snap or delete notes outside the scale.", 2, "Scales" },
        { "A: the lead-in is too short", 1, "A: the lead-in is too short" },
        { "No colon and space here:at all", 1, "No colon and space here:at all" },
        { "This lead-in runs on for far more than forty-six letters: so it stays plain", 1,
          "This lead-in runs on for far more than forty-six letters: so it stays plain" },
    };

    for (const auto& c : cases)
    {
        const auto layout = makeReleaseNoteItemLayout (c.item, 2000.0f);
        ASSERT_GE (layout.getNumLines(), 1) << c.item;
        const auto& line = layout.getLine (0);
        ASSERT_EQ (line.runs.size(), c.runs) << c.item;
        const auto* first = line.runs[0];
        const juce::String text (c.item);
        EXPECT_EQ (text.substring (first->stringRange.getStart(), first->stringRange.getEnd()).trim(),
                   juce::String (c.firstRun))
            << c.item;
        // The lead-in is also slightly larger, 13 against 12.5, so both typeface and height tell
        // the two apart.
        const auto expected = c.runs == 2 ? makeUiFontSemiBold (13.0f) : makeUiFont (12.5f);
        EXPECT_EQ (first->font.getTypefacePtr(), expected.getTypefacePtr()) << c.item;
        EXPECT_FLOAT_EQ (first->font.getHeight(), expected.getHeight()) << c.item;
    }
}

//==============================================================================
TEST_F (WhatsNewFixture, ALinkOpensOnlyWhenTheLinkRuleAcceptsItAtTheClick)
{
    serveNews (1);
    // A copy, so the entry added below reaches the list without passing through the feed.
    auto entries = feed->getEntries();
    ASSERT_EQ (entries.size(), 1u);
    auto bad = entries[0];
    bad.id = "bad";
    bad.ctaUrl = "http://velmora.app/plain"; // never accepted: the rule runs again at the click
    entries.push_back (bad);

    WhatsNewDialog::NewsContent news (entries, 1.0f);
    news.relayout (600);
    // The refused link still has its box, so the press does land on it. The second press, on the
    // accepted link, shows that the same path opens an address when the rule allows it.
    news.mouseDown (testsupport::mouseEventAt (news, news.getCtaBounds()[1].getCentre()));
    EXPECT_TRUE (opened.isEmpty());

    news.mouseDown (testsupport::mouseEventAt (news, news.getCtaBounds()[0].getCentre()));
    EXPECT_EQ (opened, juce::StringArray ("https://velmora.app/news/0"));
}

TEST_F (WhatsNewFixture, NoNewsShowsTheEmptyListAndItemsUnseenCarryTheirMark)
{
    WhatsNewDialog::NewsContent empty ({}, 1.0f);
    empty.setSize (400, 100);
    const auto blank = testsupport::paintComponent (empty);
    // Fully transparent and of the same size, so each differing pixel is something the empty list
    // has painted.
    juce::Image nothing (juce::Image::ARGB, 400, 100, true);
    EXPECT_GT (testsupport::differingPixels (blank, nothing), 50) << "the two empty-state lines";

    serveNews (1);
    WhatsNewDialog::NewsContent news (feed->getEntries(), 1.0f);
    news.relayout (500);
    const juce::Colour accent (getThemeManager().getAccentColour());
    const auto slot = news.getCardSlots()[0];
    // x = 3 lies on the stripe at the card's left edge, sampled at half the card's height.
    EXPECT_EQ (testsupport::paintComponent (news).getPixelAt (3, juce::roundToInt (slot.y + slot.height / 2)), accent)
        << "the accent edge of an unseen item";

    feed->markAllSeen();
    // The same list, neither rebuilt nor laid out again, loses the mark, so whether an item is
    // seen is looked up when painting and not fixed when the list is built.
    EXPECT_NE (testsupport::paintComponent (news).getPixelAt (3, juce::roundToInt (slot.y + slot.height / 2)), accent);
}

TEST_F (WhatsNewFixture, TheBuiltInHighlightsNameTheFormatsThisBuildHas)
{
    // Before the feed has brought release notes, the Release Notes tab paints the build's own highlights
    auto dialog = open ("1.0.0", false);
    juce::Image image (juce::Image::ARGB, dialog->getWidth(), dialog->getHeight(), true);
    // Takes the place of the usual drawing context and keeps the text drawn through it, so wording
    // can be checked without reading pixels.
    testsupport::GlyphRecorder recorder (image);
    {
        juce::Graphics g (recorder);
        // Paints the child components as well, which is how the text inside the notes viewport
        // reaches the recorder.
        dialog->paintEntireComponent (g, false);
    }

    EXPECT_TRUE (recorder.wrote ("VST3, LV2 and Standalone")) << "the lead-in of the formats' item";
    EXPECT_TRUE (recorder.wrote ("for Linux")) << "the formats' item";
    EXPECT_TRUE (recorder.wrote ("Microtonal overhaul")) << "the list is painted";

    // Absence means something only because the checks above have shown that the list's text was
    // recorded.
    for (const auto* absent : { "CLAP", "Logic", "AU MIDI FX", "AAX" })
        EXPECT_FALSE (recorder.wrote (absent)) << absent << ": a format this build does not have";
}
