/*
 * Lays out, paints and hit-tests the column of quick-action buttons at the canvas's right edge,
 * with its flip button, two sliding flyouts and the chevron. Painting is also the layout pass:
 * paintQuickActionRail settles the scale, its helpers store the rectangles, and hitTest,
 * getButtonRect and getQuickActionRailBounds read them back, so their answers describe the last
 * paint. Painting drives the animation too: it advances the flyouts by the context's nowMs and
 * asks the host for another repaint while one moves or waits to close. When collapsed, a paint
 * leaves only the chevron's rectangle filled, which takes the other parts out of hit-testing.
 */
#include "ui/roll/tools/RollQuickActionRail.h"

#include "engine/settings/Theme.h"
#include "engine/settings/ThemeManager.h"
#include "ui/roll/view/RollHeaderMetrics.h"
#include "ui/roll/view/RollViewport.h"
#include "ui/widgets/DrawingHelpers.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Sizes before scaling; the layout multiplies them by the current scale. slotPitch has to stay
// buttonHeight + buttonGap (33 + 5 = 38): the buttons are placed by it, while fitScale and
// paintChevron add up heights and gaps, so a mismatch would move the chevron away from the
// column's end.
constexpr float buttonWidth = 36.0f, buttonHeight = 33.0f, buttonGap = 5.0f, slotPitch = 38.0f;
constexpr float topMargin = 8.0f, sideMargin = 4.0f;
constexpr float chevronWidth = 32.0f, chevronHeight = 18.0f;
constexpr double flyoutMs = 180.0, flyoutCloseDelayMs = 150.0;

juce::Colour argb (std::uint32_t c) noexcept { return juce::Colour (c); }

juce::Path roundedRect (juce::Rectangle<float> r, float corner)
{
    juce::Path p;
    p.addRoundedRectangle (r, corner);
    return p;
}

/** The body's rounded square lit by the theme's button colours, as the rail's buttons and gear wear it. */
void fillButtonGradient (juce::Graphics& g, juce::Rectangle<float> r, float corner, juce::Colour top,
                         juce::Colour bottom)
{
    g.setGradientFill (juce::ColourGradient::vertical (top, r.getY(), bottom, r.getBottom()));
    g.fillRoundedRectangle (r, corner);
}

/** A 24-unit gear outline: eight teeth around a hub ring. */
const juce::Path& gearPath()
{
    // Built on the first call and kept for the program's run, so the returned reference stays
    // valid between paints.
    static const juce::Path path = []
    {
        juce::Path p;
        constexpr int teeth = 8;
        constexpr float outer = 10.0f, inner = 7.6f, centre = 12.0f;

        for (int i = 0; i < teeth * 4; ++i)
        {
            // Four points a tooth, 32 in all, 11.25 degrees apart and clockwise from the top.
            // Points 1 and 2 of each four lie on the outer radius, 0 and 3 on the inner: i = 0
            // gives (12, 4.4), i = 1 about (13.95, 2.19).
            const float angle = juce::MathConstants<float>::twoPi * (float) i / (float) (teeth * 4);
            const float radius = (i % 4 == 1 || i % 4 == 2) ? outer : inner;
            const juce::Point<float> q (centre + radius * std::sin (angle), centre - radius * std::cos (angle));

            if (i == 0)
                p.startNewSubPath (q);
            else
                p.lineTo (q);
        }

        p.closeSubPath();
        p.addEllipse (centre - 3.0f, centre - 3.0f, 6.0f, 6.0f);
        return p;
    }();

    return path;
}

/** The flip glyph of a variant on a 256-unit grid in the icon box. */
void fillFlipGlyph (juce::Graphics& g, int variant, float x, float y, float u, juce::Colour colour)
{
    const float k = u / 256.0f;
    const auto pt = [x, y, k] (float px, float py) { return juce::Point<float> (x + px * k, y + py * k); };
    juce::Path p;

    if (variant == 0)
    {
        // The two triangles mirror each other about the grid's middle, 128: x 104 and 152 lie 24
        // to either side of it, 40 and 216 lie 88. The other variant uses the same distances on y,
        // one triangle above the other.
        p.addTriangle (pt (40, 200), pt (104, 200), pt (104, 40));
        p.addTriangle (pt (152, 200), pt (216, 200), pt (152, 40));
    }
    else
    {
        p.addTriangle (pt (56, 104), pt (216, 104), pt (56, 40));
        p.addTriangle (pt (56, 152), pt (216, 152), pt (56, 216));
    }

    g.setColour (colour);
    g.fillPath (p);
}

