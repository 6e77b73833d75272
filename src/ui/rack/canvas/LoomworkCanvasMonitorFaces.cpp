// The faces cards draw inside their body: a card with wire modes shows its output groups (the "NOTES" and
// "EXPRESSION" groups with their "ONE WIRE" / split chooser, the "CC LANES" group with its lanes), and a monitor
// card shows its live display below the ports (held notes on a keyboard, value traces with an optional meter,
// a MIDI message log or a transfer curve).

#include "ui/rack/canvas/LoomworkCanvasMonitorFaces.h"
#include "ui/rack/canvas/LoomworkCanvasParts.h"

#include "ui/rack/canvas/RackStyle.h"
#include "ui/widgets/DrawingHelpers.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
using Card = LoomworkCanvas::Card;
using Group = LoomworkCanvas::OutputGroup;

// LoomworkCardGeometry::groupLayout caps the group's height at the same eight rows, so both
// numbers have to change together or rows would run out of the panel.
constexpr int monitorFacesMaxLaneRows = 8;
// Below this zoom the message log shows only its empty box.
constexpr float monitorFacesLogZoom = 0.45f;

juce::Colour monitorFacesCardColour (const Card& card)
{
    // A fully transparent colour means the card has none of its own.
    return card.colour.getAlpha() != 0 ? card.colour : getRackStyle().audioColour;
}

// Maps two opposite corners, so position and size both follow zoom and pan. Painting here lays
// things out in canvas units and converts at the last moment, while fonts and line widths are
// multiplied by the zoom separately.
juce::Rectangle<float> monitorFacesScreen (const LoomworkCanvas& canvas, juce::Rectangle<float> r)
{
    return { canvas.toScreen (r.getPosition()), canvas.toScreen (r.getBottomRight()) };
}

/** A group's panel: filled a little towards the card's top colour, outlined, with the accent bar at its left. */
void monitorFacesPanel (juce::Graphics& g, const juce::Path& path, juce::Rectangle<float> panel, juce::Colour accent,
                        float z)
{
    const auto& style = getRackStyle();
    g.setColour (style.faceFill.interpolatedWith (style.cardTop, 0.35f));
    g.fillPath (path);
    g.setColour (style.controlOutline);
    g.strokePath (path, juce::PathStrokeType (1.0f));

    // The clip keeps the square-cornered accent bar inside the notched panel outline, and the
    // saved state lifts the clip again when the function returns.
    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (path);
    g.setColour (accent);
    g.fillRect (panel.withWidth (3.0f * z));
}

/** One choice of a group's chooser: its icon (one line, or three that fan out) and text, centred together. */
void paintLineModeChoice (juce::Graphics& g, const juce::Font& font, float z, juce::Rectangle<float> segment,
                          const juce::String& text, int icon, juce::Colour colour)
{
    const float tw = font.getStringWidthFloat (text), m = 6.0f * z, c = 14.0f * z;
    // Icon, gap and text are centred as one block. With z at 1 and a text 40 wide the block is 14
    // + 6 + 40 = 60, so the icon starts 30 left of the segment's centre.
    const float t = segment.getCentreX() - (m + c + tw) * 0.5f, cy = segment.getCentreY();

    juce::Path p;

    if (icon == 0)
    {
        p.startNewSubPath (t, cy);
        p.lineTo (t + c, cy);
    }
    else
    {
        // The three strokes share the first 5 units and then spread to 4 above, level and 4 below.
        for (const float v : { -4.0f, 0.0f, 4.0f })
        {
            p.startNewSubPath (t, cy);
            p.lineTo (t + 5.0f * z, cy);
            p.lineTo (t + c, cy + v * z);
        }
    }

    g.setColour (colour);
    g.strokePath (p, juce::PathStrokeType (juce::jmax (z, 0.7f) * 1.5f, juce::PathStrokeType::mitered,
                                           juce::PathStrokeType::rounded));
    g.setFont (font);
    drawRackText (g, text,
                  juce::Rectangle<float> (t + c + m, segment.getY(), tw + 4.0f, segment.getHeight()).toNearestInt(),
                  juce::Justification::centredLeft, true);
}

