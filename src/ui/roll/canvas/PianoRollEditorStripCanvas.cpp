/*
 * Connects the editor's canvas to the press handlers of the header strip and of the lane strip,
 * through one adapter class for each. An override finds the part it needs by going through the
 * editor at the moment of the call, so the adapters hold no state beyond a reference to the
 * editor. Most calls are forwarded unchanged; the popup menu, the panel slide, the simplify button
 * and the lane arm add a step or a choice of their own. Both classes are local to this file, so
 * the two factory functions at the end are the way to obtain one.
 */
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/PianoRollEditorCanvasSides.h"
#include "ui/roll/canvas/PianoRollEditorHost.h"
#include "ui/roll/canvas/RollCanvasChrome.h"
#include "ui/roll/canvas/RollCanvasLayout.h"
#include "ui/roll/commands/RollGridMenus.h"
#include "ui/roll/commands/RollMenuModel.h"
#include "ui/roll/commands/RollPatternsMenu.h"
#include "ui/roll/document/RollStates.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/expression/RollExpressionPanel.h"
#include "ui/roll/expression/RollExpressionPanelPainter.h"
#include "ui/roll/expression/RollExpressionTool.h"
#include "ui/roll/lanes/RollLaneStripPresses.h"
#include "ui/roll/lanes/RollLaneTabMenus.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/panels/RollRecordArmPanel.h"
#include "ui/roll/panels/RollTriggerCard.h"
#include "ui/roll/panels/RollTriggers.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/playback/RollPlaybackSettings.h"
#include "ui/roll/pointer/RollHeaderStripPresses.h"
#include "ui/roll/pointer/RollModePillPresses.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/tools/RollToolLaunchers.h"
#include "ui/roll/tools/RollTuningPanels.h"
#include "ui/roll/view/RollHitTest.h"
#include "ui/roll/view/RollModePills.h"
#include "ui/roll/view/RollViewport.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
/** The canvas's side of the header strip's presses: its size, trigger mode, pills, panels, menus and owner. */
class HeaderStripCanvas final : public RollHeaderStripCanvas
{
public:
    // Binds the reference and calls nothing on the editor, so the parts the overrides reach must
    // exist by the first call, not yet at construction. The editor has to outlive the adapter.
    explicit HeaderStripCanvas (PianoRollEditor& canvas) noexcept
        : roll (canvas)
    {
    }

    int getCanvasWidth() const override { return roll.getWidth(); }
    // Gives screen coordinates, the space in which showMenu expects its target area.
    juce::Point<int> canvasToScreen (juce::Point<int> p) const override { return roll.localPointToGlobal (p); }
    // The trigger card holds the mode; reading and writing both go there, so no copy is kept here
    // that could go stale.
    int getTriggerMode() const override { return roll.getPanels().getTriggerCard().getTriggerMode(); }
    void setTriggerMode (int mode) override { roll.getPanels().getTriggerCard().setTriggerMode (mode); }
    void toggleMidiTriggerDialog() override { roll.getTriggers().toggleMidiTriggerDialog(); }
    // Asks the same RollModePills object that RollCanvasChrome::drawModePills paints, and clears
    // while the bar is hidden, instead of working out the bar's place a second time.
    juce::Rectangle<float> getModePillBarBounds() const override
    {
        return roll.getPaintPass().getCanvasChrome().getModePills().getBarBounds();
    }
    juce::Rectangle<float> getModePillBounds (int id) const override
    {
        return roll.getPaintPass().getCanvasChrome().getModePills().getPillBounds (id);
    }
    bool pressStatesPanel (const juce::MouseEvent& e) override
    {
        return roll.getPanels().getStates().handleStatesPanelPress (e);
    }
    void openTuningPanel() override { roll.getPanels().getTuningPanels().setPanelOpen (true); }
    void openPlaybackSettings() override { roll.getPanels().getPlaybackSettings().openPlaybackSettings(); }
    void showGrooveDialog() override { roll.getToolLaunchers().showGrooveDialog(); }
    void showScaleHighlightDialog() override { roll.showScaleHighlightDialog(); }
    void showGridMenu (juce::Point<float> position) override
    {
        roll.getCommands().getGridMenus().showGridMenu (position);
    }
    void showPatternsMenu() override { roll.getCommands().getPatternsMenu().showPatternsMenu(); }
    // Only builds the menu; showing it is a separate step, as with showMenu below. The grid-menus
    // part that builds it is also the one handleGridMenuResult reports to.
    juce::PopupMenu buildSnapMenu() const override
    {
        return roll.getCommands().getGridMenus().buildSnapMenu().toPopupMenu();
    }
    void handleGridMenuResult (int result) override { roll.getCommands().getGridMenus().handleGridMenuResult (result); }
    juce::PopupMenu buildMeterMenu() const override
    {
        return roll.getCommands().getModePillPresses().buildMeterMenu().toPopupMenu();
    }

