#include "engine/recipes/RecipeLibrary.h"

#include "engine/settings/AppFolders.h"
#include "model/platform/RegularFile.h"
#include "model/platform/SafeJson.h"
#include "model/platform/SafeText.h"

#include <algorithm>
#include <functional>

namespace velmora::engine::recipes
{
namespace
{
/** The deepest sub-folder the library lists and reads from (Pads/Warm/Old). */
constexpr int libraryMaxRecipeFolderLevels = 3;
/** The longest sub-folder level the program names when it saves. */
constexpr int libraryMaxRecipeFolderChars = 60;

// The built-in recipes, held as the texts of recipe files and read through readRecipeJson like any file. Each row
// of the Serum 2 recipe is a six-pair map (157 bytes, single-precision floats): destModuleID 0 to 4,
// destModuleParamID 2, destModuleParamName "kParamPan", destModuleTypeString "Oscillator", plainParams
// {kParamAmount 100.0, kParamBipolar 1.0} and source [34, 0] (the notes' MPE X).
const char* const librarySerum2BuiltInRecipe = R"json({
  "format": 1,
  "synth": "Serum 2",
  "name": "Expr X (Pan) to every oscillator's pan",
  "description": "Each note's MPE X (Velmora's Pan lane) pans Osc A, B, C, Noise and Sub - a chord spreads note by note.",
  "carries": [],
  "rows": [
    { "text": "Expr X (Pan) \u2192 Osc A Pan, 100",
      "cbor": "157.lxFYkMGcM8FY0wVYIQD.wQVYyQWSuQVcrUFTgIWXskDQBLGYkMGcM8FY0wVYPElbg0lSg0VYosFTgIWXsAUXtQGYkMGcM8FY0wVYTkGbkMEcxklamo1SyMVZrwVXz8lbqAGagklaPElbg01bhx1ZPElbg0VPs8VctQm9BgL..z1ZPElbg0lPoA2arElb5+Cf..fYy8VcxMVYBhgH.." },
    { "text": "Expr X (Pan) \u2192 Osc B Pan, 100",
      "cbor": "157.lxFYkMGcM8FY0wVYIQT.wQVYyQWSuQVcrUFTgIWXskDQBLGYkMGcM8FY0wVYPElbg0lSg0VYosFTgIWXsAUXtQGYkMGcM8FY0wVYTkGbkMEcxklamo1SyMVZrwVXz8lbqAGagklaPElbg01bhx1ZPElbg0VPs8VctQm9BgL..z1ZPElbg0lPoA2arElb5+Cf..fYy8VcxMVYBhgH.." },
    { "text": "Expr X (Pan) \u2192 Osc C Pan, 100",
      "cbor": "157.lxFYkMGcM8FY0wVYIQj.wQVYyQWSuQVcrUFTgIWXskDQBLGYkMGcM8FY0wVYPElbg0lSg0VYosFTgIWXsAUXtQGYkMGcM8FY0wVYTkGbkMEcxklamo1SyMVZrwVXz8lbqAGagklaPElbg01bhx1ZPElbg0VPs8VctQm9BgL..z1ZPElbg0lPoA2arElb5+Cf..fYy8VcxMVYBhgH.." },
    { "text": "Expr X (Pan) \u2192 Noise Pan, 100",
      "cbor": "157.lxFYkMGcM8FY0wVYIQz.wQVYyQWSuQVcrUFTgIWXskDQBLGYkMGcM8FY0wVYPElbg0lSg0VYosFTgIWXsAUXtQGYkMGcM8FY0wVYTkGbkMEcxklamo1SyMVZrwVXz8lbqAGagklaPElbg01bhx1ZPElbg0VPs8VctQm9BgL..z1ZPElbg0lPoA2arElb5+Cf..fYy8VcxMVYBhgH.." },
    { "text": "Expr X (Pan) \u2192 Sub Pan, 100",
      "cbor": "157.lxFYkMGcM8FY0wVYIQDAwQVYyQWSuQVcrUFTgIWXskDQBLGYkMGcM8FY0wVYPElbg0lSg0VYosFTgIWXsAUXtQGYkMGcM8FY0wVYTkGbkMEcxklamo1SyMVZrwVXz8lbqAGagklaPElbg01bhx1ZPElbg0VPs8VctQm9BgL..z1ZPElbg0lPoA2arElb5+Cf..fYy8VcxMVYBhgH.." }
  ],
  "params": []
})json";

