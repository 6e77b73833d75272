#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollExportPanel.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The canvas's side of the export panel: the canvas itself as the surface, its MIDI export and its hover hint. */
class ExportPanelCanvas final : public RollExportPanelCanvas
{
public:
    explicit ExportPanelCanvas (PianoRollEditor& canvas) noexcept
        : roll (canvas)
    {
    }

    juce::Component& exportSurface() override { return roll; }

    bool hasExportProcessorValues() const override { return roll.exportProcessorValues != nullptr; }
    MidiExportProcessorValues readExportProcessorValues() const override { return roll.exportProcessorValues(); }

    int exportFormat() const override { return roll.exportMode(); }
    bool exportRangeAvailable (MidiExportScope scope) const override { return roll.isExportRangeAvailable (scope); }

    double exportSongLengthBeats() const override { return roll.getSongLengthBeats(); }

    bool exportSelectionBeatRange (double& start, double& end) const override
    {
        return roll.getSelectionBeatRange (start, end);
    }

    juce::String writeExportMidiFile (MidiExportRequest request) override { return roll.writeExportMidi (request); }

    void showExportHint (const juce::String& text) override { roll.getHover().setDragHintText (text); }

private:
    PianoRollEditor& roll;
};
} // namespace

std::unique_ptr<RollExportPanelCanvas> PianoRollEditor::makeExportPanelCanvas (PianoRollEditor& canvas)
{
    return std::make_unique<ExportPanelCanvas> (canvas);
}

} // namespace velmora::ui
