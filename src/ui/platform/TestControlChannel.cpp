/*
 * Serves test requests over a Unix socket, with a thread of its own for the connections and the
 * message thread for the work. The path is checked, the socket bound and listening, and only then
 * is the object built and its thread started. That thread accepts one connection at a time, cuts
 * the bytes into lines, posts each request to the message thread and waits for the answer before
 * it takes the next line. The stopping flag and a wake pipe end its waits when the channel is
 * destroyed.
 */
#include "ui/platform/TestControlChannel.h"
#include "ui/platform/WindowEventPump.h"

#include "model/platform/SafeJson.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace platform
{
namespace
{
juce::String answerText (const juce::var& answer) { return juce::JSON::toString (answer, true); }

juce::String systemError() { return juce::String (std::strerror (errno)); }

/** Writes all of text and a newline; false when the connection broke. */
bool writeLine (int connection, const juce::String& text)
{
    const auto line = text.toStdString() + "\n";
    size_t written = 0;

    while (written < line.size())
    {
        // send may take only part of the line, hence the loop. MSG_NOSIGNAL turns a closed peer
        // into an error return; otherwise SIGPIPE would by default end the application.
        const auto n = ::send (connection, line.data() + written, line.size() - written, MSG_NOSIGNAL);

        if (n < 0 && errno == EINTR)
            continue;

        if (n <= 0)
            return false;

        written += (size_t) n;
    }

    return true;
}
} // namespace

juce::String TestControlChannel::checkSocketPath (const juce::String& socketPath)
{
    if (! juce::File::isAbsolutePath (socketPath))
        return "the socket path \"" + socketPath + "\" is not absolute";

    // The byte count leaves out the closing zero, which needs a place too: with a sun_path of 108
    // bytes, 107 pass and 108 are refused.
    if (socketPath.getNumBytesAsUTF8() >= sizeof (sockaddr_un::sun_path))
        return "the socket path \"" + socketPath + "\" is too long for a Unix socket";

    const auto folder = juce::File (socketPath).getParentDirectory().getFullPathName();
    struct stat info
    {
    };

    // lstat does not follow links, so a symbolic link in the folder's place fails the directory
    // test below.
    if (::lstat (folder.toRawUTF8(), &info) != 0)
        return "the socket's folder " + folder + " does not exist";

    if (! S_ISDIR (info.st_mode))
        return "the socket's folder " + folder + " is not a folder";

    if (info.st_uid != ::getuid())
        return "the socket's folder " + folder + " does not belong to this user";

    // Mode 0755 passes; 0775 is refused for the group's write bit.
    if ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0)
        return "the socket's folder " + folder + " is writable by other users";

    // A failing lstat counts as a free path. What passes here may be unlinked by open, so anything
    // but the user's own socket has to be refused.
    if (::lstat (socketPath.toRawUTF8(), &info) == 0 && (! S_ISSOCK (info.st_mode) || info.st_uid != ::getuid()))
        return socketPath + " exists and is not a socket of this user's";

    return {};
}

std::unique_ptr<TestControlChannel> TestControlChannel::openFromEnvironment (TestControlRequests::Hooks hooks)
{
    const auto path = juce::SystemStats::getEnvironmentVariable (environmentVariable, {});

    if (path.isEmpty())
        return nullptr;

    juce::String error;
    auto channel = open (path, std::move (hooks), error);

    if (channel == nullptr)
        std::fprintf (stderr, "Test control channel refused: %s\n", error.toRawUTF8());
    else
        std::fprintf (stderr, "Test control channel listening on %s\n", path.toRawUTF8());

    return channel;
}

std::unique_ptr<TestControlChannel> TestControlChannel::open (const juce::String& socketPath,
                                                              TestControlRequests::Hooks hooks, juce::String& error)
{
    error = checkSocketPath (socketPath);

    if (error.isNotEmpty())
        return nullptr;

    // A socket of this user's left at the path by an earlier run is replaced
    ::unlink (socketPath.toRawUTF8());

    const int fd = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);

    if (fd < 0)
    {
        error = "no socket: " + systemError();
        return nullptr;
    }

    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // The closing zero is not copied; it comes from the zeroed address and the length check.
    std::memcpy (address.sun_path, socketPath.toRawUTF8(), socketPath.getNumBytesAsUTF8());

    // The order matters: clients cannot connect until listen, and by then the mode is already
    // 0600.
    if (::bind (fd, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) != 0
        || ::chmod (socketPath.toRawUTF8(), 0600) != 0 || ::listen (fd, 4) != 0)
    {
        error = "cannot listen on " + socketPath + ": " + systemError();
        ::close (fd);
        ::unlink (socketPath.toRawUTF8());
        return nullptr;
    }

    // The constructor is private, so make_unique cannot call it. From here on the channel owns the
    // descriptor.
    return std::unique_ptr<TestControlChannel> (new TestControlChannel (socketPath, fd, std::move (hooks)));
}

TestControlChannel::TestControlChannel (const juce::String& socketPath, int listeningSocket,
                                        TestControlRequests::Hooks hooks)
    : path (socketPath)
    , listening (listeningSocket)
    , requests (std::make_shared<TestControlRequests> (std::move (hooks)))
{
    int wake[2] = { -1, -1 };

    // Without a pipe both ends stay -1, and the thread notices the end by its 500 ms poll timeout
    // instead.
    if (::pipe2 (wake, O_CLOEXEC) == 0)
    {
        wakeRead = wake[0];
        wakeWrite = wake[1];
    }

    // Started last, because run reads the members set above without a lock.
    thread = std::make_unique<std::thread> ([this] { run(); });
}

