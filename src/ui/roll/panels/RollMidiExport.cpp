/*
 * Collects what the engine's MIDI export functions need from the roll and hands it over. The
 * export settings are read afresh for each call, and sources() adds the processor's values, the
 * signature, the loop and the selection, so the mode, options, tile text and written file follow
 * the same inputs. Notes travel as callbacks made by exportNotes(), which read the store when
 * called. A drag picks its request by countSelectedForExport(), writes the file first and then
 * starts dragging its path.
 */
#include "ui/roll/panels/RollMidiExport.h"

#include "engine/settings/AppSettings.h"
#include "model/notes/sequence/NoteSequence.h"
#include "ui/platform/ExternalFileDrag.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/view/RollSnapping.h"

#include <algorithm>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

RollMidiExport::RollMidiExport (const RollContext& context) noexcept
    : ctx (context)
{
}

MidiExportSources RollMidiExport::sources() const
{
    MidiExportSources s;

    // Without a processor this part keeps its default values; calling the empty function would
    // throw.
    if (processorValues)
        s.processor = processorValues();

    s.timeSigNumerator = ctx.snapping.getTimeSigNumerator();
    s.timeSigDenominator = ctx.snapping.getTimeSigDenominator();
    s.loopStart = ctx.playback.getLoopStart();
    // An endless song (the loop off) keeps the sources' endless length: it has no loop range to export
    if (ctx.playback.isLoopOn())
        s.effectiveSongLength = ctx.playback.getLoopEnd();

    s.hasSelection = ctx.getSelectionBeatRange (s.selectionStart, s.selectionEnd);
    return s;
}

int RollMidiExport::exportMode() const { return exportModeFor (MidiExportSettings::fromAppSettings(), sources()); }

bool RollMidiExport::isExportRangeAvailable (MidiExportScope scope) const
{
    // Qualified in full because the bare name finds this one-argument member first, and the
    // two-argument call would not compile.
    return ::velmora::engine::isExportRangeAvailable (scope, sources());
}

MidiExportOptions RollMidiExport::makeExportOptions() const
{
    return ::velmora::engine::makeExportOptions (MidiExportSettings::fromAppSettings(), sources());
}

juce::String RollMidiExport::buildExportMidiFile (const MidiExportOptions& options,
                                                  const std::vector<NoteData>& exportNotes,
                                                  const juce::String& baseName) const
{
    const auto* store = ctx.document.getStore();
    const auto lanes = store != nullptr ? store->getCCLanes().copyLanes() : NoteSequence::LaneList();
    return ::velmora::engine::buildExportMidiFile (options, exportNotes, lanes, baseName);
}

bool RollMidiExport::hasExportableContent() const
{
    if (std::any_of (ctx.document.notes.begin(), ctx.document.notes.end(),
                     [] (const NoteData& note) { return ! note.ghosted; }))
        return true;

    // With no unghosted note in the pattern, the song may still have content. hasProcessorValues()
    // has to come before readProcessorValues(), which calls the function unchecked.
    return MidiExportSettings::fromAppSettings().range == (int) MidiExportScope::song && hasProcessorValues()
           && readProcessorValues().songMode;
}

bool RollMidiExport::startMidiDragOut (juce::Component& source) const
{
    if (! hasExportableContent())
        return false;

    const auto path =
        writeExportMidi (countSelectedForExport() > 0 ? MidiExportRequest::selection : MidiExportRequest::noSelection);

    // A path that names a folder is no file to drag, so it ends here like an empty one.
    if (path.isEmpty() || juce::File (path).isDirectory())
        return false;

    const bool started = startExternalFileDrag ({ path });

    if (auto* top = source.getTopLevelComponent(); top != nullptr && top->isShowing())
        top->grabKeyboardFocus();

    return started;
}

juce::String RollMidiExport::dragTileText() const
{
    return dragTileTextFor (hasExportableContent(), countSelectedForExport(), MidiExportSettings::fromAppSettings(),
                            sources());
}

int RollMidiExport::countSelectedForExport() const
{
    const auto* store = ctx.document.getStore();

    if (store == nullptr)
        return 0;

    // findNoteLocked() is called with the store's mutex held, and its pointer is used only inside
    // this scope. Selected ids whose note is gone give null and are not counted.
    const NoteSequence::ScopedLock lock (store->getMutex());
    int count = 0;

    for (const int id : ctx.selection.getNoteIds())
        if (const auto* note = store->findNoteLocked (id); note != nullptr && ! note->ghosted)
            ++count;

    // A lone selected note is usually just the last one clicked: it is exported alone only when the
    // selection is the export range
    const bool oneCounts = getAppSettings().getInt ("exportMidiRange") == (int) MidiExportScope::selection;
    // Three selected notes, two of them ghosted, count 1: the result is 1 with the selection as
    // the range and 0 otherwise.
    return count >= 2 || (count == 1 && oneCounts) ? count : 0;
}

// One selected note is dragged alone only with the selection as the export range
int RollMidiExport::countDraggedNotes() const
{
    const auto& notes = ctx.document.notes;
    // Counts in the working copy's notes, where countSelectedForExport() looks the ids up in the
    // store.
    const auto count = (int) std::count_if (notes.begin(), notes.end(),
                                            [this] (const NoteData& note)
                                            { return ! note.ghosted && ctx.selection.containsNote (note.id); });
    const bool oneCounts = getAppSettings().getInt ("exportMidiRange") == (int) MidiExportScope::selection;

    return count >= 2 || (count == 1 && oneCounts) ? count : 0;
}

// The callbacks hold store by reference and this by pointer, so they must not be called after
// either is gone. The lanes are copied at once.
MidiExportNotes RollMidiExport::exportNotes (const NoteSequence& store) const
{
    MidiExportNotes from;
    from.lanes = store.getCCLanes().copyLanes();
    from.pattern = [&store] { return store.copyNotes(); };
    // Without a song source the song scope falls back to the pattern's notes.
    from.song = [this, &store] { return songNotes ? songNotes() : store.copyNotes(); };
    from.selected = [this, &store]
    {
        std::vector<NoteData> picked;
        // Held over the whole loop so that the picked notes come from one state of the store; each
        // is copied before the lock ends.
        const NoteSequence::ScopedLock lock (store.getMutex());

        for (const int id : ctx.selection.getNoteIds())
            if (const auto* note = store.findNoteLocked (id))
                picked.push_back (*note);

        return picked;
    };

    return from;
}

juce::String RollMidiExport::writeExportMidi (MidiExportRequest request) const
{
    const auto* store = ctx.document.getStore();

    if (store == nullptr)
        return {};

    return writeExportMidiFile (request, MidiExportSettings::fromAppSettings(), sources(), exportNotes (*store));
}

std::optional<MidiExportSnapshot> RollMidiExport::takeExportSnapshot (MidiExportRequest request) const
{
    const auto* store = ctx.document.getStore();

    if (store == nullptr)
        return std::nullopt;

    return takeExportMidiSnapshot (request, MidiExportSettings::fromAppSettings(), sources(), exportNotes (*store));
}

} // namespace velmora::ui
