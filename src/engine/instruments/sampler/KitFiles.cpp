/*
 * Moves kits between the sampler and disk: plain kit documents, zipped packages that carry their
 * sounds, and kits built from a folder or zip of samples. Import and building both unpack archives
 * into a folder under Kits and then leave a marker file there, and that marker decides whether a
 * later run may reuse the folder. Building sorts the sounds by name into drum categories, gives
 * each category its own pad and spreads what remains over the free pads. Packaging runs the other
 * way: it rewrites the document's sound paths to names inside the archive and replaces the target
 * once the new archive is complete.
 */
#include "engine/instruments/sampler/KitFiles.h"

#include "engine/instruments/sampler/SampleAnalysis.h"
#include "engine/settings/AppFolders.h"
#include "model/platform/SafeFileCopy.h"
#include "model/platform/SafeText.h"
#include "model/platform/SafeXml.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace
{
// 16 MiB, that is 16,777,216 bytes; a kit document holds settings and sound paths, so larger files
// are refused before being read.
constexpr int64_t maxKitFileBytes = 16 << 20;
const char* const soundPattern = "*.wav;*.aif;*.aiff;*.flac;*.ogg;*.mp3";

/** The file that records which archive a folder of the Kits folder was unpacked from. */
const char* const sourceMarkerName = ".velmora-unpacked-from";

juce::String archiveIdentity (const juce::File& archive)
{
    // Size, modification time in milliseconds and full path, separated by spaces. Changing any of
    // the three, even just moving the archive, makes the text differ, and the archive then counts
    // as a new one.
    return juce::String (archive.getSize()) + " " + juce::String (archive.getLastModificationTime().toMilliseconds())
           + " " + archive.getFullPathName();
}

/** True when folder was unpacked from this very archive (not just one of the same name). */
bool wasUnpackedFrom (const juce::File& folder, const juce::File& archive)
{
    const auto marker = folder.getChildFile (sourceMarkerName);
    // The comparison is exact, so the marker has to be written from the same archiveIdentity text.
    // Marker files are read with a cap of 8192 bytes.
    return marker.existsAsFile() && loadTextFileStrictly (marker, 8192) == archiveIdentity (archive);
}

bool markUnpackedFrom (const juce::File& folder, const juce::File& archive)
{
    // A folder left without its marker is never reused: the next run on the same archive unpacks
    // into a numbered folder instead.
    return folder.getChildFile (sourceMarkerName).replaceWithText (archiveIdentity (archive));
}

/** A fresh child of the Kits folder named like the archive ("Kit", else "Kit2", "Kit3"...). */
juce::File freshFolderFor (const juce::File& kits, const juce::File& archive)
{
    const auto first = kits.getChildFile (juce::File::createLegalFileName (archive.getFileNameWithoutExtension()));
    // A plain file with that name counts as taken too, because exists() is true for files and
    // folders alike.
    return first.exists() ? kits.getNonexistentChildFile (first.getFileName(), {}, false) : first;
}

std::unique_ptr<juce::XmlElement> readKitXml (const juce::File& file)
{
    // A missing or oversized file gives the same null result as one that can't be parsed, so the
    // caller needs a single check.
    if (! file.existsAsFile() || file.getSize() > maxKitFileBytes)
        return nullptr;

    return parseXmlSafely (loadTextFileStrictly (file, maxKitFileBytes));
}

juce::String documentText (const juce::XmlElement& doc)
{
    return doc.toString(); // the framework's default: UTF-8 declaration, 60-column wrap, CR LF
}

/** The name a sound gets inside a package: its file name, numbered when the name is taken. */
juce::String storedNameFor (const juce::File& file, juce::StringArray& used)
{
    auto name = file.getFileName();

    // With "Kick.wav" taken, a second "kick.wav" becomes "kick 2.wav" and a third "kick 3.wav".
    // Case is ignored, so that two entries can't overwrite each other when unpacked on a file
    // system that ignores case.
    for (int n = 2; used.contains (name, true); ++n)
        name = file.getFileNameWithoutExtension() + " " + juce::String (n) + file.getFileExtension();

    used.add (name);
    return name;
}

bool containsAny (const juce::String& s, std::initializer_list<const char*> words)
{
    // The match is case-sensitive: the caller passes text that is already lower-case.
    return std::any_of (words.begin(), words.end(), [&s] (const char* w) { return s.contains (w); });
}
} // namespace

