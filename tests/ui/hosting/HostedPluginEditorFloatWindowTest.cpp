/*
 * Checks the window a hosted editor floats in, from its parts up to the whole. The toolbar tests
 * click on a bare FloatContentHost and count its callbacks, and the constrainer test passes
 * rectangles straight to checkBounds(). The last tests let a HostedPluginEditor move editors
 * between its card and a real window, and are skipped without a display. Pill bounds are read
 * after a paint, so that they match the settings and callbacks of the moment. The settings are
 * shared by the whole process, so the fixtures keep and restore the ones they change.
 */
#include "ui/hosting/DetachedSynthWindow.h"
#include "ui/hosting/FloatContentHost.h"
#include "ui/hosting/FloatEditorConstrainer.h"
#include "ui/hosting/HostedPluginEditor.h"

#include "engine/settings/AppSettings.h"

#include "support/GuiTestHelpers.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
using Pill = FloatContentHost::Pill;

/** Keeps a setting as it was before the test. */
struct KeptBool
{
    explicit KeptBool (const juce::String& k)
        : key (k)
        , value (getAppSettings().getBool (k))
    {
    }
    // Being in a destructor, this also runs when an ASSERT leaves the test early.
    ~KeptBool() { getAppSettings().setBool (key, value); }
    juce::String key;
    bool value;
};

struct Toolbar : ::testing::Test
{
    // Read while the fixture is built, so before a test writes them. Declared before the host,
    // they are restored after it has gone.
    KeptBool pin { "detachedSynthOnTop" }, space { "synthSpaceLock" };
    FloatContentHost host;
    std::map<juce::String, int> calls;

    void SetUp() override
    {
        // The expected places in the content test are worked out from this size.
        host.setSize (600, 400);
        host.onRedock = [this] { ++calls["redock"]; };
        host.onTogglePin = [this] { ++calls["pin"]; };
        host.onSpaceLockChanged = [this] { ++calls["space"]; };
    }

    // Takes two points so that a press can be released somewhere else; the release event also
    // carries the point of the press.
    void click (juce::Point<float> down, juce::Point<float> up)
    {
        host.mouseDown (testsupport::mouseEventAt (host, down));
        host.mouseUp (testsupport::mouseEventAt (host, up, down));
    }
};

struct Fixed : juce::Component
{
    Fixed (int w, int h) { setSize (w, h); }
};
} // namespace

TEST_F (Toolbar, PillsFollowTheSettingsAndRecipesExistsOnlyWithItsCallback)
{
    const float s = host.toolbarScale();
    EXPECT_EQ (getFloatToolbarHeight(),
               juce::roundToInt (32.0f * (float) getAppSettings().scale().getUiScalePercent() / 100.0f));

    for (const bool pinned : { false, true })
    {
        getAppSettings().setBool ("detachedSynthOnTop", pinned);
        testsupport::paintComponent (host);
        // The pin pill grows by 8 units when pinned and pushes the space pill along, which starts
        // 4 units after it. Hence the new paint after each change of the setting.
        EXPECT_FLOAT_EQ (host.getPillBounds (Pill::pin).getWidth(), (pinned ? 58.0f : 50.0f) * s);
        EXPECT_FLOAT_EQ (host.getPillBounds (Pill::space).getX(), host.getPillBounds (Pill::pin).getRight() + 4.0f * s);
        EXPECT_TRUE (host.getPillBounds (Pill::recipes).isEmpty());
    }

    juce::Rectangle<int> recipesAt;
    host.onRecipes = [&] (juce::Rectangle<int> r) { recipesAt = r; };
    testsupport::paintComponent (host);
    const auto recipes = host.getPillBounds (Pill::recipes);
    EXPECT_FLOAT_EQ (recipes.getX(), host.getPillBounds (Pill::space).getRight() + 4.0f * s);
    click (recipes.getCentre(), recipes.getCentre());
    // The callback gets the pill's place on the screen, not in the host, rounded outwards to whole
    // pixels.
    EXPECT_EQ (recipesAt, host.localAreaToGlobal (recipes.getSmallestIntegerContainer()));
}

