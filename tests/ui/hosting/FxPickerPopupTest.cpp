// The plug-in picker popup on its own: the rows' order, the search, Return and clicks, the wheel's stop, Escape.

#include "support/GuiTestHelpers.h"

#include "engine/settings/AppSettings.h"
#include "ui/hosting/FxPickerPopup.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace fxpickerpopuptest
{
namespace
{
using Popup = FxMixerPanel::FxPickerPopup;

struct FxPickerPopupTest : ::testing::Test
{
    // This member is initialised before the constructor body sets 100 percent, so it holds the
    // scale from before the test. The destructor puts it back, since the setting is shared with
    // other tests.
    const int keptScale = getAppSettings().scale().getUiScalePercent();
    std::vector<juce::String> picks;
    int browses = 0;

    FxPickerPopupTest() { getAppSettings().scale().setUiScalePercent (100); }
    ~FxPickerPopupTest() override { getAppSettings().scale().setUiScalePercent (keptScale); }

    /** Two unsorted entries before and among three sorted ones. */
    static std::vector<Popup::Entry> mixed()
    {
        // The last value marks an entry as sorted, and those marked true are listed first. With no
        // search text this list therefore shows the indices 1, 3, 4, 0, 2.
        return { { "Delay Unknown", "/fx/DelayUnknown.vst3", false },
                 { "Alpha Delay", "/fx/AlphaDelay.vst3", true },
                 { "Zeta", "/fx/Zeta.vst3", false },
                 { "Beta Reverb", "/fx/BetaReverb.vst3", true },
                 { "Gamma delay", "/fx/GammaDelay.vst3", true } };
    }

    std::unique_ptr<Popup> make (std::vector<Popup::Entry> entries)
    {
        auto popup = std::make_unique<Popup> (std::move (entries), false);
        // Both callbacks write into the fixture through this, so a popup must not outlive it. The
        // tests hold theirs in locals, which go first.
        popup->onPick = [this] (const juce::String& path) { picks.push_back (path); };
        popup->onBrowse = [this] { ++browses; };
        return popup;
    }

    static juce::String names (const Popup& popup)
    {
        // getFiltered() gives indices into getEntries(), not entries. Joining the names lets one
        // comparison check both which rows are there and their order; no rows give an empty
        // string.
        juce::StringArray out;
        for (const auto index : popup.getFiltered())
            out.add (popup.getEntries()[(size_t) index].name);
        return out.joinIntoString ("|");
    }

    // JUCE's text box posts its change and Return notices as messages. Without these 30 ms of the
    // message loop, a check straight after setText() or keyPressed() would see the popup as it was
    // before.
    static void pump() { juce::MessageManager::getInstance()->runDispatchLoopUntil (30); }

    /** Types into the search box (the box tells its listeners on the message loop). */
    static void type (Popup& popup, const juce::String& text)
    {
        popup.getSearchBox().setText (text, true);
        pump();
    }

    static void wheel (Popup& popup, float deltaY)
    {
        // The braces zero the fields that are not set here. A negative deltaY moves towards the
        // end of the list, a positive one towards its top.
        juce::MouseWheelDetails details {};
        details.deltaY = deltaY;
        popup.mouseWheelMove (testsupport::mouseEventAt (popup, { 100.0f, 100.0f }), details);
    }
};
} // namespace

TEST_F (FxPickerPopupTest, SortedMatchesComeFirstAndTheSearchIgnoresCaseAndBlanks)
{
    struct Row
    {
        const char* text;
        const char* expected;
    };
    // Blanks around the text are dropped and those inside it count, so "lay un" matches across the
    // gap in "Delay Unknown". A match may start anywhere in the name: "eta" finds Beta Reverb and
    // Zeta, the sorted one first.
    const Row rows[] = {
        { "", "Alpha Delay|Beta Reverb|Gamma delay|Delay Unknown|Zeta" },
        { "  DELAY ", "Alpha Delay|Gamma delay|Delay Unknown" },
        { "delay", "Alpha Delay|Gamma delay|Delay Unknown" },
        { "eta", "Beta Reverb|Zeta" },
        { "lay un", "Delay Unknown" },
        { "xyz", "" },
    };

    auto popup = make (mixed());
    EXPECT_EQ (popup->getWidth(), 272);
    EXPECT_EQ (popup->getHeight(), 348);
    EXPECT_EQ (popup->getSearchBox().getTextToShowWhenEmpty(), "Search effects...");
    EXPECT_EQ (popup->kindWord, "effects");

    for (const auto& row : rows)
    {
        wheel (*popup, -1.0f);
        type (*popup, row.text);
        EXPECT_EQ (names (*popup), row.expected) << "'" << row.text << "'";
        EXPECT_EQ (popup->getScrollY(), 0) << "'" << row.text << "'";
    }
}

TEST_F (FxPickerPopupTest, ReturnPicksTheFirstRowAndAClickPicksItsRow)
{
    auto popup = make (mixed());
    type (*popup, "delay");

    // Hover over the second row: Return still picks the first, the row marked "Enter"
    const auto second = popup->getListArea().getY() + 1.5f * (float) Popup::rowHeight();
    // At 100 percent the list starts at 40 px and a row is 24 px high, so 1.5 rows down is y = 76,
    // the middle of row 1.
    popup->mouseMove (testsupport::mouseEventAt (*popup, { 100.0f, second }));
    EXPECT_EQ (popup->getHoveredRow(), 1);
    popup->getSearchBox().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    pump();
    ASSERT_EQ (picks.size(), 1u);
    EXPECT_EQ (picks[0], "/fx/AlphaDelay.vst3");

    // No match: Return picks nothing
    type (*popup, "nothing like it");
    popup->getSearchBox().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    pump();
    // The list of picks is not cleared after the first Return, so the count of 1 is still that
    // earlier pick.
    EXPECT_EQ (picks.size(), 1u);

    // Clicks: a row picks its entry, the footer line browses, the empty list below the rows nothing
    type (*popup, "");
    struct Click
    {
        float y;
        const char* picked;
        int browses;
    };
    const auto top = popup->getListArea().getY();
    const auto r = (float) Popup::rowHeight();
    // At 100 percent the list runs from y = 40 to 302. The third click, at 40 + 180 = 220, is
    // inside it but below the five rows, which end at 160. The last one, at 348 - 30 = 318, is
    // past the list and meets the footer.
    const Click clicks[] = {
        { top + 0.5f * r, "/fx/AlphaDelay.vst3", 0 },
        { top + 3.5f * r, "/fx/DelayUnknown.vst3", 0 },
        { top + 7.5f * r, "", 0 },
        { (float) popup->getHeight() - 30.0f, "", 1 },
    };

    for (const auto& click : clicks)
    {
        // The picks start afresh for each click while browses keeps counting, so a row added after
        // the footer click has to expect 1 as well.
        picks.clear();
        popup->mouseDown (testsupport::mouseEventAt (*popup, { 100.0f, click.y }));
        EXPECT_EQ (picks.empty() ? juce::String() : picks[0], click.picked) << click.y;
        EXPECT_EQ (browses, click.browses) << click.y;
    }

    // A pick out of range hands on an empty path
    picks.clear();
    // There are five entries, so 99 names none of them. The callback still runs once, and whoever
    // sets onPick has to cope with an empty path.
    popup->pickEntry (99);
    ASSERT_EQ (picks.size(), 1u);
    EXPECT_EQ (picks[0], juce::String());
}

TEST_F (FxPickerPopupTest, TheWheelStopsAtTheLastRow)
{
    std::vector<Popup::Entry> thirty;
    for (int i = 0; i < 30; ++i)
        thirty.push_back ({ "Effect " + juce::String (i), "/fx/" + juce::String (i) + ".vst3", true });

    struct Row
    {
        int height; // 336: a list area of 250 px
        float deltaY;
        int expected;
    };
    // Thirty rows of 24 px make 720 px, so the scroll ends at 720 - 250 = 470 for a height of 336
    // and at 720 - 262 = 458 for 348. One unit of deltaY is 90 px: -3 gives 270, -10 would give
    // 900 and is held at the end, and 1 at the top stays at 0.
    const Row rows[] = {
        { 336, -10.0f, 470 }, { 336, -1.0f, 90 }, { 336, 1.0f, 0 }, { 348, -10.0f, 458 }, { 348, -3.0f, 270 },
    };

    for (const auto& row : rows)
    {
        // A new popup for each row starts at scroll 0, so the expected values do not add up from
        // one row to the next.
        auto popup = make (thirty);
        popup->setSize (272, row.height);
        wheel (*popup, row.deltaY);
        EXPECT_EQ (popup->getScrollY(), row.expected) << row.height << " " << row.deltaY;
    }

    // Scrolled to the end, the last row is the one under the list's bottom
    auto popup = make (thirty);
    popup->setSize (272, 336);
    wheel (*popup, -10.0f);
    // The list ends at 40 + 250 = 290, so the point is 248 px into it. With the scroll of 470 that
    // is 718, and 718 / 24 falls in row 29.
    EXPECT_EQ (popup->rowAt ({ 100.0f, popup->getListArea().getBottom() - 2.0f }), 29);
    // By arithmetic alone this point would be (470 - 2) / 24, row 19. Points outside the list area
    // must be turned away before the scroll is added.
    EXPECT_EQ (popup->rowAt ({ 100.0f, popup->getListArea().getY() - 2.0f }), -1);

    // Typing goes back to the top
    type (*popup, "effect");
    // All thirty names contain "effect", so the list is as long as before and the 0 comes from the
    // typing, not from a shorter list.
    EXPECT_EQ (popup->getScrollY(), 0);
}

TEST_F (FxPickerPopupTest, ItsSizesFollowTheUiScale)
{
    struct Row
    {
        int percent, width, height;
        juce::Rectangle<int> searchBox;
        float listTop, listHeight;
        int rowHeight;
    };
    for (const auto& row : { Row { 100, 272, 348, { 8, 8, 256, 26 }, 40.0f, 262.0f, 24 },
                             Row { 150, 408, 522, { 12, 12, 384, 39 }, 60.0f, 393.0f, 36 } })
    {
        // Set before the popup is made, because its width and height are checked as it chose them.
        // Popup::rowHeight() is static and follows the setting of the moment, not a particular
        // popup.
        getAppSettings().scale().setUiScalePercent (row.percent);
        auto popup = make (mixed());
        popup->resized();
        EXPECT_EQ (popup->getWidth(), row.width) << row.percent;
        EXPECT_EQ (popup->getHeight(), row.height) << row.percent;
        EXPECT_EQ (popup->getSearchBox().getBounds(), row.searchBox) << row.percent;
        EXPECT_FLOAT_EQ (popup->getListArea().getY(), row.listTop) << row.percent;
        EXPECT_FLOAT_EQ (popup->getListArea().getHeight(), row.listHeight) << row.percent;
        EXPECT_EQ (Popup::rowHeight(), row.rowHeight) << row.percent;
    }
}

TEST_F (FxPickerPopupTest, EscapeWithShiftIsNotThePopupsAndAnEmptyListPaints)
{
    auto popup = make ({});
    EXPECT_TRUE (popup->getFiltered().empty());
    EXPECT_TRUE (popup->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    // Returning false matters: JUCE then offers the key to the parent components, so a shortcut on
    // Shift+Escape can still work while the popup has the focus.
    EXPECT_FALSE (popup->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    EXPECT_FALSE (popup->keyPressed (juce::KeyPress ('a')));

    // The empty list's text is drawn below the search box; a list with rows fills its first row
    const auto empty = testsupport::paintComponent (*popup);
    auto listed = make (mixed());
    const auto rows = testsupport::paintComponent (*listed);
    // A lower bound rather than an exact picture, so differences in font rendering do not break
    // the test.
    EXPECT_GT (testsupport::differingPixels (empty, rows), 500);
}

} // namespace fxpickerpopuptest
