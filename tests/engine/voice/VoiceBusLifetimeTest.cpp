// How long a voice bus's block lives, with the bus open in processes of their own as Velmora and the Audio Send
// have it: while any of them has it open it stays and carries audio, and once none has it, it is gone from
// /dev/shm, whatever the order they closed it in and whether one of them was killed.

#include "engine/voice/VoiceBus.h"
#include "support/TestSupport.h"
#include "support/VoiceBusTestSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <iostream>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

using namespace velmora::engine;

// The file's cases and helpers in a namespace of their own, so that a unity batch may hold it
namespace voicebuslifetimetest
{
namespace
{
constexpr const char* childBusVariable = "VELMORA_VOICE_BUS_LIFETIME_CHILD";
constexpr int blockSamples = 256;

juce::File shmFile (int bus) { return juce::File ("/dev/shm/" + VoiceBus::blockName (bus)); }

/** The Audio Send's side of a bus in a process of its own (this executable running the child case below): it
    opens the bus, sends a block for each "send" line it reads and closes the bus when its input ends.
*/
class SenderProcess
{
public:
    explicit SenderProcess (int bus)
    {
        int toChild[2] {}, fromChild[2] {};

        // Closed on exec, so that no later child holds this one's input open (dup2 gives the child its own copies)
        if (pipe2 (toChild, O_CLOEXEC) != 0 || pipe2 (fromChild, O_CLOEXEC) != 0)
            return;

        setenv (childBusVariable, std::to_string (bus).c_str(), 1);
        setenv ("VELMORA_VOICE_BUS_SUFFIX", VoiceBus::getNameSuffix().toRawUTF8(), 1);
        const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
        std::string path = self.toStdString(), filter = "--gtest_filter=VoiceBusLifetimeChild.SendsUntilItsInputEnds";
        char* arguments[] = { path.data(), filter.data(), nullptr };

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init (&actions);
        posix_spawn_file_actions_adddup2 (&actions, toChild[0], 0);
        posix_spawn_file_actions_adddup2 (&actions, fromChild[1], 1);

        if (posix_spawn (&pid, path.c_str(), &actions, nullptr, arguments, environ) != 0)
            pid = -1;

        posix_spawn_file_actions_destroy (&actions);
        unsetenv (childBusVariable);
        ::close (toChild[0]);
        ::close (fromChild[1]);
        input = toChild[1];
        output = fromChild[0];
    }

    ~SenderProcess()
    {
        if (pid > 0)
            kill();

        if (output >= 0)
            ::close (output);
    }

    /** Waits for the child to open its bus; its line says where ("named" or "fallback"). */
    juce::String waitForOpen() { return lineStartingWith ("BUS open"); }

    /** The child sends one block: 256 samples counting up from `from`. */
    bool send (int from)
    {
        const auto line = "send " + std::to_string (from) + "\n";
        return input >= 0 && write (input, line.data(), line.size()) == (ssize_t) line.size()
               && lineStartingWith ("BUS sent").isNotEmpty();
    }

    /** Ends the child's input: it closes the bus and exits. True when it said so and exited with 0. */
    bool close()
    {
        closeInput();
        const bool said = lineStartingWith ("BUS closed").isNotEmpty();
        int status = 0;
        const bool exited = waitpid (pid, &status, 0) == pid && WIFEXITED (status) && WEXITSTATUS (status) == 0;
        pid = -1;
        return said && exited;
    }

    /** Kills the child at once, as a crash would end it, and waits until the system has cleared it. */
    void kill()
    {
        ::kill (pid, SIGKILL);
        int status = 0;
        waitpid (pid, &status, 0);
        pid = -1;
        closeInput();
    }

    bool started() const { return pid > 0; }

private:
    pid_t pid = -1;
    int input = -1, output = -1;
    std::string pending;

    void closeInput()
    {
        if (input >= 0)
            ::close (input);

        input = -1;
    }

    /** The first line of the child's from here on that starts with prefix (empty after 30 s or at its end). */
    juce::String lineStartingWith (const std::string& prefix)
    {
        const auto deadline = juce::Time::getMillisecondCounter() + 30000;

        while (juce::Time::getMillisecondCounter() < deadline)
        {
            for (auto end = pending.find ('\n'); end != std::string::npos; end = pending.find ('\n'))
            {
                const auto line = pending.substr (0, end);
                pending.erase (0, end + 1);

                if (line.rfind (prefix, 0) == 0)
                    return juce::String (line);
            }

            pollfd ready { output, POLLIN, 0 };

            if (poll (&ready, 1, 100) < 0)
                return {};

            if ((ready.revents & (POLLIN | POLLHUP)) == 0)
                continue;

            char buffer[4096];
            const auto got = read (output, buffer, sizeof (buffer));

            if (got <= 0)
                return {};

            pending.append (buffer, (size_t) got);
        }

        return {};
    }
};

/** Reads the newest block on the bus and checks it counts up from `from`. */
::testing::AssertionResult receivesBlockFrom (VoiceBus& receiver, int from)
{
    std::vector<float> out (4 * blockSamples);
    const auto got = receiver.read (out.data(), (int) out.size());

    if (got != blockSamples)
        return ::testing::AssertionFailure() << got << " samples instead of " << blockSamples;

    for (int i = 0; i < blockSamples; ++i)
        if (out[(size_t) i] != (float) (from + i))
            return ::testing::AssertionFailure() << "sample " << i << " is " << out[(size_t) i];

    return ::testing::AssertionSuccess();
}

class VoiceBusLifetime : public ::testing::Test
{
protected:
    void SetUp() override { names = std::make_unique<testsupport::ScopedVoiceBusNames>(); }
    void TearDown() override { names.reset(); }

