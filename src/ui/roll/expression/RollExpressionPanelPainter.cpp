/*
 * Gathers the roll's state for one paint of the expression panel, has the header laid out from
 * freshly measured labels, and draws the header, the ruler strip and the value area. The free
 * functions draw from a FrameInput and the panel's stored layout, while the class fills that input
 * from the document, selection, snapping and press state. The order in drawVelocityPanel matters:
 * layOut can change the shown tab and replaces the rectangles, so the frame is filled and painted
 * after it. The lane view follows when the panel is expanded, and the notice about unheard values
 * goes on top of it.
 */
#include "ui/roll/expression/RollExpressionPanelPainter.h"
#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "ui/roll/canvas/RollCanvasLayout.h"
#include "ui/roll/canvas/RollContext.h"
#include "ui/roll/commands/RollMenuState.h"
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/lanes/LaneHearing.h"
#include "ui/roll/lanes/LaneNames.h"
#include "ui/roll/lanes/LaneValuePrompt.h"
#include "ui/roll/lanes/RollLaneGeometry.h"
#include "ui/roll/lanes/RollLanePresses.h"
#include "ui/roll/lanes/RollLaneRuler.h"
#include "ui/roll/lanes/RollLaneViews.h"
#include "ui/roll/paint/RollNoteLayer.h"
#include "ui/roll/playback/RollPlayback.h"
#include "ui/roll/view/RollKeyboard.h"
#include "ui/roll/view/RollModePills.h"
#include "ui/roll/view/RollSnapping.h"
#include "ui/roll/view/RollSongLength.h"

#include "engine/settings/Theme.h"
#include "ui/roll/view/RollViewport.h"
#include "ui/widgets/DrawingHelpers.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

using colourmath::brightness;
using colourmath::lifted;
using colourmath::perceived;
using colourmath::scaled;

