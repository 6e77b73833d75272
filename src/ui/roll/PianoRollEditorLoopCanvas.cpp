/*
 * Lets the loop code work with the roll through a small interface: it reads the ruler's time
 * selection, the strip height and the trigger state, and adds region triggers. Nothing is cached,
 * so each call asks the roll anew.
 */
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/PianoRollEditorCanvasSides.h"
#include "ui/roll/RollHeaderBands.h"
#include "ui/roll/RollHeaderChrome.h"
#include "ui/roll/RollLoop.h"
#include "ui/roll/RollPaintPass.h"
#include "ui/roll/RollTriggers.h"

#include "processor/plugin/RollHost.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The loop's side of the roll: the ruler's time selection and strip height, the roll as the menu's owner. */
class RollLoopCanvasOfRoll final : public RollLoopCanvas
{
public:
    explicit RollLoopCanvasOfRoll (PianoRollEditor& canvas) noexcept
        : roll (canvas)
    {
    }

    TimeRange loopTimeSelection() const override
    {
        const auto& selection = roll.getPaintPass().getHeaderChrome().getTimeSelection();
        // The fields go in by position, so their order must follow TimeRange: on, start, end.
        return { selection.on, selection.startBeat, selection.endBeat };
    }

    juce::Component& loopMenuOwner() noexcept override { return roll; }
    float loopRulerHeight() const override { return (float) roll.getHeaderBands().getStripHeight(); }

    int loopFreeTriggerKey() const override { return roll.getTriggers().findFreeTriggerKey(); }
    int loopTriggerCueCount() const override
    {
        // Without a host the count is 0. With one, the cues are copied and only the size of the
        // copy is used.
        const auto* host = roll.getContext().rollHost;
        return host != nullptr ? (int) host->triggers().copyTriggerCues().size() : 0;
    }
    void loopAddRegionTrigger (int key) override { roll.getTriggers().addRegionTrigger (key); }

private:
    // Not owned; the roll must outlive this object.
    PianoRollEditor& roll;
};
} // namespace

std::unique_ptr<RollLoopCanvas> PianoRollEditor::CanvasSides::makeLoopCanvas (PianoRollEditor& canvas)
{
    return std::make_unique<RollLoopCanvasOfRoll> (canvas);
}

} // namespace velmora::ui
