#include "processor/plugin/sides/RollHost.h"
#include "processor/plugin/sides/RollLayerSource.h"
#include "ui/roll/canvas/PianoRollEditor.h"
#include "ui/roll/canvas/RollCanvasChrome.h"
#include "ui/roll/canvas/RollCanvasPaintParts.h"
#include "ui/roll/canvas/RollCanvasPressParts.h"
#include "ui/roll/canvas/RollCanvasStateParts.h"
#include "ui/roll/design/RollDesignModal.h"
#include "ui/roll/document/RollFileDropPaint.h"
#include "ui/roll/document/RollRepeatSpan.h"
#include "ui/roll/drags/RollDropTargets.h"
#include "ui/roll/expression/RollExpressionPanelPainter.h"
#include "ui/roll/extensions/RollInstalledExtensions.h"
#include "ui/roll/lfo/RollLfoOverlay.h"
#include "ui/roll/paint/RollDeletePopAnimation.h"
#include "ui/roll/paint/RollNoteLayer.h"
#include "ui/roll/paint/RollNotePainter.h"
#include "ui/roll/paint/RollPaintFrames.h"
#include "ui/roll/paint/RollPaintPass.h"
#include "ui/roll/paint/RollPaintPrimitives.h"
#include "ui/roll/panels/PerformOverlay.h"
#include "ui/roll/panels/RollLayerList.h"
#include "ui/roll/playback/RollPaintTrace.h"
#include "ui/roll/pointer/RollGestureQueries.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/scan/RollScan.h"
#include "ui/roll/tools/RollLiveTools.h"
#include "ui/roll/tools/RollTuningPanels.h"
#include "ui/roll/view/RollHeaderChromePainter.h"
#include "ui/roll/view/RollSongLength.h"
#include "ui/roll/view/RollViewMoves.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "ui/roll/extensions/RollExtensionState.h"
#include "ui/roll/panels/RollExportPanel.h"
#include "ui/roll/pointer/RollHoverCardPainter.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
double nowMs() noexcept { return juce::Time::getMillisecondCounterHiRes(); }

/** A pixel coordinate for an integer list: finite and well inside the int range. */
int toPixel (float x) noexcept
{
    if (! std::isfinite (x))
        return 0;

    return (int) std::lround (std::clamp (x, -1.0e6f, 1.0e6f));
}
} // namespace

