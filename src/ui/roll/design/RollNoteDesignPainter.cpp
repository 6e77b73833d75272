/*
 * Paints the note design card and, in the same pass, records in cardHits where its controls
 * landed. paintCard fills a Layout with font-dependent sizes, the pointer and the mode, then runs
 * down the card: header, tabs, fixed colour area, clipped scrolling body, footer. The body
 * painters take the y at which to start and return the y at which the next block begins, so a
 * change of height in one moves everything below it. Colours, names, selection and scroll come
 * from the shared RollNoteDesign state, while the view supplies the note being designed, the
 * lanes, the accent and the pointer. In brush mode the card has no tabs, and the controls that
 * belong to a note are left out.
 */
#include "ui/roll/design/RollNoteDesignPainter.h"

#include "model/notes/types/CCLaneTitle.h"
#include "ui/roll/design/NoteWidthSource.h"
#include "ui/roll/design/RollDesignPanelHits.h"
#include "ui/roll/design/RollGradients.h"
#include "ui/roll/design/RollNoteDesign.h"
#include "ui/roll/paint/RollPaintPrimitives.h"
#include "ui/roll/view/RollHeaderMetrics.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

//==============================================================================
const std::array<NoteDesignColourPreset, 6>& noteDesignColourPresets() noexcept
{
    // Each entry is a name, a light and a dark colour as opaque ARGB. Two layouts depend on there
    // being six: the small swatch row divides its width by 6, and paintPresetGrid returns the
    // height of exactly two rows of three. Adding an entry means changing both.
    static const std::array<NoteDesignColourPreset, 6> presets { {
        { "Green", 0xff4ade80u, 0xff16a34au },
        { "Blue", 0xff60a5fau, 0xff1d4ed8u },
        { "Purple", 0xffa78bfau, 0xff7c3aedu },
        { "Amber", 0xfffbbf24u, 0xffd97706u },
        { "Red", 0xfff87171u, 0xffdc2626u },
        { "Cyan", 0xff67e8f9u, 0xff0891b2u },
    } };
    return presets;
}

const std::array<std::uint32_t, 8>& noteDesignPointColours() noexcept
{
    // The cells of the point colour row divide the width by the size of this array, so entries can
    // be added without touching that layout. A cell is marked selected when the note's stored
    // value equals its entry exactly, alpha included.
    static const std::array<std::uint32_t, 8> colours { 0xfffbbf24u, 0xffef4444u, 0xff22c55eu, 0xff60a5fau,
                                                        0xffa78bfau, 0xff67e8f9u, 0xfff472b6u, 0xfff1f5f9u };
    return colours;
}

// Takes a slider position and leaves the curve to RollHeaderMetrics. NaN and infinities are read
// as position 0 before they can reach it.
float noteDesignThicknessAt (float v) noexcept
{
    return RollHeaderMetrics::lineWidthFactorFromSlider (std::isfinite (v) ? v : 0.0f);
}

// Turns a width into a slider position from 0 to 1 by inverting width = 0.02 + 1.98 * v * v. A
// width of 0.02 gives 0, 0.515 gives sqrt (0.495 / 1.98) = 0.5 and 2.0 gives 1. Widths outside
// that span are clamped before the root is taken, so a negative one gives 0 and not NaN.
float noteDesignThicknessPosition (float width) noexcept
{
    if (! std::isfinite (width))
        return 0.0f;

    return std::sqrt (juce::jlimit (0.0f, 1.0f, (width - 0.02f) / 1.98f));
}

juce::String noteDesignThicknessText (float width)
{
    // A negative width is the mark for "no width of its own", so it becomes a word and not a
    // percentage.
    if (width < 0.0f)
        return "Global";

    // Thin widths keep one decimal, because whole percents would be too coarse there: 0.025 reads
    // "2.5%".
    if (width < 0.1f)
        return juce::String (width * 100.0f, 1) + "%";

    // The cast cuts the fraction off, so 57.6 reads "57%". The small addition lifts a product that
    // float arithmetic left just below a whole number: 28.99999 still reads "29%".
    return juce::String ((int) (width * 100.0f + 1.0e-4f)) + "%";
}

// Writes a pitch given in semitones, fractions allowed, either as a frequency or as a note name
// with a deviation in cents.
juce::String noteDesignPitchBoundText (double pitch, bool inHz, double referencePitchHz, int middleCOctave)
{
    // A NaN or infinite pitch is shown as note 60, which keeps the rounding and the power below
    // defined.
    if (! std::isfinite (pitch))
        pitch = 60.0;

    if (inHz)
    {
        // Equal temperament with note 69 at the reference pitch and 12 semitones to a doubling.
        // With a reference of 440, pitch 69 gives 440 and pitch 60 gives 261.6.
        const double hz = referencePitchHz * std::pow (2.0, (pitch - 69.0) / 12.0);
        // Below 100 Hz a whole number would hide audible steps, so one decimal is kept: pitch 40
        // at a reference of 440 reads "82.4 Hz", while pitch 60 reads "262 Hz".
        return (hz < 100.0 ? juce::String (hz, 1) : juce::String (juce::roundToInt (hz))) + " Hz";
    }

    // The nearest note is clamped to the MIDI range first, and the cents are then measured from
    // that clamped note. A pitch of 128 is therefore named as note 127 with +100c. A pitch exactly
    // halfway rounds up, so 60.5 is note 61 with -50c.
    const int note = juce::jlimit (0, 127, (int) std::lround (pitch));
    auto text = juce::MidiMessage::getMidiNoteName (note, true, true, middleCOctave);
    const double cents = (pitch - (double) note) * 100.0;
    const int rounded = (int) std::lround (cents);

    // Deviations under half a cent are left out, so a pitch that is a whole note apart from
    // rounding noise shows the bare name. The plus sign is added by hand because a negative number
    // already prints its minus: 60.25 ends in "+25c".
    if (std::abs (cents) >= 0.5 && rounded != 0)
        text << " " << (rounded > 0 ? "+" : "") << rounded << "c";

    return text;
}

//==============================================================================
namespace
{
/** R, G and B multiplied by factor, alpha kept. */
juce::Colour noteDesignScaled (juce::Colour c, float factor)
{
    // The clamp comes before the cast to 8 bits, otherwise a factor above 1 could wrap a bright
    // channel round to a dark one. The fraction is cut off: 200 scaled by 1 / 1.4 becomes 142.
    const auto channel = [factor] (juce::uint8 v)
    { return (juce::uint8) juce::jlimit (0, 255, (int) ((float) v * factor)); };
    return juce::Colour (channel (c.getRed()), channel (c.getGreen()), channel (c.getBlue()), c.getAlpha());
}

/** A rectangle with the chosen outer corners rounded (radius 3). */
juce::Path noteDesignSegmentPath (juce::Rectangle<float> r, bool roundLeft, bool roundRight)
{
    juce::Path p;
    // The four flags run top left, top right, bottom left, bottom right, so each side's flag is
    // passed twice. Neighbouring segments square off the sides where they touch and read as one
    // joined control.
    p.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), r.getHeight(), 3.0f, 3.0f, roundLeft, roundRight,
                           roundLeft, roundRight);
    return p;
}

/** The card's segment button: unselected dark, selected in the accent, its text centred. */
void drawNoteDesignSegment (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& text,
                            const juce::Font& font, bool selected, bool hovered, juce::Colour accent,
                            bool roundLeft = true, bool roundRight = true)
{
    if (r.isEmpty())
        return;

    const auto path = noteDesignSegmentPath (r, roundLeft, roundRight);

    if (selected)
    {
        // The fill runs from the darker tone at the top to the lighter one at the bottom. The
        // outline factor of 2/3 is smaller than both fill factors, so the border stays darker than
        // the fill along its whole height.
        g.setGradientFill (juce::ColourGradient (noteDesignScaled (accent, 1.0f / 1.4f), r.getX(), r.getY(),
                                                 noteDesignScaled (accent, 1.0f / 1.1f), r.getX(), r.getBottom(),
                                                 false));
        g.fillPath (path);
        // Setting a colour replaces the gradient as the current fill, so this has to come after
        // fillPath. The stroke below the branch picks it up.
        g.setColour (noteDesignScaled (accent, 2.0f / 3.0f));
    }
    else
    {
        // The unselected fill's two ends differ by a few levels: their middle colour, filled solid, looks the
        // same and costs a third of a gradient over the many buttons of the card
        g.setColour (
            juce::Colour (0xf0040810u).interpolatedWith (juce::Colour (hovered ? 0xe8141c28u : 0xe0080c14u), 0.5f));
        g.fillPath (path);
        g.setColour (juce::Colour (hovered ? 0xff5b6b82u : 0xff475569u));
    }

    // Uses the outline colour that whichever branch ran set last. The text colour must not be set
    // before this stroke.
    g.strokePath (path, juce::PathStrokeType (0.8f));
    g.setColour (selected ? juce::Colours::white : juce::Colour (hovered ? 0xffd0d8e0u : 0xff94a3b8u));
    drawTextWithFallback (g, text, font, r.reduced (2.0f, 0.0f), juce::Justification::centred);
}

/** A rounded swatch filled with a two-colour gradient (horizontal or vertical), outlined white when selected. */
void drawNoteDesignSwatch (juce::Graphics& g, juce::Rectangle<float> r, juce::Colour from, juce::Colour to,
                           bool horizontal, bool selected)
{
    if (r.isEmpty())
        return;

    // The second gradient point shares its y with the first for a horizontal run and its x for a
    // vertical one, so the colour changes along a single axis.
    g.setGradientFill (juce::ColourGradient (from, r.getX(), r.getY(), to, horizontal ? r.getRight() : r.getX(),
                                             horizontal ? r.getY() : r.getBottom(), false));
    g.fillRoundedRectangle (r, 3.0f);
    g.setColour (selected ? juce::Colours::white : juce::Colour (0x40ffffffu));
    g.drawRoundedRectangle (r, 3.0f, selected ? 1.5f : 0.8f);
}

