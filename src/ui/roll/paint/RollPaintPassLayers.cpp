#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/RollCanvasChrome.h"
#include "ui/roll/canvas/RollCanvasLayout.h"
#include "ui/roll/design/NoteDesignRange.h"
#include "ui/roll/paint/RollChannelBadges.h"
#include "ui/roll/panels/PianoRollEditorModTipPoll.h"
#include "ui/roll/tools/RollBrush.h"
#include "ui/roll/view/RollKeyboard.h"

#include "processor/plugin/sides/RollHost.h"
#include "ui/roll/canvas/RollCanvasLayout.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/commands/RollGamepadCursor.h"
#include "ui/roll/commands/RollGamepadCursorPainter.h"
#include "ui/roll/commands/RollKeys.h"
#include "ui/roll/design/RollDesignModal.h"
#include "ui/roll/design/RollNoteDesign.h"
#include "ui/roll/design/RollNoteDesignPresses.h"
#include "ui/roll/document/RollFileDropPaint.h"
#include "ui/roll/document/RollRepeatSpan.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollStates.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/drags/RollDragOutButton.h"
#include "ui/roll/drags/RollDropTargets.h"
#include "ui/roll/expression/RollExpressionPanelPainter.h"
#include "ui/roll/extensions/RollExtensionState.h"
#include "ui/roll/extensions/RollInstalledExtensions.h"
#include "ui/roll/extensions/RollRunner.h"
#include "ui/roll/lfo/RollLfoOverlay.h"
#include "ui/roll/paint/RollCanvasOverlays.h"
#include "ui/roll/paint/RollDeletePopAnimation.h"
#include "ui/roll/paint/RollNoteLayer.h"
#include "ui/roll/paint/RollNoteLayerView.h"
#include "ui/roll/paint/RollNoteStrikes.h"
#include "ui/roll/paint/RollOverlays.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/paint/RollPointLabels.h"
#include "ui/roll/panels/RollExportPanel.h"
#include "ui/roll/panels/RollLayersPanel.h"
#include "ui/roll/panels/RollMidiExport.h"
#include "ui/roll/panels/RollModifierTip.h"
#include "ui/roll/panels/RollOpenPanels.h"
#include "ui/roll/panels/RollPreferences.h"
#include "ui/roll/panels/RollQuickStartCard.h"
#include "ui/roll/panels/RollRecordArmPanel.h"
#include "ui/roll/panels/RollRecordPanel.h"
#include "ui/roll/panels/RollShortcutCard.h"
#include "ui/roll/panels/RollToast.h"
#include "ui/roll/playback/RollLiveVoice.h"
#include "ui/roll/playback/RollLoop.h"
#include "ui/roll/playback/RollPlaybackSettings.h"
#include "ui/roll/playback/RollVoiceTrace.h"
#include "ui/roll/pointer/RollHover.h"
#include "ui/roll/pointer/RollHoverCardPainter.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/scan/RollScan.h"
#include "ui/roll/scan/RollScanConfirm.h"
#include "ui/roll/scan/RollScanPanel.h"
#include "ui/roll/scan/RollScanRange.h"
#include "ui/roll/scan/RollScanTrace.h"
#include "ui/roll/stamp/RollChordPlacement.h"
#include "ui/roll/stamp/RollCustomChordCard.h"
#include "ui/roll/stamp/RollSaveStampCard.h"
#include "ui/roll/stamp/RollStampPanel.h"
#include "ui/roll/tools/RollFreeTransform.h"
#include "ui/roll/tools/RollQuickDetune.h"
#include "ui/roll/tools/RollStretchBpm.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/roll/tools/RollTuningPanels.h"
#include "ui/roll/tools/RollTuningSnap.h"
#include "ui/roll/view/RollHeaderChromePainter.h"
#include "ui/roll/view/RollViewport.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "engine/tuning/NoteNames.h"

