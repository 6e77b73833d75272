/*
 * Paints the transport buttons of the header as vector glyphs scaled to each button's size, and
 * turns mouse releases into their callbacks. The look follows from flags held in each button, with
 * shared helpers for the glyph centre, the lit colour and the click. The record button's pulse has
 * no timer here: followRecorder takes over the recorder's state and moves the pulse on, so it has
 * to be called regularly while recording. The Sound and Metronome buttons also note at each paint
 * whether they were drawn lit.
 */
#include "ui/editor/header/HeaderButtons.h"

#include "ui/editor/header/HeaderPaint.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

using namespace headerpaint;

namespace
{
struct GlyphSize
{
    float w2, h2, cx, cy;
};

/** w2 = max (w - 2, 0), h2 = max (h - 2, 0) and the glyph centre (w2 / 2 + 1, h2 / 2 + 1). */
GlyphSize glyphSize (const juce::Component& c) noexcept
{
    // Leaves a 1 px border all round: a 26 by 22 button gives 24 by 20 with its centre at (13,
    // 11). Tiny buttons are held at 0 rather than going negative.
    const float w2 = std::max ((float) c.getWidth() - 2.0f, 0.0f);
    const float h2 = std::max ((float) c.getHeight() - 2.0f, 0.0f);
    return { w2, h2, w2 / 2.0f + 1.0f, h2 / 2.0f + 1.0f };
}

// Shared by the record dot and the microphone, so both show the same red.
const juce::Colour recordRed (0xffef4444);

/** The on colour of Mic, Sound and Loop: the play colour, W(20/23) of it when hovered. */
juce::Colour litColour (bool hovered) { return hovered ? towardWhite (playColour(), 20.0f / 23.0f) : playColour(); }

void clickOrRightClick (HeaderButtonFrame& b, const juce::MouseEvent& e, const std::function<void()>& click,
                        const std::function<void()>& rightClick)
{
    // A press is abandoned by dragging off the button before letting go.
    if (! b.isReleaseInside (e))
        return;

    // Either callback may be unset, and that click then does nothing.
    const auto& f = e.mods.isPopupMenu() ? rightClick : click;

    if (f != nullptr)
        f();
}
} // namespace

//==============================================================================
void PlayButton::paint (juce::Graphics& g)
{
    const bool hovered = isHovered();

    if (playing)
    {
        // Two pause bars, 3 px wide and 5 px apart whatever the size; only their height scales. A
        // 30 by 26 button leaves 22 by 18, so they are 0.52 * 18 = 9.36 px high.
        const float w8 = std::max ((float) getWidth() - 8.0f, 0.0f), h8 = std::max ((float) getHeight() - 8.0f, 0.0f);
        const float px = w8 / 2.0f + 4.0f, py = h8 / 2.0f + 4.0f, b = 0.52f * std::min (w8, h8);
        g.setColour (hovered ? towardWhite (playColour(), 2.0f / 3.0f) : playColour());
        g.fillRoundedRectangle (px - 5.5f, py - b / 2.0f, 3.0f, b, 1.0f);
        g.fillRoundedRectangle (px + 2.5f, py - b / 2.0f, 3.0f, b, 1.0f);
        return;
    }

    const auto s = glyphSize (*this);
    const float t = 0.46f * std::min (s.w2, s.h2);
    juce::Path triangle;
    // The triangle reaches 0.28 t to the left and 0.52 t to the right, which puts its centre of
    // mass almost on the button's centre. Centring its bounding box would make it look shifted to
    // the left.
    triangle.addTriangle (s.cx - 0.28f * t, s.cy - 0.5f * t, s.cx - 0.28f * t, s.cy + 0.5f * t, s.cx + 0.52f * t, s.cy);
    g.setColour (hovered ? towardWhite (playColour(), 2.0f / 3.0f).withAlpha ((std::uint8_t) 230) : glyphGrey());
    g.fillPath (triangle);
}

