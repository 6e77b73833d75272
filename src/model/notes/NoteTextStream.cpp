/*
 * Formats a list's notes as single-line texts and hands them to one reader in order. A short list
 * is formatted inside next(); a long one is cut into runs that workers write into a ring of reused
 * buffers. A buffer belongs to a worker from the moment it takes the run's number until it sets
 * ready, then to the reader until reading moves on. Those hand-overs happen under lock; the
 * formatting itself does not.
 */
#include "model/notes/NoteTextStream.h"

#include "model/notes/NotesXmlText.h"

#include <algorithm>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace notesxml
{
namespace
{
/** From this many notes on, workers format them. */
constexpr size_t sharedFormattingNotes = 512;
constexpr size_t maxWorkers = 4;
constexpr size_t notesPerRun = 64; // about 100 KB of text for notes with a curve
constexpr size_t runsPerWorker = 2; // what a worker may format ahead of the reader
} // namespace

NoteTextStream::NoteTextStream (notestore::NoteListView notesToFormat)
    : notes (notesToFormat)
    , runCount ((notesToFormat.size() + notesPerRun - 1) / notesPerRun)
{
    if (notes.size() < sharedFormattingNotes)
        return;

    // hardware_concurrency() may return 0 when the count is unknown; the clamp turns that into one
    // worker. Eight cores give 4 workers and 8 buffers.
    const auto workerCount = std::clamp ((size_t) std::thread::hardware_concurrency(), (size_t) 1, maxWorkers);
    runs.resize (workerCount * runsPerWorker);

    try
    {
        for (size_t i = 0; i < workerCount; ++i)
            workers.emplace_back ([this] { work(); });
    }
    catch (...)
    {
        // fewer workers, or none: the reader formats the notes itself then
    }

    // Empty runs tell next() to format by itself; with buffers but no worker it would wait
    // forever.
    if (workers.empty())
        runs.clear();
}

NoteTextStream::~NoteTextStream()
{
    {
        const std::lock_guard<std::mutex> l (lock);
        // Set under the lock, so a worker between testing its condition and falling asleep cannot
        // miss the wake-up.
        stopping = true;
    }

    roomChanged.notify_all();

    for (auto& worker : workers)
        worker.join();
}

void NoteTextStream::formatRun (Run& run, size_t number) const
{
    run.text.clear();
    run.ends.clear();
    // The last run may be short: of 600 notes, run 9 covers 576 to 599.
    const auto from = number * notesPerRun, to = std::min (notes.size(), from + notesPerRun);

    for (auto i = from; i < to; ++i)
    {
        appendNoteText (run.text, notes[i], -1);
        run.ends.push_back (run.text.size());
    }
}

void NoteTextStream::work()
{
    for (;;)
    {
        size_t number = 0;
        Run* run = nullptr;

        {
            std::unique_lock<std::mutex> l (lock);
            // With 8 buffers and the reader in run 3, runs up to 10 may be taken; run 11 would
            // overwrite buffer 3.
            roomChanged.wait (l, [this]
                              { return stopping || nextToFormat >= runCount || nextToFormat < reading + runs.size(); });

            if (stopping || nextToFormat >= runCount)
                return;

            // the run that was in this buffer before has been read
            number = nextToFormat++;
            run = &runs[number % runs.size()];
        }

        std::exception_ptr failure;

        try
        {
            formatRun (*run, number);
        }
        catch (...)
        {
            // An exception leaving a thread's function would end the program, so it travels with
            // the run to next().
            failure = std::current_exception();
        }

        {
            const std::lock_guard<std::mutex> l (lock);
            run->number = number;
            run->failure = failure;
            run->ready = true;
        }

        readyChanged.notify_one();
    }
}

std::string_view NoteTextStream::next()
{
    jassert (nextNote < notes.size());
    const auto note = nextNote++;

    if (runs.empty())
    {
        scratch.clear();
        appendNoteText (scratch, notes[note], -1);
        return scratch;
    }

    // A finished run is given back only now, because the view returned by the previous call still
    // pointed into it.
    if (runHeld && noteInRun == runs[reading % runs.size()].ends.size())
    {
        {
            const std::lock_guard<std::mutex> l (lock);
            runs[reading % runs.size()].ready = false;
            ++reading;
        }

        roomChanged.notify_all();
        runHeld = false;
        noteInRun = 0;
    }

    auto& run = runs[reading % runs.size()];

    if (! runHeld)
    {
        std::unique_lock<std::mutex> l (lock);
        readyChanged.wait (l, [this, &run] { return run.ready && run.number == reading; });

        if (run.failure != nullptr)
            std::rethrow_exception (run.failure);

        runHeld = true;
    }

    // With ends { 90, 210 }, note 0 is bytes 0 to 90 and note 1 is bytes 90 to 210.
    const auto begin = noteInRun == 0 ? 0 : run.ends[noteInRun - 1], end = run.ends[noteInRun];
    ++noteInRun;
    return { run.text.data() + begin, end - begin };
}
} // namespace notesxml

} // namespace velmora::model
