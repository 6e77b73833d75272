/*
 * Paints a frame of the piano roll and keeps timing figures about it. paint first lets
 * renderCaptureFrame draw the same region into the capture image, which calls paint again under
 * the paintRecursing flag. It then has paintPrepare update notes, timeline, background and scroll
 * before paintLayers draws from back to front. Step marks and sections measure the parts in
 * between while paintTimingOn is set, and full repaints feed a running average of their own.
 */
#include "PianoRollEditor.h"

#include "app/ThemeManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
double nowMs() noexcept { return juce::Time::getMillisecondCounterHiRes(); }

/** The processor does not publish a performance-overlay switch yet, so frames are not timed. */
bool isPaintTimingRequested (const VelmoraAudioProcessor* owner) noexcept
{
    juce::ignoreUnused (owner);
    return false;
}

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
    const auto clip = g.getClipBounds();

    // Runs before the frame clock starts, so the time spent on the capture is not counted in this
    // frame.
    if (! paintRecursing)
        renderCaptureFrame (clip);

    paintTimingOn = isPaintTimingRequested (processor);

    // This section is closed in paintPrepare, not here.
    if (paintTimingOn)
        beginPaintSection (paintSectionPrep);

    // Nested capture paints count here too, unlike in fullRepaintCount.
    ++paintFrameCount;

    // The floor of 1 avoids a division by zero while the component has no size, and working in
    // double keeps the product of the sides from overflowing an int.
    const double componentArea = std::max (1.0, (double) getWidth() * (double) getHeight());
    const auto clipFraction =
        (float) std::clamp ((double) clip.getWidth() * (double) clip.getHeight() / componentArea, 0.0, 1.0);

    // The canvas rectangle of the full-repaint test, inset by one more pixel on each side
    const auto noteArea = viewport.getNoteArea();
    const int canvasLeft = toPixel (noteArea.getX()) + 2;
    const int canvasRight = toPixel (noteArea.getRight()) - 2;
    const int canvasTop = viewport.getHeaderHeight() - headerStripHeight + 1;
    const int canvasBottom = getHeight() - 2;
    // A repaint is full when the clip covers the whole canvas rectangle. The order tests come
    // first so that a canvas too small to have an inside never counts.
    const bool fullRepaint =
        ! paintRecursing && canvasRight > canvasLeft && canvasBottom > canvasTop
        && clip.contains (juce::Rectangle<int>::leftTopRightBottom (canvasLeft, canvasTop, canvasRight, canvasBottom));

    if (fullRepaint)
        ++fullRepaintCount;

    const double frameStartMs = (paintTimingOn || fullRepaint) ? nowMs() : 0.0;

    // Without this reset the first mark would include the idle time since the previous frame.
    if (paintTimingOn)
        paintStepStartMs = frameStartMs;

    markPaintStep ("start");

    paintPrepare (g);
    paintLayers (g);

    // The panels section begun in paintLayers ends here. Ending a section that is already closed
    // does nothing, so the calls may repeat.
    endPaintSection (paintSectionPanels);
    endPaintSection (paintSectionOverlays);
    endPaintSection (paintSectionRulers);
    endPaintSection (paintSectionImageOverlay);

    if (! paintTimingOn && ! fullRepaint)
        return;

    const double frameMs = nowMs() - frameStartMs;

    // An average of 0 means no sample yet, so the first frame is taken whole. After that each
    // frame moves it by a tenth of the difference: 10 ms followed by a 20 ms frame gives 11 ms.
    if (fullRepaint)
        fullRepaintAverageMs =
            fullRepaintAverageMs == 0.0 ? frameMs : fullRepaintAverageMs + 0.1 * (frameMs - fullRepaintAverageMs);

    // Once the log is full, later frames are dropped and the earliest ones are kept.
    if (paintTimingOn && ! paintRecursing && paintFrameLog.size() < maxPaintFrameRecords)
        paintFrameLog.push_back ({ frameStartMs, (float) frameMs, clipFraction });
}

// Has to run before paintLayers, which draws with the notes, timeline and scroll settled here. The
// scroll comes after the timeline update, so it works with this frame's length.
void PianoRollEditor::paintPrepare (juce::Graphics& g)
{
    syncNotesFromStore();

    // The timeline keeps its length until the content end is measured; the zoom is still limited
    updateTimelineForFrame (viewport.getTimelineBeats(), false);

    g.fillAll (juce::Colour (getThemeManager().getCurrentTheme().bg));
    markPaintStep ("prep: fillAll(background)");

    updateScrollForFrame();

    endPaintSection (paintSectionPrep);
    markPaintStep ("prep (background, scroll clamp)");
}

