/*
 * Checks how a piano roll finds, loads, lists and runs script extensions, using real files in a
 * temporary folder. The fixture writes extension folders and approves them through a library of
 * its own, so the roll learns of an approval only when it loads or reloads. The tests then compare
 * menus as text and send menu ids back to the roll. An entry's id is 30000 plus its slot in
 * menuEntries, which holds an extension index and an entry index.
 */
#include "support/PianoRollTestSupport.h"
#include "support/RollExtensionTestSupport.h"

#include "engine/extensions/ExtensionFiles.h"
#include "engine/extensions/ExtensionLibrary.h"
#include "model/notes/sequence/NoteEdits.h"
#include "support/RollComponentTree.h"
#include "support/TestSupport.h"
#include "ui/roll/canvas/RollCanvasChrome.h"
#include "ui/roll/extensions/RollExtensionState.h"
#include "ui/roll/extensions/RollInstalledExtensions.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/panels/RollStatusLine.h"
#include "ui/roll/panels/RollToast.h"

#include <algorithm>

using namespace velmora::ui;

namespace
{
class RollExtensions : public PianoRollFixture
{
protected:
    // The script registers one command and one tool, so a loaded extension adds two menu entries.
    // The id names the folder as well as the extension. extraManifest is inserted as it stands
    // before the closing brace, so it must begin with a comma.
    void writeExtension (const juce::String& id, const juce::String& name, const juce::String& extraManifest = {})
    {
        const auto folder = velmora::ui::extensions::getExtensionsFolder().getChildFile (id);
        folder.createDirectory();
        folder.getChildFile ("manifest.json")
            .replaceWithText ("{\"id\":\"" + id + "\",\"name\":\"" + name + "\"" + extraManifest + "}");
        folder.getChildFile ("main.js").replaceWithText (
            "vlm.command({id:'up', title:'Octave Up', run: function(){ return {}; }});"
            "vlm.tool({id:'t', title:'Shape', preview: function(){ return {}; }});");
    }

    // Approves what is waiting on disk. The library lives only for this call, so a roll that has
    // already loaded keeps its old list until it reloads.
    void approveAll()
    {
        ExtensionLibrary library;
        library.scan ({});

        // The loop runs over a copy, so a change that approve makes to library.pending cannot
        // invalidate the iterators.
        for (const auto& item : std::vector<PendingExtension> (library.pending))
            ASSERT_TRUE (library.approve (item));
    }

    // Gives each item as its id, a space and its label, so one comparison checks order, ids and
    // text together. Headings show up with id 0, as in 0 Alpha.
    static juce::StringArray labels (const RollMenu& menu)
    {
        juce::StringArray texts;

        for (const auto& item : menu.getItems())
            texts.add (item.kind == RollMenuItem::Kind::separator ? juce::String ("--")
                                                                  : juce::String (item.id) + " " + item.label);

        return texts;
    }

    // temp must stay above folders: members are initialised in the order they are declared, and
    // folders takes its root from temp.
    testsupport::TemporaryFolder temp;
    PrivateFolders folders { temp.folder.getChildFile ("Root") };
};
} // namespace

TEST_F (RollExtensions, LoadsOnceUnlessForcedAndStarsWhatLoadedFirst)
{
    writeExtension ("alpha", "Alpha");
    approveAll();

    roll.getInstalledExtensions().loadExtensions (false);
    ASSERT_NE (roll.getInstalledExtensions().getExtensionState(), nullptr);
    EXPECT_EQ (roll.getInstalledExtensions().getExtensionState()->library.extensions.size(), 1u);
    EXPECT_TRUE (roll.getInstalledExtensions().getExtensionState()->watch.isTimerRunning());

    // beta is approved on disk here, yet a load without force keeps the state that exists, so the
    // count stays at 1 until the forced load.
    writeExtension ("beta", "Beta");
    approveAll();
    roll.getInstalledExtensions().loadExtensions (false);
    EXPECT_EQ (roll.getInstalledExtensions().getExtensionState()->library.extensions.size(), 1u);
    roll.getInstalledExtensions().loadExtensions (true);
    EXPECT_EQ (roll.getInstalledExtensions().getExtensionState()->library.extensions.size(), 2u);

    // Only what was loaded first is starred; the tool carries "..." after its title
    EXPECT_EQ (labels (roll.getInstalledExtensions().buildExtensionsMenu (true)),
               textList ({ juce::String::fromUTF8 ("0 \xe2\x98\x85  Starred"), "0 Alpha", "30000 Octave Up",
                           "30001 Shape...", "--", "30995 Extension Library..." }));
    // The library now holds two extensions with two entries each, but only alpha's entries were
    // listed, so only they have slots.
    EXPECT_EQ (roll.getInstalledExtensions().getExtensionState()->menuEntries.size(), 2u);
}

