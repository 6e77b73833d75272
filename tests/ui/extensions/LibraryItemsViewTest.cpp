/*
 * Checks how a LibraryItem is turned into text and colours, how LibraryItemsView places, paints
 * and hit-tests its cards, and how the two-part ViewToggle picks a segment. The items vector is
 * filled directly, and layout then works out cardRects and starRects with one entry per item.
 * Press and paint tests aim with those rectangles, so layout has to run after the items change and
 * before anything is pressed or painted.
 */
#include "ui/extensions/library/LibraryItemsView.h"
#include "ui/extensions/library/ExtensionsLibraryPanel.h"

#include "engine/settings/ThemeManager.h"
#include "support/GuiTestHelpers.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
// The id is derived from the name, so "My Tool" would become "my-tool". An empty status stands for
// an extension that loaded normally.
LibraryItem makeInstalledItem (const juce::String& name, const juce::String& status = {})
{
    LibraryItem item;
    item.id = name.toLowerCase().replaceCharacter (' ', '-');
    item.name = name;
    item.status = status;
    return item;
}

// Builds on the installed item and leaves its status empty, so an online item is told apart by its
// flag and described by onlineState alone.
LibraryItem makeOnlineItem (const juce::String& name, const juce::String& state)
{
    auto item = makeInstalledItem (name);
    item.online = true;
    item.onlineState = state;
    return item;
}

// Read from the theme when the test runs, so the expected colours follow the accent in use instead
// of a fixed value.
juce::Colour themeAccentForTest() { return juce::Colour (getThemeManager().getAccentColour()); }
} // namespace

TEST (LibraryItemsView, BadgesLabelsAndColoursFollowTheItemsState)
{
    // One row holds an item and the five answers the free functions must give for it.
    struct Case
    {
        LibraryItem item;
        juce::String badge, label;
        juce::Colour badgeColour, labelColour;
        bool action;
    };

    auto reviewWithUpdate = makeInstalledItem ("Chords", "review");
    reviewWithUpdate.updateVersion = "1.2";
    auto update = makeInstalledItem ("Chords");
    update.updateVersion = "1.2";
    // Carries an error, a message and a withdrawal at once, to show which of them wins.
    auto failedWithdrawn = makeInstalledItem ("Broken", "error");
    failedWithdrawn.withdrawn = "unsafe";
    failedWithdrawn.message = "main.js: syntax error";
    auto withdrawn = makeInstalledItem ("Old");
    withdrawn.withdrawn = "replaced";
    auto oneTool = makeInstalledItem ("One");
    oneTool.toolCount = 1;
    auto onlineUpdate = makeOnlineItem ("Arp", "update");
    onlineUpdate.updateVersion = "1.2";

    const juce::Colour amber (0xffd4a72c), red (0xffef4444), grey (0xff94a3b8), dim (0xff64748b);
    const auto accent = themeAccentForTest();

    // The rows fix the precedence. A waiting review hides an available update, and an error hides
    // a withdrawal. Only the two update rows have an action; "Install" is a label without one. An
    // item with an empty badge still answers with the accent as its badge colour.
    const Case cases[] = {
        { reviewWithUpdate, "NEW - REVIEW", "Review", amber, dim, false },
        { makeInstalledItem ("Chords", "changed"), "CHANGED - REVIEW", "Changed", amber, dim, false },
        { update, "UPDATE TO 1.2", "Update to 1.2", accent, accent, true },
        { failedWithdrawn, "ERROR", "Error", red, dim, false },
        { withdrawn, "WITHDRAWN", "Withdrawn", red, red, false },
        { oneTool, "", "1 tool", accent, dim, false },
        { makeInstalledItem ("None"), "", "0 tools", accent, dim, false },
        { makeOnlineItem ("Arp", "newer"), "NEEDS NEWER VELMORA", "Needs newer Velmora", grey, dim, false },
        { makeOnlineItem ("Arp", ""), "", "Install", accent, dim, false },
        { makeOnlineItem ("Arp", "installed"), "INSTALLED", "Installed", accent, dim, false },
        { makeOnlineItem ("Arp", "review"), "INSTALLED - REVIEW", "Installed - review", amber, dim, false },
        { onlineUpdate, "UPDATE TO 1.2", "Update to 1.2", accent, accent, true },
    };

    for (const auto& c : cases)
    {
        // Names the row in a failure message, since all rows share the same expectations.
        SCOPED_TRACE (c.badge + " / " + c.label);
        EXPECT_EQ (libraryBadgeText (c.item), c.badge);
        EXPECT_EQ (libraryItemLabel (c.item), c.label);
        EXPECT_EQ (libraryBadgeColour (c.item), c.badgeColour);
        EXPECT_EQ (libraryLabelColour (c.item), c.labelColour);
        EXPECT_EQ (libraryItemHasAction (c.item), c.action);
    }

    // A withdrawn item that failed to load shows its error, not the withdrawal
    EXPECT_EQ (libraryItemDescription (failedWithdrawn), "main.js: syntax error");
    EXPECT_EQ (libraryItemDescription (withdrawn), "Withdrawn by Harrowfen: replaced");
}

