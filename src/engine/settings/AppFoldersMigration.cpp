#include "engine/settings/AppFolders.h"
#include "engine/settings/AppFoldersInternal.h"

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
/** Deeper than any folder a user makes; stops a pathological tree from recursing forever. */
constexpr int maxFolderDepth = 64;

/** How many " (from old folder N)" names a clash tries before the file is left where it is. */
constexpr int maxClashNames = 1000;

bool isIgnoredName (const juce::String& name)
{
    return name.equalsIgnoreCase (".DS_Store") || name.equalsIgnoreCase ("desktop.ini")
           || name.equalsIgnoreCase ("Thumbs.db");
}

bool isRealFolder (const juce::File& folder) { return folder.isDirectory() && ! folder.isSymbolicLink(); }

//==============================================================================
/** The folders lock: the inter-process lock, plus a mutex, since the inter-process lock is per process. */
class FoldersLock
{
public:
    explicit FoldersLock (const FolderLockOptions& options)
        : interProcess (options.name)
    {
        const auto timeout = juce::jmax (0, options.timeoutMs);
        const auto start = juce::Time::getMillisecondCounter();

        if (! inProcess().try_lock_for (std::chrono::milliseconds (timeout)))
            return;

        const auto waited = (int) (juce::Time::getMillisecondCounter() - start);

        if (interProcess.enter (juce::jmax (0, timeout - waited)))
            held = true;
        else
            inProcess().unlock();
    }

    ~FoldersLock()
    {
        if (held)
        {
            interProcess.exit();
            inProcess().unlock();
        }
    }

    bool isHeld() const { return held; }

private:
    static std::timed_mutex& inProcess()
    {
        static std::timed_mutex mutex;
        return mutex;
    }

    juce::InterProcessLock interProcess;
    bool held = false;

    JUCE_DECLARE_NON_COPYABLE (FoldersLock)
};

//==============================================================================
using appfolders::MoveOutcome;

/** True when anything, a dangling link included, has this name (or when we cannot tell). */
bool isNameTaken (const char* path)
{
    struct stat info;
    return ::lstat (path, &info) == 0 || errno != ENOENT;
}

/** Moves a regular file to another file system: copies it to a new file, then removes the source only when
    the whole copy was written. A failed copy is removed again; the source stays.
*/
MoveOutcome copyThenRemove (const char* source, const char* target)
{
    struct stat info;

    if (::lstat (source, &info) != 0 || ! S_ISREG (info.st_mode))
        return MoveOutcome::failed;

    const int in = ::open (source, O_RDONLY | O_CLOEXEC | O_NOFOLLOW);

    if (in < 0)
        return MoveOutcome::failed;

    const int out = ::open (target, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, info.st_mode & 07777);

    if (out < 0)
    {
        const bool taken = errno == EEXIST;
        ::close (in);
        return taken ? MoveOutcome::nameTaken : MoveOutcome::failed;
    }

    juce::HeapBlock<char> buffer (65536);
    juce::int64 total = 0;
    bool ok = true;

    while (ok)
    {
        const auto got = ::read (in, buffer.get(), 65536);

        if (got == 0)
            break;

        if (got < 0)
        {
            ok = errno == EINTR;
            continue;
        }

        for (ssize_t done = 0; ok && done < got;)
        {
            const auto put = ::write (out, buffer.get() + done, (size_t) (got - done));

            if (put >= 0)
                done += put;
            else
                ok = errno == EINTR;
        }

        total += got;
    }

    ok = ok && ::fsync (out) == 0;
    ok = (::close (out) == 0) && ok;
    ::close (in);

    if (ok && total == (juce::int64) info.st_size && ::unlink (source) == 0)
        return MoveOutcome::moved;

    ::unlink (target);
    return MoveOutcome::failed;
}

//==============================================================================
/** name, then "name (from old folder)", "name (from old folder 2)"...; a file keeps its extension last. */
juce::String clashName (const juce::String& name, bool isFolder, int attempt)
{
    if (attempt == 0)
        return name;

    const juce::String base (AppFolders::clashSuffix);
    const auto suffix = attempt == 1 ? base : base.dropLastCharacters (1) + " " + juce::String (attempt) + ")";
    const auto dot = name.lastIndexOfChar ('.');

    if (isFolder || dot <= 0)
        return name + suffix;

    return name.substring (0, dot) + suffix + name.substring (dot);
}

/** The folder inside `parent` that an old folder of this name moves into: a real folder of that name, else
    a free clash name, created. Empty when none could be found or made.
*/
juce::File targetFolderFor (const juce::File& parent, const juce::String& name)
{
    for (int attempt = 0; attempt <= maxClashNames; ++attempt)
    {
        const auto candidate = parent.getChildFile (clashName (name, true, attempt));

        if (isRealFolder (candidate))
            return candidate;

        if (! isNameTaken (candidate.getFullPathName().toRawUTF8()))
            return (candidate.createDirectory() && isRealFolder (candidate)) ? candidate : juce::File();
    }

    return {};
}

