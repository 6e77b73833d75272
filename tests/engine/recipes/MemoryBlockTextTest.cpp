// The framework's memory-block text form worked on bytes, against juce::MemoryBlock's own encoder and decoder:
// random blocks written and read back, and malformed texts accepted or refused as the guarded framework decoder
// does, with the same bytes.

#include "engine/recipes/MemoryBlockText.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace memoryblocktexttest
{
using namespace velmora::engine::recipes;

// The block is created without being cleared, so the random fill is what gives its bytes a value.
// The generator is passed by reference and moves on with each call, so successive blocks differ.
juce::MemoryBlock randomBlock (juce::Random& random, size_t size)
{
    juce::MemoryBlock block (size, false);
    random.fillBitsRandomly (block.getData(), size);
    return block;
}

/** The framework's decoder behind the count checks that keep a hostile count from allocating: only digits, at most
    ten, no more than an int and no more bytes than the characters after the dot carry.
*/
bool guardedFrameworkDecode (const juce::String& text, juce::MemoryBlock& block)
{
    // The first dot ends the count and later dots belong to the data: "1.2.3" declares 1 byte and
    // carries "2.3".
    const auto dot = text.indexOfChar ('.');

    if (dot < 0)
        return false;

    const auto count = text.substring (0, dot);

    // The empty test has to stand on its own, because an empty string has no character outside the
    // digits and would pass containsOnly. Ten digits at most also means the number always fits the
    // 64-bit parse below.
    if (count.isEmpty() || count.length() > 10 || ! count.containsOnly ("0123456789"))
        return false;

    const auto declared = count.getLargeIntValue();
    // Each character stands for six bits, and the extra 1 allows for rounding down. "3.A" has one
    // character, so 1 * 6 / 8 + 1 = 1 and a count of 3 is refused; "4.ABCD" gives 3 + 1 = 4 and
    // passes. Skipped characters count too, which is why "3.AB CD" passes. The cast comes before
    // the multiplication so that a very long text can't overflow an int.
    const auto carried = (juce::int64) (text.length() - dot - 1) * 6 / 8 + 1;

    if (declared > carried || declared > std::numeric_limits<int>::max())
        return false;

    return block.fromBase64Encoding (text);
}

// Keeps the verdict beside the bytes, so that the two decoders can be compared on both.
struct Decoded
{
    bool accepted = false;
    juce::MemoryBlock block;
};

Decoded decodeFast (const std::string& text)
{
    Decoded decoded;
    decoded.accepted = memoryBlockFromText (text.data(), text.size(), decoded.block);
    return decoded;
}

Decoded decodeByFramework (const std::string& text)
{
    Decoded decoded;
    decoded.accepted = guardedFrameworkDecode (juce::String::fromUTF8 (text.data(), (int) text.size()), decoded.block);
    return decoded;
}

// Uses EXPECT rather than ASSERT, so one differing text doesn't stop the caller's loop over the
// remaining ones.
void expectSameDecoding (const std::string& text)
{
    const auto fast = decodeFast (text);
    const auto framework = decodeByFramework (text);
    EXPECT_EQ (fast.accepted, framework.accepted) << text;

    // Bytes are compared only when both decoders accept; a split verdict has already failed above,
    // and a refused text has no decoded bytes to compare.
    if (fast.accepted && framework.accepted)
        EXPECT_TRUE (fast.block == framework.block) << text;
}

TEST (MemoryBlockText, RandomBlocksGiveTheFrameworksTextAndReadBack)
{
    juce::Random random (73);
    std::vector<size_t> sizes;

    // Three bytes fill exactly four 6-bit characters, so consecutive sizes go through each way the
    // last character can be partly filled, and the count grows from one digit to four.
    for (size_t size = 0; size <= 2000; ++size)
        sizes.push_back (size);

    sizes.push_back (1024 * 1024 + 7);

    for (const auto size : sizes)
    {
        const auto block = randomBlock (random, size);
        const auto expected = block.toBase64Encoding();
        const auto text = memoryBlockToText (block);
        ASSERT_EQ (text, expected) << size;
        // The length is predicted from the size alone and must match the count, the dot and the
        // characters, without a terminator.
        ASSERT_EQ (memoryBlockTextLength (size), (size_t) expected.getNumBytesAsUTF8()) << size;

        juce::MemoryBlock fast, framework;
        ASSERT_TRUE (memoryBlockFromText (text.toRawUTF8(), text.getNumBytesAsUTF8(), fast)) << size;
        ASSERT_TRUE (framework.fromBase64Encoding (expected)) << size;
        ASSERT_TRUE (fast == block) << size;
        ASSERT_TRUE (fast == framework) << size;
    }
}

TEST (MemoryBlockText, MalformedTextsAreTakenOrRefusedAsTheGuardedFrameworkDecoderDoes)
{
    // The hex escapes are split from the "AB" after them because A and B are hex digits and would
    // otherwise be read as part of the escape. Leading zeros are fine up to ten digits, so
    // "0000000001.AB" passes and the eleven-digit "00000000001.A" doesn't.
    const struct
    {
        std::string text;
        bool accepted;
    } cases[] = {
        { "", false },
        { "ABCD", false },
        { ".", false },
        { ".AB", false },
        { "A.BC", false },
        { "-1.AB", false },
        { "+1.AB", false },
        { " 1.AB", false },
        { "1 .AB", false },
        { "4000000000.AB", false },
        { "2147483648.", false },
        { "00000000001.A", false },
        { "12.AB", false },
        { "3.A", false },
        { "0.", true },
        { "1.", true },
        { "0000000001.AB", true },
        { "2.AB", true },
        { "4.ABCD", true },
        { "3.AB CD", true },
        { "3.AB,CD", true },
        { "3.AB.CD", true },
        { "1.2.3", true },
        { "2.\xc3\xa9\xe2\x88\x9a"
          "AB",
          true },
        { "1.{|}~\x7f"
          "AB",
          true },
        { "1.\n\t/:@[`", true },
        { "3.ABCDEFGHIJKL", true },
        { "5.+++++++", true },
    };

    for (const auto& c : cases)
    {
        // The written verdict pins the answer itself, so both decoders changing in the same way
        // would still be noticed.
        EXPECT_EQ (decodeFast (c.text).accepted, c.accepted) << c.text;
        expectSameDecoding (c.text);
    }
}

TEST (MemoryBlockText, RandomTextsDecodeAsTheGuardedFrameworkDecoderDoes)
{
    // Counts near what the characters carry, and characters of every kind: the alphabet, ones in its range that
    // are no group, skipped ASCII, dots, and characters beyond ASCII.
    const std::vector<std::string> pieces { "A",
                                            "z",
                                            "0",
                                            "9",
                                            "+",
                                            ".",
                                            ",",
                                            "-",
                                            "/",
                                            ":",
                                            "@",
                                            "[",
                                            "`",
                                            "{",
                                            " ",
                                            "\n",
                                            "~",
                                            "\xc3\xa9",
                                            "\xe2\x88\x9a",
                                            "\xf0\x9f\x8e\xb9",
                                            "*" };
    juce::Random random (2027);

    for (int round = 0; round < 3000; ++round)
    {
        std::string groups;
        const auto length = random.nextInt (40);

        for (int i = 0; i < length; ++i)
            groups += pieces[(size_t) random.nextInt ((int) pieces.size())];

        // The count runs from 0 to length + 3, on both sides of what the characters can carry.
        // Each seventh round takes off 2, and a result below zero becomes the non-numeric count
        // "x", which must be refused.
        const auto count = random.nextInt (length + 4) - (round % 7 == 0 ? 2 : 0);
        const auto text = (count < 0 ? std::string ("x") : std::to_string (count)) + "." + groups;
        expectSameDecoding (text);
    }
}

TEST (MemoryBlockText, TheTextEndsAtAZeroByteAndARefusalLeavesTheBlockAlone)
{
    // The explicit length of 7 keeps the zero byte and the "CD" after it in the string; building
    // from the literal alone would stop at "2.AB".
    const std::string withZero ("2.AB\0CD", 7);
    juce::MemoryBlock block;
    ASSERT_TRUE (memoryBlockFromText (withZero.data(), withZero.size(), block));
    EXPECT_TRUE (block == decodeByFramework ("2.AB").block);

    const juce::MemoryBlock before ("kept", 4);
    block = before;
    // Two characters carry at most 2 bytes, so 9 is refused.
    EXPECT_FALSE (memoryBlockFromText ("9.AB", 4, block));
    EXPECT_FALSE (memoryBlockFromText (nullptr, 0, block));
    EXPECT_TRUE (block == before);

    // A longer block is replaced, not overwritten in place.
    block = juce::MemoryBlock ("abcdefgh", 8);
    ASSERT_TRUE (memoryBlockFromText ("1.B", 3, block));
    EXPECT_TRUE (block == decodeByFramework ("1.B").block);
}

TEST (MemoryBlockText, ACapRefusesALargerDeclaredCountAndKeepsTheBlock)
{
    const juce::String text = juce::MemoryBlock ("abcdef", 6).toBase64Encoding();
    const juce::MemoryBlock before ("kept", 4);
    auto block = before;

    // The text declares six bytes: a cap of 5 refuses it and a cap of 6 takes it, so the cap is
    // inclusive.
    EXPECT_FALSE (memoryBlockFromText (text.toRawUTF8(), text.getNumBytesAsUTF8(), block, 5));
    EXPECT_TRUE (block == before);
    ASSERT_TRUE (memoryBlockFromText (text.toRawUTF8(), text.getNumBytesAsUTF8(), block, 6));
    EXPECT_TRUE (block == juce::MemoryBlock ("abcdef", 6));
}
} // namespace memoryblocktexttest
