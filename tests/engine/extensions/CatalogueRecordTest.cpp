/*
 * Turns catalogue JSON into update offers, review verdicts and listings, and checks the results
 * against fixed expectations. The JSON is written as text, parsed by catalogueJson, then handed to
 * validateCatalogueIndex, readCatalogueRecord, isReviewedRelease or readCatalogueListing. The
 * smaller rules, such as version order, digest shape, address scheme and number reading, have
 * tables of their own. The tests share constants but no changing state, so they can run in any
 * order.
 */
#include "engine/extensions/library/CatalogueRecord.h"

#include "model/platform/SafeJson.h"

#include <gtest/gtest.h>

using namespace velmora::engine;
using namespace velmora::engine::extensions;

namespace
{
// The letters a, b and c are hex digits, so these three are well-formed digests that differ from
// one another. In indexWithEntry A is the older release, B the latest release and C the download's
// own digest.
const juce::String digestA = juce::String::repeatedString ("a", 64);
const juce::String digestB = juce::String::repeatedString ("b", 64);
const juce::String digestC = juce::String::repeatedString ("c", 64);
const juce::String pages = "https://pages.test/ext/";

juce::var catalogueJson (const juce::String& text)
{
    juce::var parsed;
    // EXPECT rather than ASSERT, since ASSERT can't be used in a function that returns a value. A
    // parse failure is recorded with its text and the test carries on with whatever was parsed.
    EXPECT_TRUE (velmora::model::parseJsonSafely (text, parsed).wasOk()) << text;
    return parsed;
}

/** An index with one entry "tool": latest 1.2 (download, digest, fingerprint B), an older release of fingerprint A,
    and the extra members given.
*/
juce::var indexWithEntry (const juce::String& extraEntryMembers, const juce::String& extraLatestMembers = {})
{
    // Both extra texts are spliced in behind an existing member, so each must be empty or begin
    // with its own comma, as in ",\"api\":4". The first lands beside the id, the second inside
    // "latest".
    return catalogueJson ("{\"format\":1,\"extensions\":[{\"id\":\"tool\"" + extraEntryMembers
                          + ",\"latest\":{\"version\":\"1.2\",\"download\":\"https://dl.test/tool.zip\",\"sha256\":\""
                          + digestC + "\",\"fingerprint\":\"" + digestB + "\"" + extraLatestMembers
                          + "},\"versions\":[{\"fingerprint\":\"" + digestA + "\"}]}]}");
}
} // namespace

TEST (CatalogueRecord, VersionsOrderByTheirNumbersThenReleaseAfterPreRelease)
{
    struct Case
    {
        const char *a, *b;
        bool newer;
    };

    // Pairs are tried in both directions where order matters: "2" and "2.0" give false both ways,
    // so they count as equal. Parts compare as numbers, which puts 1.10 above 1.9 although its
    // text sorts lower. Pre-release text is case-sensitive, so "b" is newer than "B".
    const Case cases[] = {
        { "1.10", "1.9", true },        { "1.9", "1.10", false },        { "2", "2.0", false },
        { "2.0", "2", false },          { "1.0", "1.0-beta", true },     { "1.0-beta", "1.0", false },
        { "1.0-rc", "1.0-beta", true }, { "1.0-beta", "1.0-rc", false }, { "1.0.1", "1.0", true },
        { "1.0", "1.0.1", false },      { "1.x", "1.0", false },         { "", "0", false },
        { "3b", "3a", false },          { "1.0-b", "1.0-B", true },
    };

    for (const auto& c : cases)
        EXPECT_EQ (isNewerVersion (c.a, c.b), c.newer) << c.a << " vs " << c.b;
}

TEST (CatalogueRecord, DigestsAreSixtyFourHexDigitsLowerCased)
{
    // Surrounding spaces and tabs go and capitals are lowered before the result is returned, so
    // digests can be compared as plain text afterwards.
    EXPECT_EQ (normalizeSha256 ("  " + digestA.toUpperCase() + " \t"), digestA);
    // An empty string is the answer for a refused digest. Here 63 digits, then 65, then a "g" in
    // an otherwise good text of 64.
    EXPECT_EQ (normalizeSha256 (digestA.substring (1)), juce::String());
    EXPECT_EQ (normalizeSha256 (digestA + "a"), juce::String());
    EXPECT_EQ (normalizeSha256 (digestA.replaceSection (10, 1, "g")), juce::String());
    EXPECT_EQ (normalizeSha256 (juce::var (12)), juce::String());
    EXPECT_EQ (normalizeSha256 (juce::var()), juce::String());
}

