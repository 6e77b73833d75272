// The Recipes menu of the hosted synth's view: what it lists for the loaded synth (and without one), the recording
// and undo items, the folders as nested submenus, what each choice runs, and the Manage commands that import,
// export and delete recipe files and open the recipes folder.

#include "ui/recipes/RecipeMenu.h"

#include "engine/recipes/RecipeLibrary.h"
#include "model/platform/PlatformFolders.h"
#include "model/platform/SafeJson.h"
#include "support/TestSupport.h"
#include "ui/widgets/ConfirmDialog.h"

#include <gtest/gtest.h>

namespace recipemenutest
{
using velmora::ui::ConfirmDialog;
using velmora::ui::RecipeMenu;
namespace recipes = velmora::engine::recipes;
namespace trash = velmora::model::trash;

namespace
{
/** Every host call as a line; toasts as "toast <title> | <text> | <hold>". */
struct RecordingHost : RecipeMenu::Host
{
    juce::String synth;
    bool recording = false;
    juce::String undoName;
    juce::StringArray calls;
    // Kept after the call so a test can read the question and answer it later, as a person would.
    std::unique_ptr<ConfirmDialog> question;
    std::function<void (bool)> answer;

    juce::String getSynthName() override { return synth; }
    bool isRecordingRecipe() override { return recording; }
    juce::String getUndoRecipeName() override { return undoName; }
    void startRecipeRecording() override { calls.add ("start"); }
    void saveRecipeRecording() override { calls.add ("save"); }
    void cancelRecipeRecording() override { calls.add ("cancel"); }
    void undoLastRecipe() override { calls.add ("undo"); }

    void applyRecipeFromMenu (std::shared_ptr<const recipes::Recipe> recipe) override
    {
        calls.add ("apply " + recipe->name);
    }

    void showToast (const juce::String& title, const juce::String& text, float hold) override
    {
        calls.add ("toast " + title + " | " + text + " | " + juce::String (hold, 0));
    }

    void showConfirmation (std::unique_ptr<ConfirmDialog> dialog, std::function<void (bool)> onAnswer) override
    {
        // The title is read before the move, which leaves dialog null.
        calls.add ("ask " + dialog->getTitle());
        question = std::move (dialog);
        answer = std::move (onAnswer);
    }
};

/** The menu as lines: "# header", "---", "<id> text" ("(off)" before a disabled item's text), "name >" before a
    submenu's lines, which are indented by two spaces. */
void flattenMenu (const juce::PopupMenu& menu, juce::StringArray& lines, const juce::String& indent = {})
{
    // The iterator stays on one level, so submenus are walked by the recursive call, which is
    // where the indent comes from.
    juce::PopupMenu::MenuItemIterator items (menu);

    while (items.next())
    {
        const auto& item = items.getItem();

        if (item.isSeparator)
            lines.add (indent + "---");
        else if (item.isSectionHeader)
            lines.add (indent + "# " + item.text);
        else if (item.subMenu != nullptr)
        {
            lines.add (indent + item.text + " >");
            flattenMenu (*item.subMenu, lines, indent + "  ");
        }
        else
            lines.add (indent + juce::String (item.itemID) + (item.isEnabled ? " " : " (off) ") + item.text);
    }
}

juce::StringArray menuLines (const juce::PopupMenu& menu)
{
    juce::StringArray lines;
    flattenMenu (menu, lines);
    return lines;
}

recipes::Recipe makeHostRecipe (const juce::String& synth, const juce::String& name, const juce::String& folder = {})
{
    recipes::Recipe recipe;
    recipe.synth = synth;
    recipe.name = name;
    recipe.folder = folder;
    recipe.hostParams.push_back ({ "52567", "MPE Enabled", 1.0f, "On", false });
    return recipe;
}

// Keeps the order, so a recipe's index here is its offset from a menu id base.
RecipeMenu::RecipeList makeList (const std::vector<recipes::Recipe>& recipes)
{
    RecipeMenu::RecipeList list;

    for (const auto& recipe : recipes)
        list.push_back (std::make_shared<const recipes::Recipe> (recipe));

    return list;
}

// The Export and Delete submenus are left out, not shown empty, when there is no recipe for them.
const juce::StringArray manageWithoutRecipes { "Manage >", "  5 Import Recipe...", "  6 Show Recipes Folder" };

/** A menu with its host; the recipes folder (inside the run's temporary home) is empty at the start of each test. */
struct RecipeMenuTest : ::testing::Test
{
    RecordingHost host;
    RecipeMenu menu { host };
    testsupport::TemporaryFolder outside;

