/*
 * Checks the presets of an extension tool's panel: applying, saving, deleting, importing and
 * exporting its control values. The fixture installs an extension with one tool and runs its entry
 * to open the panel. A built menu is a snapshot that carries preset names along with its items,
 * and a pick is handled together with the menu it came from. Ids from 100 apply the tool's
 * presets, ids from 200 apply the user's, ids from 300 delete the user's, and 2 restores the
 * defaults.
 */
#include "support/PianoRollTestSupport.h"
#include "support/RollExtensionTestSupport.h"

#include "engine/extensions/ExtensionFiles.h"
#include "engine/extensions/ScriptToolPresets.h"
#include "support/GuiTestHelpers.h"
#include "support/TestSupport.h"
#include "ui/extensions/ExtensionPanel.h"
#include "ui/roll/extensions/RollExtensionState.h"
#include "ui/roll/extensions/RollInstalledExtensions.h"
#include "ui/roll/panels/RollStatusLine.h"
#include "ui/roll/panels/RollToast.h"
#include "ui/roll/tools/RollToolWindows.h"

using namespace velmora::ui;

namespace
{
/** A roll with the open panel of the tool "shape" of the extension "shaper": a slider "amt" (0..12, default 3)
    and the given registered presets.
*/
class RollToolPresets : public PianoRollFixture
{
protected:
    // presets is JavaScript source that goes into the tool's script unchanged, so it must be a
    // complete array.
    void open (const juce::String& presets = "[{name:'Wide', values:{amt:9}}]")
    {
        installApprovedExtension (roll, "shaper", "{\"id\":\"shaper\",\"name\":\"Shaper\"}",
                                  "vlm.tool({id:'shape', title:'Shape', controls:[{type:'slider', id:'amt', min:0, "
                                  "max:12, step:1, value:3}], presets: "
                                      + presets + ", preview: function(state, ctx, ev){ return {}; }});");
        roll.getInstalledExtensions().runExtensionEntry (0, 0, {}, {});
        finishScripts (roll);
        ASSERT_NE (panel(), nullptr);
    }

    // The roll's tool windows own the panel. The pointer is null while none is open, so amount()
    // needs an open panel.
    ExtensionPanel* panel() { return roll.getToolWindows().extensionPanel.get(); }
    double amount() { return (double) panel()->getValues()["amt"]; }
    // Builds a new menu for each pick, so the id refers to the presets as they are now. A test of
    // an older menu must call the handler itself.
    void choose (int itemId)
    {
        handleToolPresetsMenuResult (roll.getContext(), roll.getInstalledExtensions().getExtensionCanvas(),
                                     buildToolPresetsMenu (roll.getInstalledExtensions().getExtensionCanvas()), itemId);
        finishScripts (roll);
    }

    // Loads the stored state on each call, so the tests see what was saved and not what the panel
    // holds. The result is an object keyed by preset name.
    juce::var userPresets()
    {
        auto states = velmora::ui::extensions::loadToolUiStates ("shaper");
        return velmora::ui::extensions::getToolUiState (states, "shape")["presets"];
    }

    juce::File presetFile (const juce::String& name, const juce::String& text)
    {
        const auto file = temp.folder.getChildFile (name);
        file.replaceWithText (text);
        return file;
    }

    testsupport::TemporaryFolder temp;
    PrivateFolders folders { temp.folder.getChildFile ("Root") };
};
} // namespace

TEST_F (RollToolPresets, TheMenuListsTheToolsPresetsThenTheUsersThenTheActions)
{
    open();
    EXPECT_EQ (buildToolPresetsMenu (roll.getInstalledExtensions().getExtensionCanvas())
                   .menu.topLevelLabels()
                   .joinIntoString ("|"),
               "Shaper|Wide|-|Save These Settings...|Default Settings|-|Export Preset...|Import Preset...");

    choose (100);
    EXPECT_EQ (amount(), 9.0);
    choose (2);
    EXPECT_EQ (amount(), 3.0);

    // The spaces around the name are trimmed before it is stored. The first saved preset also
    // brings the Yours heading and the Delete submenu into the menu.
    saveUserToolPreset (roll.getContext(), roll.getInstalledExtensions().getExtensionCanvas(), "  Mine  ");
    const auto menu = buildToolPresetsMenu (roll.getInstalledExtensions().getExtensionCanvas());
    EXPECT_EQ (menu.menu.topLevelLabels().joinIntoString ("|"),
               "Shaper|Wide|Yours|Mine|-|Save These Settings...|Delete|Default Settings|-|Export Preset...|"
               "Import Preset...");
    // The top-level labels show only Delete, while findItem also looks inside that submenu, where
    // id 300 carries the preset's name.
    ASSERT_NE (menu.menu.findItem (300), nullptr);
    EXPECT_EQ (menu.menu.findItem (300)->label, "Mine");
    EXPECT_EQ (roll.getStatusLine().read(), "Preset saved: Mine");
}