const char* const libraryVitalBuiltInRecipe = R"json({
  "format": 1,
  "synth": "Vital",
  "name": "MPE ready (MPE on, bend range, 16 voices)",
  "description": "Turns on Vital's MPE, sets its pitch bend range to Velmora's and gives it 16 voices - one click on any patch.",
  "carries": [],
  "rows": [],
  "params": [],
  "hostParams": [
    { "text": "Set MPE Enabled = On", "id": "52567", "name": "MPE Enabled", "value": 1.0, "valueText": "On" },
    { "text": "Set Pitch Bend Range = Velmora's bend range", "id": "51602", "name": "Pitch Bend Range", "value": 1.0,
      "valueText": "48 semitones", "followBendRange": true },
    { "text": "Set Polyphony = 16 voices", "id": "51603", "name": "Polyphony", "value": 0.48387, "valueText": "16 voices" }
  ]
})json";

/** The path below the Recipes folder with "/" between levels; empty for the folder itself. */
juce::String libraryChildFolderPath (const juce::String& parentPath, const juce::File& child)
{
    const auto name = child.getFileName().replaceCharacter ('\\', '/');
    return parentPath.isEmpty() ? name : parentPath + "/" + name;
}

/** Walks the Recipes folder depth first, hidden entries included, never into a symbolic link and never below
    libraryMaxRecipeFolderLevels (nothing deeper is listed or read). visit gets each entry with the relative path of the
    folder that holds it and that folder's level; it returns false to end the walk.
*/
bool libraryWalkRecipeFolder (const juce::File& folder, const juce::String& path, int level,
                              const std::function<bool (const juce::File&, const juce::String&, int, bool)>& visit)
{
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
    {
        const auto file = entry.getFile();

        if (! visit (file, path, level, entry.isDirectory()))
            return false;

        if (entry.isDirectory() && level < libraryMaxRecipeFolderLevels && ! file.isSymbolicLink())
            if (! libraryWalkRecipeFolder (file, libraryChildFolderPath (path, file), level + 1, visit))
                return false;
    }

    return true;
}

/** The levels of a relative folder path ("a/b" has two; the top has none). A folder whose own name holds a
    backslash counts it as a separator, as the path's written form does.
*/
int libraryFolderLevels (const juce::String& path)
{
    return path.isEmpty() ? 0 : 1 + path.retainCharacters ("/").length();
}

bool libraryComesBeforeNaturally (const juce::String& a, const juce::String& b)
{
    return a.compareNatural (b, false) < 0;
}
} // namespace

bool readRecipeFile (const juce::File& file, Recipe& recipe, juce::String& message)
{
    recipe = Recipe();

    // A file that gives no size is tried; the capped reader still reads no more than the limit.
    if (! platform::isRegularFile (file) || file.getSize() > maxRecipeFileBytes)
        return false;

    const auto text = model::loadTextFileStrictly (file, maxRecipeFileBytes);
    juce::var json;

    if (text.isNotEmpty())
        model::parseJsonSafely (text, json);

    return readRecipeJson (json, recipe, message);
}

juce::File getRecipesFolder() { return getUserDocumentsFolder().getChildFile ("Recipes"); }