// An empty rectangle is how a part says it isn't on screen. Written with > so that a NaN size
// counts as unusable too.
bool isUsable (juce::Rectangle<float> r) noexcept { return r.getWidth() > 0.0f && r.getHeight() > 0.0f; }
} // namespace

//==============================================================================
void RollQuickActionRail::Flyout::request (bool shouldOpen, double nowMs) noexcept
{
    // Opening again cancels a close that is still waiting, so a pointer that leaves and comes back
    // within the delay keeps the flyout open.
    if (shouldOpen)
    {
        open = true;
        closePending = false;
    }
    else if (open && ! closePending)
    {
        // Only the first close request sets the time. Repeated ones, such as one for every pointer
        // move, don't push the close back, and a request on a closed flyout does nothing.
        closePending = true;
        closeRequestMs = nowMs;
    }
}

bool RollQuickActionRail::Flyout::advance (double nowMs) noexcept
{
    if (closePending && nowMs - closeRequestMs > flyoutCloseDelayMs)
        open = closePending = false;

    const float newTarget = open ? 1.0f : 0.0f;

    // A new target starts from the present position, not from 0 or 1, so a flyout reversed halfway
    // doesn't jump. The way back takes the full 180 ms again.
    if (newTarget != target)
    {
        start = current;
        startMs = nowMs;
        target = newTarget;
    }

    // A time difference that isn't finite counts as a finished animation and lands on the target,
    // which keeps NaN out of current and the geometry built from it.
    const double t = juce::jlimit (0.0, 1.0, std::isfinite (nowMs - startMs) ? (nowMs - startMs) / flyoutMs : 1.0);
    const double eased = 1.0 - std::pow (1.0 - t, 3.0);
    current = (float) (start + (target - start) * eased);
    // True also while a close is only waiting: nothing moves during the delay, but a later call
    // has to notice that it has run out.
    return t < 1.0 || closePending;
}

//==============================================================================
RollQuickActionRail::RollQuickActionRail() = default;

juce::Rectangle<float> RollQuickActionRail::getButtonRect (int index) const noexcept
{
    return index >= 0 && index < numButtons ? buttonRects[(size_t) index] : juce::Rectangle<float>();
}

// Joins two parts' rectangles and passes over an unusable one, so a union can be gathered from an
// empty start. With both unusable the result is a, still unusable, which the caller tests for.
juce::Rectangle<float> RollQuickActionRail::unite (juce::Rectangle<float> a, juce::Rectangle<float> b) noexcept
{
    if (! isUsable (b))
        return a;

    if (! isUsable (a))
        return b;

    return a.getUnion (b);
}

// The area the rail covers, with a 10 pixel margin for what is drawn around the parts, cut to the
// canvas region it may paint in. Empty when no part has been laid out.
juce::Rectangle<float> RollQuickActionRail::getQuickActionRailBounds (const RollViewport& view) const
{
    juce::Rectangle<float> result;

    // The stored button rectangles stay filled until the next paint after a collapse, so the flag
    // is tested here as well.
    if (! collapsed)
        for (const auto& r : buttonRects)
            result = unite (result, r);

    for (const auto& r : { chevronRect, flipRect, flipFlyoutRect, gearRect })
        result = unite (result, r);

    if (! isUsable (result))
        return {};

    // The sides stay one pixel inside the note area, and the top may reach up into the header by
    // 26 scaled pixels at most. The scale is the one the last paint stored, matching the
    // rectangles.
    const auto area = view.getNoteArea();
    const float stripHeight = 26.0f * layoutScale;
    const float left = std::max (result.getX() - 10.0f, area.getX() + 1.0f);
    const float right = std::min (result.getRight() + 10.0f, area.getRight() - 1.0f);
    const float top = std::max (result.getY() - 10.0f, (float) view.getHeaderHeight() - stripHeight);
    const float bottom = std::min (result.getBottom() + 10.0f, (float) view.getCanvasHeight() - 1.0f);

    // On a very small canvas the limits can cross; an empty area is returned then instead of one
    // with a negative size.
    if (right - left < 0.0f || bottom - top < 0.0f)
        return {};

    return juce::Rectangle<float>::leftTopRightBottom (left, top, right, bottom);
}

