#pragma once

#include "model/notes/types/SharedNoteList.h"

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
/** The texts of a list's notes on one line (as appendNoteText with a negative indent writes them), handed out
    a run of notes at a time in the notes' order, each run with the same notes as the notes document lays them
    out when asked for (each note on a line of its own, indented by 4: "\n" and appendNoteText with an indent of
    4, for every note). For a long list, worker threads format runs ahead of the reader into a few buffers that
    are used again and again, so that a save neither keeps every note's text nor formats them all on one thread.

    Read it from one thread, with the notes unchanged while it lives (under the store's lock, as the list).
*/
class NoteTextStream
{
public:
    NoteTextStream (notestore::NoteListView notes, bool withDocumentLines);
    ~NoteTextStream();

    NoteTextStream (const NoteTextStream&) = delete;
    NoteTextStream& operator= (const NoteTextStream&) = delete;

    struct RunText
    {
        std::string_view oneLine; // the run's notes on one line, one after another
        std::string_view documentLines; // the same notes as the document's lines (when asked for)
    };

    /** The next run's texts, valid until the next call; false after the last run. A failure of a worker (memory
        running out) is thrown here, on the reader's thread.
    */
    bool next (RunText& text);

private:
    struct Run
    {
        std::string oneLine, documentLines;
        size_t number = 0; // the run it holds once ready
        bool ready = false;
        std::exception_ptr failure;
    };

    void work();
    void formatRun (Run& run, size_t number) const;

    const notestore::NoteListView notes;
    const bool withDocumentLines;
    const size_t runCount;
    std::vector<Run> runs; // run n goes into runs[n % runs.size()]
    std::vector<std::thread> workers;

    std::mutex lock;
    std::condition_variable readyChanged, roomChanged;
    size_t nextToFormat = 0; // the next run a worker takes
    size_t reading = 0; // the run the reader is in; runs from reading + runs.size() on wait for room
    bool stopping = false;
    bool runHeld = false; // the reader holds the run at reading
};
} // namespace notesxml

} // namespace velmora::model
