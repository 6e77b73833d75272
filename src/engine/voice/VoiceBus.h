#pragma once

#include "model/platform/SharedMemoryRegion.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstddef>
#include <cstdint>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** The first 120 bytes of a voice bus block. Each field has one writer; the ring of samples follows. */
struct VoiceBusHeader
{
    std::uint32_t magic;
    std::uint32_t writePos;
    std::uint32_t readPos;
    std::uint32_t reserved0;
    double senderSampleRate;
    std::int64_t senderBlockCount;
    std::int64_t receiverReadCount;
    std::uint64_t senderId;
    std::uint64_t receiverId;
    std::uint8_t reserved1[64];
};

static_assert (sizeof (VoiceBusHeader) == 0x78);
static_assert (offsetof (VoiceBusHeader, writePos) == 0x04);
static_assert (offsetof (VoiceBusHeader, readPos) == 0x08);
static_assert (offsetof (VoiceBusHeader, senderSampleRate) == 0x10);
static_assert (offsetof (VoiceBusHeader, senderBlockCount) == 0x18);
static_assert (offsetof (VoiceBusHeader, receiverReadCount) == 0x20);
static_assert (offsetof (VoiceBusHeader, senderId) == 0x28);
static_assert (offsetof (VoiceBusHeader, receiverId) == 0x30);
static_assert (offsetof (VoiceBusHeader, reserved1) == 0x38);

/** One of the eight voice buses (A to H) that carry mono audio from Velmora Audio Send to Velmora.

    A bus is a block of shared memory private to the user: the header above and a ring of 32768 samples.
    The sender only writes, the receiver only reads; no lock is shared. Positions are free-running 32-bit
    counters published with release stores and read with acquire loads; the liveness counters change only
    by atomic adds.

    The block is mapped only when the system gives it exactly the block's size, checked again after mapping.
    Another process of the user may still cut it short later, and touching a page past the new end faults
    (SIGBUS). Checking the size before each touch would cost a system call per block on the audio thread, so
    the touches of the audio side run behind the crash guard instead (no system call: a jump buffer per
    thread), and watchSize checks the size off the audio thread a few times a second: a fault or a shrunk
    block detaches the bus, which then reads and writes nothing until it is opened again, and says why.

    When the bus's name exists but belongs to another user or is open to others, the bus says so ("Voice bus
    A is held by another user") and both sides use a block of the same name in the user's own runtime folder
    ($XDG_RUNTIME_DIR, mode 0700), where nobody else can make one.

    Every process that has the block open holds a shared lock on it, and the last one to close it removes it
    (see SharedMemoryRegion), so no block stays behind once neither side runs; a block a crash left with no user
    is removed by the next open of any bus.

    open, close and watchSize belong to the message thread (open and close while the owner's audio callback is
    suspended); write, read, skip, getNumAvailable and flush run on audio threads and never allocate, lock or
    call the system. Counters and the rate in the header come from another process and are checked before
    use.
*/
class VoiceBus
{
public:
    static constexpr std::uint32_t layoutMagic = 0x51564232;
    static constexpr int ringSize = 32768;
    static constexpr std::uint32_t ringMask = (std::uint32_t) ringSize - 1;
    static constexpr std::size_t blockBytes = sizeof (VoiceBusHeader) + sizeof (float) * (std::size_t) ringSize;
    static_assert (blockBytes == 131192);

    VoiceBus();
    ~VoiceBus();

    /** Closes any open block, removes the blocks of any bus that nobody has open (what a crash left), then
        makes or opens the bus's block and maps it. A fresh block (or one whose
        magic is 0) is zeroed and stamped; one carrying another magic is left untouched and marked as a
        version mismatch. False when the block cannot be made, opened safely or mapped (see getLastError).
    */
    bool open (int busIndex);

    /** Unmaps the block; the last process to close it removes it. The sender's or receiver's place this side held
        in the header is left free, so whoever takes it next counts no conflict.
    */
    void close();

    /** Removes the blocks of the eight buses (named or in the runtime folder) that are this user's and that
        nobody has open; the number removed. Message thread.
    */
    static int removeStaleBlocks();