//==============================================================================
void PianoRollEditor::paint (juce::Graphics& g)
{
    // Nothing is drawn for, or later acts on, an LFO that undo or another edit may have moved or removed
    stateParts->lfoEdit.dropIfStale (stateParts->document.getStore());

    auto& pass = *paintParts->paintPass;
    auto& frames = pass.getFrames();
    const auto clip = g.getClipBounds();

    auto& perf = frames.perf;
    const bool recordPerf = perf.recording && ! frames.paintRecursing;
    const auto captureStartMs = recordPerf ? nowMs() : 0.0;

    // The capture renders the whole frame: this paint, the keyboard and what is painted over it
    if (frames.renderCapture (clip, [this] (juce::Graphics& capture) { paintEntireComponent (capture, true); }))
    {
        if (stateParts->playback.isRunning())
            frames.capturePlayheadXs.push_back (
                toPixel (stateParts->viewport.beatToX (stateParts->playback.getPlayheadBeat())));

        if (recordPerf)
            perf.addSection (RollPaintSection::image, (float) (nowMs() - captureStartMs));
    }

    // The keyboard follows the key column's width, which the frame's work and the key strip's settings change
    if (paintParts->keyboard != nullptr && ! frames.paintRecursing)
        paintParts->keyboard->setBounds (paintParts->keyboard->boundsInRoll());

    ++frames.paintFrameCount;

    // The canvas rectangle of the full-repaint test, inset by one more pixel on each side
    const auto noteArea = stateParts->viewport.getNoteArea();
    const int canvasLeft = toPixel (noteArea.getX()) + 2;
    const int canvasRight = toPixel (noteArea.getRight()) - 2;
    const int canvasTop = stateParts->viewport.getHeaderHeight() - stateParts->headerBands.getStripHeight() + 1;
    const int canvasBottom = getHeight() - 2;
    const bool fullRepaint =
        ! frames.paintRecursing && canvasRight > canvasLeft && canvasBottom > canvasTop
        && clip.contains (juce::Rectangle<int>::leftTopRightBottom (canvasLeft, canvasTop, canvasRight, canvasBottom));

    if (fullRepaint)
        ++frames.fullRepaintCount;

    const double frameStartMs = fullRepaint || recordPerf ? nowMs() : 0.0;

    // The frame stays open over the keyboard until paintOverChildren closes it; the average probe times the
    // paints that cover the note area
    auto& open = paintParts->openFrame;
    open.averageProbe.reset();
    open.averageProbe.emplace (fullRepaint ? &frames.fullRepaintAverageMs : nullptr);
    open.open = true;
    open.recordPerf = recordPerf;
    open.frameStartMs = frameStartMs;

    // Every step is one of the paint trace: timed while the performance trace runs, and seen by the probe
    auto& trace = *paintParts->paintTrace;
    open.trace = &trace;
    trace.beginPaintSteps (recordPerf, frames.paintRecursing);
    trace.tracePaintStep (rollsteps::paintStart);

    // The frame's work before the first layer: the working copy, the timeline, the background, the scroll
    stateParts->document.syncNotesFromStore();

    // Fold to Scale, then the timeline from the content (it never shrinks under a note move or resize)
    rebuildScaleFoldRows();
    const auto queries = pressParts->pointerRouter->getGestureQueries();
    updateTimelineForFrame (getSongLength().computeContentEndBeat(),
                            queries.isNoteDragRunning() || queries.isNoteResizeRunning());

    pass.paintBackground (g, getWidth(), getHeight());
    trace.tracePaintStep (rollsteps::paintBackground);

    const auto& paintSettings = paintParts->notePainter->getPaintSettings();
    stateParts->viewMoves->updateScrollForFrame (paintSettings.cameraFollowSmoothing, paintSettings.cameraShake);
    trace.tracePaintStep (rollsteps::paintPrep);

    // This instance's colour in the process's instance list tints its notes, so that the notes of instances side by
    // side tell apart; none while it is not listed or is the only one (its notes then show their own colours as
    // designed)
    frames.instanceTint = 0;

    if (auto* host = stateParts->rollHost)
        if (auto* source = host->patterns().getLayerSource();
            source != nullptr && source->getRegistry().isRegistered (source->getInstanceId())
            && source->getRegistry().countOthers (source->getInstanceId()) > 0)
            frames.instanceTint = source->getRegistry().getInstanceTint (source->getInstanceId());

    RollOpenFrame::paintRange (pass.getLayers(), *this, g, trace, 0, open.headerBegin);
}

// Starts the pops of notes about to be deleted (ids still in the working copy; 1 to 64 per call).
void PianoRollEditor::Services::spawnDeletePops (const std::vector<int>& ids)
{
    const RollPerfScope timed (*canvas.paintParts->paintTrace, rollsteps::deletePopSpawn);
    canvas.paintParts->deletePopAnimation->spawnDeletePops (ids);
}

//==============================================================================
void PianoRollEditor::paintPerformOverlay (juce::Graphics& g)
{
    auto& overlay = getTools().getPerformOverlay();
    const auto& view = stateParts->viewport;

    if (stateParts->toolState.currentTool != RollTool::perform)
    {
        overlay.hits = {};
        return;
    }

    const auto& live = getTools().getLiveTools();
    const auto& settings = getAppSettings();
    const float rowHeight = view.getRowHeight();

    PerformOverlayView v;
    v.performTool = true;
    v.stroke = &overlay.performSamples;
    v.recording = live.performActive;
    v.playing = stateParts->playback.isRunning();
    v.settingsOpen = overlay.performPanelOpen;
    v.playheadBeat = stateParts->playback.getPlayheadBeat();
    v.noteArea = view.getNoteArea().toNearestInt();
    v.componentWidth = getWidth();
    v.rowHeight = rowHeight;
    v.xOfBeat = [&view] (double beat) { return view.beatToX (beat); };
    v.yOfPitch = [&view, rowHeight] (double pitch) { return view.pitchToY (pitch) + rowHeight * 0.5f; };
    v.noteAtY = [&view] (float y) { return view.yToNoteNumber (y); };
    v.noteName = [this] (int note) { return getServices().getRowLabel (note); };

    if (const auto at = getMouseXYRelative().toFloat(); isMouseOverOrDragging (true))
    {
        v.pointer = at;
        v.pointerPitch = live.pitchAt (at, false, false);
    }

    v.simplifyMode = settings.getInt ("recordSimplifyMode");
    v.simplifyStrength = settings.getFloat ("recordSimplifyStrength");
    v.simplifyStrengthExpr = settings.getFloat ("recordSimplifyStrengthExpr");
    v.captureLfos = settings.getBool ("recordCaptureLFOs");

    overlay.hits = drawPerformOverlay (g, v);
}

} // namespace velmora::ui
