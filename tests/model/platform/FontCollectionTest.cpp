#include <model/platform/FontCollection.h>

#include <gtest/gtest.h>

#include <vector>

using namespace velmora::model;

namespace
{
void fontCollectionPut32 (std::vector<juce::uint8>& out, juce::uint32 v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back ((juce::uint8) (v >> shift));
}

void fontCollectionPut16 (std::vector<juce::uint8>& out, int v)
{
    out.push_back ((juce::uint8) (v >> 8));
    out.push_back ((juce::uint8) v);
}

/** A collection of two fonts that share a "glyf" table and have a "name" table each. */
std::vector<juce::uint8> makeTwoFontCollection (juce::uint32 nameOffsetShift = 0)
{
    const std::string shared = "GLYPHDATA!", name0 = "font zero", name1 = "font one!!";
    const juce::uint32 dir0 = 20, dir1 = dir0 + 44, dataStart = dir1 + 44;
    const juce::uint32 sharedAt = dataStart, name0At = sharedAt + (juce::uint32) shared.size(),
                       name1At = name0At + (juce::uint32) name0.size();

    std::vector<juce::uint8> out { 't', 't', 'c', 'f', 0, 1, 0, 0 };
    fontCollectionPut32 (out, 2);
    fontCollectionPut32 (out, dir0);
    fontCollectionPut32 (out, dir1);

    auto directory = [&] (juce::uint32 nameAt, size_t nameLength)
    {
        fontCollectionPut32 (out, 0x00010000);
        fontCollectionPut16 (out, 2);
        fontCollectionPut16 (out, 32);
        fontCollectionPut16 (out, 1);
        fontCollectionPut16 (out, 0);
        out.insert (out.end(), { 'g', 'l', 'y', 'f' });
        fontCollectionPut32 (out, 0);
        fontCollectionPut32 (out, sharedAt);
        fontCollectionPut32 (out, (juce::uint32) shared.size());
        out.insert (out.end(), { 'n', 'a', 'm', 'e' });
        fontCollectionPut32 (out, 0);
        fontCollectionPut32 (out, nameAt + nameOffsetShift);
        fontCollectionPut32 (out, (juce::uint32) nameLength);
    };

    directory (name0At, name0.size());
    directory (name1At, name1.size());
    out.insert (out.end(), shared.begin(), shared.end());
    out.insert (out.end(), name0.begin(), name0.end());
    out.insert (out.end(), name1.begin(), name1.end());
    return out;
}

juce::uint32 fontCollectionRead32 (const juce::MemoryBlock& block, size_t at)
{
    const auto* p = static_cast<const juce::uint8*> (block.getData()) + at;
    return ((juce::uint32) p[0] << 24) | ((juce::uint32) p[1] << 16) | ((juce::uint32) p[2] << 8) | p[3];
}
} // namespace

TEST (FontCollection, TakesOneFontOutAsAFileOfItsOwn)
{
    const auto collection = makeTwoFontCollection();
    ASSERT_EQ (countFontsInCollection (collection.data(), collection.size()), 2);

    const auto font = extractFontFromCollection (collection.data(), collection.size(), 1);
    // Header and two records, then "GLYPHDATA!" padded to 12 and "font one!!" padded to 12
    ASSERT_EQ (font.getSize(), 12u + 32u + 12u + 12u);
    EXPECT_EQ (fontCollectionRead32 (font, 0), 0x00010000u);
    EXPECT_EQ (fontCollectionRead32 (font, 12 + 8), 44u); // glyf right after the directory
    EXPECT_EQ (fontCollectionRead32 (font, 28 + 8), 56u); // name after the padded glyf
    EXPECT_EQ (fontCollectionRead32 (font, 28 + 12), 10u);
    const auto* bytes = static_cast<const char*> (font.getData());
    EXPECT_EQ (std::string (bytes + 44, 10), "GLYPHDATA!");
    EXPECT_EQ (std::string (bytes + 56, 10), "font one!!");
}

TEST (FontCollection, RefusesWhatIsNotASoundCollection)
{
    const auto collection = makeTwoFontCollection();
    EXPECT_TRUE (extractFontFromCollection (collection.data(), collection.size(), 2).isEmpty());
    EXPECT_TRUE (extractFontFromCollection (collection.data(), collection.size(), -1).isEmpty());
    EXPECT_TRUE (extractFontFromCollection (collection.data(), 40, 0).isEmpty()); // cut inside a directory
    EXPECT_EQ (countFontsInCollection (collection.data(), 8), 0);
    EXPECT_EQ (countFontsInCollection (nullptr, 100), 0);

    auto single = collection;
    single[0] = 'O'; // a single font file, not a collection
    EXPECT_EQ (countFontsInCollection (single.data(), single.size()), 0);

    // A table that reaches past the end of the data
    const auto outside = makeTwoFontCollection (1000);
    EXPECT_TRUE (extractFontFromCollection (outside.data(), outside.size(), 0).isEmpty());
}
