#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <limits>

namespace velmora::engine::recipes
{
/** The framework's memory-block text form (juce::MemoryBlock::toBase64Encoding), worked on bytes: the byte count
    in decimal, a ".", then the bytes as 6-bit groups, least significant bits first, each one character of the
    alphabet ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+". The text is ASCII.
*/
size_t memoryBlockTextLength (size_t numBytes) noexcept;

/** Writes the text form of the bytes to destination, exactly memoryBlockTextLength (numBytes) characters and no
    terminating zero; the same characters juce::MemoryBlock::toBase64Encoding gives.
*/
void writeMemoryBlockText (const void* data, size_t numBytes, char* destination) noexcept;

/** The text form as a string (the same as juce::MemoryBlock::toBase64Encoding). */
juce::String memoryBlockToText (const juce::MemoryBlock& block);

/** Decodes the text form from well-formed UTF-8 bytes, as a string holds them (the text ends at numBytes or at a
    zero byte), into block, which gets exactly the declared count of bytes. Gives the framework's bytes for every
    text it is given; besides a text without a ".", it refuses a count that is not 1 to 10 digits, that is more than
    an int holds, more than maxBytes, or more bytes than the characters after the dot can carry, before anything is
    allocated. The block is untouched when the text is refused.
*/
bool memoryBlockFromText (const char* text, size_t numBytes, juce::MemoryBlock& block,
                          std::int64_t maxBytes = std::numeric_limits<int>::max());
} // namespace velmora::engine::recipes
