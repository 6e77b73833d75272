#pragma once

#include "engine/recipes/Recipe.h"

namespace velmora::engine::recipes
{
/** The largest recipe file read, in bytes. */
inline constexpr juce::int64 maxRecipeFileBytes = 1048576;
/** The most recipes read from files. */
inline constexpr int maxUserRecipes = 2000;

/** Reads one recipe file: a regular file of at most maxRecipeFileBytes (never more is read, whatever size it gives),
    through the capped text and JSON readers, then readRecipeJson. False with readRecipeJson's message, or with an
    empty message when the file can't be read or is too large.
*/
bool readRecipeFile (const juce::File& file, Recipe& recipe, juce::String& message);

/** The Recipes folder (it need not exist). */
juce::File getRecipesFolder();
/** The sub-folders of the Recipes folder, at most three levels deep, as sorted relative paths with "/". */
juce::StringArray listRecipeFolders();
/** A sub-folder the user typed, made a safe relative path (levels cut at 60 characters). */
juce::String sanitizeRecipeFolder (const juce::String& text);
/** True when a comes before b in the recipe list (folder, then name, natural order ignoring case). */
bool compareRecipesForList (const Recipe& a, const Recipe& b);
/** Every recipe file of the Recipes folder that reads, sorted by compareRecipesForList. */
std::vector<Recipe> loadUserRecipes();
/** The recipes that come with the program. */
std::vector<Recipe> loadBuiltInRecipes();
/** True for Serum 2's VST3 plug-in (an empty format counts as VST3). */
bool isSerum2Vst3 (const juce::String& synthName, const juce::String& formatName);
/** "Load a synth to use recipes" without a synth, else empty. */
juce::String recipeLoadHint (const juce::String& synthName);
/** The "Untested with ..." line for a synth other than Serum 2 and Vital, else empty. */
juce::String recipeSupportNotice (const juce::String& synthName);
} // namespace velmora::engine::recipes
