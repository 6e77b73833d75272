/*
 * Cuts a note list into runs of 128 and formats them into a small ring of reused buffers. Workers
 * take run numbers in order under the lock, format outside it and mark the buffer ready; next
 * waits for the run it needs, lends views into the buffer and gives it back on the following call.
 * When there are no workers, next formats each run itself in a single buffer.
 */
#include "model/notes/text/NoteTextStream.h"

#include "model/notes/text/NotesXmlText.h"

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
constexpr size_t notesPerRun = 128; // about 200 KB of text for notes with a curve
constexpr size_t runsPerWorker = 2; // what a worker may format ahead of the reader
} // namespace

// runCount rounds up: 300 notes give (300 + 127) / 128 = 3 runs, the last with 44 notes. An empty
// list gives 0, so next returns false at once.
NoteTextStream::NoteTextStream (notestore::NoteListView notesToFormat, bool documentLines)
    : notes (notesToFormat)
    , withDocumentLines (documentLines)
    , runCount ((notesToFormat.size() + notesPerRun - 1) / notesPerRun)
{
    if (notes.size() >= sharedFormattingNotes)
    {
        const auto workerCount = std::clamp ((size_t) std::thread::hardware_concurrency(), (size_t) 1, maxWorkers);
        // Sized before the first thread starts, because workers index runs and must never see it
        // reallocate.
        runs.resize (workerCount * runsPerWorker);

        try
        {
            for (size_t i = 0; i < workerCount; ++i)
                workers.emplace_back ([this] { work(); });
        }
        catch (...)
        {
            // fewer workers, or none: the reader formats the runs itself then
        }
    }

    if (workers.empty())
        runs.resize (1);
}

NoteTextStream::~NoteTextStream()
{
    {
        // Set under the lock so that a worker about to wait cannot miss it. A worker in the middle
        // of a run finishes that run before it can be joined.
        const std::lock_guard<std::mutex> l (lock);
        stopping = true;
    }

    roomChanged.notify_all();

    for (auto& worker : workers)
        worker.join();
}

void NoteTextStream::formatRun (Run& run, size_t number) const
{
    run.oneLine.clear();
    run.documentLines.clear();
    const auto from = number * notesPerRun, to = std::min (notes.size(), from + notesPerRun);

    for (auto i = from; i < to; ++i)
    {
        // An offset, not a pointer, since appending may move the string's storage.
        const auto start = run.oneLine.size();
        appendNoteText (run.oneLine, notes[i], -1);

        if (withDocumentLines)
        {
            run.documentLines.push_back ('\n');
            appendIndented (run.documentLines, run.oneLine.data() + start, run.oneLine.size() - start, 4);
        }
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
            // overwrite the buffer of run 3.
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
            failure = std::current_exception();
        }

        {
            // Taking the lock here also makes the text written outside it visible to the reader.
            // ready is set after a failure too, or the reader would wait forever.
            const std::lock_guard<std::mutex> l (lock);
            run->number = number;
            run->failure = failure;
            run->ready = true;
        }

        readyChanged.notify_one();
    }
}

bool NoteTextStream::next (RunText& text)
{
    if (runHeld)
    {
        {
            const std::lock_guard<std::mutex> l (lock);
            runs[reading % runs.size()].ready = false;
            ++reading;
        }

        if (! workers.empty())
            roomChanged.notify_all();

        runHeld = false;
    }

    // Needs no lock, as only the reader's thread changes reading.
    if (reading >= runCount)
        return false;

    auto& run = runs[reading % runs.size()];

    if (workers.empty())
    {
        formatRun (run, reading);
    }
    else
    {
        std::unique_lock<std::mutex> l (lock);
        readyChanged.wait (l, [this, &run] { return run.ready && run.number == reading; });

        // runHeld is still false here, so calling next again throws the same failure.
        if (run.failure != nullptr)
            std::rethrow_exception (run.failure);
    }

    runHeld = true;
    text.oneLine = run.oneLine;
    text.documentLines = run.documentLines;
    return true;
}
} // namespace notesxml

} // namespace velmora::model