bool moveFileKeepingBoth (const juce::File& file, const juce::File& folder)
{
    for (int attempt = 0; attempt <= maxClashNames; ++attempt)
    {
        const auto outcome = appfolders::moveWithoutReplacing (
            file, folder.getChildFile (clashName (file.getFileName(), false, attempt)));

        if (outcome != MoveOutcome::nameTaken)
            return outcome == MoveOutcome::moved;
    }

    return false;
}

/** Every entry of a folder, hidden ones included, without looking through links. */
juce::Array<juce::File> entriesOf (const juce::File& folder)
{
    return folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*");
}

int countFiles (const juce::File& folder, int depth)
{
    if (depth > maxFolderDepth)
        return 0;

    int count = 0;

    for (const auto& entry : entriesOf (folder))
    {
        if (entry.isSymbolicLink())
            continue;

        if (entry.isDirectory())
            count += countFiles (entry, depth + 1);
        else if (! isIgnoredName (entry.getFileName()))
            ++count;
    }

    return count;
}

void moveFolderContents (const juce::File& from, const juce::File& to, int& moved, int depth)
{
    if (depth > maxFolderDepth)
        return;

    for (const auto& entry : entriesOf (from))
    {
        // Links stay where they are: moving one could break it, following one could move files from anywhere.
        if (entry.isSymbolicLink())
            continue;

        if (entry.isDirectory())
        {
            if (const auto target = targetFolderFor (to, entry.getFileName()); target != juce::File())
            {
                moveFolderContents (entry, target, moved, depth + 1);
                entry.deleteFile(); // removes the folder only when the move left it empty
            }
        }
        else if (! isIgnoredName (entry.getFileName()) && moveFileKeepingBoth (entry, to))
        {
            ++moved;
        }
    }
}

/** Moves the old Documents folders in; the caller holds the folders lock. */
int moveOldDocumentFoldersLocked()
{
    int moved = 0;

    for (const auto& pair : appfolders::getMovedFolders())
    {
        if (! isRealFolder (pair.from) || pair.to == pair.from || pair.to.isAChildOf (pair.from))
            continue;

        if (! pair.to.isDirectory())
            pair.to.createDirectory();

        if (! pair.to.isDirectory())
            continue; // e.g. a file where the folder should be: everything stays in the old folder

        moveFolderContents (pair.from, pair.to, moved, 0);
        pair.from.deleteFile(); // only when nothing is left in it
    }

    return moved;
}

/** Moves the old app-data folder to the new layout's place when only the old one exists. Returns whether the
    new layout is in use afterwards.
*/
bool moveAppDataFolder()
{
    const auto legacy = getLegacyAppDataFolder();
    const auto maker = getMakerAppDataFolder();

    if (maker == juce::File() || maker.isDirectory() || ! legacy.isDirectory())
        return true;

    // A linked folder stays where the user put it, and a name we cannot use keeps the old layout.
    if (legacy.isSymbolicLink() || isNameTaken (maker.getFullPathName().toRawUTF8()))
        return false;

    if (! maker.getParentDirectory().createDirectory())
        return false;

    return appfolders::moveWithoutReplacing (legacy, maker) == MoveOutcome::moved;
}

//==============================================================================
juce::StringArray pathParts (const juce::String& path)
{
    juce::StringArray parts;
    parts.addTokens (path, "/", {});
    parts.removeEmptyStrings();
    parts.removeString (".");
    return parts;
}

/** The parts of `parts` below `root`, or false when the path does not lie inside it. */
bool partsBelow (const juce::StringArray& parts, const juce::File& root, juce::StringArray& below)
{
    const auto rootParts = pathParts (root.getFullPathName());

    if (rootParts.isEmpty() || parts.size() < rootParts.size())
        return false;

    for (int i = 0; i < rootParts.size(); ++i)
        if (parts[i] != rootParts[i])
            return false;

    below = juce::StringArray (parts.begin() + rootParts.size(), parts.size() - rootParts.size());
    return true;
}
} // namespace

