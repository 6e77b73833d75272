#pragma once

#include "model/platform/Trash.h"
#include "ui/tools/stamps/SavedStamp.h"

#include <juce_core/juce_core.h>

#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/** The Stamps folder: "Stamps" inside the app-data folder in use. Not created here. */
juce::File getStampsFolder();

/** The longest base of a stamp's file name (before the "_2", "_3" ... suffix and the extension). */
constexpr int maxStampFileBaseLength = 60;

/** What became of a stamp handed to StampLibrary::deleteStamp. */
enum class StampRemoval
{
    trashed, ///< its file went to the desktop's trash and it left the list
    deletedForGood, ///< the trash refused the file, the user agreed, and it was deleted; it left the list
    fileWasGone, ///< its file was no longer there; it left the list
    kept, ///< the trash refused the file and nobody agreed to delete it: file and stamp stay
    failed, ///< the file could be neither trashed nor deleted: file and stamp stay
    readOnly, ///< a factory stamp: never deleted
    notListed ///< no stamp of that file is listed (another window removed it, or a reload dropped it): nothing changed
};

//==============================================================================
/**
    Every saved stamp of the user in memory: the user's stamps from the Stamps folder, then the read-only stamps
    of its "Factory" sub-folder, then those added since the last reload. Gives each new stamp a unique file,
    re-reads the folders on request, keeps the lower-cased tag list for the browser's tag filter and answers
    searches by name and tag.

    One library serves the whole process, shared by every editor window of every plug-in instance: any of them
    may reload it between two calls of another, so list indices are good only until the next call. Stamps are
    addressed by their file: every edit finds its stamp again by file and does nothing when it is gone.

    Message thread only; no lock.
*/
class StampLibrary
{
public:
    StampLibrary() = default;

    /** The process-wide library, created empty on first use; empty until the first reload. */
    static StampLibrary& getInstance();

    /** Folder that reload and addStamp use; empty = getStampsFolder(). Tests point it elsewhere. */
    void setFolderOverride (const juce::File& folder) { folderOverride = folder; }
    juce::File getFolder() const;

    //==============================================================================
    /** Empties the list and the tags, creates the Stamps folder when missing, reads it and then its Factory
        sub-folder (when that is a folder), and rebuilds the tag list.
    */
    void reload();

    /** Appends the stamps of the "*.vlmstamp" files directly inside the folder, in listing order; files that can't
        be read, are over the caps or hold no notes are left out.
    */
    void loadFolder (const juce::File& folder, bool isFactory);

    /** Saves a new stamp: creates the folder, gives the record its file (makeFileForName), its created date and
        its derived fields (and makeDefaultName when its name is empty), writes it and appends a copy to the list. When the stamp can't be written nothing is
        listed, the record's file is cleared again, and the result says why.
    */
    juce::Result addStamp (SavedStamp& stamp);

    /** The name the "Save as Stamp" card gives a stamp whose name field is left empty: "Stamp " + (size() + 1). */
    juce::String makeDefaultName() const;

    //==============================================================================
    int size() const noexcept { return (int) stampList.size(); }
    const std::vector<SavedStamp>& stamps() const noexcept { return stampList; }

    /** Every tag of every stamp, lower-cased, each once, in ascending character-code order. */
    const juce::StringArray& tags() const noexcept { return tagList; }

    /** The stamp at an index; nullptr outside the list. Indices hold only until the next call that changes it. */
    const SavedStamp* getStamp (int index) const noexcept;
    SavedStamp* getStamp (int index) noexcept;

    /** The listed stamp of that file; nullptr when none is (an empty file never matches). */
    const SavedStamp* findStamp (const juce::File& file) const noexcept;
    SavedStamp* findStamp (const juce::File& file) noexcept;

    /** The list index of the stamp of that file; -1 when none is listed. */
    int indexOf (const juce::File& file) const noexcept;

    /** The indices, ascending, of the stamps whose name or one of whose tags contains the query, ignoring case (any
        stamp for an empty query), and, for a tag that is not empty, that carry that tag, ignoring case.
    */
    std::vector<int> search (const juce::String& query, const juce::String& tag) const;

    /** The files of the stamps that search gives, in the same order. */
    juce::Array<juce::File> searchFiles (const juce::String& query, const juce::String& tag) const;

    /** Recomputes the tag list from the stamps. */
    void rebuildTagList();

    //==============================================================================
    /** Renames the stamp of that file to the trimmed text and rewrites its file, which keeps its file name. False,
        changing nothing, for a blank text, a factory stamp or a file no stamp is listed for; false with the old
        name back when the file can't be rewritten (error then says why).
    */
    bool renameStamp (const juce::File& file, const juce::String& newName, juce::String* error = nullptr);

    /** Replaces the tags of the stamp of that file with the typed text split at commas, each entry trimmed and
        lower-cased, empty entries dropped (an empty text clears them), rewrites its file and rebuilds the tag list.
        False, changing nothing, for a factory stamp or a file no stamp is listed for; false with the old tags back
        when the file can't be rewritten (error then says why).
    */
    bool setStampTags (const juce::File& file, const juce::String& typedTags, juce::String* error = nullptr);

    /** The tags typed into the Edit Tags card: split at commas, trimmed, lower-cased, empty entries dropped. */
    static juce::StringArray parseTypedTags (const juce::String& typedTags);

    /** Removes the stamp of that file: its file goes to the desktop's trash (trash::removeFile); only when the trash
        refuses it is askPermanentDelete asked, and a yes deletes the file for good. The stamp leaves the list when
        its file is gone (or was gone already) and stays listed, with its file, otherwise. Factory stamps and files
        no stamp is listed for are left alone.
    */
    StampRemoval deleteStamp (const juce::File& file, const trash::AskPermanentDelete& askPermanentDelete);

    /** For a caller that asks without blocking: after deleteStamp gave kept (the trash refused the file) and the
        user agreed, tries the trash once more, else deletes the file for good, and removes the stamp (the results as
        deleteStamp gives them).
    */
    StampRemoval deleteStampForGood (const juce::File& file);

    //==============================================================================
    /** The base of a file name made from a stamp's name: slashes and backslashes are dropped, blanks and
        : * ? " < > | become "_", every other character outside [A-Za-z0-9_-] is dropped, and the rest is cut to
        maxStampFileBaseLength characters; "stamp" when nothing is left.
    */
    static juce::String makeFileBaseName (const juce::String& name);

    /** The file a new stamp of that name gets in the folder: base + ".vlmstamp", or base + "_" + n + ".vlmstamp"
        for the lowest n from 2 up while a file of that name exists (a folder of that name does not count).
    */
    juce::File makeFileForName (const juce::String& name) const;

private:
    std::vector<SavedStamp> stampList;
    juce::StringArray tagList;
    juce::File folderOverride;

    JUCE_DECLARE_NON_COPYABLE (StampLibrary)
};

} // namespace velmora::ui