//==============================================================================
float RecordButton::getDotDiameter() const noexcept
{
    const auto s = glyphSize (*this);
    // Leaves room for the halo and caps the dot at 14 px: a 20 by 20 button gives 18 - 8 = 10, a
    // 30 by 30 one 14.
    return std::max (0.0f, std::min (14.0f, std::min (s.w2, s.h2) - 8.0f));
}

float RecordButton::getHaloRadius() const noexcept
{
    // Maps the sine to 0..1, so the halo reaches 3 to 5 px beyond the dot: a radius of 10 to 12
    // for a 14 px dot.
    const float q = 0.5f + 0.5f * std::sin (pulsePhase);
    return getDotDiameter() / 2.0f + 3.0f + 2.0f * q;
}

float RecordButton::getHaloAlpha() const noexcept
{
    // Uses the same phase as the radius, so the halo is most opaque, at 0.5, when it is largest,
    // and falls to 0.2 when smallest.
    const float q = 0.5f + 0.5f * std::sin (pulsePhase);
    return 0.2f + 0.3f * q;
}

void RecordButton::paint (juce::Graphics& g)
{
    hoverAtPaint = isHovered();
    const auto s = glyphSize (*this);
    const float d = getDotDiameter(), r = d / 2.0f;

    // Drawn first so that the dot lies on top. It depends on recording alone, so it can also
    // surround the open ring of an unarmed button.
    if (recording)
    {
        const float halo = getHaloRadius();
        g.setColour (recordRed.withAlpha ((std::uint8_t) juce::roundToInt (getHaloAlpha() * 255.0f)));
        g.fillEllipse (s.cx - halo, s.cy - halo, 2.0f * halo, 2.0f * halo);
    }

    if (armed)
    {
        g.setColour (recordRed);
        g.fillEllipse (s.cx - r, s.cy - r, d, d);
    }
    else if (hoverAtPaint)
    {
        g.setColour (recordRed);
        g.drawEllipse (s.cx - r, s.cy - r, d, d, 2.0f);
    }
    else
    {
        g.setColour (glyphGrey());
        g.drawEllipse (s.cx - r, s.cy - r, d, d, 1.6f);
    }
}

// Takes over the recorder's state and repaints only when something visible may have changed, so it
// can be called at a steady rate while idle.
void RecordButton::followRecorder (bool armedNow, bool recordingNow, bool hoveredNow)
{
    bool changed = false;

    // The pairs hold pointers to the fields so that the loop writes to the members themselves. The
    // write is a separate statement from the comparison, so all three fields are updated even
    // after a first difference was found.
    for (auto [field, now] : { std::pair { &recording, recordingNow }, std::pair { &armed, armedNow },
                               std::pair { &hoverSeen, hoveredNow } })
    {
        changed = changed || *field != now;
        *field = now;
    }

    if (recording)
    {
        constexpr float twoPi = 6.2831855f;
        // One pulse takes about 25 calls (6.28 / 0.25), so the rate of calls sets its speed. A
        // phase that is not finite restarts at 0.25, since adding to it would never make it finite
        // again.
        pulsePhase = std::isfinite (pulsePhase) ? pulsePhase + 0.25f : 0.25f;

        // One subtraction is enough, because a step is far smaller than a full turn.
        if (pulsePhase > twoPi)
            pulsePhase -= twoPi;

        // While recording, every call repaints, as the halo moves even if no flag changed.
        changed = true;
    }

    if (changed)
        repaint();
}

void RecordButton::mouseUp (const juce::MouseEvent& e) { clickOrRightClick (*this, e, onClick, onRightClick); }

//==============================================================================
juce::Colour MicButton::getGlyphColour (bool hovered) const
{
    // Takes precedence over the voice state and ignores hover, so the red looks the same under the
    // pointer.
    if (recordTakesOnPlay)
        return recordRed;

    if (voiceOn)
        return litColour (hovered);

    return greyOrHoverTint (hovered);
}

