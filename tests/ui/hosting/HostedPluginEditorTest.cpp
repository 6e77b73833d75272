/*
 * Drives the hosted plug-in view from outside: the tests size it, hand it a fake editor, send it
 * mouse events made in code, and read back bounds, callbacks and stored settings. A test that
 * adopts an editor also paints the view, because painting is what lays the title bar out and gives
 * its items their bounds. Lists are filled by delivering entries to the catalogue and refreshing
 * the view. Results that are posted need the message loop run before they are checked. Application
 * settings are shared across the process, so several tests put back what they changed.
 */
#include "ui/hosting/HostedPluginEditor.h"

#include "model/platform/HostedEditorWindows.h"
#include "processor/hosting/PluginCatalog.h"
#include "ui/widgets/ConfirmDialog.h"

#include "engine/settings/AppSettings.h"

#include "support/GuiTestHelpers.h"
#include "support/StalledPaths.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
using Item = HostedPluginEditor::TitleItem;

/** A plug-in editor stand-in of a fixed size that counts presses. */
struct FakeEditor : juce::Component
{
    FakeEditor (int w, int h) { setSize (w, h); }
    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::magenta); }
};

// The literal positions in the tests are worked out from the 1200 by 800 set here. The view is not
// on the desktop, so it has no native window until a test adds one.
struct HostedView : ::testing::Test
{
    // Members are destroyed in reverse order of declaration. Swapping these two would destroy the
    // catalogue while the view still holds a pointer to it.
    PluginCatalog catalog; // outlives the view, which holds it
    HostedPluginEditor view;

    void SetUp() override { view.setSize (1200, 800); }

    // Ownership goes to the view, so the returned reference is good only until the view releases
    // the editor, for example through clearPluginEditor. The paint at the end gives the title bar
    // its layout; without it the item bounds would not match the new editor.
    FakeEditor& adopt (int w, int h, const juce::String& name = "Test Synth")
    {
        auto editor = std::make_unique<FakeEditor> (w, h);
        // Taken before the move, since the unique_ptr is null afterwards.
        auto& ref = *editor;
        view.setPluginEditor (std::move (editor), name);
        testsupport::paintComponent (view);
        return ref;
    }

    // Sends the mouse-down alone, with no matching mouse-up, so a callback counted after this call
    // has run on the press itself.
    void press (juce::Point<float> p) { view.mouseDown (testsupport::mouseEventAt (view, p)); }
};
} // namespace

TEST_F (HostedView, TheBrowserShowsItsControlsUntilAnEditorIsAdopted)
{
    EXPECT_TRUE (view.getBrowser().searchBox.isVisible());
    EXPECT_TRUE (view.getBrowser().mpeColumn.isVisible());
    EXPECT_EQ (view.getBrowser().mpeColumn.title, "MPE COMPATIBLE");
    EXPECT_EQ (view.getBrowser().unknownColumn.list.rowHeight, 34.0f);

    // Layout: 1040 wide, centred; the button row 54 below the panel top
    const int x = (1200 - 1040) / 2;
    // With x = 80 the numbers are: Quick Scan starts at 80, Deep Scan at 166, Browse ends at 1086
    // and the scan settings button ends at 1120, the panel's right edge.
    EXPECT_EQ (view.getBrowser().quickScanButton.getX(), x);
    EXPECT_EQ (view.getBrowser().deepScanButton.getX(), x + 86);
    EXPECT_EQ (view.getBrowser().browseButton.getRight(), x + 1040 - 34);
    EXPECT_EQ (view.getBrowser().scanSettingsButton.getRight(), x + 1040);
    EXPECT_EQ (view.getBrowser().searchBox.getX(), view.getBrowser().helpButton.getRight() + 10);
    EXPECT_EQ (view.getBrowser().basicColumn.getX(), view.getBrowser().mpeColumn.getRight() + 10);
    EXPECT_GT (view.getBrowser().unknownColumn.getY(), view.getBrowser().mpeColumn.getBottom());

    // The engine strip spans the panel 36 below the button row, 76 high, above the columns
    EXPECT_TRUE (view.getBrowser().engineStrip.isVisible());
    EXPECT_EQ (view.getBrowser().engineStrip.getBounds(),
               juce::Rectangle<int> (x, view.getBrowser().quickScanButton.getY() + 36, 1040, 76));
    EXPECT_LT (view.getBrowser().engineStrip.getBottom(), view.getBrowser().mpeColumn.getY());

    // One control from the top row, one column and the engine strip stand in for the whole
    // browser: adopting an editor has to hide them all.
    adopt (400, 300);
    EXPECT_TRUE (view.hasPluginEditor());
    EXPECT_FALSE (view.getBrowser().searchBox.isVisible());
    EXPECT_FALSE (view.getBrowser().notCompatibleColumn.isVisible());
    EXPECT_FALSE (view.getBrowser().engineStrip.isVisible());

    // Releasing the editor brings the browser back with no further call, and the name given at
    // adoption goes with it.
    view.clearPluginEditor();
    EXPECT_FALSE (view.hasPluginEditor());
    EXPECT_TRUE (view.getBrowser().searchBox.isVisible());
    EXPECT_TRUE (view.getBrowser().engineStrip.isVisible());
    EXPECT_TRUE (view.getPluginName().isEmpty());
}

