#pragma once

#include "engine/EngineNamespace.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace velmora::engine::recipes
{
/** The kinds of data item a CborValue holds. The numbers are part of the interface. */
enum class CborKind : std::uint32_t
{
    unsignedInt = 0,
    negativeInt = 1,
    byteString = 2,
    textString = 3,
    array = 4,
    map = 5,
    tag = 6,
    falseValue = 7,
    trueValue = 8,
    null = 9,
    halfFloat = 10,
    singleFloat = 11,
    doubleFloat = 12
};

/** One CBOR data item of the subset recipes read and write: no indefinite lengths, no simple values other than
    false, true and null. A value owns its children; copying it copies the whole tree.
*/
struct CborValue
{
    CborKind kind = CborKind::null;
    /** unsignedInt: the value. negativeInt: the argument n (the value is -1 - n). tag: the tag number. */
    std::uint64_t number = 0;
    /** The value of the three float kinds, widened to double. */
    double real = 0.0;
    /** The content of a byte or text string (text is not checked for valid UTF-8). */
    juce::MemoryBlock bytes;
    /** array: its items. map: keys and values alternating. tag: the one tagged item. */
    std::vector<CborValue> children;
};

/** Reads one item from data[position, size) into value and advances position past it. Callers start with depth 0
    and a new value; a failed read leaves the value partly filled.
*/
bool decodeCbor (const std::uint8_t* data, size_t size, size_t& position, CborValue& value, int depth);

/** Reads the argument of a head whose first byte is already consumed. */
bool readCborArgument (const std::uint8_t* data, size_t size, size_t& position, std::uint8_t additionalInfo,
                       std::uint64_t& argument);

/** Writes the value's encoding, every head in its shortest form. */
void encodeCbor (const CborValue& value, juce::OutputStream& stream);

/** Writes one head in its shortest form. */
void writeCborHead (juce::OutputStream& stream, std::uint8_t majorType, std::uint64_t argument);

/** The value's encoding as a block of exactly its size. */
juce::MemoryBlock encodeCborToBlock (const CborValue& value);

/** decodeCbor from position 0 at depth 0; true only when it succeeds and consumed every byte of the block. */
bool decodeCborBlock (const juce::MemoryBlock& block, CborValue& value);

/** The value of the first pair of a map whose key is a text string with exactly the key's UTF-8 bytes, or null. */
const CborValue* cborMapFind (const CborValue& value, const juce::String& key);
CborValue* cborMapFind (CborValue& value, const juce::String& key);

/** True when the two values encode to the same bytes. */
bool cborEqual (const CborValue& a, const CborValue& b);
} // namespace velmora::engine::recipes