// Tests the parts in a fixed order, and the first that contains the point wins. A flyout comes
// before the column because it slides out from over it, so during the slide the two overlap.
RollQuickActionRail::Hit RollQuickActionRail::hitTest (juce::Point<float> p) const
{
    if (isUsable (chevronRect) && chevronRect.contains (p))
        return { Part::chevron, -1 };

    // With no row set (below 0) the gear stands at row 3, and rows past 7 count as 7.
    // paintGearFlyout places it by the same rule; the two have to agree, or a click would act on
    // another row than the one shown.
    if (isUsable (gearRect) && gearRect.contains (p))
        return { Part::gear, gearRow < 0 ? 3 : std::min (gearRow, 7) };

    // The flyout offers the variant the main button isn't showing: 1 for 0, and 0 for 1.
    if (isUsable (flipFlyoutRect) && flipFlyoutRect.contains (p))
        return { Part::flipFlyout, 1 - flipVariant };

    if (isUsable (flipRect) && flipRect.contains (p))
        return { Part::flip, flipVariant };

    for (int i = 0; i < numButtons; ++i)
        if (isUsable (buttonRects[(size_t) i]) && buttonRects[(size_t) i].contains (p))
            return { Part::button, i };

    return {};
}

//==============================================================================
juce::Colour RollQuickActionRail::railGlyphColour (float alpha)
{
    // Picks dark or light ink by what the glyph really sits on: the button colour at the given
    // opacity over the theme's background. A faint button is judged mostly by the background, so
    // the ink can flip as the alpha rises. A non-finite alpha counts as 0.
    const auto& theme = getThemeManager().getCurrentTheme();
    const float k = juce::jlimit (0.0f, 1.0f, std::isfinite (alpha) ? alpha : 0.0f);
    const auto blend = argb (theme.bg).interpolatedWith (argb (theme.getButtonOrDefaultColour()), k);
    return argb (colourmath::perceived (blend.getARGB()) > 0.5f ? 0xff1e293bu : 0xffdbe4f0u);
}

void RollQuickActionRail::drawRailButtonBody (juce::Graphics& g, juce::Rectangle<float> r, float alpha, bool active,
                                              float scale)
{
    const auto& themes = getThemeManager();
    const float a = juce::jlimit (0.0f, 1.0f, std::isfinite (alpha) ? alpha : 0.0f);
    const float corner = 5.0f * scale;

    g.setColour (juce::Colours::black.withAlpha (0.3f * a));
    g.fillRoundedRectangle (r.translated (0.0f, 2.0f * scale), corner);

    if (active)
    {
        // The lit face is the play colour with its channels at 80 percent and its own alpha kept.
        // The alpha argument reaches only the shadow here, so a lit button doesn't fade with the
        // rail.
        const auto play = argb (themes.getPlayColour());
        const auto lit = juce::Colour::fromFloatRGBA (play.getFloatRed() * 0.8f, play.getFloatGreen() * 0.8f,
                                                      play.getFloatBlue() * 0.8f, play.getFloatAlpha());
        drawCardHighlight (g, roundedRect (r, corner), lit.getARGB());
        return;
    }

    const bool light = themes.isLightTheme();
    const auto base = argb (themes.getCurrentTheme().getButtonOrDefaultColour()).withMultipliedAlpha (a);
    const auto low = argb (themes.getButtonTextColour (light ? 0xffcbd5e1u : 0xff050810u)).withMultipliedAlpha (a);
    fillButtonGradient (g, r, corner, base, low);

    // The one pixel highlight is inset by the corner radius at both ends, so it doesn't stick out
    // past the rounded corners.
    g.setColour (argb (themes.getButtonLabelColour (light ? 0x10000000u : 0x15ffffffu)).withMultipliedAlpha (a));
    g.fillRect (r.getX() + corner, r.getY(), r.getWidth() - 2.0f * corner, 1.0f);

    g.setColour (argb (themes.getButtonHoverColour (light ? 0xff94a3b8u : 0xff475569u)).withMultipliedAlpha (a));
    g.drawRoundedRectangle (r, corner, 0.8f);
}

