/*
 * Paints the header's buttons and turns mouse events into their callbacks. A paint takes the face
 * size from the component's bounds, draws a notched face in theme colours, then puts a glyph on
 * top, mostly drawn on a 24-unit grid and scaled to the button. States such as full screen or the
 * active page are asked for at paint time, while segment, which picks the left or right piece of a
 * joined pair, is set by the header's layout. File, Settings, Follow and Reveal act on the press;
 * undo, redo and the page switch's main click wait for a release inside the button.
 */
#include "ui/editor/header/HeaderButtons.h"

#include "ui/editor/header/HeaderPaint.h"
#include "ui/hosting/SvgArc.h"
#include "ui/widgets/DrawingHelpers.h"
#include "ui/widgets/Fonts.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

using namespace headerpaint;

namespace
{
constexpr float faceRadius = 4.0f;
constexpr float faceCut = 7.0f;

// w and h are the component's full size; w1 and h1 are one unit less, so an outline starting at
// 0.5 keeps its centre line half a unit inside the edges. A 34 x 28 button gives 33 x 27, running
// from 0.5 to 33.5 across. The clamp keeps a component without a size from producing negative
// extents.
struct FaceSize
{
    float w, h, w1, h1;
};

FaceSize faceSize (const juce::Component& c) noexcept
{
    const auto w = (float) c.getWidth(), h = (float) c.getHeight();
    return { w, h, std::max (w - 1.0f, 0.0f), std::max (h - 1.0f, 0.0f) };
}

juce::Rectangle<float> faceRect (const FaceSize& s) noexcept { return { 0.5f, 0.5f, s.w1, s.h1 }; }

/** The grid square of side 24 x scale around the face's centre (w1 / 2 + 0.5, h1 / 2 + 0.5). */
juce::Rectangle<float> gridArea (const FaceSize& s, float scale) noexcept
{
    // For the 26 x 28 undo button the shorter side is 25, and 0.62 of it gives a 15.5 square
    // centred at (13, 14).
    const float side = 24.0f * scale;
    return { s.w1 / 2.0f + 0.5f - side / 2.0f, s.h1 / 2.0f + 0.5f - side / 2.0f, side, side };
}

/** Gear, full-screen and button-label colours: bright-button themes 0xff0d1513 / 0xff3d4a47. */
juce::Colour brightOrFixed (bool hovered, std::uint32_t darkHovered, std::uint32_t darkIdle)
{
    // Bright-button themes ignore the two colours passed in; these apply to the other themes
    // alone.
    if (brightButtonTheme())
        return argb (hovered ? 0xff0d1513 : 0xff3d4a47);

    return argb (hovered ? darkHovered : darkIdle);
}

juce::Path makeUndoRedoArrow (bool redo)
{
    // The undo arrow points left on a 24-unit glyph; redo is its mirror image
    juce::Path p;
    p.startNewSubPath (9.0f, 14.0f);
    p.lineTo (4.0f, 9.0f);
    p.lineTo (9.0f, 4.0f);
    // The shaft starts again at the tip as a subpath of its own, so the head stays an open chevron
    // instead of joining the curve.
    p.startNewSubPath (4.0f, 9.0f);
    p.lineTo (14.5f, 9.0f);
    p.cubicTo (17.5f, 9.0f, 20.0f, 11.5f, 20.0f, 14.5f);
    p.cubicTo (20.0f, 17.5f, 17.5f, 20.0f, 14.5f, 20.0f);
    p.lineTo (11.0f, 20.0f);

    // Maps x to 24 - x: the tip at x = 4 moves to 20 while y is unchanged.
    if (redo)
        p.applyTransform (juce::AffineTransform (-1.0f, 0.0f, 24.0f, 0.0f, 1.0f, 0.0f));

    return p;
}

/** The transform that puts the 24-unit grid's centre at the area's centre, scaled by area width / 24. */
juce::AffineTransform gridTransform (juce::Rectangle<float> area)
{
    const float k = area.getWidth() / 24.0f;
    // The grid centre has to reach the origin before scaling, or the scale would also shift the
    // glyph. In a 15.5 square centred at (13, 14) the arrow tip (4, 9) lands near (7.8, 12.1).
    return juce::AffineTransform::translation (-12.0f, -12.0f)
        .scaled (k)
        .translated (area.getCentreX(), area.getCentreY());
}

//==============================================================================
// Follow and Reveal

void paintPairFace (juce::Graphics& g, const juce::Component& c, int side, bool on, bool hovered)
{
    // Side 1 is the left piece of the pair and side 2 the right. The sheen runs up to the joint
    // and is inset at the outer end: 4 units on the left piece, 7 on the right while off and 4
    // while on.
    const auto s = faceSize (c);
    const auto outline = makeNotchedTabPath (faceRect (s), side, faceRadius, faceCut);
    const auto& tm = getThemeManager();

    if (! on)
    {
        const auto bottom = hovered ? tm.getButtonHoverShadeColour (0xf0060d18) : tm.getButtonTextColour (0xf0040810);
        const auto sheen = side == 1 ? juce::Rectangle<float> (4.5f, 0.5f, s.w1 - 4.0f, 1.0f)
                                     : juce::Rectangle<float> (0.5f, 0.5f, s.w1 - 7.0f, 1.0f);
        paintFace (g, outline, s.h1, argb (tm.getButtonColour (hovered ? 0xe8101722 : 0xe0080c14, hovered)),
                   argb (bottom), sheen, argb (tm.getButtonLabelColour (0x15ffffff)), standardOutline(), 0.8f);
    }
    else
    {
        // The fill, its lower colour and the outline all derive from the play colour, so a
        // switched-on button follows the theme without a table of its own.
        const auto play = playColour();
        const auto sheen = side == 1 ? juce::Rectangle<float> (4.5f, 0.5f, s.w1 - 4.0f, 1.5f)
                                     : juce::Rectangle<float> (0.5f, 0.5f, s.w1 - 4.0f, 1.5f);
        paintFace (g, outline, s.h1, scaled (play, 10.0f / 11.0f), scaled (play, 5.0f / 7.0f), sheen,
                   juce::Colours::white.withAlpha ((std::uint8_t) 46), scaled (play, 2.0f / 3.0f), 0.8f);
    }

    // The divider between the two pieces
    g.setColour (standardOutline());

    // Each piece draws a divider on its own side of the joint: the left one in its last column (x
    // = 33 for a width of 34), the right one in its first. Both span 2.5 to h1 - 1.5, so they line
    // up.
    if (side == 1)
    {
        const float x = (float) (int) (s.w1 + 0.5f);
        g.drawLine (x + 0.5f, 2.5f, x + 0.5f, s.h1 - 1.5f, 1.0f);
    }
    else if (s.h1 - 1.5f > 2.5f)
    {
        // The check on h1 keeps the height positive, since h1 - 4 would be zero or less on a very
        // low button.
        g.fillRect (0.0f, 2.5f, 1.0f, s.h1 - 4.0f);
    }
}

juce::Rectangle<float> pairGlyphArea (const juce::Component& c) noexcept
{
    const auto w = (float) c.getWidth(), h = (float) c.getHeight();
    // The glyph keeps 8 units of height free and stops growing at 16: a 34 x 28 button gets a
    // 16-unit square at (9, 6). Zero means there is no room, and paintPairGlyph then draws
    // nothing.
    const float size = std::max (0.0f, std::min (h - 8.0f, 16.0f));
    return { w / 2.0f - size / 2.0f, h / 2.0f - size / 2.0f, size, size };
}

juce::Colour pairGlyphColour (bool on)
{
    // A lit face needs a dark glyph with a light toolbar and a white one otherwise.
    if (on)
        return argb (getThemeManager().getCurrentTheme().hasLightToolbar() ? 0xff0b1220 : 0xffffffff);

    return glyphGrey();
}

// Draws the same glyph twice, the left half in full colour and the right half at 28 % of its alpha
// (255 becomes 71), with a thin upright line where they meet. The clipping in drawHalfClippedIcon
// keeps the halves apart.
void paintPairGlyph (juce::Graphics& g, const juce::Component& c, const juce::Path& glyph, bool on)
{
    const auto area = pairGlyphArea (c);
    const float size = area.getWidth();

    if (size <= 0.0f)
        return;

    const auto colour = pairGlyphColour (on);
    const auto fadedAlpha = (std::uint8_t) std::min (255, juce::roundToInt (colour.getAlpha() * 0.28f));
    drawHalfClippedIcon (g, glyph, area, size, colour, true);
    drawHalfClippedIcon (g, glyph, area, size, colour.withAlpha (fadedAlpha), false);

    const float cx = (float) c.getWidth() / 2.0f, cy = (float) c.getHeight() / 2.0f;
    g.setColour (colour.withAlpha ((std::uint8_t) juce::roundToInt (colour.getAlpha() * 0.85f)));
    // The line spans 0.84 of the glyph's height, about 13.4 units for a size of 16.
    g.drawLine (cx, cy - 0.42f * size, cx, cy + 0.42f * size, 1.4f);
}

juce::Path makeFollowGlyph()
{
    juce::Path p;
    // Runs clockwise round a block arrow pointing right, its short slanted steps standing in for
    // rounded corners.
    const float pts[][2] = { { 11, 9 },
                             { 12, 8 },
                             { 12, 4.707f },
                             { 13.207f, 4.207f },
                             { 20.147f, 11.147f },
                             { 20.147f, 12.854f },
                             { 13.207f, 19.794f },
                             { 12, 19.294f },
                             { 12, 16 },
                             { 11, 15 },
                             { 9, 15 },
                             { 8, 14 },
                             { 8, 10 },
                             { 9, 9 } };
    p.startNewSubPath (pts[0][0], pts[0][1]);

    for (size_t i = 1; i < std::size (pts); ++i)
        p.lineTo (pts[i][0], pts[i][1]);

    // The arrow is closed before the bar behind it begins, so the bar at x = 4 stays a separate
    // open line.
    p.closeSubPath();
    p.startNewSubPath (4.0f, 9.0f);
    p.lineTo (4.0f, 15.0f);
    return p;
}

juce::Path makeRevealGlyph()
{
    juce::Path p;
    // Two lids, each made of two curves, meet at (2, 12) and (22, 12). The circle is centred at
    // (12, 12), and since the glyph is stroked it shows as a ring.
    p.startNewSubPath (2.0f, 12.0f);
    p.quadraticTo (7.0f, 4.6f, 12.0f, 4.6f);
    p.quadraticTo (17.0f, 4.6f, 22.0f, 12.0f);
    p.quadraticTo (17.0f, 19.4f, 12.0f, 19.4f);
    p.quadraticTo (7.0f, 19.4f, 2.0f, 12.0f);
    p.closeSubPath();
    p.addEllipse (9.0f, 9.0f, 6.0f, 6.0f);
    return p;
}
} // namespace