TEST (LibraryItemsView, MetaLineAndInitials)
{
    LibraryItem item;
    item.author = "Ana";
    item.version = "1.0";
    item.category = "rhythm";
    EXPECT_EQ (libraryItemMetaLine (item), juce::String::fromUTF8 ("Ana  \xc2\xb7  v1.0  \xc2\xb7  rhythm"));
    // A missing part takes its separator with it, so the line doesn't begin with a dot.
    item.author.clear();
    EXPECT_EQ (libraryItemMetaLine (item), juce::String::fromUTF8 ("v1.0  \xc2\xb7  rhythm"));

    // Words are split at hyphens and underscores, and the first letters of the first two are put
    // in capitals: "my", "cool" and "tool" give "MC".
    EXPECT_EQ (libraryItemInitials ("my-cool_tool"), "MC");
    EXPECT_EQ (libraryItemInitials ("x"), "X");
    // A name made of separators has no word to take a letter from, so it falls back to the same
    // mark as an empty name.
    EXPECT_EQ (libraryItemInitials ("---"), "?");
    EXPECT_EQ (libraryItemInitials (""), "?");
}

TEST (LibraryItemsView, GridAndListLayouts)
{
    LibraryItemsView view;
    view.items = { makeInstalledItem ("A"), makeInstalledItem ("B"), makeInstalledItem ("C") };

    struct GridCase
    {
        int width, columns, cardWidth;
    };

    // One column gets the width less two 16-pixel margins: 270 - 32 = 238 and 251 - 32 = 219. Two
    // columns also lose a 14-pixel gap: (500 - 32 - 14) / 2 = 227.
    for (const auto& c : { GridCase { 270, 1, 238 }, GridCase { 500, 2, 227 }, GridCase { 251, 1, 219 } })
    {
        SCOPED_TRACE (c.width);
        view.gridMode = true;
        view.layout (c.width);
        // Stops the test here if the count is wrong, because the next lines index into the vector.
        ASSERT_EQ (view.cardRects.size(), 3u);
        EXPECT_EQ (view.cardRects[0].getWidth(), c.cardWidth);
        EXPECT_EQ (view.cardRects[0].getX(), 16);
        // The second card is lower than the first exactly when there is a single column.
        EXPECT_EQ (view.cardRects[1].getY() > view.cardRects[0].getY(), c.columns == 1);
    }

    view.layout (270);
    EXPECT_EQ (view.cardRects[0].getHeight(), 133 + 76);
    // A card height of 209 plus the 14-pixel gap.
    EXPECT_EQ (view.cardRects[1].getY() - view.cardRects[0].getY(), 223);
    // The star's box starts 30 pixels before the card's right edge and is 24 wide, which leaves 6
    // pixels beside it and 6 above.
    EXPECT_EQ (view.starRects[0], juce::Rectangle<int> (16 + 238 - 30, 22, 24, 24));

    view.gridMode = false;
    // layout returns the height of the whole content: 16 + 3 * 54 + 2 * 6 + 16 = 206.
    EXPECT_EQ (view.layout (400), 206);
    EXPECT_EQ (view.cardRects[0].getY(), 16);
    EXPECT_EQ (view.cardRects[1].getY(), 76);
    EXPECT_EQ (view.cardRects[2].getY(), 136);
    EXPECT_EQ (view.cardRects[2], juce::Rectangle<int> (16, 136, 368, 54));
    // In a row the star is centred on the height: the middle is 16 + 27, less half of its 24
    // pixels.
    EXPECT_EQ (view.starRects[0], juce::Rectangle<int> (16 + 368 - 34, 16 + 27 - 12, 24, 24));

    view.items.clear();
    // An empty list still reports a height instead of collapsing to zero.
    EXPECT_EQ (view.layout (400), 120);
}

