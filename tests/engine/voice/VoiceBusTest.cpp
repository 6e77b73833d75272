/*
 * Runs senders and receivers as VoiceBus objects inside one process, opened on the same bus number
 * so that they meet in one shared block, and checks the samples, counters and ids that pass
 * through it. The fixture takes bus names of its own before each case, and rawHeader lets a case
 * read or set the block's positions, magic and ids directly, which brings about states that
 * ordinary calls would hardly reach. Two cases go below VoiceBus to the system's shared memory
 * calls, to plant blocks that open must refuse and to read the permissions of one it made.
 */
#include "engine/voice/VoiceBus.h"
#include "support/VoiceBusTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <vector>

using namespace velmora::engine;

namespace
{
/** Every test gets bus names nobody else uses, and removes its blocks at the end. */
class VoiceBusTest : public ::testing::Test
{
protected:
    VoiceBusHeader* rawHeader (int bus) { return names->rawHeader (bus); }

    void SetUp() override { names = std::make_unique<testsupport::ScopedVoiceBusNames>(); }
    void TearDown() override { names.reset(); }

    // Consecutive whole numbers show a lost, repeated or misplaced sample by its value. A float
    // holds whole numbers of this size exactly, so the cases can compare with EXPECT_EQ.
    static std::vector<float> ramp (int n, float from)
    {
        std::vector<float> v ((size_t) n);

        for (int i = 0; i < n; ++i)
            v[(size_t) i] = from + (float) i;

        return v;
    }

