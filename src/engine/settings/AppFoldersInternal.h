#pragma once

#include <juce_core/juce_core.h>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** Pieces shared by the folder files; not for use outside them. */
namespace appfolders
{
/** An old-layout folder and the new folder its contents move to. */
struct FolderPair
{
    juce::File from;
    juce::File to;
};

/** The user's Documents folder ("Documents" under the override root when one is set). */
juce::File getDocumentsRoot();

/** The old Documents folders with their new places: "Velmora", "Velmora Templates", "Velmora Recordings". */
juce::Array<FolderPair> getMovedFolders();

/** What a move that must not replace anything did. */
enum class MoveOutcome
{
    moved,
    nameTaken,
    failed
};

/** Moves a file or folder to a name that must be free. Never replaces what is at the target, and moves a
    symbolic link itself rather than what it points to. A regular file moves to another file system by a
    copy, and its source is removed only once the whole copy is written.
*/
MoveOutcome moveWithoutReplacing (const juce::File& from, const juce::File& to);

/** Records the migration's layout decision for the current app-data root. */
void setLayoutDecision (bool maker);
} // namespace appfolders

} // namespace velmora::engine