namespace rollpanelpaint
{
namespace
{
juce::Colour scaledColour (juce::Colour c, float k) { return juce::Colour (scaled (c.getARGB(), k)); }
juce::Colour liftedColour (juce::Colour c, float k) { return juce::Colour (lifted (c.getARGB(), k)); }

/** The dark gradient of an unlit pill or tab. */
void fillUnlit (juce::Graphics& g, const juce::Path& shape, juce::Rectangle<float> r, bool hover)
{
    // The gradient runs vertically over r, not over the shape, and hovering changes its top colour
    // alone.
    g.setGradientFill ({ juce::Colour (hover ? 0xff141c28u : 0xff0b1019u), 0.0f, r.getY(), juce::Colour (0xff05080eu),
                         0.0f, r.getBottom(), false });
    g.fillPath (shape);
}

void fillGradient (juce::Graphics& g, const juce::Path& shape, juce::Rectangle<float> r, juce::Colour top,
                   juce::Colour bottom)
{
    g.setGradientFill ({ top, 0.0f, r.getY(), bottom, 0.0f, r.getBottom(), false });
    g.fillPath (shape);
}
} // namespace

juce::Colour getPanelHeaderColour (const LanePalette& palette)
{
    // A button colour of 0 stands for none set. The lane colour then serves, unless its brightness
    // is above 0.5, in which case a fixed dark colour replaces it; this fallback therefore leads
    // paintHeaderTab to its light-on-dark choices.
    if (palette.button != 0)
        return juce::Colour (palette.button);

    const auto c0 = palette.getLaneColour();
    return juce::Colour (brightness (c0) <= 0.5f ? c0 : 0xff0a0e18u);
}

juce::Colour getControlAccent (const LanePalette& palette)
{
    // Both conditions are needed: a pale accent is kept on a dark palette, and a strong accent is
    // kept on a light one. Only a pale accent on a light palette gives way to the dark slate.
    if (palette.light && perceived (palette.accent) > 0.7f)
        return juce::Colour (0xff1b2432u);

    return juce::Colour (palette.accent);
}

void drawHeaderTabShape (juce::Graphics& g, juce::Rectangle<float> r, float radius, bool extendEdge, juce::Colour fill,
                         juce::Colour edge)
{
    // Limits the corner so that it cannot be wider than half the tab or taller than about half its
    // height. The control points lie 0.45 of the radius along the edges; about 0.55 would give a
    // circular arc, so this corner is a little flatter. Only the top right corner is rounded.
    const float rad = std::min ({ radius, r.getWidth() / 2.0f, (r.getHeight() + 1.0f) / 2.0f });
    const float k = 0.45f * rad;
    juce::Path p;
    p.startNewSubPath (r.getX(), r.getBottom());
    p.lineTo (r.getX(), r.getY());
    p.lineTo (r.getRight() - rad, r.getY());
    p.cubicTo (r.getRight() - rad + k, r.getY(), r.getRight(), r.getY() + rad - k, r.getRight(), r.getY() + rad);
    p.lineTo (r.getRight(), r.getBottom());
    p.closeSubPath();
    g.setColour (fill);
    g.fillPath (p);

    // The edge is two straight strips that leave out the curve: the top one stops where the corner
    // begins and the right one starts where it ends. extendEdge lengthens the right one by a pixel
    // at the bottom, which paintHeaderTab asks for while the panel is collapsed.
    g.setColour (edge);
    g.fillRect (r.getX(), r.getY(), r.getWidth() - rad, 1.0f);
    g.fillRect (r.getRight() - 1.0f, r.getY() + rad, 1.0f, r.getHeight() - rad + (extendEdge ? 1.0f : 0.0f));
}

// Builds a tab with rounded top corners, starting and ending at the bottom. The closed form is for
// filling; the open form leaves out the bottom side, so stroking it draws no line between the tab
// and what lies below.
juce::Path makeLaneTabPath (juce::Rectangle<float> r, float radius, bool closed)
{
    const float rad = std::min ({ radius, r.getWidth() / 2.0f, r.getHeight() / 2.0f });
    juce::Path p;
    p.startNewSubPath (r.getX(), r.getBottom());
    p.lineTo (r.getX(), r.getY() + rad);
    p.quadraticTo (r.getX(), r.getY(), r.getX() + rad, r.getY());
    p.lineTo (r.getRight() - rad, r.getY());
    p.quadraticTo (r.getRight(), r.getY(), r.getRight(), r.getY() + rad);
    p.lineTo (r.getRight(), r.getBottom());

    if (closed)
        p.closeSubPath();

    return p;
}

void drawPanelPill (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& text, bool lit, juce::Colour c,
                    float fontHeight, bool withDot, bool hover, float s)
{
    // The layout leaves a control it did not place empty, so callers can pass each button without
    // testing the tab first.
    if (r.isEmpty())
        return;

    // The half pixel of inset keeps the outline inside r: at scale 1 the 0.8 px stroke reaches 0.4
    // px to either side of the path.
    const auto shape = makeNotchedRectPath (r.reduced (0.5f), 3.0f * s, 6.0f * s);
    const juce::Rectangle<float> highlight { r.getX() + 4.0f * s, r.getY() + 0.5f, r.getWidth() - 10.0f * s, s };

    if (lit)
    {
        fillGradient (g, shape, r, scaledColour (c, 0.952381f), scaledColour (c, 0.6896551f));
        g.setColour (juce::Colours::white.withAlpha (0.18f));
        g.fillRoundedRectangle (highlight, s);
        g.setColour (scaledColour (c, 0.64516133f));
    }
    else
    {
        fillUnlit (g, shape, r, hover);
        g.setColour (juce::Colour (0x15ffffffu));
        g.fillRoundedRectangle (highlight, s);
        g.setColour (juce::Colour (hover ? 0xff5b6b82u : 0xff475569u));
    }

    // Uses the outline colour that the branch above set last, so a colour change added between the
    // two would recolour the outline.
    g.strokePath (shape, juce::PathStrokeType (0.8f * s));

    auto textArea = r;

    // The dot takes its room from the text, which is then centred in what remains. For a 52 px
    // pill at scale 1 the dot covers 8..14 and the text gets 14..52. Unlit, the dot keeps a dimmed
    // form of the pill's own colour, so REC stays recognisable when it is not armed.
    if (withDot)
    {
        g.setColour (lit ? juce::Colours::white : c.withAlpha (0.75f));
        g.fillEllipse (r.getX() + 11.0f * s - 3.0f * s, r.getCentreY() - 3.0f * s, 6.0f * s, 6.0f * s);
        textArea = r.withTrimmedLeft (14.0f * s);
    }

    g.setColour (lit ? juce::Colours::white : juce::Colour (hover ? 0xffd0d8e0u : 0xffb4bfccu));
    g.setFont (makeLabelFontSemiBold (fontHeight));
    g.drawText (text, textArea, juce::Justification::centred, false);
}

void drawLaneTab (juce::Graphics& g, juce::Rectangle<float> r, float headerBottom, const juce::String& text,
                  bool active, juce::Colour c, float fontHeight, bool hover, float s)
{
    // The height of r is not used for the lower end: both forms are stretched to just past the
    // header's bottom. An inactive tab starts 2 px (scaled) lower, which makes the active one
    // stand higher than its neighbours.
    const auto shapeRect =
        active ? r.withBottom (headerBottom + 1.0f) : r.withTrimmedTop (2.0f * s).withBottom (headerBottom + 0.5f);
    const auto fill = makeLaneTabPath (shapeRect, 3.0f * s, true);
    const auto outline = makeLaneTabPath (shapeRect, 3.0f * s, false);

    if (active)
    {
        fillGradient (g, fill, shapeRect, liftedColour (c, 0.89285713f), scaledColour (c, 0.89285713f));
        g.setColour (juce::Colours::white.withAlpha (0.25f));
        g.fillRect (shapeRect.getX() + 5.0f * s, shapeRect.getY() + 1.0f, shapeRect.getWidth() - 10.0f * s, s);
        g.setColour (scaledColour (c, 0.6896551f));
        g.strokePath (outline, juce::PathStrokeType (s));
        g.setColour (juce::Colours::white);
    }
    else
    {
        fillUnlit (g, fill, shapeRect, hover);
        // The lane's colour is laid thinly over the dark gradient, so an inactive tab still shows
        // which lane it belongs to. Hovering raises the tint from 0.18 to 0.30 and the outline
        // from 0.50 to 0.80.
        g.setColour (c.withAlpha (hover ? 0.30f : 0.18f));
        g.fillPath (fill);
        g.setColour (c.withAlpha (hover ? 0.80f : 0.50f));
        g.strokePath (outline, juce::PathStrokeType (0.8f * s));
        g.setColour (c.withAlpha (0.35f));
        g.fillRect (shapeRect.getX() + 1.0f, shapeRect.getBottom() - s, shapeRect.getWidth() - 2.0f, s);
        g.setColour (juce::Colour (hover ? 0xffd8e0eau : 0xffb4bfccu));
    }

    // Each branch above leaves the text colour set for this step. The add-lane tab passes an empty
    // text and draws its plus sign itself, in another font.
    if (text.isNotEmpty())
    {
        g.setFont (makeLabelFontSemiBold (fontHeight));
        g.drawText (text, r, juce::Justification::centred, false);
    }
}

void drawSegmentButton (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& text, bool lit, juce::Colour c,
                        float fontHeight, bool roundLeft, bool roundRight, bool hover, float s)
{
    if (r.isEmpty())
        return;

    juce::Path shape;
    const float rad = 3.0f * s;
    // The four flags are top left, top right, bottom left and bottom right. Two segments that form
    // a pair round their outer sides only and meet with square corners; a segment standing alone
    // rounds both sides.
    shape.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), r.getHeight(), rad, rad, roundLeft, roundRight,
                               roundLeft, roundRight);

    if (lit)
    {
        fillGradient (g, shape, r, scaledColour (c, 0.9090909f), scaledColour (c, 0.71428573f));
        g.setColour (scaledColour (c, 2.0f / 3.0f));
        g.strokePath (shape, juce::PathStrokeType (0.8f * s));
        g.setColour (juce::Colours::white);
    }
    else
    {
        fillUnlit (g, shape, r, hover);
        g.setColour (juce::Colour (hover ? 0xff5b6b82u : 0xff475569u));
        g.strokePath (shape, juce::PathStrokeType (0.8f * s));
        g.setColour (juce::Colour (hover ? 0xffd0d8e0u : 0xffa8b3c2u));
    }

    g.setFont (makeLabelFontSemiBold (fontHeight));
    g.drawText (text, r, juce::Justification::centred, false);
}

