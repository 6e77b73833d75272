// Writes arbitrary bytes over a voice bus block's header (as a damaged block or a hostile peer of the same
// user leaves it) and then drives the receiver and the sender: every read stays inside the ring (the address
// sanitiser watches), never copies more than asked or more than the ring holds, and the backlog never
// exceeds the ring.

#include "FuzzRequire.h"
#include "voice/VoiceBus.h"

#include <cstdint>
#include <cstring>
#include <unistd.h>
#include <vector>

namespace
{
struct Buses
{
    Buses()
    {
        VoiceBus::setNameSuffix ("_fuzz" + juce::String ((int) getpid()));
        receiver.open (0);
        sender.open (0);
        raw.open (VoiceBus::blockName (0), VoiceBus::blockBytes, platform::SharedMemoryRegion::Mode::openExisting);
    }

    ~Buses() { platform::SharedMemoryRegion::remove (VoiceBus::blockName (0)); }

    VoiceBus receiver, sender;
    platform::SharedMemoryRegion raw;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static Buses buses;

    if (! buses.raw.isOpen() || size < 2)
        return 0;

    // The first two bytes choose the read size; the rest lands on the header
    const int n = 1 + (int) ((data[0] | (data[1] << 8)) % 40000);
    auto* header = static_cast<std::uint8_t*> (buses.raw.getData());
    std::memcpy (header, data + 2, std::min (size - 2, sizeof (VoiceBusHeader)));

    // A header carrying another magic puts the parties into the mismatch state: re-open to re-read it
    buses.receiver.open (0);
    buses.sender.open (0);

    static std::vector<float> out (40000);
    require (buses.receiver.getNumAvailable() >= 0 && buses.receiver.getNumAvailable() <= VoiceBus::ringSize);
    const int got = buses.receiver.read (out.data(), n);
    require (got >= 0 && got <= n && got <= VoiceBus::ringSize);

    buses.sender.write (out.data(), std::min (n, 4096));
    require (buses.receiver.getNumAvailable() <= VoiceBus::ringSize);
    buses.receiver.reclaimIfAbandoned (0.0);
    buses.receiver.reclaimIfAbandoned (5000.0);
    return 0;
}