/** The "CC LANES" group: its title, the lanes (up to eight rows) and the group's help over it. */
void paintCcLanesGroup (juce::Graphics& g, LoomworkCanvas& canvas, const Card& card, const Group& group,
                        juce::Rectangle<float> panel, const juce::Path& path, juce::Colour accent)
{
    const auto& style = getRackStyle();
    // Text is inset 24 on each side of the card, which is 12 inside the panel's own edges.
    const float z = canvas.getZoom(), iw = card.width - 48.0f, top = card.y + group.top;
    const auto screen = [&canvas] (juce::Rectangle<float> r) { return monitorFacesScreen (canvas, r); };

    monitorFacesPanel (g, path, panel, accent, z);

    g.setFont (makeLabelFontSemiBold (15.0f * z));
    g.setColour (legibleAccent (accent));
    drawRackText (g, group.header, screen ({ card.x + 24.0f, top + 8.0f, iw, 20.0f }), juce::Justification::centredLeft,
                  true);
    g.setFont (makeLabelFontSemiBold (8.5f * z));
    g.setColour (style.textMuted);
    drawRackText (g, "AUTOMATIC", screen ({ card.x + 24.0f, top + 8.0f, iw - 14.0f, 20.0f }),
                  juce::Justification::centredRight, true);

    g.setColour (style.controlOutline);
    g.fillRect (panel.getX() + 8.0f * z, canvas.toScreen ({ 0.0f, top + 32.0f }).y, panel.getWidth() - 16.0f * z, 1.0f);

    // The row texts come from the same function that decides on the \"+ n MORE\" row, so the count
    // of rows here never passes eight.
    const auto rows = LoomworkMonitorFaceText::ccLaneRows (card);
    const auto nameFont = makeLabelFont (10.0f * z), valueFont = makeLabelFontSemiBold (8.5f * z);

    for (int k = 0; k < rows.size(); ++k)
    {
        const float rowY = top + 34.0f + 18.0f * (float) k;

        // With more than eight lanes the last row is the summary text and has no lane of its own,
        // so it must not go on to the name and value drawing below. With exactly eight lanes the
        // eighth is drawn as a normal lane.
        if (k == monitorFacesMaxLaneRows - 1 && (int) card.ccLanes.size() > monitorFacesMaxLaneRows)
        {
            g.setFont (valueFont);
            g.setColour (style.textMuted);
            drawRackText (g, rows[k], screen ({ card.x + 24.0f, rowY, iw, 18.0f }), juce::Justification::centredLeft,
                          true);
            continue;
        }

        const auto& lane = card.ccLanes[(size_t) k];
        // The value is measured with an unzoomed font because the width is used in canvas units
        // and scaled later by screen. It takes at most 55% of the row: with iw at 200 a long value
        // gets 110 and the name keeps 200 - 110 - 6 = 84.
        const float v = juce::jmin (makeLabelFontSemiBold (8.5f).getStringWidthFloat (lane.value) + 6.0f, 0.55f * iw);
        g.setFont (nameFont);
        g.setColour (lane.flag ? style.textSecondary : style.textFaint);
        drawRackText (g, lane.name, screen ({ card.x + 24.0f, rowY, iw - v - 6.0f, 18.0f }),
                      juce::Justification::centredLeft, true);
        g.setFont (valueFont);
        g.setColour (lane.flag ? style.anyColour : style.textFaint);
        drawRackText (g, lane.value, screen ({ card.x + 24.0f + iw - v, rowY, v, 18.0f }),
                      juce::Justification::centredRight, true);
    }

    if (card.ccLanesInfo.isNotEmpty())
    {
        // The socket lies on the card's right edge, outside the panel, so the help region is
        // stretched to a 16 pixel square around it. The union also covers the strip between the
        // two.
        const auto socket = canvas.toScreen (LoomworkCardGeometry::portAnchor (card, group.first, true));
        canvas.addTooltipRegion (panel.getUnion (juce::Rectangle<float> (16.0f, 16.0f).withCentre (socket)),
                                 card.ccLanesInfo);
    }
}

