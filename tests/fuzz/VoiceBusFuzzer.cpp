// Writes arbitrary bytes over a voice bus block's header (as a damaged block or a hostile peer of the same
// user leaves it), now and then cuts the block short as such a peer may, and then drives the receiver and the
// sender: every read stays inside the ring (the address sanitiser watches), never copies more than asked or more
// than the ring holds, the backlog never exceeds the ring, the header's counters and rate are used only after
// their checks (the undefined-behaviour sanitiser watches the sums), and a cut block detaches both sides instead
// of faulting.

#include "engine/voice/VoiceBus.h"
#include "fuzz/FuzzRequire.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

using namespace velmora::engine;

namespace
{
struct Buses
{
    Buses()
    {
        VoiceBus::setNameSuffix ("_fuzz" + juce::String ((int) getpid()));
        receiver.open (0);
        sender.open (0);
        raw.open (VoiceBus::blockName (0), VoiceBus::blockBytes,
                  velmora::engine::platform::SharedMemoryRegion::Mode::openExisting);
    }

    ~Buses() { velmora::engine::platform::SharedMemoryRegion::remove (VoiceBus::blockName (0)); }

    VoiceBus receiver, sender;
    velmora::engine::platform::SharedMemoryRegion raw;
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static Buses buses;

    if (! buses.raw.isOpen() || size < 3)
        return 0;

    // The first two bytes choose the read size, the third whether and where the block is cut short after the
    // parties have mapped it; the rest lands on the header
    const int n = 1 + (int) ((data[0] | (data[1] << 8)) % 40000);
    const int cut = data[2] % 8;
    auto* header = static_cast<std::uint8_t*> (buses.raw.getData());
    std::memcpy (header, data + 3, std::min (size - 3, sizeof (VoiceBusHeader)));

    // A header carrying another magic puts the parties into the mismatch state: re-open to re-read it
    buses.receiver.open (0);
    buses.sender.open (0);

    const auto path = "/" + VoiceBus::blockName (0);
    const off_t cutTo[] = { 0, 64, 4096, 8192, (off_t) VoiceBus::blockBytes / 2 };

    if (cut < 5)
    {
        const int fd = shm_open (path.toRawUTF8(), O_RDWR, 0);

        if (fd >= 0)
        {
            require (ftruncate (fd, cutTo[cut]) == 0);
            ::close (fd);
        }

        if (cut % 2 == 0)
            buses.receiver.watchSize();
    }

    static std::vector<float> out (40000);
    require (buses.receiver.getNumAvailable() >= 0 && buses.receiver.getNumAvailable() <= VoiceBus::ringSize);
    const int got = buses.receiver.read (out.data(), n);
    require (got >= 0 && got <= n && got <= VoiceBus::ringSize);
    const int dropped = buses.receiver.skip (n);
    require (dropped >= 0 && dropped <= n && dropped <= VoiceBus::ringSize);

    buses.sender.write (out.data(), std::min (n, 4096));
    require (buses.receiver.getNumAvailable() <= VoiceBus::ringSize);
    const double rate = buses.receiver.getSenderSampleRate();
    require (rate == 0.0 || (std::isfinite (rate) && rate >= 1000.0 && rate <= 1536000.0));
    buses.receiver.getSenderBlockCount();
    buses.receiver.reclaimIfAbandoned (0.0);
    buses.receiver.reclaimIfAbandoned (5000.0);

    if (cut < 5)
    {
        // Both sides have stopped touching the cut block (a fault detached them, or the watch will now)
        buses.receiver.watchSize();
        buses.sender.watchSize();
        require (! buses.receiver.isOpen() && ! buses.sender.isOpen());

        // The block grows back for the next input; the parties attach to it again
        const int fd = shm_open (path.toRawUTF8(), O_RDWR, 0);

        if (fd >= 0)
        {
            require (ftruncate (fd, (off_t) VoiceBus::blockBytes) == 0);
            ::close (fd);
        }

        buses.receiver.open (0);
        buses.sender.open (0);
    }

    return 0;
}
