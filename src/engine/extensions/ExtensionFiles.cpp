/*
 * Builds the paths of the extension machinery's files and reads and writes them: the log, JSON
 * object files, the library settings and the files a command opens or saves. The paths hang off
 * two roots, the documents folder and the app-data folder. Each settings call goes back to
 * library.json through readLibrarySettings, with no copy kept in memory between calls, and a save
 * reads the file first so that an unreadable one stops the write. Failures come back as false,
 * void or a message text.
 */
#include "engine/extensions/ExtensionFiles.h"
#include "engine/extensions/ExtensionPackage.h"

#include "engine/settings/AppFolders.h"
#include "model/platform/SafeFileCopy.h"
#include "model/platform/SafeJson.h"
#include "model/platform/SafeText.h"

#include <cmath>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

namespace extensions
{
namespace
{
// A log of exactly this size still takes lines; one byte more and the next line moves it to
// "old.log".
constexpr juce::int64 maxLogBytes = 1048576;
}

juce::File getExtensionsFolder() { return getUserDocumentsFolder().getChildFile ("Extensions"); }

bool hasExtensionFolders()
{
    const auto root = getExtensionsFolder();
    return root.isDirectory()
           && ! root.findChildFiles (juce::File::findDirectories, false, "*", juce::File::FollowSymlinks::no).isEmpty();
}

juce::File getExtensionDataFolder() { return getAppDataFolder().getChildFile ("Extensions"); }

juce::File getTrustFile() { return getExtensionDataFolder().getChildFile ("trust.json"); }

juce::File getLibrarySettingsFile() { return getExtensionDataFolder().getChildFile ("library.json"); }

juce::File getStoresFolder() { return getExtensionDataFolder().getChildFile ("Stores"); }

juce::File getExtensionIndexFile() { return getExtensionDataFolder().getChildFile ("index.json"); }

juce::File getExtensionDownloadsFolder() { return getExtensionDataFolder().getChildFile ("Downloads"); }

juce::File getExtensionImagesFolder() { return getExtensionDataFolder().getChildFile ("Images"); }

// out isn't cleared, so bytes it already holds count towards maxBytes. The sum is tested before
// the append: with a limit of 100000 and an empty out, a first read of 65536 fits, and a second of
// 40000 would make 105536, so the answer is false with 65536 bytes in out.
bool readStreamWithLimits (juce::InputStream& in, juce::MemoryBlock& out, size_t maxBytes,
                           const std::atomic<bool>& cancel, double seconds)
{
    const auto start = juce::Time::getMillisecondCounterHiRes();

    if (cancel.load())
        return false;

    // One deadline covers the whole stream, not each read, so a slow trickle of bytes can't extend
    // it; seconds of 0 gives false before the first read.
    const auto deadline = start + seconds * 1000.0;
    juce::HeapBlock<char> buffer (65536);

    for (;;)
    {
        if (juce::Time::getMillisecondCounterHiRes() >= deadline)
            return false;

        const auto got = in.read (buffer.get(), 65536);

        if (got <= 0)
            return true;

        if (out.getSize() + (size_t) got > maxBytes)
            return false;

        out.append (buffer.get(), (size_t) got);

        if (cancel.load())
            return false;
    }
}

juce::File getExtensionLogFile() { return getAppDataFolder().getChildFile ("Logs").getChildFile ("extensions.log"); }

void appendExtensionLog (const juce::String& line)
{
    const auto log = getExtensionLogFile();
    log.getParentDirectory().createDirectory();

    // The move replaces an earlier "old.log", so at most one older log is kept; appendText then
    // starts a new file.
    if (log.getSize() > maxLogBytes)
        log.moveFileTo (log.getSiblingFile ("old.log"));

    log.appendText (juce::Time::getCurrentTime().formatted ("%H:%M:%S  ") + line + "\r\n", false, false, "\r\n");
}

juce::String toExtensionJsonText (const juce::var& value)
{
    // Line ends are brought to LF first: replacing "\n" directly would turn an existing CR LF into
    // CR CR LF.
    return juce::JSON::toString (value, false).replace ("\r\n", "\n").replace ("\n", "\r\n");
}

bool writeExtensionJsonFile (const juce::File& file, const juce::var& value)
{
    if (! file.getParentDirectory().createDirectory())
        return false;

    return replaceFileWithTextSafely (file, toExtensionJsonText (value));
}

juce::var readExtensionJsonFile (const juce::File& file)
{
    juce::var value;

    if (! file.existsAsFile() || parseJsonSafely (loadTextFileStrictly (file), value).failed()
        || ! extensions::isJsonObject (value))
        return {};

    return value;
}

LibrarySettings readLibrarySettings()
{
    LibrarySettings settings;
    const auto file = getLibrarySettingsFile();

    // A file that is blank once trimmed counts as missing, not unreadable, so a later save may
    // write over it.
    if (file.existsAsFile() && loadTextFileStrictly (file).trim().isNotEmpty())
    {
        settings.values = readExtensionJsonFile (file);
        settings.unreadable = ! extensions::isJsonObject (settings.values);
    }

    // Callers get an object in every case; switchDeveloperMode sets a property on it without a
    // null test.
    if (! extensions::isJsonObject (settings.values))
        settings.values = juce::var (new juce::DynamicObject());

    return settings;
}

juce::var loadLibrarySettings() { return readLibrarySettings().values; }

// The file is written whole from settings, so keys absent from it are lost: pass the object that
// loadLibrarySettings gave, with the changes made in it, not a new one holding a single key.
bool saveLibrarySettings (const juce::var& settings)
{
    if (readLibrarySettings().unreadable)
        return false;

    return writeExtensionJsonFile (getLibrarySettingsFile(), settings);
}

bool isDeveloperModeOn()
{
    const auto settings = readLibrarySettings();
    return ! settings.unreadable && (bool) settings.values.getProperty ("devMode", false);
}

juce::String switchDeveloperMode()
{
    auto settings = readLibrarySettings();

    if (settings.unreadable)
        return "Developer Mode stays off: library.json can't be read - mend or remove it";

    // The object is changed in place and written with its other keys; after a failed write the
    // change goes no further than this local copy.
    const bool on = ! (bool) settings.values.getProperty ("devMode", false);
    settings.values.getDynamicObject()->setProperty ("devMode", on);

    if (! saveLibrarySettings (settings.values))
        return "Developer Mode unchanged: library.json couldn't be written";

    return on ? "Developer Mode on: saving your extension's files reloads it, still turned on"
              : "Developer Mode off: changed extension files are reviewed again";
}

juce::var readCommandFile (const juce::File& file, bool binary, juce::String& error)
{
    constexpr juce::int64 maxTextBytes = 20971520;
    constexpr juce::int64 maxBinaryBytes = 4194304;

    // Void comes back with error untouched here, which is how a caller tells no file from one that
    // was too large.
    if (file == juce::File() || file.isDirectory())
        return {};

    const auto size = file.getSize();

    // This limit holds for both kinds, so a binary file of 30 MB gets the 20 MB message.
    if (size > maxTextBytes)
    {
        error = "the file is larger than 20 MB";
        return {};
    }

    if (binary && size > maxBinaryBytes)
    {
        error = "the file is larger than 4 MB";
        return {};
    }

    auto* object = new juce::DynamicObject();
    // The var takes a counted reference at once, so the early return below frees the object.
    const juce::var result (object);
    object->setProperty ("name", file.getFileName());

    if (binary)
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);

