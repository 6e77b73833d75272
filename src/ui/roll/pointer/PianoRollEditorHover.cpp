#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/PianoRollEditorTools.h"
#include "ui/roll/canvas/RollCanvasChrome.h"
#include "ui/roll/canvas/RollCanvasCommandParts.h"
#include "ui/roll/canvas/RollCanvasPaintParts.h"
#include "ui/roll/canvas/RollCanvasPressParts.h"
#include "ui/roll/canvas/RollCanvasStateParts.h"
#include "ui/roll/commands/RollCommandKeys.h"
#include "ui/roll/commands/RollGridMenus.h"
#include "ui/roll/design/RollDesignModal.h"
#include "ui/roll/document/RollRepeatSpan.h"
#include "ui/roll/document/RollStates.h"
#include "ui/roll/drags/RollDropTargets.h"
#include "ui/roll/drags/RollSelectionBoxes.h"
#include "ui/roll/expression/RollExpressionPanel.h"
#include "ui/roll/lfo/RollLfoOverlay.h"
#include "ui/roll/paint/RollCanvasOverlays.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/panels/PerformOverlay.h"
#include "ui/roll/panels/PianoRollEditorModTipPoll.h"
#include "ui/roll/panels/RollMidiExport.h"
#include "ui/roll/panels/RollOpenPanels.h"
#include "ui/roll/panels/RollQuickStartCard.h"
#include "ui/roll/panels/RollRecordArmPanel.h"
#include "ui/roll/panels/RollRecordPanel.h"
#include "ui/roll/panels/RollTriggerCard.h"
#include "ui/roll/playback/RollPlaybackSettings.h"
#include "ui/roll/pointer/PianoRollEditorHoverWalk.h"
#include "ui/roll/pointer/RollCursors.h"
#include "ui/roll/pointer/RollHeaderStripPresses.h"
#include "ui/roll/pointer/RollHoldEraseControl.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/pointer/RollStripPress.h"
#include "ui/roll/scan/RollScanConfirm.h"
#include "ui/roll/scan/RollScanPanel.h"
#include "ui/roll/stamp/RollChordPlacement.h"
#include "ui/roll/stamp/RollCustomChordCard.h"
#include "ui/roll/stamp/RollStampPanel.h"
#include "ui/roll/tools/RollBrush.h"
#include "ui/roll/tools/RollFreeTransform.h"
#include "ui/roll/tools/RollQuickActionRail.h"
#include "ui/roll/tools/RollSetPitchPanel.h"
#include "ui/roll/tools/RollTuningPanels.h"
#include "ui/roll/view/RollHeaderChrome.h"
#include "ui/roll/view/RollHitTest.h"
#include "ui/roll/view/RollNavControls.h"
#include "ui/roll/view/RollViewport.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "ui/roll/canvas/RollCanvasQueries.h"
#include "ui/roll/commands/KeyMap.h"
#include "ui/roll/design/RollNoteDesign.h"
#include "ui/roll/design/RollNoteDesignPresses.h"
#include "ui/roll/panels/RollExportPanel.h"
#include "ui/roll/panels/RollLayersPanel.h"
#include "ui/roll/panels/RollPanelHover.h"
#include "ui/roll/panels/RollPreferences.h"
#include "ui/roll/playback/RollLoop.h"
#include "ui/roll/pointer/RollHoverHints.h"
#include "ui/roll/stamp/RollStampAuditionKey.h"

#include "model/notes/types/ChordTypes.h"
#include "processor/plugin/sides/RollHost.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
using Hints = RollHoverHints::Lfo;

int toolCommand (int tool) noexcept
{
    static const int commands[] = { KeyMap::toolPencil, KeyMap::toolPoint, KeyMap::toolSelect, KeyMap::toolCut,
                                    KeyMap::toolBrush,  KeyMap::toolStamp, KeyMap::toolPerform };
    return tool >= 0 && tool < 7 ? commands[tool] : KeyMap::toolPencil;
}

juce::String toolKey (int tool) { return getKeyBindingMap().getKeyText (toolCommand (tool)); }

bool lfosHavePoints (const NoteData& n) noexcept
{
    for (const auto& lfo : n.lfos)
        if (! lfo.depthEnv.empty() || ! lfo.speedEnv.empty())
            return true;

    return false;
}
} // namespace

//==============================================================================
PianoRollEditor::HoverWalk& PianoRollEditor::Painters::getHoverWalk() noexcept { return *canvas.paintParts->hoverWalk; }

