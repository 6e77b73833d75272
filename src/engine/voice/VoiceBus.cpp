/*
 * Carries mono float samples from one process to another through a shared memory block that holds
 * a header and a ring. open maps the block and stamps or checks its layout magic; after that write
 * moves writePos, while read, skip and flush move readPos, with no lock between the sides. Access
 * to the block goes through touch, which detaches the bus when an access faults because the block
 * was cut short, and watchSize reports that. A foreign magic stops the traffic until
 * reclaimIfAbandoned finds the block idle and stamps it anew.
 */
#include "engine/voice/VoiceBus.h"

#include "model/platform/CrashGuard.h"

#include <cmath>
#include <cstring>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
// The header lives in memory another process maps: its fields are reached with the compiler's atomic
// built-ins on the plain struct (what std::atomic_ref does), so the layout stays the plain one.
template <typename T>
T loadAcquire (const T& field) noexcept
{
    return __atomic_load_n (&field, __ATOMIC_ACQUIRE);
}

template <typename T>
T loadRelaxed (const T& field) noexcept
{
    return __atomic_load_n (&field, __ATOMIC_RELAXED);
}

// Everything written before this store, such as ring samples, is visible to a side that reads the
// new value with loadAcquire.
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

/** Sets the field to the value when it holds the expected one. */
template <typename T>
void replaceIfHeld (T& field, T expected, T value) noexcept
{
    __atomic_compare_exchange_n (&field, &expected, value, false, __ATOMIC_RELAXED, __ATOMIC_RELAXED);
}

template <typename T>
void addOne (T& field) noexcept
{
    __atomic_fetch_add (&field, (T) 1, __ATOMIC_ACQ_REL);
}

double loadDouble (const double& field) noexcept
{
    double value = 0.0;
    __atomic_load (&field, &value, __ATOMIC_RELAXED);
    return value;
}

void storeDouble (double& field, double value) noexcept { __atomic_store (&field, &value, __ATOMIC_RELAXED); }

std::mutex suffixLock;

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
    const auto high = (std::uint64_t) (std::uint32_t) random.nextInt();
    const auto low = (std::uint64_t) (std::uint32_t) random.nextInt();
    // The set lowest bit keeps the id from being 0, which marks a free place in the header. The
    // casts through 32 bits stop a negative low half from spreading ones into the high half.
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
    // A refused suffix clears the old one instead of keeping it. A bus already open stays on its
    // block; the new name counts from the next open.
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

    // The user id gives each user separate names: bus 2 of user 501 ends in C-501 before the
    // suffix.
    return "VelmoraVoiceBus_" + busLetter (index) + "-" + juce::String ((juce::int64) geteuid()) + suffix;
}

juce::File VoiceBus::privateBlockFile (int index)
{
    const auto folder = juce::SystemStats::getEnvironmentVariable ("XDG_RUNTIME_DIR", {});

    if (folder.isEmpty() || ! juce::File::isAbsolutePath (folder))
        return {};

    // Mode 0700 passes; 0750 leaves 050 under the mask and is refused. An empty File tells the
    // caller there is no fallback.
    struct stat info
    {
    };

    // Only a real folder of this user that nobody else may enter or write into
    if (lstat (folder.toRawUTF8(), &info) != 0 || ! S_ISDIR (info.st_mode) || info.st_uid != geteuid()
        || (info.st_mode & 077) != 0)
        return {};

    return juce::File (folder).getChildFile (blockName (index));
}

int VoiceBus::removeStaleBlocks()
{
    int removed = 0;

    for (int bus = 0; bus < 8; ++bus)
    {
        removed += platform::SharedMemoryRegion::removeIfUnused (blockName (bus), blockBytes) ? 1 : 0;

        if (const auto file = privateBlockFile (bus); file != juce::File())
            removed += platform::SharedMemoryRegion::removeFileIfUnused (file, blockBytes) ? 1 : 0;
    }

    return removed;
}