TEST_F (HostedView, APlaceholderShowsTheLoadingScreenAndHidesTheBrowser)
{
    // A picture of the plain browser, taken first so that the loading screen can be compared with
    // it. Pixel (600, 336) lies on the view's vertical centre line.
    const auto browser = testsupport::paintComponent (view);
    view.setPlaceholder (1, "Surge");
    EXPECT_TRUE (view.showsPlaceholder());
    EXPECT_FALSE (view.getBrowser().searchBox.isVisible());
    const auto loading = testsupport::paintComponent (view);
    EXPECT_NE (loading.getPixelAt (600, 336), browser.getPixelAt (600, 336)) << "the loading disc";

    // An adopted editor wins over the placeholder
    adopt (300, 200);
    EXPECT_FALSE (view.showsPlaceholder());

    // Id 0 with an empty name takes the placeholder away. That alone must not bring the browser
    // back, because what is shown also depends on the adopted editor.
    view.setPlaceholder (0, {});
    EXPECT_FALSE (view.getBrowser().searchBox.isVisible()) << "an editor is adopted";
}

TEST_F (HostedView, TheDockedEditorIsCentredInItsCardAndDragsWithinTheFreeArea)
{
    auto& editor = adopt (400, 300);

    // The card adds 5 on the left, right and bottom and a title bar of 32 on top, so 10 to the
    // width and 37 to the height. The editor lands at x = 790 / 2 + 5 = 400 and y = 463 / 2 + 32 =
    // 263, the halved 463 being cut to 231 by integer division.
    EXPECT_EQ (editor.getPosition(), juce::Point<int> ((1200 - 400 - 10) / 2 + 5, (800 - 300 - 37) / 2 + 32));
    // Grows the editor's rectangle back into the card: (400, 263, 400, 300) becomes (395, 231,
    // 410, 337).
    EXPECT_EQ (view.getCardBounds(),
               editor.getBounds().toFloat().withTrimmedTop (-32.0f).expanded (5.0f, 0.0f).withTrimmedBottom (-5.0f));

    // Drag the card by its title bar far to the right and down: it stops at the free area's edge
    const auto title = view.getCardBounds().getPosition() + juce::Point<float> (8.0f, 16.0f);
    // The point is 8 in from the card's left edge and half way down the 32 high title bar, where a
    // press takes hold of the card.
    press (title);
    view.mouseDrag (testsupport::mouseEventAt (view, title + juce::Point<float> (5000.0f, 5000.0f)));
    view.mouseUp (testsupport::mouseEventAt (view, title));
    // The limit applies to the card and not to the editor, so the border of 5 still fits: the
    // editor ends at 1195 and 795.
    EXPECT_EQ (editor.getRight() + 5, 1200);
    EXPECT_EQ (editor.getBottom() + 5, 800);

    // Side panels reserve space: the editor stays inside what is left
    view.setReservedSpace (100, 200);
    // The second value comes off the width, 1200 - 200 = 1000, and the first off the height, 800 -
    // 100 = 700. The card was left in the far corner by the drag, so both limits force it to move,
    // and it does so without a new drag or paint.
    EXPECT_LE (editor.getRight() + 5, 1000);
    EXPECT_LE (editor.getBottom() + 5, 700);
}

