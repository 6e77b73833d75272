/*
 * Draws the roll's small overlays from records kept elsewhere. For most of them a member function
 * reads the state and passes plain values to a static drawing function; the picture is drawn
 * directly by its member. The scan card and the offset badge hand back rectangles, which are
 * stored on each paint for hit testing. The key strip also remembers the input pitches it painted,
 * and the animation tick compares the current ones with that record to decide whether the strip
 * needs a repaint. Geometry is therefore shared: the areas the tick repaints must cover what the
 * drawing functions draw.
 */
#include "ui/roll/paint/RollCanvasOverlays.h"

#include "processor/plugin/midi/HeldInputNotes.h"

#include "engine/analysis/spectral/SpectralAnalyzer.h"
#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/drags/RollDropTargets.h"
#include "ui/roll/paint/RollImageOverlay.h"
#include "ui/roll/paint/RollPaintPrimitives.h"
#include "ui/roll/playback/RollLiveVoice.h"
#include "ui/roll/pointer/RollGestureQueries.h"
#include "ui/roll/pointer/RollPointerRouter.h"
#include "ui/roll/pointer/RollPressHolds.h"
#include "ui/roll/scan/RollScan.h"
#include "ui/roll/view/RollViewport.h"
#include "ui/widgets/Fonts.h"

#include "processor/plugin/sides/RollHost.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Both the sweep and the fade of the ring are fractions of this span, so changing it also moves
// the moment the ring first appears.
constexpr float overlayHoldRingSpanMs = 2200.0f;
} // namespace

// The context and the router are kept by reference and must outlive this object. Parts is copied,
// but its members are references, so the struct passed in may be a temporary while what it refers
// to may not.
RollCanvasOverlays::RollCanvasOverlays (const RollContext& context, const RollPointerRouter& pointerRouter,
                                        const Parts& canvasParts) noexcept
    : ctx (context)
    , router (pointerRouter)
    , parts (canvasParts)
{
}

//==============================================================================
void RollCanvasOverlays::paintImageOverlay (juce::Graphics& g)
{
    const auto& overlay = parts.dropTargets.getImageOverlay();

    if (! overlay.shown || ! overlay.image.isValid())
        return;

    const auto& view = ctx.viewport;
    const auto area = view.getNoteArea();
    // Restores the caller's clip on every way out, including the early return below.
    const juce::Graphics::ScopedSaveState saved (g);
    // The clip starts at the note area's left and top but runs down to the canvas's bottom, so a
    // picture scrolled partly out of view cannot cover the key strip or the header.
    g.reduceClipRegion (area.withBottom ((float) parts.canvas.getHeight()).toNearestInt());

    // The picture keeps its place on the grid: it grows and shrinks with the zoom against the one it was placed at
    const float zoomX = view.getZoomX() / std::max (overlay.zoomX, 0.0001f);
    const float zoomY = view.getZoomY() / std::max (overlay.zoomY, 0.0001f);
    // For example, a 200 pixel wide image with scaleX 1, placed at zoom 2 and seen at zoom 4, gets
    // a zoom factor of 2 and is drawn 400 pixels wide.
    const float width = (float) overlay.image.getWidth() * overlay.scaleX * zoomX;
    const float height = (float) overlay.image.getHeight() * overlay.scaleY * zoomY;

    // NaN would pass both comparisons with zero, so finiteness is tested separately.
    if (! std::isfinite (width) || ! std::isfinite (height) || width <= 0.0f || height <= 0.0f)
        return;

    g.setOpacity (juce::jlimit (0.0f, 1.0f, overlay.opacity));
    // The stored beat and pitch fix the top left corner. Width and height follow separate scales
    // and zooms, so the image is stretched to the rectangle without keeping its proportions.
    g.drawImage (overlay.image, { view.beatToX (overlay.beat), view.pitchToY (overlay.pitch), width, height },
                 juce::RectanglePlacement::stretchToFit);
    g.setOpacity (1.0f);
}

