// The voice bus against other processes of this user or of another user: one that cuts the block short while
// it is mapped, and one that made the bus's name before us, with another owner or open to others.

#include "engine/voice/VoiceBus.h"
#include "support/TestSupport.h"
#include "support/VoiceBusTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace velmora::engine;

namespace
{
constexpr const char* childBusVariable = "VELMORA_VOICE_BUS_CHILD";

/** Sets an environment variable for a scope (unset when value is null) and puts the old value back. */
class ScopedEnvironment
{
public:
    ScopedEnvironment (const char* nameToSet, const char* value)
        : name (nameToSet)
    {
        if (const auto* old = std::getenv (name))
            previous = old, hadValue = true;

        if (value != nullptr)
            setenv (name, value, 1);
        else
            unsetenv (name);
    }

    ~ScopedEnvironment()
    {
        if (hadValue)
            setenv (name, previous.c_str(), 1);
        else
            unsetenv (name);
    }

private:
    const char* name;
    std::string previous;
    bool hadValue = false;
};

/** Runs fn in a forked child (system calls only) and waits for it; true when it exited with 0. */
template <typename Fn>
bool inChildProcess (Fn&& fn)
{
    const pid_t child = fork();

    if (child == 0)
        _exit (fn() ? 0 : 1);

    int status = 0;
    return child > 0 && waitpid (child, &status, 0) == child && WIFEXITED (status) && WEXITSTATUS (status) == 0;
}

/** Another process cuts the bus's block to `bytes`. */
bool cutShortInAnotherProcess (int bus, off_t bytes)
{
    const auto path = ("/" + VoiceBus::blockName (bus)).toStdString();
    return inChildProcess (
        [&]
        {
            const int fd = shm_open (path.c_str(), O_RDWR, 0);
            return fd >= 0 && ftruncate (fd, bytes) == 0 && ::close (fd) == 0;
        });
}

/** Another process makes the bus's name first: with this mode, and as user 65534 when otherUser. */
bool makeTheNameInAnotherProcess (int bus, mode_t mode, bool otherUser)
{
    const auto path = ("/" + VoiceBus::blockName (bus)).toStdString();
    return inChildProcess (
        [&]
        {
            if (otherUser && (setgid (65534) != 0 || setuid (65534) != 0))
                return false;

            const int fd = shm_open (path.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
            return fd >= 0 && ftruncate (fd, (off_t) VoiceBus::blockBytes) == 0 && fchmod (fd, mode) == 0
                   && ::close (fd) == 0;
        });
}

std::vector<float> ramp (int n, float from)
{
    std::vector<float> v ((size_t) n);

    for (int i = 0; i < n; ++i)
        v[(size_t) i] = from + (float) i;

    return v;
}

class VoiceBusPeers : public ::testing::Test
{
protected:
    void SetUp() override { names = std::make_unique<testsupport::ScopedVoiceBusNames>(); }

    void TearDown() override
    {
        for (int bus = 0; bus < 8; ++bus)
            VoiceBus::privateBlockFile (bus).deleteFile();

        names.reset();
    }

    std::unique_ptr<testsupport::ScopedVoiceBusNames> names;
};
} // namespace

// Run as a child process by the test below: the Audio Send's side of the bus in a process of its own
TEST (VoiceBusChild, WritesThreeBlocks)
{
    const auto* bus = std::getenv (childBusVariable);

    if (bus == nullptr)
        GTEST_SKIP() << "runs only as the child of the held-name test";

    VoiceBus sender;
    ASSERT_TRUE (sender.open (std::atoi (bus))) << sender.getLastError();
    std::cout << (sender.isOnPrivateFallback() ? "fallback " : "named ") << std::endl;

    for (int i = 0; i < 3; ++i)
    {
        const auto block = ramp (256, 1.0f + 256.0f * (float) i);
        sender.write (block.data(), 256);
    }

    std::cout << "sent" << std::endl;
}

TEST_F (VoiceBusPeers, ABlockCutShortByAnotherProcessDetachesTheBusAndNothingFaults)
{
    struct Case
    {
        const char* what;
        off_t bytes;
        bool watchFirst; // the message thread's size watch sees it before any read touches the block
    };

    const Case cases[] = {
        { "cut to nothing, found by a read", 0, false },
        { "only the header left, found by a read", 4096, false },
        { "the ring cut in the middle, found by a write", (off_t) (VoiceBus::blockBytes / 2), false },
        { "cut to nothing, found by the watch", 0, true },
        { "only the header left, found by the watch", 4096, true },
    };

    int bus = 0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        VoiceBus receiver, sender;
        ASSERT_TRUE (receiver.open (bus)) << receiver.getLastError();
        ASSERT_TRUE (sender.open (bus)) << sender.getLastError();
        const auto block = ramp (512, 1.0f);
        sender.write (block.data(), 512);
        ASSERT_TRUE (receiver.watchSize());

        // The reader as an audio thread would run it, from before the cut until after it
        ASSERT_TRUE (cutShortInAnotherProcess (bus, c.bytes));

        if (c.watchFirst)
        {
            EXPECT_FALSE (receiver.watchSize());
            EXPECT_TRUE (receiver.isDetached());
            EXPECT_TRUE (receiver.getLastError().contains ("was cut short by another process"))
                << receiver.getLastError();
        }

        std::atomic<int> copied { 0 };
        std::thread audio (
            [&]
            {
                std::vector<float> out (1024);

                for (int i = 0; i < 50; ++i)
                {
                    sender.write (block.data(), 512);
                    copied += receiver.read (out.data(), (int) out.size());
                    copied += receiver.getNumAvailable();
                    receiver.flush();
                }
            });
        audio.join();

        // A side whose touches all stayed inside what is left learns of the cut from the size watch
        receiver.watchSize();
        sender.watchSize();
        EXPECT_TRUE (receiver.isDetached());
        EXPECT_TRUE (sender.isDetached());
        EXPECT_FALSE (receiver.isOpen()) << "a detached bus counts as closed: the next prepare opens it again";
        if (c.watchFirst || c.bytes == 0)
            EXPECT_EQ (copied.load(), 0);

        EXPECT_EQ (receiver.read (std::vector<float> (16).data(), 16), 0);
        EXPECT_FALSE (receiver.watchSize());
        EXPECT_TRUE (receiver.getLastError().startsWith ("Voice bus " + VoiceBus::busLetter (bus)))
            << receiver.getLastError();
        EXPECT_TRUE (receiver.getLastError().contains ("cut"));

        // Attaching again checks the size again
        EXPECT_FALSE (receiver.open (bus));
        EXPECT_TRUE (receiver.getLastError().contains ("the region has the wrong size")
                     || receiver.getLastError().contains ("the region is not ready"))
            << receiver.getLastError();
        ++bus;
    }
}