//==============================================================================
void drawHalfClippedIcon (juce::Graphics& g, const juce::Path& iconPath, juce::Rectangle<float> area, float size,
                          juce::Colour colour, bool leftHalf)
{
    // Restores the clip on return; without it the second half's clip would be cut down to the
    // first half's.
    juce::Graphics::ScopedSaveState state (g);
    // The left half ends at the middle rounded up and the right half starts at it rounded down, so
    // no gap can open: a middle of 17.5 gives 18 and 17, overlapping by one column. A whole middle
    // such as 17 gives an exact split.
    const float left = leftHalf ? std::floor (area.getX()) : std::floor (area.getX() + area.getWidth() / 2.0f);
    const float right = leftHalf ? std::ceil (area.getX() + area.getWidth() / 2.0f) : std::ceil (area.getRight());
    const float top = std::floor (area.getY()), bottom = std::ceil (area.getBottom());
    g.reduceClipRegion (juce::Rectangle<float> (left, top, right - left, bottom - top).toNearestInt());

    const float k = size / 24.0f;
    const auto transform = juce::AffineTransform::translation (-12.0f, -12.0f)
                               .scaled (k)
                               .translated (area.getCentreX(), area.getCentreY());
    g.setColour (colour);
    // strokePath applies the transform to the path's points but not to the thickness, so the width
    // is scaled by hand: 2 grid units at size 16 become about 1.33.
    g.strokePath (iconPath, roundStroke (2.0f * k), transform);
}