    void showMenu (juce::PopupMenu menu, juce::Rectangle<int> screenArea, int minimumWidth,
                   std::function<void (int)> onResult) override
    {
        // The callback can run after this call has returned, so it captures a safe pointer, which
        // turns null when the editor is deleted, and neither this nor roll.
        juce::Component::SafePointer<PianoRollEditor> safe (&roll);
        RollMenu::show (menu,
                        juce::PopupMenu::Options()
                            .withTargetComponent (&roll)
                            .withTargetScreenArea (screenArea)
                            .withMinimumWidth (minimumWidth),
                        [safe, onResult = std::move (onResult)] (int result)
                        {
                            // JUCE reports 0 for a menu dismissed without a choice, so onResult
                            // hears of real items only: a result of 3 is passed on as 3, while 0
                            // ends here. The null check also covers whatever onResult itself holds
                            // of the editor.
                            if (safe != nullptr && result > 0)
                                onResult (result);
                        });
    }

    void playbackScopeChanged (bool timeline) override { roll.getHost().onPlaybackScopeChanged (timeline); }
    void notifyTutorialAction (const juce::String& action) override
    {
        roll.getServices().notifyTutorialAction (action);
    }

private:
    PianoRollEditor& roll;
};

/** The canvas's side of the strip presses under the notes: the panel's areas, stems, tool, menus and card. */
class LaneStripCanvas final : public RollLaneStripCanvas
{
public:
    explicit LaneStripCanvas (PianoRollEditor& canvas) noexcept
        : roll (canvas)
    {
    }

    juce::Rectangle<float> getExpressionPanelBounds() const override
    {
        // The body's bounds come from the panel's painter, whereas the lane ruler's come from the
        // layout.
        return roll.getPaintPass().getExpressionPanelPainter().getBodyBounds();
    }
    juce::Rectangle<float> getLaneRulerBounds() const override { return roll.getLayout().getLaneRulerBounds(); }
    int velocityStemAt (float x, float y) const override { return roll.getHitTest().velocityStemAt (x, y); }
    // The tab slides the panel in or out over 0.17 s on the roll's heartbeat
    void setExpressionPanelOpen (bool open) override
    {
        roll.getExpressionPanel().setOpen (open);
        // The kick follows setOpen so that it acts on the new open state. What the pointer
        // gestures hold is read afresh for each call, not remembered here.
        roll.getPlayback().kickAnimation (roll.getPointerRouter().getGestureQueries().holdNow());
    }
    void setDockHeight (int height) override { roll.getViewport().setDockHeight (height); }
    bool requestExpressionLane (int target) override
    {
        // The tool's answer goes back unchanged, so the caller can tell whether the request was
        // met.
        return roll.getTools().getExpressionTool().requestExpressionLane (target);
    }
    void showPressureTabMenu (juce::Point<int> screen) override
    {
        RollLaneTabMenus::showPressureTabMenu (roll.getContext(), roll.getCommands().getLaneTabMenuParts(), screen);
    }
    void showLaneTabMenu (juce::Point<int> screen) override
    {
        RollLaneTabMenus::showLaneTabMenu (roll.getContext(), roll.getCommands().getLaneTabMenuParts(), screen);
    }
    void showCcLaneMenu (int laneId, juce::Point<int> screen) override
    {
        RollLaneTabMenus::showCcLaneMenu (roll.getContext(), roll.getCommands().getLaneTabMenuParts(), laneId, screen);
    }
    void pressSimplifyButton (int tab) override
    {
        // Tab 4 alone goes to the active lane's command. Any other value falls through to the note
        // lane's, so tab 3 or an unknown number opens that one.
        if (tab == 4)
            roll.getCommands().getSimplifyCommands().showSimplifyForActiveLane();
        else
            roll.getCommands().getSimplifyCommands().showSimplifyForNoteLane();
    }

    void showAddLaneMenu (juce::Point<int> screen) override
    {
        RollLaneTabMenus::showAddLaneMenu (roll.getContext(), roll.getCommands().getLaneTabMenuParts(), screen);
    }
    bool pressTriggerCard (juce::Point<float> p) override { return roll.getPanels().getTriggerCard().press (p); }

    void writeLaneRecordArm (int laneId, bool armed) override
    {
        // The arm is written per lane object, so the id is first looked up in the working copy; an
        // id found nowhere changes nothing. The loop runs on after a match, which means setLaneArm
        // is called while ccLanes is still being walked.
        for (const auto& lane : roll.getWorkingCopy().ccLanes)
            if (lane.id == laneId)
                roll.getPanels().getRecordArmPanel().setLaneArm (lane, armed, roll.getContext().rollHost);
    }

private:
    PianoRollEditor& roll;
};
} // namespace

// The caller owns the adapter and sees it only as the interface. It must be released before the
// editor it refers to.
std::unique_ptr<RollHeaderStripCanvas> PianoRollEditor::CanvasSides::makeHeaderStripCanvas (PianoRollEditor& canvas)
{
    return std::make_unique<HeaderStripCanvas> (canvas);
}

// Separate from the header strip's adapter: the two share the editor and nothing else, so either
// can be made or dropped on its own.
std::unique_ptr<RollLaneStripCanvas> PianoRollEditor::CanvasSides::makeLaneStripCanvas (PianoRollEditor& canvas)
{
    return std::make_unique<LaneStripCanvas> (canvas);
}

} // namespace velmora::ui
