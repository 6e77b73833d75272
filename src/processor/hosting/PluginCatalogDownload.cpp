#include "processor/hosting/PluginCatalog.h"

#include "engine/io/LoopbackAddress.h"
#include "model/platform/SafeText.h"

#include <juce_events/juce_events.h>

// The build's guide feed (cmake/VelmoraLayers.cmake gives VELMORA_SYNTH_GUIDES_ADDRESS to this source alone). The
// address is no secret: the feed is a public list of set-up notes.
#ifndef VELMORA_SYNTH_GUIDES_ADDRESS
    #define VELMORA_SYNTH_GUIDES_ADDRESS "https://velmora.app/synth-guides.json"
#endif

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace
{
constexpr juce::int64 maxGuideFileBytes = 1024 * 1024;
constexpr int guideConnectTimeoutMs = 3000;
const char* const guideAddressVariable = "VELMORA_SYNTH_GUIDES_ADDRESS";

struct GuideFeedOverride
{
    std::mutex mutex;
    std::optional<juce::String> address;
};

GuideFeedOverride& guideFeedOverride()
{
    static GuideFeedOverride store;
    return store;
}

bool isFetchableAddress (const juce::String& address)
{
    return address.startsWithIgnoreCase ("https://") || address.startsWithIgnoreCase ("http://");
}

/** The whole body of a stream that answered 200, as text; empty when the transfer failed, was cut short, ran past
    the guide file's limit, or stop was set.
*/
juce::String readWholeBody (juce::WebInputStream& stream, const std::atomic<bool>& stop)
{
    if (! stream.connect (nullptr) || stop || stream.getStatusCode() != 200)
        return {};

    const auto announced = stream.getTotalLength();

    if (announced > maxGuideFileBytes)
        return {};

    juce::MemoryOutputStream body;
    char buffer[8192];

    while (! stop)
    {
        const auto read = stream.read (buffer, (int) sizeof (buffer));

        if (read <= 0)
            break;

        if ((juce::int64) body.getDataSize() + read > maxGuideFileBytes)
            return {};

        body.write (buffer, (size_t) read);
    }

    // A transfer that ended in an error (a cancel, a stall, a dropped connection) gives only part of the body.
    if (stop || stream.isError() || (announced >= 0 && (juce::int64) body.getDataSize() != announced))
        return {};

    auto size = body.getDataSize();
    const auto* data = static_cast<const char*> (body.getData());

    if (size >= 3 && (juce::uint8) data[0] == 0xef && (juce::uint8) data[1] == 0xbb && (juce::uint8) data[2] == 0xbf)
    {
        data += 3;
        size -= 3;
    }

    return model::stringFromUtf8Strictly (data, size);
}
} // namespace

//==============================================================================
juce::String PluginCatalog::getGuideFeedAddress()
{
    {
        auto& store = guideFeedOverride();
        const std::lock_guard<std::mutex> lock (store.mutex);

        if (store.address.has_value())
            return *store.address;
    }

    // The environment turns the download off, or points it at this machine; it never sends it to another host.
    if (const char* fromEnvironment = std::getenv (guideAddressVariable))
    {
        const auto address = juce::String::fromUTF8 (fromEnvironment).trim();

        if (address.isEmpty() || engine::isLoopbackAddress (address, true))
            return address;
    }

    return VELMORA_SYNTH_GUIDES_ADDRESS;
}

void PluginCatalog::setGuideFeedAddress (std::optional<juce::String> address)
{
    auto& store = guideFeedOverride();
    const std::lock_guard<std::mutex> lock (store.mutex);
    store.address = address.has_value() ? std::optional<juce::String> (address->trim()) : std::nullopt;
}

void PluginCatalog::ensureGuidesLoaded()
{
    if (guidesRequested.exchange (true))
        return;

    const auto file = getSynthGuidesFile();

    if (file.existsAsFile())
    {
        RemoteGuideMap fresh;

        if (parseSynthGuides (model::loadTextFileStrictly (file, maxGuideFileBytes), fresh))
        {
            const std::lock_guard<std::recursive_mutex> lock (entriesMutex);
            remoteGuides = std::move (fresh);
        }
    }

    // No thread for a download that is off. Only this first call reaches here, so the slot is free; a thread that
    // cannot start leaves the cached guides.
    if (! isFetchableAddress (getGuideFeedAddress()))
        return;

    joinThread (guidesThread);

    try
    {
        guidesThread = std::thread ([this, shared = lifeline] { downloadSynthGuides (*this, shared); });
    }
    catch (...)
    {
    }
}

void PluginCatalog::stopGuideDownload()
{
    const std::lock_guard<std::mutex> lock (lifeline->mutex);
    lifeline->catalogue = nullptr;

    if (lifeline->stream != nullptr)
        lifeline->stream->cancel();
}

//==============================================================================
void downloadSynthGuides (PluginCatalog& catalogue, std::shared_ptr<GuidesLifeline> lifeline)
{
    try
    {
        if (lifeline == nullptr || catalogue.abortRequested)
            return;

        const auto address = PluginCatalog::getGuideFeedAddress();

        if (! isFetchableAddress (address))
            return;

        juce::WebInputStream stream (juce::URL (address), false);
        stream.withConnectionTimeout (guideConnectTimeoutMs);

        {
            const std::lock_guard<std::mutex> lock (lifeline->mutex);

            if (lifeline->catalogue == nullptr)
                return;

            lifeline->stream = &stream;
        }

        // Declared after the stream, so the stream leaves the lifeline before it is destroyed.
        const juce::ScopeGuard forgetStream { [&lifeline]
                                              {
                                                  const std::lock_guard<std::mutex> lock (lifeline->mutex);
                                                  lifeline->stream = nullptr;
                                              } };

        const auto body = readWholeBody (stream, catalogue.abortRequested);

        if (body.isEmpty() || catalogue.abortRequested)
            return;

        RemoteGuideMap fresh;

        if (! parseSynthGuides (body, fresh))
            return;

        writeSynthGuidesFile (body);

        if (! catalogue.abortRequested)
            juce::MessageManager::callAsync ([lifeline, guides = std::move (fresh)]() mutable
                                             { onSynthGuidesArrived (lifeline, std::move (guides)); });
    }
    catch (...)
    {
    }
}

void onSynthGuidesArrived (const std::shared_ptr<GuidesLifeline>& lifeline, RemoteGuideMap guides)
{
    if (lifeline == nullptr)
        return;

    try
    {
        const std::lock_guard<std::mutex> lifelineLock (lifeline->mutex);
        auto* catalogue = lifeline->catalogue;

        if (catalogue == nullptr || catalogue->abortRequested)
            return;

        std::function<void()> callback;

        {
            const std::lock_guard<std::recursive_mutex> lock (catalogue->entriesMutex);
            catalogue->remoteGuides = std::move (guides);
            catalogue->reclassifyEntries (catalogue->entries);
            callback = catalogue->changeCallback;
        }

        if (callback)
            callback();
    }
    catch (...)
    {
    }
}

} // namespace velmora::processor