TEST_F (Toolbar, AReleaseOnThePressedPillRunsItAndAReleaseElsewhereNothing)
{
    // A known start for the check after the loop. The space pill is pressed twice there but
    // released on itself once, so the setting must end up true; a flip on the second press would
    // bring it back to false.
    getAppSettings().setBool ("synthSpaceLock", false);
    testsupport::paintComponent (host);

    struct Case
    {
        Pill pill;
        bool releasedOnIt;
        const char* call;
    };

    for (const auto& c :
         { Case { Pill::redock, true, "redock" }, Case { Pill::pin, true, "pin" }, Case { Pill::space, true, "space" },
           Case { Pill::redock, false, "" }, Case { Pill::pin, false, "" }, Case { Pill::space, false, "" } })
    {
        calls.clear();
        const auto at = host.getPillBounds (c.pill).getCentre();
        click (at, c.releasedOnIt ? at : juce::Point<float> (300.0f, 300.0f));
        // The size is checked before calls[c.call] is read, since operator[] adds a missing key
        // and would itself make the size 1.
        EXPECT_EQ (calls.size(), c.releasedOnIt ? 1u : 0u) << (int) c.pill;

        if (c.releasedOnIt)
            EXPECT_EQ (calls[c.call], 1);
    }

    EXPECT_TRUE (getAppSettings().getBool ("synthSpaceLock")); // flipped once, by the one full click

    // Without RECIPES's callback a click where it would be does nothing
    calls.clear();
    const auto space = host.getPillBounds (Pill::space);
    click (space.getTopRight() + juce::Point<float> (30.0f, 8.0f),
           space.getTopRight() + juce::Point<float> (30.0f, 8.0f));
    EXPECT_TRUE (calls.empty());
}

TEST_F (Toolbar, ContentSitsBelowTheToolbarStretchedOrCentredButNeverAbove)
{
    const int t = juce::roundToInt (host.toolbarHeight());

    Fixed panel (10, 10);
    host.setContent (&panel, true);
    EXPECT_EQ (panel.getBounds(), juce::Rectangle<int> (0, t, 600, 400 - t));

    struct Case
    {
        int w, h;
        juce::Point<int> expected;
    };

    // With a toolbar of 32 px the small editor sits at x = (600 - 200) / 2 = 200 and y = 32 + (368
    // - 100) / 2 = 166. Centring the 900 px one would give x = -150 and a y above the toolbar, so
    // it is held at 0 and t, and its size is left alone.
    for (const auto& c : { Case { 200, 100, { 200, t + (400 - t - 100) / 2 } }, Case { 900, 900, { 0, t } } })
    {
        Fixed editor (c.w, c.h);
        host.setContent (&editor, false);
        EXPECT_EQ (editor.getPosition(), c.expected);
        EXPECT_EQ (editor.getWidth(), c.w);
        // The editor is a local of this turn, so it is taken out before it is destroyed.
        host.setContent (nullptr);
    }

    // A content deleted elsewhere is skipped
    {
        Fixed gone (50, 50);
        host.setContent (&gone, false);
    }
    // The resize lays out the content again after it has been destroyed. The host does not own its
    // content and has to notice by itself that it is gone.
    host.setSize (500, 300);
    EXPECT_EQ (host.getContent(), nullptr);
}

TEST (FloatEditorConstrainer, ThePluginsRuleDecidesTheEditorAndTheOppositeEdgeStays)
{
    juce::ComponentBoundsConstrainer fixedSize;
    fixedSize.setSizeLimits (400, 300, 400, 300);
    FloatEditorConstrainer rule;
    rule.setSizeLimits (100, 100, 4000, 4000);
    rule.frameBorder = juce::BorderSize<int> (20, 2, 2, 2);
    // What the window adds around the editor: 20 + 2 px of frame and the toolbar in height, 2 + 2
    // px in width. With a toolbar of 32 px an editor of 400 x 300 needs a window of 404 x 354.
    const int v = 22 + getFloatToolbarHeight(), h = 4;

    // Without the plug-in's rule only the base limits apply
    juce::Rectangle<int> bounds (100, 100, 700, 500);
    rule.checkBounds (bounds, bounds, {}, false, false, false, true);
    EXPECT_EQ (bounds, juce::Rectangle<int> (100, 100, 700, 500));

    // A bare pointer, so fixedSize is declared before the rule and outlives it.
    rule.pluginConstrainer = &fixedSize;

    struct Case
    {
        bool left, top;
        juce::Point<int> expected;
    };

    // The edge that is not dragged stays put. The right edge is at 800, so dragging the left one
    // gives x = 800 - 404 = 396. The bottom is at 600, so dragging the top gives y = 600 - 354 =
    // 246 with a toolbar of 32 px.
    for (const auto& c : { Case { false, false, { 100, 100 } }, Case { true, false, { 100 + 700 - (400 + h), 100 } },
                           Case { false, true, { 100, 100 + 500 - (300 + v) } } })
    {
        juce::Rectangle<int> b (100, 100, 700, 500);
        // The previous bounds share the right edge 800 and the bottom edge 600 with the new ones.
        // The flags go in the order top, left, bottom, right.
        rule.checkBounds (b, { 200, 150, 600, 450 }, {}, c.top, c.left, ! c.top, ! c.left); // the dragged edges moved
        EXPECT_EQ (b, juce::Rectangle<int> (c.expected.x, c.expected.y, 400 + h, 300 + v));
    }

    juce::Rectangle<int> again (0, 0, 900, 900);
    rule.checkBounds (again, again, {}, false, false, true, true);
    EXPECT_EQ (rule.getLogCount(), 3); // the fourth correction is applied without a line
    EXPECT_EQ (again.getWidth(), 400 + h);
}