//==============================================================================
juce::File getKitsFolder()
{
    const auto folder = getUserDocumentsFolder().getChildFile ("Kits");
    folder.createDirectory();
    return folder;
}

int dropMacMetadataEntries (juce::Array<juce::File>& files)
{
    const int before = files.size();
    files.removeIf ([] (const juce::File& f)
                    { return f.getFileName().startsWith ("._") || f.getFullPathName().contains ("__MACOSX"); });
    return before - files.size();
}

bool unpackZipSafely (juce::ZipFile& zip, const juce::File& folder, const ZipUnpackLimits& limits)
{
    // Too many entries fail the whole unpacking before anything is written.
    if (zip.getNumEntries() > limits.maxEntries || ! folder.createDirectory())
        return false;

    // Counts the bytes really written, not the sizes the entries declare.
    int64_t total = 0;

    for (int i = 0; i < zip.getNumEntries(); ++i)
    {
        const auto* entry = zip.getEntry (i);

        // A link could lead later entries out of the folder, so it is skipped; the remaining
        // entries are still unpacked.
        if (entry == nullptr || entry->isSymbolicLink)
            continue;

        // Only well-formed UTF-8 names (the framework keeps the archive's raw bytes, which its strings
        // would overrun) and plain relative ones: nothing absolute, no "..", no deep trees.
        const char* raw = entry->filename.toRawUTF8();
        const auto rawLength = std::strlen (raw);

        if (! isStrictUtf8 (raw, rawLength))
            continue;

        // Backslashes become slashes before the path check, so "a\b.wav" is judged and stored as
        // "a/b.wav" on every platform.
        const auto name = stringFromUtf8Strictly (raw, rawLength).replaceCharacter ('\\', '/');

        if (! isPlainRelativePath (name))
            continue;

        const auto target = folder.getChildFile (name);

        // A trailing slash marks a folder entry, which has no data to copy.
        if (name.endsWithChar ('/'))
        {
            if (! target.createDirectory())
                return false;

            continue;
        }

        // The declared sizes give an early refusal, before a stream is opened or a file created.
        if (entry->uncompressedSize > limits.maxEntryBytes || total + entry->uncompressedSize > limits.maxTotalBytes)
            return false;

        std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (i));

        // Archives may list "Sounds/Kick.wav" without an entry for "Sounds/", so the parent folder
        // is created here.
        if (in == nullptr || ! target.getParentDirectory().createDirectory())
            return false;

        // The declared size may lie: the copy itself stops at the limit and fails.
        juce::TemporaryFile temp (target);
        {
            auto out = temp.getFile().createOutputStream();

            if (out == nullptr)
                return false;

            // With the default limits and 800 MiB already written, 224 MiB remain, which is less
            // than the 512 MiB for one entry, so 224 MiB is allowed. Asking for one byte more than
            // that tells an entry that just fits from one that is too long.
            const int64_t allowed = std::min (limits.maxEntryBytes, limits.maxTotalBytes - total);
            const auto copied = out->writeFromInputStream (*in, allowed + 1);

            // Flushed before the status is read, so that an error in the last buffered write is
            // noticed too.
            out->flush();

            if (copied < 0 || copied > allowed || ! in->isExhausted() || out->getStatus().failed())
                return false;

            total += copied;
        }

        // The output stream was closed at the end of the block above; Windows would not let an
        // open file be moved. A folder already standing at the target path is not replaced by a
        // file but fails the unpacking.
        if (target.isDirectory() || ! temp.overwriteTargetFileWithTemporary())
            return false;

        target.setLastModificationTime (entry->fileTime);
    }

    return true;
}

