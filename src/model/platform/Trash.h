#pragma once

#include <juce_core/juce_core.h>

#include <functional>

#include "model/ModelNamespace.h"

namespace velmora::model
{

/** Moving the user's files to the desktop's trash, from where they can be restored. */
namespace trash
{
/** What became of a file handed to removeFile. */
enum class Outcome
{
    trashed, ///< moved to the trash
    deleted, ///< the trash refused it, the user agreed, and it was deleted for good
    kept, ///< the trash refused it and the user chose to keep it (or nobody could be asked)
    failed ///< neither worked, or there was no such file
};

/** Moves the file or folder to the trash of the desktop (the freedesktop.org trash, with its restore
    information), through GIO. True when it was moved.
*/
bool moveToTrash (const juce::File& file);

/** Asked before a permanent delete: true deletes the file for good. */
using AskPermanentDelete = std::function<bool (const juce::File&)>;

/** Moves the file to the trash; only when the trash refuses it, asks, and deletes it for good on a yes.
    Without someone to ask, nothing is deleted for good.
*/
Outcome removeFile (const juce::File& file, const AskPermanentDelete& askPermanentDelete);
} // namespace trash

} // namespace velmora::model
