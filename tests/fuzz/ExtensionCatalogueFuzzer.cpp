// Feeds arbitrary bytes to the readers of the online catalogue, as the network delivers its index: the text is
// parsed with the safe JSON reader and validated, then every record is read for the Library's list and for an
// installed extension (with the version and fingerprint taken from the record itself and from the data's first
// bytes). Each reader keeps to its limits: cut texts, "https://" addresses or none, 64-digit digests or none, and an
// update only above the installed version.

#include "engine/extensions/ExtensionPackage.h"
#include "engine/extensions/library/CatalogueRecord.h"
#include "fuzz/FuzzRequire.h"
#include "model/platform/SafeJson.h"
#include "model/platform/SafeText.h"

#include <cstdint>

using namespace velmora::engine;
using namespace velmora::engine::extensions;

namespace
{
bool isDigestOrEmpty (const juce::String& digest)
{
    return digest.isEmpty() || (digest.length() == 64 && digest.containsOnly ("0123456789abcdef"));
}

void requireListingLimits (const CatalogueListing& listing)
{
    require (isValidExtensionId (listing.id));
    require (listing.name.length() <= 80 && listing.author.length() <= 60 && listing.category.length() <= 30);
    require (listing.description.length() <= 300 && listing.withdrawn.length() <= 200);
    require (listing.version.length() <= 20);
    require (isAllowedCatalogueUrl (listing.page));
    require (listing.thumbnailUrl.isEmpty() || isAllowedCatalogueUrl (listing.thumbnailUrl));
    require (listing.iconUrl.isEmpty() || isAllowedCatalogueUrl (listing.iconUrl));
    require (listing.download.isEmpty() || isAllowedCatalogueUrl (listing.download));
    require (isDigestOrEmpty (listing.sha256) && isDigestOrEmpty (listing.fingerprint));
}

void readAsInstalled (const juce::var& index, const CatalogueListing& listing, const juce::String& version,
                      const juce::String& fingerprint)
{
    CatalogueRecord record;
    readCatalogueRecord (index, listing.id, fingerprint, version, record, "https://pages.test/");
    require (record.page.isEmpty() || isAllowedCatalogueUrl (record.page));
    require (record.withdrawn.length() <= 200);

    if (record.updateVersion.isNotEmpty())
    {
        require (record.withdrawn.isEmpty());
        require (record.updateVersion.length() <= 20);
        require (isAllowedCatalogueUrl (record.updateDownload));
        require (isDigestOrEmpty (record.updateSha256) && record.updateSha256.isNotEmpty());
        // Only a version cut to its 20 characters can lose what made it newer.
        require (record.updateVersion.length() == 20 || isNewerVersion (record.updateVersion, version));
    }

    if (isReviewedRelease (index, listing.id, fingerprint))
        require (record.reviewed);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    if (size > 2097152)
        return 0;

    const auto text = velmora::model::stringFromUtf8Strictly (reinterpret_cast<const char*> (data), size);
    juce::var parsed;

    if (velmora::model::parseJsonSafely (text, parsed).failed())
        return 0;

    const auto index = validateCatalogueIndex (parsed);

    if (index.isVoid())
        return 0;

    require (index.getProperty ("extensions", {}).isArray());
    const auto version = text.substring (0, 12);
    const auto fingerprint = normalizeSha256 (text.substring (0, 64));
    require (isDigestOrEmpty (fingerprint));

    // Versions compare as an order: never both newer than each other, never newer than themselves.
    require (! isNewerVersion (version, version));

    for (const auto& entry : *index.getProperty ("extensions", {}).getArray())
    {
        CatalogueListing listing;

        if (! readCatalogueListing (entry, listing, "https://pages.test/"))
            continue;

        requireListingLimits (listing);
        require (! (isNewerVersion (listing.version, version) && isNewerVersion (version, listing.version)));
        readAsInstalled (index, listing, version, fingerprint);
        readAsInstalled (index, listing, "0", listing.fingerprint);
    }

    return 0;
}
