/*
 * Checks how extension pictures are decoded, loaded from an extension's folder and cached from web
 * addresses. The decoding and folder tests call the image functions directly with pictures encoded
 * on the spot. The catalogue tests share a fixture that points the app folders at a temporary root
 * and swaps the network for a fetcher with a fixed body. There a picture is asked for by address,
 * the message loop runs until the catalogue reports a new listing, and the picture, the fetch
 * count and the cache file are then compared.
 */
#include "ui/extensions/library/ExtensionImages.h"
#include "engine/extensions/ExtensionFiles.h"
#include "engine/extensions/ExtensionJobs.h"
#include "engine/extensions/ExtensionLibrary.h"
#include "engine/settings/AppFolders.h"
#include "ui/extensions/library/ExtensionCatalogue.h"

#include <gtest/gtest.h>

#include "support/TestSupport.h"

#include <mutex>

using namespace velmora::ui;
namespace images = velmora::ui::extensions;

namespace
{
// Encodes a plain teal picture of the given size, as PNG unless jpeg is set. It returns a value,
// so it checks with EXPECT: a fatal ASSERT works only in void functions.
juce::MemoryBlock encodedPicture (int width, int height, bool jpeg = false)
{
    juce::Image image (juce::Image::RGB, width, height, true);
    image.clear (image.getBounds(), juce::Colours::teal);
    juce::MemoryOutputStream out;
    juce::PNGImageFormat png;
    juce::JPEGImageFormat jpg;
    EXPECT_TRUE (jpeg ? jpg.writeImageToStream (image, out) : png.writeImageToStream (image, out));
    return out.getMemoryBlock();
}

/** Answers every address with the same bytes, counting the fetches by address. */
class PictureFetcher : public HttpsFetcher
{
public:
    HttpsResponse fetch (const HttpsRequest& request, const std::atomic<bool>&) override
    {
        // The lock lets fetch run on another thread while a test reads the counts. The body is not
        // locked by the tests, so set it before asking the catalogue for a picture.
        const std::lock_guard<std::mutex> lock (mutex);
        ++counts[request.address];
        HttpsResponse response;
        response.opened = response.complete = true;
        response.body = body;
        return response;
    }

    int count (const juce::String& address)
    {
        const std::lock_guard<std::mutex> lock (mutex);
        // An address never fetched gives 0, since the map's operator[] inserts a zero count.
        return counts[address];
    }

    std::mutex mutex;
    juce::MemoryBlock body;
    std::map<juce::String, int> counts;
};

// Waits for a condition while handling messages, so that work posted to this thread can arrive.
// The condition is tested first, so one that already holds returns at once; false means that
// failureBoundMs ran out.
bool pumpImagesUntil (const std::function<bool()>& holds)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) testsupport::failureBoundMs;

    while (! holds())
    {
        if (juce::Time::getMillisecondCounter() > deadline)
            return false;

        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);
    }

    return true;
}

class ExtensionImagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must come before any cache path is asked for, so that the tests write under the
        // temporary root; TearDown clears the override again.
        velmora::engine::setFolderOverrideRoot (temp.folder.getChildFile ("Root"));
        catalogue.setFetcher (fetcher);
        ExtensionCatalogue::Services services;
        services.getWindowView = [] (LibraryView&) { return true; };
        // Counts the listings the catalogue asks to show. The fetch tests wait on this count as
        // the sign that an answer has been dealt with.
        services.showListing = [this] (const LibraryListing&) { ++rebuilds; };
        catalogue.setServices (services);
    }

    void TearDown() override { velmora::engine::setFolderOverrideRoot ({}); }

    /** Writes a cache file for the address, last modified hoursAgo. */
    juce::File cachePicture (const juce::String& address, const juce::MemoryBlock& data, int hoursAgo)
    {
        const auto file = ExtensionCatalogue::getImageCacheFile (address);
        file.getParentDirectory().createDirectory();
        EXPECT_TRUE (file.replaceWithData (data.getData(), data.getSize()));
        // Set after the write, because writing the file would itself move its modification time to
        // now.
        EXPECT_TRUE (
            file.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (hoursAgo)));
        return file;
    }

    testsupport::TemporaryFolder temp;
    ExtensionLibrary library;
    ExtensionJobs jobs;
    // Built from library and jobs, so it must be declared after them; it is then also destroyed
    // before them.
    ExtensionCatalogue catalogue { library, jobs };
    std::shared_ptr<PictureFetcher> fetcher = std::make_shared<PictureFetcher>();
    int rebuilds = 0;
};
} // namespace