//==============================================================================
bool saveKitFile (KitPlayer& kit, const juce::File& file)
{
    kit.setKitName (file.getFileNameWithoutExtension());
    const auto doc = kit.writeKitDocument (file.getParentDirectory());

    // The file path and the saved mark change after a successful write only, so a failed save
    // leaves the kit tied to its earlier file.
    if (! replaceFileWithTextSafely (file, documentText (*doc)))
        return false;

    kit.setKitFilePath (file.getFullPathName());
    kit.markSaved();
    return true;
}

juce::String importKitPackage (KitPlayer& kit, const juce::File& file)
{
    juce::File kitFile = file;
    juce::File unpackedFolder;

    if (file.getFileExtension().equalsIgnoreCase (".vlkitz"))
    {
        juce::ZipFile zip (file);

        // An archive that can't be opened or read also shows up as one with no entries.
        if (zip.getNumEntries() == 0)
            return "That kit package is empty or damaged.";

        const auto kits = getKitsFolder();
        auto folder = kits.getChildFile (juce::File::createLegalFileName (file.getFileNameWithoutExtension()));
        // An empty File stands for "no kit found yet"; the test further down unpacks the package
        // when it is still empty.
        kitFile = juce::File();

        // A folder of the same name is reused only when it came from this package and its kit is as new.
        if (folder.isDirectory() && wasUnpackedFrom (folder, file))
        {
            // The search doesn't descend into subfolders: writeKitPackage puts the kit document at
            // the top level and the sounds under "Sounds/".
            const auto found = folder.findChildFiles (juce::File::findFiles, false, "*.vlkit");

            if (! found.isEmpty()
                && found[0].getLastModificationTime().toMilliseconds()
                       >= file.getLastModificationTime().toMilliseconds())
                kitFile = found[0];
        }

        if (kitFile == juce::File())
        {
            folder = freshFolderFor (kits, file);

            if (! folder.createDirectory())
                return "Couldn't create a folder for the kit.";

            if (! unpackZipSafely (zip, folder))
                return "Couldn't unpack the kit.";

            // Marked only after every entry went through, so a folder left half unpacked by a
            // failure is never taken for a finished one.
            markUnpackedFrom (folder, file);
            const auto found = folder.findChildFiles (juce::File::findFiles, false, "*.vlkit");

            if (found.isEmpty())
                return "No kit inside that package.";

            kitFile = found[0];
        }

        unpackedFolder = folder;
    }

    // Packages and single kit files share the path from here on. All the checks come before
    // readKitDocument, so a refused file doesn't touch the kit.
    const auto root = readKitXml (kitFile);

    if (root == nullptr || ! root->getTagName().equalsIgnoreCase ("VLKit"))
        return "That isn't a Velmora kit file.";

    // Voice-sound kits have "Trig" children ("Sound" ones in their older form)
    for (const auto* child : root->getChildIterator())
        if (child->getTagName().equalsIgnoreCase ("Trig") || child->getTagName().equalsIgnoreCase ("Sound"))
            return "That's a voice-trigger kit (Voice tab), not a drum kit.";

    kit.readKitDocument (*root, kitFile.getParentDirectory());
    // The stored name wins because file names lose illegal characters: a kit called "A/B" is
    // packed as "AB.vlkit" but still opens as "A/B".
    kit.setKitName (root->hasAttribute ("name") ? root->getStringAttribute ("name")
                                                : kitFile.getFileNameWithoutExtension());
    kit.setKitFilePath (kitFile.getFullPathName());
    kit.markSaved();
    return {};
}

bool isUnpackedPackageKit (const juce::File& kitFile)
{
    // The marker's presence is enough, whichever archive it names. Folders that buildKitFromSounds
    // unpacked from a plain zip carry it as well.
    return kitFile.getParentDirectory().getChildFile (sourceMarkerName).existsAsFile();
}

