/*
 * Lets the MIDI export ask the roll for the selection's beat range.
 */
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/PianoRollEditorCanvasSides.h"
#include "ui/roll/RollMidiExport.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The canvas's side of the MIDI export: the selection's beat range. */
class MidiExportCanvas final : public RollMidiExportCanvas
{
public:
    explicit MidiExportCanvas (const PianoRollEditor& canvas) noexcept
        : roll (canvas)
    {
    }

    bool exportSelectionBeatRange (double& start, double& end) const override
    {
        // Both ends are written through the references, and the bool is passed on as the context
        // gives it.
        return roll.getContext().getSelectionBeatRange (start, end);
    }

private:
    // Const, because the export only reads from the roll, which must outlive this object.
    const PianoRollEditor& roll;
};
} // namespace

std::unique_ptr<RollMidiExportCanvas> PianoRollEditor::CanvasSides::makeMidiExportCanvas (const PianoRollEditor& canvas)
{
    return std::make_unique<MidiExportCanvas> (canvas);
}

} // namespace velmora::ui
