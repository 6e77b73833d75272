// The recipes' CBOR layer: which items it reads and which it refuses, the shortest heads and the half floats it
// writes, the nesting and count limits, the map search by exact key bytes and the byte-wise comparison; and round
// trips checked against python3-cbor2 (tests/scripts/cbor-oracle.py) in both directions.

#include "engine/recipes/Cbor.h"

#include "support/CborBuilders.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace cbortest
{
using namespace velmora::engine::recipes;
using namespace testsupport::cboritems;

// JUCE skips characters that are not hex digits, and two digits make one byte.
juce::MemoryBlock fromHex (const std::string& hex)
{
    juce::MemoryBlock block;
    block.loadFromHexString (juce::String (hex));
    return block;
}

std::string toHex (const juce::MemoryBlock& block)
{
    // A group size of 0 leaves out the spaces between bytes, so the result compares directly with
    // the hex strings in the cases.
    return juce::String::toHexString (block.getData(), (int) block.getSize(), 0).toLowerCase().toStdString();
}

bool decodeHex (const std::string& hex, CborValue& value) { return decodeCborBlock (fromHex (hex), value); }

/** A block of count bytes after a head. */
juce::MemoryBlock headThenZeros (const std::string& headHex, size_t count)
{
    auto block = fromHex (headHex);
    // The true clears the added bytes. A zero byte is also a complete CBOR item, the integer 0, so
    // count bytes serve equally as count array items or as the content of a string.
    block.setSize (block.getSize() + count, true);
    return block;
}

// Puts the level's bytes levels times before the inner item: "81", 2 and "00" give 818100, the 0
// in an array in an array. With "a100" each level is a map of one pair whose key is 0 and whose
// value is the next level.
juce::MemoryBlock nested (const std::string& levelHex, int levels, const std::string& innerHex)
{
    std::string hex;

    for (int i = 0; i < levels; ++i)
        hex += levelHex;

    return fromHex (hex + innerHex);
}

TEST (Cbor, ANewValueIsNull)
{
    const CborValue value;
    EXPECT_EQ (value.kind, CborKind::null);
    EXPECT_EQ (value.number, 0u);
    EXPECT_EQ (value.real, 0.0);
    EXPECT_EQ (value.bytes.getSize(), 0u);
    EXPECT_TRUE (value.children.empty());
    // The default value is also writable: f6 is CBOR's null.
    EXPECT_EQ (toHex (encodeCborToBlock (value)), "f6");
}

TEST (Cbor, ReadsEveryMajorTypeAndWritesItBackShortest)
{
    struct Case
    {
        std::string input;
        CborKind kind;
        // The argument as it stands in the head. For a negative integer that is -1 minus the
        // value, so 3863 is -100 and holds 99; this way the whole 64-bit range fits without a
        // sign. For a tag it is the tag's number, and strings and containers leave it at 0.
        std::uint64_t number;
        std::string content;
        // A map keeps keys and values in one flat list, so two pairs are four children.
        size_t children;
        std::string written;
    };

    // Heads longer than needed are read but not kept: 1805 and 1a00000005 both hold 5 and are
    // written as 05. Text is not checked for UTF-8: 62ff00 reads and comes back unchanged, and its
    // expected content needs an explicit length because it contains a zero byte.
    const Case cases[] = {
        { "00", CborKind::unsignedInt, 0, "", 0, "00" },
        { "17", CborKind::unsignedInt, 23, "", 0, "17" },
        { "1818", CborKind::unsignedInt, 24, "", 0, "1818" },
        { "1805", CborKind::unsignedInt, 5, "", 0, "05" },
        { "1a00000005", CborKind::unsignedInt, 5, "", 0, "05" },
        { "1900ff", CborKind::unsignedInt, 255, "", 0, "18ff" },
        { "19ffff", CborKind::unsignedInt, 65535, "", 0, "19ffff" },
        { "1a00010000", CborKind::unsignedInt, 65536, "", 0, "1a00010000" },
        { "1b0000000100000000", CborKind::unsignedInt, 0x100000000ull, "", 0, "1b0000000100000000" },
        { "1bffffffffffffffff", CborKind::unsignedInt, 0xFFFFFFFFFFFFFFFFull, "", 0, "1bffffffffffffffff" },
        { "20", CborKind::negativeInt, 0, "", 0, "20" },
        { "3863", CborKind::negativeInt, 99, "", 0, "3863" },
        { "3bffffffffffffffff", CborKind::negativeInt, 0xFFFFFFFFFFFFFFFFull, "", 0, "3bffffffffffffffff" },
        { "40", CborKind::byteString, 0, "", 0, "40" },
        { "43010203", CborKind::byteString, 0, "\x01\x02\x03", 0, "43010203" },
        { "5803616263", CborKind::byteString, 0, "abc", 0, "43616263" },
        { "60", CborKind::textString, 0, "", 0, "60" },
        { "6161", CborKind::textString, 0, "a", 0, "6161" },
        { "62c3a9", CborKind::textString, 0, "\xc3\xa9", 0, "62c3a9" },
        { "62ff00", CborKind::textString, 0, std::string ("\xff\x00", 2), 0, "62ff00" },
        { "80", CborKind::array, 0, "", 0, "80" },
        { "83010203", CborKind::array, 0, "", 3, "83010203" },
        { "98020102", CborKind::array, 0, "", 2, "820102" },
        { "a0", CborKind::map, 0, "", 0, "a0" },
        { "a26161016162820203", CborKind::map, 0, "", 4, "a26161016162820203" },
        { "c11a514b67b0", CborKind::tag, 1, "", 1, "c11a514b67b0" },
        { "d9d9f7f6", CborKind::tag, 55799, "", 1, "d9d9f7f6" },
        { "f4", CborKind::falseValue, 0, "", 0, "f4" },
        { "f5", CborKind::trueValue, 0, "", 0, "f5" },
        { "f6", CborKind::null, 0, "", 0, "f6" },
    };

    // Each input is decoded, compared field by field and encoded again, so one row covers both
    // directions.
    for (const auto& c : cases)
    {
        CborValue value;
        ASSERT_TRUE (decodeHex (c.input, value)) << c.input;
        EXPECT_EQ (value.kind, c.kind) << c.input;
        EXPECT_EQ (value.number, c.number) << c.input;
        EXPECT_EQ (std::string (static_cast<const char*> (value.bytes.getData()), value.bytes.getSize()), c.content)
            << c.input;
        EXPECT_EQ (value.children.size(), c.children) << c.input;
        EXPECT_EQ (toHex (encodeCborToBlock (value)), c.written) << c.input;
    }
}

// The kind remembers the width, so 1.0 read from two bytes is written in two bytes and 1.0 read
// from four in four. The value itself is held as a double, which represents every half and single
// exactly; that is why the comparison needs no tolerance.
TEST (Cbor, ReadsTheThreeFloatWidthsAndKeepsEach)
{
    struct Case
    {
        std::string input;
        CborKind kind;
        double real;
        std::string written;
    };

    const auto infinity = std::numeric_limits<double>::infinity();
    // Half floats with a zero exponent field are the one place where reading and writing differ.
    // f90001 reads as 2^-24, its exact value, but is written as f90000; only the sign survives, so
    // f98001 becomes f98000. The smallest half that comes back whole is f90400, which is 2^-14.
    const Case cases[] = {
        { "f93c00", CborKind::halfFloat, 1.0, "f93c00" },
        { "f9c000", CborKind::halfFloat, -2.0, "f9c000" },
        { "f97bff", CborKind::halfFloat, 65504.0, "f97bff" },
        { "f90400", CborKind::halfFloat, std::ldexp (1.0, -14), "f90400" },
        { "f90001", CborKind::halfFloat, std::ldexp (1.0, -24), "f90000" },
        { "f903ff", CborKind::halfFloat, std::ldexp (1023.0, -24), "f90000" },
        { "f98001", CborKind::halfFloat, -std::ldexp (1.0, -24), "f98000" },
        { "f97c00", CborKind::halfFloat, infinity, "f97c00" },
        { "f9fc00", CborKind::halfFloat, -infinity, "f9fc00" },
        { "f93e00", CborKind::halfFloat, 1.5, "f93e00" },
        { "fa47c35000", CborKind::singleFloat, 100000.0, "fa47c35000" },
        { "fa3f800000", CborKind::singleFloat, 1.0, "fa3f800000" },
        { "fa7f800000", CborKind::singleFloat, infinity, "fa7f800000" },
        { "fb3ff199999999999a", CborKind::doubleFloat, 1.1, "fb3ff199999999999a" },
        { "fbfff0000000000000", CborKind::doubleFloat, -infinity, "fbfff0000000000000" },
        { "fb0000000000000001", CborKind::doubleFloat, std::ldexp (1.0, -1074), "fb0000000000000001" },
    };

    for (const auto& c : cases)
    {
        CborValue value;
        ASSERT_TRUE (decodeHex (c.input, value)) << c.input;
        EXPECT_EQ (value.kind, c.kind) << c.input;
        EXPECT_EQ (value.real, c.real) << c.input;
        EXPECT_EQ (toHex (encodeCborToBlock (value)), c.written) << c.input;
    }

    // NaN compares unequal even to itself, so these inputs can't be rows of the table above.
    for (const auto* nan : { "f97e01", "f97e00", "f97c01", "fa7fc00000", "fb7ff8000000000000" })
    {
        CborValue value;
        ASSERT_TRUE (decodeHex (nan, value)) << nan;
        EXPECT_TRUE (std::isnan (value.real)) << nan;
    }

    // The payload of a NaN is not kept in a half: f97e01 comes back as f97e00.
    CborValue half;
    ASSERT_TRUE (decodeHex ("f97e01", half));
    EXPECT_EQ (toHex (encodeCborToBlock (half)), "f97e00");
    CborValue negativeZero;
    ASSERT_TRUE (decodeHex ("f98000", negativeZero));
    // -0.0 == 0.0 is true, so only the sign bit can show that the minus was kept.
    EXPECT_TRUE (std::signbit (negativeZero.real));
    EXPECT_EQ (toHex (encodeCborToBlock (negativeZero)), "f98000");
}

TEST (Cbor, WritesHalfFloatsByCuttingNeverRounding)
{
    struct Case
    {
        double real;
        std::string written;
    };

    // Near 1.0 neighbouring halves are 2^-10 apart. 1 + 3 * 2^-11 lies one and a half steps above
    // 1 and is cut to one step, 3c01, where rounding to even would give 3c02. In the same way
    // 65519 stays at the largest half, 65504, and infinity begins at 65536. Below 2^-14 the result
    // is a zero with the value's sign.
    const Case cases[] = {
        { 1.0, "f93c00" },
        { 1.0 + std::ldexp (1.0, -10), "f93c01" },
        { 1.0 + std::ldexp (1.0, -11), "f93c00" },
        { 1.0 + 3 * std::ldexp (1.0, -11), "f93c01" },
        { 65504.0, "f97bff" },
        { 65519.0, "f97bff" },
        { 65536.0, "f97c00" },
        { 1.0e10, "f97c00" },
        { -1.0e300, "f9fc00" },
        { std::ldexp (1.0, -14), "f90400" },
        { std::ldexp (1.0, -15), "f90000" },
        { -std::ldexp (1.0, -20), "f98000" },
        { 0.0, "f90000" },
        { -0.0, "f98000" },
        { std::numeric_limits<double>::quiet_NaN(), "f97e00" },
        { -std::numeric_limits<double>::quiet_NaN(), "f9fe00" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (toHex (encodeCborToBlock (floating (CborKind::halfFloat, c.real))), c.written) << c.real;

    // Singles are rounded to the nearest value, unlike halves: cutting 0.1 would end in cccc, not
    // cccd. A double too large for a single becomes infinity.
    EXPECT_EQ (toHex (encodeCborToBlock (floating (CborKind::singleFloat, 0.1))), "fa3dcccccd");
    EXPECT_EQ (toHex (encodeCborToBlock (floating (CborKind::singleFloat, 1.0e300))), "fa7f800000");
    EXPECT_EQ (toHex (encodeCborToBlock (floating (CborKind::doubleFloat, 0.1))), "fb3fb999999999999a");
}

TEST (Cbor, RefusesIndefiniteLengthsOtherSimpleValuesAndCutInput)
{
    // The list covers input that ends within a head, a string, a container or a float; indefinite
    // lengths such as 9f; the reserved head forms such as 1c; a break (ff) on its own; and simple
    // values other than false, true and null. The last row announces 2^63 pairs: doubled in 64
    // bits that is 0 items, so a count that wrapped would pass for an empty map.
    for (const auto* hex : { "",
                             "18",
                             "1900",
                             "1a000000",
                             "1b00000000000000",
                             "3b00",
                             "4201",
                             "5a000000",
                             "6261",
                             "81",
                             "8201",
                             "a101",
                             "a2010203",
                             "c1",
                             "d9",
                             "5f",
                             "7f",
                             "9f",
                             "bf",
                             "9fff",
                             "1c",
                             "3d",
                             "5e",
                             "7f6161ff",
                             "fc",
                             "fd",
                             "fe",
                             "ff",
                             "f7",
                             "f820",
                             "f800",
                             "e0",
                             "f0",
                             "f3",
                             "f9",
                             "f900",
                             "fa000000",
                             "fb00000000000000",
                             "9bffffffffffffffff",
                             "bbffffffffffffffff",
                             "bb8000000000000000" })
    {
        CborValue value;
        EXPECT_FALSE (decodeHex (hex, value)) << hex;
    }
}

TEST (Cbor, CountsAboveTheLimitOrTheBytesLeftFailAtOnce)
{
    struct Case
    {
        std::string head;
        // Enough zero bytes follow in the row that is one item over the limit, so only the limit
        // can refuse it. The rows that are one byte short test the other check.
        size_t bytesAfter;
        bool reads;
    };

    // The limit of 1,048,576 counts items and not pairs, so a map reaches it with half as many
    // pairs.
    const Case cases[] = {
        { "9a00100000", 1048576, true }, // 1,048,576 items
        { "9a00100001", 1048577, false }, // 1,048,577 items
        { "ba00080000", 1048576, true }, // 524,288 pairs
        { "ba00080001", 1048578, false }, // 524,289 pairs: 1,048,578 items
        { "9a00100000", 1048575, false }, // more items than bytes left
        { "85", 4, false },
        { "a3", 5, false },
        { "a3", 6, true },
        { "5a00100000", 1048575, false }, // a string longer than the bytes left
        { "5a00200000", 2097152, true }, // strings have no count limit
    };

    for (const auto& c : cases)
    {
        CborValue value;
        EXPECT_EQ (decodeCborBlock (headThenZeros (c.head, c.bytesAfter), value), c.reads) << c.head;
    }

    // Inside containers the bytes left must cover the items still to come as well.
    CborValue value;
    // 82 opens an array of two and 85 an array of five as its first item. Five bytes would do for
    // the inner array alone, but the outer one still needs its second item, so six is the least
    // that can work.
    EXPECT_FALSE (decodeCborBlock (headThenZeros ("8285", 5), value));
    EXPECT_TRUE (decodeCborBlock (headThenZeros ("8285", 6), value));

    // Sixty-four nested arrays that each announce nearly every byte of a 1 MiB input: the second already finds too
    // few bytes for what both still need.
    std::string wide;

    for (int i = 0; i < 64; ++i)
        wide += "9a000ffff0";

    EXPECT_FALSE (decodeCborBlock (headThenZeros (wide, 1048560 - 64 * 5), value));
}

TEST (Cbor, ReadsSixtyFourLevelsDeepAndRefusesSixtyFive)
{
    struct Case
    {
        std::string level;
        int levels;
        std::string inner;
        bool reads;
    };

    // The root is at depth 0 and the deepest item allowed is at depth 64. Sixty-three arrays
    // around c100 put the tag at depth 63 and its content at 64, which reads; one more array
    // pushes the content to 65. In the last row each map is the key of the one around it, so
    // nesting through keys is limited too.
    const Case cases[] = {
        { "81", 64, "00", true }, // the 0 is 64 levels below the root
        { "81", 65, "00", false },    { "a100", 64, "00", true },
        { "a100", 65, "00", false },  { "c1", 64, "00", true },
        { "c1", 65, "00", false }, // a tag counts as a level
        { "81", 63, "c100", true },   { "81", 64, "c100", false },
        { "81", 10000, "00", false }, // hostile nesting fails cleanly
        { "c1", 10000, "00", false }, { "a1", 10000, "00", false },
    };

    for (const auto& c : cases)
    {
        CborValue value;
        EXPECT_EQ (decodeCborBlock (nested (c.level, c.levels, c.inner), value), c.reads)
            << c.level << " x " << c.levels;

        // A refused input leaves no whole value to write, so only the rows that read are encoded
        // again.
        if (c.reads)
            EXPECT_EQ (toHex (encodeCborToBlock (value)), toHex (nested (c.level, c.levels, c.inner)));
    }

    // A caller that starts deeper has fewer levels left.
    const auto scalar = fromHex ("00");
    const auto* data = static_cast<const std::uint8_t*> (scalar.getData());
    size_t position = 0;
    CborValue value;
    // The last argument is the depth at which the item itself stands: a scalar at 64 is still
    // allowed, at 65 it isn't.
    EXPECT_TRUE (decodeCbor (data, 1, position, value, 64));
    // The successful call moved the position past the byte. Without the reset the next call would
    // fail for lack of input and say nothing about the depth.
    position = 0;
    EXPECT_FALSE (decodeCbor (data, 1, position, value, 65));
}

TEST (Cbor, ABlockMustHoldExactlyOneItem)
{
    // A whole array, 820102, followed by one byte too many. The block reader refuses the pair of
    // them, while decodeCbor reads the array and leaves the position at 3, just behind it.
    const auto block = fromHex ("820102ff");
    CborValue whole;
    EXPECT_FALSE (decodeCborBlock (block, whole));

    size_t position = 0;
    CborValue first;
    ASSERT_TRUE (decodeCbor (static_cast<const std::uint8_t*> (block.getData()), block.getSize(), position, first, 0));
    EXPECT_EQ (position, 3u);
    EXPECT_EQ (first.children.size(), 2u);

    // Reading goes on from the position: two items one after the other.
    const auto two = fromHex ("0561");
    position = 0;
    CborValue a, b;
    const auto* data = static_cast<const std::uint8_t*> (two.getData());
    ASSERT_TRUE (decodeCbor (data, two.getSize(), position, a, 0));
    EXPECT_EQ (a.number, 5u);
    EXPECT_FALSE (decodeCbor (data, two.getSize(), position, b, 0));
    // The position is set to the end of the input here, where there is no head left to read.
    EXPECT_FALSE (decodeCbor (data, two.getSize(), position = 2, b, 0));
}

TEST (Cbor, ArgumentsAreReadBigEndianAndNeedTheirBytes)
{
    const auto block = fromHex ("0102030405060708");
    const auto* data = static_cast<const std::uint8_t*> (block.getData());

    struct Case
    {
        // The low five bits of a head. Values up to 23 are the argument themselves and use no
        // bytes; 24, 25, 26 and 27 say that 1, 2, 4 or 8 bytes follow. 28 and 31 are refused
        // although eight bytes are there.
        std::uint8_t info;
        size_t size;
        bool reads;
        std::uint64_t argument;
        // Where the position stands afterwards. In the rows that fail it is still 0, and so is the
        // argument: a failed read changes neither.
        size_t end;
    };

    const Case cases[] = {
        { 0, 0, true, 0, 0 },       { 23, 0, true, 23, 0 },         { 24, 1, true, 1, 1 },
        { 25, 2, true, 0x0102, 2 }, { 26, 4, true, 0x01020304, 4 }, { 27, 8, true, 0x0102030405060708ull, 8 },
        { 25, 1, false, 0, 0 },     { 27, 7, false, 0, 0 },         { 28, 8, false, 0, 0 },
        { 31, 8, false, 0, 0 },
    };

    for (const auto& c : cases)
    {
        size_t position = 0;
        std::uint64_t argument = 0;
        EXPECT_EQ (readCborArgument (data, c.size, position, c.info, argument), c.reads) << (int) c.info;
        EXPECT_EQ (argument, c.argument) << (int) c.info;
        EXPECT_EQ (position, c.end) << (int) c.info;
    }
}

TEST (Cbor, WritesEveryHeadInItsShortestForm)
{
    struct Case
    {
        std::uint8_t major;
        std::uint64_t argument;
        std::string written;
    };

    // The rows lie on both sides of each change of length: 23 and 24, 255 and 256, 65535 and
    // 65536, and the two around 2^32. The major type fills the top three bits, so type 2 with 300
    // is 0x40 + 25 = 59, followed by 012c.
    const Case cases[] = {
        { 0, 0, "00" },
        { 0, 23, "17" },
        { 0, 24, "1818" },
        { 0, 255, "18ff" },
        { 0, 256, "190100" },
        { 0, 65535, "19ffff" },
        { 0, 65536, "1a00010000" },
        { 0, 0xFFFFFFFFull, "1affffffff" },
        { 0, 0x100000000ull, "1b0000000100000000" },
        { 1, 10, "2a" },
        { 2, 300, "59012c" },
        { 3, 5, "65" },
        { 4, 1048576, "9a00100000" },
        { 5, 24, "b818" },
        { 6, 55799, "d9d9f7" },
    };

    for (const auto& c : cases)
    {
        juce::MemoryOutputStream stream;
        writeCborHead (stream, c.major, c.argument);
        EXPECT_EQ (toHex (stream.getMemoryBlock()), c.written) << (int) c.major << " " << c.argument;
    }
}

TEST (Cbor, WritesBuiltValuesThroughAStreamAsIntoABlock)
{
    // These values can be built in code but don't come out of the decoder, and the writer still
    // has a fixed answer for each: a tag writes its first child at most, and a kind outside the
    // enum writes no bytes.
    CborValue emptyTag;
    emptyTag.kind = CborKind::tag;
    emptyTag.number = 7;

    CborValue twoChildTag = emptyTag;
    twoChildTag.children = { integer (1), integer (2) };

    CborValue unknown;
    unknown.kind = static_cast<CborKind> (13);

    // Three children hold one whole pair, so the head says a1.
    CborValue oddMap = mapOf ({ text ("a"), integer (1), text ("b") });

    CborValue negative;
    negative.kind = CborKind::negativeInt;
    negative.number = 499;

    CborValue longBytes;
    longBytes.kind = CborKind::byteString;
    longBytes.bytes.setSize (10000, true);

    CborValue list;
    list.kind = CborKind::array;
    list.children = { longBytes, negative, emptyTag, unknown, bytes ("xy") };

    struct Case
    {
        // A reference, so the values above must stay alive as long as the cases.
        const CborValue& value;
        std::string written;
    };

    const Case cases[] = {
        { emptyTag, "c7" },          { twoChildTag, "c701" }, { unknown, "" },
        { oddMap, "a161610161 62" }, { negative, "3901f3" },
    };

    for (const auto& c : cases)
    {
        auto expected = c.written;
        // The space in the odd map's row only sets the last key apart for the reader and is taken
        // out before comparing.
        expected.erase (std::remove (expected.begin(), expected.end(), ' '), expected.end());
        EXPECT_EQ (toHex (encodeCborToBlock (c.value)), expected);
    }

    const auto block = encodeCborToBlock (list);
    // In order: the array's head, the head and content of the long byte string, 3901f3, c7,
    // nothing for the unknown kind, and 42 with the two letters.
    EXPECT_EQ (block.getSize(), 1u + 3u + 10000u + 3u + 1u + 3u);
    // The stream starts with room for 16 bytes and must grow many times, and the result still has
    // to equal the block.
    juce::MemoryOutputStream stream (16);
    encodeCbor (list, stream);
    EXPECT_EQ (stream.getMemoryBlock(), block);
}

TEST (Cbor, MapSearchMatchesTextKeysByTheirExactBytes)
{
    // The values number the pairs, so the result tells which key matched. "source" occurs as a
    // byte string and twice as text: the byte string is passed over and the first text wins, which
    // gives 2.
    auto map = mapOf ({ bytes ("source"), integer (1), text ("source"), integer (2), text ("source"), integer (3),
                        text ("sourc"), integer (4), text ("\xc3\xa9t\xc3\xa9"), integer (5), integer (6), integer (7),
                        text (""), integer (8) });

    struct Case
    {
        juce::String key;
        int found; // the number of the value found, -1 for none
    };

    const Case cases[] = {
        { "source", 2 },
        { "sourc", 4 },
        { "sources", -1 },
        { "Source", -1 },
        { juce::String (juce::CharPointer_UTF8 ("\xc3\xa9t\xc3\xa9")), 5 },
        { "6", -1 },
        { "", 8 },
    };

    for (const auto& c : cases)
    {
        // The cast picks the const overload; the search further down uses the one that returns a
        // writable value.
        const auto* found = cborMapFind (static_cast<const CborValue&> (map), c.key);
        EXPECT_EQ (found == nullptr ? -1 : (int) found->number, c.found) << c.key;
    }

    auto* writable = cborMapFind (map, "source");
    ASSERT_NE (writable, nullptr);
    writable->number = 20;
    // The writable pointer leads into the map itself: index 3 is the value of the second pair,
    // whose key is at index 2.
    EXPECT_EQ (map.children[3].number, 20u);

    // Not a map, or a map without a whole pair.
    const auto array = [&]
    {
        // A copy with the same children and another kind, so the kind alone makes the search fail.
        auto value = map;
        value.kind = CborKind::array;
        return value;
    }();
    EXPECT_EQ (cborMapFind (array, "source"), nullptr);
    // The key is there but has no value after it, so the search must end with null instead of
    // pointing past the children.
    EXPECT_EQ (cborMapFind (mapOf ({ text ("source") }), "source"), nullptr);
    EXPECT_EQ (cborMapFind (mapOf ({}), "source"), nullptr);
    EXPECT_EQ (cborMapFind (text ("source"), "source"), nullptr);
}

TEST (Cbor, ValuesAreEqualWhenTheirEncodingsAre)
{
    const auto one = integer (1);
    CborValue oneReal = floating (CborKind::doubleFloat, 1.0);
    CborValue halfTiny = floating (CborKind::halfFloat, std::ldexp (1.0, -24));
    CborValue halfZero = floating (CborKind::halfFloat, 0.0);
    CborValue singleThird = floating (CborKind::singleFloat, 1.0 / 3.0);
    CborValue singleThirdNarrow = floating (CborKind::singleFloat, (double) (1.0f / 3.0f));
    CborValue unknownA, unknownB;
    unknownA.kind = static_cast<CborKind> (13);
    unknownB.kind = static_cast<CborKind> (40);

    struct Case
    {
        CborValue a, b;
        bool equal;
    };

    // Equality goes by the bytes written and not by the fields. 2^-24 and 0 differ as doubles, yet
    // as halves both are written f90000 and count as equal; 1.5 as a single and as a double are
    // not. The order of a map's pairs counts. Two different unknown kinds both write nothing and
    // so are equal, but null writes f6.
    const Case cases[] = {
        { one, one, true },
        { one, oneReal, false },
        { floating (CborKind::singleFloat, 1.5), floating (CborKind::doubleFloat, 1.5), false },
        { halfTiny, halfZero, true },
        { singleThird, singleThirdNarrow, true },
        { mapOf ({ text ("a"), one, text ("b"), oneReal }), mapOf ({ text ("a"), one, text ("b"), oneReal }), true },
        { mapOf ({ text ("a"), one, text ("b"), oneReal }), mapOf ({ text ("b"), oneReal, text ("a"), one }), false },
        { text ("a"), bytes ("a"), false },
        { unknownA, unknownB, true },
        { unknownA, CborValue(), false },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (cborEqual (c.a, c.b), c.equal);
        // The same pair the other way round, since the result must not depend on the order of the
        // arguments.
        EXPECT_EQ (cborEqual (c.b, c.a), c.equal);
    }
}

TEST (Cbor, CopiesOwnTheirWholeTree)
{
    CborValue root;
    // Three maps inside each other, LFO0, plainParams and kParamA, around the double 0.5.
    ASSERT_TRUE (decodeHex ("a1644c464f30a16b706c61696e506172616d73a1676b506172616d41fb3fe0000000000000", root));
    auto copy = root;
    auto* params = cborMapFind (copy, "LFO0");
    ASSERT_NE (params, nullptr);
    // children[1] is the value of the map's only pair. The change is made at the deepest level, so
    // a copy that shared any level with root would show 0.25 there too.
    cborMapFind (*params, "plainParams")->children[1].real = 0.25;
    EXPECT_FALSE (cborEqual (root, copy));
    EXPECT_EQ (cborMapFind (*cborMapFind (*cborMapFind (root, "LFO0"), "plainParams"), "kParamA")->real, 0.5);
}
/** The oracle's description of a value (see tests/scripts/cbor-oracle.py). */
std::string describe (const CborValue& value)
{
    const auto hexOf = [] (const juce::MemoryBlock& block) { return toHex (block); };

    switch (value.kind)
    {
        case CborKind::unsignedInt:
            return "u:" + std::to_string (value.number);
        case CborKind::negativeInt:
            return "n:" + std::to_string (value.number);
        case CborKind::byteString:
            return "b:" + hexOf (value.bytes);
        case CborKind::textString:
            return "t:" + hexOf (value.bytes);
        case CborKind::array:
        case CborKind::map:
        {
            const auto isMap = value.kind == CborKind::map;
            std::string result = isMap ? "{" : "[";

            // In a map the odd children are values and follow a colon, all other children but the
            // first follow a comma. The map of 1 to 2 and 3 to 4 gives {u:1:u:2,u:3:u:4}, and an
            // array of 1 and 2 gives [u:1,u:2].
            for (size_t i = 0; i < value.children.size(); ++i)
                result += (i == 0 ? "" : (isMap && i % 2 == 1 ? ":" : ",")) + describe (value.children[i]);

            return result + (isMap ? "}" : "]");
        }
        case CborKind::tag:
            return "tag" + std::to_string (value.number) + "("
                   + (value.children.empty() ? std::string() : describe (value.children.front())) + ")";
        case CborKind::falseValue:
            return "false";
        case CborKind::trueValue:
            return "true";
        case CborKind::null:
            return "null";
        case CborKind::halfFloat:
        case CborKind::singleFloat:
        case CborKind::doubleFloat:
        {
            // All NaNs share one text, because their sign and payload need not survive the trip.
            if (std::isnan (value.real))
                return "f:nan";

            std::uint64_t bits;
            // The bit pattern tells 0.0 from -0.0 and avoids printing decimals that two languages
            // might round differently. The width is not part of the text: 1.0 is
            // f:3ff0000000000000 from a half, a single or a double.
            std::memcpy (&bits, &value.real, sizeof (bits));
            char text[17];
            std::snprintf (text, sizeof (text), "%016llx", (unsigned long long) bits);
            return std::string ("f:") + text;
        }
        default:
            return "?";
    }
}

juce::String runOracle (const juce::StringArray& arguments, int& exitCode)
{
    const juce::File systemPython ("/usr/bin/python3");
    juce::StringArray command {
        systemPython.existsAsFile() ? systemPython.getFullPathName() : "python3",
        testsupport::sourceFolder().getChildFile ("tests/scripts/cbor-oracle.py").getFullPathName()
    };
    command.addArray (arguments);
    return testsupport::runTool (command, &exitCode, false);
}

/** Random values of every kind, floats of each width exactly as read, text valid UTF-8 and map keys distinct. */
class CborRandomValues
{
public:
    CborValue make (int depth)
    {
        CborValue value;
        // nextInt (n) gives 0 to n - 1. From depth 5 on only choices 0 to 9 are left, none of
        // which has children, so the recursion ends there, far within the limit of 64 levels.
        // Choice 13 has no branch below and leaves the value null.
        const auto choice = random.nextInt (depth < 5 ? 14 : 10);

        if (choice == 0 || choice == 1)
        {
            static const std::uint64_t edges[] = {
                0, 23, 24, 255, 256, 65535, 65536, 0xFFFFFFFFull, 0x100000000ull, 0xFFFFFFFFFFFFFFFFull
            };
            value.kind = choice == 0 ? CborKind::unsignedInt : CborKind::negativeInt;
            // Half of the numbers sit where the head changes its length, which purely random
            // 64-bit values would almost never hit.
            value.number = random.nextBool() ? edges[random.nextInt (10)] : (std::uint64_t) random.nextInt64();
        }
        else if (choice == 2 || choice == 3)
        {
            value.kind = choice == 2 ? CborKind::byteString : CborKind::textString;
            // One string in eight may have up to 399 characters, so that lengths above 255 and
            // their two-byte arguments occur as well.
            const auto length = random.nextInt (random.nextInt (8) == 0 ? 400 : 30);
            static const char* const characters[] = { "A", "z", "\xc3\xa9", "\xe6\x97\xa5", "\xf0\x9f\x8e\xb9" };

            for (int i = 0; i < length; ++i)
            {
                if (choice == 2)
                {
                    const auto byte = (char) random.nextInt (256);
                    value.bytes.append (&byte, 1);
                }
                else
                {
                    // Whole characters of one to four bytes are appended, so the text can't end in
                    // the middle of one. For text the length therefore counts characters and not
                    // bytes.
                    const auto* character = characters[random.nextInt (5)];
                    value.bytes.append (character, std::strlen (character));
                }
            }
        }
        else if (choice == 4)
        {
            // a half of a normal number, zero, infinity or NaN
            auto bits = (std::uint32_t) random.nextInt (0x10000);

            // A zero exponent field means zero or a number below 2^-14, which the writer turns
            // into zero. Only the sign bit is kept, so 0x8001 becomes 0x8000; otherwise the oracle
            // would describe 0 where the value here is still 2^-24.
            if (((bits >> 10) & 0x1F) == 0)
                bits &= 0x8000;

            value = readFloat ("f9", bits, 4);
        }
        else if (choice == 5)
        {
            // nextInt() is signed. Without the step through 32 unsigned bits a negative number
            // would widen to 16 hex digits and no longer fit the four bytes after fa.
            value = readFloat ("fa", (std::uint64_t) (std::uint32_t) random.nextInt(), 8);
        }
        else if (choice == 6)
        {
            value = readFloat ("fb", (std::uint64_t) random.nextInt64(), 16);
        }
        else if (choice == 7)
        {
            value.kind = random.nextBool() ? CborKind::trueValue : CborKind::falseValue;
        }
        else if (choice == 8 || choice == 9)
        {
            // Small integers get two further choices, so that short items are common among the
            // random ones.
            value.kind = CborKind::unsignedInt;
            value.number = (std::uint64_t) random.nextInt (100);
        }
        else if (choice == 10)
        {
            value.kind = CborKind::array;

            // Runs zero to five times: i is lowered before the test, so the body sees the values
            // down to 0.
            for (int i = random.nextInt (6); --i >= 0;)
                value.children.push_back (make (depth + 1));
        }
        else if (choice == 11)
        {
            // Tags with a set meaning, such as 0 for a date text or 2 for a big number, are left
            // out because they demand content of a certain form and the content here is random.
            // The numbers use every head length but the one-byte argument.
            static const std::uint64_t plainTags[] = { 6, 7, 1000, 12345, 70000, 0x200000000ull };
            value.kind = CborKind::tag;
            value.number = plainTags[random.nextInt (6)];
            value.children.push_back (make (depth + 1));
        }
        else if (choice == 12)
        {
            value.kind = CborKind::map;

            for (int i = random.nextInt (6); --i >= 0;)
            {
                CborValue key;
                key.kind = random.nextBool() ? CborKind::textString : CborKind::unsignedInt;
                // i differs on each pass, so the keys are distinct whether they are i itself or a
                // name ending in i. A Python dict would merge equal keys and describe fewer pairs
                // than were written.
                key.number = key.kind == CborKind::unsignedInt ? (std::uint64_t) i : 0;

                if (key.kind == CborKind::textString)
                {
                    const auto name = "ModSlot" + std::to_string (i);
                    key.bytes.append (name.data(), name.size());
                }

                value.children.push_back (key);
                value.children.push_back (make (depth + 1));
            }
        }

        return value;
    }

private:
    // Builds the item's hex and lets the decoder read it, so real holds exactly a value of that
    // width. The digits are padded with zeros: f9 with the bits 0x8000 and 4 digits gives f98000,
    // and 0 gives f90000.
    CborValue readFloat (const std::string& head, std::uint64_t bits, int digits)
    {
        char text[17];
        std::snprintf (text, sizeof (text), "%0*llx", digits, (unsigned long long) bits);
        CborValue value;
        decodeHex (head + text, value);
        return value;
    }

    // The fixed seed gives the same values on each run, so a failure can be repeated. One more or
    // one fewer draw in make() changes all the values after it.
    juce::Random random { 20270101 };
};

TEST (Cbor, ItemsCbor2WritesReadAndWriteBackByteForByte)
{
    // Starts at a value that isn't success, so a run that never sets it can't pass.
    int exitCode = -1;
    const auto output = runOracle ({ "make" }, exitCode);
    ASSERT_EQ (exitCode, 0) << output;
    const auto lines = juce::StringArray::fromLines (output.trim());
    // An oracle that printed little or nothing would let the loop below pass without checking
    // much.
    ASSERT_GT (lines.size(), 300);

    for (const auto& line : lines)
    {
        // Each line is the item's hex, a space and its description. The hex is cut to 200 digits
        // in the messages only, to keep them readable.
        const auto hex = line.upToFirstOccurrenceOf (" ", false, false).toStdString();
        const auto expected = line.fromFirstOccurrenceOf (" ", false, false).toStdString();
        CborValue value;
        ASSERT_TRUE (decodeHex (hex, value)) << hex.substr (0, 200);
        // Comparing bytes and then the description catches a decoder and an encoder that are wrong
        // in matching ways, which the round trip alone would hide.
        EXPECT_EQ (toHex (encodeCborToBlock (value)), hex) << hex.substr (0, 200);
        EXPECT_EQ (describe (value), expected) << hex.substr (0, 200);
    }
}

TEST (Cbor, WhatItWritesCbor2LoadsAsTheSameValue)
{
    CborRandomValues values;
    std::vector<CborValue> written;
    juce::String hexLines;

    for (int i = 0; i < 400; ++i)
    {
        written.push_back (values.make (0));
        const auto block = encodeCborToBlock (written.back());
        hexLines << juce::String (toHex (block)) << "\n";

        // The own decoder must read the item back first; a failure here doesn't involve Python at
        // all.
        CborValue again;
        ASSERT_TRUE (decodeCborBlock (block, again)) << toHex (block);
        EXPECT_TRUE (cborEqual (again, written.back())) << toHex (block);
    }

    testsupport::TemporaryFolder folder;
    const auto file = folder.folder.getChildFile ("written.txt");
    ASSERT_TRUE (file.replaceWithText (hexLines));
    int exitCode = -1;
    const auto output = runOracle ({ "describe", file.getFullPathName() }, exitCode);
    ASSERT_EQ (exitCode, 0) << output;
    const auto lines = juce::StringArray::fromLines (output.trim());
    // Line i belongs to value i, so the counts must agree before the lines are compared by index.
    ASSERT_EQ (lines.size(), (int) written.size());

    for (size_t i = 0; i < written.size(); ++i)
        EXPECT_EQ (lines[(int) i].toStdString(), describe (written[i])) << toHex (encodeCborToBlock (written[i]));
}
} // namespace cbortest