TestControlChannel::~TestControlChannel()
{
    // Set before the wake byte, so that the woken thread finds the flag when it tests its loop
    // condition.
    stopping = true;

    if (wakeWrite >= 0) [[maybe_unused]]
        const auto written = ::write (wakeWrite, "x", 1);

    // The descriptors are closed only after the join, since the thread polls them until it
    // returns.
    thread->join();
    ::close (listening);

    for (const auto fd : { wakeRead, wakeWrite })
        if (fd >= 0)
            ::close (fd);

    struct stat info
    {
    };

    if (::lstat (path.toRawUTF8(), &info) == 0 && S_ISSOCK (info.st_mode))
        ::unlink (path.toRawUTF8());
}

void TestControlChannel::run()
{
    while (! stopping)
    {
        pollfd fds[2] = { { listening, POLLIN, 0 }, { wakeRead, POLLIN, 0 } };

        // A timeout, an interrupted poll and a wake byte all lead back to the test of stopping.
        // The byte is never read, so the pipe stays readable and later polls return at once too.
        if (::poll (fds, wakeRead >= 0 ? 2 : 1, 500) <= 0 || (fds[0].revents & POLLIN) == 0)
            continue;

        const int connection = ::accept4 (listening, nullptr, nullptr, SOCK_CLOEXEC);

        if (connection < 0)
            continue;

        ucred peer {};
        socklen_t size = sizeof (peer);

        if (::getsockopt (connection, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.uid != ::getuid())
            writeLine (connection, answerText (TestControlRequests::failure ("refused: another user")));
        else
            serve (connection);

        ::close (connection);
    }
}

void TestControlChannel::serve (int connection)
{
    std::string pending;
    bool skipping = false; // inside a line that was too long, until its end

    while (! stopping)
    {
        pollfd fds[2] = { { connection, POLLIN, 0 }, { wakeRead, POLLIN, 0 } };

        // A hang-up or an error goes on to the read as well, which then reports the end and lets
        // serve return.
        if (::poll (fds, wakeRead >= 0 ? 2 : 1, 500) <= 0 || (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0)
            continue;

        char chunk[4096];
        const auto n = ::read (connection, chunk, sizeof (chunk));

        if (n < 0 && errno == EINTR)
            continue;

        if (n <= 0)
            return;

        pending.append (chunk, (size_t) n);

        // One chunk may hold several requests, or end inside one: complete lines are answered in
        // order and the rest stays in pending for the next read.
        for (auto end = pending.find ('\n'); end != std::string::npos; end = pending.find ('\n'))
        {
            const auto line = pending.substr (0, end);
            pending.erase (0, end + 1);

            if (skipping)
            {
                // This is the tail of a line already answered with an error; answering it again
                // would put later answers out of step with their requests.
                skipping = false;
                continue;
            }

            if (! writeLine (connection, answerLine (juce::String::fromUTF8 (line.data(), (int) line.size()))))
                return;
        }

        // Only an unfinished line is left here. Its error goes out at once, and its bytes are
        // dropped as they come, so pending does not grow with the line.
        if (! skipping && pending.size() > (size_t) maxLineBytes)
        {
            skipping = true;

            if (! writeLine (connection,
                             answerText (TestControlRequests::failure ("a request line is longer than "
                                                                       + juce::String (maxLineBytes) + " bytes"))))
                return;
        }

        if (skipping)
            pending.clear();
    }
}

juce::String TestControlChannel::answerLine (const juce::String& line)
{
    // The check in serve sees unfinished lines only. With 65000 bytes pending, a chunk whose
    // newline comes after 600 more completes a line of 65600, above the limit of 65536, which is
    // caught here.
    if (line.getNumBytesAsUTF8() > (size_t) maxLineBytes)
        return answerText (
            TestControlRequests::failure ("a request line is longer than " + juce::String (maxLineBytes) + " bytes"));

    juce::var request;

    if (const auto parsed = model::parseJsonSafely (line, request, 8); parsed.failed())
        return answerText (TestControlRequests::failure ("malformed request: " + parsed.getErrorMessage()));

    struct Pending
    {
        // Stays signalled until a wait takes it, so an answer that arrives between two slices is
        // not lost.
        juce::WaitableEvent done;
        juce::String answer;
    };

    // Shared with the posted call, which may run after this function has timed out; a late answer
    // then still has somewhere to go. The handler is shared for the same reason and can outlive
    // the channel.
    auto waiting = std::make_shared<Pending>();
    auto handler = requests;
    juce::MessageManager::callAsync (
        [waiting, handler, request]
        {
            // Input the window system made before the request (a test's keys and clicks sent to the X server) is
            // handled first, as it would be had the request come the same way
            syncWithWindowSystem();
            dispatchQueuedWindowEvents();

            // What the windows were asked to repaint is painted first: several views place their hit areas as they
            // paint, and an answer should read the window as it is about to show, not as it showed before the
            // input. (Without this, the answer depends on whether a frame happened to come in between.)
            for (int i = juce::ComponentPeer::getNumPeers(); --i >= 0;)
                if (auto* peer = juce::ComponentPeer::getPeer (i))
                    peer->performAnyPendingRepaintsNow();

            handler->handle (request,
                             [waiting] (juce::var answer)
                             {
                                 // Stored before the signal, because the waiting thread reads it
                                 // as soon as it wakes.
                                 waiting->answer = answerText (answer);
                                 waiting->done.signal();
                             });
        });

    // In slices, so that the application's end does not wait for an answer the message thread no longer gives
    for (int waited = 0; waited < answerTimeoutMs && ! stopping; waited += 50)
        if (waiting->done.wait (50))
            return waiting->answer;

    return answerText (TestControlRequests::failure ("the message thread gave no answer in time"));
}
} // namespace platform

} // namespace velmora::ui
