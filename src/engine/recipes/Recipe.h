#pragma once

#include "engine/recipes/Cbor.h"

namespace velmora::engine::recipes
{
/** A setting of one of the synth's modules: the module's key in the patch, the key inside its "plainParams" map,
    and the CBOR encoding of the value (one item, neither an array nor a map).
*/
struct RecipeParam
{
    juce::String module;
    juce::String param;
    juce::MemoryBlock cbor;
};

/** A modulator the recipe brings along: its family ("LFO"), its index in the recorded patch, and the CBOR
    encoding of its whole map.
*/
struct RecipeCarry
{
    juce::String family;
    int index = 0;
    juce::MemoryBlock cbor;
};

/** A value for one of the hosted plug-in's automatable parameters. */
struct RecipeHostParam
{
    juce::String id;
    juce::String name;
    float value = 0.0f;
    juce::String valueText;
    bool followBendRange = false;
};

/** One synth recipe: mod-matrix rows (each the CBOR encoding of a row map), settings, carried modulators and host
    parameters. builtIn, file and folder say where it came from and are not stored in its file.
*/
struct Recipe
{
    juce::String synth;
    juce::String name;
    juce::String description;
    juce::String author;
    std::vector<juce::MemoryBlock> rows;
    std::vector<RecipeParam> params;
    std::vector<RecipeCarry> carries;
    std::vector<RecipeHostParam> hostParams;
    bool builtIn = false;
    juce::String file;
    juce::String folder;
};

/** The extension of recipe files. */
inline constexpr const char* recipeFileExtension = ".vlmrecipe";

/** The recipe as the JSON object of its file. Never fails; builtIn, file and folder are not written. */
juce::var writeRecipeJson (const Recipe& recipe);

/** Checks a parsed recipe file against the format's limits and fills the recipe; false with a lower-case message
    when it is refused (the recipe is then partly filled and is to be discarded).
*/
bool readRecipeJson (const juce::var& json, Recipe& recipe, juce::String& message);
} // namespace velmora::engine::recipes