//==============================================================================
// The hover walk: the first place that claims the pointer sets the cursor, the marks and a hint line.
// Places of panels and tools this roll does not have yet are skipped where they stand in the order.
void PianoRollEditor::HoverWalk::hoverMove (const juce::MouseEvent& e)
{
    movedOnToPanel = false;
    const float x = (float) e.x, y = (float) e.y;
    const juce::Point<float> p (x, y);
    auto& marks = canvas.paintParts->pointerHover.marks();
    auto& router = *canvas.pressParts->pointerRouter;

    // Over the toast's close mark the pointer shows that a click closes it
    if (canvas.stateParts->toast.isOverCloseMark (p))
    {
        canvas.setMouseCursor (juce::MouseCursor::PointingHandCursor);
        return;
    }

    if (canvas.commandParts->exportPanel->exportPanelOpen())
    {
        canvas.commandParts->exportPanel->move (p);
        return;
    }

    // Over the custom chord card only its own cursors show
    if (canvas.getTools().getCustomChordDialog().isCustomChordDialogOpen())
    {
        canvas.setMouseCursor (canvas.getTools().getCustomChordCard().cursorAt (p));
        return;
    }

    // The Layers card's rows light under the pointer; the canvas's hover stops at the card
    const bool overLayersPanel = canvas.commandParts->layersPanel->move (p);
    canvas.commandParts->layersPanel->showEditTip (p, canvas.getHover());

    if (overLayersPanel)
        return;

    // The Quick Start card's header buttons light under the pointer; the canvas's hover stops at the card
    if (canvas.commandParts->quickStartCard->hoverCard (p))
        return;

    // The STATES button and its open panel: a pointing hand over what takes a click, and their tips
    if (canvas.commandParts->states->hoverStatesPanel (p))
        return;

    // End badge nearest the pointer
    if (const int badge = canvas.getHitTest().nearestEndBadgeAt (x, y);
        badge != canvas.paintParts->pointerHover.getGripNearNoteId())
    {
        canvas.paintParts->pointerHover.setGripNearNoteId (badge);
        canvas.repaint();
    }

    // Mode pills: the last pill containing the pointer wins
    if (const int pill = canvas.paintParts->modePills.pillAt (p); pill != marks.modePill)
    {
        marks.modePill = pill;
        canvas.repaint (canvas.paintParts->modePills.getBarBounds().getSmallestIntegerContainer().expanded (2));
    }

    // Header transport buttons
    {
        const int button = canvas.paintParts->playbackBarButtonRects[0].contains (p)   ? 1
                           : canvas.paintParts->playbackBarButtonRects[1].contains (p) ? 2
                                                                                       : 0;

        if (router.hoverPlaybackBarButton (button))
        {
            canvas.repaint (canvas.paintParts->playbackBarButtonRects[0]
                                .getUnion (canvas.paintParts->playbackBarButtonRects[1])
                                .toNearestInt()
                                .expanded (2));
        }
    }

    // The navigation bar's step button under the pointer lights
    if (auto& nav = router.getNavControls(); nav.lightStepButtonAt (x, y))
        canvas.repaint (
            nav.navAreas.barStepBack.getUnion (nav.navAreas.barStepForward).getSmallestIntegerContainer().expanded (2));

    // The modifier tip: its poll runs while the pointer is over the canvas
    canvas.paintParts->modTipPoll->startPolling();
    canvas.paintParts->modTipPoll->updateModifierTip();

    // The drag-out tile: a drag carries the notes out, a click opens the export options
    if (const bool overTile = canvas.paintParts->dragOutButton.contains (p);
        overTile != canvas.paintParts->dragOutButton.isHovered())
    {
        canvas.paintParts->dragOutButton.setHovered (overTile);
        canvas.setTooltip (overTile ? "Drag MIDI into your DAW - uses your last export settings (or the defaults). "
                                      "Click for all export options."
                                    : "");
        canvas.repaint (canvas.paintParts->dragOutButton.getBounds().getSmallestIntegerContainer().expanded (2));
    }

    if (canvas.paintParts->dragOutButton.isHovered())
    {
        canvas.setMouseCursor (canvas.getPanels().getMidiExport().hasExportableContent()
                                   ? juce::MouseCursor::DraggingHandCursor
                                   : juce::MouseCursor::PointingHandCursor);

        if (const auto text = canvas.getPanels().getMidiExport().dragTileText();
            text != canvas.paintParts->pointerHover.getHoverHintText())
        {
            canvas.paintParts->pointerHover.setHoverHintText (text);
            canvas.repaint();
        }

        return;
    }

    // Over the Design modal: the pointing hand on its controls, the arrow elsewhere on it
    if (canvas.getPanels().getDesignModalSwitch().isDesignModalOpen()
        && canvas.getPanels().getDesignModal().takesPointerAt (p))
    {
        canvas.setMouseCursor (canvas.getPanels().getDesignModal().isOverControl (p)
                                   ? juce::MouseCursor::PointingHandCursor
                                   : juce::MouseCursor::NormalCursor);
        canvas.repaint (canvas.getPanels().getDesignModal().getState().areas.panel.getSmallestIntegerContainer());
        return;
    }

    // Over the open Note Design card the pointer shows what a press would do there
    if (canvas.getPanels().getNoteDesign().getState().designPanelOpen)
    {
        canvas.setMouseCursor (canvas.getPanels().getNoteDesignPresses().cursorAt (p));
        canvas.repaint (canvas.getPanels().getNoteDesignPresses().getHits().panel.getSmallestIntegerContainer());
        return;
    }

    // While the Set Pitch panel is open the roll's own places below still answer first
    const bool setPitchOpen = canvas.commandParts->openPanels->isOpen<RollSetPitchPanel>();

    if (canvas.commandParts->openPanels->isOverlayOpen() && ! setPitchOpen)
    {
        // Over the open panels the pointer is the plain arrow unless a panel's control below says otherwise
        canvas.setMouseCursor (juce::MouseCursor::NormalCursor);

        if (canvas.commandParts->openPanels->isTuningSnapPanelOpen())
            canvas.commandParts->tuningPanels->hoverPanel (p);

        if (canvas.commandParts->openPanels->isOpen<RollPreferences>())
            canvas.getPanels().getPreferences().move (p);

        // The Recording card lights its controls at paint time: it repaints on every move
        if (canvas.commandParts->openPanels->isOpen<RollRecordPanel>())
        {
            if (canvas.getPanels().getRecordPanel().isOverControl (p))
                canvas.setMouseCursor (juce::MouseCursor::PointingHandCursor);

            canvas.repaint (
                canvas.getPanels().getRecordPanel().getModalBounds().getSmallestIntegerContainer().expanded (2));
        }

        return;
    }

    // The Free Transform's box, handles and bar, then hold to erase (a running DETUNE takes the hover in mouseMove
    // before this walk)
    if (canvas.getTools().getFreeTransform().freeTransformMouseMove (e))
        return;

    if (canvas.getTools().getHoldEraseControl().holdKeyHover (p))
    {
        canvas.paintParts->pointerHover.setHoverHintText ({});
        return;
    }

    // The card goes as soon as the pointer leaves its anchor
    if (canvas.paintParts->pointerHover.hasCard() && ! canvas.paintParts->pointerHover.getCard().anchor.contains (p))
    {
        canvas.paintParts->pointerHover.clearCard();
        canvas.repaint();
    }

    // Right after a zoom drag its axis cursor stays while the pointer rests within 4 px of where it showed
    if (auto& cursors = canvas.getPainters().getCursors(); cursors.getCursorFlashUntil() != 0)
    {
        if ((int) cursors.getCursorFlashPosition().getDistanceFrom (p) < 4)
            return;

        cursors.dropCursorFlash();
    }

    // Over the computer keyboard's banner: the pointing hand (its close mark lights)
    if (canvas.getPainters().getCanvasOverlays().hoverKeyboardBanner (p))
        return;

    // Over the REC ARMED pill or its open card: the pointing hand and what a click does
    if (auto& arms = canvas.getPanels().getRecordArmPanel();
        arms.getPillBounds().contains (p) || arms.getPanelBounds().contains (p))
    {
        canvas.setMouseCursor (juce::MouseCursor::PointingHandCursor);

        if (const juce::String tip ("Recording armed  |  Click: record settings");
            tip != canvas.paintParts->pointerHover.getHoverHintText())
            canvas.paintParts->pointerHover.setHoverHintText (tip);

        canvas.repaint (
            arms.getPillBounds().getUnion (arms.getPanelBounds()).getSmallestIntegerContainer().expanded (2));
        return;
    }

    // Over the IMAGE panel: the pointing hand over its sliders and buttons
    if (const auto& overlay = canvas.getCommands().getDropTargets().getImageOverlay();
        overlay.panelAreas.panel.contains (p))
    {
        canvas.setMouseCursor (isOverImageOverlayControl (overlay, p) ? juce::MouseCursor::PointingHandCursor
                                                                      : juce::MouseCursor::NormalCursor);
        return;
    }

    // Over the scan panel: the pointing hand over its controls, their hints and help cards
    if (canvas.getPanels().getScanPanel().hover (p, canvas.paintParts->pointerHover))
        return;

    // Over the Stamp panel: its cursors, the preview toggle's tooltip and the hover colours
    if (canvas.commandParts->stampPanel->hover (p))
        return;

    canvas.paintParts->pointerHover.setDragHintText ({});

    // From here the open Set Pitch panel takes the move (it lights its own buttons); the rest of the roll waits
    if (setPitchOpen)
    {
        movedOnToPanel = true;
        return;
    }

    // The navigation bar and its dock, unless the Design modal is up
    if (! canvas.getPanels().getDesignModalSwitch().isDesignModalOpen())
        if (const auto cursor = router.getNavControls().navHoverCursor (x, y))
        {
            canvas.setMouseCursor (*cursor);
            canvas.paintParts->pointerHover.setHoverHintText ({});
            return;
        }

    // The expression panel's header tab opens and closes the panel
    if (const auto& expression = canvas.getExpressionPanel(); expression.getLayout().exprHeaderTabBounds.contains (p))
    {
        canvas.setMouseCursor (juce::MouseCursor::PointingHandCursor);
        canvas.paintParts->pointerHover.setHoverHintText ({});
        canvas.paintParts->pointerHover.setDragHintText (RollHoverHints::expressionHeader (expression.isOpen()));
        canvas.repaint();
        return;
    }

    // The key column's right edge resizes the column
    if (RollCursors::keyStripEdgeAt (canvas.getViewport(), {}, x, y))
    {
        canvas.setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
        canvas.paintParts->pointerHover.setHoverHintText (RollHoverHints::keyColumnEdge());
        return;
    }

    const auto pointUnder = canvas.getHitTest().pitchPointHit (x, y);
    const bool anyPointUnder = pointUnder.first >= 0;

    // Pull-up rails (LFO add bars), unless a pitch point lies under the pointer
    {
        int rail = -1;

        if (! anyPointUnder)
            for (size_t i = 0; i < canvas.stateParts->lfoEdit.pullUpRails.size(); ++i)
                if (canvas.stateParts->lfoEdit.pullUpRails[i].box.expanded (4.0f).contains (p))
                {
                    rail = (int) i;
                    break;
                }

        if (rail != canvas.stateParts->lfoEdit.hoveredPullUpRail)
        {
            canvas.stateParts->lfoEdit.hoveredPullUpRail = rail;
            canvas.repaint();
        }

        if (rail >= 0)
        {
            canvas.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
            canvas.paintParts->pointerHover.setHoverHintText (RollHoverHints::lfo (Hints::addBar));
            return;
        }
    }

    // A lead's or an attached note's badge, then a linked note's link icon: a click opens its menu
    if (canvas.getPaintPass().getCanvasChrome().stackGroupAt (x, y) >= 0)
    {
        canvas.setMouseCursor (juce::MouseCursor::PointingHandCursor);
        canvas.paintParts->pointerHover.setHoverHintText (RollHoverHints::lfo (Hints::stackGroup));
        return;
    }

    if (canvas.getHitTest().noteBadgeAt (x, y) >= 0)
    {
        canvas.setMouseCursor (juce::MouseCursor::PointingHandCursor);
        canvas.paintParts->pointerHover.setHoverHintText (RollHoverHints::lfo (Hints::linkedNotes));
        return;
    }

    // While an LFO is edited on the canvas, a pitch point, and a depth point of the LFO or a handle of one, keep
    // their own cursor and an empty line
    if (canvas.stateParts->lfoEdit.isOpen()
        && (anyPointUnder || canvas.getPaintPass().getLfoOverlay().depthPointNear (p)))
    {
        canvas.setMouseCursor (canvas.paintParts->cursors.moveCursor);
        canvas.paintParts->pointerHover.setHoverHintText ({});
        return;
    }

    // The edited LFO's controls as the overlay last drew them: speed locks, phase button, shape chip, bound tabs
    if (canvas.stateParts->lfoEdit.isOpen())
    {
        const auto& drawn = canvas.stateParts->lfoEdit.widgets;
        const struct
        {
            juce::Rectangle<float> box;
            juce::MouseCursor::StandardCursorType cursor;
            Hints hint;
        } controls[] = {
            { drawn.speedLocks[0], juce::MouseCursor::PointingHandCursor, Hints::speedLockStart },
            { drawn.speedLocks[1], juce::MouseCursor::PointingHandCursor, Hints::speedLockEnd },
            { drawn.phaseButton, juce::MouseCursor::PointingHandCursor, Hints::phase },
            { drawn.shapeChip, juce::MouseCursor::PointingHandCursor, Hints::shape },
            { drawn.bounds[0], juce::MouseCursor::LeftRightResizeCursor, Hints::boundTab },
            { drawn.bounds[1], juce::MouseCursor::LeftRightResizeCursor, Hints::boundTab },
        };

        for (const auto& control : controls)
            if (! control.box.isEmpty() && control.box.expanded (3.0f).contains (p))
            {
                canvas.setMouseCursor (control.cursor);
                canvas.paintParts->pointerHover.setHoverHintText (RollHoverHints::lfo (control.hint));
                return;
            }
    }

    // LFO band marks
    {
        int handle = -1, band = -1;

        if (! anyPointUnder)
        {
            handle = canvas.getHitTest().lfoDepthHandleAt (x, y).first;
            band = handle < 0 ? canvas.getHitTest().activePitchLfoAt (x, y).first : -1;
        }

        if (handle != marks.lfoDepthHandle || band != marks.lfoBand)
        {
            marks.lfoDepthHandle = handle;
            marks.lfoBand = band;
            canvas.repaint();
        }

        if (handle >= 0)
        {
            canvas.setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
            canvas.paintParts->pointerHover.setHoverHintText (RollHoverHints::lfo (
                canvas.stateParts->lfoEdit.isOpen() ? Hints::depthHandleEditing : Hints::depthHandle));
            return;
        }

        // The edited LFO's speed box: its points, else the strip that takes a new point
        if (const int speedPoint = canvas.getPaintPass().getLfoOverlay().speedPointNear (p); speedPoint >= -1)
        {
            canvas.setMouseCursor (juce::MouseCursor::PointingHandCursor);
            canvas.paintParts->pointerHover.setHoverHintText (
                RollHoverHints::lfo (speedPoint >= 0 ? Hints::speedPoint : Hints::speedStrip));
            return;
        }

        if (band >= 0)
        {
            const auto lfoHit = canvas.getHitTest().activePitchLfoAt (x, y);
            const bool envelope =
                e.mods.isAltDown() && canvas.stateParts->lfoEdit.isEdited (lfoHit.first, lfoHit.second);
            canvas.setMouseCursor (envelope ? juce::MouseCursor::PointingHandCursor
                                            : juce::MouseCursor::UpDownResizeCursor);
            canvas.paintParts->pointerHover.setHoverHintText (
                RollHoverHints::lfo (envelope ? Hints::envelopeAlt : Hints::depthBand));
            return;
        }
    }

    canvas.paintParts->pointerHover.setHoverHintText (
        canvas.stateParts->lfoEdit.isOpen() ? RollHoverHints::lfo (Hints::envelopeEdit) : juce::String());

    // (Tuning Snap and the Design modal answered above, before the roll; MPE defaults and Stretch MIDI to BPM take
    // their own moves.)

    // The quick action rail, unless the shown STATES or Layers panel lies over it: its action buttons, their
    // settings gears and the fold toggle light up and tell what a click does
    {
        using Part = RollQuickActionRail::Part;
        auto& rail = canvas.paintParts->quickActionRail;
        const bool underPanel = canvas.getPanels().getStates().getHits().panel.contains (p)
                                || (canvas.getPanels().getLayersPanel().layersPanelOpen()
                                    && canvas.getPanels().getLayersPanel().getAreas().panel.contains (p));
        const auto hit = underPanel ? RollQuickActionRail::Hit {} : rail.hitTest (p);
        const int button = hit.part == Part::button ? hit.index : -1;
        const bool toggle = hit.part == Part::chevron;

        if (button != rail.getHoveredIndex() || toggle != rail.isChevronHovered())
        {
            rail.setHoveredIndex (button);
            rail.setChevronHovered (toggle);
            canvas.repaint();
        }

        const auto& selection = canvas.stateParts->selection;
        const bool hasSelection = ! selection.isNothingSelected();
        juce::String hint;

        if (hit.part == Part::button)
            hint = RollHoverHints::quickAction (hit.index, hasSelection);
        else if (hit.part == Part::gear)
            hint = RollHoverHints::toolSettingsChip (hit.index);
        else if (hit.part == Part::flip || hit.part == Part::flipFlyout)
            // The button repeats the last kind of flip and its flyout offers the other
            hint = RollHoverHints::flipButton (hit.part == Part::flip ? 0 : 1, rail.getFlipVariant(), hasSelection);
        else if (toggle)
            hint = RollHoverHints::toolbarToggle (rail.isCollapsed());

        if (hint.isNotEmpty())
        {
            canvas.paintParts->pointerHover.setHoverHintText (hint);
            canvas.setMouseCursor (juce::MouseCursor::PointingHandCursor);
            return;
        }
    }

    // (Export and Adjust Timing answered above with the other open panels; the playback settings take their own
    // moves.)

    // Header tool icons: the one under the pointer brightens and tells its tool, its key and what the tool does.
    // They are found where the toolbar lays them out, as a press finds them: the rectangles of the last paint are
    // empty after a paint of another part of the roll (the playhead's, the status line's)
    auto& toolButtons = canvas.paintParts->toolButtons;
    const auto toolLayout = canvas.getPaintPass().getCanvasChrome().getToolButtonLayout();

    if (const int tool = RollStripPress::toolPillAt (toolLayout, p); tool != toolButtons.getHoveredButton())
    {
        const auto place = [&toolLayout] (int i) { return i >= 0 ? toolLayout.button (i) : juce::Rectangle<float>(); };
        const auto changed = place (tool).getUnion (place (toolButtons.getHoveredButton()));
        toolButtons.setHoveredButton (tool);
        canvas.repaint (changed.getSmallestIntegerContainer().expanded (2));
    }

    if (const int tool = toolButtons.getHoveredButton(); tool >= 0)
    {
        RollHoverHints::ToolContext context;
        context.key = toolKey (tool);
        context.rightClickMode = getAppSettings().getInt ("rightClickMode");
        context.rightClickPointsMode = getAppSettings().getInt ("rightClickPointsMode");
        context.simplifyKey = simplifyShortcutText (canvas.getContext());
        if (tool == (int) RollTool::stamp)
        {
            const auto& chords = canvas.commandParts->chordTool;
            context.stampFamily = model::getChordFamilyName (chords.chordFamilyIndex);
            context.stampChord = chords.getSelectedChordName();
            context.holdKey = describeStampAuditionKey (getStampAuditionKey (getAppSettings()));
        }

        canvas.paintParts->pointerHover.setHoverHintText (RollHoverHints::toolIcon (tool, context));
        canvas.setMouseCursor (juce::MouseCursor::PointingHandCursor);
        return;
    }

    // (This roll draws no curve-layer buttons at its right edge.)

    if (hoverHeaderButton (p))
        return;

    // (The time selection is kept but not drawn on the ruler: it has no close box or edges to hover.)

    hoverCanvas (e, pointUnder);
}

