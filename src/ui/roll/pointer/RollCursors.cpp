/*
 * Draws mouse pointers from vector shapes, plus a hand scaled from a supplied picture, and turns
 * them into cursors with hotspots. RollCursorArt makes the images, and RollCursors keeps the
 * finished cursors and picks one by tool, note edge, stretch handle or speaker state. The build
 * method has to run before the tool, edge and flash methods, as they return or show what it
 * stored, while the speaker and stretch cursors are drawn on demand and cached by colour. A flash
 * swaps in a resize cursor until a deadline, and its clock is shared between instances.
 */
#include "ui/roll/pointer/RollCursors.h"

#include "ui/roll/view/RollViewport.h"
#include "ui/widgets/DrawingHelpers.h"

#include <algorithm>
#include <atomic>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Colours are packed as 0xAARRGGBB, the order juce::Colour takes, so the leading ff makes these
// opaque.
constexpr std::uint32_t cursorInk = 0xff04140a;
constexpr std::uint32_t cursorLight = 0xffe2e8f0;
constexpr std::uint32_t paper = 0xfff8fafc;
constexpr std::uint32_t bright = 0xfff1f5f9;
constexpr std::uint32_t slate = 0xff94a3b8;
constexpr std::uint32_t amber = 0xfff2c14e;
constexpr std::uint32_t badge = 0xff1b2130;
constexpr std::uint32_t dragOrange = 0xffff7a1a;
constexpr std::uint32_t dragInk = 0xff0b0e14;

using Joint = juce::PathStrokeType::JointStyle;
using Cap = juce::PathStrokeType::EndCapStyle;

/** An image of twice the grid size, cleared, drawn on through a x2 scale. */
template <typename Draw>
juce::Image picture (int units, Draw&& draw)
{
    // A 24-unit picture is 48 by 48 pixels, and the transform lets the draw callback keep working
    // in 0 to 24 coordinates. The last argument clears the image, which leaves the area around the
    // shape transparent.
    juce::Image image (juce::Image::ARGB, units * 2, units * 2, true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (2.0f));
    draw (g);
    return image;
}

// The defaults give soft corners and round ends. Shapes that need sharp corners pass mitered and
// butt instead.
void stroke (juce::Graphics& g, const juce::Path& p, std::uint32_t colour, float width, Joint joint = Joint::curved,
             Cap cap = Cap::rounded)
{
    g.setColour (juce::Colour (colour));
    g.strokePath (p, juce::PathStrokeType (width, joint, cap));
}

void fill (juce::Graphics& g, const juce::Path& p, std::uint32_t colour)
{
    g.setColour (juce::Colour (colour));
    g.fillPath (p);
}

// The dark pass is 1.6 units wider and goes first, so 0.8 units of it show on each side of the
// light line. In the opposite order the dark stroke would cover the light one. This keeps the
// lines visible on both light and dark backgrounds.
void halo (juce::Graphics& g, const juce::Path& p, float width)
{
    stroke (g, p, cursorInk, width + 1.6f);
    stroke (g, p, cursorLight, width);
}

// Takes x and y values in turn. The first pair is read without a size check, so the list must hold
// at least two numbers. The loop tests i + 1, so a stray last value without a partner is ignored.
juce::Path poly (std::initializer_list<float> xy, bool close = true)
{
    juce::Path p;
    auto it = xy.begin();
    p.startNewSubPath (it[0], it[1]);

    for (size_t i = 2; i + 1 < xy.size(); i += 2)
        p.lineTo (it[i], it[i + 1]);

    if (close)
        p.closeSubPath();

    return p;
}

// Appends a separate open segment, so several calls on one path give unconnected lines that can be
// stroked together.
void line (juce::Path& p, float x0, float y0, float x1, float y1)
{
    p.startNewSubPath (x0, y0);
    p.lineTo (x1, y1);
}

/** The arrow pointer of the 32-unit badge cursors. */
void arrowPointer (juce::Graphics& g)
{
    const auto arrow = poly ({ 3, 2, 3, 17, 7.2f, 13, 13.4f, 12.8f });
    fill (g, arrow, cursorLight);
    stroke (g, arrow, cursorInk, 1.0f);
}