//==============================================================================
void RollCanvasOverlays::paintScanCard (juce::Graphics& g)
{
    // Cleared before any return, so the close mark can be hit only if this paint draws the
    // progress card; the failure card has no close mark.
    scanCancelBounds = {};
    const auto analyser = parts.scan.getActiveAnalyser();

    if (analyser == nullptr)
        return;

    const auto centre = ctx.viewport.getNoteArea().getCentre();

    // An analyser that is neither running nor failed draws no card.
    if (analyser->isAnalysing())
        scanCancelBounds =
            drawScanProgressCard (g, centre, analyser->getProgress(), juce::Time::getMillisecondCounterHiRes());
    else if (analyser->hasFailed())
        drawScanFailureCard (g, centre);
}

juce::Rectangle<float> RollCanvasOverlays::drawScanProgressCard (juce::Graphics& g, juce::Point<float> centre,
                                                                 float progress, double nowMs)
{
    const float cx = centre.x, cy = centre.y;
    // A NaN progress counts as 0, because converting NaN to int for the percentage is undefined.
    // The percentage is cut, not rounded: 0.756 shows 75%, and 100% appears only when progress
    // reaches 1.
    const float done = std::isfinite (progress) ? juce::jlimit (0.0f, 1.0f, progress) : 0.0f;
    const juce::Rectangle<float> box { cx - 120.0f, cy - 22.0f, 240.0f, 44.0f };

    g.setColour (juce::Colour (0xee0a1520));
    g.fillRoundedRectangle (box, 8.0f);
    g.setColour (juce::Colour (0x44ffffff));
    g.drawRoundedRectangle (box, 8.0f, 1.0f);

    g.setColour (juce::Colour (0xff7dd3fc));
    g.setFont (makeUiFontSemiBold (10.0f));
    g.drawText ("Analyzing... " + juce::String ((int) (done * 100.0f)) + "%", box.withHeight (16.0f),
                juce::Justification::centred, false);

    const juce::Rectangle<float> track { cx - 110.0f, cy - 12.0f, 220.0f, 24.0f };
    g.setColour (juce::Colour (0x33ffffff));
    g.fillRoundedRectangle (track, 4.0f);

    // The track is 220 pixels wide, so progress 0.5 fills 110. A fill of 2 pixels or less, just
    // under 1%, is left out as too narrow for the rounded corners.
    if (const float filled = done * 220.0f; filled > 2.0f)
    {
        g.setColour (juce::Colour (0xff22d3ee));
        g.fillRoundedRectangle (track.withWidth (filled), 4.0f);

        // The sine is mapped to 0..1 and scaled, so the alpha swings between 0 and 0.3 about every
        // 1.57 seconds. It depends on the clock alone and moves only while the card keeps being
        // repainted.
        const float sheen = 0.3f * (0.5f + 0.5f * (float) std::sin (0.004 * nowMs));
        g.setColour (juce::Colours::white.withAlpha (sheen));
        g.fillRect (track.getX(), track.getY(), filled * 0.5f, 12.0f);
    }

    // The close mark stands outside the box, whose right edge is at cx + 120, and ends at cx +
    // 140. The scan repaint in repaintAnimatedOverlays must reach that far.
    const juce::Rectangle<float> close { cx + 124.0f, cy - 8.0f, 16.0f, 16.0f };
    g.setColour (juce::Colour (0x66ffffff));
    g.fillRoundedRectangle (close, 3.0f);
    g.setColour (juce::Colours::white);
    g.drawText ("X", close, juce::Justification::centred, false);
    return close;
}