TEST (CatalogueRecord, OnlySecureAddressesAreAllowed)
{
    EXPECT_TRUE (isAllowedCatalogueUrl ("https://x.test/a.zip"));
    // The scheme is matched exactly, capitals included, and the leading space below isn't forgiven
    // either. Text from JSON therefore has to be trimmed before this check, as the page read in
    // AnInstalledOlderReleaseIsOfferedTheLatest shows.
    EXPECT_FALSE (isAllowedCatalogueUrl ("HTTPS://x.test/a.zip"));
    EXPECT_FALSE (isAllowedCatalogueUrl ("http://x.test/a.zip"));
    EXPECT_FALSE (isAllowedCatalogueUrl ("file:///etc/passwd"));
    EXPECT_FALSE (isAllowedCatalogueUrl (" https://x.test"));
}

TEST (CatalogueRecord, TheIndexNeedsFormatOneAndAnExtensionsArray)
{
    EXPECT_TRUE (validateCatalogueIndex (catalogueJson ("{\"format\":1,\"extensions\":[]}")).isObject());
    // 1.0 counts as format 1, and the array's members aren't looked at: [5] passes. Readers of the
    // index must therefore cope with members that aren't objects.
    EXPECT_TRUE (validateCatalogueIndex (catalogueJson ("{\"format\":1.0,\"extensions\":[5]}")).isObject());
    // From here on each index breaks one rule and comes back void, the sign of a refused index.
    EXPECT_TRUE (validateCatalogueIndex (catalogueJson ("{\"format\":2,\"extensions\":[]}")).isVoid());
    EXPECT_TRUE (validateCatalogueIndex (catalogueJson ("{\"format\":1,\"extensions\":{}}")).isVoid());
    EXPECT_TRUE (validateCatalogueIndex (catalogueJson ("{\"extensions\":[]}")).isVoid());
    EXPECT_TRUE (validateCatalogueIndex (catalogueJson ("[1]")).isVoid());
    EXPECT_TRUE (validateCatalogueIndex (catalogueJson ("{\"format\":[1],\"extensions\":[]}")).isVoid());
}

TEST (CatalogueRecord, AnInstalledOlderReleaseIsOfferedTheLatest)
{
    CatalogueRecord record;
    // The installed copy is the older release A at 1.0, and the latest is 1.2. The fingerprint is
    // passed in capitals and the page with spaces around it, so the match and the page below also
    // depend on normalizing.
    readCatalogueRecord (indexWithEntry (",\"page\":\" https://site.test/tool \""), "tool", digestA.toUpperCase(),
                         "1.0", record, pages);

    EXPECT_EQ (record.page, "https://site.test/tool");
    EXPECT_TRUE (record.reviewed);
    EXPECT_EQ (record.withdrawn, juce::String());
    EXPECT_EQ (record.updateVersion, "1.2");
    EXPECT_EQ (record.updateDownload, "https://dl.test/tool.zip");
    EXPECT_EQ (record.updateSha256, digestC);
}

TEST (CatalogueRecord, NoUpdateIsOfferedWhenAnyRuleFails)
{
    struct Case
    {
        const char* what;
        juce::String entryMembers, latestMembers, fingerprint, version;
    };

    // Each row departs in one respect from the installed release A at 1.0, which would be offered
    // 1.2. In the third row 1.2 is newer than 0.1, yet the fingerprint already equals the
    // latest's, so there is nothing to fetch.
    const Case cases[] = {
        { "withdrawn", ",\"withdrawn\":\"broken\"", {}, digestA, "1.0" },
        { "not newer", {}, {}, digestA, "1.2" },
        { "files equal the latest", {}, {}, digestB, "0.1" },
        { "api 4", {}, ",\"api\":4", digestA, "1.0" },
    };

    for (const auto& c : cases)
    {
        CatalogueRecord record;
        readCatalogueRecord (indexWithEntry (c.entryMembers, c.latestMembers), "tool", c.fingerprint, c.version, record,
                             pages);
        EXPECT_EQ (record.updateVersion, juce::String()) << c.what;
        EXPECT_EQ (record.updateDownload, juce::String()) << c.what;
    }

    // The latest's download not https, or its digest of 63 digits.
    const auto insecure = catalogueJson ("{\"format\":1,\"extensions\":[{\"id\":\"tool\",\"latest\":{\"version\":\"2\","
                                         "\"download\":\"http://dl.test/t.zip\",\"sha256\":\""
                                         + digestC + "\"}}]}");
    // Version 2 is newer than the installed 1.0 in both indexes, so the version can't be what
    // holds the update back.
    const auto shortDigest = catalogueJson ("{\"format\":1,\"extensions\":[{\"id\":\"tool\",\"latest\":{\"version\":"
                                            "\"2\",\"download\":\"https://dl.test/t.zip\",\"sha256\":\""
                                            + digestC.substring (1) + "\"}}]}");

    for (const auto& index : { insecure, shortDigest })
    {
        CatalogueRecord record;
        readCatalogueRecord (index, "tool", digestA, "1.0", record, pages);
        EXPECT_EQ (record.updateVersion, juce::String());
        EXPECT_EQ (record.page, pages + "tool"); // no page of its own
    }
}

