/*
 * Passes one stream of float samples between processes through a named shared memory block: a
 * header followed by a ring. open maps the block and checks or stamps its magic; then write
 * advances writePos and read advances readPos, both free-running 32-bit counters that are masked
 * only when indexing the ring. A block with another magic still opens, but write, read and flush
 * leave it alone until reclaimIfAbandoned finds its counters standing still and stamps it afresh.
 * Sample calls on a closed bus do nothing or give 0.
 */
#include "VoiceBus.h"

#include <cstring>
#include <mutex>
#include <unistd.h>

namespace
{
// The header lives in memory another process maps: its fields are reached with the compiler's atomic
// built-ins on the plain struct (what std::atomic_ref does), so the layout stays the plain one.
template <typename T>
T loadAcquire (const T& field) noexcept
{
    // Pairs with storeRelease: a thread that sees a new position also sees the samples stored
    // before it.
    return __atomic_load_n (&field, __ATOMIC_ACQUIRE);
}

template <typename T>
T loadRelaxed (const T& field) noexcept
{
    return __atomic_load_n (&field, __ATOMIC_RELAXED);
}

template <typename T>
void storeRelease (T& field, T value) noexcept
{
    __atomic_store_n (&field, value, __ATOMIC_RELEASE);
}

template <typename T>
void storeRelaxed (T& field, T value) noexcept
{
    __atomic_store_n (&field, value, __ATOMIC_RELAXED);
}

template <typename T>
void addOne (T& field) noexcept
{
    __atomic_fetch_add (&field, (T) 1, __ATOMIC_ACQ_REL);
}

double loadDouble (const double& field) noexcept
{
    // The _n built-ins take only integers and pointers, so a double goes through the generic form.
    double value = 0.0;
    __atomic_load (&field, &value, __ATOMIC_RELAXED);
    return value;
}

void storeDouble (double& field, double value) noexcept { __atomic_store (&field, &value, __ATOMIC_RELAXED); }

std::mutex suffixLock;

// Callers hold suffixLock while they use the reference. The environment value is read once, on
// first use, and is checked only later, in blockName.
juce::String& suffixStorage()
{
    static juce::String suffix = []
    {
        const auto fromEnvironment = juce::SystemStats::getEnvironmentVariable ("VELMORA_VOICE_BUS_SUFFIX", {});
        return fromEnvironment;
    }();
    return suffix;
}

bool isAcceptableSuffix (const juce::String& suffix)
{
    return suffix.length() <= 32
           && suffix.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-");
}

std::uint64_t drawOwnId()
{
    juce::Random random;
    // The cast to 32 bits comes first so that a negative int does not fill the upper half with
    // ones. The final | 1 keeps the id from being 0, which in the header means that nobody has
    // used the block yet.
    const auto high = (std::uint64_t) (std::uint32_t) random.nextInt();
    const auto low = (std::uint64_t) (std::uint32_t) random.nextInt();
    return (high << 32) | low | 1u;
}
} // namespace

VoiceBus::VoiceBus()
    : ownId (drawOwnId())
{
}

VoiceBus::~VoiceBus() { close(); }

juce::String VoiceBus::busLetter (int index)
{
    return juce::String::charToString ((juce::juce_wchar) ('A' + juce::jlimit (0, 7, index)));
}

void VoiceBus::setNameSuffix (const juce::String& suffix)
{
    const std::lock_guard<std::mutex> lock (suffixLock);
    suffixStorage() = isAcceptableSuffix (suffix) ? suffix : juce::String();
}

juce::String VoiceBus::getNameSuffix()
{
    const std::lock_guard<std::mutex> lock (suffixLock);
    return suffixStorage();
}

juce::String VoiceBus::blockName (int index)
{
    juce::String suffix;

    {
        const std::lock_guard<std::mutex> lock (suffixLock);
        suffix = suffixStorage();
    }

    if (! isAcceptableSuffix (suffix))
        suffix.clear();

    // The effective user id keeps the blocks of different users apart: index 1, user 501 and
    // suffix "-t" give "VelmoraVoiceBus_B-501-t".
    return "VelmoraVoiceBus_" + busLetter (index) + "-" + juce::String ((juce::int64) geteuid()) + suffix;
}

// Needs a mapped header. Zeroing resets positions, ids and counters; the magic follows with
// release ordering, so a process that acquires it also sees the cleared fields.
void VoiceBus::stampFreshBlock() noexcept
{
    std::memset (static_cast<void*> (header), 0, blockBytes);
    __atomic_exchange_n (&header->magic, layoutMagic, __ATOMIC_ACQ_REL);
}

bool VoiceBus::open (int index)
{
    close();
    lastError.clear();
    versionMismatch.store (false, std::memory_order_relaxed);

    const int clamped = juce::jlimit (0, 7, index);

    if (! mapping.open (blockName (clamped), blockBytes, platform::SharedMemoryRegion::Mode::createOrOpenPrivate))
    {
        lastError = "Voice bus " + busLetter (clamped) + ": " + mapping.getLastError();
        return false;
    }

    header = static_cast<VoiceBusHeader*> (mapping.getData());
    ring = reinterpret_cast<float*> (static_cast<char*> (mapping.getData()) + sizeof (VoiceBusHeader));

    const auto magic = loadAcquire (header->magic);

    if (mapping.wasCreated() || magic == 0)
        stampFreshBlock();
    else if (magic != layoutMagic)
    {
        // open still returns true here: the block stays mapped so that reclaimIfAbandoned can
        // watch its counters.
        versionMismatch.store (true, std::memory_order_relaxed);
        // -1 differs from a sum of counts that start at 0, so the first reclaimIfAbandoned call
        // starts the idle clock.
        idleCounterSum = -1;
        idleSinceMs = 0.0;
    }

    // Touch every page of the ring now, so the audio threads never take the first-use faults
    volatile float sink = 0.0f;

    // A step of 1024 floats is 4096 bytes; the volatile sink keeps the reads from being optimised
    // away.
    for (int i = 0; i < ringSize; i += 1024)
        sink = sink + ring[i];

    juce::ignoreUnused (sink);
    busIndex = clamped;
    return true;
}