//==============================================================================
namespace
{
void paintHeaderTab (juce::Graphics& g, const FrameInput& in, juce::Colour header)
{
    const auto& layout = in.panel->getLayout();
    const float s = in.uiScale;
    // One brightness test decides the edge, title and chevron colours together, so that all three
    // contrast with the same header fill.
    const bool bright = brightness (header.getARGB()) > 0.5f;
    const auto edge = bright ? juce::Colour (in.palette.buttonHover) : juce::Colour (0x1effffffu);
    drawHeaderTabShape (g, layout.exprHeaderTabBounds, 3.0f * s, ! in.expanded, header, edge);

    // Font size and left inset have to match what the layout was given: drawVelocityPanel measures
    // the title at 12.5 and layOut reserves 12 px (scaled) before it. A change here alone would
    // move the text towards the chevron or cut it off.
    const auto font = makeLabelFontSemiBold (12.5f);
    const float tw = font.getStringWidthFloat ("EXPRESSION");
    g.setFont (font);
    g.setColour (juce::Colour (bright ? in.palette.darkenedControlAccent : in.palette.accent));
    g.drawText ("EXPRESSION",
                juce::Rectangle<float> (12.0f * s, layout.exprHeaderTabBounds.getY(), tw + 4.0f,
                                        layout.exprHeaderTabBounds.getHeight()),
                juce::Justification::centredLeft, false);

    const auto c = layout.chevronCentre;
    const float w = 7.0f * s, h = 4.0f * s;
    juce::Path chevron;

    // The triangle points down while the panel is expanded and up while it is collapsed.
    if (in.expanded)
        chevron.addTriangle (c.x - w / 2.0f, c.y - h / 2.0f, c.x + w / 2.0f, c.y - h / 2.0f, c.x, c.y + h / 2.0f);
    else
        chevron.addTriangle (c.x - w / 2.0f, c.y + h / 2.0f, c.x + w / 2.0f, c.y + h / 2.0f, c.x, c.y - h / 2.0f);

    g.setColour ((bright ? juce::Colours::black : juce::Colours::white).withAlpha (0.65f));
    g.fillPath (chevron);
}

// Draws over a tab that is already painted: a translucent dark sheet dims it, label included, and
// the lock goes on top near the right edge. For a tab ending at x 100 at scale 1 the body covers
// 86..93.
void paintPadlock (juce::Graphics& g, juce::Rectangle<float> tab, float s)
{
    g.setColour (juce::Colour (0x900a0e18u));
    g.fillRect (tab.reduced (s));

    const juce::Rectangle<float> body { tab.getRight() - 14.0f * s, tab.getCentreY() - 0.9f * s, 7.0f * s, 6.0f * s };
    g.setColour (juce::Colour (0xff94a3b8u));
    g.fillRoundedRectangle (body, s);

    juce::Path shackle;
    const float rx = 0.32f * 7.0f * s, ry = 0.42f * 7.0f * s;
    // Angles count clockwise from the top, so minus to plus a quarter turn gives the upper half of
    // the ellipse. Its centre lies on the body's top edge, which makes both ends of the shackle
    // meet the body.
    shackle.addCentredArc (body.getCentreX(), body.getY(), rx, ry, 0.0f, -juce::MathConstants<float>::halfPi,
                           juce::MathConstants<float>::halfPi, true);
    g.strokePath (shackle, juce::PathStrokeType (1.2f * s));
}

void paintTabs (juce::Graphics& g, const FrameInput& in)
{
    const auto& panel = *in.panel;
    const auto& layout = panel.getLayout();
    const float s = in.uiScale;
    const float headerBottom = layout.exprHeaderTabBounds.getBottom();
    const auto hovered = [&in] (juce::Rectangle<float> r) { return r.contains (in.pointer); };

    {
        // Scrolled tabs have positions outside the strip; the clip keeps them from painting over
        // the title tab and the buttons. The enclosing braces end the clip before the fades are
        // drawn.
        const juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (layout.exprTabStripBounds.toNearestInt());

        for (size_t k = 0; k < 4; ++k)
        {
            const auto r = layout.fixedTabShapes[k];
            drawLaneTab (g, r, headerBottom, in.fixedLabels[k], panel.getTab() == (int) k, in.fixedColours[k], 12.0f,
                         hovered (r), s);

            if (in.lockedTabs[k])
                paintPadlock (g, r, s);
        }

        // The labels come from the frame and the shapes from the layout, two lists matched by
        // index. drawVelocityPanel fills both inputs in one loop over the document's lanes, which
        // keeps index j on the same lane; the second test stops at the shorter list.
        for (size_t j = 0; j < in.ccTabs.size() && j < layout.ccTabShapes.size(); ++j)
        {
            const auto& tab = in.ccTabs[j];
            const auto r = layout.ccTabShapes[j];

            // The learning look replaces the normal one completely, so a lane that is learning
            // shows neither as active nor as hovered.
            if (tab.id == in.learningLaneId)
            {
                const auto shape = makeLaneTabPath (r.withBottom (headerBottom), 3.0f * s, true);
                g.setColour (juce::Colour (0x30ef4444u));
                g.fillPath (shape);
                g.setColour (juce::Colour (0xffef4444u));
                g.strokePath (shape, juce::PathStrokeType (1.5f));
                g.setFont (makeLabelFontSemiBold (9.5f));
                g.drawText (tab.label, r, juce::Justification::centred, false);
            }
            else
            {
                drawLaneTab (g, r, headerBottom, tab.label,
                             panel.getTab() == RollExpressionPanel::ccTab && panel.getSelectedLaneId() == tab.id,
                             tab.colour, 9.5f, hovered (r), s);
            }
        }

        const auto accent = juce::Colour (in.palette.accent);
        drawLaneTab (g, layout.addLaneTabShape, headerBottom, {}, false, accent, 12.0f,
                     hovered (layout.addLaneTabShape), s);
        g.setColour (accent);
        g.setFont (makeUiFontSemiBold (14.0f));
        g.drawText ("+", layout.addLaneTabShape, juce::Justification::centred, false);

        if (panel.getTab() == RollExpressionPanel::velocityTab)
        {
            const char* names[] = { "Strike", "Release" };

            for (size_t i = 0; i < 2; ++i)
            {
                const auto r = layout.velocitySubTabBounds[i];
                // The shadow is the same rectangle moved down by 1.5 px (scaled) and has to be
                // drawn before the button that covers most of it. A light palette gets the weaker
                // shadow.
                g.setColour (juce::Colours::black.withAlpha (in.palette.light ? 0.14f : 0.30f));
                g.fillRoundedRectangle (r.translated (0.0f, 1.5f * s), 3.0f * s);
                drawSegmentButton (g, r, names[i], panel.getVelocitySubTab() == (int) i,
                                   juce::Colour (in.palette.accent2), 11.0f, true, true, hovered (r), s);
            }
        }
    }

    // Fades over a strip that scrolls
    if (panel.getTabScrollMax() > 0.5f)
    {
        // The half-pixel margins treat rounding leftovers as no scroll, as wheelTabs does. With a
        // maximum of 97, scroll 0 shows the right fade, 97 the left one, and 40 both.
        const auto strip = layout.exprTabStripBounds;
        const auto c0 = juce::Colour (in.palette.getLaneColour());
        const float w = 18.0f * s, y = strip.getY() + 1.0f, h = strip.getHeight() - 2.0f;

        if (panel.getTabScroll() > 0.5f)
        {
            g.setGradientFill ({ c0, strip.getX(), y, c0.withAlpha (0.0f), strip.getX() + w, y, false });
            g.fillRect (strip.getX(), y, w, h);
        }

        if (panel.getTabScroll() < panel.getTabScrollMax() - 0.5f)
        {
            g.setGradientFill ({ c0.withAlpha (0.0f), strip.getRight() - w, y, c0, strip.getRight(), y, false });
            g.fillRect (strip.getRight() - w, y, w, h);
        }
    }
}

void paintButtons (juce::Graphics& g, const FrameInput& in)
{
    const auto& panel = *in.panel;
    const auto& layout = panel.getLayout();
    const float s = in.uiScale;
    const auto hovered = [&in] (juce::Rectangle<float> r) { return r.contains (in.pointer); };

    // SIMP is passed as unlit because the panel keeps no on or off state for it. The others show a
    // latch: REC that of the shown lane, LOCK and SNAP the panel's own.
    drawPanelPill (g, layout.simpButtonBounds, "SIMP", false, getControlAccent (in.palette), 9.5f, false,
                   hovered (layout.simpButtonBounds), s);
    // On a note lane the tab number alone decides and the lane id is ignored; on the CC tab the
    // lane id picks the entry.
    drawPanelPill (g, layout.recButtonBounds, "REC", panel.isRecArmed (panel.getTab(), panel.getSelectedLaneId()),
                   juce::Colour (0xffef4444u), 9.5f, true, hovered (layout.recButtonBounds), s);
    drawPanelPill (g, layout.lockButtonBounds, "LOCK", panel.isLockOn(), juce::Colour (0xfff59e0bu), 9.5f, false,
                   hovered (layout.lockButtonBounds), s);
    drawPanelPill (g, layout.snapButtonBounds, "SNAP", panel.isSnapOn(), juce::Colour (in.palette.play), 9.5f, false,
                   hovered (layout.snapButtonBounds), s);

    // The layout places the RESIZE label and its two segments together or not at all, so testing
    // the label covers all three.
    if (! layout.resizeLabel.isEmpty())
    {
        g.setColour (juce::Colour (in.palette.secondaryText));
        g.setFont (makeUiFontSemiBold (9.5f));
        g.drawText ("RESIZE", layout.resizeLabel, juce::Justification::centredLeft, false);
        const auto accent = juce::Colour (in.palette.accent);
        // Both segments read the same flag, one of them negated, so exactly one is lit.
        drawSegmentButton (g, layout.resizeModeBounds[0], "Keep", ! in.resizeStretch, accent, 10.5f, true, false,
                           hovered (layout.resizeModeBounds[0]), s);
        drawSegmentButton (g, layout.resizeModeBounds[1], "Stretch", in.resizeStretch, accent, 10.5f, false, true,
                           hovered (layout.resizeModeBounds[1]), s);
    }
}

// Paints the strip in layers, and the order decides what stays visible: background, the part
// before beat 0, border lines, bars and beats, the focused note's span, the marked range, and the
// cursor marker last.
void paintRuler (juce::Graphics& g, const FrameInput& in)
{
    const auto r = in.ruler;

    if (r.isEmpty() || in.viewport == nullptr)
        return;

    const auto& view = *in.viewport;
    const float s = in.uiScale;
    const auto rulerColour = juce::Colour (in.palette.ruler);
    const bool bright = brightness (in.palette.ruler) > 0.5f;
    const auto tick = bright ? juce::Colours::black : juce::Colours::white;

    g.setColour (rulerColour);
    g.fillRect (r);

    // Works out to 2 px left of beat 0, but not less than the strip's left edge. With the strip
    // starting at 60 and beat 0 at 100, the area before the start is filled up to 98; with beat 0
    // scrolled to 20 the result is 60 and nothing is filled.
    const float beforeRight = std::max (view.beatToX (0.0) - 4.0f, r.getX() - 2.0f) + 2.0f;

    if (beforeRight > r.getX())
    {
        g.setColour (in.palette.getLaneBeforeStartColour());
        g.fillRect (r.withRight (std::min (beforeRight, r.getRight())));
    }

    // Top line, open under the active tab; bottom line
    g.setColour (bright ? juce::Colours::black.withAlpha (0.18f) : juce::Colour (in.palette.accent).withAlpha (0.28f));
    // The line is left open below the active tab so that tab and ruler look joined. The two pieces
    // each reach 1 px under the tab's sides. A tab scrolled out of the strip has an empty visible
    // part, and the line then runs through.
    const auto active = in.panel->getLayout().activeTabVisibleBounds;

    if (active.isEmpty())
    {
        g.fillRect (r.getX(), r.getY(), r.getWidth(), 1.0f);
    }
    else
    {
        g.fillRect (r.getX(), r.getY(), std::max (0.0f, active.getX() + 1.0f - r.getX()), 1.0f);
        g.fillRect (active.getRight() - 1.0f, r.getY(), std::max (0.0f, r.getRight() - active.getRight() + 1.0f), 1.0f);
    }

    g.setColour (tick.withAlpha (0.16f));
    g.fillRect (r.getX(), r.getBottom() - 1.0f, r.getWidth(), 1.0f);

    // Bars and beats up to the content's end
    const int beatsPerBar = std::max (1, in.meterNumerator);
    // Positions are in quarter-note beats, so the meter has to be converted: 6/8 gives beats 0.5
    // long and bars 3 long, 4/4 gives 1 and 4. The lower limits of 1 rule out a division by zero
    // and a bar without length.
    const double beatLength = 4.0 / std::max (1, in.meterDenominator);
    const double barLength = beatsPerBar * beatLength;
    const float ppb = view.getPixelsPerBeat();
    const auto numberFont = makeLabelFontSemiBold (9.5f);
    const float numberWidth = std::ceil (numberFont.getStringWidthFloat ("0000"));
    // All bars have the same width, so one test decides for the whole strip whether numbers are
    // drawn. If four digits measure 22 px, a bar needs 28 px at scale 1: bars of 4 beats qualify
    // from 7 pixels per beat.
    const bool numbers = (float) barLength * ppb >= 6.0f * s + numberWidth;
    // Counts whole bars before the content's end, and the loop includes this last index. For an
    // end at 12 with bars of 4 beats, bar index 3 is still visited and draws its first line at 12,
    // while its later beats lie past the end and are skipped.
    const int bars = barLength > 0.0 ? (int) std::floor (in.contentEndBeat / barLength) : 0;
    // Starts one bar before the one at the left edge, because the number of a bar can still be due
    // when its line has already left the strip.
    const int firstBar = std::max (0, (int) std::floor (view.xToBeat (r.getX()) / barLength) - 1);
    g.setFont (numberFont);

    for (int bar = firstBar; bar <= bars; ++bar)
    {
        const float barX = view.beatToX (bar * barLength);

        // Bar positions grow with the index, so nothing after this one can be in view. The beats
        // below are skipped one at a time instead, since a bar may begin left of the strip and
        // continue into it.
        if (barX > r.getRight())
            break;

        for (int beat = 0; beat < beatsPerBar; ++beat)
        {
            const double b = bar * barLength + beat * beatLength;
            const float x = view.beatToX (b);

            if (b > in.contentEndBeat || x < r.getX() || x >= r.getRight())
                continue;

            g.setColour (tick.withAlpha (beat == 0 ? 0.32f : 0.14f));

            // A bar line takes the height below the top border. Other beats are shorter, starting
            // 6 px down and ending 3 px above the bottom.
            if (beat == 0)
                g.fillRect (x, r.getY() + 1.0f, 1.0f, r.getHeight() - 1.0f);
            else
                g.fillRect (x, r.getY() + 6.0f, 1.0f, r.getHeight() - 9.0f);
        }

        if (numbers && barX >= r.getX() - numberWidth)
        {
            g.setColour (juce::Colour (bright ? 0xff0f172au : 0xfff1f5f9u));
            g.drawText (juce::String (bar + 1),
                        juce::Rectangle<float> (barX + 3.0f * s, r.getY() + 1.0f, numberWidth, 16.0f),
                        juce::Justification::centredLeft, false);
        }
    }

    // The focused note's span
    if (in.hasFocusedNote)
    {
        // Cutting the span to the strip also handles a note out of view: its left end then lies at
        // or beyond its right end, and the test below drops it.
        const float x0 = std::max (r.getX(), view.beatToX (in.focusedStart));
        const float x1 = std::min (r.getRight(), view.beatToX (in.focusedEnd));

        if (x1 > x0)
        {
            // Amber, the colour of the LOCK pill, marks the focused note while a CC lane is shown
            // with the lock on; in every other case the span is blue.
            const bool lock = in.panel->isLockOn() && in.panel->getTab() == RollExpressionPanel::ccTab;
            g.setColour (juce::Colour (lock ? 0x20f59e0bu : 0x1852a0ffu));
            g.fillRect (x0, r.getY(), x1 - x0, r.getHeight());
            g.setColour (juce::Colour (lock ? 0x88f59e0bu : 0x6652a0ffu));
            g.fillRect (x0, r.getY(), 1.0f, r.getHeight());
            g.fillRect (x1 - 1.0f, r.getY(), 1.0f, r.getHeight());
        }
    }

    // The marked range and the cursor marker
    if (in.hasRange)
    {
        // The range may arrive with its end before its start, so both edges are ordered before
        // they are cut to the strip.
        const float x0 = std::max (r.getX(), view.beatToX (std::min (in.rangeStart, in.rangeEnd)));
        const float x1 = std::min (r.getRight(), view.beatToX (std::max (in.rangeStart, in.rangeEnd)));

        if (x1 > x0)
        {
            g.setColour (juce::Colour (0x55ff3333u));
            g.fillRect (x0, r.getY(), x1 - x0, r.getHeight());
            g.setColour (juce::Colour (0xccff3333u));
            g.fillRect (x0, r.getY(), 1.0f, r.getHeight());
            g.fillRect (x1 - 1.0f, r.getY(), 1.0f, r.getHeight());
        }
    }

    if (in.hasMarker)
    {
        const float x = view.beatToX (in.markerBeat);

        if (x >= r.getX() && x <= r.getRight())
        {
            const auto accent = juce::Colour (in.palette.accent);
            g.setColour (accent.withMultipliedAlpha (0.9f));
            g.fillRect (x, r.getY(), 1.0f, r.getHeight());
            g.setColour (accent.withMultipliedAlpha (0.45f));
            // The fainter continuation runs from the ruler to the bottom of the roll, so the
            // position can be followed down through the value area. It is limited to zero height
            // in case the ruler ends at or below that bottom.
            g.fillRect (x, r.getBottom(), 1.0f, std::max (0.0f, in.rollHeight - r.getBottom()));

            juce::Path triangle;
            triangle.addTriangle (x - 4.0f, r.getY(), x + 4.0f, r.getY(), x, r.getY() + 6.0f);
            g.setColour (accent);
            g.fillPath (triangle);
        }
    }
}
} // namespace

