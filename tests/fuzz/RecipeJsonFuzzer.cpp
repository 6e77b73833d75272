// Feeds arbitrary bytes to the recipe file reader, the way a damaged, hand-edited or hostile .vlmrecipe file reaches
// it (through the capped text and JSON readers), and checks what it gives back: a refusal always has its message; a
// recipe that reads keeps every limit of the format, every row is a mod-matrix row, it has one description line per
// entry, and writing it and reading it back through the file's text gives the same recipe again.

#include "engine/recipes/ModMatrix.h"
#include "engine/recipes/Recipe.h"
#include "engine/recipes/RecipeDescriptions.h"
#include "fuzz/FuzzRequire.h"
#include "model/platform/SafeJson.h"
#include "model/platform/SafeText.h"

#include <cstdint>

namespace recipejsonfuzzer
{
using namespace velmora::engine::recipes;

bool readsFromText (const juce::String& text, Recipe& recipe)
{
    juce::var json;
    juce::String message;
    velmora::model::parseJsonSafely (text, json);
    const bool read = readRecipeJson (json, recipe, message);
    require (read || message.isNotEmpty());
    return read;
}

void requireLimits (const Recipe& recipe)
{
    require (recipe.synth.isNotEmpty() && recipe.synth.length() <= 60);
    require (recipe.name.isNotEmpty() && recipe.name.length() <= 80);
    require (recipe.description.length() <= 400 && recipe.author.length() <= 80);
    require (recipe.rows.size() <= 64 && recipe.params.size() <= 256);
    require (recipe.carries.size() <= 16 && recipe.hostParams.size() <= 512);
    require (! (recipe.rows.empty() && recipe.params.empty() && recipe.carries.empty() && recipe.hostParams.empty()));
    require (! recipe.builtIn && recipe.file.isEmpty() && recipe.folder.isEmpty());

    for (const auto& row : recipe.rows)
    {
        CborValue value;
        require (row.getSize() <= 4096 && decodeCborBlock (row, value) && isModMatrixRow (value));
    }

    for (const auto& param : recipe.params)
    {
        CborValue value;
        require (param.cbor.getSize() <= 64 && decodeCborBlock (param.cbor, value));
        require (value.kind != CborKind::array && value.kind != CborKind::map);
        require (param.module.isNotEmpty() && param.module.length() <= 64);
        require (param.param.isNotEmpty() && param.param.length() <= 64);
    }

    for (const auto& carry : recipe.carries)
    {
        const auto* family = findModulatorFamily (carry.family);
        require (family != nullptr && carry.index >= 0 && carry.index < family->count);
        require (carry.cbor.getSize() <= 16384);
    }

    for (const auto& hostParam : recipe.hostParams)
    {
        require (hostParam.value >= 0.0f && hostParam.value <= 1.0f);
        require (hostParam.id.isNotEmpty() || hostParam.name.isNotEmpty());
    }

    const auto lines = describeRecipe (recipe);
    require ((size_t) lines.size()
             == recipe.carries.size() + recipe.rows.size() + recipe.params.size() + recipe.hostParams.size());
}

bool sameEntries (const Recipe& a, const Recipe& b)
{
    if (a.rows != b.rows || a.params.size() != b.params.size() || a.carries.size() != b.carries.size()
        || a.hostParams.size() != b.hostParams.size())
        return false;

    for (size_t i = 0; i < a.params.size(); ++i)
        if (a.params[i].module != b.params[i].module || a.params[i].param != b.params[i].param
            || a.params[i].cbor != b.params[i].cbor)
            return false;

    for (size_t i = 0; i < a.carries.size(); ++i)
        if (a.carries[i].family != b.carries[i].family || a.carries[i].index != b.carries[i].index
            || a.carries[i].cbor != b.carries[i].cbor)
            return false;

    for (size_t i = 0; i < a.hostParams.size(); ++i)
        if (a.hostParams[i].id != b.hostParams[i].id || a.hostParams[i].name != b.hostParams[i].name
            || a.hostParams[i].value != b.hostParams[i].value || a.hostParams[i].valueText != b.hostParams[i].valueText
            || a.hostParams[i].followBendRange != b.hostParams[i].followBendRange)
            return false;

    return true;
}
} // namespace recipejsonfuzzer

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    using namespace recipejsonfuzzer;

    // The library reads files of at most 1 MiB.
    if (size > 1048576)
        return 0;

    Recipe recipe;

    if (! readsFromText (velmora::model::stringFromUtf8Strictly (reinterpret_cast<const char*> (data), size), recipe))
        return 0;

    requireLimits (recipe);

    // Saved as the file's text and read back: the entries come back unchanged. The name may lose white space that
    // its cut left at its end, so from the second reading on the text is a fixed point.
    Recipe again;
    require (readsFromText (juce::JSON::toString (writeRecipeJson (recipe)), again));
    require (sameEntries (recipe, again));
    require (again.synth == recipe.synth && again.description == recipe.description && again.author == recipe.author);

    const auto text = juce::JSON::toString (writeRecipeJson (again));
    Recipe third;
    require (readsFromText (text, third));
    require (juce::JSON::toString (writeRecipeJson (third)) == text);
    return 0;
}
