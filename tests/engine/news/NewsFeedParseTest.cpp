#include "engine/news/NewsFeed.h"

#include <gtest/gtest.h>

#include "NewsFeedTestSupport.h"

using namespace velmora::engine;

namespace
{
juce::StringArray parseSectionTitles (const std::vector<ReleaseNotesSection>& sections)
{
    juce::StringArray titles;

    for (const auto& section : sections)
        titles.add (section.title);

    return titles;
}

const NewsAllowList& parseTestAllowList()
{
    static const NewsAllowList list { { "harrowfen.com", "velmora.app" }, "storage.harrowfen.net" };
    return list;
}
} // namespace

//==============================================================================
TEST (ReleaseNotesBody, NineLinesGiveFourSectionsAndKeepPlainLinesAsWritten)
{
    const juce::String body = "A plain sentence.\n## New\n- one\n-\r\n##x\r\n\n## Empty\r## Last\n- two";
    const auto sections = parseReleaseNotesBody (body);

    ASSERT_EQ (sections.size(), 4u);
    EXPECT_EQ (parseSectionTitles (sections), juce::StringArray ({ "", "New", "Empty", "Last" }));
    EXPECT_EQ (sections[0].items, juce::StringArray ({ "A plain sentence." }));
    EXPECT_EQ (sections[1].items, juce::StringArray ({ "one", "-", "##x" }));
    EXPECT_TRUE (sections[2].items.isEmpty());
    EXPECT_EQ (sections[3].items, juce::StringArray ({ "two" }));
}

TEST (ReleaseNotesBody, FortyHeadingsGiveThirtySectionsAndALastOneWithoutItems)
{
    juce::String body;

    for (int i = 1; i <= 40; ++i)
        body << "## Heading " << i << "\n- item " << i << "\n";

    const auto sections = parseReleaseNotesBody (body);

    ASSERT_EQ (sections.size(), 31u);

    for (int i = 0; i < 30; ++i)
    {
        EXPECT_EQ (sections[(size_t) i].title, "Heading " + juce::String (i + 1));
        EXPECT_EQ (sections[(size_t) i].items, juce::StringArray ({ "item " + juce::String (i + 1) }));
    }

    EXPECT_EQ (sections[30].title, "Heading 31");
    EXPECT_TRUE (sections[30].items.isEmpty());
}