void paintFrame (juce::Graphics& g, const FrameInput& in)
{
    if (in.panel == nullptr)
        return;

    const auto& layout = in.panel->getLayout();
    const auto header = getPanelHeaderColour (in.palette);

    // The background covers the area below the header row and has to come first, since the ruler
    // is painted onto it. The header row itself is not filled here.
    if (in.expanded)
    {
        const float below = layout.exprHeaderTabBounds.getBottom();
        g.setColour (juce::Colour (in.palette.getLaneColour()));
        g.fillRect (0.0f, below, in.rollWidth, in.rollHeight - below);
    }

    paintHeaderTab (g, in, header);

    // A collapsed layout places no tabs or buttons and the frame carries no ruler, so the title
    // tab is all there is to draw.
    if (! in.expanded)
        return;

    paintTabs (g, in);
    paintButtons (g, in);
    paintRuler (g, in);
}
} // namespace rollpanelpaint

//==============================================================================
RollExpressionPanelPainter::RollExpressionPanelPainter (const RollContext& context, RollExpressionPanel& panel,
                                                        const RollModePills& pills, const RollLaneRuler& ruler,
                                                        const RollLanePresses& presses,
                                                        const juce::Component& canvasComponent,
                                                        const RollCanvasLayout& canvasLayout, RollSongLength& length,
                                                        RollNoteLayer& notes) noexcept
    : ctx (context)
    , exprPanel (panel)
    , modePills (pills)
    , laneRuler (ruler)
    , lanePresses (presses)
    , canvas (canvasComponent)
    , rollLayout (canvasLayout)
    , songLength (length)
    , noteLayer (notes)
{
}

