/*
 * Paints one frame of the roll. paint() first lets renderCaptureFrame draw the same region into a
 * capture image, which it does by calling paint() again with paintRecursing set; then paintPrepare
 * updates notes, timeline and scroll and fills the background, and paintLayers runs the layers
 * that registerPaintLayers put in the list. The list has to be filled before the first paint, or
 * only the background shows. Counters, timings and the capture state live in the paint pass's
 * frames object, which all these steps share.
 */
#include "ui/roll/PianoRollEditor.h"
#include "ui/roll/RollCanvasChrome.h"
#include "ui/roll/RollCanvasPaintParts.h"
#include "ui/roll/RollCanvasStateParts.h"
#include "ui/roll/RollDeletePopAnimation.h"
#include "ui/roll/RollDropTargets.h"
#include "ui/roll/RollExpressionPanelPainter.h"
#include "ui/roll/RollFileDropPaint.h"
#include "ui/roll/RollHeaderChromePainter.h"
#include "ui/roll/RollInstalledExtensions.h"
#include "ui/roll/RollLayerList.h"
#include "ui/roll/RollLfoOverlay.h"
#include "ui/roll/RollNoteLayer.h"
#include "ui/roll/RollNotePainter.h"
#include "ui/roll/RollPaintFrames.h"
#include "ui/roll/RollPaintPass.h"
#include "ui/roll/RollPointerRouter.h"
#include "ui/roll/RollRepeatSpan.h"
#include "ui/roll/RollTuningPanels.h"
#include "ui/roll/scan/RollScan.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "ui/roll/RollExportPanel.h"
#include "ui/roll/RollExtensionState.h"
#include "ui/roll/RollHoverCardPainter.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Milliseconds with a fraction, so layers that take less than one millisecond still give a usable
// difference.
double nowMs() noexcept { return juce::Time::getMillisecondCounterHiRes(); }

/** A pixel coordinate for an integer list: finite and well inside the int range. */
int toPixel (float x) noexcept
{
    // std::clamp lets a NaN through and std::lround has no defined result for it, so this test has
    // to come before both. For finite input, 12.6 gives 13 and 3.0e9 gives 1000000.
    if (! std::isfinite (x))
        return 0;

    return (int) std::lround (std::clamp (x, -1.0e6f, 1.0e6f));
}
} // namespace

