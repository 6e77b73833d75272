/*
 * Tests how the hosted plug-in view starts, reports and survives catalogue scans, and how its tier
 * menu, format choices and search field act on the list. The fixture connects the view to a
 * catalogue and collects status messages and load requests in two lists, which the tests compare
 * with what they expect. Scans and catalogue changes come back through the message loop, so tests
 * pump it before they check such a result. Tier overrides live in the application settings under
 * the synth's name in lower case.
 */
#include "ui/hosting/HostedPluginEditor.h"

#include "processor/hosting/PluginCatalog.h"
#include "ui/widgets/ConfirmDialog.h"

#include "engine/settings/AppSettings.h"

#include <gtest/gtest.h>

#include <system_error>
#include <thread>

using namespace velmora::ui;

namespace hostedviewscantest
{
namespace
{
// Runs the message loop for the given time on the calling thread, so that posted work gets its
// turn.
void pump (int ms = 20) { juce::MessageManager::getInstance()->runDispatchLoopUntil (ms); }

// The default tier of 3 puts an entry in the unknown column as long as no override is stored for
// its name.
PluginListEntry entryNamed (const juce::String& name, int tier = 3)
{
    PluginListEntry entry;
    entry.name = name;
    entry.tier = tier;
    entry.path = juce::File ("/nonexistent/" + name + ".vst3");
    return entry;
}

/** A catalogue whose scan threads cannot start, as on a system that has no thread left to give. */
std::thread refuseThread (std::function<void()>)
{
    // The same kind of exception that the std::thread constructor throws when the system has no
    // thread to give, so the catalogue meets the failure in its usual form.
    throw std::system_error (std::make_error_code (std::errc::resource_unavailable_try_again));
}

struct HostedViewScans : ::testing::Test
{
    // Declared before the view so that it is destroyed after it.
    PluginCatalog catalog; // outlives the view, which holds it
    HostedPluginEditor view;
    juce::StringArray statuses, loaded;

    void SetUp() override
    {
        view.setSize (1200, 800);
        view.setCatalog (&catalog);
        view.getCallbacks().onStatusMessage = [this] (const juce::String& text) { statuses.add (text); };
        view.getCallbacks().onLoadPlugin = [this] (const juce::String& path) { loaded.add (path); };
    }

    // Runs while the view and the catalogue still exist, so messages left over from a test are
    // handled before their targets go.
    void TearDown() override { pump(); }

    ConfirmDialog* prompt() { return dynamic_cast<ConfirmDialog*> (view.getScanStatus().getDeepScanPrompt()); }

    // The assertion here returns from this helper and not from the test that called it, so callers
    // check the scan state for themselves.
    void confirmDeepScan()
    {
        view.askDeepScan();
        ASSERT_NE (prompt(), nullptr);
        prompt()->answer (true);
    }

    /** "text|enabled|ticked" per item of a menu; "[text]" for a header, "---" for a separator. */
    static juce::StringArray linesOf (const juce::PopupMenu& menu)
    {
        juce::StringArray lines;

        // The iterator starts in front of the first item, so next() has to be called before
        // getItem().
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            lines.add (item.isSeparator ? juce::String ("---")
                       : item.isSectionHeader
                           ? "[" + item.text + "]"
                           : juce::String (item.itemID) + "|" + item.text + "|" + (item.isEnabled ? "on" : "off")
                                 + (item.isTicked ? "|ticked" : ""));
        }

        return lines;
    }
};
} // namespace