// The 2.0 tells JUCE that the image has two pixels per unit, matching picture(). The hotspot is
// therefore in drawing units, not pixels: 12, 12 is the middle of a 24-unit picture.
juce::MouseCursor cursorOf (const juce::Image& image, int hotX, int hotY)
{
    return juce::MouseCursor (juce::ScaledImage (image, 2.0), { hotX, hotY });
}

// Forces full alpha and leaves red, green and blue alone: 0x00336699 becomes 0xff336699.
std::uint32_t opaque (std::uint32_t c) noexcept { return c | 0xff000000u; }
} // namespace

namespace RollCursorArt
{
// The lower left corner of the tip, at 2.4, 21.6, is the drawing point, and the hotspot of 2, 22
// in rebuildThemeCursors follows it. Move the two together. The note colour is used with the alpha
// it comes with.
juce::Image pencilImage (std::uint32_t noteColour)
{
    return picture (24,
                    [&] (juce::Graphics& g)
                    {
                        const auto tip = poly ({ 2.4f, 21.6f, 3.41f, 14.51f, 9.49f, 20.59f });
                        fill (g, tip, noteColour);
                        stroke (g, tip, cursorInk, 0.9f, Joint::mitered, Cap::butt);
                        const auto body = poly ({ 4.41f, 13.01f, 13.52f, 3.9f, 19.6f, 9.98f, 10.49f, 19.09f });
                        fill (g, body, cursorLight);
                        stroke (g, body, cursorInk, 0.9f, Joint::mitered, Cap::butt);
                    });
}

juce::Image pointImage()
{
    return picture (24,
                    [] (juce::Graphics& g)
                    {
                        // Both lines leave from beside the dot and are stroked as one path, so the
                        // light pass also covers the dark outline where they meet. The dot is
                        // drawn last to hide their starting ends.
                        juce::Path lines;
                        line (lines, 5.1f, 4.7f, 21.6f, 12.1f);
                        line (lines, 4.7f, 5.1f, 12.1f, 21.6f);
                        stroke (g, lines, cursorInk, 3.2f);
                        stroke (g, lines, cursorLight, 1.6f);
                        juce::Path dot;
                        // The circle runs from 1.4 to 6.6 on both axes, so its centre is 4, 4, the
                        // hotspot that build gives this cursor.
                        dot.addEllipse (1.4f, 1.4f, 5.2f, 5.2f);
                        fill (g, dot, amber);
                        stroke (g, dot, cursorInk, 0.9f);
                    });
}

juce::Image highlightImage (std::uint32_t noteColour)
{
    return picture (32,
                    [&] (juce::Graphics& g)
                    {
                        arrowPointer (g);
                        juce::Path brackets;
                        // Each row is one corner bracket: an end, the corner, the other end.
                        // Together they frame the square from 15, 16 to 28, 28, and the note box
                        // below is centred in it at 21.5, 22.
                        const float pts[4][6] = { { 15, 20, 15, 16, 19, 16 },
                                                  { 24, 16, 28, 16, 28, 20 },
                                                  { 28, 24, 28, 28, 24, 28 },
                                                  { 19, 28, 15, 28, 15, 24 } };
                        for (const auto& b : pts)
                        {
                            brackets.startNewSubPath (b[0], b[1]);
                            brackets.lineTo (b[2], b[3]);
                            brackets.lineTo (b[4], b[5]);
                        }
                        halo (g, brackets, 1.4f);
                        juce::Path box;
                        box.addRoundedRectangle (18.5f, 19.5f, 6.0f, 5.0f, 1.0f);
                        fill (g, box, noteColour);
                        stroke (g, box, cursorInk, 0.8f);
                    });
}

juce::Image cutImage()
{
    return picture (24,
                    [] (juce::Graphics& g)
                    {
                        const auto blade = poly ({ 1.6f, 3.4f, 12.6f, 3.4f, 12.6f, 13.9f });
                        fill (g, blade, paper);
                        stroke (g, blade, cursorInk, 0.9f, Joint::mitered, Cap::butt);
                        auto handle = poly ({ 13.6f, 3.4f, 18.8f, 3.4f, 22.1f, 6.7f, 22.1f, 18.8f, 20.3f, 20.6f, 15.8f,
                                              20.6f, 13.6f, 18.4f });
                        // The slot joins the handle's path as a second subpath, so a single stroke
                        // outlines both.
                        handle.addRoundedRectangle (16.9f, 9.0f, 2.3f, 6.8f, 0.6f);
                        fill (g, handle, cursorLight);
                        stroke (g, handle, cursorInk, 0.9f, Joint::mitered, Cap::butt);
                    });
}

juce::Image eraseImage()
{
    return picture (24,
                    [] (juce::Graphics& g)
                    {
                        // A tilted eraser block: a light body and a darker tip that touches the hotspot
                        const auto body = poly ({ 9.0f, 12.0f, 17.0f, 4.0f, 22.0f, 9.0f, 14.0f, 17.0f });
                        fill (g, body, cursorLight);
                        stroke (g, body, cursorInk, 0.9f, Joint::mitered, Cap::butt);
                        const auto tip = poly ({ 4.0f, 17.0f, 9.0f, 12.0f, 14.0f, 17.0f, 9.0f, 22.0f });
                        fill (g, tip, amber);
                        stroke (g, tip, cursorInk, 0.9f, Joint::mitered, Cap::butt);
                    });
}

juce::Image brushImage (std::uint32_t brushColour)
{
    return picture (
        24,
        [&] (juce::Graphics& g)
        {
            juce::Path handle;
            handle.startNewSubPath (9.2f, 12.4f);
            handle.lineTo (18.6f, 3.0f);
            handle.quadraticTo (20.4f, 1.9f, 21.3f, 2.9f);
            handle.quadraticTo (22.2f, 3.8f, 21.0f, 5.4f);
            handle.lineTo (11.6f, 14.8f);
            handle.closeSubPath();
            const auto ferrule = poly ({ 6.8f, 14.4f, 9.2f, 12.0f, 12.0f, 14.8f, 9.6f, 17.2f });
            juce::Path bristles;
            bristles.startNewSubPath (2.2f, 21.8f);
            bristles.quadraticTo (2.6f, 17.4f, 6.6f, 14.6f);
            bristles.lineTo (9.4f, 17.4f);
            bristles.quadraticTo (6.6f, 21.4f, 2.2f, 21.8f);
            bristles.closeSubPath();
            // Array order is paint order: the bristles come last and lie over the ferrule where
            // they overlap. The brush colour is made opaque here, so a colour passed with zero
            // alpha still shows.
            const std::pair<const juce::Path*, std::uint32_t> parts[] = { { &handle, cursorLight },
                                                                          { &ferrule, slate },
                                                                          { &bristles, opaque (brushColour) } };
            for (const auto& [path, colour] : parts)
            {
                fill (g, *path, colour);
                stroke (g, *path, cursorInk, 0.9f);
            }
        });
}

juce::Image stampImage (std::uint32_t noteColour)
{
    return picture (32,
                    [&] (juce::Graphics& g)
                    {
                        arrowPointer (g);
                        juce::Path box;
                        box.addRoundedRectangle (14.0f, 15.0f, 15.0f, 14.0f, 2.5f);
                        fill (g, box, badge);
                        stroke (g, box, cursorInk, 1.0f);
                        // Bars 2.4 units high start 3.4 units apart, which leaves a gap of one
                        // unit. The last one ends at 26.8, inside the badge's lower edge at 29.
                        for (float y : { 17.6f, 21.0f, 24.4f })
                        {
                            juce::Path bar;
                            bar.addRoundedRectangle (16.0f, y, 11.0f, 2.4f, 1.0f);
                            fill (g, bar, noteColour);
                        }
                    });
}

// The colour is ignored, so this picture is the same for any note colour. Ring, cross and dot are
// all centred on 16, 16, which is also the hotspot.
juce::Image performImage (std::uint32_t)
{
    return picture (32,
                    [] (juce::Graphics& g)
                    {
                        juce::Path ring;
                        ring.addEllipse (9.5f, 9.5f, 13.0f, 13.0f);
                        stroke (g, ring, cursorInk, 2.9f);
                        stroke (g, ring, cursorLight, 1.3f);
                        juce::Path cross;
                        line (cross, 16, 2, 16, 8);
                        line (cross, 16, 24, 16, 30);
                        line (cross, 2, 16, 8, 16);
                        line (cross, 24, 16, 30, 16);
                        stroke (g, cross, cursorInk, 2.9f);
                        stroke (g, cross, cursorLight, 1.3f);
                        juce::Path dot;
                        dot.addEllipse (14.7f, 14.7f, 2.6f, 2.6f);
                        fill (g, dot, amber);
                        stroke (g, dot, cursorInk, 0.7f);
                    });
}

juce::Image dragImage (bool ghost, std::uint32_t fillColour, std::uint32_t outline)
{
    return picture (32,
                    [&] (juce::Graphics& g)
                    {
                        const auto arrow = poly ({ 3, 2, 3, 17, 7.4f, 12.8f, 13.6f, 12.6f });
                        fill (g, arrow, fillColour);
                        stroke (g, arrow, outline, 1.1f, Joint::mitered, Cap::butt);

                        if (ghost)
                        {
                            juce::Path body;
                            body.startNewSubPath (16.0f, 27.0f);
                            body.lineTo (16.0f, 20.0f);
                            // JUCE measures arc angles clockwise from twelve o'clock, so this runs
                            // from the left side over the top to the right side, from 16, 20 to
                            // 27, 20. The final false continues the current subpath, joining the
                            // arc to the left edge instead of starting a new shape.
                            body.addCentredArc (21.5f, 20.0f, 5.5f, 5.5f, 0.0f, -juce::MathConstants<float>::halfPi,
                                                juce::MathConstants<float>::halfPi, false);
                            // These points go from right to left and zigzag between y 27 and 25 to
                            // form the wavy hem. Closing the path then returns to 16, 27.
                            for (const auto& [x, y] : { std::pair { 27.0f, 27.0f },
                                                        { 24.7f, 25.0f },
                                                        { 22.6f, 27.0f },
                                                        { 20.4f, 25.0f },
                                                        { 18.3f, 27.0f } })
                                body.lineTo (x, y);
                            body.closeSubPath();
                            stroke (g, body, outline, 3.0f, Joint::curved, Cap::butt);
                            // Swaps the alpha for 0x59, about 35 percent, and keeps the colour:
                            // 0xffff7a1a becomes 0x59ff7a1a. The wide outline is already down, and
                            // the coloured stroke follows so that the rim stays solid.
                            fill (g, body, (fillColour & 0x00ffffffu) | 0x59000000u);
                            stroke (g, body, fillColour, 1.4f, Joint::curved, Cap::butt);
                            g.setColour (juce::Colour (fillColour));
                            g.fillRect (18.9f, 19.4f, 1.4f, 2.1f);
                            g.fillRect (22.7f, 19.4f, 1.4f, 2.1f);
                            return;
                        }

                        juce::Path sign;
                        sign.addEllipse (15.0f, 15.0f, 12.0f, 12.0f);
                        // The slash reaches 4.2 units from the centre at 21, 21 on both axes,
                        // about 5.9 along the diagonal, so its ends meet the circle of radius 6.
                        line (sign, 16.8f, 25.2f, 25.2f, 16.8f);
                        stroke (g, sign, outline, 3.4f, Joint::mitered, Cap::butt);
                        stroke (g, sign, fillColour, 1.8f, Joint::mitered, Cap::butt);
                    });
}

juce::Image moveImage()
{
    return picture (24,
                    [] (juce::Graphics& g)
                    {
                        g.setColour (juce::Colours::white);
                        // The first two rows are the vertical and horizontal shafts. The other
                        // eight are the arrowhead strokes, two for each end.
                        const float segs[10][4] = { { 12, 4, 12, 20 }, { 4, 12, 20, 12 }, { 12, 4, 9, 7 },
                                                    { 12, 4, 15, 7 },  { 12, 20, 9, 17 }, { 12, 20, 15, 17 },
                                                    { 4, 12, 7, 9 },   { 4, 12, 7, 15 },  { 20, 12, 17, 9 },
                                                    { 20, 12, 17, 15 } };
                        for (const auto& s : segs)
                            g.drawLine (s[0], s[1], s[2], s[3], 1.5f);
                    });
}

juce::Image iconPathImage (const juce::String& svgPath)
{
    return picture (24,
                    [&] (juce::Graphics& g)
                    {
                        const juce::Rectangle<float> square (1.0f, 1.0f, 22.0f, 22.0f);
                        // The dark pass with the larger width goes first, so that the light pass
                        // lands on top of it.
                        drawIconPath (g, svgPath, square, cursorInk, 3.6f);
                        drawIconPath (g, svgPath, square, cursorLight, 1.8f);
                    });
}

juce::Image speakerImage (bool soundOn, std::uint32_t accent)
{
    return picture (24,
                    [&] (juce::Graphics& g)
                    {
                        const auto speaker = poly ({ 2, 8.5f, 5.5f, 8.5f, 11, 4, 11, 20, 5.5f, 15.5f, 2, 15.5f });
                        // The outline is stroked before the fill, so the fill hides its inner half
                        // and about 1.3 units remain outside the shape.
                        stroke (g, speaker, cursorInk, 2.6f, Joint::mitered, Cap::butt);
                        fill (g, speaker, soundOn ? bright : slate);

                        // The muted picture ends here, with a slate speaker and no waves. The
                        // accent therefore affects only the picture for sound on.
                        if (! soundOn)
                            return;

                        juce::Path waves;
                        // Start and end angles add up to about pi in both arcs, which centres them
                        // on three o'clock, so the waves open to the right.
                        waves.addCentredArc (11.5f, 12.0f, 5.0f, 5.0f, 0.0f, 0.5f, 2.64f, true);
                        waves.addCentredArc (11.5f, 12.0f, 9.0f, 9.0f, 0.0f, 0.55f, 2.59f, true);
                        stroke (g, waves, cursorInk, 3.6f);
                        stroke (g, waves, accent, 1.9f);
                    });
}

// Lightens dark highlights so that they stand out on the stretch arrow, and returns others
// unchanged. Brightness is a weighted root mean square whose weights add up to 1, so it runs from
// 0 for black to 1 for white.
std::uint32_t stretchHighlightColour (std::uint32_t highlight) noexcept
{
    const auto c = juce::Colour (highlight);
    const float r = c.getFloatRed(), gr = c.getFloatGreen(), b = c.getFloatBlue();
    const float brightness = std::sqrt (0.241f * r * r + 0.691f * gr * gr + 0.068f * b * b);

    if (! (brightness < 0.45f))
        return highlight;

    // Cuts each channel's distance to 255 to 62.5 percent and drops the fraction. For 0xff000080
    // the brightness is about 0.13, so 0 becomes 95 and 128 becomes 175, giving 0xff5f5faf. A
    // channel already at 255 stays there.
    auto lift = [] (juce::uint8 v) { return (juce::uint8) (int) (255.0 - (255.0 - v) * 0.625); };
    return juce::Colour (lift (c.getRed()), lift (c.getGreen()), lift (c.getBlue()), c.getAlpha()).getARGB();
}

// A negative side colours the left half of the double arrow, a positive side the right half, and
// zero leaves it plain, in which case the highlight is unused.
juce::Image makeStretchCursorImage (int side, std::uint32_t highlight)
{
    return picture (24,
                    [&] (juce::Graphics& g)
                    {
                        const auto arrow = poly ({ 1.2f,  12, 6.4f,  7.4f,  6.4f,  11.1f, 17.6f, 11.1f, 17.6f, 7.4f,
                                                   22.8f, 12, 17.6f, 16.6f, 17.6f, 12.9f, 6.4f,  12.9f, 6.4f,  16.6f });
                        stroke (g, arrow, 0xd9000000, 2.2f, Joint::mitered, Cap::butt);
                        fill (g, arrow, 0xffcbd5e1);

                        if (side == 0)
                            return;

                        auto half = poly (
                            { 12, 11.1f, 17.6f, 11.1f, 17.6f, 7.4f, 22.8f, 12, 17.6f, 16.6f, 17.6f, 12.9f, 12, 12.9f });

                        // Mirrors the right half about x = 12, so x becomes 24 - x and the arrow
                        // point at 22.8 lands on 1.2, the left point of the full arrow.
                        if (side < 0)
                            half.applyTransform (juce::AffineTransform::scale (-1.0f, 1.0f, 12.0f, 0.0f));

                        fill (g, half, stretchHighlightColour (highlight));
                    });
}

juce::MouseCursor makeIconPathCursor (const juce::String& svgPath)
{
    return cursorOf (iconPathImage (svgPath), 12, 12);
}

juce::MouseCursor makeSpeakerCursor (bool soundOn, std::uint32_t accent)
{
    return cursorOf (speakerImage (soundOn, accent), 3, 12);
}

juce::MouseCursor makeDragCursor (bool ghost, std::uint32_t fillColour, std::uint32_t outline)
{
    return cursorOf (dragImage (ghost, fillColour, outline), 3, 2);
}

// An invalid picture gives a default cursor. The hotspot is still written first, as 6, 2, and
// hotspotOut may be null.
juce::MouseCursor makeHandCursor (const juce::Image& handPicture, juce::Point<int>* hotspotOut)
{
    const int w = handPicture.isValid() ? handPicture.getWidth() : 0;
    const int h = handPicture.isValid() ? handPicture.getHeight() : 0;
    // The hotspot is scaled along with the picture, which ends up 24 units wide and high whatever
    // its size was. A 48 by 48 picture gives 12, 3.
    const juce::Point<int> hot (w > 0 ? juce::roundToInt (576.0 / w) : 6, h > 0 ? juce::roundToInt (144.0 / h) : 2);

    if (hotspotOut != nullptr)
        *hotspotOut = hot;

    if (w <= 0 || h <= 0)
        return {};

    // The result is 48 by 48 pixels, as cursorOf expects for a 24-unit cursor. Width and height
    // are scaled independently, so a picture that is not square is stretched.
    return cursorOf (handPicture.rescaled (48, 48, juce::Graphics::highResamplingQuality), hot.x, hot.y);
}
} // namespace RollCursorArt