bool monitorFacesIsWhiteKey (int note)
{
    // The second modulo keeps the result in 0 to 11 for negative notes, which the keyboard window
    // can reach by sliding down: -1 gives 11, a white key.
    const int pc = ((note % 12) + 12) % 12;
    return pc != 1 && pc != 3 && pc != 6 && pc != 8 && pc != 10;
}

juce::Path monitorFacesPolyline (const std::vector<float>& values, float ix, float iy, float width, float ih,
                                 const std::function<float (float)>& level)
{
    juce::Path p;
    const auto n = values.size();

    for (size_t i = 0; i < n; ++i)
    {
        // Spreads the points evenly, the first at the left edge and the last at the right. The
        // division by n - 1 needs at least two values, which the callers check first. The level
        // function must return 0 to 1, where 1 is the top of the area.
        const juce::Point<float> pt (ix + (float) i * width / (float) (n - 1), iy + ih - ih * level (values[i]));

        if (i == 0)
            p.startNewSubPath (pt);
        else
            p.lineTo (pt);
    }

    return p;
}
} // namespace

//==============================================================================
std::pair<juce::String, juce::String>
    LoomworkMonitorFaceText::lineModeChoices (const LoomworkCanvas::OutputGroup& group)
{
    // The choice depends on the header text that LoomworkCardGeometry::groupLayout writes, so
    // renaming \"NOTES\" there would change the second label here.
    return { "ONE WIRE", group.header == "NOTES" ? "PER CHANNEL" : "PER LINE" };
}

juce::StringArray LoomworkMonitorFaceText::ccLaneRows (const LoomworkCanvas::Card& card)
{
    const int n = (int) card.ccLanes.size();
    juce::StringArray rows;

    // Ten lanes give seven names and \"+ 3 MORE\": the summary takes the eighth row, so it also
    // counts the lane that would have stood there.
    for (int k = 0; k < juce::jmin (n, monitorFacesMaxLaneRows); ++k)
        rows.add (k == monitorFacesMaxLaneRows - 1 && n > monitorFacesMaxLaneRows
                      ? "+ " + juce::String (n - (monitorFacesMaxLaneRows - 1)) + " MORE"
                      : card.ccLanes[(size_t) k].name);

    return rows;
}

std::pair<int, int> LoomworkMonitorFaceText::keyboardWindow (const std::vector<int>& heldNotes)
{
    int lo = 36, hi = 96;

    for (const int note : heldNotes)
    {
        // The distance is rounded up to whole octaves. Note 30 is 6 below 36, (6 + 11) / 12 is 1,
        // and the window becomes 24 to 84. Both ends move together, so the span stays 61 keys and
        // the lowest key stays a C.
        if (note < lo)
        {
            const int shift = 12 * ((lo - note + 11) / 12);
            lo -= shift;
            hi -= shift;
        }
        else if (note > hi)
        {
            const int shift = 12 * ((note - hi + 11) / 12);
            lo += shift;
            hi += shift;
        }
    }

    return { lo, hi };
}

juce::String LoomworkMonitorFaceText::statusText (const LoomworkCanvas::Monitor& monitor)
{
    if (monitor.label.isNotEmpty())
        return monitor.label;

    return monitor.kind == 4 ? "Waiting for MIDI..." : "NO NOTES";
}