    /** Sender: the samples go into the ring after the header's sender fields; nothing while closed or
        mismatched. The rate published is the one set with setSenderSampleRate.
    */
    void write (const float* samples, int n) noexcept;

    /** Receiver: copies up to n samples of the backlog (the newest 32768 at most); the number copied. */
    int read (float* dst, int n) noexcept;

    /** Receiver: drops up to n samples of the backlog without copying them; the number dropped. */
    int skip (int n) noexcept;

    int getNumAvailable() const noexcept;
    void flush() noexcept;
    std::int64_t getSenderBlockCount() const noexcept;
    std::int64_t getReceiverReadCount() const noexcept;
    double getSenderSampleRate() const noexcept;

    /** Takes over a block of another version once nobody has touched it for 2000 ms. True while the
        mismatch persists.
    */
    bool reclaimIfAbandoned (double nowMs) noexcept;

    void setSenderSampleRate (double rate) noexcept { senderRate.store (rate, std::memory_order_relaxed); }

    /** Message thread, a few times a second: detaches the bus when its block no longer has the block's size
        or an access faulted (the reason then in getLastError). True while the bus is attached.
    */
    bool watchSize();

    /** Mapped and not detached. */
    bool isOpen() const noexcept { return header != nullptr && ! detached.load (std::memory_order_relaxed); }
    bool isDetached() const noexcept { return detached.load (std::memory_order_relaxed); }

    /** True when the bus's name was held by another user and the block lies in the user's runtime folder. */
    bool isOnPrivateFallback() const noexcept { return onPrivateFallback; }

    /** Samples copied out of the ring by read since the bus was opened (audio side; for the tests). */
    std::int64_t getSamplesCopied() const noexcept { return samplesCopied.load (std::memory_order_relaxed); }
    int getBusIndex() const noexcept { return busIndex; }
    bool isVersionMismatch() const noexcept { return versionMismatch.load (std::memory_order_relaxed); }
    int getConflictCount() const noexcept { return conflictCount.load (std::memory_order_relaxed); }
    std::uint64_t getOwnId() const noexcept { return ownId; }
    const juce::String& getLastError() const noexcept { return lastError; }

    /** "A" for bus 0 up to "H" for bus 7; indices outside are clamped. */
    static juce::String busLetter (int busIndex);

    /** The block's name: "VelmoraVoiceBus_" + letter + "-" + the user id, then the test suffix if any. */
    static juce::String blockName (int busIndex);

    /** The block used when the name is held by another user: a file of that name in $XDG_RUNTIME_DIR, when that
        folder is set, ours and closed to others; none otherwise.
    */
    static juce::File privateBlockFile (int busIndex);

    /** A suffix every block name gets, so test runs never meet a musician's buses. Letters, digits, '_'
        and '-' only, at most 32 characters; anything else is ignored. The environment variable
        "VELMORA_VOICE_BUS_SUFFIX" sets it for whole processes.
    */
    static void setNameSuffix (const juce::String& suffix);
    static juce::String getNameSuffix();

private:
    VoiceBusHeader* header = nullptr;
    float* ring = nullptr;
    int busIndex = -1;
    std::uint64_t ownId = 0;
    std::atomic<int> conflictCount { 0 };
    std::atomic<bool> versionMismatch { false };
    mutable std::atomic<bool> detached { false }, faulted { false };
    std::atomic<std::int64_t> samplesCopied { 0 };
    std::uint64_t idleCounterSum = 0;
    bool idleCounterSeen = false;
    bool onPrivateFallback = false;
    double idleSinceMs = 0.0;
    std::atomic<double> senderRate { 44100.0 };
    platform::SharedMemoryRegion mapping;
    juce::String lastError;

    void stampFreshBlock() noexcept;
    bool mapBlock (int clamped);

    /** Runs fn on the block behind the crash guard; a fault detaches the bus. False when detached or faulted. */
    template <typename Fn>
    bool touch (Fn&& fn) const noexcept;

    JUCE_DECLARE_NON_COPYABLE (VoiceBus)
};

} // namespace velmora::engine