TEST_F (HostedViewScans, TheDeepScanCardAsksBeforeScanningAndNotWhileAScanRuns)
{
    view.askDeepScan();
    ASSERT_NE (prompt(), nullptr);
    EXPECT_EQ (prompt()->getTitle(), "Deep Scan?");
    EXPECT_TRUE (prompt()->getMessage().startsWith ("Searches every VST3 directory"));
    EXPECT_FALSE (prompt()->isDestructive());
    EXPECT_EQ (prompt()->getBounds(), view.getLocalBounds());
    prompt()->answer (false);
    EXPECT_EQ (view.getScanStatus().getDeepScanPrompt(), nullptr);

    // While the quick scan runs, neither the card nor a deep scan starts
    view.startPluginScan (true);
    // The running state is set before startPluginScan returns, so it can be checked without
    // pumping.
    ASSERT_TRUE (view.getScanStatus().isQuickScanRunning());
    view.askDeepScan();
    EXPECT_EQ (view.getScanStatus().getDeepScanPrompt(), nullptr);

    // Waits up to ten seconds for the scan to end; only then are the button's text and state back
    // to normal.
    for (int i = 0; i < 200 && view.getScanStatus().isQuickScanRunning(); ++i)
        pump (50);

    EXPECT_FALSE (view.getScanStatus().isQuickScanRunning());
    EXPECT_EQ (view.getBrowser().quickScanButton.getButtonText(), "Quick Scan");
    EXPECT_TRUE (view.getBrowser().quickScanButton.isEnabled());
}

TEST_F (HostedViewScans, AScanThreadThatCannotStartIsReportedAndTheButtonsWorkAgain)
{
    catalog.launchScanThread = refuseThread;

    confirmDeepScan();
    // The failed start must undo what the start had changed: the running state, the button's text
    // and both buttons' enabled state.
    EXPECT_FALSE (view.getScanStatus().isDeepScanRunning());
    EXPECT_EQ (view.getBrowser().deepScanButton.getButtonText(), "Deep Scan");
    EXPECT_TRUE (view.getBrowser().deepScanButton.isEnabled());
    EXPECT_TRUE (view.getBrowser().quickScanButton.isEnabled());
    // Asserted, since the next line reads the first message and needs it to exist.
    ASSERT_EQ (statuses.size(), 1);
    EXPECT_TRUE (statuses[0].startsWith ("Deep Scan could not start: ")) << statuses[0];

    view.startPluginScan (true);
    EXPECT_FALSE (view.getScanStatus().isQuickScanRunning());
    EXPECT_EQ (view.getBrowser().quickScanButton.getButtonText(), "Quick Scan");
    EXPECT_TRUE (view.getBrowser().quickScanButton.isEnabled());
    ASSERT_EQ (statuses.size(), 2);
    EXPECT_TRUE (statuses[1].startsWith ("Quick Scan could not start: ")) << statuses[1];

    // The catalogue is as it was: the next scan runs and reports
    catalog.launchScanThread = nullptr;
    confirmDeepScan();
    EXPECT_TRUE (view.getScanStatus().isDeepScanRunning());
    EXPECT_FALSE (view.getBrowser().deepScanButton.isEnabled());
    EXPECT_FALSE (view.getBrowser().quickScanButton.isEnabled());

    for (int i = 0; i < 400 && view.getScanStatus().isDeepScanRunning(); ++i)
        pump (50);

    EXPECT_FALSE (view.getScanStatus().isDeepScanRunning());
    EXPECT_TRUE (view.getBrowser().deepScanButton.isEnabled());
    EXPECT_TRUE (view.getBrowser().quickScanButton.isEnabled());
    // Still the two messages from the failed starts: a scan that runs through adds no status
    // message.
    EXPECT_EQ (statuses.size(), 2);
}

TEST_F (HostedViewScans, AScanEndingAfterTheViewWentTouchesNothingAndADeepScanEnablesBothButtons)
{
    // The handlers are static and take a weak reference, so a scan that outlives its view passes
    // them null. They must return without touching anything.
    HostedPluginEditor::onQuickScanFinished (nullptr);
    HostedPluginEditor::onDeepScanFinished (nullptr);
    HostedPluginEditor::onCatalogueChanged (nullptr);

    {
        auto gone = std::make_unique<HostedPluginEditor>();
        // Taken while the view is alive. It turns null when the view is destroyed, which is the
        // state a late scan would find.
        juce::WeakReference<HostedPluginEditor> weak (gone.get());
        gone.reset();
        HostedPluginEditor::onDeepScanFinished (weak);
        HostedPluginEditor::onQuickScanFinished (weak);
    }

    // Puts the buttons by hand into the state of a running deep scan, so the handler can be tested
    // without one.
    view.getBrowser().quickScanButton.setEnabled (false);
    view.getBrowser().deepScanButton.setEnabled (false);
    view.getBrowser().deepScanButton.setButtonText ("Scanning...");
    HostedPluginEditor::onDeepScanFinished (&view);
    EXPECT_TRUE (view.getBrowser().quickScanButton.isEnabled());
    EXPECT_TRUE (view.getBrowser().deepScanButton.isEnabled());
    EXPECT_EQ (view.getBrowser().deepScanButton.getButtonText(), "Deep Scan");
}

