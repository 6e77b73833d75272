/*
 * Draws the faces of note modules: a key strip with range handles, a split strip for keys or
 * velocities, or a plane of key against velocity with its zones. paintNoteModuleFace picks the
 * drawing by the module's kind and hands a kind 3 module with a usable zone layout to
 * paintZoneLayoutFace. Positions start from LoomworkCardGeometry::faceArea, which HitAreas turns
 * into screen rectangles for the strip, slider or plane. Hover, drag and readout state comes from
 * zoneEdit, which setZoneEdit replaces as a whole. Each key spans 1/128 of the width, and on the
 * plane each velocity from 1 to 127 spans 1/127 of the height.
 */
#include "ui/rack/canvas/LoomworkCanvas.h"
#include "ui/rack/canvas/LoomworkCanvasParts.h"

#include "ui/rack/canvas/RackStyle.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace velmora::ui
{

namespace
{
using Card = LoomworkCanvas::Card;
using Rect = juce::Rectangle<float>;

juce::Colour noteFaceCardColour (const Card& card)
{
    // A fully transparent card colour stands for no colour of its own.
    return card.colour.getAlpha() != 0 ? card.colour : getRackStyle().audioColour;
}

bool noteFaceBlackKey (int key)
{
    // Expects a key of 0 or more, since a negative remainder would match none of these.
    // paintKeyStrip passes 0 to 127.
    const int pc = key % 12;
    return pc == 1 || pc == 3 || pc == 6 || pc == 8 || pc == 10;
}

/** The face fill moved towards white (each channel keeps 0.86956525 of its distance from 255). */
juce::Colour noteFaceLightColour()
{
    const auto c = getRackStyle().faceFill;
    const auto lift = [] (juce::uint8 v)
    { return (juce::uint8) juce::roundToInt (255.0f - (255.0f - (float) v) * 0.86956525f); };
    return juce::Colour (lift (c.getRed()), lift (c.getGreen()), lift (c.getBlue()), c.getAlpha());
}

/** A sounding-note entry: note in the low byte, velocity in the second when the low 16 bits exceed 255. */
struct NoteFaceEntry
{
    // An entry that is a bare note keeps velocity 1, so its marker lies at the bottom of the
    // plane.
    int key = 0, velocity = 1;
};

NoteFaceEntry decodeNoteFaceEntry (int entry)
{
    NoteFaceEntry e;
    e.key = entry & 0xFF;

    // For 0x643C the key is 0x3C = 60 and the velocity 0x64 = 100. When bit 15 is set the second
    // byte is 128 or more, which counts as 127.
    if ((entry & 0xFFFF) > 255)
        e.velocity = (entry & 0x8000) != 0 ? 127 : juce::jmin (127, (entry >> 8) & 0xFF);

    return e;
}

/** The layout is drawn by the layout face when it has zones and one group id per zone. */
bool noteFaceLayoutUsable (const rack::ZoneLayout& layout)
{
    // Equal sizes matter because paintZoneLayoutFace reads leafZone by leaf index with no check of
    // its own.
    return ! layout.leaves.empty() && layout.leafZone.size() == layout.leaves.size();
}

juce::Colour noteFaceGroupColour (const Card& card, int leaf)
{
    const auto& module = card.noteModule;
    const int group =
        leaf >= 0 && leaf < (int) module.layout.leafZone.size() ? module.layout.leafZone[(size_t) leaf] : -1;

    // Group colours apply only when there are at least two groups to tell apart. A leaf or group
    // out of range also falls back to the card's colour, so callers may pass any index.
    if (module.layout.zoneCount() < 2 || group < 0 || group >= (int) module.groupColours.size())
        return noteFaceCardColour (card);

    return module.groupColours[(size_t) group];
}

float noteFaceWholePixel (float x) { return std::floor (x); }

/** One piece of a boundary label: a note or velocity in its zone's colour, or the bar between the ones that end
    and the ones that start there. */
struct NoteFaceLabelPart
{
    juce::String text;
    juce::Colour colour;
    bool isBar = false;
    // Stays 0 until measureNoteFaceLabel fills it in, so a label has to be measured before it is
    // drawn.
    float width = 0.0f;
};

/** Gives a label's pieces their widths (a text piece its text plus textPad, a bar its bar plus 4 z, in barFont)
    and returns their sum. */
float measureNoteFaceLabel (std::vector<NoteFaceLabelPart>& parts, const juce::Font& font, const juce::Font& barFont,
                            float z, float textPad)
{
    float total = 0.0f;

    for (auto& part : parts)
    {
        part.width = part.isBar ? barFont.getStringWidthFloat (part.text) + 4.0f * z
                                : font.getStringWidthFloat (part.text) + textPad;
        total += part.width;
    }

    return total;
}

/** Draws a measured label in one row: rightwards from a left edge (text at its box's left, bars centred), or
    leftwards from a right edge (everything at its box's right, textGap more before each text piece). */
void drawNoteFaceLabel (juce::Graphics& g, const std::vector<NoteFaceLabelPart>& parts, const juce::Font& font,
                        const juce::Font& barFont, float edge, float top, float height, bool leftwards, float textGap)
{
    const auto draw = [&] (const NoteFaceLabelPart& part, float left, juce::Justification justification)
    {
        g.setColour (part.colour);
        g.setFont (part.isBar ? barFont : font);
        drawRackText (g, part.text, Rect (left, top, part.width, height), justification, false);
    };

    if (leftwards)
    {
        // Goes through the pieces from last to first, so the label still reads from left to right.
        // From edge 100 with widths 20, 10 and 20 and a gap of 1, the last piece fills 80 to 100,
        // the bar 69 to 79 and the first 49 to 69.
        for (size_t k = parts.size(); k-- > 0;)
        {
            draw (parts[k], edge - parts[k].width, juce::Justification::centredRight);
            edge -= parts[k].width + (parts[k].isBar ? 0.0f : textGap);
        }

        return;
    }

    for (const auto& part : parts)
    {
        draw (part, edge, part.isBar ? juce::Justification::centred : juce::Justification::centredLeft);
        edge += part.width;
    }
}
} // namespace

//==============================================================================
juce::Rectangle<float> LoomworkCanvas::HitAreas::faceHotArea (const Card& card) const
{
    const auto f = LoomworkCardGeometry::faceArea (card);

    // The plane is 150 high inside the 210 face. The margins hold its labels: 46 at the left for
    // velocities, 16 on top for octave names and 44 below for up to three rows of key boundaries.
    if (card.noteModule.kind == 3)
        return { canvas.toScreen ({ f.getX() + 46.0f, f.getY() + 16.0f }),
                 canvas.toScreen ({ f.getRight() - 4.0f, f.getY() + 166.0f }) };

    // A kind 2 face has no key strip, so its area has no height.
    const float h = card.noteModule.kind == 2 ? 0.0f : 30.0f;
    return { canvas.toScreen ({ f.getX(), f.getY() + 26.0f }),
             canvas.toScreen ({ f.getRight(), f.getY() + 26.0f + h }) };
}

juce::Rectangle<float> LoomworkCanvas::HitAreas::faceSliderArea (const Card& card) const
{
    const auto f = LoomworkCardGeometry::faceArea (card);
    const int kind = card.noteModule.kind;
    // The top offset depends on the kind. For kind 0 the slider ends at 86 + 12 = 98, exactly the
    // face height, so moving it down would also need a taller face.
    const float top = kind == 0 ? 86.0f : kind == 2 ? 42.0f : kind == 3 ? 0.0f : 26.0f;
    return { canvas.toScreen ({ f.getX(), f.getY() + top }),
             canvas.toScreen ({ f.getRight(), f.getY() + top + 12.0f }) };
}

juce::Rectangle<float> LoomworkCardGeometry::zonePlaneRect (juce::Rectangle<float> plane, const rack::ZoneLeaf& zone)
{
    const float x0 = plane.getX(), w = plane.getWidth(), h = plane.getHeight(), yb = plane.getBottom();
    // Ranges include both ends, hence hi + 1 and vlo - 1: zones that follow each other share an
    // edge with no gap. On a plane 128 wide and 127 high, keys 60 to 71 with velocities 1 to 64
    // run from x 60 to 72 and from y 63 down to 127.
    const float left = x0 + (float) zone.lo * w / 128.0f, right = x0 + (float) (zone.hi + 1) * w / 128.0f;
    const float top = yb - (float) zone.vhi * h / 127.0f, bottom = yb - (float) (zone.vlo - 1) * h / 127.0f;
    return { left, top, right - left, bottom - top };
}

void LoomworkCanvas::setZoneEdit (LoomworkCanvasZoneEdit newState)
{
    // The new state replaces the old one completely, so the caller has to fill in every part it
    // wants to keep.
    zoneEdit = std::move (newState);
    repaint();
}

//==============================================================================
void LoomworkCanvas::paintKeyStrip (juce::Graphics& g, juce::Rectangle<float> strip,
                                    const std::function<juce::Colour (int)>& keyColour)
{
    const auto& style = getRackStyle();
    const float kw = strip.getWidth() / 128.0f;

    for (int i = 0; i < 128; ++i)
    {
        // The callback gives the colour a white key would have, and black keys are darkened from
        // it here: a channel of 200 becomes 129. Alpha is left alone.
        auto c = keyColour (i);

        if (noteFaceBlackKey (i))
            c = juce::Colour ((juce::uint8) ((float) c.getRed() * 0.64516133f),
                              (juce::uint8) ((float) c.getGreen() * 0.64516133f),
                              (juce::uint8) ((float) c.getBlue() * 0.64516133f), c.getAlpha());

        g.setColour (c);
        // The extra half pixel overlaps the next key, which stops thin seams from showing at
        // fractional key widths.
        g.fillRect (Rect (strip.getX() + (float) i * kw, strip.getY(), kw + 0.5f, strip.getHeight()));
    }

    g.setColour (style.canvasBackground.withAlpha ((juce::uint8) 0x99));

    for (int i = 0; i < 128; i += 12)
        g.fillRect (Rect (strip.getX() + (float) i * kw, strip.getY(), 1.0f, strip.getHeight()));

    const float d = 4.0f * viewState.zoom;
    g.setColour (style.textPrimary);
    // The dot marks key 60; 60.5 key widths is the middle of that key.
    g.fillEllipse (strip.getX() + 60.5f * kw - d * 0.5f, strip.getBottom() - 6.0f * viewState.zoom, d, d);
}

void LoomworkCanvas::paintRangeHandle (juce::Graphics& g, float x, juce::Rectangle<float> strip, juce::Colour colour)
{
    const float z = viewState.zoom;
    g.setColour (colour);
    // x is the middle of the handle, which is 5 units wide and stands out 3 units above and below
    // the strip.
    g.fillRoundedRectangle (Rect (x - 2.5f * z, strip.getY() - 3.0f * z, 5.0f * z, strip.getHeight() + 6.0f * z),
                            1.5f * z);
}

//==============================================================================
void LoomworkCanvas::paintNoteModuleFace (juce::Graphics& g, const Card& card)
{
    const auto& style = getRackStyle();
    const auto& module = card.noteModule;
    const float z = viewState.zoom;
    const auto colour = noteFaceCardColour (card);
    const auto f = LoomworkCardGeometry::faceArea (card);
    // Centres a small caption on x, below the given edge. It leaves its colour and font set on the
    // graphics context, and later drawing in this function relies on that font.
    const auto labelUnder = [&] (const juce::String& text, float x, float bottom, float halfWidth)
    {
        g.setColour (style.textTertiary);
        g.setFont (makeLabelFontSemiBold (8.5f * z));
        g.drawText (text, Rect (x - halfWidth * z, bottom + 3.0f * z, 2.0f * halfWidth * z, 12.0f * z),
                    juce::Justification::centred, false);
    };

    // Kind 3 draws no tabs, so the last tab is never the chosen one here.
    if (module.kind != 3)
    {
        static const char* const tabNames[] = { "FILTER", "SPLIT KEYS", "SPLIT VEL", "MAP" };
        const float t = f.getWidth() / 4.0f;
        g.setFont (makeLabelFontSemiBold (8.5f * z));

        for (int i = 0; i < 4; ++i)
        {
            // Applies zoom and pan directly, then takes one pixel off each side so that
            // neighbouring tabs stay 2 pixels apart at any zoom.
            const Rect tab (z * (f.getX() + (float) i * t) + viewState.pan.x + 1.0f, z * f.getY() + viewState.pan.y,
                            juce::jmax (0.0f, z * t - 2.0f), juce::jmax (0.0f, 20.0f * z));
            const bool chosen = i == module.kind;
            g.setColour (chosen ? colour : style.faceFill);
            g.fillRect (tab);
            g.setColour (chosen ? colour : style.controlOutline);
            g.drawRect (tab, 1.0f);

            if (chosen)
            {
                const auto accent = legibleAccent (colour);
                // The caption is the accent pushed 90% towards black or white, whichever contrasts
                // with it.
                const auto over = perceivedBrightness (accent) >= 0.5f ? juce::Colours::black : juce::Colours::white;
                g.setColour (accent.overlaidWith (over.withAlpha (0.9f)));
            }
            else
            {
                g.setColour (style.textMuted);
            }

            g.drawText (tabNames[i], tab, juce::Justification::centred, false);
        }
    }

    // Only the first zone is used for this kind. With no zones, nothing is drawn below the tabs.
    if (module.kind == 0 && ! module.zones.empty())
    {
        const auto& zone = module.zones.front();
        const auto s = hitAreas->faceHotArea (card);
        const float kw = s.getWidth() / 128.0f;
        const auto light = noteFaceLightColour();
        paintKeyStrip (
            g, s, [&] (int key) { return key >= zone.loKey && key <= zone.hiKey ? juce::Colour (0xFFC9D2DF) : light; });

        g.setColour (colour);

        for (const int n : module.soundingNotes)
            if (n >= 0 && n <= 127)
                g.fillRect (Rect (s.getX() + (float) n * kw, s.getY(), kw + 0.5f, s.getHeight()));

        // The right handle stands after the last key of the range. With keys 2 pixels wide, a
        // range of 36 to 59 puts the handles 72 and 120 pixels into the strip.
        const float x1 = s.getX() + (float) zone.loKey * kw, x2 = s.getX() + (float) (zone.hiKey + 1) * kw;
        paintRangeHandle (g, x1, s, colour);
        paintRangeHandle (g, x2, s, colour);
        labelUnder (LoomworkCardGeometry::clampedNoteName (zone.loKey), x1, s.getBottom(), 30.0f);
        labelUnder (LoomworkCardGeometry::clampedNoteName (zone.hiKey), x2, s.getBottom(), 30.0f);

        const auto b = hitAreas->faceSliderArea (card);
        // The font is the one labelUnder has just set, so moving this text above those calls would
        // change how it looks.
        g.setColour (style.textMuted);
        g.drawText ("VELOCITY  " + juce::String (zone.loVel) + " "
                        + juce::String (juce::CharPointer_UTF8 ("\xe2\x80\x93")) + " " + juce::String (zone.hiVel),
                    Rect (b.getX(), b.getY() - 13.0f * z, b.getWidth(), 11.0f * z), juce::Justification::centredLeft,
                    false);
        g.setColour (style.faceFill);
        g.fillRect (b);
        g.setColour (style.controlOutline);
        g.drawRect (b, 1.0f);

        // Velocities are points on this slider, not cells: 1 lies on the left edge, 127 on the
        // right edge and 64 exactly halfway. Code that turns a pointer position on this slider
        // into a velocity needs the same scale of 126 steps.
        const auto velX = [&b] (int v) { return b.getX() + (float) (v - 1) * b.getWidth() / 126.0f; };
        g.setColour (colour.withAlpha ((juce::uint8) 0x4C));
        g.fillRect (Rect (velX (zone.loVel), b.getY(), velX (zone.hiVel) - velX (zone.loVel), b.getHeight()));
        paintRangeHandle (g, velX (zone.loVel), b, colour);
        paintRangeHandle (g, velX (zone.hiVel), b, colour);
    }
    else if (module.kind == 1)
    {
        const auto s = hitAreas->faceHotArea (card);
        const float kw = s.getWidth() / 128.0f;
        const auto light = noteFaceLightColour();
        paintKeyStrip (g, s,
                       [&] (int key)
                       {
                           // When zones overlap, the first one in the list gives the key its
                           // colour. The colour is made opaque, as the strip has no other fill
                           // behind it.
                           for (const auto& zone : module.zones)
                               if (key >= zone.loKey && key <= zone.hiKey)
                                   return zone.colour.withAlpha (1.0f);

                           return light;
                       });

        // Each handle marks the low key of a zone, which is where the split from the zone before
        // it lies. The first zone has no split, so the loop starts at 1.
        for (size_t i = 1; i < module.zones.size(); ++i)
        {
            const float x = s.getX() + (float) module.zones[i].loKey * kw;
            paintRangeHandle (g, x, s, style.textPrimary);
            labelUnder (LoomworkCardGeometry::clampedNoteName (module.zones[i].loKey), x, s.getBottom(), 30.0f);
        }
    }
    else if (module.kind == 2)
    {
        const auto b = hitAreas->faceSliderArea (card);

        for (const auto& zone : module.zones)
        {
            // Here each velocity is a cell 1/127 wide, unlike the kind 0 slider. Zones of 1 to 64
            // and 65 to 127 therefore meet at 64/127 of the width without a gap.
            const float x1 = b.getX() + (float) (zone.loVel - 1) * b.getWidth() / 127.0f,
                        x2 = b.getX() + (float) zone.hiVel * b.getWidth() / 127.0f;
            g.setColour (zone.colour.withAlpha (0.55f));
            g.fillRect (Rect (x1, b.getY(), x2 - x1, b.getHeight()));
        }

        g.setColour (style.controlOutline);
        g.drawRect (b, 1.0f);

        for (size_t i = 1; i < module.zones.size(); ++i)
        {
            const float x = b.getX() + (float) (module.zones[i].loVel - 1) * b.getWidth() / 127.0f;
            paintRangeHandle (g, x, b, style.textPrimary);
            labelUnder (juce::String (module.zones[i].loVel), x, b.getBottom(), 20.0f);
        }
    }
    else if (module.kind == 3)
    {
        // A usable layout takes over the whole face. The code after this draws the module's plain
        // zone list instead.
        if (noteFaceLayoutUsable (module.layout))
        {
            paintZoneLayoutFace (g, card);
            return;
        }

        const auto p = hitAreas->faceHotArea (card);
        const float yb = p.getBottom(), kw = p.getWidth() / 128.0f;
        g.setColour (style.faceFill);
        g.fillRect (p);
        g.setColour (style.controlOutline.withAlpha (0.6f));

        // Lines are moved to whole pixels so that a line one pixel wide stays sharp and does not
        // blur over two columns.
        for (int k = 0; k <= 120; k += 12)
            g.fillRect (Rect (noteFaceWholePixel (p.getX() + (float) k * kw), p.getY(), 1.0f, p.getHeight()));

        for (const auto& zone : module.zones)
        {
            const auto r = LoomworkCardGeometry::zonePlaneRect (p, { zone.loKey, zone.hiKey, zone.loVel, zone.hiVel });
            g.setColour (zone.colour.withAlpha ((juce::uint8) 0x38));
            g.fillRect (r);
            g.setColour (zone.colour);
            g.drawRect (r, 1.0f);

            // A zone too small for text keeps its fill and outline and loses only its captions.
            if (r.getWidth() < 18.0f * z || r.getHeight() < 12.0f * z)
                continue;

            auto text = r.reduced (4.0f * z, 3.0f * z);
            // Each call cuts its row off the top of the remaining area, so the height tests below
            // see what is left. At zoom 1 a zone 30 high has 24 for text: the name takes 11, the
            // key range 12, and the velocity row is dropped because 1 is left.
            const auto line = [&] (const juce::String& s, juce::Colour c, const juce::Font& font, float height)
            {
                g.setColour (c);
                g.setFont (font);
                g.drawText (s, text.removeFromTop (juce::jmin (text.getHeight(), height)), juce::Justification::topLeft,
                            true);
            };

            if (zone.name.isNotEmpty())
                line (zone.name, zone.colour, makeLabelFontSemiBold (8.5f * z), 11.0f * z);

            if (text.getHeight() >= 10.0f * z)
                line (LoomworkCardGeometry::clampedNoteName (zone.loKey)
                          + juce::String (juce::CharPointer_UTF8 ("\xe2\x80\x93"))
                          + LoomworkCardGeometry::clampedNoteName (zone.hiKey),
                      style.textPrimary, makeLabelFontSemiBold (9.0f * z), 12.0f * z);

            // The full range of 1 to 127 is not worth a row and is left out.
            if (text.getHeight() >= 10.0f * z && (zone.loVel > 1 || zone.hiVel < 127))
                line ("vel " + juce::String (zone.loVel) + juce::String (juce::CharPointer_UTF8 ("\xe2\x80\x93"))
                          + juce::String (zone.hiVel),
                      style.textSecondary, makeLabelFont (8.5f * z), 11.0f * z);
        }

        g.setColour (style.textPrimary);

        for (const int n : module.soundingNotes)
            if (n >= 0 && n <= 127)
                g.fillRect (Rect (p.getX() + (float) n * kw, yb - 3.0f * z, kw + 0.5f, 3.0f * z));

        g.setColour (style.controlOutline);
        g.drawRect (p, 1.0f);

        g.setColour (style.textMuted);
        g.setFont (makeLabelFontSemiBold (8.0f * z));

        // Names every second octave line, from key 0 to key 120.
        for (int k = 0; k <= 120; k += 24)
            g.drawText (LoomworkCardGeometry::clampedNoteName (k),
                        Rect (p.getX() + (float) k * kw - 2.0f * z, yb + 2.0f * z, 40.0f * z, 11.0f * z),
                        juce::Justification::centredLeft, false);

        g.setColour (style.anyColour);
        g.drawText ("127", Rect (p.getRight() - 24.0f * z, p.getY() + z, 22.0f * z, 10.0f * z),
                    juce::Justification::centredRight, false);
        g.drawText ("vel 1", Rect (p.getRight() - 34.0f * z, yb - 11.0f * z, 32.0f * z, 10.0f * z),
                    juce::Justification::centredRight, false);

        // The readout is drawn only on the card whose note is being edited. The test for 0 or more
        // keeps an idle edit of -1 from matching a card that cardIndex did not find.
        if (zoneEdit.noteReadout.isNotEmpty() && zoneEdit.noteEdit.card >= 0
            && zoneEdit.noteEdit.card == cardIndex (card.id))
        {
            const auto font = makeLabelFontSemiBold (10.0f * z);
            const Rect badge (zoneEdit.noteReadoutPoint.x + 10.0f * z, zoneEdit.noteReadoutPoint.y - 22.0f * z,
                              font.getStringWidthFloat (zoneEdit.noteReadout) + 12.0f * z, 17.0f * z);
            g.setColour (style.canvasBackground.withAlpha ((juce::uint8) 0xF2));
            g.fillRoundedRectangle (badge, 3.0f * z);
            g.setColour (colour);
            g.drawRoundedRectangle (badge, 3.0f * z, 1.0f);
            g.setColour (style.textPrimary);
            g.setFont (font);
            g.drawText (zoneEdit.noteReadout, badge, juce::Justification::centred, false);
        }
    }
}

//==============================================================================
void LoomworkCanvas::paintZoneLayoutFace (juce::Graphics& g, const Card& card)
{
    // The numbered steps run from back to front, so each one covers the ones before it: note
    // markers stay visible over zone fills and edges. The caller has checked noteFaceLayoutUsable,
    // which is what lets groupOf index leafZone directly.
    const auto& style = getRackStyle();
    const auto& layout = card.noteModule.layout;
    const auto& leaves = layout.leaves;
    const int count = (int) leaves.size(), self = cardIndex (card.id);
    const float z = viewState.zoom;
    const auto p = hitAreas->faceHotArea (card);
    const float yb = p.getBottom(), w = p.getWidth(), h = p.getHeight();
    const auto fontK = makeLabelFont (9.5f * z), fontL = makeLabelFontSemiBold (9.5f * z);
    const auto groupOf = [&] (int leaf) { return layout.leafZone[(size_t) leaf]; };
    const auto colourOf = [&] (int leaf) { return noteFaceGroupColour (card, leaf); };
    const auto rectOf = [&] (int leaf) { return LoomworkCardGeometry::zonePlaneRect (p, leaves[(size_t) leaf]); };

    // 1. The highlighted edges
    std::vector<rack::LeafEdge> highlighted;
    const auto& hover = zoneEdit.zoneHover;

    // A drag on this card wins over hovering and uses the line stored with the drag, so the
    // highlight does not jump while the pointer passes other edges. Hovering lights all the edges
    // that collectLine returns for the edge under the pointer.
    if (zoneEdit.zoneDrag.card == self && self >= 0)
        highlighted = zoneEdit.zoneDragLine;
    else if (hover.card == self && self >= 0 && hover.zone >= 0 && hover.zone < count && hover.edge >= 0
             && hover.edge < 4)
        highlighted = layout.collectLine ({ hover.zone, hover.edge });

    const auto isHighlighted = [&] (int leaf, int edge) {
        return std::find (highlighted.begin(), highlighted.end(), rack::LeafEdge { leaf, edge }) != highlighted.end();
    };

    // 2. Plane and octaves
    g.setColour (style.faceFill);
    g.fillRect (p);
    // Plane width and limit both grow with the zoom, so the outcome depends on the card's width: a
    // plane narrower than 256 canvas units names only every second octave.
    const bool everySecond = 12.0f * w / 128.0f < 24.0f * z;
    g.setFont (fontK);

    for (int k = 0; k <= 120; k += 12)
    {
        const float x = p.getX() + (float) k * w / 128.0f, px = noteFaceWholePixel (x);
        g.setColour (style.controlOutline.withAlpha (0.55f));
        g.fillRect (Rect (px, p.getY(), 1.0f, h));
        g.setColour (style.anyColour);
        g.fillRect (Rect (px, p.getY() - 4.0f * z, 1.0f, 4.0f * z));

        if (! everySecond || k % 24 == 0)
        {
            g.setColour (style.textMuted);
            g.drawText (LoomworkCardGeometry::clampedNoteName (k),
                        Rect (x - 20.0f * z, p.getY() - 16.0f * z, 40.0f * z, 11.0f * z), juce::Justification::centred,
                        false);
        }
    }

    // 3. Zone fills
    const float fillAlpha = layout.zoneCount() < 2 ? 0.1f : 0.2f;

    for (int i = 0; i < count; ++i)
    {
        g.setColour (colourOf (i).withAlpha (fillAlpha));
        g.fillRect (rectOf (i));
    }

    // 4. Overlaps of zones in different groups, hatched in the later zone's colour
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j)
        {
            const auto &a = leaves[(size_t) i], &b = leaves[(size_t) j];

            // Zones of one group share a colour and a destination group, so their overlap is not
            // marked.
            if (groupOf (i) == groupOf (j))
                continue;

            // The intersection takes the higher start and the lower end on both axes: keys 0 to 63
            // and 60 to 127 overlap in 60 to 63. As both ends count, a start equal to the end is
            // still one key, and only a start past the end means no overlap.
            const rack::ZoneLeaf both { juce::jmax (a.lo, b.lo), juce::jmin (a.hi, b.hi), juce::jmax (a.vlo, b.vlo),
                                        juce::jmin (a.vhi, b.vhi) };

            if (both.lo > both.hi || both.vlo > both.vhi)
                continue;

            const auto r = LoomworkCardGeometry::zonePlaneRect (p, both);
            {
                juce::Graphics::ScopedSaveState saved (g);
                // The hatch lines begin and end outside the overlap, so they need this clip to
                // stay within it.
                g.reduceClipRegion (r.getSmallestIntegerContainer());
                g.setColour (colourOf (j).withAlpha (0.6f));

                // Each line rises at 45 degrees, moving right by the overlap's height. Starting
                // one height to the left fills the top left corner as well. The lower limit on the
                // step keeps the loop short at a very small zoom.
                for (float off = -r.getHeight(); off < r.getWidth(); off += juce::jmax (5.0f * z, 0.5f))
                    g.drawLine (r.getX() + off, r.getBottom(), r.getX() + off + r.getHeight(), r.getY(), 1.0f);
            }
            g.setColour (style.textPrimary.withAlpha (0.35f));
            g.drawRect (r, 1.0f);
        }

    // 5. Split preview over the hovered zone body
    if (zoneEdit.zoneDrag.card < 0 && hover.card == self && self >= 0 && hover.edge < 0 && hover.bodyZone >= 0
        && hover.bodyZone < count && zoneEdit.zoneEditor == nullptr)
    {
        const auto r = rectOf (hover.bodyZone);
        const auto pointer = gesture.lastPointer;
        const float dashes[] = { 3.0f * z, 3.0f * z };
        juce::Line<float> line;

        if (gesture.shiftHeld)
        {
            // With shift held the split is between velocities. The pointer height is rounded to
            // the nearest boundary and held to 0 to 127: 30 pixels above the bottom of a plane 150
            // high gives 25, the line between velocities 25 and 26.
            const int v = juce::roundToInt ((yb - pointer.y) / juce::jmax (h, 1.0f) * 127.0f);
            const int c = v < 0 ? 0 : v + 1 > 128 ? 127 : v;
            const float y = yb - (float) c * h / 127.0f;
            line = { r.getX(), y, r.getRight(), y };
        }
        else
        {
            // The limit is 128, not 127, because k is a boundary between keys and the last one
            // lies after key 127.
            const int k =
                juce::jlimit (0, 128, juce::roundToInt ((pointer.x - p.getX()) / juce::jmax (w, 1.0f) * 128.0f));
            const float x = p.getX() + (float) k * w / 128.0f;
            line = { x, r.getY(), x, r.getBottom() };
        }

        g.setColour (style.textPrimary.withAlpha (0.45f));
        g.drawDashedLine (line, dashes, 2, 1.0f);
    }

    // 6. Edges and grips
    for (int i = 0; i < count; ++i)
    {
        const auto r = rectOf (i);
        const auto group = colourOf (i);

        for (int edge = 0; edge < 4; ++edge)
        {
            // A state other than 0 gives a thinner line, and state 2 a dashed one. Highlighted
            // edges are the thickest and take the group's colour, while the rest use the text
            // colour.
            const int state = layout.lineState ({ i, edge });
            const bool lit = isHighlighted (i, edge);
            const float width = (lit ? 2.6f : state != 0 ? 1.2f : 1.8f) * juce::jmax (z, 0.75f);
            const auto colour =
                lit ? (state != 0 ? group.withAlpha (0.85f) : group.withAlpha (1.0f)) : style.textPrimary;
            // Edges are numbered 0 left (lo), 1 right (hi), 2 bottom (vlo) and 3 top (vhi). The
            // highlight and label code below relies on this: numbers under 2 move a key boundary,
            // the others a velocity boundary.
            const juce::Line<float> line =
                edge == 0   ? juce::Line<float> (r.getX(), r.getY(), r.getX(), r.getBottom())
                : edge == 1 ? juce::Line<float> (r.getRight(), r.getY(), r.getRight(), r.getBottom())
                : edge == 2 ? juce::Line<float> (r.getX(), r.getBottom(), r.getRight(), r.getBottom())
                            : juce::Line<float> (r.getX(), r.getY(), r.getRight(), r.getY());
            g.setColour (colour);

            if (state == 2)
            {
                const float dashes[] = { 4.0f * z, 3.0f * z };
                g.drawDashedLine (line, dashes, 2, width);
            }
            else
            {
                g.drawLine (line, width);
            }

            // A grip is 18 units long, so it is left out on edges of 30 units or less, where it
            // would hide most of the line.
            if ((state == 0 || lit) && line.getLength() > 30.0f * z)
            {
                const bool vertical = edge < 2;
                const auto grip = Rect (vertical ? 6.0f * z : 18.0f * z, vertical ? 18.0f * z : 6.0f * z)
                                      .withCentre (line.getPointAlongLineProportionally (0.5f));
                g.setColour (lit ? style.textPrimary : style.canvasBackground);
                g.fillRect (grip);
                g.setColour (lit ? style.textPrimary : group);
                g.drawRect (grip, 1.0f);
            }
        }
    }

    // 7. Outline
    g.setColour (style.controlOutline);
    g.drawRect (p, 1.0f);

    // 8. Notes: released ones fading over 500 ms, then the sounding ones
    if (const auto held = heldNotes.find (card.id); held != heldNotes.end())
    {
        const double now = nowMs();

        for (const auto& [note, time] : held->second)
            paintNoteMarker (g, card, p, note, 1.0f - (float) juce::jlimit (0.0, 1.0, (now - time) / 500.0));
    }

    // The entry is passed whole, because the marker needs the velocity packed in its second byte.
    for (const int entry : card.noteModule.soundingNotes)
        paintNoteMarker (g, card, p, entry, 1.0f);

    // 9. Key boundary labels in up to three rows
    {
        std::set<int> boundaries;

        for (const auto& leaf : leaves)
        {
            // An end is stored as the key after it, so a zone ending at 59 and one starting at 60
            // share the boundary 60 and one label. The set also sorts the boundaries from left to
            // right, which the row choice below depends on.
            boundaries.insert (leaf.lo);
            boundaries.insert (leaf.hi + 1);
        }

        std::set<int> litLines;

        for (const auto& e : highlighted)
            if (e.leaf >= 0 && e.leaf < count && e.edge < 2)
                litLines.insert (e.edge == 0 ? leaves[(size_t) e.leaf].lo : leaves[(size_t) e.leaf].hi + 1);

        // Holds the right end of the last label in each row; the very low start value means the
        // row is empty.
        float rowEnds[3] = { -1.0e9f, -1.0e9f, -1.0e9f };
        const juce::String bar ("|");

        for (const int b : boundaries)
        {
            const float x = p.getX() + (float) b * w / 128.0f;
            int ending = -1, starting = -1;

            for (int i = 0; i < count; ++i)
            {
                const auto& leaf = leaves[(size_t) i];

                // Several zones can end or start on the same boundary. The one that reaches lowest
                // in velocity gives the label its colour.
                if (leaf.hi + 1 == b && (ending < 0 || leaf.vlo < leaves[(size_t) ending].vlo))
                    ending = i;

                if (leaf.lo == b && (starting < 0 || leaf.vlo < leaves[(size_t) starting].vlo))
                    starting = i;
            }

            const bool lit = litLines.count (b) != 0;
            const auto& font = lit ? fontL : fontK;
            std::vector<NoteFaceLabelPart> parts;

            // The left name is the last key of the ending zone and the right one the first key of
            // the starting zone, so the boundary 60 shows the names of 59 and 60 with a bar
            // between them.
            if (ending >= 0)
                parts.push_back ({ LoomworkCardGeometry::clampedNoteName (leaves[(size_t) ending].hi),
                                   lit ? style.textPrimary : colourOf (ending) });

            if (ending >= 0 && starting >= 0)
                parts.push_back ({ bar, style.anyColour, true });

            if (starting >= 0)
                parts.push_back ({ LoomworkCardGeometry::clampedNoteName (leaves[(size_t) starting].lo),
                                   lit ? style.textPrimary : colourOf (starting) });

            const float total = measureNoteFaceLabel (parts, font, fontK, z, 2.0f);
            const float left = x - total * 0.5f;
            // Takes the first row where the label stays 4 units clear of the one before. If row 0
            // ends at 100 and a label starts at 90, it goes to row 1. The third row accepts
            // whatever fits in neither.
            const int row = rowEnds[0] <= left - 4.0f * z ? 0 : rowEnds[1] <= left - 4.0f * z ? 1 : 2;
            rowEnds[row] = juce::jmax (rowEnds[row], left + total);
            const float rowTop = yb + 4.0f * z + (float) row * 12.5f * z;

            g.setColour (row == 0 ? style.anyColour : style.controlOutline);
            // The tick grows down to the label's row, so a label in a lower row stays tied to its
            // key.
            g.fillRect (Rect (noteFaceWholePixel (x), yb, 1.0f, rowTop - yb + (row > 0 ? 1.0f : 0.0f)));
            drawNoteFaceLabel (g, parts, font, fontK, left, rowTop, 12.5f * z, false, 0.0f);
        }
    }

    // 10. Velocity labels
    g.setColour (style.anyColour);
    g.setFont (fontK);
    g.drawText ("vel", Rect (p.getX() - 46.0f * z, p.getY() - 16.0f * z, 24.0f * z, 11.0f * z),
                juce::Justification::centredLeft, false);
    g.drawText ("127", Rect (p.getX() - 40.0f * z, p.getY(), 34.0f * z, 11.0f * z), juce::Justification::centredRight,
                false);
    g.drawText ("1", Rect (p.getX() - 40.0f * z, yb - 11.0f * z, 34.0f * z, 11.0f * z),
                juce::Justification::centredRight, false);

    // 11. Velocity boundary labels, spread apart and led back to their lines
    {
        // Sorted from high to low, which on the plane is from top to bottom. The two spreading
        // passes below need this order.
        std::set<int, std::greater<int>> boundaries;

        for (const auto& leaf : leaves)
        {
            // Boundaries 1 and 128 are the plane's own bottom and top, already labelled \"1\" and
            // \"127\" by the fixed texts above.
            if (leaf.vlo >= 2 && leaf.vlo <= 127)
                boundaries.insert (leaf.vlo);

            if (leaf.vhi + 1 >= 2 && leaf.vhi + 1 <= 127)
                boundaries.insert (leaf.vhi + 1);
        }

        std::set<int> litLines;

        for (const auto& e : highlighted)
            if (e.leaf >= 0 && e.leaf < count && e.edge >= 2)
                litLines.insert (e.edge == 2 ? leaves[(size_t) e.leaf].vlo : leaves[(size_t) e.leaf].vhi + 1);

        const std::vector<int> order (boundaries.begin(), boundaries.end());
        std::vector<float> lineY, labelY;

        for (const int v : order)
            lineY.push_back (yb - (float) (v - 1) * h / 127.0f);

        labelY = lineY;
        const float gap = 11.5f * z;

        // The first pass runs downwards and pushes each label at least one gap below the one
        // before. At zoom 1, lines at 50, 52 and 54 give labels at 50, 61.5 and 73.
        for (size_t i = 0; i < labelY.size(); ++i)
            labelY[i] = juce::jmax (labelY[i], i == 0 ? p.getY() + 13.0f * z : labelY[i - 1] + gap);

        // The second pass runs upwards and pulls labels back above the bottom margin, keeping the
        // gap. It has to come second, as the first pass may push the last labels past that margin.
        for (size_t i = labelY.size(); i-- > 0;)
            labelY[i] = juce::jmin (labelY[i], i + 1 == labelY.size() ? yb - 13.0f * z : labelY[i + 1] - gap);

        for (size_t n = 0; n < order.size(); ++n)
        {
            const int v = order[n];
            const bool lit = litLines.count (v) != 0;
            const auto& font = lit ? fontL : fontK;
            std::vector<NoteFaceLabelPart> parts;
            std::set<int> endingGroups, startingGroups;

            // insert reports whether the group is new, so zones of one group that end on the same
            // line add the number only once.
            for (int i = 0; i < count; ++i)
                if (leaves[(size_t) i].vhi + 1 == v && endingGroups.insert (groupOf (i)).second)
                    parts.push_back ({ juce::String (v - 1), lit ? style.textPrimary : colourOf (i), false });

            const bool anyEnding = ! parts.empty();
            std::vector<NoteFaceLabelPart> starts;

            for (int i = 0; i < count; ++i)
                if (leaves[(size_t) i].vlo == v && startingGroups.insert (groupOf (i)).second)
                    starts.push_back ({ juce::String (v), lit ? style.textPrimary : colourOf (i), false });

            // The bar is added only between two sides, so a boundary with zones on one side alone
            // shows plain numbers.
            if (anyEnding && ! starts.empty())
                parts.push_back ({ "|", style.anyColour, true });

            parts.insert (parts.end(), starts.begin(), starts.end());

            g.setColour (style.anyColour);
            g.fillRect (Rect (p.getX() - 4.0f * z, noteFaceWholePixel (lineY[n]), 4.0f * z, 1.0f));

            // A label moved by more than a pixel gets a short slanted line back to its boundary.
            if (std::abs (labelY[n] - lineY[n]) > 1.0f)
            {
                g.setColour (style.controlOutline);
                g.drawLine (p.getX() - 4.0f * z, lineY[n], p.getX() - 6.0f * z, labelY[n], 1.0f);
            }

            // Called for the widths it writes into the parts; the label is laid out from its right
            // edge, so the sum is not needed.
            measureNoteFaceLabel (parts, font, fontK, z, 1.0f);
            drawNoteFaceLabel (g, parts, font, fontK, p.getX() - 8.0f * z, labelY[n] - gap * 0.5f, gap, true, z);
        }
    }
}

