/*
 * Writes files so that a short or failed write is noticed, and replaces existing ones through a
 * temporary sibling. The byte, text and copy functions all end in writeStreamChecked(), which
 * takes the actual writing as a callback and compares the final size on disk with the expected
 * one. The two replacing functions move the temporary file over the target only after that check
 * has passed.
 */
#include "model/platform/SafeFileCopy.h"

#include <functional>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace
{
bool writeStreamChecked (const juce::File& target, juce::int64 expectedSize,
                         const std::function<bool (juce::FileOutputStream&)>& write)
{
    bool ok = false;

    {
        // The inner block closes the stream before the size is read below.
        juce::FileOutputStream out (target);

        // JUCE opens an existing file positioned at its end, so without the rewind and the
        // truncation new bytes would follow the old ones.
        if (out.openedOk() && out.setPosition (0) && out.truncate().wasOk())
        {
            ok = write (out);
            out.flush();
            // The status is read after the flush, since an error in writing the buffered rest
            // shows only then.
            ok = ok && out.getStatus().wasOk();
        }
    }

    return ok && target.getSize() == expectedSize;
}
} // namespace

bool writeFileChecked (const juce::File& target, const void* data, size_t size)
{
    return writeStreamChecked (target, (juce::int64) size,
                               [&] (juce::FileOutputStream& out) { return out.write (data, size); });
}

bool copyFileSafely (const juce::File& source, const juce::File& destination)
{
    const auto folder = destination.getParentDirectory();

    if (folder.exists() ? ! folder.isDirectory() : (folder.createDirectory().failed() || ! folder.isDirectory()))
        return false;

    // The random part keeps two copies to one destination from sharing a temporary file.
    const auto temp = folder.getChildFile (destination.getFileName() + ".tmp-" + juce::Uuid().toString());
    temp.deleteFile();

    const auto size = source.getSize();
    // The size was taken once, before copying: a source that grows or shrinks meanwhile fails the
    // comparison, and && then skips the replacement.
    const bool ok = source.existsAsFile()
                    && writeStreamChecked (temp, size,
                                           [&] (juce::FileOutputStream& out)
                                           {
                                               juce::FileInputStream in (source);
                                               return in.openedOk() && out.writeFromInputStream (in, -1) == size;
                                           })
                    && temp.replaceFileIn (destination);

    if (! ok)
        temp.deleteFile();

    return ok;
}

bool replaceFileWithTextSafely (const juce::File& file, const juce::String& text, const char* lineEndings)
{
    if (file == juce::File() || file.isDirectory())
        return false;

    juce::TemporaryFile temp (file, juce::TemporaryFile::useHiddenFile);
    return writeTextChecked (temp.getFile(), text, lineEndings) && temp.overwriteTargetFileWithTemporary();
}

bool writeTextChecked (const juce::File& target, const juce::String& text, const char* lineEndings)
{
    if (lineEndings == nullptr)
        return writeFileChecked (target, text.toRawUTF8(), text.getNumBytesAsUTF8());

    juce::MemoryOutputStream utf8;
    // The two false arguments ask for UTF-8 rather than UTF-16, and for no byte-order mark.
    utf8.writeText (text, false, false, lineEndings);
    return writeFileChecked (target, utf8.getData(), utf8.getDataSize());
}

} // namespace velmora::model
