/*
 * Drives a HostedPluginEditor directly: mouse events are built by hand and passed to its handlers,
 * and painting goes into an off-screen image. Tests adopt a fake editor or set a placeholder, then
 * read back child visibility, positions and title item bounds. An empty rectangle stands for a
 * title item that isn't offered. Callbacks and the macro count decide which items appear, so tests
 * set them before adopting, or paint again before reading the bounds.
 */
#include "hosting/HostedPluginEditor.h"

#include "app/AppSettings.h"

#include <gtest/gtest.h>

namespace
{
using Item = HostedPluginEditor::TitleItem;

// Makes a left-button, single-click event with c as both target and originator, so p is in c's own
// coordinates. The mouse-down position is also p, even for a drag, so the event doesn't carry the
// distance moved: the view has to remember the earlier press.
juce::MouseEvent eventAt (juce::Component& c, juce::Point<float> p)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p,
                             juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, now, p, now, 1, false);
}

// Paints the component and its children at once, without waiting for a repaint message. Some tests
// compare the pixels, others call it only for the effect painting has on the view.
juce::Image paintInto (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, false);
    return image;
}

/** A plug-in editor stand-in of a fixed size that counts presses. */
struct FakeEditor : juce::Component
{
    FakeEditor (int w, int h) { setSize (w, h); }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::magenta); }
};

// GoogleTest builds a new fixture for each test, so callbacks, the macro count and an adopted
// editor don't carry over. The application settings are outside it and do.
struct HostedView : ::testing::Test
{
    HostedPluginEditor view;

    void SetUp() override { view.setSize (1200, 800); }

    // Takes the reference before the unique_ptr is moved into the view, which then owns the
    // editor, so use the result only while the view still holds it. The paint comes before the
    // caller reads any title item bounds.
    FakeEditor& adopt (int w, int h, const juce::String& name = "Test Synth")
    {
        auto editor = std::make_unique<FakeEditor> (w, h);
        auto& ref = *editor;
        view.setPluginEditor (std::move (editor), name);
        paintInto (view);
        return ref;
    }

    // Sends only the mouse-down. Title bar callbacks are therefore expected to run on the press,
    // and a drag test must send its own drag and release.
    void press (juce::Point<float> p) { view.mouseDown (eventAt (view, p)); }
};
} // namespace

TEST_F (HostedView, TheBrowserShowsItsControlsUntilAnEditorIsAdopted)
{
    EXPECT_TRUE (view.searchBox.isVisible());
    EXPECT_TRUE (view.mpeColumn.isVisible());
    EXPECT_EQ (view.mpeColumn.title, "MPE COMPATIBLE");
    EXPECT_EQ (view.unknownColumn.list.rowHeight, 34.0f);

    // Layout: 1040 wide, centred; the button row 54 below the panel top
    const int x = (1200 - 1040) / 2;
    // With x at 80, the buttons start at 80 and 166, and the right-hand pair end at 1086 and 1120.
    EXPECT_EQ (view.quickScanButton.getX(), x);
    EXPECT_EQ (view.deepScanButton.getX(), x + 86);
    EXPECT_EQ (view.browseButton.getRight(), x + 1040 - 34);
    EXPECT_EQ (view.scanSettingsButton.getRight(), x + 1040);
    EXPECT_EQ (view.searchBox.getX(), view.helpButton.getRight() + 10);
    EXPECT_EQ (view.basicColumn.getX(), view.mpeColumn.getRight() + 10);
    EXPECT_GT (view.unknownColumn.getY(), view.mpeColumn.getBottom());

    adopt (400, 300);
    EXPECT_TRUE (view.hasPluginEditor());
    EXPECT_FALSE (view.searchBox.isVisible());
    EXPECT_FALSE (view.notCompatibleColumn.isVisible());

    view.clearPluginEditor();
    EXPECT_FALSE (view.hasPluginEditor());
    EXPECT_TRUE (view.searchBox.isVisible());
    EXPECT_TRUE (view.getPluginName().isEmpty());
}

