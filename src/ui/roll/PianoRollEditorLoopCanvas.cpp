#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollHeaderBands.h"
#include "ui/roll/RollHeaderChrome.h"
#include "ui/roll/RollLoop.h"
#include "ui/roll/RollPaintPass.h"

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
        return { selection.on, selection.startBeat, selection.endBeat };
    }

    juce::Component& loopMenuOwner() noexcept override { return roll; }
    float loopRulerHeight() const override { return (float) roll.getHeaderBands().getStripHeight(); }

    // The trigger cues the loop menu makes belong to the roll's trigger part (RollTriggers): these three are
    // its findFreeTriggerKey, its cue count and its addRegionTrigger
    int loopFreeTriggerKey() const override { return roll.getContext().rollHost != nullptr ? firstTriggerKey : -1; }
    int loopTriggerCueCount() const override { return 0; }
    void loopAddRegionTrigger (int key) override
    {
        juce::ignoreUnused (key);
        // waits for the roll's trigger cues (RollTriggers::addRegionTrigger)
        roll.getServices().showStatusMessage ("MIDI triggers from the selection wait for the roll's trigger cues",
                                              4000);
    }

private:
    static constexpr int firstTriggerKey = 48;
    PianoRollEditor& roll;
};
} // namespace

std::unique_ptr<RollLoopCanvas> makeRollLoopCanvas (PianoRollEditor& roll)
{
    return std::make_unique<RollLoopCanvasOfRoll> (roll);
}

} // namespace velmora::ui