TEST_F (VoiceBusPeers, ANameHeldByAnotherUserIsNamedAndBothSidesMeetInTheUsersRuntimeFolder)
{
    const bool root = geteuid() == 0;

    struct Case
    {
        const char* what;
        int bus;
        mode_t mode;
        bool otherUser;
    };

    // Without root a test cannot make a block as someone else: a block open to others stands in for it
    const Case cases[] = {
        { "made by another user", 2, 0600, true },
        { "open to everybody", 3, 0666, false },
        { "readable by the group", 4, 0640, false },
    };

    const testsupport::TemporaryFolder runtime;
    ASSERT_EQ (chmod (runtime.folder.getFullPathName().toRawUTF8(), 0700), 0);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        if (c.otherUser && ! root)
            continue;

        ASSERT_TRUE (makeTheNameInAnotherProcess (c.bus, c.mode, c.otherUser));
        const auto held = "Voice bus " + VoiceBus::busLetter (c.bus) + " is held by another user";

        // Without a private runtime folder it says so and maps nothing
        {
            const ScopedEnvironment noRuntime ("XDG_RUNTIME_DIR", nullptr);
            VoiceBus receiver;
            EXPECT_FALSE (receiver.open (c.bus));
            EXPECT_FALSE (receiver.isOpen());
            EXPECT_TRUE (receiver.getLastError().startsWith (held)) << receiver.getLastError();
        }

        // A runtime folder others may enter is not used either
        {
            const testsupport::TemporaryFolder openFolder;
            ASSERT_EQ (chmod (openFolder.folder.getFullPathName().toRawUTF8(), 0755), 0);
            const ScopedEnvironment openRuntime ("XDG_RUNTIME_DIR", openFolder.folder.getFullPathName().toRawUTF8());
            VoiceBus receiver;
            EXPECT_FALSE (receiver.open (c.bus));
            EXPECT_TRUE (receiver.getLastError().startsWith (held)) << receiver.getLastError();
        }

        // With one: the reader here and the sender in a process of its own meet in the block there
        const ScopedEnvironment privateRuntime ("XDG_RUNTIME_DIR", runtime.folder.getFullPathName().toRawUTF8());
        VoiceBus receiver;
        ASSERT_TRUE (receiver.open (c.bus)) << receiver.getLastError();
        EXPECT_TRUE (receiver.isOnPrivateFallback());
        EXPECT_TRUE (receiver.getLastError().startsWith (held)) << receiver.getLastError();
        const auto file = VoiceBus::privateBlockFile (c.bus);
        ASSERT_TRUE (file.existsAsFile());

        struct stat info
        {
        };
        ASSERT_EQ (stat (file.getFullPathName().toRawUTF8(), &info), 0);
        EXPECT_EQ (info.st_mode & 0777, 0600u);
        EXPECT_EQ ((size_t) info.st_size, VoiceBus::blockBytes);

        const auto childBus = juce::String (c.bus);
        const ScopedEnvironment childVariable (childBusVariable, childBus.toRawUTF8());
        const ScopedEnvironment suffix ("VELMORA_VOICE_BUS_SUFFIX", VoiceBus::getNameSuffix().toRawUTF8());
        juce::ChildProcess child;
        const auto self = juce::File::getSpecialLocation (juce::File::currentExecutableFile).getFullPathName();
        ASSERT_TRUE (child.start (juce::StringArray { self, "--gtest_filter=VoiceBusChild.WritesThreeBlocks" }));
        const auto output = child.readAllProcessOutput();
        child.waitForProcessToFinish (30000);
        ASSERT_TRUE (output.contains ("fallback")) << output;
        ASSERT_TRUE (output.contains ("sent")) << output;

        std::vector<float> out (1024);
        ASSERT_EQ (receiver.read (out.data(), (int) out.size()), 768);
        EXPECT_EQ (out[0], 1.0f);
        EXPECT_EQ (out[767], 768.0f);
        EXPECT_EQ (receiver.getSenderBlockCount(), 3);

        velmora::engine::platform::SharedMemoryRegion::remove (VoiceBus::blockName (c.bus));
    }
}

