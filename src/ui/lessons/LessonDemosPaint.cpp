/*
 * Paints the animated demonstration of a lesson step over the tutorial overlay: a ghost pointer
 * with an optional ghost note, selection box, click ripple and key label. paintStepStage sets the
 * clip, draws the pulsing ring or the place target, then gets a DemoFrame from computeDemoFrame
 * and hands it to paintDemoFrame. Beats and pitches become pixels through the overlay's beatToX
 * and pitchToY callbacks. The small bounds helpers serve both the painting and getFrameArea, which
 * keeps the drawn shapes and the reported area in step. Nothing is remembered here between calls:
 * movement comes from the frame and the time passed in.
 */
#include "ui/lessons/LessonDemos.h"

#include "ui/lessons/LessonDrawing.h"
#include "ui/lessons/LessonStep.h"
#include "ui/lessons/TutorialOverlay.h"
#include "ui/widgets/Fonts.h"

#include "engine/settings/ThemeManager.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
const juce::Colour ghostPointerFill (0xfff1f5f9);
const juce::Colour ghostPointerOutline (0xff0b101c);
const juce::Colour ghostLabelBox (0xff0a0f1a);
const juce::Colour ghostSelectionBlue (0xff4c9bff);
const juce::Colour ghostKeyCap (0xff0d1322);
const juce::Colour ghostKeyFace (0xff151d31);
const juce::Colour ghostIdleWheel (0xffcbd5e1);

// Read from the theme on each call, so a changed accent shows at the next paint.
juce::Colour ghostAccent() { return juce::Colour (getThemeManager().getAccentColour()); }

// createDashedStroke writes the outline of the finished dashes, which is why the result is filled
// and not stroked again. The 2 is the number of entries in lengths: one dash and one gap, repeated
// along the path.
void strokeGhostDashed (juce::Graphics& g, const juce::Path& path, float dash, float gap, float thickness)
{
    const float lengths[] = { dash, gap };
    juce::Path dashed;
    juce::PathStrokeType (thickness).createDashedStroke (dashed, path, lengths, 2);
    g.fillPath (dashed);
}

/** The ghost copy of the focused note as a path through 49 points of its curve, offset by the frame. */
juce::Path ghostNotePath (const TutorialOverlay& overlay, const NoteData& note, const DemoFrame& frame)
{
    juce::Path path;

    for (int i = 0; i <= 48; ++i)
    {
        // t runs from 0 to 1 inclusive, so the first and last points sit exactly on the note's two
        // ends; i = 24 gives t = 0.5, the middle of the note. Both overlay callbacks must be set
        // before this is called, as the callers check.
        const double t = i / 48.0;
        const float px = overlay.beatToX (note.start + t * note.length + frame.ghostBeatOffset);
        const float py = overlay.pitchToY (note.exactPitch() + note.pitchOffsetAtT (t) + frame.ghostPitchOffset);

        if (i == 0)
            path.startNewSubPath (px, py);
        else
            path.lineTo (px, py);
    }

    return path;
}

float ghostStrokeWidth (const TutorialOverlay& overlay)
{
    // With no row height callback a row counts as 14 pixels, giving a stroke of 7.7. The floor of
    // 4 takes over for rows lower than about 7.3 pixels, so the ghost stays visible when zoomed
    // far out.
    const float rowH = overlay.getRowHeight != nullptr ? overlay.getRowHeight() : 14.0f;
    return std::max (4.0f, 0.55f * rowH);
}

// toLessonFontSize divides the scale out again because makeLessonFont multiplies by it, so the
// lesson scale takes effect once.
juce::Font ghostLabelFont() { return makeLessonFont (1, toLessonFontSize (10.0f * getLessonScale())); }

juce::Rectangle<float> ghostLabelBounds (const DemoFrame& frame)
{
    // The box hangs below and to the right of the pointer position. It is measured with the same
    // font that paintDemoFrame draws the label with, plus 6 scaled pixels of room on each side;
    // changing one font without the other would make the text miss its box.
    const float s = getLessonScale();
    const float width = getLessonTextWidth (ghostLabelFont(), frame.label) + 12.0f * s;
    return { frame.x + 16.0f * s, frame.y + 14.0f * s, width, 17.0f * s };
}

