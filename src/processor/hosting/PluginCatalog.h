#pragma once

#include "model/plugins/PluginCatalogText.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

#include "processor/ProcessorNamespace.h"

namespace velmora::processor
{
using velmora::model::mergeEntriesByName;

class PluginCatalog;

/** What a catalogue shares with its synth-guide download: the catalogue while it lives, and the download's open
    stream, both under the mutex. The catalogue's destructor clears the one and cancels the other; a result that
    arrives later finds no catalogue and is dropped.
*/
struct GuidesLifeline
{
    std::mutex mutex;
    PluginCatalog* catalogue = nullptr;
    juce::WebInputStream* stream = nullptr;
};

/** The outside instrument and effect plug-ins installed on the machine, found without loading any of them.

    The quick scan tests a few file names per known synth in each scan folder (a cache file, or another
    instance's results in this process, usually spare even that); the deep scan walks every scan folder four
    levels down and lists every VST3 bundle. Both list the LV2 plug-ins on lilv's search path, read from their
    bundles' data (PluginCatalogLilv), by URI. Each entry says whether it is an instrument or an effect where its
    files do; the synth browser lists no effect. Each entry's column and notes come from the built-in hint table,
    the cached synth guides, the user's column choices and the plug-in's own files. Scans run on worker
    threads; the message thread reads copies of the list.
*/
class PluginCatalog
{
public:
    PluginCatalog();
    ~PluginCatalog();

    //==============================================================================
    /** @name Scans (worker threads) */
    ///@{
    /** The quick scan; returns at once while another scan of this catalogue runs. */
    void runQuickScan (bool forced);

    /** The deep scan; waits while another scan of this catalogue runs. */
    void runDeepScan();

    /** Starts the quick scan on the catalogue's own thread, which first waits for any earlier one (the caller
        never waits), then calls done on the message thread while the catalogue lives.
    */
    void startQuickScan (bool forced, std::function<void()> done = {});
    void startDeepScan (std::function<void()> done = {});

    /** Starts a scan's worker thread (std::thread when unset). A thread that cannot start throws std::system_error
        out of startQuickScan and startDeepScan, which then leave the catalogue as it was; tests set this to refuse.
    */
    std::function<std::thread (std::function<void()> job)> launchScanThread;

    /** Replaces the list with "scan_results.cache"; false when a scan is running or the file gives nothing. */
    bool loadScanResults();

    /** True while a quick or deep scan of this catalogue runs (any thread). */
    bool isScanRunning() const noexcept { return scansRunning.load() > 0; }
    ///@}

    //==============================================================================
    /** @name The list (any thread) */
    ///@{
    bool hasEntries() const;
    bool hasFullScan() const;
    juce::Array<PluginListEntry> getEntries() const;

    /** True when an entry or one of its copies loads by exactly that path or identifier. */
    bool listsPath (const juce::String& path) const;

    /** True when a file entry or copy is, after realpath, this file (given after realpath). */
    bool holdsRealFile (const juce::File& realFile) const;

    /** The files the entries and their copies load by (not those named by an identifier), as listed now. */
    juce::Array<juce::File> getFileEntries() const;

    /** A menu item of an instrument entry: id 100 plus the entry's index, and its name. */
    struct MenuItem
    {
        int itemId = 0;
        juce::String name;
    };

    /** One item per instrument entry (effects are left out), in the entries' order. */
    std::vector<MenuItem> getInstrumentMenuItems() const;

    /** Runs after applied guides changed the entries. */
    void setChangeCallback (std::function<void()> callback);

    /** Merges a list into the entries. */
    void deliverEntries (const juce::Array<PluginListEntry>& list);
    ///@}

    //==============================================================================
    /** @name Columns and notes */
    ///@{
    /** Re-applies the current hints, guides and overrides to a list in place. */
    void reclassifyEntries (juce::Array<PluginListEntry>& list);

    /** Tier and notes of a new entry from the tables, the user's choice, then the plug-in's files. */
    void classifyEntry (PluginListEntry& entry, const RemoteGuideMap& guides);