//==============================================================================
void LoomworkCanvas::Painter::paintWireModeFace (juce::Graphics& g, const Card& card)
{
    const auto& style = getRackStyle();
    const float z = canvas.viewState.zoom;
    // This is the same layout that portY uses, which keeps the panels in line with the sockets and
    // wires.
    const auto layout = LoomworkCardGeometry::groupLayout (card);
    const int index = canvas.cardIndex (card.id);

    for (const auto& group : layout.groups)
    {
        // Guards the read of the group's first output just below.
        if (! juce::isPositiveAndBelow (group.first, (int) card.outputs.size()))
            continue;

        const auto accent = group.ccLanes
                                ? style.specialLinkColour
                                : LoomworkCardGeometry::portKindColour (card.outputs[(size_t) group.first].kind);
        const float top = card.y + group.top;
        const auto panel = monitorFacesScreen (canvas, { card.x + 12.0f, top, card.width - 24.0f, group.height });
        const auto path = makeNotchedRectPath (panel, 3.0f * z, 6.0f * z);

        if (group.ccLanes)
        {
            paintCcLanesGroup (g, canvas, card, group, panel, path, accent);
            continue;
        }

        monitorFacesPanel (g, path, panel, accent, z);

        g.setFont (makeLabelFontSemiBold (15.0f * z));
        g.setColour (legibleAccent (accent));
        drawRackText (g, group.header,
                      monitorFacesScreen (canvas, { card.x + 24.0f, top + 8.0f, card.width - 48.0f, 20.0f }),
                      juce::Justification::centredLeft, true);

        // The chooser fills 34 to 54 below the group's top. That leaves 8 units under it in a
        // group of height 62, and room for the divider at 62 and the strands from 66 on in a split
        // group.
        const auto r = monitorFacesScreen (canvas, { card.x + 24.0f, top + 34.0f, card.width - 48.0f, 20.0f });
        const auto chooser = makeNotchedRectPath (r, 2.0f * z, 5.0f * z);
        g.setColour (style.isLight ? style.faceFill : juce::Colour (0xFF09090B).interpolatedWith (accent, 0.06f));
        g.fillPath (chooser);

        // The hovered badge is recorded under the group's first output. An index of -1 means the
        // card is not on the canvas and can never count as hovered.
        const bool hovered = index >= 0 && canvas.hoverState.hoveredBadge.card == index
                             && canvas.hoverState.hoveredBadge.isOutput
                             && canvas.hoverState.hoveredBadge.index == group.first;
        const int segments = juce::jmax (1, group.segments);
        const float sw = r.getWidth() / (float) segments;
        // The group's mode picks the filled segment; "SOURCES" (mode 2) is a split too and fills the split choice
        // of the two, so the filled segment and the selected text agree
        const int selected = juce::jlimit (0, segments - 1, group.mode);

        {
            // Filling the whole chooser shape through a clip of one segment keeps the notched
            // outer corners and gives a straight seam in the middle. The clip has to end before
            // the outline is stroked, or only part of it would appear.
            juce::Graphics::ScopedSaveState saved (g);
            g.reduceClipRegion (
                juce::Rectangle<float> (r.getX() + (float) selected * sw, r.getY(), sw, r.getHeight()).toNearestInt());
            g.setColour (hovered ? towardsWhite (accent, 0.86956525f) : accent);
            g.fillPath (chooser);
        }

        g.setColour (hovered ? accent.withAlpha (0.8f) : style.controlOutline);
        g.strokePath (chooser, juce::PathStrokeType (1.0f));

        const auto font = makeLabelFontSemiBold (9.0f * z);
        // Text over the accent fill turns dark on a bright accent and white on a dark one.
        const auto selectedText =
            perceivedBrightness (accent) > 0.55f ? juce::Colour (0xFF0B0E14) : juce::Colours::white;
        const auto [oneWire, split] = LoomworkMonitorFaceText::lineModeChoices (group);
        paintLineModeChoice (g, font, z, r.withWidth (sw), oneWire, 0,
                             group.multiStrand ? style.textMuted : selectedText);
        paintLineModeChoice (g, font, z, r.withLeft (r.getX() + sw), split, 1,
                             group.multiStrand ? selectedText : style.textMuted);

        // The divider separates the chooser from the strand rows, which only a split group has.
        if (group.multiStrand)
        {
            g.setColour (style.controlOutline);
            g.fillRect (panel.getX() + 8.0f * z, canvas.toScreen ({ 0.0f, top + 62.0f }).y,
                        panel.getWidth() - 16.0f * z, 1.0f);
        }
    }
}

