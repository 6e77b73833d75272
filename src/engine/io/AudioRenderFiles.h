#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>
#include <memory>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** A fresh temporary sibling of target: in target's folder, named target's name + ".tmp-" + 32 hex digits. */
juce::File makeTemporarySibling (const juce::File& target);

/** What a CheckedFileOutputStream saw; it outlives the stream, which an audio writer owns and deletes. */
struct FileWriteCheck
{
    bool failed = false;
    std::int64_t furthest = 0; ///< the largest end position any write reached
};

/** A file stream that records every failed write, seek or flush, including the last buffered write when it
    closes (which the framework's own stream drops), and a file left shorter than what was written (a short write
    under a file size limit is no error to the stream).
*/
class CheckedFileOutputStream final : public juce::OutputStream
{
public:
    CheckedFileOutputStream (const juce::File& file, FileWriteCheck& check, size_t bufferSize = 32768);
    ~CheckedFileOutputStream() override;

    bool openedOk() const noexcept { return inner != nullptr && inner->openedOk(); }

    void flush() override;
    juce::int64 getPosition() override;
    bool setPosition (juce::int64 position) override;
    bool write (const void* data, size_t numBytes) override;

private:
    juce::File file;
    FileWriteCheck& check;
    std::unique_ptr<juce::FileOutputStream> inner;

    JUCE_DECLARE_NON_COPYABLE (CheckedFileOutputStream)
};

} // namespace velmora::engine
