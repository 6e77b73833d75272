// The rack page's searchable picker: filtering, picks by click, Return and pills, closing, scan buttons and
// scrolling, painted into an image.

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "support/GuiTestHelpers.h"
#include "ui/rack/LoomworkPage.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
// A picker with its callbacks wired to counters and lists, so a test can say what was reported and
// how often. The callbacks hold this object's address, so it must stay where it was made.
struct Picker
{
    LoomworkParamPicker picker;
    std::vector<int> picks;
    std::vector<std::pair<int, int>> optionPicks;
    // A pick raises closes as well, not just Escape or a click outside, so the expected counts
    // include the picks made before.
    int closes = 0, quick = 0, deep = 0, settings = 0;

    Picker()
    {
        // A fixed size, without which there would be no rows to click; the tests' fixed points,
        // such as { 2, 2 } outside the panel, rely on it.
        picker.setBounds (0, 0, 800, 600);
        picker.onPick = [this] (int item) { picks.push_back (item); };
        picker.onClose = [this] { ++closes; };
        picker.onQuickScan = [this] { ++quick; };
        picker.onDeepScan = [this] { ++deep; };
        picker.onScanSettings = [this] { ++settings; };
    }

    void open (const juce::StringArray& items) { picker.open ("Pick a parameter", items); }
    /** The search box tells its listeners through the message loop. */
    static void deliver() { juce::MessageManager::getInstance()->runDispatchLoopUntil (10); }
    // The text is set with a change message, and the message loop then runs briefly so that the
    // filter is up to date on return.
    void search (const juce::String& text)
    {
        picker.getSearchBox().setText (text, true);
        deliver();
    }
    // The key goes to the search box, which has the typing focus in real use, and the pick arrives
    // through the message loop.
    void pressReturn()
    {
        picker.getSearchBox().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        deliver();
    }
    void click (juce::Point<float> p) { picker.mouseUp (testsupport::mouseEventAt (picker, p)); }
    // Counts the shown rows, not the items. The point lies left of the middle, away from the right
    // end of the row where option pills stand.
    void clickRow (int row) { click (picker.rowBounds (row).getCentre().translated (-100.0f, 0.0f)); }
};

// The tests name these by index, so their order matters: "Filter Cutoff" is 0 and "Cutoff Env" is
// 4.
const juce::StringArray params { "Filter Cutoff", "Filter Resonance", "Reverb Mix", "Macro 1", "Cutoff Env" };
} // namespace

TEST (LoomworkParamPicker, EveryWordOfTheSearchMustOccurInAnyOrderAndCase)
{
    Picker p;
    p.open (params);
    EXPECT_TRUE (p.picker.isVisible());
    EXPECT_EQ (p.picker.getFilteredRows().size(), 5u);

    // The rows hold item indexes in list order. "CUT fil" keeps 0 alone, as "Cutoff Env" has the
    // first word but not the second; blanks alone contain no word and filter nothing.
    const struct
    {
        const char* text;
        std::vector<int> rows;
    } cases[] = {
        { "cutoff", { 0, 4 } },  { "CUT fil", { 0 } }, { "   ", { 0, 1, 2, 3, 4 } },
        { "mix reverb", { 2 } }, { "nothing", {} },    { "", { 0, 1, 2, 3, 4 } },
    };

    for (const auto& c : cases)
    {
        p.search (c.text);
        EXPECT_EQ (p.picker.getFilteredRows(), c.rows) << c.text;
    }
}

