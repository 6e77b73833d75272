/*
 * Tests the menus that list extension entries, the developer guide's text and the About panel. The
 * fixture installs small generated extensions into a temporary root, stars some of them in the
 * library settings, and compares the built menus row by row as text. Picks are then sent back by
 * menu id, and the toast or the changed note shows what the script received. Scripts have to be
 * finished and posted messages pumped before their effects are checked.
 */
#include "support/GlyphAudit.h"
#include "support/PianoRollTestSupport.h"
#include "support/RollExtensionTestSupport.h"
#include "support/TestSupport.h"

#include "engine/extensions/ExtensionFiles.h"
#include "model/notes/sequence/NoteEdits.h"
#include "model/platform/BuildInfo.h"
#include "ui/extensions/library/AboutExtensionsPanel.h"
#include "ui/roll/commands/RollNoteMenu.h"
#include "ui/roll/panels/RollToast.h"

using namespace velmora::ui;

namespace
{
// Runs the message loop in slices of 10 ms until the time is up. Button clicks and panel closings
// are posted, so they take effect only while this loop runs.
void pumpAboutMessages (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

    while (juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
}

// Flattens the top level of a menu to "id label" texts, with "--" for a separator. A header shows
// up with id 0, as in "0 A"; submenus are not entered.
juce::StringArray menuLabels (const RollMenu& menu)
{
    juce::StringArray texts;

    for (const auto& item : menu.getItems())
        texts.add (item.kind == RollMenuItem::Kind::separator ? juce::String ("--")
                                                              : juce::String (item.id) + " " + item.label);

    return texts;
}

class ExtensionMenusAndAbout : public PianoRollFixture
{
protected:
    // The name is the id in upper case, so a header or toast that reads "A" proves that the name
    // is shown and not the id "a". Installing the same id again replaces the entries it had.
    void install (const juce::String& id, const juce::String& entries)
    {
        installApprovedExtension (roll, id, "{\"id\":\"" + id + "\",\"name\":\"" + id.toUpperCase() + "\"}", entries);
    }

    // The extra text is spliced in right after the title, so it has to begin with a comma. The
    // script reports ctx.clicked in its toast as JSON; when it is undefined the toast reads "none"
    // with the quotes, because the fallback string goes through JSON.stringify too.
    static juce::String command (const juce::String& id, const juce::String& extra = {})
    {
        return "vlm.command({id:'" + id + "', title:'" + id + "'" + extra
               + ", run: function(ctx){ return {toast: {title: JSON.stringify(ctx.clicked === undefined ? 'none' : ctx.clicked)}}; }});";
    }

    // A tool has a preview in place of a run function, and menus show its title with "..." after
    // it.
    static juce::String tool (const juce::String& id, const juce::String& extra = {})
    {
        return "vlm.tool({id:'" + id + "', title:'" + id + "'" + extra + ", preview: function(){ return {}; }});";
    }

    // Replaces the whole starred list and does not add to it, so a test's second call drops the
    // earlier stars. The other settings survive, because the file is loaded, changed in one
    // property and saved again.
    void star (const juce::StringArray& ids)
    {
        auto settings = velmora::ui::extensions::loadLibrarySettings();
        juce::Array<juce::var> list;

        for (const auto& id : ids)
            list.add (id);

        settings.getDynamicObject()->setProperty ("starred", list);
        ASSERT_TRUE (velmora::ui::extensions::saveLibrarySettings (settings));
    }

    // Declared before folders, which is built from it; members are destroyed in reverse order, so
    // the temporary folder also outlives it.
    testsupport::TemporaryFolder temp;
    PrivateFolders folders { temp.folder.getChildFile ("Root") };
};
} // namespace

TEST_F (ExtensionMenusAndAbout, TheQuickMenuListsStarredEntriesUnderTheirHeaders)
{
    install ("a", command ("a1") + tool ("a2"));
    install ("b", command ("b1"));
    install ("c", command ("c1") + command ("c2") + tool ("c3"));
    install ("d", command ("d1"));
    // An extension that loads but registers nothing: it is starred below, as is an id that is not
    // installed, and neither may leave a header or a gap in the ids.
    install ("e", "vlm.log('nothing registered');");
    star ({ "a", "b", "c", "e", "not-loaded" });

    auto& extensions = roll.getInstalledExtensions();
    // Ids count up from 30000 across the listed extensions, so "a" takes 30000 and 30001, "b"
    // 30002 and "c" 30003 to 30005. An extension with a single entry gets no header here, which is
    // why b1 follows a2 directly; the full menu below does give it one.
    EXPECT_EQ (
        menuLabels (extensions.buildExtensionsMenu (true)),
        textList ({ juce::String::fromUTF8 ("0 \xe2\x98\x85  Starred"), "0 A", "30000 a1", "30001 a2...", "30002 b1",
                    "0 C", "30003 c1", "30004 c2", "30005 c3...", "--", "30995 Extension Library..." }));
    EXPECT_EQ (extensions.getExtensionState()->menuEntries.size(), 6u);
    EXPECT_EQ (
        testsupport::findMissingGlyphs (extensions.buildExtensionsMenu (true).toPopupMenu()).joinIntoString (", "), "");

    // The File submenu's build makes the map again: every loaded extension's entries, starred or not, each
    // extension under its name, so an older quick menu's id no longer runs what it listed
    const auto full = extensions.buildExtensionsMenu (false);
    // The six entries from before plus d1. An entry's place in this list is its id less 30000, so
    // d1 at index 6 has id 30006.
    EXPECT_EQ (extensions.getExtensionState()->menuEntries.size(), 7u);
    EXPECT_EQ (menuLabels (full), juce::StringArray ({ "30995 Extension Library...",
                                                       "30998 Open Extensions Folder",
                                                       "30999 Reload Extensions",
                                                       "30996 Extension Errors and Messages...",
                                                       "30994 Developer Mode (my edits stay on)",
                                                       "30993 Synth Map...",
                                                       "--",
                                                       "0 A",
                                                       "30000 a1",
                                                       "30001 a2...",
                                                       "0 B",
                                                       "30002 b1",
                                                       "0 C",
                                                       "30003 c1",
                                                       "30004 c2",
                                                       "30005 c3...",
                                                       "0 D",
                                                       "30006 d1",
                                                       "--",
                                                       "30997 About Extensions..." }));
    EXPECT_FALSE (full.findItem (30993)->enabled); // no hosted synth in this roll

    // Both stars have no entries to show, so the menu counts as empty and gives a hint. The hint
    // has id -1 and is disabled, and the handler refuses that id by returning false.
    star ({ "e", "not-loaded" });
    const auto quick = extensions.buildExtensionsMenu (true);
    EXPECT_EQ (menuLabels (quick), juce::StringArray ({ "-1 Star extensions in the Library to list them here", "--",
                                                        "30995 Extension Library..." }));
    EXPECT_FALSE (quick.getItems().front().enabled);
    EXPECT_FALSE (extensions.handleExtensionMenuResult (-1));
}

TEST_F (ExtensionMenusAndAbout, TheNoteMenuListsNoteMenuEntriesAndHandsThemTheClickedPlace)
{
    // Without noteMenu: true an entry stays out of the note menu, and with no entry left not even
    // a separator or an empty submenu is added.
    install ("a", command ("plain"));
    RollMenu noMenu;
    roll.getInstalledExtensions().addExtensionsSubmenu (noMenu);
    EXPECT_TRUE (noMenu.getItems().empty());

    install ("a", command ("plain") + command ("here", ", noteMenu: true") + tool ("shape", ", noteMenu: true"));
    RollMenu noteMenu;
    noteMenu.addItem (1, "Delete");
    roll.getInstalledExtensions().addExtensionsSubmenu (noteMenu);
    // The existing "Delete" row, a separator and the submenu. "plain" is left out, so two of the
    // three entries are listed.
    ASSERT_EQ (noteMenu.getItems().size(), 3u);
    EXPECT_EQ (noteMenu.getItems()[1].kind, RollMenuItem::Kind::separator);
    const auto* submenu = noteMenu.findSubMenu ("Extensions");
    ASSERT_NE (submenu, nullptr);
    ASSERT_EQ (submenu->children.size(), 2u);
    // An entry keeps the id it has in every menu: "here" is the extension's second entry
    EXPECT_EQ (submenu->children[0].id, 30001);
    EXPECT_EQ (submenu->children[0].label, "here");
    EXPECT_EQ (submenu->children[1].label, "shape...");

    // "clicked" exists only while the picked entry runs
    auto& extensions = roll.getInstalledExtensions();
    const int note = addRollNote (roll, store, 60, 1.0);
    NoteMenuContext context;
    context.clickedNoteId = note;
    context.beatAtPointer = 1.5;
    context.noteNumberAtPointer = 60;
    roll.getCommands().getNoteMenu().handleNoteMenuResult (30001, context);
    finishScripts (roll);
    EXPECT_EQ (roll.getToast().getTitle(), "A: {\"note\":" + juce::String (note) + ",\"beat\":1.5,\"pitch\":60}");
    EXPECT_TRUE (extensions.getExtensionState()->clicked.isVoid());
    // Runs the second entry of the first extension directly, without a menu pick. The click of the
    // run before must not leak into this one, so the script sees undefined and answers "none".
    extensions.runExtensionEntry (0, 1, {}, {});
    finishScripts (roll);
    EXPECT_EQ (roll.getToast().getTitle(), "A: \"none\"");

    extensions.setExtensionClickContext (7, 2.5, 64);
    EXPECT_EQ (juce::JSON::toString (extensions.getExtensionState()->clicked, true),
               "{\"note\": 7, \"beat\": 2.5, \"pitch\": 64}");
    // Note id -1 clears the click: the value goes back to void and does not become an object with
    // note -1.
    extensions.setExtensionClickContext (-1, 0.0, 0);
    EXPECT_TRUE (extensions.getExtensionState()->clicked.isVoid());
}

TEST_F (ExtensionMenusAndAbout, OneEntryRunsAtOnceAndAnUnknownIdDoesNothing)
{
    install ("a", "vlm.command({id:'up', title:'Up', run: function(ctx){ return {update: ctx.notes.map("
                  "function(n){ return {id: n.id, pitch: n.pitch + 12}; })}; }});");
    // The note is the only trace of a run. "missing" must leave it at 48 and "a", with its single
    // entry, runs without a menu, so exactly one run gives 48 + 12 = 60.
    const int note = addRollNote (roll, store, 48, 0.0);
    roll.getInstalledExtensions().openExtensionEntries ("missing");
    roll.getInstalledExtensions().openExtensionEntries ("a");
    finishScripts (roll);
    EXPECT_EQ (NoteEdits::findNote (store, note)->pitch, 60);
}

TEST_F (ExtensionMenusAndAbout, TheEntriesMenuListsAtMost99EntriesUnderTheExtensionsName)
{
    // 119 commands and a tool make 120 entries, but the menu stops at the header plus 99 rows. Ids
    // start at 1 and titles at C0, so the last row has id 99 and the label C98.
    install ("many", "for (var i = 0; i < 119; ++i) vlm.command({id: 'c' + i, title: 'C' + i, run: function(){}});"
                         + tool ("shape"));
    const auto menu = roll.getInstalledExtensions().buildExtensionEntriesMenu ("many");
    ASSERT_EQ (menu.getItems().size(), 100u);
    EXPECT_EQ (menu.getItems()[0].kind, RollMenuItem::Kind::header);
    EXPECT_EQ (menu.getItems()[0].label, "MANY");
    EXPECT_EQ (menu.getItems()[1].id, 1);
    EXPECT_EQ (menu.getItems()[99].id, 99);
    EXPECT_EQ (menu.getItems()[99].label, "C98");
    EXPECT_TRUE (roll.getInstalledExtensions().buildExtensionEntriesMenu ("missing").getItems().empty());

    // These ids are local to one extension and start at 1 again, unlike those from 30000 in the
    // menus that span several extensions.
    install ("pair", command ("run") + tool ("shape"));
    EXPECT_EQ (menuLabels (roll.getInstalledExtensions().buildExtensionEntriesMenu ("pair")),
               juce::StringArray ({ "0 PAIR", "1 run", "2 shape..." }));
}

TEST (ExtensionDeveloperGuide, HasItsHeaderAndSixSectionsInOrder)
{
    const auto guide = buildDeveloperGuide();
    const auto lines = juce::StringArray::fromLines (guide);

    EXPECT_EQ (lines[0], "Velmora Extensions - developer guide (API level 3, Velmora " + getBuildVersion() + ")");
    EXPECT_EQ (lines[1], "Everything needed to write an extension: what it is and the rules (Guide), the complete API "
                         "(vlm.d.ts),");
    EXPECT_EQ (lines[2], "and two working example tools (velocity-shape; step-grid, which draws its own canvas - API "
                         "level 2).");
    EXPECT_EQ (lines[3], "An extension is a folder in the Extensions folder holding");
    EXPECT_EQ (lines[4], "manifest.json and main.js; Velmora reloads it when a file in it is saved.");
    EXPECT_EQ (lines[5], "");
    EXPECT_FALSE (guide.contains ("\r"));

    juce::StringArray sections;

    // Section headings are found by their leading "=====", so a document with a line of its own
    // that begins this way would add to the list and fail the comparison.
    for (const auto& line : lines)
        if (line.startsWith ("====="))
            sections.add (line);

    EXPECT_EQ (sections,
               juce::StringArray (
                   { "===== Guide =====", "===== vlm.d.ts =====", "===== examples/velocity-shape/manifest.json =====",
                     "===== examples/velocity-shape/main.js =====", "===== examples/step-grid/manifest.json =====",
                     "===== examples/step-grid/main.js =====" }));

    const auto documents = getExtensionGuideDocuments();
    ASSERT_EQ (documents.size(), 6u);

    for (const auto& document : documents)
    {
        // The closing line break keeps the next heading at the start of its own line. Each text
        // has to be in the guide unchanged, and as the guide holds no carriage return, neither can
        // the documents.
        EXPECT_TRUE (document.text.endsWith ("\n")) << document.name;
        EXPECT_TRUE (guide.contains (document.text)) << document.name;
    }

    EXPECT_TRUE (documents[0].text.startsWith ("# Building a Velmora extension"));
    EXPECT_TRUE (documents[1].text.contains ("declare const vlm"));
    // The manifests are JSON objects with their ids
    EXPECT_EQ (juce::JSON::parse (documents[2].text)["id"].toString(), "velocity-shape");
    EXPECT_EQ ((int) juce::JSON::parse (documents[4].text)["api"], 2);
}

TEST_F (ExtensionMenusAndAbout, TheAboutPanelOpensOnceCopiesTheGuideAndClosesByAPostedMessage)
{
    roll.setSize (1400, 850);
    auto& extensions = roll.getInstalledExtensions();
    EXPECT_TRUE (extensions.handleExtensionMenuResult (30997));
    ASSERT_NE (extensions.getExtensionState(), nullptr);
    auto* panel = extensions.getExtensionState()->windows.aboutPanel.get();
    ASSERT_NE (panel, nullptr);
    // Centred over the roll: (1400 - 560) / 2 = 420 and (850 - 440) / 2 = 205.
    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (420, 205, 560, 440));