void PianoRollEditor::renderCaptureFrame (const juce::Rectangle<int>& clip)
{
    // The paintRecursing test ends the recursion: the nested paint comes back through here and
    // must not start another.
    if (! captureArmed || paintRecursing || ! captureImage.isValid())
        return;

    // Limited to what both the clip and the image cover. The rest of the image keeps the pixels of
    // earlier frames.
    const auto part = clip.getIntersection (captureImage.getBounds());

    if (! part.isEmpty())
    {
        captureImage.clear (part);

        juce::Graphics capture (captureImage);
        capture.reduceClipRegion (part);

        // The setter puts the flag back when the block ends, so the outer paint carries on as a
        // normal one.
        const juce::ScopedValueSetter<bool> recursing (paintRecursing, true);
        paint (capture);
    }

    // Recorded on each captured paint during playback, even when the clip missed the image and
    // nothing was drawn.
    if (playing.load())
        capturePlayheadXs.push_back (toPixel (viewport.beatToX (playheadBeat.load())));
}

//==============================================================================
void PianoRollEditor::markPaintStep (const char* label)
{
    // The time since the previous mark goes to this label, so draws without a mark of their own
    // count towards the next one: drawDeletePops is charged to "drawExtractPreview". The list
    // keeps the pointer and not a copy, so labels have to outlive it, as string literals do.
    if (! paintTimingOn || label == nullptr)
        return;

    const double now = nowMs();
    const auto elapsed = (float) (now - paintStepStartMs);
    paintStepStartMs = now;

    for (auto& step : paintStepTimes)
    {
        // The pointer test is the quick way out. The text comparison is still needed because equal
        // literals may have different addresses.
        if (step.label == label || std::strcmp (step.label, label) == 0)
        {
            step.peakMs = std::max (step.peakMs, elapsed);
            return;
        }
    }

    // When the list is full new labels are left out, while known ones keep updating their peak.
    if (paintStepTimes.size() < maxPaintStepTimes)
        paintStepTimes.push_back ({ label, elapsed });
}

void PianoRollEditor::beginPaintSection (PaintSection section) noexcept
{
    // A start time of 0 stands for a closed section, so with timing off the matching end returns
    // early.
    if (paintTimingOn)
        paintSectionStartMs[(size_t) section] = nowMs();
}

void PianoRollEditor::endPaintSection (PaintSection section) noexcept
{
    auto& start = paintSectionStartMs[(size_t) section];

    // A section that was not begun, or has ended already, leaves its peak alone
    if (start <= 0.0)
        return;

    auto& peak = paintSectionPeakMs[(size_t) section];
    // The old peak fades by half a percent per measurement, so a single slow frame does not stay
    // forever: a peak of 10 ms followed by 4 ms becomes 9.95 ms. Step peaks have no such fading.
    peak = std::max (peak * 0.995f, (float) (nowMs() - start));
    start = 0.0;
}