TEST (LibraryItemsView, PressesAskForTheStarTheUpdateOrTheMenu)
{
    LibraryItemsView view;
    auto update = makeInstalledItem ("Chords");
    update.updateVersion = "1.2";
    // Index 0 has a star and an update badge; index 1 is online and has neither.
    view.items = { update, makeOnlineItem ("Arp", "") };
    view.setBounds (0, 0, 520, 400);
    view.layout (520);

    // -1 means that the callback has not run, as item indices start at 0.
    int star = -1, action = -1, card = -1;
    bool right = false;
    view.onStarPressed = [&] (int i) { star = i; };
    view.onActionPressed = [&] (int i) { action = i; };
    view.onCardPressed = [&] (int i, juce::Rectangle<int> area)
    {
        card = i;
        // The flag has to be read inside the callback: it is false again once the press has been
        // handled, as checked below.
        right = view.pressWasRightClick;
        // The area handed over marks a spot one pixel wide, not the whole card.
        EXPECT_EQ (area.getWidth(), 1);
    };

    const auto press = [&] (juce::Point<float> p, bool rightButton)
    {
        const auto now = juce::Time::getCurrentTime();
        const juce::ModifierKeys mods (rightButton ? juce::ModifierKeys::rightButtonModifier
                                                   : juce::ModifierKeys::leftButtonModifier);
        // Built by hand so that the button can be chosen. The view is both the event and the
        // original component, so positions are in its own coordinates.
        view.mouseDown (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p, mods, 0, 0, 0, 0, 0,
                                          &view, &view, now, p, now, 1, false));
    };

    press (view.starRects[0].getCentre().toFloat(), false);
    EXPECT_EQ (star, 0);

    const auto badge = view.actionArea (0);
    // An empty area would put the centre at the origin and the press would test nothing.
    ASSERT_FALSE (badge.isEmpty());
    press (badge.getCentre(), false);
    EXPECT_EQ (action, 0);

    // A right press on the badge opens the card's menu instead
    action = -1;
    press (badge.getCentre(), true);
    EXPECT_EQ (action, -1);
    EXPECT_EQ (card, 0);
    EXPECT_TRUE (right);
    EXPECT_FALSE (view.pressWasRightClick);

    // The online card has no star: a press there is a press on the card
    star = -1;
    // The online card has a rectangle here too, which keeps the indices in step with the items;
    // whether the star counts is decided by the item at press time.
    press (view.starRects[1].getCentre().toFloat(), false);
    EXPECT_EQ (star, -1);
    EXPECT_EQ (card, 1);
}

TEST (LibraryItemsView, ViewTogglePicksListInTheGap)
{
    ViewToggle toggle;
    toggle.setBounds (0, 0, 72, 32);
    int changes = 0;
    toggle.onChange = [&] { ++changes; };

    // W' = 66, half = 33: the grid segment ends at x 35, the list one starts at 37
    EXPECT_EQ (toggle.segment (0), juce::Rectangle<float> (4, 4, 31, 24));
    // The segments leave two pixels between them, from 35 to 37.
    EXPECT_EQ (toggle.segment (1), juce::Rectangle<float> (37, 4, 31, 24));

    // x 36 is in neither drawn segment, yet the press counts for the second one: the split is at 3
    // + 33 = 36, so the gap is not dead.
    toggle.mouseDown (testsupport::mouseEventAt (toggle, { 36.0f, 16.0f }));
    EXPECT_EQ (toggle.state, 1);
    toggle.mouseDown (testsupport::mouseEventAt (toggle, { 10.0f, 16.0f }));
    EXPECT_EQ (toggle.state, 0);
    toggle.mouseDown (testsupport::mouseEventAt (toggle, { 10.0f, 16.0f }));
    // The third press hits the segment that is already selected and reports nothing.
    EXPECT_EQ (changes, 2);
}

TEST (LibraryItemsView, PaintsBadgesStarsAndInitials)
{
    LibraryItemsView view;
    auto starred = makeInstalledItem ("my-cool_tool");
    starred.starred = true;
    view.items = { starred, makeInstalledItem ("x", "review") };
    // 270 pixels give a single column, so the second card sits below the first, and two cards of
    // 209 fit in the height of 500.
    view.setBounds (0, 0, 270, 500);
    view.layout (270);
    const auto image = testsupport::paintComponent (view);

    // The starred item's star is gold at its centre; the card behind the initials is the image fill
    EXPECT_EQ (image.getPixelAt (view.starRects[0].getCentreX(), view.starRects[0].getCentreY()),
               juce::Colour (0xfff5c542));
    // Four pixels inside the first card's corner. That item has no badge, so the fill is bare
    // there.
    EXPECT_EQ (image.getPixelAt (20, 20), juce::Colour (0xff121a2b));

    // The review card's badge is framed in amber at its top left corner
    const auto badge = libraryBadgeBounds (view.items[1], { 17.0f, (float) view.cardRects[1].getY() + 1.0f, 236, 131 });
    // The badge is placed within the card's image area, one pixel inside the border: x 17 is 16 +
    // 1, and 236 is 238 - 2. The sample is taken on its left edge at half height, where the frame
    // runs straight.
    EXPECT_EQ (image.getPixelAt ((int) badge.getX(), (int) badge.getCentreY()), juce::Colour (0xffd4a72c));
}
