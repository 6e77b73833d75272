#include "model/platform/HttpsFetch.h"

#include <gtest/gtest.h>

#include "support/LocalHttpsServer.h"

#include <thread>

using namespace velmora::model;

namespace
{
class HttpsFetchTest : public ::testing::Test
{
protected:
    HttpsResponse fetch (const juce::String& path, juce::int64 maxBytes = 1000, int totalTimeoutMs = 10000)
    {
        HttpsRequest request;
        request.address = server.address (path);
        request.maxBytes = maxBytes;
        request.totalTimeoutMs = totalTimeoutMs;
        request.caFile = server.caFile;
        return makeCurlHttpsFetcher()->fetch (request, stop);
    }

    testsupport::LocalHttpsServer server;
    std::atomic<bool> stop { false };
};
} // namespace

TEST_F (HttpsFetchTest, ABodyWithinItsLimitArrivesWhole)
{
    ASSERT_TRUE (server.isRunning());

    struct Case
    {
        const char* path;
        juce::int64 maxBytes;
        bool opened, complete;
        size_t bytes;
    };

    const Case cases[] = {
        { "/bytes/10", 10, true, true, 10 },    { "/bytes/11", 10, true, false, 0 },
        { "/bytes/0", 10, true, true, 0 },      { "/missing", 1000, false, false, 0 },
        { "/redirect/5", 1000, true, true, 4 }, { "/redirect/6", 1000, false, false, 0 },
    };

    for (const auto& c : cases)
    {
        const auto response = fetch (c.path, c.maxBytes);
        EXPECT_EQ (response.opened, c.opened) << c.path << " " << response.error;
        EXPECT_EQ (response.complete, c.complete) << c.path << " " << response.error;
        EXPECT_EQ (response.body.getSize(), c.bytes) << c.path;
    }
}

TEST_F (HttpsFetchTest, ARedirectToPlainHttpIsRefused)
{
    ASSERT_TRUE (server.isRunning());
    const auto response = fetch ("/redirect-http");
    EXPECT_FALSE (response.complete);
    EXPECT_FALSE (response.opened);
    EXPECT_TRUE (response.body.isEmpty());
}

TEST_F (HttpsFetchTest, OnlyHttpsAddressesAreFetchedAndTheCertificateIsChecked)
{
    ASSERT_TRUE (server.isRunning());
    HttpsRequest plain;
    plain.address = "http://127.0.0.1:" + juce::String (server.port) + "/bytes/4";
    EXPECT_FALSE (makeCurlHttpsFetcher()->fetch (plain, stop).opened);

    HttpsRequest file;
    file.address = "file:///etc/hostname";
    EXPECT_FALSE (makeCurlHttpsFetcher()->fetch (file, stop).complete);

    // Without the test's certificate as its CA file the server is not trusted.
    HttpsRequest untrusted;
    untrusted.address = server.address ("/bytes/4");
    const auto response = makeCurlHttpsFetcher()->fetch (untrusted, stop);
    EXPECT_FALSE (response.complete);
    EXPECT_FALSE (response.opened);
}

TEST_F (HttpsFetchTest, AStalledServerIsLeftAtTheWholeTransferTimeOut)
{
    ASSERT_TRUE (server.isRunning());
    const auto started = juce::Time::getMillisecondCounter();
    const auto response = fetch ("/stall", 1000, 1500);
    const auto took = juce::Time::getMillisecondCounter() - started;

    EXPECT_FALSE (response.complete);
    EXPECT_LT (took, 10000u);
    EXPECT_GE (took, 1400u);
}

TEST_F (HttpsFetchTest, TheStopFlagEndsAWaitingTransfer)
{
    ASSERT_TRUE (server.isRunning());
    std::thread stopper (
        [this]
        {
            std::this_thread::sleep_for (std::chrono::milliseconds (300));
            stop = true;
        });

    const auto started = juce::Time::getMillisecondCounter();
    const auto response = fetch ("/stall", 1000, 30000);
    stopper.join();

    EXPECT_FALSE (response.complete);
    EXPECT_LT (juce::Time::getMillisecondCounter() - started, 5000u);
}
