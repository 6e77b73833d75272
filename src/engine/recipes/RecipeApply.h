#pragma once

#include "engine/recipes/Recipe.h"

namespace velmora::engine::recipes
{
/** Writes the recipe's carried modulators, rows and settings into a copy of the synth's VST3 state. True when the
    new state was built (also when every entry was skipped); on failure newState is untouched and the message says
    why (lower case).
*/
bool applyRecipeToSynthState (const juce::MemoryBlock& state, const Recipe& recipe, juce::MemoryBlock& newState,
                              int& added, int& skipped, juce::String& message);
} // namespace velmora::engine::recipes
