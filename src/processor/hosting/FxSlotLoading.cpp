/*
 * Supplies the steps around loading a plug-in into a slot: taking the spin flag, scanning a file,
 * recording a creation, checking trust and decoding saved state. Scan and creation each write a
 * record to disk before the risky work and remove it afterwards, so a record that is still there
 * means the work never came back. The token from beginCreation must go to endCreation.
 */
#include "processor/hosting/FxSlotLoading.h"

#include "processor/hosting/HostLoadFiles.h"
#include "processor/platform/PluginGuard.h"

#include <thread>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace fxslots
{
// Returns only once the flag is held: 21 direct tries for a short wait, then it yields the thread
// between tries. The wait has no limit, so a thread that must not block has to use tryTake.
void take (std::atomic<int>& flag) noexcept
{
    for (int i = 0; i < 21; ++i)
        if (tryTake (flag))
            return;

    while (! tryTake (flag))
        std::this_thread::yield();
}

bool findDescriptions (const juce::String& path, juce::AudioPluginFormatManager& formats,
                       juce::OwnedArray<juce::PluginDescription>& found, juce::String& error)
{
    // A scan that takes the process down leaves its sentinel behind: the next attempt is refused once. The
    // format loads the module outside the plug-in guard (a jump out of the system's loader would leave its locks
    // held) and makes the scan's instances behind it.
    const auto sentinel = getScanSentinelFile (path);

    if (sentinel.existsAsFile())
    {
        // Deleted before refusing, so that only this attempt fails and the next one scans again.
        sentinel.deleteFile();
        writeHostBreadcrumb ("[fx] Sentinel hit - the previous scan of this plugin crashed the host: " + path);
        error = "This plugin crashed while being scanned last time. Loading it again will retry once.";
        return false;
    }

    sentinel.getParentDirectory().createDirectory();
    // Has to exist before any format opens the file, or a crash in the scan would leave no trace.
    sentinel.create();
    writeHostBreadcrumb ("[fx] Scanning for an effect or MIDI generator: " + path);

    juce::Array<juce::AudioPluginFormat*> list;
    const auto form = plugintrust::formOf (path);

    for (int i = 0; i < formats.getNumFormats(); ++i)
        if (plugintrust::formatTakes (formats.getFormat (i)->getName(), form))
            list.add (formats.getFormat (i));

    try
    {
        for (auto* format : list)
        {
            if (format->fileMightContainThisPluginType (path))
                format->findAllTypesForFile (found, path);

            // The first format that finds something ends the search, so found holds the results of
            // one format only.
            if (! found.isEmpty())
                break;
        }
    }
    catch (const std::exception&)
    {
        // Drops what was collected before the exception, so the scan ends as a failure with an
        // error text.
        found.clear();
    }

    sentinel.deleteFile();

    if (! found.isEmpty())
        return true;

    error = pluginguard::moduleFaulted (path) ? faultedModuleMessage : "No plugin found in " + fileNamePart (path);
    return false;
}

juce::String beginCreation (const juce::PluginDescription& description)
{
    const auto token = juce::Uuid().toString();
    getDeadmanFile().getParentDirectory().createDirectory();
    registerLoadToken (token);
    writeDeadmanFile (description, token);
    return token;
}

void endCreation (const juce::String& token) { clearDeadmanFile (token); }

juce::String fileNamePart (const juce::String& path)
{
    // Accepts both separators on every platform. Without one the index is -1 and the whole text is
    // returned.
    const auto cut = juce::jmax (path.lastIndexOfChar ('\\'), path.lastIndexOfChar ('/'));
    return path.substring (cut + 1);
}

bool isTrustedDocumentPlugin (const juce::String& path, const juce::Array<juce::File>& folders,
                              const plugintrust::Check& check)
{
    // A check that is set decides alone; the folders are used only without one.
    if (check)
        return check (path, {}).trusted;

    plugintrust::Sources sources;
    sources.folders = folders;
    return plugintrust::checkAndLog (path, {}, sources, "effect or MIDI generator slot").trusted;
}

// Expects a decimal byte count, a dot and then the encoded data, six bits to a character. Every
// refusal gives an empty block.
juce::MemoryBlock decodeState (const juce::String& text)
{
    constexpr int maxStateBytes = 64 * 1024 * 1024;
    const auto dot = text.indexOfChar ('.');

    // The dot may sit at index 1 to 9, so the count has one to nine digits and cannot overflow.
    if (dot <= 0 || dot > 9 || ! text.substring (0, dot).containsOnly ("0123456789"))
        return {};

    const auto declared = text.substring (0, dot).getLargeIntValue();
    // The most bytes the text can hold, checked before decoding sizes the block from the declared
    // count. Six characters give 6 * 6 / 8 + 1 = 5, so a count of 4 passes and 100 is refused.
    const auto available = (juce::int64) (text.length() - dot - 1) * 6 / 8 + 1;

    if (declared <= 0 || declared > maxStateBytes || declared > available)
        return {};

    juce::MemoryBlock block;

    if (! block.fromBase64Encoding (text))
        return {};

    return block;
}
} // namespace fxslots

} // namespace velmora::processor