void MicButton::paint (juce::Graphics& g)
{
    const auto s = glyphSize (*this);
    // The glyph is laid out on a 24-unit grid that fills 62 percent of the smaller side. With 20
    // px one unit is about 0.52 px; the stroke of 2 units would be 1.03 px and is raised to 1.2 so
    // that it stays visible.
    const float f = std::min (s.w2, s.h2) * 0.62f / 24.0f;
    const float lw = std::max (2.0f * f, 1.2f);
    const float cx = s.cx, cy = s.cy;

    g.setColour (getGlyphColour (isHovered()));
    // The corner radius is half the width, which rounds the ends into a capsule.
    g.drawRoundedRectangle (cx - 3.0f * f, cy - 10.0f * f, 6.0f * f, 13.0f * f, 3.0f * f, lw);

    juce::Path cradle;
    cradle.startNewSubPath (cx + 7.0f * f, cy - 2.0f * f);
    cradle.lineTo (cx + 7.0f * f, cy);
    // JUCE measures arc angles clockwise from the top, so this runs from the right through the
    // bottom to the left. It continues the path from the point just reached, giving one unbroken
    // cradle.
    cradle.addCentredArc (cx, cy, 7.0f * f, 7.0f * f, 0.0f, juce::MathConstants<float>::halfPi,
                          1.5f * juce::MathConstants<float>::pi, false);
    cradle.lineTo (cx - 7.0f * f, cy - 2.0f * f);
    g.strokePath (cradle, roundStroke (lw));
    g.drawLine (cx, cy + 7.0f * f, cx, cy + 10.0f * f, lw);
}

void MicButton::mouseUp (const juce::MouseEvent& e) { clickOrRightClick (*this, e, onClick, onRightClick); }

//==============================================================================
namespace
{
/** Keeps whether a button is painted lit in its "state" property ("lit"), for a test to read. */
void keepLitState (juce::Component& button, bool lit)
{
    // A missing property would read as false, so its presence is tested too; otherwise a first
    // paint that is not lit would store nothing. After that, only a change creates a new object.
    if (! button.getProperties().contains ("state") || (bool) button.getProperties()["state"]["lit"] != lit)
    {
        auto* painted = new juce::DynamicObject();
        painted->setProperty ("lit", lit);
        button.getProperties().set ("state", juce::var (painted));
    }
}
} // namespace

