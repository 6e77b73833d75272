/*
 * Turns a decoded recipe into short English lines for display, changing nothing in the recipe.
 * Rows, carried modulators and settings hold CBOR blocks, which the line builders decode afresh on
 * each call and read by key, with fallback text where a value is missing or of another kind. Host
 * parameters need no decoding. A source number is matched against the recipe's own carries first
 * and then named by its number, so row lines and carry lines use the same names. Numbers held as
 * floating point all go through one formatter.
 */
#include "engine/recipes/RecipeDescriptions.h"

#include "engine/recipes/ModMatrix.h"
#include "model/platform/SafeText.h"

#include <cmath>
#include <cstdio>
#include <iterator>

namespace velmora::engine::recipes
{
namespace
{
// Caps only the "plainParams" entries of a line; "its own shape" can still follow as a ninth
// detail.
constexpr int describedMaxCarryDetails = 8;

// Indexed by the zero-based destModuleID, so the order matters: 0 is Osc A and 4 is Sub.
const char* const describedOscillatorNames[] = { "Osc A", "Osc B", "Osc C", "Noise", "Sub" };

juce::String describedRightArrow() { return juce::String (juce::CharPointer_UTF8 (" \xe2\x86\x92 ")); }
juce::String describedTimesSign() { return juce::String (juce::CharPointer_UTF8 (" \xc3\x97 ")); }

/** A string item's bytes as text (bytes that are not well-formed UTF-8 become U+FFFD). */
juce::String describedText (const CborValue& value)
{
    return model::stringFromUtf8Strictly (static_cast<const char*> (value.bytes.getData()), value.bytes.getSize());
}

/** A parameter key as shown: without a leading "kParam". */
juce::String describedWithoutParamPrefix (const juce::String& key)
{
    return key.startsWith ("kParam") ? key.substring (6) : key;
}

/** unsignedInt: its number; negativeInt: -1 - n; every other kind its real field. */
double describedNumberValue (const CborValue& value)
{
    if (value.kind == CborKind::unsignedInt)
        return (double) value.number;

    // Converting before subtracting keeps the sum out of unsigned arithmetic: a stored 4 gives
    // -5.0.
    if (value.kind == CborKind::negativeInt)
        return -1.0 - (double) value.number;

    return value.real;
}

bool describedIsFloatKind (CborKind kind)
{
    return kind == CborKind::halfFloat || kind == CborKind::singleFloat || kind == CborKind::doubleFloat;
}

juce::String describedCarryDetail (const CborValue& key, const CborValue& value)
{
    // Kinds not handled below, such as booleans, negative integers and maps, stay "?".
    juce::String shown = "?";

    if (value.kind == CborKind::textString)
        shown = describedText (value);
    else if (value.kind == CborKind::unsignedInt)
        shown = juce::String (value.number);
    else if (describedIsFloatKind (value.kind))
        shown = formatRecipeNumber (value.real);

    return describedWithoutParamPrefix (describedText (key)) + " " + shown;
}

juce::String describedCarryLine (const Recipe& recipe, int k)
{
    juce::StringArray details;
    CborValue map;

    // A block that doesn't decode to a map still gets its line, only without details.
    if (decodeCborBlock (recipe.carries[(size_t) k].cbor, map) && map.kind == CborKind::map)
    {
        // Children alternate key and value, hence the step of two; testing i + 1 keeps a last key
        // without a value from being read past the end.
        if (const auto* plainParams = cborMapFind (map, "plainParams"); plainParams != nullptr)
            for (size_t i = 0; i + 1 < plainParams->children.size() && details.size() < describedMaxCarryDetails;
                 i += 2)
                details.add (describedCarryDetail (plainParams->children[i], plainParams->children[i + 1]));

        if (const auto* curve = cborMapFind (map, "curveData");
            curve != nullptr && curve->kind == CborKind::map && ! curve->children.empty())
            details.add ("its own shape");
    }

    auto line = "Brings its own " + carryDisplayName (recipe, k);

    if (! details.isEmpty())
        line << ": " << details.joinIntoString (", ");

    return line;
}

/** The row's "source" value when it has exactly two children, else null. */
const CborValue* describedSourcePair (const CborValue& row)
{
    const auto* source = cborMapFind (row, "source");
    // The exact count lets the caller index children 0 and 1 without further checks.
    return source != nullptr && source->children.size() == 2 ? source : nullptr;
}

juce::String describedRowLine (const Recipe& recipe, const juce::MemoryBlock& block)
{
    CborValue row;

    if (! decodeCborBlock (block, row))
        return "(a damaged row)";

    const auto* pair = describedSourcePair (row);
    // Stays -1 when the pair is missing or its first item isn't an unsigned integer; the line then
    // starts with "Source -1" if no carry matches that number.
    int source = -1;

    if (pair != nullptr && pair->children[0].kind == CborKind::unsignedInt)
        source = (int) (std::uint32_t) pair->children[0].number;

    auto line = recipeSourceName (recipe, source);

    // A second source of 0 means none: the pair [34, 0] gives only "Expr X (Pan)", while [34, 6]
    // adds a times sign and the name of source 6.
    if (pair != nullptr && pair->children[1].kind == CborKind::unsignedInt && pair->children[1].number >= 1)
        line << describedTimesSign() << recipeSourceName (recipe, (int) (std::uint32_t) pair->children[1].number);

    line << describedRightArrow() << describeDestination (row);

    if (const auto amount = describeAmount (row); amount.isNotEmpty())
        line << ", " << amount;

    return line;
}

juce::String describedParamLine (const RecipeParam& param)
{
    CborValue value;
    size_t position = 0;
    // Kept for a value that doesn't decode and for kinds without a short form, such as text or
    // negative integers.
    juce::String shown = "(set)";
    const auto* data = static_cast<const std::uint8_t*> (param.cbor.getData());

    if (decodeCbor (data, param.cbor.getSize(), position, value, 0))
    {
        if (describedIsFloatKind (value.kind))
            shown = formatRecipeNumber (value.real);
        else if (value.kind == CborKind::unsignedInt)
            shown = juce::String (value.number);
        else if (value.kind == CborKind::trueValue)
            shown = "on";
        else if (value.kind == CborKind::falseValue)
            shown = "off";
    }

    return "Set " + param.module + " " + describedWithoutParamPrefix (param.param) + " = " + shown;
}

juce::String describedHostParamLine (const RecipeHostParam& hostParam)
{
    juce::String shown;

    // Tested before valueText because a recipe may carry both: the Vital recipe stores "48
    // semitones" for its bend range, yet the line must name Velmora's.
    if (hostParam.followBendRange)
        shown = "Velmora's bend range";
    else if (hostParam.valueText.isNotEmpty())
        shown = hostParam.valueText;
    else
        shown = formatRecipeNumber (hostParam.value);

    return "Set " + hostParam.name + " = " + shown;
}
} // namespace

// Every entry gives exactly one line, even a damaged row, so the line count equals the sizes of
// the four lists added together.
juce::StringArray describeRecipe (const Recipe& recipe)
{
    juce::StringArray lines;

    for (int k = 0; k < (int) recipe.carries.size(); ++k)
        lines.add (describedCarryLine (recipe, k));

    for (const auto& row : recipe.rows)
        lines.add (describedRowLine (recipe, row));

    for (const auto& param : recipe.params)
        lines.add (describedParamLine (param));

    for (const auto& hostParam : recipe.hostParams)
        lines.add (describedHostParamLine (hostParam));

    return lines;
}

juce::String formatRecipeNumber (double x)
{
    const auto whole = std::round (x);

    // 99.97 becomes "100" and 0.48387 becomes "0.5". A small negative such as -0.03 becomes "0",
    // since the integer cast drops the sign of zero. NaN and infinity fail this test and go to the
    // last return.
    if (std::abs (x - whole) < 0.05)
    {
        // Whole numbers beyond the 64-bit range are written by the double formatter, without a point.
        if (std::abs (whole) < 9.0e18)
            return juce::String ((juce::int64) whole);

        // The largest double has 309 digits before the point, so the buffer also has room for a
        // sign and the terminator.
        char digits[400];
        std::snprintf (digits, sizeof (digits), "%.0f", whole);
        return digits;
    }

    return juce::String (x, 1);
}

juce::String sourceName (int n)
{
    // Sources 6 to 15 are LFO 1 to LFO 10.
    if (n >= 6 && n <= 15)
        return "LFO " + juce::String (n - 5);

    if (n == 34)
        return "Expr X (Pan)";

    if (n == 36)
        return "Expr Z (Pressure)";

    return "Source " + juce::String (n);
}

juce::String carryDisplayName (const Recipe& recipe, int k)
{
    if (k < 0 || k >= (int) recipe.carries.size())
        return {};

    const auto& family = recipe.carries[(size_t) k].family;
    int sameFamily = 0;
    int rank = 0;

    // The rank counts list positions, not the carries' stored indexes: for the families LFO, Env,
    // LFO, k = 2 gives "LFO 2" and k = 1 gives plain "Env".
    for (int i = 0; i < (int) recipe.carries.size(); ++i)
    {
        if (recipe.carries[(size_t) i].family == family)
        {
            ++sameFamily;

            if (i <= k)
                ++rank;
        }
    }

    return sameFamily >= 2 ? family + " " + juce::String (rank) : family;
}

juce::String recipeSourceName (const Recipe& recipe, int n)
{
    for (int k = 0; k < (int) recipe.carries.size(); ++k)
    {
        const auto& carry = recipe.carries[(size_t) k];

        // The sum is made in 64 bits so that a large index from a recipe can't overflow an int. It
        // uses the index stored in the recipe, the one its rows refer to, not the one chosen when
        // the recipe is applied. The first matching carry wins.
        if (const auto* family = findModulatorFamily (carry.family);
            family != nullptr && (juce::int64) carry.index + family->sourceBase == n)
            return "Its " + carryDisplayName (recipe, k);
    }

    return sourceName (n);
}

juce::String describeDestination (const CborValue& row)
{
    const auto* typeValue = cborMapFind (row, "destModuleTypeString");
    const auto* idValue = cborMapFind (row, "destModuleID");
    const auto* paramValue = cborMapFind (row, "destModuleParamName");

    const auto type = typeValue != nullptr ? describedText (*typeValue) : juce::String ("?");
    // The id is cut to its low 32 bits and so is never negative, which makes the upper bound below
    // enough for the table lookup. A missing id or one of another kind counts as 0.
    const juce::int64 id = idValue != nullptr && idValue->kind == CborKind::unsignedInt
                               ? (juce::int64) (std::uint32_t) idValue->number
                               : 0;
    const auto param =
        paramValue != nullptr ? describedWithoutParamPrefix (describedText (*paramValue)) : juce::String ("?");

    if (type == "Oscillator")
    {
        // Ids past the table are numbered from one: id 5 gives "Osc 6".
        const auto name = id < (juce::int64) std::size (describedOscillatorNames)
                              ? juce::String (describedOscillatorNames[id])
                              : "Osc " + juce::String (id + 1);
        return name + " " + param;
    }

    return type + " " + juce::String (id + 1) + " " + param;
}

juce::String describeAmount (const CborValue& row)
{
    const auto* plainParams = cborMapFind (row, "plainParams");

    if (plainParams == nullptr || plainParams->kind != CborKind::map)
        return {};

    // An amount of 0 still shows as "0"; only a missing key gives empty text, which makes the row
    // line drop its comma.
    const auto* amount = cborMapFind (*plainParams, "kParamAmount");
    return amount != nullptr ? formatRecipeNumber (describedNumberValue (*amount)) : juce::String();
}
} // namespace velmora::engine::recipes