void RollCanvasOverlays::drawScanFailureCard (juce::Graphics& g, juce::Point<float> centre)
{
    const juce::Rectangle<float> box { centre.x - 150.0f, centre.y - 20.0f, 300.0f, 40.0f };

    g.setColour (juce::Colour (0xee1a0a0a));
    g.fillRoundedRectangle (box, 8.0f);
    g.setColour (juce::Colour (0xaaef4444));
    g.drawRoundedRectangle (box, 8.0f, 1.0f);

    g.setColour (juce::Colour (0xfffca5a5));
    g.setFont (makeUiFontSemiBold (9.0f));
    // The escaped bytes are a UTF-8 dash; the CharPointer_UTF8 wrapper is needed because JUCE
    // reads a plain char literal as ASCII.
    g.drawText (juce::String (juce::CharPointer_UTF8 ("Scan failed \xe2\x80\x94 not enough memory")),
                box.withHeight (22.0f), juce::Justification::centred, false);

    g.setColour (juce::Colour (0xaaef4444));
    g.setFont (makeUiFont (7.5f));
    // The same 22 pixel band moved down by 18 ends exactly at the bottom of the 40 pixel box.
    g.drawText ("Try a larger FFT size or shorter audio file", box.withHeight (22.0f).translated (0.0f, 18.0f),
                juce::Justification::centred, false);
}

//==============================================================================
void RollCanvasOverlays::paintKeyStripMarkers (juce::Graphics& g)
{
    const auto& view = ctx.viewport;
    const float top = (float) view.getHeaderHeight(), bottom = (float) parts.canvas.getHeight();

    // The pitches sounding at the processor's input
    const auto* host = ctx.rollHost;
    // Bit n of the mask tells whether slot n holds a pitch to show. Without a host the mask is 0
    // and old pitches may stay in the array, so readers must test the mask first.
    shownInputMask =
        host != nullptr ? HeldInputNotes::lowestPitches (host->recording().getHeldInputNotes(), shownInputPitches) : 0;
    const juce::Colour accent (getThemeManager().getAccentColour());

    for (size_t slot = 0; slot < shownInputPitches.size(); ++slot)
        if ((shownInputMask & (1u << slot)) != 0)
            if (const float y = pitchToMarkerY (view, shownInputPitches[slot]); y > top && y < bottom)
                drawInputMarker (g, (float) view.getKeyWidth(), y, accent);

    // The live voice: the pitch played is the marker, the pitch sung the ghost
    const auto& liveVoice = parts.liveVoice;
    const float marker = liveVoice.getVoiceMarkerPitch();
    const float ghost = liveVoice.getVoiceGhostPitch();

    // Written as a negation so that NaN, like zero or a negative pitch, means no voice marker. The
    // input markers are already drawn by then.
    if (! (marker > 0.0f))
        return;

    const float markerY = pitchToMarkerY (view, marker);
    const float ghostY = pitchToMarkerY (view, ghost);

    if (markerY <= top || markerY >= bottom)
        return;

    // The ghost shows only when it is more than 0.03 of a pitch step from the marker: with the
    // marker at 60, a ghost at 60.02 is hidden and one at 60.05 is drawn.
    const bool ghostShown = ghost > 0.0f && std::abs (ghost - marker) > 0.03f && ghostY > top && ghostY < bottom;
    drawVoiceMarker (g, (float) view.getKeyWidth(), markerY, ghostShown, ghostY);
}

void RollCanvasOverlays::drawVoiceMarker (juce::Graphics& g, float keyWidth, float markerY, bool ghostShown,
                                          float ghostY)
{
    // The ghost comes first so that the larger marker dot, centred on the same x, lies over it
    // where they overlap.
    if (ghostShown)
    {
        g.setColour (juce::Colour (0xaa94a3b8));
        g.fillEllipse (keyWidth - 9.0f, ghostY - 3.0f, 6.0f, 6.0f);
    }

    g.setColour (juce::Colour (0x5522c55e));
    g.fillRect (keyWidth, markerY - 0.75f, 26.0f, 1.5f);

    const juce::Rectangle<float> dot { keyWidth - 10.0f, markerY - 4.0f, 8.0f, 8.0f };
    g.setColour (juce::Colour (0xff22c55e));
    g.fillEllipse (dot);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.drawEllipse (dot, 1.0f);
}