void SoundButton::paint (juce::Graphics& g)
{
    const auto s = glyphSize (*this);
    const float unit = std::min (0.036f * s.w2, 0.045f * s.h2);

    // A button without area draws nothing, and its kept state stays as it was.
    if (unit <= 0.0f)
        return;

    // Whether the speaker is painted lit (in the play colour, while the output sounds), for a test to read
    keepLitState (*this, soundOn && sounding);

    const bool hovered = isHovered();
    // The speaker and its waves span -5 to 4 + 3.8 = 7.8 units, whose middle is 1.4, so shifting
    // by 1.4 units to the left centres the whole glyph.
    const auto toPixels =
        juce::AffineTransform::scale (unit).translated (s.w2 / 2.0f + 1.0f - 1.4f * unit, s.h2 / 2.0f + 1.0f);
    juce::Path speaker;
    speaker.addRectangle (-5.0f, -2.5f, 3.0f, 5.0f);
    speaker.startNewSubPath (-2.0f, -2.5f);
    speaker.lineTo (2.0f, -5.0f);
    speaker.lineTo (2.0f, 5.0f);
    speaker.lineTo (-2.0f, 2.5f);
    speaker.closeSubPath();

    if (soundOn)
    {
        // Lit only while sound is on and the output is sounding; switched on but silent, it has
        // the grey of an idle button.
        g.setColour (sounding ? litColour (hovered) : greyOrHoverTint (hovered));
        g.fillPath (speaker, toPixels);

        juce::Path waves;
        const float half = juce::MathConstants<float>::halfPi;

        // Each arc opens to the right, 0.6 radians to either side, and starts a new sub-path so
        // that no line joins the two.
        for (float radius : { 2.0f, 3.8f })
            waves.addCentredArc (4.0f, 0.0f, radius, radius, 0.0f, half - 0.6f, half + 0.6f, true);

        // The waves are laid out in the speaker's units like the cone; stroked s pixels wide once placed
        waves.applyTransform (toPixels);
        g.setColour (sounding ? towardWhite (playColour(), 5.0f / 7.0f).withAlpha ((std::uint8_t) 217)
                              : glyphGrey().withAlpha ((std::uint8_t) 115));
        g.strokePath (waves, juce::PathStrokeType (unit, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
        return;
    }

    g.setColour (argb (hovered ? 0xffef4444 : 0xffdc2626));
    g.fillPath (speaker, toPixels);

    juce::Path cross;
    // These points are already multiplied by the unit, so the stroke below only moves them; the
    // speaker's transform would scale them twice.
    cross.startNewSubPath (3.5f * unit, -2.5f * unit);
    cross.lineTo (7.0f * unit, 2.5f * unit);
    cross.startNewSubPath (7.0f * unit, -2.5f * unit);
    cross.lineTo (3.5f * unit, 2.5f * unit);
    g.strokePath (cross, roundStroke (1.3f * unit),
                  juce::AffineTransform::translation (s.w2 / 2.0f + 1.0f - 1.4f * unit, s.h2 / 2.0f + 1.0f));
}

//==============================================================================
juce::Rectangle<float> LoopButton::getRangeMarkArea() const noexcept
{
    // Sits in the top right corner, 2 px from the top and right edges: in a button 26 px wide it
    // covers x 19 to 24.
    return { glyphSize (*this).w2 - 5.0f, 2.0f, 5.0f, 5.0f };
}

void LoopButton::paint (juce::Graphics& g)
{
    const auto s = glyphSize (*this);
    const float t = (float) std::max (juce::roundToInt (1.5f), 1);
    // A stroke with an odd width needs a half-pixel shift to fill whole pixels, an even one does
    // not. Here the width is 2, so the shift is 0.
    const float d = ((int) t % 2 == 1) ? 0.5f : 0.0f;
    // Half the loop's width and height, rounded to whole pixels to keep its straight edges sharp.
    // A 20 by 20 button gives 5 and 3, so the loop is 10 px wide and 6 px high.
    const float v = (float) juce::roundToInt (std::min (6.5f, 0.3f * std::min (s.w2, s.h2)));
    const float a = (float) juce::roundToInt (std::min (0.54f * v, 3.5f));
    const float X = (float) juce::roundToInt (s.cx), Y = (float) juce::roundToInt (s.cy);
    const float c = (float) juce::roundToInt (2.0f), e = (float) juce::roundToInt (2.5f);
    const float A = X + v - d, L = X - v + d, B = Y + a - d, T = Y - a + d;
    const bool hovered = isHovered();

    juce::Colour colour;

    // The host's loop overrides this button: the glyph is dimmed whatever loopOn and hover say,
    // and the range mark below is left out.
    if (hostLoopInCharge)
        colour = glyphGrey().withMultipliedAlpha (0.55f);
    else if (loopOn)
        colour = litColour (hovered);
    else
        colour = greyOrHoverTint (hovered);

    juce::Path loop;
    // Runs from the bottom right to the left, up and back along the top, cutting the corners. The
    // right side is a separate piece that starts lower down, which leaves a gap for the arrow
    // head.
    loop.startNewSubPath (A - c, B);
    loop.lineTo (L + c, B);
    loop.lineTo (L, B - c);
    loop.lineTo (L, T + c);
    loop.lineTo (L + c, T);
    loop.lineTo (A - c - t, T);
    loop.startNewSubPath (A, T + c + (float) juce::roundToInt (1.0f));
    loop.lineTo (A, B - c);
    loop.lineTo (A - c, B);

    g.setColour (colour);
    g.strokePath (loop, juce::PathStrokeType (t, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    juce::Path head;
    // The base stands at the end of the top line and the tip points right, into the gap.
    head.addTriangle (A - c - t, T - e, A - c - t + 1.2f * e, T, A - c - t, T + e);
    g.fillPath (head);

    if (rangeMark && ! hostLoopInCharge)
    {
        g.setColour (argb (0xfff59e0b));
        g.fillEllipse (getRangeMarkArea());
    }
}

//==============================================================================
float MetronomeButton::getFlashAlpha (double atMs) const noexcept
{
    const double elapsed = atMs - lastBeatMs;

    // Written as a negated range so that a beat in the future and a time that is not a number both
    // give no flash.
    if (! isOn || ! (elapsed >= 0.0 && elapsed < 180.0))
        return 0.0f;

    // Fades in a straight line over 180 ms, and starts about twice as strong on a downbeat: after
    // 90 ms a downbeat is at 0.275, another beat at 0.14.
    return (float) (1.0 - elapsed / 180.0) * (lastBeatIsDownbeat ? 0.55f : 0.28f);
}

// Builds a body of 12 points with a curved shape on each side, in units of its own, 22 wide and 15
// high. paint centres it by its bounds, so only the positions relative to each other matter.
juce::Path MetronomeButton::makeGlyph()
{
    juce::Path p;
    const float body[][2] = { { 12, 8 }, { 12, 15 }, { 10, 15 }, { 10, 8 }, { 8, 8 },  { 6, 2 },
                              { 10, 2 }, { 10, 0 },  { 12, 0 },  { 12, 2 }, { 15, 2 }, { 13, 8 } };
    p.startNewSubPath (body[0][0], body[0][1]);

    for (size_t i = 1; i < std::size (body); ++i)
        p.lineTo (body[i][0], body[i][1]);

    p.closeSubPath();

    p.startNewSubPath (15.0f, 7.0f);
    p.lineTo (15.0f, 5.0f);
    p.quadraticTo (19.0f, 5.0f, 22.0f, 10.0f);
    p.quadraticTo (18.0f, 8.0f, 15.0f, 7.0f);
    p.closeSubPath();

    p.startNewSubPath (6.0f, 7.0f);
    p.quadraticTo (4.0f, 8.0f, 0.0f, 10.0f);
    p.quadraticTo (3.0f, 5.0f, 6.0f, 5.0f);
    p.lineTo (6.0f, 7.0f);
    p.closeSubPath();
    return p;
}

void MetronomeButton::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const bool hovered = isHovered();
    keepLitState (*this, isOn);

    if (isOn)
    {
        // lastBeatMs has to come from the same clock as this time, otherwise the flash is missed
        // or mistimed.
        const double now = nowMs != nullptr ? nowMs() : juce::Time::getMillisecondCounterHiRes();

        // Drawn before the glyph so that it lies behind it. Painting requests no further frame, so
        // the fade advances only as repaints arrive.
        if (const float alpha = getFlashAlpha (now); alpha > 0.0f)
        {
            g.setColour (accentColour().withAlpha (alpha));
            g.fillRoundedRectangle (1.5f, 1.5f, w - 3.0f, h - 3.0f, 3.0f);
        }
    }

    juce::Colour colour;

    if (isOn)
        colour = hovered ? towardWhite (playColour(), 0.86956525f) : playColour();
    else
        colour = greyOrHoverTint (hovered);

    auto glyph = makeGlyph();
    const float k = 0.028f * std::min (w, h);
    const auto bounds = glyph.getBounds();
    g.setColour (colour);
    // The order matters: the glyph is centred on the origin, then scaled, then moved to the
    // middle, so scaling cannot shift it. At 26 px the scale is 0.728 and the glyph about 16 px
    // wide.
    g.fillPath (glyph, juce::AffineTransform::translation (-bounds.getCentreX(), -bounds.getCentreY())
                           .scaled (k)
                           .translated (w / 2.0f, h / 2.0f));
}

void MetronomeButton::mouseUp (const juce::MouseEvent& e) { clickOrRightClick (*this, e, onClick, onRightClick); }

} // namespace velmora::ui
