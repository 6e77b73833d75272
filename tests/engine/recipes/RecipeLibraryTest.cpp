// The recipe library: the Recipes folder and its sub-folders, which files it reads (depth, size, count, kind of
// file), the list's order, the folder a user types made safe, the built-in recipes and the three rules about the
// loaded synth. Every test works in a private home and Documents folder.

#include "engine/recipes/RecipeLibrary.h"
#include "engine/recipes/RecipeDescriptions.h"
#include "engine/recipes/RecipeModelTestSupport.h"
#include "engine/settings/AppFolders.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace recipelibrarytest
{
using namespace velmora::engine::recipes;
using namespace recipemodeltest;

// Gives each test its own Root folder and points HOME and XDG_CONFIG_HOME into the same temporary
// folder, so the user's real recipes are neither read nor changed. Tests write files through the
// two helpers, then call the library's free functions and compare what comes back. Tests of plain
// text rules use TEST instead, since they need no folder.
class RecipeLibrary : public ::testing::Test
{
protected:
    // The override has to be set before a test body asks for the Recipes folder, because the path
    // is looked up at each call.
    void SetUp() override { velmora::engine::setFolderOverrideRoot (temp.folder.getChildFile ("Root")); }
    // The override is global state that outlives the fixture, so it is cleared to keep a later
    // test from working in this test's folder.
    void TearDown() override { velmora::engine::setFolderOverrideRoot ({}); }

    /** Writes a recipe file (one host parameter) named name into the sub-folder folder of the Recipes folder. */
    juce::File writeRecipe (const juce::String& folder, const juce::String& name,
                            const juce::String& fileName = {}) const
    {
        // The host parameter is needed: a recipe without any content is refused with "the recipe
        // is empty" and would never be listed.
        Recipe recipe;
        recipe.synth = "Vital";
        recipe.name = name;
        recipe.hostParams.push_back (recipeHostParam ("1", "Voices", 0.5f));
        // The file name defaults to the recipe's name. Passing one separates the two: name "Hidden
        // file" with fileName ".dotted" gives .dotted.vlmrecipe, still listed as "Hidden file".
        return writeText (folder, (fileName.isEmpty() ? name : fileName) + ".vlmrecipe",
                          juce::JSON::toString (writeRecipeJson (recipe)));
    }

    juce::File writeText (const juce::String& folder, const juce::String& fileName, const juce::String& text) const
    {
        // An empty folder means the Recipes folder itself. A path such as "a/b/c" makes all its
        // missing parents, and a backslash stays part of a folder's name on a POSIX disk.
        auto dir = getRecipesFolder();

        if (folder.isNotEmpty())
            dir = dir.getChildFile (folder);

        dir.createDirectory();
        const auto file = dir.getChildFile (fileName);
        // The null line ending writes the text unchanged, so the size on disk equals the text's
        // UTF-8 length. The one-mebibyte test needs this to be exact to the byte.
        EXPECT_TRUE (file.replaceWithText (text, false, false, nullptr));
        return file;
    }

    // Joins folder and name as "folder|name", so one comparison checks place, name and order
    // together. A recipe in the top folder has an empty folder and starts with the bar, as in
    // "|Top".
    static juce::StringArray listed (const std::vector<Recipe>& recipes)
    {
        juce::StringArray lines;

        for (const auto& recipe : recipes)
            lines.add (recipe.folder + "|" + recipe.name);

        return lines;
    }

    // Must be declared before home and config: members are initialised in order of declaration,
    // and both build their paths from temp.folder. They are also destroyed before it.
    testsupport::TemporaryFolder temp;
    testsupport::ScopedEnvironmentVariable home { "HOME", temp.folder.getChildFile ("Home").getFullPathName() };
    testsupport::ScopedEnvironmentVariable config { "XDG_CONFIG_HOME",
                                                    temp.folder.getChildFile ("Home/.config").getFullPathName() };
};

TEST_F (RecipeLibrary, theFolderLivesInTheProductsDocumentsFolder)
{
    EXPECT_EQ (getRecipesFolder(), velmora::engine::getUserDocumentsFolder().getChildFile ("Recipes"));
    EXPECT_TRUE (getRecipesFolder().isAChildOf (temp.folder));
}

TEST_F (RecipeLibrary, noFolderGivesEmptyListsAndStillTheBuiltIns)
{
    // SetUp makes no Recipes folder, so this is the state before the user has saved a recipe. The
    // same check at the end would catch a reader that creates the folder on the way.
    EXPECT_FALSE (getRecipesFolder().exists());
    EXPECT_TRUE (loadUserRecipes().empty());
    EXPECT_TRUE (listRecipeFolders().isEmpty());
    EXPECT_EQ (loadBuiltInRecipes().size(), 2u);
    EXPECT_FALSE (getRecipesFolder().exists()) << "reading creates nothing";
}

TEST_F (RecipeLibrary, readsAtMostThreeLevelsDeepWithTheirFolders)
{
    writeRecipe ({}, "Top");
    // The deepest level still read: a, b and c are three. The next file, in a/b/c/d, is one level
    // too deep.
    writeRecipe ("a/b/c", "Deep");
    writeRecipe ("a/b/c/d", "Too deep");
    // On disk this is the third level, a folder literally called "x\y" inside a/b. Written as a
    // recipe folder the backslash separates too, giving a/b/x/y with four levels, so it is left
    // out.
    writeRecipe ("a/b/x\\y", "Four levels as written");
    // A leading dot hides neither a folder nor a file from the recipe list. The folder list treats
    // dot names differently.
    writeRecipe (".hidden", "In a hidden folder");
    writeRecipe ("a", "Hidden file", ".dotted");
    // The content is a valid recipe, so only the extension can keep it out. The next two have the
    // right extension but fail in the reader, one on cut-off JSON and one on its format number,
    // without stopping the rest of the load.
    writeText ("a", "notes.txt", juce::JSON::toString (writeRecipeJson (fullRecipe())));
    writeText ("a", "broken.vlmrecipe", "{ \"format\": 1, ");
    writeText ("a", "refused.vlmrecipe", "{ \"format\": 2 }");

    const auto recipes = loadUserRecipes();
    EXPECT_EQ (listed (recipes),
               juce::StringArray ({ "|Top", ".hidden|In a hidden folder", "a|Hidden file", "a/b/c|Deep" }));

    for (const auto& recipe : recipes)
    {
        EXPECT_FALSE (recipe.builtIn);
        EXPECT_TRUE (juce::File (recipe.file).existsAsFile());
        EXPECT_TRUE (juce::File (recipe.file).isAChildOf (getRecipesFolder()));
    }
}

TEST_F (RecipeLibrary, readsFilesUpToOneMebibyte)
{
    const auto text = juce::JSON::toString (writeRecipeJson (fullRecipe()), true);
    // Fills up with trailing spaces, which JSON allows, so size is the only difference between the
    // two files. It subtracts bytes rather than characters because the limit applies to the file's
    // size.
    const auto padded = [&text] (int size)
    { return text + juce::String::repeatedString (" ", size - (int) text.getNumBytesAsUTF8()); };

    // The limit is inclusive: 1024 * 1024 = 1048576 bytes is read, one byte more is not.
    writeText ({}, "exact.vlmrecipe", padded (1048576));
    writeText ({}, "over.vlmrecipe", padded (1048577));
    ASSERT_EQ (getRecipesFolder().getChildFile ("exact.vlmrecipe").getSize(), 1048576);

    const auto recipes = loadUserRecipes();
    ASSERT_EQ (recipes.size(), 1u);
    EXPECT_TRUE (recipes[0].file.endsWith ("exact.vlmrecipe"));

    Recipe recipe;
    juce::String message;
    // A false result with an empty message means the file was not read at all. Content that was
    // read and then refused comes with a message, as the last two cases show.
    EXPECT_FALSE (readRecipeFile (getRecipesFolder().getChildFile ("over.vlmrecipe"), recipe, message));
    EXPECT_TRUE (message.isEmpty()) << "a file too large to read has no reader's message";
    EXPECT_TRUE (readRecipeFile (getRecipesFolder().getChildFile ("exact.vlmrecipe"), recipe, message));
    EXPECT_EQ (recipe.name, "Wide pads");

    // Well-formed JSON with a known format, a synth and a name, but nothing to apply: it passes
    // the format check and fails on its content.
    writeText ({}, "bad.vlmrecipe", "{ \"format\": 1, \"synth\": \"Vital\", \"name\": \"x\", \"rows\": [] }");
    EXPECT_FALSE (readRecipeFile (getRecipesFolder().getChildFile ("bad.vlmrecipe"), recipe, message));
    EXPECT_EQ (message, "the recipe is empty");
    writeText ({}, "text.vlmrecipe", "not JSON");
    EXPECT_FALSE (readRecipeFile (getRecipesFolder().getChildFile ("text.vlmrecipe"), recipe, message));
    EXPECT_EQ (message, "not a recipe this Velmora reads");
}

TEST_F (RecipeLibrary, hostileFilesFailWithTheirMessages)
{
    // The brackets balance, 10000 opened and 10000 closed, so the depth is what gets this text
    // refused, not a syntax error.
    const auto deep = "{ \"format\": 1, \"synth\": \"Vital\", \"name\": \"x\", \"rows\": "
                      + juce::String::repeatedString ("[", 10000) + juce::String::repeatedString ("]", 10000) + " }";
    const auto deepFile = writeText ({}, "deep.vlmrecipe", deep);
    // 10000000 spaces and "{}" make 10000002 bytes, far above the limit, so this fails before
    // parsing and leaves the message empty.
    const auto hugeFile = writeText ({}, "huge.vlmrecipe", juce::String::repeatedString (" ", 10 * 1000 * 1000) + "{}");
    writeRecipe ({}, "Fine");

    Recipe recipe;
    juce::String message;
    EXPECT_FALSE (readRecipeFile (deepFile, recipe, message));
    EXPECT_EQ (message, "not a recipe this Velmora reads") << "the JSON reader refuses nesting past 64";
    // Without this, the text from the deep file could still be there and spoil the check for an
    // empty message.
    message.clear();
    EXPECT_FALSE (readRecipeFile (hugeFile, recipe, message));
    EXPECT_TRUE (message.isEmpty());

    EXPECT_EQ (listed (loadUserRecipes()), juce::StringArray ({ "|Fine" }));
    EXPECT_EQ (deepFile.loadFileAsString(), deep) << "reading changes no file";
}

TEST_F (RecipeLibrary, neverOpensAPipeNorFollowsALinkedFolder)
{
    writeRecipe ({}, "Real");
    // The pipe has the recipe extension, so its name alone would let it in; the kind of file has
    // to be checked before opening.
    const auto pipe = getRecipesFolder().getChildFile ("pipe.vlmrecipe");
    ASSERT_EQ (mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);

    const auto elsewhere = temp.folder.getChildFile ("Elsewhere");
    elsewhere.createDirectory();
    // A valid recipe outside the Recipes folder. It would be listed as "link|Wide pads" if the
    // scan went through the link.
    elsewhere.getChildFile ("Linked.vlmrecipe").replaceWithText (juce::JSON::toString (writeRecipeJson (fullRecipe())));
    // The call is made on the target and its argument is the link to create: Recipes/link points
    // to Elsewhere.
    ASSERT_TRUE (elsewhere.createSymbolicLink (getRecipesFolder().getChildFile ("link"), false));

    // A pipe without a writer would hold an open() for ever.
    EXPECT_EQ (listed (loadUserRecipes()), juce::StringArray ({ "|Real" }));

    Recipe recipe;
    juce::String message;
    EXPECT_FALSE (readRecipeFile (pipe, recipe, message));
    // A folder handed in as a file is refused as well, not just a pipe.
    EXPECT_FALSE (readRecipeFile (getRecipesFolder(), recipe, message));
}

TEST_F (RecipeLibrary, listsAtMostTwoThousandRecipes)
{
    const auto text = juce::JSON::toString (writeRecipeJson (fullRecipe()));
    getRecipesFolder().createDirectory();

    // One file more than the limit. All hold the same recipe name, so the result also shows that
    // equal names in different files count separately and are not merged.
    for (int i = 0; i < 2001; ++i)
        ASSERT_TRUE (getRecipesFolder().getChildFile ("r" + juce::String (i) + ".vlmrecipe").replaceWithText (text));

    EXPECT_EQ (loadUserRecipes().size(), (size_t) maxUserRecipes);
    EXPECT_EQ (maxUserRecipes, 2000);
}

TEST_F (RecipeLibrary, sortsByFolderThenNameNaturallyIgnoringCase)
{
    // Written out of order on purpose, so the expected list can't come from the order of creation.
    // "Pads" and "pads/2" differ in case, yet sort as one family, with 2 before 10 by value.
    writeRecipe ("Pads", "Pad 10");
    writeRecipe ("Pads", "Pad 9");
    writeRecipe ({}, "Zed");
    writeRecipe ("pads/2", "B");
    writeRecipe ("Pads/10", "A");
    writeRecipe ("Drums2", "C");
    writeRecipe ("Drums/Acoustic", "D");
    writeRecipe ("Drums", "E");

    EXPECT_EQ (listed (loadUserRecipes()),
               juce::StringArray ({ "|Zed", "Drums|E", "Drums/Acoustic|D", "Drums2|C", "Pads|Pad 9", "Pads|Pad 10",
                                    "pads/2|B", "Pads/10|A" }));
}

TEST (RecipeListOrder, comparesFoldersThenNames)
{
    // Fills in only folder and name, the two fields the order is about.
    const auto make = [] (const char* folder, const char* name)
    {
        Recipe recipe;
        recipe.folder = folder;
        recipe.name = name;
        return recipe;
    };

    struct OrderCase
    {
        Recipe first, second;
        const char* what;
    };

    const OrderCase before[] = {
        { make ("", "Z"), make ("A", "A"), "the top folder first" },
        { make ("Pads/2", "x"), make ("Pads/10", "x"), "digit runs by value" },
        { make ("Drums", "x"), make ("Drums/Acoustic", "x"), "a text before a longer one" },
        { make ("Drums/Acoustic", "x"), make ("Drums2", "x"), "a slash before a digit" },
        { make ("Keys", "A"), make ("keys", "B"), "folders that differ in case are one" },
        { make ("x", "Lead 9"), make ("x", "Lead 10"), "names by value" },
        { make ("x", ""), make ("x", "a"), "an empty name first" },
    };

    for (const auto& c : before)
    {
        EXPECT_TRUE (compareRecipesForList (c.first, c.second)) << c.what;
        // The reverse must be false too; a comparison that answered true both ways would break a
        // standard sort.
        EXPECT_FALSE (compareRecipesForList (c.second, c.first)) << c.what;
    }

    // Names that differ only in case are ties: neither comes before the other.
    EXPECT_FALSE (compareRecipesForList (make ("x", "Lead"), make ("x", "LEAD")));
    EXPECT_FALSE (compareRecipesForList (make ("x", "LEAD"), make ("x", "Lead")));
}

TEST_F (RecipeLibrary, listsFoldersThreeLevelsDeepWithoutDotNames)
{
    // A folder whose own name starts with a dot is left out, but its children are still visited:
    // .cache is missing while .cache/old is listed. A backslash counts as a level, so a/b\x
    // becomes a/b/x and its child y, a fourth level, is dropped.
    for (const auto* path :
         { "Pads/Warm", "pads 10", "Pads 9", "a/b/c/d", "a/b\\x", "a/b\\x/y", ".cache/old", ".git", "Leads" })
        getRecipesFolder().getChildFile (path).createDirectory();

    // After "Pads", a space sorts before a slash: white space is skipped and then counts as a separator.
    EXPECT_EQ (listRecipeFolders(), juce::StringArray ({ ".cache/old", "a", "a/b", "a/b/c", "a/b/x", "Leads", "Pads",
                                                         "Pads 9", "pads 10", "Pads/Warm" }));
}

TEST (RecipeFolderNames, typedFoldersAreMadeSafe)
{
    const auto seventy = juce::String::repeatedString ("x", 70);
    // The first case splits at both kinds of slash into Pads, Warm:Soft, .git, x and y. Each part
    // is trimmed, the colon goes, .git is dropped, and the first three parts left are kept.
    // Dropped parts don't use up a level, which is why x stays and y doesn't.
    const std::pair<juce::String, juce::String> cases[] = {
        { " Pads / Warm:Soft \\ .git / x / y ", "Pads/WarmSoft/x" },
        { "../..", "" },
        { "", "" },
        { "a//b", "a/b" },
        { "a\\b\\c\\d", "a/b/c" },
        { " ? / Lead*s ", "Leads" },
        { seventy + "/b", seventy.substring (0, 60) + "/b" },
        { juce::String::repeatedString ("y", 59) + " :z", juce::String::repeatedString ("y", 59) + " " },
    };

    for (const auto& [typed, safe] : cases)
        EXPECT_EQ (sanitizeRecipeFolder (typed), safe) << typed;
}

TEST (RecipeSynthRules, serumVitalAndOtherSynths)
{
    EXPECT_TRUE (isSerum2Vst3 ("Serum 2", "VST3"));
    // An empty format is accepted as VST3; a different one, such as CLAP, is not.
    EXPECT_TRUE (isSerum2Vst3 ("SERUM 2", ""));
    EXPECT_TRUE (isSerum2Vst3 ("serum 2", "vst3"));
    EXPECT_FALSE (isSerum2Vst3 ("Serum 2", "CLAP"));
    EXPECT_FALSE (isSerum2Vst3 ("Serum", "VST3"));

    EXPECT_EQ (recipeLoadHint (""), "Load a synth to use recipes");
    EXPECT_EQ (recipeLoadHint ("Vital"), "");

    // An empty text means there is nothing to tell the user. Case is ignored here too.
    EXPECT_EQ (recipeSupportNotice ("serum 2"), "");
    EXPECT_EQ (recipeSupportNotice ("VITAL"), "");
    EXPECT_EQ (recipeSupportNotice ("Surge XT"), "Untested with Surge XT - recipes use its automatable settings");
}

TEST (RecipeBuiltIns, serumAndVitalRecipes)
{
    const auto recipes = loadBuiltInRecipes();
    // Asserted rather than expected, because the indexing below would read past the end of a
    // shorter list.
    ASSERT_EQ (recipes.size(), 2u);

    const auto& serum = recipes[0];
    EXPECT_TRUE (serum.builtIn);
    EXPECT_EQ (serum.synth, "Serum 2");
    EXPECT_EQ (serum.name, "Expr X (Pan) to every oscillator's pan");
    EXPECT_EQ (serum.description, "Each note's MPE X (Velmora's Pan lane) pans Osc A, B, C, Noise and Sub - a chord "
                                  "spreads note by note.");
    EXPECT_TRUE (serum.author.isEmpty());
    EXPECT_TRUE (serum.file.isEmpty());
    EXPECT_TRUE (serum.folder.isEmpty());
    EXPECT_TRUE (serum.carries.empty());
    EXPECT_TRUE (serum.params.empty());
    EXPECT_TRUE (serum.hostParams.empty());
    ASSERT_EQ (serum.rows.size(), 5u);

    // In order of module number: row i targets oscillator module i, so 0 is Osc A and 4 is Sub.
    const char* const oscillators[] = { "Osc A", "Osc B", "Osc C", "Noise", "Sub" };
    const auto lines = describeRecipe (serum);

    for (int i = 0; i < 5; ++i)
    {
        // Each row as the codec writes it: six pairs in this order, shortest heads, single floats.
        EXPECT_EQ (serum.rows[(size_t) i], modRowBlock (34, 0, i)) << i;
        // The map's head takes 1 byte and the six pairs take 14 + 19 + 30 + 32 + 50 + 11, which
        // makes 157. Source 34 needs two bytes, as CBOR fits only integers up to 23 into the head.
        EXPECT_EQ (serum.rows[(size_t) i].getSize(), 157u);
        EXPECT_EQ (lines[i],
                   juce::String (juce::CharPointer_UTF8 ("Expr X (Pan) \xe2\x86\x92 ")) + oscillators[i] + " Pan, 100");
    }

    const auto& vital = recipes[1];
    EXPECT_TRUE (vital.builtIn);
    EXPECT_EQ (vital.synth, "Vital");
    EXPECT_EQ (vital.name, "MPE ready (MPE on, bend range, 16 voices)");
    EXPECT_EQ (vital.description, "Turns on Vital's MPE, sets its pitch bend range to Velmora's and gives it 16 voices "
                                  "- one click on any patch.");
    EXPECT_TRUE (vital.rows.empty());
    ASSERT_EQ (vital.hostParams.size(), 3u);

    // The last field marks a value that follows Velmora's bend range. Only the pitch bend setting
    // has it.
    const RecipeHostParam expected[] = { { "52567", "MPE Enabled", 1.0f, "On", false },
                                         { "51602", "Pitch Bend Range", 1.0f, "48 semitones", true },
                                         { "51603", "Polyphony", 0.48387f, "16 voices", false } };

    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ (vital.hostParams[i].id, expected[i].id);
        EXPECT_EQ (vital.hostParams[i].name, expected[i].name);
        EXPECT_EQ (vital.hostParams[i].value, expected[i].value);
        EXPECT_EQ (vital.hostParams[i].valueText, expected[i].valueText);
        EXPECT_EQ (vital.hostParams[i].followBendRange, expected[i].followBendRange);
    }

    // A setting that follows the bend range is described by that and not by its stored text, so
    // "48 semitones" doesn't appear.
    EXPECT_EQ (describeRecipe (vital),
               juce::StringArray ({ "Set MPE Enabled = On", "Set Pitch Bend Range = Velmora's bend range",
                                    "Set Polyphony = 16 voices" }));
}
} // namespace recipelibrarytest
