#include "engine/recipes/MemoryBlockText.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>

namespace velmora::engine::recipes
{
namespace
{
constexpr char blockTextAlphabet[] = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+";

/** What each byte of a text adds: its 6-bit group, or -1 for a byte that is skipped. Every character from '+' to
    'z' takes a group's place, the ones outside the alphabet as a group of zeros; every other byte (the bytes of a
    character beyond ASCII among them) is skipped.
*/
constexpr std::array<std::int8_t, 256> blockTextGroups()
{
    std::array<std::int8_t, 256> groups {};

    for (auto& group : groups)
        group = -1;

    for (int c = '+'; c <= 'z'; ++c)
        groups[(size_t) c] = 0;

    for (int i = 0; i < 64; ++i)
        groups[(size_t) (unsigned char) blockTextAlphabet[i]] = (std::int8_t) i;

    return groups;
}

constexpr auto blockTextGroupOf = blockTextGroups();

size_t blockTextCountDigits (unsigned int count) noexcept
{
    size_t digits = 1;

    while (count >= 10)
    {
        count /= 10;
        ++digits;
    }

    return digits;
}

size_t blockTextCharacters (size_t numBytes) noexcept { return ((numBytes << 3) + 5) / 6; }
} // namespace

size_t memoryBlockTextLength (size_t numBytes) noexcept
{
    // The framework writes the count as an unsigned int.
    return blockTextCountDigits ((unsigned int) numBytes) + 1 + blockTextCharacters (numBytes);
}

void writeMemoryBlockText (const void* data, size_t numBytes, char* destination) noexcept
{
    auto count = (unsigned int) numBytes;
    const auto digits = blockTextCountDigits (count);

    for (size_t i = digits; i > 0; --i)
    {
        destination[i - 1] = (char) ('0' + count % 10);
        count /= 10;
    }

    auto* out = destination + digits;
    *out++ = '.';

    const auto* bytes = static_cast<const std::uint8_t*> (data);
    const auto wholeGroups = numBytes / 3;

    for (size_t g = 0; g < wholeGroups; ++g, bytes += 3, out += 4)
    {
        const auto bits = (std::uint32_t) bytes[0] | ((std::uint32_t) bytes[1] << 8) | ((std::uint32_t) bytes[2] << 16);
        out[0] = blockTextAlphabet[bits & 63];
        out[1] = blockTextAlphabet[(bits >> 6) & 63];
        out[2] = blockTextAlphabet[(bits >> 12) & 63];
        out[3] = blockTextAlphabet[bits >> 18];
    }

    // One or two bytes left: the bits past the end of the block are zeros.
    const auto left = numBytes - wholeGroups * 3;

    if (left > 0)
    {
        auto bits = (std::uint32_t) bytes[0];

        if (left == 2)
            bits |= (std::uint32_t) bytes[1] << 8;

        const auto characters = blockTextCharacters (left);

        for (size_t i = 0; i < characters; ++i)
            *out++ = blockTextAlphabet[(bits >> (6 * i)) & 63];
    }
}

juce::String memoryBlockToText (const juce::MemoryBlock& block)
{
    const auto length = memoryBlockTextLength (block.getSize());
    juce::HeapBlock<char> text (length);
    writeMemoryBlockText (block.getData(), block.getSize(), text.get());
    return juce::String (juce::CharPointer_UTF8 (text.get()), length);
}

bool memoryBlockFromText (const char* text, size_t numBytes, juce::MemoryBlock& block, std::int64_t maxBytes)
{
    if (text == nullptr)
        return false;

    if (const auto* zero = static_cast<const char*> (std::memchr (text, 0, numBytes)))
        numBytes = (size_t) (zero - text);

    const auto* dot = static_cast<const char*> (std::memchr (text, '.', numBytes));

    if (dot == nullptr)
        return false;

    // The framework sizes its block from the count before it looks at the characters, so the count is checked
    // first: only digits, no more than an int holds (the framework reads the count as one), and no more bytes than
    // the characters after the dot can carry (what the framework writes always passes). A hostile count allocates
    // nothing.
    const auto digits = (size_t) (dot - text);

    if (digits == 0 || digits > 10)
        return false;

    std::int64_t declared = 0;

    for (size_t i = 0; i < digits; ++i)
    {
        if (text[i] < '0' || text[i] > '9')
            return false;

        declared = declared * 10 + (text[i] - '0');
    }

    const auto* groups = reinterpret_cast<const std::uint8_t*> (dot + 1);
    const auto* end = reinterpret_cast<const std::uint8_t*> (text + numBytes);
    // The characters after the dot: every byte but the continuation bytes of characters beyond ASCII.
    size_t continuations = 0;

    for (const auto* p = groups; p < end; ++p)
        continuations += (*p & 0xC0) == 0x80 ? 1u : 0u;

    const auto characters = (std::int64_t) ((size_t) (end - groups) - continuations);

    if (declared > characters * 6 / 8 + 1 || declared > std::numeric_limits<int>::max() || declared > maxBytes)
        return false;

    const auto size = (size_t) declared;
    juce::MemoryBlock decoded (size, false);
    auto* out = static_cast<std::uint8_t*> (decoded.getData());
    auto* const outEnd = out + size;
    std::uint64_t pending = 0;
    int pendingBits = 0;
    const auto* p = groups;

    while (p < end && out < outEnd)
    {
        // Four characters that are all groups give three whole bytes at once.
        if (end - p >= 4 && outEnd - out >= 3)
        {
            const auto g0 = blockTextGroupOf[p[0]], g1 = blockTextGroupOf[p[1]], g2 = blockTextGroupOf[p[2]],
                       g3 = blockTextGroupOf[p[3]];

            if ((g0 | g1 | g2 | g3) >= 0)
            {
                pending |= ((std::uint64_t) g0 | ((std::uint64_t) g1 << 6) | ((std::uint64_t) g2 << 12)
                            | ((std::uint64_t) g3 << 18))
                           << pendingBits;
                out[0] = (std::uint8_t) pending;
                out[1] = (std::uint8_t) (pending >> 8);
                out[2] = (std::uint8_t) (pending >> 16);
                pending >>= 24;
                out += 3;
                p += 4;
                continue;
            }
        }

        const auto group = blockTextGroupOf[*p++];

        if (group < 0)
            continue;

        pending |= (std::uint64_t) group << pendingBits;
        pendingBits += 6;

        if (pendingBits >= 8)
        {
            *out++ = (std::uint8_t) pending;
            pending >>= 8;
            pendingBits -= 8;
        }
    }

    // A last byte that the text fills only in part keeps zeros in its upper bits; bytes the text doesn't reach are
    // zeros.
    if (out < outEnd && pendingBits > 0)
        *out++ = (std::uint8_t) pending;

    if (out < outEnd)
        std::memset (out, 0, (size_t) (outEnd - out));

    block = std::move (decoded);
    return true;
}
} // namespace velmora::engine::recipes
