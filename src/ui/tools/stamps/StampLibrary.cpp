/*
 * Keeps the list of stamps in step with their files on disk. Reading replaces the whole list,
 * while each edit finds its stamp by file, writes or removes that file and keeps the change in
 * memory only if the disk step succeeded. The tag list is derived from the stamps, so whatever
 * changes stamps or their tags has to end in rebuildTagList. Adding, deleting or reloading can
 * move the stored stamps, so pointers and indices from earlier calls must not be held across them.
 */
#include "ui/tools/stamps/StampLibrary.h"

#include "engine/settings/AppFolders.h"

#include <set>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

juce::File getStampsFolder()
{
    // An empty app-data folder is passed on as an empty file, which callers test for before
    // touching the disk.
    const auto appData = getAppDataFolder();
    return appData == juce::File() ? juce::File() : appData.getChildFile ("Stamps");
}

StampLibrary& StampLibrary::getInstance()
{
    static StampLibrary library;
    return library;
}

juce::File StampLibrary::getFolder() const
{
    return folderOverride != juce::File() ? folderOverride : getStampsFolder();
}

//==============================================================================
void StampLibrary::reload()
{
    JUCE_ASSERT_MESSAGE_THREAD

    stampList.clear();
    // Both lists are emptied before the folder is checked, so an early return leaves no stale
    // stamps or tags.
    tagList.clear();

    const auto folder = getFolder();

    if (folder == juce::File())
        return;

    // The result needs no check here: if the folder can't be made, loadFolder returns at once and
    // the list stays empty.
    if (! folder.isDirectory())
        folder.createDirectory();

    // The listing is not recursive, so this pass doesn't pick up the Factory files as the user's
    // own.
    loadFolder (folder, false);

    const auto factory = folder.getChildFile ("Factory");

    if (factory.isDirectory())
        loadFolder (factory, true);

    rebuildTagList();
}

// Only appends: it neither clears the list nor updates the tags, so a caller other than reload
// must call rebuildTagList afterwards.
void StampLibrary::loadFolder (const juce::File& folder, bool isFactory)
{
    if (! folder.isDirectory())
        return;

    // Hidden files are left out: a temporary file a crash left behind while a stamp was being written is one.
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, juce::String ("*") + stampFileExtension,
                                                            juce::File::findFiles | juce::File::ignoreHiddenFiles))
    {
        auto record = readStampJson (entry.getFile(), isFactory);

        if (! record.notes.empty())
            stampList.emplace_back (std::move (record));
    }
}

juce::Result StampLibrary::addStamp (SavedStamp& stamp)
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (stamp.notes.empty())
        return juce::Result::fail ("the stamp has no notes");

    const auto folder = getFolder();

    if (folder == juce::File())
        return juce::Result::fail ("there is no folder for stamps");

    // The folder is looked at again after a successful creation, so the write below starts only
    // once it really exists.
    if (! folder.isDirectory() && (folder.createDirectory().failed() || ! folder.isDirectory()))
        return juce::Result::fail ("couldn't make the folder " + folder.getFullPathName());

    // The name must be settled first, because the file name is made from it.
    if (stamp.name.isEmpty())
        stamp.name = makeDefaultName();

    // The file is set before writing because writeStampJson gets its target from the record. If
    // the write fails, only the file is cleared again; the name and the new date stay in the
    // caller's record.
    stamp.file = makeFileForName (stamp.name);
    stamp.isFactory = false;
    stamp.createdDate = makeStampDate();
    stamp.updateDerived();

    const auto written = writeStampJson (stamp);

    if (written.failed())
    {
        stamp.file = juce::File();
        return written;
    }

    // The list gets its own copy, placed last, even after the factory stamps; the next reload puts
    // it among the user's stamps.
    stampList.push_back (stamp);
    rebuildTagList();
    return juce::Result::ok();
}

