/*
 * Turns the parsed catalogue JSON into checked values: a record for one installed extension, a
 * listing for one entry, or a yes or no about one release. validateCatalogueIndex judges a whole
 * document; the readers then pull members through catalogueText, catalogueInteger, normalizeSha256
 * and isAllowedCatalogueUrl, so a member of the wrong type becomes an empty text or 0 and not an
 * error. Releases are matched by fingerprint and ordered by isNewerVersion. Nothing is kept
 * between calls; results leave through the return value or the caller's struct.
 */
#include "engine/extensions/library/CatalogueRecord.h"

#include "engine/extensions/ExtensionPackage.h"

#include <cmath>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace extensions
{
namespace
{
// Both limits count characters, not bytes, since they go to String::substring.
constexpr int catalogueWithdrawnChars = 200;
constexpr int catalogueVersionChars = 20;

/** The first object of "extensions" whose "id" as text equals the id exactly; void when there is none. */
juce::var findCatalogueEntry (const juce::var& index, const juce::String& extensionId)
{
    // getArray gives null for a missing member or one of another type, so such an index just finds
    // nothing.
    if (auto* list = index.getProperty ("extensions", {}).getArray())
        for (const auto& entry : *list)
            if (isJsonObject (entry) && ! entry.isArray()
                && catalogueText (entry.getProperty ("id", {})) == extensionId)
                return entry;

    return {};
}

/** The number at the front of one part of a version core: its leading digits, 0 when there are none. */
juce::int64 catalogueVersionPart (const juce::StringArray& parts, int index)
{
    // A missing part counts as 0, so 1.2 and 1.2.0 have equal cores.
    if (index >= parts.size())
        return 0;

    juce::int64 number = 0;

    for (auto c : parts[index])
    {
        if (c < '0' || c > '9')
            break;

        // The cap is applied at every digit, so the product stays near 10^16 and fits int64
        // however long the run of digits is. Two parts beyond the cap compare as equal.
        number = juce::jmin ((juce::int64) 1000000000000000, number * 10 + (c - '0'));
    }

    return number;
}

/** The whole number at the front of a text (a sign, then digits), held to int's range; 0 without digits. Read by
    hand: the framework's number parsing overflows on long exponents.
*/
juce::int64 catalogueLeadingInteger (const juce::String& text)
{
    auto p = text.getCharPointer();
    const bool negative = *p == '-';

    if (*p == '-' || *p == '+')
        ++p;

    juce::int64 number = 0;

    // Held at 2^31, one above int's maximum, so that "-2147483648" keeps its exact value;
    // catalogueInteger's clamp brings a positive 2147483648 down by one. The first other character
    // ends the number: "3.9" gives 3 and "1e9" gives 1.
    for (; *p >= '0' && *p <= '9'; ++p)
        number = juce::jmin ((juce::int64) 2147483648, number * 10 + (juce::int64) (*p - '0'));

    return negative ? -number : number;
}

// Trims before cutting, so leading spaces do not use up the limit. A negative maxChars means no
// limit.
juce::String trimmedCatalogueText (const juce::var& object, const char* key, int maxChars = -1)
{
    auto text = catalogueText (object.getProperty (key, {})).trim();
    return maxChars >= 0 ? text.substring (0, maxChars) : text;
}

/** The withdrawal text: "withdrawn" trimmed and cut when it holds a string, else empty. */
juce::String catalogueWithdrawnText (const juce::var& entry)
{
    const auto& value = entry.getProperty ("withdrawn", {});
    return value.isString() ? value.toString().trim().substring (0, catalogueWithdrawnChars) : juce::String();
}

// A refused address becomes empty; the rest of the entry still counts.
juce::String catalogueAddressOrEmpty (const juce::var& object, const char* key)
{
    auto address = trimmedCatalogueText (object, key);
    return isAllowedCatalogueUrl (address) ? address : juce::String();
}

// The id is appended without a separator, so pagesAddress has to end with the one it needs.
juce::String cataloguePageOf (const juce::var& entry, const juce::String& id, const juce::String& pagesAddress)
{
    auto page = trimmedCatalogueText (entry, "page");
    return isAllowedCatalogueUrl (page) ? page : pagesAddress + id;
}

// A missing or unreadable level gives 0, which is below catalogueApiLevel, so a release that names
// none can still be offered.
int catalogueApiOf (const juce::var& latest) { return catalogueInteger (latest.getProperty ("api", {})); }
} // namespace

int catalogueInteger (const juce::var& value)
{
    // Read through a double clamped to int's range: the framework's own conversion of a huge number is undefined.
    double number = 0.0;

    // A bool counts as 1 or 0 here, while catalogueText turns it into an empty text.
    if (value.isInt() || value.isInt64() || value.isDouble() || value.isBool())
        number = (double) value;
    else if (value.isString())
        number = (double) catalogueLeadingInteger (value.toString().trim());

    // A NaN would pass through jlimit unchanged, and casting it to int is undefined. Infinities
    // also give 0 and not an end of the range.
    if (! std::isfinite (number))
        return 0;

    // The cast cuts towards zero: 2.9 gives 2 and -2.9 gives -2.
    return (int) juce::jlimit (-2147483648.0, 2147483647.0, number);
}

juce::String catalogueText (const juce::var& value)
{
    if (value.isString() || value.isInt() || value.isInt64() || value.isDouble())
        return value.toString();

    return {};
}

juce::var validateCatalogueIndex (const juce::var& document)
{
    if (! isJsonObject (document) || document.isArray())
        return {};

    // A missing "format" reads as 0 and is refused; the text "1" is accepted like the number.
    if (catalogueInteger (document.getProperty ("format", {})) != 1)
        return {};

    return document.getProperty ("extensions", {}).isArray() ? document : juce::var();
}

// Works in stages: page and withdrawal, then the reviewed flag, then the update. An early return
// leaves the update fields as the caller passed them, so a reused record would keep an old offer.
void readCatalogueRecord (const juce::var& index, const juce::String& extensionId,
                          const juce::String& installedFingerprint, const juce::String& installedVersion,
                          CatalogueRecord& record, const juce::String& pagesAddress)
{
    const auto entry = findCatalogueEntry (index, extensionId);

    if (entry.isVoid())
        return;

    record.page = cataloguePageOf (entry, extensionId, pagesAddress);
    record.withdrawn = catalogueWithdrawnText (entry);

    // releaseMatchesFingerprint compares exactly and the index side is lower-cased by
    // normalizeSha256, so the installed side must be lowered too.
    const auto fingerprint = installedFingerprint.toLowerCase();
    const auto& latest = entry.getProperty ("latest", {});
    record.reviewed = releaseMatchesFingerprint (fingerprint, latest);

    // Walks the older releases only while nothing has matched, so a match with the latest skips
    // them all.
    if (auto* versions = entry.getProperty ("versions", {}).getArray())
        for (int i = 0; i < versions->size() && ! record.reviewed; ++i)
            record.reviewed = releaseMatchesFingerprint (fingerprint, versions->getReference (i));

    const auto version = trimmedCatalogueText (latest, "version");
    const auto download = trimmedCatalogueText (latest, "download");

    // The fingerprint test stops an offer of files that are already installed, even when the
    // installed version text reads as older.
    if (record.withdrawn.isNotEmpty() || version.isEmpty() || ! isNewerVersion (version, installedVersion)
        || releaseMatchesFingerprint (fingerprint, latest) || catalogueApiOf (latest) > catalogueApiLevel
        || ! isAllowedCatalogueUrl (download))
        return;

    // Without a valid digest the offer is dropped whole, so a download address is not set here
    // without the digest to check it against.
    const auto digest = normalizeSha256 (latest.getProperty ("sha256", {}));

    if (digest.isEmpty())
        return;

    // Cut only now, so the comparison above saw the whole version text.
    record.updateVersion = version.substring (0, catalogueVersionChars);
    record.updateDownload = download;
    record.updateSha256 = digest;
}

bool isReviewedRelease (const juce::var& index, const juce::String& extensionId, const juce::String& fingerprint)
{
    const auto lower = fingerprint.toLowerCase();

    if (lower.isEmpty() || ! index.getProperty ("extensions", {}).isArray())
        return false;

    const auto entry = findCatalogueEntry (index, extensionId);

    // Asks whether there is a string, not what it says: an empty "withdrawn" refuses the release
    // here, while readCatalogueRecord goes by the trimmed text.
    if (entry.isVoid() || entry.getProperty ("withdrawn", {}).isString())
        return false;

    if (releaseMatchesFingerprint (lower, entry.getProperty ("latest", {})))
        return true;

    if (auto* versions = entry.getProperty ("versions", {}).getArray())
        for (const auto& release : *versions)
            if (releaseMatchesFingerprint (lower, release))
                return true;

    return false;
}

bool releaseMatchesFingerprint (const juce::String& fingerprint, const juce::var& release)
{
    // The empty test matters because a release without a valid digest normalises to empty as well,
    // and the two would match. The fingerprint must already be lower case.
    return fingerprint.isNotEmpty() && normalizeSha256 (release.getProperty ("fingerprint", {})) == fingerprint;
}

juce::String normalizeSha256 (const juce::var& value)
{
    const auto text = catalogueText (value).trim().toLowerCase();

    if (text.length() != 64 || ! text.containsOnly ("0123456789abcdef"))
        return {};

    return text;
}

// A strict order: equal versions give false. For 1.10.0 against 1.9.3 the first parts are equal,
// then 10 > 9 decides, where a text comparison would have put 1.9.3 ahead.
bool isNewerVersion (const juce::String& a, const juce::String& b)
{
    const auto splitAt = [] (const juce::String& version, juce::String& core, juce::String& suffix)
    {
        // Only the first dash splits, so "2.0-beta-1" has the core "2.0" and the suffix "beta-1".
        const auto dash = version.indexOfChar ('-');
        core = dash < 0 ? version : version.substring (0, dash);
        suffix = dash < 0 ? juce::String() : version.substring (dash + 1);
    };

    juce::String coreA, suffixA, coreB, suffixB;
    splitAt (a, coreA, suffixA);
    splitAt (b, coreB, suffixB);

    const auto partsA = juce::StringArray::fromTokens (coreA, ".", {});
    const auto partsB = juce::StringArray::fromTokens (coreB, ".", {});

    for (int i = 0; i < juce::jmax (partsA.size(), partsB.size()); ++i)
    {
        const auto numberA = catalogueVersionPart (partsA, i);
        const auto numberB = catalogueVersionPart (partsB, i);

        if (numberA != numberB)
            return numberA > numberB;
    }

    // Reached with equal cores. When just one side has a suffix, the side without it is newer: 1.0
    // comes after 1.0-rc.
    if (suffixA.isEmpty() != suffixB.isEmpty())
        return suffixA.isEmpty();

    // Digits in a suffix are compared as characters, so "beta10" comes before "beta9".
    return suffixA.isNotEmpty() && suffixA.compare (suffixB) > 0;
}

bool isAllowedCatalogueUrl (const juce::String& address) { return address.startsWith ("https://"); }

bool readCatalogueListing (const juce::var& entry, CatalogueListing& listing, const juce::String& pagesAddress)
{
    if (! isJsonObject (entry) || entry.isArray())
        return false;

    const auto id = trimmedCatalogueText (entry, "id");

    if (! isValidExtensionId (id))
        return false;

    // Filled apart and then moved over the caller's listing whole, so a reused listing keeps
    // nothing of an earlier entry.
    CatalogueListing read;
    read.id = id;
    read.withdrawn = catalogueWithdrawnText (entry);
    // The id stands in only when "name" is absent; a name that is neither text nor number stays
    // empty.
    read.name =
        (entry.hasProperty ("name") ? catalogueText (entry.getProperty ("name", {})) : id).trim().substring (0, 80);
    read.author = trimmedCatalogueText (entry, "author", 60);
    read.category = trimmedCatalogueText (entry, "category", 30);
    read.description = trimmedCatalogueText (entry, "description", 300);
    read.page = cataloguePageOf (entry, id, pagesAddress);
    read.thumbnailUrl = catalogueAddressOrEmpty (entry, "thumbnail");
    read.iconUrl = catalogueAddressOrEmpty (entry, "icon");

    // A missing "latest" is no failure: its members then read as defaults, giving empty texts and
    // an API level of 0.
    const auto& latest = entry.getProperty ("latest", {});
    read.version = trimmedCatalogueText (latest, "version", catalogueVersionChars);
    read.download = catalogueAddressOrEmpty (latest, "download");
    read.sha256 = normalizeSha256 (latest.getProperty ("sha256", {}));
    read.fingerprint = normalizeSha256 (latest.getProperty ("fingerprint", {}));
    read.api = catalogueApiOf (latest);

    listing = std::move (read);
    return true;
}
} // namespace extensions

} // namespace velmora::engine