/** A horizontal gradient of a stop list in r (a single colour with fewer than 2 stops, or fallback without any). */
void fillNoteDesignStops (juce::Graphics& g, juce::Rectangle<float> r, const ColourStopList& stops, float radius,
                          juce::Colour fallback)
{
    if (stops.size() < 2)
    {
        g.setColour (stops.empty() ? fallback : juce::Colour (stops.front().colour));
        g.fillRoundedRectangle (r, radius);
        return;
    }

    // The gradient's two end points are moved onto the left and right edges of r. Stop positions
    // are fractions between those points, so the same list fits a bar of any width.
    auto gradient = RollNoteDesign::gradientFromStops (stops);
    gradient.point1 = { r.getX(), r.getY() };
    gradient.point2 = { r.getRight(), r.getY() };
    g.setGradientFill (gradient);
    g.fillRoundedRectangle (r, radius);
}

/** An upward triangle with its apex at (x, apexY). */
juce::Path noteDesignMarkerPath (float x, float apexY, float width, float height)
{
    juce::Path p;
    // The base is centred under the apex: with x 100, width 10 and height 8 the lower corners lie
    // at 95 and 105, 8 below apexY.
    p.addTriangle (x, apexY, x - width * 0.5f, apexY + height, x + width * 0.5f, apexY + height);
    return p;
}

// The line is 1 high. Callers add that 1 to their own spacing when they work out the next y.
void drawNoteDesignSeparator (juce::Graphics& g, float left, float y, float width)
{
    g.setColour (juce::Colour (0xff334155u));
    g.fillRect (left, y, width, 1.0f);
}

/** A saved row's name, left of its delete button, and the button: a red square with "×" (hovered: brighter). */
void drawNoteDesignSavedRowEnd (juce::Graphics& g, juce::Rectangle<float> row, float nameLeft,
                                juce::Rectangle<float> del, const juce::String& name, const juce::Font& nameFont,
                                juce::Colour nameColour, const juce::Font& crossFont, bool deleteHovered)
{
    g.setColour (nameColour);
    // The name's box ends 4 before the delete button, so a long name cannot run under the cross.
    drawTextWithFallback (
        g, name, nameFont,
        juce::Rectangle<float>::leftTopRightBottom (nameLeft, row.getY(), del.getX() - 4.0f, row.getBottom()),
        juce::Justification::centredLeft);
    g.setColour (juce::Colour (deleteHovered ? 0x80ef4444u : 0x44ef4444u));
    g.fillRoundedRectangle (del, 2.0f);
    g.setColour (juce::Colour (0xffef4444u));
    drawTextWithFallback (g, juce::String::charToString ((juce::juce_wchar) 0x00d7), crossFont, del,
                          juce::Justification::centred);
}

// The index is the button's place in the row, not the source id stored in a note. The two lists
// differ in their second entry alone, "Pitch" for colour and "Bend" for width. An index outside 0
// to 5 is clamped to the nearest label.
juce::String noteDesignSourceLabel (int index, bool width)
{
    static const char* const colourLabels[] = { "Vel", "Pitch", "Press", "Slide", "Pan", "CC" };
    static const char* const widthLabels[] = { "Vel", "Bend", "Press", "Slide", "Pan", "CC" };
    return (width ? widthLabels : colourLabels)[juce::jlimit (0, 5, index)];
}

/** "CC Lane: " and the lane's name, "(no lanes)" or "(none)", then two spaces and "▾". */
juce::String noteDesignLanePillText (const std::vector<CCAutomationLane>* lanes, int laneId)
{
    // This text remains when there are lanes but none has the wanted id, for example after the
    // chosen lane was removed. A missing or empty list says "(no lanes)" instead. The search runs
    // through to the end, so with equal ids the last lane gives the name.
    juce::String name = "(none)";

    if (lanes == nullptr || lanes->empty())
        name = "(no lanes)";
    else
        for (const auto& lane : *lanes)
            if (lane.id == laneId)
                name = ccLaneTitle (lane);

    return "CC Lane: " + name + "  " + juce::String::charToString ((juce::juce_wchar) 0x25be);
}
} // namespace

//==============================================================================
struct RollNoteDesignPainter::Layout
{
    // Values that hold for a single paint: paintCard builds one Layout, fills it in and hands it
    // to the section painters. The defaults below are minimum sizes and idle states, not the final
    // values.
    juce::Rectangle<float> panel;
    // K is the left edge of the content and L its width. The panel is inset by 18 on both sides,
    // so a panel 420 wide leaves 384 for the content.
    float K = 0, L = 0;
    juce::Font title { makeUiFontSemiBold (18.0f) }, semi13 { makeUiFontSemiBold (13.0f) },
        semi12 { makeUiFontSemiBold (12.0f) }, semi10 { makeUiFontSemiBold (10.0f) },
        semi9 { makeUiFontSemiBold (9.0f) }, med11 { makeUiFont (11.0f) }, med10 { makeUiFont (10.0f) };
    // Smallest row heights. paintCard raises each one where the font in use needs more room, and
    // the sections must use these fields instead of fixed numbers to keep text inside its row.
    float titleRowH = 24, subtitleH = 14, sectionH = 18, hintH = 14, tabH = 26, segRowH = 24, smallH = 20, footerH = 32;
    juce::Colour accent;
    juce::Point<float> pointer;
    bool brush = false;
    // 0 is the Colour tab and 1 the Shape tab.
    int tab = 0;
    // The note's colour source, where 0 means that its colour does not follow an expression. It
    // also stays 0 without a note, and code that dereferences the note relies on that.
    int exprSource = 0;
    // Empty until paintCard has placed the scrolling area, and overBody is false everywhere while
    // it is empty. The header, tabs and colour area are painted before that, so they have to use
    // over.
    juce::Rectangle<float> viewport;

    bool over (juce::Rectangle<float> r) const noexcept { return r.contains (pointer); }

    /** Over r inside the visible viewport (the scrolling area's hover). */
    bool overBody (juce::Rectangle<float> r) const noexcept
    {
        // Scrolled content can lie beneath the header or the footer. Testing the viewport as well
        // keeps a control that is clipped out of view from lighting up when the pointer is on
        // whatever covers it.
        return r.contains (pointer) && viewport.contains (pointer);
    }

    // Returns the y of the first row under the header, 6 below it. Sections with buttons on the
    // header's row compute those rectangles from the old y before they assign this result.
    float sectionHeader (juce::Graphics& g, const juce::String& label, float y) const
    {
        g.setColour (accent);
        drawTextWithFallback (g, label, semi12, { K, y, L, sectionH }, juce::Justification::centredLeft);
        return y + sectionH + 6.0f;
    }

    void hint (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> r, std::uint32_t colour) const
    {
        g.setColour (juce::Colour (colour));
        drawTextWithFallback (g, text, med10, r, juce::Justification::centredLeft);
    }
};

RollNoteDesignPainter::RollNoteDesignPainter (RollNoteDesign& designState) noexcept
    : design (designState)
{
}

// Gives the card's rectangle without changing any state: centred in the roll, moved by the stored
// offset and then held 4 inside the edges. A roll of 1000 by 700 at the origin with no offset
// gives x 290, y 100 and a size of 420 by 500.
juce::Rectangle<float> RollNoteDesignPainter::getDesignPanelBounds (juce::Rectangle<float> roll) const noexcept
{
    const auto& st = design.getState();
    const float width = 420.0f;
    // At most 500 high, and otherwise 20 less than the roll. In a roll lower than 20 this goes
    // negative, which is why the returned height is cut off at 0.
    const float height = std::min (roll.getHeight() - 20.0f, 500.0f);
    float x = roll.getX() + std::round ((roll.getWidth() - width) * 0.5f + st.designPanelOffset.x);
    float y = roll.getY() + std::round ((roll.getHeight() - height) * 0.5f + st.designPanelOffset.y);
    // The far edge is applied first and the near edge last, so in a roll too small for the card
    // its left and top stay visible and the rest overflows. In a roll 1000 wide, an offset of 400
    // asks for x 690 and gets 576. The stored offset itself stays as it was.
    x = std::max (roll.getX() + 4.0f, std::min (x, roll.getRight() - width - 4.0f));
    y = std::max (roll.getY() + 4.0f, std::min (y, roll.getBottom() - height - 4.0f));
    return { x, y, width, std::max (0.0f, height) };
}