// Draws an icon in the box at (x, y) with side u. Positions are fractions of the box and scale
// with it, but stroke widths are given in pixels and stay the same at each scale. An index without
// an icon draws nothing.
void RollQuickActionRail::drawButtonIcon (juce::Graphics& g, int index, float x, float y, float u, juce::Colour colour)
{
    const auto pt = [x, y, u] (float fx, float fy) { return juce::Point<float> (x + fx * u, y + fy * u); };
    const auto stroke = [&g] (const juce::Path& p, float width)
    { g.strokePath (p, juce::PathStrokeType (width, juce::PathStrokeType::curved, juce::PathStrokeType::rounded)); };
    const auto line = [&] (float x0, float y0, float x1, float y1, float width)
    {
        juce::Path p;
        p.startNewSubPath (pt (x0, y0));
        p.lineTo (pt (x1, y1));
        stroke (p, width);
    };
    const auto polyline = [&] (std::initializer_list<juce::Point<float>> points, float width)
    {
        juce::Path p;
        bool first = true;

        for (const auto q : points)
        {
            if (first)
                p.startNewSubPath (pt (q.x, q.y));
            else
                p.lineTo (pt (q.x, q.y));

            first = false;
        }

        stroke (p, width);
    };
    const auto dot = [&] (float fx, float fy, float diameter)
    {
        const float d = diameter * u;
        g.fillEllipse (x + fx * u - d * 0.5f, y + fy * u - d * 0.5f, d, d);
    };
    const auto block = [&] (float fx, float fy, float fw, float fh, float corner)
    { g.fillRoundedRectangle (x + fx * u, y + fy * u, fw * u, fh * u, corner); };

    g.setColour (colour);

    switch (index)
    {
        case 0: // Ramp
            polyline ({ { 0.14f, 0.72f }, { 0.5f, 0.28f }, { 0.86f, 0.28f } }, 2.3f);
            dot (0.14f, 0.72f, 0.18f);
            dot (0.5f, 0.28f, 0.18f);
            dot (0.86f, 0.28f, 0.18f);
            break;

        case 1: // LFO
        {
            // Each half wave is one cubic with both control points at height a, about 0.433. Such
            // a curve peaks at three quarters of that, so the wave reaches about 0.325 of the box
            // above and below the middle line.
            const float a = 0.34f * 1.2734f;
            g.setColour (colour.withMultipliedAlpha (0.55f));
            line (0.1f, 0.5f, 0.9f, 0.5f, 0.9f);
            g.setColour (colour);

            juce::Path p;
            p.startNewSubPath (pt (0.1f, 0.5f));
            p.cubicTo (pt (0.1f + 0.4f * 0.3642f, 0.5f - a), pt (0.1f + 0.4f * 0.6358f, 0.5f - a), pt (0.5f, 0.5f));
            p.cubicTo (pt (0.5f + 0.4f * 0.3642f, 0.5f + a), pt (0.5f + 0.4f * 0.6358f, 0.5f + a), pt (0.9f, 0.5f));
            stroke (p, 2.3f);
            dot (0.1f, 0.5f, 0.18f);
            dot (0.9f, 0.5f, 0.18f);
            break;
        }

        case 2: // Strum
            line (0.625f, 0.208f, 0.875f, 0.208f, 3.0f);
            line (0.375f, 0.5f, 0.875f, 0.5f, 3.0f);
            line (0.125f, 0.792f, 0.875f, 0.792f, 3.0f);
            break;

        case 3: // Join
            polyline ({ { 0.04f, 0.76f }, { 0.3f, 0.76f }, { 0.7f, 0.24f }, { 0.96f, 0.24f } }, 2.5f);
            break;

        case 4: // Chop
            // drawEllipse takes the top left corner and the size, so the two rings are centred at
            // (1/6, 1/3) and (1/6, 2/3) of the box.
            g.drawEllipse (x + u / 12.0f, y + u * 0.25f, u / 6.0f, u / 6.0f, 1.8f);
            g.drawEllipse (x + u / 12.0f, y + u * 7.0f / 12.0f, u / 6.0f, u / 6.0f, 1.8f);
            line (0.22583334f, 0.3925f, 1.0f / 3.0f, 0.5f, 2.0f);
            line (7.0f / 12.0f, 0.25f, 0.22583334f, 0.6075f, 2.0f);
            line (0.45f, 0.6166667f, 7.0f / 12.0f, 0.75f, 2.0f);
            line (7.0f / 12.0f, 0.5f, 2.0f / 3.0f, 0.5f, 2.0f);
            line (5.0f / 6.0f, 0.5f, 11.0f / 12.0f, 0.5f, 2.0f);
            break;

        case 5: // Unison
            for (const float endY : { 0.2f, 0.5f, 0.8f })
            {
                line (0.16f, 0.5f, 0.84f, endY, 2.3f);
                dot (0.84f, endY, 0.17f);
            }

            dot (0.16f, 0.5f, 0.21f);
            break;

        case 6: // Arp
            // Corners on a 24-unit grid, each block 7.5 units right of and 5.5 above the one
            // before. The rounding is scaled by u as well, because block takes its corner in
            // pixels.
            for (const auto corner : { juce::Point<float> (2.0f, 15.0f), { 9.5f, 9.5f }, { 17.0f, 4.0f } })
                block (corner.x / 24.0f, corner.y / 24.0f, 5.0f / 24.0f, 4.0f / 24.0f, 1.2f / 24.0f * u);
            break;

        case 7: // Quantize
            line (0.08f, 0.04f, 0.08f, 0.96f, 2.6f);
            block (0.26f, 0.12f, 0.68f, 0.28f, 2.0f);
            block (0.26f, 0.58f, 0.44f, 0.28f, 2.0f);
            break;

        case 8: // Expression
        {
            block (0.14f, 0.7f, 0.72f, 0.22f, 2.0f);
            juce::Path p;
            p.startNewSubPath (pt (0.02f, 0.44f));
            p.cubicTo (pt (0.4f, 0.44f), pt (0.6f, 0.06f), pt (0.98f, 0.06f));
            stroke (p, 2.3f);
            break;
        }

        case 9: // Extensions
        {
            // The three shapes share one path and are filled once, so a translucent colour doesn't
            // get darker where they overlap.
            juce::Path p;
            p.addRectangle (x + 0.14f * u, y + 0.32f * u, 0.56f * u, 0.56f * u);
            p.addEllipse (x + 0.33f * u, y + 0.1f * u, 0.18f * u, 0.26f * u);
            p.addEllipse (x + 0.66f * u, y + 0.5f * u, 0.22f * u, 0.2f * u);
            g.fillPath (p);
            break;
        }

        default:
            break;
    }
}