// Factory stamps count too. Names may repeat: deleting "Stamp 1" of three makes the next default
// "Stamp 3" again, and makeFileForName keeps the files apart.
juce::String StampLibrary::makeDefaultName() const { return "Stamp " + juce::String (size() + 1); }

//==============================================================================
const SavedStamp* StampLibrary::getStamp (int index) const noexcept
{
    // The range check also turns the -1 of indexOf into nullptr, which findStamp relies on.
    return juce::isPositiveAndBelow (index, size()) ? &stampList[(size_t) index] : nullptr;
}

SavedStamp* StampLibrary::getStamp (int index) noexcept
{
    return juce::isPositiveAndBelow (index, size()) ? &stampList[(size_t) index] : nullptr;
}

int StampLibrary::indexOf (const juce::File& file) const noexcept
{
    if (file == juce::File())
        return -1;

    for (size_t i = 0; i < stampList.size(); ++i)
        if (stampList[i].file == file)
            return (int) i;

    return -1;
}

const SavedStamp* StampLibrary::findStamp (const juce::File& file) const noexcept { return getStamp (indexOf (file)); }

SavedStamp* StampLibrary::findStamp (const juce::File& file) noexcept { return getStamp (indexOf (file)); }

// A stamp has to pass both filters. The query may match part of a name or tag, but the tag must
// match whole: with query "ba" and tag "drums", a stamp "Bass" tagged only "lead" passes the first
// and fails the second.
std::vector<int> StampLibrary::search (const juce::String& query, const juce::String& tag) const
{
    std::vector<int> found;
    const auto lowerQuery = query.toLowerCase();

    for (size_t i = 0; i < stampList.size(); ++i)
    {
        const auto& stamp = stampList[i];

        if (lowerQuery.isNotEmpty() && ! stamp.name.toLowerCase().contains (lowerQuery))
        {
            bool tagMatches = false;

            for (const auto& t : stamp.tags)
                tagMatches = tagMatches || t.toLowerCase().contains (lowerQuery);

            if (! tagMatches)
                continue;
        }

        if (tag.isNotEmpty())
        {
            bool carries = false;

            for (const auto& t : stamp.tags)
                carries = carries || t.equalsIgnoreCase (tag);

            if (! carries)
                continue;
        }

        found.push_back ((int) i);
    }

    return found;
}

juce::Array<juce::File> StampLibrary::searchFiles (const juce::String& query, const juce::String& tag) const
{
    juce::Array<juce::File> files;

    for (int index : search (query, tag))
        files.add (stampList[(size_t) index].file);

    return files;
}

void StampLibrary::rebuildTagList()
{
    // The set both sorts and removes duplicates, so "Lead" and "lead" from two stamps give one
    // entry.
    std::set<juce::String> unique;

    for (const auto& stamp : stampList)
        for (const auto& tag : stamp.tags)
            unique.insert (tag.toLowerCase());

    tagList.clearQuick();

    for (const auto& tag : unique)
        tagList.add (tag);
}

//==============================================================================
bool StampLibrary::renameStamp (const juce::File& file, const juce::String& newName, juce::String* error)
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto* stamp = findStamp (file);
    const auto name = newName.trim();

    if (stamp == nullptr || stamp->isFactory || name.isEmpty())
        return false;

    // The record is changed first because writeStampJson writes what it holds; the old name is
    // kept to put back on failure. Since the file itself keeps its name, other windows can still
    // find the stamp by it.
    const auto oldName = stamp->name;
    stamp->name = name;
    const auto written = writeStampJson (*stamp);

    if (written.failed())
    {
        stamp->name = oldName;

        if (error != nullptr)
            *error = written.getErrorMessage();

        return false;
    }

    return true;
}

// " Bass, ,LEAD" gives "bass" and "lead". A tag typed twice stays twice in the stamp and is merged
// only in the library's tag list.
juce::StringArray StampLibrary::parseTypedTags (const juce::String& typedTags)
{
    juce::StringArray tags;

    for (const auto& entry : juce::StringArray::fromTokens (typedTags, ",", {}))
    {
        const auto tag = entry.trim().toLowerCase();

        if (tag.isNotEmpty())
            tags.add (tag);
    }

    return tags;
}