//==============================================================================
void PianoRollEditor::paint (juce::Graphics& g)
{
    const auto clip = g.getClipBounds();

    // The inner paint of a capture must not start another capture. The capture runs before the
    // screen's own frame and is timed apart from it, so its cost does not count in the frame time
    // below.
    if (! paintParts->paintPass->getFrames().paintRecursing)
    {
        const auto captureStartMs = paintParts->paintPass->getFrames().perf.recording ? nowMs() : 0.0;
        renderCaptureFrame (clip);

        // Booked only when a capture is armed, so a trace without one gets no near-zero image
        // entries.
        if (paintParts->paintPass->getFrames().perf.recording && paintParts->paintPass->getFrames().captureArmed)
            paintParts->paintPass->getFrames().perf.addSection (RollPaintSection::image,
                                                                (float) (nowMs() - captureStartMs));
    }

    // Inner paints count too: a screen paint that also draws into the capture image raises this by
    // two.
    ++paintParts->paintPass->getFrames().paintFrameCount;

    // The canvas rectangle of the full-repaint test, inset by one more pixel on each side
    const auto noteArea = stateParts->viewport.getNoteArea();
    const int canvasLeft = toPixel (noteArea.getX()) + 2;
    const int canvasRight = toPixel (noteArea.getRight()) - 2;
    const int canvasTop = stateParts->viewport.getHeaderHeight() - stateParts->headerBands.getStripHeight() + 1;
    const int canvasBottom = getHeight() - 2;
    // Only a clip that holds the whole canvas rectangle counts, so small repaints, such as a
    // moving cursor's, stay out of the average below. The two size comparisons rule out a
    // component too small to have a canvas, where the rectangle would be turned inside out.
    const bool fullRepaint =
        ! paintParts->paintPass->getFrames().paintRecursing && canvasRight > canvasLeft && canvasBottom > canvasTop
        && clip.contains (juce::Rectangle<int>::leftTopRightBottom (canvasLeft, canvasTop, canvasRight, canvasBottom));

    if (fullRepaint)
        ++paintParts->paintPass->getFrames().fullRepaintCount;

    auto& perf = paintParts->paintPass->getFrames().perf;
    const bool recordPerf = perf.recording && ! paintParts->paintPass->getFrames().paintRecursing;
    // The clock is read only when one of the two users needs it; otherwise the 0.0 is never looked
    // at.
    const double frameStartMs = fullRepaint || recordPerf ? nowMs() : 0.0;

    // Has to run before the layers, which draw from the notes, zoom and scroll it settles.
    paintPrepare (g);

    if (recordPerf)
        perf.addSection (RollPaintSection::prep, (float) (nowMs() - frameStartMs));

    paintLayers (g);

    if (recordPerf)
    {
        const auto area = (double) getWidth() * (double) getHeight();
        const auto painted = clip.getIntersection (getLocalBounds());
        // Share of the component inside the clip's bounding box: a 500 x 250 clip on a 1000 x 500
        // roll gives 0.25. Several scattered dirty areas count as the one box around them. A
        // component without area gives 0 instead of a division by zero.
        const auto fraction = area > 0.0 ? (double) painted.getWidth() * (double) painted.getHeight() / area : 0.0;
        perf.addPaint ({ frameStartMs, (float) (nowMs() - frameStartMs), (float) juce::jlimit (0.0, 1.0, fraction) });
    }

    if (! fullRepaint)
        return;

    const double frameMs = nowMs() - frameStartMs;
    // A running average in which each new frame weighs a tenth: an average of 10 ms and a frame of
    // 20 ms give 11 ms. An average of exactly 0.0 means no frame has been measured yet, so the
    // first one is taken whole instead of creeping up from zero.
    paintParts->paintPass->getFrames().fullRepaintAverageMs =
        paintParts->paintPass->getFrames().fullRepaintAverageMs == 0.0
            ? frameMs
            : paintParts->paintPass->getFrames().fullRepaintAverageMs
                  + 0.1 * (frameMs - paintParts->paintPass->getFrames().fullRepaintAverageMs);
}

// Brings the document and the view up to date, then fills the background. The notes are synced
// first, and the timeline is settled before the scroll because the scroll is worked out from the
// timeline's length and zoom.
void PianoRollEditor::paintPrepare (juce::Graphics& g)
{
    stateParts->document.syncNotesFromStore();

    // The timeline keeps its length until the content end is measured; the zoom is still limited
    updateTimelineForFrame (stateParts->viewport.getTimelineBeats(), false);

    // Divides by the zoom, which the call above has just limited to at least 1.
    updateScrollForFrame();

    // Where the grid's image is about to store opaque pixels, the background would only be painted over
    auto& grid = paintParts->paintPass->getGrid();
    // With the software renderer the cover is left empty, so the background fills the whole clip.
    const auto covered = paintParts->notePainter->getPaintSettings().useSoftwareRenderer
                             ? juce::Rectangle<int>()
                             : grid.getCache().getOpaqueCover (g, grid.computeSignature(), getWidth(), getHeight());
    // The excluded area must be gone again before the layers paint, or the grid could not draw
    // into the very part left out here. The saved state restores the clip on return.
    const juce::Graphics::ScopedSaveState saved (g);

    if (! covered.isEmpty())
        g.excludeClipRegion (covered);

    g.fillAll (juce::Colour (getThemeManager().getCurrentTheme().bg));
}

