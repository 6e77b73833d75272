/*
 * Paints the Stamp panel, expanded or collapsed into its bar, from the rectangles a layout pass
 * has placed, plus two icon helpers open to other code. Each paint with the Stamp tool lays the
 * panel out, stores the result for hit tests, and hashes what will show into a key. The panel is
 * redrawn into a cached image when that key or the pixel size changes, and otherwise the old image
 * is blitted. The gate slider, the Stamps tab's body and the cards go over the image on every
 * paint. Anything new drawn into the image must therefore also enter the key, or it will stay
 * stale.
 */
#include "ui/roll/stamp/RollStampPanel.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/scan/ScanPanelControls.h"
#include "ui/roll/stamp/RollChordTool.h"
#include "ui/roll/stamp/RollStampAuditionKey.h"
#include "ui/roll/tools/RollTool.h"
#include "ui/roll/tools/RollToolState.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>

namespace velmora::ui
{

namespace
{
using juce::Colour;
using SidePanelRect = juce::Rectangle<float>;
using SidePanelChipKind = StampPanelChip::Kind;
using ScanControlColours::brightened;

// "Off" means not chosen. The green and amber for arpeggio and bass are fixed, so those chips keep
// their colours when the theme's accent changes.
const Colour sidePanelFillOff (0xff0f0f14), sidePanelOutlineOff (0xff252530), sidePanelTextOff (0xff94a3b8),
    sidePanelHintColour (0xff64748b), sidePanelArpColour (0xff22c55e), sidePanelBassColour (0xfff59e0b);

// Read afresh on each call rather than stored, so a new theme accent is picked up by the next
// drawing; the picture key holds the accent too.
juce::Colour sidePanelAccent() { return Colour (getThemeManager().getAccentColour()); }

void sidePanelFillBackground (juce::Graphics& g, SidePanelRect r, float u)
{
    // Both gradient points share one x, so the shading runs straight down from the top edge to the
    // bottom.
    g.setGradientFill (juce::ColourGradient (Colour (0xff0e1220), r.getX(), r.getY(), Colour (0xff060a12), r.getX(),
                                             r.getBottom(), false));
    g.fillRoundedRectangle (r, 3.0f * u);
    g.setColour (Colour (0xff334155));
    // The outline is inset by half its one-unit width so the stroke stays inside r. In the cached
    // picture, which ends at the panel's edge, an outline centred on r would lose its outer half.
    g.drawRoundedRectangle (r.reduced (0.5f * u), 3.0f * u, 1.0f * u);
}

void sidePanelChipBox (juce::Graphics& g, SidePanelRect r, float radius, Colour fill, Colour outline, float thickness)
{
    g.setColour (fill);
    g.fillRoundedRectangle (r, radius);
    g.setColour (outline);
    // A stroke is centred on its path, so the inset of half the thickness puts its outer edge on
    // r: a 1.5-pixel outline is drawn on a box 0.75 pixels smaller on each side.
    g.drawRoundedRectangle (r.reduced (thickness * 0.5f), radius, thickness);
}

/** How a chip that can be chosen looks: chosen, filled in base at fillAlpha and outlined in base, semibold, in
    textOn; otherwise the off fill with a 0.5-unit off outline, medium, in textOff. */
struct SidePanelChipLook
{
    // Callers fill these fields by position in braces. The three floats in a row would swap
    // silently if the order here changed, so keep it or update every caller.
    Colour base;
    float fillAlpha = 0.2f;
    float outline = 1.0f; ///< units, when chosen
    float fontSize = 12.0f;
    // Has no visible default: a default juce::Colour is transparent, so a look that leaves this
    // out would draw a chosen chip's text invisibly.
    Colour textOn;
    Colour textOff { sidePanelTextOff };
};

// Draws the box but not the text. It leaves the font and colour for the state set on g, and the
// caller must draw its label next, before anything else changes them.
void sidePanelChoiceChip (juce::Graphics& g, SidePanelRect r, float u, bool chosen, const SidePanelChipLook& look)
{
    if (chosen)
        sidePanelChipBox (g, r, 3.0f * u, look.base.withAlpha (look.fillAlpha), look.base, look.outline * u);
    else
        sidePanelChipBox (g, r, 3.0f * u, sidePanelFillOff, sidePanelOutlineOff, 0.5f * u);

    g.setFont (chosen ? makeUiFontSemiBold (look.fontSize * u) : makeUiFont (look.fontSize * u));
    g.setColour (chosen ? look.textOn : look.textOff);
}

/** A section title in semibold 13 white followed by its gesture hint in medium 11. */
void sidePanelSectionTitle (juce::Graphics& g, SidePanelRect row, const juce::String& title, const juce::String& hint,
                            float u)
{
    const auto titleFont = makeUiFontSemiBold (13.0f * u);
    // The measured width includes an 8-unit gap and is also where the hint starts, so the hint
    // follows the title whatever its length.
    const float titleWidth = titleFont.getStringWidthFloat (title) + 8.0f * u;
    g.setFont (titleFont);
    g.setColour (juce::Colours::white);
    g.drawText (title, SidePanelRect (row.getX(), row.getY(), titleWidth, 16.0f * u), juce::Justification::centredLeft,
                false);

    const auto hintFont = makeUiFont (11.0f * u);
    g.setFont (hintFont);
    g.setColour (sidePanelHintColour);
    g.drawText (
        hint,
        SidePanelRect (row.getX() + titleWidth, row.getY(), hintFont.getStringWidthFloat (hint) + 6.0f * u, 16.0f * u),
        juce::Justification::centredLeft, false);
}
} // namespace

//==============================================================================
void drawSpeakerIcon (juce::Graphics& g, SidePanelRect square, bool on, bool hovered, Colour accent)
{
    // The icon is designed on an 18 by 18 grid and k is the size of one grid step. In a 27-pixel
    // square k is 1.5, so grid point (3, 7) lands 4.5 pixels right of and 10.5 below the corner.
    // Only the width is measured, so the area is expected to be square.
    const float k = square.getWidth() / 18.0f;
    const auto at = [&] (float px, float py)
    { return juce::Point<float> (square.getX() + px * k, square.getY() + py * k); };

    if (hovered)
    {
        g.setColour (Colour (0x18ffffff));
        g.fillRoundedRectangle (square, 3.0f);
    }

    const Colour colour = on ? accent : Colour (0xff64748b);
    juce::Path body;
    body.startNewSubPath (at (3.0f, 7.0f));
    // Traces the speaker: a small box on the left that widens into a cone up to x = 10. The
    // closing line runs back up the left edge.
    for (const auto& p : { at (6.0f, 7.0f), at (10.0f, 3.5f), at (10.0f, 14.5f), at (6.0f, 11.0f), at (3.0f, 11.0f) })
        body.lineTo (p);

    body.closeSubPath();
    g.setColour (colour);
    g.fillPath (body);

    const juce::PathStrokeType stroke (1.4f * k);
    if (on)
    {
        const auto centre = at (10.5f, 9.0f);
        for (const float radius : { 3.0f, 6.0f })
        {
            juce::Path arc;
            // JUCE measures arc angles clockwise from twelve o'clock, so 0.22 pi to 0.78 pi (about
            // 40 to 140 degrees) is centred on three o'clock and the waves open to the right, away
            // from the cone.
            arc.addCentredArc (centre.x, centre.y, radius * k, radius * k, 0.0f, 0.22f * juce::MathConstants<float>::pi,
                               0.78f * juce::MathConstants<float>::pi, true);
            g.strokePath (arc, stroke);
        }
    }
    else
    {
        juce::Path cross;
        cross.startNewSubPath (at (12.5f, 6.5f));
        cross.lineTo (at (16.5f, 11.5f));
        // Starting a second sub-path lifts the pen, so the cross is two separate strokes instead
        // of one zigzag.
        cross.startNewSubPath (at (16.5f, 6.5f));
        cross.lineTo (at (12.5f, 11.5f));
        g.strokePath (cross, stroke);
    }
}

void drawPanelCollapseButton (juce::Graphics& g, SidePanelRect square, float u, bool expand, bool hovered)
{
    // Two opposite corners, top right and bottom left, are cut off diagonally by this amount; the
    // other two stay square.
    const float cut = 5.0f * u;
    juce::Path shape;
    shape.startNewSubPath (square.getTopLeft());
    shape.lineTo (square.getRight() - cut, square.getY());
    shape.lineTo (square.getRight(), square.getY() + cut);
    shape.lineTo (square.getBottomRight());
    shape.lineTo (square.getX() + cut, square.getBottom());
    shape.lineTo (square.getX(), square.getBottom() - cut);
    shape.closeSubPath();
    g.setColour (Colour (hovered ? 0xff1e293bu : 0xff111827u));
    g.fillPath (shape);
    g.setColour (Colour (hovered ? 0xff64748bu : 0xff334155u));
    g.strokePath (shape, juce::PathStrokeType (1.0f));

    // Takes 30% of the width off each side, which leaves the symbol the middle 40%: 8 pixels in a
    // 20-pixel button.
    const auto inner = square.reduced (square.getWidth() * 0.3f);
    g.setColour (Colour (hovered ? 0xfff1f5f9u : 0xffcbd5e1u));

    if (expand)
    {
        const float top = inner.getY() + inner.getHeight() * 0.1f;
        // Keeps the outline a whole number of pixels and at least 1: at u = 1 the 1.2 rounds to 1,
        // at u = 1.5 the 1.8 rounds to 2.
        const float line = std::round (1.2f * u) < 2.0f ? 1.0f : std::round (1.2f * u);
        g.drawRect (SidePanelRect (inner.getX(), top, inner.getWidth(), inner.getBottom() - top), line);
    }
    else
    {
        // The collapse symbol is a bar on the bottom edge of the inner square. Its height is
        // rounded to whole pixels (2 at u = 1) and never falls below 1, so it can't vanish at
        // small scales.
        const float height = std::max (1.0f, std::round (1.6f * u));
        g.fillRect (SidePanelRect (inner.getX(), inner.getBottom() - height, inner.getWidth(), height));
    }
}

//==============================================================================
void RollStampPanel::drawStampPanel (juce::Graphics& g, const StampPanelFrame& frame)
{
    // Stored before the tool check, so it is the latest frame even when nothing gets drawn.
    lastFrame = frame;

    if (context.tools.currentTool != RollTool::stamp)
    {
        // Without this reset the rectangles of the last Stamp paint would remain, and getLayout()
        // and stampPanelBounds would still describe a panel that is no longer on screen.
        areas = StampPanelLayout();
        stampPanelBounds = {};

        // Called on every paint with another tool, not just on the first after a switch, so the
        // linked function has to cope with being called repeatedly.
        if (links.stampsTabHidden)
            links.stampsTabHidden();

        return;
    }

    // The layout is made anew on every paint, even when the picture is reused, because the key is
    // computed from it and the presses need current rectangles.
    areas = layoutStampPanel (frame);
    stampPanelBounds = areas.panel;

    // The panel's own drawing is kept as a picture while nothing it shows changes; the Stamps tab's body and the
    // cards are drawn over it on every paint
    const float pixels = std::max (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    const auto& r = areas.panel;
    // The picture is sized in physical pixels so it stays sharp on scaled displays: a panel 400
    // wide at a factor of 1.5 gets 600 pixels. The lower bound of 1 keeps the image size valid.
    const int w = std::max (1, juce::roundToInt (r.getWidth() * pixels));
    const int h = std::max (1, juce::roundToInt (r.getHeight() * pixels));
    const auto key = pictureKey (areas, pixels);

    if (! panelPicture.isValid() || key != panelPictureKey || panelPicture.getWidth() != w
        || panelPicture.getHeight() != h)
    {
        panelPictureKey = key;
        // Created cleared and with alpha, so the area outside the rounded corners stays
        // transparent and the roll shows through there.
        panelPicture = juce::Image (juce::Image::ARGB, w, h, true);
        juce::Graphics picture (panelPicture);
        // Moves the panel's corner to the picture's origin and then scales to pixels, so the paint
        // functions can use the same roll coordinates as the layout. The scale comes from the
        // rounded size, so the drawing fills the image exactly: 300.4 wide at factor 1 becomes 300
        // pixels at a scale of 300 / 300.4.
        picture.addTransform (juce::AffineTransform::translation (-r.getX(), -r.getY())
                                  .scaled ((float) w / r.getWidth(), (float) h / r.getHeight()));

        if (areas.collapsed)
            paintBar (picture, areas);
        else
            paintPanel (picture, areas);
    }

    g.drawImage (panelPicture, r, juce::RectanglePlacement::stretchToFit);

    // The gate follows its drag without a new picture
    if (! areas.collapsed && ! areas.stampsTab && ! areas.gateTrack.isEmpty())
        paintGate (g, areas);

    // Each paint takes exactly one of the two paths: either the browser is told its tab is hidden,
    // or it paints its body over the picture.
    if (areas.collapsed || ! areas.stampsTab)
    {
        if (links.stampsTabHidden)
            links.stampsTabHidden();
    }
    else if (links.paintStampsTab)
        links.paintStampsTab (g, areas.body);

    // Comes last so the cards cover the panel on either tab; the compact bar shows none.
    if (! areas.collapsed && links.paintCards)
        links.paintCards (g);
}

juce::int64 RollStampPanel::pictureKey (const StampPanelLayout& layout, float pixels) const
{
    // Everything the picture shows, its place on the panel and the control under the pointer
    const auto& panel = layout.panel;
    // Holds a text description of the picture, hashed at the end. The gate's value is left out on
    // purpose: paintGate draws it over the picture, so dragging the slider doesn't force a redraw.
    juce::String key;
    const auto rect = [&key, &panel] (const SidePanelRect& r)
    {
        // Positions are taken relative to the panel, so dragging it reuses the picture: a chip at
        // 512 in a panel at 500 gives 12, and still gives 12 after both move by 100.
        key << (r.getX() - panel.getX()) << ',' << (r.getY() - panel.getY()) << ',' << r.getWidth() << ','
            << r.getHeight() << ';';
    };

    // These are the inputs the rectangles don't reveal. The family index is among them because
    // paintChip tints the chord chips differently in the custom family.
    key << pixels << '|' << layout.u << '|' << (int) layout.collapsed << (int) layout.stampsTab << '|'
        << (juce::int64) getThemeManager().getAccentColour() << '|' << (int) chordPreviewOn() << (int) capturingKey()
        << '|' << describeStampAuditionKey (getStampAuditionKey (getAppSettings())) << '|' << chords.chordFamilyIndex
        << '|';
    rect (panel);

    for (const auto& chip : layout.chips)
    {
        key << (int) chip.kind << ':' << chip.value << ':' << (int) chip.chosen << ':' << chip.text << ':';
        rect (chip.bounds);
    }

    for (const auto& text : layout.barTexts)
        key << text << ';';

    // These rectangles also contribute a hover bit. Moving the pointer within one control leaves
    // the key alone, while entering or leaving it flips the bit and causes one redraw. Chips have
    // no bit because paintChip draws no hover state; giving them one would need a bit here.
    for (const auto* r : { &layout.collapseButton, &layout.keyChip, &layout.resetChip, &layout.previewIcon,
                           &layout.previewToggle, &layout.previewLabel, &layout.gateTrack, &layout.barSegments[0],
                           &layout.barSegments[1], &layout.barSegments[2] })
    {
        rect (*r);
        key << (int) r->contains (hoverPoint);
    }

    // Just the hash is kept, so two states count as equal when their hashes match.
    return key.hashCode64();
}

void RollStampPanel::paintPanel (juce::Graphics& g, const StampPanelLayout& layout)
{
    const float u = layout.u;
    const auto& panel = layout.panel;
    const Colour accent = sidePanelAccent();

    // Frame, top-edge line and grip
    sidePanelFillBackground (g, panel, u);
    g.setColour (Colour (0x12ffffff));
    // The highlight is inset by 3 units at both ends, the corner radius of the frame, so it lies
    // on the straight part of the top edge.
    g.fillRect (SidePanelRect (panel.getX() + 3.0f * u, panel.getY(), panel.getWidth() - 6.0f * u, u));
    g.setColour (Colour (0x28ffffff));
    // Six grip dots in three columns and two rows, 8 units apart across and 6 down.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 2; ++j)
            g.fillEllipse (panel.getX() + 180.0f * u + 8.0f * u * (float) i,
                           panel.getY() + 4.0f * u + 6.0f * u * (float) j, 2.5f * u, 2.5f * u);

    drawPanelCollapseButton (g, layout.collapseButton, u, false, layout.collapseButton.contains (hoverPoint));

    // Tabs
    for (const bool stamps : { false, true })
    {
        const auto& tab = stamps ? layout.stampsTabBox : layout.chordsTab;
        // Exactly one of the two passes matches the layout's flag, so one tab is always drawn as
        // chosen.
        const bool active = stamps == layout.stampsTab;
        sidePanelChoiceChip (g, tab, u, active, { accent, 0.2f, 1.5f, 13.0f, brightened (accent, 0.3f) });
        g.drawText (stamps ? "Stamps" : "Chords", tab, juce::Justification::centred, false);
    }

    // On the Stamps tab the picture ends with the frame and tabs; drawStampPanel has the browser
    // paint the body afterwards.
    if (! layout.stampsTab)
        paintChordsTab (g, layout);
}

void RollStampPanel::paintChip (juce::Graphics& g, const StampPanelChip& chip, float u) const
{
    const Colour accent = sidePanelAccent();
    // Tells whether the family now shown is the custom one. Chord chips need this because their
    // value is an index within that family and doesn't say which family it is.
    const bool custom = chords.chordFamilyIndex == RollChordTool::customFamily;
    const auto& r = chip.bounds;

    switch (chip.kind)
    {
        case SidePanelChipKind::family:
        {
            // A family chip is judged by its own value instead, so the custom family's chip keeps
            // its lighter tint even while another family is shown.
            const Colour base = chip.value == RollChordTool::customFamily ? brightened (accent, 0.15f) : accent;
            sidePanelChoiceChip (g, r, u, chip.chosen, { base, 0.2f, 1.0f, 13.0f, brightened (base, 0.3f) });
            break;
        }
        case SidePanelChipKind::chord:
        {
            const Colour base = custom ? brightened (accent, 0.15f) : accent;
            sidePanelChoiceChip (g, r, u, chip.chosen,
                                 { base, 0.25f, 1.5f, 13.0f, juce::Colours::white,
                                   custom ? brightened (accent, 0.4f) : Colour (0xffe2e8f0) });
            break;
        }
        case SidePanelChipKind::create:
        {
            const Colour c = brightened (accent, 0.15f);
            sidePanelChipBox (g, r, 3.0f * u, c.withAlpha (0.15f), c.withAlpha (0.6f), 1.0f * u);
            g.setFont (makeUiFontSemiBold (12.0f * u));
            g.setColour (c);
            break;
        }
        case SidePanelChipKind::inversion:
            sidePanelChoiceChip (g, r, u, chip.chosen, { accent, 0.2f, 1.0f, 12.0f, brightened (accent, 0.3f) });
            break;
        case SidePanelChipKind::arp:
        case SidePanelChipKind::bass:
        {
            const Colour c = chip.kind == SidePanelChipKind::arp ? sidePanelArpColour : sidePanelBassColour;
            sidePanelChoiceChip (g, r, u, chip.chosen, { c, 0.2f, 1.5f, 12.0f, brightened (c, 0.3f) });
            break;
        }
        case SidePanelChipKind::bassMode:
            // This chip switches between two modes and so has no off look; its text alone tells
            // which mode is set.
            sidePanelChipBox (g, r, 3.0f * u, sidePanelBassColour.withAlpha (0.1f),
                              sidePanelBassColour.withAlpha (0.55f), 1.0f * u);
            g.setFont (makeUiFont (11.0f * u));
            g.setColour (brightened (sidePanelBassColour, 0.2f));
            break;
        case SidePanelChipKind::bassInArp:
            sidePanelChoiceChip (g, r, u, chip.chosen,
                                 { sidePanelArpColour, 0.15f, 1.0f, 11.0f, brightened (sidePanelArpColour, 0.3f) });
            break;
        case SidePanelChipKind::rate:
        case SidePanelChipKind::octaves:
        case SidePanelChipKind::rateMode:
        case SidePanelChipKind::pattern:
            sidePanelChoiceChip (g, r, u, chip.chosen, { sidePanelArpColour, 0.2f, 1.0f, 11.0f, sidePanelArpColour });
            break;
    }

    // Shared by all kinds, so each case above must leave g with the font and colour for its text.
    // A new kind that doesn't would inherit those of whatever was drawn before.
    g.drawText (chip.text, r, juce::Justification::centred, false);
}

void RollStampPanel::paintChordsTab (juce::Graphics& g, const StampPanelLayout& layout)
{
    const float u = layout.u;
    const Colour accent = sidePanelAccent();

    sidePanelSectionTitle (g, layout.familyTitle, "Family", "Ctrl+Scroll", u);
    sidePanelSectionTitle (g, layout.chordTitle, "Chord", "Scroll", u);
    sidePanelSectionTitle (g, layout.inversionTitle, "Inversion", "Shift+Scroll", u);

    for (const auto& chip : layout.chips)
        paintChip (g, chip, u);

    g.setColour (sidePanelOutlineOff.withAlpha (0.5f));
    g.fillRect (layout.toggleRule);
    g.fillRect (layout.bottomRule);

    // The arpeggio's labels and gate
    if (! layout.gateTrack.isEmpty())
    {
        // An empty gate track stands for hidden arpeggio options, so the three labels go with it.
        // The track's rectangle is in the picture key, so showing or hiding the options redraws
        // them.
        g.setFont (makeUiFont (11.0f * u));
        g.setColour (sidePanelTextOff.withAlpha (0.6f));
        g.drawText ("Rate", layout.rateLabel, juce::Justification::centredLeft, false);
        g.drawText ("Oct", layout.octaveLabel, juce::Justification::centredLeft, false);
        g.drawText ("Gate", layout.gateLabel, juce::Justification::centredLeft, false);
    }

    // The bottom row
    g.setFont (makeUiFont (11.0f * u));
    g.setColour (sidePanelTextOff);
    g.drawText ("Hold to hear", layout.holdLabel, juce::Justification::centredLeft, false);

    const bool capturing = capturingKey();
    // Capturing takes precedence over hover: while waiting for a key the chip keeps its accent
    // fill wherever the pointer is.
    if (capturing)
        sidePanelChipBox (g, layout.keyChip, 3.0f * u, accent.withAlpha (0.2f), accent, 1.5f * u);
    else
        sidePanelChipBox (g, layout.keyChip, 3.0f * u, sidePanelFillOff,
                          layout.keyChip.contains (hoverPoint) ? accent : sidePanelOutlineOff, 0.8f * u);

    g.setFont (makeUiFontSemiBold (11.5f * u));
    g.setColour (capturing ? brightened (accent, 0.3f) : juce::Colours::white.withAlpha (0.9f));
    g.drawText (capturing ? juce::String ("Press a key...")
                          : describeStampAuditionKey (getStampAuditionKey (getAppSettings())),
                layout.keyChip, juce::Justification::centred, false);

    if (! layout.resetChip.isEmpty())
    {
        g.setFont (makeUiFont (10.5f * u));
        g.setColour (layout.resetChip.contains (hoverPoint) ? accent : sidePanelHintColour);
        g.drawText ("Reset", layout.resetChip, juce::Justification::centred, false);
    }

    paintPreviewToggle (g, layout);
}

void RollStampPanel::paintGate (juce::Graphics& g, const StampPanelLayout& layout) const
{
    const float u = layout.u;
    const auto& track = layout.gateTrack;
    // Only the middle 6 units of the track's height are painted. The 3-unit radius is half of
    // that, which makes the ends fully round.
    const SidePanelRect bar (track.getX(), track.getCentreY() - 3.0f * u, track.getWidth(), 6.0f * u);
    sidePanelChipBox (g, bar, 3.0f * u, sidePanelFillOff, sidePanelOutlineOff, 0.5f * u);
    // Used directly as a fraction of the bar, with no clamp here, so it relies on a gate within
    // 0..1. A gate of 0.29 on a bar 200 wide fills 58 and centres the knob there.
    const float gate = (float) chords.chordArpGate;
    g.setColour (sidePanelArpColour.withAlpha (0.5f));
    g.fillRoundedRectangle (bar.withWidth (bar.getWidth() * gate), 3.0f * u);
    g.setColour (sidePanelArpColour);
    g.fillEllipse (
        SidePanelRect (10.0f * u, 10.0f * u).withCentre ({ bar.getX() + bar.getWidth() * gate, bar.getCentreY() }));
    g.setFont (makeUiFontSemiBold (12.0f * u));
    g.drawText (gateValueText (chords.chordArpGate), layout.gateValue, juce::Justification::centredLeft, false);
}

void RollStampPanel::paintPreviewToggle (juce::Graphics& g, const StampPanelLayout& layout) const
{
    const bool on = chordPreviewOn();
    const Colour accent = sidePanelAccent();
    // The label brightens when the pointer is anywhere on the toggle, while the icon's veil needs
    // the pointer on the icon itself.
    const bool hovered = layout.previewToggle.contains (hoverPoint);
    drawSpeakerIcon (g, layout.previewIcon, on, layout.previewIcon.contains (hoverPoint), accent);

    if (! layout.previewLabel.isEmpty())
    {
        g.setFont (makeUiFontSemiBold (9.0f * layout.u));
        g.setColour ((on ? accent : Colour (0xff64748b)).withAlpha (hovered ? 0.95f : 0.7f));
        g.drawText (on ? "CHORD PREVIEW" : "PREVIEW OFF", layout.previewLabel, juce::Justification::centredRight,
                    false);
    }
}

void RollStampPanel::paintBar (juce::Graphics& g, const StampPanelLayout& layout)
{
    const float u = layout.u;
    const auto& bar = layout.panel;
    const Colour accent = sidePanelAccent();
    sidePanelFillBackground (g, bar, u);

    const float centre = bar.getCentreY();
    g.setColour (Colour (0x28ffffff));
    // The expanded panel's grip turned upright: two columns of three dots, 5 units apart both
    // ways.
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j)
            g.fillEllipse (bar.getX() + 7.0f * u + 5.0f * u * (float) i, centre - 6.0f * u + 5.0f * u * (float) j,
                           2.5f * u, 2.5f * u);

    g.setFont (makeUiFontSemiBold (11.0f * u));
    float x = bar.getX() + 21.0f * u;
    for (int i = 0; i < layout.barSegmentCount; ++i)
    {
        // Measured with the same font the text is drawn in, plus 8 units of padding on each side.
        // At u = 1 a text 30 wide makes a box of 46, and the next one starts 50 further on.
        const float w = makeUiFontSemiBold (11.0f * u).getStringWidthFloat (layout.barTexts[(size_t) i]) + 16.0f * u;
        const SidePanelRect segment (x, centre - 10.0f * u, w, 20.0f * u);
        // Tests the box computed here, while pictureKey takes its hover bits from
        // layout.barSegments. The two geometries have to agree for the hover colour to change when
        // the pointer crosses an edge.
        const bool hovered = segment.contains (hoverPoint);

        // On the Chords tab the middle segment is the chord and stands out in the accent; on the
        // Stamps tab no segment is singled out.
        if (i == 1 && ! layout.stampsTab)
        {
            sidePanelChipBox (g, segment, 2.0f * u, accent.withAlpha (hovered ? 0.3f : 0.18f), accent, 1.0f * u);
            g.setColour (brightened (accent, 0.4f));
        }
        else
        {
            sidePanelChipBox (g, segment, 2.0f * u, Colour (hovered ? 0xff1e293bu : 0xff111827u), Colour (0xff334155),
                              1.0f * u);
            g.setColour (Colour (0xffcbd5e1));
        }

        g.drawText (layout.barTexts[(size_t) i], segment, juce::Justification::centred, false);
        x += w + 4.0f * u;
    }

    g.setColour (Colour (0xff2a3442));
    g.fillRect (layout.barDivider);
    drawSpeakerIcon (g, layout.previewIcon, chordPreviewOn(), layout.previewIcon.contains (hoverPoint), accent);
    // Passing true for expand draws the window outline, since a press on the collapsed bar's
    // button opens the panel again.
    drawPanelCollapseButton (g, layout.collapseButton, u, true, layout.collapseButton.contains (hoverPoint));
}

} // namespace velmora::ui