#include <utility>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void RollPaintPass::registerPaintLayers()
{
    using Roll = PianoRollEditor;

    layers.add ("drawGrid",
                [] (Roll& r, juce::Graphics& g)
                {
                    const juce::Graphics::ScopedSaveState saved (g);
                    r.getPaintPass().getGrid().drawGrid (g);
                });
    layers.add ("drawScrollApron",
                [] (Roll& r, juce::Graphics& g)
                {
                    const juce::Graphics::ScopedSaveState saved (g);
                    r.getPaintPass().getHeaderPainter().drawScrollApron (g);
                });
    layers.add ("image overlay",
                [] (Roll& r, juce::Graphics& g) { r.getPainters().getCanvasOverlays().paintImageOverlay (g); });
    // The header's layers, from the beat numbers to the navigation bar: the header paints them over the roll's own
    // paint (RollHeader.h), the layers after them up to the keys paint over the header (RollCanvasLayers.h)
    layers.add ("drawBeatNumbers",
                [] (Roll& r, juce::Graphics& g) { r.getPaintPass().getHeaderPainter().drawBeatNumbers (g); });
    // The tool buttons sit at the right end of the playback bar
    layers.add ("drawPlaybackBar",
                [] (Roll& r, juce::Graphics& g) { r.getPaintPass().getCanvasChrome().paintPlaybackBar (g); });
    layers.add ("drawToolIcons",
                [] (Roll& r, juce::Graphics& g) { r.getPaintPass().getCanvasChrome().drawToolIcons (g); });
    layers.add ("drawTimelineBar",
                [] (Roll& r, juce::Graphics& g)
                {
                    r.getPaintPass().getHeaderPainter().drawTimelineBar (g);
                    r.getCommands().getLoop().drawSongSpan (g);
                });
    layers.add ("drawNavBar", [] (Roll& r, juce::Graphics& g) { r.getPaintPass().getHeaderPainter().drawNavBar (g); });
    layers.add ("drawLoopMarker", [] (Roll& r, juce::Graphics& g) { r.getCommands().getLoop().drawLoopMarker (g); });

    // Notes and what sits on them
    layers.add ("key strip shadow",
                [] (Roll& r, juce::Graphics& g) { r.getPaintPass().getHeaderPainter().paintKeyStripShadow (g); });
    layers.add ("drawLinkedGhostNotes",
                [] (Roll& r, juce::Graphics& g) { r.getPanels().getLayersPanel().drawLinkedGhostNotes (g); });
    // The scan layers lie under the notes, or over them with "scanOverlayOnTop"
    layers.add ("drawSpectrogramLayer (under notes)",
                [] (Roll& r, juce::Graphics& g)
                {
                    if (! getAppSettings().getBool ("scanOverlayOnTop"))
                        r.getTools().getScan().drawSpectrogramLayer (g, r.getTools().getScanRange());
                });
    layers.add ("drawNotes",
                [] (Roll& r, juce::Graphics& g)
                {
                    r.getPaintPass().getNoteLayer().drawNotes (g);
                    r.getViewport().setDisplayScale (g.getInternalContext().getPhysicalPixelScaleFactor());
                });
    layers.add ("drawSpectrogramLayer (over notes)",
                [] (Roll& r, juce::Graphics& g)
                {
                    if (getAppSettings().getBool ("scanOverlayOnTop"))
                        r.getTools().getScan().drawSpectrogramLayer (g, r.getTools().getScanRange());
                });
    layers.add ("drawExtractPreview",
                [] (Roll& r, juce::Graphics& g) { r.getTools().getScan().drawExtractPreview (g); });
    layers.add ("delete pops",
                [] (Roll& r, juce::Graphics& g) { r.getPainters().getDeletePopAnimation().drawDeletePops (g); });
    layers.add ("link badges",
                [] (Roll& r, juce::Graphics& g) { r.getPaintPass().getCanvasChrome().paintLinkBadges (g); });
    // The channel badges lie under the LFO widgets; the selected points' handles are drawn again over them
    layers.add ("drawLFODepthHandles",
                [] (Roll& r, juce::Graphics& g)
                {
                    r.getPainters().getChannelBadges().drawChannelBadges (g);
                    r.getPaintPass().getLfoOverlay().drawLFOEditOverlay (g);
                    r.getPaintPass().getLfoOverlay().drawCurveHandlesOnTop (
                        g, r.getPainters().getNoteLayerView().arePitchPointsHidden());
                });
    // The marquee, the selection boxes, the camera path and the razor line
    layers.add ("drawHighlightRect",
                [] (Roll& r, juce::Graphics& g) { r.getPainters().getOverlays().drawHighlightRect (g); });
    layers.add ("drawSelectionBoundingBox",
                [] (Roll& r, juce::Graphics& g) { r.getPainters().getOverlays().drawSelectionBoundingBox (g); });
    layers.add ("drawPointSelectionBoundingBox",
                [] (Roll& r, juce::Graphics& g) { r.getPainters().getOverlays().drawPointSelectionBoundingBox (g); });
    layers.add ("drawCameraPath",
                [] (Roll& r, juce::Graphics& g) { r.getPainters().getOverlays().drawCameraPath (g); });
    layers.add ("drawRazorLine", [] (Roll& r, juce::Graphics& g) { r.getPainters().getOverlays().drawRazorLine (g); });

    // Free Transform's stretch bar or Ctrl+T chip after the point box, then its lattice and mode bar
    layers.add ("drawStretchBar",
                [] (Roll& r, juce::Graphics& g) { r.getTools().getFreeTransform().paintStretchBar (g); });
    layers.add ("drawFreeTransform",
                [] (Roll& r, juce::Graphics& g) { r.getTools().getFreeTransform().paintFreeTransform (g); });

    // The canvas tools drawn over the notes: the scan trace preview and DETUNE
    layers.add ("drawTracePreview",
                [] (Roll& r, juce::Graphics& g) { r.getTools().getScanTrace().drawTracePreview (g); });
    layers.add ("drawQuickDetune",
                [] (Roll& r, juce::Graphics& g) { r.getTools().getQuickDetune().drawQuickDetune (g); });
    // The Stamp tool's anchored chord, then its ghost chord with its card (or the chord a hovered note would get),
    // then the chosen stamp's ghost; the side panel paints over them
    layers.add ("drawChordBuildPreview",
                [] (Roll& r, juce::Graphics& g)
                {
                    if (r.getToolState().currentTool == RollTool::stamp)
                        r.getTools().getChordPlacement().drawChordBuildPreview (g);
                    else
                        r.getTools().getChordPlacement().addChordButtonBounds = {};
                });
    layers.add ("drawStampPreview",
                [] (Roll& r, juce::Graphics& g) { r.getTools().getChordPlacement().drawStampPreview (g); });
    layers.add ("drawCustomStampGhost",
                [] (Roll& r, juce::Graphics& g) { r.getTools().getChordPlacement().drawCustomStampGhost (g); });
    // The Stamp tool's side panel (with another tool it only empties its rectangles)
    layers.add ("drawStampPanel",
                [] (Roll& r, juce::Graphics& g)
                {
                    const StampPanelFrame frame { r.getWidth(), r.getHeight(), r.getViewport().getNoteArea().getY(),
                                                  r.getLayout().getPanelArea() };
                    r.getTools().getStampPanel().drawStampPanel (g, frame);
                });
    layers.add ("header shadow",
                [] (Roll& r, juce::Graphics& g) { r.getPaintPass().getHeaderPainter().paintHeaderShadow (g); });
    layers.add ("scan card",
                [] (Roll& r, juce::Graphics& g) { r.getPainters().getCanvasOverlays().paintScanCard (g); });
    layers.add ("drawScanPanel",
                [] (Roll& r, juce::Graphics& g)
                {
                    const auto area = r.getViewport().getNoteArea();
                    r.getPanels().getScanPanel().drawScanPanel (g, area, area.getRight());
                });
    // The grid cursor's cross comes with the keyboard grid cursor, which no part of the roll keeps yet

    // Overlays: cursor and keys
    layers.add ("drawSegmentButtonBar",
                [] (Roll& r, juce::Graphics&)
                {
                    // The segment button bar is never shown: its two hit rectangles stay empty
                    r.getPainters().getSegmentButtonRects().fill ({});
                });
    layers.add ("drawQuickActionBar",
                [] (Roll& r, juce::Graphics& g) { r.getPaintPass().getCanvasChrome().drawQuickActionBar (g); });
    layers.add ("drawRepeatSpan",
                [] (Roll& r, juce::Graphics& g) { r.getPointerRouter().getRepeatSpan().drawRepeatSpan (g); });
    layers.add ("drawPlaybackCursor",
                [] (Roll& r, juce::Graphics& g)
                {
                    r.getPaintPass().getHeaderPainter().drawPlaybackCursor (
                        g, r.getTools().getStampPanel().stampPanelBounds,
                        r.getTools().getBrush().getPanel().getLayout().panel);
                });

    // The strike labels and the scrub trace over the cursor, the pitch-point value boxes over them (and over the
    // notes, the curves and the playhead), the runner on top, all under the keys
    layers.add ("drawNoteStrikes",
                [] (Roll& r, juce::Graphics& g) { r.getPainters().getNoteStrikes().drawNoteStrikes (g); });
    layers.add ("scrub trace",
                [] (Roll& r, juce::Graphics& g)
                {
                    r.getPainters().getRunner().drawScrubTrace (g, false, r.getTools().getStampPanel().stampPanelBounds,
                                                                r.getTools().getBrush().getPanel().getLayout().panel);
                });
    layers.add ("drawPitchPointLabels",
                [] (Roll& r, juce::Graphics& g) { r.getPainters().getPointLabels().drawPitchPointLabels (g); });
    layers.add ("drawBrushPreview", [] (Roll& r, juce::Graphics& g) { r.getTools().getBrush().drawBrushPreview (g); });
    layers.add ("drawPerformOverlay", [] (Roll& r, juce::Graphics& g) { r.paintPerformOverlay (g); });
    layers.add ("drawGamepadCursor",
                [] (Roll& r, juce::Graphics& g)
                {
                    const auto* pad = r.getTools().findGamepadCursor();

                    if (pad == nullptr || ! pad->padCursor.active)
                        return;

                    const auto& view = r.getViewport();
                    const auto beatToX = [&view] (double b) { return view.beatToX (b); };
                    const auto pitchToY = [&view] (double p) { return view.pitchToY (p); };
                    const juce::Colour accent (getThemeManager().getAccentColour());
                    drawGamepadCursor (pad->padCursor, pad->padRow, pad->padLength, g, beatToX, pitchToY,
                                       view.getRowHeight(), accent);
                    drawGamepadLabels (pad->padCursor, pad->padRow, pad->padGrabMode, pad->padBand,
                                       (int) r.getSelection().noteCount(), g, beatToX, pitchToY, view.getRowHeight(),
                                       accent);
                });
    layers.add ("drawRunner", [] (Roll& r, juce::Graphics& g) { r.getPainters().getRunner().drawRunner (g); });

    // The keyboard's layers, from the piano keys to the markers on their edge: the keyboard paints them over the
    // roll's own paint (RollKeyboard.h), the layers after them paint over the keyboard (RollUpperLayers.h)
    layers.add ("drawPianoKeys",
                [] (Roll& r, juce::Graphics& g) { r.getPaintPass().getHeaderPainter().drawPianoKeys (g); });
    // The scrub trace's ticks on the keyboard's edge
    layers.add ("scrub trace keys",
                [] (Roll& r, juce::Graphics& g) { r.getPainters().getRunner().drawScrubTrace (g, true); });
    layers.add ("key pitch ticks",
                [] (Roll& r, juce::Graphics& g) { r.getPaintPass().getHeaderPainter().drawKeyPitchTicks (g); });
    layers.add ("key strip pitch markers",
                [] (Roll& r, juce::Graphics& g) { r.getPainters().getCanvasOverlays().paintKeyStripMarkers (g); });
    // The mode pills read where the panel's header tab ended
    layers.add ("drawVelocityPanel", [] (Roll& r, juce::Graphics& g)
                { r.getPaintPass().getExpressionPanelPainter().drawVelocityPanel (g); });
    layers.add ("drawLaneStrokePreview",
                [] (Roll& r, juce::Graphics& g) { r.getTools().getBrush().drawLaneStrokePreview (g); });
    // What the voice did: raw and smoothed pitch and the pressure, slide and pan bands over the notes, and the
    // route's level in the expression panel while it shows the lane the trace records (the voice lane)
    layers.add ("drawVoiceTrace",
                [] (Roll& r, juce::Graphics& g)
                {
                    const auto& viewport = r.getViewport();
                    const auto& panel = r.getExpressionPanel();
                    const auto& trail = r.getLiveVoice().getVoiceTrail();
                    VoiceTraceView view;
                    view.noteArea = viewport.getNoteArea();
                    view.showsVoiceLane = panel.isOpen()
                                          && RollVoiceTrail::laneCodeOf (panel.getTab(), panel.getSelectedLaneId())
                                                 == trail.getLaneKind();

                    if (view.showsVoiceLane)
                    {
                        const auto body = r.getPaintPass().getExpressionPanelPainter().getBodyBounds();
                        view.laneStrip = { view.noteArea.getX(), body.getY(),
                                           (float) viewport.getCanvasWidth() - view.noteArea.getX(), body.getHeight() };
                    }

                    drawVoiceTrace (g, trail, viewport, view);
                });
    layers.add ("drawModePills",
                [] (Roll& r, juce::Graphics& g) { r.getPaintPass().getCanvasChrome().drawModePills (g); });

    // Panels: the MIDI drag-out button first, then the IMAGE panel of a placed picture in the same step
    layers.add ("drawImageOverlayPanel",
                [] (Roll& r, juce::Graphics& g)
                {
                    const bool shown = ! r.getPanels().getOpenPanels().isOverlayOpen()
                                       && ! r.getPanels().getDesignModalSwitch().isDesignModalOpen()
                                       && r.getToolState().currentTool != RollTool::perform;
                    r.getPainters().getDragOutButton().drawMidiDragOutButton (
                        g, r.getViewport().getNoteArea(), r.getHeight(), shown,
                        r.getPanels().getMidiExport().hasExportableContent());
                    drawImageOverlayPanel (g, r.getCommands().getDropTargets().getImageOverlay(),
                                           r.getViewport().getNoteArea(), 1.0f, getThemeManager().isLightTheme(),
                                           r.getViewport().getVisibleBeatCount());
                });
    // The Tuning Snap panel paints in the pop-up's layer, over it
    layers.add ("drawNavPopup",
                [] (Roll& r, juce::Graphics& g)
                {
                    r.getPaintPass().getHeaderPainter().drawNavPopup (g);
                    r.getPanels().getTuningPanels().paintPanel (g);
                });
    layers.add ("extension busy mark", [] (Roll& r, juce::Graphics& g)
                { drawScriptBusyMark (r.getContext(), r.getInstalledExtensions().getExtensionCanvas(), g); });
    // The hover card and the modifier tip sit under the toast, in the toast's layer
    layers.add ("toast",
                [] (Roll& r, juce::Graphics& g)
                {
                    const auto& hover = r.getHover();
                    RollHoverCardPainter::paint (g, hover.getCard(), (float) r.getWidth(), (float) r.getHeight(), 1.0f,
                                                 hover.getCardOpacity (juce::Time::getMillisecondCounterHiRes()));
                    r.getPainters().getModifierTip().drawModifierTip (g, r.getPainters().getModTipPoll().now());
                    r.getToast().paint (g, r.getWidth(), r.getHeight());
                });
    layers.add ("hold ring",
                [] (Roll& r, juce::Graphics& g) { r.getPainters().getCanvasOverlays().paintHoldRing (g); });
    layers.add ("keyboard banner",
                [] (Roll& r, juce::Graphics& g) { r.getPainters().getCanvasOverlays().paintKeyboardBanner (g); });
    // The Layers corner button stands 28 above the help button; its card lies over the canvas's lower layers
    layers.add ("drawLinkPanel",
                [] (Roll& r, juce::Graphics& g)
                {
                    const bool shown = ! r.getPanels().getOpenPanels().isOverlayOpen()
                                       && ! r.getPanels().getDesignModalSwitch().isDesignModalOpen();
                    const auto dragOut =
                        RollDragOutButton::getDragOutButtonTop (r.getViewport().getNoteArea(), r.getHeight());
                    const juce::Rectangle<float> button (r.getViewport().getNoteArea().getRight() - 24.0f - 8.0f,
                                                         dragOut - 4.0f - 24.0f - 28.0f, 24.0f, 24.0f);
                    auto& panel = r.getPanels().getLayersPanel();
                    panel.drawLayersButton (g, shown ? button : juce::Rectangle<float>());
                    panel.drawLinkPanel (g);
                    panel.drawLinkDragPreview (g);
                });
    // The STATES corner button sits left of the Layers button's place (above the help button); its panel paints over the notes, under the toast
    layers.add (
        "states panel",
        [] (Roll& r, juce::Graphics& g)
        {
            auto& states = r.getPanels().getStates();
            const bool shown = ! r.getPanels().getOpenPanels().isOverlayOpen()
                               && ! r.getPanels().getDesignModalSwitch().isDesignModalOpen()
                               && ! r.getPanels().getQuickStartCard().isVisible();
            const auto dragOut = RollDragOutButton::getDragOutButtonTop (r.getViewport().getNoteArea(), r.getHeight());
            const juce::Rectangle<float> button (r.getViewport().getNoteArea().getRight() - 24.0f - 8.0f - 28.0f,
                                                 dragOut - 4.0f - 24.0f - 28.0f, 24.0f, 24.0f);
            states.drawStatesButton (g, shown ? button : juce::Rectangle<float>());

            if (shown)
                states.drawStatesPanel (g);
            else
                states.drawStatesPanel (g, false);
        });
    // The help button sits above the MIDI drag-out button; the Quick Start card grows up and left from it
    layers.add ("quick start card",
                [] (Roll& r, juce::Graphics& g)
                {
                    auto& card = r.getPanels().getQuickStartCard();
                    const bool shown = ! r.getPanels().getOpenPanels().isOverlayOpen()
                                       && ! r.getPanels().getDesignModalSwitch().isDesignModalOpen();
                    const auto dragOut =
                        RollDragOutButton::getDragOutButtonTop (r.getViewport().getNoteArea(), r.getHeight());
                    const juce::Rectangle<float> help (r.getViewport().getNoteArea().getRight() - 24.0f - 8.0f,
                                                       dragOut - 4.0f - 24.0f, 24.0f, 24.0f);
                    card.drawHelpButton (g, shown ? help : juce::Rectangle<float>());

                    if (shown)
                        card.drawQuickStartCard (g, (float) r.getWidth());
                });
    // The Design modal over the notes, under the Export panel, unless the editor's floating Design panel shows it
    layers.add ("drawDesignModal",
                [] (Roll& r, juce::Graphics& g)
                {
                    if (! r.getPanels().getDesignModalSwitch().isDesignModalOpen()
                        || r.getPanels().getDesignModal().getDesignHost() != nullptr)
                        return;

                    const auto pointer = isPointerOverRollOrKeys (r) ? r.getMouseXYRelative().toFloat()
                                                                     : juce::Point<float> (-1.0e6f, -1.0e6f);
                    r.getPanels().getDesignModal().drawDesignModal (g, r.getLocalBounds().toFloat(), 1.0f, pointer);
                });
    // The Brush panel while the Brush is the tool and no modal panel is open (hidden, its presses fall through)
    layers.add ("drawBrushPanel",
                [] (Roll& r, juce::Graphics& g)
                {
                    const bool shown = r.getToolState().currentTool == RollTool::brush
                                       && ! r.getPanels().getDesignModalSwitch().isDesignModalOpen()
                                       && ! r.getPanels().getNoteDesign().getState().designPanelOpen
                                       && ! r.getPanels().getExportPanel().exportPanelOpen();
                    // (the pointer is asked of the window system only when the panel shows)
                    const auto pointer = shown && isPointerOverRollOrKeys (r) ? r.getMouseXYRelative().toFloat()
                                                                              : juce::Point<float> (-1.0e6f, -1.0e6f);
                    r.getTools().getBrush().getPanel().paint (g, shown, r.getLocalBounds().toFloat(),
                                                              r.getViewport().getNoteArea(), pointer);
                });
    // The Global pitch range's MIN and MAX lines while the Note Design panel colours its note by pitch
    layers.add ("drawDesignRangeLines",
                [] (Roll& r, juce::Graphics& g)
                {
                    const auto& st = r.getPanels().getNoteDesign().getState();

                    if (! designRangeLinesShown (r.getContext(), st))
                        return;

                    DesignRangeLinesView view;
                    view.minPitch = st.designRangeMinPitch;
                    view.maxPitch = st.designRangeMaxPitch;
                    view.inHz = st.designRangeInHz;
                    view.referenceHz = r.getTuningSnap().getReferencePitchHz();
                    view.middleCOctave = engine::effectiveMiddleCOctave();
                    view.uiScale = 1.0f; // the editor's transform scales the roll
                    view.hoverLine = st.designRangeHoverLine;

                    if (isPointerOverRollOrKeys (r))
                        view.pointer = r.getMouseXYRelative().toFloat();

                    drawDesignRangeLines (g, r.getContext(), st, view);
                });
    // The Note Design card (and the Brush colour) over the notes and the corner panels
    layers.add ("drawColorPicker",
                [] (Roll& r, juce::Graphics& g)
                {
                    if (! r.getPanels().getNoteDesign().getState().designPanelOpen)
                        return;

                    const auto pointer = isPointerOverRollOrKeys (r) ? r.getMouseXYRelative().toFloat()
                                                                     : juce::Point<float> (-1.0e6f, -1.0e6f);
                    r.getPanels().getNoteDesignPresses().paint (g, r.getLocalBounds().toFloat(), pointer);
                });
    layers.add ("drawExportModal",
                [] (Roll& r, juce::Graphics& g)
                {
                    if (r.getPanels().getExportPanel().exportPanelOpen())
                        r.getPanels().getExportPanel().drawExportModal (g);
                });
    // The shortcut reference or its editor page, over everything drawn so far
    layers.add ("shortcut card",
                [] (Roll& r, juce::Graphics& g)
                {
                    r.getCommands().getKeys().getShortcutCard().paint (
                        g, (float) r.getWidth(), (float) r.getHeight(),
                        juce::Colour (getThemeManager().getAccentColour()));
                });
    layers.add ("file drop overlay", [] (Roll& r, juce::Graphics& g)
                { drawFileDropOverlay (g, r.getContext(), r.getCommands().getDropTargets().getFileDrop()); });
    // The REC ARMED pill while recording is armed, and the record-arm card hanging below it (the modal panels
    // after them cover both)
    layers.add ("REC ARMED pill",
                [] (Roll& r, juce::Graphics& g)
                {
                    const auto* host = r.getContext().rollHost;
                    r.getPanels().getRecordArmPanel().drawRecArmPill (
                        g, host != nullptr && host->recording().isRecordArmed(), (float) r.getWidth(),
                        (float) r.getViewport().getHeaderHeight(), juce::Time::getMillisecondCounterHiRes());
                });
    layers.add ("drawRecArmPanel",
                [] (Roll& r, juce::Graphics& g)
                {
                    auto& panel = r.getPanels().getRecordArmPanel();

                    if (! panel.recArmPanelOpen)
                        return panel.clearRecArmPanel();

                    const auto* host = r.getContext().rollHost;
                    const auto pointer = isPointerOverRollOrKeys (r) ? r.getMouseXYRelative().toFloat()
                                                                     : juce::Point<float> (-1.0e6f, -1.0e6f);
                    panel.drawRecArmPanel (g, r.getWorkingCopy().ccLanes,
                                           host == nullptr || ! host->output().isSingleChannelOutput(),
                                           (float) r.getViewport().getKeyWidth(), (float) r.getWidth(),
                                           // (the scale only keeps its hairlines one physical pixel wide)
                                           juce::Colour (getThemeManager().getAccentColour()), pointer,
                                           getAppSettings().scale().getUiScale());
                });
    layers.add ("drawPreferencesModal",
                [] (Roll& r, juce::Graphics& g)
                {
                    if (r.getPanels().getOpenPanels().isOpen<RollPreferences>())
                        r.getPanels().getPreferences().drawPreferencesModal (g);
                });
    // The Recording card, after the MPE defaults panel; it settles to its measured content on the next paint
    layers.add ("drawMpeRecordModal",
                [] (Roll& r, juce::Graphics& g)
                {
                    if (! r.getPanels().getOpenPanels().isOpen<RollRecordPanel>())
                        return;

                    const auto pointer = isPointerOverRollOrKeys (r) ? r.getMouseXYRelative().toFloat()
                                                                     : juce::Point<float> (-1.0e6f, -1.0e6f);
                    auto& theme = getThemeManager();
                    auto& panel = r.getPanels().getRecordPanel();

                    // (the scale only keeps the card's hairlines one physical pixel wide)
                    if (panel.drawMpeRecordModal (
                            g, r.getLocalBounds().toFloat(), RollRecordPanel::readSource (r.getContext().rollHost),
                            juce::Colour (theme.getAccentColour()), juce::Colour (theme.getPlayColour()), pointer,
                            getAppSettings().scale().getUiScale()))
                        r.repaint();
                });
    // The Stamp tool's Create / Edit Custom Chord card over the roll
    layers.add ("drawCustomChordCard",
                [] (Roll& r, juce::Graphics& g)
                {
                    if (! r.getTools().getCustomChordDialog().isCustomChordDialogOpen())
                        return;

                    r.getTools().getCustomChordCard().drawCustomChordCard (
                        g, r.getLocalBounds(), r.getLayout().getPanelArea(),
                        juce::Colour (getThemeManager().getAccentColour()));
                });
    layers.add ("synth swap card",
                [] (Roll& r, juce::Graphics& g) { r.getPanels().getLayersPanel().drawSynthSwapCard (g); });
    layers.add ("playback offset badge",
                [] (Roll& r, juce::Graphics& g) { r.getPainters().getCanvasOverlays().paintPlaybackOffsetBadge (g); });
}

} // namespace velmora::ui