juce::Rectangle<float> ghostSelectionBounds (const TutorialOverlay& overlay, const DemoFrame& frame)
{
    // One corner is fixed in beats and pitch, the other is the pointer itself. The two-point
    // constructor sorts the coordinates, so a drag up or to the left also gives a rectangle of
    // positive size. Callers check both callbacks first.
    const juce::Point<float> corner (overlay.beatToX (frame.selectionStartBeat),
                                     overlay.pitchToY (frame.selectionStartPitch));
    return juce::Rectangle<float> (corner, { frame.x, frame.y });
}

/** A closed polygon through the (x, y) pairs. */
juce::Path makeGhostPolygon (std::initializer_list<float> xy)
{
    // The list must hold at least one pair, since the first is read without a test. The loop
    // condition i + 1 < size leaves out a last value that has no partner.
    juce::Path path;
    const float* v = xy.begin();
    path.startNewSubPath (v[0], v[1]);

    for (size_t i = 2; i + 1 < xy.size(); i += 2)
        path.lineTo (v[i], v[i + 1]);

    path.closeSubPath();
    return path;
}

// Points are given in the shape's own coordinates and placement moves them to the screen. The
// outline width is not touched by placement, so callers scale it themselves.
void drawGhostPolygon (juce::Graphics& g, std::initializer_list<float> xy, const juce::AffineTransform& placement,
                       juce::Colour fill, float alpha, float outlineWidth)
{
    auto path = makeGhostPolygon (xy);
    path.applyTransform (placement);
    g.setColour (fill.withMultipliedAlpha (alpha));
    g.fillPath (path);
    g.setColour (ghostPointerOutline.withMultipliedAlpha (alpha));
    g.strokePath (path, juce::PathStrokeType (outlineWidth, juce::PathStrokeType::curved));
}

