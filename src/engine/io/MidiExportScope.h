#pragma once

#include "engine/io/MidiExport.h"
#include "model/arrangement/ArrangementTypes.h"

#include <functional>
#include <optional>

#include "engine/EngineNamespace.h"

namespace velmora::engine
{

/** The user's export settings ("exportMidiFormat", "exportBendRange", "exportInclude...", "exportMidiRange"). */
struct MidiExportSettings
{
    int format = -1; ///< 0..4 an export mode; -1 follows the processor's MIDI output
    int bendRange = 48;
    bool includePressure = true, includeSlide = true, includePan = true;
    bool oneTrackPerChannel = false;
    int range = 0; ///< MidiExportScope

    /** The settings as the application settings hold them now. */
    static MidiExportSettings fromAppSettings();
};

/** Which notes an export takes ("exportMidiRange"). */
enum class MidiExportScope
{
    pattern = 0,
    loop = 1,
    selection = 2,
    song = 3
};

/** What a caller asks of one export. */
enum class MidiExportRequest
{
    followScope = 0, ///< the scope setting decides
    selection = 1, ///< the selected notes, whatever the scope
    noSelection = 2 ///< the selection scope counts as the whole pattern
};

/** The processor's values an export reads. */
struct MidiExportProcessorValues
{
    double tempoBpm = 120.0;
    int midiOutputMode = 0; ///< 1 single-channel pitch-wheel output
    int pwPressureMode = 0; ///< 1 pressure as polyphonic key pressure in that output
    bool multiChannelOut = false;
    int multiChLo = 1, multiChHi = 8;
    juce::File scrivetFile; ///< the document, none when never saved
    bool songMode = false; ///< the processor plays the playlist as a song
};

/** Everything besides the settings that shapes an export: the processor's values (none without a processor)
    and the roll's signature, loop and selection.
*/
struct MidiExportSources
{
    std::optional<MidiExportProcessorValues> processor;
    int timeSigNumerator = 4, timeSigDenominator = 4;
    double loopStart = 0.0;
    double effectiveSongLength = endlessLoopEndBeats; ///< the loop's end
    bool hasSelection = false;
    double selectionStart = 0.0, selectionEnd = 0.0;
};

/** Where an export's notes come from. */
struct MidiExportNotes
{
    std::function<std::vector<NoteData>()> selected; ///< the selected notes still in the store, ghosts included
    std::function<std::vector<NoteData>()> pattern; ///< the roll's pattern
    std::function<std::vector<NoteData>()> song; ///< the playlist flattened
    std::vector<CCAutomationLane> lanes; ///< the pattern's lanes
};

/** The export mode 0..4: the format setting when it is one, else what the processor's output gives. */
int exportModeFor (const MidiExportSettings& settings, const MidiExportSources& sources);

/** Whether a scope has something to export: a bounded loop, a selection span, song mode; the pattern always. */
bool isExportRangeAvailable (MidiExportScope scope, const MidiExportSources& sources);

/** The options record of an export from the settings and sources (the window of the loop or selection scope). */
MidiExportOptions makeExportOptions (const MidiExportSettings& settings, const MidiExportSources& sources);

/** What one export writes, taken whole when it is asked for: the options, the notes and the pattern's lanes. */
struct MidiExportSnapshot
{
    MidiExportOptions options;
    std::vector<NoteData> notes;
    std::vector<CCAutomationLane> lanes;
};

/** Decides the notes and window of a request; none when the request has nothing to export (no selection). */
std::optional<MidiExportSnapshot> takeExportMidiSnapshot (MidiExportRequest request, const MidiExportSettings& settings,
                                                          const MidiExportSources& sources,
                                                          const MidiExportNotes& notes);

/** Decides the notes and window of a request and writes them to a temporary file; its path, or empty. */
juce::String writeExportMidiFile (MidiExportRequest request, const MidiExportSettings& settings,
                                  const MidiExportSources& sources, const MidiExportNotes& notes);

/** The names of the export modes in a file chooser's title ("Notes only" ... "Multi-channel"). */
juce::String exportModeName (int mode);

/** The roll's drag tile text: what a drag would carry (the selected notes, else the scope setting's notes) in
    which mode, or that there is nothing to export yet.
*/
juce::String dragTileTextFor (bool hasContent, int selectedCount, const MidiExportSettings& settings,
                              const MidiExportSources& sources);

} // namespace velmora::engine
