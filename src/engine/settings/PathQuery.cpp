#include "engine/settings/PathQuery.h"

#include "model/platform/RegularFile.h"

#include <sys/stat.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <condition_variable>
#include <cstdlib>
#include <thread>

#include "engine/EngineNamespace.h"

namespace velmora::engine::pathquery
{

namespace
{
std::atomic<Query> replacement { nullptr };
std::atomic<Stat> statReplacement { nullptr };
thread_local bool deferring = false;
thread_local bool probing = false;
thread_local Answers* recording = nullptr;
thread_local const Answers* replaying = nullptr;

int statOf (const char* path, bool& isFolder)
{
    if (const auto stand = statReplacement.load())
        return stand (path, isFolder);

    struct ::stat info;

    if (::stat (path, &info) != 0)
        return errno != 0 ? errno : EIO;

    isFolder = S_ISDIR (info.st_mode);
    return 0;
}

/** Errors that say the path is not there; any other says nothing of it. */
bool meansAbsent (int error) noexcept
{
    return error == ENOENT || error == ENOTDIR || error == ELOOP || error == ENAMETOOLONG;
}

juce::String answerOfError (int error) { return meansAbsent (error) ? juce::String() : unknownAnswer(); }

/** The stand-in's answer, or the file system's. */
juce::String askDirectly (const juce::String& path, Kind kind)
{
    const auto query = replacement.load();
    return query != nullptr ? query (path, kind) : askFileSystem (path, kind);
}

/** The open and recent questions of probe(), shared with the threads that ask them. Never destroyed: a thread that
    a mount holds may still answer into it while the process ends.
*/
struct Probes
{
    struct Entry
    {
        juce::String answer;
        juce::uint32 answeredMs = 0;
        bool open = false, answered = false;
    };

    std::mutex lock;
    std::condition_variable answeredSignal;
    std::map<std::pair<int, juce::String>, Entry> entries;

    static Probes& shared()
    {
        static auto* probes = new Probes();
        return *probes;
    }

    /** Forgets answers older than keptMs once there are many (lock held). */
    void prune (juce::uint32 now)
    {
        if (entries.size() < 256)
            return;

        for (auto it = entries.begin(); it != entries.end();)
            it = it->second.answered && now - it->second.answeredMs >= keptMs ? entries.erase (it) : std::next (it);
    }