//==============================================================================
void RollCursors::build (std::uint32_t noteColour, std::uint32_t brushColour, const juce::Image& handPicture)
{
    using namespace RollCursorArt;
    // A value always differs from its complement, so the equality check in rebuildThemeCursors
    // cannot skip the work, even when build runs again with the same colour.
    pencilCursorColour = ~noteColour; // forces the first rebuild
    rebuildThemeCursors (noteColour);
    widthResizeCursor = makeIconPathCursor (widthResizePath);
    heightResizeCursor = makeIconPathCursor (heightResizePath);
    pointCursor = cursorOf (pointImage(), 4, 4);
    cutCursor = cursorOf (cutImage(), 2, 4);
    eraseCursor = cursorOf (eraseImage(), 5, 20);
    noDropCursor = makeDragCursor (false, dragOrange, dragInk);
    ghostCursor = makeDragCursor (true, dragOrange, dragInk);
    handCursor = makeHandCursor (handPicture);
    moveCursor = cursorOf (moveImage(), 12, 12);
    setBrushCursorColour (brushColour);
    // Here -1 and 1 choose the coloured half, while noteEdgeCursor uses 0 for the start edge. The
    // two numberings must not be mixed.
    startEdgeCursor = cursorOf (makeStretchCursorImage (-1, noteColour), 12, 12);
    endEdgeCursor = cursorOf (makeStretchCursorImage (1, noteColour), 12, 12);
    joinedEdgeCursor = cursorOf (makeStretchCursorImage (0, noteColour), 12, 12);
}