//==============================================================================
int classifyDrumSound (const juce::File& file)
{
    // The parent folder's name takes part, so "Kicks/01.wav" is still recognised as a kick.
    auto s = (file.getParentDirectory().getFileName() + " " + file.getFileNameWithoutExtension()).toLowerCase();

    for (auto c : juce::String ("_-.()[]"))
        s = s.replaceCharacter (c, ' ');

    // Spaces at both ends let whole-word tests such as " sd " match at the edges:
    // "Drums/SD_01.wav" becomes " drums sd 01 " and gives 2.
    s = " " + s + " ";

    // The first matching test wins, so the order of the tests is part of the result: "808 Kick" is
    // a sub bass and not a kick.
    if (containsAny (s, { "808", " sub ", "subbass", " bass " }))
        return 100;
    if (containsAny (s, { "kick", " bd ", "bassdrum", "bass drum", " kik" }))
        return 0;
    // Tested ahead of the snare, so that "Snare Rimshot" gives 1 and not 2.
    if (containsAny (s, { "rim", "stick", "sidestick" }))
        return 1;
    if (containsAny (s, { "clap", " clp", "snap" }))
        return 3;
    if (containsAny (s, { "snare", " sd ", " snr", " sn " }))
        return 2;
    // Needs a word for open and a word for hat. "Open Hat" gives 5, while "Open Conga" falls
    // through to percussion. It must precede the general hat test, which would also accept "Open
    // Hat".
    if (containsAny (s, { "open", " oh ", " ohh", "openhat" }) && containsAny (s, { "hat", " oh ", " ohh", " hh" }))
        return 5;
    if (containsAny (s, { "hat", " hh ", " chh", " ch ", "hihat" }))
        return 4;

    if (s.contains ("tom"))
    {
        // "Floor Tom" gives 6, "Hi Tom" 8, and a tom without a height, such as "Tom 2", gives the
        // middle one, 7.
        if (containsAny (s, { "low", " lo ", "floor" }))
            return 6;

        return containsAny (s, { "high", " hi ", " h " }) ? 8 : 7;
    }

    if (containsAny (s, { "crash", "cymbal", " cym" }))
        return 9;
    if (s.contains ("ride"))
        return 10;
    if (containsAny (s, { "shaker", "shake", "tamb", "maraca" }))
        return 11;
    // 50 and the final 60 lie outside the pad numbers 0 to 15, so these sounds have no pad of
    // their own and wait for a free one.
    if (containsAny (s, { "perc", "conga", "bongo", "cowbell", "clave", "block", "tri", "fx", "vox", "chant" }))
        return 50;

    return 60;
}