// Draws the whole card and rebuilds cardHits. The order matters twice: later parts cover earlier
// ones, and the scrolling area can be sized once the fixed parts above it have returned their y.
void RollNoteDesignPainter::paintCard (juce::Graphics& g, juce::Rectangle<float> roll, const NoteDesignCardView& view)
{
    // Starting from empty gives controls that are not drawn this time an empty rectangle, and
    // keeps the lists filled by push_back from growing with every paint.
    cardHits = {};
    auto& st = design.getState();
    Layout l;
    l.panel = getDesignPanelBounds (roll);
    l.K = l.panel.getX() + 18.0f;
    l.L = l.panel.getWidth() - 36.0f;
    // Each height is the larger of its minimum and the font's height plus padding, so the rows
    // grow with a taller font and everything placed below them moves along.
    l.titleRowH = std::max (24.0f, l.title.getHeight() + 4.0f);
    l.subtitleH = std::max (14.0f, l.med11.getHeight() + 2.0f);
    l.sectionH = std::max (18.0f, l.semi12.getHeight() + 5.0f);
    l.hintH = std::max (14.0f, l.med10.getHeight() + 4.0f);
    l.tabH = std::max (26.0f, l.semi12.getHeight() + 10.0f);
    l.segRowH = std::max (24.0f, l.semi12.getHeight() + 8.0f);
    l.smallH = std::max (20.0f, l.med10.getHeight() + 6.0f);
    l.footerH = std::max (32.0f, l.semi12.getHeight() + 14.0f);
    l.accent = view.accent;
    l.pointer = view.pointer;
    l.brush = st.designBrushMode;
    // The brush has no Shape tab, so the stored tab is ignored in that mode but not overwritten.
    // Outside it, a stored number out of range is brought back to 0 or 1.
    l.tab = l.brush ? 0 : juce::jlimit (0, 1, st.designTab);
    // Nonzero implies that there is a note and that the card is not in brush mode.
    // paintExpressionBlock dereferences the note on the strength of this.
    l.exprSource = view.designNote != nullptr && ! l.brush ? view.designNote->exprColourSource : 0;
    cardHits.panel = l.panel;

    // Background, outline and the highlight along the top edge
    const auto& panel = l.panel;
    fillBandedRoundedGradient (g, panel, 5.0f, juce::Colour (0xff0e1220u), juce::Colour (0xff060a12u));
    g.setColour (juce::Colour (0xff334155u));
    g.drawRoundedRectangle (panel, 5.0f, 1.0f);
    g.setColour (juce::Colour (0x12ffffffu));
    g.fillRect (panel.getX() + 5.0f, panel.getY(), panel.getWidth() - 10.0f, 1.0f);

    float y = paintHeader (g, l, view);

    // The veil further down starts from here, which leaves the header and the tabs uncovered.
    float tabsBottom = y;

    if (! l.brush)
    {
        const float half = l.L * 0.5f;
        cardHits.tabColour = { l.K, y, half, l.tabH };
        // The second tab takes what the first one leaves, not another half, so the pair ends
        // exactly at the right edge of the content.
        cardHits.tabShape = { l.K + half, y, l.L - half, l.tabH };
        drawNoteDesignSegment (g, cardHits.tabColour, "Colour", l.semi12, l.tab == 0, l.over (cardHits.tabColour),
                               l.accent, true, false);
        drawNoteDesignSegment (g, cardHits.tabShape, "Shape", l.semi12, l.tab == 1, l.over (cardHits.tabShape),
                               l.accent, false, true);
        tabsBottom = y + l.tabH;
        y = tabsBottom + 8.0f;
    }

    // Painted before the viewport is placed, so the picker stays put while the rest of the Colour
    // tab scrolls under it. The Shape tab has no such area and its viewport starts higher.
    if (l.tab == 0)
        y = paintColourArea (g, l, y, view);

    // The scrolling area
    const float viewportBottom = panel.getBottom() - 14.0f - l.footerH - 8.0f;
    l.viewport = { panel.getX(), y, panel.getWidth(), std::max (0.0f, viewportBottom - y) };
    cardHits.viewport = l.viewport;
    float contentHeight = 0.0f;

    {
        // The saved state limits the clip to this block. Without it the fades, the veil and the
        // footer would be clipped to the viewport as well.
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (l.viewport.getSmallestIntegerContainer());
        // Scrolling is done by starting the content higher up. The hit rectangles recorded by the
        // body are therefore real positions on the card and need no scroll correction, but they
        // may lie outside the viewport.
        const float top = l.viewport.getY() - st.designScroll;
        const float end = l.tab == 0 ? paintColourTabBody (g, l, top, view) : paintShapeTab (g, l, top, view);
        // Both ends contain the same scroll shift, so it cancels out and the height does not
        // depend on how far the body is scrolled.
        contentHeight = end - top;
    }

    // The limit is known once the body has been laid out. Content 600 high in a viewport of 250
    // gives 350, and a stored scroll of 400 is brought back to 350 for the fades here and for the
    // next paint. Content that fits gives 0.
    st.designScrollMax = std::max (0.0f, contentHeight - l.viewport.getHeight());
    st.designScroll = juce::jlimit (0.0f, st.designScrollMax, st.designScroll);

    // Fades the top 18 of the body when something is scrolled out above it. Both gradient colours
    // share the same RGB and differ in alpha alone, so the fade does not pass through another
    // tint. The half pixel of tolerance avoids a fade for a rounding remainder.
    if (st.designScroll > 0.5f)
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xf20e1220u), 0.0f, l.viewport.getY(),
                                                 juce::Colour (0x000e1220u), 0.0f, l.viewport.getY() + 18.0f, false));
        g.fillRect (l.viewport.withHeight (std::min (18.0f, l.viewport.getHeight())));
    }

    // The same at the bottom, running upwards from the edge, while there is still content further
    // down. In a viewport lower than 18 the strip shrinks to what there is.
    if (st.designScroll < st.designScrollMax - 0.5f)
    {
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xf20e1220u), 0.0f, l.viewport.getBottom(),
                                                 juce::Colour (0x000e1220u), 0.0f, l.viewport.getBottom() - 18.0f,
                                                 false));
        g.fillRect (l.viewport.withTrimmedTop (std::max (0.0f, l.viewport.getHeight() - 18.0f)));
    }

    // "Use the Default design" ticked: a veil over the editing controls
    if (st.designUseDefault && ! l.brush)
    {
        // Drawn after the body and its fades so that it dims them too, and before the footer,
        // which keeps its full contrast. The tabs and the tick row lie above it. The hit
        // rectangles underneath stay recorded.
        g.setColour (juce::Colour (0xa80e1220u));
        g.fillRect (juce::Rectangle<float>::leftTopRightBottom (panel.getX() + 2.0f, tabsBottom + 5.0f,
                                                                panel.getRight() - 2.0f,
                                                                std::max (tabsBottom + 5.0f, l.viewport.getBottom())));
    }

    paintFooter (g, l, view);
}