//==============================================================================
void PianoRollEditor::paintLayers (juce::Graphics& g)
{
    {
        // Restores the graphics state afterwards, so a clip or transform set by the grid or the
        // apron does not reach the later layers.
        const juce::Graphics::ScopedSaveState saved (g);
        drawGrid (g);
        markPaintStep ("drawGrid");
        drawScrollApron (g);
        markPaintStep ("drawScrollApron");
    }

    // No instance registry is kept yet, so this instance has no tint of its own
    instanceTint = 0;

    beginPaintSection (paintSectionGhostNotes);
    drawLinkedGhostNotes (g);
    endPaintSection (paintSectionGhostNotes);
    markPaintStep ("drawLinkedGhostNotes");

    // Rulers
    beginPaintSection (paintSectionRulers);
    drawBeatNumbers (g);
    markPaintStep ("drawBeatNumbers");
    drawPlaybackBar (g);
    markPaintStep ("drawPlaybackBar");
    drawTimelineBar (g);
    markPaintStep ("drawTimelineBar");

    // The open bar is drawn here, beneath the notes. The collapsed one is drawn near the end as a
    // popup, above the panels painted before it.
    if (navBarVisible && ! navBarCollapsed)
    {
        drawNavBar (g);
        markPaintStep ("drawNavBar");
    }

    drawLoopMarker (g);
    markPaintStep ("drawLoopMarker");
    drawToolIcons (g);
    markPaintStep ("drawToolIcons");
    drawCameraPath (g);
    endPaintSection (paintSectionRulers);
    markPaintStep ("drawCameraPath");

    // Notes and what sits on them
    drawKeyStripShadow (g);
    drawNotes (g);
    // A capture's nested paint sets this as well, but it runs before the outer paint's layers, so
    // the scale of the outer target is the one that remains.
    viewport.setDisplayScale (g.getInternalContext().getPhysicalPixelScaleFactor());
    markPaintStep ("drawNotes");
    drawDeletePops (g);
    drawExtractPreview (g);
    markPaintStep ("drawExtractPreview");
    drawHeaderShadow (g);
    drawNoteLfoOverlays (g);
    drawLfoDepthHandles (g);
    drawSelectedPointsOverlay (g);
    markPaintStep ("drawLFODepthHandles");

    // Overlays: tool previews, cursor, keys
    beginPaintSection (paintSectionOverlays);
    clearSegmentButtonBar();
    markPaintStep ("drawSegmentButtonBar");
    drawQuickActionBar (g);
    markPaintStep ("drawQuickActionBar");
    drawHighlightRect (g);
    markPaintStep ("drawHighlightRect");
    drawSelectionBoundingBox (g);
    markPaintStep ("drawSelectionBoundingBox");
    drawRepeatSpan (g);
    markPaintStep ("drawRepeatSpan");
    drawPointSelectionBox (g);
    drawPointTransformBox (g);
    markPaintStep ("drawPointSelectionBoundingBox");
    drawFreeTransform (g);
    markPaintStep ("drawFreeTransform");
    drawQuickDetune (g);
    markPaintStep ("drawQuickDetune");
    drawRazorLine (g);
    markPaintStep ("drawRazorLine");
    drawBrushPreview (g);
    markPaintStep ("drawBrushPreview");
    drawTracePreview (g);
    markPaintStep ("drawTracePreview");
    prepareStampPreview (g);
    drawStampPreview (g);
    markPaintStep ("drawStampPreview");
    drawChordBuildPreview (g);
    drawCustomStampGhost (g);
    markPaintStep ("drawCustomStampGhost");
    drawStampPanel (g);
    markPaintStep ("drawStampPanel");
    drawBrushPanel (g);
    markPaintStep ("drawBrushPanel");
    drawPlaybackCursor (g);
    markPaintStep ("drawPlaybackCursor");
    drawNoteStrikes (g);
    markPaintStep ("drawNoteStrikes");
    drawPitchPointLabels (g);
    markPaintStep ("drawPitchPointLabels");
    markPaintStep ("drawSaveStampDialog");
    drawPerformOverlay (g);
    markPaintStep ("drawPerformOverlay");
    drawRunner (g);
    markPaintStep ("drawRunner");
    drawScanPanel (g);
    markPaintStep ("drawScanPanel");
    // Drawn after the notes and tool previews so that the keys lie on top of whatever those paint
    // in the key strip.
    drawPianoKeys (g);
    markPaintStep ("drawPianoKeys");

    // Goes over the plain keys, so it has to follow drawPianoKeys.
    if (playing.load())
        drawPlayingKeys (g);

    endPaintSection (paintSectionOverlays);
    markPaintStep ("exprShadowRetired");

    beginPaintSection (paintSectionVelocityPanel);
    drawVelocityPanel (g);
    drawDockBrushStroke (g);
    endPaintSection (paintSectionVelocityPanel);
    markPaintStep ("drawVelocityPanel");

    // Panels
    beginPaintSection (paintSectionPanels);
    markPaintStep ("drawVoiceTrace");
    drawModePills (g);
    markPaintStep ("drawModePills");
    drawRightEdgeControls (g);
    drawMidiDragOutButton (g);
    drawImageOverlayPanel (g);
    markPaintStep ("drawImageOverlayPanel");
    drawHeaderTip (g);
    markPaintStep ("drawHeaderTip");
    drawTimedTip (g);
    drawScanRangeLabels (g);

    if (isPanelOpenForPaint (InCanvasPanel::exportPanel))
    {
        drawExportModal (g);
        markPaintStep ("drawExportModal");
    }

    // Its place between the two modals puts the toast above the export panel and below the
    // preferences.
    drawToastCard (g);

    if (isPanelOpenForPaint (InCanvasPanel::preferences))
    {
        drawPreferencesModal (g);
        markPaintStep ("drawPreferencesModal");
    }

    if (navBarVisible && navBarCollapsed)
    {
        drawNavPopup (g);
        markPaintStep ("drawNavPopup");
    }

    markPaintStep ("drawRecArmPanel");

    // Modal panels, in the order they stack
    struct ModalLayer
    {
        // One row of the table below: draw is called only while the panel is open. A null label
        // records no step, and markWhenClosed records one even when nothing was drawn.
        InCanvasPanel panel;
        void (PianoRollEditor::*draw) (juce::Graphics&);
        const char* label;
        bool markWhenClosed;
    };

    // The row order is the stacking order: when several panels are open, a later row covers an
    // earlier one.
    static constexpr ModalLayer modals[] = {
        { InCanvasPanel::mpeDefaults, &PianoRollEditor::drawMpeDefaultsModal, "drawMpeDefaultsModal", false },
        { InCanvasPanel::mpeRecord, &PianoRollEditor::drawMpeRecordModal, "drawMpeRecordModal", false },
        { InCanvasPanel::tuningSnap, &PianoRollEditor::drawTuningSnapModal, "drawTuningSnapModal", false },
        { InCanvasPanel::setPitch, &PianoRollEditor::drawSetPitchModal, "drawSetPitchModal", false },
        { InCanvasPanel::stretchBpm, &PianoRollEditor::drawStretchBpmModal, "drawStretchBpmModal", true },
        { InCanvasPanel::playbackSettings, &PianoRollEditor::drawPlaybackSettingsModal, "drawPlaybackSettingsModal",
          false },
        { InCanvasPanel::adjustTiming, &PianoRollEditor::drawAdjustTimingPanel, nullptr, false },
    };

    for (const auto& modal : modals)
    {
        const bool open = isPanelOpenForPaint (modal.panel);

        if (open)
            (this->*modal.draw) (g);

        // A closed panel normally leaves no mark, so the little time it took runs on into the next
        // one.
        if (modal.label != nullptr && (open || modal.markWhenClosed))
            markPaintStep (modal.label);
    }
}