void RollCanvasOverlays::drawInputMarker (juce::Graphics& g, float keyWidth, float y, juce::Colour accent)
{
    g.setColour (accent.withAlpha (0.3f));
    // The line reaches 22 pixels into the note area, inside the 24 pixel margin that
    // repaintAnimatedOverlays adds to the key strip.
    g.fillRect (keyWidth, y - 0.75f, 22.0f, 1.5f);

    const juce::Rectangle<float> dot { keyWidth - 10.0f, y - 4.0f, 8.0f, 8.0f };
    g.setColour (accent);
    g.fillEllipse (dot);
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.drawEllipse (dot, 1.0f);
}

//==============================================================================
RollHoldRingState RollCanvasOverlays::getHoldRingState() const
{
    const auto queries = router.getGestureQueries();
    const auto& right = queries.rightPressHold();
    // Stays inactive unless a hold below matches. The first match wins: the segment hold, then the
    // right press on a note, then the one on a pitch point.
    RollHoldRingState state;

    // The ring fills over the segment hold's 2.2 s (the right-button holds open their menus long before it shows)
    if (const auto& segment = parts.pressHolds.getSegmentHold(); segment.armed && segment.noteId >= 0)
        state = { true, segment.noteId, segment.pressMs, segment.position.x, segment.position.y };
    else if (right.hold && right.holdNoteId >= 0)
        state = { true, right.holdNoteId, (juce::uint32) right.holdTimeMs, right.holdPos.x, right.holdPos.y };
    else if (right.pointHold && right.pointNoteId >= 0)
        state = { true, right.pointNoteId, (juce::uint32) right.pointHoldTimeMs, right.pointPos.x, right.pointPos.y };

    return state;
}

void RollCanvasOverlays::paintHoldRing (juce::Graphics& g)
{
    const auto state = getHoldRingState();

    // The time must come from the same hold clock as the start stamp, since drawHoldRing subtracts
    // one from the other.
    if (state.active)
        drawHoldRing (g, state, juce::Colour (getThemeManager().getAccentColour()),
                      router.getGestureQueries().holdNow());
}

