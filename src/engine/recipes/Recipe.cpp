/*
 * Turns a recipe into the JSON object of its file and back. Writing takes the recipe as it is and
 * adds a readable "text" line to each entry, which reading ignores. Reading checks the format
 * number first, then the naming texts, then the four lists one after another, and stops at the
 * first refusal with its message. The binary parts travel as memory-block text; reading decodes
 * each one to CBOR only to check it, and the recipe keeps the encoded bytes.
 */
#include "engine/recipes/Recipe.h"

#include "engine/recipes/MemoryBlockText.h"
#include "engine/recipes/ModMatrix.h"
#include "engine/recipes/RecipeDescriptions.h"

#include <cmath>
#include <limits>

namespace velmora::engine::recipes
{
namespace
{
// The text limits here cut what is too long when a recipe is read; they don't refuse it.
constexpr int fileMaxRecipeSynthChars = 60;
constexpr int fileMaxRecipeNameChars = 80;
constexpr int fileMaxRecipeDescriptionChars = 400;
constexpr int fileMaxRecipeAuthorChars = 80;
// The messages for lists that are too long spell these four counts out as text, so a changed limit
// needs its message changed too.
constexpr int fileMaxRecipeRows = 64;
constexpr int fileMaxRecipeParams = 256;
constexpr int fileMaxRecipeCarries = 16;
constexpr int fileMaxRecipeHostParams = 512;
// The byte limits apply to the decoded block, not to its longer text: the count declared at the
// start of the text is compared with them before the block is allocated.
constexpr int fileMaxRowBytes = 4096;
constexpr int fileMaxParamBytes = 64;
constexpr int fileMaxCarryBytes = 16384;
// A module or parameter key over this length is refused rather than cut, since a shortened key
// would name something else.
constexpr int fileMaxParamKeyChars = 64;
constexpr int fileMaxHostParamIdChars = 128;
constexpr int fileMaxHostParamNameChars = 128;
constexpr int fileMaxHostParamValueTextChars = 64;

const char* const fileNotARecipeMessage = "not a recipe this Velmora reads";
const char* const fileSettingRefusedMessage = "a setting isn't one a recipe can set";

/** A value converted to an integer as the framework's var converts it, except that a number outside the range of
    int gives INT_MIN rather than an undefined or wrapped result (so 4294967297 never reads as 1).
*/
int fileRecipeIntValue (const juce::var& value, int missing)
{
    // Only an absent or null value gives the fallback; text and booleans go through the
    // framework's own conversion at the end.
    if (value.isVoid())
        return missing;

    if (value.isDouble())
    {
        const auto d = (double) value;
        // The cast drops the fraction, so the bounds lie one beyond the range of int: 2147483647.5
        // still gives 2147483647. A NaN fails both comparisons and gives INT_MIN.
        return d > -2147483649.0 && d < 2147483648.0 ? (int) d : std::numeric_limits<int>::min();
    }

    if (value.isInt64())
    {
        const auto n = (juce::int64) value;
        return n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max()
                   ? (int) n
                   : std::numeric_limits<int>::min();
    }

    return (int) value;
}

// An entry without a description line gets an empty text, so writing goes on regardless.
juce::String fileRecipeTextLine (const juce::StringArray& lines, int position)
{
    return position < lines.size() ? lines[position] : juce::String();
}

/** A "cbor" string back as its block, when it is in the memory-block text form and declares at most maxBytes. */
bool fileBlockFromRecipeText (const juce::String& text, int maxBytes, juce::MemoryBlock& block)
{
    return memoryBlockFromText (text.toRawUTF8(), text.getNumBytesAsUTF8(), block, maxBytes);
}

/** The block decoded as one whole CBOR item. */
bool fileDecodeRecipeBlock (const juce::var& element, int maxBytes, juce::MemoryBlock& block, CborValue& value)
{
    // An element without "cbor", or one that isn't an object, gives an empty string here; that has
    // no "." and is refused.
    return fileBlockFromRecipeText (element.getProperty ("cbor", {}).toString(), maxBytes, block)
           && decodeCborBlock (block, value);
}

bool fileReadRecipeRows (const juce::var& list, Recipe& recipe, juce::String& message)
{
    const auto* rows = list.getArray();

    // A list that is missing, or isn't an array, counts as empty and is no error. The other three
    // readers do the same, and readRecipeJson refuses a recipe in which nothing was found at all.
    if (rows == nullptr)
        return true;

    // The count is checked before the first element is decoded, which bounds the work an oversized
    // file can cause.
    if (rows->size() > fileMaxRecipeRows)
    {
        message = "too many rows (64 at most)";
        return false;
    }

    for (const auto& element : *rows)
    {
        juce::MemoryBlock block;
        CborValue row;

        if (! fileDecodeRecipeBlock (element, fileMaxRowBytes, block, row) || ! isModMatrixRow (row))
        {
            message = "a row isn't a mod-matrix row";
            return false;
        }

        // The row's bytes are kept as they came; the decoded value served only the check.
        recipe.rows.push_back (std::move (block));
    }

    return true;
}

bool fileReadRecipeParams (const juce::var& list, Recipe& recipe, juce::String& message)
{
    const auto* params = list.getArray();

    if (params == nullptr)
        return true;

    if (params->size() > fileMaxRecipeParams)
    {
        message = "too many settings (256 at most)";
        return false;
    }

    for (const auto& element : *params)
    {
        RecipeParam param;
        param.module = element.getProperty ("module", {}).toString();
        param.param = element.getProperty ("param", {}).toString();
        CborValue value;

        const bool namesFit = param.module.isNotEmpty() && param.param.isNotEmpty()
                              && param.module.length() <= fileMaxParamKeyChars
                              && param.param.length() <= fileMaxParamKeyChars;

        // The names are tested first, so a setting with a bad name is never decoded. On success
        // the block is already in param.cbor, and value is needed only for its kind.
        if (! namesFit || ! fileDecodeRecipeBlock (element, fileMaxParamBytes, param.cbor, value)
            || value.kind == CborKind::array || value.kind == CborKind::map)
        {
            message = fileSettingRefusedMessage;
            return false;
        }

        recipe.params.push_back (std::move (param));
    }

    return true;
}

bool fileReadRecipeCarries (const juce::var& list, Recipe& recipe, juce::String& message)
{
    const auto* carries = list.getArray();

    if (carries == nullptr)
        return true;

    if (carries->size() > fileMaxRecipeCarries)
    {
        message = "too many modulators (16 at most)";
        return false;
    }

    for (const auto& element : *carries)
    {
        RecipeCarry carry;
        carry.family = element.getProperty ("family", {}).toString();
        // A missing index becomes -1 and one beyond the range of int becomes INT_MIN, so both fail
        // the range check below.
        carry.index = fileRecipeIntValue (element.getProperty ("index", {}), -1);
        const auto* family = findModulatorFamily (carry.family);
        CborValue value;

        // The order matters: family is null for an unknown name and must be tested before its
        // count is read, and value is filled only once the block has decoded. For "LFO" the index
        // must be 0 to 9.
        const bool fits = family != nullptr && carry.index >= 0 && carry.index < family->count
                          && fileDecodeRecipeBlock (element, fileMaxCarryBytes, carry.cbor, value)
                          && value.kind == CborKind::map && value.children.size() >= 2
                          && cborMapFind (value, "plainParams") != nullptr;

        if (! fits)
        {
            message = "a modulator in it isn't one a recipe can bring";
            return false;
        }

        recipe.carries.push_back (std::move (carry));
    }

    return true;
}

bool fileReadRecipeHostParams (const juce::var& list, Recipe& recipe, juce::String& message)
{
    const auto* hostParams = list.getArray();

    if (hostParams == nullptr)
        return true;

    if (hostParams->size() > fileMaxRecipeHostParams)
    {
        message = "too many settings (512 at most)";
        return false;
    }

    for (const auto& element : *hostParams)
    {
        RecipeHostParam hostParam;
        // The id and name are cut to their limits, unlike the keys of a setting.
        hostParam.id = element.getProperty ("id", {}).toString().substring (0, fileMaxHostParamIdChars);
        hostParam.name = element.getProperty ("name", {}).toString().substring (0, fileMaxHostParamNameChars);
        // The range is checked on the double, before rounding to float can hide an excess:
        // 1.00000001 would become 1.0f, but is refused. A missing value gives -1 and is refused
        // too.
        const auto value = (double) element.getProperty ("value", -1.0);
        hostParam.value = (float) value;
        hostParam.valueText =
            element.getProperty ("valueText", {}).toString().substring (0, fileMaxHostParamValueTextChars);
        hostParam.followBendRange = (bool) element.getProperty ("followBendRange", false);

        // Written so that a NaN fails too.
        const bool inRange = value >= 0.0 && value <= 1.0;

        // Either an id or a name is enough; only an entry with neither is refused.
        if ((hostParam.id.isEmpty() && hostParam.name.isEmpty()) || ! inRange)
        {
            message = fileSettingRefusedMessage;
            return false;
        }

        recipe.hostParams.push_back (std::move (hostParam));
    }

    return true;
}
} // namespace

juce::var writeRecipeJson (const Recipe& recipe)
{
    // The var takes shared ownership of the object at once, so top stays valid for as long as json
    // lives.
    auto* top = new juce::DynamicObject();
    juce::var json (top);

    top->setProperty ("format", 1);
    top->setProperty ("kind", "velmora-recipe");
    top->setProperty ("synth", recipe.synth);
    top->setProperty ("name", recipe.name);

    if (recipe.description.isNotEmpty())
        top->setProperty ("description", recipe.description);

    if (recipe.author.isNotEmpty())
        top->setProperty ("author", recipe.author);

    // Each entry's "text" is its line of the description, which lists carries, rows, settings and host settings.
    const auto lines = describeRecipe (recipe);
    const auto carryCount = (int) recipe.carries.size();
    const auto rowCount = (int) recipe.rows.size();
    const auto paramCount = (int) recipe.params.size();

    juce::Array<juce::var> rows;

    for (int i = 0; i < rowCount; ++i)
    {
        auto* row = new juce::DynamicObject();
        row->setProperty ("text", fileRecipeTextLine (lines, carryCount + i));
        // This is the text form that memoryBlockFromText decodes when the file is read back.
        row->setProperty ("cbor", recipe.rows[(size_t) i].toBase64Encoding());
        rows.add (juce::var (row));
    }

    juce::Array<juce::var> params;

    for (int i = 0; i < paramCount; ++i)
    {
        const auto& source = recipe.params[(size_t) i];
        auto* param = new juce::DynamicObject();
        param->setProperty ("text", fileRecipeTextLine (lines, carryCount + rowCount + i));
        param->setProperty ("module", source.module);
        param->setProperty ("param", source.param);
        param->setProperty ("cbor", source.cbor.toBase64Encoding());
        params.add (juce::var (param));
    }

    juce::Array<juce::var> carries;

    for (int i = 0; i < carryCount; ++i)
    {
        const auto& source = recipe.carries[(size_t) i];
        auto* carry = new juce::DynamicObject();
        carry->setProperty ("text", fileRecipeTextLine (lines, i));
        carry->setProperty ("family", source.family);
        carry->setProperty ("index", source.index);
        carry->setProperty ("cbor", source.cbor.toBase64Encoding());
        carries.add (juce::var (carry));
    }

    // These three lists are written even when empty, while "hostParams" appears only when there
    // are some.
    top->setProperty ("carries", carries);
    top->setProperty ("rows", rows);
    top->setProperty ("params", params);

    if (! recipe.hostParams.empty())
    {
        juce::Array<juce::var> hostParams;
        const auto first = carryCount + rowCount + paramCount;

        for (size_t i = 0; i < recipe.hostParams.size(); ++i)
        {
            const auto& source = recipe.hostParams[i];
            auto* hostParam = new juce::DynamicObject();
            hostParam->setProperty ("text", fileRecipeTextLine (lines, first + (int) i));
            hostParam->setProperty ("id", source.id);
            hostParam->setProperty ("name", source.name);
            // Widening a float to double is exact.
            hostParam->setProperty ("value", (double) source.value);

            // Left out when empty, as followBendRange is when false; reading falls back to the
            // same values.
            if (source.valueText.isNotEmpty())
                hostParam->setProperty ("valueText", source.valueText);

            if (source.followBendRange)
                hostParam->setProperty ("followBendRange", true);

            hostParams.add (juce::var (hostParam));
        }

        top->setProperty ("hostParams", hostParams);
    }

    return json;
}

bool readRecipeJson (const juce::var& json, Recipe& recipe, juce::String& message)
{
    // Clears what an earlier read left behind. It also resets builtIn, file and folder, so a
    // caller has to set those after this call.
    recipe = Recipe();

    if (fileRecipeIntValue (json.getProperty ("format", {}), 0) != 1)
    {
        message = fileNotARecipeMessage;
        return false;
    }

    recipe.synth = json.getProperty ("synth", {}).toString().substring (0, fileMaxRecipeSynthChars);
    // Trimmed before it is cut, so leading spaces don't use up the 80 characters, and a name of
    // spaces alone is empty and refused.
    recipe.name = json.getProperty ("name", {}).toString().trim().substring (0, fileMaxRecipeNameChars);
    recipe.description = json.getProperty ("description", {}).toString().substring (0, fileMaxRecipeDescriptionChars);
    recipe.author = json.getProperty ("author", {}).toString().substring (0, fileMaxRecipeAuthorChars);

    if (recipe.synth.isEmpty() || recipe.name.isEmpty())
    {
        message = "a recipe needs a synth and a name";
        return false;
    }

    // The first list that fails ends the reading with its own message; lists before it have
    // already been added to the recipe.
    if (! fileReadRecipeRows (json.getProperty ("rows", {}), recipe, message)
        || ! fileReadRecipeParams (json.getProperty ("params", {}), recipe, message)
        || ! fileReadRecipeCarries (json.getProperty ("carries", {}), recipe, message)
        || ! fileReadRecipeHostParams (json.getProperty ("hostParams", {}), recipe, message))
        return false;

    if (recipe.rows.empty() && recipe.params.empty() && recipe.carries.empty() && recipe.hostParams.empty())
    {
        message = "the recipe is empty";
        return false;
    }

    return true;
}
} // namespace velmora::engine::recipes
