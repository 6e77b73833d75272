#pragma once

#include "engine/news/NewsFeed.h"
#include "engine/news/UpdateStatus.h"
#include "engine/settings/AppSettings.h"
#include "support/TestSupport.h"

#include <map>
#include <mutex>

namespace newsfeedtest
{
/** Answers addresses with canned bodies (an address it does not know: no stream), counting the requests and keeping
    the last request of each address. A body over the request's byte limit fails the transfer, as the real one does.
*/
class CannedFetcher : public velmora::model::HttpsFetcher
{
public:
    velmora::model::HttpsResponse fetch (const velmora::model::HttpsRequest& request, const std::atomic<bool>&) override
    {
        const std::lock_guard<std::mutex> hold (lock);
        ++counts[request.address];
        requests[request.address] = request;
        velmora::model::HttpsResponse response;
        const auto found = bodies.find (request.address);

        if (found == bodies.end())
            return response;

        response.opened = true;
        response.complete = (juce::int64) found->second.getSize() <= request.maxBytes;

        if (response.complete)
            response.body = found->second;

        return response;
    }

    void serve (const juce::String& address, const juce::MemoryBlock& body)
    {
        const std::lock_guard<std::mutex> hold (lock);
        bodies[address] = body;
    }

    void serve (const juce::String& address, const juce::String& text)
    {
        serve (address, juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()));
    }

    int count (const juce::String& address)
    {
        const std::lock_guard<std::mutex> hold (lock);
        return counts[address];
    }

    int total()
    {
        const std::lock_guard<std::mutex> hold (lock);
        int sum = 0;

        for (const auto& entry : counts)
            sum += entry.second;

        return sum;
    }

    velmora::model::HttpsRequest lastRequest (const juce::String& address)
    {
        const std::lock_guard<std::mutex> hold (lock);
        return requests[address];
    }

private:
    std::mutex lock;
    std::map<juce::String, juce::MemoryBlock> bodies;
    std::map<juce::String, int> counts;
    std::map<juce::String, velmora::model::HttpsRequest> requests;
};

inline const juce::String newsAddress = "https://feeds.example.test/news.json";
inline const juce::String notesAddress = "https://feeds.example.test/notes.json";

/** Settings of a fresh temporary configuration folder (first launch) for the life of the object. */
struct FreshSettings
{
    FreshSettings() { velmora::engine::AppSettings::resetInstanceForTests(); }
    ~FreshSettings() { velmora::engine::AppSettings::resetInstanceForTests(); }

    testsupport::TemporaryFolder config;
    testsupport::ScopedEnvironmentVariable home { "XDG_CONFIG_HOME", config.folder.getFullPathName() };
    testsupport::ScopedEnvironmentVariable isolate { "VELMORA_ISOLATE", "" };
};

/** A feed on the canned fetcher with its caches in folder and an update status of its own. */
inline velmora::engine::NewsFeed::Sources cannedSources (const std::shared_ptr<CannedFetcher>& fetcher,
                                                         const juce::File& folder,
                                                         velmora::engine::UpdateStatus& status)
{
    velmora::engine::NewsFeed::Sources sources;
    sources.newsAddress = newsAddress;
    sources.releaseNotesAddress = notesAddress;
    sources.cacheFolder = folder;
    sources.fetcher = fetcher;
    sources.updateStatus = &status;
    sources.allowList = { { "harrowfen.com", "velmora.app" }, "storage.harrowfen.net" };
    return sources;
}

/** A release-notes response of versions, each with one "## Fixed" section of one item. */
inline juce::String notesResponse (const juce::StringArray& versions)
{
    juce::Array<juce::var> list;

    for (const auto& version : versions)
    {
        auto* element = new juce::DynamicObject();
        element->setProperty ("version", version);
        element->setProperty ("released_on", "2026-12-01");
        element->setProperty ("body", "## Fixed\n- a fix in " + version);
        list.add (juce::var (element));
    }

    auto* root = new juce::DynamicObject();
    root->setProperty ("versions", list);
    return juce::JSON::toString (juce::var (root), false);
}

/** A news element with these members. */
inline juce::var newsElement (std::initializer_list<std::pair<const char*, juce::String>> members)
{
    auto* element = new juce::DynamicObject();

    for (const auto& member : members)
        element->setProperty (member.first, member.second);

    return juce::var (element);
}

inline juce::String newsResponse (const juce::Array<juce::var>& elements)
{
    auto* root = new juce::DynamicObject();
    root->setProperty ("entries", elements);
    return juce::JSON::toString (juce::var (root), true);
}
} // namespace newsfeedtest
