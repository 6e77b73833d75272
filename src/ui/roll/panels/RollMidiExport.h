#pragma once

#include "engine/io/MidiExportScope.h"
#include "ui/roll/canvas/RollContext.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>
#include <vector>

#include "ui/UiNamespace.h"

namespace velmora::model
{
class NoteSequence;
} // namespace velmora::model

namespace velmora::ui
{

/**
    The roll's MIDI export: the notes the export settings choose (or a request's selection) written with the
    pattern's lanes, the export's mode, options and ranges from the settings, the processor's values and the
    roll's signature, loop and selection. The processor's values and the song's notes come through functions
    the main editor sets (unset without a processor). Message thread only.
*/
class RollMidiExport
{
public:
    explicit RollMidiExport (const RollContext& context) noexcept;

    /** Writes the notes the export settings choose (or the request's selection) to a temporary MIDI file; its
        path, or empty when nothing was written.
    */
    juce::String writeExportMidi (MidiExportRequest request) const;

    /** What an export of the request would write, as it is now: a copy that stays as it is while the notes
        change. None when nothing would be written.
    */
    std::optional<MidiExportSnapshot> takeExportSnapshot (MidiExportRequest request) const;

    /** The export mode 0..4 of the settings, else of the processor's MIDI output. */
    int exportMode() const;

    /** Whether an export scope has something to export here. */
    bool isExportRangeAvailable (MidiExportScope scope) const;

    /** The options of an export from the settings, the processor and this roll. */
    MidiExportOptions makeExportOptions() const;

    /** Writes notes with this pattern's lanes to a new temporary MIDI file; its path, or empty. */
    juce::String buildExportMidiFile (const MidiExportOptions& options, const std::vector<NoteData>& exportNotes,
                                      const juce::String& baseName) const;

    /** Selected notes still in the store that are not ghosted, when there are two or more, or one with the
        selection as the export range; otherwise 0.
    */
    int countSelectedForExport() const;
    /** How many selected unghosted notes a MIDI drag takes; 0 for the whole Scrivet. */
    int countDraggedNotes() const;

    /** True when the pattern has a note that is not ghosted, or the song scope is set and the song plays. */
    bool hasExportableContent() const;

    /** The drag tile's hover text: what a drag would carry, or that there is nothing to export yet. */
    juce::String dragTileText() const;

    /** Starts dragging the notes (the selected ones, else what the settings choose) out of source as a MIDI file;
        the window of source takes the keyboard focus back. False when nothing was dragged.
    */
    bool startMidiDragOut (juce::Component& source) const;

    /** The processor's tempo, output settings, document and song mode for exports; unset without a processor. */
    void setProcessorValues (std::function<MidiExportProcessorValues()> read) { processorValues = std::move (read); }
    bool hasProcessorValues() const noexcept { return processorValues != nullptr; }
    /** The processor's values; only while hasProcessorValues(). */
    MidiExportProcessorValues readProcessorValues() const { return processorValues(); }

    /** The notes of the song scope: the playlist flattened; unset without a processor. */
    void setSongNotes (std::function<std::vector<NoteData>()> read) { songNotes = std::move (read); }

private:
    MidiExportSources sources() const;
    MidiExportNotes exportNotes (const NoteSequence& store) const;

    RollContext ctx;
    std::function<MidiExportProcessorValues()> processorValues;
    std::function<std::vector<NoteData>()> songNotes;
};

} // namespace velmora::ui