    /** Sets tier and notes from the hint table and the guides; false when neither names the plug-in. */
    bool applyHints (PluginListEntry& entry, const RemoteGuideMap& guides);

    /** The table key for a plug-in that keeps one file name across major versions ("serum" → "serum 2"). */
    juce::String resolveVersionedName (const juce::String& name, const juce::File& path, const RemoteGuideMap& guides);

    /** A copy of the downloaded synth guides, taken under the catalogue's lock. */
    RemoteGuideMap copyGuides() const;

    /** The MPE text of the downloaded synth guide for a guide key (resolveVersionedName's answer) and the name as
        the plug-in writes it; empty when no guide matches.
    */
    juce::String findGuideText (const juce::String& key, const juce::String& writtenName) const;

    /** The MPE text of the built-in hint table's row for a guide key; empty when no row matches. */
    juce::String findBuiltInMpeHint (const juce::String& key, const juce::String& writtenName) const;

    /** A hosted synth's MPE note by its name and file (path: empty, a file or what it loads by): the notes of the
        listed entry of that exact name, else of the longest listed name it contains (ignoring case), else its synth
        guide, else its built-in hint, each under the synth's versioned name when it has one; empty when none knows
        it. Reads the cached scan results first when nothing is listed yet.
    */
    juce::String findSynthMpeNote (const juce::String& name, const juce::String& path);

    /** The first call loads the cached guides ("synth_guides_remote.json") and starts the one download of the
        guide feed on the catalogue's own thread; later calls do nothing.
    */
    void ensureGuidesLoaded();

    /** The synth-guide feed the download reads: the one set with setGuideFeedAddress, else the environment's
        VELMORA_SYNTH_GUIDES_ADDRESS when it is empty (no download) or names 127.0.0.1, else the build's. Only
        http:// and https:// addresses are fetched.
    */
    static juce::String getGuideFeedAddress();

    /** Points every catalogue of this process at another feed (tests serve one on 127.0.0.1; empty: no download);
        nullopt goes back to the environment's and the build's.
    */
    static void setGuideFeedAddress (std::optional<juce::String> address);

    /** Takes the settings' column choices again and reclassifies the list (after the browser's menu). */
    void reloadTierOverrides();

    /** Stores the user's choice of copy for a plug-in in the settings and applies it to the list. */
    void rememberPluginFormat (const PluginListEntry& entry, int format);
    ///@}

    /** The quick scan's folder signature for a list of scan folders. */
    static juce::String makeFolderSignature (const juce::Array<juce::File>& folders);

private:
    void loadBuiltInHints();
    void scanFolder (const juce::File& folder, std::set<juce::String>& seenKeys, int depth,
                     juce::Array<PluginListEntry>& results, const RemoteGuideMap& guides);
    void probeHints (const juce::Array<juce::File>& folders, std::set<juce::String>& knownStems,
                     juce::Array<PluginListEntry>& working);
    int majorVersionFor (const juce::File& path);
    void replaceEntries (juce::Array<PluginListEntry> list, bool fullScan);
    static void joinThread (std::thread& thread);
    void startScanThread (std::thread& slot, std::function<void()> scan, std::function<void()> done);
    void stopGuideDownload();

    friend void downloadSynthGuides (PluginCatalog& catalogue, std::shared_ptr<GuidesLifeline> lifeline);
    friend void onSynthGuidesArrived (const std::shared_ptr<GuidesLifeline>& lifeline, RemoteGuideMap guides);

    std::atomic<bool> abortRequested { false };
    std::atomic<int> scansRunning { 0 };

    /** Counts a running scan for isScanRunning while it lives. */
    struct ScanMark
    {
        explicit ScanMark (std::atomic<int>& c) noexcept
            : count (c)
        {
            ++count;
        }
        ~ScanMark() { --count; }
        std::atomic<int>& count;
    };
    std::thread quickScanThread, deepScanThread;
    std::mutex scanMutex;
    mutable std::recursive_mutex entriesMutex;
    std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>> (true);