TEST_F (HostedView, APlaceholderShowsTheLoadingScreenAndHidesTheBrowser)
{
    const auto browser = paintInto (view);
    view.setPlaceholder (1, "Surge");
    EXPECT_TRUE (view.showsPlaceholder());
    EXPECT_FALSE (view.searchBox.isVisible());
    const auto loading = paintInto (view);
    // The point is at the middle of the width and 64 above the middle of the height. Comparing
    // with the browser's pixel there avoids fixing the disc's colour in the test.
    EXPECT_NE (loading.getPixelAt (600, 336), browser.getPixelAt (600, 336)) << "the loading disc";

    // An adopted editor wins over the placeholder
    adopt (300, 200);
    EXPECT_FALSE (view.showsPlaceholder());

    // Clearing the placeholder must not bring the browser back by itself, because the adopted
    // editor still hides it.
    view.setPlaceholder (0, {});
    EXPECT_FALSE (view.searchBox.isVisible()) << "an editor is adopted";
}

TEST_F (HostedView, TheDockedEditorIsCentredInItsCardAndDragsWithinTheFreeArea)
{
    auto& editor = adopt (400, 300);

    // The card adds 5 at each side and below, and a 32 high title bar above, making 410 by 337
    // here. Integer division puts its corner at (395, 231) and the editor at (400, 263).
    EXPECT_EQ (editor.getPosition(), juce::Point<int> ((1200 - 400 - 10) / 2 + 5, (800 - 300 - 37) / 2 + 32));
    EXPECT_EQ (view.getCardBounds(),
               editor.getBounds().toFloat().withTrimmedTop (-32.0f).expanded (5.0f, 0.0f).withTrimmedBottom (-5.0f));

    // Drag the card by its title bar far to the right and down: it stops at the free area's edge
    const auto title = view.getCardBounds().getPosition() + juce::Point<float> (8.0f, 16.0f);
    // The press must come before the drag, as it gives the view the point the movement is measured
    // from. The point is 8 in from the card's left edge and halfway down the title bar.
    press (title);
    view.mouseDrag (eventAt (view, title + juce::Point<float> (5000.0f, 5000.0f)));
    view.mouseUp (eventAt (view, title));
    EXPECT_EQ (editor.getRight() + 5, 1200);
    EXPECT_EQ (editor.getBottom() + 5, 800);

    // Side panels reserve space: the editor stays inside what is left
    view.setReservedSpace (100, 200);
    EXPECT_LE (editor.getRight() + 5, 1000);
    EXPECT_LE (editor.getBottom() + 5, 700);
}

TEST_F (HostedView, TitleBarPillsFollowTheirCallbacksAndTheSpace)
{
    adopt (600, 400);
    EXPECT_TRUE (view.getTitleItemBounds (Item::resetSize).isEmpty()) << "no fit callback";
    EXPECT_TRUE (view.getTitleItemBounds (Item::grip).isEmpty()) << "no grip callback";
    EXPECT_FALSE (view.getTitleItemBounds (Item::checkMpe).isEmpty());
    EXPECT_FALSE (view.getTitleItemBounds (Item::spaceLock).isEmpty());
    // Read before the grip has a callback, as the reference for the 28 the detach icon moves left
    // once the grip takes its place.
    const float detachWithoutGrip = view.getDetachIconBounds().getX();

    view.onFitWindow = [] {};
    view.onResizeGripDrag = [] (int, int) {};
    view.onLoomwork = [] {};
    view.onMacros = [] (juce::Rectangle<int>) {};
    paintInto (view);
    EXPECT_FALSE (view.getTitleItemBounds (Item::resetSize).isEmpty());
    EXPECT_FALSE (view.getTitleItemBounds (Item::grip).isEmpty());
    EXPECT_FALSE (view.getTitleItemBounds (Item::loomwork).isEmpty());
    // The macros pill needs both its callback and a count above zero, so setting onMacros alone
    // isn't enough.
    EXPECT_TRUE (view.getTitleItemBounds (Item::macros).isEmpty()) << "no macros counted";
    EXPECT_EQ (view.getDetachIconBounds().getX(), detachWithoutGrip - 28.0f);

    view.macroCount = 3;
    paintInto (view);
    EXPECT_FALSE (view.getTitleItemBounds (Item::macros).isEmpty());
    EXPECT_LT (view.getTitleItemBounds (Item::loomwork).getRight(), view.getTitleItemBounds (Item::spaceLock).getX());
}