TEST (ExtensionImageDecoding, OnlySmallPngAndJpegDecode)
{
    EXPECT_EQ (images::decodeImageSafely (encodedPicture (30, 20)).getBounds(), juce::Rectangle<int> (30, 20));
    EXPECT_EQ (images::decodeImageSafely (encodedPicture (30, 20, true)).getBounds(), juce::Rectangle<int> (30, 20));
    // 4096 is the largest side accepted. The 4097 by 10 picture below is refused although it has
    // far fewer pixels, so the limit is on each side and not on the area.
    EXPECT_EQ (images::decodeImageSafely (encodedPicture (4096, 4096)).getBounds(), juce::Rectangle<int> (4096, 4096));
    EXPECT_FALSE (images::decodeImageSafely (encodedPicture (4097, 10)).isValid());

    juce::MemoryOutputStream gif;
    juce::GIFImageFormat gifFormat;
    // The length is given explicitly because the data holds zero bytes, which would end it early
    // if it were read as a C string.
    gif.write ("GIF89a\x02\x00\x02\x00\x00\x00\x00", 13);
    EXPECT_FALSE (images::decodeImageSafely (gif.getMemoryBlock()).isValid());

    // A PNG header with sane sides over data that does not decode.
    auto broken = encodedPicture (10, 10);
    // A PNG's signature takes 8 bytes and its header chunk 25, so the first 40 bytes keep the
    // width and height but lose the pixel data.
    broken.setSize (40);
    EXPECT_FALSE (images::decodeImageSafely (broken).isValid());
}

TEST (ExtensionImageFiles, PicturesMustLieInsideTheFolderAndBeSmallPngOrJpeg)
{
    testsupport::TemporaryFolder temp;
    const auto folder = temp.folder.getChildFile ("ext");
    folder.getChildFile ("img").createDirectory();
    const auto png = encodedPicture (8, 8);
    folder.getChildFile ("img/pic.PNG").replaceWithData (png.getData(), png.getSize());
    temp.folder.getChildFile ("outside.png").replaceWithData (png.getData(), png.getSize());
    // Holds real PNG bytes under a .gif name, so its name alone must get it refused. The gif.png
    // below is the opposite case: an accepted name over GIF data.
    folder.getChildFile ("pic.gif").replaceWithData (png.getData(), png.getSize());

    juce::MemoryBlock gifBytes;
    gifBytes.append ("GIF89a\x08\x00\x08\x00\x00\x00\x00", 13);
    gifBytes.setSize (200, true);
    folder.getChildFile ("gif.png").replaceWithData (gifBytes.getData(), gifBytes.getSize());

    auto big = png;
    // One byte over 1 MiB (1024 * 1024 = 1048576). The padding is zeros after a complete PNG, so
    // the picture's own data is intact and the length is what is tested.
    big.setSize (1048577, true);
    folder.getChildFile ("big.png").replaceWithData (big.getData(), big.getSize());
    // The link's own path is inside the folder but its target is not, so a check on the path's
    // text alone would let it through.
    folder.getChildFile ("link.png").createSymbolicLink (temp.folder.getChildFile ("outside.png"), true);

    EXPECT_TRUE (images::loadExtensionImage (folder, "img/pic.PNG").isValid());

    for (const auto* refused : { "", "../outside.png", "img/../../outside.png", "img", "nothing.png", "pic.gif",
                                 "gif.png", "big.png", "link.png" })
        EXPECT_FALSE (images::loadExtensionImage (folder, refused).isValid()) << refused;
}

TEST (ExtensionImageFiles, AnUnchangedFileIsReadOnceAndTheCacheEmptiesPastThreeHundred)
{
    testsupport::TemporaryFolder temp;
    const auto png = encodedPicture (4, 4);

    // The bound is inclusive, which makes 301 files, p0 to p300: enough to take the count past the
    // limit.
    for (int i = 0; i <= images::maxCachedExtensionImages; ++i)
        temp.folder.getChildFile ("p" + juce::String (i) + ".png").replaceWithData (png.getData(), png.getSize());

    // The cache's count as each new picture goes in: emptied first when it holds more than 300.
    auto expected = images::getNumCachedExtensionImages();
    const auto addOne = [&expected]
    {
        if (expected > images::maxCachedExtensionImages)
            expected = 0;

        ++expected;
    };

    // Kept for the comparison below. juce::Image's == asks whether both share the same pixel data,
    // so a second decode of the same file would not be equal.
    const auto first = images::loadExtensionImage (temp.folder, "p0.png");
    addOne();
    EXPECT_TRUE (first.isValid());
    // The same unchanged file gives the cached picture itself.
    EXPECT_EQ (images::loadExtensionImage (temp.folder, "p0.png"), first);
    EXPECT_EQ (images::getNumCachedExtensionImages(), expected);

    // Rewritten (another size): read again.
    const auto other = encodedPicture (300, 2);
    // Guards the rewrite below: with equal lengths, two writes close together could differ in
    // nothing but their content.
    ASSERT_NE (other.getSize(), png.getSize());
    temp.folder.getChildFile ("p0.png").replaceWithData (other.getData(), other.getSize());
    EXPECT_EQ (images::loadExtensionImage (temp.folder, "p0.png").getWidth(), 300);
    // The rewritten file counts as one more entry; the count does not stay as it was for p0.
    addOne();

    bool emptied = false;

    for (int i = 1; i <= images::maxCachedExtensionImages; ++i)
    {
        images::loadExtensionImage (temp.folder, "p" + juce::String (i) + ".png");
        // Read before addOne, which resets expected. Starting from an empty cache, p0 and its
        // rewrite make 2, p299 makes 301, and p300 then empties the cache and leaves 1.
        emptied = emptied || expected > images::maxCachedExtensionImages;
        addOne();
        ASSERT_EQ (images::getNumCachedExtensionImages(), expected) << i;
    }

    EXPECT_TRUE (emptied);
}

