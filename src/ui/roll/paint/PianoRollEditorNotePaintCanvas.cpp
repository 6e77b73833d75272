/*
 * Lets the note painter read what it needs from the editor without knowing the editor's parts:
 * each question is passed on to the paint pass, the view, the design panel or the pattern switch.
 * Control also runs the other way, as the painter hands a note's pitch points back to the note
 * layer to be drawn. Nothing is cached here, so a change in any of those parts shows at the next
 * call.
 */
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/PianoRollEditorCanvasSides.h"
#include "ui/roll/design/RollNoteDesign.h"
#include "ui/roll/paint/RollNoteLayer.h"
#include "ui/roll/paint/RollNoteLayerView.h"
#include "ui/roll/paint/RollNotePainter.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/panels/RollPatternSwitch.h"

#include "ui/UiNamespace.h"
#include "ui/roll/paint/RollPaintFrames.h"

namespace velmora::ui
{

namespace
{
/** The canvas's side of the note painter: its paint frame, tint, dot size, pitch mapping, bounds, LFO previews
    and note layer. */
class NotePaintCanvas final : public RollNotePaintCanvas
{
public:
    explicit NotePaintCanvas (PianoRollEditor& canvas) noexcept
        : roll (canvas)
    {
    }

    int notePaintFrame() const noexcept override { return roll.getPaintPass().getFrames().paintFrameCount; }
    std::uint32_t noteInstanceTint() const noexcept override { return roll.getPaintPass().getFrames().instanceTint; }
    int notePatternChannel() const noexcept override { return roll.getPatternSwitch().getPatternChannel(); }
    float notePointSize() const noexcept override { return roll.getPainters().getNoteLayerView().getPointSize(); }

    PitchColourRange notePitchMapping() const noexcept override
    {
        // The mapping is built afresh as a value, so a caller that keeps it won't see later
        // changes to the design state.
        const auto& design = roll.getPanels().getNoteDesign().getState();
        PitchColourRange mapping;
        mapping.fixedRange = design.designPitchGlobal;
        mapping.rangeA = design.designRangeMinPitch;
        mapping.rangeB = design.designRangeMaxPitch;
        return mapping;
    }
    juce::Rectangle<int> notePaintBounds() const override { return roll.getLocalBounds(); }
    bool noteHasLfoPreview (int noteId) const override
    {
        // Tests only that the id has an entry; an entry with an empty LFO list still counts as a
        // preview.
        return roll.getPainters().getNoteLayerView().getLfoPreviews().count (noteId) != 0;
    }

    const std::vector<const NoteData*>& noteLayerNotes (bool selected) const override
    {
        // These lists hold pointers to notes, not copies, so they are usable only while the notes
        // they point to stay in place.
        return selected ? roll.getPaintPass().getNoteLayer().layerSelected
                        : roll.getPaintPass().getNoteLayer().layerUnselected;
    }

    void drawNotePitchPoints (juce::Graphics& g, const NoteData& note,
                              const RollNotePainter::PointLayout& layout) override
    {
        roll.getPaintPass().getNoteLayer().drawPitchPoints (g, note, layout, false);
    }

private:
    PianoRollEditor& roll;
};
} // namespace

// The adapter refers to the canvas without owning it, so it must be destroyed no later than the
// canvas.
std::unique_ptr<RollNotePaintCanvas> PianoRollEditor::CanvasSides::makeNotePaintCanvas (PianoRollEditor& canvas)
{
    return std::make_unique<NotePaintCanvas> (canvas);
}

} // namespace velmora::ui