//==============================================================================
// File

void FileButton::paint (juce::Graphics& g)
{
    const auto s = faceSize (*this);
    const bool hovered = isHovered();
    paintStandardFace (g, makeNotchedRectPath (faceRect (s), faceRadius, faceCut), s.w1, s.h1, hovered,
                       standardOutline(), 0.8f);

    // In the other themes the label keeps one colour, and hovering shows on the face alone.
    g.setColour (brightButtonTheme() ? argb (hovered ? 0xff0d1513 : 0xff243130) : argb (0xffd0d8e0));
    drawTextWithFallback (g, label, makeLabelFontBold (13.0f), { 0.0f, 0.0f, s.w, s.h }, juce::Justification::centred,
                          true);
}

// Fires on the press, so dragging off before letting go does not cancel it.
void FileButton::mouseDown (const juce::MouseEvent&)
{
    repaint();
    call (onClick);
}

//==============================================================================
// Undo / Redo

juce::Rectangle<float> UndoRedoButton::getGlyphArea() const noexcept
{
    const auto s = faceSize (*this);
    return gridArea (s, std::min (s.w1, s.h1) * 0.62f / 24.0f);
}

void UndoRedoButton::paint (juce::Graphics& g)
{
    const auto s = faceSize (*this);
    // A disabled button must not light up under the mouse, so hover counts only while it is
    // enabled.
    const bool hovered = enabled && isHovered();
    auto outline = standardOutline();

    if (! enabled)
        outline = outline.withMultipliedAlpha (0.5f);

    paintStandardFace (g, makeNotchedTabPath (faceRect (s), segment, faceRadius, faceCut), s.w1, s.h1, hovered, outline,
                       0.8f);

    const auto area = getGlyphArea();
    const float gScale = area.getWidth() / 24.0f;

    // A button without a size has no glyph to draw; its face has already been handled.
    if (gScale <= 0.0f)
        return;

    juce::Colour colour;

    if (! enabled)
        colour = argb (getThemeManager().getDisabledIconColour (0xff5b6577));
    else if (brightButtonTheme())
        colour = argb (hovered ? 0xff0d1513 : 0xff3d4a47);
    else
        colour = argb (hovered ? 0xffffffff : 0xffd0d8e0);

    g.setColour (colour);
    g.strokePath (makeUndoRedoArrow (isRedo), roundStroke (2.0f * gScale), gridTransform (area));
}

