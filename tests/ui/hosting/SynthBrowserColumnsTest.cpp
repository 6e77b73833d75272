/*
 * Paints a list of synths into an image and sends it mouse events directly, without a window, to
 * check where its rows, badges and info dots lie and which callback a click on each one reaches.
 * The fixture fills the list with three entries that differ in format, notes and number of copies,
 * and its callbacks append to string arrays the tests compare. Two further tests cover the colour
 * chosen from an entry's notes and the layout of a column around its list. The expected numbers
 * are pixels at a UI scale of 100 percent, which has to be set before anything is laid out.
 */
#include "ui/hosting/SynthBrowserColumns.h"
#include "engine/settings/AppSettings.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
// The press position equals the current one and the event isn't marked as dragged, so the
// component sees a plain single click or move.
juce::MouseEvent mouseAt (juce::Component& component, juce::Point<float> p, juce::ModifierKeys mods = {})
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &component, &component, juce::Time::getCurrentTime(), p, juce::Time::getCurrentTime(), 1,
                             false);
}

// Leaves the alternatives empty, which makes it an entry with one copy and so without format
// badges.
PluginListEntry entry (const juce::String& name, const juce::String& path, int format, const juce::String& notes = {})
{
    PluginListEntry e;
    e.name = name;
    e.path = juce::File (path);
    e.format = format;
    e.notes = notes;
    return e;
}

struct SynthListFixture : ::testing::Test
{
    void SetUp() override
    {
        getAppSettings().scale().setUiScalePercent (100);
        // The one entry with two copies. Their order matters, as the format callback reports an
        // index into it: 0 for VST3, 1 for CLAP.
        auto both = entry ("Lumen", "/p/Lumen.vst3", PluginListEntry::vst3, "MPE ready out of the box");
        both.alternatives.add ({ PluginListEntry::vst3, juce::File ("/p/Lumen.vst3") });
        both.alternatives.add ({ PluginListEntry::clap, juce::File ("/p/Lumen.clap") });
        list.entries = { both, entry ("Clapper", "/p/Clapper.clap", PluginListEntry::clap),
                         entry ("Plain", "/p/Plain.vst3", PluginListEntry::vst3, "Effect plugin") };
        // The three rows end at y = 90, which leaves space below them for clicks that should hit
        // nothing.
        list.setSize (400, 200);
        list.onPick = [this] (const juce::String& path) { picked.add (path); };
        list.onInfo = [this] (const PluginListEntry& e, const juce::String& text) { info.add (e.name + ":" + text); };
        list.onFormatPicked = [this] (const PluginListEntry& e, int index)
        { formats.add (e.name + ":" + juce::String (index)); };
        list.onRightClick = [this] (const PluginListEntry& e) { rightClicks.add (e.name); };
        // Every test starts with a list that has been painted once.
        paint();
    }

    juce::Image paint()
    {
        juce::Image image (juce::Image::ARGB, list.getWidth(), list.getHeight(), true);
        juce::Graphics g (image);
        list.paint (g);
        return image;
    }

    // Sends just the release, which is where the list acts on a click.
    void click (juce::Point<float> p, bool right = false)
    {
        const auto mods = right ? juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier) : juce::ModifierKeys();
        list.mouseUp (mouseAt (list, p, mods));
    }

    SynthListBox list;
    juce::StringArray picked, info, formats, rightClicks;
};
} // namespace

TEST_F (SynthListFixture, RowsBadgesPillsAndDotsLieWhereTheyWerePainted)
{
    // Rows: y = 2 + i (H + 2) with H = 28.
    EXPECT_EQ (list.getRowBounds (1), juce::Rectangle<float> (2.0f, 32.0f, 396.0f, 28.0f));
    EXPECT_EQ (list.rowAt (1.0f), -1);
    // The 2 px gap under a row belongs to the row above: row 0 is painted from 2 to 30, but 31.9
    // still gives 0, and 32 starts row 1.
    EXPECT_EQ (list.rowAt (31.9f), 0);
    EXPECT_EQ (list.rowAt (32.0f), 1);
    EXPECT_EQ (list.rowAt (200.0f), -1);

    // Two copies give two badges, the last one rightmost, 8 px from the edge; one copy gives none.
    const auto badges = list.getFormatBadges (0);
    ASSERT_EQ (badges.size(), 2u);
    // The second value is the index of the copy, so the rightmost badge is the last copy, CLAP.
    EXPECT_EQ (badges[0].second, 1);
    EXPECT_NEAR (badges[0].first.getRight(), 392.0f, 0.01f);
    EXPECT_LT (badges[1].first.getRight(), badges[0].first.getX());
    EXPECT_TRUE (list.getFormatBadges (1).empty());

    // Every row has its dot, 18 px wide, centred in the row.
    for (int row = 0; row < 3; ++row)
    {
        const auto dot = list.getInfoDot (row);
        EXPECT_FLOAT_EQ (dot.getWidth(), 18.0f) << row;
        EXPECT_FLOAT_EQ (dot.getCentreY(), list.getRowBounds (row).getCentreY()) << row;
    }

    // The CLAP-only row's pill (32 px) pushes its dot further right than a plain row's name alone would.
    EXPECT_GT (list.getInfoDot (1).getX(), 14.0f + 32.0f + 4.0f);
}