// A joined edge wins over the side. Otherwise 0 means the start edge and any other value the end
// edge.
juce::MouseCursor RollCursors::noteEdgeCursor (int side, bool joined) const
{
    return joined ? joinedEdgeCursor : side == 0 ? startEdgeCursor : endEdgeCursor;
}

// Returns true only when the colour changed and the cursors were redrawn, so a caller knows
// whether a cursor on show has to be set again. The brush has its own colour and is left alone.
bool RollCursors::rebuildThemeCursors (std::uint32_t noteColour)
{
    if (noteColour == pencilCursorColour)
        return false;

    pencilCursorColour = noteColour;
    pencilCursor = cursorOf (RollCursorArt::pencilImage (noteColour), 2, 22);
    rebuildBadgeCursors (noteColour);
    ++themeRebuilds;
    return true;
}

// The first two hotspots sit on the tip of the arrow that arrowPointer draws at 3, 2. The third is
// the centre of its 32-unit picture.
void RollCursors::rebuildBadgeCursors (std::uint32_t noteColour)
{
    highlightCursor = cursorOf (RollCursorArt::highlightImage (noteColour), 3, 2);
    stampCursor = cursorOf (RollCursorArt::stampImage (noteColour), 3, 2);
    performCursor = cursorOf (RollCursorArt::performImage (noteColour), 16, 16);
}