    static constexpr juce::uint32 keptMs = 1000;
};
} // namespace

juce::String askFileSystem (const juce::String& path, Kind kind)
{
    switch (kind)
    {
        case Kind::exists:
        case Kind::isFile:
        {
            if (! juce::File::isAbsolutePath (path))
                return {};

            bool isFolder = false;

            if (const int error = statOf (path.toRawUTF8(), isFolder); error != 0)
                return answerOfError (error);

            return kind == Kind::isFile && isFolder ? juce::String() : path;
        }
        case Kind::realPath:
        {
            if (! path.startsWithChar ('/'))
                return {};

            bool isFolder = false;

            if (const int error = statOf (path.toRawUTF8(), isFolder); error != 0)
                return answerOfError (error);

            char resolved[PATH_MAX + 1] = {};

            if (::realpath (path.toRawUTF8(), resolved) == nullptr)
                return answerOfError (errno);

            return juce::String::fromUTF8 (resolved);
        }
    }

    return {};
}

juce::String ask (const juce::String& path, Kind kind)
{
    if (replaying != nullptr)
    {
        if (auto answer = replaying->find (path, kind))
        {
            if (recording != nullptr)
                recording->keep (path, kind, *answer);

            return *answer;
        }
    }

    auto answer = probing ? probe (path, kind) : askDirectly (path, kind);

    if (recording != nullptr)
        recording->keep (path, kind, answer);

    return answer;
}

juce::String probe (const juce::String& path, Kind kind, int deadlineMs)
{
    if (replaying != nullptr)
        if (auto answer = replaying->find (path, kind))
            return *answer;

    auto& probes = Probes::shared();
    const std::pair<int, juce::String> key { (int) kind, path };
    std::unique_lock<std::mutex> sl (probes.lock);
    const auto now = juce::Time::getMillisecondCounter();

    // A mount that holds one question about the path holds the next as well.
    for (const auto other : { Kind::exists, Kind::isFile, Kind::realPath })
        if (const auto found = probes.entries.find ({ (int) other, path });
            found != probes.entries.end() && found->second.open)
            return unknownAnswer();

    // An answer that came after its probe gave up is the next probe's, while it is recent, unless it says the path
    // is not there: a stored path is forgotten only on a fresh answer (the mount may have changed since, held again)
    if (const auto found = probes.entries.find (key); found != probes.entries.end())
    {
        const auto late = found->second;
        probes.entries.erase (found);

        if (now - late.answeredMs < Probes::keptMs && reachOf (late.answer) != Reach::absent)
            return late.answer;
    }

    probes.prune (now);
    auto& entry = probes.entries[key];
    entry.open = true;
    entry.answered = false;
    std::thread asker;

    try
    {
        asker = std::thread (
            [path, kind, &entry]
            {
                auto answer = askDirectly (path, kind);
                auto& shared = Probes::shared();
                {
                    const std::lock_guard<std::mutex> answered (shared.lock);
                    entry.answer = std::move (answer);
                    entry.answeredMs = juce::Time::getMillisecondCounter();
                    entry.open = false;
                    entry.answered = true;
                }
                shared.answeredSignal.notify_all();
            });
    }
    catch (...)
    {
        probes.entries.erase (key);
        return unknownAnswer();
    }

    const bool answered = probes.answeredSignal.wait_for (sl, std::chrono::milliseconds (juce::jmax (0, deadlineMs)),
                                                          [&entry] { return ! entry.open; });
    const auto answer = answered ? entry.answer : unknownAnswer();

    if (answered)
        probes.entries.erase (key); // its thread is done with it

    sl.unlock();

    if (answered)
    {
        asker.join();
    }
    else
    {
        // The thread may be held in the system for good: it owns what it touches, and the code it returns into
        // stays loaded.
        model::platform::keepThisBinaryLoaded();
        asker.detach();
    }

    return answer;
}

juce::File realFileOf (const juce::String& absolutePath)
{
    const auto real = ask (absolutePath, Kind::realPath);
    return reachOf (real) == Reach::there ? juce::File (real) : juce::File();
}

void replaceForTests (Query query) noexcept { replacement.store (query); }

bool deferred() noexcept { return deferring; }

void replaceStatForTests (Stat stat) noexcept { statReplacement.store (stat); }

ProbeScope::ProbeScope() noexcept
    : previous (probing)
{
    probing = true;
}

ProbeScope::~ProbeScope() { probing = previous; }

DeferScope::DeferScope() noexcept
    : previous (deferring)
{
    deferring = true;
}

DeferScope::~DeferScope() { deferring = previous; }

//==============================================================================
void Answers::keep (const juce::String& path, Kind kind, const juce::String& answer)
{
    const std::lock_guard<std::mutex> sl (lock);
    kept[{ (int) kind, path }] = answer;
}

std::optional<juce::String> Answers::find (const juce::String& path, Kind kind) const
{
    const std::lock_guard<std::mutex> sl (lock);
    const auto found = kept.find ({ (int) kind, path });
    return found != kept.end() ? std::optional<juce::String> (found->second) : std::nullopt;
}

RecordScope::RecordScope (Answers& answers) noexcept
    : previous (recording)
{
    recording = &answers;
}

RecordScope::~RecordScope() { recording = previous; }

ReplayScope::ReplayScope (const Answers& answers) noexcept
    : previous (replaying)
{
    replaying = &answers;
}

ReplayScope::~ReplayScope() { replaying = previous; }

} // namespace velmora::engine::pathquery