TEST_F (ExtensionImagesTest, CacheFileNamesDependOnTheAddressAlone)
{
    // The name fits a hash that multiplies by 101 for each character, written in hex: 97 * 101 +
    // 98 = 9895, or 26a7. Another scheme would no longer find the files already cached.
    EXPECT_EQ (ExtensionCatalogue::getImageCacheFile ("ab").getFileName(), "26a7.img");
    EXPECT_EQ (ExtensionCatalogue::getImageCacheFile ("").getFileName(), "0.img");
    // Addresses that differ only in case must not share a file, as they may lead to different
    // pictures.
    EXPECT_NE (ExtensionCatalogue::getImageCacheFile ("https://x.test/A.png"),
               ExtensionCatalogue::getImageCacheFile ("https://x.test/a.png"));
    EXPECT_EQ (ExtensionCatalogue::getImageCacheFile ("x").getParentDirectory(),
               velmora::ui::extensions::getExtensionImagesFolder());
}

TEST_F (ExtensionImagesTest, AFreshCacheFileIsShownWithoutAFetch)
{
    const juce::String address = "https://img.test/fresh.png";
    // 23 hours old here and 25 in the next test: the age at which a file turns stale lies between
    // the two.
    cachePicture (address, encodedPicture (5, 5), 23);

    EXPECT_EQ (catalogue.getCatalogueImage (address).getWidth(), 5);
    // Gives a fetch that should not happen time to show up in the count.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (fetcher->count (address), 0);
}

TEST_F (ExtensionImagesTest, AStaleCacheFileIsShownAndFetchedAgain)
{
    const juce::String address = "https://img.test/stale.png";
    const auto file = cachePicture (address, encodedPicture (5, 5), 25);
    fetcher->body = encodedPicture (7, 7);

    // The old picture is returned at once, without waiting for the new one; its width of 5 against
    // the fetched 7 tells them apart.
    EXPECT_EQ (catalogue.getCatalogueImage (address).getWidth(), 5);
    ASSERT_TRUE (pumpImagesUntil ([this] { return rebuilds > 0; }));
    EXPECT_EQ (fetcher->count (address), 1);
    EXPECT_EQ (catalogue.getCatalogueImage (address).getWidth(), 7);
    // The cache file has the length of the fetched body, and its renewed time makes it fresh
    // again.
    EXPECT_EQ (file.getSize(), (juce::int64) fetcher->body.getSize());
    EXPECT_LT ((juce::Time::getCurrentTime() - file.getLastModificationTime()).inHours(), 1.0);
}

TEST_F (ExtensionImagesTest, AnAddressIsFetchedOnceAndAPageInsteadOfAPictureIsNotKept)
{
    const juce::String address = "https://img.test/page.png";
    const juce::String html = "<html><body>not a picture</body></html>";
    // The character count serves as the byte count only because the text is plain ASCII.
    fetcher->body.append (html.toRawUTF8(), (size_t) html.length());

    EXPECT_FALSE (catalogue.getCatalogueImage (address).isValid());
    EXPECT_FALSE (catalogue.getCatalogueImage (address).isValid()); // its fetch runs: not asked again
    // A listing is shown even when the answer is no picture, so the wait ends here too.
    ASSERT_TRUE (pumpImagesUntil ([this] { return rebuilds > 0; }));
    EXPECT_FALSE (catalogue.getCatalogueImage (address).isValid());
    // The call above came after the failed answer; this leaves time for a second fetch to appear
    // before the count is checked.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

    EXPECT_EQ (fetcher->count (address), 1);
    EXPECT_FALSE (ExtensionCatalogue::getImageCacheFile (address).exists());
    EXPECT_EQ (catalogue.getCatalogueImage ({}), juce::Image());
}