//==============================================================================
float RollQuickActionRail::fitScale (const RollViewport& view, const Context& context) const noexcept
{
    // Shrinks the rail when the column and its chevron don't fit above whatever limits it below:
    // the drag-out area, the note area's end or, when open, the quick start.
    const auto area = view.getNoteArea();
    const float s = context.uiScale;
    float bottom = std::min (context.dragOutTop - 4.0f, area.getBottom());

    if (context.quickStartOpen)
        bottom = std::min (bottom, context.quickStartTop);

    const float avail = bottom - (area.getY() + topMargin * s) - 6.0f;

    // With 120 pixels or less the scale isn't reduced at all. The negated test also sends a NaN
    // height this way.
    if (! (avail > 120.0f))
        return s;

    // Ten slots (nine buttons and the flip button) or eleven, plus the chevron and its gap. At
    // scale 1, ten need 330 + 45 + 22 = 397: with 300 available the scale is about 0.76, and with
    // 200 it stops at 0.55, where the column still runs over.
    const int n = extensionsShown ? 11 : 10;
    const float need = ((float) n * buttonHeight + (float) (n - 1) * buttonGap + 4.0f + 18.0f) * s;
    return avail < need ? s * std::max (avail / need, 0.55f) : s;
}

void RollQuickActionRail::paintQuickActionRail (juce::Graphics& g, const RollViewport& view, const Context& context)
{
    ++directPaints;

    const auto mark = [this] (const char* label)
    {
        if (onPaintStep != nullptr)
            onPaintStep (label);
    };

    // Stored before anything is laid out, since the bounds read it too. A scale that isn't finite
    // or positive becomes 1, so it can't spoil the rectangles.
    const float s = fitScale (view, context);
    layoutScale = std::isfinite (s) && s > 0.0f ? s : 1.0f;
    const float S = layoutScale;
    mark ("  qab: after fit rule");

    const auto area = view.getNoteArea();
    const float width = (float) view.getCanvasWidth();
    const float buttonX = width - buttonWidth * S - sideMargin * S;
    const float firstY = area.getY() + topMargin * S;

    if (collapsed)
    {
        buttonRects.fill ({});
        flipRect = flipFlyoutRect = gearRect = {};
    }
    else
    {
        // Called on every expanded paint until extensionsLoaded is set, so the handler has to put
        // up with repeated calls and with running inside a paint.
        if (! extensionsLoaded && onExtensionsWanted != nullptr)
            onExtensionsWanted();

        paintButtons (g, context, buttonX, firstY, S);
        mark ("  qab: after 8 buttons");
        paintFlipPair (g, context, buttonX, firstY, S);
        mark ("  qab: after flip pair");
        paintGearFlyout (g, context, buttonX, firstY, S);
        mark ("  qab: after join flyout");
    }

    mark ("  qab: before chevron");
    paintChevron (g, view, S);

    // The flyouts' own repaint: the next frames continue an animation without the pointer moving
    const bool flipMoving = flipFlyout.closePending || std::abs (flipFlyout.current - flipFlyout.target) >= 1.0e-4f;
    const bool gearMoving = gearFlyout.closePending || std::abs (gearFlyout.current - gearFlyout.target) >= 1.0e-4f;

    // Asked for last, because the area comes from the rectangles this paint has just stored.
    if (flipMoving || gearMoving)
        requestAnimationRepaint (view);
}