// Derived from the viewport on each call, so the value area follows the dock's height while it
// slides.
juce::Rectangle<float> RollExpressionPanelPainter::getBodyBounds() const
{
    const auto& viewport = ctx.viewport;
    return rolllanes::lanePanelBodyBounds (viewport.getNoteArea(), (float) viewport.getKeyWidth(),
                                           (float) viewport.getCanvasWidth(), (float) viewport.getBottomBarHeight(),
                                           (float) viewport.getDockHeight());
}

//==============================================================================
void RollExpressionPanelPainter::drawVelocityPanel (juce::Graphics& g)
{
    const auto& viewport = ctx.viewport;
    const auto& document = ctx.document;
    const auto& selection = ctx.selection;
    const auto& snapping = ctx.snapping;
    // Stays true while the dock slides shut: the open flag is already off then, but the panel must
    // keep its content until the slide is within 0.001 of closed.
    const bool expanded = exprPanel.isOpen() || viewport.getDockSlide() > 0.001f;
    const auto noteArea = viewport.getNoteArea();

    std::array<juce::String, 4> fixedNames;

    for (int k = 0; k < 4; ++k)
        fixedNames[(size_t) k] = LaneNames::tabLabel (k, ctx.rollHost);

    RollExpressionPanel::HeaderInput in;
    in.rollWidth = (float) viewport.getCanvasWidth();
    in.top = noteArea.getBottom();
    in.headerHeight = (float) viewport.getBottomBarHeight();
    in.uiScale = 1.0f;
    in.expanded = expanded;
    // The measured fonts must be those the paint functions use: 12.5 for the title, 12 for the
    // fixed tabs, 9.5 for CC tabs and RESIZE. Otherwise texts no longer fit the rectangles laid
    // out for them.
    in.titleWidth = makeLabelFontSemiBold (12.5f).getStringWidthFloat ("EXPRESSION");
    in.resizeLabelWidth = makeUiFontSemiBold (9.5f).getStringWidthFloat ("RESIZE");
    in.noteAreaRight = noteArea.getRight();
    in.modePills = modePills.getBarBounds();

    const auto labelFont = makeLabelFontSemiBold (12.0f);
    const auto ccFont = makeLabelFontSemiBold (9.5f);

    // The fixed tabs share one width, so the widest label decides it for all four; the CC tabs do
    // the same below with their own maximum.
    for (const auto& name : fixedNames)
        in.fixedLabelWidth = std::max (in.fixedLabelWidth, labelFont.getStringWidthFloat (name));

    rollpanelpaint::FrameInput frame;

    for (const auto& lane : document.ccLanes)
    {
        in.ccLaneIds.push_back (lane.id);
        in.ccLabelWidth = std::max (in.ccLabelWidth, ccFont.getStringWidthFloat (lane.displayName()));
        frame.ccTabs.push_back ({ lane.id, lane.displayName(), juce::Colour (lane.colour) });
    }

    // From here on the tab is read again from the panel, because layOut falls back to the velocity
    // lane when the shown CC lane is gone from the document.
    exprPanel.layOut (in);
    headerTabRight = exprPanel.getLayout().exprHeaderTabBounds.getRight();

    // The owner hears of the free row only when it differs from the last layout's. The second test
    // is needed because calling an empty std::function throws. The callback runs in the middle of
    // a paint.
    if (exprPanel.collapsedRowChanged() && exprPanel.onCollapsedRowChanged)
        exprPanel.onCollapsedRowChanged (exprPanel.getCollapsedRowBounds());

    frame.panel = &exprPanel;
    frame.viewport = &viewport;
    frame.palette = LanePalette::fromTheme (getThemeManager());
    frame.uiScale = 1.0f;
    frame.rollWidth = (float) viewport.getCanvasWidth();
    frame.rollHeight = (float) viewport.getCanvasHeight();
    frame.expanded = expanded;
    frame.fixedColours = rolllanes::fixedLaneColours();
    frame.learningLaneId = ctx.menus.learningLaneId;
    frame.resizeStretch = getAppSettings().getBool ("resizeStretchCurves");

    frame.fixedLabels = fixedNames;
    // No tab is locked (frame.lockedTabs) until the Expression tool, which locks the lanes it doesn't edit, exists

    if (isPointerOverRollOrKeys (canvas))
        frame.pointer = canvas.getMouseXYRelative().toFloat();

    // An empty ruler makes paintRuler return at once, so a collapsed panel also does without
    // computing the content's end.
    frame.ruler = expanded ? rollLayout.getLaneRulerBounds() : juce::Rectangle<float>();
    frame.meterNumerator = snapping.getTimeSigNumerator();
    frame.meterDenominator = snapping.getTimeSigDenominator();
    frame.contentEndBeat = expanded ? songLength.computeContentEndBeat() : 0.0;

    // Without a focused note the lookup gives null and the flag keeps its default, which also
    // leaves out the range and cursor of the note lanes below.
    if (const auto* focused = document.findWorkingNote (selection.getPrimaryId()))
    {
        frame.hasFocusedNote = true;
        frame.focusedStart = focused->start;
        frame.focusedEnd = focused->start + focused->length;
    }

    // The ruler's range and cursor: the CC lane's in beats, else the focused note's, mapped from t across it
    if (exprPanel.getTab() == RollExpressionPanel::ccTab)
    {
        frame.hasRange = laneRuler.ccRange.shown;
        frame.rangeStart = laneRuler.ccRange.start;
        frame.rangeEnd = laneRuler.ccRange.end;
        frame.hasMarker = laneRuler.ccCursor.shown;
        frame.markerBeat = laneRuler.ccCursor.position;
    }
    else if (frame.hasFocusedNote)
    {
        const int focusedId = selection.getPrimaryId();
        // Note lanes keep their ruler positions as a fraction of the note. For a note from beat 4
        // to 6, t = 0.25 becomes 4 + 0.25 * 2 = 4.5.
        const auto toBeat = [&] (double t) { return frame.focusedStart + t * (frame.focusedEnd - frame.focusedStart); };
        // The stored note id is compared so that a range marked on one note does not appear on
        // another after the focus moves; the cursor follows the same rule.
        frame.hasRange = laneRuler.noteRange.shown && laneRuler.noteRange.noteId == focusedId;
        frame.rangeStart = toBeat (laneRuler.noteRange.start);
        frame.rangeEnd = toBeat (laneRuler.noteRange.end);
        frame.hasMarker = laneRuler.noteCursor.shown && laneRuler.noteCursor.noteId == focusedId;
        frame.markerBeat = toBeat (laneRuler.noteCursor.position);
    }

    rollpanelpaint::paintFrame (g, frame);

    // Comes after the frame, whose background would otherwise cover the lane's content.
    if (expanded)
        paintLaneView (g, frame.palette);
}

