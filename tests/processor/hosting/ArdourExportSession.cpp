#include "processor/hosting/ArdourExportSession.h"

#include "support/HostedPluginFixture.h"
#include "support/Sanitizers.h"

using namespace velmora::model;

namespace testsupport
{
namespace
{
const juce::File sessionTool ("/usr/bin/ardour7-lua");
const juce::File vst3Scanner ("/usr/lib/ardour7/ardour-vst3-scanner");
const juce::String presetLabel ("Velmora test state");

juce::File scriptFolder() { return sourceFolder().getChildFile ("tests/processor/hosting/ardour"); }

/** The sanitizer's runtime a sanitizer's build preloads into Ardour's tool, with any library it needs beside it
    (a list as LD_PRELOAD takes it, colons between); empty in a plain build or when one of them is missing.
*/
juce::String sanitizerPreload()
{
#if VELMORA_ADDRESS_SANITIZER || VELMORA_THREAD_SANITIZER
    const auto preload = juce::SystemStats::getEnvironmentVariable ("VELMORA_ARDOUR_PRELOAD", {});
    const auto libraries = juce::StringArray::fromTokens (preload, ":", {});

    for (const auto& library : libraries)
        if (! juce::File::isAbsolutePath (library) || ! juce::File (library).existsAsFile())
            return {};

    return libraries.isEmpty() ? juce::String() : preload;
#else
    return {};
#endif
}

/** The session's Velmora VST3 state: a preset file of the VST3 SDK's layout (header, the component's bytes, the
    chunk list), with the class ID of the one the session saved.
*/
juce::MemoryBlock vst3PresetChunk (const juce::MemoryBlock& saved, const juce::MemoryBlock& componentState)
{
    constexpr int headerSize = 4 + 4 + 32 + 8;

    if (saved.getSize() < (size_t) headerSize || std::memcmp (saved.getData(), "VST3", 4) != 0)
        return {};

    juce::MemoryOutputStream out;
    out.write ("VST3", 4);
    out.writeInt (1);
    out.write (static_cast<const char*> (saved.getData()) + 8, 32);
    out.writeInt64 (headerSize + (juce::int64) componentState.getSize());
    out.write (componentState.getData(), componentState.getSize());
    out.write ("List", 4);
    out.writeInt (1);
    out.write ("Comp", 4);
    out.writeInt64 (headerSize);
    out.writeInt64 ((juce::int64) componentState.getSize());
    return out.getMemoryBlock();
}

/** The reports of a sanitizer in the tool's output whose stack runs through one of the plug-in's own binaries (the
    sanitizer names each frame's module: the VST3's Velmora.so, the LV2's libVelmora.so) or whose first line names
    one of our sources.
*/
juce::StringArray pluginSanitizerReports (const juce::StringArray& lines)
{
    const auto ourSources = sourceFolder().getChildFile ("src").getFullPathName() + "/";
    juce::StringArray reports;

    for (int i = 0; i < lines.size(); ++i)
    {
        const auto& first = lines[i];

        // Valgrind's reports: "==pid== Invalid write of size 4", its stack on the lines after, up to a bare "==pid=="
        const auto valgrindPrefix = first.upToFirstOccurrenceOf ("== ", true, false);
        const bool valgrind = first.startsWith ("==") && valgrindPrefix.length() < first.length()
                              && (first.contains ("== Invalid ") || first.contains ("== Mismatched free")
                                  || first.contains ("== Source and destination overlap"));

        if (! first.contains ("ERROR: AddressSanitizer") && ! first.contains ("runtime error:")
            && ! first.contains ("WARNING: ThreadSanitizer") && ! valgrind)
            continue;

        bool ours = first.contains (ourSources);
        const auto endsReport = [&] (const juce::String& line)
        { return valgrind ? line.trim() == valgrindPrefix.trim() : line.trim().isEmpty(); };

        for (int j = i + 1; j < lines.size() && ! endsReport (lines[j]); ++j)
            ours = ours || lines[j].contains ("/Velmora.so") || lines[j].contains ("/libVelmora.so")
                   || lines[j].contains (ourSources);

        if (ours)
            reports.add (first.trim());
    }

    return reports;
}

ArdourMidiLog parseLog (const juce::String& output)
{
    ArdourMidiLog log;
    log.output = output;
    log.faultReports = pluginSanitizerReports (juce::StringArray::fromLines (output));

    for (const auto& line : juce::StringArray::fromLines (output))
    {
        if (line.startsWith ("MISPLACED "))
            log.misplaced.add (line.fromFirstOccurrenceOf ("MISPLACED ", false, false));

        if (line.contains ("munmap_chunk(): ") || line.contains ("free(): ") || line.contains ("malloc(): ")
            || line.contains ("double free or corruption") || line.contains ("corrupted size vs. prev_size")
            || line.contains ("corrupted double-linked list") || line.contains ("malloc_consolidate(): "))
            log.heapAborts.add (line.trim());

        if (line.startsWith ("(exit status "))
        {
            const auto status = line.fromFirstOccurrenceOf ("(exit status ", false, false).getIntValue();
            log.signal = status > 128 ? status - 128 : 0;
        }

        if (! line.startsWith ("RESULT "))
            continue;

        log.ran = true;
        const auto value = [&line] (const char* key)
        { return line.fromFirstOccurrenceOf (juce::String (" ") + key + "=", false, false).getIntValue(); };

        log.cycles = value ("cycles");
        log.events = value ("events");
        log.unordered = value ("unordered");
        log.outside = value ("outside");
        log.longestCycle = value ("longest");
        log.shortestCycle = value ("shortest");
        log.busiestCycle = value ("busiest");
        log.noteOns = value ("noteons");
        log.channelPressures = value ("pressure");
    }

    return log;
}
} // namespace

bool ArdourExportSession::isAvailable()
{
#if VELMORA_ADDRESS_SANITIZER || VELMORA_THREAD_SANITIZER
    // The plug-ins of a sanitizer's build load into Ardour only with the sanitizer's runtime preloaded
    if (sanitizerPreload().isEmpty())
        return false;
#endif
    return sessionTool.existsAsFile() && vst3Scanner.existsAsFile();
}

ArdourExportSession::ArdourExportSession()
{
    const auto scripts = home.folder.getChildFile (".config/ardour7/scripts");

    if (! scripts.createDirectory())
    {
        error = "cannot make " + scripts.getFullPathName();
        return;
    }

    for (const auto* name : { "velmora-midi-order-log.lua", "velmora-unordered-midi-source.lua" })
    {
        if (! scriptFolder().getChildFile (name).copyFileTo (scripts.getChildFile (name)))
        {
            error = juce::String ("cannot copy ") + name;
            return;
        }
    }

    // The built bundles, linked into the home's own plug-in folders (the machine's folders hold no Velmora:
    // loadBuiltPlugin refuses to run beside an installed copy).
    const auto lv2 = home.folder.getChildFile (".lv2");
    const auto vst3 = home.folder.getChildFile (".vst3");

    if (! lv2.createDirectory() || ! vst3.createDirectory()
        || ! builtLv2Bundle ("Velmora", "Velmora").createSymbolicLink (lv2.getChildFile ("Velmora.lv2"), true)
        || ! artefactsFolder ("Velmora")
                 .getChildFile ("VST3/Velmora.vst3")
                 .createSymbolicLink (vst3.getChildFile ("Velmora.vst3"), true))
        error = "cannot link the built plug-ins into " + home.folder.getFullPathName();
}

juce::String ArdourExportSession::runTool (const juce::StringArray& environment, const juce::StringArray& command)
{
    // The tool's settings, caches and plug-in folders all in the home folder; a hung tool is ended after two minutes.
    juce::StringArray arguments { "/usr/bin/env",
                                  "HOME=" + home.folder.getFullPathName(),
                                  "XDG_CONFIG_HOME=" + home.folder.getChildFile (".config").getFullPathName(),
                                  "XDG_CACHE_HOME=" + home.folder.getChildFile (".cache").getFullPathName(),
                                  "XDG_DATA_HOME=" + home.folder.getChildFile (".local/share").getFullPathName(),
                                  "LD_LIBRARY_PATH=/usr/lib/ardour7" };

    if (const auto preload = sanitizerPreload(); preload.isNotEmpty())
        arguments.add ("LD_PRELOAD=" + preload);

    arguments.addArray (environment);

    // VELMORA_ARDOUR_WRAPPER runs the session tool (not the scanner) under another program, such as a memory checker
    // ("valgrind --trace-children=yes": ardour7-lua is a shell script that runs the tool), which takes longer: the
    // tool is then ended after twenty minutes.
    const auto wrapper = juce::StringArray::fromTokens (
        juce::SystemStats::getEnvironmentVariable ("VELMORA_ARDOUR_WRAPPER", {}), " ", "\"");
    const bool wrapped = ! wrapper.isEmpty() && command[0] == sessionTool.getFullPathName();
    arguments.addArray ({ "/usr/bin/timeout", wrapped ? "1200" : "120" });

    if (wrapped)
        arguments.addArray (wrapper);

    arguments.addArray (command);

    // JUCE gives 0 as the exit code of a process a signal ended: a shell around the tool prints the status it
    // really ended with (128 + the signal's number for a signal; timeout passes its tool's signal on).
    juce::StringArray shell { "/bin/sh", "-c", "\"$@\"; echo \"(exit status $?)\"", "sh" };
    shell.addArray (arguments);

    juce::ChildProcess process;

    if (! process.start (shell))
        return "did not start: " + command.joinIntoString (" ");

    auto output = process.readAllProcessOutput();
    process.waitForProcessToFinish (5000);
    return output;
}

ArdourMidiLog ArdourExportSession::runSession (const juce::String& step, const juce::File& sessionFolder, int seconds,
                                               const juce::StringPairArray& extra)
{
    juce::StringArray environment { "VELMORA_ARDOUR_STEP=" + step,
                                    "VELMORA_ARDOUR_DIR=" + sessionFolder.getFullPathName(),
                                    "VELMORA_ARDOUR_SECONDS=" + juce::String (seconds),
                                    "VELMORA_ARDOUR_BLOCK=" + juce::String (blockSize) };

    for (const auto* settings : std::initializer_list<const juce::StringPairArray*> { &tempoMap, &extra })
        for (const auto& key : settings->getAllKeys())
            environment.add (key + "=" + (*settings)[key]);

    auto log = parseLog (
        runTool (environment, { sessionTool.getFullPathName(),
                                scriptFolder().getChildFile ("velmora-export-session.lua").getFullPathName() }));
    const auto exported = sessionFolder.findChildFiles (juce::File::findFiles, true, "*.wav");

    if (exported.size() == 1)
        log.exportedAudio = exported.getFirst();

    return log;
}

void ArdourExportSession::setTempoMap (const juce::String& meter, const juce::String& tempoChange)
{
    tempoMap.clear();

    if (meter.isNotEmpty())
        tempoMap.set ("VELMORA_ARDOUR_METER", meter);

    if (tempoChange.isNotEmpty())
        tempoMap.set ("VELMORA_ARDOUR_TEMPO_CHANGE", tempoChange);
}

void ArdourExportSession::setBlockSize (int samples) { blockSize = samples; }

ArdourMidiLog ArdourExportSession::exportLv2 (const juce::String& pluginUri, const juce::String& stateText, int seconds)
{
    // The state as an LV2 preset of the home's own, which the session loads with the plug-in.
    const auto bundle = home.folder.getChildFile (".lv2/velmora-test-state.lv2");
    const juce::String prefixes ("@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                                 "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
                                 "@prefix rdfs: <http://www.w3.org/2000/01/rdf-schema#> .\n"
                                 "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n");
    const auto appliesTo = " lv2:appliesTo <" + pluginUri + "> ;";

    if (! bundle.createDirectory()
        || ! bundle.getChildFile ("manifest.ttl")
                 .replaceWithText (prefixes + "<state.ttl> a pset:Preset ;" + appliesTo
                                   + " rdfs:seeAlso <state.ttl> .\n")
        || ! bundle.getChildFile ("state.ttl")
                 .replaceWithText (prefixes + "<> a pset:Preset ;" + appliesTo + " rdfs:label \"" + presetLabel
                                   + "\" ;\n state:state [ <" + pluginUri + ":StateString> \"" + stateText
                                   + "\" ] .\n"))
    {
        ArdourMidiLog log;
        log.output = "cannot write the preset into " + bundle.getFullPathName();
        return log;
    }

    juce::StringPairArray extra;
    extra.set ("VELMORA_ARDOUR_PRESET", presetLabel);
    extra.set ("VELMORA_ARDOUR_LV2_URI", pluginUri);
    return runNewSession ("lv2", "lv2-session", seconds, extra);
}

ArdourMidiLog ArdourExportSession::runNewSession (const juce::String& step, const juce::String& folderName, int seconds,
                                                  const juce::StringPairArray& extra)
{
    juce::String endedRuns;

    for (int attempt = 1;; ++attempt)
    {
        auto log = runSession (step, home.folder.getChildFile (folderName + "-" + juce::String (++sessionCount)),
                               seconds, extra);

        if (log.ran || log.signal == 0 || ! log.faultReports.isEmpty() || attempt == 3)
        {
            log.output = endedRuns + log.output;
            return log;
        }

        endedRuns << log.output << "\n(ended by signal " << log.signal << " before its result: run again)\n";
    }
}

juce::File ArdourExportSession::saveVst3Session (const juce::MemoryBlock& componentState, int seconds,
                                                 juce::String& output)
{
    // Ardour finds a VST3 only through its scanner's cache. On a loaded machine the scan now and then ends before
    // the plug-in is cached and the saved session holds no plug-in, and the tool's own race between adding the
    // plug-in and updating latencies (ArdourMidiLog::signal) now and then ends it before it saves: the scan and the
    // save are tried again, up to four times in all.
    const auto bundle = home.folder.getChildFile (".vst3/Velmora.vst3");
    juce::File folder, sessionFile;
    juce::String text;
    int start = -1, end = -1;

    for (int attempt = 0; attempt < 4 && (start < 0 || end < 0); ++attempt)
    {
        output << runTool ({}, { vst3Scanner.getFullPathName(), "-q", bundle.getFullPathName() });
        folder = home.folder.getChildFile ("vst3-session-" + juce::String (++sessionCount));
        output << runSession ("vst3-save", folder, seconds).output;

        // The saved session's plug-in state is a base64 preset chunk: the component state goes into it.
        sessionFile = folder.getChildFile ("midi-order.ardour");
        text = sessionFile.loadFileAsString();
        start = text.indexOf ("<chunk>");
        end = text.indexOf (start, "</chunk>");
    }

    if (start < 0 || end < 0)
    {
        output << "\nno plug-in state in " << sessionFile.getFullPathName();
        return {};
    }

    juce::MemoryOutputStream savedChunk;

    if (! juce::Base64::convertFromBase64 (savedChunk, text.substring (start + 7, end).trim()))
    {
        output << "\nthe saved plug-in state is no base64";
        return {};
    }

    const auto chunk = vst3PresetChunk (savedChunk.getMemoryBlock(), componentState);

    if (chunk.isEmpty()
        || ! sessionFile.replaceWithText (text.substring (0, start + 7)
                                          + juce::Base64::toBase64 (chunk.getData(), chunk.getSize())
                                          + text.substring (end)))
    {
        output << "\ncannot write the state into " << sessionFile.getFullPathName();
        return {};
    }

    return folder;
}

ArdourSessionTimes ArdourExportSession::timeVst3SessionLoadAndSave (const juce::MemoryBlock& componentState)
{
    ArdourSessionTimes times;
    const auto folder = saveVst3Session (componentState, 1, times.output);

    if (folder == juce::File())
        return times;

    // Each round loads a fresh copy of the saved session (a save rewrites the folder it loaded)
    const auto copy = folder.getSiblingFile (folder.getFileName() + "-timed-" + juce::String (++sessionCount));

    if (! folder.copyDirectoryTo (copy))
    {
        times.output << "\ncannot copy the saved session to " << copy.getFullPathName();
        return times;
    }

    const auto log = runSession ("times", copy, 0);
    times.output << log.output;

    for (const auto& line : juce::StringArray::fromLines (log.output))
    {
        if (! line.startsWith ("TIMES "))
            continue;

        times.ran = true;
        times.loadMs = line.fromFirstOccurrenceOf ("load_us=", false, false).getLargeIntValue() / 1000.0;
        times.saveMs = line.fromFirstOccurrenceOf ("save_us=", false, false).getLargeIntValue() / 1000.0;
    }

    times.sessionBytes = copy.getChildFile ("midi-order.ardour").getSize();
    return times;
}

ArdourMidiLog ArdourExportSession::exportVst3 (const juce::MemoryBlock& componentState, int seconds)
{
    ArdourMidiLog failed;
    const auto folder = saveVst3Session (componentState, seconds, failed.output);

    if (folder == juce::File())
        return failed;

    // Ardour 7.3 corrupts its own heap now and then in a free-wheeling export at the smaller block sizes, with no
    // plug-in of ours in the session (scripts/ardour-export-heap-control.sh): the C library's check may end the tool
    // before it prints its result, at the export's end (ExportGraphBuilder::reset); its latency race
    // (ArdourMidiLog::signal) may end it as the session loads. Such a run is tried again, on a fresh copy of the saved
    // session, up to three times (a fault of the plug-in's own ends every try); a run with a sanitizer's report
    // through the plug-in is not.
    juce::String abortedRuns;
    juce::StringArray earlierAborts;

    for (int attempt = 1;; ++attempt)
    {
        const auto copy = folder.getSiblingFile (folder.getFileName() + "-load-" + juce::String (attempt));

        if (! folder.copyDirectoryTo (copy))
        {
            failed.output << "\ncannot copy the saved session to " << copy.getFullPathName();
            return failed;
        }

        auto log = runSession ("load", copy, seconds);
        const bool endedByArdour =
            ! log.ran && (! log.heapAborts.isEmpty() || log.signal != 0) && log.faultReports.isEmpty();

        if (! endedByArdour || attempt == 3)
        {
            log.output = abortedRuns + log.output;
            earlierAborts.addArray (log.heapAborts);
            log.heapAborts = earlierAborts;
            return log;
        }

        abortedRuns << log.output << "\n";
        earlierAborts.addArray (log.heapAborts);
    }
}

ArdourMidiLog ArdourExportSession::exportUnorderedControl (int seconds)
{
    // The events the source writes out of order now and then corrupt the tool's own heap (about one run in three
    // aborts with "free(): invalid pointer" or "double free or corruption", seen with no plug-in of ours in the
    // session), mostly after its result, sometimes before: a run that gave none is tried again, up to three times.
    juce::String failedRuns;

    for (int attempt = 0; attempt < 3; ++attempt)
    {
        auto log = runSession ("control", home.folder.getChildFile ("control-session-" + juce::String (++sessionCount)),
                               seconds);

        if (log.ran)
        {
            log.output = failedRuns + log.output;
            return log;
        }

        failedRuns << log.output << "\n";
    }

    ArdourMidiLog failed;
    failed.output = failedRuns;
    return failed;
}
} // namespace testsupport