void RollQuickActionRail::paintButtons (juce::Graphics& g, const Context& context, float buttonX, float firstY, float S)
{
    const int count = RollHeaderMetrics::railButtonCount (extensionsShown);
    const auto clip = g.getClipBounds().toFloat();
    const bool targets = context.hasTargets();
    const float u = 16.5f * S;

    buttonRects.fill ({});

    for (int i = 0; i < count; ++i)
    {
        // Slot 9 belongs to the flip button, which isn't in buttonRects, so the extensions button
        // skips over it to slot 10.
        const int slot = i == extensionsButton ? 10 : i;
        const juce::Rectangle<float> rect (buttonX, firstY + (float) slot * slotPitch * S, buttonWidth * S,
                                           buttonHeight * S);
        // Stored before the clip test: a partial repaint must still leave every shown button with
        // its rectangle, or those outside the clip couldn't be hit. The 8 pixel margin in that
        // test keeps a button whose shadow reaches into the clip.
        buttonRects[(size_t) i] = rect;

        if (! clip.intersects (rect.expanded (8.0f)))
            continue;

        const bool active = (i == expressionButton && context.expressionToolShowing)
                            || (i == extensionsButton && context.extensionPanelActive);
        // While the gear is out, the button on its row stays highlighted, even with the pointer on
        // the gear instead of the button.
        const bool onGearRow = gearFlyout.open && i == gearRow;
        const bool hot = i == hoveredIndex || onGearRow || active;
        // With railAlpha 1, a resting button gets 0.75 when there are targets and 0.75 x 0.35 =
        // 0.26 when there are none; a hot one gets 1 either way. Hovering without targets
        // strengthens the button but doesn't light it, since lit also needs targets or an active
        // panel.
        const float k = (active || hot || targets || onGearRow) ? 1.0f : 0.35f;
        const float a = hot ? railAlpha * k : railAlpha * 0.75f * k;
        const bool lit = hot && (targets || active);

        drawRailButtonBody (g, rect, a, lit, S);

        juce::Colour iconColour = juce::Colours::white;

        if (! lit)
            iconColour = railGlyphColour (a).withAlpha (hot ? 1.0f : (targets ? 0.72f : 0.32f));

        drawButtonIcon (g, i, buttonX + (buttonWidth * S - u) * 0.5f, rect.getY() + (buttonHeight * S - u) * 0.5f, u,
                        iconColour);
    }
}