TEST_F (HostedView, TitleBarPillsFollowTheirCallbacksAndTheSpace)
{
    // Adopted before any callback is set, so this first layout shows which items depend on one:
    // the reset and grip items are empty, while the MPE check and the space lock are there
    // regardless.
    adopt (600, 400);
    EXPECT_TRUE (view.getTitleItemBounds (Item::resetSize).isEmpty()) << "no fit callback";
    EXPECT_TRUE (view.getTitleItemBounds (Item::grip).isEmpty()) << "no grip callback";
    EXPECT_FALSE (view.getTitleItemBounds (Item::checkMpe).isEmpty());
    EXPECT_FALSE (view.getTitleItemBounds (Item::spaceLock).isEmpty());
    // Kept for comparison, because the grip will take its room from the items to its left.
    const float detachWithoutGrip = view.getTitleBar().detachIconBounds.getX();

    // The callbacks are written straight into the view's own struct, so the bar changes only with
    // the layout done by the next paint. Empty bodies are enough: what counts is that a callback
    // is set.
    view.getCallbacks().onFitWindow = [] {};
    view.getCallbacks().onResizeGripDrag = [] (int, int) {};
    view.getCallbacks().onLoomwork = [] {};
    view.getCallbacks().onMacros = [] (juce::Rectangle<int>) {};
    testsupport::paintComponent (view);
    EXPECT_FALSE (view.getTitleItemBounds (Item::resetSize).isEmpty());
    EXPECT_FALSE (view.getTitleItemBounds (Item::grip).isEmpty());
    EXPECT_FALSE (view.getTitleItemBounds (Item::loomwork).isEmpty());
    EXPECT_TRUE (view.getTitleItemBounds (Item::macros).isEmpty()) << "no macros counted";
    // The grip takes 28 of the bar's width and pushes the detach icon left by that much.
    EXPECT_EQ (view.getTitleBar().detachIconBounds.getX(), detachWithoutGrip - 28.0f);

    // The macros pill needs both its callback and a count above zero; the callback alone left it
    // empty above.
    view.getTitleBar().macroCount = 3;
    testsupport::paintComponent (view);
    EXPECT_FALSE (view.getTitleItemBounds (Item::macros).isEmpty());
    // The Loomwork pill must end before the space lock begins, so that a press cannot land on
    // both.
    EXPECT_LT (view.getTitleItemBounds (Item::loomwork).getRight(), view.getTitleItemBounds (Item::spaceLock).getX());
}

TEST_F (HostedView, AnEditorBiggerThanTheViewOffersFloatAndFitAndANarrowCardDropsPills)
{
    view.getCallbacks().onFitWindow = [] {};
    // At 1400 the editor is wider than the 1200 of the view, although its height of 400 would fit.
    // One side too large is enough to swap the reset and space lock pills for the float and fit
    // ones.
    adopt (1400, 400);
    EXPECT_FALSE (view.getTitleItemBounds (Item::floatPill).isEmpty());
    EXPECT_FALSE (view.getTitleItemBounds (Item::fitWindow).isEmpty());
    EXPECT_TRUE (view.getTitleItemBounds (Item::resetSize).isEmpty());
    EXPECT_TRUE (view.getTitleItemBounds (Item::spaceLock).isEmpty());

    // A small view: the right-group pills go first, then the left ones that would pass the limit
    view.clearPluginEditor();
    view.setSize (260, 300);
    // The card is 200 + 10 = 210 wide here, too narrow for the pills; the badge is the item that
    // must survive.
    adopt (200, 150);
    EXPECT_TRUE (view.getTitleItemBounds (Item::spaceLock).isEmpty());
    EXPECT_TRUE (view.getTitleItemBounds (Item::checkMpe).isEmpty());
    EXPECT_FALSE (view.getTitleItemBounds (Item::badge).isEmpty());
}

TEST_F (HostedView, PressesOnTheTitleBarRunTheirCallbacks)
{
    int closes = 0, checks = 0, guides = 0, spaceChanges = 0;
    juce::Rectangle<int> macrosOnScreen;
    view.getCallbacks().onCloseSynth = [&] { ++closes; };
    view.getCallbacks().onCheckMpe = [&] { ++checks; };
    view.getCallbacks().onShowSynthGuide = [&] { ++guides; };
    view.getCallbacks().onSpaceLockChanged = [&] { ++spaceChanges; };
    view.getCallbacks().onMacros = [&] (juce::Rectangle<int> r) { macrosOnScreen = r; };
    // Set before adopting, because the paint inside adopt lays the bar out. With a count of 0 the
    // macros item would have empty bounds and the last press would miss it.
    view.getTitleBar().macroCount = 2;
    adopt (500, 300, "");

    auto& settings = getAppSettings();
    // Remembered because the press on the space lock flips the stored setting, which outlives this
    // test.
    const bool spaceBefore = settings.getBool ("synthSpaceLock");

    // The close callback here only counts, so the editor stays adopted and the presses that follow
    // still find their items.
    press (view.getTitleBar().closeIconBounds.getCentre());
    press (view.getTitleItemBounds (Item::checkMpe).getCentre());
    press (view.getTitleItemBounds (Item::badge).getCentre());
    press (view.getTitleItemBounds (Item::spaceLock).getCentre());
    press (view.getTitleItemBounds (Item::macros).getCentre());

    EXPECT_EQ (closes, 1);
    EXPECT_EQ (checks, 1);
    EXPECT_EQ (guides, 1);
    EXPECT_EQ (spaceChanges, 1);
    // The view changes the stored value itself and then tells its owner, so both the setting and
    // the callback count are checked.
    EXPECT_NE (settings.getBool ("synthSpaceLock"), spaceBefore);
    // The macros callback gets the pill's rectangle in screen coordinates, rounded to whole
    // pixels, and not in those of the view.
    EXPECT_EQ (macrosOnScreen, view.localAreaToGlobal (view.getTitleItemBounds (Item::macros).toNearestInt()));

    // Puts the shared setting back. The checks above are EXPECTs, which carry on after a failure,
    // so this line is still reached.
    settings.setBool ("synthSpaceLock", spaceBefore);
}

