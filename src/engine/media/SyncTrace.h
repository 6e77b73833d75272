#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include <juce_core/juce_core.h>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** What a trace record describes. */
enum class SyncTraceState : uint8_t
{
    step = 0,
    notLoaded = 1,
    failed = 2,
    notReady = 3,
    hold = 4,
    externalSeek = 5
};

/** Who issued a traced seek. */
enum class SeekOrigin : uint8_t
{
    policy = 0,
    fit = 1
};

/** The clock the picture followed, from the window's clock label (see VideoSync::clockCode). */
enum class SyncClock : uint8_t
{
    rollLocal = 0,
    playlist = 1,
    dawCursor = 2,
    rollMarker = 3,
    other = 4
};

/** One row of the sync trace: one value per CSV column, in column order. */
struct SyncTraceRecord
{
    static constexpr int32_t notIssued = 2147483647;

    double tick_entry = 0.0;
    double beat_read = 0.0;
    double sync_call = 0.0;
    uint8_t state = 0;
    uint8_t origin = 0;
    uint8_t clock = 0;
    double beat = 0.0;
    double bpm = 0.0;
    uint8_t playing = 0;
    double target = 0.0;
    double engine_pos = 0.0;
    uint8_t engine_playing = 0;
    uint8_t paused = 0;
    uint8_t ended = 0;
    uint8_t seeking = 0;
    int32_t ready_state = -1;
    double drift = 0.0;
    double drift_tol = 0.0;
    double disc_residual = 0.0;
    double disc_tol = 0.0;
    uint8_t discontinuity = 0;
    double cooldown_left = 0.0;
    uint8_t reason = 0;
    uint8_t edge = 0;
    uint8_t cmd_seek = 0;
    double seek_to = 0.0;
    int32_t hr_seek = notIssued;
    uint8_t cmd_play = 0;
    int32_t hr_play = notIssued;
    uint8_t cmd_pause = 0;
    int32_t hr_pause = notIssued;
    float query_cost_ms = 0.0f;
    uint16_t ev[10] {};
    double stat_age = -1.0;
    int32_t stat_hr = notIssued;
    int32_t stat_vt = -1;
    double frames_rendered = 0.0;
    double frames_dropped = 0.0;
    double jitter = 0.0;
    double frame_delay = 0.0;
};

/** The engine state read for a traced tick. */
struct SyncEngineSnapshot
{
    bool paused = false;
    bool ended = false;
    bool seeking = false;
    int32_t readyState = -1;
    uint16_t eventCounts[10] {};
};

//==============================================================================
/** A ring of the last 8192 sync steps of the video window, and its CSV export.

    Message thread only, except the file writer, which runs on a thread of its own over copies (and shares
    nothing but the process-wide video job counter). The ring is allocated once, the first time the trace is
    switched on; recording reuses records in place.
*/
class SyncTrace
{
public:
    static constexpr int capacity = 8192;

    /** Switching on (re)allocates the ring when it is empty and empties it and the counters; switching off keeps
        the records so that they can still be exported.
    */
    void setEnabled (bool on);

    /** The record at head, reset to the defaults; advances head and count (the oldest record is overwritten
        once the ring is full).
    */
    SyncTraceRecord& nextRecord();

    /** The records held, oldest first. */
    std::vector<SyncTraceRecord> copyOldestFirst() const;

    /** Starts the export of the records to a new file "video_sync_trace_" + local time ("%Y%m%d_%H%M%S") +
        ".csv" in the app-data folder and returns its full path at once; the file is written on a thread of
        its own. The name is reserved before the function returns, so a second export within the same second
        gets a name of its own (a number appended) even while the first is still being written.
    */
    juce::String writeCsvAsync (const juce::StringArray& headerLines);

    /** The whole CSV text: the header lines as comments, the code legend, the column line and one line per
        record.
    */
    static juce::String formatCsv (const std::vector<SyncTraceRecord>& records, const juce::StringArray& headerLines);

    /** Writes the CSV text over file through a temporary sibling (the writer of writeCsvAsync, on its thread).
        False when the file could not be written; nothing partial is left.
    */
    static bool writeCsv (const std::vector<SyncTraceRecord>& records, const juce::StringArray& headerLines,
                          const juce::File& file);

    /** The column line of the export (without its line feed). */
    static const char* columnLine() noexcept;

    bool enabled = false;
    double tickEntry = 0.0;
    double beatRead = 0.0;
    /** Frames rendered, frames dropped, jitter, total frame delay, from the last statistics query. */
    double stats[4] { std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN(),
                      std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN() };
    int32_t statHr = SyncTraceRecord::notIssued;
    int32_t statVt = -1;
    double statTime = -1.0;
    /** Policy seeks by reason (0..7) and, at index 8, fit seeks. */
    int32_t seekCounts[9] {};
    double lastPlayingDrift = 0.0;
    std::vector<SyncTraceRecord> records;
    int32_t head = 0;
    int32_t count = 0;
};

} // namespace velmora::engine