juce::StringArray listRecipeFolders()
{
    juce::StringArray folders;
    const auto root = getRecipesFolder();

    if (! root.isDirectory())
        return folders;

    const auto visit = [&folders] (const juce::File& file, const juce::String& path, int level, bool isFolder)
    {
        // A folder found in one of level L lies at level L + 1; the walk also visits the last level's own entries.
        if (! isFolder || level >= libraryMaxRecipeFolderLevels || file.getFileName().startsWithChar ('.'))
            return true;

        if (const auto folder = libraryChildFolderPath (path, file);
            libraryFolderLevels (folder) <= libraryMaxRecipeFolderLevels)
            folders.add (folder);

        return true;
    };

    libraryWalkRecipeFolder (root, {}, 0, visit);

    // A merge sort never reads outside the list, even should names make the natural comparison inconsistent.
    std::stable_sort (folders.strings.begin(), folders.strings.end(), libraryComesBeforeNaturally);
    return folders;
}

juce::String sanitizeRecipeFolder (const juce::String& text)
{
    juce::StringArray pieces;
    pieces.addTokens (text.replaceCharacter ('\\', '/'), "/", "");

    juce::StringArray kept;

    for (const auto& piece : pieces)
    {
        const auto cleaned =
            juce::File::createLegalFileName (piece.trim()).trim().substring (0, libraryMaxRecipeFolderChars);

        if (cleaned.isNotEmpty() && ! cleaned.startsWithChar ('.') && kept.size() < libraryMaxRecipeFolderLevels)
            kept.add (cleaned);
    }

    return kept.joinIntoString ("/");
}

bool compareRecipesForList (const Recipe& a, const Recipe& b)
{
    if (const auto byFolder = a.folder.compareNatural (b.folder, false); byFolder != 0)
        return byFolder < 0;

    return a.name.compareNatural (b.name, false) < 0;
}

std::vector<Recipe> loadUserRecipes()
{
    std::vector<Recipe> recipes;
    const auto root = getRecipesFolder();

    if (! root.isDirectory())
        return recipes;

    const auto visit = [&recipes] (const juce::File& file, const juce::String& path, int, bool isFolder)
    {
        if (isFolder || ! file.getFileName().endsWith (recipeFileExtension)
            || libraryFolderLevels (path) > libraryMaxRecipeFolderLevels)
            return true;

        Recipe recipe;
        juce::String message;

        if (readRecipeFile (file, recipe, message))
        {
            recipe.file = file.getFullPathName();
            recipe.folder = path;
            recipes.push_back (std::move (recipe));
        }

        return (int) recipes.size() < maxUserRecipes;
    };

    libraryWalkRecipeFolder (root, {}, 0, visit);

    // Recipes that compare equal either way keep no defined order; the merge sort stays inside the list even
    // should names make the natural comparison inconsistent.
    std::stable_sort (recipes.begin(), recipes.end(), compareRecipesForList);
    return recipes;
}

std::vector<Recipe> loadBuiltInRecipes()
{
    std::vector<Recipe> recipes;

    for (const auto* text : { librarySerum2BuiltInRecipe, libraryVitalBuiltInRecipe })
    {
        juce::var json;
        Recipe recipe;
        juce::String message;

        if (model::parseJsonSafely (juce::String::fromUTF8 (text), json).wasOk()
            && readRecipeJson (json, recipe, message))
        {
            recipe.builtIn = true;
            recipes.push_back (std::move (recipe));
        }
    }

    return recipes;
}

bool isSerum2Vst3 (const juce::String& synthName, const juce::String& formatName)
{
    return synthName.equalsIgnoreCase ("Serum 2") && (formatName.isEmpty() || formatName.equalsIgnoreCase ("VST3"));
}

juce::String recipeLoadHint (const juce::String& synthName)
{
    return synthName.isEmpty() ? juce::String ("Load a synth to use recipes") : juce::String();
}

juce::String recipeSupportNotice (const juce::String& synthName)
{
    if (synthName.equalsIgnoreCase ("Serum 2") || synthName.equalsIgnoreCase ("Vital"))
        return {};

    return "Untested with " + synthName + " - recipes use its automatable settings";
}
} // namespace velmora::engine::recipes
