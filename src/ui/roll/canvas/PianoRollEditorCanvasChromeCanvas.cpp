/*
 * Answers what the roll's chrome painters ask about the editor and passes their actions back to
 * the parts that carry them out. Queries read live values at each call, so nothing is cached here
 * and the answers follow the editor's state. Data flows the other way when the playback bar has
 * been laid out: its rectangles are copied into the press and paint parts, so presses are matched
 * against the bar as it was last placed. The editor's parts are dereferenced without a null test,
 * so they have to exist before the painters call in.
 */
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/PianoRollEditorCanvasSides.h"
#include "ui/roll/canvas/RollCanvasChrome.h"
#include "ui/roll/canvas/RollCanvasCommandParts.h"
#include "ui/roll/canvas/RollCanvasPaintParts.h"
#include "ui/roll/canvas/RollCanvasPressParts.h"
#include "ui/roll/canvas/RollCanvasStateParts.h"
#include "ui/roll/commands/RollGridMenus.h"
#include "ui/roll/commands/RollKeys.h"
#include "ui/roll/commands/RollPatternsMenu.h"
#include "ui/roll/document/RollStates.h"
#include "ui/roll/expression/RollExpressionPanelPainter.h"
#include "ui/roll/extensions/RollInstalledExtensions.h"
#include "ui/roll/paint/RollNoteLayerView.h"
#include "ui/roll/panels/RollExportPanel.h"
#include "ui/roll/panels/RollLayersPanel.h"
#include "ui/roll/panels/RollQuickStartCard.h"
#include "ui/roll/panels/RollTriggerCard.h"
#include "ui/roll/pointer/RollHeaderStripPresses.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/tools/RollFlipTools.h"
#include "ui/roll/tools/RollToolLaunchers.h"
#include "ui/roll/view/RollKeyboard.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

