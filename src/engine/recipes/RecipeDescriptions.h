#pragma once

#include "engine/recipes/Recipe.h"

namespace velmora::engine::recipes
{
/** One plain line per entry: the carried modulators, then the rows, the settings and the host parameters. */
juce::StringArray describeRecipe (const Recipe& recipe);
/** A whole number within 0.05 without a point, otherwise one decimal place. */
juce::String formatRecipeNumber (double x);
/** The name of a modulation source number ("LFO 1", "Expr X (Pan)", "Source 40"). */
juce::String sourceName (int n);
/** The family of carry k, with its rank among carries of the same family when there are several. */
juce::String carryDisplayName (const Recipe& recipe, int k);
/** "Its " + the carry that provides source n, or sourceName (n). */
juce::String recipeSourceName (const Recipe& recipe, int n);
/** What a row modulates, in words. */
juce::String describeDestination (const CborValue& row);
/** The row's amount, or empty text. */
juce::String describeAmount (const CborValue& row);
} // namespace velmora::engine::recipes
