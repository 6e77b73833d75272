#include "processor/plugin/sides/ProcessorKeySpelling.h"

#include <algorithm>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

ProcessorKeySpelling::ProcessorKeySpelling()
    : current (std::make_shared<const KeySpelling>())
{
    published.store (current.get());
}

ProcessorKeySpelling::~ProcessorKeySpelling() = default;

void ProcessorKeySpelling::publish (const KeySpelling& spelling)
{
    auto next = std::make_shared<const KeySpelling> (spelling);
    published.store (next.get());
    retired.push_back (std::move (current));
    current = std::move (next);
    collectRetired();
}

KeySpelling ProcessorKeySpelling::read() const noexcept
{
    // Mark what is published, then check that it is still what is published: a record the writer retired after
    // the mark was set stays kept until the mark is cleared
    const KeySpelling* record = published.load();

    for (;;)
    {
        inUse.store (record);
        const KeySpelling* again = published.load();

        if (again == record)
            break;

        record = again;
    }

    KeySpelling copy = *record;
    inUse.store (nullptr);
    return copy;
}

int ProcessorKeySpelling::collectRetired()
{
    const auto* marked = inUse.load();
    retired.erase (std::remove_if (retired.begin(), retired.end(),
                                   [marked] (const auto& record) { return record.get() != marked; }),
                   retired.end());
    return (int) retired.size();
}

} // namespace velmora::processor