void drawGhostPointer (juce::Graphics& g, const DemoFrame& frame, float s, float a)
{
    // A pressed pointer shrinks to 88 percent. The shapes are scaled around their own origin
    // before being moved, so the origin, which is the tip of the arrow and of the pencil, stays on
    // the frame's position.
    const float j = s * (frame.pressed ? 0.88f : 1.0f);
    const auto accent = ghostAccent();
    const auto kind = (PointerKind) frame.pointerKind;

    if (kind == PointerKind::spaceKey)
    {
        // Pressing lowers the key by 3 while its shadow offset falls from 4 to 1, so the shadow's
        // place on screen does not move (0 + 4 = 3 + 1) and the key seems to sink towards it.
        const float drop = frame.pressed ? 3.0f * s : 0.0f;
        const auto key = juce::Rectangle<float> (112.0f * s, 38.0f * s).withCentre ({ frame.x, frame.y + drop });
        g.setColour (juce::Colours::black.withAlpha (0.55f * a));
        g.fillRoundedRectangle (key.translated (0.0f, (frame.pressed ? 1.0f : 4.0f) * s), 5.0f * s);
        g.setColour (ghostKeyCap.withMultipliedAlpha (a));
        g.fillRoundedRectangle (key, 5.0f * s);
        // The face leaves a rim of 2.5 at the sides and top but 7.5 at the bottom, which reads as
        // the front edge of a raised key.
        const auto face =
            key.withTrimmedLeft (2.5f * s).withTrimmedRight (2.5f * s).withTrimmedTop (2.5f * s).withBottom (
                key.getBottom() - 7.5f * s);
        g.setColour (ghostKeyFace.withMultipliedAlpha (a));
        g.fillRoundedRectangle (face, 4.0f * s);
        g.setColour (accent.withMultipliedAlpha (a));
        drawTextWithFallback (g, "SPACE", makeUiFontSemiBold (17.5f * s), key.withHeight (key.getHeight() - 3.0f * s),
                              juce::Justification::centred, false);
        // The key is built directly in screen coordinates, so it leaves before the placement
        // transforms used by the other kinds.
        return;
    }

    const auto at = juce::AffineTransform::translation (frame.x, frame.y);

    if (kind == PointerKind::arrow)
    {
        const float k = j * 1.05f;
        const auto placement = juce::AffineTransform::scale (k).followedBy (at);
        const std::initializer_list<float> shape { 0.0f,  0.0f, 0.0f,  15.0f, 3.8f,  11.4f, 6.4f,
                                                   17.2f, 8.9f, 16.1f, 6.4f,  10.5f, 11.6f, 10.5f };
        auto shadow = makeGhostPolygon (shape);
        // The shift is added after the placement, so the shadow's distance depends on the lesson
        // scale but not on the press shrink.
        shadow.applyTransform (placement.followedBy (juce::AffineTransform::translation (0.0f, 1.5f * s)));
        g.setColour (ghostPointerOutline.withAlpha (0.5f * a));
        g.fillPath (shadow);
        drawGhostPolygon (g, shape, placement, ghostPointerFill, a, 1.1f * k);

        if (frame.pressed)
        {
            g.setColour (accent.withMultipliedAlpha (a));
            g.fillEllipse (juce::Rectangle<float> (6.0f * s, 6.0f * s).withCentre ({ frame.x, frame.y }));
        }
    }
    else if (kind == PointerKind::pencil)
    {
        const auto placement = juce::AffineTransform::scale (j).followedBy (at);
        drawGhostPolygon (g, { 2.9f, -7.7f, 10.6f, -15.4f, 14.9f, -11.1f, 7.2f, -3.4f }, placement, ghostPointerFill, a,
                          j);
        drawGhostPolygon (g, { 0.0f, 0.0f, 1.9f, -6.2f, 6.2f, -1.9f }, placement, accent, a, j);
    }
    else if (kind == PointerKind::mouseWheel)
    {
        const float k = j * 1.15f;
        const auto placement = juce::AffineTransform::scale (k).followedBy (at);
        juce::Path body, wheel;
        body.addRoundedRectangle (-6.5f, -9.0f, 13.0f, 19.0f, 6.5f);
        wheel.addRoundedRectangle (-1.4f, -6.0f, 2.8f, 7.5f, 1.4f);
        body.applyTransform (placement);
        wheel.applyTransform (placement);
        g.setColour (ghostPointerFill.withMultipliedAlpha (a));
        g.fillPath (body);
        g.setColour (ghostPointerOutline.withMultipliedAlpha (a));
        g.strokePath (body, juce::PathStrokeType (1.1f * k));
        g.setColour ((frame.pressed ? accent : ghostIdleWheel).withMultipliedAlpha (a));
        g.fillPath (wheel);
        g.setColour (ghostPointerOutline.withMultipliedAlpha (a));
        g.strokePath (wheel, juce::PathStrokeType (k));

        if (frame.gestureTime > 0.0f)
        {
            // The tick mark runs down the wheel in a loop: the remainder goes from 0 up to 3, so
            // tick goes from -5 up to 1 and then jumps back. A gestureTime of 0.25 gives 1.5 and
            // so a tick of -2. The whole range lies inside the wheel, which spans -6 to 1.5.
            const float tick = 2.0f * std::fmod (frame.gestureTime * 6.0f, 3.0f) - 5.0f;
            juce::Line<float> line (-1.1f, tick, 1.1f, tick);
            line.applyTransform (placement);
            g.drawLine (line, 1.4f * k);
        }
    }
    else
    {
        // Any kind not handled above is drawn as a double-headed arrow. It is built upright and
        // turned a quarter circle for horizontalArrows.
        const float turn = kind == PointerKind::horizontalArrows ? juce::MathConstants<float>::halfPi : 0.0f;
        const auto placement = juce::AffineTransform::rotation (turn).scaled (j).followedBy (at);
        juce::Path shaft;
        shaft.startNewSubPath (0.0f, -7.0f);
        shaft.lineTo (0.0f, 7.0f);
        shaft.applyTransform (placement);
        const juce::PathStrokeType::EndCapStyle round = juce::PathStrokeType::rounded;
        g.setColour (ghostPointerOutline.withMultipliedAlpha (a));
        // The dark stroke goes first and the light one, half as wide, on top, which leaves a dark
        // rim of 0.9 on each side. The heads follow and cover the ends of the shaft.
        g.strokePath (shaft, juce::PathStrokeType (3.6f * j, juce::PathStrokeType::curved, round));
        g.setColour (ghostPointerFill.withMultipliedAlpha (a));
        g.strokePath (shaft, juce::PathStrokeType (1.8f * j, juce::PathStrokeType::curved, round));
        drawGhostPolygon (g, { 0.0f, -11.0f, -3.6f, -5.6f, 3.6f, -5.6f }, placement, ghostPointerFill, a, j);
        drawGhostPolygon (g, { 0.0f, 11.0f, -3.6f, 5.6f, 3.6f, 5.6f }, placement, ghostPointerFill, a, j);
    }
}
} // namespace

