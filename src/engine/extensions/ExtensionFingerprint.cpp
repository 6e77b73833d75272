/*
 * Reduces a package folder to one SHA-256 digest and tests a folder against the package limits.
 * readPackageFiles lists the files, sorts them, then lets the hash pull bytes from
 * FramedPackageStream, which opens one file at a time. The stream fills the result's totalSize and
 * scripts while it is read, so both are complete only after the hash has run. checkFolderLimits
 * walks the folder on its own, stops at the first breach and hashes nothing.
 */
#include "engine/extensions/ExtensionFingerprint.h"

#include "engine/extensions/ExtensionPackage.h"

#include <juce_cryptography/juce_cryptography.h>

#include <sys/stat.h>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace extensions
{
namespace
{
// 64 MiB; a larger file enters the hash as a text giving its size, not by its contents.
constexpr juce::int64 maxHashedFileBytes = 67108864;

/** The direct children of a folder, links included and never followed. */
juce::Array<juce::File> childrenOf (const juce::File& folder)
{
    // Hidden files are listed too, since the flags don't ask to ignore them.
    return folder.findChildFiles (juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no);
}

// The values are written into the hashed stream, so changing one changes the fingerprint of
// packages that hold such an entry.
enum class EntryKind : juce::uint8
{
    contents = 0,
    tooLarge = 1,
    link = 2
};

struct ListedFile
{
    juce::String path;
    juce::File file;
    juce::int64 size = 0;
    bool link = false;
};

void listFiles (const juce::File& folder, const juce::File& root, std::vector<ListedFile>& out)
{
    for (const auto& child : childrenOf (folder))
    {
        const bool link = isLink (child);

        // The link test is needed because isDirectory follows links: a link to a folder becomes
        // one entry and isn't walked, which could lead out of the package or round in a loop. An
        // empty folder adds no entry.
        if (! link && child.isDirectory())
        {
            listFiles (child, root, out);
            continue;
        }

        if (isSystemClutterFile (child.getFileName()))
            continue;

        out.push_back ({ packageRelativePath (child, root), child, link ? 0 : child.getSize(), link });
    }
}

// Writes the least significant byte first on any machine: 300 gives 44, 1 and six zero bytes.
void appendLength (juce::MemoryOutputStream& out, juce::uint64 length)
{
    for (int i = 0; i < 8; ++i)
        out.writeByte ((char) ((length >> (8 * i)) & 0xff));
}

/** The framed byte stream of a package, read lazily so a large package is never in memory at once: for each
    file its kind, the path's length and bytes, then the contents' length and bytes.
*/
class FramedPackageStream final : public juce::InputStream
{
public:
    // Keeps references to the list and the result: both must outlive the stream, and the list must
    // not change while it is read.
    FramedPackageStream (const std::vector<ListedFile>& listedFiles, PackageFiles& result, bool keepScripts)
        : files (listedFiles)
        , package (result)
        , keep (keepScripts)
    {
    }

    juce::int64 getTotalLength() override { return -1; }
    bool isExhausted() override { return finished; }
    juce::int64 getPosition() override { return position; }
    bool setPosition (juce::int64) override { return false; }

    // Fills the request across file borders and comes back short only after the last file, so a
    // reader may take a short read as the end. A file "a.js" of 3 bytes gives 1 + 8 + 4 + 8 + 3 =
    // 24 bytes. finished is set only when a further file is looked for and none is left, so the
    // last read may give 0.
    int read (void* destination, int maxBytes) override
    {
        auto* out = static_cast<char*> (destination);
        int done = 0;

        while (done < maxBytes && ! finished)
        {
            if (headerOffset < header.getSize())
            {
                const auto count = (int) juce::jmin ((size_t) (maxBytes - done), header.getSize() - headerOffset);
                memcpy (out + done, static_cast<const char*> (header.getData()) + headerOffset, (size_t) count);
                headerOffset += (size_t) count;
                done += count;
                continue;
            }

            if (body != nullptr && bodyLeft > 0)
            {
                const auto wanted = (int) juce::jmin ((juce::int64) (maxBytes - done), bodyLeft);
                auto got = body->read (out + done, wanted);

                if (got <= 0) // the file shrank: pad, so the framing holds (and the digest matches nothing)
                {
                    memset (out + done, 0, (size_t) wanted);
                    got = wanted;
                }

                bodyLeft -= got;
                done += got;
                continue;
            }

            startNextFile();
        }

        position += done;
        return done;
    }

private:
    void startNextFile()
    {
        // The previous entry is used up by now, so bodyLeft is 0, and a branch below that opens no
        // body leaves only the header to read.
        body.reset();
        header.reset();
        headerOffset = 0;

        if (next >= files.size())
        {
            finished = true;
            return;
        }

        const auto& listed = files[next++];
        // frame trims header to the bytes written when it goes out of scope, so header's size is
        // right only once this method has returned.
        juce::MemoryOutputStream frame (header, false);
        const auto pathBytes = listed.path.toUTF8();
        const auto pathLength = (juce::uint64) strlen (pathBytes.getAddress());

        if (listed.link)
        {
            frame.writeByte ((char) EntryKind::link);
            appendLength (frame, pathLength);
            frame.write (pathBytes.getAddress(), (size_t) pathLength);
            return;
        }

        package.totalSize += listed.size;

        if (listed.size > maxHashedFileBytes)
        {
            // The marker is plain ASCII, so its length in characters is its length in bytes: a
            // file of 70000000 bytes gives "(too large 70000000)", 20 long. The kind byte tells it
            // from a small file holding that same text.
            const juce::String marker = "(too large " + juce::String (listed.size) + ")";
            frame.writeByte ((char) EntryKind::tooLarge);
            appendLength (frame, pathLength);
            frame.write (pathBytes.getAddress(), (size_t) pathLength);
            appendLength (frame, (juce::uint64) marker.length());
            frame.write (marker.toRawUTF8(), (size_t) marker.length());
            return;
        }

        frame.writeByte ((char) EntryKind::contents);
        appendLength (frame, pathLength);
        frame.write (pathBytes.getAddress(), (size_t) pathLength);

        const auto lower = listed.path.toLowerCase();

        if (keep && listed.size <= maxMainScriptBytes && (lower.endsWith (".js") || lower.endsWith (".json")))
        {
            // The length, the hashed bytes and the kept bytes come from this one load, so a file
            // changed since it was listed can't make them differ.
            juce::MemoryBlock bytes;
            listed.file.loadFileAsData (bytes);
            appendLength (frame, (juce::uint64) bytes.getSize());
            frame.write (bytes.getData(), bytes.getSize());
            package.scripts[listed.path] = std::move (bytes);
            return;
        }

        appendLength (frame, (juce::uint64) listed.size);
        body = listed.file.createInputStream();
        bodyLeft = listed.size;

        // A file that can't be opened gets an empty stream: read then pads listed.size bytes,
        // where a null body would skip them and break the length already framed.
        if (body == nullptr)
            body = std::make_unique<juce::MemoryInputStream> (nullptr, 0, false);
    }

    const std::vector<ListedFile>& files;
    PackageFiles& package;
    const bool keep;
    size_t next = 0;
    juce::MemoryBlock header;
    size_t headerOffset = 0;
    std::unique_ptr<juce::InputStream> body;
    juce::int64 bodyLeft = 0;
    juce::int64 position = 0;
    bool finished = false;
};
} // namespace

// The path must match a key exactly, letter case and "/" included. The pointer refers into this
// object's map and must not be used after the object is gone.
const juce::MemoryBlock* PackageFiles::findScript (const juce::String& relativePath) const
{
    const auto found = scripts.find (relativePath);
    return found == scripts.end() ? nullptr : &found->second;
}

bool isLink (const juce::File& file)
{
    struct stat info;

    // lstat looks at the link itself, so a link whose target is missing still counts; stat would
    // follow it. A path that can't be examined gives false.
    if (lstat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return false;

    return S_ISLNK (info.st_mode);
}

juce::String packageRelativePath (const juce::File& file, const juce::File& folder)
{
    return file.getRelativePathFrom (folder).replaceCharacter ('\\', '/');
}

PackageFiles readPackageFiles (const juce::File& folder, bool keepScripts)
{
    std::vector<ListedFile> listed;

    // A missing folder leaves the list empty, and the fingerprint is then the digest of no bytes,
    // not an empty string.
    if (folder.isDirectory())
        listFiles (folder, folder, listed);

    // A folder listing has no fixed order; without the sort the same package could give different
    // digests.
    std::sort (listed.begin(), listed.end(),
               [] (const ListedFile& a, const ListedFile& b) { return a.path.compare (b.path) < 0; });

    PackageFiles package;

    for (const auto& file : listed)
        package.files.add (file.path);

    FramedPackageStream stream (listed, package, keepScripts);
    package.fingerprint = juce::SHA256 (stream).toHexString().removeCharacters (" ").toLowerCase();
    return package;
}

juce::String fingerprintFolder (const juce::File& folder, juce::StringArray* files, juce::int64* totalSize)
{
    // Keeping no scripts changes what stays in memory, not the framing, so unchanged files give
    // the same fingerprint either way.
    auto package = readPackageFiles (folder, false);

    if (files != nullptr)
        *files = package.files;

    if (totalSize != nullptr)
        *totalSize = package.totalSize;

    return package.fingerprint;
}

namespace
{
// fileCount and total run on through the recursion, so the limits hold for the whole tree, not for
// each folder. Files the fingerprint leaves out by name count here as well.
juce::String walkLimits (const juce::File& folder, const juce::File& root, int& fileCount, juce::int64& total)
{
    for (const auto& child : childrenOf (folder))
    {
        // Tested before isDirectory, so a linked folder is refused and not entered.
        if (isLink (child))
            return "it holds a link (" + packageRelativePath (child, root)
                   + ") - an extension holds only its own files";

        if (child.isDirectory())
        {
            const auto message = walkLimits (child, root, fileCount, total);

            if (message.isNotEmpty())
                return message;

            continue;
        }

        if (++fileCount > maxPackageFiles)
            return "it has more than 500 files";

        total += child.getSize();

        if (total > maxPackageBytes)
            return "it's over 50 MB";
    }

    return {};
}
} // namespace

juce::String checkFolderLimits (const juce::File& folder)
{
    int fileCount = 0;
    juce::int64 total = 0;
    return walkLimits (folder, folder, fileCount, total);
}
} // namespace extensions

} // namespace velmora::engine