TEST (ReleaseNotesBody, CutsTitlesItemsAndItemLinesToTheirLimits)
{
    struct Case
    {
        const char* what;
        juce::String body;
        size_t sections;
        int items;
        int longestText;
    };

    juce::String manyItems;

    for (int i = 0; i < 450; ++i)
        manyItems << "- item " << i << "\n";

    const Case cases[] = {
        { "title cut to 40", "## " + juce::String::repeatedString ("t", 60), 1, 0, 40 },
        { "item cut to 400", "- " + juce::String::repeatedString ("i", 900), 1, 1, 400 },
        { "400 item lines over the whole body", manyItems, 1, 400, 0 },
        { "white space only", " \n\t\r\n  ", 0, 0, 0 },
        { "a heading of white space is a plain item", "##   ", 1, 1, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto sections = parseReleaseNotesBody (c.body);
        ASSERT_EQ (sections.size(), c.sections);

        if (c.sections == 0)
            continue;

        EXPECT_EQ (sections[0].items.size(), c.items);

        if (c.longestText > 0)
            EXPECT_EQ (c.items > 0 ? sections[0].items[0].length() : sections[0].title.length(), c.longestText);
    }
}

TEST (ReleaseNotesFeed, TakesVersionsWithAVersionAndABodyUpToFifteen)
{
    struct Case
    {
        const char* what;
        juce::String json;
        juce::StringArray versions;
    };

    juce::String sixteen = "{\"versions\":[";

    for (int i = 0; i < 16; ++i)
        sixteen << (i > 0 ? "," : "") << "{\"version\":\"1." << i << "\",\"body\":\"- x\"}";

    sixteen << "]}";

    juce::StringArray fifteen;

    for (int i = 0; i < 15; ++i)
        fifteen.add ("1." + juce::String (i));

    const Case cases[] = {
        { "not JSON", "{versions", {} },
        { "not an object", "[1,2]", {} },
        { "versions not an array", "{\"versions\":{}}", {} },
        { "a number as its decimal text", "{\"versions\":[{\"version\":2,\"body\":\"- x\"}]}", { "2" } },
        { "no body, empty version, other types skipped",
          "{\"versions\":[{\"version\":\"1.0\"},{\"version\":\"\",\"body\":\"- x\"},3,\"s\",{\"version\":\"1.1\","
          "\"body\":\"- y\"}]}",
          { "1.1" } },
        { "version cut to 24",
          "{\"versions\":[{\"version\":\"" + juce::String::repeatedString ("9", 40) + "\",\"body\":\"- x\"}]}",
          { juce::String::repeatedString ("9", 24) } },
        { "fifteen of sixteen", sixteen, fifteen },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::StringArray got;

        for (const auto& version : parseReleaseNotesVersions (c.json))
            got.add (version.version);

        EXPECT_EQ (got, c.versions);
    }
}

//==============================================================================
TEST (NewsAllowList, AcceptsHttpsAddressesOfTheAllowedDomainsOnly)
{
    struct Case
    {
        const char* address;
        bool link;
        bool picture;
    };

    const Case cases[] = {
        { "https://harrowfen.com/news/1", true, true },
        { "https://www.velmora.app/", true, true },
        { "https://a.b.harrowfen.com", true, true },
        { "https://user:secret@harrowfen.com/x", true, true },
        { "https://harrowfen.com:8443/x", true, true },
        { "HTTPS://WWW.HARROWFEN.COM/X", true, true },
        { "http://harrowfen.com/x", false, false },
        { "https://evilharrowfen.com/x", false, false },
        { "https://harrowfen.com.evil.net/x", false, false },
        { "https://example.com/x", false, false },
        { "https://harrowfen.com@evil.net/x", false, false },
        { "https://evil.net?x=@harrowfen.com/", false, false },
        { "https://evil.net#@harrowfen.com/", false, false },
        { "https://evil.net\\@harrowfen.com/", false, false },
        { "https://harrowfen.com /x", false, false },
        { "https://harrowf\xd0\xb5n.com/", false, false },
        { "javascript:alert(1)//harrowfen.com", false, false },
        { "", false, false },
        { "https://cdn.storage.harrowfen.net/a.png", false, true },
        { "https://storage.harrowfen.net/a.png", false, false },
        { "https://xstorage.harrowfen.net/a.png", false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.address);
        const auto address = juce::String::fromUTF8 (c.address);
        EXPECT_EQ (parseTestAllowList().allowsLink (address), c.link);
        EXPECT_EQ (parseTestAllowList().allowsPicture (address), c.picture);
    }
}

TEST (NewsAllowList, TheBuildsRuleRefusesOtherSchemesAndHosts)
{
    EXPECT_FALSE (isAllowedNewsLink ("http://127.0.0.1/x"));
    EXPECT_FALSE (isAllowedNewsLink ("file:///etc/passwd"));
    EXPECT_FALSE (isAllowedNewsImageUrl ("https://127.0.0.1:9/a.png"));
    EXPECT_FALSE (NewsAllowList::fromBuild().linkDomains.isEmpty());
}

TEST (NewsEntries, ReadsFieldsCutsThemAndDropsUnusableElements)
{
    using namespace newsfeedtest;
    juce::Array<juce::var> elements;
    elements.add (newsElement ({ { "id", "a" },
                                 { "title", juce::String::repeatedString ("T", 200) },
                                 { "body", "text" },
                                 { "date_label", "Jan 2027" },
                                 { "cta_label", "Read" },
                                 { "cta_url", "https://harrowfen.com/a" },
                                 { "cta_dest_label", "harrowfen.com" },
                                 { "image_url", "https://cdn.storage.harrowfen.net/a.png" } }));
    elements.add (newsElement ({ { "id", "b" },
                                 { "title", "B" },
                                 { "cta_label", "Go" },
                                 { "cta_url", "http://harrowfen.com/b" },
                                 { "image_url", "https://evil.net/b.png" } }));
    elements.add (newsElement ({ { "id", "" }, { "title", "no id" } }));
    elements.add (newsElement ({ { "id", "c" }, { "title", "" } }));
    elements.add (juce::var (7));

    const auto entries = parseNewsEntries (newsResponse (elements), parseTestAllowList());
    ASSERT_TRUE (entries.has_value());
    ASSERT_EQ (entries->size(), 2u);

    const auto& a = (*entries)[0];
    EXPECT_EQ (a.title.length(), NewsEntry::maxTitleLength);
    EXPECT_EQ (a.dateLabel, "Jan 2027");
    EXPECT_EQ (a.ctaLabel, "Read");
    EXPECT_EQ (a.ctaUrl, "https://harrowfen.com/a");
    EXPECT_EQ (a.imageUrl, "https://cdn.storage.harrowfen.net/a.png");

    const auto& b = (*entries)[1];
    EXPECT_TRUE (b.ctaUrl.isEmpty());
    EXPECT_TRUE (b.ctaLabel.isEmpty()) << "no button without a link";
    EXPECT_TRUE (b.imageUrl.isEmpty());

    EXPECT_FALSE (parseNewsEntries ("{\"entries\":{}}", parseTestAllowList()).has_value());
    EXPECT_FALSE (parseNewsEntries ("[]", parseTestAllowList()).has_value());
    EXPECT_TRUE (parseNewsEntries ("{\"entries\":[]}", parseTestAllowList())->empty());
}

TEST (NewsEntries, TheTwentySixthValidElementIsNotRead)
{
    using namespace newsfeedtest;
    juce::Array<juce::var> elements;

    for (int i = 0; i < 30; ++i)
        elements.add (newsElement ({ { "id", "n" + juce::String (i) }, { "title", "t" } }));

    const auto entries = parseNewsEntries (newsResponse (elements), parseTestAllowList());
    ASSERT_EQ (entries->size(), 25u);
    EXPECT_EQ (entries->back().id, "n24");
}

//==============================================================================
TEST (VersionNumbers, CompareAsFourNumbers)
{
    struct Case
    {
        const char* a;
        const char* b;
        bool newer;
        bool older;
    };

    const Case cases[] = {
        { "1.2.10", "1.2.9", true, false },
        { "1.2", "1.2.0.0", false, false },
        { "1.2.3-beta", "1.2.3", false, false },
        { "1.x.5", "1.0.5", false, false },
        { "2", "1.99.99.99", true, false },
        { "0.9.10.8", "0.9.10.8", false, false },
        { "1.2.3.4.9", "1.2.3.4", false, false },
        { " 1. 3", "1.2", true, false },
        { "", "0", false, false },
        { "1.-1", "1.0", false, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.a) + " vs " + c.b);
        EXPECT_EQ (isVersionNewer (c.a, c.b), c.newer);
        EXPECT_EQ (isVersionNewer (c.b, c.a), c.older);
    }

    EXPECT_EQ (parseVersionNumber ("1.2.3-beta"), (std::array<int, 4> { 1, 2, 3, 0 }));
    EXPECT_EQ (parseVersionNumber ("v1.2"), (std::array<int, 4> { 0, 2, 0, 0 }));
    EXPECT_EQ (parseVersionNumber ("99999999999.1"), (std::array<int, 4> { 2147483647, 1, 0, 0 }));
}