// Gives a rectangle around the parts of a frame, empty for an invisible one. The sizes here mirror
// those in paintDemoFrame and drawGhostPointer, so a part that grows there needs more room here
// too.
juce::Rectangle<float> LessonDemos::getFrameArea (const TutorialOverlay& overlay, const DemoFrame& frame)
{
    if (! frame.isVisible())
        return {};

    const float s = getLessonScale();
    juce::Rectangle<float> area;

    if ((PointerKind) frame.pointerKind == PointerKind::spaceKey)
        area = { frame.x - 58.0f * s, frame.y - 21.0f * s, 116.0f * s, 48.0f * s };
    else
        area = juce::Rectangle<float> (56.0f * s, 56.0f * s).withCentre ({ frame.x, frame.y });

    if (frame.label.isNotEmpty())
        area = area.getUnion (ghostLabelBounds (frame).expanded (1.0f));

    if (frame.showSelectionBox && overlay.beatToX != nullptr && overlay.pitchToY != nullptr)
        area = area.getUnion (ghostSelectionBounds (overlay, frame).expanded (1.0f));

    if (frame.showGhostNote && overlay.getFocusNote != nullptr && overlay.beatToX != nullptr
        && overlay.pitchToY != nullptr)
        if (const auto note = overlay.getFocusNote())
            area = area.getUnion (
                ghostNotePath (overlay, *note, frame).getBounds().expanded (ghostStrokeWidth (overlay) * 0.5f + 2.0f));

    return area;
}

// Draws back to front: note, selection box, ripple, pointer, label. The pointer therefore stays
// above what it drags. Without both coordinate callbacks nothing is drawn, not even the pointer.
void LessonDemos::paintDemoFrame (const TutorialOverlay& overlay, juce::Graphics& g, const DemoFrame& frame)
{
    if (! frame.isVisible() || overlay.beatToX == nullptr || overlay.pitchToY == nullptr)
        return;

    const float s = getLessonScale();
    // Caps the frame's alpha at 1, since it multiplies the opacity of every part below.
    const float a = juce::jmin (1.0f, frame.alpha);
    const auto accent = ghostAccent();

    // Ghost note
    if (frame.showGhostNote && overlay.getFocusNote != nullptr)
    {
        if (const auto note = overlay.getFocusNote())
        {
            const auto path = ghostNotePath (overlay, *note, frame);
            const juce::PathStrokeType wide (ghostStrokeWidth (overlay), juce::PathStrokeType::curved,
                                             juce::PathStrokeType::rounded);
            g.setColour (accent.withMultipliedAlpha (0.22f * a));
            g.strokePath (path, wide);
            juce::Path outline;
            // Turns the thick stroke into a closed shape, so the dashes run around the band and
            // not along its centre line.
            wide.createStrokedPath (outline, path);
            g.setColour (accent.withMultipliedAlpha (0.8f * a));
            strokeGhostDashed (g, outline, 5.0f * s, 4.0f * s, 1.2f * s);
        }
    }

    // Selection box
    if (frame.showSelectionBox)
    {
        const auto box = ghostSelectionBounds (overlay, frame);
        g.setColour (ghostSelectionBlue.withAlpha (0.12f * a));
        g.fillRect (box);
        juce::Path outline;
        outline.addRectangle (box);
        g.setColour (ghostSelectionBlue.withAlpha (0.9f * a));
        strokeGhostDashed (g, outline, 5.0f * s, 4.0f * s, 1.2f * s);
    }

    // Click ripple
    if (frame.clickRipple > 0.0f && frame.clickRipple < 1.0f)
    {
        const float radius = (frame.clickRipple * 20.0f + 6.0f) * s;
        g.setColour (ghostPointerFill.withAlpha ((1.0f - frame.clickRipple) * 0.75f * a));
        g.drawEllipse (juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre ({ frame.x, frame.y }),
                       2.0f * s);
    }

    drawGhostPointer (g, frame, s, a);

    // Key label
    if (frame.label.isNotEmpty())
    {
        const auto box = ghostLabelBounds (frame);
        g.setColour (ghostLabelBox.withAlpha (0.9f * a));
        g.fillRoundedRectangle (box, 4.0f * s);
        g.setColour (accent.withMultipliedAlpha (a));
        g.drawRoundedRectangle (box, 4.0f * s, 1.0f);
        drawLessonText (g, frame.label, ghostLabelFont(), accent.withMultipliedAlpha (a), box,
                        juce::Justification::centred, false);
    }
}

