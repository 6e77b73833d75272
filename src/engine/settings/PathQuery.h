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
    empty when there is nothing there.
*/
using Query = juce::String (*) (const juce::String& path, Kind kind);

/** Asks the file system (or the query a test put in its place, or the table of a ReplayScope). */
juce::String ask (const juce::String& path, Kind kind);

/** The file system's own answer, whatever stands in for it: what a test's stand-in hands on once it answers. */
juce::String askFileSystem (const juce::String& path, Kind kind);

inline bool exists (const juce::File& file) { return ask (file.getFullPathName(), Kind::exists).isNotEmpty(); }
inline bool isFile (const juce::File& file) { return ask (file.getFullPathName(), Kind::isFile).isNotEmpty(); }

/** realpath(3) of an absolute path; File() when it does not exist. */
juce::File realFileOf (const juce::String& absolutePath);

/** Tests: replaces the file system's answers; nullptr puts them back. */
void replaceForTests (Query query) noexcept;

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
