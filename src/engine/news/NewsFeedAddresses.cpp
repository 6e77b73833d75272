#include "engine/news/NewsFeed.h"

#include "engine/io/LoopbackAddress.h"

#include <array>

// The build's settings (cmake/VelmoraLayers.cmake gives them to this source alone). The feed addresses are kept in
// the binary only scrambled: they are scrambled while compiling and restored into a local buffer when asked for.
#ifndef VELMORA_NEWS_FEED_ADDRESS
    #define VELMORA_NEWS_FEED_ADDRESS "https://feeds.harrowfen.com/velmora/news.json"
#endif
#ifndef VELMORA_NEWS_RELEASE_NOTES_ADDRESS
    #define VELMORA_NEWS_RELEASE_NOTES_ADDRESS "https://feeds.harrowfen.com/velmora/release-notes.json"
#endif
#ifndef VELMORA_NEWS_LINK_DOMAINS
    #define VELMORA_NEWS_LINK_DOMAINS "harrowfen.com,velmora.app"
#endif
#ifndef VELMORA_NEWS_PICTURE_DOMAIN
    #define VELMORA_NEWS_PICTURE_DOMAIN "storage.harrowfen.net"
#endif
#ifndef VELMORA_NEWS_CA_FILE
    #define VELMORA_NEWS_CA_FILE ""
#endif

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
constexpr unsigned char newsAddressScrambleStart = 0xa7;

template <size_t size>
struct NewsScrambledText
{
    std::array<unsigned char, size> bytes {};
};

// Each byte XORed with a running byte that starts at newsAddressScrambleStart and grows by one per position; the
// same step restores it.
template <size_t size>
constexpr NewsScrambledText<size> scrambleNewsAddress (const char (&text)[size])
{
    NewsScrambledText<size> scrambled;

    for (size_t i = 0; i < size; ++i)
        scrambled.bytes[i] = (unsigned char) ((unsigned char) text[i] ^ (unsigned char) (newsAddressScrambleStart + i));

    return scrambled;
}

template <size_t size>
juce::String restoreNewsAddress (const NewsScrambledText<size>& scrambled)
{
    std::array<char, size> buffer {};
    // Read as volatile, so that the compiler cannot restore the text while compiling and keep it in the binary
    const volatile unsigned char* source = scrambled.bytes.data();

    for (size_t i = 0; i < size; ++i)
        buffer[i] = (char) (source[i] ^ (unsigned char) (newsAddressScrambleStart + i));

    buffer[size - 1] = 0;
    const auto text = juce::String::fromUTF8 (buffer.data());
    buffer.fill (0);
    return text;
}

constexpr auto newsFeedScrambled = scrambleNewsAddress (VELMORA_NEWS_FEED_ADDRESS);
constexpr auto releaseNotesScrambled = scrambleNewsAddress (VELMORA_NEWS_RELEASE_NOTES_ADDRESS);

juce::StringArray newsLinkDomainsFromBuild()
{
    auto domains = juce::StringArray::fromTokens (juce::String (VELMORA_NEWS_LINK_DOMAINS).toLowerCase(), ",;", {});
    domains.trim();
    domains.removeEmptyStrings();
    return domains;
}

// A test run's local feed (127.0.0.1 only) in place of the build's one; empty when the variable names no such
// address
juce::String newsTestAddressFromEnvironment (const char* variable)
{
    const auto address = juce::SystemStats::getEnvironmentVariable (variable, {});
    return isLoopbackAddress (address, false) ? address : juce::String();
}
} // namespace

const NewsAllowList& NewsAllowList::fromBuild()
{
    static const NewsAllowList built { newsLinkDomainsFromBuild(),
                                       juce::String (VELMORA_NEWS_PICTURE_DOMAIN).trim().toLowerCase() };
    return built;
}

NewsFeed::Sources NewsFeed::Sources::fromBuild()
{
    Sources built;
    built.newsAddress = restoreNewsAddress (newsFeedScrambled);
    built.releaseNotesAddress = restoreNewsAddress (releaseNotesScrambled);
    built.cacheFolder = getReleaseNotesCacheFile().getParentDirectory();
    built.fetcher = makeCurlHttpsFetcher();
    built.allowList = NewsAllowList::fromBuild();

    if (juce::String (VELMORA_NEWS_CA_FILE).isNotEmpty())
        built.caFile = juce::File (VELMORA_NEWS_CA_FILE);

    const auto testNews = newsTestAddressFromEnvironment ("VELMORA_NEWS_TEST_NEWS");
    const auto testNotes = newsTestAddressFromEnvironment ("VELMORA_NEWS_TEST_NOTES");

    if (testNews.isNotEmpty() || testNotes.isNotEmpty())
    {
        built.newsAddress = testNews;
        built.releaseNotesAddress = testNotes;
        const auto ca = juce::SystemStats::getEnvironmentVariable ("VELMORA_NEWS_TEST_CA", {});

        if (juce::File::isAbsolutePath (ca))
            built.caFile = juce::File (ca);
    }

    return built;
}

} // namespace velmora::engine