TEST_F (RollExtensions, TheRailShowsItsExtensionsButtonOnceAnExtensionIsThere)
{
    const auto paint = [] (PianoRollEditor& r)
    {
        juce::Image image (juce::Image::ARGB, r.getWidth(), r.getHeight(), true);
        juce::Graphics g (image);
        testsupport::paintTree (r, g);
    };

    // No extension folder: nine buttons, and the extensions stay unloaded
    paint (roll);
    paint (roll);
    EXPECT_FALSE (roll.getPaintPass().getCanvasChrome().getQuickActionRail().isExtensionsButtonShown());
    EXPECT_TRUE (roll.getPaintPass()
                     .getCanvasChrome()
                     .getQuickActionRail()
                     .getButtonRect (RollQuickActionRail::extensionsButton)
                     .isEmpty());
    // Painting finds out whether the button is needed without loading anything, so the state is
    // still null after two paints.
    EXPECT_EQ (roll.getInstalledExtensions().getExtensionState(), nullptr);

    // A roll painted first with an extension in place shows the button; so does one that finds it on loading
    writeExtension ("alpha", "Alpha");
    NoteSequence otherStore;
    PianoRollEditor other { otherStore };
    other.setSize (1046, 588);
    // alpha was never approved, so the button depends on an extension being there and not on its
    // being turned on.
    paint (other);
    paint (other);
    EXPECT_TRUE (other.getPaintPass().getCanvasChrome().getQuickActionRail().isExtensionsButtonShown());
    EXPECT_FALSE (other.getPaintPass()
                      .getCanvasChrome()
                      .getQuickActionRail()
                      .getButtonRect (RollQuickActionRail::extensionsButton)
                      .isEmpty());

    // This roll was painted before alpha existed, and loading makes it notice. The flag is checked
    // at once, the button's rectangle only after another paint.
    roll.getInstalledExtensions().loadExtensions (false);
    EXPECT_TRUE (roll.getPaintPass().getCanvasChrome().getQuickActionRail().isExtensionsButtonShown());
    paint (roll);
    EXPECT_FALSE (roll.getPaintPass()
                      .getCanvasChrome()
                      .getQuickActionRail()
                      .getButtonRect (RollQuickActionRail::extensionsButton)
                      .isEmpty());
}

TEST_F (RollExtensions, FullMenuAndItsActions)
{
    writeExtension ("alpha", "Alpha");
    roll.getInstalledExtensions().loadExtensions (false); // alpha waits for review

    const auto full = labels (roll.getInstalledExtensions().buildExtensionsMenu (false));
    EXPECT_EQ (full[0], "30995 Extension Library...  (1 to review)");
    EXPECT_EQ (full[4], "30994 Developer Mode (my edits stay on)");

    // The result says whether the id belongs to the extensions, not whether something ran: 29999
    // lies below their range and is turned down, while 30500 is accepted although no entry has
    // slot 500.
    EXPECT_FALSE (roll.getInstalledExtensions().handleExtensionMenuResult (29999));
    EXPECT_TRUE (roll.getInstalledExtensions().handleExtensionMenuResult (30500)); // in range, does nothing

    EXPECT_TRUE (roll.getInstalledExtensions().handleExtensionMenuResult (30994));
    EXPECT_EQ (roll.getStatusLine().read(),
               "Developer Mode on: saving your extension's files reloads it, still turned on");
    EXPECT_TRUE (velmora::ui::extensions::isDeveloperModeOn());
    EXPECT_TRUE (roll.getInstalledExtensions().handleExtensionMenuResult (30994));
    EXPECT_EQ (roll.getStatusLine().read(), "Developer Mode off: changed extension files are reviewed again");

    approveAll();
    // A manifest without an id or a name fails to load. It raises the error count in the status
    // line but gets no heading in the menu.
    auto broken = velmora::ui::extensions::getExtensionsFolder().getChildFile ("broken");
    broken.createDirectory();
    broken.getChildFile ("manifest.json").replaceWithText ("{}");
    EXPECT_TRUE (roll.getInstalledExtensions().handleExtensionMenuResult (30999));
    EXPECT_EQ (roll.getStatusLine().read(), "Extensions reloaded: 1 loaded, 1 with errors");

    // An extension that is on lists its commands and tools under its name, between the fixed items and About
    const auto withAlpha = labels (roll.getInstalledExtensions().buildExtensionsMenu (false));
    EXPECT_EQ (withAlpha, textList ({ "30995 Extension Library...", "30998 Open Extensions Folder",
                                      "30999 Reload Extensions", "30996 Extension Errors and Messages...",
                                      "30994 Developer Mode (my edits stay on)", "30993 Synth Map...", "--", "0 Alpha",
                                      "30000 Octave Up", "30001 Shape...", "--", "30997 About Extensions..." }));
    const auto& entries = roll.getInstalledExtensions().getExtensionState()->menuEntries;
    ASSERT_EQ (entries.size(), 2u);
    // Id 30001 is slot 1, which leads to extension 0 and its entry 1, the tool that follows the
    // command.
    EXPECT_EQ (entries[1], std::make_pair (0, 1));
}