TEST_F (RollToolPresets, APressOnPresetsInThePanelsHeaderOpensTheMenuUnderIt)
{
    open();
    EXPECT_EQ (panel()->getItems()[0]->component->getParentComponent(), &panel()->getBody());
    (void) testsupport::paintComponent (*panel());
    const auto presets = panel()->getPresetsBounds();
    ASSERT_FALSE (presets.isEmpty());

    panel()->mouseDown (testsupport::mouseEventAt (*panel(), presets.getCentre().toFloat()));
    EXPECT_TRUE (RollMenu::lastShownKeyPaths().joinIntoString ("|").contains ("Save These Settings..."))
        << "the tool's Presets menu opened";
    // Running the message loop for 20 ms lets the closing of the menu finish while the panel and
    // the roll still exist.
    juce::PopupMenu::dismissAllActiveMenus();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
}

// Each list has a block of 100 ids and uses 99 of them: 100 to 198 for the tool's presets, 200 to
// 298 for the user's. Without the limit, the tool's preset P100 would get id 200, which belongs to
// the user's first preset.
TEST_F (RollToolPresets, OnlyTheFirstNinetyNineOfEachListAreShown)
{
    juce::StringArray many;

    for (int i = 0; i < 120; ++i)
        many.add ("{name:'P" + juce::String (i) + "', values:{amt:1}}");

    open ("[" + many.joinIntoString (",") + "]");

    for (int i = 0; i < 120; ++i)
        saveUserToolPreset (roll.getContext(), roll.getInstalledExtensions().getExtensionCanvas(),
                            "U" + juce::String (i));

    const auto menu = buildToolPresetsMenu (roll.getInstalledExtensions().getExtensionCanvas());
    EXPECT_NE (menu.menu.findItem (198), nullptr);
    EXPECT_EQ (menu.menu.findItem (199), nullptr);
    EXPECT_NE (menu.menu.findItem (298), nullptr);
    EXPECT_EQ (menu.menu.findItem (299), nullptr);
    EXPECT_EQ (menu.userNames.size(), 99);
}

TEST_F (RollToolPresets, SavingReplacesByNameAndABlankNameSavesNothing)
{
    open();
    ASSERT_TRUE (panel()->setControlValue ("amt", 5.0));
    finishScripts (roll);
    saveUserToolPreset (roll.getContext(), roll.getInstalledExtensions().getExtensionCanvas(), "A");
    ASSERT_TRUE (panel()->setControlValue ("amt", 7.0));
    finishScripts (roll);
    saveUserToolPreset (roll.getContext(), roll.getInstalledExtensions().getExtensionCanvas(), "A");
    saveUserToolPreset (roll.getContext(), roll.getInstalledExtensions().getExtensionCanvas(), "   ");

    // One preset is left: the second save under A replaced 5 with 7, and a name of three spaces is
    // empty once trimmed. Passing true puts the JSON on one line.
    EXPECT_EQ (juce::JSON::toString (userPresets(), true), R"({"A": {"amt": 7.0}})");

    // The slider already stands at 7, so it goes back to 3 first; otherwise the pick of 200 would
    // prove nothing.
    choose (2);
    choose (200);
    EXPECT_EQ (amount(), 7.0);
}

TEST_F (RollToolPresets, ADeletedPresetGoesAndAStaleMenuChoiceIsIgnored)
{
    open();
    saveUserToolPreset (roll.getContext(), roll.getInstalledExtensions().getExtensionCanvas(), "A");
    saveUserToolPreset (roll.getContext(), roll.getInstalledExtensions().getExtensionCanvas(), "B");
    // Kept while the stored presets change. In this menu A has the ids 200 and 300, and B has 201
    // and 301.
    const auto stale = buildToolPresetsMenu (roll.getInstalledExtensions().getExtensionCanvas());

    handleToolPresetsMenuResult (roll.getContext(), roll.getInstalledExtensions().getExtensionCanvas(), stale, 300);
    finishScripts (roll);
    EXPECT_FALSE (userPresets().hasProperty ("A"));
    EXPECT_TRUE (userPresets().hasProperty ("B"));

    // "A" has gone since the menu was built: choosing it again changes nothing
    ASSERT_TRUE (panel()->setControlValue ("amt", 11.0));
    finishScripts (roll);
    handleToolPresetsMenuResult (roll.getContext(), roll.getInstalledExtensions().getExtensionCanvas(), stale, 200);
    finishScripts (roll);
    handleToolPresetsMenuResult (roll.getContext(), roll.getInstalledExtensions().getExtensionCanvas(), stale, 300);
    finishScripts (roll);
    EXPECT_EQ (amount(), 11.0);
    EXPECT_TRUE (userPresets().hasProperty ("B"));

    // A menu of a panel that has closed does nothing
    closeToolPanel (roll.getContext(), roll.getInstalledExtensions().getExtensionCanvas(), false);
    // B is still stored and 301 is its delete id, so only the closed panel keeps this pick from
    // taking effect.
    handleToolPresetsMenuResult (roll.getContext(), roll.getInstalledExtensions().getExtensionCanvas(), stale, 301);
    finishScripts (roll);
    EXPECT_TRUE (userPresets().hasProperty ("B"));
}

