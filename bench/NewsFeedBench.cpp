#include <benchmark/benchmark.h>

#include "engine/news/NewsFeed.h"
#include "engine/news/UpdateStatus.h"

// The news feed's only message-thread work, the first startFetchOnce of a process: reading and parsing a
// release-notes cache of the largest size read (2 MiB: 15 versions of full 60,000-character bodies, the rest
// versions past the 15th, which the parser still walks), then starting the two jobs (here on a fetcher that opens
// nothing). Goal: 20 ms.

namespace newsfeedbench
{
using namespace velmora::engine;

/** Opens no stream: the jobs end at once, as without a network. */
class NewsBenchFetcher : public velmora::model::HttpsFetcher
{
public:
    velmora::model::HttpsResponse fetch (const velmora::model::HttpsRequest&, const std::atomic<bool>&) override
    {
        return {};
    }
};

juce::String newsBenchCacheText()
{
    juce::String body;

    for (int s = 0; s < 31; ++s)
    {
        body << "## Section " << s << "\n";

        for (int i = 0; i < 12; ++i)
            body << "- Item " << i << ": a change of the release that reads like a real note of moderate length.\n";
    }

    body = body.substring (0, ReleaseNotesVersion::maxBodyLength);
    juce::Array<juce::var> versions;
    juce::String text;

    for (int v = 0; v < 200; ++v)
    {
        auto* element = new juce::DynamicObject();
        element->setProperty ("version", "1." + juce::String (v) + ".0");
        element->setProperty ("released_on", "2026-12-01");
        element->setProperty ("body", body);
        versions.add (juce::var (element));

        auto* root = new juce::DynamicObject();
        root->setProperty ("versions", versions);
        const auto candidate = juce::JSON::toString (juce::var (root), false);

        if ((juce::int64) candidate.getNumBytesAsUTF8() > NewsFeed::maxCacheBytes)
            break;

        text = candidate;
    }

    return text;
}

void BM_NewsFeedFirstStart (benchmark::State& state)
{
    const auto folder =
        juce::File::getSpecialLocation (juce::File::tempDirectory).getNonexistentChildFile ("news-bench", {});
    folder.createDirectory();
    const auto text = newsBenchCacheText();
    folder.getChildFile ("release_notes_cache.json").replaceWithText (text);
    UpdateStatus status;

    for (auto _ : state)
    {
        state.PauseTiming();
        NewsFeed::Sources sources;
        sources.newsAddress = "https://feeds.example.test/news.json";
        sources.releaseNotesAddress = "https://feeds.example.test/notes.json";
        sources.cacheFolder = folder;
        sources.fetcher = std::make_shared<NewsBenchFetcher>();
        sources.updateStatus = &status;
        auto feed = std::make_unique<NewsFeed> (sources);
        state.ResumeTiming();

        feed->startFetchOnce ("1.0.0");
        benchmark::DoNotOptimize (feed->hasReleaseNotes());

        state.PauseTiming();
        feed.reset();
        state.ResumeTiming();
    }

    folder.deleteRecursively();
    state.counters["cacheBytes"] = (double) text.getNumBytesAsUTF8();
}
BENCHMARK (BM_NewsFeedFirstStart)->Unit (benchmark::kMillisecond);
} // namespace newsfeedbench