//==============================================================================
// The playback bar's buttons in the header strip, right of the tool icons' row: each that contains the pointer
// sets its hint, a later one over an earlier one, and shows the hand
bool PianoRollEditor::HoverWalk::hoverHeaderButton (juce::Point<float> p)
{
    auto& hover = canvas.paintParts->pointerHover;
    const auto& strip = *canvas.pressParts->headerStripPresses;
    const auto& a = strip.areas;

    if (hover.getHoverHintText().isNotEmpty() || p.y < 0.0f || p.y >= (float) canvas.paintParts->toolPillStripHeight
        || RollHeaderStripPresses::toolRowBounds ((float) canvas.getWidth(),
                                                  (float) canvas.stateParts->viewport.getHeaderHeight(), 1.0f)
               .contains (p))
        return false;

    // (The start-bar and loop-count fields live in the playback settings panel, and the tuning, groove, snapping
    // and scale pills are not laid out in this header.)
    const int triggerMode = canvas.commandParts->triggerCard->getTriggerMode();
    juce::String hint;

    if (a.space.contains (p))
        hint = RollHoverHints::spaceModeButton (strip.spaceBarToHost);
    if (a.trigger.contains (p))
        hint = RollHoverHints::triggerModeButton (triggerMode);
    if (a.triggerSettings.contains (p))
        hint = RollHoverHints::playbackSettingsButton (triggerMode);
    if (a.patterns.contains (p))
        hint = RollHoverHints::patternButton();

    for (int i = 0; i < 2; ++i)
        if (a.source[i].contains (p))
        {
            hint = RollHoverHints::playButton (i);
            canvas.repaint (a.source[0].getUnion (a.source[1]).getSmallestIntegerContainer().expanded (2));
        }

    if (a.gridFeel.contains (p))
        hint = RollHoverHints::gridSettingsButton (canvas.getCommands().getGridMenus().gridDivisionLabel());

    if (hint.isEmpty())
        return false;

    hover.setHoverHintText (hint);
    canvas.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    return true;
}