void LessonDemos::paintPlaceTarget (const TutorialOverlay& overlay, juce::Graphics& g, juce::Rectangle<float> clip,
                                    double nowMs, juce::Point<float> mouse)
{
    const auto target = demoTargetBounds (overlay);

    if (target.isEmpty())
        return;

    // The inset keeps the glow off the edges of the target, and the intersection keeps it within
    // the visible area. A target scrolled out of view leaves an empty rectangle and nothing is
    // drawn.
    const auto glow = target.withTrimmedLeft (3.0f)
                          .withTrimmedRight (3.0f)
                          .withTrimmedTop (5.0f)
                          .withTrimmedBottom (5.0f)
                          .getIntersection (clip);

    if (glow.isEmpty())
        return;

    const double t = (nowMs - overlay.stepStartMs) / 1000.0;
    // The opacity swings between 0.05 and 0.25, about once every 2.7 seconds. The second factor
    // holds it at zero for the first 0.35 seconds of the step and raises it to full by 1.1
    // seconds.
    const float d = (float) ((0.15 + 0.1 * std::sin (t * 1000.0 / 430.0)) * juce::jlimit (0.0, 1.0, (t - 0.35) / 0.75));
    const auto accent = ghostAccent();
    g.setColour (accent.withAlpha (juce::jlimit (0.0f, 1.0f, d)));
    g.fillRoundedRectangle (glow, 3.0f);

    if (glow.contains (mouse))
    {
        juce::Path outline;
        outline.addRoundedRectangle (glow.reduced (0.5f), 3.0f);
        // Under the mouse the outline gets 0.35 on top of the glow, so it shows even while the
        // glow is still fading in.
        g.setColour (accent.withAlpha (juce::jlimit (0.0f, 1.0f, d + 0.35f)));
        strokeGhostDashed (g, outline, 5.0f, 4.0f, 1.2f);
    }
}

// Entry point for one paint of the current step; an index outside the list draws nothing. The
// mouse position must be in the overlay's coordinates, as it is compared with the target's bounds.
void LessonDemos::paintStepStage (TutorialOverlay& overlay, juce::Graphics& g, double nowMs, juce::Point<float> mouse)
{
    if (overlay.currentStep < 0 || overlay.currentStep >= (int) overlay.steps.size())
        return;

    const auto& step = overlay.steps[(size_t) overlay.currentStep];
    const float s = getLessonScale();
    // Once the lesson is done, a step anchored to a control is treated like any other and clipped
    // to the note area.
    const bool onControl = step.anchoredToControl && ! overlay.lessonDone;

    juce::Rectangle<float> clip = overlay.getLocalBounds().toFloat();

    if (! onControl && overlay.getNoteArea != nullptr)
        clip = overlay.getNoteArea().getSmallestIntegerContainer().toFloat();

    // Restores the caller's clip on every way out of the function.
    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (clip.getSmallestIntegerContainer());

    if (onControl && overlay.getControlBounds != nullptr)
    {
        const auto r = overlay.getControlBounds (step.id);

        if (! r.isEmpty())
        {
            const double t = (nowMs - overlay.stepStartMs) / 1000.0;
            const double fade = juce::jlimit (0.0, 1.0, (t - 0.2) * 2.0);
            // The ring pulses between 0.2 and 0.9 opacity. It stays hidden for 0.2 seconds and
            // reaches full strength at 0.7 seconds after the step began.
            const float alpha = (float) ((0.55 + 0.35 * std::sin (t * 1000.0 / 430.0)) * fade);
            g.setColour (ghostAccent().withAlpha (juce::jlimit (0.0f, 1.0f, alpha)));
            g.drawRoundedRectangle (r.expanded (3.0f * s), 4.0f * s, 1.6f * s);
        }
    }

    // The target is only offered while there is no focused note. The null test must come first,
    // because the second half calls the callback.
    if (step.id == "place" && ! overlay.lessonDone
        && (overlay.getFocusNote == nullptr || ! overlay.getFocusNote().has_value()))
        paintPlaceTarget (overlay, g, clip, nowMs, mouse);

    const auto frame = computeDemoFrame (overlay, nowMs, mouse);

    if (frame.isVisible())
        paintDemoFrame (overlay, g, frame);
}

} // namespace velmora::ui