TEST (DetachedSynthWindows, TitleTheirNameAndStartOnTopWhenPinned)
{
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        GTEST_SKIP() << "needs a display for the window";

    KeptBool kept ("detachedSynthOnTop");

    for (const bool pinned : { false, true })
    {
        // Set before the window is made, which takes its on-top state from the setting as it is
        // constructed.
        getAppSettings().setBool ("detachedSynthOnTop", pinned);
        DetachedSynthWindow window ("Test Synth");
        EXPECT_EQ (window.getName(), "Test Synth - Velmora");
        EXPECT_EQ (window.isAlwaysOnTop(), pinned);
        EXPECT_FALSE (window.isUsingNativeTitleBar());
        EXPECT_FALSE (window.getWantsKeyboardFocus());
        ASSERT_NE (window.getCloseButton(), nullptr);
        ASSERT_NE (window.getMinimiseButton(), nullptr);

        int closes = 0;
        window.onClose = [&] { ++closes; };
        // JUCE's DocumentWindow enables its title bar buttons only while the window is active.
        // Disabling the button by hand gives the next call something to undo: the button has to
        // stay usable in a window without the focus.
        window.getCloseButton()->setEnabled (false);
        window.activeWindowStatusChanged();
        EXPECT_TRUE (window.getCloseButton()->isEnabled());
        // The window is a local here, so closing must do no more than tell onClose and must not
        // delete it.
        window.closeButtonPressed();
        EXPECT_EQ (closes, 1);
    }
}

namespace
{
/** A view that floats its editor in a window of its own (a display is needed), with the window not pinned. */
struct HostedViewFloating : ::testing::Test
{
    KeptBool kept { "detachedSynthOnTop" };
    HostedPluginEditor view;

    void SetUp() override
    {
        if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
            GTEST_SKIP() << "needs a display for the floating window";

        getAppSettings().setBool ("detachedSynthOnTop", false);
        view.setSize (1200, 800);
    }
};
} // namespace

TEST_F (HostedViewFloating, TheWindowsToolbarPinsAndReDocksTheEditor)
{
    auto editor = std::make_unique<Fixed> (400, 300);
    // The view takes ownership, yet this pointer stays good: with no requestEditor callback the
    // same editor is moved into the window and back.
    auto* raw = editor.get();
    view.setPluginEditor (std::move (editor), "Test Synth");
    view.setEditorDetached (true);
    ASSERT_NE (view.getFloatWindow(), nullptr);

    auto* host = dynamic_cast<FloatContentHost*> (raw->getParentComponent());
    ASSERT_NE (host, nullptr);
    EXPECT_EQ (raw->getY(), juce::roundToInt (host->toolbarHeight()));
    EXPECT_EQ (host->getHeight(), 300 + juce::roundToInt (host->toolbarHeight()));
    testsupport::paintComponent (*host);

    const auto pin = host->getPillBounds (Pill::pin).getCentre();
    host->mouseDown (testsupport::mouseEventAt (*host, pin));
    host->mouseUp (testsupport::mouseEventAt (*host, pin));
    EXPECT_TRUE (getAppSettings().getBool ("detachedSynthOnTop"));
    EXPECT_TRUE (view.getFloatWindow()->isAlwaysOnTop());

    const auto redock = host->getPillBounds (Pill::redock).getCentre();
    host->mouseDown (testsupport::mouseEventAt (*host, redock));
    host->mouseUp (testsupport::mouseEventAt (*host, redock));
    // The toolbar's host belonged to the floating window, so it is not touched from here on.
    EXPECT_FALSE (view.isFloating());
    EXPECT_EQ (raw->getParentComponent(), &view);
}