//==============================================================================
// The hover walk's canvas places by tool, and the Pencil's canvas (hoverPencilCanvas).
void PianoRollEditor::HoverWalk::hoverCanvas (const juce::MouseEvent& e, std::pair<int, int> point)
{
    const float x = (float) e.x, y = (float) e.y;
    auto& marks = canvas.paintParts->pointerHover.marks();
    auto& router = *canvas.pressParts->pointerRouter;
    const int tool = (int) canvas.stateParts->toolState.currentTool;

    // The Stamp tool's ghosts follow the pointer (the chord audition's row follow belongs to the audition)
    if (tool == (int) RollTool::stamp && canvas.getTools().getChordPlacement().pointerMoved ({ x, y }))
        canvas.repaint();

    // Loop flags, hanging from the ruler at the top of the note area: the start, the end and the placeholder a
    // loop is made from. The hint says whether the host's loop decides and what a click and a drag do to the end.
    {
        auto& loop = canvas.getCommands().getLoop();
        const bool onFlag = loop.flagAt ({ x, y }) != RollLoop::Flag::none;
        marks.loopFlagHovered = onFlag;

        if (loop.hoverFlagAt ({ x, y }))
            canvas.repaint();

        if (onFlag)
        {
            const bool off = loop.isLoopOff(), markers = loop.areLoopMarkersSet();
            canvas.paintParts->pointerHover.setHoverHintText (
                RollHoverHints::loopFlag (loop.isHostPlaying(), markers || ! off, off, markers));
            canvas.setMouseCursor (juce::MouseCursor::PointingHandCursor);
            return;
        }
    }

    // The repeat span's handles and duplicate button: the hand and what a drag or a click on them does
    if (const auto tip = router.getRepeatSpan().hoverRepeatSpan ({ x, y }); tip.isNotEmpty())
    {
        canvas.paintParts->pointerHover.setDragHintText (tip);
        canvas.repaint();
        return;
    }

    // The Ctrl+T chip and the stretch bar: the hand, and what the entry under the pointer does
    {
        juce::String tip;

        if (canvas.getTools().getFreeTransform().hoverStretchBar ({ x, y }, tip))
        {
            canvas.setMouseCursor (juce::MouseCursor::PointingHandCursor);

            if (tip.isNotEmpty())
                canvas.paintParts->pointerHover.setDragHintText (tip);

            canvas.repaint();
            return;
        }
    }

    // The ruler-sound toggle in the ruler: the hint says whether the ruler is heard and how to hear it
    {
        const bool onToggle =
            canvas.getPaintPass().getHeaderChrome().getTimelineBar().getRulerSoundButtonRect().contains (x, y);

        if (onToggle != marks.rulerSoundHovered)
        {
            marks.rulerSoundHovered = onToggle;
            canvas.repaint();
        }

        if (onToggle)
        {
            canvas.setMouseCursor (juce::MouseCursor::PointingHandCursor);
            canvas.paintParts->pointerHover.setDragHintText (
                RollHoverHints::rulerSound (getAppSettings().getBool ("rulerSound")));
            canvas.repaint();
            return;
        }
    }

    // Timeline band: the hand, and the walk goes on
    if (y >= (float) canvas.paintParts->toolPillStripHeight && y < (float) canvas.stateParts->viewport.getHeaderHeight()
        && x >= (float) canvas.stateParts->viewport.getKeyWidth())
        canvas.setMouseCursor (juce::MouseCursor::PointingHandCursor);

    // The selected-notes box's handles, then the selected-points box's centre (move) and handles (scale)
    if (canvas.pressParts->selectionBoxes->noteBoxHandleAt (x, y) >= 0)
    {
        canvas.setMouseCursor (juce::MouseCursor::PointingHandCursor);
        canvas.repaint();
        return;
    }

    {
        static const juce::MouseCursor::StandardCursorType scale[] = { juce::MouseCursor::TopLeftCornerResizeCursor,
                                                                       juce::MouseCursor::UpDownResizeCursor,
                                                                       juce::MouseCursor::TopRightCornerResizeCursor,
                                                                       juce::MouseCursor::LeftRightResizeCursor };
        // (the Point tool asks the same box again: it answers the same)
        if (const int handle = canvas.pressParts->selectionBoxes->pointBoxHandleAt (x, y); handle >= 0 && handle <= 8)
        {
            canvas.setMouseCursor (handle == 8 ? juce::MouseCursor::DraggingHandCursor : scale[handle % 4]);
            canvas.paintParts->pointerHover.setDragHintText (handle == 8 ? RollHoverHints::pointBoxMove()
                                                                         : RollHoverHints::pointBoxScale());
            return;
        }
    }

    const int noteUnder = point.first >= 0 ? point.first : canvas.getHitTest().noteIndexAt (x, y);
    auto setDot = [&] (bool shown, float dotX, float dotY)
    {
        if (shown != marks.cursorDotShown || (shown && (dotX != marks.cursorDotX || dotY != marks.cursorDotY)))
            canvas.repaint();

        marks.cursorDotShown = shown;
        marks.cursorDotX = dotX;
        marks.cursorDotY = dotY;
    };
    auto rowCentre = [&] (float py)
    {
        const int row = canvas.stateParts->viewport.yToNoteNumber (py);
        return canvas.stateParts->viewport.pitchToY ((double) row) + canvas.stateParts->viewport.getRowHeight() * 0.5f;
    };

    switch (canvas.stateParts->toolState.currentTool)
    {
        case RollTool::point:
        {
            canvas.setMouseCursor (canvas.paintParts->cursors.pointCursor);
            int tail = -1;
            const float rowHeight = canvas.stateParts->viewport.getRowHeight();

            for (const int index : canvas.getHitTest().notesNear (x, 28.0f))
            {
                const auto& n = canvas.stateParts->document.notes[(size_t) index];

                if (n.pitchPoints.empty())
                    continue;

                const auto last =
                    pitchPointScreenPos (canvas.stateParts->viewport, n, (int) n.pitchPoints.size() - 1, false);

                if (x >= last.x + 8.0f && x <= last.x + 28.0f && std::abs (y - last.y) <= 0.7f * rowHeight)
                {
                    tail = n.id;
                    break;
                }
            }

            if (tail != marks.curveTailNoteId)
            {
                marks.curveTailNoteId = tail;
                canvas.repaint();
            }

            if (tail >= 0)
            {
                canvas.setMouseCursor (canvas.paintParts->cursors.moveCursor);
            }
            else
            {
                bool onHandle = false;

                for (const auto& n : canvas.stateParts->document.notes)
                {
                    bool inHandle = false;

                    if (! n.pitchPoints.empty()
                        && canvas.getHitTest().pitchPointAt (canvas.stateParts->viewport, n.id, x, y, inHandle) >= 0
                        && inHandle)
                    {
                        onHandle = true;
                        break;
                    }
                }

                if (onHandle)
                {
                    canvas.setMouseCursor (juce::MouseCursor::PointingHandCursor);
                    canvas.paintParts->pointerHover.setDragHintText (RollHoverHints::bezierHandle());
                }
                else if (noteUnder >= 0)
                {
                    canvas.setMouseCursor (canvas.paintParts->cursors.moveCursor);
                }
            }

            float dotX = x;
            bool snapped = false;

            if (e.mods.isCtrlDown())
            {
                dotX = canvas.stateParts->viewport.beatToX (
                    canvas.stateParts->partContext.snapBeat (canvas.stateParts->viewport.xToBeat (x), false));
                snapped = true;
            }

            if (e.mods.isAltDown())
                setDot (true, dotX, rowCentre (y));
            else
                setDot (snapped, dotX, y);

            return;
        }

        case RollTool::highlight:
        {
            const auto& selected = canvas.stateParts->selection.getNoteIds();
            const bool onSelected = noteUnder >= 0 && selected.count (noteUnder) > 0;
            canvas.setMouseCursor (onSelected ? canvas.paintParts->cursors.moveCursor
                                              : canvas.paintParts->cursors.highlightCursor);
            return;
        }

        case RollTool::cut:
        {
            canvas.setMouseCursor (canvas.paintParts->cursors.cutCursor);

            if (e.mods.isAltDown())
                setDot (false, x, y);
            else if (e.mods.isShiftDown())
                setDot (true,
                        canvas.stateParts->viewport.beatToX (
                            canvas.stateParts->partContext.snapBeat (canvas.stateParts->viewport.xToBeat (x), false)),
                        rowCentre (y));
            else
                setDot (true,
                        canvas.stateParts->viewport.beatToX (
                            canvas.stateParts->partContext.snapBeat (canvas.stateParts->viewport.xToBeat (x), false)),
                        y);

            return;
        }

        case RollTool::brush:
        {
            // The Brush cursor takes the colour a stroke at the pitch under the pointer paints
            const auto colour =
                canvas.getTools().getBrush().brushColourForPitch (canvas.stateParts->viewport.yToNoteNumber (y));

            if (colour != canvas.paintParts->cursors.getBrushCursorColour())
                canvas.paintParts->cursors.setBrushCursorColour (colour);

            canvas.setMouseCursor (noteUnder >= 0 ? canvas.paintParts->cursors.moveCursor
                                                  : canvas.paintParts->cursors.brushCursor);
            return;
        }

        case RollTool::stamp:
        {
            // The anchor's "Add chord" button takes a click (the side panel's cursors are the panel's own)
            auto& placement = canvas.getTools().getChordPlacement();

            if (placement.getChordToolAnchorNote() != nullptr && ! placement.addChordButtonBounds.isEmpty())
            {
                const auto button = placement.addChordButtonBounds.expanded (4.0f);
                canvas.repaint (button.getSmallestIntegerContainer());

                if (button.contains (x, y))
                {
                    canvas.setMouseCursor (juce::MouseCursor::PointingHandCursor);
                    return;
                }
            }

            canvas.setMouseCursor (noteUnder >= 0 ? canvas.paintParts->cursors.moveCursor
                                                  : canvas.paintParts->cursors.stampCursor);
            return;
        }

        case RollTool::perform:
        {
            // Over the panel's button and its open card the pointer is the normal one
            const auto& perform = canvas.getTools().getPerformOverlay();
            const bool overPanel = perform.hits.button.contains (e.x, e.y)
                                   || (perform.performPanelOpen && perform.hits.card.contains (e.x, e.y));
            canvas.setMouseCursor (overPanel ? juce::MouseCursor (juce::MouseCursor::NormalCursor)
                                             : canvas.paintParts->cursors.performCursor);
            constexpr int none = std::numeric_limits<int>::min();
            const int row = canvas.stateParts->viewport.yToNoteNumber (y);
            const int keyWidth = canvas.stateParts->viewport.getKeyWidth();
            const int rowHeight = (int) canvas.stateParts->viewport.getRowHeight();
            auto band = [&] (int r)
            {
                canvas.repaint (keyWidth, (int) canvas.stateParts->viewport.pitchToY ((double) r) - 2,
                                canvas.getWidth() - keyWidth, rowHeight + 5);
            };

            const auto performRow = router.getGestureQueries().performRowHover();

            if (performRow[0] != none && performRow[0] != row)
                band (performRow[0]);

            band (row);

            if (performRow[1] != none && performRow[2] != none)
                canvas.repaint (performRow[1] + 8, performRow[2] - 20, 220, 42);

            canvas.repaint (e.x + 8, e.y - 20, 220, 42);
            router.hoverPerformRow ({ { row, e.x, e.y } });
            return;
        }

        case RollTool::shape:
        case RollTool::pencil:
        default:
            break;
    }

    if (canvas.pressParts->panelHover->hover (e))
        return;

    // (The collapsed expression panel's row holds the status line, not mode pills: the pill bar answered above.)
    if (canvas.stateParts->toolState.currentTool == RollTool::shape)
    {
        canvas.setMouseCursor (juce::MouseCursor::CrosshairCursor);
        return;
    }

    hoverPencilCanvas (e, tool, point, noteUnder);
}