TEST_F (HostedView, HoveringTheGripShowsItsTooltip)
{
    // Without a grip callback the item has empty bounds and there would be nothing to hover over.
    view.getCallbacks().onResizeGripDrag = [] (int, int) {};
    adopt (500, 300);

    view.mouseMove (testsupport::mouseEventAt (view, view.getTitleItemBounds (Item::grip).getCentre()));
    EXPECT_EQ (view.getTitleBar().hoverItem, Item::grip);
    EXPECT_EQ (view.getTooltip(), "Drag to resize the window");

    // Leaving the view has to reset the hovered item as well, since the tooltip follows from it
    // and would otherwise stay on show.
    view.mouseExit (testsupport::mouseEventAt (view, {}));
    EXPECT_EQ (view.getTitleBar().hoverItem, Item::none);
    EXPECT_TRUE (view.getTooltip().isEmpty());
}

TEST_F (HostedView, HidingTheEditorForTheOwnerAndShowingItAgain)
{
    // The reference is used again after hiding, which works because hiding keeps the editor
    // adopted and alive; it only stops being visible.
    auto& editor = adopt (300, 200);
    view.hidePluginEditor();
    EXPECT_TRUE (view.isPluginEditorHidden());
    EXPECT_FALSE (editor.isVisible());

    view.showPluginEditor();
    EXPECT_FALSE (view.isPluginEditorHidden());
    EXPECT_TRUE (editor.isVisible());
}

namespace
{
// The tier is also the index of the column the entry goes to in arrangeSynthColumns: 0 MPE, 1
// basic, 2 not compatible, 3 unknown. The path names no real plug-in; these entries are for
// listing, not for loading.
PluginListEntry listed (const juce::String& name, int tier, const juce::String& notes = {})
{
    PluginListEntry entry;
    entry.name = name;
    entry.tier = tier;
    entry.notes = notes;
    entry.path = juce::File ("/nonexistent/" + name + ".vst3");
    return entry;
}

// Reads the names in the order the panel lists them, so a comparison checks the sorting as well as
// the content.
juce::StringArray names (const TierPanel& column)
{
    juce::StringArray list;

    for (const auto& entry : column.list.entries)
        list.add (entry.name);

    return list;
}
} // namespace

TEST (SynthColumns, TheMpeColumnListsOurOwnEntryThenReadySynthsThenTheRestAndSearchFiltersAllColumns)
{
    // The order is mixed on purpose. By name alone "A synth" would lead the MPE column; the
    // expected result puts "Velmora" first and then "b synth", whose note marks it as ready, ahead
    // of it.
    const juce::Array<PluginListEntry> entries { listed ("A synth", 0), listed ("b synth", 0, "Ready with MPE presets"),
                                                 listed ("Velmora", 0), listed ("Basic", 1),
                                                 listed ("Serum", 3),   listed ("Effect", 2) };

    auto columns = HostedSynthBrowser::arrangeSynthColumns (entries, {});
    // Hides the function of the same name above, because the arranged columns are plain arrays and
    // not panels.
    const auto names = [] (const juce::Array<PluginListEntry>& list)
    {
        juce::StringArray out;

        for (const auto& e : list)
            out.add (e.name);

        return out;
    };

    EXPECT_EQ (names (columns[0]), (juce::StringArray { "Velmora", "b synth", "A synth" }));
    EXPECT_EQ (names (columns[1]), juce::StringArray { "Basic" });
    EXPECT_EQ (names (columns[2]), juce::StringArray { "Effect" });
    EXPECT_EQ (names (columns[3]), juce::StringArray { "Serum" });

    // The search text is trimmed and compared without regard to case, so "  SERUM " finds "Serum".
    // Columns without a match stay in the result as empty ones, which keeps the indices valid.
    columns = HostedSynthBrowser::arrangeSynthColumns (entries, "  SERUM ");
    EXPECT_TRUE (columns[0].isEmpty());
    EXPECT_TRUE (columns[1].isEmpty());
    EXPECT_EQ (names (columns[3]), juce::StringArray { "Serum" });
}