        // The file may have grown since getSize, so the limit is tested again on the bytes loaded.
        if ((juce::int64) block.getSize() > maxBinaryBytes)
        {
            error = "the file is larger than 4 MB";
            return {};
        }

        juce::Array<juce::var> bytes;
        bytes.ensureStorageAllocated ((int) block.getSize());

        for (size_t i = 0; i < block.getSize(); ++i)
            bytes.add ((int) static_cast<const std::uint8_t*> (block.getData())[i]);

        object->setProperty ("bytes", bytes);
    }
    else
    {
        object->setProperty ("text", file.loadFileAsString());
    }

    return result;
}

bool commandSaveBytes (const juce::var& save, juce::MemoryBlock& bytes, juce::String& error)
{
    constexpr int maxSaveEntries = 67108864;
    const auto data = save.getProperty ("data", {});
    bytes.reset();

    if (const auto* list = data.getArray())
    {
        if (list->size() > maxSaveEntries)
        {
            error = "the file to save is larger than 64 MB";
            return false;
        }

        bytes.setSize ((size_t) list->size());
        auto* out = static_cast<std::uint8_t*> (bytes.getData());

        for (int i = 0; i < list->size(); ++i)
        {
            // An entry that isn't finite becomes 0, and the clamp keeps the conversion to a 64-bit
            // integer defined, which it isn't for a double out of range. The fraction is dropped
            // and the low 8 bits stay: 3.9 gives 3, 256 gives 0, -1 gives 255.
            const auto value = (double) list->getReference (i);
            out[i] = (std::uint8_t) (
                (std::int64_t) (std::isfinite (value) ? juce::jlimit (-1.0e15, 1.0e15, value) : 0.0) & 0xff);
        }

        return true;
    }

    // Missing data is void and its text empty, so the call succeeds with no bytes.
    const auto text = data.toString().toStdString();
    bytes.append (text.data(), text.size());
    return true;
}

juce::String commandSaveName (const juce::var& save)
{
    const auto name = save.hasProperty ("name") ? save["name"].toString() : juce::String ("export.txt");
    const auto legal = juce::File::createLegalFileName (name);
    // The tests run on the legal form, since dropping characters can leave a folder name: "../"
    // becomes ".." and ends as "export.txt".
    return legal.isEmpty() || legal == "." || legal == ".." ? juce::String ("export.txt") : legal;
}
} // namespace extensions

} // namespace velmora::engine