void VoiceBus::stampFreshBlock() noexcept
{
    // The magic goes in last, so a side that loads it with acquire finds the header already
    // zeroed: equal positions mean an empty ring, and zero ids mean free places.
    std::memset (static_cast<void*> (header), 0, blockBytes);
    __atomic_exchange_n (&header->magic, layoutMagic, __ATOMIC_ACQ_REL);
}

// Runs fn on the block and returns false when there is none, when it is detached or when fn
// faulted. A fault can stop fn halfway, so callers that want a result start it at a neutral value.
template <typename Fn>
bool VoiceBus::touch (Fn&& fn) const noexcept
{
    if (header == nullptr || detached.load (std::memory_order_relaxed))
        return false;

    if (crashguard::runGuarded (fn))
        return true;

    // The block was cut short under us: it is never touched again until it is opened anew
    faulted.store (true, std::memory_order_relaxed);
    detached.store (true, std::memory_order_relaxed);
    return false;
}

bool VoiceBus::mapBlock (int clamped)
{
    const auto letter = busLetter (clamped);

    if (mapping.open (blockName (clamped), blockBytes, platform::SharedMemoryRegion::Mode::createOrOpenPrivate))
        return true;

    // Only a name held by another user leads to the private file; other failures are final.
    if (! mapping.wasHeldByAnotherUser())
    {
        lastError = "Voice bus " + letter + ": " + mapping.getLastError();
        return false;
    }

    const auto held = "Voice bus " + letter + " is held by another user";
    const auto reason = mapping.getLastError();
    const auto file = privateBlockFile (clamped);

    if (file == juce::File())
    {
        lastError = held + " (" + reason + "), and there is no private runtime folder to use instead";
        return false;
    }

    if (! mapping.openPrivateFile (file, blockBytes))
    {
        lastError = held + " (" + reason + "); " + file.getFullPathName() + ": " + mapping.getLastError();
        return false;
    }

    onPrivateFallback = true;
    // Set although the call succeeds, so a filled lastError alone does not mean that opening
    // failed.
    lastError = held + ": it uses " + file.getFullPathName() + " instead";
    return true;
}

bool VoiceBus::open (int index)
{
    // Comes before the flags are reset: close must still see detached, or it would touch a block
    // that was cut short.
    close();
    lastError.clear();
    versionMismatch.store (false, std::memory_order_relaxed);
    detached.store (false, std::memory_order_relaxed);
    faulted.store (false, std::memory_order_relaxed);
    samplesCopied.store (0, std::memory_order_relaxed);
    onPrivateFallback = false;
    idleCounterSeen = false;
    crashguard::install();

    const int clamped = juce::jlimit (0, 7, index);
    removeStaleBlocks();

    if (! mapBlock (clamped))
        return false;

    header = static_cast<VoiceBusHeader*> (mapping.getData());
    ring = reinterpret_cast<float*> (static_cast<char*> (mapping.getData()) + sizeof (VoiceBusHeader));

    // Touch every page of the ring now, so the audio threads never take the first-use faults
    const bool whole = touch (
        [this]
        {
            const auto magic = loadAcquire (header->magic);

            // A zero magic means that nobody has stamped the block yet. With a foreign one the
            // block stays mapped and open still succeeds, but write, read and skip do nothing
            // until it is reclaimed.
            if (mapping.wasCreated() || magic == 0)
                stampFreshBlock();
            else if (magic != layoutMagic)
            {
                versionMismatch.store (true, std::memory_order_relaxed);
                idleSinceMs = 0.0;
            }

            volatile float sink = 0.0f;

            // 1024 floats are 4096 bytes, so this reads once per 4 KiB; the volatile sink keeps
            // the compiler from dropping the reads.
            for (int i = 0; i < ringSize; i += 1024)
                sink = sink + ring[i];

            juce::ignoreUnused (sink);
        });

    if (! whole)
    {
        lastError = "Voice bus " + busLetter (clamped) + ": the block was cut short while it was opened";
        close();
        return false;
    }

    busIndex = clamped;
    return true;
}

