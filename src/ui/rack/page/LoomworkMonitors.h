#pragma once

#include "ui/rack/canvas/LoomworkCanvas.h"
#include "ui/rack/page/LoomworkPortTables.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

/**
    The rack page's WATCH and MIDI LOG monitors: each log's captured lines, each watch's value history, and what
    their cards show. The page's timer feeds them from every snapshot. Message thread.
*/
class LoomworkMonitors
{
public:
    /** Appends the snapshot's MIDI events to every log that takes them; drops every log when none is left.
        True when some log's line count changed.
    */
    bool feedMidiLogs (const LoomworkPageTypes::Snapshot&);

    /** Appends every watch's current values to its history (the newest 60 each). */
    void updateWatchHistories (const LoomworkPageTypes::Snapshot&, const LoomworkPortTables&);

    LoomworkPageTypes::MidiLogState& logState (int monitorId) { return midiLogs[monitorId]; }
    const LoomworkPageTypes::MidiLogState* findLog (int monitorId) const;
    void removeLog (int monitorId) { midiLogs.erase (monitorId); }
    const std::vector<std::vector<float>>* findHistory (int monitorId) const;

    static LoomworkPageTypes::MonitorReadout buildMonitorReadout (const LoomworkPageTypes::Snapshot&,
                                                                  const LoomworkPortTables&,
                                                                  const LoomworkPageTypes::Snapshot::Monitor&);
    static juce::String midiLogTitle (const LoomworkPageTypes::Snapshot&, const LoomworkPageTypes::Snapshot::Monitor&);
    static int logBendRange (const LoomworkPageTypes::Snapshot&, const LoomworkPageTypes::Snapshot::Monitor&);
    LoomworkCanvas::Monitor buildMidiLogPanel (const LoomworkPageTypes::Snapshot::Monitor&) const;

    /** The WATCH card's panel: the readout, with the bars' histories. */
    LoomworkCanvas::Monitor buildWatchPanel (const LoomworkPageTypes::MonitorReadout&, int monitorId) const;

    /** The log's lines as text, for the clipboard. */
    static juce::String logAsText (const juce::String& title, const LoomworkPageTypes::MidiLogState&);

    /** The MIDI LOG card's menu (1 pause or resume, 2 clear, 3 copy, 10..14 the kinds it shows, 20 show
        everything, 9 remove) and what a pick of 1, 2 or the kinds does to the log: true when it changed it. */
    static juce::PopupMenu buildMidiLogMenu (const juce::String& title, const LoomworkPageTypes::MidiLogState&);
    static bool applyMidiLogChoice (LoomworkPageTypes::MidiLogState&, int id);

    /** Whether a monitor takes an event (by its source card and port key). */
    static bool takesEvent (const LoomworkPageTypes::Snapshot::Monitor&, const LoomworkPageTypes::Snapshot::MidiEvent&);

private:
    std::map<int, LoomworkPageTypes::MidiLogState> midiLogs;
    std::map<int, std::vector<std::vector<float>>> watchHistories;
};

juce::String midiLogNoteText (int note);
juce::String formatMidiLogLine (const LoomworkPageTypes::Snapshot&, const LoomworkPageTypes::Snapshot::MidiEvent&,
                                std::int64_t startTime, int bendRange);

/** Held notes of channels 1..16 as note + 256 x velocity. */
std::vector<int> heldNotesList (const LoomworkPageTypes::Snapshot&);

} // namespace velmora::ui