void LoomworkCanvas::Painter::paintMonitorFace (juce::Graphics& g, const Card& card)
{
    const auto& style = getRackStyle();
    const auto& monitor = card.monitor;
    const float z = canvas.viewState.zoom;
    const float np = (float) juce::jmax (card.inputs.size(), card.outputs.size());
    // Each height is 6 less than what cardHeight adds for the same kind, so a change here needs
    // the matching change there.
    const float boxHeight = monitor.kind == 4 ? 262.0f : monitor.kind == 5 ? 92.0f : 74.0f;
    const auto box =
        monitorFacesScreen (canvas, { card.x + 10.0f, card.y + 80.0f + 25.0f * np, card.width - 20.0f, boxHeight });
    const auto colour = monitorFacesCardColour (card);

    g.setColour (style.faceFill);
    g.fillRoundedRectangle (box, 3.0f * z);
    g.setColour (style.controlOutline);
    g.drawRoundedRectangle (box.reduced (0.5f), 3.0f * z, 1.0f);

    const float inset = 6.0f * z;
    float ix = box.getX() + inset, iy = box.getY() + inset;
    // The inset is taken off both sides, and the floor of 0 keeps a tiny box from giving negative
    // sizes.
    float iw = juce::jmax (0.0f, box.getWidth() - 2.0f * inset), ih = juce::jmax (0.0f, box.getHeight() - 2.0f * inset);

    // The diagonal marks where output equals input. Only the first trace is drawn as the curve,
    // and it needs two points to form a line.
    if (monitor.kind == 5)
    {
        g.setColour (style.controlOutline);
        g.drawLine (ix, iy + ih, ix + iw, iy, 1.0f);

        if (! monitor.traces.empty() && monitor.traces.front().size() >= 2)
        {
            const bool own = ! monitor.traceColours.empty() && monitor.traceColours.front().getAlpha() != 0;
            g.setColour (own ? monitor.traceColours.front() : colour);
            g.strokePath (monitorFacesPolyline (monitor.traces.front(), ix, iy, iw, ih,
                                                [] (float v) { return juce::jlimit (0.0f, 1.0f, v); }),
                          juce::PathStrokeType (juce::jmax (z, 0.6f) * 1.8f, juce::PathStrokeType::curved,
                                                juce::PathStrokeType::rounded));
        }

        return;
    }

    if (monitor.kind == 1)
    {
        // The header and the gap are limited to the height that is left, so the keys shrink to
        // nothing at worst instead of getting a negative height.
        const float header = juce::jmin (ih, 14.0f * z);
        g.setFont (makeLabelFontSemiBold (8.5f * z));
        g.setColour (style.textSecondary);
        drawRackText (g, LoomworkMonitorFaceText::statusText (monitor), juce::Rectangle<float> (ix, iy, iw, header),
                      juce::Justification::centredLeft, true);
        iy += header;
        ih -= header;
        const float gap = juce::jmin (ih, 4.0f * z);
        iy += gap;
        ih -= gap;

        const auto [lo, hi] = LoomworkMonitorFaceText::keyboardWindow (monitor.notes);
        const auto held = [&monitor] (int note)
        { return std::find (monitor.notes.begin(), monitor.notes.end(), note) != monitor.notes.end(); };

        int whites = 0;

        // White keys share the width equally. The 61-key window holds five octaves of 7 plus the
        // top C, which makes 36.
        for (int note = lo; note <= hi; ++note)
            whites += monitorFacesIsWhiteKey (note) ? 1 : 0;

        const float kw = whites < 2 ? iw : iw / (float) whites;
        const auto idleWhite = style.isLight ? juce::Colours::white : style.textTertiary.withAlpha ((juce::uint8) 217);
        int k = 0;

        for (int note = lo; note <= hi; ++note)
        {
            if (! monitorFacesIsWhiteKey (note))
                continue;

            g.setColour (held (note) ? colour : idleWhite);
            g.fillRect (ix + (float) k * kw + 0.5f, iy, kw - 1.0f, ih);
            ++k;
        }

        // Black keys go in a second pass so that they lie over the white ones. By the time one is
        // reached, k counts the white keys to its left, so k * kw is the seam it sits on; 0.32 to
        // the left of it centres a key 0.64 wide.
        k = 0;

        for (int note = lo; note <= hi; ++note)
        {
            if (monitorFacesIsWhiteKey (note))
            {
                ++k;
                continue;
            }

            g.setColour (held (note) ? colour : style.canvasBackground);
            g.fillRect (ix + (float) k * kw - 0.32f * kw, iy, 0.64f * kw, 0.6f * ih);
        }

        return;
    }

    if (monitor.kind == 4)
    {
        if (z < monitorFacesLogZoom)
            return;

        const float lh = 15.0f * z;
        // At least one line is shown even when the box is lower than a full row.
        const int visible = juce::jmax (1, (int) std::floor (ih / lh));
        const juce::Rectangle<float> inner (ix, iy, iw, ih);
        g.setFont (juce::Font (juce::Font::getDefaultMonospacedFontName(), 10.5f * z, juce::Font::plain));

        if (monitor.lines.isEmpty())
        {
            g.setColour (style.textTertiary);
            drawRackText (g, LoomworkMonitorFaceText::statusText (monitor), inner, juce::Justification::centred, true);
            return;
        }

        const int count = monitor.lines.size(), shown = juce::jmin (count, visible);

        for (int row = 0; row < shown; ++row)
        {
            const int line = count - shown + row;
            const bool own =
                line < (int) monitor.lineColours.size() && monitor.lineColours[(size_t) line].getAlpha() != 0;
            g.setColour (own ? monitor.lineColours[(size_t) line] : style.textSecondary);
            drawRackText (g, monitor.lines[line],
                          juce::Rectangle<float> (ix, iy + ih - (float) shown * lh + (float) row * lh, iw, lh),
                          juce::Justification::centredLeft, false);
        }

        return;
    }

    float traceWidth = iw;

    if (monitor.kind == 3)
    {
        // The meter takes 8 units at the right with a gap of 6 before it, so at zoom 1 a width of
        // 100 leaves 86 for the traces. The two limits keep every width from going negative in a
        // narrow box.
        const float mw = juce::jmin (iw, 8.0f * z), mx = ix + iw - mw;
        traceWidth = iw - mw - juce::jmin (iw - mw, 6.0f * z);
        g.setColour (style.meterTrack);
        g.fillRect (mx, iy, mw, ih);
        const float filled = ih * juce::jlimit (0.0f, 1.0f, monitor.level);
        g.setColour (colour);
        g.fillRect (mx, iy + ih - filled, mw, filled);
    }

    if (monitor.bipolar)
    {
        g.setColour (style.controlOutline);
        g.fillRect (ix, iy + ih * 0.5f, traceWidth, 1.0f);
    }

    // Bipolar values map -1, 0 and 1 to 0, 0.5 and 1, which puts zero on the centre line drawn
    // above. Others are clamped to 0 to 1, so an overshoot stays on the edge of the box.
    const std::function<float (float)> level =
        monitor.bipolar ? std::function<float (float)> (
            [] (float v) { return v < -1.0f ? 0.0f : (juce::jmin (v, 1.0f) + 1.0f) * 0.5f; })
                        : std::function<float (float)> ([] (float v) { return juce::jlimit (0.0f, 1.0f, v); });

    for (size_t t = 0; t < monitor.traces.size(); ++t)
    {
        const auto& trace = monitor.traces[t];

        // A single point would divide by zero in the polyline.
        if (trace.size() < 2)
            continue;

        g.setColour (t < monitor.traceColours.size()
                         ? LoomworkCardGeometry::portColour (expressionKind, monitor.traceColours[t])
                         : colour);
        g.strokePath (monitorFacesPolyline (trace, ix, iy, traceWidth, ih, level),
                      juce::PathStrokeType (1.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
}

} // namespace velmora::ui