TEST (CatalogueRecord, WithdrawnIsOnlyAText)
{
    struct Case
    {
        juce::String member;
        juce::String withdrawn;
        bool update, reviewedRelease;
    };

    // A withdrawn member that isn't text is ignored. Empty text gives no reason and doesn't stop
    // the update, but isReviewedRelease still answers false for it. Real text is trimmed, blocks
    // the update and is cut to 200 characters, here from 250.
    const Case cases[] = {
        { ",\"withdrawn\":true", {}, true, true },
        { ",\"withdrawn\":1", {}, true, true },
        { ",\"withdrawn\":\"\"", {}, true, false },
        { ",\"withdrawn\":\"  a fault  \"", "a fault", false, false },
        { ",\"withdrawn\":\"" + juce::String::repeatedString ("w", 250) + "\"", juce::String::repeatedString ("w", 200),
          false, false },
    };

    for (const auto& c : cases)
    {
        const auto index = indexWithEntry (c.member);
        CatalogueRecord record;
        readCatalogueRecord (index, "tool", digestA, "1.0", record, pages);
        EXPECT_EQ (record.withdrawn, c.withdrawn) << c.member;
        EXPECT_EQ (record.updateVersion.isNotEmpty(), c.update) << c.member;
        EXPECT_TRUE (record.reviewed) << c.member; // withdrawn or not
        EXPECT_EQ (isReviewedRelease (index, "tool", digestA), c.reviewedRelease) << c.member;
    }
}

TEST (CatalogueRecord, OnlyTheFirstEntryOfAnIdCountsAndIdsCompareExactly)
{
    // The leading 7 has to be skipped without ending the search. The two entries share an id but
    // differ in page and fingerprint, which shows which of them was used.
    const auto index =
        catalogueJson ("{\"format\":1,\"extensions\":[7,{\"id\":\"tool\",\"page\":\"https://first.test\","
                       "\"latest\":{\"fingerprint\":\""
                       + digestA
                       + "\"}},{\"id\":\"tool\",\"page\":\"https://second.test\",\"latest\":"
                         "{\"fingerprint\":\""
                       + digestB + "\"}}]}");
    CatalogueRecord record;
    readCatalogueRecord (index, "tool", digestB, "1.0", record, pages);
    EXPECT_EQ (record.page, "https://first.test");
    // Fingerprint B stands in the second entry alone, so finding it would mean that the search had
    // gone past the first match.
    EXPECT_FALSE (record.reviewed);
    EXPECT_FALSE (isReviewedRelease (index, "tool", digestB));
    EXPECT_TRUE (isReviewedRelease (index, "tool", digestA));

    // An id with no entry leaves the record as it was instead of clearing it. A caller that reuses
    // a record would keep the old values.
    CatalogueRecord untouched;
    untouched.page = "kept";
    readCatalogueRecord (index, "Tool", digestA, "1.0", untouched, pages);
    EXPECT_EQ (untouched.page, "kept");
    EXPECT_FALSE (isReviewedRelease (index, "tool", {}));
}

TEST (CatalogueRecord, AReviewedCopyStaysReviewedWhenMovedToVersions)
{
    const auto index = indexWithEntry ({});
    // A is found under "versions" and B under "latest". C is in the index too, but as the
    // download's sha256, which isn't a fingerprint.
    EXPECT_TRUE (isReviewedRelease (index, "tool", digestA));
    EXPECT_TRUE (isReviewedRelease (index, "tool", digestB));
    EXPECT_FALSE (isReviewedRelease (index, "tool", digestC));
    // Two empty fingerprints don't match, or a copy whose fingerprint is unknown would pass as
    // reviewed.
    EXPECT_FALSE (releaseMatchesFingerprint ({}, catalogueJson ("{\"fingerprint\":\"\"}")));
}