    // Moved away first, so that the second call has something to undo: it has to keep the same
    // panel and bring it back to the centre.
    panel->setTopLeftPosition (10, 10);
    extensions.showAboutExtensions();
    EXPECT_EQ (extensions.getExtensionState()->windows.aboutPanel.get(), panel);
    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (420, 205, 560, 440));

    // Two columns with a margin of 18 and a gap of 20: 18 + 252 + 20 = 290, and 290 + 252 = 542,
    // which is 560 - 18. The last button ends at 542 as well.
    const auto columns = panel->getColumns();
    EXPECT_FLOAT_EQ (columns.leftX, 18.0f);
    EXPECT_FLOAT_EQ (columns.rightX, 290.0f);
    EXPECT_FLOAT_EQ (columns.width, 252.0f);
    EXPECT_EQ (testsupport::findMissingGlyphs (*panel).joinIntoString (", "), "");
    EXPECT_EQ (panel->getCopyButton().getBounds(), juce::Rectangle<int> (18, 392, 199, 30));
    EXPECT_EQ (panel->getFolderButton().getBounds(), juce::Rectangle<int> (225, 392, 154, 30));
    EXPECT_EQ (panel->getCloseButton().getBounds(), juce::Rectangle<int> (388, 392, 154, 30));

    // Painted alone and over the roll: the dark fill, its outline, the accent subtitle; the footer changes
    juce::Image before (juce::Image::ARGB, 560, 440, true);
    {
        juce::Graphics g (before);
        panel->paintEntireComponent (g, true);
    }
    // The image starts out transparent, so both pixels come from the panel alone: one on the left
    // outline, one in the right margin, where the fill is slightly see-through.
    EXPECT_EQ (before.getPixelAt (0, 200), juce::Colour (0xff334155));
    EXPECT_EQ (before.getPixelAt (552, 300).getAlpha(), 0xf7);
    // triggerClick only posts the click, so the loop has to run before hasCopied can be true.
    panel->getCopyButton().triggerClick();
    pumpAboutMessages (50);
    EXPECT_TRUE (panel->hasCopied());
    juce::Image after (juce::Image::ARGB, 560, 440, true);
    {
        juce::Graphics g (after);
        panel->paintEntireComponent (g, true);
    }
    int footerChanged = 0;

    // Compares the strip just above the buttons, which start at y 392. More than 100 changed
    // pixels are asked for, so a few stray ones do not pass as a new footer text.
    for (int y = 346; y < 380; ++y)
        for (int x = 18; x < 542; ++x)
            footerChanged += before.getPixelAt (x, y) != after.getPixelAt (x, y) ? 1 : 0;

    EXPECT_GT (footerChanged, 100);
    const auto overRoll = roll.createComponentSnapshot (roll.getLocalBounds(), true, 1.0f);
    EXPECT_EQ (overRoll.getPixelAt (420, 400), juce::Colour (0xff334155));

    // The clipboard is compared only where a display exists, so a run without a screen does not
    // fail on it.
    if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() != nullptr)
        EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), buildDeveloperGuide());

    // Shift+Escape stays; Escape closes after a posted message
    EXPECT_FALSE (panel->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::shiftModifier, 0)));
    // The key is handled inside the panel, so the panel must still exist when keyPressed returns.
    // The closing message deletes it during the pump, after which the local pointer must not be
    // used.
    EXPECT_TRUE (panel->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_NE (extensions.getExtensionState()->windows.aboutPanel, nullptr);
    pumpAboutMessages (50);
    EXPECT_EQ (extensions.getExtensionState()->windows.aboutPanel, nullptr);
}