// Redraws on each call, even for an unchanged colour. The colour is stored as passed, and only the
// picture forces it opaque.
void RollCursors::setBrushCursorColour (std::uint32_t colour)
{
    brushCursorColour = colour;
    brushCursor = cursorOf (RollCursorArt::brushImage (colour), 2, 22);
}

// Tool numbers map directly to cursors, so they must stay in step with the caller's numbering. An
// unknown number gives the system crosshair.
juce::MouseCursor RollCursors::forTool (int tool) const
{
    switch (tool)
    {
        case 0:
            return pencilCursor;
        case 1:
            return pointCursor;
        case 2:
            return highlightCursor;
        case 3:
            return cutCursor;
        case 4:
            return brushCursor;
        case 5:
            return stampCursor;
        case 6:
            return performCursor;
        default:
            return juce::MouseCursor::CrosshairCursor;
    }
}

// Returns a reference to a member, and a later call with another accent overwrites that member.
// Copy the cursor if it has to outlast such a call.
const juce::MouseCursor& RollCursors::getSpeakerCursor (bool on, std::uint32_t accent)
{
    // The flag covers the first call, when the accent could happen to equal the initial colour and
    // the cursors would be returned undrawn. Both states are built together, so switching sound on
    // or off redraws nothing.
    if (! speakerCursorsBuilt || accent != speakerCursorColour)
    {
        speakerOnCursor = RollCursorArt::makeSpeakerCursor (true, accent);
        speakerOffCursor = RollCursorArt::makeSpeakerCursor (false, accent);
        speakerCursorColour = accent;
        speakerCursorsBuilt = true;
    }

    return on ? speakerOnCursor : speakerOffCursor;
}

