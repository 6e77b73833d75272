#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>
#include <memory>
#include <thread>

#include "ui/platform/TestControlRequests.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace platform
{
/**
    A local channel through which a test drives the application (TestControlRequests says what it answers). It
    exists only when a test asks for it: the environment variable VELMORA_TEST_CONTROL names, at start, the path of
    a Unix domain socket to listen on.

    The socket's folder must exist, belong to the user and be writable by nobody else; the path must be free or a
    socket of the user's own (left by an earlier run: it is replaced). The socket is made with mode 0600, and a
    connection whose peer is another user (SO_PEERCRED) is refused. One connection is served at a time, by a thread
    of the channel: it reads newline-delimited JSON requests (a line longer than maxLineBytes is refused, a line that
    does not parse answers an error), has each answered on the message thread within answerTimeoutMs, after the input
    the window system made before it, and writes the answer as one JSON line.
*/
class TestControlChannel
{
public:
    static constexpr const char* environmentVariable = "VELMORA_TEST_CONTROL";
    static constexpr int maxLineBytes = 64 * 1024;
    static constexpr int answerTimeoutMs = 20000;

    ~TestControlChannel();

    /** The channel of VELMORA_TEST_CONTROL, nullptr when it is not set or the socket cannot be opened (the reason
        is printed on one line to the standard error).
    */
    static std::unique_ptr<TestControlChannel> openFromEnvironment (TestControlRequests::Hooks hooks);

    /** A channel on the socket path, nullptr with the reason in error when its folder or the path is refused or the
        socket cannot be made.
    */
    static std::unique_ptr<TestControlChannel> open (const juce::String& socketPath, TestControlRequests::Hooks hooks,
                                                     juce::String& error);

    /** Why a socket path is refused (its folder, the path itself); empty when it may be used. */
    static juce::String checkSocketPath (const juce::String& socketPath);

    /** Answers one line of a connection (without its newline) with one line of JSON (without its newline), on the
        message thread within the timeout. Any thread but the message thread.
    */
    juce::String answerLine (const juce::String& line);

    const juce::String& getPath() const noexcept { return path; }

private:
    TestControlChannel (const juce::String& socketPath, int listeningSocket, TestControlRequests::Hooks hooks);
    void run();
    void serve (int connection);

    const juce::String path;
    const int listening;
    int wakeRead = -1, wakeWrite = -1;
    std::shared_ptr<TestControlRequests> requests;
    std::atomic<bool> stopping { false };
    std::unique_ptr<std::thread> thread;

    JUCE_DECLARE_NON_COPYABLE (TestControlChannel)
};
} // namespace platform

} // namespace velmora::ui