TEST (NewsCacheFiles, PictureFilesAreNamedByTheSignedHashOfIdAndAddress)
{
    NewsEntry entry;
    entry.id = "a";
    entry.imageUrl = "b";
    // 97, then 97 * 101 + '|', then that * 101 + 'b'
    EXPECT_EQ (getNewsImageCacheFileName (entry), "news_img_1002119.bin");

    entry.id = juce::String::repeatedString ("z", 40);
    EXPECT_TRUE (getNewsImageCacheFileName (entry).startsWith ("news_img_"));
    EXPECT_EQ (getReleaseNotesCacheFile().getFileName(), "release_notes_cache.json");
}

TEST (BuiltInHighlights, AreThreeSectionsInOrder)
{
    const auto sections = makeBuiltInHighlights();
    EXPECT_EQ (parseSectionTitles (sections), juce::StringArray ({ "Highlights", "Improved", "Fixed" }));
    EXPECT_EQ (sections[0].items.size(), 4);
    EXPECT_EQ (sections[1].items.size(), 5);
    EXPECT_EQ (sections[2].items.size(), 3);
    EXPECT_EQ (sections[2].items[0], "SoundFont and Sampler played the Synth sound.");

    // The build's formats, and none it lacks (no CLAP, AU or AAX build here)
    EXPECT_TRUE (sections[0].items[1].startsWith ("VST3, LV2 and Standalone: ")) << sections[0].items[1];

    for (const auto& section : sections)
        for (const auto& item : section.items)
            for (const auto* absent : { "CLAP", "AU ", "AAX", "Logic" })
                EXPECT_FALSE (item.contains (absent)) << item;
}
