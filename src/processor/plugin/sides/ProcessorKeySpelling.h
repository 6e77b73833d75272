#pragma once

#include "model/tuning/KeySpelling.h"

#include <atomic>
#include <memory>
#include <vector>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

/**
    The processor's copy of the roll's key spelling, handed over as an immutable published record.

    The message thread (the one writer) publishes a new record and swaps its address in; the record it replaces is
    retired and freed on the message thread once no reader marks it as in use. A reader on another thread (one at a
    time, such as the audio thread) marks the published record, checks that the address held still and copies it,
    so it never sees a record half-written. Before the first publish the spelling is the reset one (nothing spelled,
    sharps).
*/
class ProcessorKeySpelling
{
public:
    ProcessorKeySpelling();
    ~ProcessorKeySpelling();

    /** Message thread: publishes a copy of the spelling and frees the retired records no reader holds. */
    void publish (const KeySpelling& spelling);

    /** Message thread: the spelling last published. */
    const KeySpelling& get() const noexcept { return *current; }

    /** Any one reader thread: a copy of the published spelling, whole. Never locks or allocates. */
    KeySpelling read() const noexcept;

    /** Message thread: frees the retired records no reader marks; the number still kept. */
    int collectRetired();

private:
    std::shared_ptr<const KeySpelling> current;
    std::vector<std::shared_ptr<const KeySpelling>> retired;
    std::atomic<const KeySpelling*> published { nullptr };
    mutable std::atomic<const KeySpelling*> inUse { nullptr };

    ProcessorKeySpelling (const ProcessorKeySpelling&) = delete;
    ProcessorKeySpelling& operator= (const ProcessorKeySpelling&) = delete;
};

} // namespace velmora::processor
