/*
 * Keeps video sync records in a ring buffer and exports them as CSV text. The ring is filled
 * through nextRecord(), which hands out the slot at head; an export unrolls it with
 * copyOldestFirst(), builds the text in formatCsv() and puts it on disk through writeCsv().
 * writeCsvAsync() copies the records on the calling thread before it launches the writer, so the
 * writer never reads the ring. An export adds one to pendingVideoJobs and is matched by one
 * endVideoJob() call, made by the writer or, if the launch fails, by the caller.
 */
#include "engine/media/SyncTrace.h"

#include <algorithm>
#include <cmath>

#include "engine/media/VideoSync.h"
#include "engine/settings/AppFolders.h"
#include "model/platform/SafeFileCopy.h"

namespace velmora::engine
{

namespace
{
// The order must match the writes in syncTraceAppendRecord(), since nothing else ties a name to
// its value. The ten ev_ names follow the index order of SyncTraceRecord::ev.
const char* const syncTraceColumns =
    "tick_entry,beat_read,sync_call,state,origin,clock,beat,bpm,playing,target,engine_pos,engine_playing,paused,"
    "ended,seeking,ready_state,drift,drift_tol,disc_residual,disc_tol,discontinuity,cooldown_left,reason,edge,"
    "cmd_seek,seek_to,hr_seek,cmd_play,hr_play,cmd_pause,hr_pause,query_cost_ms,ev_metadata,ev_canplay,ev_playing,"
    "ev_waiting,ev_seeking,ev_seeked,ev_error,ev_ratechange,ev_stalled,ev_ended,stat_age,stat_hr,stat_vt,"
    "frames_rendered,frames_dropped,jitter,frame_delay";

/** A double with a fixed count of decimals; NaN and infinities are written NaN. */
void syncTraceAppendDouble (juce::MemoryOutputStream& out, double value, int decimals)
{
    if (! std::isfinite (value))
        out << "NaN";
    else if (decimals <= 0 && std::abs (value) < 9.0e18)
        out << juce::String ((juce::int64) std::llround (value)); // never in exponent notation
    else
        out << juce::String (value, decimals);
}

void syncTraceAppendRecord (juce::MemoryOutputStream& out, const SyncTraceRecord& r)
{
    // Both helpers end their value with a comma, so the last column has to be written without
    // them.
    const auto d = [&out] (double value, int decimals)
    {
        syncTraceAppendDouble (out, value, decimals);
        out << ',';
    };
    const auto i = [&out] (int64_t value) { out << juce::String (value) << ','; };

    d (r.tick_entry, 6);
    d (r.beat_read, 6);
    d (r.sync_call, 6);
    i (r.state);
    i (r.origin);
    i (r.clock);
    d (r.beat, 6);
    d (r.bpm, 3);
    i (r.playing != 0 ? 1 : 0);
    d (r.target, 6);
    d (r.engine_pos, 6);
    i (r.engine_playing != 0 ? 1 : 0);
    i (r.paused != 0 ? 1 : 0);
    i (r.ended != 0 ? 1 : 0);
    i (r.seeking != 0 ? 1 : 0);
    i (r.ready_state);
    d (r.drift, 6);
    d (r.drift_tol, 6);
    d (r.disc_residual, 6);
    d (r.disc_tol, 6);
    i (r.discontinuity != 0 ? 1 : 0);
    d (r.cooldown_left, 4);
    i (r.reason);
    i (r.edge);
    i (r.cmd_seek != 0 ? 1 : 0);
    d (r.seek_to, 6);
    i (r.hr_seek);
    i (r.cmd_play != 0 ? 1 : 0);
    i (r.hr_play);
    i (r.cmd_pause != 0 ? 1 : 0);
    i (r.hr_pause);
    // Unlike the other doubles, a cost that is not finite is written as 0.000 and not as NaN.
    out << juce::String (std::isfinite (r.query_cost_ms) ? (double) r.query_cost_ms : 0.0, 3) << ',';

    for (auto count : r.ev)
        i (count);

    d (r.stat_age, 3);
    i (r.stat_hr);
    i (r.stat_vt);
    d (r.frames_rendered, 0);
    d (r.frames_dropped, 0);
    d (r.jitter, 6);
    syncTraceAppendDouble (out, r.frame_delay, 6);
    out << '\n';
}
} // namespace

//==============================================================================
void SyncTrace::setEnabled (bool on)
{
    if (on)
    {
        // Later switches reuse this storage. Old records stay in memory but are out of reach once
        // count is 0.
        if (records.empty())
            records.resize ((size_t) capacity);

        head = 0;
        count = 0;
        std::fill (std::begin (seekCounts), std::end (seekCounts), 0);
        statTime = -1.0;
    }

    enabled = on;
}

// The caller fills the slot through the returned reference. The slot is handed out again after
// capacity further calls, so the reference must not be kept.
SyncTraceRecord& SyncTrace::nextRecord()
{
    // Recording can start without setEnabled() having allocated the ring; indexing the empty
    // vector below would be undefined.
    if (records.empty())
        records.resize ((size_t) capacity);

    auto& record = records[(size_t) head];
    record = SyncTraceRecord {};
    head = (head + 1) % capacity;
    count = std::min (count + 1, (int32_t) capacity);
    return record;
}

std::vector<SyncTraceRecord> SyncTrace::copyOldestFirst() const
{
    std::vector<SyncTraceRecord> copies;

    if (records.empty() || count <= 0)
        return copies;

    copies.reserve ((size_t) count);
    // Until the ring is full the oldest record sits in slot 0. Once full, head is the slot to be
    // overwritten next and so the oldest: after 8195 records head is 3, and the copy runs from
    // slot 3 round to slot 2.
    const auto first = count >= capacity ? head : 0;

    for (int n = 0; n < count; ++n)
        copies.push_back (records[(size_t) ((first + n) % capacity)]);

    return copies;
}

const char* SyncTrace::columnLine() noexcept { return syncTraceColumns; }

juce::String SyncTrace::formatCsv (const std::vector<SyncTraceRecord>& recordsToWrite,
                                   const juce::StringArray& headerLines)
{
    // The size is a starting allocation to avoid regrowth; longer text still fits because the
    // stream grows.
    juce::MemoryOutputStream out ((size_t) 1024 + recordsToWrite.size() * 420);

    for (const auto& line : headerLines)
        out << "# " << line << "\n";

    out << "# state: 0 step, 1 not_loaded, 2 failed, 3 not_ready, 4 hold, 5 external_seek | origin: 0 policy, 1 fit\n"
        << "# reason: 0 none, 1 start, 2 scrub, 3 discontinuity, 4 drift, 5 boundary | edge: 0 inside, "
           "1 before_start, 2 past_end\n"
        << "# clock: 0 roll/local, 1 playlist, 2 daw cursor, 3 roll marker, 4 other | hr: 2147483647 = not issued | "
           "stat NaN = unsupported\n"
        << "# ev_*: cumulative GStreamer playback event counts (16-bit, wraps); overlapping seeks cannot be matched "
           "to one request\n"
        << syncTraceColumns << "\n";

    for (const auto& record : recordsToWrite)
        syncTraceAppendRecord (out, record);

    return out.toUTF8();
}

bool SyncTrace::writeCsv (const std::vector<SyncTraceRecord>& recordsToWrite, const juce::StringArray& headerLines,
                          const juce::File& file)
{
    return replaceFileWithTextSafely (file, formatCsv (recordsToWrite, headerLines));
}

juce::String SyncTrace::writeCsvAsync (const juce::StringArray& headerLines)
{
    const auto folder = getAppDataFolder();
    (void) folder.createDirectory();

    const auto stamp = juce::Time::getCurrentTime().formatted ("%Y%m%d_%H%M%S");
    const auto file = folder.getNonexistentChildFile ("video_sync_trace_" + stamp, ".csv", false);

    // The name is taken at once: the writer runs later, and a second export within the same second must not
    // pick the same name and overwrite this one.
    (void) file.create();

    auto copies = copyOldestFirst();
    // Counted before the launch, because the thread may reach endVideoJob() before launch() has
    // returned.
    pendingVideoJobs.fetch_add (1);

    const auto launched = juce::Thread::launch (
        [copies = std::move (copies), headerLines, file]
        {
            auto written = false;

            // An exception leaving the thread function would skip the cleanup and endVideoJob()
            // below.
            try
            {
                written = writeCsv (copies, headerLines, file);
            }
            catch (...)
            {
                written = false;
            }

            if (! written && file.getSize() == 0)
                (void) file.deleteFile(); // only the empty name reservation made above

            endVideoJob();
        });

    // The lambda never ran, so its cleanup and its endVideoJob() call are done here.
    if (! launched)
    {
        if (file.getSize() == 0)
            (void) file.deleteFile();

        endVideoJob();
    }

    // The path is returned even if the launch failed, and the text may not be in the file yet.
    return file.getFullPathName();
}

} // namespace velmora::engine
