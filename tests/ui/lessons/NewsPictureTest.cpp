/*
 * Encodes plain teal pictures in memory and checks what becomes of them: which ones decode,
 * whether copies of an entry share the decoded result, and what a feed keeps once the decoder is
 * installed. Two helpers supply the encoded bytes and an entry that carries them. The last test
 * runs a whole fetch against canned answers and looks at the entries that come out.
 */
#include "ui/lessons/news/NewsPicture.h"

#include <gtest/gtest.h>

#include "engine/news/NewsFeedTestSupport.h"

using namespace velmora::ui;

namespace
{
juce::MemoryBlock newsPictureEncoded (int width, int height, bool jpeg = false)
{
    juce::Image image (juce::Image::RGB, width, height, true);
    image.clear (image.getBounds(), juce::Colours::teal);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat png;
    juce::JPEGImageFormat jpg;
    // A failed write is reported with EXPECT because ASSERT returns without a value, which a
    // function returning a block cannot do.
    EXPECT_TRUE (jpeg ? jpg.writeImageToStream (image, out) : png.writeImageToStream (image, out));
    return out.getMemoryBlock();
}

velmora::engine::NewsEntry newsPictureEntry (const juce::MemoryBlock& bytes)
{
    velmora::engine::NewsEntry entry;
    entry.id = "a";
    entry.image = std::make_shared<const juce::MemoryBlock> (bytes);
    return entry;
}
} // namespace

TEST (NewsPicture, DecodesPicturesWithinTheLimitsOnly)
{
    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
        // The expected width, with 0 for a picture that must not decode; the loop maps an invalid
        // image to 0 too.
        int width;
    };

    auto oversized = newsPictureEncoded (10, 10);
    // The grown block still begins with a complete 10 x 10 PNG, so its sides are within the limit
    // and its length, one byte above the maximum, is what must get it refused.
    oversized.setSize ((size_t) velmora::engine::NewsFeed::maxPictureBytes + 1, true);

    const Case cases[] = {
        { "a wide PNG", newsPictureEncoded (1000, 100), 1000 },
        { "a JPEG", newsPictureEncoded (64, 48, true), 64 },
        { "a side over the limit", newsPictureEncoded (maxNewsPictureSide + 1, 2), 0 },
        { "over 2 MiB", oversized, 0 },
        { "no picture", juce::MemoryBlock ("not a picture", 13), 0 },
        { "nothing", juce::MemoryBlock(), 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto image = decodeNewsPicture (c.bytes);
        EXPECT_EQ (image.isValid() ? image.getWidth() : 0, c.width);
    }
}

TEST (NewsPicture, AnEntrysPictureIsDecodedOnceAndShared)
{
    const auto entry = newsPictureEntry (newsPictureEncoded (100, 1000));
    const auto copy = entry;

    const auto first = getNewsPicture (entry);
    ASSERT_TRUE (first.isValid());
    EXPECT_EQ (first.getHeight(), 1000);

    const auto second = getNewsPicture (copy);
    juce::Image::BitmapData a (first, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData b (second, juce::Image::BitmapData::readOnly);
    // Both images are alive here, so two separate decodes would have two addresses; equal ones
    // mean the same pixels.
    EXPECT_EQ (a.data, b.data) << "copies of an entry share one decoded picture";

    EXPECT_FALSE (getNewsPicture (velmora::engine::NewsEntry()).isValid());
}

TEST (NewsPicture, TheInstalledDecoderDropsPicturesThatDoNotDecodeOnTheFeedsThread)
{
    using namespace newsfeedtest;
    FreshSettings settings;
    testsupport::TemporaryFolder cache;
    velmora::engine::UpdateStatus status;
    auto fetcher = std::make_shared<CannedFetcher>();
    const juce::String good = "https://cdn.storage.harrowfen.net/good.png";
    const juce::String broken = "https://cdn.storage.harrowfen.net/broken.png";
    fetcher->serve (good, newsPictureEncoded (1000, 100));
    auto brokenBytes = newsPictureEncoded (1000, 100);
    // 40 bytes keep the PNG signature and header chunk (8 + 25 = 33 bytes) but no usable pixel
    // data: the start looks right and decoding still has to fail.
    brokenBytes.setSize (40);
    fetcher->serve (broken, brokenBytes);
    fetcher->serve (newsAddress,
                    newsResponse ({ newsElement ({ { "id", "g" }, { "title", "G" }, { "image_url", good } }),
                                    newsElement ({ { "id", "b" }, { "title", "B" }, { "image_url", broken } }) }));

    velmora::engine::NewsFeed feed (cannedSources (fetcher, cache.folder, status));
    // The decoder has to be in place before the fetch starts, since the feed's jobs use it.
    installNewsPictureDecoder (feed);
    feed.startFetchOnce ("1.0.0");
    ASSERT_TRUE (feed.waitForJobs (testsupport::failureBoundMs));

    const auto entries = feed.getEntries();
    ASSERT_EQ (entries.size(), 2u);
    ASSERT_NE (entries[0].image, nullptr);
    EXPECT_EQ (getNewsPicture (entries[0]).getWidth(), 1000);
    EXPECT_EQ (entries[1].image, nullptr) << "a picture that does not decode is dropped";
    EXPECT_TRUE (feed.getImageCacheFile (entries[1]).existsAsFile()) << "its downloaded file stays all the same";
}
