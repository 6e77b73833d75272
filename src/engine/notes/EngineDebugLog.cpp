/*
 * Carries text lines from any thread to a log file through a fixed ring, so that a writer never
 * waits for the disk. A writer stamps its line, claims a slot by advancing writePosition and
 * publishes it through the slot's sequence number; the draining side, under the mutex, formats
 * filled slots in order and hands them back. The enabled flag is the gate: start() raises it last,
 * and stop() lowers it first. Only flush(), start() and stop() empty the ring, so without regular
 * flushes it fills up and lines are dropped.
 */
#include "engine/notes/EngineDebugLog.h"

#include "engine/settings/AppFolders.h"
#include "model/platform/PlatformFolders.h"

#include <cstdio>
#include <cstring>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
std::int64_t steadyNanos() noexcept
{
    return (std::int64_t) std::chrono::duration_cast<std::chrono::nanoseconds> (
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

constexpr const char* startedLine = "=== MPE Record Log Started ===\n";
constexpr const char* stoppedLine = "=== STOPPED ===\n";
} // namespace

//==============================================================================
EngineDebugLog& EngineDebugLog::instance()
{
    static EngineDebugLog log;
    return log;
}

EngineDebugLog::EngineDebugLog() = default;

EngineDebugLog::~EngineDebugLog() { stop(); }

//==============================================================================
void EngineDebugLog::write (const char* text) noexcept
{
    if (! isEnabled() || text == nullptr)
        return;

    const auto now = steadyNanos();
    // Integer division keeps whole milliseconds: 1,500,000 ns after the start gives 1.
    const auto ms = (now - startNanos.load (std::memory_order_acquire)) / 1000000;
    queueLine (ms, text, std::strlen (text));
}

void EngineDebugLog::write (const juce::String& text) noexcept
{
    if (! isEnabled())
        return;

    const auto now = steadyNanos();
    const auto ms = (now - startNanos.load (std::memory_order_acquire)) / 1000000;
    const char* utf8 = text.toRawUTF8();
    queueLine (ms, utf8, std::strlen (utf8));
}

// A slot's sequence tells its state: equal to position means free for this lap, position + 1 means
// filled. Position 4097 maps to slot 1 (4097 & 4095) and may take it once the slot holds 4097; if
// it still holds 2, the line of position 1 is not drained yet, the difference is -4095 and the new
// line is dropped.
void EngineDebugLog::queueLine (std::int64_t milliseconds, const char* text, size_t numBytes) noexcept
{
    constexpr auto mask = (std::uint64_t) queueSlots - 1;
    static_assert ((queueSlots & (queueSlots - 1)) == 0, "the queue size must be a power of two");

    auto position = writePosition.load (std::memory_order_relaxed);
    Line* line = nullptr;

    for (;;)
    {
        line = &lines[(size_t) (position & mask)];
        const auto sequence = line->sequence.load (std::memory_order_acquire);
        const auto difference = (std::int64_t) sequence - (std::int64_t) position;

        if (difference == 0)
        {
            // A failed exchange reloads position, so the loop looks at the right slot next.
            // Relaxed order is enough, because the slot's sequence publishes the text, not
            // writePosition.
            if (writePosition.compare_exchange_weak (position, position + 1, std::memory_order_relaxed))
                break;
        }
        else if (difference < 0)
        {
            dropped.fetch_add (1, std::memory_order_relaxed);
            return;
        }
        else
        {
            position = writePosition.load (std::memory_order_relaxed);
        }
    }

    const auto n = numBytes < (size_t) maxLineBytes - 1 ? numBytes : (size_t) maxLineBytes - 1;
    std::memcpy (line->text, text, n);
    line->text[n] = 0;
    line->milliseconds = milliseconds;
    // Must come last: the release pairs with the acquire load in drainQueueLocked(), so a reader
    // that sees position + 1 also sees the whole text and its time.
    line->sequence.store (position + 1, std::memory_order_release);
}

// The caller must hold the mutex, which guards readPosition and stream. Without a stream the slots
// are still emptied and their lines discarded.
void EngineDebugLog::drainQueueLocked()
{
    constexpr auto mask = (std::uint64_t) queueSlots - 1;
    char buffer[maxLineBytes + 32];

    if (lines == nullptr)
        return;

    for (;;)
    {
        Line& line = lines[(size_t) (readPosition & mask)];

        // Stops at the first unpublished slot even if later ones are filled, which keeps the lines
        // in the order their positions were claimed.
        if (line.sequence.load (std::memory_order_acquire) != readPosition + 1)
            break;

        if (stream != nullptr)
        {
            const int n =
                std::snprintf (buffer, sizeof (buffer), "%lldms  %s\n", (long long) line.milliseconds, line.text);

            // snprintf returns the length it wanted, not the length it wrote, hence the limit.
            if (n > 0)
                stream->write (buffer, (size_t) juce::jmin (n, (int) sizeof (buffer) - 1));
        }

        // Frees the slot for the next lap: slot 1, drained at position 1, now holds 4097.
        line.sequence.store (readPosition + (std::uint64_t) queueSlots, std::memory_order_release);
        ++readPosition;
    }
}

//==============================================================================
bool EngineDebugLog::start (const juce::File& logFile, juce::String* error)
{
    std::lock_guard<std::mutex> lock (mutex);

    if (isEnabled())
        return true;

    // Lines that raced with the last stop belong to no file.
    auto keptStream = std::move (stream);
    drainQueueLocked();
    keptStream.reset();

    logFile.deleteFile();
    auto opened = std::make_unique<juce::FileOutputStream> (logFile);

    if (! opened->openedOk())
    {
        if (error != nullptr)
            *error = "engine log: cannot open " + logFile.getFullPathName();

        return false;
    }

    // The ring (1 MB) is made by the first start and kept: a writer that saw logging on may still be queueing
    // after a stop.
    if (lines == nullptr)
    {
        auto made = std::make_unique<Line[]> ((size_t) queueSlots);

        // Slot i starts out free for position i, the state queueLine() expects on the first lap.
        for (int i = 0; i < queueSlots; ++i)
            made[(size_t) i].sequence.store ((std::uint64_t) i, std::memory_order_relaxed);

        lines = std::move (made);
    }

    stream = std::move (opened);
    file = logFile;
    dropped.store (0, std::memory_order_relaxed);
    startNanos.store (steadyNanos(), std::memory_order_release);
    stream->write (startedLine, std::strlen (startedLine));
    // Raised only now, so that a writer that sees logging on also finds the ring and the start
    // time.
    enabled.store (true, std::memory_order_release);
    return true;
}

void EngineDebugLog::stop()
{
    // The exchange lets one caller through, so a repeated stop, such as the destructor's, ends
    // here.
    if (! enabled.exchange (false, std::memory_order_acq_rel))
        return;

    std::lock_guard<std::mutex> lock (mutex);
    drainQueueLocked();

    if (stream != nullptr)
    {
        stream->write (stoppedLine, std::strlen (stoppedLine));
        stream->flush();
    }

    stream.reset();
    file = juce::File();
}

void EngineDebugLog::flush()
{
    std::lock_guard<std::mutex> lock (mutex);
    drainQueueLocked();

    if (stream != nullptr)
        stream->flush();
}

void EngineDebugLog::pollMarkerFiles (const juce::File& desktopFolder, const juce::File& logFolder)
{
    const auto startMarker = desktopFolder.getChildFile (startMarkerName);
    const auto stopMarker = desktopFolder.getChildFile (stopMarkerName);

    // One poll acts on one marker at most: with both present and logging off, it starts now and
    // stops at a later poll.
    if (! isEnabled() && startMarker.existsAsFile())
    {
        startMarker.deleteFile();
        logFolder.createDirectory();
        start (logFolder.getChildFile (logFileName));
    }
    else if (isEnabled() && stopMarker.existsAsFile())
    {
        stopMarker.deleteFile();
        stop();
    }

    flush();
}

void EngineDebugLog::pollMarkerFiles() { pollMarkerFiles (platform::Folders::desktopFolder(), getAppDataFolder()); }

juce::File EngineDebugLog::getLogFile() const
{
    std::lock_guard<std::mutex> lock (mutex);
    return file;
}

void EngineDebugLog::setStartTime (std::chrono::steady_clock::time_point time) noexcept
{
    startNanos.store (
        (std::int64_t) std::chrono::duration_cast<std::chrono::nanoseconds> (time.time_since_epoch()).count(),
        std::memory_order_release);
}

} // namespace velmora::engine