// Releasing outside the button cancels the click, and a disabled button still repaints but calls
// nothing.
void UndoRedoButton::mouseUp (const juce::MouseEvent& e)
{
    repaint();

    if (enabled && isReleaseInside (e))
        call (onClick);
}

//==============================================================================
// Page switch

juce::Rectangle<float> SynthTabButton::getLabelArea() const noexcept
{
    return { 6.0f, 0.0f, std::max ((float) getWidth() - 12.0f, 0.0f), (float) getHeight() };
}

void SynthTabButton::paint (juce::Graphics& g)
{
    const auto s = faceSize (*this);
    const auto accent = accentColour();
    // 0xB2 is 178 of 255, so the outline carries about 70 % of the accent's strength.
    paintStandardFace (g, makeNotchedRectPath (faceRect (s), faceRadius, faceCut), s.w1, s.h1, isHovered(),
                       accent.withAlpha ((std::uint8_t) 0xB2), 1.0f);

    const auto area = getLabelArea();

    if (area.getWidth() <= 0.0f)
        return;

    g.setColour (accent);
    // layOutWidgets measures "Piano Roll" with this same font and arrow suffix and adds 22 units,
    // of which 12 are the label area's side margins. A change of font or suffix here must be made
    // there too, or the label may no longer fit.
    drawTextWithFallback (g, label + juce::String::fromUTF8 ("  \xe2\x96\xbe"), makeLabelFontBold (15.0f), area,
                          juce::Justification::centred, true);
}