    // Has to exist before a case opens its first bus and until its last one is closed, since the
    // block names depend on it.
    std::unique_ptr<testsupport::ScopedVoiceBusNames> names;
};

TEST_F (VoiceBusTest, AReceiverOpeningFirstReadsNothingUntilASenderWritesThenGetsTheSamplesInOrder)
{
    VoiceBus receiver, sender;
    ASSERT_TRUE (receiver.open (2)) << receiver.getLastError();
    EXPECT_EQ (receiver.getBusIndex(), 2);
    EXPECT_FALSE (receiver.isVersionMismatch());

    float out[512] {};
    // This empty read still raises the receiver's read count, which is why the count further down
    // is 3 and not 2.
    EXPECT_EQ (receiver.read (out, 512), 0);
    EXPECT_EQ (receiver.getNumAvailable(), 0);

    ASSERT_TRUE (sender.open (2)) << sender.getLastError();
    sender.setSenderSampleRate (48000.0);
    const auto block = ramp (256, 1.0f);
    sender.write (block.data(), 256);

    EXPECT_EQ (receiver.getSenderBlockCount(), 1);
    EXPECT_EQ (receiver.getSenderSampleRate(), 48000.0);
    EXPECT_EQ (receiver.getNumAvailable(), 256);
    EXPECT_EQ (receiver.read (out, 100), 100);
    EXPECT_EQ (out[0], 1.0f);
    EXPECT_EQ (out[99], 100.0f);
    // 256 written less the 100 already read leaves 156, and the next sample is 101 because the
    // ramp began at 1.
    EXPECT_EQ (receiver.read (out, 512), 156) << "a read larger than the backlog gets the backlog";
    EXPECT_EQ (out[0], 101.0f);
    // The sender reads this count out of the shared block, so it also shows that the receiver's
    // calls reach the other side.
    EXPECT_EQ (sender.getReceiverReadCount(), 3) << "every read call counts, also an empty one";
    EXPECT_EQ (receiver.getConflictCount(), 0);
    EXPECT_EQ (sender.getConflictCount(), 0);

    auto* header = rawHeader (2);
    ASSERT_NE (header, nullptr);
    EXPECT_EQ (header->magic, VoiceBus::layoutMagic);
    EXPECT_EQ (header->senderId, sender.getOwnId());
    EXPECT_EQ (header->receiverId, receiver.getOwnId());
    // With the lowest bit set an id cannot be 0, the value that marks a sender's or receiver's
    // place as free.
    EXPECT_EQ (sender.getOwnId() & 1u, 1u);
    EXPECT_NE (sender.getOwnId(), receiver.getOwnId());
}

TEST_F (VoiceBusTest, ALaggingReceiverSkipsToTheNewestRingAndPositionsWrapPast32Bits)
{
    VoiceBus receiver, sender;
    ASSERT_TRUE (sender.open (0));
    ASSERT_TRUE (receiver.open (0));

    // Both positions just below 2^32
    auto* header = rawHeader (0);
    ASSERT_NE (header, nullptr);
    // 0xffffff00 is 256 below 2^32, so the first write already carries the position past the wrap.
    // Setting both to the same value leaves the backlog empty.
    header->writePos = header->readPos = 0xffffff00u;

    const auto queued = ramp (40000, 0.0f);
    // Two writes of 20000 each fit the ring of 32768, but together they overrun it by 7232
    // samples.
    sender.write (queued.data(), 20000);
    sender.write (queued.data() + 20000, 20000);
    EXPECT_EQ (receiver.getNumAvailable(), VoiceBus::ringSize) << "never more than the ring";

    std::vector<float> out (40000);
    EXPECT_EQ (receiver.read (out.data(), 40000), VoiceBus::ringSize);
    // The reader loses the oldest 40000 - 32768 = 7232 samples, so the first one it gets has the
    // value 7232 and the last 39999.
    EXPECT_EQ (out[0], (float) (40000 - VoiceBus::ringSize)) << "continues from the newest 32768";
    EXPECT_EQ (out[(size_t) VoiceBus::ringSize - 1], 39999.0f);
    // 0xffffff00 + 40000 is 39744 modulo 2^32, which is below 0x10000.
    EXPECT_LT (header->writePos, 0x10000u) << "the write position wrapped";

    // A read position ahead of the write position (a sender that restarted) is no huge backlog
    header->readPos = header->writePos + 10;
    // Write minus read is -10, which as an unsigned 32-bit difference is 4294967286. The limit to
    // the ring's size is what keeps that from being reported.
    EXPECT_EQ (receiver.getNumAvailable(), VoiceBus::ringSize);

    sender.write (queued.data(), 64);
    receiver.flush();
    EXPECT_EQ (receiver.getNumAvailable(), 0);
}

TEST_F (VoiceBusTest, ABlockOfAnotherVersionIsLeftAloneUntilItHasBeenIdleForTwoSeconds)
{
    // Made by another version's process, which still has it open
    VoiceBusHeader* header = nullptr;

    {
        VoiceBus creator;
        ASSERT_TRUE (creator.open (5));
        // The pointer is used long after creator has closed at the end of this scope, so it must
        // not depend on creator's own mapping.
        header = rawHeader (5);
    }

    ASSERT_NE (header, nullptr);
    header->magic = 0x51564231;
    // Any value but 0 will do: 7 shows both that a mismatched sender leaves the position alone
    // and, later, that the takeover resets it to 0.
    header->writePos = 7;

    VoiceBus sender, receiver;
    ASSERT_TRUE (sender.open (5)) << "another version's block still opens";
    ASSERT_TRUE (receiver.open (5));
    EXPECT_TRUE (sender.isVersionMismatch());

    const auto block = ramp (128, 1.0f);
    float out[128] {};
    sender.write (block.data(), 128);
    EXPECT_EQ (header->writePos, 7u) << "nothing written";
    EXPECT_EQ (header->senderBlockCount, 0);
    EXPECT_EQ (receiver.read (out, 128), 0);
    EXPECT_EQ (receiver.getNumAvailable(), 0);

    // The other version's parties are still active: their counters move
    EXPECT_TRUE (sender.reclaimIfAbandoned (1000.0));
    header->senderBlockCount = 3;
    // True means the block is still left to the other version. The changed counter restarts the
    // idle time at 2500, so 4499 is 1999 ms in and 4500 is the first call to reach 2000.
    EXPECT_TRUE (sender.reclaimIfAbandoned (2500.0));
    EXPECT_TRUE (sender.reclaimIfAbandoned (4499.0));
    EXPECT_FALSE (sender.reclaimIfAbandoned (4500.0)) << "idle for 2000 ms: taken over";
    EXPECT_FALSE (sender.isVersionMismatch());
    EXPECT_EQ (header->magic, VoiceBus::layoutMagic);
    EXPECT_EQ (header->writePos, 0u);

    sender.write (block.data(), 128);
    EXPECT_EQ (header->writePos, 128u) << "traffic resumes";

    // The receiver still holds its old verdict until it re-opens; a good bus clears it at once
    EXPECT_TRUE (receiver.isVersionMismatch());
    ASSERT_TRUE (receiver.open (1));
    EXPECT_FALSE (receiver.isVersionMismatch());
    // False also when there was no mismatch to wait for, so a caller need not check first.
    EXPECT_EQ (receiver.reclaimIfAbandoned (0.0), false);
}

TEST_F (VoiceBusTest, IndicesAreClampedToTheEightBuses)
{
    EXPECT_EQ (VoiceBus::busLetter (9), "H");
    EXPECT_EQ (VoiceBus::busLetter (-3), "A");
    // The effective user id is part of the name, so the same bus of two users has two different
    // names.
    EXPECT_TRUE (VoiceBus::blockName (9).startsWith ("VelmoraVoiceBus_H-" + juce::String ((int) geteuid())));

    VoiceBus bus;
    ASSERT_TRUE (bus.open (-3));
    EXPECT_EQ (bus.getBusIndex(), 0);
    // Opening another bus needs no close before it: the object moves from bus 0 to bus 7.
    ASSERT_TRUE (bus.open (9));
    EXPECT_EQ (bus.getBusIndex(), 7);
    bus.close();
    EXPECT_EQ (bus.getBusIndex(), -1);
    EXPECT_FALSE (bus.isOpen());

    // Closed: every operation is a no-op
    float out[4] {};
    bus.write (out, 4);
    EXPECT_EQ (bus.read (out, 4), 0);
    EXPECT_EQ (bus.getNumAvailable(), 0);
    EXPECT_EQ (bus.getSenderBlockCount(), 0);
}

TEST_F (VoiceBusTest, TwoSendersOrTwoReceiversOnOneBusCountConflicts)
{
    VoiceBus a, b, readerOne, readerTwo;
    ASSERT_TRUE (a.open (3));
    ASSERT_TRUE (b.open (3));
    ASSERT_TRUE (readerOne.open (3));
    ASSERT_TRUE (readerTwo.open (3));

    const auto block = ramp (64, 0.0f);
    float out[64] {};

    // A conflict is counted by the side that finds another's id in its place. The first write of a
    // finds the place free; after that each write finds the other sender's id, giving b, a, b, a,
    // b: 2 for a and 3 for b. The readers take turns in the same way.
    for (int i = 0; i < 3; ++i)
    {
        a.write (block.data(), 64);
        b.write (block.data(), 64);
        readerOne.read (out, 64);
        readerTwo.read (out, 64);
    }

    EXPECT_EQ (a.getConflictCount(), 2) << "each block after the other sender's";
    EXPECT_EQ (b.getConflictCount(), 3);
    EXPECT_EQ (readerOne.getConflictCount(), 2);
    EXPECT_EQ (readerTwo.getConflictCount(), 3);

    // The counterpart: a sender that meets its own id from its previous block counts nothing.
    VoiceBus alone;
    ASSERT_TRUE (alone.open (4));

    for (int i = 0; i < 3; ++i)
        alone.write (block.data(), 64);

    EXPECT_EQ (alone.getConflictCount(), 0);
}

TEST_F (VoiceBusTest, ASenderOrReceiverThatClosedLeavesItsPlaceToTheNextWithoutAConflict)
{
    const auto block = ramp (64, 0.0f);
    float out[64] {};

    // A third user keeps the block open throughout, as another instance of the plug-in would: without one, the last
    // side to close removes the block and the next ones start on a fresh one
    VoiceBus keeper;
    ASSERT_TRUE (keeper.open (5));

    {
        VoiceBus earlierSender, earlierReader;
        ASSERT_TRUE (earlierSender.open (5));
        ASSERT_TRUE (earlierReader.open (5));
        earlierSender.write (block.data(), 64);
        EXPECT_EQ (earlierReader.read (out, 64), 64);
    }

    auto* header = rawHeader (5);
    ASSERT_NE (header, nullptr);
    // Closing cleared both ids. Had they stayed, the next sender and reader would each count a
    // conflict with a side that is gone.
    EXPECT_EQ (header->senderId, 0u);
    EXPECT_EQ (header->receiverId, 0u);

    VoiceBus sender, reader;
    ASSERT_TRUE (sender.open (5));
    ASSERT_TRUE (reader.open (5));
    sender.write (block.data(), 64);
    EXPECT_EQ (reader.read (out, 64), 64);
    EXPECT_EQ (sender.getConflictCount(), 0);
    EXPECT_EQ (reader.getConflictCount(), 0);
    EXPECT_EQ (header->senderId, sender.getOwnId());
    EXPECT_EQ (header->receiverId, reader.getOwnId());

    // A side that closes while another holds its place leaves that place as it is
    VoiceBus second;
    ASSERT_TRUE (second.open (5));
    second.write (block.data(), 64);
    EXPECT_EQ (second.getConflictCount(), 1);
    // By now the place holds second's id, so closing sender must not clear it: a side frees its
    // place only while its own id is in it.
    sender.close();
    EXPECT_EQ (header->senderId, second.getOwnId());
    EXPECT_EQ (header->receiverId, reader.getOwnId());
}

TEST_F (VoiceBusTest, ABlockThatIsNotPrivatelyOursOrHasTheWrongSizeIsRefusedAndNothingIsMapped)
{
    struct Case
    {
        const char* what;
        // Each case needs a bus of its own, because the loop does not remove the block it makes
        // and O_EXCL would fail on a name already taken.
        int bus;
        off_t size;
        mode_t mode;
        bool otherOwner;
        const char* message;
    };

    // Without a private runtime folder a block held by another user has nowhere else to go
    const auto* runtime = std::getenv ("XDG_RUNTIME_DIR");
    // Copied before the unsetenv, because the text getenv points to may not outlive a change of
    // the environment. Afterwards runtime serves only to tell whether the variable was set.
    const std::string savedRuntime = runtime != nullptr ? runtime : "";
    unsetenv ("XDG_RUNTIME_DIR");

    const bool root = geteuid() == 0;
    const Case cases[] = {
        { "wrong size", 1, 4096, 0600, false, "the region has the wrong size" },
        { "group-readable", 2, (off_t) VoiceBus::blockBytes, 0640, false, "the region is open to other users" },
        { "world-writable", 3, (off_t) VoiceBus::blockBytes, 0602, false, "the region is open to other users" },
        { "another user's", 4, (off_t) VoiceBus::blockBytes, 0600, true, "the region belongs to another user" },
        { "never sized by its creator", 5, 0, 0600, false, "the region is not ready" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        if (c.otherOwner && ! root)
            continue; // only root can hand a block to someone else

        const auto path = "/" + VoiceBus::blockName (c.bus);
        const int fd = shm_open (path.toRawUTF8(), O_RDWR | O_CREAT | O_EXCL, 0600);
        ASSERT_GE (fd, 0);
        ASSERT_EQ (ftruncate (fd, c.size), 0);
        // The mode is set separately because the umask may strip bits from the one given to
        // shm_open, and the group-readable and world-writable cases need theirs exactly.
        ASSERT_EQ (fchmod (fd, c.mode), 0);

        if (c.otherOwner)
            ASSERT_EQ (fchown (fd, 4242, 4242), 0);

        ::close (fd);

        VoiceBus bus;
        EXPECT_FALSE (bus.open (c.bus));
        EXPECT_FALSE (bus.isOpen());
        // A refused open leaves the object as if closed, with no bus index to mistake for an
        // attached one.
        EXPECT_EQ (bus.getBusIndex(), -1);
        EXPECT_TRUE (bus.getLastError().contains (c.message)) << bus.getLastError();
        EXPECT_TRUE (bus.getLastError().startsWith ("Voice bus " + VoiceBus::busLetter (c.bus))) << bus.getLastError();
    }

    if (runtime != nullptr)
        setenv ("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
}

TEST_F (VoiceBusTest, ABlockWeMakeGrantsNobodyElseAccessWhateverTheUmask)
{
    // With a umask of 0 nothing is masked out, so the permissions found below are those the bus
    // itself asked for.
    const auto old = umask (0);
    VoiceBus bus;
    // The result is kept and checked only after the umask is back: a failing ASSERT_TRUE returns
    // at once and would leave the whole process with a umask of 0.
    const bool opened = bus.open (6);
    umask (old);
    ASSERT_TRUE (opened);

    struct stat info
    {
    };
    // The bus stays open during this check, since its close would remove the block and the name
    // with it.
    const int fd = shm_open (("/" + VoiceBus::blockName (6)).toRawUTF8(), O_RDONLY, 0);
    ASSERT_GE (fd, 0);
    ASSERT_EQ (fstat (fd, &info), 0);
    ::close (fd);
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ (info.st_mode & 0777, 0600u);
    EXPECT_EQ ((size_t) info.st_size, VoiceBus::blockBytes);
}
} // namespace

TEST (VoiceBusNames, ATestsOwnNamesGiveTheRunsSuffixBackWhenTheyEnd)
{
    const auto before = VoiceBus::getNameSuffix();
    {
        // The inner scope ends the object's life before the last check, as its destructor is what
        // puts the suffix back.
        testsupport::ScopedVoiceBusNames names;
        EXPECT_NE (VoiceBus::getNameSuffix(), before);
    }
    EXPECT_EQ (VoiceBus::getNameSuffix(), before) << "later tests keep the run's suffix, never a musician's names";
}