TEST (CatalogueRecord, ListingsCutTrimAndDropInsecureAddresses)
{
    // Each text is longer than its limit: 100 characters of name for 80, 70 of author for 60, 40
    // of category for 30 and 310 of description for 300.
    const auto entry = catalogueJson (
        "{\"id\":\" my-tool \",\"name\":\"" + juce::String::repeatedString ("n", 100) + "\",\"author\":\""
        + juce::String::repeatedString ("a", 70) + "\",\"category\":\"" + juce::String::repeatedString ("c", 40)
        + "\",\"description\":\"" + juce::String::repeatedString ("d", 310)
        + "\",\"page\":\"http://plain.test\",\"thumbnail\":\"https://img.test/t.png\",\"icon\":\"file:///i.png\","
          "\"latest\":{\"version\":\"1.2.3.4.5.6.7.8.9.10.11\",\"download\":\"ftp://x\",\"sha256\":\""
        + digestA.toUpperCase() + "\",\"api\":4}}");

    CatalogueListing listing;
    ASSERT_TRUE (readCatalogueListing (entry, listing, pages));
    EXPECT_EQ (listing.id, "my-tool");
    EXPECT_EQ (listing.name.length(), 80);
    EXPECT_EQ (listing.author.length(), 60);
    EXPECT_EQ (listing.category.length(), 30);
    EXPECT_EQ (listing.description.length(), 300);
    // Cut to 20 characters: the nine single digits with their dots take 18, and "10" fills the
    // rest.
    EXPECT_EQ (listing.version, "1.2.3.4.5.6.7.8.9.10");
    // The page is plain http, so it falls back to the standard page, built from the trimmed id.
    EXPECT_EQ (listing.page, pages + "my-tool");
    EXPECT_EQ (listing.thumbnailUrl, "https://img.test/t.png");
    // An address that isn't https becomes empty while the listing itself is still accepted, so
    // users of a listing must expect an empty icon or download.
    EXPECT_EQ (listing.iconUrl, juce::String());
    EXPECT_EQ (listing.download, juce::String());
    EXPECT_EQ (listing.sha256, digestA);
    EXPECT_EQ (listing.api, 4);

    CatalogueListing named;
    ASSERT_TRUE (readCatalogueListing (catalogueJson ("{\"id\":\"x\"}"), named, pages));
    // Without a name of its own, an entry shows its id.
    EXPECT_EQ (named.name, "x");

    for (const auto* bad : { "{\"id\":\"Tool\"}", "{\"id\":\"-tool\"}", "{}", "[\"tool\"]", "\"tool\"" })
    {
        CatalogueListing skipped;
        EXPECT_FALSE (readCatalogueListing (catalogueJson (bad), skipped, pages)) << bad;
    }

    CatalogueListing tooLong;
    // An overlong id is refused, not cut like the other texts: a shortened id would name a
    // different extension.
    EXPECT_FALSE (readCatalogueListing (catalogueJson ("{\"id\":\"" + juce::String::repeatedString ("a", 65) + "\"}"),
                                        tooLong, pages));
}

TEST (CatalogueRecord, NumbersReadAsWholeNumbersWithinRange)
{
    struct Case
    {
        juce::var value;
        int expected;
    };

    // Fractions are dropped, and values beyond the range of int stop at its ends. Text is read as
    // a sign and leading digits, so "1e999" gives 1 and "-15E99995999999999" gives -15, with the
    // exponent ignored. Values with no number in them give 0.
    const Case cases[] = {
        { 3, 3 },
        { 3.9, 3 },
        { "4", 4 },
        { " 2 ", 2 },
        { juce::var(), 0 },
        { 1.0e74, 2147483647 },
        { -1.0e74, -2147483648 },
        { "1e999", 1 },
        { "-15E99995999999999", -15 },
        { "99999999999", 2147483647 },
        { "x7", 0 },
        { juce::var (juce::Array<juce::var> { 1 }), 0 },
        { (juce::int64) 1 << 40, 2147483647 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (catalogueInteger (c.value), c.expected) << c.value.toString();

    // 1e74 stops at 2147483647 when read as a whole number, which isn't format 1.
    EXPECT_TRUE (validateCatalogueIndex (catalogueJson ("{\"format\":1e74,\"extensions\":[]}")).isVoid());
}
