#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** One bounded HTTPS transfer: the whole body of an address, held to limits that a slow or hostile server cannot
    stretch. Only "https://" addresses are fetched and only HTTPS redirects followed (at most 5); the certificate
    is checked against the system's store, or against caFile when one is given.
*/
struct HttpsRequest
{
    juce::String address;
    /** Time to connect (and finish the TLS handshake), and for the whole transfer, in milliseconds. */
    int connectTimeoutMs = 6000;
    int totalTimeoutMs = 15000;
    /** The largest body accepted; a longer one fails the transfer. */
    juce::int64 maxBytes = 2097152;
    /** A PEM file of the certificates to trust instead of the system's (tests serve their own). */
    juce::File caFile;
};

struct HttpsResponse
{
    /** The server answered with a success status: the stream opened. */
    bool opened = false;
    /** The whole body arrived within the limits, and the stop flag was never set. */
    bool complete = false;
    juce::MemoryBlock body;
    /** Why the transfer failed (for logs and tests), empty when it completed. */
    juce::String error;
};

/** What fetches a request. The program uses one driving libcurl (makeCurlHttpsFetcher); tests put their own in
    place to give canned bodies, delays and failures. fetch() runs on a background thread and gives up soon after
    stop is set.
*/
class HttpsFetcher
{
public:
    virtual ~HttpsFetcher() = default;
    virtual HttpsResponse fetch (const HttpsRequest& request, const std::atomic<bool>& stop) = 0;
};

/** The libcurl fetcher: whole-transfer and connection time-outs, the byte limit both from the announced length and
    while the body arrives, HTTPS only (redirects included), at most 5 redirects, and the stop flag checked while
    it waits.
*/
std::shared_ptr<HttpsFetcher> makeCurlHttpsFetcher();

} // namespace velmora::model