void VoiceBus::close()
{
    // The sender's and receiver's places this side held are given up, so the next one to take them (a plug-in
    // opened later in the session) is not counted as a second sender or reader. A place another side took
    // meanwhile stays theirs.
    touch (
        [this]
        {
            // Under another layout the id fields may lie elsewhere, so nothing is written.
            if (loadRelaxed (header->magic) != layoutMagic)
                return;

            replaceIfHeld (header->senderId, ownId, (std::uint64_t) 0);
            replaceIfHeld (header->receiverId, ownId, (std::uint64_t) 0);
        });

    // The ids above must be cleared while the block is still mapped; the null header then makes
    // every later touch return false.
    mapping.close();
    header = nullptr;
    ring = nullptr;
    busIndex = -1;
}

bool VoiceBus::watchSize()
{
    if (header == nullptr)
        return false;

    const auto letter = busLetter (busIndex);

    if (! detached.load (std::memory_order_relaxed))
    {
        const auto size = mapping.getCurrentSize();

        if (size < 0 || size >= (std::int64_t) blockBytes)
            return true;

        detached.store (true, std::memory_order_relaxed);
        lastError = "Voice bus " + letter + " was cut short by another process (" + juce::String (size)
                    + " bytes): it is detached until it is opened again";
        return false;
    }

    // touch only sets a flag; the message is made here, and the exchange lets each fault produce
    // it once.
    if (faulted.exchange (false, std::memory_order_relaxed))
        lastError = "Voice bus " + letter
                    + " was cut short by another process (a read or write faulted): it is detached until it is "
                      "opened again";

    return false;
}

void VoiceBus::write (const float* samples, int n) noexcept
{
    if (samples == nullptr || n < 1 || isVersionMismatch())
        return;

    touch (
        [&]
        {
            // The magic is checked on each call because another process can replace it while the
            // bus is open.
            if (loadRelaxed (header->magic) != layoutMagic)
            {
                versionMismatch.store (true, std::memory_order_relaxed);
                return;
            }

            const auto previousSender = loadRelaxed (header->senderId);

            // With two senders taking turns, each finds the other's id, so the count keeps growing
            // while both write instead of rising once per rival.
            if (previousSender != 0 && previousSender != ownId)
                conflictCount.fetch_add (1, std::memory_order_relaxed);

            storeRelaxed (header->senderId, ownId);
            storeDouble (header->senderSampleRate, senderRate.load (std::memory_order_relaxed));
            addOne (header->senderBlockCount);

            // Only the newest 32768 samples of a longer block can stand in the ring
            if (n > ringSize)
            {
                // For 40000 samples the first 7232 are skipped; writePos moves by 7232 here and by
                // 32768 below, so it still counts all samples sent.
                samples += n - ringSize;
                const auto skipped = (std::uint32_t) (n - ringSize);
                storeRelease (header->writePos, loadRelaxed (header->writePos) + skipped);
                n = ringSize;
            }

            const auto p = loadRelaxed (header->writePos);

            for (int i = 0; i < n; ++i)
                ring[(p + (std::uint32_t) i) & ringMask] = samples[i];

            // Published only after the samples are in place; read's loadAcquire of writePos pairs
            // with it.
            storeRelease (header->writePos, p + (std::uint32_t) n);
        });
}

namespace
{
/** The backlog the positions leave, at most the ring; the read position moved up to the ring's oldest sample. */
std::uint32_t backlog (std::uint32_t w, std::uint32_t& r) noexcept
{
    // Unsigned subtraction stays right when writePos has wrapped past 32 bits: w = 10 and r =
    // 4294967290 give 16.
    auto d = w - r;

    if (d > (std::uint32_t) VoiceBus::ringSize)
    {
        // With w = 50000 and r = 10000 the reader is 40000 behind: r moves to 17232 and 7232
        // samples are lost.
        r = w - (std::uint32_t) VoiceBus::ringSize;
        d = (std::uint32_t) VoiceBus::ringSize;
    }

    return d;
}
} // namespace