//==============================================================================
void PianoRollEditor::HoverWalk::hoverPencilCanvas (const juce::MouseEvent& e, int tool, std::pair<int, int> point,
                                                    int noteUnder)
{
    auto& router = *canvas.pressParts->pointerRouter;
    const float x = (float) e.x, y = (float) e.y;
    auto& marks = canvas.paintParts->pointerHover.marks();
    const auto layer = router.getGestureQueries().curveLayer();
    const juce::String key = toolKey (tool == 7 ? 0 : tool);

    if (layer == RollGestureRecords::CurveLayer::pressure
        && RollCanvasQueries::curvePointAt (canvas.stateParts->viewport, canvas.stateParts->document.notes,
                                            RollCanvasQueries::Curve::pressure, x, y)
                   .first
               >= 0)
    {
        canvas.setMouseCursor (juce::MouseCursor::PointingHandCursor);
        return;
    }

    if (! canvas.paintParts->pointerHover.isPointHovered (point.first, point.second))
    {
        canvas.paintParts->pointerHover.setPoint (point.first, point.second);
        canvas.repaint();
    }

    if (router.hoverNote (noteUnder) != noteUnder)
        canvas.repaint();

    // End handle: a curve end badge, else the end edge of a plain note
    const bool badgeWas = canvas.paintParts->pointerHover.getGripUnderPointerNoteId() >= 0
                          && canvas.paintParts->pointerHover.isGripUnderPointer (
                              canvas.paintParts->pointerHover.getGripUnderPointerNoteId());
    const int badgeNoteWas = canvas.paintParts->pointerHover.getGripUnderPointerNoteId();
    int badge = point.first >= 0 ? -1 : canvas.getHitTest().endBadgeAt (x, y);
    int endEdgeNote = -1;
    float endEdgeX = 0.0f;

    if (badge < 0)
    {
        const float rowHeight = canvas.stateParts->viewport.getRowHeight();

        for (const int index : canvas.getHitTest().notesNear (x, 6.0f))
        {
            const auto& n = canvas.stateParts->document.notes[(size_t) index];

            if (! n.pitchPoints.empty() || lfosHavePoints (n))
                continue;

            const float nx = noteScreenX (canvas.stateParts->viewport, n),
                        nw = noteScreenWidth (canvas.stateParts->viewport, n);
            const float endX = nx + nw;
            const float reach = juce::jlimit (3.0f, 6.0f, nw * 0.15f);
            const float top = canvas.stateParts->viewport.pitchToY (n.exactPitch());

            if (std::abs (x - endX) <= reach && y >= top && y <= top + rowHeight)
            {
                endEdgeNote = n.id;
                endEdgeX = endX;
                break;
            }
        }
    }

    canvas.paintParts->pointerHover.setGripUnderPointer (badge >= 0, badge);

    if ((badge >= 0) != badgeWas || (badge >= 0 && badge != badgeNoteWas))
        canvas.repaint();

    if (badge >= 0)
    {
        canvas.setMouseCursor (canvas.paintParts->cursors.moveCursor);
        return;
    }

    const int startEdgeNote =
        layer == RollGestureRecords::CurveLayer::pitch ? canvas.getHitTest().noteStartEdgeAt (x, y) : -1;
    marks.edgeJoinHovered = false;

    if (endEdgeNote >= 0)
    {
        marks.endEdgeChosen = true;

        if (startEdgeNote >= 0)
            if (const auto* next = canvas.stateParts->document.findWorkingNote (startEdgeNote))
            {
                const float startX = noteScreenX (canvas.stateParts->viewport, *next);

                if (std::abs (startX - endEdgeX) <= 3.0f)
                {
                    marks.edgeJoinHovered = true;
                    marks.endEdgeChosen = x < (startX + endEdgeX) * 0.5f;
                }
            }

        if (marks.endEdgeChosen)
        {
            canvas.setMouseCursor (canvas.paintParts->cursors.noteEdgeCursor (1, marks.edgeJoinHovered));
            canvas.paintParts->pointerHover.setDragHintText (RollHoverHints::endEdge (true));
            return;
        }
    }
    else if (startEdgeNote >= 0)
    {
        marks.endEdgeChosen = false;
    }

    if (point.first < 0)
    {
        if (const int primary = canvas.stateParts->selection.getPrimaryId(); primary >= 0)
        {
            bool inHandle = false;

            if (canvas.getHitTest().pitchPointAt (canvas.stateParts->viewport, primary, x, y, inHandle) >= 0
                && inHandle)
            {
                canvas.setMouseCursor (juce::MouseCursor::PointingHandCursor);
                canvas.paintParts->pointerHover.setDragHintText (RollHoverHints::bezierHandle());
                return;
            }
        }

        if (startEdgeNote >= 0)
        {
            canvas.setMouseCursor (canvas.paintParts->cursors.noteEdgeCursor (0, marks.edgeJoinHovered));
            canvas.paintParts->pointerHover.setDragHintText (RollHoverHints::startEdge());
            return;
        }

        // (The playhead is moved from the ruler; over the note area it has no grip to hover.)

        // A note on a channel of its own says so while nothing in the rack picks instruments by channel
        const auto channelPrefix = [this] (int noteId)
        {
            const auto* note = canvas.stateParts->document.findWorkingNote (noteId);

            if (note == nullptr)
                return juce::String();

            const auto* host = canvas.getContext().rollHost;
            return RollHoverHints::channelPrefix (note->channel,
                                                  host != nullptr && host->output().routesNotesByChannel());
        };
        const auto segment = canvas.getHitTest().segmentHit (x, y);

        if (segment.first >= 0)
        {
            canvas.setMouseCursor (canvas.paintParts->cursors.moveCursor);
            canvas.paintParts->pointerHover.setDragHintText (
                RollHoverHints::pencilSegment (channelPrefix (segment.first), key));
            return;
        }

        if (noteUnder >= 0)
        {
            canvas.setMouseCursor (canvas.paintParts->cursors.moveCursor);
            canvas.paintParts->pointerHover.setDragHintText (
                RollHoverHints::pencilNote (channelPrefix (noteUnder), key));
            return;
        }

        canvas.setMouseCursor (canvas.paintParts->cursors.forTool (tool == 7 ? 0 : tool));
        canvas.paintParts->pointerHover.setDragHintText (RollHoverHints::pencilEmpty (key));
        return;
    }

    canvas.setMouseCursor (canvas.paintParts->cursors.moveCursor);
    canvas.paintParts->pointerHover.setDragHintText (RollHoverHints::pencilPoint (key));
}

} // namespace velmora::ui
