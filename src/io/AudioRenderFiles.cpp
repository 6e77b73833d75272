/*
 * Writes files in a way that notices failure. A copy goes to a temporary neighbour first and
 * replaces the destination only when its length matches the source. The stream records failed
 * opens, writes, seeks and flushes in a FileWriteCheck that the caller supplies and that must
 * outlive it. That result is complete only after the stream is destroyed, because the destructor
 * does the last flush and the size check.
 */
#include "io/AudioRenderFiles.h"

// The random part keeps two writers of the same target from sharing a temporary file.
juce::File makeTemporarySibling (const juce::File& target)
{
    return target.getSiblingFile (target.getFileName() + ".tmp-" + juce::Uuid().toString());
}

bool copyFileSafely (const juce::File& source, const juce::File& destination)
{
    const auto folder = destination.getParentDirectory();

    if (folder.exists() && ! folder.isDirectory())
        return false;

    if (! folder.exists() && (folder.createDirectory().failed() || ! folder.isDirectory()))
        return false;

    const auto temporary = makeTemporarySibling (destination);
    temporary.deleteFile();

    // The copy must be whole: a short copy under a full disk or a size limit is caught by the length.
    if (source.existsAsFile() && source.copyFileTo (temporary) && temporary.getSize() == source.getSize()
        && temporary.replaceFileIn (destination))
        return true;

    temporary.deleteFile();
    return false;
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
    inner->flush();

    if (inner->getStatus().failed())
        check.failed = true;

    // Closes the file before its size is read below.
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

    // The furthest position counts, not the last: after 1000 bytes, going back to rewrite a header
    // at 0 must still leave 1000 bytes on disk.
    check.furthest = std::max (check.furthest, (std::int64_t) inner->getPosition());
    return ok;
}