int VoiceBus::read (float* dst, int n) noexcept
{
    if (dst == nullptr || n < 1 || isVersionMismatch())
        return 0;

    int copied = 0;

    touch (
        [&]
        {
            if (loadRelaxed (header->magic) != layoutMagic)
            {
                versionMismatch.store (true, std::memory_order_relaxed);
                return;
            }

            const auto previousReceiver = loadRelaxed (header->receiverId);

            if (previousReceiver != 0 && previousReceiver != ownId)
                conflictCount.fetch_add (1, std::memory_order_relaxed);

            storeRelaxed (header->receiverId, ownId);
            addOne (header->receiverReadCount);

            const auto w = loadAcquire (header->writePos);
            auto r = loadRelaxed (header->readPos);
            // May be less than n, even 0; the rest of dst is left as it was, so the caller must go
            // by the returned count.
            const auto count = (int) std::min ((std::uint32_t) n, backlog (w, r));

            for (int i = 0; i < count; ++i)
                dst[i] = ring[(r + (std::uint32_t) i) & ringMask];

            storeRelease (header->readPos, r + (std::uint32_t) count);
            // Set last, so a fault during the copy returns 0 even if part of dst was written.
            copied = count;
        });

    samplesCopied.fetch_add (copied, std::memory_order_relaxed);
    return copied;
}

int VoiceBus::skip (int n) noexcept
{
    if (n < 1 || isVersionMismatch())
        return 0;

    int dropped = 0;

    touch (
        [&]
        {
            // Drops samples unheard; unlike read, this neither takes the receiver's place nor
            // raises the read count.
            const auto w = loadAcquire (header->writePos);
            auto r = loadRelaxed (header->readPos);
            const auto count = (int) std::min ((std::uint32_t) n, backlog (w, r));
            storeRelease (header->readPos, r + (std::uint32_t) count);
            dropped = count;
        });

    return dropped;
}

int VoiceBus::getNumAvailable() const noexcept
{
    if (isVersionMismatch())
        return 0;

    std::uint32_t d = 0;
    touch ([&] { d = loadAcquire (header->writePos) - loadRelaxed (header->readPos); });
    return (int) std::min (d, (std::uint32_t) ringSize);
}

void VoiceBus::flush() noexcept
{
    if (! isVersionMismatch())
        touch ([this] { storeRelease (header->readPos, loadAcquire (header->writePos)); });
}

std::int64_t VoiceBus::getSenderBlockCount() const noexcept
{
    std::int64_t count = 0;
    touch ([&] { count = loadRelaxed (header->senderBlockCount); });
    return count;
}

std::int64_t VoiceBus::getReceiverReadCount() const noexcept
{
    std::int64_t count = 0;
    touch ([&] { count = loadRelaxed (header->receiverReadCount); });
    return count;
}

double VoiceBus::getSenderSampleRate() const noexcept
{
    double rate = 0.0;
    touch ([&] { rate = loadDouble (header->senderSampleRate); });

    // Another process wrote it: only a rate an audio device can have counts
    return std::isfinite (rate) && rate >= 1000.0 && rate <= 1536000.0 ? rate : 0.0;
}

// Meant to be called repeatedly with a running clock. True means the mismatch still stands; false
// means there is none, or it was just cleared.
bool VoiceBus::reclaimIfAbandoned (double nowMs) noexcept
{
    if (! isVersionMismatch())
        return false;

    if (header == nullptr)
        return true;

    // The two counters come from other processes: summed as unsigned values, which wrap instead of overflowing
    std::uint64_t activity = 0;

    if (! touch (
            [&]
            {
                activity = (std::uint64_t) loadRelaxed (header->senderBlockCount)
                           + (std::uint64_t) loadRelaxed (header->receiverReadCount);
            }))
        return true;

    if (! idleCounterSeen || activity != idleCounterSum)
    {
        idleCounterSeen = true;
        idleCounterSum = activity;
        idleSinceMs = nowMs;
        return true;
    }

    // Idle since 5000 ms, the block is reclaimed from 7000 ms on. The negated form also keeps
    // waiting when nowMs is not a number.
    if (! (nowMs - idleSinceMs >= 2000.0))
        return true;

    // Stamping clears the whole block, including positions, ids and unread samples.
    if (! touch ([this] { stampFreshBlock(); }))
        return true;

    versionMismatch.store (false, std::memory_order_relaxed);
    return false;
}

} // namespace velmora::engine