// Returns the number of pads loaded, with a text for the user in message either way. The current
// kit is reset only once sounds have been found, so the early returns leave it as it was.
int KitPlayer::buildKitFromSounds (const juce::File& chosen, juce::String& message)
{
    auto& kit = *this;
    auto path = chosen;

    if (path.existsAsFile() && path.getFileExtension().equalsIgnoreCase (".zip"))
    {
        juce::ZipFile zip (path);

        if (zip.getNumEntries() == 0)
        {
            message = "That zip is empty or damaged.";
            return 0;
        }

        const auto kits = getKitsFolder();
        auto folder = kits.getChildFile (juce::File::createLegalFileName (path.getFileNameWithoutExtension()));

        // An existing folder is used only when it holds this very zip, never another one's sounds.
        if (! (folder.isDirectory() && wasUnpackedFrom (folder, path)))
        {
            folder = freshFolderFor (kits, path);

            if (! folder.createDirectory() || ! unpackZipSafely (zip, folder))
            {
                message = "Couldn't unpack the zip.";
                return 0;
            }

            markUnpackedFrom (folder, path);
        }

        // From here a zip is treated like a folder the user chose.
        path = folder;
    }

    if (! path.isDirectory())
    {
        message = "Choose a folder or a .zip of sounds.";
        return 0;
    }

    // Searches subfolders as well, but doesn't follow symbolic links, which could form a loop.
    auto files = path.findChildFiles (juce::File::findFiles, true, soundPattern, juce::File::FollowSymlinks::no);
    dropMacMetadataEntries (files);

    if (files.isEmpty())
    {
        message = "No sounds in that folder.";
        return 0;
    }

    // Natural order puts "Kick 2" before "Kick 10". It also makes the result repeatable, as the
    // first file of a category gets that category's pad.
    std::stable_sort (files.begin(), files.end(),
                      [] (const juce::File& a, const juce::File& b)
                      { return a.getFullPathName().compareNatural (b.getFullPathName(), false) < 0; });

    kit.resetToNewKit();
    kit.setKitName (path.getFileName());

    std::array<bool, 16> filled {};
    int count = 0;
    bool subBassPlaced = false;
    std::vector<std::pair<int, juce::File>> leftovers;

    for (const auto& f : files)
    {
        const int c = classifyDrumSound (f);

        // The load comes last in the condition, so it runs only while the pad is free. If it
        // fails, the pad stays free for the next sound of the category and the file joins the
        // leftovers, where it may be tried once more.
        if (c == 100 && ! subBassPlaced && ! filled[12] && kit.loadPadSampleFile (12, f.getFullPathName()))
        {
            filled[12] = true;
            ++count;
            subBassPlaced = true;
            auto& pad = kit.getPad (12);
            // The detected note lets the sample be played in tune across the keys; -1 stands for
            // no root note.
            pad.rootNote = pad.hasSample()
                               ? detectRootNote (pad.sample->channel0, pad.sample->length, pad.sample->sourceRate)
                               : -1;
            pad.name = "808";
            pad.keyMode = (int) PadKeyMode::acrossKeys;
            pad.voiceMode = (int) PadVoiceMode::legato;
            pad.glideMs = 80.0f;
            pad.playMode = (int) PadPlayMode::gate;
            pad.release = 0.12f;
            pad.clampRegion();
            kit.publishPadSnapshot();
        }
        else if (c >= 0 && c <= 15 && ! filled[(size_t) c] && kit.loadPadSampleFile (c, f.getFullPathName()))
        {
            filled[(size_t) c] = true;
            ++count;
        }
        else
            leftovers.emplace_back (c, f);
    }

    // Extra sounds of the drum categories come first, then percussion (50), others (60) and
    // further sub basses (100). The stable sort keeps the natural order within each category.
    std::stable_sort (leftovers.begin(), leftovers.end(),
                      [] (const auto& a, const auto& b) { return a.first < b.first; });

    // Holds each of the 16 pads once. The pads without a drum category come first and the kick pad
    // last: with three kicks and no 808, the first kick takes pad 0 and the others go to 12 and
    // 13.
    static constexpr int padOrder[] = { 12, 13, 14, 15, 11, 9, 10, 1, 6, 7, 8, 5, 3, 2, 4, 0 };

    for (const auto& leftover : leftovers)
    {
        const auto* free = std::find_if (std::begin (padOrder), std::end (padOrder),
                                         [&filled] (int p) { return ! filled[(size_t) p]; });

        if (free == std::end (padOrder))
            break;

        // A sound that fails to load is passed over, and its pad is offered to the next leftover.
        if (kit.loadPadSampleFile (*free, leftover.second.getFullPathName()))
        {
            filled[(size_t) *free] = true;
            ++count;
            auto& pad = kit.getPad (*free);
            pad.name = leftover.second.getFileNameWithoutExtension().substring (0, 24);
            pad.clampRegion();
            kit.publishPadSnapshot();
        }
    }

    // The closed and open hat pads share a choke group, whatever sounds ended up on them.
    for (const int p : { 4, 5 })
    {
        kit.getPad (p).chokeGroup = 1;
        kit.getPad (p).clampRegion();
        kit.publishPadSnapshot();
    }

    message = juce::String (count) + (count == 1 ? " sound" : " sounds") + " from " + path.getFileName();

    // With 16 pads filled from 40 files this adds "(24 more in the folder)"; files that failed to
    // load are part of that number.
    if (count < files.size())
        message << " (" << (files.size() - count) << " more in the folder)";

    return count;
}

