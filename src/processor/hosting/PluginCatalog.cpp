/*
 * Builds and keeps the list of installed plug-ins, each with a kind, a tier and notes. A quick
 * scan probes the scan folders for hinted names and for bundles near the top, reusing shared or
 * cached results where it may; a deep scan walks the folders recursively, and a saved deep result
 * can be read back instead. These paths take scanMutex first, work on local arrays, and then store
 * the sorted and merged list under entriesMutex. Classification combines the built-in hints, the
 * remote guides and the user's overrides, each taking precedence over the one before. Scans run on
 * background threads, which the destructor joins.
 */
#include "processor/hosting/PluginCatalog.h"

#include "engine/settings/AppSettings.h"
#include "model/platform/SafeText.h"
#include "processor/hosting/HostLoadFiles.h"
#include "processor/hosting/PluginCatalogLilv.h"
#include "processor/hosting/PluginCatalogTrust.h"

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{

namespace
{
constexpr int maxDeepScanDepth = 4;
const char* const effectNotes = "Effect plugin";

/** Effects of our own, which their bundles do not mark as effects. */
bool isOwnEffect (const juce::String& name) { return name.trim().equalsIgnoreCase ("Velmora Audio Send"); }

/** What an earlier load of the plug-in found, from its cached description. */
int kindFromCachedDescription (const PluginListEntry& entry)
{
    // Cached descriptions are looked up by file path, so an entry that has an identifier, or no
    // path, keeps an unknown kind here.
    if (entry.identifier.isNotEmpty() || entry.path == juce::File())
        return PluginListEntry::unknownKind;

    const auto cached = loadCachedDescription (entry.path.getFullPathName());

    if (cached == nullptr)
        return PluginListEntry::unknownKind;

    return cached->isInstrument ? PluginListEntry::instrument : PluginListEntry::effect;
}

/** The LV2 plug-ins, classified like every other entry. */
juce::Array<PluginListEntry> scanLv2 (PluginCatalog& catalogue, const RemoteGuideMap& guides)
{
    auto found = listLv2Plugins();

    for (auto& entry : found)
        catalogue.classifyEntry (entry, guides);

    writeScanBreadcrumb ("LV2: " + juce::String (found.size()) + " plug-ins on the LV2 path");
    return found;
}

juce::String stemOf (const juce::File& file) { return file.getFileNameWithoutExtension(); }

/** "serum 2" → "Serum 2": a letter is upper-cased at the start and after a space or a hyphen. */
juce::String titleCase (const juce::String& key)
{
    juce::String result;
    juce::juce_wchar previous = 0;

    for (auto p = key.getCharPointer(); ! p.isEmpty(); ++p)
    {
        auto c = *p;

        if (juce::CharacterFunctions::isLetter (c) && (previous == 0 || previous == ' ' || previous == '-'))
            c = juce::CharacterFunctions::toUpperCase (c);

        result << juce::String::charToString (c);
        previous = *p;
    }

    return result;
}

// Runs after the hints, so the user's choice replaces their tier. A stored 0 gives mpeCompatible
// and any other number basicMidiOnly; notes a hint already wrote are kept, and only empty ones get
// the standard text.
bool applyTierOverride (PluginListEntry& entry, const std::map<juce::String, int>& overrides)
{
    const auto found = overrides.find (pluginNameKey (entry.name));

    if (found == overrides.end())
        return false;

    entry.tier = found->second != 0 ? PluginListEntry::basicMidiOnly : PluginListEntry::mpeCompatible;

    if (entry.notes.isEmpty())
        entry.notes = "Column set by you (right-click to change)";

    return true;
}

// Names pass through pluginNameKey here just as entry names do at lookup, so both sides compare in
// the same form. When two stored names give the same key the later one wins, and a setting that is
// not an object gives an empty map.
std::map<juce::String, int> readTierOverridesFromSettings()
{
    std::map<juce::String, int> overrides;

    const auto stored = getAppSettings().getValue ("synthTierOverrides");

    if (auto* object = stored.getDynamicObject())
        for (const auto& property : object->getProperties())
            overrides[pluginNameKey (property.name.toString())] = (int) property.value;

    return overrides;
}

juce::Array<juce::File> existingChildren (const juce::File& folder, int whatToFind)
{
    return folder.findChildFiles (whatToFind, false, "*", juce::File::FollowSymlinks::noCycles);
}
} // namespace

//==============================================================================
PluginCatalog::PluginCatalog()
{
    lifeline->catalogue = this;
    loadBuiltInHints();
}

PluginCatalog::~PluginCatalog()
{
    // The abort flag is raised before the joins so that running scans leave at their next check
    // instead of finishing. The alive flag falls last: a done callback already queued on the
    // message loop holds its own reference to the flag, finds it false and does nothing.
    abortRequested = true;
    stopGuideDownload();
    joinThread (quickScanThread);
    joinThread (deepScanThread);
    joinThread (guidesThread);
    alive->store (false);
}

void PluginCatalog::loadBuiltInHints()
{
    hints = getBuiltInSynthHints();
    tierOverrides = readTierOverridesFromSettings();
}

void PluginCatalog::reloadTierOverrides()
{
    // reclassifyEntries locks entriesMutex again while it is held here, which works only because
    // the mutex is recursive.
    const std::lock_guard<std::recursive_mutex> lock (entriesMutex);
    tierOverrides = readTierOverridesFromSettings();
    reclassifyEntries (entries);
}

void PluginCatalog::joinThread (std::thread& thread)
{
    if (thread.joinable())
        thread.join();
}

void PluginCatalog::startQuickScan (bool forced, std::function<void()> done)
{
    startScanThread (
        quickScanThread, [this, forced] { runQuickScan (forced); }, std::move (done));
}

void PluginCatalog::startDeepScan (std::function<void()> done)
{
    startScanThread (
        deepScanThread, [this] { runDeepScan(); }, std::move (done));
}

// Replaces the thread in the slot without blocking the caller. The done callback is posted to the
// message thread after the scan function returns, even when that scan gave up early because
// another held scanMutex or an abort was requested.
void PluginCatalog::startScanThread (std::thread& slot, std::function<void()> scan, std::function<void()> done)
{
    // The new scan thread waits for the one before it: the caller (the message thread) never does. The earlier
    // thread stays in the slot when no new thread starts.
    auto previous = std::make_shared<std::thread> (std::move (slot));
    // A std::function must be copyable and a std::thread is not, so the earlier thread is held
    // through a shared pointer. That also lets the catch block below reach it after the job has
    // been moved away.
    std::function<void()> job = [previous, scan = std::move (scan), done = std::move (done), flag = alive]
    {
        joinThread (*previous);
        scan();

        if (done)
            juce::MessageManager::callAsync (
                [done, flag]
                {
                    if (flag->load())
                        done();
                });
    };

    try
    {
        slot = launchScanThread ? launchScanThread (std::move (job)) : std::thread (std::move (job));
    }
    catch (...)
    {
        // The slot was emptied by the move above, so assigning to it is allowed; assigning over a
        // joinable std::thread would end the process. Putting the earlier thread back keeps it
        // joinable by the destructor.
        slot = std::move (*previous);
        throw;
    }
}

//==============================================================================
juce::String PluginCatalog::makeFolderSignature (const juce::Array<juce::File>& folders)
{
    // Each folder adds a line with its lower-cased path and modification time, or 0 when it does
    // not exist, so creating, removing or touching a listed folder gives a new signature. Only the
    // listed folders' own times count, not those of folders inside them.
    juce::String signature ("quick-v2");

    for (const auto& folder : folders)
    {
        const auto time =
            folder.exists() ? juce::String (folder.getLastModificationTime().toMilliseconds()) : juce::String ("0");
        signature << "\n" << folder.getFullPathName().toLowerCase() << "@" << time;
    }

    return signature;
}

// Tries the cheapest source first: results shared by another instance, then the cache for the same
// signature, then a real probe. A forced scan skips both kinds of stored result but still waits
// its turn.
void PluginCatalog::runQuickScan (bool forced)
{
    // A quick scan gives up at once when another scan holds the mutex, whereas the deep scan waits
    // for it.
    std::unique_lock<std::mutex> scanLock (scanMutex, std::try_to_lock);

    if (! scanLock.owns_lock() || abortRequested)
        return;

    const ScanMark mark (scansRunning);
    juce::Array<PluginListEntry> working;
    std::set<juce::String> knownStems;

    {
        const std::lock_guard<std::recursive_mutex> lock (entriesMutex);
        working = entries;
    }

    // Seeding the known stems from the current list keeps probeHints from adding a plug-in a
    // second time; stems are lower-cased, so Foo.vst3 and foo.vst3 count as one.
    for (const auto& entry : working)
        knownStems.insert (stemOf (entry.path).toLowerCase());

    ensureGuidesLoaded();
    const auto folders = getAppSettings().getScanFolders();
    auto signedFolders = folders;
    // The LV2 folders count towards the signature only; probeHints gets the plain scan folders,
    // and scanLv2 lists the LV2 plug-ins.
    signedFolders.addArray (getLv2SearchFolders());
    const auto signature = makeFolderSignature (signedFolders);

    auto& share = getQuickScanShare();
    bool markedRunning = false;

    // Every way out after the mark is set has to call this, or other instances would wait on the
    // condition for good. The mutex is released before the waiters are notified, so they can take
    // it as soon as they wake.
    const auto clearRunningMark = [&share, &markedRunning]
    {
        if (! markedRunning)
            return;

        {
            const std::lock_guard<std::mutex> lock (share.mutex);
            share.running = false;
        }

        share.changed.notify_all();
    };

    {
        std::unique_lock<std::mutex> lock (share.mutex);
        // One instance scans at a time. The others sleep here, and once the mark is cleared an
        // unforced scan with the same signature can take the finished results instead of probing
        // again.
        share.changed.wait (lock, [&share] { return ! share.running; });

        if (! forced && share.hasResults && share.signature == signature)
        {
            // The list is copied under the share's mutex and delivered after unlocking, so that
            // classifying and merging do not hold up other instances.
            const auto shared = share.entries;
            lock.unlock();
            writeScanBreadcrumb ("another instance's quick results: " + juce::String (shared.size())
                                 + " entries, no scan");
            deliverEntries (shared);
            return;
        }

        share.running = true;
        markedRunning = true;
    }

    if (! forced)
    {
        juce::Array<PluginListEntry> cached;

        if (readQuickScanCache (signature, cached, true))
        {
            writeScanBreadcrumb ("cache hit (signature matches): " + juce::String (cached.size())
                                 + " entries, no scan");
            // Publishing comes before the mark is cleared because a waiter tests the shared
            // results as soon as it wakes.
            publishQuickResults (signature, cached);
            deliverEntries (cached);
            clearRunningMark();
            return;
        }
    }

    writeScanBreadcrumb (forced ? "forced quick scan" : "cache miss - quick scan runs");

    if (! forced)
    {
        juce::Array<PluginListEntry> lastList;

        // The same cache is read again without requiring the signature to match. The list may be
        // out of date, so it only fills the wait and the scan continues below.
        if (readQuickScanCache (signature, lastList, false))
        {
            writeScanBreadcrumb ("showing last session's list meanwhile: " + juce::String (lastList.size())
                                 + " entries");
            deliverEntries (lastList);
        }
    }

    probeHints (folders, knownStems, working);

    if (! abortRequested)
    {
        RemoteGuideMap guides;

        {
            const std::lock_guard<std::recursive_mutex> lock (entriesMutex);
            guides = remoteGuides;
        }

        // An LV2 plug-in already in the copied list is not added twice: insert reports false for
        // an identifier seen before. File entries all contribute the same empty identifier.
        std::set<juce::String> listed;

        for (const auto& entry : working)
            listed.insert (entry.identifier);

        for (const auto& entry : scanLv2 (*this, guides))
            if (listed.insert (entry.identifier).second)
                working.add (entry);
    }

    // An aborted scan publishes and saves nothing, since a partial list stored under this
    // signature would later pass for a complete one.
    if (abortRequested)
    {
        clearRunningMark();
        return;
    }

    sortEntriesByName (working);
    mergeEntriesByName (working);
    publishQuickResults (signature, working);
    const auto saved = writeQuickScanCache (signature, working);
    writeScanBreadcrumb ("quick scan done: " + juce::String (working.size()) + " entries, cache "
                         + (saved ? "saved" : "NOT SAVED (write failed) - the list will be rebuilt next time") + " -> "
                         + getQuickScanCacheFile().getFullPathName());
    // The working list began as a copy of the earlier entries, so those stay. Entries that came
    // only from last session's list are dropped here unless this scan found them again.
    replaceEntries (working, false);
    clearRunningMark();
}

// Works in two passes that share knownStems: first the hinted names are looked for at likely
// places, then the remaining bundles directly inside the scan folders are added. On an abort,
// working may hold only part of the result, so the caller checks the flag before using it.
void PluginCatalog::probeHints (const juce::Array<juce::File>& folders, std::set<juce::String>& knownStems,
                                juce::Array<PluginListEntry>& working)
{
    // Each folder's subfolders are listed once per scan, hidden ones included.
    std::vector<juce::Array<juce::File>> subfolders;

    for (const auto& folder : folders)
    {
        if (abortRequested)
            return;

        // A missing folder still gets an empty array, which keeps subfolders[i] in step with
        // folders[i] in the loops below.
        subfolders.push_back (folder.isDirectory() ? existingChildren (folder, juce::File::findDirectories)
                                                   : juce::Array<juce::File>());
    }

    for (const auto& [key, hint] : hints)
    {
        if (abortRequested)
            return;

        // Hints for incompatible plug-ins are not searched for by name, but such a bundle can
        // still be picked up by the second pass, which classifies it.
        if (hint.tier == PluginListEntry::notCompatible)
            continue;

        const auto title = titleCase (key);
        juce::File found;
        bool direct = false;

        for (size_t i = 0; i < (size_t) folders.size() && found == juce::File(); ++i)
        {
            if (abortRequested)
                return;

            const auto& folder = folders.getReference ((int) i);

            if (! folder.isDirectory())
                continue;

            // For the key "foo bar" this tries "Foo Bar.vst3", "foo bar.vst3" and "Foo Bar/Foo
            // Bar.vst3". Both spellings matter where file names are case-sensitive.
            for (const auto& candidate : { folder.getChildFile (title + ".vst3"), folder.getChildFile (key + ".vst3"),
                                           folder.getChildFile (title).getChildFile (title + ".vst3") })
            {
                if (candidate.exists())
                {
                    found = candidate;
                    direct = true;
                    break;
                }
            }

            for (const auto& sub : subfolders[i])
            {
                if (found != juce::File() || abortRequested)
                    break;

                // A .vst3 directory is itself a plug-in bundle, not a vendor folder to look into.
                if (sub.hasFileExtension (".vst3"))
                    continue;

                for (const auto& candidate : { sub.getChildFile (title + ".vst3"), sub.getChildFile (key + ".vst3") })
                {
                    if (candidate.exists())
                    {
                        found = candidate;
                        break;
                    }
                }
            }
        }

        // The insertion doubles as the duplicate test: a stem that is already listed, or was found
        // through another hint, is skipped.
        if (found == juce::File() || ! knownStems.insert (stemOf (found).toLowerCase()).second)
            continue;

        PluginListEntry entry;
        // The hint's proper name is used only for a direct hit; a plug-in found one folder further
        // down is named after its file.
        entry.name = direct && hint.properName != nullptr ? juce::String (juce::CharPointer_UTF8 (hint.properName))
                                                          : stemOf (found);
        entry.path = found;
        entry.tier = hint.tier;
        entry.notes = juce::String (juce::CharPointer_UTF8 (hint.notes));
        entry.format = PluginListEntry::vst3;
        working.add (entry);
    }

    // A plug-in installed straight into a scan folder (a bundle just copied into ~/.vst3) is listed too, classified
    // as the deep scan classifies it; one a hint found keeps the hint's name
    const auto guides = copyGuides();

    for (const auto& folderChildren : subfolders)
    {
        for (const auto& bundle : folderChildren)
        {
            if (abortRequested)
                break;

            // These lists hold directories only, so a plug-in that is a single file is found here
            // only through a hint, or else by the deep scan.
            const auto stem = stemOf (bundle);

            if (! bundle.hasFileExtension (".vst3") || stem.equalsIgnoreCase ("Velmora")
                || ! knownStems.insert (stem.toLowerCase()).second)
                continue;

            PluginListEntry entry;
            entry.name = stem;
            entry.path = bundle;
            entry.format = PluginListEntry::vst3;
            classifyEntry (entry, guides);
            working.add (entry);
        }
    }

    if (abortRequested)
        writeScanBreadcrumb ("quick scan ABORTED before it could save");
}

void PluginCatalog::runDeepScan()
{
    const std::lock_guard<std::mutex> scanLock (scanMutex);

    if (abortRequested)
        return;

    const ScanMark mark (scansRunning);
    ensureGuidesLoaded();
    RemoteGuideMap guides;

    {
        const std::lock_guard<std::recursive_mutex> lock (entriesMutex);
        guides = remoteGuides;
    }

    // The set is shared by all scan folders, so when two of them hold the same plug-in, the one in
    // the earlier folder is kept.
    std::set<juce::String> seenKeys;
    juce::Array<PluginListEntry> results;

    for (const auto& folder : getAppSettings().getScanFolders())
    {
        if (abortRequested)
            break;

        if (folder.isDirectory())
            scanFolder (folder, seenKeys, 0, results, guides);
    }

    // Leaving here keeps the previous list and the saved results untouched rather than replacing
    // them with a partial walk.
    if (abortRequested)
        return;

    results.addArray (scanLv2 (*this, guides));

    sortEntriesByName (results);
    mergeEntriesByName (results);
    replaceEntries (results, true);

    if (! abortRequested)
        writeScanResults (results);
}

// Walks the tree depth first and adds each new plug-in to results. An abort can leave results
// incomplete, so runDeepScan checks the flag after the walk.
void PluginCatalog::scanFolder (const juce::File& folder, std::set<juce::String>& seenKeys, int depth,
                                juce::Array<PluginListEntry>& results, const RemoteGuideMap& guides)
{
    // The scan folder itself is depth 0, so folders up to four levels below it are still read.
    if (depth > maxDeepScanDepth || abortRequested)
        return;

    for (const auto& child : existingChildren (folder, juce::File::findFilesAndDirectories))
    {
        if (abortRequested)
            return;

        const auto isVst3 = child.hasFileExtension (".vst3");
        const auto isAudioUnit = child.hasFileExtension (".component");

        // This test comes before the directory test because bundles are often directories; they
        // are listed as plug-ins and never descended into.
        if (isVst3 || isAudioUnit)
        {
            const auto stem = stemOf (child);

            if (stem.equalsIgnoreCase ("Velmora"))
                continue;

            // The suffix keeps formats apart: Foo.vst3 and Foo.component give "foo_vst3" and
            // "foo_au", so both are listed at this stage, while a second Foo.vst3 is not.
            if (! seenKeys.insert (stem.toLowerCase() + (isAudioUnit ? "_au" : "_vst3")).second)
                continue;

            PluginListEntry entry;
            entry.name = stem;
            entry.path = child;
            entry.format = isAudioUnit ? PluginListEntry::audioUnit : PluginListEntry::vst3;
            classifyEntry (entry, guides);
            results.add (entry);
        }
        else if (child.isDirectory())
        {
            scanFolder (child, seenKeys, depth + 1, results, guides);
        }
    }
}

// Returns false, leaving the current list alone, when a scan is running, an abort was requested or
// nothing was read. On success the list counts as a full scan.
bool PluginCatalog::loadScanResults()
{
    std::unique_lock<std::mutex> scanLock (scanMutex, std::try_to_lock);

    if (! scanLock.owns_lock() || abortRequested)
        return false;

    ensureGuidesLoaded();
    auto read = readScanResults();
    // The saved tiers may come from older hints, guides or overrides, so they are brought up to
    // date before the list is shown.
    reclassifyEntries (read);

    if (read.isEmpty())
        return false;

    sortEntriesByName (read);
    mergeEntriesByName (read);

    if (abortRequested)
        return false;

    replaceEntries (read, true);
    return true;
}

void PluginCatalog::replaceEntries (juce::Array<PluginListEntry> list, bool fullScan)
{
    const std::lock_guard<std::recursive_mutex> lock (entriesMutex);
    entries = std::move (list);

    // The flag is only ever raised here: a later quick scan replaces the entries but does not undo
    // a completed full scan.
    if (fullScan)
        fullScanDone = true;
}

//==============================================================================
bool PluginCatalog::hasEntries() const
{
    const std::lock_guard<std::recursive_mutex> lock (entriesMutex);
    return ! entries.isEmpty();
}

// An item's id is 100 plus the entry's index in the whole list, not its place in the menu: with an
// effect at index 0 and a synth at 1, the synth gets 101. Entries of unknown kind are included.
// The ids match the list only until it is replaced.
std::vector<PluginCatalog::MenuItem> PluginCatalog::getInstrumentMenuItems() const
{
    const std::lock_guard<std::recursive_mutex> lock (entriesMutex);
    std::vector<MenuItem> items;

    for (int i = 0; i < entries.size(); ++i)
        if (entries.getReference (i).kind != PluginListEntry::effect)
            items.push_back ({ 100 + i, entries.getReference (i).name });

    return items;
}

bool PluginCatalog::hasFullScan() const
{
    const std::lock_guard<std::recursive_mutex> lock (entriesMutex);
    return fullScanDone;
}

juce::Array<PluginListEntry> PluginCatalog::getEntries() const
{
    const std::lock_guard<std::recursive_mutex> lock (entriesMutex);
    return entries;
}

// Alternatives are compared as well as main entries, because merging by name can leave a plug-in's
// other copies or formats there.
bool PluginCatalog::listsPath (const juce::String& path) const
{
    if (path.isEmpty())
        return false;

    const std::lock_guard<std::recursive_mutex> lock (entriesMutex);

    for (const auto& entry : entries)
    {
        if (loadTargetOf (entry) == path)
            return true;

        for (const auto& alternative : entry.alternatives)
            if (loadTargetOf (alternative) == path)
                return true;
    }

    return false;
}

// Collects paths from main entries and alternatives alike, leaving out those that have an
// identifier, as they are not loaded by file.
juce::Array<juce::File> PluginCatalog::getFileEntries() const
{
    juce::Array<juce::File> files;
    const std::lock_guard<std::recursive_mutex> lock (entriesMutex);

    for (const auto& entry : entries)
    {
        if (entry.identifier.isEmpty())
            files.add (entry.path);

        for (const auto& alternative : entry.alternatives)
            if (alternative.identifier.isEmpty())
                files.add (alternative.path);
    }

    return files;
}

bool PluginCatalog::holdsRealFile (const juce::File& realFile) const
{
    // getFileEntries returns a copy and releases its lock, so the file comparison does not keep
    // other threads from the list.
    return plugintrust::anyIsRealFile (getFileEntries(), realFile);
}

void PluginCatalog::setChangeCallback (std::function<void()> callback)
{
    const std::lock_guard<std::recursive_mutex> lock (entriesMutex);
    changeCallback = std::move (callback);
}

// Adds to the current list instead of replacing it, so entries that are already shown survive.
// Everything is reclassified, since shared or cached entries may carry tiers from other tables.
void PluginCatalog::deliverEntries (const juce::Array<PluginListEntry>& list)
{
    auto merged = getEntries();
    merged.addArray (list);
    reclassifyEntries (merged);
    sortEntriesByName (merged);
    mergeEntriesByName (merged);
    replaceEntries (merged, false);
}

//==============================================================================
int PluginCatalog::majorVersionFor (const juce::File& path)
{
    const auto key = path.getFullPathName();

    {
        const std::lock_guard<std::recursive_mutex> lock (entriesMutex);

        if (const auto found = majorVersionCache.find (key); found != majorVersionCache.end())
            return found->second;
    }

    // The file is read without the lock, so a slow disk does not block readers of the list. Two
    // threads may then read the same file and store the same answer; a result of 0 is remembered
    // too, so it is not looked up again.
    const auto major = readPluginMajorVersion (path);
    const std::lock_guard<std::recursive_mutex> lock (entriesMutex);
    majorVersionCache[key] = major;
    return major;
}

// Lets tables hold separate entries for major versions. For "foo" with a file of major version 2,
// the result is "foo 2" if the hints or the guides have that key, and otherwise plain "foo".
juce::String PluginCatalog::resolveVersionedName (const juce::String& name, const juce::File& path,
                                                  const RemoteGuideMap& guides)
{
    if (name.isEmpty() || path == juce::File())
        return name;

    // Keys that begin with the prefix sort together, right after it.
    const auto prefix = name + " ";
    const auto anyVersioned = [&prefix] (const auto& table)
    {
        // Only an all-digit remainder counts: with the prefix "foo ", the key "foo 2" matches but
        // "foo fx" does not.
        for (auto it = table.lower_bound (prefix); it != table.end() && it->first.startsWith (prefix); ++it)
            if (it->first.length() > prefix.length()
                && it->first.substring (prefix.length()).containsOnly ("0123456789"))
                return true;

        return false;
    };

    // This test avoids reading the plug-in's file when no numbered key exists for the name.
    if (! anyVersioned (hints) && ! anyVersioned (guides))
        return name;

    const auto major = majorVersionFor (path);

    if (major == 0)
        return name;

    const auto candidate = prefix + juce::String (major);
    return hints.count (candidate) > 0 || guides.count (candidate) > 0 ? candidate : name;
}

// Fills in tier and notes from the tables and returns false, with the entry unchanged, when
// neither knows the name. A guide takes precedence over a hint.
bool PluginCatalog::applyHints (PluginListEntry& entry, const RemoteGuideMap& guides)
{
    const auto key = resolveVersionedName (pluginNameKey (entry.name), entry.path, guides);

    if (key.isEmpty())
        return false;

    const auto written = entry.name.trim();
    const auto* hint = findSynthGuide (hints, key, written);
    const auto* guide = findSynthGuide (guides, key, written);

    if (guide != nullptr)
    {
        // Tier and notes fall back separately: a guide with an unknown tier but written notes
        // keeps its notes and takes the hint's tier, if there is a hint.
        entry.tier = guide->tier == PluginListEntry::unknown && hint != nullptr ? hint->tier : guide->tier;
        entry.notes = guide->notes.trim().isNotEmpty()
                          ? guide->notes
                          : (hint != nullptr ? juce::String (juce::CharPointer_UTF8 (hint->notes)) : juce::String());
        return true;
    }

    if (hint != nullptr)
    {
        entry.tier = hint->tier;
        entry.notes = juce::String (juce::CharPointer_UTF8 (hint->notes));
        return true;
    }

    return false;
}

// Settles the kind first, then the tier. A kind that is already known is kept, and an entry that
// no table or override covers ends with an unknown tier and empty notes.
void PluginCatalog::classifyEntry (PluginListEntry& entry, const RemoteGuideMap& guides)
{
    std::map<juce::String, int> overrides;

    {
        const std::lock_guard<std::recursive_mutex> lock (entriesMutex);
        overrides = tierOverrides;
    }

    if (entry.kind == PluginListEntry::unknownKind)
    {
        if (isOwnEffect (entry.name) || moduleInfoMarksEffect (entry.path)
            || lookUpFxCache (entry.path) == FxCacheKind::effect)
            entry.kind = PluginListEntry::effect;
        else
            entry.kind = kindFromCachedDescription (entry);
    }

    // An effect is listed as one whatever a table says of its name.
    if (entry.kind == PluginListEntry::effect)
    {
        entry.tier = PluginListEntry::notCompatible;
        entry.notes = effectNotes;
        return;
    }

    // Both calls must run, in this order, so their results are stored before being tested; joining
    // them with || would skip the override whenever a hint matched.
    const auto hinted = applyHints (entry, guides);
    const auto overridden = applyTierOverride (entry, overrides);

    if (hinted || overridden)
        return;

    entry.tier = PluginListEntry::unknown;
    entry.notes = {};
}

// Reapplies the current tables to entries that already have a tier, as after an override changed
// or a saved list was read. Effects are skipped, because their tier does not depend on the tables.
void PluginCatalog::reclassifyEntries (juce::Array<PluginListEntry>& list)
{
    RemoteGuideMap guides;
    std::map<juce::String, int> overrides;

    {
        const std::lock_guard<std::recursive_mutex> lock (entriesMutex);
        guides = remoteGuides;
        overrides = tierOverrides;
    }

    for (auto& entry : list)
    {
        if (entry.kind == PluginListEntry::effect)
            continue;

        // A tier set by a table or an override goes stale when its source is gone. An entry stored
        // as mpeCompatible whose name no longer matches a table goes through classifyEntry, which
        // resets it to unknown unless an override applies.
        const auto stale = entry.tier == PluginListEntry::mpeCompatible || entry.tier == PluginListEntry::basicMidiOnly
                           || (entry.tier == PluginListEntry::notCompatible && entry.notes != effectNotes);

        if (! applyHints (entry, guides) && stale)
            classifyEntry (entry, guides);
        else
            applyTierOverride (entry, overrides);
    }
}

// With effects false this also returns entries whose kind is unknown, not only confirmed
// instruments.
juce::Array<PluginListEntry> collectEntriesOfKind (const PluginCatalog& catalogue, bool effects)
{
    juce::Array<PluginListEntry> result;

    for (const auto& entry : catalogue.getEntries())
        if ((entry.kind == PluginListEntry::effect) == effects)
            result.add (entry);

    return result;
}

// The id is compared with each entry's tier, and the result is a copy in list order that later
// scans do not change.
juce::Array<PluginListEntry> collectEntriesById (const PluginCatalog& catalogue, int tier)
{
    juce::Array<PluginListEntry> result;

    for (const auto& entry : catalogue.getEntries())
        if (entry.tier == tier)
            result.add (entry);

    return result;
}

} // namespace velmora::processor