TEST_F (RollExtensions, TheWatchReloadsAnEditedScriptAndHoldsItForReview)
{
    writeExtension ("alpha", "Alpha");
    approveAll();
    roll.getInstalledExtensions().loadExtensions (false);
    ASSERT_EQ (roll.getInstalledExtensions().getExtensionState()->library.extensions.size(), 1u);

    roll.getInstalledExtensions().checkExtensionFiles(); // nothing changed
    EXPECT_EQ (roll.getInstalledExtensions().getExtensionState()->library.extensions.size(), 1u);

    // An approval holds for the script as it was: with Developer Mode off, even an added
    // JavaScript comment sends alpha from the loaded list back to pending.
    velmora::ui::extensions::getExtensionsFolder().getChildFile ("alpha/main.js").appendText ("\n// edited\n");
    roll.getInstalledExtensions().checkExtensionFiles();
    EXPECT_TRUE (roll.getInstalledExtensions().getExtensionState()->library.extensions.empty());
    EXPECT_EQ (roll.getInstalledExtensions().getExtensionState()->library.pending.size(), 1u);
    EXPECT_EQ (roll.getToast().getTitle(), "Alpha was replaced");
}

TEST_F (RollExtensions, SynthItemsListSynthExtensions)
{
    // plain has neither a synth category nor the synth permission and is left out. cat matches
    // although its category is in capitals with spaces around it, and perm matches by permission
    // alone. Two extensions with two entries each give 4 texts.
    writeExtension ("plain", "Plain");
    writeExtension ("cat", "Cat", ",\"category\":\" SYNTH \"");
    writeExtension ("perm", "Perm", ",\"permissions\":[\"synth\"]");
    approveAll();

    juce::StringArray texts;
    std::vector<std::pair<int, int>> pairs;
    // Nothing has loaded the extensions in this test, so the call has to load them itself. It adds
    // one pair for each text.
    roll.getInstalledExtensions().extensionMenuItems (texts, pairs);
    EXPECT_EQ (texts.size(), 4);
    EXPECT_EQ (texts[0], juce::String::fromUTF8 ("Cat  \xc2\xb7  Octave Up"));
    EXPECT_EQ (pairs.size(), 4u);
}

// The File menu, the rail's quick menu and the note menu each list the entries they show; a pick from one that was
// built before another runs the entry it showed, not the one at its place in the other.
TEST_F (RollExtensions, APickFromTheQuickMenuRunsItsEntryAfterTheFileMenuWasBuilt)
{
    // The number is part of the title as well as the script, so the two extensions can be told
    // apart in a menu.
    const auto transpose = [] (int semitones)
    {
        return "vlm.command({id:'move', title:'Move " + juce::String (semitones)
               + "', run: function(ctx){ return "
                 "{update: ctx.notes.map(function(n){ return {id: n.id, pitch: n.pitch + "
               + juce::String (semitones) + "}; })}; }});";
    };
    installApprovedExtension (roll, "alpha", "{\"id\":\"alpha\",\"name\":\"Alpha\"}", transpose (12));
    installApprovedExtension (roll, "beta", "{\"id\":\"beta\",\"name\":\"Beta\"}", transpose (-12));
    auto settings = velmora::ui::extensions::loadLibrarySettings();
    settings.getDynamicObject()->setProperty ("starred", juce::Array<juce::var> { "beta" });
    ASSERT_TRUE (velmora::ui::extensions::saveLibrarySettings (settings));
    const int note = addRollNote (roll, store, 48, 0.0);

    // The order matters here. The quick menu lists only the starred beta, and the full menu, built
    // after it, lists alpha too. If the second build gave out the slots afresh, the id from the
    // quick menu could lead to alpha.
    const auto quick = labels (roll.getInstalledExtensions().buildExtensionsMenu (true));
    const auto full = labels (roll.getInstalledExtensions().buildExtensionsMenu (false));
    const auto betaInQuick =
        std::find_if (quick.begin(), quick.end(), [] (auto& s) { return s.endsWith (" Move -12"); });
    const auto betaInFull = std::find_if (full.begin(), full.end(), [] (auto& s) { return s.endsWith (" Move -12"); });
    ASSERT_NE (betaInQuick, quick.end());
    ASSERT_NE (betaInFull, full.end());
    EXPECT_EQ (*betaInQuick, *betaInFull) << "one entry, one id in every menu";

    EXPECT_TRUE (roll.getInstalledExtensions().handleExtensionMenuResult (
        betaInQuick->upToFirstOccurrenceOf (" ", false, false).getIntValue()));
    finishScripts (roll);
    // 48 - 12 = 36 shows that beta ran; alpha would have given 48 + 12 = 60.
    EXPECT_EQ (NoteEdits::findNote (store, note)->pitch, 36);
}
