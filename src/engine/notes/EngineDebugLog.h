#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** The process-wide trace of what the note engine and the block send as MIDI (the MPE record log).

    It is off unless switched on; while off a write costs one flag test. Each line starts with the whole
    milliseconds since logging was switched on, then "ms  " and the text.

    Writing is safe on the audio thread: write() never allocates, locks or blocks. The line is stamped at
    once and queued in a fixed ring of line slots, made by the first start; flush() (the message thread, once a
    second) moves the queued lines into the file. A full ring drops the line and counts it.

    Starting and stopping are driven by two marker files on the user's Desktop, "MPE_RECORD_LOG" and
    "MPE_RECORD_STOP", which pollMarkerFiles() acts on and deletes.
*/
class EngineDebugLog
{
public:
    /** The longest text a line keeps, in bytes (longer texts are cut). */
    static constexpr int maxLineBytes = 232;

    /** The number of lines that can wait for the next flush. */
    static constexpr int queueSlots = 4096;

    static constexpr const char* logFileName = "mpe_record.log";
    static constexpr const char* startMarkerName = "MPE_RECORD_LOG";
    static constexpr const char* stopMarkerName = "MPE_RECORD_STOP";

    /** The one log of the process, built on first use. */
    static EngineDebugLog& instance();

    EngineDebugLog();
    ~EngineDebugLog();

    //==============================================================================
    /** True while logging is on. Any thread. */
    bool isEnabled() const noexcept { return enabled.load (std::memory_order_acquire); }

    /** Queues one line (the text without the time prefix and without a newline). Any thread; lock-free
        and allocation-free. Does nothing while logging is off.
    */
    void write (const char* text) noexcept;

    /** The same for a string (its UTF-8 text). Allocates nothing more than the string already holds. */
    void write (const juce::String& text) noexcept;

    //==============================================================================
    /** Message thread: opens the file (replacing an old one), sets the start time to now, switches
        logging on and writes "=== MPE Record Log Started ===". False with a message when the file cannot
        be opened. Does nothing (and returns true) while already on.
    */
    bool start (const juce::File& logFile, juce::String* error = nullptr);

    /** Message thread: switches logging off, writes the queued lines and "=== STOPPED ===" and closes the
        file. Does nothing while off.
    */
    void stop();

    /** Message thread: moves the queued lines into the file and flushes it. */
    void flush();

    /** Message thread: starts when the start marker exists on the Desktop and the log is off, stops when
        the stop marker exists and the log is on (deleting the marker acted on), then flushes. The log
        file goes into logFolder.
    */
    void pollMarkerFiles (const juce::File& desktopFolder, const juce::File& logFolder);

    /** The same with the user's Desktop and the app-data folder. */
    void pollMarkerFiles();

    //==============================================================================
    /** Lines dropped because the queue was full, since the last start. */
    std::uint64_t getDroppedLineCount() const noexcept { return dropped.load (std::memory_order_relaxed); }

    /** The file being written, or none. */
    juce::File getLogFile() const;

    /** Moves the start time (for tests that check the time prefix). */
    void setStartTime (std::chrono::steady_clock::time_point time) noexcept;

private:
    struct Line
    {
        std::atomic<std::uint64_t> sequence { 0 };
        std::int64_t milliseconds = 0;
        char text[maxLineBytes] = {};
    };

    void queueLine (std::int64_t milliseconds, const char* text, size_t numBytes) noexcept;
    void drainQueueLocked();

    std::atomic<bool> enabled { false };
    std::atomic<std::int64_t> startNanos { 0 };
    std::atomic<std::uint64_t> dropped { 0 };

    std::unique_ptr<Line[]> lines; ///< made by the first start, before logging is on; then kept
    std::atomic<std::uint64_t> writePosition { 0 };
    std::uint64_t readPosition = 0; // guarded by mutex

    mutable std::mutex mutex;
    std::unique_ptr<juce::FileOutputStream> stream; // guarded by mutex
    juce::File file; // guarded by mutex

    JUCE_DECLARE_NON_COPYABLE (EngineDebugLog)
};

} // namespace velmora::engine