void VoiceBus::close()
{
    // read and write use raw pointers into this mapping, so neither may be running on another
    // thread during close.
    mapping.close();
    header = nullptr;
    ring = nullptr;
    busIndex = -1;
}

void VoiceBus::write (const float* samples, int n) noexcept
{
    if (header == nullptr || samples == nullptr || n < 1 || isVersionMismatch())
        return;

    const auto previousSender = loadRelaxed (header->senderId);

    // Two senders on one bus overwrite each other's id, so each counts a conflict whenever the
    // other wrote in between.
    if (previousSender != 0 && previousSender != ownId)
        conflictCount.fetch_add (1, std::memory_order_relaxed);

    storeRelaxed (header->senderId, ownId);
    storeDouble (header->senderSampleRate, senderRate.load (std::memory_order_relaxed));
    addOne (header->senderBlockCount);

    // Only the newest 32768 samples of a longer block can stand in the ring
    if (n > ringSize)
    {
        // The position still counts the skipped samples: for n = 33000 it moves 232 here and 32768
        // at the end.
        samples += n - ringSize;
        const auto skipped = (std::uint32_t) (n - ringSize);
        storeRelease (header->writePos, loadRelaxed (header->writePos) + skipped);
        n = ringSize;
    }

    const auto p = loadRelaxed (header->writePos);

    for (int i = 0; i < n; ++i)
        ring[(p + (std::uint32_t) i) & ringMask] = samples[i];

    storeRelease (header->writePos, p + (std::uint32_t) n);
}

int VoiceBus::read (float* dst, int n) noexcept
{
    if (header == nullptr || dst == nullptr || n < 1 || isVersionMismatch())
        return 0;

    const auto previousReceiver = loadRelaxed (header->receiverId);

    if (previousReceiver != 0 && previousReceiver != ownId)
        conflictCount.fetch_add (1, std::memory_order_relaxed);

    storeRelaxed (header->receiverId, ownId);
    addOne (header->receiverReadCount);

    const auto w = loadAcquire (header->writePos);
    auto r = loadRelaxed (header->readPos);
    // Unsigned subtraction stays right when the counter wraps: w = 5 and r = 4294967290 give 11.
    auto d = w - r;

    if (d > (std::uint32_t) ringSize)
    {
        // The writer has lapped the reader, so only the newest ringful is left: w = 40000 and r =
        // 1000 move r to 7232.
        r = w - (std::uint32_t) ringSize;
        d = (std::uint32_t) ringSize;
    }

    // May be less than n, even 0; the rest of dst is left untouched, so the caller must fill it.
    const auto count = (int) std::min ((std::uint32_t) n, d);

    for (int i = 0; i < count; ++i)
        dst[i] = ring[(r + (std::uint32_t) i) & ringMask];

    storeRelease (header->readPos, r + (std::uint32_t) count);
    return count;
}

int VoiceBus::getNumAvailable() const noexcept
{
    if (header == nullptr || isVersionMismatch())
        return 0;

    const auto d = loadAcquire (header->writePos) - loadRelaxed (header->readPos);
    return (int) std::min (d, (std::uint32_t) ringSize);
}

void VoiceBus::flush() noexcept
{
    // Drops the waiting samples by moving the reader up to the writer; the ring itself is not
    // cleared.
    if (header != nullptr && ! isVersionMismatch())
        storeRelease (header->readPos, loadAcquire (header->writePos));
}

std::int64_t VoiceBus::getSenderBlockCount() const noexcept
{
    return header != nullptr ? loadRelaxed (header->senderBlockCount) : 0;
}

std::int64_t VoiceBus::getReceiverReadCount() const noexcept
{
    return header != nullptr ? loadRelaxed (header->receiverReadCount) : 0;
}

double VoiceBus::getSenderSampleRate() const noexcept
{
    return header != nullptr ? loadDouble (header->senderSampleRate) : 0.0;
}

// Returns true while the mismatch lasts, so it is meant to be called repeatedly with times from
// one clock. Any change in the counters restarts the 2000 ms wait: last seen changing at 5000, the
// block is still kept at 6999 and stamped at 7000.
bool VoiceBus::reclaimIfAbandoned (double nowMs) noexcept
{
    if (! isVersionMismatch())
        return false;

    if (header == nullptr)
        return true;

    const auto activity = loadRelaxed (header->senderBlockCount) + loadRelaxed (header->receiverReadCount);

    if (activity != idleCounterSum)
    {
        idleCounterSum = activity;
        idleSinceMs = nowMs;
        return true;
    }

    if (nowMs - idleSinceMs < 2000.0)
        return true;

    stampFreshBlock();
    versionMismatch.store (false, std::memory_order_relaxed);
    return false;
}