TEST_F (HostedView, TheSearchBoxRefillsTheColumnsFromTheCatalogue)
{
    // Entries delivered this way need no scan. They come in the wrong order, and the refreshed
    // column must list "Qz Other" first.
    catalog.deliverEntries ({ listed ("Qz Unknown Serum", 3), listed ("Qz Other", 3) });
    view.setCatalog (&catalog);
    view.refreshSynthList();
    EXPECT_EQ (names (view.getBrowser().unknownColumn), (juce::StringArray { "Qz Other", "Qz Unknown Serum" }));

    view.getBrowser().searchBox.setText ("  SERUM ", true); // the change message is posted
    // Until the loop runs, the posted change has not reached the view and the column still holds
    // both names.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (names (view.getBrowser().unknownColumn), juce::StringArray { "Qz Unknown Serum" });
}

TEST_F (HostedView, RerateMovesASynthToTheChosenColumnAndBack)
{
    catalog.deliverEntries ({ listed ("Qz Rerated", 3) });
    view.setCatalog (&catalog);
    view.refreshSynthList();
    ASSERT_EQ (names (view.getBrowser().unknownColumn), juce::StringArray { "Qz Rerated" });

    // Builds the menu without showing it. Its ids are what applyRerate takes: 1 moves to MPE, 2 to
    // basic, 3 goes back to the database's rating.
    const auto before = view.buildRerateMenu ("Qz Rerated");
    juce::PopupMenu::MenuItemIterator it (before);
    std::map<int, bool> enabled;

    while (it.next())
        enabled[it.getItem().itemID] = it.getItem().isEnabled;

    EXPECT_FALSE (enabled[3]) << "no override yet";

    // A rerate refreshes the columns before it returns, so they can be read without running the
    // message loop. The synth must also leave its old column, not just appear in the new one.
    view.applyRerate ("Qz Rerated", 1);
    EXPECT_EQ (names (view.getBrowser().mpeColumn), juce::StringArray { "Qz Rerated" });
    EXPECT_TRUE (view.getBrowser().unknownColumn.list.entries.isEmpty());
    view.applyRerate ("Qz Rerated", 2);
    EXPECT_EQ (names (view.getBrowser().basicColumn), juce::StringArray { "Qz Rerated" });

    view.applyRerate ("Qz Rerated", 3);
    // Choice 3 removes the stored override instead of storing another tier. Overrides are keyed by
    // the name in lower case, hence "qz rerated".
    EXPECT_FALSE (getAppSettings().getValue ("synthTierOverrides").getDynamicObject()->hasProperty ("qz rerated"));
}

TEST_F (HostedView, PickingTheSamplerRowOrAVanishedPathNeverLoadsAPlugin)
{
    juce::StringArray loaded;
    int samplerPicks = 0, nothingPicks = 0;
    view.getCallbacks().onLoadPlugin = [&] (const juce::String& path) { loaded.add (path); };
    view.getCallbacks().onPickSampler = [&] { ++samplerPicks; };
    view.getCallbacks().onPickNothing = [&] { ++nothingPicks; };

    // createTempFile only chooses an unused name. The directory made below is what lets this path
    // pass as existing, and a directory is enough because a VST3 bundle is one.
    const auto bundle = juce::File::createTempFile (".vst3");
    bundle.createDirectory();

    auto& pick = view.getBrowser().mpeColumn.list.onPick;
    // Four kinds of pick in turn: the sampler's marker, a path that no longer exists, an empty
    // path for no synth, and a bundle that is there. The marker is told by its file name, since
    // its folder does not exist.
    pick ("/somewhere/__velmora_sampler_sentinel__");
    pick ("/gone/since/the/scan.vst3");
    pick ({});
    pick (bundle.getFullPathName());

    EXPECT_EQ (samplerPicks, 1);
    EXPECT_EQ (nothingPicks, 1);
    // Holds exactly one path, so neither the marker nor the vanished file got as far as the load
    // callback.
    EXPECT_EQ (loaded, juce::StringArray { bundle.getFullPathName() });
    bundle.deleteRecursively();
}

