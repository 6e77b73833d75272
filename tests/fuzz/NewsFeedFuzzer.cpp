// Feeds arbitrary bytes to the news feed's reader as a download brings them (through the strict UTF-8 reader) and
// checks what it gives back: at most 25 entries, each with an id and a title, every text within its limit, links and
// picture addresses only of the allowed hosts, and never a button label without a link.

#include "engine/news/NewsFeed.h"
#include "fuzz/FuzzRequire.h"
#include "model/platform/SafeText.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    using namespace velmora::engine;

    if (size > (size_t) NewsFeed::maxNewsChars * 4)
        return 0;

    static const NewsAllowList allowList { { "harrowfen.com", "velmora.app" }, "storage.harrowfen.net" };
    const auto text = velmora::model::stringFromUtf8Strictly (reinterpret_cast<const char*> (data), size);
    const auto entries = parseNewsEntries (text, allowList);

    if (! entries.has_value())
        return 0;

    require (entries->size() <= (size_t) NewsFeed::maxEntries);

    for (const auto& entry : *entries)
    {
        require (entry.id.isNotEmpty() && entry.id.length() <= NewsEntry::maxIdLength);
        require (entry.title.isNotEmpty() && entry.title.length() <= NewsEntry::maxTitleLength);
        require (entry.body.length() <= NewsEntry::maxBodyLength);
        require (entry.dateLabel.length() <= NewsEntry::maxLabelLength);
        require (entry.ctaLabel.length() <= NewsEntry::maxLabelLength);
        require (entry.ctaDestLabel.length() <= NewsEntry::maxLabelLength);
        require (entry.imageUrl.length() <= NewsEntry::maxImageUrlLength);
        require (entry.ctaUrl.isEmpty() || allowList.allowsLink (entry.ctaUrl));
        require (entry.ctaUrl.isNotEmpty() || entry.ctaLabel.isEmpty());
        require (entry.imageUrl.isEmpty() || allowList.allowsPicture (entry.imageUrl));
        require (entry.image == nullptr);

        const auto host = NewsAllowList::getHttpsHost (entry.ctaUrl);
        require (entry.ctaUrl.isEmpty() || host.containsOnly ("abcdefghijklmnopqrstuvwxyz0123456789.-"));
        (void) getNewsImageCacheFileName (entry);
    }

    return 0;
}
