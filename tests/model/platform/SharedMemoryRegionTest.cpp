/*
 * Opens real shared memory regions by name and checks what a second opener sees, which calls to
 * open are refused, and what a move leaves behind. The tests take a fresh name from uniqueName and
 * give it to a RemoveOnExit declared ahead of the regions. Locals are destroyed in reverse order,
 * so the regions close first and the name is removed last, also when an ASSERT leaves the test
 * early.
 */
#include <gtest/gtest.h>

#include "model/platform/SharedMemoryRegion.h"

using namespace velmora::model;

using platform::SharedMemoryRegion;

namespace
{
// The tick count and a random number below 2^30 keep names apart between tests and between test
// processes running at once. Spaces and slashes must stay out, since open refuses them.
juce::String uniqueName()
{
    return "VelmoraTest_" + juce::String (juce::Time::getHighResolutionTicks()) + "_"
           + juce::String (juce::Random::getSystemRandom().nextInt (1 << 30));
}

struct RemoveOnExit
{
    juce::String name;
    ~RemoveOnExit() { SharedMemoryRegion::remove (name); }
};
} // namespace

TEST (SharedMemoryRegion, ReaderSeesWhatTheWriterWrote)
{
    const RemoveOnExit region { uniqueName() };
    constexpr size_t size = 131192;

    SharedMemoryRegion writer;
    ASSERT_TRUE (writer.open (region.name, size, SharedMemoryRegion::Mode::createOrOpen)) << writer.getLastError();

    auto* written = static_cast<unsigned char*> (writer.getData());
    // The first and last bytes are both checked, so the mapping has to cover the whole size.
    EXPECT_EQ (written[0], 0) << "a new region starts zeroed";
    EXPECT_EQ (written[size - 1], 0);
    written[0] = 0x5a;
    written[size - 1] = 0xa5;

    SharedMemoryRegion reader;
    ASSERT_TRUE (reader.open (region.name, size, SharedMemoryRegion::Mode::openExisting)) << reader.getLastError();
    auto* read = static_cast<unsigned char*> (reader.getData());
    EXPECT_EQ (read[0], 0x5a);
    EXPECT_EQ (read[size - 1], 0xa5);

    // The region outlives the writer's mapping.
    writer.close();
    SharedMemoryRegion again;
    ASSERT_TRUE (again.open (region.name, size, SharedMemoryRegion::Mode::openExisting));
    EXPECT_EQ (static_cast<unsigned char*> (again.getData())[0], 0x5a);
}

TEST (SharedMemoryRegion, RefusesWhatItCannotOpenSafely)
{
    const RemoveOnExit region { uniqueName() };
    SharedMemoryRegion r;

    EXPECT_FALSE (r.open (region.name, 64, SharedMemoryRegion::Mode::openExisting)) << "missing region";
    EXPECT_FALSE (r.isOpen());

    ASSERT_TRUE (r.open (region.name, 64, SharedMemoryRegion::Mode::createOrOpen));
    SharedMemoryRegion tooBig;
    // The region exists with 64 bytes, so asking for 4096 must fail instead of mapping past its
    // end.
    EXPECT_FALSE (tooBig.open (region.name, 4096, SharedMemoryRegion::Mode::openExisting));
    EXPECT_EQ (tooBig.getLastError(), "shared memory: region too small");

    for (const auto* bad : { "", "../etc/passwd", "a/b", "name with space", "VelmoraVoiceBus_A\n" })
    {
        SharedMemoryRegion invalid;
        // createOrOpen may create a missing region, so a refusal here can only come from the name.
        EXPECT_FALSE (invalid.open (bad, 64, SharedMemoryRegion::Mode::createOrOpen)) << bad;
        EXPECT_EQ (invalid.getLastError(), "shared memory: invalid name") << bad;
    }

    EXPECT_FALSE (r.open (region.name, 0, SharedMemoryRegion::Mode::createOrOpen));
}

TEST (SharedMemoryRegion, MoveTransfersTheMapping)
{
    const RemoveOnExit region { uniqueName() };
    SharedMemoryRegion a;
    ASSERT_TRUE (a.open (region.name, 128, SharedMemoryRegion::Mode::createOrOpen));
    auto* data = a.getData();

    SharedMemoryRegion b (std::move (a));
    EXPECT_FALSE (a.isOpen());
    // The same address shows that the mapping was handed over, not opened a second time.
    EXPECT_EQ (b.getData(), data);
    EXPECT_EQ (b.getSize(), 128u);
}
