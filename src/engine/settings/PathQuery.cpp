#include "engine/settings/PathQuery.h"

#include <atomic>
#include <climits>
#include <cstdlib>

#include "engine/EngineNamespace.h"

namespace velmora::engine::pathquery
{

namespace
{
std::atomic<Query> replacement { nullptr };
thread_local bool deferring = false;
thread_local Answers* recording = nullptr;
thread_local const Answers* replaying = nullptr;
} // namespace

juce::String askFileSystem (const juce::String& path, Kind kind)
{
    switch (kind)
    {
        case Kind::exists:
            return juce::File::isAbsolutePath (path) && juce::File (path).exists() ? path : juce::String();
        case Kind::isFile:
            return juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile() ? path : juce::String();
        case Kind::realPath:
        {
            if (! path.startsWithChar ('/'))
                return {};

            char resolved[PATH_MAX + 1] = {};
            return ::realpath (path.toRawUTF8(), resolved) != nullptr ? juce::String::fromUTF8 (resolved)
                                                                      : juce::String();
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

    const auto query = replacement.load();
    auto answer = query != nullptr ? query (path, kind) : askFileSystem (path, kind);

    if (recording != nullptr)
        recording->keep (path, kind, answer);

    return answer;
}

juce::File realFileOf (const juce::String& absolutePath)
{
    const auto real = ask (absolutePath, Kind::realPath);
    return real.isNotEmpty() ? juce::File (real) : juce::File();
}

void replaceForTests (Query query) noexcept { replacement.store (query); }

bool deferred() noexcept { return deferring; }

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