// A listed plug-in on a mount that does not answer: the pick returns while the mount still holds the question, loads
// nothing and says why in the words of the plug-in check's refusal.
TEST_F (HostedView, PickingAPluginOnAMountThatDoesNotAnswerReturnsAtOnceAndSaysSo)
{
    juce::StringArray loaded, said;
    view.getCallbacks().onLoadPlugin = [&] (const juce::String& path) { loaded.add (path); };
    view.getCallbacks().onStatusMessage = [&] (const juce::String& text) { said.add (text); };

    const testsupport::TemporaryFolder root;
    const auto bundle = root.folder.getChildFile ("held mount").getChildFile ("Synth.vst3");
    // Made before the stall begins, so the bundle does exist and a refusal can only come from the
    // mount not answering.
    ASSERT_TRUE (bundle.createDirectory());

    {
        // Paths under the "held mount" folder go unanswered for as long as this object lives; the
        // end of the block lets them answer again.
        const testsupport::StalledPaths stalled (bundle.getParentDirectory().getFullPathName());
        view.getBrowser().mpeColumn.list.onPick (bundle.getFullPathName());

        // These two checks belong inside the block. Together they show that the pick did ask about
        // the path, and that it came back while the question was still held and not because it had
        // been let go.
        EXPECT_TRUE (testsupport::StalledPaths::isHolding()) << "nothing asked the mount";
        EXPECT_FALSE (testsupport::StalledPaths::released());
    }

    EXPECT_TRUE (loaded.isEmpty());
    EXPECT_EQ (said, juce::StringArray { "Synth.vst3: its drive or network folder does not answer, so it cannot be "
                                         "checked" });

    // Once it answers, the same pick loads it
    said.clear();
    const auto answered = bundle.getFullPathName();

    // The answer may take a moment to get through, so the pick is repeated, up to 400 times with
    // 10 ms of message loop between, about four seconds at most.
    for (int turn = 0; turn < 400 && loaded.isEmpty(); ++turn)
    {
        // A turn that comes too early may report the refusal again. Clearing here means that the
        // final check sees only the messages of the turn that loaded.
        said.clear();
        view.getBrowser().mpeColumn.list.onPick (answered);

        if (loaded.isEmpty())
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }

    EXPECT_EQ (loaded, juce::StringArray { answered });
    EXPECT_TRUE (said.isEmpty());
}