namespace
{
/** An editor that counts the editors alive, as a plug-in has one at a time. */
struct Counted : juce::Component
{
    Counted (int w, int h, int& aliveCount, int number = 0)
        : alive (aliveCount)
        , serial (number)
    {
        setSize (w, h);
        ++alive;
    }
    ~Counted() override { --alive; }
    int& alive;
    // The editor that the test hands in has 0 and the callback numbers its own from 1, so this
    // tells a new editor from one that was kept.
    const int serial;
};
} // namespace

TEST_F (HostedViewFloating, FloatingAndDockingAgainEachTakeANewEditorFromTheOwner)
{
    // The -1 stands for never asked, so a 0 later proves that the callback ran and found no editor
    // alive.
    int alive = 0, made = 0, aliveWhenAsked = -1;
    bool give = true;

    // The editors and the callback count into this test's variables: they go before the variables do
    struct ClearAtEnd
    {
        // The view is a member of the fixture and outlives the test body, also when an ASSERT ends
        // it early. Declared after the counters, this guard is destroyed before them.
        HostedPluginEditor& v;
        ~ClearAtEnd()
        {
            v.clearPluginEditor();
            v.getCallbacks().requestEditor = nullptr;
        }
    } clearAtEnd { view };

    view.getCallbacks().requestEditor = [&]() -> std::unique_ptr<juce::Component>
    {
        // Noted before a new editor is made, so it shows whether the view let go of the old one
        // first.
        aliveWhenAsked = alive;

        if (! give)
            return {};

        ++made;
        return std::make_unique<Counted> (400, 300, alive, made);
    };

    view.setPluginEditor (std::make_unique<Counted> (400, 300, alive), "Test Synth");
    const auto floatingHost = [this]
    { return dynamic_cast<FloatContentHost*> (view.getPluginEditor()->getParentComponent()); };
    const auto serial = [this]
    {
        auto* c = dynamic_cast<Counted*> (view.getPluginEditor());
        return c != nullptr ? c->serial : -1;
    };

    // Floating: the docked editor goes before the new one is asked for, which the window then holds
    view.setEditorDetached (true);
    ASSERT_NE (view.getFloatWindow(), nullptr);
    EXPECT_EQ (aliveWhenAsked, 0);
    EXPECT_EQ (made, 1);
    EXPECT_EQ (alive, 1);
    ASSERT_TRUE (view.hasPluginEditor());
    EXPECT_EQ (serial(), 1);
    ASSERT_NE (floatingHost(), nullptr);
    EXPECT_TRUE (view.getFloatWindow()->isParentOf (view.getPluginEditor()));

    // Docked again: the floating one goes, a new one sits in the card
    view.setEditorDetached (false);
    EXPECT_EQ (aliveWhenAsked, 0);
    EXPECT_EQ (made, 2);
    EXPECT_EQ (alive, 1);
    EXPECT_FALSE (view.isFloating());
    EXPECT_EQ (view.getFloatWindow(), nullptr);
    ASSERT_TRUE (view.hasPluginEditor());
    EXPECT_EQ (serial(), 2);
    EXPECT_EQ (view.getPluginEditor()->getParentComponent(), &view);
    EXPECT_EQ (view.getPluginName(), "Test Synth");

    // An owner with no editor to give: the window floats empty, and docking again then docks what comes
    give = false;
    view.setEditorDetached (true);
    EXPECT_TRUE (view.isFloating());
    EXPECT_NE (view.getFloatWindow(), nullptr);
    EXPECT_FALSE (view.hasPluginEditor());
    // The docked editor went before the owner was asked, so an owner that gives nothing leaves
    // none alive.
    EXPECT_EQ (alive, 0);
    give = true;
    view.setEditorDetached (false);
    ASSERT_TRUE (view.hasPluginEditor());
    EXPECT_EQ (view.getPluginEditor()->getParentComponent(), &view);

    // An editor deleted from outside while floating: docking again docks a new one
    view.setEditorDetached (true);
    ASSERT_TRUE (view.hasPluginEditor());
    // No call tells the view about this. It has to see the deletion itself, keep the window open
    // and not delete the editor a second time, which the count of 1 at the end would show.
    delete view.getPluginEditor();
    EXPECT_FALSE (view.hasPluginEditor());
    EXPECT_TRUE (view.isFloating());
    view.setEditorDetached (false);
    ASSERT_TRUE (view.hasPluginEditor());
    EXPECT_EQ (view.getPluginEditor()->getParentComponent(), &view);
    EXPECT_EQ (alive, 1);

    view.clearPluginEditor();
    EXPECT_EQ (alive, 0);
}
