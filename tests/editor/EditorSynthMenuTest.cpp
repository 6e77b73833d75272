/*
 * Checks the editor's synth menu by its item ids, without opening it on screen. buildSynthMenu
 * gives the entries and handleSynthMenuResult plays the user's choice, so both must agree on the
 * ids: 50 to 53 for the built-in instruments, and 100 for the first detected synth. The fixture
 * supplies the editor and processor whose state is checked afterwards.
 */
#include "EditorTestSupport.h"

#include "hosting/PluginCatalog.h"
#include "hosting/SynthHost.h"

using namespace editortest;

namespace
{
using Editor = VelmoraAudioProcessorEditor;
using Source = VelmoraAudioProcessor::InstrumentSource;

std::map<int, juce::String> menuItems (const juce::PopupMenu& menu)
{
    std::map<int, juce::String> items;

    // Items with id 0, such as separators, are left out, and the iterator does not enter submenus.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        if (it.getItem().itemID != 0)
            items[it.getItem().itemID] = it.getItem().text;

    return items;
}

const juce::String tick (juce::CharPointer_UTF8 ("\xe2\x9c\x93 "));

struct SynthMenu : EditorFixture
{
    HostedPluginEditor& view()
    {
        for (auto* child : editor->getChildren())
            if (auto* found = dynamic_cast<HostedPluginEditor*> (child))
                return *found;

        // Throwing fails the test with a message instead of handing back a null reference.
        throw std::runtime_error ("no hosted view");
    }
};
} // namespace

TEST_F (SynthMenu, ListsTheBuiltInInstrumentsWithTheCurrentOneTickedAndNoDetectedSectionWhenEmpty)
{
    processor.setInstrumentSource (Source::kit);
    const auto items = menuItems (editor->buildSynthMenu());

    EXPECT_EQ (items.at (50), "Velmora Synth");
    EXPECT_EQ (items.at (53), tick + "Velmora Kit");
    EXPECT_EQ (items.at (1), "Browse for VST3...");
    EXPECT_EQ (items.count (2), 0u) << "nothing to unload";
    EXPECT_TRUE (items.at (3).endsWith ("Scan for all plug-ins..."));
    // Finds the first id of 100 or more, so one check covers the whole detected range.
    EXPECT_EQ (items.lower_bound (100), items.end()) << "no detected synths";
}

TEST_F (SynthMenu, PickingABuiltInInstrumentSwitchesTheSourceAndShowsItsTab)
{
    struct Case
    {
        int id;
        Source source;
        int tab;
    };

    // The built-in synth comes last, so each later step starts from a different source and the
    // check after the loop knows what to expect.
    for (const auto& c : { Case { 51, Source::sampler, 1 }, Case { 52, Source::soundFont, 2 },
                           Case { 53, Source::kit, 3 }, Case { 50, Source::builtInSynth, 0 } })
    {
        editor->handleSynthMenuResult (c.id);
        EXPECT_EQ (processor.getInstrumentSource(), c.source) << c.id;

        for (auto* child : editor->getChildren())
            if (auto* shell = dynamic_cast<BuiltInSynthShell*> (child))
            {
                EXPECT_TRUE (shell->isVisible()) << c.id;
                EXPECT_EQ (shell->getCurrentTab(), c.tab) << c.id;
            }
    }

    // JUCE gives 0 for a menu dismissed without a choice; the source must stay as it was.
    editor->handleSynthMenuResult (0);
    EXPECT_EQ (processor.getInstrumentSource(), Source::builtInSynth);
}

TEST_F (SynthMenu, ADetectedSynthLoadsFromTheCatalogueBehindTheLoadingScreen)
{
    PluginListEntry entry;
    entry.name = "My.Synth";
    entry.path = juce::File ("/nonexistent/Synths/My.Synth.vst3");
    entry.tier = PluginListEntry::unknown;
    // Handing the entry to the catalogue directly fills the menu without a scan.
    processor.getPluginCatalog().deliverEntries ({ entry });

    const auto items = menuItems (editor->buildSynthMenu());
    ASSERT_EQ (items.at (100), "My.Synth");

    editor->handleSynthMenuResult (100);
    EXPECT_TRUE (view().showsPlaceholder());
    EXPECT_EQ (editor->getCurrentPage(), Editor::Page::sound);

    // A path the catalogue does not list is never loaded
    view().setPlaceholder (0, {});
    // The placeholder was cleared just before, so one showing now could only come from this call.
    editor->loadHostedPluginFile ("/nonexistent/Other.vst3", false);
    EXPECT_FALSE (view().showsPlaceholder());
}