// Draws the clipped part of the roll into the capture image through a nested paint(). Pixels
// outside the clip keep what earlier frames left there, so the image builds up from partial
// repaints just as the screen does. Does nothing unless a capture is armed with a valid image, or
// when called from the nested paint itself.
void PianoRollEditor::renderCaptureFrame (const juce::Rectangle<int>& clip)
{
    if (! paintParts->paintPass->getFrames().captureArmed || paintParts->paintPass->getFrames().paintRecursing
        || ! paintParts->paintPass->getFrames().captureImage.isValid())
        return;

    const auto part = clip.getIntersection (paintParts->paintPass->getFrames().captureImage.getBounds());

    if (! part.isEmpty())
    {
        // Old pixels go first; translucent drawing would otherwise blend with the previous frame.
        paintParts->paintPass->getFrames().captureImage.clear (part);

        juce::Graphics capture (paintParts->paintPass->getFrames().captureImage);
        // Gives the nested paint the same limits as the screen's, so it neither redraws nor
        // touches anything outside the cleared part.
        capture.reduceClipRegion (part);

        // While this is set, paint() skips the capture, the performance trace and the full-repaint
        // average. The setter puts the old value back at the end of the block, even if the paint
        // throws.
        const juce::ScopedValueSetter<bool> recursing (paintParts->paintPass->getFrames().paintRecursing, true);
        paint (capture);
    }

    // Not tied to the image: during playback each armed frame adds one x, also when the clip
    // misses the image and nothing was drawn.
    if (stateParts->playback.isRunning())
        paintParts->paintPass->getFrames().capturePlayheadXs.push_back (
            toPixel (stateParts->viewport.beatToX (stateParts->playback.getPlayheadBeat())));
}