    std::unique_ptr<testsupport::ScopedVoiceBusNames> names;
};
} // namespace

// Run as a child process by the tests below
TEST (VoiceBusLifetimeChild, SendsUntilItsInputEnds)
{
    const auto* bus = std::getenv (childBusVariable);

    if (bus == nullptr)
        GTEST_SKIP() << "runs only as the child of the voice bus lifetime tests";

    VoiceBus sender;
    ASSERT_TRUE (sender.open (std::atoi (bus))) << sender.getLastError();
    std::cout << "BUS open " << (sender.isOnPrivateFallback() ? "fallback" : "named") << std::endl;

    for (std::string line; std::getline (std::cin, line);)
    {
        if (line.rfind ("send ", 0) != 0)
            continue;

        const auto from = std::stoi (line.substr (5));
        std::vector<float> block ((size_t) blockSamples);

        for (int i = 0; i < blockSamples; ++i)
            block[(size_t) i] = (float) (from + i);

        sender.write (block.data(), blockSamples);
        std::cout << "BUS sent" << std::endl;
    }

    sender.close();
    std::cout << "BUS closed" << std::endl;
}

TEST_F (VoiceBusLifetime, TheBlockStaysWhileAnyProcessHasItOpenAndTheLastToCloseRemovesIt)
{
    constexpr int bus = 1;
    const auto file = shmFile (bus);

    // Velmora first, then the Audio Send; Velmora closes first and opens again while the Audio Send sends on
    {
        auto receiver = std::make_unique<VoiceBus>();
        ASSERT_TRUE (receiver->open (bus)) << receiver->getLastError();
        SenderProcess send (bus);
        ASSERT_TRUE (send.started());
        ASSERT_TRUE (send.waitForOpen().contains ("named"));
        ASSERT_TRUE (send.send (1));
        EXPECT_TRUE (receivesBlockFrom (*receiver, 1));

        receiver.reset();
        EXPECT_TRUE (file.existsAsFile()) << "the Audio Send still has it open";

        VoiceBus again;
        ASSERT_TRUE (again.open (bus)) << again.getLastError();
        ASSERT_TRUE (send.send (1000));
        EXPECT_TRUE (receivesBlockFrom (again, 1000)) << "a Velmora opened again meets the running Audio Send";

        ASSERT_TRUE (send.close());
        EXPECT_TRUE (file.existsAsFile()) << "Velmora still has it open";
        again.close();
        EXPECT_FALSE (file.existsAsFile()) << "nobody has it open";
    }

    // The Audio Send first and closing first
    {
        SenderProcess send (bus);
        ASSERT_TRUE (send.waitForOpen().isNotEmpty());
        EXPECT_TRUE (file.existsAsFile());
        VoiceBus receiver;
        ASSERT_TRUE (receiver.open (bus)) << receiver.getLastError();
        ASSERT_TRUE (send.send (7));
        ASSERT_TRUE (send.close());
        EXPECT_TRUE (file.existsAsFile());
        EXPECT_TRUE (receivesBlockFrom (receiver, 7)) << "what was sent before the Audio Send closed";
        receiver.close();
        EXPECT_FALSE (file.existsAsFile());
    }

    // Three processes: two Audio Sends on one bus and Velmora, which closes first; the block goes with the last
    {
        SenderProcess first (bus), second (bus);
        ASSERT_TRUE (first.waitForOpen().isNotEmpty());
        ASSERT_TRUE (second.waitForOpen().isNotEmpty());
        auto receiver = std::make_unique<VoiceBus>();
        ASSERT_TRUE (receiver->open (bus));
        receiver.reset();
        ASSERT_TRUE (first.close());
        EXPECT_TRUE (file.existsAsFile());
        ASSERT_TRUE (second.close());
        EXPECT_FALSE (file.existsAsFile());
    }
}

TEST_F (VoiceBusLifetime, AKilledProcessLeavesTheBlockToTheOthersAndTheLastOfThemRemovesIt)
{
    constexpr int bus = 2;
    const auto file = shmFile (bus);

    // The Audio Send is killed while Velmora runs: Velmora still hears a new one, and its close removes the block
    {
        VoiceBus receiver;
        ASSERT_TRUE (receiver.open (bus));
        SenderProcess killed (bus);
        ASSERT_TRUE (killed.waitForOpen().isNotEmpty());
        ASSERT_TRUE (killed.send (1));
        killed.kill();
        EXPECT_TRUE (file.existsAsFile());
        EXPECT_TRUE (receivesBlockFrom (receiver, 1));

        SenderProcess next (bus);
        ASSERT_TRUE (next.waitForOpen().isNotEmpty());
        ASSERT_TRUE (next.send (500));
        EXPECT_TRUE (receivesBlockFrom (receiver, 500));
        ASSERT_TRUE (next.close());
        EXPECT_TRUE (file.existsAsFile());
        receiver.close();
        EXPECT_FALSE (file.existsAsFile());
    }

    // Velmora (here, a process of its own as well) is killed while the Audio Send runs, which then closes last
    {
        SenderProcess velmora (bus), send (bus);
        ASSERT_TRUE (velmora.waitForOpen().isNotEmpty());
        ASSERT_TRUE (send.waitForOpen().isNotEmpty());
        velmora.kill();
        EXPECT_TRUE (file.existsAsFile());
        ASSERT_TRUE (send.close());
        EXPECT_FALSE (file.existsAsFile());
    }
}

TEST_F (VoiceBusLifetime, ABlockThatAKilledProcessLeftAloneIsRemovedByTheNextOpenOfAnyBus)
{
    // Killed while alone on its bus: nobody was left to remove the block
    SenderProcess crashed (3);
    ASSERT_TRUE (crashed.waitForOpen().isNotEmpty());
    ASSERT_TRUE (crashed.send (1));
    crashed.kill();
    ASSERT_TRUE (shmFile (3).existsAsFile());

    // A bus another process has open is not touched
    SenderProcess running (4);
    ASSERT_TRUE (running.waitForOpen().isNotEmpty());

    VoiceBus other;
    ASSERT_TRUE (other.open (5)) << other.getLastError();
    EXPECT_FALSE (shmFile (3).existsAsFile()) << "the crash's block went with the next start";
    EXPECT_TRUE (shmFile (4).existsAsFile());
    EXPECT_TRUE (shmFile (5).existsAsFile());

    // On its own bus the next open starts from a fresh block, not the crash's backlog
    SenderProcess crashedAgain (6);
    ASSERT_TRUE (crashedAgain.waitForOpen().isNotEmpty());
    ASSERT_TRUE (crashedAgain.send (1));
    crashedAgain.kill();

    VoiceBus receiver;
    ASSERT_TRUE (receiver.open (6));
    EXPECT_EQ (receiver.getNumAvailable(), 0);
    EXPECT_EQ (receiver.getSenderBlockCount(), 0);

    ASSERT_TRUE (running.close());
    EXPECT_FALSE (shmFile (4).existsAsFile());
}

TEST_F (VoiceBusLifetime, ABlockInTheRuntimeFolderGoesWithItsLastUserToo)
{
    // The bus's name is held (open to others), so both sides use the runtime folder's file
    constexpr int bus = 7;
    const auto path = ("/" + VoiceBus::blockName (bus)).toStdString();
    const int fd = shm_open (path.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE (fd, 0);
    ASSERT_EQ (ftruncate (fd, (off_t) VoiceBus::blockBytes), 0);
    ASSERT_EQ (fchmod (fd, 0666), 0);
    ::close (fd);

    const testsupport::TemporaryFolder runtime;
    ASSERT_EQ (chmod (runtime.folder.getFullPathName().toRawUTF8(), 0700), 0);
    const auto* previous = std::getenv ("XDG_RUNTIME_DIR");
    const std::string saved = previous != nullptr ? previous : "";
    setenv ("XDG_RUNTIME_DIR", runtime.folder.getFullPathName().toRawUTF8(), 1);

    {
        VoiceBus receiver;
        ASSERT_TRUE (receiver.open (bus));
        ASSERT_TRUE (receiver.isOnPrivateFallback());
        const auto file = VoiceBus::privateBlockFile (bus);
        SenderProcess send (bus);
        ASSERT_TRUE (send.waitForOpen().contains ("fallback"));
        ASSERT_TRUE (send.send (3));
        EXPECT_TRUE (receivesBlockFrom (receiver, 3));
        receiver.close();
        EXPECT_TRUE (file.existsAsFile());

        // The held name, open to others, is nobody's block: it stays as it was found
        EXPECT_TRUE (shmFile (bus).existsAsFile());
        send.kill();
        EXPECT_TRUE (file.existsAsFile()) << "left by the killed Audio Send";

        VoiceBus next;
        ASSERT_TRUE (next.open (0));
        EXPECT_FALSE (file.existsAsFile()) << "removed by the next start";
    }

    if (previous != nullptr)
        setenv ("XDG_RUNTIME_DIR", saved.c_str(), 1);
    else
        unsetenv ("XDG_RUNTIME_DIR");
}
} // namespace voicebuslifetimetest