TEST_F (VoiceBusPeers, CountersAndTheRateFromAnotherProcessAreCheckedBeforeUse)
{
    VoiceBus receiver;
    ASSERT_TRUE (receiver.open (5));
    auto* header = names->rawHeader (5);
    ASSERT_NE (header, nullptr);

    // Another version's block whose counters sit at the ends of their range: their sum wraps, never overflows
    header->magic = 0x12345678;
    ASSERT_TRUE (receiver.open (5));
    ASSERT_TRUE (receiver.isVersionMismatch());
    header->senderBlockCount = std::numeric_limits<std::int64_t>::max();
    header->receiverReadCount = std::numeric_limits<std::int64_t>::max();
    EXPECT_TRUE (receiver.reclaimIfAbandoned (0.0));
    EXPECT_TRUE (receiver.reclaimIfAbandoned (1000.0));
    EXPECT_FALSE (receiver.reclaimIfAbandoned (2500.0)) << "idle for two seconds: taken over";
    EXPECT_EQ (header->magic, VoiceBus::layoutMagic);

    const double rates[] = {
        std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), -48000.0, 1.0e300, 0.0, 12.0
    };

    for (const double rate : rates)
    {
        header->senderSampleRate = rate;
        EXPECT_EQ (receiver.getSenderSampleRate(), 0.0) << rate;
    }

    header->senderSampleRate = 96000.0;
    EXPECT_EQ (receiver.getSenderSampleRate(), 96000.0);

    // A magic changed under a mapped bus stops the reading at once
    VoiceBus sender;
    ASSERT_TRUE (sender.open (5));
    const auto block = ramp (64, 1.0f);
    sender.write (block.data(), 64);
    header->magic = 0;
    std::vector<float> out (64);
    EXPECT_EQ (receiver.read (out.data(), 64), 0);
    EXPECT_TRUE (receiver.isVersionMismatch());
}