//==============================================================================
void PianoRollEditor::registerPaintLayers()
{
    using Roll = PianoRollEditor;
    // The order of the add calls is the stacking order, with later layers covering earlier ones,
    // so moving an entry changes what hides what. The names matter as well: the performance trace
    // finds a layer's section by its name. The callbacks capture nothing and receive the roll as
    // an argument.
    auto& layers = paintParts->paintPass->getLayers();

    layers.add ("grid",
                [] (Roll& r, juce::Graphics& g)
                {
                    // One saved state spans the grid and the scroll apron, so a clip or transform
                    // set by either ends with this layer.
                    const juce::Graphics::ScopedSaveState saved (g);
                    r.paintParts->paintPass->getGrid().paintGrid (g);
                    r.getPaintPass().getHeaderPainter().paintScrollApron (g);
                });
    layers.add ("beat numbers",
                [] (Roll& r, juce::Graphics& g) { r.getPaintPass().getHeaderPainter().paintBeatNumbers (g); });
    // The tool buttons sit at the right end of the playback bar
    layers.add ("tool buttons",
                [] (Roll& r, juce::Graphics& g)
                {
                    auto& chrome = r.getPaintPass().getCanvasChrome();
                    chrome.paintPlaybackBar (g);
                    chrome.paintToolIcons (g);
                });
    layers.add ("timeline bar",
                [] (Roll& r, juce::Graphics& g) { r.getPaintPass().getHeaderPainter().paintTimelineBar (g); });
    layers.add ("navigation bar",
                [] (Roll& r, juce::Graphics& g) { r.getPaintPass().getHeaderPainter().paintNavBar (g); });

    // Notes and what sits on them
    layers.add ("key strip shadow",
                [] (Roll& r, juce::Graphics& g) { r.getPaintPass().getHeaderPainter().paintKeyStripShadow (g); });
    layers.add ("notes",
                [] (Roll& r, juce::Graphics& g)
                {
                    r.getPaintPass().getNoteLayer().drawNotes (g);
                    // Stored after the notes are drawn, so code that reads the viewport's scale
                    // during drawNotes gets the value of the paint before. A capture's nested
                    // paint stores the image's scale here, and the screen's paint then replaces
                    // it.
                    r.stateParts->viewport.setDisplayScale (g.getInternalContext().getPhysicalPixelScaleFactor());
                });
    layers.add ("extract preview", [] (Roll& r, juce::Graphics& g) { r.getScan().drawExtractPreview (g); });
    layers.add ("delete pops", [] (Roll& r, juce::Graphics& g) { r.getDeletePopAnimation().draw (g); });
    layers.add ("link badges",
                [] (Roll& r, juce::Graphics& g) { r.getPaintPass().getCanvasChrome().paintLinkBadges (g); });
    layers.add ("LFO edit overlay",
                [] (Roll& r, juce::Graphics& g) { r.getPaintPass().getLfoOverlay().drawLfoEditOverlay (g); });
    layers.add ("header shadow",
                [] (Roll& r, juce::Graphics& g) { r.getPaintPass().getHeaderPainter().paintHeaderShadow (g); });

    // Overlays: cursor and keys
    layers.add ("segment buttons", [] (Roll& r, juce::Graphics&) { r.clearSegmentButtonBar(); });
    layers.add ("quick action rail",
                [] (Roll& r, juce::Graphics& g) { r.getPaintPass().getCanvasChrome().paintQuickActionRail (g); });
    layers.add ("repeat span",
                [] (Roll& r, juce::Graphics& g) { r.getPointerRouter().getRepeatSpan().drawRepeatSpan (g); });
    layers.add ("playback cursor",
                [] (Roll& r, juce::Graphics& g) { r.getPaintPass().getHeaderPainter().paintPlaybackCursor (g); });
    // Comes after the playback cursor so that the keys cover the cursor where the two meet.
    layers.add ("piano keys",
                [] (Roll& r, juce::Graphics& g) { r.getPaintPass().getHeaderPainter().paintPianoKeys (g); });
    layers.add ("key pitch ticks",
                [] (Roll& r, juce::Graphics& g) { r.getPaintPass().getHeaderPainter().paintKeyPitchTicks (g); });
    // The mode pills read where the panel's header tab ended
    layers.add ("expression panel",
                [] (Roll& r, juce::Graphics& g) { r.getPaintPass().getExpressionPanelPainter().paintPanel (g); });
    layers.add ("mode pills",
                [] (Roll& r, juce::Graphics& g) { r.getPaintPass().getCanvasChrome().paintModePills (g); });

    // Panels
    layers.add ("MIDI drag-out button", [] (Roll& r, juce::Graphics& g) { r.drawMidiDragOutButton (g); });
    // The Tuning Snap panel paints in the pop-up's layer, over it
    layers.add ("navigation pop-up",
                [] (Roll& r, juce::Graphics& g)
                {
                    r.getPaintPass().getHeaderPainter().paintNavPopup (g);
                    r.getTuningPanels().paintPanel (g);
                });
    layers.add ("extension busy mark", [] (Roll& r, juce::Graphics& g)
                { drawScriptBusyMark (r.getContext(), r.getInstalledExtensions().getExtensionCanvas(), g); });
    // The hover card sits under the toast, in the toast's layer
    layers.add ("toast",
                [] (Roll& r, juce::Graphics& g)
                {
                    // The card's opacity is worked out from the clock at paint time, so a fade
                    // moves on only as repaints arrive.
                    const auto& hover = r.paintParts->pointerHover;
                    RollHoverCardPainter::paint (g, hover.getCard(), (float) r.getWidth(), (float) r.getHeight(), 1.0f,
                                                 hover.getCardOpacity (juce::Time::getMillisecondCounterHiRes()));
                    r.drawToastCard (g);
                });
    layers.add ("export panel",
                [] (Roll& r, juce::Graphics& g)
                {
                    // Painted above everything but the file drop overlay, which is added last.
                    if (r.getExportPanel().isOpen())
                        r.getExportPanel().paint (g);
                });
    layers.add ("file drop overlay", [] (Roll& r, juce::Graphics& g)
                { drawFileDropOverlay (g, r.getContext(), r.getDropTargets().getFileDrop()); });
}

void PianoRollEditor::paintLayers (juce::Graphics& g)
{
    // No instance registry is kept yet, so this instance has no tint of its own
    paintParts->paintPass->getFrames().instanceTint = 0;

    auto& perf = paintParts->paintPass->getFrames().perf;

    // A nested capture paint takes the untimed path even while the trace runs: paint() already
    // books the whole capture under the image section, and timing its layers would count them a
    // second time.
    if (! perf.recording || paintParts->paintPass->getFrames().paintRecursing)
    {
        paintParts->paintPass->getLayers().paintAll (*this, g);
        return;
    }

    // While the performance trace runs, each layer is timed as a step of its own and counted in its section
    for (const auto& layer : paintParts->paintPass->getLayers().getLayers())
    {
        const auto startMs = nowMs();
        layer.paint (*this, g);
        const auto ms = (float) (nowMs() - startMs);
        // Each layer gets a step under its own name, while its time is also added to a section
        // that it may share with other layers.
        perf.addStep (layer.name, ms);
        perf.addSection (rollPaintSectionOfLayer (layer.name), ms);
    }
}

//==============================================================================
} // namespace velmora::ui