//==============================================================================
MoveOutcome appfolders::moveWithoutReplacing (const juce::File& from, const juce::File& to)
{
    const auto sourceText = from.getFullPathName().toStdString();
    const auto targetText = to.getFullPathName().toStdString();
    const auto* source = sourceText.c_str();
    const auto* target = targetText.c_str();

#if JUCE_LINUX
    if (::renameat2 (AT_FDCWD, source, AT_FDCWD, target, RENAME_NOREPLACE) == 0)
        return MoveOutcome::moved;

    const int error = errno;

    if (error == EEXIST)
        return MoveOutcome::nameTaken;

    if (error == EXDEV)
        return copyThenRemove (source, target);

    // Other errors are real failures; EINVAL and friends mean this file system has no no-replace rename.
    if (error != EINVAL && error != ENOSYS && error != ENOTSUP)
        return MoveOutcome::failed;
#endif

    struct stat info;

    if (::lstat (source, &info) != 0)
        return MoveOutcome::failed;

    if (S_ISREG (info.st_mode))
    {
        // A hard link fails rather than replace, which makes link-then-unlink a safe move for files.
        if (::link (source, target) == 0)
        {
            if (::unlink (source) == 0)
                return MoveOutcome::moved;

            ::unlink (target);
            return MoveOutcome::failed;
        }

        if (errno == EEXIST)
            return MoveOutcome::nameTaken;

        if (errno == EXDEV)
            return copyThenRemove (source, target);
    }

    if (isNameTaken (target))
        return MoveOutcome::nameTaken;

    return ::rename (source, target) == 0 ? MoveOutcome::moved : MoveOutcome::failed;
}

juce::String relocateMovedPath (const juce::String& storedPath)
{
    if (storedPath.isEmpty())
        return {};

    // A path the file system could not tell about (its mount failed) stays as stored: it may well be there.
    if (! juce::File::isAbsolutePath (storedPath)
        || pathquery::reach (juce::File (storedPath)) != pathquery::Reach::absent)
        return storedPath;

    // A stored path may come from someone else's file: one that climbs with ".." is never mapped.
    if (pathParts (storedPath).contains (".."))
        return storedPath;

    const auto parts = pathParts (juce::File (storedPath).getFullPathName());
    auto pairs = appfolders::getMovedFolders();

    if (getMakerAppDataFolder() != juce::File())
        pairs.add ({ getLegacyAppDataFolder(), getMakerAppDataFolder() });

    for (const auto& pair : pairs)
    {
        juce::StringArray below;

        if (! partsBelow (parts, pair.from, below))
            continue;

        // Joined as text: getChildFile would treat a part such as "~" as a path of its own.
        const auto mapped =
            below.isEmpty() ? pair.to : juce::File (pair.to.getFullPathName() + "/" + below.joinIntoString ("/"));

        if ((mapped == pair.to || mapped.isAChildOf (pair.to)) && pathquery::exists (mapped))
            return mapped.getFullPathName();
    }

    return storedPath;
}

juce::Array<OldDocumentFolder> scanOldDocumentFolders()
{
    juce::Array<OldDocumentFolder> folders;

    for (const auto& pair : appfolders::getMovedFolders())
    {
        if (! isRealFolder (pair.from))
            continue;

        if (const auto count = countFiles (pair.from, 0); count > 0)
            folders.add ({ pair.from, count });
    }

    return folders;
}

int moveOldDocumentFolders (const FolderLockOptions& lockOptions)
{
    const FoldersLock lock (lockOptions);
    return lock.isHeld() ? moveOldDocumentFoldersLocked() : -1;
}

int runFolderMigration (const FolderLockOptions& lockOptions)
{
    const FoldersLock lock (lockOptions);

    if (! lock.isHeld())
    {
        usesMakerFolders(); // the layout stays as found on disk
        return -1;
    }

    appfolders::setLayoutDecision (moveAppDataFolder());
    getUserDocumentsFolder().createDirectory();

    const auto appData = getAppDataFolder();

    if (appData == juce::File())
        return moveOldDocumentFoldersLocked();

    const auto done = appData.getChildFile (AppFolders::doneMarkerName);

    if (isNameTaken (done.getFullPathName().toRawUTF8()))
        return 0;

    const auto moved = moveOldDocumentFoldersLocked();

    // The markers live in the folder in use, so a failed app-data move never makes an empty new-layout folder.
    appData.createDirectory();
    done.create();

    if (moved > 0)
        appData.getChildFile (AppFolders::noticeMarkerName).create();

    return moved;
}

int runFolderMigrationOnce()
{
    static std::mutex mutex;
    static bool ran = false;

    const std::lock_guard<std::mutex> guard (mutex);

    if (ran)
        return 0;

    ran = true;
    return runFolderMigration();
}

bool hasFolderMovedNotice()
{
    runFolderMigrationOnce();

    const auto appData = getAppDataFolder();

    if (appData == juce::File())
        return false;

    const auto marker = appData.getChildFile (AppFolders::noticeMarkerName);
    return marker.existsAsFile() && marker.deleteFile();
}

} // namespace velmora::engine