TEST_F (HostedView, DeepScanAsksFirstAndCancellingLeavesTheButtons)
{
    view.setCatalog (&catalog);

    view.askDeepScan();
    // The view hands the prompt out as a more general type; the cast yields null both when there
    // is no prompt and when it is something else.
    auto* prompt = dynamic_cast<ConfirmDialog*> (view.getScanStatus().getDeepScanPrompt());
    ASSERT_NE (prompt, nullptr);
    EXPECT_EQ (prompt->getBounds(), view.getLocalBounds());

    // Calls the dialog's result callback directly, as a cancel would. The view lets go of the
    // prompt in it, so the pointer must not be used afterwards.
    prompt->onResult (false);
    EXPECT_EQ (view.getScanStatus().getDeepScanPrompt(), nullptr);
    EXPECT_FALSE (view.getScanStatus().isDeepScanRunning());
    EXPECT_TRUE (view.getBrowser().deepScanButton.isEnabled());
    EXPECT_EQ (view.getBrowser().deepScanButton.getButtonText(), "Deep Scan");
    // Lets anything still posted run while the view exists.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

TEST (PluginCatalogScans, ASecondQuickScanQueuesBehindTheFirstAndBothReport)
{
    PluginCatalog catalog;
    std::vector<int> finished;

    catalog.startQuickScan (true, [&] { finished.push_back (1); });
    catalog.startQuickScan (true, [&] { finished.push_back (2); }); // its thread waits for the first

    // Completion reaches the callbacks through the message loop. The wait ends as soon as both
    // have reported and gives up after 200 turns of 50 ms, ten seconds.
    for (int i = 0; i < 200 && finished.size() < 2; ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    // Checks the order as well as the count: the second scan may not overtake the first.
    EXPECT_EQ (finished, (std::vector<int> { 1, 2 }));
}

TEST_F (HostedView, TheEditorFloatsInItsOwnWindowAndReDocksWhereItWas)
{
    // A floating window needs a real display, so a machine without one skips the test instead of
    // failing it.
    if (juce::Desktop::getInstance().getDisplays().displays.isEmpty())
        GTEST_SKIP() << "needs a display for the floating window";

    std::vector<bool> changes;
    view.getCallbacks().onDetachedChanged = [&] (bool detached) { changes.push_back (detached); };
    auto& editor = adopt (400, 300);

    testsupport::paintComponent (view);
    view.mouseDown (testsupport::mouseEventAt (view, view.getTitleBar().detachIconBounds.getCentre()));
    ASSERT_TRUE (view.isFloating());
    ASSERT_NE (view.getFloatWindow(), nullptr);
    EXPECT_TRUE (view.isEditorDetached());
    // Floating moves the same component to another parent; it is not made anew, and its size must
    // survive the move both ways.
    EXPECT_NE (editor.getParentComponent(), &view);
    EXPECT_EQ (editor.getWidth(), 400);
    // The choice is stored, not just applied to this editor.
    EXPECT_TRUE (getAppSettings().getBool ("synthOpensDetached"));

    // The detached screen's Re-dock brings the editor back into the card, at its size
    testsupport::paintComponent (view);
    view.mouseDown (testsupport::mouseEventAt (view, view.getTitleBar().redockBounds.getCentre()));
    EXPECT_FALSE (view.isFloating());
    EXPECT_EQ (view.getFloatWindow(), nullptr);
    EXPECT_EQ (editor.getParentComponent(), &view);
    EXPECT_EQ (editor.getWidth(), 400);
    // One report for each change of state, in order. This is read before the editor is detached
    // again below, so that later change is not in the list.
    EXPECT_EQ (changes, (std::vector<bool> { true, false }));

    // Releasing the editor while it floats closes the window first
    view.setEditorDetached (true);
    view.clearPluginEditor();
    EXPECT_EQ (view.getFloatWindow(), nullptr);
    EXPECT_FALSE (view.hasPluginEditor());
}

TEST_F (HostedView, TheDockedOrFloatingEditorsWindowIsInTheProcessSetWhileItShows)
{
    auto& windows = velmora::ui::platform::HostedEditorWindows::shared();
    // The set belongs to the process and not to the view. It has to start empty for the counts
    // below to mean anything.
    ASSERT_TRUE (windows.getWindows().empty());

    // Off screen there is no window to register.
    adopt (300, 200);
    EXPECT_EQ (view.getNativeWindowState().registeredWindow, nullptr);
    // Released so that the next adoption happens with the view already on the desktop.
    view.clearPluginEditor();

    // Gives the view a native window of its own, which is the one registered while the editor is
    // docked.
    view.addToDesktop (0);
    adopt (300, 200);
    auto* docked = view.getNativeWindowState().registeredWindow;
    ASSERT_NE (docked, nullptr);
    EXPECT_EQ (docked, view.getPeer()->getNativeHandle());
    EXPECT_TRUE (windows.contains (docked));

    // Floating: the floating window takes the docked one's place; docked again, the view's own window is back.
    view.setEditorDetached (true);
    auto* floating = view.getNativeWindowState().registeredWindow;
    ASSERT_NE (floating, nullptr);
    EXPECT_NE (floating, docked);
    EXPECT_FALSE (windows.contains (docked));
    EXPECT_TRUE (windows.contains (floating));
    // Back in the card, the registered handle must be the same as before, and the set must hold
    // one window, which proves that the floating one was taken out.
    view.setEditorDetached (false);
    EXPECT_EQ (view.getNativeWindowState().registeredWindow, docked);
    EXPECT_EQ (windows.getWindows().size(), 1u);

    view.clearPluginEditor();
    EXPECT_EQ (view.getNativeWindowState().registeredWindow, nullptr);
    EXPECT_TRUE (windows.getWindows().empty());
    // Comes after the editor is released, so the window is out of the set before it is destroyed.
    view.removeFromDesktop();
}

// The rerate menu, item by item, from each place a synth can stand (no override, moved to MPE, moved to basic):
// every enabled, unticked pick moves the synth to another column.
TEST_F (HostedView, EveryEnabledItemOfTheRerateMenuMovesTheSynth)
{
    // Tier 3 matters here. An entry rated 0 would already belong in the MPE column, and going back
    // to its rating from there would not move it.
    catalog.deliverEntries ({ listed ("Qz Walked", 3) });
    view.setCatalog (&catalog);
    // Writes the three columns as one string to compare, such as "||Qz Walked" without an override
    // and "Qz Walked||" after the move to MPE.
    const auto where = [this]
    {
        return names (view.getBrowser().mpeColumn).joinIntoString (",") + "|"
               + names (view.getBrowser().basicColumn).joinIntoString (",") + "|"
               + names (view.getBrowser().unknownColumn).joinIntoString (",");
    };

    int walked = 0;

    for (const int start : { 3, 1, 2 }) // back to the database's rating, then each column
    {
        view.applyRerate ("Qz Walked", start);

        for (const auto& [id, text] : testsupport::walkableMenuItems (view.buildRerateMenu ("Qz Walked")))
        {
            // Goes back to the starting place for each item, because the previous pick has moved
            // the synth.
            view.applyRerate ("Qz Walked", start);
            const auto before = where();
            view.applyRerate ("Qz Walked", id);
            EXPECT_NE (where(), before) << start << ": " << text;
            ++walked;
        }
    }

    // Without an override the walk takes picks 1 and 2; from MPE it takes 2 and 3; from basic 1
    // and 3. The count catches a menu that offers too little, which the loop alone would pass over
    // in silence.
    EXPECT_EQ (walked, 2 + 2 + 2) << "MPE and basic from no override; the other column and the rating from each";
    // Takes the override out of the shared settings again.
    view.applyRerate ("Qz Walked", 3);
}

TEST_F (HostedView, TitleBarTextStaysTenPixelsHighAboveFullScaleAndShrinksBelowIt)
{
    adopt (600, 400);

    // Rows of the view, drawn through the editor's transform at the given scale, that hold bright text in the
    // central strip of the rectangle (pill and badge outlines stay out of it)
    const auto inkRows = [this] (int percent, Item item, float halfWidth)
    {
        // The scale is an application setting that the view reads while painting, so it has to be
        // set before the layout.
        getAppSettings().scale().setUiScalePercent (percent);
        testsupport::paintComponent (view); // lays the title bar out at this scale
        const float k = (float) percent / 100.0f;
        // Read after the paint, since the item's bounds depend on the scale it was laid out at.
        const auto r = view.getTitleItemBounds (item);
        // The image has the size the view would fill at this scale, for example 1800 by 1200 at
        // 150 %, so the rows counted are output pixels and not units of the view.
        juce::Image image (juce::Image::ARGB, juce::roundToInt (1200 * k), juce::roundToInt (800 * k), true);
        {
            juce::Graphics g (image);
            g.addTransform (juce::AffineTransform::scale (k));
            view.paintEntireComponent (g, false);
        }

        int rows = 0;

        // Leaves out 2 units at the top and bottom of the item, where its outline runs.
        for (int y = juce::roundToInt ((r.getY() + 2.0f) * k); y < juce::roundToInt ((r.getBottom() - 2.0f) * k); ++y)
        {
            // A row counts once, however many bright pixels it has, so the total measures the
            // height of the text and not its weight.
            bool ink = false;

            for (int x = juce::roundToInt ((r.getCentreX() - halfWidth) * k);
                 x < juce::roundToInt ((r.getCentreX() + halfWidth) * k); ++x)
                ink = ink || image.getPixelAt (x, y).getBrightness() > 0.6f;

            rows += ink ? 1 : 0;
        }

        return rows;
    };

    struct Case
    {
        Item item;
        float halfWidth;
    };

    // The strip is narrow for the badge, 3 units either side of the centre against 16 for the MPE
    // pill, to stay clear of the badge's own outline.
    for (const auto& c : { Case { Item::checkMpe, 16.0f }, Case { Item::badge, 3.0f } })
    {
        const int atFull = inkRows (100, c.item, c.halfWidth);
        // Makes sure that text was found at all; otherwise the comparisons below could hold
        // between counts of zero.
        ASSERT_GT (atFull, 4) << (int) c.item;
        EXPECT_NEAR (inkRows (150, c.item, c.halfWidth), atFull, 1) << (int) c.item << ": as high as at 100 %";
        EXPECT_NEAR (inkRows (200, c.item, c.halfWidth), atFull, 1) << (int) c.item << ": as high as at 100 %";
        // Below full scale the text follows the scale: 8 rows at 100 % would become about 6 at 75
        // %. The tolerance is wider because small text loses or gains a row through smoothing.
        EXPECT_NEAR (inkRows (75, c.item, c.halfWidth), 0.75f * (float) atFull, 1.5f)
            << (int) c.item << ": shrinks with the scale";
    }

    // Puts the shared scale back to full size for whatever runs next.
    getAppSettings().scale().setUiScalePercent (100);
}