TEST_F (HostedViewScans, TheCatalogueChangingRefreshesTheListOnTheMessageThread)
{
    // The catalogue is empty at this point, so the list must stay empty.
    HostedPluginEditor::onCatalogueChanged (&view); // no entries: nothing
    EXPECT_TRUE (view.getBrowser().unknownColumn.list.entries.isEmpty());

    catalog.deliverEntries ({ entryNamed ("Qz Changed") });
    // Calls the handler away from the message thread, as a scan thread would.
    std::thread worker ([this] { HostedPluginEditor::onCatalogueChanged (&view); });
    worker.join();
    // Checked after the join but before the pump: the worker has finished, yet the list may not
    // change until the message thread gets its turn.
    EXPECT_TRUE (view.getBrowser().unknownColumn.list.entries.isEmpty()) << "posted, not run on the worker";
    pump();
    ASSERT_EQ (view.getBrowser().unknownColumn.list.entries.size(), 1);
    EXPECT_EQ (view.getBrowser().unknownColumn.list.entries[0].name, "Qz Changed");
}

TEST_F (HostedViewScans, TheTierMenuFollowsTheStoredOverride)
{
    struct Case
    {
        juce::var stored; ///< void: no override
        juce::StringArray expected;
    };

    // The menu ids are one above the stored tiers: id 1 stands for tier 0 and id 2 for tier 1. The
    // stored tier's own item is ticked and disabled, and the way back to the database's rating is
    // offered only when an override exists.
    const Case cases[] = {
        { {},
          { "[Qz Tiered]", "1|Move to MPE COMPATIBLE|on", "2|Move to BASIC MIDI ONLY|on", "---",
            "3|Use the database's rating|off" } },
        { 0,
          { "[Qz Tiered]", "1|Move to MPE COMPATIBLE|off|ticked", "2|Move to BASIC MIDI ONLY|on", "---",
            "3|Use the database's rating|on" } },
        { 1,
          { "[Qz Tiered]", "1|Move to MPE COMPATIBLE|on", "2|Move to BASIC MIDI ONLY|off|ticked", "---",
            "3|Use the database's rating|on" } },
    };

    for (const auto& c : cases)
    {
        // A fresh object for each case replaces all stored overrides, so nothing carries over from
        // the case before.
        juce::DynamicObject::Ptr overrides = new juce::DynamicObject();

        if (! c.stored.isVoid())
            overrides->setProperty ("qz tiered", c.stored);

        getAppSettings().setValue ("synthTierOverrides", juce::var (overrides.get()));
        EXPECT_EQ (linesOf (view.buildRerateMenu ("Qz Tiered")).joinIntoString ("\n"), c.expected.joinIntoString ("\n"))
            << c.stored.toString();
    }
}

