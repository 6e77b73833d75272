/*
 * Hands a file to the desktop's trash through GIO and turns to a permanent delete only after the
 * trash has refused and the caller's callback has agreed.
 */
#include "model/platform/Trash.h"

#include <gio/gio.h>

#include "model/ModelNamespace.h"

namespace velmora::model
{

namespace trash
{
bool moveToTrash (const juce::File& file)
{
    if (! file.exists())
        return false;

    GFile* handle = g_file_new_for_path (file.getFullPathName().toRawUTF8());
    GError* error = nullptr;
    const bool moved = g_file_trash (handle, nullptr, &error) != FALSE;

    // GIO allocates the error only on failure and leaves it to the caller to free; callers here
    // learn only true or false.
    if (error != nullptr)
        g_error_free (error);

    g_object_unref (handle);
    return moved;
}

Outcome removeFile (const juce::File& file, const AskPermanentDelete& askPermanentDelete)
{
    if (! file.exists())
        return Outcome::failed;

    if (moveToTrash (file))
        return Outcome::trashed;

    if (! askPermanentDelete || ! askPermanentDelete (file))
        return Outcome::kept;

    const bool gone = file.isDirectory() ? file.deleteRecursively() : file.deleteFile();
    return gone ? Outcome::deleted : Outcome::failed;
}
} // namespace trash

} // namespace velmora::model
