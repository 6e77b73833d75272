/*
 * Lets the repeat span draw ghost notes, report tutorial actions and show drag tips without
 * knowing the whole canvas. makeRepeatSpanCanvas returns the adapter behind its interface, and
 * each call is passed on to the part of the roll that does the work.
 */
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/PianoRollEditorCanvasSides.h"
#include "ui/roll/RollHover.h"
#include "ui/roll/RollNotePainter.h"
#include "ui/roll/RollPaintPass.h"
#include "ui/roll/RollRepeatSpan.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The canvas's side of the repeat span: its note painter for the ghost copies and the tutorial's hook. */
class RepeatSpanCanvas final : public RollRepeatSpanCanvas
{
public:
    explicit RepeatSpanCanvas (PianoRollEditor& canvas) noexcept
        : roll (canvas)
    {
    }

    void repeatSpanDrawNote (juce::Graphics& g, const NoteData& note, bool selected) override
    {
        roll.getPaintPass().getNotePainter().drawNote (g, note, selected);
    }

    void repeatSpanTutorialAction (const juce::String& action) override
    {
        roll.getServices().notifyTutorialAction (action);
    }

    void repeatSpanShowTip (const juce::String& tip) override { roll.getHover().setDragHintText (tip); }

private:
    // A plain reference, not ownership: the canvas must outlive this adapter.
    PianoRollEditor& roll;
};
} // namespace

// The caller owns the returned adapter.
std::unique_ptr<RollRepeatSpanCanvas> PianoRollEditor::CanvasSides::makeRepeatSpanCanvas (PianoRollEditor& canvas)
{
    return std::make_unique<RepeatSpanCanvas> (canvas);
}

} // namespace velmora::ui
