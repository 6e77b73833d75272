#pragma once

// Voice bus blocks for tests: names no other test or musician uses, removed at the end, and the raw view
// of a block that another process would have.

#include "engine/voice/VoiceBus.h"
#include "model/platform/SharedMemoryRegion.h"

#include <unistd.h>

using namespace velmora::engine;

namespace testsupport
{
class ScopedVoiceBusNames
{
public:
    ScopedVoiceBusNames()
        : previousSuffix (VoiceBus::getNameSuffix())
    {
        static int counter = 0;
        VoiceBus::setNameSuffix ("_t" + juce::String ((int) getpid()) + "_" + juce::String (++counter));
    }

    ~ScopedVoiceBusNames()
    {
        for (int bus = 0; bus < 8; ++bus)
            velmora::engine::platform::SharedMemoryRegion::remove (VoiceBus::blockName (bus));

        // The run's own suffix comes back, so later tests never meet a musician's buses
        VoiceBus::setNameSuffix (previousSuffix);
    }

    /** The block as another process would see it, for setting header fields by hand. */
    VoiceBusHeader* rawHeader (int bus)
    {
        if (! raw.open (VoiceBus::blockName (bus), VoiceBus::blockBytes,
                        velmora::engine::platform::SharedMemoryRegion::Mode::openExisting))
            return nullptr;

        return static_cast<VoiceBusHeader*> (raw.getData());
    }

private:
    juce::String previousSuffix;
    velmora::engine::platform::SharedMemoryRegion raw;
};
} // namespace testsupport
