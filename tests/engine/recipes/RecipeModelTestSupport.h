#pragma once

// Builders for the recipe model's tests: CBOR items made with the codec, mod-matrix rows, carries and settings as
// their blocks, and the recipe file's JSON objects.

#include "engine/recipes/Cbor.h"
#include "engine/recipes/Recipe.h"

#include <cstring>
#include <initializer_list>
#include <utility>

namespace recipemodeltest
{
using velmora::engine::recipes::CborKind;
using velmora::engine::recipes::CborValue;

inline CborValue cborText (const juce::String& content)
{
    CborValue value;
    value.kind = CborKind::textString;
    value.bytes.append (content.toRawUTF8(), content.getNumBytesAsUTF8());
    return value;
}

inline CborValue cborBytes (size_t count)
{
    CborValue value;
    value.kind = CborKind::byteString;
    value.bytes.setSize (count, true);
    return value;
}

inline CborValue cborUnsigned (std::uint64_t number)
{
    CborValue value;
    value.kind = CborKind::unsignedInt;
    value.number = number;
    return value;
}

inline CborValue cborNegative (std::uint64_t argument)
{
    CborValue value;
    value.kind = CborKind::negativeInt;
    value.number = argument;
    return value;
}

inline CborValue cborReal (double real, CborKind kind = CborKind::singleFloat)
{
    CborValue value;
    value.kind = kind;
    value.real = real;
    return value;
}

inline CborValue cborSimple (CborKind kind)
{
    CborValue value;
    value.kind = kind;
    return value;
}

inline CborValue cborArray (std::initializer_list<CborValue> items)
{
    CborValue value;
    value.kind = CborKind::array;
    value.children.assign (items.begin(), items.end());
    return value;
}

/** A map of text keys, in the given order. */
inline CborValue cborMap (std::initializer_list<std::pair<const char*, CborValue>> pairs)
{
    CborValue value;
    value.kind = CborKind::map;

    for (const auto& [key, item] : pairs)
    {
        value.children.push_back (cborText (key));
        value.children.push_back (item);
    }

    return value;
}

inline juce::MemoryBlock cborBlock (const CborValue& value)
{
    return velmora::engine::recipes::encodeCborToBlock (value);
}

/** A mod-matrix row as the synth writes it: source [source, aux] to a parameter of one module, with an amount. */
inline CborValue modRow (std::uint64_t source, std::uint64_t aux, const char* type = "Oscillator", int id = 0,
                         const char* param = "kParamPan", double amount = 100.0)
{
    return cborMap (
        { { "destModuleID", cborUnsigned ((std::uint64_t) id) },
          { "destModuleParamID", cborUnsigned (2) },
          { "destModuleParamName", cborText (param) },
          { "destModuleTypeString", cborText (type) },
          { "plainParams", cborMap ({ { "kParamAmount", cborReal (amount) }, { "kParamBipolar", cborReal (1.0) } }) },
          { "source", cborArray ({ cborUnsigned (source), cborUnsigned (aux) }) } });
}

inline juce::MemoryBlock modRowBlock (std::uint64_t source = 34, std::uint64_t aux = 0, int id = 0)
{
    return cborBlock (modRow (source, aux, "Oscillator", id));
}

/** A carried LFO's map: its parameters and, when asked, a shape of its own. */
inline juce::MemoryBlock lfoBlock (bool withShape = false)
{
    auto map = cborMap (
        { { "plainParams", cborMap ({ { "kParamRate", cborReal (2.0) }, { "kParamMode", cborText ("Sync") } }) } });

    if (withShape)
    {
        map.children.push_back (cborText ("curveData"));
        map.children.push_back (cborMap ({ { "points", cborUnsigned (3) } }));
    }

    return cborBlock (map);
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
    recipe.params.push_back (recipeParam ("Global0", "kParamPolyphony", cborUnsigned (16)));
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
