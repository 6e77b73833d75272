/*
 * Gives the handler of presses on the roll's widgets its access to the editor. Many of the methods
 * look up a part through the editor's tools, panels, commands or paint pass when called, so no
 * pointer to a part is kept here. The rest carry out small steps: taking focus and starting the
 * timer, passing a press on to the cards, rail or pills, and deciding whether the design modal
 * claims a point. A true result from a press method means that the press was taken.
 */
#include "ui/roll/PerformOverlay.h"
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/PianoRollEditorCanvasSides.h"
#include "ui/roll/RollCanvasChrome.h"
#include "ui/roll/RollChordTool.h"
#include "ui/roll/RollDesignModal.h"
#include "ui/roll/RollModePillPresses.h"
#include "ui/roll/RollPaintPass.h"
#include "ui/roll/RollPlayback.h"
#include "ui/roll/RollWidgetPresses.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The widget presses' side of the roll: the widgets and tools over the note area and the canvas's own steps. */
class RollWidgetPressesCanvasOfRoll final : public RollWidgetPressesCanvas
{
public:
    explicit RollWidgetPressesCanvasOfRoll (PianoRollEditor& canvas) noexcept
        : roll (canvas)
    {
    }

    RollFreeTransform& widgetFreeTransform() override { return roll.getTools().getFreeTransform(); }
    const RollHitTest& widgetHitTest() const override { return roll.getHitTest(); }
    const RollCanvasLayout& widgetLayout() const override { return roll.getLayout(); }
    RollHoldErase& widgetHoldErase() override { return roll.getTools().getHoldErase(); }
    RollHoldEraseControl& widgetHoldEraseControl() override { return roll.getTools().getHoldEraseControl(); }
    const RollQuickStartCard& widgetQuickStartCard() override { return roll.getPanels().getQuickStartCard(); }
    const PerformOverlay& widgetPerformOverlay() override { return roll.getTools().getPerformOverlay(); }
    const RollLfoEdit& widgetLfoEdit() const override { return roll.getLfoEdit(); }
    RollLfoOverlay& widgetLfoOverlay() override { return roll.getPaintPass().getLfoOverlay(); }
    RollScan& widgetScan() override { return roll.getTools().getScan(); }
    RollScanPanel& widgetScanPanel() override { return roll.getPanels().getScanPanel(); }
    RollToolLaunchers& widgetToolLaunchers() override { return roll.getToolLaunchers(); }
    RollLoop& widgetLoop() override { return roll.getCommands().getLoop(); }
    const RollChordTool& widgetChordTool() override { return roll.getTools().getChordTool(); }
    RollStampPanel& widgetStampPanel() override { return roll.getTools().getStampPanel(); }

    void widgetFocusAndRun (int timerMs) override
    {
        // The argument true counts focus held by a child component too, so a child that has the
        // keyboard does not lose it to the roll.
        if (! roll.hasKeyboardFocus (true))
            roll.grabKeyboardFocus();

        roll.getPlayback().startTimerIfStopped (timerMs);
    }

    bool widgetPressRecordArmCards (juce::Point<float> p, bool popupMenu) override
    {
        return roll.getPanels().getRecordCards().pressRecordArmCards (p, popupMenu);
    }

    bool widgetPressRailOrPills (const juce::MouseEvent& e, juce::Point<float> p) override
    {
        // The quick action rail is asked first, and the mode pills get the press only if the rail
        // did not take it. Swapping the two would change which one wins where both could react.
        return roll.getPaintPass().getCanvasChrome().pressQuickActionRail (p)
               || roll.getCommands().getModePillPresses().pressModePills (e, p);
    }

    bool widgetDesignModalOwns (juce::Point<float> p) override
    {
        // The order matters: the modal is asked for its state only once the switch says it is
        // open. An open modal that accepts input owns points inside its panel, and while the
        // eyedropper is active it owns points anywhere on the roll, so that a colour can be picked
        // outside the panel.
        return roll.getPanels().getDesignModalSwitch().isDesignModalOpen()
               && roll.getPanels().getDesignModal().acceptsInput()
               && (roll.getPanels().getDesignModal().getState().areas.panel.contains (p)
                   || roll.getPanels().getDesignModalSwitch().isEyedropperActive());
    }

private:
    // Not owned: the editor has to outlive this object.
    PianoRollEditor& roll;
};
} // namespace

std::unique_ptr<RollWidgetPressesCanvas> PianoRollEditor::CanvasSides::makeWidgetPressesCanvas (PianoRollEditor& canvas)
{
    // Ownership passes to the caller, which sees just the base class.
    return std::make_unique<RollWidgetPressesCanvasOfRoll> (canvas);
}

} // namespace velmora::ui