void RollQuickActionRail::paintFlipPair (juce::Graphics& g, const Context& context, float buttonX, float firstY,
                                         float S)
{
    const juce::Rectangle<float> rect (buttonX, firstY + 9.0f * slotPitch * S, buttonWidth * S, buttonHeight * S);
    flipRect = rect;

    // Advanced before the flyout's state is read, so a close that falls due now already shows in
    // this frame's colours and highlight.
    flipFlyout.advance (context.nowMs);

    const bool targets = context.hasTargets();
    const bool overFlip = flipFlyout.open && rect.contains (context.pointer);
    const float a = flipFlyout.open ? 1.0f : railAlpha * 0.75f;
    const float bodyAlpha = a * ((targets || flipFlyout.open) ? 1.0f : 0.35f);
    const float u = 16.5f * S;
    const float iconX = buttonX + (buttonWidth * S - u) * 0.5f;
    const float iconY = rect.getY() + (buttonHeight * S - u) * 0.5f;

    drawRailButtonBody (g, rect, bodyAlpha, overFlip && targets, S);

    juce::Colour glyph = juce::Colours::white;

    if (! (overFlip && targets))
        glyph = railGlyphColour (bodyAlpha).withAlpha (overFlip ? 1.0f : (targets ? 0.72f : 0.32f));

    fillFlipGlyph (g, flipVariant, iconX, iconY, u, glyph);

    const float v = flipFlyout.current;

    if (v > 0.01f)
    {
        // Slides left out of the button: at v = 0.5 and scale 1 it stands 20.5 pixels to the left,
        // at v = 1 the full 36 + 5 = 41, which leaves the usual gap between the two.
        flipFlyoutRect = rect.withX (buttonX - (buttonWidth * S + buttonGap * S) * v);
        // A flyout sliding shut doesn't highlight under the pointer, although its rectangle can
        // still be hit until it is gone.
        const bool overFlyout = flipFlyout.open && flipFlyoutRect.contains (context.pointer);
        const float flyoutAlpha = bodyAlpha * v;

        drawRailButtonBody (g, flipFlyoutRect, flyoutAlpha, false, S);
        fillFlipGlyph (g, 1 - flipVariant, flipFlyoutRect.getX() + (buttonWidth * S - u) * 0.5f, iconY, u,
                       railGlyphColour (flyoutAlpha).withAlpha ((overFlyout ? 1.0f : 0.5f) * v));
    }
    else
    {
        // Cleared once it has practically closed, or the hidden flyout would go on taking hits
        // meant for the button behind it.
        flipFlyoutRect = {};
    }
}

void RollQuickActionRail::paintGearFlyout (juce::Graphics& g, const Context& context, float buttonX, float firstY,
                                           float S)
{
    gearFlyout.advance (context.nowMs);

    const float v = gearFlyout.current;

    if (! (v > 0.01f))
    {
        gearRect = {};
        return;
    }

    const auto& themes = getThemeManager();
    const int row = juce::jlimit (0, 7, gearRow < 0 ? 3 : gearRow);
    const float side = buttonHeight * S, corner = 5.0f * S;
    // A square with the buttons' height as its side. Fully out at scale 1 it starts 38 pixels left
    // of the column and is 33 wide, so the gap to the button is 5, as between the rows.
    gearRect = { buttonX - slotPitch * S * v, firstY + (float) row * slotPitch * S, side, side };

    const auto shape = roundedRect (gearRect, corner);
    juce::DropShadow (juce::Colours::black.withAlpha ((juce::uint8) std::min (255, juce::roundToInt (96.0f * v))), 4,
                      { 0, 3 })
        .drawForPath (g, shape);

    const bool light = colourmath::brightness (themes.getCurrentTheme().bg) > 0.5f;
    const auto top = argb (themes.getButtonColour (light ? 0xffe2e8f0u : 0xff0a0e18u));
    const auto bottom = argb (themes.getButtonTextColour (light ? 0xffcbd5e1u : 0xff050810u));
    fillButtonGradient (g, gearRect, corner, top.withMultipliedAlpha (v), bottom.withMultipliedAlpha (v));

    const bool hovered = gearRect.contains (context.pointer);
    const auto outline = hovered ? argb (themes.getAccentColour())
                                 : argb (themes.getButtonHoverColour (light ? 0xff94a3b8u : 0xff475569u));
    g.setColour (outline.withMultipliedAlpha (v));
    g.drawRoundedRectangle (gearRect, corner, hovered ? 1.2f : 0.8f);

    const auto iconColour = argb (colourmath::perceived (top.getARGB()) > 0.5f ? 0xff1e293bu : 0xffe2e8f0u);
    drawIconPath (g, gearPath(), gearRect.reduced (side * 0.24f), iconColour.withMultipliedAlpha (v).getARGB(),
                  1.7f * S);
}