void RollCanvasOverlays::drawHoldRing (juce::Graphics& g, const RollHoldRingState& hold, juce::Colour accent,
                                       juce::uint32 nowMs)
{
    if (! hold.active || hold.noteId < 0)
        return;

    // A wrap-safe difference of the millisecond counter
    const auto elapsed = (float) (juce::uint32) (nowMs - hold.startMs);
    // The fraction of the span that has passed: 1100 ms gives 0.5. Across a counter wrap, a start
    // at 4294967196 and a current time of 100 still give 200 ms.
    const float k = juce::jlimit (0.0f, 1.0f, elapsed / overlayHoldRingSpanMs);

    if (k < 0.12f)
        return;

    // Opacity rises from 0 at k = 0.12 to 1 at k = 0.35, which is 770 ms; at 517 ms k is 0.235 and
    // m is 0.5.
    const float m = juce::jlimit (0.0f, 1.0f, (k - 0.12f) / 0.23f);
    // Up and to the right of the press point, clear of the pointer. repaintAnimatedOverlays uses
    // the same offset, so the two must change together.
    const juce::Point<float> centre { hold.x + 16.0f, hold.y - 16.0f };

    g.setColour (juce::Colour (0x66000000).withMultipliedAlpha (m));
    g.fillEllipse (juce::Rectangle<float> (26.0f, 26.0f).withCentre (centre));
    g.setColour (juce::Colour (0x66ffffff).withMultipliedAlpha (m));
    g.drawEllipse (juce::Rectangle<float> (22.0f, 22.0f).withCentre (centre), 2.0f);

    // From 9 o'clock clockwise: JUCE's angles run clockwise from 12 o'clock
    juce::Path arc;
    const float start = -juce::MathConstants<float>::halfPi;
    // The sweep uses k itself, not the fade, so the arc is already 12% long when it first appears.
    // At k = 0.5 it runs over the top to 3 o'clock.
    arc.addCentredArc (centre.x, centre.y, 11.0f, 11.0f, 0.0f, start, start + k * juce::MathConstants<float>::twoPi,
                       true);
    g.setColour (accent.withMultipliedAlpha (m));
    g.strokePath (arc, juce::PathStrokeType (3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void RollCanvasOverlays::repaintAnimatedOverlays()
{
    if (const auto* host = ctx.rollHost; host != nullptr)
    {
        // Read into a local array because the shown record belongs to paintKeyStripMarkers: the
        // tick keeps asking for a repaint until a paint has caught up.
        std::array<std::uint8_t, 16> pitches {};
        const auto mask = HeldInputNotes::lowestPitches (host->recording().getHeldInputNotes(), pitches);
        bool same = mask == shownInputMask;

        // Slots with a clear bit are skipped, as whatever pitch they hold is not drawn.
        for (size_t slot = 0; slot < pitches.size() && same; ++slot)
            same = (mask & (1u << slot)) == 0 || pitches[slot] == shownInputPitches[slot];

        if (! same)
            ctx.services.repaintCanvasArea ({ 0, 0, ctx.viewport.getKeyWidth() + 24, parts.canvas.getHeight() });
    }

    // The 32 pixel square holds the 26 pixel disc with room to spare, and rounding outwards keeps
    // fractional edges inside it.
    if (const auto hold = getHoldRingState(); hold.active)
        ctx.services.repaintCanvasArea (juce::Rectangle<float> (32.0f, 32.0f)
                                            .withCentre ({ hold.x + 16.0f, hold.y - 16.0f })
                                            .getSmallestIntegerContainer());

    // 300 by 50 pixels around the centre cover the 240 by 44 box and the close mark beside it.
    if (const auto analyser = parts.scan.getActiveAnalyser(); analyser != nullptr && analyser->isAnalysing())
        ctx.services.repaintCanvasArea (juce::Rectangle<float> (300.0f, 50.0f)
                                            .withCentre (ctx.viewport.getNoteArea().getCentre())
                                            .getSmallestIntegerContainer());
}

//==============================================================================
juce::String RollCanvasOverlays::playbackOffsetText (int offsetMs)
{
    if (offsetMs == 0)
        return {};

    // The sign is written separately and the number as a magnitude, because converting a negative
    // int would put a plain hyphen in front.
    const juce::String sign =
        offsetMs > 0 ? juce::String ("+") : juce::String::charToString ((juce::juce_wchar) 0x2212);
    return "PLAYBACK " + sign + juce::String (std::abs (offsetMs)) + " ms";
}

void RollCanvasOverlays::paintPlaybackOffsetBadge (juce::Graphics& g)
{
    const auto* host = ctx.rollHost;
    const int offset = host != nullptr ? host->transport().getPlaybackOffsetMs() : 0;
    const auto& view = ctx.viewport;

    // Without a host the offset is 0, so an empty rectangle replaces the one from an earlier paint
    // and a vanished badge cannot be hit.
    playbackOffsetBadgeBounds =
        drawPlaybackOffsetBadge (g, offset, (float) view.getKeyWidth(), (float) view.getHeaderHeight(), 1.0f);
}

juce::Rectangle<float> RollCanvasOverlays::drawPlaybackOffsetBadge (juce::Graphics& g, int offsetMs, float keyWidth,
                                                                    float headerHeight, float s)
{
    const auto text = playbackOffsetText (offsetMs);

    if (text.isEmpty())
        return {};

    const auto font = makeLabelFontSemiBold (10.0f);
    // The width follows the text: at s = 1 a text 90 pixels wide gives a box of 104, with 7 pixels
    // on either side.
    const juce::Rectangle<float> box { keyWidth + 8.0f * s, headerHeight + 6.0f * s,
                                       getTextWidthWithFallback (font, text) + 14.0f * s, 18.0f * s };

    g.setColour (juce::Colour (0xe0070a10));
    g.fillRoundedRectangle (box, 2.0f * s);
    g.setColour (juce::Colour (0xfff59e0b));
    // Moved in by half a pixel so that the 1 pixel outline stays within the returned box.
    g.drawRoundedRectangle (box.reduced (0.5f), 2.0f * s, 1.0f);
    g.setFont (font);
    g.drawText (text, box, juce::Justification::centred, false);
    return box;
}

} // namespace velmora::ui