TEST_F (HostedViewScans, TheTierMenuResultStoresTheOverrideAndMovesTheSynth)
{
    catalog.deliverEntries ({ entryNamed ("Qz Moved") });
    view.refreshSynthList();

    struct Step
    {
        int result;
        juce::String expectedStored; ///< the stored override, "none" without one
        const TierPanel* expectedColumn;
    };

    // The steps build on each other. Result 0 is what a menu gives when it is dismissed and 4 is
    // no item of this menu, so both must leave the override of "0" from the step before in place;
    // 3 then removes it.
    const Step steps[] = {
        { 2, "1", &view.getBrowser().basicColumn },      { 1, "0", &view.getBrowser().mpeColumn },
        { 0, "0", &view.getBrowser().mpeColumn },        { 4, "0", &view.getBrowser().mpeColumn },
        { 3, "none", &view.getBrowser().unknownColumn },
    };

    for (const auto& step : steps)
    {
        // The leading space is deliberate: the name is trimmed and put in lower case before it
        // becomes the key "qz moved".
        view.applyRerate (" Qz Moved", step.result);
        const auto stored = getAppSettings().getValue ("synthTierOverrides");
        auto* object = stored.getDynamicObject();
        ASSERT_NE (object, nullptr);
        EXPECT_EQ (object->hasProperty ("qz moved") ? object->getProperty ("qz moved").toString() : "none",
                   step.expectedStored)
            << step.result;
        // Asserted because the next line reads the first entry. One entry also shows that the
        // synth was not listed twice.
        ASSERT_EQ (step.expectedColumn->list.entries.size(), 1) << step.result;
        EXPECT_EQ (step.expectedColumn->list.entries[0].name, "Qz Moved");
    }
}

TEST_F (HostedViewScans, AFormatVariantLoadsOnlyWhereThisBuildHostsItsFormat)
{
    const auto bundle = juce::File::createTempFile (".vst3");
    bundle.createDirectory();

    auto entry = entryNamed ("Qz Formats");
    // A VST3 variant is loaded by its path, which must exist, and an LV2 one by its URI, so its
    // missing file does not matter here.
    entry.alternatives.add ({ PluginListEntry::vst3, bundle, {} });
    entry.alternatives.add ({ PluginListEntry::lv2, juce::File ("/nonexistent/qz.lv2"), "urn:qz:formats" });
    entry.alternatives.add ({ PluginListEntry::clap, juce::File ("/nonexistent/qz.clap"), {} });
    entry.alternatives.add ({ PluginListEntry::vst24, juce::File ("/nonexistent/qz.so"), {} });

    struct Case
    {
        int index;
        juce::String expectedLoad, expectedStatus;
    };

    // Indices 0 to 3 follow the order in which the alternatives were added. 4 is one past the end
    // and -1 lies before the start; both must be ignored without a load or a message.
    const Case cases[] = {
        { 0, bundle.getFullPathName(), {} },
        { 1, "urn:qz:formats", {} },
        { 2, {}, "CLAP: not available here" },
        { 3, {}, "VST2: not available here" },
        { 4, {}, {} },
        { -1, {}, {} },
    };

    for (const auto& c : cases)
    {
        loaded.clear();
        statuses.clear();
        view.getBrowser().mpeColumn.list.onFormatPicked (entry, c.index);
        EXPECT_EQ (loaded.joinIntoString (","), c.expectedLoad) << c.index;
        EXPECT_EQ (statuses.joinIntoString (","), c.expectedStatus) << c.index;
    }

    bundle.deleteRecursively();
}

TEST_F (HostedViewScans, EscapeInTheSearchFieldClearsItAndListsEverythingAgain)
{
    catalog.deliverEntries ({ entryNamed ("Qz Alpha"), entryNamed ("Qz Beta") });
    // Set without a change message, so the refresh below applies the filter at once and nothing is
    // left in the queue.
    view.getBrowser().searchBox.setText ("alpha", false);
    view.refreshSynthList();
    ASSERT_EQ (view.getBrowser().unknownColumn.list.entries.size(), 1);

    // Calls the key's handler directly, so no keyboard focus is needed. It refreshes the list
    // itself, and both entries are back without pumping.
    view.getBrowser().searchBox.onEscapeKey();
    EXPECT_TRUE (view.getBrowser().searchBox.getText().isEmpty());
    EXPECT_FALSE (view.getBrowser().searchBox.undo()) << "the cleared text cannot come back by undo";
    EXPECT_EQ (view.getBrowser().unknownColumn.list.entries.size(), 2);
}

} // namespace hostedviewscantest