void SynthTabButton::mouseDown (const juce::MouseEvent& e)
{
    // The right click acts on the press, the plain click on release.
    if (e.mods.isPopupMenu())
        call (onRightClick);

    repaint();
}

void SynthTabButton::mouseUp (const juce::MouseEvent& e)
{
    repaint();

    // Without the popup test, letting go of the right button would also run onClick.
    if (! e.mods.isPopupMenu() && isReleaseInside (e))
        call (onClick);
}

//==============================================================================
// Settings

juce::Rectangle<float> SettingsButton::getGlyphArea() const noexcept
{
    const auto s = faceSize (*this);
    return gridArea (s, std::min (s.w1, s.h1) * 0.58f / 24.0f);
}

juce::Path SettingsButton::makeGearOutline()
{
    // Twelve arc ends clockwise round the gear, starting from (9.671, 4.136). The radius of 2.34
    // just exceeds half of the longest chords, about 4.66 between (9.671, 4.136) and (14.33,
    // 4.136), so those arcs are nearly half circles.
    static const juce::Point<float> points[] = { { 14.33f, 4.136f },   { 17.649f, 6.051f },  { 19.979f, 10.084f },
                                                 { 19.979f, 13.915f }, { 17.649f, 17.948f }, { 14.33f, 19.863f },
                                                 { 9.671f, 19.863f },  { 6.351f, 17.948f },  { 4.021f, 13.915f },
                                                 { 4.021f, 10.084f },  { 6.35f, 6.051f },    { 9.669f, 4.136f } };
    juce::Path p;
    juce::Point<float> current (9.671f, 4.136f);
    p.startNewSubPath (current);
    bool sweep = true;

    for (const auto& next : points)
    {
        appendSvgArc (p, current, next, 2.34f, sweep);
        current = next;
        // Alternating the sweep makes successive arcs bow opposite ways, giving six teeth with six
        // hollows between them.
        sweep = ! sweep;
    }

    // The last point lies 0.002 units from the start; closing the path bridges that and leaves no
    // stroke ends there.
    p.closeSubPath();
    return p;
}

void SettingsButton::paint (juce::Graphics& g)
{
    const auto s = faceSize (*this);
    const bool hovered = isHovered();
    paintStandardFace (g, makeNotchedRectPath (faceRect (s), faceRadius, faceCut), s.w1, s.h1, hovered,
                       standardOutline(), 0.8f);

    const auto area = getGlyphArea();
    const float u = area.getWidth() / 24.0f;

    if (u <= 0.0f)
        return;

    const auto gear = makeGearOutline();
    g.setColour (brightOrFixed (hovered, 0xffe0e8f0, 0xffd0d8e0));
    g.strokePath (gear, roundStroke (1.5f * u), gridTransform (area));

    juce::Path hub;
    // The hub is built straight in component coordinates around the area's centre, so it is
    // stroked without gridTransform. Its ring shares the gear's line width.
    hub.addEllipse (area.getCentreX() - 3.0f * u, area.getCentreY() - 3.0f * u, 6.0f * u, 6.0f * u);
    g.strokePath (hub, roundStroke (1.5f * u));
}

void SettingsButton::mouseDown (const juce::MouseEvent&)
{
    repaint();
    call (onClick);
}

//==============================================================================
// Fullscreen

juce::Rectangle<float> FullscreenButton::getGlyphArea() const noexcept
{
    const auto s = faceSize (*this);
    const float side = 0.54f * std::min (s.w1, s.h1);
    return { s.w1 / 2.0f + 0.5f - side / 2.0f, s.h1 / 2.0f + 0.5f - side / 2.0f, side, side };
}

