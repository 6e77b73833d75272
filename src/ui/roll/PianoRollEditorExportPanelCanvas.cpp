/*
 * Gives the export panel what it needs from the roll without the panel knowing the roll's parts.
 * Each call looks up the owning part, such as the MIDI export, the loop or the hover, and forwards
 * to it. The adapter stores no values of its own, so the panel gets the current state each time it
 * asks.
 */
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/PianoRollEditorCanvasSides.h"
#include "ui/roll/RollExportPanel.h"
#include "ui/roll/RollHover.h"
#include "ui/roll/RollLoop.h"
#include "ui/roll/RollMidiExport.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The canvas's side of the export panel: the canvas itself as the surface, its MIDI export and its hover hint. */
class ExportPanelCanvas final : public RollExportPanelCanvas
{
public:
    // The reference is not owned, so the roll must live longer than the adapter.
    explicit ExportPanelCanvas (PianoRollEditor& canvas) noexcept
        : roll (canvas)
    {
    }

    juce::Component& exportSurface() override { return roll; }

    bool hasExportProcessorValues() const override { return roll.getPanels().getMidiExport().hasProcessorValues(); }
    MidiExportProcessorValues readExportProcessorValues() const override
    {
        return roll.getPanels().getMidiExport().readProcessorValues();
    }

    int exportFormat() const override { return roll.getPanels().getMidiExport().exportMode(); }
    bool exportRangeAvailable (MidiExportScope scope) const override
    {
        return roll.getPanels().getMidiExport().isExportRangeAvailable (scope);
    }

    double exportSongLengthBeats() const override { return roll.getCommands().getLoop().getEffectiveSongLengthBeats(); }

    // The range comes back through start and end, and the result is passed on unchanged, so a
    // caller should check it before using the two beats.
    bool exportSelectionBeatRange (double& start, double& end) const override
    {
        return roll.getContext().getSelectionBeatRange (start, end);
    }

    juce::String writeExportMidiFile (MidiExportRequest request) override
    {
        return roll.getPanels().getMidiExport().writeExportMidi (request);
    }

    // Export hints share the hover's drag hint text, so they are shown through the same channel as
    // the hints of a drag.
    void showExportHint (const juce::String& text) override { roll.getHover().setDragHintText (text); }

private:
    PianoRollEditor& roll;
};
} // namespace

std::unique_ptr<RollExportPanelCanvas> PianoRollEditor::CanvasSides::makeExportPanelCanvas (PianoRollEditor& canvas)
{
    return std::make_unique<ExportPanelCanvas> (canvas);
}

} // namespace velmora::ui
