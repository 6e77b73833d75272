#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <mutex>
#include <optional>
#include <utility>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** The one way a state's stored paths reach the file system. A path on a mount that does not answer can hold a
    query for as long as the mount likes, so a host's thread never asks:

    - while a DeferScope is alive on a thread, the state code on it keeps the stored text and leaves the queries
      to a loader thread;
    - a loader thread inside a RecordScope keeps every answer it gets in an Answers table, and the message thread,
      inside a ReplayScope over that table, is answered from it without asking the file system again (a query the
      table does not hold, such as one the LV2 world asks on the message thread, goes to the file system).
*/
namespace pathquery
{
enum class Kind
{
    exists,
    isFile,
    realPath ///< the path with every symbolic link, "." and ".." resolved (realpath(3))
};

/** The answer to one query: for exists and isFile the path itself when it holds, for realPath the resolved path;
    empty when there is nothing there; unknownAnswer() when the file system could not tell.
*/
using Query = juce::String (*) (const juce::String& path, Kind kind);

/** The answer when the file system could not tell: it failed with an error that says nothing of the path (EIO,
    ESTALE, EACCES and the like, unlike ENOENT), or a probe's deadline passed first. Never a path's text (the
    queries are about absolute paths).
*/
inline juce::String unknownAnswer() { return "?"; }

/** What an answer says of the path. Code that moves, relocates or forgets a stored path does so only on absent:
    an unknown path is kept as it was stored.
*/
enum class Reach
{
    there,
    absent,
    unknown
};

inline Reach reachOf (const juce::String& answer)
{
    return answer.isEmpty() ? Reach::absent : (answer == unknownAnswer() ? Reach::unknown : Reach::there);
}

/** Asks the file system (or the query a test put in its place, or the table of a ReplayScope). Inside a
    ProbeScope the file system is asked through probe().
*/
juce::String ask (const juce::String& path, Kind kind);

/** The file system's own answer, whatever stands in for it: what a test's stand-in hands on once it answers. */
juce::String askFileSystem (const juce::String& path, Kind kind);

inline Reach reach (const juce::File& file, Kind kind = Kind::exists)
{
    return reachOf (ask (file.getFullPathName(), kind));
}
inline bool exists (const juce::File& file) { return reach (file, Kind::exists) == Reach::there; }
inline bool isFile (const juce::File& file) { return reach (file, Kind::isFile) == Reach::there; }

/** realpath(3) of an absolute path; File() when it does not exist or the file system could not tell. */
juce::File realFileOf (const juce::String& absolutePath);

/** Tests: replaces the file system's answers; nullptr puts them back. */
void replaceForTests (Query query) noexcept;

/** What askFileSystem() asks of a path: stat(2)'s 0, with whether the path is a folder, or the errno it failed
    with.
*/
using Stat = int (*) (const char* path, bool& isFolder);

/** Tests: replaces stat(2) under askFileSystem() (a mount that fails with an error); nullptr puts it back. */
void replaceStatForTests (Stat stat) noexcept;

//==============================================================================
/** How long probe() waits for an answer by default: a message thread's look-up waits no longer. */
constexpr int probeDeadlineMs = 25;

/** Asks on a thread of its own and waits for the answer at most deadlineMs, for a thread that must not wait on a
    mount (the message thread). A question that the deadline leaves open is answered unknownAnswer() and goes on by
    itself: until it ends, every probe about the same path is answered unknownAnswer() at once, and its answer,
    once it comes, is the next probe's (within a second; later the question is asked again). Any thread; a
    ReplayScope's table answers first, as for ask().
*/
juce::String probe (const juce::String& path, Kind kind, int deadlineMs = probeDeadlineMs);

/** What probe() says of the path of a file. */
inline Reach probeReach (const juce::File& file, Kind kind) { return reachOf (probe (file.getFullPathName(), kind)); }

/** What probe() says of whether a path is a folder: there for a folder, absent for nothing or a file. */
inline Reach probeFolder (const juce::File& folder)
{
    if (const auto reach = probeReach (folder, Kind::exists); reach != Reach::there)
        return reach;

    switch (probeReach (folder, Kind::isFile))
    {
        case Reach::there:
            return Reach::absent;
        case Reach::absent:
            return Reach::there;
        case Reach::unknown:
            break;
    }

    return Reach::unknown;
}

/** What a message says of a path whose answer is unknown, in the words every refusal uses. */
inline juce::String notAnsweringText() { return "its drive or network folder does not answer"; }

/** While alive, every query on this thread goes to the file system through probe(). */
class ProbeScope
{
public:
    ProbeScope() noexcept;
    ~ProbeScope();

    ProbeScope (const ProbeScope&) = delete;
    ProbeScope& operator= (const ProbeScope&) = delete;

private:
    bool previous;
};

/** Whether this thread is inside a DeferScope. */
bool deferred() noexcept;

/** While alive, the state code on this thread keeps stored paths as text and asks nothing. */
class DeferScope
{
public:
    DeferScope() noexcept;
    ~DeferScope();

    DeferScope (const DeferScope&) = delete;
    DeferScope& operator= (const DeferScope&) = delete;

private:
    bool previous;
};

/** The answers a loader thread got, for the message thread to read. Any thread. */
class Answers
{
public:
    void keep (const juce::String& path, Kind kind, const juce::String& answer);

    /** The kept answer (empty: nothing there); nothing for a query that was never asked. */
    std::optional<juce::String> find (const juce::String& path, Kind kind) const;

private:
    mutable std::mutex lock;
    std::map<std::pair<int, juce::String>, juce::String> kept;
};

/** While alive, every answer this thread gets is also kept in answers (a replayed one too). */
class RecordScope
{
public:
    explicit RecordScope (Answers& answers) noexcept;
    ~RecordScope();

    RecordScope (const RecordScope&) = delete;
    RecordScope& operator= (const RecordScope&) = delete;

private:
    Answers* previous;
};

/** While alive, every query on this thread is answered from answers, without the file system. */
class ReplayScope
{
public:
    explicit ReplayScope (const Answers& answers) noexcept;
    ~ReplayScope();

    ReplayScope (const ReplayScope&) = delete;
    ReplayScope& operator= (const ReplayScope&) = delete;

private:
    const Answers* previous;
};
} // namespace pathquery

} // namespace velmora::engine