TEST (LoomworkParamPicker, APickReportsTheItemOnceAndHides)
{
    Picker p;
    p.open (params);
    p.search ("filter");
    p.clickRow (1);
    EXPECT_EQ (p.picks, std::vector<int> { 1 });
    EXPECT_EQ (p.closes, 1);
    EXPECT_FALSE (p.picker.isVisible());

    // Return takes the first match; without a match it does nothing and stays open.
    p.open (params);
    p.search ("env");
    p.pressReturn();
    // "env" leaves a single row, the first on screen, but the pick reports 4: the item's index in
    // the full list, not its place among the matches.
    EXPECT_EQ (p.picks, std::vector<int> ({ 1, 4 }));
    p.open (params);
    p.search ("nothing");
    p.pressReturn();
    EXPECT_EQ (p.picks.size(), 2u);
    EXPECT_TRUE (p.picker.isVisible());

    // Inside the panel on no row: nothing; outside: closed, nothing picked.
    p.click (p.picker.panelBounds().getTopLeft().translated (30.0f, 5.0f));
    EXPECT_TRUE (p.picker.isVisible());
    p.click ({ 2.0f, 2.0f });
    EXPECT_FALSE (p.picker.isVisible());
    EXPECT_EQ (p.picks.size(), 2u);
    // Two picks and the click outside; the search without a match has closed nothing.
    EXPECT_EQ (p.closes, 3);

    // Escape closes; an empty list shows only its text.
    p.open ({});
    EXPECT_TRUE (p.picker.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (p.picker.isVisible());
}

TEST (LoomworkParamPicker, PillsPickAnOptionAndOneOptionShowsNone)
{
    Picker p;
    p.open (params);
    // Set after open(), as in every case below. The outer list follows the items and may be
    // shorter than they are: here just the first two have options.
    p.picker.itemOptions = { { "A", "B", "C" }, { "Only" } };
    p.picker.selectedOption = { 1, 0 };
    // With a single option there is nothing to choose, so no pill is laid out.
    EXPECT_TRUE (p.picker.optionRects (1, p.picker.rowBounds (1)).empty());

    const auto pills = p.picker.optionRects (0, p.picker.rowBounds (0));
    ASSERT_EQ (pills.size(), 3u);
    EXPECT_LT (pills[0].getRight(), pills[1].getX());
    // The pills run from left to right and end 10 before the row's right edge.
    EXPECT_NEAR (pills[2].getRight(), p.picker.rowBounds (0).getRight() - 10.0f, 0.01f);

    // Without an option handler a pill picks its row.
    p.click (pills[2].getCentre());
    EXPECT_EQ (p.picks, std::vector<int> { 0 });

    p.open (params);
    p.picker.itemOptions = { { "A", "B", "C" } };
    p.picker.selectedOption = { 1 };
    p.picker.onPickOption = [&p] (int item, int option) { p.optionPicks.push_back ({ item, option }); };
    // The third pill of the first item reports item 0 and option 2. onPick stays silent this time,
    // so a choice is reported once.
    p.click (p.picker.optionRects (0, p.picker.rowBounds (0))[2].getCentre());
    EXPECT_EQ (p.optionPicks, (std::vector<std::pair<int, int>> { { 0, 2 } }));
    EXPECT_EQ (p.picks.size(), 1u);

    // The selected pill is filled with the play colour.
    p.open (params);
    p.picker.itemOptions = { { "A", "B", "C" } };
    p.picker.selectedOption = { 1 };
    const auto image = testsupport::paintComponent (p.picker);
    const auto pill = p.picker.optionRects (0, p.picker.rowBounds (0))[1];
    const auto play = juce::Colour (getThemeManager().getPlayColour());
    // Two pixels inside the left edge at half height, which hits the pill's fill and keeps clear
    // of the label in its middle. The tolerance of 40 per channel lets a slightly different shade
    // pass.
    const auto drawn = image.getPixelAt ((int) pill.getX() + 2, (int) pill.getCentreY());
    EXPECT_NEAR (drawn.getRed(), play.getRed(), 40);
    EXPECT_NEAR (drawn.getGreen(), play.getGreen(), 40);
    EXPECT_NEAR (drawn.getBlue(), play.getBlue(), 40);
}

TEST (LoomworkParamPicker, ScanButtonsWaitForARunningScanAndSettingsCloses)
{
    Picker p;
    p.open (params);
    // Measured while the buttons are hidden, to compare with the height once they are shown: their
    // row takes 44, times the UI scale, from the list.
    const auto listHeight = p.picker.listBounds().getHeight();
    EXPECT_EQ (p.picker.scanButtonAt (p.picker.scanButtonBounds (0).getCentre()), -1) << "hidden after open";

    p.picker.setScanButtonsShown (true);
    EXPECT_NEAR (p.picker.listBounds().getHeight(), listHeight - 44.0f * getAppSettings().scale().getUiScale(), 0.01f);
    // Any running scan blocks both scan buttons, not just the one that started it.
    p.picker.setScanState ("deep");
    p.click (p.picker.scanButtonBounds (0).getCentre());
    p.click (p.picker.scanButtonBounds (1).getCentre());
    EXPECT_EQ (p.quick + p.deep, 0);
    p.picker.setScanButtonsShown (true); // showing the row again clears the running mark
    EXPECT_TRUE (p.picker.getScanState().isEmpty());
    p.click (p.picker.scanButtonBounds (1).getCentre());
    EXPECT_EQ (p.deep, 1);
    // The state is emptied before the other scan is tried, as a scan still marked as running would
    // swallow the click.
    p.picker.setScanState ({});
    p.click (p.picker.scanButtonBounds (0).getCentre());
    EXPECT_EQ (p.quick, 1);
    // Starting a scan leaves the picker open, while the settings button below closes it without a
    // pick.
    EXPECT_TRUE (p.picker.isVisible());

    p.click (p.picker.scanButtonBounds (2).getCentre());
    EXPECT_EQ (p.settings, 1);
    EXPECT_EQ (p.closes, 1);
    EXPECT_FALSE (p.picker.isVisible());

    p.open (params);
    EXPECT_EQ (p.picker.scanButtonAt (p.picker.scanButtonBounds (0).getCentre()), -1) << "hidden again";
}

TEST (LoomworkParamPicker, ScrollingStopsWithTheLastMatchAtTheTop)
{
    Picker p;
    juce::StringArray many;

    for (int i = 0; i < 60; ++i)
        many.add ("Param " + juce::String (i));

    p.open (many);
    juce::MouseWheelDetails wheel {};
    // Far more than one turn of a wheel, so the scroll runs into its limit.
    wheel.deltaY = -10.0f;
    p.picker.mouseWheelMove (testsupport::mouseEventAt (p.picker, { 400.0f, 300.0f }), wheel);
    // The limit is the last index, 59 of 60 rows, and not the point where the last page is full:
    // the final match may stand alone at the top.
    EXPECT_EQ (p.picker.getScroll(), 59);
    EXPECT_EQ (p.picker.rowAt (p.picker.listBounds().getTopLeft().translated (5.0f, 2.0f)), 59);
    p.search ("param 1");
    // A new search goes back to the top. Of the 60 names 15 hold both "param" and a 1, so the old
    // offset of 59 would lie past the end and show an empty list.
    EXPECT_EQ (p.picker.getScroll(), 0);
}

TEST (LoomworkParamPicker, ThePageHoldsOneHiddenPickerOverItsWholeArea)
{
    LoomworkPage page;
    page.setSize (1000, 700);
    auto& picker = page.getParamPicker();
    EXPECT_FALSE (picker.isVisible());
    // It covers the page and not just its panel, so that a click beside the panel reaches the
    // picker and closes it.
    EXPECT_EQ (picker.getBounds(), page.getLocalBounds());
    picker.open ("Choose", params);
    EXPECT_TRUE (picker.isVisible());
    // The last child is drawn in front of its siblings and gets the mouse first.
    EXPECT_EQ (page.getIndexOfChildComponent (&picker), page.getNumChildComponents() - 1);
}
