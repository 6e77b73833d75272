#pragma once

// Builders for the recipe model's tests: mod-matrix rows, carries and settings as their blocks, and the recipe
// file's JSON objects. The CBOR items themselves come from support/CborBuilders.h.

#include "engine/recipes/Cbor.h"
#include "engine/recipes/Recipe.h"
#include "support/CborBuilders.h"

#include <initializer_list>
#include <utility>

namespace recipemodeltest
{
using namespace testsupport::cboritems;

inline juce::MemoryBlock cborBlock (const CborValue& value)
{
    return velmora::engine::recipes::encodeCborToBlock (value);
}

/** A mod-matrix row as the synth writes it: source [source, aux] to a parameter of one module, with an amount. */
inline CborValue modRow (std::uint64_t source, std::uint64_t aux, const char* type = "Oscillator", int id = 0,
                         const char* param = "kParamPan", double amount = 100.0)
{
    return map ({ { "destModuleID", integer ((std::uint64_t) id) },
                  { "destModuleParamID", integer (2) },
                  { "destModuleParamName", text (param) },
                  { "destModuleTypeString", text (type) },
                  { "plainParams", map ({ { "kParamAmount", floating (CborKind::singleFloat, amount) },
                                          { "kParamBipolar", floating (CborKind::singleFloat, 1.0) } }) },
                  { "source", array ({ integer (source), integer (aux) }) } });
}

inline juce::MemoryBlock modRowBlock (std::uint64_t source = 34, std::uint64_t aux = 0, int id = 0)
{
    return cborBlock (modRow (source, aux, "Oscillator", id));
}

/** A carried LFO's map: its parameters and, when asked, a shape of its own. */
inline juce::MemoryBlock lfoBlock (bool withShape = false)
{
    auto lfo = map ({ { "plainParams", map ({ { "kParamRate", floating (CborKind::singleFloat, 2.0) },
                                              { "kParamMode", text ("Sync") } }) } });

    if (withShape)
    {
        lfo.children.push_back (text ("curveData"));
        lfo.children.push_back (map ({ { "points", integer (3) } }));
    }

    return cborBlock (lfo);
}

inline velmora::engine::recipes::RecipeParam recipeParam (const char* module, const char* param, const CborValue& value)
{
    return { module, param, cborBlock (value) };
}

inline velmora::engine::recipes::RecipeCarry recipeCarry (int index, bool withShape = false)
{
    return { "LFO", index, lfoBlock (withShape) };
}

inline velmora::engine::recipes::RecipeHostParam recipeHostParam (const char* id, const char* name, float value,
                                                                  const char* valueText = "", bool follow = false)
{
    return { id, name, value, valueText, follow };
}

/** A recipe with one of everything. */
inline velmora::engine::recipes::Recipe fullRecipe()
{
    velmora::engine::recipes::Recipe recipe;
    recipe.synth = "Serum 2";
    recipe.name = "Wide pads";
    recipe.description = "Spreads a chord";
    recipe.author = "Someone";
    recipe.carries.push_back (recipeCarry (2, true));
    recipe.rows.push_back (modRowBlock (34, 0, 0));
    recipe.rows.push_back (modRowBlock (8, 36, 1));
    recipe.params.push_back (recipeParam ("Global0", "kParamPolyphony", integer (16)));
    recipe.hostParams.push_back (recipeHostParam ("51602", "Pitch Bend Range", 1.0f, "48 semitones", true));
    return recipe;
}

/** An object of the recipe file (a DynamicObject var) with the given properties. */
inline juce::var jsonObject (std::initializer_list<std::pair<const char*, juce::var>> properties)
{
    auto* object = new juce::DynamicObject();

    for (const auto& [key, value] : properties)
        object->setProperty (key, value);

    return juce::var (object);
}

inline juce::var rowJson (const juce::MemoryBlock& block)
{
    return jsonObject ({ { "text", "" }, { "cbor", block.toBase64Encoding() } });
}

/** The smallest file a reader takes: format 1, a synth, a name, and the given extra properties. */
inline juce::var recipeJson (std::initializer_list<std::pair<const char*, juce::var>> properties)
{
    auto json = jsonObject ({ { "format", 1 }, { "synth", "Serum 2" }, { "name", "Test" } });

    for (const auto& [key, value] : properties)
        json.getDynamicObject()->setProperty (key, value);

    return json;
}

inline juce::var jsonList (int count, const juce::var& element)
{
    juce::Array<juce::var> list;

    for (int i = 0; i < count; ++i)
        list.add (element);

    return list;
}
} // namespace recipemodeltest