void RollCursors::applyMouseCursor (juce::Component& target, const juce::MouseCursor& next)
{
    // Must be read before the new cursor is set, or the comparison below would always see two
    // equal cursors. The forced update is skipped only when the cursor is unchanged and a button
    // is down, as with repeated calls during a drag.
    const auto previous = target.getMouseCursor();
    target.setMouseCursor (next);

    // The same cursor is shown again when no button is held, so a cursor lost to another window comes back
    if (! (next == previous && juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown()))
        juce::Desktop::getInstance().getMainMouseSource().forceMouseCursorUpdate();
}

//==============================================================================
namespace
{
std::atomic<juce::uint32> cursorFlashClock { 0 };

/** True once now has reached until, across the counter's wrap. */
bool cursorFlashReached (juce::uint32 now, juce::uint32 until) noexcept
{
    // The unsigned difference wraps and is then read as signed. With until at 0xfffffff0 and now
    // at 5 it is 21, so the time is reached; with the values swapped it is -21, so it is not. This
    // holds while the two are less than 2^31 ms apart, about 24 days.
    return (std::int32_t) (juce::uint32) (now - until) >= 0;
}
} // namespace

// Keeps the flash clock from slipping back when callers pass slightly older times. The last
// accepted time is shared, so calls from several instances or threads follow one clock.
juce::uint32 RollCursors::flashClockNow (juce::uint32 nowMs) noexcept
{
    auto last = cursorFlashClock.load();

    for (;;)
    {
        // A step back of up to 1000 ms is ignored, and a larger one is taken as a restarted
        // counter. With last at 5000, a time of 4500 returns 5000, while 3000 is accepted and
        // becomes the new time.
        const bool takeNow = nowMs >= last || nowMs + 1000u < last;

        if (! takeNow)
            return last;

        // On failure the exchange loads the current value into last, so the next pass decides
        // again from what another thread stored. The weak form may also fail without cause, which
        // the loop absorbs.
        if (cursorFlashClock.compare_exchange_weak (last, nowMs))
            return nowMs;
    }
}

