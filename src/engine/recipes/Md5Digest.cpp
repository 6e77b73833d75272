/*
 * Computes the MD5 digest of a memory range and returns it as 32 lowercase hex digits.
 * md5HexDigest feeds the whole 64-byte blocks straight from the input to md5Block, then copies the
 * rest into a local buffer, pads it and feeds that too. The four state words carry the result from
 * block to block, so blocks must be processed in order. Words are read and written least
 * significant byte first by shifts, which makes the result independent of the machine's byte
 * order.
 */
#include "engine/recipes/Md5Digest.h"

#include <cstdint>
#include <cstring>

namespace velmora::engine::recipes
{
namespace
{
// bits must lie between 1 and 31, since a shift by 0 or 32 would make one of the two shifts as
// wide as the word, which is undefined. The steps use 4 to 23.
inline std::uint32_t md5Rotate (std::uint32_t x, int bits) noexcept { return (x << bits) | (x >> (32 - bits)); }

// Assembles the word byte by byte, so p needs no alignment: the bytes 01 23 45 67 give 0x67452301.
inline std::uint32_t md5Word (const std::uint8_t* p) noexcept
{
    return (std::uint32_t) p[0] | ((std::uint32_t) p[1] << 8) | ((std::uint32_t) p[2] << 16)
           | ((std::uint32_t) p[3] << 24);
}

// Changes only its first state argument; the additions wrap modulo 2^32, as MD5 expects. It
// expands to two complete statements, which is why the uses below carry no semicolon and why it
// cannot stand as the body of an if without braces.
#define VELMORA_MD5_STEP(f, a, b, c, d, x, t, s)          \
    (a) += f ((b), (c), (d)) + (x) + (std::uint32_t) (t); \
    (a) = md5Rotate ((a), (s)) + (b);

// Picks bits of y where x is 1 and bits of z where x is 0, written with one AND instead of two.
#define VELMORA_MD5_F(x, y, z) ((z) ^ ((x) & ((y) ^ (z))))
// The same choice with z as the selector: x where z is 1, y where it is 0.
#define VELMORA_MD5_G(x, y, z) ((y) ^ ((z) & ((x) ^ (y))))
#define VELMORA_MD5_H(x, y, z) ((x) ^ (y) ^ (z))
#define VELMORA_MD5_I(x, y, z) ((y) ^ ((x) | ~(z)))

/** One 64-byte block folded into the state (RFC 1321's four rounds of sixteen steps). */
void md5Block (std::uint32_t state[4], const std::uint8_t* block) noexcept
{
    std::uint32_t x[16];

    for (int i = 0; i < 16; ++i)
        x[i] = md5Word (block + 4 * i);

    // The steps work on copies, because the state from before the block is added back to the
    // result at the end.
    auto a = state[0], b = state[1], c = state[2], d = state[3];

    // The variables swap roles by moving one place per step (a b c d, then d a b c), so no values
    // are shuffled between them. After four steps the order is back at the start. Each round uses
    // all sixteen words once: the first in order, the second from word 1 in strides of 5, the
    // third from 5 in strides of 3, the fourth from 0 in strides of 7, all modulo 16.
    VELMORA_MD5_STEP (VELMORA_MD5_F, a, b, c, d, x[0], 0xd76aa478, 7)
    VELMORA_MD5_STEP (VELMORA_MD5_F, d, a, b, c, x[1], 0xe8c7b756, 12)
    VELMORA_MD5_STEP (VELMORA_MD5_F, c, d, a, b, x[2], 0x242070db, 17)
    VELMORA_MD5_STEP (VELMORA_MD5_F, b, c, d, a, x[3], 0xc1bdceee, 22)
    VELMORA_MD5_STEP (VELMORA_MD5_F, a, b, c, d, x[4], 0xf57c0faf, 7)
    VELMORA_MD5_STEP (VELMORA_MD5_F, d, a, b, c, x[5], 0x4787c62a, 12)
    VELMORA_MD5_STEP (VELMORA_MD5_F, c, d, a, b, x[6], 0xa8304613, 17)
    VELMORA_MD5_STEP (VELMORA_MD5_F, b, c, d, a, x[7], 0xfd469501, 22)
    VELMORA_MD5_STEP (VELMORA_MD5_F, a, b, c, d, x[8], 0x698098d8, 7)
    VELMORA_MD5_STEP (VELMORA_MD5_F, d, a, b, c, x[9], 0x8b44f7af, 12)
    VELMORA_MD5_STEP (VELMORA_MD5_F, c, d, a, b, x[10], 0xffff5bb1, 17)
    VELMORA_MD5_STEP (VELMORA_MD5_F, b, c, d, a, x[11], 0x895cd7be, 22)
    VELMORA_MD5_STEP (VELMORA_MD5_F, a, b, c, d, x[12], 0x6b901122, 7)
    VELMORA_MD5_STEP (VELMORA_MD5_F, d, a, b, c, x[13], 0xfd987193, 12)
    VELMORA_MD5_STEP (VELMORA_MD5_F, c, d, a, b, x[14], 0xa679438e, 17)
    VELMORA_MD5_STEP (VELMORA_MD5_F, b, c, d, a, x[15], 0x49b40821, 22)

    VELMORA_MD5_STEP (VELMORA_MD5_G, a, b, c, d, x[1], 0xf61e2562, 5)
    VELMORA_MD5_STEP (VELMORA_MD5_G, d, a, b, c, x[6], 0xc040b340, 9)
    VELMORA_MD5_STEP (VELMORA_MD5_G, c, d, a, b, x[11], 0x265e5a51, 14)
    VELMORA_MD5_STEP (VELMORA_MD5_G, b, c, d, a, x[0], 0xe9b6c7aa, 20)
    VELMORA_MD5_STEP (VELMORA_MD5_G, a, b, c, d, x[5], 0xd62f105d, 5)
    VELMORA_MD5_STEP (VELMORA_MD5_G, d, a, b, c, x[10], 0x02441453, 9)
    VELMORA_MD5_STEP (VELMORA_MD5_G, c, d, a, b, x[15], 0xd8a1e681, 14)
    VELMORA_MD5_STEP (VELMORA_MD5_G, b, c, d, a, x[4], 0xe7d3fbc8, 20)
    VELMORA_MD5_STEP (VELMORA_MD5_G, a, b, c, d, x[9], 0x21e1cde6, 5)
    VELMORA_MD5_STEP (VELMORA_MD5_G, d, a, b, c, x[14], 0xc33707d6, 9)
    VELMORA_MD5_STEP (VELMORA_MD5_G, c, d, a, b, x[3], 0xf4d50d87, 14)
    VELMORA_MD5_STEP (VELMORA_MD5_G, b, c, d, a, x[8], 0x455a14ed, 20)
    VELMORA_MD5_STEP (VELMORA_MD5_G, a, b, c, d, x[13], 0xa9e3e905, 5)
    VELMORA_MD5_STEP (VELMORA_MD5_G, d, a, b, c, x[2], 0xfcefa3f8, 9)
    VELMORA_MD5_STEP (VELMORA_MD5_G, c, d, a, b, x[7], 0x676f02d9, 14)
    VELMORA_MD5_STEP (VELMORA_MD5_G, b, c, d, a, x[12], 0x8d2a4c8a, 20)

    VELMORA_MD5_STEP (VELMORA_MD5_H, a, b, c, d, x[5], 0xfffa3942, 4)
    VELMORA_MD5_STEP (VELMORA_MD5_H, d, a, b, c, x[8], 0x8771f681, 11)
    VELMORA_MD5_STEP (VELMORA_MD5_H, c, d, a, b, x[11], 0x6d9d6122, 16)
    VELMORA_MD5_STEP (VELMORA_MD5_H, b, c, d, a, x[14], 0xfde5380c, 23)
    VELMORA_MD5_STEP (VELMORA_MD5_H, a, b, c, d, x[1], 0xa4beea44, 4)
    VELMORA_MD5_STEP (VELMORA_MD5_H, d, a, b, c, x[4], 0x4bdecfa9, 11)
    VELMORA_MD5_STEP (VELMORA_MD5_H, c, d, a, b, x[7], 0xf6bb4b60, 16)
    VELMORA_MD5_STEP (VELMORA_MD5_H, b, c, d, a, x[10], 0xbebfbc70, 23)
    VELMORA_MD5_STEP (VELMORA_MD5_H, a, b, c, d, x[13], 0x289b7ec6, 4)
    VELMORA_MD5_STEP (VELMORA_MD5_H, d, a, b, c, x[0], 0xeaa127fa, 11)
    VELMORA_MD5_STEP (VELMORA_MD5_H, c, d, a, b, x[3], 0xd4ef3085, 16)
    VELMORA_MD5_STEP (VELMORA_MD5_H, b, c, d, a, x[6], 0x04881d05, 23)
    VELMORA_MD5_STEP (VELMORA_MD5_H, a, b, c, d, x[9], 0xd9d4d039, 4)
    VELMORA_MD5_STEP (VELMORA_MD5_H, d, a, b, c, x[12], 0xe6db99e5, 11)
    VELMORA_MD5_STEP (VELMORA_MD5_H, c, d, a, b, x[15], 0x1fa27cf8, 16)
    VELMORA_MD5_STEP (VELMORA_MD5_H, b, c, d, a, x[2], 0xc4ac5665, 23)

    VELMORA_MD5_STEP (VELMORA_MD5_I, a, b, c, d, x[0], 0xf4292244, 6)
    VELMORA_MD5_STEP (VELMORA_MD5_I, d, a, b, c, x[7], 0x432aff97, 10)
    VELMORA_MD5_STEP (VELMORA_MD5_I, c, d, a, b, x[14], 0xab9423a7, 15)
    VELMORA_MD5_STEP (VELMORA_MD5_I, b, c, d, a, x[5], 0xfc93a039, 21)
    VELMORA_MD5_STEP (VELMORA_MD5_I, a, b, c, d, x[12], 0x655b59c3, 6)
    VELMORA_MD5_STEP (VELMORA_MD5_I, d, a, b, c, x[3], 0x8f0ccc92, 10)
    VELMORA_MD5_STEP (VELMORA_MD5_I, c, d, a, b, x[10], 0xffeff47d, 15)
    VELMORA_MD5_STEP (VELMORA_MD5_I, b, c, d, a, x[1], 0x85845dd1, 21)
    VELMORA_MD5_STEP (VELMORA_MD5_I, a, b, c, d, x[8], 0x6fa87e4f, 6)
    VELMORA_MD5_STEP (VELMORA_MD5_I, d, a, b, c, x[15], 0xfe2ce6e0, 10)
    VELMORA_MD5_STEP (VELMORA_MD5_I, c, d, a, b, x[6], 0xa3014314, 15)
    VELMORA_MD5_STEP (VELMORA_MD5_I, b, c, d, a, x[13], 0x4e0811a1, 21)
    VELMORA_MD5_STEP (VELMORA_MD5_I, a, b, c, d, x[4], 0xf7537e82, 6)
    VELMORA_MD5_STEP (VELMORA_MD5_I, d, a, b, c, x[11], 0xbd3af235, 10)
    VELMORA_MD5_STEP (VELMORA_MD5_I, c, d, a, b, x[2], 0x2ad7d2bb, 15)
    VELMORA_MD5_STEP (VELMORA_MD5_I, b, c, d, a, x[9], 0xeb86d391, 21)

    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

#undef VELMORA_MD5_STEP
#undef VELMORA_MD5_F
#undef VELMORA_MD5_G
#undef VELMORA_MD5_H
#undef VELMORA_MD5_I
} // namespace

juce::String md5HexDigest (const void* data, size_t size)
{
    // The starting state that MD5 defines; another value would give digests that match no other
    // MD5 implementation.
    std::uint32_t state[4] = { 0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476 };
    const auto* bytes = static_cast<const std::uint8_t*> (data);
    const auto wholeBlocks = size / 64;

    for (size_t i = 0; i < wholeBlocks; ++i)
        md5Block (state, bytes + 64 * i);

    // The last bytes, a one bit, zeros up to 56 bytes of a block, and the length in bits as a 64-bit word.
    std::uint8_t tail[128] = {};
    // Between 0 and 63. For 100 bytes, one block is done and 36 bytes are left.
    const auto left = size - wholeBlocks * 64;

    // With nothing left the copy is skipped, so data may be null when size is 0.
    if (left > 0)
        std::memcpy (tail, bytes + wholeBlocks * 64, left);

    // Written even when the input ends exactly on a block boundary, so at least one padded block
    // follows the whole ones.
    tail[left] = 0x80;
    // The marker byte and the 8 length bytes need 9 free places. 55 leftover bytes just fill one
    // block (55 + 1 + 8 = 64), while 56 need a second.
    const size_t tailSize = left < 56 ? 64 : 128;
    const auto bits = (std::uint64_t) size * 8;

    // Least significant byte first, in the last 8 bytes used. For an input of 3 bytes, tail[56] is
    // 24 and the other seven are 0.
    for (int i = 0; i < 8; ++i)
        tail[tailSize - 8 + (size_t) i] = (std::uint8_t) (bits >> (8 * i));

    for (size_t offset = 0; offset < tailSize; offset += 64)
        md5Block (state, tail + offset);

    static constexpr char hexDigits[] = "0123456789abcdef";
    char text[32];

    for (int i = 0; i < 16; ++i)
    {
        // Takes each state word from its lowest byte up, so a word of 0x67452301 prints as
        // 01234567.
        const auto byte = (std::uint8_t) (state[i / 4] >> (8 * (i % 4)));
        text[2 * i] = hexDigits[byte >> 4];
        text[2 * i + 1] = hexDigits[byte & 15];
    }

    // text has no terminating zero, so the length must be passed.
    return juce::String (text, 32);
}
} // namespace velmora::engine::recipes