    juce::Array<PluginListEntry> entries;
    std::function<void()> changeCallback;
    bool fullScanDone = false;
    SynthHintTable hints;
    std::map<juce::String, int> tierOverrides;
    std::map<juce::String, int> majorVersionCache;
    RemoteGuideMap remoteGuides;
    std::atomic<bool> guidesRequested { false };
    std::thread guidesThread;
    std::shared_ptr<GuidesLifeline> lifeline = std::make_shared<GuidesLifeline>();

    JUCE_DECLARE_NON_COPYABLE (PluginCatalog)
};

//==============================================================================
/** @name Catalogue files, in the app-data folder */
///@{
juce::File getQuickScanCacheFile();
juce::File getScanResultsFile();
juce::File getFxCacheFile();
juce::File getSynthGuidesFile();

/** Replaces "synth_guides_remote.json" with the text (CR LF line ends) through a temporary file moved over it. */
bool writeSynthGuidesFile (const juce::String& text);

/** Reads "quick_scan.cache": only entries whose plug-in still exists; writes the scan breadcrumbs. */
bool readQuickScanCache (const juce::String& signature, juce::Array<PluginListEntry>& out, bool checkSignature);

/** True when the new file replaced the old one. */
bool writeQuickScanCache (const juce::String& signature, const juce::Array<PluginListEntry>& entries);

juce::Array<PluginListEntry> readScanResults();
void writeScanResults (const juce::Array<PluginListEntry>& entries);

FxCacheKind lookUpFxCache (const juce::File& pluginPath);

/** True when the plug-in's moduleinfo.json names an effect category and no instrument one. */
bool moduleInfoMarksEffect (const juce::File& path);

/** The major version a plug-in's moduleinfo.json gives, 0 when none from 1 to 99 is found. */
int readPluginMajorVersion (const juce::File& path);

/** The user's format choices from the settings; process-wide, built on first use. */
PluginFormatPreferences getFormatPreferences();

/** Merges with the process-wide format preferences. */
void mergeEntriesByName (juce::Array<PluginListEntry>& list);
///@}

//==============================================================================
/** The last quick-scan result of any catalogue in this process. */
struct QuickScanShare
{
    std::mutex mutex;
    std::condition_variable changed;
    bool running = false;
    bool hasResults = false;
    juce::String signature;
    juce::Array<PluginListEntry> entries;
};

QuickScanShare& getQuickScanShare();
void publishQuickResults (const juce::String& signature, const juce::Array<PluginListEntry>& entries);

/** Copies of the catalogue's effects, or of everything else (instruments and plug-ins of unknown kind), in
    catalogue order. */
juce::Array<PluginListEntry> collectEntriesOfKind (const PluginCatalog& catalogue, bool effects);

/** Copies of the catalogue's entries of one tier, in catalogue order (taken under the catalogue's lock). */
juce::Array<PluginListEntry> collectEntriesById (const PluginCatalog& catalogue, int tier);

//==============================================================================
/** @name The synth-guide download */
///@{
/** The body of a catalogue's guides thread: fetches the guide feed once (GET, 3 s to connect, status 200, the
    whole body within the guide file's size limit), and when the body parses as guides, replaces
    "synth_guides_remote.json" with it and posts onSynthGuidesArrived. Any failure ends it quietly.
*/
void downloadSynthGuides (PluginCatalog& catalogue, std::shared_ptr<GuidesLifeline> lifeline);

/** On the message thread: while the lifeline's catalogue lives and is not stopping, the downloaded guides replace
    its guides, its entries are classified again, and then its change callback runs (outside the entries' lock,
    inside the lifeline's). An arrival for a catalogue that is gone or stopping is dropped.
*/
void onSynthGuidesArrived (const std::shared_ptr<GuidesLifeline>& lifeline, RemoteGuideMap guides);
///@}

} // namespace velmora::processor