bool StampLibrary::setStampTags (const juce::File& file, const juce::String& typedTags, juce::String* error)
{
    JUCE_ASSERT_MESSAGE_THREAD

    auto* stamp = findStamp (file);

    if (stamp == nullptr || stamp->isFactory)
        return false;

    // Kept so that a failed write leaves memory matching the file; the tag list is rebuilt only
    // after a successful one.
    const auto oldTags = stamp->tags;
    stamp->tags = parseTypedTags (typedTags);
    const auto written = writeStampJson (*stamp);

    if (written.failed())
    {
        stamp->tags = oldTags;

        if (error != nullptr)
            *error = written.getErrorMessage();

        return false;
    }

    rebuildTagList();
    return true;
}

StampRemoval StampLibrary::deleteStamp (const juce::File& file, const trash::AskPermanentDelete& askPermanentDelete)
{
    JUCE_ASSERT_MESSAGE_THREAD

    const auto* stamp = findStamp (file);

    if (stamp == nullptr)
        return StampRemoval::notListed;

    if (stamp->isFactory)
        return StampRemoval::readOnly;

    // Stands unless the file is found below: a stamp whose file has already vanished just leaves
    // the list.
    auto removal = StampRemoval::fileWasGone;

    // Tested apart because existsAsFile is false for a directory, which would otherwise pass for a
    // missing file and drop the stamp.
    if (file.isDirectory())
        return StampRemoval::failed;

    if (file.existsAsFile())
    {
        switch (trash::removeFile (file, askPermanentDelete))
        {
            case trash::Outcome::trashed:
                removal = StampRemoval::trashed;
                break;
            case trash::Outcome::deleted:
                removal = StampRemoval::deletedForGood;
                break;
            // Returning here and on failure skips the erase below, so the stamp stays listed with
            // its file.
            case trash::Outcome::kept:
                return StampRemoval::kept;
            case trash::Outcome::failed:
                return StampRemoval::failed;
        }
    }

    // Asking may have let another window change the list: the stamp is found again by its file.
    const int index = indexOf (file);

    // The index is -1 when the stamp went away during the question; the removal of the file is
    // still reported.
    if (index >= 0)
        stampList.erase (stampList.begin() + index);

    rebuildTagList();
    return removal;
}

StampRemoval StampLibrary::deleteStampForGood (const juce::File& file)
{
    // The answer is always yes, so kept is not expected, but trashed still is if the trash accepts
    // the file this time.
    return deleteStamp (file, [] (const juce::File&) { return true; });
}

//==============================================================================
juce::String StampLibrary::makeFileBaseName (const juce::String& name)
{
    auto base = name;

    // Replacing comes before the filter below, which would otherwise drop these characters and run
    // words together. "Bass: Riff" becomes "Bass__Riff".
    for (auto* c = " /\\:*?\"<>|"; *c != 0; ++c)
        base = base.replaceCharacter ((juce::juce_wchar) *c, '_');

    base = base.retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_-")
               .substring (0, maxStampFileBaseLength);
    // A name made up only of dropped characters, such as accented letters, still needs a usable
    // file name.
    return base.isEmpty() ? juce::String ("stamp") : base;
}

juce::File StampLibrary::makeFileForName (const juce::String& name) const
{
    const auto folder = getFolder();
    const auto base = makeFileBaseName (name);
    auto candidate = folder.getChildFile (base + stampFileExtension);

    // A folder of that name is passed over too: the stamp could not be written there.
    for (int n = 2; candidate.exists(); ++n)
        candidate = folder.getChildFile (base + "_" + juce::String (n) + stampFileExtension);

    return candidate;
}

} // namespace velmora::ui