TEST_F (RollToolPresets, ImportTakesAPresetOfThisToolUnderANameOfItsOwn)
{
    open();
    const auto file =
        presetFile ("wide.vlmpreset", R"({"extension": "shaper", "name": "Wide one", "values": {"amt": 10}})");

    importToolPreset (roll.getContext(), roll.getInstalledExtensions().getExtensionCanvas(), file);
    finishScripts (roll);
    // The name is taken now, so the second import gets the suffix 2. Saving differs: it replaces
    // the preset of the same name.
    importToolPreset (roll.getContext(), roll.getInstalledExtensions().getExtensionCanvas(), file);
    finishScripts (roll);

    EXPECT_EQ (amount(), 10.0);
    EXPECT_EQ (juce::JSON::toString (userPresets(), true), R"({"Wide one": {"amt": 10}, "Wide one 2": {"amt": 10}})");
    EXPECT_EQ (roll.getStatusLine().read(), "Preset imported: Wide one 2 (in Presets > Yours)");

    struct Case
    {
        juce::String text;
        const char* title;
    };

    // The cases are another extension, the right extension with another tool, values that are a
    // number and not an object, and an empty file. None may add a preset, so the count stays at
    // the two imported above.
    for (const auto& c : std::vector<Case> {
             { R"({"extension": "other", "values": {"amt": 1}})", "This preset is for another tool" },
             { R"({"extension": "shaper", "tool": "other", "values": {"amt": 1}})", "This preset is for another tool" },
             { R"({"values": 5})", "Not a preset" },
             { "", "Not a preset" },
         })
    {
        importToolPreset (roll.getContext(), roll.getInstalledExtensions().getExtensionCanvas(),
                          presetFile ("bad.vlmpreset", c.text));
        finishScripts (roll);
        EXPECT_EQ (roll.getToast().getTitle(), juce::String (c.title)) << c.text;
        EXPECT_EQ (userPresets().getDynamicObject()->getProperties().size(), 2) << c.text;
    }

    EXPECT_EQ (roll.getToast().getText(), "bad.vlmpreset isn't a Velmora extension preset.");
}

TEST_F (RollToolPresets, AFileOfAtMost256KbIsRead)
{
    open();
    const juce::String head = R"({"name": "Big", "values": {"amt": 2}, "pad": ")";
    // Makes the text exactly size characters long: the head, the filling, and 2 characters that
    // close the string and the object. It is ASCII without line breaks, so the file has as many
    // bytes.
    const auto padded = [&head] (int size)
    { return head + juce::String::repeatedString ("x", size - head.length() - 2) + "\"}"; };

    // 262144 is 256 * 1024, the largest size accepted. The file names no extension, and that
    // doesn't stop the import.
    importToolPreset (roll.getContext(), roll.getInstalledExtensions().getExtensionCanvas(),
                      presetFile ("big.vlmpreset", padded (262144)));
    finishScripts (roll);
    EXPECT_TRUE (userPresets().hasProperty ("Big"));

    importToolPreset (roll.getContext(), roll.getInstalledExtensions().getExtensionCanvas(),
                      presetFile ("bigger.vlmpreset", padded (262145)));
    finishScripts (roll);
    EXPECT_EQ (roll.getToast().getTitle(), "That preset file is too large");
    // Both files carry the name Big, so a second import that went through would have been stored
    // as Big 2.
    EXPECT_FALSE (userPresets().hasProperty ("Big 2"));
}

TEST_F (RollToolPresets, ExportWritesAVlmpresetFileThatImportsAgain)
{
    open();
    ASSERT_TRUE (panel()->setControlValue ("amt", 8.0));
    finishScripts (roll);
    const auto text = velmora::ui::extensions::buildToolPresetText ("shaper", "shape", "Shape", panel()->getValues());

    // The writer replaces the .json ending with .vlmpreset, so no file appears under the name
    // passed in.
    writeToolPresetFile (roll.getContext(), roll.getInstalledExtensions().getExtensionCanvas(),
                         temp.folder.getChildFile ("mine.json"), text);

    const auto written = temp.folder.getChildFile ("mine.vlmpreset");
    ASSERT_TRUE (written.existsAsFile());
    EXPECT_FALSE (temp.folder.getChildFile ("mine.json").existsAsFile());
    EXPECT_TRUE (written.loadFileAsString().contains ("\r\n"));
    EXPECT_EQ (roll.getStatusLine().read(), "Preset exported: mine.vlmpreset");

    importToolPreset (roll.getContext(), roll.getInstalledExtensions().getExtensionCanvas(), written);
    finishScripts (roll);
    // The name comes from the exported text, which was built with the title Shape, and not from
    // the file name.
    EXPECT_TRUE (userPresets().hasProperty ("Shape preset"));

    // Under a plain file there is no folder to write into
    const auto blocked = written.getChildFile ("y.vlmpreset");
    writeToolPresetFile (roll.getContext(), roll.getInstalledExtensions().getExtensionCanvas(), blocked, text);
    EXPECT_TRUE (roll.getInstalledExtensions().getExtensionState()->lastMessage.contains ("could not write "
                                                                                          + blocked.getFullPathName()));
}
