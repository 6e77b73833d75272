#pragma once

#include "engine/recipes/Recipe.h"

namespace velmora::engine::recipes
{
/** Fills the recipe's rows, settings and carried modulators with what changed between two VST3 states of the
    synth. True when at least one was found; false with a lower-case message otherwise.
*/
bool recordRecipe (const juce::MemoryBlock& before, const juce::MemoryBlock& after, Recipe& recipe,
                   juce::String& message);
} // namespace velmora::engine::recipes