void LoomworkCanvas::paintNoteMarker (juce::Graphics& g, const Card& card, juce::Rectangle<float> plane, int entry,
                                      float strength)
{
    const auto note = decodeNoteFaceEntry (entry);

    // The key comes from a whole byte and can reach 255, but the plane ends at 127.
    if (note.key > 127 || strength <= 0.0f)
        return;

    const auto& style = getRackStyle();
    const auto& layout = card.noteModule.layout;
    const float w = plane.getWidth(), h = plane.getHeight();
    // Puts the marker in the middle of its cell: half a key is w / 256, and velocity minus 0.5 is
    // halfway up its step.
    const juce::Point<float> centre (plane.getX() + (float) note.key * w / 128.0f + w / 256.0f,
                                     plane.getBottom() - ((float) note.velocity - 0.5f) * h / 127.0f);
    // The radius stops shrinking below zoom 0.7, so a marker is never smaller than 3.15 pixels in
    // radius.
    const float m = juce::jmax (viewState.zoom, 0.7f) * 4.5f;
    const auto faded = [strength] (juce::Colour c) { return c.withMultipliedAlpha (strength); };

    g.setColour (faded (style.canvasBackground));
    // A disc 1.5 pixels larger all round, in the background colour, sets the marker off from the
    // fills and lines under it.
    g.fillEllipse (Rect (2.0f * m + 3.0f, 2.0f * m + 3.0f).withCentre (centre));

    // The two lists run in parallel: each group the note falls into, and the first leaf found in
    // it, which is used to look up the colour.
    std::vector<int> groups, firstLeaf;

    for (int i = 0; i < (int) layout.leaves.size() && i < (int) layout.leafZone.size(); ++i)
    {
        const auto& leaf = layout.leaves[(size_t) i];

        if (note.key >= leaf.lo && note.key <= leaf.hi && note.velocity >= leaf.vlo && note.velocity <= leaf.vhi
            && std::find (groups.begin(), groups.end(), layout.leafZone[(size_t) i]) == groups.end())
        {
            groups.push_back (layout.leafZone[(size_t) i]);
            firstLeaf.push_back (i);
        }
    }

    // A note outside all zones becomes a hollow ring.
    if (groups.empty())
    {
        const float d = 2.0f * m - 1.2f;
        g.setColour (faded (style.anyColour));
        g.drawEllipse (Rect (d, d).withCentre (centre), 1.2f);
        return;
    }

    // At most four groups are shown, each with an equal slice: two groups split the disc into
    // halves.
    const int n = juce::jmin (4, (int) groups.size());
    const auto disc = Rect (2.0f * m, 2.0f * m).withCentre (centre);
    // The full disc in the first group's colour is the whole marker for one group and lies behind
    // the slices for more, so no background shows through between them.
    g.setColour (faded (noteFaceGroupColour (card, firstLeaf.front())));
    g.fillEllipse (disc);

    if (n < 2)
        return;

    for (int j = 0; j < n; ++j)
    {
        juce::Path slice;
        slice.addPieSegment (disc, (float) j * juce::MathConstants<float>::twoPi / (float) n,
                             (float) (j + 1) * juce::MathConstants<float>::twoPi / (float) n, 0.0f);
        g.setColour (faded (noteFaceGroupColour (card, firstLeaf[(size_t) j])));
        g.fillPath (slice);
    }
}

} // namespace velmora::ui