void FullscreenButton::paint (juce::Graphics& g)
{
    const auto s = faceSize (*this);
    const bool hovered = isHovered();
    paintStandardFace (g, makeNotchedRectPath (faceRect (s), faceRadius, faceCut), s.w1, s.h1, hovered,
                       standardOutline(), 0.8f);

    static const juce::String exitPath ("M14 10 21 3 M20 10 14 10 14 4 M3 21 10 14 M4 14 10 14 10 20");
    static const juce::String enterPath (
        "M15 15 21 21 M15 9 21 3 M21 16v5h-5 M21 8V3h-5 M3 16v5h5 M3 21 9 15 M3 8V3h5 M9 9 3 3");
    // The state is asked at every paint, so a repaint after the mode changes is enough to swap the
    // glyph.
    drawIconPath (g, ask (isFullscreen) ? exitPath : enterPath, getGlyphArea(),
                  brightOrFixed (hovered, 0xffe0e8f0, 0xffd0d8e0).getARGB(), 2.0f);
}

void FullscreenButton::mouseEnter (const juce::MouseEvent&)
{
    // Chosen on entry, because the mode may have changed since the mouse was last here.
    setTooltip (ask (isFullscreen) ? "Exit fullscreen (F11)" : "Fullscreen (F11)");
    repaint();
}

//==============================================================================
// Mixer and Playlist

namespace
{
juce::Colour navIconColour (bool active, bool hovered)
{
    const auto& tm = getThemeManager();

    // The active icon takes a play colour picked to contrast with the face it sits on, hence the
    // hover state goes into the button colour as well.
    if (active)
        return argb (tm.getContrastingPlayColour (tm.getButtonColour (0xe0080c14, hovered)));

    return argb (tm.getNavIconColour (hovered));
}

// The active page is marked by a thicker outline, 1.2 against 0.8, in the play colour at 80 %
// alpha (204 of 255).
void paintNavFace (juce::Graphics& g, const juce::Component& c, int segment, bool active, bool hovered)
{
    const auto s = faceSize (c);
    const auto outline = makeNotchedTabPath (faceRect (s), segment, faceRadius, faceCut);

    if (active)
        paintStandardFace (g, outline, s.w1, s.h1, hovered, playColour().withAlpha ((std::uint8_t) 0xCC), 1.2f);
    else
        paintStandardFace (g, outline, s.w1, s.h1, hovered, standardOutline(), 0.8f);
}
} // namespace

// Rounds to whole units so the faders' rectangles fall on the pixel grid at normal scale. A 34 x
// 28 button gives b = 15, a centre of (17, 14) and e = 8, hence the square (9, 6, 15, 15).
juce::Rectangle<int> MixerNavButton::getGlyphArea() const noexcept
{
    const auto s = faceSize (*this);
    const int b = juce::roundToInt (0.56f * std::min (s.w1, s.h1));
    const int x = juce::roundToInt (s.w1 / 2.0f + 0.5f), y = juce::roundToInt (s.h1 / 2.0f + 0.5f);
    const int e = juce::roundToInt ((float) b / 2.0f);
    return { x - e, y - e, b, b };
}