//==============================================================================
int writeKitPackage (const KitPlayer& kit, const juce::File& file)
{
    // The kit itself stays unchanged; the path edits below are made in this document only.
    auto doc = kit.writeKitDocument ({});
    juce::StringArray used;
    std::map<juce::String, juce::String> stored; // lower-case full path -> stored name
    int count = 0;
    juce::ZipFile::Builder builder;

    // Stores each distinct file once and returns its name in the package. Two pads sharing a file
    // share one entry, so count is the number of files and not of pads; "a/Kick.wav" and
    // "b/Kick.wav" become "Kick.wav" and "Kick 2.wav".
    auto storeFile = [&] (const juce::String& path) -> juce::String
    {
        const auto key = path.toLowerCase();

        if (auto found = stored.find (key); found != stored.end())
            return found->second;

        const auto name = storedNameFor (juce::File (path), used);
        stored[key] = name;
        // The builder reads the file when the archive is written, so it has to exist until then. 9
        // is the strongest compression.
        builder.addFile (juce::File (path), 9, "Sounds/" + name);
        ++count;
        return name;
    };

    for (auto* pad : doc->getChildIterator())
    {
        if (! pad->getTagName().equalsIgnoreCase ("Pad") || ! pad->hasAttribute ("i"))
            continue;

        const int i = pad->getIntAttribute ("i", -1);
        const bool usable = i >= 0 && i < KitPlayer::numPads && kit.getPad (i).hasSample()
                            && kit.getPad (i).filePath.isNotEmpty()
                            && juce::File::isAbsolutePath (kit.getPad (i).filePath)
                            && juce::File (kit.getPad (i).filePath).existsAsFile();

        if (! usable)
        {
            // Without a sound to pack, the paths are dropped so that the package doesn't point to
            // files on this computer.
            pad->removeAttribute ("file");
            pad->removeAttribute ("relPath");
            continue;
        }

        const auto name = storeFile (kit.getPad (i).filePath);
        pad->setAttribute ("file", name);
        pad->setAttribute ("relPath", "Sounds/" + name);
    }

    for (auto* slicer : doc->getChildIterator())
    {
        if (! slicer->getTagName().equalsIgnoreCase ("Slicer"))
            continue;

        const auto path = slicer->getStringAttribute ("file");

        if (path.isNotEmpty() && juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile())
        {
            const auto name = storeFile (path);
            slicer->setAttribute ("file", name);
            slicer->setAttribute ("relPath", "Sounds/" + name);
        }

        // Only the first slicer element is handled.
        break;
    }

    const auto kitName = kit.getKitName().isEmpty() ? juce::String ("Kit") : kit.getKitName();
    auto entryName = juce::File::createLegalFileName (kitName);
    doc->setAttribute ("name", kitName);

    const auto text = documentText (*doc);
    // The builder takes ownership of the stream, and the stream holds its own copy of the text.
    builder.addEntry (new juce::MemoryInputStream (text.toRawUTF8(), text.getNumBytesAsUTF8(), true), 9,
                      (entryName.isEmpty() ? juce::String ("Kit") : entryName) + ".vlkit",
                      juce::Time::getCurrentTime());

    // The old package stays in place until the new one is completely written.
    juce::TemporaryFile temp (file);
    {
        auto out = temp.getFile().createOutputStream (16384);

        if (out == nullptr || ! builder.writeToStream (*out, nullptr))
            return -1;

        out->flush();

        if (out->getStatus().failed())
            return -1;
    }

    // The output stream is closed by now, as the replacement needs. On the earlier returns the
    // temporary file is deleted by its destructor.
    return temp.overwriteTargetFileWithTemporary() ? count : -1;
}

} // namespace velmora::engine
