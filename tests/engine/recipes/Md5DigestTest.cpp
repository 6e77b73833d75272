// The unrolled MD5 that signs a packed Serum 2 patch, against the published digests and the framework's MD5.

#include "engine/recipes/Md5Digest.h"

#include <juce_cryptography/juce_cryptography.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace md5digesttest
{
using namespace velmora::engine::recipes;

TEST (Md5Digest, PublishedDigestsAndTheFrameworksOnRandomBytes)
{
    const std::string quickFox = "The quick brown fox jumps over the lazy dog";
    EXPECT_EQ (md5HexDigest ("", 0), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ (md5HexDigest ("abc", 3), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ (md5HexDigest (quickFox.data(), quickFox.size()), "9e107d9d372bb6826bd81d3542a419d6");

    // The fixed seed gives the same bytes on each run, so a failing size can be reproduced.
    juce::Random random (35);
    std::vector<size_t> sizes;

    // MD5 works on 64-byte blocks, so 0 to 300 meets each remainder at least four times, including
    // 55 and 56, between which the padding no longer fits the last block and needs another.
    for (size_t size = 0; size <= 300; ++size)
        sizes.push_back (size);

    // 16384 whole blocks and a 3-byte tail.
    sizes.push_back (1024 * 1024 + 3);

    for (const auto size : sizes)
    {
        juce::MemoryBlock block (size, false);
        random.fillBitsRandomly (block.getData(), size);
        ASSERT_EQ (md5HexDigest (block.getData(), size), juce::MD5 (block).toHexString()) << size;
    }
}
} // namespace md5digesttest