//==============================================================================
float RollNoteDesignPainter::paintHeader (juce::Graphics& g, Layout& l, const NoteDesignCardView&)
{
    // Paints the title and the rows beneath it and returns the y for the tabs, or for the colour
    // area in brush mode. In brush mode saveDefault and tickRow stay empty, since there is no note
    // design to save or to follow.
    const auto& st = design.getState();
    const float y0 = l.panel.getY() + 16.0f;

    g.setColour (juce::Colours::white);
    drawTextWithFallback (g, l.brush ? "Brush Colour" : "Note Design", l.title, { l.K, y0, l.L, l.titleRowH },
                          juce::Justification::centredLeft);

    float y = y0 + l.titleRowH;

    if (l.brush)
    {
        g.setColour (l.accent);
        drawTextWithFallback (g, "The colour of the notes the Brush paints", l.med11, { l.K, y, l.L, l.subtitleH },
                              juce::Justification::centredLeft);
        y += l.subtitleH;
    }
    else
    {
        // While the confirmation is showing, the button takes both its label and its selected look
        // from this flag.
        const bool saved = RollNoteDesign::isDefaultSavedLabelShown();
        // Ends at the right edge of the content and is centred on the title row, even when the
        // button is the taller of the two.
        cardHits.saveDefault = { l.K + l.L - 112.0f, y0 + (l.titleRowH - l.tabH) * 0.5f, 112.0f, l.tabH };
        drawNoteDesignSegment (g, cardHits.saveDefault, saved ? "Saved" : "Save as Default", l.semi12, saved,
                               l.over (cardHits.saveDefault), l.accent);

        const float rowH = std::max (l.subtitleH, 18.0f);
        const juce::Rectangle<float> box (l.K, y + (rowH - 13.0f) * 0.5f, 13.0f, 13.0f);
        const juce::String label ("Use the Default design");
        const float labelWidth = getTextWidthWithFallback (l.semi12, label);
        const float labelX = box.getRight() + 8.0f;
        // One target for the box and its label, with a little margin around them. The width is the
        // right edge, labelX + labelWidth + 4, minus the left edge, K - 2.
        cardHits.tickRow = { l.K - 2.0f, y, labelX + labelWidth + 4.0f - (l.K - 2.0f), rowH };
        const bool hovered = l.over (cardHits.tickRow);
        const bool ticked = st.designUseDefault;

        g.setColour (ticked ? l.accent : juce::Colour (0xff0a0e18u));
        g.fillRoundedRectangle (box, 2.0f);
        g.setColour (ticked ? noteDesignScaled (l.accent, 1.0f / 1.4f)
                            : juce::Colour (hovered ? 0xff94a3b8u : 0xff64748bu));
        g.drawRoundedRectangle (box, 2.0f, 1.0f);

        if (ticked)
        {
            juce::Path tick;
            // The three points of the tick are fractions of the box, so the mark keeps its shape
            // if the box size changes.
            tick.startNewSubPath (box.getX() + 0.22f * box.getWidth(), box.getY() + 0.52f * box.getHeight());
            tick.lineTo (box.getX() + 0.42f * box.getWidth(), box.getY() + 0.72f * box.getHeight());
            tick.lineTo (box.getX() + 0.78f * box.getWidth(), box.getY() + 0.28f * box.getHeight());
            g.setColour (juce::Colours::white);
            g.strokePath (tick,
                          juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }

        g.setColour (juce::Colour (ticked || hovered ? 0xffe2e8f0u : 0xffcbd5e1u));
        drawTextWithFallback (g, label, l.semi12, { labelX, y, labelWidth + 2.0f, rowH },
                              juce::Justification::centredLeft, false);

        // A ticked box wins over everything else. Otherwise the message about a gradient stop
        // needs the Colour tab and a selected stop, since a negative index means that none is
        // selected.
        const juce::String note = ticked ? "Edit anything to make these notes custom"
                                  : (l.tab == 1 || st.selectedExprStop < 0)
                                      ? "Custom design for these notes"
                                      : "Editing the selected gradient stop's colour";
        const float noteX = labelX + labelWidth + 10.0f;
        // The hint gets whatever the label leaves on the row, and a width of 0 if the label has
        // used it all up.
        l.hint (g, note, { noteX, y, std::max (0.0f, l.K + l.L - noteX), rowH }, 0xff64748bu);
        y += rowH;
    }

    // Covers the full panel width from its top edge to 4 below the last header row. The next part
    // starts 4 further down, so the band never overlaps the tabs.
    cardHits.headerBand = { l.panel.getX(), l.panel.getY(), l.panel.getWidth(), y + 4.0f - l.panel.getY() };
    return y + 8.0f;
}

// Paints the saturation and brightness field for one hue from a cached picture. The picture holds
// physical pixels, so it stays sharp on scaled displays, and it is built again when the hue, the
// scale or the size changes.
void RollNoteDesignPainter::drawHueSquare (juce::Graphics& g, juce::Rectangle<float> area, float hue)
{
    const float scale = std::max (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    // Side of the square in physical pixels, taken from the width alone because the caller passes
    // a square. An area of 140 at scale 2 gives 280.
    const int side = juce::roundToInt (area.getWidth() * scale);

    if (side <= 0)
        return;

    if (squarePicture.isNull() || squarePictureHue != hue || squarePictureScale != scale || squarePictureSide != side)
    {
        // Columns 2 logical pixels wide, each a vertical gradient from full brightness to black
        squarePicture = juce::Image (juce::Image::ARGB, side, side, true);
        juce::Graphics pg (squarePicture);
        juce::Path clip;
        // The image starts out transparent and the clip leaves its corners untouched, so whatever
        // is behind the square shows through around the rounding.
        clip.addRoundedRectangle (0.0f, 0.0f, (float) side, (float) side, 3.0f * scale);
        pg.reduceClipRegion (clip);
        const float column = 2.0f * scale;

        for (float x = 0.0f; x < (float) side; x += column)
        {
            // Each column takes the saturation of its left edge. With a side of 140 at scale 1
            // there are 70 columns, the first at 0 and the last at 138 / 140 = 0.986.
            const float sat = juce::jlimit (0.0f, 1.0f, x / (float) side);
            pg.setGradientFill (juce::ColourGradient (juce::Colour::fromHSV (hue, sat, 1.0f, 1.0f), 0.0f, 0.0f,
                                                      juce::Colour::fromHSV (hue, sat, 0.0f, 1.0f), 0.0f, (float) side,
                                                      false));
            // The last column is cut to what is left when the side is not a multiple of the column
            // width.
            pg.fillRect (x, 0.0f, std::min (column, (float) side - x), (float) side);
        }

        // The keys are stored along with the new picture. A further input to the drawing needs its
        // own key here and in the test above, or an outdated picture would be reused.
        squarePictureHue = hue;
        squarePictureScale = scale;
        squarePictureSide = side;
    }

    // Maps the physical pixels back onto the logical area, which undoes the scale applied to the
    // side.
    g.drawImage (squarePicture, area);
}

// Paints the hue strip from a cached picture in the same way as drawHueSquare, with hue 0 at the
// top. It shows every hue at once, so the current hue is not among its keys.
void RollNoteDesignPainter::drawHueBar (juce::Graphics& g, juce::Rectangle<float> area)
{
    const float scale = std::max (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    const int high = juce::roundToInt (area.getHeight() * scale);
    const int wide = juce::roundToInt (area.getWidth() * scale);

    if (high <= 0 || wide <= 0)
        return;

    // Scale and height decide on a rebuild, the width does not. That holds while paintColourArea
    // passes a constant width of 16; a variable width would need a key as well.
    if (huePicture.isNull() || huePictureScale != scale || huePictureSide != high)
    {
        // Rows 2 logical pixels high, each one hue at full saturation and brightness
        huePicture = juce::Image (juce::Image::RGB, wide, high, false);
        juce::Graphics pg (huePicture);
        const float row = 2.0f * scale;

        // The rows cover the image completely, the last one cut to fit, which is why the image can
        // be created without being cleared first.
        for (float r = 0.0f; r < (float) high; r += row)
        {
            pg.setColour (juce::Colour::fromHSV (juce::jlimit (0.0f, 1.0f, r / (float) high), 1.0f, 1.0f, 1.0f));
            pg.fillRect (0.0f, r, (float) wide, std::min (row, (float) high - r));
        }

        huePictureScale = scale;
        huePictureSide = high;
    }

    g.drawImage (huePicture, area);
}

// Paints the picker on the left, the swatch column on the right and the fill or recent colours row
// below both, then returns the y where the scrolling area starts.
float RollNoteDesignPainter::paintColourArea (juce::Graphics& g, Layout& l, float y, const NoteDesignCardView& view)
{
    const auto& st = design.getState();
    // The square takes 40 percent of the content width but no more than 140, and with 384 of
    // content the limit applies. The hue bar uses the same height.
    const float c = std::min (0.4f * l.L, 140.0f);

    // Hue square: saturation across, brightness up
    cardHits.square = { l.K, y, c, c };
    drawHueSquare (g, cardHits.square, st.pickerHue);
    g.setColour (juce::Colour (0xff334155u));
    g.drawRoundedRectangle (cardHits.square, 3.0f, 1.0f);

    // Brightness grows upwards while y grows downwards, hence the 1 minus. In a square of 140,
    // saturation 0.25 and brightness 0.75 put the marker 35 right and 35 down from the top left
    // corner.
    const juce::Point<float> marker (l.K + st.pickerSaturation * c, y + (1.0f - st.pickerBrightness) * c);
    // The dark ring lies just outside the white one, so the marker can be seen on light as well as
    // on dark colours.
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.drawEllipse (juce::Rectangle<float> (12.0f, 12.0f).withCentre (marker), 1.0f);
    g.setColour (juce::Colours::white);
    g.drawEllipse (juce::Rectangle<float> (10.0f, 10.0f).withCentre (marker), 1.5f);

    // Hue bar, in rows 2 high
    cardHits.hueBar = { l.K + c + 8.0f, y, 16.0f, c };

    drawHueBar (g, cardHits.hueBar);

    g.setColour (juce::Colour (0xff334155u));
    g.drawRect (cardHits.hueBar, 1.0f);
    const float hueY = y + st.pickerHue * c;
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    // The line sticks out by 2 on either side of the bar, which is 16 wide. The black strip of 3
    // behind the white line of 1 keeps it visible on bright hues.
    g.fillRect (cardHits.hueBar.getX() - 2.0f, hueY - 1.5f, 20.0f, 3.0f);
    g.setColour (juce::Colours::white);
    g.fillRect (cardHits.hueBar.getX() - 2.0f, hueY - 0.5f, 20.0f, 1.0f);

    // Right column: the fill swatch, the hex text, the fill bar and the swatch pairs
    const float colX = cardHits.hueBar.getRight() + 12.0f;
    // What remains to the right of the hue bar, held at 0 so that a narrow card does not produce
    // negative widths.
    const float w = std::max (0.0f, l.K + l.L - colX);
    float cy = y;
    // Without a gradient both ends get the top colour, and the same gradient code below then
    // paints a flat swatch.
    const juce::Colour top (st.designTopColour),
        bottom (st.designGradient ? st.designBottomColour : st.designTopColour);
    const juce::Rectangle<float> swatch (colX, cy, w, 34.0f);
    g.setGradientFill (juce::ColourGradient (top, colX, cy, bottom, colX, cy + 34.0f, false));
    g.fillRoundedRectangle (swatch, 3.0f);
    g.setColour (l.accent.withAlpha (0.8f));
    g.drawRoundedRectangle (swatch, 3.0f, 1.0f);
    cy += 34.0f + 3.0f;

    // The text shows the colour that the picker is editing, either the bottom or the top one.
    const auto edited = st.designEditingBottom ? st.designBottomColour : st.designTopColour;
    g.setColour (juce::Colour (0xffcbd5e1u));
    // The mask drops the alpha byte, and the padding restores leading zeros that the conversion
    // leaves out: 0xff16a34a reads "#16A34A" and 0xff000a10 reads "#000A10".
    drawTextWithFallback (
        g, "#" + juce::String::toHexString ((int) (edited & 0xffffffu)).paddedLeft ('0', 6).toUpperCase(), l.med10,
        { colX, cy, w, l.hintH }, juce::Justification::centred);
    cy += l.hintH;

    // The stop bar edits the plain gradient, so it is left out when the fill is solid or when the
    // colour comes from an expression. fillBar and fillMarkers then stay empty.
    if (st.designGradient && l.exprSource == 0)
    {
        cy += 2.0f;
        cardHits.fillBar = { colX, cy, w, l.segRowH * 0.7f };
        auto list = design.getDesignColourStops();
        // The drawing uses a copy, so the nudged positions below affect the picture and not the
        // markers, which are placed from the untouched list.
        auto drawn = list;

        // Inner stops are kept just off 0 and 1 so that they cannot coincide with stops at the
        // very ends. Writing i + 1 < size, and not i < size - 1, avoids wrapping round on an empty
        // list.
        for (size_t i = 1; i + 1 < drawn.size(); ++i)
            drawn[i].position = juce::jlimit (0.001f, 0.999f, drawn[i].position);

        fillNoteDesignStops (g, cardHits.fillBar, drawn, 3.0f, top);
        g.setColour (juce::Colour (0xff334155u));
        g.drawRoundedRectangle (cardHits.fillBar, 3.0f, 1.0f);

        const int count = (int) list.size();
        // The list runs top colour, inner stops, bottom colour, so an inner index is moved up by
        // one. In a list of four, inner stop 1 is marker 2 and the bottom colour is marker 3. An
        // inner index out of range falls through to the end being edited.
        const int selected = st.selectedInnerStop >= 0 && st.selectedInnerStop < (int) st.designInnerStops.size()
                                 ? st.selectedInnerStop + 1
                             : st.designEditingBottom ? count - 1
                                                      : 0;

        for (int k = 0; k < count; ++k)
        {
            const float x = colX + juce::jlimit (0.0f, 1.0f, list[(size_t) k].position) * w;
            const auto path = noteDesignMarkerPath (x, cardHits.fillBar.getBottom() + 1.0f, 10.0f, 8.0f);
            g.setColour (juce::Colour (list[(size_t) k].colour));
            g.fillPath (path);
            g.setColour (k == selected ? juce::Colours::white : juce::Colour (0xff64748bu));
            g.strokePath (path, juce::PathStrokeType (k == selected ? 1.5f : 0.8f));
            // One entry per stop in list order, so the index of a hit is the index of the stop.
            // The margin of 2 makes the small triangle easier to catch.
            cardHits.fillMarkers.push_back (path.getBounds().expanded (2.0f));
        }

        cy = cardHits.fillBar.getBottom() + 12.0f;
    }

    // The preset pairs are drawn if at least 18 of the square's height is left, with half a pixel
    // of tolerance. With the smallest row heights and the fill bar shown, 81.8 is used up and 58.7
    // remains, so they fit. Larger fonts can push them out, and swatchPairs is then empty.
    if (y + c + 0.5f - cy >= 18.0f)
    {
        // Six swatches with five gaps of 4 between them, which is where the 20 comes from.
        const float pairW = std::max (0.0f, (w - 20.0f) / 6.0f);

        for (size_t i = 0; i < noteDesignColourPresets().size(); ++i)
        {
            const auto& preset = noteDesignColourPresets()[i];
            const juce::Rectangle<float> r (colX + (float) i * (pairW + 4.0f), cy, pairW, 18.0f);
            drawNoteDesignSwatch (g, r, juce::Colour (preset.light), juce::Colour (preset.dark), true,
                                  preset.light == st.designTopColour && preset.dark == st.designBottomColour);
            cardHits.swatchPairs.push_back (r);
        }
    }

    // Measured from the square and not from the right column, so this row stays in place whichever
    // optional parts the column shows.
    float rowY = y + c + 8.0f;

    if (! l.brush)
    {
        // FILL: Solid, Gradient, By expression
        g.setColour (l.accent);
        const float labelW = getTextWidthWithFallback (l.semi12, "FILL") + 12.0f;
        drawTextWithFallback (g, "FILL", l.semi12, { l.K, rowY, labelW, l.segRowH }, juce::Justification::centredLeft);
        // The label keeps its measured width and the three segments share the rest. The last one
        // is computed from the right edge, which absorbs any rounding.
        const float segW = (l.L - labelW) / 3.0f;
        cardHits.fillSolid = { l.K + labelW, rowY, segW, l.segRowH };
        cardHits.fillGradient = cardHits.fillSolid.translated (segW, 0.0f);
        cardHits.fillByExpression = { cardHits.fillGradient.getRight(), rowY,
                                      l.K + l.L - cardHits.fillGradient.getRight(), l.segRowH };
        drawNoteDesignSegment (g, cardHits.fillSolid, "Solid", l.semi12, l.exprSource == 0 && ! st.designGradient,
                               l.over (cardHits.fillSolid), l.accent, true, false);
        drawNoteDesignSegment (g, cardHits.fillGradient, "Gradient", l.semi12, l.exprSource == 0 && st.designGradient,
                               l.over (cardHits.fillGradient), l.accent, false, false);
        drawNoteDesignSegment (g, cardHits.fillByExpression, "By expression", l.semi12, l.exprSource != 0,
                               l.over (cardHits.fillByExpression), l.accent, false, true);
        rowY += l.segRowH;
    }
    else
    {
        // The brush's recent colours, most recent first
        g.setColour (l.accent);
        const float labelW = getTextWidthWithFallback (l.semi12, "RECENT") + 12.0f;
        drawTextWithFallback (g, "RECENT", l.semi12, { l.K, rowY, labelW, l.segRowH },
                              juce::Justification::centredLeft);
        // At most six are shown, and an empty list gets a hint in the same row, so the height does
        // not change.
        const int count = std::min (6, view.recentBrushColours.size());

        if (count == 0)
            l.hint (g, "No recent colours yet", { l.K + labelW, rowY, l.L - labelW, l.segRowH }, 0xff4a5568u);

        // Always sized for six cells with five gaps of 4. Fewer colours leave room on the right
        // instead of stretching.
        const float cellW = (l.L - labelW - 5.0f * 4.0f) / 6.0f;

        for (int i = 0; i < count; ++i)
        {
            const juce::Colour colour (view.recentBrushColours[i]);
            const juce::Rectangle<float> r (l.K + labelW + (float) i * (cellW + 4.0f), rowY, cellW, l.segRowH);
            drawNoteDesignSwatch (g, r, colour, colour, true, view.recentBrushColours[i] == st.designTopColour);
            cardHits.recentColours.push_back (r);
        }

        rowY += l.segRowH;
    }

    drawNoteDesignSeparator (g, l.K, rowY + 8.0f, l.L);
    // 8 above the line, 1 for the line itself and 8 below it.
    return rowY + 8.0f + 1.0f + 8.0f;
}

//==============================================================================
float RollNoteDesignPainter::paintColourTabBody (juce::Graphics& g, Layout& l, float y, const NoteDesignCardView& view)
{
    // Stacks the sections of the Colour tab, passing y from one to the next. The expression block
    // comes first when a source is active, and the brush gets no point colour section.
    if (l.exprSource != 0)
        y = paintExpressionBlock (g, l, y, view);

    y = paintPresetGrid (g, l, y, view);
    y = paintSavedDesigns (g, l, y, view);

    if (! l.brush)
        y = paintPointColour (g, l, y, view);

    return y;
}

// Draws the presets as cells with a name and a gradient bar. They are recorded in table order, so
// a cell's index is also its index in noteDesignColourPresets.
float RollNoteDesignPainter::paintPresetGrid (juce::Graphics& g, Layout& l, float y, const NoteDesignCardView&)
{
    const auto& st = design.getState();
    const float cellW = (l.L - 8.0f) / 3.0f;
    const float cellH = std::max (34.0f, l.semi12.getHeight() + 16.0f);

    for (size_t i = 0; i < noteDesignColourPresets().size(); ++i)
    {
        const auto& preset = noteDesignColourPresets()[i];
        // Remainder and quotient by 3 give column and row: preset 4 lands in column 1 of row 1.
        // The two gaps of 4 per row are the 8 taken off the width above.
        const juce::Rectangle<float> r (l.K + (float) (i % 3) * (cellW + 4.0f), y + (float) (i / 3) * (cellH + 4.0f),
                                        cellW, cellH);
        // Both colours must match the state, so a changed top or bottom colour clears the mark.
        const bool selected = preset.light == st.designTopColour && preset.dark == st.designBottomColour;
        const bool hovered = l.overBody (r);
        g.setColour (selected ? l.accent.withAlpha (0.2f) : juce::Colour (hovered ? 0xff222a38u : 0xff1a2030u));
        g.fillRoundedRectangle (r, 3.0f);
        g.setColour (selected ? l.accent : juce::Colour (hovered ? 0xff3d4a5eu : 0xff2a3345u));
        g.drawRoundedRectangle (r, 3.0f, selected ? 1.2f : 0.8f);
        g.setColour (selected ? l.accent : juce::Colour (0xffb0b8c8u));
        // The name is centred in the cell without its lowest 10, where the colour bar of 6 sits 2
        // above the edge.
        drawTextWithFallback (g, preset.name, selected ? l.semi12 : l.med11, r.withTrimmedBottom (10.0f),
                              juce::Justification::centred);
        const juce::Rectangle<float> bar (r.getX() + 3.0f, r.getBottom() - 2.0f - 6.0f, r.getWidth() - 6.0f, 6.0f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (preset.light), bar.getX(), bar.getY(),
                                                 juce::Colour (preset.dark), bar.getRight(), bar.getY(), false));
        g.fillRoundedRectangle (bar, 2.0f);
        cardHits.presetCells.push_back (r);
    }

    // Two rows, the gap of 4 between them and 10 before the next section. The row count is fixed
    // here, not derived from the table.
    return y + 2.0f * cellH + 4.0f + 10.0f;
}

// Draws the saved designs with their "+ Save" button, the name field while a design is being
// named, and a row for each entry.
float RollNoteDesignPainter::paintSavedDesigns (juce::Graphics& g, Layout& l, float y, const NoteDesignCardView&)
{
    const auto& st = design.getState();
    // Uses y before sectionHeader moves it on, which puts the button on the header's own row.
    cardHits.saveDesign = { l.K + l.L - 64.0f, y + (l.sectionH - l.smallH) * 0.5f, 64.0f, l.smallH };
    y = l.sectionHeader (g, "SAVED DESIGNS", y);
    drawNoteDesignSegment (g, cardHits.saveDesign, "+ Save", l.med10, st.namingDesign, l.overBody (cardHits.saveDesign),
                           l.accent);

    if (st.namingDesign)
    {
        cardHits.designNameField = { l.K, y, l.L, l.smallH + 4.0f };
        g.setColour (juce::Colour (0xff1e293bu));
        g.fillRoundedRectangle (cardHits.designNameField, 3.0f);
        g.setColour (l.accent);
        g.drawRoundedRectangle (cardHits.designNameField, 3.0f, 1.0f);
        // An empty name shows a suggestion numbered one above the count: with three saved designs
        // it reads "Design 4".
        const auto text = st.designNameText.isNotEmpty() ? st.designNameText
                                                         : "Design " + juce::String ((int) st.savedDesigns.size() + 1);
        g.setColour (juce::Colours::white);
        // The underscore stands at the end of the text as a caret. The 56 trimmed on the right
        // hold the OK button, which takes 44 plus a margin of 3.
        drawTextWithFallback (g, text + "_", l.med11,
                              cardHits.designNameField.withTrimmedLeft (6.0f).withTrimmedRight (56.0f),
                              juce::Justification::centredLeft);
        cardHits.designOk = { cardHits.designNameField.getRight() - 3.0f - 44.0f, y + 2.0f, 44.0f, l.smallH };
        drawNoteDesignSegment (g, cardHits.designOk, "OK", l.semi10, true, l.overBody (cardHits.designOk), l.accent);
        y += l.smallH + 4.0f + 4.0f;
    }

    // The hint is left out while a first design is being named, since the field is already on
    // show. The loop below then has nothing to draw.
    if (st.savedDesigns.empty() && ! st.namingDesign)
    {
        l.hint (g, "No saved designs yet", { l.K, y, l.L, l.hintH }, 0xff4a5568u);
        return y + l.hintH;
    }

    const float rowH = std::max (28.0f, l.semi12.getHeight() + 12.0f);

    for (const auto& saved : st.savedDesigns)
    {
        const juce::Rectangle<float> row (l.K, y, l.L, rowH);
        // Compares the two colours alone. Entries with equal colours are all marked, even if their
        // names or gradient settings differ.
        const bool current = saved.colA == st.designTopColour && saved.colB == st.designBottomColour;
        const bool hovered = l.overBody (row);
        g.setColour (current ? l.accent.withAlpha (0.15f) : juce::Colour (hovered ? 0xff222a38u : 0xff1a2030u));
        g.fillRoundedRectangle (row, 3.0f);
        g.setColour (current ? l.accent.withAlpha (0.6f) : juce::Colour (hovered ? 0xff3d4a5eu : 0xff2a3345u));
        g.drawRoundedRectangle (row, 3.0f, 0.8f);
        const juce::Rectangle<float> swatch (row.getX() + 4.0f, row.getY() + 5.0f, 36.0f, rowH - 10.0f);
        // A design saved without a gradient is previewed as a flat colour, although its second
        // colour is still stored.
        drawNoteDesignSwatch (g, swatch, juce::Colour (saved.colA),
                              juce::Colour (saved.gradient ? saved.colB : saved.colA), true, false);
        const juce::Rectangle<float> del (row.getRight() - 4.0f - 18.0f, row.getCentreY() - 9.0f, 18.0f, 18.0f);
        drawNoteDesignSavedRowEnd (g, row, swatch.getRight() + 10.0f, del, saved.name, current ? l.semi12 : l.med11,
                                   current ? l.accent : juce::Colour (0xffc0c8d8u), l.semi10, l.overBody (del));
        // Rows and delete buttons are recorded in pairs, so the same index in both lists refers to
        // the same entry of savedDesigns. The delete rectangle lies inside its row, so a point on
        // it falls within both and the delete list has to be tested first.
        cardHits.savedDesignRows.push_back (row);
        cardHits.savedDesignDeletes.push_back (del);
        y += rowH + 3.0f;
    }

    return y;
}

float RollNoteDesignPainter::paintPointColour (juce::Graphics& g, Layout& l, float y, const NoteDesignCardView& view)
{
    // False without a note as well. The swatch loop at the end reads the note without a further
    // check and relies on the early return for that.
    const bool on = view.designNote != nullptr && view.designNote->pointColourOn;
    drawNoteDesignSeparator (g, l.K, y, l.L);
    y += 1.0f + 10.0f;
    const float buttonH = l.smallH + 2.0f;
    // "Custom" ends at the right edge and "Auto" sits directly to its left with the same width of
    // 58. Both are centred on the header's row, so they are placed before y moves on.
    cardHits.pointCustom = { l.K + l.L - 58.0f, y + (l.sectionH - buttonH) * 0.5f, 58.0f, buttonH };
    cardHits.pointAuto = cardHits.pointCustom.translated (-58.0f, 0.0f);
    y = l.sectionHeader (g, "POINT COLOUR", y);
    drawNoteDesignSegment (g, cardHits.pointAuto, "Auto", l.semi10, ! on, l.overBody (cardHits.pointAuto), l.accent,
                           true, false);
    drawNoteDesignSegment (g, cardHits.pointCustom, "Custom", l.semi10, on, l.overBody (cardHits.pointCustom), l.accent,
                           false, true);

    if (! on)
    {
        l.hint (g, "Pitch points use the selection colour.", { l.K, y, l.L, l.hintH }, 0xff64748bu);
        return y + l.hintH + 8.0f;
    }

    const auto& colours = noteDesignPointColours();
    // The width is shared equally: 384 over eight colours gives cells of 48, each holding a swatch
    // of 46 with 1 free on either side.
    const float cellW = l.L / (float) colours.size();

    for (size_t i = 0; i < colours.size(); ++i)
    {
        const juce::Rectangle<float> r (l.K + (float) i * cellW + 1.0f, y, cellW - 2.0f, 24.0f);
        drawNoteDesignSwatch (g, r, juce::Colour (colours[i]), juce::Colour (colours[i]), true,
                              view.designNote->pointColour == colours[i]);
        cardHits.pointSwatches.push_back (r);
    }

    return y + 24.0f + 8.0f;
}

void RollNoteDesignPainter::paintFooter (juce::Graphics& g, Layout& l, const NoteDesignCardView&)
{
    // The same distance from the panel's bottom that paintCard uses when it sizes the viewport. If
    // one changes, the other must follow or the body will run into the buttons.
    const float top = l.panel.getBottom() - 14.0f - l.footerH;
    const float w = (l.L - 8.0f) / 2.0f;
    cardHits.cancel = { l.K, top, w, l.footerH };
    cardHits.apply = { l.K + w + 8.0f, top, w, l.footerH };
    drawNoteDesignSegment (g, cardHits.cancel, "Cancel", l.semi13, false, l.over (cardHits.cancel), l.accent);
    // Drawn in the selected style all the time, which sets it off as the main action; there is no
    // state behind it.
    drawNoteDesignSegment (g, cardHits.apply, "Apply", l.semi13, true, l.over (cardHits.apply), l.accent);
}

//==============================================================================
float RollNoteDesignPainter::paintExpressionBlock (juce::Graphics& g, Layout& l, float y,
                                                   const NoteDesignCardView& view)
{
    const auto& st = design.getState();
    // Needs a note. paintColourTabBody calls this when exprSource is nonzero, and that cannot
    // happen without one.
    const auto& note = *view.designNote;
    y = l.sectionHeader (g, "COLOUR BY EXPRESSION", y);

    // Divides by the six sources that noteDesignSourceLabel has names for. The loop follows
    // noteDesignSourceIds, so the number here, the labels and that list have to agree.
    const float segW = l.L / 6.0f;
    const float segH = l.smallH + 4.0f;

    for (size_t i = 0; i < noteDesignSourceIds.size(); ++i)
    {
        // Buttons are recorded by position. The id to store comes from noteDesignSourceIds at the
        // same index.
        const juce::Rectangle<float> r (l.K + (float) i * segW, y, segW, segH);
        drawNoteDesignSegment (g, r, noteDesignSourceLabel ((int) i, false), l.semi10,
                               note.exprColourSource == noteDesignSourceIds[i], l.overBody (r), l.accent, i == 0,
                               i + 1 == noteDesignSourceIds.size());
        cardHits.exprSources.push_back (r);
    }

    y += segH + 8.0f;

    // The mapping controls exist for the pitch source, id 3. For other sources their rectangles
    // stay empty.
    if (note.exprColourSource == 3)
    {
        const juce::Rectangle<float> row (l.K, y, l.L, l.smallH);
        g.setColour (juce::Colour (0xff94a3b8u));
        drawTextWithFallback (g, "Pitch mapping", l.med10, row, juce::Justification::centredLeft);
        cardHits.pitchGlobal = { row.getRight() - 62.0f, y, 62.0f, l.smallH };
        cardHits.pitchRelative = cardHits.pitchGlobal.translated (-62.0f, 0.0f);
        drawNoteDesignSegment (g, cardHits.pitchRelative, "Relative", l.semi10, ! st.designPitchGlobal,
                               l.overBody (cardHits.pitchRelative), l.accent);
        drawNoteDesignSegment (g, cardHits.pitchGlobal, "Global", l.semi10, st.designPitchGlobal,
                               l.overBody (cardHits.pitchGlobal), l.accent);
        y += l.smallH + 6.0f;

        if (st.designPitchGlobal)
        {
            g.setColour (juce::Colour (0xff94a3b8u));
            drawTextWithFallback (g, "Range", l.med10, { l.K, y, l.L, l.smallH }, juce::Justification::centredLeft);
            // This row is laid out from right to left: Hz, Note, a gap of 6, the high bound, a gap
            // of 3 and the low bound. With 384 of content they start at 350, 316, 244 and 175 from
            // the left edge.
            float x = l.K + l.L - 34.0f;
            cardHits.pitchHz = { x, y, 34.0f, l.smallH };
            cardHits.pitchNote = cardHits.pitchHz.translated (-34.0f, 0.0f);
            x = cardHits.pitchNote.getX() - 6.0f - 66.0f;
            cardHits.pitchHigh = { x, y, 66.0f, l.smallH };
            cardHits.pitchLow = cardHits.pitchHigh.translated (-66.0f - 3.0f, 0.0f);
            drawNoteDesignSegment (g, cardHits.pitchLow,
                                   noteDesignPitchBoundText (st.designRangeMinPitch, st.designRangeInHz,
                                                             view.referencePitchHz, view.middleCOctave),
                                   l.semi10, false, l.overBody (cardHits.pitchLow), l.accent);
            drawNoteDesignSegment (g, cardHits.pitchHigh,
                                   noteDesignPitchBoundText (st.designRangeMaxPitch, st.designRangeInHz,
                                                             view.referencePitchHz, view.middleCOctave),
                                   l.semi10, false, l.overBody (cardHits.pitchHigh), l.accent);
            drawNoteDesignSegment (g, cardHits.pitchNote, "Note", l.semi10, ! st.designRangeInHz,
                                   l.overBody (cardHits.pitchNote), l.accent, true, false);
            drawNoteDesignSegment (g, cardHits.pitchHz, "Hz", l.semi10, st.designRangeInHz,
                                   l.overBody (cardHits.pitchHz), l.accent, false, true);
            y += l.smallH + 6.0f;
        }
    }

    // Id 7 is the CC source, which also needs to know which lane to read, so its lane button
    // appears here.
    if (note.exprColourSource == 7)
    {
        cardHits.exprLane = { l.K, y, l.L, l.smallH + 2.0f };
        drawNoteDesignSegment (g, cardHits.exprLane, noteDesignLanePillText (view.lanes, note.exprCCLane), l.semi10,
                               false, l.overBody (cardHits.exprLane), l.accent);
        y += l.smallH + 2.0f + 8.0f;
    }

    // GRADIENT PRESETS: four columns
    y = l.sectionHeader (g, "GRADIENT PRESETS", y);
    const auto& presets = gradientPresets();
    // Four columns with three gaps of 3: 384 of content gives cells of 93.75.
    const float cellW = (l.L - 9.0f) / 4.0f;
    const float cellH = l.smallH + 4.0f;

    for (size_t i = 0; i < presets.size(); ++i)
    {
        const juce::Rectangle<float> r (l.K + (float) (i % 4) * (cellW + 3.0f), y + (float) (i / 4) * (cellH + 3.0f),
                                        cellW, cellH);
        fillNoteDesignStops (g, r, presets[i].stops, 3.0f, juce::Colour (0xff64748bu));
        // Stops stored in the note take precedence over the preset index, so an edited gradient
        // leaves every preset unmarked even though the index is still there.
        const bool current = note.exprGradientStops.empty() && note.exprGradientIndex == (int) i;
        g.setColour (current ? juce::Colours::white : juce::Colour (0x50ffffffu));
        g.drawRoundedRectangle (r, 3.0f, current ? 1.5f : 0.8f);
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        // The dark copy, 1 lower than the white one, keeps the name readable over light gradients.
        drawTextWithFallback (g, presets[i].name, l.semi9, r.translated (0.0f, 1.0f), juce::Justification::centred);
        g.setColour (juce::Colours::white.withAlpha (0.95f));
        drawTextWithFallback (g, presets[i].name, l.semi9, r, juce::Justification::centred);
        cardHits.gradientPresetCells.push_back (r);
    }

    // Integer division rounded up: 8 presets make 2 rows and 9 make 3. The line below counts gaps
    // between rows alone, and none when there are no rows.
    const int rows = ((int) presets.size() + 3) / 4;
    y += (float) rows * cellH + (float) std::max (0, rows - 1) * 3.0f + 8.0f;

    y = paintGradientEditor (g, l, y, view);
    y = paintSavedGradients (g, l, y, view);
    drawNoteDesignSeparator (g, l.K, y, l.L);
    return y + 1.0f + 10.0f;
}

// Shows the gradient in effect as a bar with one handle per stop, followed by the instructions.
// Returns the y below the text.
float RollNoteDesignPainter::paintGradientEditor (juce::Graphics& g, Layout& l, float y, const NoteDesignCardView&)
{
    const auto& st = design.getState();
    const auto stops = design.effectiveExprGradient();

    // With no stops nothing is drawn and y comes back unchanged, so the saved gradients move up
    // into this place and no handle is recorded.
    if (stops.empty())
        return y;

    g.setColour (juce::Colour (0xff94a3b8u));
    drawTextWithFallback (g, "Gradient editor", l.med10, { l.K, y, l.L, l.smallH }, juce::Justification::centredLeft);
    cardHits.gradientReset = { l.K + l.L - 52.0f, y, 52.0f, l.smallH };
    g.setColour (juce::Colour (l.overBody (cardHits.gradientReset) ? 0x80ef4444u : 0x44ef4444u));
    g.fillRoundedRectangle (cardHits.gradientReset, 3.0f);
    g.setColour (juce::Colour (0xffef4444u));
    g.drawRoundedRectangle (cardHits.gradientReset, 3.0f, 1.0f);
    drawTextWithFallback (g, "Reset", l.semi10, cardHits.gradientReset, juce::Justification::centred);
    y += l.smallH + 4.0f;

    cardHits.exprBar = { l.K, y, l.L, 22.0f };
    fillNoteDesignStops (g, cardHits.exprBar, stops, 3.0f, juce::Colour (0xff64748bu));
    g.setColour (juce::Colour (0xff334155u));
    g.drawRoundedRectangle (cardHits.exprBar, 3.0f, 1.0f);

    const float apex = cardHits.exprBar.getBottom() + 2.0f;

    for (size_t i = 0; i < stops.size(); ++i)
    {
        // The position is clamped for display, so a stop outside 0 to 1 shows at the nearer end of
        // the bar and stays within reach.
        const float x = l.K + juce::jlimit (0.0f, 1.0f, stops[i].position) * l.L;
        const auto path = noteDesignMarkerPath (x, apex, 14.0f, 10.0f);
        const bool selected = st.selectedExprStop == (int) i;
        g.setColour (juce::Colour (stops[i].colour));
        g.fillPath (path);
        g.setColour (selected ? juce::Colours::white : juce::Colour (0xff475569u));
        g.strokePath (path, juce::PathStrokeType (selected ? 1.5f : 0.8f));
        // Recorded in stop order, so the index matches selectedExprStop. The target is 12 high, 2
        // more than the triangle.
        cardHits.exprHandles.push_back ({ x - 7.0f, apex, 14.0f, 12.0f });
    }

    y = apex + 12.0f + 4.0f;
    const juce::String hint ("Click the bar to add a stop.  Right-click a stop to remove it.  Select a stop, then "
                             "pick its colour above.");
    // The text is wrapped to the content width with the font in use, so the number of lines, and
    // with it the returned y, can vary.
    const auto lines = wrapTextWithFallback (l.med10, hint, l.L);

    for (const auto& line : lines)
    {
        l.hint (g, line, { l.K, y, l.L, l.hintH }, 0xff64748bu);
        y += l.hintH;
    }

    return y + 8.0f;
}

// Built like paintSavedDesigns, with its own name field, texts and hit lists. The rows carry no
// mark for a gradient that is currently in use.
float RollNoteDesignPainter::paintSavedGradients (juce::Graphics& g, Layout& l, float y, const NoteDesignCardView&)
{
    const auto& st = design.getState();
    cardHits.saveGradient = { l.K + l.L - 64.0f, y + (l.sectionH - l.smallH) * 0.5f, 64.0f, l.smallH };
    y = l.sectionHeader (g, "SAVED GRADIENTS", y);
    drawNoteDesignSegment (g, cardHits.saveGradient, "+ Save", l.med10, st.namingGradient,
                           l.overBody (cardHits.saveGradient), l.accent);

    if (st.namingGradient)
    {
        cardHits.gradientNameField = { l.K, y, l.L, l.smallH + 4.0f };
        g.setColour (juce::Colour (0xff1e293bu));
        g.fillRoundedRectangle (cardHits.gradientNameField, 3.0f);
        g.setColour (l.accent);
        g.drawRoundedRectangle (cardHits.gradientNameField, 3.0f, 1.0f);
        // The suggested name counts one past the saved gradients, so the first one is offered as
        // "Gradient 1".
        const auto text = st.gradientNameText.isNotEmpty()
                              ? st.gradientNameText
                              : "Gradient " + juce::String ((int) st.savedGradients.size() + 1);
        g.setColour (juce::Colours::white);
        drawTextWithFallback (g, text + "_", l.med11,
                              cardHits.gradientNameField.withTrimmedLeft (6.0f).withTrimmedRight (56.0f),
                              juce::Justification::centredLeft);
        cardHits.gradientOk = { cardHits.gradientNameField.getRight() - 3.0f - 44.0f, y + 2.0f, 44.0f, l.smallH };
        drawNoteDesignSegment (g, cardHits.gradientOk, "OK", l.semi10, true, l.overBody (cardHits.gradientOk),
                               l.accent);
        y += l.smallH + 4.0f + 4.0f;
    }

    if (st.savedGradients.empty() && ! st.namingGradient)
    {
        l.hint (g, "No saved gradients yet", { l.K, y, l.L, l.hintH }, 0xff4a5568u);
        return y + l.hintH + 8.0f;
    }

    const float rowH = std::max (24.0f, l.med10.getHeight() + 12.0f);

    for (const auto& saved : st.savedGradients)
    {
        const juce::Rectangle<float> row (l.K, y, l.L, rowH);
        const bool hovered = l.overBody (row);
        g.setColour (juce::Colour (hovered ? 0xff222a38u : 0xff1a2030u));
        g.fillRoundedRectangle (row, 3.0f);
        g.setColour (juce::Colour (hovered ? 0xff3d4a5eu : 0xff2a3345u));
        g.drawRoundedRectangle (row, 3.0f, 0.8f);
        // The preview takes 40 percent of the row less its margins, 145.6 of 384, and the name
        // starts 10 after it.
        const juce::Rectangle<float> preview (row.getX() + 4.0f, row.getY() + 4.0f, l.L * 0.4f - 8.0f, rowH - 8.0f);

        // An entry with fewer than two stops has no gradient to show. Its preview stays blank, but
        // the row keeps its name and delete button at the usual places, so it can still be chosen
        // or removed.
        if (saved.stops.size() >= 2)
        {
            ColourStopList stops;

            // The saved stops are copied into the list type that the fill function takes, with
            // each position narrowed to float.
            for (const auto& s : saved.stops)
                stops.push_back ({ (float) s.position, s.colour });

            fillNoteDesignStops (g, preview, stops, 2.0f, juce::Colour (0xff64748bu));
        }

        const juce::Rectangle<float> del (row.getRight() - 4.0f - 16.0f, row.getCentreY() - 8.0f, 16.0f, 16.0f);
        drawNoteDesignSavedRowEnd (g, row, preview.getRight() + 10.0f, del, saved.name, l.med10,
                                   juce::Colour (0xffc0c8d8u), l.semi10, l.overBody (del));
        // Both lists grow together and follow the order of savedGradients, so one index serves the
        // row, its button and the entry.
        cardHits.savedGradientRows.push_back (row);
        cardHits.savedGradientDeletes.push_back (del);
        y += rowH + 2.0f;
    }

    return y + 8.0f;
}

//==============================================================================
float RollNoteDesignPainter::paintShapeTab (juce::Graphics& g, Layout& l, float y, const NoteDesignCardView& view)
{
    // A negative line width means that the note follows the global one, and a missing note is
    // treated the same way.
    const float own = view.designNote != nullptr ? view.designNote->lineWidth : -1.0f;
    const bool following = own < 0.0f;
    // The slider shows the width in effect, while the text in the header row is given the note's
    // own value. A following note therefore reads "Global" with the thumb at the global width.
    const float shown = following ? view.globalNoteWidth : own;

    // LINE THICKNESS with its value on the header's row
    g.setColour (l.accent);
    drawTextWithFallback (g, noteDesignThicknessText (own), l.semi12, { l.K, y, l.L, l.sectionH },
                          juce::Justification::centredRight);
    y = l.sectionHeader (g, "LINE THICKNESS", y);

    // Radius of the thumb, at least 7 and growing with the text.
    const float r = std::max (7.0f, 0.6f * l.med10.getHeight());
    cardHits.thicknessRow = { l.K, y - 2.0f, l.L, 2.0f * r + 4.0f };
    // The track is inset by the thumb's radius so that the thumb stays inside the content at both
    // ends. With a radius of 7 and 384 of content it is 370 wide, and a width of 0.515 puts the
    // thumb 185 along it. The width is kept at 1 or more, so a position can be divided by it.
    cardHits.thicknessTrack = { l.K + r, y, std::max (1.0f, l.L - 2.0f * r), 2.0f * r };
    const float v = noteDesignThicknessPosition (shown);
    const float cy = y + r;
    const float thumbX = cardHits.thicknessTrack.getX() + v * cardHits.thicknessTrack.getWidth();
    const juce::Rectangle<float> track (cardHits.thicknessTrack.getX(), cy - 2.0f, cardHits.thicknessTrack.getWidth(),
                                        4.0f);
    g.setColour (juce::Colour (0xff1e293bu));
    g.fillRoundedRectangle (track, 2.0f);

    // At the very left the filled part would have no width and its gradient no length, so it is
    // skipped.
    if (thumbX > track.getX())
    {
        g.setGradientFill (juce::ColourGradient (noteDesignScaled (l.accent, 1.0f / 1.2f), track.getX(), cy, l.accent,
                                                 thumbX, cy, false));
        g.fillRoundedRectangle (track.withRight (thumbX), 2.0f);
    }

    const auto knob = juce::Rectangle<float> (2.0f * r, 2.0f * r).withCentre ({ thumbX, cy });
    g.setColour (juce::Colours::black.withAlpha (0.35f));
    // A soft disc 1.5 lower and slightly larger than the thumb, drawn first so that its rim shows
    // as a shadow.
    g.fillEllipse (knob.translated (0.0f, 1.5f).expanded (1.0f));
    g.setColour (juce::Colour (0xff0f172au));
    g.fillEllipse (knob);
    g.setColour (l.accent);
    g.drawEllipse (knob.reduced (1.0f), 2.0f);
    y += 2.0f * r + 4.0f + 6.0f;

    // The label names the current state, not what a click would lead to, and the button looks
    // selected while the note follows the global width.
    cardHits.thicknessMode = { l.K + l.L - 76.0f, y, 76.0f, l.smallH };
    drawNoteDesignSegment (g, cardHits.thicknessMode, following ? "Global" : "Custom", l.semi10, following,
                           l.overBody (cardHits.thicknessMode), l.accent);
    l.hint (g, following ? "Follows the global note width." : "This note keeps its own width.",
            { l.K, y, l.L - 76.0f - 6.0f, l.smallH }, 0xff64748bu);
    y += l.smallH + 8.0f;
    drawNoteDesignSeparator (g, l.K, y, l.L);
    y += 1.0f + 10.0f;

    return paintWidthSection (g, l, y, view);
}

float RollNoteDesignPainter::paintWidthSection (juce::Graphics& g, Layout& l, float y, const NoteDesignCardView& view)
{
    const auto* note = view.designNote;
    // Without a note the source is 0, and the branch for 0 returns early. The code after that
    // branch can therefore dereference the note.
    const int source = note != nullptr ? note->widthSource : 0;
    cardHits.widthByExpression = { l.K + l.L - 98.0f, y + (l.sectionH - l.smallH) * 0.5f, 98.0f, l.smallH };
    // Moved left by exactly its own width of 52, so its right edge meets the left edge of "By
    // expression" and the two read as one control.
    cardHits.widthFixed = cardHits.widthByExpression.translated (-52.0f, 0.0f).withWidth (52.0f);
    y = l.sectionHeader (g, "WIDTH", y);
    drawNoteDesignSegment (g, cardHits.widthFixed, "Fixed", l.semi10, source == 0, l.overBody (cardHits.widthFixed),
                           l.accent, true, false);
    drawNoteDesignSegment (g, cardHits.widthByExpression, "By expression", l.semi10, source != 0,
                           l.overBody (cardHits.widthByExpression), l.accent, false, true);

    if (source == 0)
    {
        // The fixed case ends with this explanation. The source, range and lane rectangles stay
        // empty because their controls are not drawn.
        const auto lines = wrapTextWithFallback (
            l.med10, "The note keeps its thickness. By expression: thicker or thinner with a value.", l.L);

        for (const auto& line : lines)
        {
            l.hint (g, line, { l.K, y, l.L, l.hintH }, 0xff64748bu);
            y += l.hintH;
        }

        return y + 8.0f;
    }

    const float segW = l.L / 6.0f;
    const float segH = l.smallH + 4.0f;

    for (size_t i = 0; i < noteDesignSourceIds.size(); ++i)
    {
        const juce::Rectangle<float> r (l.K + (float) i * segW, y, segW, segH);
        // Uses the width labels, so the second button reads "Bend" here where the colour row says
        // "Pitch".
        drawNoteDesignSegment (g, r, noteDesignSourceLabel ((int) i, true), l.semi10, source == noteDesignSourceIds[i],
                               l.overBody (r), l.accent, i == 0, i + 1 == noteDesignSourceIds.size());
        cardHits.widthSources.push_back (r);
    }

    y += segH + 8.0f;

    if (source == 7)
    {
        cardHits.widthLane = { l.K, y, l.L, l.smallH + 2.0f };
        drawNoteDesignSegment (g, cardHits.widthLane, noteDesignLanePillText (view.lanes, note->widthCCLane), l.semi10,
                               false, l.overBody (cardHits.widthLane), l.accent);
        y += l.smallH + 2.0f + 8.0f;
    }

    g.setColour (juce::Colour (0xff94a3b8u));
    drawTextWithFallback (g, "Range", l.med10, { l.K, y, l.L, l.smallH }, juce::Justification::centredLeft);
    cardHits.widthInvert = { l.K + l.L - 56.0f, y, 56.0f, l.smallH };
    drawNoteDesignSegment (g, cardHits.widthInvert, "Invert", l.semi10, note->widthInvert,
                           l.overBody (cardHits.widthInvert), l.accent);
    static const char* const rangeLabels[] = { "Full", "Half", "Subtle" };
    // Worked out from the right: a gap of 8 before "Invert", then three buttons of 50.
    const float rangesLeft = cardHits.widthInvert.getX() - 8.0f - 3.0f * 50.0f;

    for (int i = 0; i < 3; ++i)
    {
        const juce::Rectangle<float> r (rangesLeft + (float) i * 50.0f, y, 50.0f, l.smallH);
        // The button's position is the stored value: 0 is Full, 1 is Half and 2 is Subtle.
        drawNoteDesignSegment (g, r, rangeLabels[i], l.semi10, note->widthRange == i, l.overBody (r), l.accent, i == 0,
                               i == 2);
        cardHits.widthRanges.push_back (r);
    }

    y += l.smallH + 6.0f;

    // Stands in for a missing lane list, so that NoteWidthSource can be built without a special
    // case. Being static, it outlives the object made from it.
    static const std::vector<CCAutomationLane> noLanes;
    // Source 1 counts as always having a value, so NoteWidthSource is not consulted for it. For
    // the others it is asked whether the note or its lane offers anything to follow.
    const bool hasSource =
        source == 1 || NoteWidthSource (*note, view.lanes != nullptr ? *view.lanes : noLanes).hasValue();

    if (! hasSource)
    {
        // Reached for sources other than 0 and 1. It tells the user what has to be drawn or picked
        // before the width can change, and any source not named here gets the Pan text.
        const char* text = source == 3   ? "This note doesn't bend yet, so it keeps its thickness."
                           : source == 7 ? "Pick a CC lane that has points."
                           : source == 4 ? "Draw Pressure on this note to shape its width."
                           : source == 5 ? "Draw Slide on this note to shape its width."
                                         : "Draw Pan on this note to shape its width.";
        l.hint (g, text, { l.K, y, l.L, l.hintH }, 0xff64748bu);
        y += l.hintH;
    }

    return y + 8.0f;
}

} // namespace velmora::ui
