#include "engine/settings/PathQuery.h"

#include <atomic>

#include "engine/EngineNamespace.h"

namespace velmora::engine::pathquery
{

namespace
{
std::atomic<Query> replacement { nullptr };
thread_local bool deferring = false;
} // namespace

bool ask (const juce::File& file, Kind kind)
{
    if (auto* query = replacement.load())
        return query (file, kind);

    return kind == Kind::isFile ? file.existsAsFile() : file.exists();
}

void replaceForTests (Query query) noexcept { replacement.store (query); }

bool deferred() noexcept { return deferring; }

DeferScope::DeferScope() noexcept
    : previous (deferring)
{
    deferring = true;
}

DeferScope::~DeferScope() { deferring = previous; }

} // namespace velmora::engine::pathquery