// Collects what the lane views need into one context, then calls the view of the shown lane. The
// context points to the document's notes and lanes instead of copying them, and it is used within
// this call only.
void RollExpressionPanelPainter::paintLaneView (juce::Graphics& g, const LanePalette& palette)
{
    const auto& viewport = ctx.viewport;
    const auto& document = ctx.document;
    const auto& selection = ctx.selection;
    const auto& snapping = ctx.snapping;
    const auto& playback = ctx.playback;
    const auto& menuState = ctx.menus;
    LaneViewContext c;
    c.viewport = &viewport;
    c.notes = &document.notes;
    c.lanes = &document.ccLanes;
    c.selection = &selection;
    c.palette = palette;
    c.body = getBodyBounds();
    c.rollWidth = (float) viewport.getCanvasWidth();
    c.rollHeight = (float) viewport.getCanvasHeight();
    c.keyWidth = (float) viewport.getKeyWidth();
    c.tab = exprPanel.getTab();
    c.selectedLaneId = exprPanel.getSelectedLaneId();
    c.velocitySubTab = exprPanel.getVelocitySubTab();
    c.showValues = getAppSettings().getBool ("exprShowValues");
    c.playing = playback.isRunning();
    c.tripletGrid = snapping.isTripletGrid();
    c.beatsPerBar = snapping.getBeatsPerBar();

    const bool ccLane = c.tab == RollExpressionPanel::ccTab;
    // Selection, hover, presses and marquee exist twice, once for CC lanes and once for the note
    // lanes. ccLane picks the same side each time, so a state left on one family does not show on
    // the other.
    c.pointSelectionOwner = ccLane ? menuState.lanePointOwner : menuState.exprPointOwner;
    c.pointSelection = ccLane ? menuState.lanePointSelection : menuState.exprPointSelection;

    const auto& laneHover = exprPanel.getLaneHover();
    c.velocityHoverNoteId = laneHover.velocityNoteId;
    // The Expression tool's working set of notes is handed to the velocity view here once the tool exists
    c.pointHoverOwner = ccLane ? laneHover.ccPointLaneId : laneHover.notePointNoteId;
    c.pointHoverIndex = ccLane ? laneHover.ccPointIndex : laneHover.notePointIndex;

    const auto& pointDrag = ccLane ? lanePresses.ccPoint : lanePresses.noteLanePoint;
    const auto& groupDrag = ccLane ? lanePresses.ccGroup : lanePresses.noteLaneGroup;
    const auto& bend = ccLane ? lanePresses.ccSegment : lanePresses.noteLaneSegment;
    const auto& marquee = ccLane ? lanePresses.ccMarquee : lanePresses.noteLaneMarquee;

    // A single dragged point goes before a dragged group when both are active. With neither
    // active, the context keeps its defaults for owner and index.
    if (pointDrag.active || groupDrag.active)
    {
        c.pointDragOwner = pointDrag.active ? pointDrag.target : groupDrag.target;
        c.pointDragIndex = pointDrag.active ? pointDrag.index : groupDrag.index;
    }

    if (bend.active)
    {
        c.bendOwner = bend.target;
        c.bendIndex = bend.segment;
    }

    // The rectangle is built from two opposite corners in any order, so a marquee dragged up or to
    // the left also gets a positive size.
    if (marquee.active)
        c.marquee = juce::Rectangle<float> (marquee.start, marquee.current);

    // The ruler strip's range on the focused note
    if (const auto& range = laneRuler.noteRange; range.shown && range.noteId == selection.getPrimaryId())
    {
        // The views get the range in rising order, whichever way it was dragged.
        c.hasNoteRange = true;
        c.noteRangeStart = std::min (range.start, range.end);
        c.noteRangeEnd = std::max (range.start, range.end);
    }

    // Stays null on the note lanes, where the selected lane id is -1 and is not expected to match
    // a lane.
    const CCAutomationLane* shownLane = nullptr;

    for (const auto& lane : document.ccLanes)
        if (lane.id == c.selectedLaneId)
            shownLane = &lane;

    // Both text functions use one format object. Each holds a shared pointer to it, so it lives as
    // long as either function and does not depend on this variable.
    auto format = std::make_shared<LaneValueFormat> (
        getActiveLaneValueFormat ((int) c.tab, c.velocitySubTab, shownLane, c.showValues, ctx.rollHost));
    c.displayText = [format] (double v) { return format->displayText (v); };
    c.valueText = [format] (double v) { return format->valueText (v); };
    c.showsZeroLabel = c.showValues;

    if (c.tab == RollExpressionPanel::velocityTab)
    {
        rolllanes::paintVelocityLane (g, c);
    }
    else
    {
        if (ccLane)
            rolllanes::drawCCLaneView (g, c);
        else
            rolllanes::drawNoteExpressionLane (g, c);

        // The press-and-hold marker of the lane family shown, inside the value area
        const juce::Graphics::ScopedSaveState saved (g);
        // The clip belongs to the braces of this branch, so it ends before the notice is drawn.
        // The velocity lane has no hold marker; the others pass 2 for a CC lane and 1 for a note
        // lane.
        g.reduceClipRegion (c.body.toNearestInt());
        noteLayer.drawHoldRing (g, ccLane ? 2 : 1);
    }

    // Drawn last so that no curve runs over the text.
    paintNotHeardNotice (g, c.body, palette);
}

