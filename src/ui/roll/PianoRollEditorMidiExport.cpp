/*
 * Collects what a MIDI export needs from the roll and hands it to the engine's export functions,
 * which choose the range and build the file. Export settings are read afresh on each call, and the
 * metre, loop and selection are gathered by one helper, so the mode, the options, the tile text
 * and the written file rest on the same sources. Notes read from the store by id are looked up
 * under its lock.
 */
#include "ui/roll/PianoRollEditor.h"

#include "engine/settings/AppSettings.h"

#include <algorithm>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

//==============================================================================
// MIDI export: the roll's notes, selection, loop and lanes with the export settings and the processor's values.
namespace
{
// The metre is passed in because the caller's snapping member is read inside the class, not by
// this free function.
MidiExportSources exportSourcesOf (const PianoRollEditor& roll, int numerator, int denominator)
{
    MidiExportSources s;

    // The callback is optional; when it is not set, the processor values keep their defaults.
    if (roll.exportProcessorValues)
        s.processor = roll.exportProcessorValues();

    s.timeSigNumerator = numerator;
    s.timeSigDenominator = denominator;
    s.loopStart = roll.getPlayback().getLoopStart();
    s.effectiveSongLength = roll.getPlayback().getLoopEnd();
    // Fills both ends of the selection through references and returns whether there is one.
    s.hasSelection = roll.getSelectionBeatRange (s.selectionStart, s.selectionEnd);
    return s;
}
} // namespace

int PianoRollEditor::exportMode() const
{
    return exportModeFor (MidiExportSettings::fromAppSettings(),
                          exportSourcesOf (*this, snapping.getTimeSigNumerator(), snapping.getTimeSigDenominator()));
}

bool PianoRollEditor::isExportRangeAvailable (MidiExportScope scope) const
{
    // The full qualification is needed: inside this method the plain name would find the member
    // itself, not the engine's function. The same holds for makeExportOptions and
    // buildExportMidiFile below.
    return ::velmora::engine::isExportRangeAvailable (
        scope, exportSourcesOf (*this, snapping.getTimeSigNumerator(), snapping.getTimeSigDenominator()));
}

MidiExportOptions PianoRollEditor::makeExportOptions() const
{
    return ::velmora::engine::makeExportOptions (
        MidiExportSettings::fromAppSettings(),
        exportSourcesOf (*this, snapping.getTimeSigNumerator(), snapping.getTimeSigDenominator()));
}

juce::String PianoRollEditor::buildExportMidiFile (const MidiExportOptions& options,
                                                   const std::vector<NoteData>& exportNotes,
                                                   const juce::String& baseName) const
{
    // With no store the export gets an empty lane list instead of failing.
    const auto lanes =
        document.getStore() != nullptr ? document.getStore()->getCCLanes().copyLanes() : NoteSequence::LaneList();
    return ::velmora::engine::buildExportMidiFile (options, exportNotes, lanes, baseName);
}

juce::String PianoRollEditor::dragTileText() const
{
    return dragTileTextFor (hasExportableContent(), countSelectedForExport(), MidiExportSettings::fromAppSettings(),
                            exportSourcesOf (*this, snapping.getTimeSigNumerator(), snapping.getTimeSigDenominator()));
}

int PianoRollEditor::countSelectedForExport() const
{
    if (document.getStore() == nullptr)
        return 0;

    // Held for the whole loop, since findNoteLocked returns pointers into the store.
    const NoteSequence::ScopedLock lock (document.getStore()->getMutex());
    int count = 0;

    // Ids that no longer have a note and ghosted notes are left out: with 3, 5 and 9 selected, 5
    // ghosted and 9 gone, the count is 1.
    for (const int id : selection.getNoteIds())
        if (const auto* note = document.getStore()->findNoteLocked (id); note != nullptr && ! note->ghosted)
            ++count;

    return count;
}

// One selected note is dragged alone only with the selection as the export range
int PianoRollEditor::countDraggedNotes() const
{
    const auto count = (int) std::count_if (document.notes.begin(), document.notes.end(),
                                            [this] (const NoteData& note)
                                            { return ! note.ghosted && selection.containsNote (note.id); });
    const bool oneCounts = getAppSettings().getInt ("exportMidiRange") == (int) MidiExportScope::selection;

    // Three selected notes give 3; a single one gives 1 when the range setting is the selection
    // and 0 otherwise.
    return count >= 2 || (count == 1 && oneCounts) ? count : 0;
}

juce::String PianoRollEditor::writeExportMidi (MidiExportRequest request)
{
    // An empty string means nothing was written. The callbacks below use the store without a check
    // and rely on this return.
    if (document.getStore() == nullptr)
        return {};

    MidiExportNotes from;
    // Lanes are copied at once, while notes are fetched only when a callback is run.
    from.lanes = document.getStore()->getCCLanes().copyLanes();
    from.pattern = [this] { return document.getStore()->copyNotes(); };
    from.song = [this] { return songNotesForExport ? songNotesForExport() : document.getStore()->copyNotes(); };
    from.selected = [this]
    {
        // Notes are copied under the lock, so the list stays usable after it is released.
        std::vector<NoteData> picked;
        const NoteSequence::ScopedLock lock (document.getStore()->getMutex());

        for (const int id : selection.getNoteIds())
            if (const auto* note = document.getStore()->findNoteLocked (id))
                picked.push_back (*note);

        return picked;
    };

    return writeExportMidiFile (
        request, MidiExportSettings::fromAppSettings(),
        exportSourcesOf (*this, snapping.getTimeSigNumerator(), snapping.getTimeSigDenominator()), from);
}

} // namespace velmora::ui
