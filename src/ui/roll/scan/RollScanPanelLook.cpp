/*
 * Draws the look settings of a scan layer and turns presses, drags and menu choices into changes
 * of its SpectralAnalyzer. Drawing records the controls' rectangles in scanPanelHits, and
 * pressLook tests the pointer against them, so presses follow the last drawing. A press that
 * starts a drag leaves its target in held, which dragLook reads on later moves. The level curve
 * comes either from three plain settings or from a stored list of points, and startCustomCurve
 * turns the first into the second before a point is edited. Menus and the colour selector answer
 * later, so their handlers look the layer or analyser up again.
 */
#include "ui/roll/scan/RollScanPanel.h"

#include "engine/analysis/spectral/ScanLayerList.h"
#include "engine/analysis/spectral/SpectralColours.h"
#include "engine/settings/AppSettings.h"
#include "ui/roll/canvas/RollCanvasServices.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/scan/GradientStopSelector.h"
#include "ui/roll/scan/RollScan.h"
#include "ui/roll/scan/ScanPanelControls.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>

// The VIEW page's "Look & colours" section: the loudness curve graph with its points, the colour strip with its
// stops, the line options, and the swatch and curve-point menus.

namespace velmora::ui
{

namespace
{
using juce::Colour;
using juce::Rectangle;
using velmora::engine::spectral::SpectralAnalyzer;

// pressColourStrip spells the limit of 8 stops out in its status message, so that text has to
// change together with maxStops.
constexpr int maxCurvePoints = 16, maxStops = 8;

/** The points of the curve in use: the custom points, or the simple curve's break points. */
std::vector<std::pair<float, float>> curvePointsInUse (const SpectralAnalyzer& a)
{
    // The points are returned by value, so a caller may keep them while the curve changes.
    if (a.customCurve.custom)
        return a.customCurve.points;

    // Computed anew on each call, so the points of a simple curve follow the floor, knee and
    // brightness settings at once.
    return velmora::engine::spectral::makeSimpleLevelCurve (a.floorDb, a.kneeWidth, a.brightness).points;
}

/** Turns the custom curve on, starting from the simple curve's points. */
void startCustomCurve (SpectralAnalyzer& a)
{
    // A curve that is already custom keeps its edited points. Callers can therefore call this
    // before any edit without checking first.
    if (a.customCurve.custom)
        return;

    // The whole struct is replaced, so points left over from an earlier custom curve are dropped
    // and the new curve starts from the shape on screen.
    a.customCurve = velmora::engine::spectral::makeSimpleLevelCurve (a.floorDb, a.kneeWidth, a.brightness);
    // Set after the assignment above, which overwrites the flag along with the points.
    a.customCurve.custom = true;
}
} // namespace

// The graph's part of the curve box. The 18 units taken off the height are 2 above the graph and
// 16 below it for the colour strip (12 high, 4 from the bottom). In a box 98 high the graph runs
// from 2 to 82, where the strip begins.
Rectangle<float> RollScanPanel::levelCurveArea (Rectangle<float> box, float s) noexcept
{
    return { box.getX(), box.getY() + 2.0f * s, box.getWidth(), std::max (0.0f, box.getHeight() - 18.0f * s) };
}

// Maps a curve point, level and strength both 0 to 1, to the screen. Strength is measured up from
// the bottom edge because screen y grows downwards.
juce::Point<float> RollScanPanel::levelCurvePointCentre (Rectangle<float> area, std::pair<float, float> point) noexcept
{
    return { area.getX() + point.first * area.getWidth(), area.getBottom() - point.second * area.getHeight() };
}

// The inverse of levelCurvePointCentre, held to 0..1 on both axes, so a pointer outside the graph
// gives a point on its edge.
std::pair<float, float> RollScanPanel::levelCurvePointAt (Rectangle<float> area, juce::Point<float> p) noexcept
{
    // A value that is not finite becomes 0, because clamping alone would let a NaN through into
    // the curve.
    const auto clamp01 = [] (float v) { return std::isfinite (v) ? juce::jlimit (0.0f, 1.0f, v) : 0.0f; };
    // The divisor is at least 1, so an area with no width or height cannot divide by zero.
    return { clamp01 ((p.x - area.getX()) / std::max (1.0f, area.getWidth())),
             clamp01 ((area.getBottom() - p.y) / std::max (1.0f, area.getHeight())) };
}

// True when an option differs from its resting value: blur 0, noise 0.2, smoothing 1, knee 0.5.
// These must stay the values that pressLook writes on RESET, or the button would still show after
// it was used. The knee counts although this section has no slider for it.
bool RollScanPanel::lineOptionsChanged (const SpectralAnalyzer& a) noexcept
{
    return std::abs (a.lineBlur) > 0.01f || std::abs (a.noiseSuppression - 0.2f) > 0.01f || a.lineSmoothing != 1
           || std::abs (a.kneeWidth - 0.5f) > 0.01f;
}

// The resting values are a floor of -74 dB and a brightness of 4, which is the right end of its
// slider. The tolerances absorb the small differences a slider drag leaves: a floor of -74.4 dB
// still counts as unchanged, -75 dB does not.
bool RollScanPanel::lookChanged (const SpectralAnalyzer& a) noexcept
{
    return a.customCurve.custom || lineOptionsChanged (a) || a.wholeFileLoudness || std::abs (a.floorDb + 74.0f) > 0.6f
           || std::abs (a.brightness - 4.0f) > 0.02f || a.customGradient;
}

// Lays the rows out from top to bottom. The row helpers and drawCurveGraph take their place from
// c, and the hit rectangles are filled in on the way.
void RollScanPanel::drawLookSection (ScanPanelControls& c, SpectralAnalyzer& a)
{
    auto& g = c.g;
    const float s = c.s;
    const juce::String summary =
        a.customCurve.custom ? juce::String ("custom curve") : juce::String (std::lround (a.floorDb)) + " dB";
    // The summary appears only while the section is closed, since the open section shows the same
    // value in its own rows.
    drawExpanderRow (c, "Look & colours", lookOpen, lookChanged (a), lookOpen ? juce::String() : summary,
                     &scanPanelHits.lookExpander);

    if (! lookOpen)
        return;

    drawPillRow (c, "Loudness from", { "EACH MOMENT", "WHOLE FILE" }, a.wholeFileLoudness ? 1 : 0,
                 { &scanPanelHits.eachMoment, &scanPanelHits.wholeFile });

    // Floor and brightness shape only the simple curve, so their sliders are left out while custom
    // points are in use.
    if (! a.customCurve.custom)
    {
        // The slider spans -90 to 0 dB. A floor of -74 dB sits at 16 / 90, about 0.18, and
        // dragLook applies the inverse.
        drawSliderRow (c, "Hide below", (a.floorDb + 90.0f) / 90.0f, juce::String (std::lround (a.floorDb)) + " dB",
                       &scanPanelHits.hideBelow);
        // Brightness runs from 0 to 4 and is shown as a percentage, so 4 reads "100%" and 1 reads
        // "25%".
        const float position = juce::jlimit (0.0f, 1.0f, a.brightness / 4.0f);
        drawSliderRow (c, "Brightness", position, juce::String (std::lround (100.0f * position)) + "%",
                       &scanPanelHits.brightness);
    }

    drawCurveGraph (c, a);

    drawPillRow (c, "Curve", { "SIMPLE", "CUSTOM" }, a.customCurve.custom ? 1 : 0,
                 { &scanPanelHits.simple, &scanPanelHits.custom });
    // Without a rangeLabel link the chip says "Full", the same word the range label uses when no
    // range is in force.
    drawValueChipRow (c, "Pitch range shown", links.rangeLabel ? links.rangeLabel() : juce::String ("Full"), 110.0f,
                      &scanPanelHits.rangeChip);

    // The line options' row
    g.setFont (makeLabelFontSemiBold (12.0f * s));
    // This row is drawn by hand rather than by a row helper because it carries the RESET button at
    // its right end. It therefore has to advance c.y itself further down.
    const Rectangle<float> row (c.x, c.y, c.w, rowHeight (c, 16.0f));
    g.setColour (Colour (0xFFDFE7F2));
    drawTextWithFallback (g,
                          juce::String::charToString ((juce::juce_wchar) (lineOptionsOpen ? 0x25BE : 0x25B8))
                              + "  Line blur, noise, smoothing",
                          g.getCurrentFont(), row, juce::Justification::centredLeft, true);
    // The clickable area covers the whole row, RESET included, so pressLook must test lineReset
    // before lineExpander.
    scanPanelHits.lineExpander = row.expanded (0.0f, 2.0f * s);
    if (lineOptionsChanged (a))
    {
        // The button is 44 by 14 units, flush with the row's right edge and centred on its height.
        // The rectangle is recorded only when the button is drawn.
        scanPanelHits.lineReset = { row.getRight() - 44.0f * s, row.getCentreY() - 7.0f * s, 44.0f * s, 14.0f * s };
        g.setColour (Colour (0x2EF59E0B));
        g.fillRoundedRectangle (scanPanelHits.lineReset, 3.0f * s);
        g.setColour (Colour (0xFFF59E0B));
        g.setFont (makeLabelFontSemiBold (8.5f * s));
        g.drawText ("RESET", scanPanelHits.lineReset, juce::Justification::centred, false);
    }
    c.y += ScanPanelControls::rowStep * s;

    if (lineOptionsOpen)
    {
        // Blur runs from 0 to 2. Below 0.05 the text reads "none", because one decimal would show
        // it as "0.0".
        drawSliderRow (c, "Line blur", a.lineBlur / 2.0f,
                       a.lineBlur < 0.05f ? juce::String ("none") : juce::String (a.lineBlur, 1),
                       &scanPanelHits.lineBlur);
        drawSliderRow (c, "Noise suppression", a.noiseSuppression,
                       juce::String (std::lround (100.0f * a.noiseSuppression)) + "%", &scanPanelHits.noise);
        // Smoothing is a count of neighbours on either side, shown as the full width: 1 reads "3
        // cols" and 3, the top of the slider, reads "7 cols".
        drawSliderRow (c, "Line smoothing", (float) a.lineSmoothing / 3.0f,
                       a.lineSmoothing <= 0 ? juce::String ("off") : juce::String (2 * a.lineSmoothing + 1) + " cols",
                       &scanPanelHits.lineSmoothing);
    }
}

// Paints from back to front, bars, level lines, curve, points and then the colour strip, so the
// handles stay visible on top. The rectangles recorded here are what pressCurveGraph,
// pressColourStrip and dragLook measure the pointer against.
void RollScanPanel::drawCurveGraph (ScanPanelControls& c, SpectralAnalyzer& a)
{
    auto& g = c.g;
    const float s = c.s;
    const Rectangle<float> box (c.x, c.y, c.w, 98.0f * s);
    // The whole box is kept as well as the graph, since dragLook uses it to decide when a point
    // has been pulled far enough out to be removed.
    scanPanelHits.curveBox = box;
    g.setColour (Colour (0xFF0A0F1A));
    g.fillRoundedRectangle (box, 4.0f * s);

    const float stripHeight = 12.0f * s;
    const auto inner = levelCurveArea (box, s);
    scanPanelHits.curveGraph = inner;
    // One column per pixel, and at least 2, because the position below divides by columns - 1.
    const int columns = std::max (2, (int) inner.getWidth());

    // The bars under the curve, each in the colour of its level
    for (int i = 0; i < columns; ++i)
    {
        const float t = (float) i / (float) (columns - 1);
        const float v = curveAt (a, t);
        // Levels that are practically hidden get no bar. Without this the one pixel minimum height
        // below would draw a line along the bottom.
        if (v <= 0.003f)
            continue;
        const float h = std::max (1.0f, v * inner.getHeight());
        // Opacity grows with the level from 0.35 to 0.9. The min keeps it in range if the curve
        // goes above 1.
        g.setColour (colourAt (a, v).withAlpha (0.35f + 0.55f * std::min (v, 1.0f)));
        g.fillRect (inner.getX() + (float) i, inner.getBottom() - h, 1.0f, h);
    }

    g.setColour (Colour (0x1FFFFFFF));
    // The vertical lines mark -60 and -30 dB on the axis that runs from -90 to 0.
    for (float f : { 30.0f / 90.0f, 60.0f / 90.0f })
        g.fillRect (inner.getX() + f * inner.getWidth(), inner.getY(), 1.0f, inner.getHeight());

    juce::Path curve;
    // Every second column is enough for a smooth line and halves the path's segments.
    for (int i = 0; i < columns; i += 2)
    {
        const float t = (float) i / (float) (columns - 1);
        // The height is clamped here, so the line stays inside the graph whatever curveAt returns.
        const juce::Point<float> p (inner.getX() + t * inner.getWidth(),
                                    inner.getBottom() - juce::jlimit (0.0f, 1.0f, curveAt (a, t)) * inner.getHeight());
        if (i == 0)
            curve.startNewSubPath (p);
        else
            curve.lineTo (p);
    }
    g.setColour (juce::Colours::white.withAlpha (0.9f));
    g.strokePath (curve, juce::PathStrokeType (1.5f * s));

    for (const auto& [px, py] : curvePointsInUse (a))
    {
        const auto centre = levelCurvePointCentre (inner, { px, py });
        g.setColour (c.accent.withAlpha (0.3f));
        g.fillEllipse (Rectangle<float> (12.0f * s, 12.0f * s).withCentre (centre));
        g.setColour (juce::Colours::white);
        g.fillEllipse (Rectangle<float> (7.0f * s, 7.0f * s).withCentre (centre));
        // Added in curve order, so a rectangle's index is the point's index in curvePointsInUse.
        // The 16 unit target is larger than the 7 unit dot to make it easier to hit.
        scanPanelHits.curvePoints.push_back (Rectangle<float> (16.0f * s, 16.0f * s).withCentre (centre));
    }

    // The colour strip and its stops
    const Rectangle<float> strip (box.getX() + 4.0f * s, box.getBottom() - 4.0f * s - stripHeight,
                                  std::max (0.0f, box.getWidth() - 8.0f * s), stripHeight);
    scanPanelHits.colourStrip = strip;
    // Again at least 2 columns, for the division by stripColumns - 1.
    const int stripColumns = std::max (2, (int) strip.getWidth());
    for (int i = 0; i < stripColumns; ++i)
    {
        g.setColour (colourAt (a, (float) i / (float) (stripColumns - 1)));
        g.fillRect (strip.getX() + (float) i, strip.getY(), 1.0f, strip.getHeight());
    }
    g.setColour (juce::Colours::white.withAlpha (0.5f));
    g.drawRect (strip, 0.5f);

    // Limited both to maxStops and to the stops that exist, so the access by index below stays in
    // range.
    const int stops = std::min (maxStops, a.getGradientStopCount());
    for (int i = 0; i < stops; ++i)
    {
        const auto& stop = a.gradientStops[(size_t) i];
        const float sx = strip.getX() + stop.position * strip.getWidth();
        juce::Path tri;
        tri.addTriangle (sx - 3.0f * s, strip.getY() - 5.0f * s, sx + 3.0f * s, strip.getY() - 5.0f * s, sx,
                         strip.getY());
        g.setColour (juce::Colours::white);
        g.fillPath (tri);
        const auto square = Rectangle<float> (6.0f * s, 6.0f * s).withCentre ({ sx, strip.getCentreY() });
        g.setColour (Colour (stop.argb));
        g.fillRect (square);
        g.setColour (juce::Colours::white);
        g.drawRect (square, 1.0f);
        // Added in stop order: pressColourStrip uses the marker's index as the index of the stop
        // itself.
        scanPanelHits.stopMarkers.push_back (
            Rectangle<float> (14.0f * s, 14.0f * s).withCentre ({ sx, strip.getCentreY() }));
    }

    g.setFont (makeUiFont (9.0f * s));
    g.setColour (Colour (0xFF7F8EA6));
    const auto labels = inner.reduced (4.0f * s, 0.0f).withTop (inner.getBottom() - 12.0f * s);
    g.drawText ("-90 dB", labels, juce::Justification::bottomLeft, false);
    g.drawText (a.wholeFileLoudness ? "0 = file's loudest" : "0 = moment's peak", labels,
                juce::Justification::bottomRight, false);

    // Moves on by the box's height of 98 plus a gap of 6. The 98 must match the height of the box
    // above, or the next row overlaps it.
    c.y += (98.0f + 6.0f) * s;
}

// Returns true when the press was used, even if it changed nothing, and false when it hit nothing
// here. The order of the tests matters where hit areas overlap.
bool RollScanPanel::pressLook (juce::Point<float> p, SpectralAnalyzer& a)
{
    // The common ending for a changed setting: the analyser renders again, the panel repaints and
    // the press counts as used.
    const auto render = [this, &a]
    {
        a.requestRender();
        repaint();
        return true;
    };

    if (scanPanelHit (scanPanelHits.lookExpander, p))
    {
        lookOpen = ! lookOpen;
        repaint();
        return true;
    }

    // While the section is closed, nothing below may react, whatever rectangles an earlier drawing
    // has left.
    if (! lookOpen)
        return false;

    if (scanPanelHit (scanPanelHits.eachMoment, p) || scanPanelHit (scanPanelHits.wholeFile, p))
    {
        const bool whole = scanPanelHit (scanPanelHits.wholeFile, p);
        // Pressing the pill that is already chosen uses the press but asks for no new render.
        if (whole == a.wholeFileLoudness)
            return true;
        a.wholeFileLoudness = whole;
        return render();
    }

    const std::pair<const Rectangle<float>*, DragKind> sliders[] = {
        { &scanPanelHits.hideBelow, DragKind::hideBelow },
        { &scanPanelHits.brightness, DragKind::brightness },
        { &scanPanelHits.lineBlur, DragKind::lineBlur },
        { &scanPanelHits.noise, DragKind::noise },
        { &scanPanelHits.lineSmoothing, DragKind::lineSmoothing }
    };
    for (const auto& [r, kind] : sliders)
    {
        if (scanPanelHit (*r, p))
        {
            // The kind is set before dragLook because dragLook switches on it. Calling it right
            // away makes the value jump to the pressed position, so a click without a drag works
            // too. It requests the render itself.
            held.kind = kind;
            dragLook (p, a);
            repaint();
            return true;
        }
    }

    if (scanPanelHit (scanPanelHits.simple, p))
    {
        // Only the flag changes. The points stay stored, but going back to CUSTOM builds new ones
        // from the simple curve.
        a.customCurve.custom = false;
        return render();
    }

    if (scanPanelHit (scanPanelHits.custom, p))
    {
        startCustomCurve (a);
        return render();
    }

    if (scanPanelHit (scanPanelHits.rangeChip, p))
    {
        // The display range dialog is the roll's (it validates and applies the band)
        if (links.showScanRangeDialog)
            links.showScanRangeDialog();
        // The press is used even without a dialog link, so it does not fall through to the tests
        // below.
        return true;
    }

    // Tested before the expander, whose area contains this button. The other way round, RESET
    // would just fold the options away.
    if (scanPanelHit (scanPanelHits.lineReset, p))
    {
        a.lineBlur = 0.0f;
        a.noiseSuppression = 0.2f;
        a.lineSmoothing = 1;
        a.kneeWidth = 0.5f;
        return render();
    }

    if (scanPanelHit (scanPanelHits.lineExpander, p))
    {
        lineOptionsOpen = ! lineOptionsOpen;
        repaint();
        return true;
    }

    if (scanPanelHit (scanPanelHits.colourStrip, p))
        return pressColourStrip (p, a);

    if (scanPanelHit (scanPanelHits.curveGraph, p))
        return pressCurveGraph (p, a);

    return false;
}

// Grabs the point under the pointer or adds one there, and leaves it in held so the same press can
// go on as a drag. A press on a simple curve makes it custom first.
bool RollScanPanel::pressCurveGraph (juce::Point<float> p, SpectralAnalyzer& a)
{
    const auto& box = scanPanelHits.curveGraph;
    startCustomCurve (a);
    auto& points = a.customCurve.points;

    const float s = 1.0f; // logical: the editor's transform scales the roll
    for (size_t i = 0; i < points.size(); ++i)
    {
        // Within 10 px of the centre counts as a grab. When several points are that close, the
        // first in curve order wins.
        if (levelCurvePointCentre (box, points[i]).getDistanceFrom (p) <= 10.0f * s)
        {
            held.kind = DragKind::curvePoint;
            held.index = (int) i;
            a.requestRender();
            repaint();
            return true;
        }
    }

    // With 16 points no more are added, but the press still counts as used and a render is still
    // requested, since the curve may just have become custom.
    if ((int) points.size() < maxCurvePoints)
    {
        const auto [x, y] = levelCurvePointAt (box, p);
        points.emplace_back (x, y);
        // The points must stay in order of level, because dragLook limits a point by its
        // neighbours. A stable sort places the new point after any with the same level.
        std::stable_sort (points.begin(), points.end(),
                          [] (const auto& l, const auto& r) { return l.first < r.first; });
        // Finds where the sort has put the new point: with levels 0, 0.2, 0.6 and 1, a press at
        // 0.4 gives index 2. The loop runs on to the last match, which is the new point even if an
        // identical one existed.
        for (size_t i = 0; i < points.size(); ++i)
            if (points[i].first == x && points[i].second == y)
                held.index = (int) i;
        held.kind = DragKind::curvePoint;
    }

    a.requestRender();
    repaint();
    return true;
}

// Editing the strip means using the custom gradient, so it is switched on first. After that the
// press grabs a stop or adds one, up to the limit.
bool RollScanPanel::pressColourStrip (juce::Point<float> p, SpectralAnalyzer& a)
{
    if (! a.customGradient)
        a.setCustomGradient (true);

    // Cleared at each press, so that a plain click on a stop does not shift it. dragLook sets it
    // once the pointer has really moved.
    held.stopMoved = false;
    for (size_t i = 0; i < scanPanelHits.stopMarkers.size(); ++i)
    {
        if (scanPanelHit (scanPanelHits.stopMarkers[i], p))
        {
            held.kind = DragKind::gradientStop;
            held.index = (int) i;
            repaint();
            return true;
        }
    }

    if (a.getGradientStopCount() >= maxStops)
    {
        context.services.showStatusMessage ("Colour strip: 8 stops maximum", 4000);
        repaint();
        return true;
    }

    const auto& strip = scanPanelHits.colourStrip;
    // A new stop keeps 0.01 away from both ends of the strip. It is not put into held, so moving
    // it takes another press.
    a.addGradientStop (juce::jlimit (0.01f, 0.99f, (p.x - strip.getX()) / strip.getWidth()));
    a.requestRender();
    repaint();
    return true;
}

// Applies the pointer's position to whatever held names. Cases that change something break and
// reach the render request at the end, while the others return without one. Repainting is left to
// the caller, as pressLook does.
void RollScanPanel::dragLook (juce::Point<float> p, SpectralAnalyzer& a)
{
    // The pointer's place along a slider, 0 to 1. It is clamped, so dragging past an end holds the
    // end value, and a slider that was never laid out gives 0.
    const auto fraction = [p] (const Rectangle<float>& r)
    { return r.getWidth() > 0.0f ? juce::jlimit (0.0f, 1.0f, (p.x - r.getX()) / r.getWidth()) : 0.0f; };

    switch (held.kind)
    {
        case DragKind::hideBelow:
            // These two settings act only through the simple curve, so moving either one switches
            // back to it.
            a.customCurve.custom = false;
            a.floorDb = fraction (scanPanelHits.hideBelow) * 90.0f - 90.0f;
            break;
        case DragKind::brightness:
            a.customCurve.custom = false;
            a.brightness = fraction (scanPanelHits.brightness) * 4.0f;
            break;
        case DragKind::lineBlur:
            a.lineBlur = fraction (scanPanelHits.lineBlur) * 2.0f;
            break;
        case DragKind::noise:
            a.noiseSuppression = fraction (scanPanelHits.noise);
            break;
        case DragKind::lineSmoothing:
            // Rounds to whole steps: a fraction of 0.4 gives 1.2 and so 1, while 0.6 gives 1.8 and
            // so 2.
            a.lineSmoothing = juce::jlimit (0, 3, (int) std::lround (fraction (scanPanelHits.lineSmoothing) * 3.0f));
            break;
        case DragKind::curvePoint:
        {
            auto& points = a.customCurve.points;
            // The list may have become shorter since the press, so the held index is checked
            // before it is used.
            if (held.index < 0 || held.index >= (int) points.size())
                return;

            const auto& box = scanPanelHits.curveGraph;
            const int last = (int) points.size() - 1;
            // A middle point leaves the curve once the pointer is more than 18 px outside the curve's box
            const float grow = 18.0f;
            if (held.index > 0 && held.index < last && ! scanPanelHits.curveBox.expanded (grow).contains (p))
            {
                points.erase (points.begin() + held.index);
                // Letting go here makes the rest of the drag do nothing. Otherwise the next move
                // would drag the point that slid into the freed index.
                held.kind = DragKind::none;
                held.index = -1;
                context.services.showStatusMessage ("Point removed", 4000);
                break;
            }

            auto [x, y] = levelCurvePointAt (box, p);
            // The end points move only up and down. Pinning them to 0 and 1 keeps the curve
            // covering the whole range of levels.
            if (held.index == 0)
                x = 0.0f;
            else if (held.index == last)
                x = 1.0f;
            else
                x = juce::jlimit (points[(size_t) held.index - 1].first + 0.005f,
                                  std::max (points[(size_t) held.index - 1].first + 0.005f,
                                            points[(size_t) held.index + 1].first - 0.005f),
                                  x);
            points[(size_t) held.index] = { x, y };
            break;
        }
        case DragKind::gradientStop:
            // A stop moves once the pointer has gone more than 3 px sideways from the press
            if (! held.stopMoved && std::abs (p.x - held.point.x) <= 3.0f)
                return;
            // Once set, the 3 px threshold no longer applies, so a stop can also be dragged back
            // to where it started.
            held.stopMoved = true;
            a.moveGradientStop (held.index, juce::jlimit (0.0f, 1.0f,
                                                          (p.x - scanPanelHits.colourStrip.getX())
                                                              / std::max (1.0f, scanPanelHits.colourStrip.getWidth())));
            break;
        // The remaining kinds are listed instead of using a default, so a compiler can warn when a
        // new DragKind is not handled here.
        case DragKind::none:
        case DragKind::card:
        case DragKind::opacity:
        case DragKind::traceSmoothing:
        case DragKind::traceQuantize:
        case DragKind::fineTune:
        case DragKind::level:
            return;
    }

    a.requestRender();
}

//==============================================================================
void RollScanPanel::openSwatchMenu (int layerId)
{
    auto* list = scan.getScanLayers();
    if (list == nullptr)
        return;

    // The layer may have gone, or have no analyser yet; then no menu opens.
    const auto* found = list->findLayer (layerId);
    if (found == nullptr || found->analyser == nullptr)
        return;

    const auto& a = *found->analyser;
    juce::PopupMenu menu;
    // The item id carries the map's index, which swatchMenuChosen gets back by subtracting
    // swatchMap0. No map is ticked while the custom gradient is in use.
    for (int i = 0; i < 5; ++i)
        menu.addItem (swatchMap0 + i, velmora::engine::spectral::colourMapName (i), true,
                      ! a.customGradient && a.colourMap == i);
    menu.addSeparator();
    menu.addItem (swatchCustom, "Use custom gradient", true, a.customGradient);
    menu.addItem (swatchLow, "Custom gradient: low colour...");
    menu.addItem (swatchMid, "Custom gradient: mid colour...");
    menu.addItem (swatchHigh, "Custom gradient: high colour...");
    // Copying needs another layer to copy to
    const bool otherLayer =
        std::any_of (list->getLayers().begin(), list->getLayers().end(),
                     [layerId] (const auto& l) { return l.id != layerId && l.analyser != nullptr; });
    menu.addItem (swatchCopyToAll, "Copy custom gradient to all layers", a.customGradient && otherLayer);

    // The answer comes after this method has returned, when the panel or the layer may be gone.
    // The callback therefore holds a weak reference and the layer's id, not pointers.
    const juce::WeakReference<RollScanPanel> safe (this);
    showMenu (menu,
              [safe, layerId] (int id)
              {
                  if (auto* panel = safe.get())
                      panel->swatchMenuChosen (layerId, id);
              });
}

// Looks the layer up again by id, because the list may have changed while the menu was open.
void RollScanPanel::swatchMenuChosen (int layerId, int id)
{
    auto* list = scan.getScanLayers();
    if (list == nullptr)
        return;

    const auto* found = list->findLayer (layerId);
    if (found == nullptr || found->analyser == nullptr)
        return;

    auto& a = *found->analyser;

    if (id >= swatchMap0 && id < swatchMap0 + 5)
    {
        a.colourMap = id - swatchMap0;
        a.setColourMap (a.colourMap);
    }
    else if (id == swatchCustom)
    {
        // The item works as a switch, so choosing it while ticked goes back to the colour map.
        a.setCustomGradient (! a.customGradient);
    }
    else if (id >= swatchLow && id <= swatchHigh)
    {
        if (a.getGradientStopCount() == 0)
            return;
        // This needs the low, mid and high ids to be consecutive: they give 0, 1 and 2, limited to
        // the last stop. With two stops, mid and high both open stop 1.
        const int index = std::min (id - swatchLow, a.getGradientStopCount() - 1);
        if (links.openGradientStopSelector)
            links.openGradientStopSelector (layerId, index);
        else
            openGradientStopSelector (layerId, index);
        // Nothing has changed yet. The render and repaint follow in setGradientStopColour when a
        // colour is picked.
        return;
    }
    else if (id == swatchCopyToAll && a.customGradient)
    {
        for (const auto& other : list->getLayers())
        {
            if (other.id == layerId || other.analyser == nullptr)
                continue;
            // The stops are in place before the gradient is switched on, and the table is rebuilt
            // before the render that reads it.
            other.analyser->gradientStops = a.gradientStops;
            other.analyser->stopsSeeded = true;
            other.analyser->setCustomGradient (true);
            other.analyser->rebuildGradientTable();
            other.analyser->requestRender();
        }
    }
    else
    {
        return;
    }

    a.requestRender();
    repaint();
}

void RollScanPanel::setGradientStopColour (int layerId, int index, juce::Colour colour)
{
    auto* list = scan.getScanLayers();
    if (list == nullptr)
        return;

    for (const auto& layer : list->getLayers())
    {
        if (layer.id != layerId || layer.analyser == nullptr)
            continue;

        auto& a = *layer.analyser;
        if (a.gradientStops.empty())
            return;

        // The index is clamped because stops may have gone while the selector was open.
        a.gradientStops[(size_t) juce::jlimit (0, a.getGradientStopCount() - 1, index)].argb = colour.getARGB();
        // While a plain colour map is in use, the new colour is only stored, and the picture needs
        // no render.
        if (a.customGradient)
        {
            a.rebuildGradientTable();
            a.requestRender();
        }
        repaint();
        return;
    }
}

void RollScanPanel::openGradientStopSelector (int layerId, int index)
{
    auto* list = scan.getScanLayers();
    if (list == nullptr)
        return;

    for (const auto& layer : list->getLayers())
    {
        if (layer.id != layerId || layer.analyser == nullptr || layer.analyser->gradientStops.empty())
            continue;

        const auto& stops = layer.analyser->gradientStops;
        const int clamped = juce::jlimit (0, (int) stops.size() - 1, index);
        auto selector = std::make_unique<GradientStopSelector> (juce::Colour (stops[(size_t) clamped].argb));
        selector->setComponentID ("scan.stop_colour");
        // The selector floats on its own and may outlive the panel, so its callback must not hold
        // a plain pointer.
        const juce::WeakReference<RollScanPanel> safe (this);
        selector->onColour = [safe, layerId, clamped] (juce::Colour colour)
        {
            if (auto* panel = safe.get())
                panel->setGradientStopColour (layerId, clamped, colour);
        };
        const auto mouse = juce::Desktop::getMousePosition();
        // The one pixel rectangle at the mouse is what the box points to. The call box takes over
        // the selector and deletes it when it closes.
        juce::CallOutBox::launchAsynchronously (std::move (selector), { mouse.x, mouse.y, 1, 1 }, nullptr);
        return;
    }
}

void RollScanPanel::openCurvePointMenu (int pointIndex)
{
    const auto a = analyser();
    if (a == nullptr)
        return;

    // Works for a simple curve too, whose points are computed rather than stored.
    const auto points = curvePointsInUse (*a);
    if (pointIndex < 0 || pointIndex >= (int) points.size())
        return;

    const auto [px, py] = points[(size_t) pointIndex];
    juce::PopupMenu menu;
    // The point is counted from 1 and its position is turned into dB: the second point at 0.5 and
    // 0.25 reads "Point 2: -45 dB -> 25 %".
    menu.addSectionHeader ("Point " + juce::String (pointIndex + 1) + ": "
                           + juce::String (std::lround (px * 90.0f - 90.0f)) + " dB -> "
                           + juce::String (std::lround (py * 100.0f)) + " %");
    // The curve's ends hold it at the quietest and the loudest level: only the points between them may go
    const bool removable = points.size() >= 3 && pointIndex > 0 && pointIndex < (int) points.size() - 1;
    menu.addItem (pointRemove, "Remove point", removable);
    menu.addItem (pointReset, "Reset to simple curve", a->customCurve.custom); // a simple curve has nothing to reset

    const juce::WeakReference<RollScanPanel> safe (this);
    showMenu (menu,
              [safe, pointIndex] (int id)
              {
                  if (auto* panel = safe.get())
                      panel->curvePointMenuChosen (pointIndex, id);
              });
}

void RollScanPanel::curvePointMenuChosen (int pointIndex, int id)
{
    const auto a = analyser();
    if (a == nullptr)
        return;

    if (id == pointRemove)
    {
        // The ends are never removed, nor a point of a curve of two: nothing changes then
        if (const int count = (int) curvePointsInUse (*a).size();
            count < 3 || pointIndex <= 0 || pointIndex >= count - 1)
            return;

        // A simple curve has no stored points to erase, so it becomes custom first, with the same
        // points in the same order. The index from the menu stays right.
        startCustomCurve (*a);
        auto& points = a->customCurve.points;
        if (pointIndex >= (int) points.size() - 1)
            return;
        points.erase (points.begin() + pointIndex);
        context.services.showStatusMessage ("Point removed", 4000);
    }
    else if (id == pointReset)
    {
        a->customCurve.custom = false;
    }
    else
    {
        // An id that belongs to neither item changes nothing, so no render is requested.
        return;
    }

    a->requestRender();
    repaint();
}

} // namespace velmora::ui