void RollExpressionPanelPainter::paintNotHeardNotice (juce::Graphics& g, juce::Rectangle<float> body,
                                                      const LanePalette& palette)
{
    const auto notice = LaneHearing::notHeardNotice (exprPanel.getTab(), exprPanel.getVelocitySubTab(), ctx.rollHost);

    // An empty text means there is nothing to tell for this lane. The plate ends 22 px below the
    // body's top, so in a body of 20 or 21 px the clip below trims its lower edge.
    if (notice.isEmpty() || body.getHeight() < 20.0f)
        return;

    // One line along the top of the value area, on a plate so that the curves under it stay apart from it
    const auto font = makeUiFontSemiBold (10.5f);
    // The extra 20 px are the 10 px insets on either side of the text. In a body 300 px wide, a
    // 400 px notice is capped at 284, which leaves 264 for the text; the last argument of drawText
    // then lets it end in an ellipsis.
    const float width = std::min (body.getWidth() - 16.0f, font.getStringWidthFloat (notice) + 20.0f);
    const auto plate = juce::Rectangle<float> (body.getX() + 8.0f, body.getY() + 4.0f, width, 18.0f);
    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (body.toNearestInt());
    g.setColour (juce::Colour (palette.raised).withAlpha (0.92f));
    g.fillRoundedRectangle (plate, 4.0f);
    g.setColour (juce::Colour (0xfff59e0b));
    // Half a pixel of inset puts the 1 px outline fully inside the plate.
    g.drawRoundedRectangle (plate.reduced (0.5f), 4.0f, 1.0f);
    g.setColour (juce::Colour (palette.text));
    g.setFont (font);
    g.drawText (notice, plate.reduced (10.0f, 0.0f), juce::Justification::centredLeft, true);
}

} // namespace velmora::ui