    // Removes the folder itself, not only its contents, so each test starts as on a first run;
    // clearing at both ends covers files left by a run that stopped halfway.
    void SetUp() override { recipes::getRecipesFolder().deleteRecursively(); }
    void TearDown() override { recipes::getRecipesFolder().deleteRecursively(); }

    juce::StringArray linesNow()
    {
        // State and lists are read afresh on each call, so recipe files written between two calls
        // show up.
        return menuLines (RecipeMenu::buildRecipesMenu (menu.readMenuState(), menu.readLists (host.synth)));
    }

    juce::File writeUserRecipe (const recipes::Recipe& recipe)
    {
        const auto file = recipes::getRecipesFolder()
                              .getChildFile (recipe.folder)
                              .getChildFile (velmora::ui::makeRecipeFileName (recipe.name) + ".vlmrecipe");
        // EXPECT, because the fatal ASSERT macros can't be used in a function that returns a
        // value.
        EXPECT_TRUE (velmora::ui::writeRecipeFileText (file, velmora::ui::makeRecipeFileText (recipe)));
        return file;
    }

    juce::Array<juce::File> recipeFiles() const
    {
        auto files = recipes::getRecipesFolder().findChildFiles (juce::File::findFiles, true, "*.vlmrecipe");
        files.sort();
        return files;
    }
};
} // namespace

TEST_F (RecipeMenuTest, WithoutASynthOnlyTheHintAndManageShow)
{
    // Hints carry the id -1 and are disabled, so they can't be mistaken for the numbered choices.
    juce::StringArray expected { "# Recipes", "-1 (off) Load a synth to use recipes", "---" };
    expected.addArray (manageWithoutRecipes);
    EXPECT_EQ (linesNow(), expected) << linesNow().joinIntoString ("\n");

    // Export and delete still reach the recipes of every synth
    writeUserRecipe (makeHostRecipe ("Vital", "Wide"));
    // Export ids start at 2000 and delete ids at 3000, both counting through the same manage list,
    // so its first recipe is 2000 Wide and 3000 Wide.
    const auto lines = linesNow();
    EXPECT_TRUE (lines.contains ("  Export Recipe >") && lines.contains ("    2000 Wide")
                 && lines.contains ("  Delete Recipe >") && lines.contains ("    3000 Wide"))
        << lines.joinIntoString ("\n");
    EXPECT_FALSE (lines.contains ("# Yours"));
}

TEST_F (RecipeMenuTest, EachSynthGetsItsOwnLists)
{
    writeUserRecipe (makeHostRecipe ("Vital", "Wide"));
    writeUserRecipe (makeHostRecipe ("Pigments", "Bright"));

    struct Case
    {
        const char* synth;
        juce::StringArray top; // the lines above the first separator
    };

    // Apply ids start at 1000 and run through the built-in recipes first, then the user's: Vital
    // has one built-in, so Wide is 1001, while Pigments has none and Bright is 1000. VITAL finds
    // the recipe saved for Vital, so synth names are matched without regard to case, and the
    // header shows the name as the host gave it.
    const Case cases[] = {
        { "Serum 2",
          { "# Recipes for Serum 2", "# Built in", "1000 Expr X (Pan) to every oscillator's pan", "# Yours",
            "-1 (off) None yet - record one below" } },
        { "VITAL",
          { "# Recipes for VITAL", "# Built in", "1000 MPE ready (MPE on, bend range, 16 voices)", "# Yours",
            "1001 Wide" } },
        { "Pigments",
          { "# Recipes for Pigments", "-1 (off) Untested with Pigments - recipes use its automatable settings",
            "# Yours", "1000 Bright" } },
        { "Surge XT",
          { "# Recipes for Surge XT", "-1 (off) Untested with Surge XT - recipes use its automatable settings",
            "# Yours", "-1 (off) None yet - record one below" } },
    };

    for (const auto& c : cases)
    {
        host.synth = c.synth;
        auto lines = linesNow();
        const auto top = juce::StringArray (lines.begin(), lines.indexOf ("---"));
        EXPECT_EQ (top, c.top) << c.synth << "\n" << lines.joinIntoString ("\n");
        // The Manage list is every synth's, in list order
        EXPECT_TRUE (lines.contains ("    2000 Bright") && lines.contains ("    2001 Wide")) << c.synth;
    }
}

TEST_F (RecipeMenuTest, RecordingAndUndoItemsFollowTheHostsState)
{
    host.synth = "Pigments";

    struct Case
    {
        bool recording;
        const char* undoName;
        juce::StringArray items;
    };

    // Recording swaps the first item for the save and cancel pair; the undo item depends only on
    // the undo name, so it can stand beside either.
    const Case cases[] = {
        { false, "", { "1 Record a New Recipe" } },
        { true, "", { "2 Save Recording...", "3 Cancel Recording" } },
        { false, "Wide", { "1 Record a New Recipe", "4 Undo \"Wide\"" } },
        { true, "Wide", { "2 Save Recording...", "3 Cancel Recording", "4 Undo \"Wide\"" } },
    };

    for (const auto& c : cases)
    {
        host.recording = c.recording;
        host.undoName = c.undoName;
        auto lines = linesNow();
        const int first = lines.indexOf ("---") + 1;
        const int end = lines.indexOf ("---", false, first);
        EXPECT_EQ (juce::StringArray (lines.begin() + first, end - first), c.items) << lines.joinIntoString ("\n");
    }
}

TEST_F (RecipeMenuTest, FoldersNestThreeLevelsDeepAfterTheirOwnRecipes)
{
    // The order differs from the menu's: Ten comes before Two, and Bass Two is last, so the ids
    // show which recipe each line stands for.
    const auto list = makeList (
        { makeHostRecipe ("Vital", "Top"), makeHostRecipe ("Vital", "Bass One", "Bass"),
          makeHostRecipe ("Vital", "Sub A", "Bass/Sub"), makeHostRecipe ("Vital", "Deep", "Bass/Sub/Deep"),
          makeHostRecipe ("Vital", "Too Deep", "Bass/Sub/Deep/More"), makeHostRecipe ("Vital", "Ten", "Pads 10"),
          makeHostRecipe ("Vital", "Two", "Pads 2"), makeHostRecipe ("Vital", "Bass Two", "Bass") });
    std::vector<int> ids;

    for (int i = 0; i < (int) list.size(); ++i)
        ids.push_back (500 + i);

    juce::PopupMenu built;
    RecipeMenu::addRecipeMenuItems (built, list, ids, {}, 0);
    // A folder's own recipes come before its sub-folders. Pads 2 precedes Pads 10, which a plain
    // text sort would turn round. Id 504, Too Deep, is absent because its folder would be a fourth
    // level.
    EXPECT_EQ (menuLines (built), juce::StringArray ({ "500 Top", "Bass >", "  501 Bass One", "  507 Bass Two",
                                                       "  Sub >", "    502 Sub A", "    Deep >", "      503 Deep",
                                                       "Pads 2 >", "  506 Two", "Pads 10 >", "  505 Ten" }))
        << menuLines (built).joinIntoString ("\n");

    // Inside a folder only what lies below it, with the folder's case as written
    juce::PopupMenu bass;
    RecipeMenu::addRecipeMenuItems (bass, list, ids, "Bass", 1);
    EXPECT_EQ (menuLines (bass)[0], "501 Bass One");
    juce::PopupMenu other;
    // Unlike synth names, folder names must match in case, so "bass" finds nothing in "Bass".
    RecipeMenu::addRecipeMenuItems (other, list, ids, "bass", 1);
    EXPECT_EQ (other.getNumItems(), 0);

    // The same folders from the disk, in the menu's Yours list
    host.synth = "vital";

    for (const auto& recipe : list)
        writeUserRecipe (*recipe);

    const auto lines = linesNow();
    // 1005 is the base 1000 plus Vital's one built-in plus index 4 among the user's recipes.
    EXPECT_TRUE (lines.contains ("    Deep >") && lines.contains ("      1005 Deep")) << lines.joinIntoString ("\n");
    EXPECT_FALSE (lines.joinIntoString ("\n").contains ("Too Deep")); // the library reads three levels only
}

TEST_F (RecipeMenuTest, ListsKeepTheSynthsRecipesAndCutManageAt900)
{
    std::vector<recipes::Recipe> builtIns { makeHostRecipe ("Vital", "V"), makeHostRecipe ("Serum 2", "S") };
    std::vector<recipes::Recipe> users;

    // Even numbers go to vital: 0 to 904 gives 453 of them, and with the one built-in for Vital
    // the apply list has 454.
    for (int i = 0; i < 905; ++i)
        users.push_back (makeHostRecipe (i % 2 == 0 ? "vital" : "Other", "R" + juce::String (i)));

    const auto lists = RecipeMenu::makeLists ("VITAL", builtIns, users);
    ASSERT_EQ (lists.builtInCount, 1);
    ASSERT_EQ (lists.apply.size(), 454u);
    EXPECT_EQ (lists.apply[0]->name, "V");
    EXPECT_EQ (lists.apply[1]->name, "R0");
    EXPECT_EQ (lists.apply[2]->name, "R2");
    // The cut keeps the first 900, so export ids end at 2899 and can't run into the delete ids
    // from 3000. Built-ins are not in this list, or its last entry would not be R899.
    ASSERT_EQ (lists.manage.size(), 900u);
    EXPECT_EQ (lists.manage[899]->name, "R899");

    const auto none = RecipeMenu::makeLists ({}, builtIns, users);
    EXPECT_TRUE (none.apply.empty());
    EXPECT_EQ (none.manage.size(), 900u);
}

TEST_F (RecipeMenuTest, EachResultRunsItsAction)
{
    RecipeMenu::Lists lists;
    lists.apply = makeList ({ makeHostRecipe ("Vital", "Built"), makeHostRecipe ("Vital", "Mine") });
    lists.builtInCount = 1;
    lists.manage = makeList ({ makeHostRecipe ("Other", "Far") });
    // Far is manage index 0 and Gone index 1, which gives Gone the delete id 3001; neither has a
    // file path.
    lists.manage.push_back (std::make_shared<const recipes::Recipe> (makeHostRecipe ("Other", "Gone")));

    struct Case
    {
        int result;
        const char* call; // empty: nothing happens
    };

    // JUCE reports 0 for a menu closed without a choice. 1002, 2002 and 3002 are each one past the
    // end of their two-entry list, so an id that doesn't fit the list is ignored instead of being
    // used as an index. Items that open a chooser or a folder are left to other tests.
    for (const auto& c : { Case { 0, "" }, Case { -1, "" }, Case { 1, "start" }, Case { 2, "save" },
                           Case { 3, "cancel" }, Case { 4, "undo" }, Case { 7, "" }, Case { 999, "" },
                           Case { 1000, "apply Built" }, Case { 1001, "apply Mine" }, Case { 1002, "" },
                           Case { 1999, "" }, Case { 2002, "" }, Case { 3002, "" }, Case { 5000, "" } })
    {
        host.calls.clear();
        menu.handleRecipesMenuResult (c.result, lists);
        EXPECT_EQ (host.calls.joinIntoString ("; "), c.call) << c.result;
    }

    // A recipe without a file in the Manage list (deleted and forgotten) is reported, not acted on
    host.calls.clear();
    menu.handleRecipesMenuResult (3001, lists);
    EXPECT_EQ (host.calls.joinIntoString ("; "), "toast Recipe not deleted | Couldn't delete \"Gone\". | 6");
}

TEST_F (RecipeMenuTest, ImportAndExportHoldOneChooser)
{
    RecipeMenu::Lists lists;
    lists.manage = makeList ({ makeHostRecipe ("Other", "Far") });

    menu.handleRecipesMenuResult (RecipeMenu::exportBase, lists);
    // Copying the pointer keeps the first chooser alive, so the second can't be given the same
    // address and the comparison means something.
    const auto exportChooser = menu.recipeFileChooser;
    ASSERT_NE (exportChooser, nullptr);

    menu.handleRecipesMenuResult (RecipeMenu::importItem, lists);
    ASSERT_NE (menu.recipeFileChooser, nullptr);
    EXPECT_NE (menu.recipeFileChooser, exportChooser) << "the import replaces the export's chooser";

    menu.recipeFileChooser.reset();
    // Runs the message loop so that a late callback from the closed chooser would reach the host
    // before the check.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_TRUE (host.calls.isEmpty()) << "a chooser closed unanswered shows nothing";
}

// The shown menu answers through its result handler, and does nothing once the menu object has gone
TEST_F (RecipeMenuTest, TheShownMenuRunsItsChoiceWhileItsOwnerLives)
{
    host.synth = "Pigments";

    for (const bool ownerGone : { false, true })
    {
        host.calls.clear();
        // A menu of its own, since the fixture's can't be destroyed in the middle of a test.
        auto owned = std::make_unique<RecipeMenu> (host);
        auto& desktop = juce::Desktop::getInstance();
        const int before = desktop.getNumComponents();
        owned->showRecipesMenu ({ 100, 100, 40, 20 });

        // The menu opens asynchronously: wait for its window (a loaded machine takes longer)
        for (int wait = 0; wait < 100 && desktop.getNumComponents() == before; ++wait)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (20);

        // An ASSERT, because the next line uses before as the index of the new window: with 3
        // windows earlier, it is index 3 of 4.
        ASSERT_EQ (desktop.getNumComponents(), before + 1);
        auto* window = desktop.getComponent (before);

        // Destroying the owner while the window is still open is the case under test: the choice
        // must then reach nobody.
        if (ownerGone)
            owned.reset();

        // The first item that can be chosen is "Record a New Recipe"
        window->keyPressed (juce::KeyPress (juce::KeyPress::downKey));
        window->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        // The choice is delivered through the message loop, not from keyPressed itself.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (100);
        EXPECT_EQ (host.calls.joinIntoString ("; "), ownerGone ? "" : "start") << ownerGone;
        juce::PopupMenu::dismissAllActiveMenus();
    }
}

TEST_F (RecipeMenuTest, RecipeFileNamesAreLegalAndNumbered)
{
    struct Case
    {
        const char* name;
        const char* file;
    };

    // Outer spaces and characters not allowed in file names are dropped, "  a/b:c?  " giving
    // "abc"; a name with nothing left becomes Recipe, and 65 digits are cut to 60.
    for (const auto& c : { Case { "Wide Pad", "Wide Pad" }, Case { "  a/b:c?  ", "abc" }, Case { "\"*?<>|", "Recipe" },
                           Case { "", "Recipe" },
                           Case { "12345678901234567890123456789012345678901234567890123456789012345",
                                  "123456789012345678901234567890123456789012345678901234567890" } })
        EXPECT_EQ (velmora::ui::makeRecipeFileName (c.name), c.file) << c.name;

    const auto folder = outside.folder;
    EXPECT_EQ (velmora::ui::makeFreeRecipeFile (folder, "Pad").getFileName(), "Pad.vlmrecipe");
    folder.getChildFile ("Pad.vlmrecipe").create();
    EXPECT_EQ (velmora::ui::makeFreeRecipeFile (folder, "Pad").getFileName(), "Pad2.vlmrecipe");
    folder.getChildFile ("Pad 9.vlmrecipe").create();
    // A name ending in a digit gets an underscore first, so the copy of Pad 9 doesn't read as Pad
    // 92.
    EXPECT_EQ (velmora::ui::makeFreeRecipeFile (folder, "Pad 9").getFileName(), "Pad 9_2.vlmrecipe");
}

TEST_F (RecipeMenuTest, ImportRewritesTheRecipeAtTheTopOfTheFolder)
{
    // From a sub-folder of the recipes folder too, twice: two files at its top
    auto recipe = makeHostRecipe ("Vital", "Wide", "Pads");
    // The source sits in Pads, yet the copies are expected at the top: the sub-folder is not
    // carried over. The second import finds Wide.vlmrecipe taken and gets Wide2.
    const auto source = writeUserRecipe (recipe);
    menu.importRecipeFile (source);
    menu.importRecipeFile (source);

    const auto folder = recipes::getRecipesFolder();
    EXPECT_TRUE (folder.getChildFile ("Wide.vlmrecipe").existsAsFile());
    EXPECT_TRUE (folder.getChildFile ("Wide2.vlmrecipe").existsAsFile());
    EXPECT_EQ (host.calls,
               juce::StringArray ({ "toast Recipe imported | \"Wide\" (Vital) is in Recipes > Yours. | 4",
                                    "toast Recipe imported | \"Wide\" (Vital) is in Recipes > Yours. | 4" }));

    // The copy is the current form: multi-line, CR LF
    const auto text = folder.getChildFile ("Wide.vlmrecipe").loadFileAsString();
    EXPECT_TRUE (text.contains ("\r\n"));
    EXPECT_FALSE (text.replace ("\r\n", "").containsChar ('\n'));

    // A cancelled chooser or a folder does nothing
    host.calls.clear();
    menu.importRecipeFile ({});
    menu.importRecipeFile (outside.folder);
    menu.importRecipeFile (outside.folder.getChildFile ("missing.vlmrecipe"));
    EXPECT_TRUE (host.calls.isEmpty());
}

TEST_F (RecipeMenuTest, ImportReportsWhatItRefused)
{
    const auto big = outside.folder.getChildFile ("x.vlmrecipe");
    {
        // Valid JSON far past the limit: never parsed
        juce::FileOutputStream out (big);
        // About 2 MB; the enclosing block closes the stream, so the file is complete before it is
        // imported.
        out << "{\"pad\": \"" << juce::String::repeatedString ("a", 2000000) << "\"}";
    }
    const auto refused = outside.folder.getChildFile ("empty.vlmrecipe");
    // Has a format and a kind but no recipe content, so it parses as JSON and is refused by the
    // recipe reader.
    refused.replaceWithText ("{\"format\": 1, \"kind\": \"velmora-recipe\"}");
    const auto notJson = outside.folder.getChildFile ("notes.vlmrecipe");
    notJson.replaceWithText ("hello");

    menu.importRecipeFile (big);
    EXPECT_EQ (host.calls[0], "toast Can't import x.vlmrecipe | Not a recipe. | 6");

    // The reader's own message as a sentence
    for (const auto& file : juce::Array<juce::File> { refused, notJson })
    {
        host.calls.clear();
        menu.importRecipeFile (file);
        // The expected text is taken from the reader itself rather than written out, so the test
        // still holds when the reader's wording changes.
        recipes::Recipe unused;
        juce::String message;
        juce::var json;
        velmora::model::parseJsonSafely (file.loadFileAsString(), json);
        ASSERT_FALSE (recipes::readRecipeJson (json, unused, message));
        ASSERT_TRUE (message.isNotEmpty());
        const auto sentence = message.substring (0, 1).toUpperCase() + message.substring (1) + ".";
        EXPECT_EQ (host.calls.joinIntoString ("; "),
                   "toast Can't import " + file.getFileName() + " | " + sentence + " | 6");
    }

    EXPECT_TRUE (recipeFiles().isEmpty());
}

TEST_F (RecipeMenuTest, ImportSaysWhyTheCopyWasNotWritten)
{
    const auto source = outside.folder.getChildFile ("Wide.vlmrecipe");
    ASSERT_TRUE (
        velmora::ui::writeRecipeFileText (source, velmora::ui::makeRecipeFileText (makeHostRecipe ("Vital", "Wide"))));

    // A file where the recipes folder should be
    const auto folder = recipes::getRecipesFolder();
    // The parent may not exist yet, and the blocking file can't be written without it.
    folder.getParentDirectory().createDirectory();
    ASSERT_TRUE (folder.replaceWithText ("in the way"));

    menu.importRecipeFile (source);
    EXPECT_EQ (host.calls.joinIntoString ("; "), "toast Can't import Wide.vlmrecipe | Couldn't make the recipes folder "
                                                     + folder.getFullPathName() + ". | 6");
    folder.deleteFile();

    // A folder where the copy should be
    folder.getChildFile ("Wide.vlmrecipe").createDirectory();
    host.calls.clear();
    // A directory holds a name just as a file does, so the copy goes to another name and the
    // import still succeeds.
    menu.importRecipeFile (source);
    EXPECT_EQ (host.calls.joinIntoString ("; "), "toast Recipe imported | \"Wide\" (Vital) is in Recipes > Yours. | 4")
        << "the next free name is taken";
}

TEST_F (RecipeMenuTest, ExportWritesARecipeFileOrSaysWhereItFailed)
{
    const auto recipe = makeHostRecipe ("Other", "Far");
    const auto text = velmora::ui::makeRecipeFileText (recipe);

    menu.writeExportedRecipe (outside.folder.getChildFile ("patch.txt"), text);
    const auto written = outside.folder.getChildFile ("patch.vlmrecipe");
    ASSERT_TRUE (written.existsAsFile());
    EXPECT_FALSE (outside.folder.getChildFile ("patch.txt").exists());
    // Line ends are first brought down to LF and then raised to CR LF; going straight to CR LF
    // would turn an existing pair into CR CR LF.
    EXPECT_EQ (written.loadFileAsString(), text.replace ("\r\n", "\n").replace ("\n", "\r\n"));
    EXPECT_EQ (host.calls.joinIntoString ("; "), "toast Recipe exported | patch.vlmrecipe | 3");

    recipes::Recipe back;
    juce::String message;
    EXPECT_TRUE (recipes::readRecipeFile (written, back, message)) << message;
    EXPECT_EQ (back.name, "Far");

    // A cancelled chooser does nothing; a path under a file fails with the path
    host.calls.clear();
    menu.writeExportedRecipe ({}, text);
    EXPECT_TRUE (host.calls.isEmpty());
    // A path below a regular file can't be created, which makes the write fail without any change
    // to permissions.
    const auto blocked = written.getChildFile ("inside");
    menu.writeExportedRecipe (blocked, text);
    EXPECT_EQ (host.calls.joinIntoString ("; "), "toast Couldn't export the recipe | "
                                                     + blocked.withFileExtension (".vlmrecipe").getFullPathName()
                                                     + " | 6");

    // Where the choosers start
    EXPECT_EQ (RecipeMenu::exportStartFile (makeHostRecipe ("Vital", "a:b")),
               velmora::model::platform::Folders::desktopFolder().getChildFile ("ab.vlmrecipe"));
    EXPECT_EQ (RecipeMenu::importStartFolder(), velmora::model::platform::Folders::downloadsFolder());
}

TEST_F (RecipeMenuTest, DeleteMovesTheFileToTheTrash)
{
    auto recipe = makeHostRecipe ("Vital", "Wide");
    // The path here is only for the checks; the recipe that is deleted is the one readLists finds
    // on the disk.
    recipe.file = writeUserRecipe (recipe).getFullPathName();
    host.synth = "Vital";
    const auto lists = menu.readLists (host.synth);
    ASSERT_EQ (lists.manage.size(), 1u);

    // deleteBase with nothing added is index 0, the one recipe in the manage list.
    menu.handleRecipesMenuResult (RecipeMenu::deleteBase, lists);
    EXPECT_FALSE (juce::File (recipe.file).exists());
    EXPECT_EQ (host.calls.joinIntoString ("; "), "toast Recipe deleted | \"Wide\" is in the Trash. | 3");
    EXPECT_TRUE (testsupport::listDesktopTrash().contains ("Wide.vlmrecipe"));
}

TEST_F (RecipeMenuTest, ARefusedTrashAsksBeforeDeletingForGood)
{
    auto recipe = makeHostRecipe ("Vital", "Wide");
    const auto file = writeUserRecipe (recipe);
    // deleteRecipe gets this recipe directly instead of one read from the disk, so its path must
    // be filled in by hand.
    recipe.file = file.getFullPathName();

    // A trash that refuses everything; a yes deletes for good through the same call
    menu.removeFile = [] (const juce::File& f, const trash::AskPermanentDelete& ask)
    {
        // Kept is returned both when there is nobody to ask and when the answer is no; it is what
        // makes the menu put up its own question.
        if (! ask || ! ask (f))
            return trash::Outcome::kept;

        return f.deleteFile() ? trash::Outcome::deleted : trash::Outcome::failed;
    };

    struct Case
    {
        bool yes;
        const char* toast;
    };

    // The no comes first because it leaves the file for the second round; a yes removes it.
    for (const auto& c : { Case { false, "toast Recipe kept | \"Wide\" is still in Recipes > Yours. | 3" },
                           Case { true, "toast Recipe deleted | \"Wide\" is deleted for good. | 3" } })
    {
        host.calls.clear();
        menu.deleteRecipe (recipe);
        ASSERT_EQ (host.calls.joinIntoString ("; "), "ask Delete Recipe for Good?");
        EXPECT_TRUE (host.question->isDestructive());
        EXPECT_TRUE (host.question->getMessage().contains ("Wide.vlmrecipe"));
        EXPECT_TRUE (file.existsAsFile()) << "nothing goes before the answer";
        // The answer arrives after deleteRecipe has returned, so what to delete has to be
        // remembered along with the question.
        host.answer (c.yes);
        EXPECT_EQ (host.calls[1], c.toast);
        EXPECT_EQ (file.existsAsFile(), ! c.yes);
    }

    // A file already gone, and an answer after the menu has gone
    host.calls.clear();
    // Back to the real trash; the yes above has already deleted the file, so this call has nothing
    // to remove.
    menu.removeFile = [] (const juce::File& f, const trash::AskPermanentDelete& ask)
    { return trash::removeFile (f, ask); };
    menu.deleteRecipe (recipe);
    EXPECT_EQ (host.calls.joinIntoString ("; "), "toast Recipe not deleted | Couldn't delete " + recipe.file + " | 6");

    // Puts the file back at the same path, so that the last check can tell whether the late answer
    // deleted it.
    writeUserRecipe (recipe);
    auto owned = std::make_unique<RecipeMenu> (host);
    // Kept without asking, which brings up the question and leaves its answer function with the
    // host.
    owned->removeFile = [] (const juce::File&, const trash::AskPermanentDelete&) { return trash::Outcome::kept; };
    owned->deleteRecipe (recipe);
    owned.reset();
    // Drops the line of the question itself, so that anything recorded from here comes from the
    // answer.
    host.calls.clear();
    // The owner is already destroyed: the stored function must notice that and neither use it nor
    // delete the file.
    host.answer (true);
    EXPECT_TRUE (host.calls.isEmpty());
    EXPECT_TRUE (file.existsAsFile());
}

TEST_F (RecipeMenuTest, ShowRecipesFolderMakesAndOpensIt)
{
    juce::Array<juce::File> opened;
    // Takes the place of opening the folder on the desktop; the returned bool says whether that
    // worked.
    menu.openFolder = [&opened] (const juce::File& folder)
    {
        opened.add (folder);
        return true;
    };

    menu.handleRecipesMenuResult (RecipeMenu::showFolderItem, {});
    ASSERT_EQ (opened.size(), 1);
    EXPECT_EQ (opened[0], recipes::getRecipesFolder());
    // SetUp removed the folder, so the command itself must have made it.
    EXPECT_TRUE (recipes::getRecipesFolder().isDirectory());
    EXPECT_TRUE (host.calls.isEmpty());

    // A false is reported with the folder's full path, so it can still be found by hand; success
    // stays silent.
    menu.openFolder = [] (const juce::File&) { return false; };
    menu.showRecipesFolder();
    EXPECT_EQ (host.calls.joinIntoString ("; "),
               "toast Couldn't open the recipes folder | " + recipes::getRecipesFolder().getFullPathName() + " | 6");
}

} // namespace recipemenutest
