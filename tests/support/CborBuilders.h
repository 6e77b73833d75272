#pragma once

// CBOR items built by hand for the recipe tests: scalars, text and byte strings, arrays and maps.

#include "engine/recipes/Cbor.h"

#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>

namespace testsupport
{
namespace cboritems
{
using velmora::engine::recipes::CborKind;
using velmora::engine::recipes::CborValue;

/** A text string holding exactly these bytes. */
inline CborValue text (const char* content)
{
    CborValue v;
    v.kind = CborKind::textString;
    v.bytes.append (content, std::strlen (content));
    return v;
}

inline CborValue text (const juce::String& s)
{
    CborValue v;
    v.kind = CborKind::textString;
    v.bytes.append (s.toRawUTF8(), s.getNumBytesAsUTF8());
    return v;
}

/** A byte string holding exactly these bytes. */
inline CborValue bytes (const char* content)
{
    auto v = text (content);
    v.kind = CborKind::byteString;
    return v;
}

/** A byte string of count zero bytes. */
inline CborValue zeroBytes (size_t count)
{
    CborValue v;
    v.kind = CborKind::byteString;
    v.bytes.setSize (count, true);
    return v;
}

inline CborValue integer (std::uint64_t n)
{
    CborValue v;
    v.kind = CborKind::unsignedInt;
    v.number = n;
    return v;
}

/** A negative integer by its argument: the value is -1 - argument. */
inline CborValue negative (std::uint64_t argument)
{
    CborValue v;
    v.kind = CborKind::negativeInt;
    v.number = argument;
    return v;
}

/** An unsigned or a negative integer, whichever holds n. */
inline CborValue signedInteger (std::int64_t n)
{
    return n < 0 ? negative ((std::uint64_t) (-1 - n)) : integer ((std::uint64_t) n);
}

/** A float of the given width holding this value as given (not rounded to the width). */
inline CborValue floating (CborKind kind, double x)
{
    CborValue v;
    v.kind = kind;
    v.real = x;
    return v;
}

/** A single float, its value rounded to a float's precision. */
inline CborValue single (double x) { return floating (CborKind::singleFloat, (double) (float) x); }

inline CborValue real (double x) { return floating (CborKind::doubleFloat, x); }

/** An item with nothing but its kind: a simple value such as null, true or false. */
inline CborValue simple (CborKind kind)
{
    CborValue v;
    v.kind = kind;
    return v;
}

inline CborValue boolean (bool b) { return simple (b ? CborKind::trueValue : CborKind::falseValue); }

inline CborValue array (std::vector<CborValue> items)
{
    CborValue v;
    v.kind = CborKind::array;
    v.children = std::move (items);
    return v;
}

/** A map from its children as given: keys and values in turn (an odd count makes a broken map). */
inline CborValue mapOf (std::vector<CborValue> children)
{
    CborValue v;
    v.kind = CborKind::map;
    v.children = std::move (children);
    return v;
}

/** A map of text keys, in the given order. */
inline CborValue map (std::initializer_list<std::pair<juce::String, CborValue>> pairs)
{
    CborValue v;
    v.kind = CborKind::map;

    for (const auto& [key, value] : pairs)
    {
        v.children.push_back (text (key));
        v.children.push_back (value);
    }

    return v;
}
} // namespace cboritems
} // namespace testsupport
