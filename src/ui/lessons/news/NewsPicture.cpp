/*
 * Turns the encoded bytes of news entries into images and remembers the results in one
 * process-wide map behind a mutex. A request drops the records whose bytes are gone, then looks up
 * the entry's block by address, and decodes on a miss.
 */
#include "ui/lessons/news/NewsPicture.h"

#include "ui/widgets/PlayheadPicture.h"

#include <map>
#include <mutex>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
struct NewsPictureDecoded
{
    // Weak, so the cache does not keep the bytes alive; once the last owner lets go, the record
    // counts as expired.
    std::weak_ptr<const juce::MemoryBlock> bytes;
    juce::Image image;
};

std::mutex& newsPictureLock()
{
    static std::mutex lock;
    return lock;
}

std::map<const juce::MemoryBlock*, NewsPictureDecoded>& newsPictureCache()
{
    static std::map<const juce::MemoryBlock*, NewsPictureDecoded> cache;
    return cache;
}
} // namespace

juce::Image decodeNewsPicture (const juce::MemoryBlock& bytes)
{
    if (bytes.getSize() == 0 || (juce::int64) bytes.getSize() > engine::NewsFeed::maxPictureBytes)
        return {};

    juce::int64 width = 0, height = 0;

    if (! readAnnouncedSize (bytes, width, height) || width < 1 || height < 1 || width > maxNewsPictureSide
        || height > maxNewsPictureSide)
        return {};

    auto image = decodePictureBytes (bytes, maxNewsPictureSide);
    return image.isValid() && image.getWidth() > 0 && image.getHeight() > 0 ? image : juce::Image();
}

juce::Image getNewsPicture (const engine::NewsEntry& entry)
{
    if (entry.image == nullptr)
        return {};

    // Held during decoding too, so a second thread asking for the same picture waits and then
    // finds it in the cache.
    const std::lock_guard<std::mutex> hold (newsPictureLock());
    auto& cache = newsPictureCache();

    // Pictures no entry holds any more are let go
    for (auto it = cache.begin(); it != cache.end();)
        it = it->second.bytes.expired() ? cache.erase (it) : std::next (it);

    // The sweep has to come first: a new block can get the address of a freed one and would
    // otherwise match the old picture.
    if (const auto found = cache.find (entry.image.get()); found != cache.end())
        return found->second.image;

    auto image = decodeNewsPicture (*entry.image);
    // A null image is stored as well, so bytes that fail to decode are not tried again while they
    // are held.
    cache[entry.image.get()] = { entry.image, image };
    return image;
}

} // namespace velmora::ui
