#pragma once

#include "support/TestSupport.h"

#include <juce_core/juce_core.h>

namespace testsupport
{
/** What the order log (a Lua plug-in of Ardour's, right after the plug-in under test on its track) counted over an
    export: the MIDI as Ardour holds it after reading the plug-in's output, in the order the plug-in wrote it.
*/
struct ArdourMidiLog
{
    bool ran = false; ///< the session ran and printed its counts
    int cycles = 0, events = 0;
    int unordered = 0; ///< events stamped before the event ahead of them in their cycle
    int outside = 0; ///< events stamped outside their cycle
    int longestCycle = 0, shortestCycle = 0, busiestCycle = 0;
    int noteOns = 0; ///< note-ons of a velocity above 0
    int channelPressures = 0; ///< channel pressure messages
    juce::StringArray misplaced; ///< the first misplaced events, one line each
    /** The first line of each report of a sanitizer whose stack runs through the plug-in (in a sanitizer's build). */
    juce::StringArray faultReports;
    /** What the C library printed when its heap checks ended the tool. Ardour 7.3 corrupts its own heap in a
        free-wheeling export now and then, with no plug-in of ours in the session (the checks fire where it frees
        its export graph's buffers at the export's end, ExportGraphBuilder::reset, or a PortExportChannel when the
        session closes; scripts/ardour-export-heap-control.sh counts them): one of these alone says nothing of the
        plug-in.
    */
    juce::StringArray heapAborts;
    /** The signal that ended the tool (0 when it exited). Ardour 7.3's session thread that connects ports and
        updates latencies reads a route's ports while the script's thread reconfigures them as it adds a plug-in, and
        now and then faults there (ARDOUR::Port::physically_connected, seen with the machine loaded): such a run
        says nothing of the plug-in.
    */
    int signal = 0;
    juce::String output; ///< what the session tool printed
    juce::File exportedAudio; ///< the WAV file the export wrote into the session's folder (none when it wrote none)
};

/** How long Ardour's session tool took to load a saved session and to save it again. */
struct ArdourSessionTimes
{
    bool ran = false; ///< the session loaded and saved, and the tool printed its times
    double loadMs = 0.0, saveMs = 0.0;
    juce::int64 sessionBytes = 0; ///< the session file's size after the save
    juce::String output; ///< what the tools printed
};

/** Ardour 7's headless session tool (ardour7-lua) on its dummy backend, in a home folder of its own that holds the
    built LV2 and VST3 and the Lua plug-ins of tests/processor/hosting/ardour. Each export is a free-wheeling export of a new
    session with one MIDI track: the plug-in under test, then the order log. VELMORA_ARDOUR_WRAPPER runs the session
    tool under another program ("valgrind --trace-children=yes", whose reports through the plug-in count as the
    sanitizers' do), with a longer time limit.
*/
class ArdourExportSession
{
public:
    /** False when Ardour's session tool or its VST3 scanner is not installed, or the plug-ins were built with a
        sanitizer (which Ardour's own binaries lack, so it cannot load them) and VELMORA_ARDOUR_PRELOAD does not
        name the sanitizer's runtime (and any library it needs beside it, colons between), which the tool then gets
        preloaded.
    */
    static bool isAvailable();

    ArdourExportSession();

    /** Empty when the home folder was set up; otherwise what went wrong. */
    juce::String getError() const { return error; }

    /** The tempo map of the sessions exported from here on: the meter from the start ("7/8"), and a tempo of so
        many quarter notes a minute from a quarter note on ("8:150"); either empty keeps Ardour's own (4/4, 120).
    */
    void setTempoMap (const juce::String& meter, const juce::String& tempoChange);

    /** The dummy backend's block size of the sessions exported from here on (1024 unless set). */
    void setBlockSize (int samples);

    /** Exports a session with the built LV2 Velmora playing this state of its own (the text JUCE's wrapper stores). */
    ArdourMidiLog exportLv2 (const juce::String& pluginUri, const juce::String& stateText, int seconds);

    /** Exports a session with the built VST3 Velmora playing this component state. */
    ArdourMidiLog exportVst3 (const juce::MemoryBlock& componentState, int seconds);

    /** Saves a session with the built VST3 Velmora holding this component state, then loads it in a run of the
        tool of its own and saves it again, each step timed inside the tool.
    */
    ArdourSessionTimes timeVst3SessionLoadAndSave (const juce::MemoryBlock& componentState);

    /** Exports a session whose source sends each cycle's MIDI out of order: the log must see it. */
    ArdourMidiLog exportUnorderedControl (int seconds);

private:
    ArdourMidiLog runSession (const juce::String& step, const juce::File& sessionFolder, int seconds,
                              const juce::StringPairArray& extra = {});
    /** A new session of this step in a folder of its own; one a signal ended before its result, with no
        sanitizer's report through the plug-in, is run again in a fresh folder, up to three times in all.
    */
    ArdourMidiLog runNewSession (const juce::String& step, const juce::String& folderName, int seconds,
                                 const juce::StringPairArray& extra = {});
    /** A new session with the built VST3 Velmora holding this component state, saved; its folder, or none (and
        why, added to the output).
    */
    juce::File saveVst3Session (const juce::MemoryBlock& componentState, int seconds, juce::String& output);
    juce::String runTool (const juce::StringArray& environment, const juce::StringArray& command);

    TemporaryFolder home;
    juce::String error;
    juce::StringPairArray tempoMap;
    int blockSize = 1024;
    int sessionCount = 0;

    JUCE_DECLARE_NON_COPYABLE (ArdourExportSession)
};
} // namespace testsupport