TEST_F (SynthListFixture, ClicksPickFormatsOpenGuidesAndOfferColumns)
{
    const auto badge = list.getFormatBadges (0)[0].first; // the CLAP badge
    click (badge.getCentre());
    EXPECT_EQ (formats.joinIntoString (","), "Lumen:1");

    // Left of the badges and the dot, so the row itself is picked, and by its path.
    click ({ 20.0f, list.getRowBounds (0).getCentreY() });
    EXPECT_EQ (picked.joinIntoString (","), "/p/Lumen.vst3");

    // This entry has no notes, so the guide falls back to a general text made from its name.
    const auto dot = list.getInfoDot (1);
    click ({ dot.getRight() + 3.0f, dot.getCentreY() }); // 3 px outside still counts
    ASSERT_EQ (info.size(), 1);
    EXPECT_EQ (info[0],
               "Clapper:Clapper may or may not be MPE compatible.\nPlease refer to Clapper's documentation for "
               "MPE setup instructions.");

    click ({ dot.getRight() + 5.0f, dot.getCentreY() }); // 5 px outside is a pick
    EXPECT_EQ (picked.size(), 2);

    // A right click must not pick as well; the count of 2 at the end of the test covers that.
    click ({ 20.0f, list.getRowBounds (2).getCentreY() }, true);
    EXPECT_EQ (rightClicks.joinIntoString (","), "Plain");

    // Below the last row, so nothing is picked.
    click ({ 20.0f, 150.0f });
    EXPECT_EQ (picked.size(), 2);
}

TEST_F (SynthListFixture, HoverSetsTheGuideTooltipAndLeavingClearsIt)
{
    list.mouseMove (mouseAt (list, { 20.0f, list.getRowBounds (0).getCentreY() }));
    EXPECT_EQ (list.getHoveredRow(), 0);
    EXPECT_EQ (list.getTooltip(),
               "MPE Guide: MPE ready out of the box\n\nRight-click: move this synth to another column");

    // Moving on to an entry without notes has to clear the tooltip the row before it set.
    list.mouseMove (mouseAt (list, { 20.0f, list.getRowBounds (1).getCentreY() }));
    EXPECT_EQ (list.getTooltip(), "");

    list.mouseExit (mouseAt (list, { -5.0f, -5.0f }));
    EXPECT_EQ (list.getHoveredRow(), -1);
    EXPECT_EQ (list.getTooltip(), "");
}

TEST (SynthListTones, NotesChooseTheDotColour)
{
    struct Case
    {
        const char* notes;
        juce::uint32 tone;
    };

    // Red stands for two kinds of notes, crash reports and missing MPE support. The texts go
    // through CharPointer_UTF8 because one of them holds bytes outside ASCII.
    for (const auto& c :
         { Case { "", 0xff64748b }, Case { "Effect plugin", 0xff38bdf8 },
           Case { "\xe2\x9a\xa0 User-reported frequent crashes", 0xffef4444 }, Case { "No MPE support", 0xffef4444 },
           Case { "MPE ready out of the box", 0xff22c55e }, Case { "Settings > MPE > On", 0xfff59e0b } })
        EXPECT_EQ (SynthListBox::toneForNotes (juce::String (juce::CharPointer_UTF8 (c.notes))), c.tone) << c.notes;
}

TEST (TierPanelLayout, AnEmptyColumnShowsItsHeaderAndAShortList)
{
    getAppSettings().scale().setUiScalePercent (100);
    TierPanel panel;
    panel.title = "UNKNOWN";
    panel.accent = 0xff64748b;
    panel.setBounds (0, 0, 300, 400);
    // The accent is set before the entries, and the list has taken it over by the checks below. An
    // empty list keeps a height of 20, and its width is the panel's 300 less 8.
    panel.setEntries ({});
    EXPECT_EQ (panel.list.getHeight(), 20);
    EXPECT_EQ (panel.list.getWidth(), 292);
    EXPECT_EQ (panel.getViewport().getBounds(), juce::Rectangle<int> (0, 28, 300, 372));
    EXPECT_EQ (panel.list.accent, 0xff64748bu);

    panel.setEntries ({ entry ("A", "/p/A.vst3", 0), entry ("B", "/p/B.vst3", 0) });
    // Each row takes 30 px, 28 and a gap of 2, with 4 more for the list: 64 for two.
    EXPECT_EQ (panel.list.getHeight(), 30 * 2 + 4);

    juce::Image image (juce::Image::ARGB, 300, 400, true);
    juce::Graphics g (image);
    panel.paint (g);
    EXPECT_EQ (image.getPixelAt (150, 200), juce::Colour (0xff070b12)); // the body
    EXPECT_EQ (image.getPixelAt (150, 10).getAlpha(), 0); // above it, only the header's texts
}
