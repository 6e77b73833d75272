/*
 * Gives a render a temporary file name and a stream that copies each failure of the inner file
 * stream into a FileWriteCheck, which the caller reads after the audio writer has destroyed the
 * stream.
 */
#include "engine/io/AudioRenderFiles.h"

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

// Staying in the target's folder normally keeps the final move on one volume.
juce::File makeTemporarySibling (const juce::File& target)
{
    return target.getSiblingFile (target.getFileName() + ".tmp-" + juce::Uuid().toString());
}

//==============================================================================
CheckedFileOutputStream::CheckedFileOutputStream (const juce::File& target, FileWriteCheck& writeCheck,
                                                  size_t bufferSize)
    : file (target)
    , check (writeCheck)
    , inner (std::make_unique<juce::FileOutputStream> (target, bufferSize))
{
    if (! inner->openedOk())
        check.failed = true;
}

CheckedFileOutputStream::~CheckedFileOutputStream()
{
    // The inner stream buffers, so a full disk may show only in this flush; its status must be
    // read before the stream goes.
    inner->flush();

    if (inner->getStatus().failed())
        check.failed = true;

    // Closed first, so that the size below is the file's final one.
    inner.reset();

    if (file.getSize() < check.furthest)
        check.failed = true;
}

void CheckedFileOutputStream::flush()
{
    inner->flush();

    if (inner->getStatus().failed())
        check.failed = true;
}

juce::int64 CheckedFileOutputStream::getPosition() { return inner->getPosition(); }

bool CheckedFileOutputStream::setPosition (juce::int64 position)
{
    const auto ok = inner->setPosition (position);

    if (! ok)
        check.failed = true;

    return ok;
}

bool CheckedFileOutputStream::write (const void* data, size_t numBytes)
{
    const auto ok = inner->write (data, numBytes);

    if (! ok)
        check.failed = true;

    // A maximum, because a writer may seek back to complete its header: after writing up to 1000
    // and then 44 bytes at 0, furthest stays 1000.
    check.furthest = std::max (check.furthest, (std::int64_t) inner->getPosition());
    return ok;
}

} // namespace velmora::engine
