/*
 * Fetches an https address into memory with libcurl, blocking the calling thread until the
 * transfer ends. Each fetch makes its own handle and its own callback state; libcurl calls back
 * during the transfer to add received bytes and to ask whether to stop. The result is then judged
 * from libcurl's code, the HTTP status, the size limit and the stop flag, and the body is handed
 * over only when all of them agree.
 */
#include "model/platform/HttpsFetch.h"

#include <curl/curl.h>

#include <mutex>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace
{
/** What the callbacks of one transfer share: the body so far, its limit and the stop flag. */
struct CurlTransfer
{
    juce::MemoryBlock body;
    juce::int64 maxBytes = 0;
    bool overLimit = false;
    const std::atomic<bool>* stop = nullptr;
};

size_t curlTransferWrite (char* data, size_t size, size_t count, void* user)
{
    auto& transfer = *static_cast<CurlTransfer*> (user);
    const auto bytes = size * count;

    // With a limit of 1000 and 900 bytes held, a chunk of 100 is kept, while one of 101 is dropped
    // whole.
    if ((juce::int64) (transfer.body.getSize() + bytes) > transfer.maxBytes)
    {
        transfer.overLimit = true;
        return 0; // ends the transfer with a write error
    }

    transfer.body.append (data, bytes);
    return bytes;
}

int curlTransferProgress (void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto& transfer = *static_cast<CurlTransfer*> (user);
    // A non-zero answer makes libcurl abort, so a stop can also end a transfer that is receiving
    // nothing.
    return transfer.stop->load() ? 1 : 0;
}

class CurlHttpsFetcher final : public HttpsFetcher
{
public:
    HttpsResponse fetch (const HttpsRequest& request, const std::atomic<bool>& stop) override
    {
        HttpsResponse response;

        if (! request.address.startsWith ("https://"))
        {
            response.error = "only https:// addresses are fetched";
            return response;
        }

        static std::once_flag curlReady;
        // Global initialisation must come before the first handle is made; call_once makes
        // simultaneous first fetches wait for it.
        std::call_once (curlReady, [] { curl_global_init (CURL_GLOBAL_DEFAULT); });

        std::unique_ptr<CURL, decltype (&curl_easy_cleanup)> curl (curl_easy_init(), &curl_easy_cleanup);

        if (curl == nullptr)
        {
            response.error = "no transfer could be made";
            return response;
        }

        CurlTransfer transfer;
        transfer.maxBytes = request.maxBytes;
        transfer.stop = &stop;

        auto* handle = curl.get();
        const auto address = request.address.toStdString();
        const auto caFile = request.caFile.getFullPathName().toStdString();

        curl_easy_setopt (handle, CURLOPT_URL, address.c_str());
        curl_easy_setopt (handle, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt (handle, CURLOPT_PROTOCOLS_STR, "https");
        // Redirects are followed, so the check on the first address is not enough: later hops are
        // held to https here.
        curl_easy_setopt (handle, CURLOPT_REDIR_PROTOCOLS_STR, "https");
        curl_easy_setopt (handle, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt (handle, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt (handle, CURLOPT_CONNECTTIMEOUT_MS, (long) request.connectTimeoutMs);
        curl_easy_setopt (handle, CURLOPT_TIMEOUT_MS, (long) request.totalTimeoutMs);
        // Refuses early when the server announces a larger body; without an announced length the
        // write callback does the counting.
        curl_easy_setopt (handle, CURLOPT_MAXFILESIZE_LARGE, (curl_off_t) request.maxBytes);
        curl_easy_setopt (handle, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt (handle, CURLOPT_SSL_VERIFYHOST, 2L);
        curl_easy_setopt (handle, CURLOPT_FAILONERROR, 1L);
        curl_easy_setopt (handle, CURLOPT_WRITEFUNCTION, curlTransferWrite);
        curl_easy_setopt (handle, CURLOPT_WRITEDATA, &transfer);
        // libcurl leaves progress reports off by default, and the stop flag is read only through
        // them while the transfer runs.
        curl_easy_setopt (handle, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt (handle, CURLOPT_XFERINFOFUNCTION, curlTransferProgress);
        curl_easy_setopt (handle, CURLOPT_XFERINFODATA, &transfer);

        if (request.caFile != juce::File())
            curl_easy_setopt (handle, CURLOPT_CAINFO, caFile.c_str());

        const auto code = curl_easy_perform (handle);

        long status = 0;
        curl_easy_getinfo (handle, CURLINFO_RESPONSE_CODE, &status);
        response.opened = status >= 200 && status < 300;
        // A stop set after the last progress report still makes the fetch incomplete.
        response.complete = code == CURLE_OK && response.opened && ! transfer.overLimit && ! stop.load();

        if (code == CURLE_FILESIZE_EXCEEDED)
            response.opened = true; // the server answered; its body is too large

        if (response.complete)
            response.body = std::move (transfer.body);
        else
            response.error = transfer.overLimit ? juce::String ("the body is over its limit")
                                                : juce::String (curl_easy_strerror (code));

        return response;
    }
};
} // namespace

std::shared_ptr<HttpsFetcher> makeCurlHttpsFetcher() { return std::make_shared<CurlHttpsFetcher>(); }

} // namespace velmora::model
