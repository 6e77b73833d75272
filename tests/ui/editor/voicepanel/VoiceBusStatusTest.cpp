/*
 * Checks what the voice panel learns about its bus: index, sender rate, block count, version
 * conflicts and the reason a bus cannot be used. The status object reads through the processor,
 * while the tests act as the other side by writing to the shared memory block with a second bus
 * object, its raw header or plain POSIX calls. Idle time is passed in as milliseconds, so the
 * takeover test needs no real waiting.
 */
#include "ui/editor/voicepanel/VoiceBusStatus.h"
#include "processor/plugin/voice/VoiceInput.h"
#include "support/VoiceBusTestSupport.h"
#include "ui/editor/shell/EditorTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace velmora::ui;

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
    VoiceBusStatus status (processor.getEditorSide());
    EXPECT_TRUE (status.isPluginBuild());
    // The values reported before a host has set any; the end of the test shows them replaced.
    EXPECT_EQ (status.getHostBlockSize(), 512);
    EXPECT_EQ (status.getHostSampleRate(), 44100.0);

    // Indices run up to 7, and a larger one is limited to that instead of being refused.
    status.setVoiceBus (12);
    EXPECT_EQ (status.getVoiceBusIndex(), 7);
    status.setVoiceBus (3);
    EXPECT_EQ (status.getVoiceBusIndex(), 3);

    // A sender on the bus: its rate and block counter
    VoiceBus sender;
    ASSERT_TRUE (sender.open (3));
    sender.setSenderSampleRate (48000.0);
    const float block[64] {};
    sender.write (block, 64);
    sender.write (block, 64);
    EXPECT_EQ (status.getVoiceBusSenderInfo().sampleRate, 48000.0);
    // The counter goes up by one per write, whatever the number of samples: two writes of 64 make
    // 2.
    EXPECT_EQ (status.getVoiceBusSenderBlockCount(), 2);
    EXPECT_EQ (status.getVoiceBusConflictCount(), 0);
    EXPECT_FALSE (status.checkVoiceBusVersionMismatch (0.0));

    processor.setRateAndBufferSizeDetails (48000.0, 256); // as a host does before preparing
    EXPECT_EQ (status.getHostBlockSize(), 256);
    EXPECT_EQ (status.getHostSampleRate(), 48000.0);
}

TEST_F (VoiceBusStatusTest, ABusOfAnotherVersionIsTakenOverOnlyAfterTwoIdleSeconds)
{
    // Made by another version's process, which still has it open
    VoiceBusHeader* header = nullptr;

    {
        VoiceBus creator;
        ASSERT_TRUE (creator.open (6));
        header = rawHeader (6);
    }

    ASSERT_NE (header, nullptr);
    // Any value other than the current layout's marks the block as another version's.
    header->magic = 0x51564231;

    VoiceBusStatus status (processor.getEditorSide());
    status.setVoiceBus (6);
    EXPECT_TRUE (status.checkVoiceBusVersionMismatch (1000.0));
    // The change is noticed by the check at 2500, which restarts the idle time. At 4400 only 1900
    // ms have passed, at 4500 it is 2000; without this write the bus would have been taken over
    // from 3000 on.
    header->senderBlockCount = 5; // the other version's sender is busy
    EXPECT_TRUE (status.checkVoiceBusVersionMismatch (2500.0));
    EXPECT_TRUE (status.checkVoiceBusVersionMismatch (4400.0));
    EXPECT_FALSE (status.checkVoiceBusVersionMismatch (4500.0)) << "idle for 2000 ms: taken over";
    EXPECT_EQ (header->magic, VoiceBus::layoutMagic);
    EXPECT_FALSE (status.checkVoiceBusVersionMismatch (4600.0));
}

TEST_F (VoiceBusStatusTest, ABusHeldByAnotherUserOrCutShortIsNamedInThePanelsStatusAndTheProcessorSurvivesIt)
{
    VoiceBusStatus status (processor.getEditorSide());
    const auto* runtime = std::getenv ("XDG_RUNTIME_DIR");
    // Copied because the pointer from getenv may not stay valid once the variable is removed;
    // later the pointer is only compared with null.
    const std::string savedRuntime = runtime != nullptr ? runtime : "";
    unsetenv ("XDG_RUNTIME_DIR");

    // Bus B's name made by someone else, open to everybody (as another user's would be refused)
    const auto path = "/" + VoiceBus::blockName (1);
    // O_EXCL makes the call fail if the name exists, so the block is certain to be the one made
    // here.
    const int fd = shm_open (path.toRawUTF8(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE (fd, 0);
    ASSERT_EQ (ftruncate (fd, (off_t) VoiceBus::blockBytes), 0);
    // The mode given to shm_open is reduced by the umask, so the open permissions have to be set
    // separately.
    ASSERT_EQ (fchmod (fd, 0666), 0);
    ::close (fd);

    status.setVoiceBus (1);
    processor.prepareToPlay (48000.0, 512);
    EXPECT_FALSE (processor.getVoiceInput().getBusReader().isOpen());
    EXPECT_TRUE (status.getVoiceBusProblem().startsWith ("Voice bus B is held by another user"))
        << status.getVoiceBusProblem();

    // Bus C opens; another process of the user cuts its block short: blocks go on, the watch detaches it
    status.setVoiceBus (2);
    ASSERT_TRUE (processor.getVoiceInput().getBusReader().isOpen()) << status.getVoiceBusProblem();
    EXPECT_TRUE (status.getVoiceBusProblem().isEmpty());
    const int cut = shm_open (("/" + VoiceBus::blockName (2)).toRawUTF8(), O_RDWR, 0);
    ASSERT_GE (cut, 0);
    // The reader still has the block mapped, and touching a mapped page beyond the end of its
    // object raises SIGBUS. The blocks processed next must get through that.
    ASSERT_EQ (ftruncate (cut, 0), 0);
    ::close (cut);

    juce::AudioBuffer<float> audio (juce::jmax (2, processor.getTotalNumOutputChannels()), 512);
    juce::MidiBuffer midi;

    for (int i = 0; i < 4; ++i)
        processor.processBlock (audio, midi);

    // Called directly, as the detaching is done by this watch and not by the audio blocks.
    processor.getVoiceInput().watchBus();
    EXPECT_FALSE (processor.getVoiceInput().getBusReader().isOpen());
    EXPECT_TRUE (status.getVoiceBusProblem().startsWith ("Voice bus C")) << status.getVoiceBusProblem();
    EXPECT_TRUE (status.getVoiceBusProblem().contains ("cut short")) << status.getVoiceBusProblem();
    processor.releaseResources();

    // The environment belongs to the whole process, so later tests would otherwise run without the
    // variable.
    if (runtime != nullptr)
        setenv ("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
}