TEST_F (HostedView, AnEditorBiggerThanTheViewOffersFloatAndFitAndANarrowCardDropsPills)
{
    view.onFitWindow = [] {};
    // The editor is 200 wider than the view, so the float and fit pills take over, and the reset
    // pill stays away although its callback is set.
    adopt (1400, 400);
    EXPECT_FALSE (view.getTitleItemBounds (Item::floatPill).isEmpty());
    EXPECT_FALSE (view.getTitleItemBounds (Item::fitWindow).isEmpty());
    EXPECT_TRUE (view.getTitleItemBounds (Item::resetSize).isEmpty());
    EXPECT_TRUE (view.getTitleItemBounds (Item::spaceLock).isEmpty());

    // A small view: the right-group pills go first, then the left ones that would pass the limit
    view.clearPluginEditor();
    // The 210 wide card still fits the 260 wide view, so it is the short title bar that drops the
    // pills, not an oversized editor. The badge must remain.
    view.setSize (260, 300);
    adopt (200, 150);
    EXPECT_TRUE (view.getTitleItemBounds (Item::spaceLock).isEmpty());
    EXPECT_TRUE (view.getTitleItemBounds (Item::checkMpe).isEmpty());
    EXPECT_FALSE (view.getTitleItemBounds (Item::badge).isEmpty());
}

TEST_F (HostedView, PressesOnTheTitleBarRunTheirCallbacks)
{
    int closes = 0, checks = 0, guides = 0, spaceChanges = 0;
    juce::Rectangle<int> macrosOnScreen;
    view.onCloseSynth = [&] { ++closes; };
    view.onCheckMpe = [&] { ++checks; };
    view.onShowSynthGuide = [&] { ++guides; };
    view.onSpaceLockChanged = [&] { ++spaceChanges; };
    view.onMacros = [&] (juce::Rectangle<int> r) { macrosOnScreen = r; };
    view.macroCount = 2;
    adopt (500, 300, "");

    auto& settings = getAppSettings();
    // The space lock press below flips this setting, which outlives the test, so the old value is
    // kept to put back at the end.
    const bool spaceBefore = settings.getBool ("synthSpaceLock");

    // The close callback here only counts, so the editor stays adopted and the presses after it
    // still find their items.
    press (view.getCloseIconBounds().getCentre());
    press (view.getTitleItemBounds (Item::checkMpe).getCentre());
    press (view.getTitleItemBounds (Item::badge).getCentre());
    press (view.getTitleItemBounds (Item::spaceLock).getCentre());
    press (view.getTitleItemBounds (Item::macros).getCentre());

    EXPECT_EQ (closes, 1);
    EXPECT_EQ (checks, 1);
    EXPECT_EQ (guides, 1);
    EXPECT_EQ (spaceChanges, 1);
    EXPECT_NE (settings.getBool ("synthSpaceLock"), spaceBefore);
    // The callback receives the pill's rectangle in screen coordinates, not the view's own, so the
    // expected value is converted the same way after rounding.
    EXPECT_EQ (macrosOnScreen, view.localAreaToGlobal (view.getTitleItemBounds (Item::macros).toNearestInt()));

    // EXPECT failures don't end the test, so this restore is reached even when a check above
    // fails.
    settings.setBool ("synthSpaceLock", spaceBefore);
}

TEST_F (HostedView, HoveringTheGripShowsItsTooltip)
{
    // Without this callback the grip has no bounds and there would be nothing to hover, so it is
    // set before the editor is adopted.
    view.onResizeGripDrag = [] (int, int) {};
    adopt (500, 300);

    view.mouseMove (eventAt (view, view.getTitleItemBounds (Item::grip).getCentre()));
    EXPECT_EQ (view.getHoverItem(), Item::grip);
    EXPECT_EQ (view.getTooltip(), "Drag to resize the window");

    view.mouseExit (eventAt (view, {}));
    EXPECT_EQ (view.getHoverItem(), Item::none);
    EXPECT_TRUE (view.getTooltip().isEmpty());
}

TEST_F (HostedView, HidingTheEditorForTheOwnerAndShowingItAgain)
{
    auto& editor = adopt (300, 200);
    // Hiding keeps the editor alive and adopted, which is why the same reference can be checked
    // after it is shown again.
    view.hidePluginEditor();
    EXPECT_TRUE (view.isPluginEditorHidden());
    EXPECT_FALSE (editor.isVisible());

    view.showPluginEditor();
    EXPECT_FALSE (view.isPluginEditorHidden());
    EXPECT_TRUE (editor.isVisible());
}