// The caller owns the returned object, which holds only a reference to the canvas, so the canvas
// has to outlive it. The class is local to this function and so shares its access: CanvasSides is
// nested in PianoRollEditor, which lets the methods name non-public members such as stateParts and
// paintParts.
std::unique_ptr<RollCanvasChromeCanvas> PianoRollEditor::CanvasSides::makeCanvasChromeCanvas (PianoRollEditor& canvas)
{
    /** The canvas's side of its chrome's painters: the header's bands, the playback bar's presses, the panels and
        tool windows, the pointer, the quick actions and the note layer's reveal.
    */
    class CanvasChromeCanvas final : public RollCanvasChromeCanvas
    {
    public:
        explicit CanvasChromeCanvas (PianoRollEditor& c) noexcept
            : roll (c)
        {
        }

        // Builds a fresh snapshot from four sources: the header bands, the host check, the pointer
        // router and the press and trigger parts. A later change shows only when the state is
        // asked for again.
        PlaybackBarState chromePlaybackBarState() const override
        {
            PlaybackBarState state;
            state.rulerHeight = roll.stateParts->headerBands.getRulerHeight();
            state.showTimelineSwitch = roll.hasHost();
            state.hoveredButton = roll.pressParts->pointerRouter->getGestureQueries().hoveredPlaybackBarButton();
            // The numeric mode is reduced to a flag: mode 1 gives true, while 0, 2 or another
            // number gives false.
            state.triggerMode = roll.commandParts->triggerCard->getTriggerMode() == 1;
            state.spaceBarToHost = roll.pressParts->headerStripPresses->spaceBarToHost;
            state.timelineIsSource = roll.pressParts->headerStripPresses->timelineIsSource;
            return state;
        }

        // The layout comes by non-const reference so that the pill can be written into it. This
        // has to happen before chromePlaybackBarLaidOut, which copies patternPill out of the same
        // layout.
        void chromePlacePatternPill (RollPlaybackBar::Layout& layout) override
        {
            roll.getCommands().getPatternsMenu().placePatternPill (layout);
        }
        void chromePaintPatternPill (juce::Graphics& g, const RollPlaybackBar::Layout& layout) override
        {
            roll.getCommands().getPatternsMenu().drawPatternPill (g, layout);
        }

        // Has to run after each layout of the bar. A rectangle that is not copied here keeps its
        // previous value, so a button added to the layout needs its own line to become pressable
        // through these areas.
        void chromePlaybackBarLaidOut (const RollPlaybackBar::Layout& layout, int stripHeight) override
        {
            auto& areas = roll.pressParts->headerStripPresses->areas;
            areas.gridFeel = layout.gridMenu;
            areas.trigger = layout.trigger;
            areas.triggerSettings = layout.gear;
            areas.space = layout.spacePill;
            areas.patterns = layout.patternPill;
            areas.source[0] = layout.source[0];
            areas.source[1] = layout.source[1];
            // The trigger and gear rectangles are stored a second time for painting, with index 0
            // for the trigger and 1 for the gear. Both copies come from the same layout and have
            // to stay in step.
            roll.paintParts->playbackBarButtonRects[0] = layout.trigger;
            roll.paintParts->playbackBarButtonRects[1] = layout.gear;
            roll.paintParts->toolPillStripHeight = stripHeight;
        }

        // The help button stands above the drag-out button, 4 px apart
        float chromeDragOutTop() const override
        {
            // The offset is taken off the drag-out button's top, and y grows downwards: a top of
            // 500 gives 472.
            return RollDragOutButton::getDragOutButtonTop (roll.stateParts->viewport.getNoteArea(), roll.getHeight())
                   - 28.0f;
        }
        std::optional<float> chromeQuickStartTop() const override
        {
            const auto& card = *roll.commandParts->quickStartCard;

            // A visible card can still have an empty rectangle, which has no useful top. Both
            // cases return nullopt, so the caller can tell "no card" from a card at y = 0.
            if (card.isVisible() && ! card.getLayout().card.isEmpty())
                return card.getLayout().card.getY();

            return std::nullopt;
        }
        bool chromeExpressionToolShowing() const override
        {
            // Existence is the test here, not visibility: the tool counts as showing for as long
            // as its pointer is set.
            return roll.commandParts->toolWindows.expressionTool != nullptr;
        }
        bool chromeExtensionPanelActive() const override
        {
            return roll.commandParts->toolWindows.extensionPanel != nullptr;
        }

        // Gives the pointer in the roll's own coordinates, or nullopt when it is over neither the
        // roll nor the keys, so no stale position can light up a hover.
        std::optional<juce::Point<float>> chromePointer() const override
        {
            if (isPointerOverRollOrKeys (roll))
                return roll.getMouseXYRelative().toFloat();

            return std::nullopt;
        }

        void chromeRequestExtensionReload() override { roll.getInstalledExtensions().requestExtensionReload(); }
        void chromeShowExtensionsMenu (juce::Rectangle<float> at) override
        {
            roll.getInstalledExtensions().showExtensionsMenu (at);
        }

        bool chromeHasQuickActionTargets() const override { return roll.getToolLaunchers().hasQuickActionTargets(); }
        void chromeRunQuickAction (int action) override { roll.getToolLaunchers().runQuickAction (action); }
        void chromeOpenQuickActionSettings (int action) override
        {
            roll.getToolLaunchers().openQuickActionSettings (action);
        }

        // True flips horizontally and false vertically; both work on the current selection, since
        // no note ids are passed.
        void chromeFlipSelection (bool horizontal) override
        {
            auto& flip = roll.getToolLaunchers().getFlipTools();

            if (horizontal)
                flip.flipSelectionHorizontal();
            else
                flip.flipSelectionVertical();
        }

        bool chromeFloatingPanelAt (juce::Point<float> p) const override
        {
            // An open help panel takes precedence over the floating panels. chromeHelpCloseBoxAt
            // needs that same flag to be set, so the two can't both claim one point.
            if (roll.getPointerRouter().getHeaderStripPresses().helpPanelOpen)
                return false;

            // The layers panel's rectangle counts only while that panel is open. The first panel
            // has no such test and relies on its rectangle, since an empty one contains no point.
            return roll.getPanels().getStates().getHits().panel.contains (p)
                   || (roll.getPanels().getLayersPanel().layersPanelOpen()
                       && roll.getPanels().getLayersPanel().getAreas().panel.contains (p));
        }
        bool chromeHelpCloseBoxAt (juce::Point<float> p) const override
        {
            return roll.getPointerRouter().getHeaderStripPresses().helpPanelOpen
                   && roll.getPanels().getQuickStartCard().getLayout().close.contains (p);
        }

        // One open item among the five is enough. helpOverlayOpen belongs to the key routing and
        // is separate from the helpPanelOpen flag used for the close box, so a new panel or
        // overlay needs its own term here.
        bool chromePanelHidesModePills() const override
        {
            return roll.getPanels().getDesignModalSwitch().isDesignModalOpen()
                   || roll.commandParts->exportPanel->exportPanelOpen() || roll.stateParts->exprPanel.isOpen()
                   || roll.getPanels().getQuickStartCard().isVisible() || roll.getCommands().getKeys().helpOverlayOpen;
        }

        juce::String chromeGridDivisionLabel() const override
        {
            return roll.getCommands().getGridMenus().gridDivisionLabel();
        }
        // Returns the editor's own object rather than a copy, so the caller sees later changes and
        // must not keep the reference beyond the editor's life.
        const RollTuningSnap& chromeTuningSnap() const override { return roll.stateParts->tuningSnap; }
        float chromeVelocityPanelRight() const override
        {
            return roll.paintParts->expressionPanelPainter->getHeaderTabRight();
        }
        float chromeBottomControlsBase() const override
        {
            // Uses the same note area and height as chromeDragOutTop, so both positions move
            // together when the roll is resized.
            return RollDragOutButton::getBottomControlsBase (roll.stateParts->viewport.getNoteArea(), roll.getHeight());
        }

        bool chromeRevealMode() const override { return roll.paintParts->noteLayerView->isRevealMode(); }
        double chromeTransientMarkBeat() const override
        {
            return roll.paintParts->noteLayerView->getTransientMarkBeat();
        }

    private:
        PianoRollEditor& roll;
    };

    return std::make_unique<CanvasChromeCanvas> (canvas);
}

} // namespace velmora::ui