void RollCursors::flashCursor (juce::Component& target, bool horizontal, juce::uint32 nowMs, juce::Point<float> at)
{
    // Only the first flash saves the cursor. A second one during a running flash would otherwise
    // save the resize cursor, and the original would be lost.
    if (cursorFlashUntil == 0)
        savedCursor = target.getMouseCursor();

    target.setMouseCursor (horizontal ? widthResizeCursor : heightResizeCursor);
    cursorFlashPosition = at;
    // Zero means that no flash is running, so a deadline that wraps to exactly 0 is raised to 1. A
    // repeated flash moves the deadline on from the current time.
    cursorFlashUntil = std::max<juce::uint32> (flashClockNow (nowMs) + cursorFlashMs, 1u);
}

// There is no timer here, so the caller has to keep calling this with the current time and the
// component that was flashed. It returns true once per flash, when the deadline has passed, and
// false while waiting or idle.
bool RollCursors::endCursorFlash (juce::Component& target, juce::uint32 nowMs)
{
    if (cursorFlashUntil == 0 || ! cursorFlashReached (nowMs, cursorFlashUntil))
        return false;

    cursorFlashUntil = 0;
    const auto shown = target.getMouseCursor();

    // The saved cursor comes back only if a resize cursor is still showing. If other code has set
    // a different cursor in the meantime, that one stays, and the method still returns true.
    if (shown == widthResizeCursor || shown == heightResizeCursor)
        target.setMouseCursor (savedCursor);

    return true;
}