void MixerNavButton::paint (juce::Graphics& g)
{
    const bool hovered = isHovered();
    const bool active = ask (isActive);
    paintNavFace (g, *this, segment, active, hovered);

    const auto s = faceSize (*this);
    const auto c = navIconColour (active, hovered);
    // Repeats the arithmetic of getGlyphArea; the two must change together for the reported area
    // to match the drawing.
    const int b = juce::roundToInt (0.56f * std::min (s.w1, s.h1));
    const int cx = juce::roundToInt (s.w1 / 2.0f + 0.5f), cy = juce::roundToInt (s.h1 / 2.0f + 0.5f);
    const int e = juce::roundToInt ((float) b / 2.0f);
    // The lower limits keep knobs and tracks visible when rounding on a small button would bring
    // them to zero.
    const int knobW = std::max (juce::roundToInt (0.36f * (float) b), 3);
    const int knobH = std::max (juce::roundToInt (0.2f * (float) b), 2);
    const int track = std::max (juce::roundToInt (0.08f * (float) b), 1);
    const int o = track / 2;
    const int xs[] = { cx - e, cx, cx + e };
    // Knob offsets from the middle as fractions of the track height, positive downwards: with b =
    // 15 the first knob sits 3.6 below the middle and the second 3.6 above.
    const float ks[] = { 0.24f, -0.24f, 0.06f };

    for (int i = 0; i < 3; ++i)
    {
        // The track is drawn first at 45 % alpha, so the solid knob covers it. The outer knobs are
        // centred on the glyph's side edges and reach past them.
        g.setColour (c.withAlpha ((std::uint8_t) 115));
        g.fillRect (xs[i] - o, cy - e, track, b);
        g.setColour (c);
        g.fillRect (juce::roundToInt ((float) xs[i] - (float) knobW / 2.0f),
                    juce::roundToInt ((float) cy + ks[i] * (float) b - (float) knobH / 2.0f), knobW, knobH);
    }
}

juce::Rectangle<float> PlaylistNavButton::getGlyphArea() const noexcept
{
    const auto s = faceSize (*this);
    const float b = 0.62f * std::min (s.w1, s.h1);
    return { s.w1 / 2.0f + 0.5f - b / 2.0f, s.h1 / 2.0f + 0.5f - b / 2.0f, b, b };
}

void PlaylistNavButton::paint (juce::Graphics& g)
{
    const bool hovered = isHovered();
    const bool active = ask (isActive);
    paintNavFace (g, *this, segment, active, hovered);

    const auto c = navIconColour (active, hovered);
    const auto area = getGlyphArea();
    const float b = area.getWidth(), left = area.getX(), cy = area.getCentreY();

    g.setColour (c.withAlpha ((std::uint8_t) 115));
    g.drawLine (left, cy - 0.42f * b, left + b, cy - 0.42f * b, 1.2f);

    g.setColour (c);
    // The bars start 0.27 b apart and are 0.17 b high, leaving 0.1 b between them. The second ends
    // at 0.34 b + 0.66 b, exactly the glyph's right edge.
    const float y0 = cy - 0.2f * b, barH = 0.17f * b;
    g.fillRoundedRectangle (left, y0, 0.62f * b, barH, 1.4f);
    g.fillRoundedRectangle (left + 0.34f * b, y0 + 0.27f * b, 0.66f * b, barH, 1.4f);
    g.fillRoundedRectangle (left + 0.14f * b, y0 + 0.54f * b, 0.44f * b, barH, 1.4f);
}

//==============================================================================
// Follow and Reveal

juce::Rectangle<float> FollowButton::getGlyphArea() const noexcept { return pairGlyphArea (*this); }

void FollowButton::paint (juce::Graphics& g)
{
    // Follow is the left piece; every non-zero mode looks the same, so the face tells on from off
    // but not which mode is set.
    paintPairFace (g, *this, 1, followMode != 0, isHovered());
    const auto glyph = makeFollowGlyph();
    paintPairGlyph (g, *this, glyph, followMode != 0);
}

void FollowButton::mouseDown (const juce::MouseEvent& e)
{
    repaint();
    // Both kinds of click act on the press, and one press runs just one of the two callbacks.
    call (e.mods.isPopupMenu() ? onRightClick : onClick);
}

juce::Rectangle<float> RevealButton::getGlyphArea() const noexcept { return pairGlyphArea (*this); }

void RevealButton::paint (juce::Graphics& g)
{
    // Reveal is the right piece, so its side must stay 2 to meet Follow's joint.
    paintPairFace (g, *this, 2, revealOn, isHovered());
    const auto glyph = makeRevealGlyph();
    paintPairGlyph (g, *this, glyph, revealOn);
}

void RevealButton::mouseDown (const juce::MouseEvent&)
{
    repaint();
    call (onClick);
}

} // namespace velmora::ui
