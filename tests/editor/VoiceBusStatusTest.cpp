/*
 * Checks what the editor reads about the host and the voice bus through VoiceBusStatus. A real
 * VoiceBus sender or direct writes to the bus header play the other side, and the status object
 * sees them because both use the same bus index. Time is passed in as milliseconds, so the
 * takeover test needs no waiting.
 */
#include "editor/VoiceBusStatus.h"
#include "editor/EditorTestSupport.h"
#include "support/VoiceBusTestSupport.h"

#include <gtest/gtest.h>

namespace
{
struct VoiceBusStatusTest : editortest::EditorFixture
{
    testsupport::ScopedVoiceBusNames names;
    VoiceBusHeader* rawHeader (int bus) { return names.rawHeader (bus); }
};
} // namespace

TEST_F (VoiceBusStatusTest, TheBusAndTheHostAreReadThroughTheProcessorWithDefaultsBeforeTheyAreKnown)
{
    VoiceBusStatus status (processor);
    EXPECT_TRUE (status.isPluginBuild());
    EXPECT_EQ (status.getHostBlockSize(), 512);
    EXPECT_EQ (status.getHostSampleRate(), 44100.0);

    // An index past the end is held at 7, the last bus, instead of being refused.
    status.setVoiceBus (12);
    EXPECT_EQ (status.getVoiceBusIndex(), 7);
    status.setVoiceBus (3);
    EXPECT_EQ (status.getVoiceBusIndex(), 3);

    // A sender on the bus: its rate and block counter
    VoiceBus sender;
    ASSERT_TRUE (sender.open (3));
    sender.setSenderSampleRate (48000.0);
    const float block[64] {};
    // The count goes up by one for each write, whatever the 64 samples hold, so two silent blocks
    // give 2.
    sender.write (block, 64);
    sender.write (block, 64);
    EXPECT_EQ (status.getVoiceBusSenderInfo().sampleRate, 48000.0);
    EXPECT_EQ (status.getVoiceBusSenderBlockCount(), 2);
    EXPECT_EQ (status.getVoiceBusConflictCount(), 0);
    EXPECT_FALSE (status.checkVoiceBusVersionMismatch (0.0));

    processor.setRateAndBufferSizeDetails (48000.0, 256); // as a host does before preparing
    EXPECT_EQ (status.getHostBlockSize(), 256);
    EXPECT_EQ (status.getHostSampleRate(), 48000.0);
}

TEST_F (VoiceBusStatusTest, ABusOfAnotherVersionIsTakenOverOnlyAfterTwoIdleSeconds)
{
    {
        // Opening the bus once lays out its header; the header can still be reached after this
        // object is gone.
        VoiceBus creator;
        ASSERT_TRUE (creator.open (6));
    }

    auto* header = rawHeader (6);
    ASSERT_NE (header, nullptr);
    header->magic = 0x51564231;

    VoiceBusStatus status (processor);
    status.setVoiceBus (6);
    EXPECT_TRUE (status.checkVoiceBusVersionMismatch (1000.0));
    // The changed counter restarts the idle time at 2500. At 4400 that is 1900 ms, still too
    // short; at 4500 it is 2000 ms. Counted from 1000, the takeover would already have come by
    // 4400.
    header->senderBlockCount = 5; // the other version's sender is busy
    EXPECT_TRUE (status.checkVoiceBusVersionMismatch (2500.0));
    EXPECT_TRUE (status.checkVoiceBusVersionMismatch (4400.0));
    EXPECT_FALSE (status.checkVoiceBusVersionMismatch (4500.0)) << "idle for 2000 ms: taken over";
    EXPECT_EQ (header->magic, VoiceBus::layoutMagic);
    EXPECT_FALSE (status.checkVoiceBusVersionMismatch (4600.0));
}