juce::MouseCursor RollCursors::getStretchCursor (bool left, bool onHandle, std::uint32_t highlight)
{
    // A stored colour that is not fully opaque counts as not built yet, so the cache works only
    // for highlights with alpha ff.
    if (highlight != stretchCursorColour || (stretchCursorColour >> 24) < 0xffu)
    {
        stretchCursorColour = highlight;
        // This order fixes the slots read below: 0 has the right half coloured, 1 the left half,
        // and 2 is plain. Changing it means changing the indexes in the return statements too.
        const int sides[] = { 1, -1, 0 };

        for (size_t i = 0; i < stretchCursors.size(); ++i)
            stretchCursors[i] =
                juce::MouseCursor (juce::ScaledImage (RollCursorArt::makeStretchCursorImage (sides[i], highlight), 2.0),
                                   juce::Point<int> (12, 12));

        ++stretchRebuilds;
    }

    // Away from a handle the plain arrow is returned and left has no effect.
    if (onHandle)
        return stretchCursors[left ? 1 : 0];

    return stretchCursors[2];
}

// Tells whether a point is on the grab zone along the right edge of the key strip, the last 6
// units before the notes begin. With a key width of 80, x counts from 74 up to but not including
// 80. The header above and the area below the notes are excluded.
bool RollCursors::keyStripEdgeAt (const RollViewport& view, juce::Rectangle<float> keyStripButton, float x, float y)
{
    const auto keyWidth = (float) view.getKeyWidth();

    if (y < (float) view.getHeaderHeight() || y >= view.getNoteArea().getBottom() || x < keyWidth - 6.0f
        || x >= keyWidth)
        return false;

    // The button takes priority where it overlaps the zone. An empty rectangle blocks nothing, so
    // it can be passed when there is no button.
    return ! (keyStripButton.getWidth() > 0.0f && keyStripButton.getHeight() > 0.0f && keyStripButton.contains (x, y));
}

} // namespace velmora::ui
