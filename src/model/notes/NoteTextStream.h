#pragma once

#include "model/notes/SharedNoteList.h"

#include <condition_variable>
#include <exception>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace notesxml
{
/** The texts of a list's notes on one line (as appendNoteText with a negative indent writes them), handed out one
    at a time in the notes' order. For a long list, worker threads format runs of notes ahead of the reader into a
    few buffers that are used again and again, so that a save neither keeps every note's text nor formats them
    all on one thread.

    Read it from one thread, with the notes unchanged while it lives (under the store's lock, as the list).
*/
class NoteTextStream
{
public:
    explicit NoteTextStream (notestore::NoteListView notes);
    ~NoteTextStream();

    NoteTextStream (const NoteTextStream&) = delete;
    NoteTextStream& operator= (const NoteTextStream&) = delete;

    /** The next note's text, valid until the next call; call it once for each note of the list. A failure of a
        worker (memory running out) is thrown here, on the reader's thread.
    */
    std::string_view next();

private:
    struct Run
    {
        std::string text; // the run's notes, one after another
        std::vector<size_t> ends; // where each note's text ends in text
        size_t number = 0; // the run it holds once ready
        bool ready = false;
        std::exception_ptr failure;
    };

    void work();
    void formatRun (Run& run, size_t number) const;

    const notestore::NoteListView notes;
    const size_t runCount;
    std::vector<Run> runs; // run n goes into runs[n % runs.size()]
    std::vector<std::thread> workers;

    std::mutex lock;
    std::condition_variable readyChanged, roomChanged;
    size_t nextToFormat = 0; // the next run a worker takes
    size_t reading = 0; // the run the reader is in; runs from reading + runs.size() on wait for room
    bool stopping = false;

    size_t noteInRun = 0; // of the reader
    bool runHeld = false;
    std::string scratch; // the note's text when there are no workers
    size_t nextNote = 0;
};
} // namespace notesxml

} // namespace velmora::model