void RollQuickActionRail::paintChevron (juce::Graphics& g, const RollViewport& view, float S)
{
    const auto& themes = getThemeManager();
    const auto area = view.getNoteArea();
    // The chevron is narrower than the buttons, so half the difference, (36 - 32) / 2 = 2 at scale
    // 1, centres it on the column.
    const float x =
        (float) view.getCanvasWidth() - chevronWidth * S - sideMargin * S - (buttonWidth * S - chevronWidth * S) * 0.5f;
    float y = area.getY() + topMargin * S;

    // Collapsed, the chevron takes the first button's place. Expanded with ten slots at scale 1 it
    // goes 330 + 45 + 4 = 379 below that, 4 pixels under the last button; the counts here must
    // match those in fitScale.
    if (! collapsed)
        y += (extensionsShown ? 11.0f : 10.0f) * buttonHeight * S + (extensionsShown ? 10.0f : 9.0f) * buttonGap * S
             + 4.0f;

    chevronRect = { x, y, chevronWidth * S, chevronHeight * S };

    const bool brightButton = themes.getCurrentTheme().hasBrightButton();
    juce::Colour colour;

    if (chevronHovered)
    {
        colour = argb (brightButton ? 0xff0d1513u : 0xffffffffu);

        fillButtonGradient (g, chevronRect, 2.5f, argb (themes.getButtonColour (0xff121a28u, true)),
                            argb (themes.getButtonTextColour (0xff050810u)));
        g.setColour (argb (themes.getButtonLabelColour (0x15ffffffu)));
        g.fillRect (x + 2.5f, y, chevronWidth * S - 5.0f, 1.0f);
        g.setColour (argb (themes.getButtonHoverColour (0xff475569u)));
        g.drawRoundedRectangle (chevronRect, 2.5f, 0.8f);
    }
    else
    {
        colour = themes.isLightTheme() ? argb (0xff1e293bu).withAlpha (0.45f) : argb (0xffcbd5e1u).withAlpha (0.22f);
    }

    const auto c = chevronRect.getCentre();
    // The sign turns the arrow over: collapsed, its tip lies 3.6 below the centre and points down
    // to the hidden column; expanded, it points up.
    const float dir = collapsed ? 1.0f : -1.0f;
    juce::Path arrow;
    arrow.startNewSubPath (c.x - 9.0f, c.y - 2.4f * dir);
    arrow.lineTo (c.x, c.y + 3.6f * dir);
    arrow.lineTo (c.x + 9.0f, c.y - 2.4f * dir);

    g.setColour (colour);
    g.strokePath (arrow, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void RollQuickActionRail::requestAnimationRepaint (const RollViewport& view)
{
    // Without a host callback nothing asks for the next frame, and a flyout then moves on only
    // when something else repaints the rail.
    if (onRepaintArea == nullptr)
        return;

    onRepaintArea (RollHeaderMetrics::railRepaintArea (getQuickActionRailBounds (view),
                                                       { 0, 0, view.getCanvasWidth(), view.getCanvasHeight() }));
}

} // namespace velmora::ui
