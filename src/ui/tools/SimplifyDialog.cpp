/*
 * Draws and runs a small window in which a slider picks how many points to keep. The controls are
 * painted and hit-tested by hand: layOut computes their rectangles from the current width, and
 * painting, presses, hover and tooltips read that one set. Mouse positions arrive in pixels and
 * are divided by the scale before a test, while painting applies the scale as a transform. A press
 * on the slider or the top strip sets a drag flag, which mouseDrag follows until mouseUp clears
 * it. The new target and the final decision leave through callbacks, which may be empty.
 */
#include "ui/tools/SimplifyDialog.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"
#include "ui/tools/ToolWindowFrame.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"
#include "ui/widgets/ShownArea.h"

namespace velmora::ui
{

namespace
{
juce::Colour accentColour() { return juce::Colour (getThemeManager().getAccentColour()); }

bool hasMods (const juce::KeyPress& key)
{
    // Command is the same flag as Ctrl on Windows and Linux but a separate key on macOS, so both
    // are tested.
    const auto m = key.getModifiers();
    return m.isShiftDown() || m.isCtrlDown() || m.isAltDown() || m.isCommandDown();
}
} // namespace

SimplifyDialog::SimplifyDialog()
{
    setComponentID ("roll.simplify");
    // Without keyboard focus the window would not receive Esc and Return in keyPressed.
    setWantsKeyboardFocus (true);
    scale = (float) getAppSettings().scale().getUiScalePercent() / 100.0f;

    // The scale is a divisor in toUnits and widthUnits, so it must be positive and finite. The
    // negated comparison also catches NaN, which a plain scale <= 0 test would let through.
    if (! (scale > 0.0f) || ! std::isfinite (scale))
        scale = 1.0f;
}

SimplifyDialog::~SimplifyDialog()
{
    onChange = nullptr;
    onApply = nullptr;
    onCancel = nullptr;
}

void SimplifyDialog::setUiScale (float newScale)
{
    // The component keeps its pixel size, so the width in units changes: 340 pixels are 340 units
    // at scale 1 but 170 at scale 2. The rectangles follow at the next layOut.
    scale = newScale > 0.0f && std::isfinite (newScale) ? newScale : 1.0f;
    repaint();
}

juce::String SimplifyDialog::subtitleText() const
{
    // Only a count of exactly 1 takes the singular; zero notes read "across 0 notes".
    if (noteCount == 1)
        return juce::String (totalPoints) + " points on 1 note";

    return juce::String (totalPoints) + " points across " + juce::String (noteCount) + " notes";
}

void SimplifyDialog::layOut()
{
    const float w = widthUnits();
    hits.close = { w - 38.0f, 14.0f, 24.0f, 24.0f };
    // The slider's hit area reaches 7 units past each end of the painted track, the radius of the
    // thumb, so the thumb can be grabbed at both extremes.
    hits.slider = { 13.0f, 76.0f, w - 26.0f, 18.0f };
    const float half = (w - 40.0f) / 2.0f;
    hits.removeBeziers = { 20.0f, 108.0f, half, 17.0f };
    hits.roundToSemitone = { 20.0f + half, 108.0f, half, 17.0f };
    // The two 90-unit buttons and their 8-unit gap are centred as one block. At a width of 340,
    // left is (340 - 188) / 2 = 76, and Apply starts at 76 + 98 = 174.
    const float left = (w - (90.0f * 2.0f + 8.0f)) / 2.0f;
    hits.cancel = { left, 132.0f, 90.0f, 28.0f };
    hits.apply = { left + 98.0f, 132.0f, 90.0f, 28.0f };

    // Where the controls were laid out, in the window's own coordinates, and the target, for a test to read
    const auto area = [this] (juce::Rectangle<float> r) { return shownArea (r * scale); };
    // The object is reference counted: the var stored below keeps it alive, and replacing the
    // property at the next layout releases it.
    auto* placed = new juce::DynamicObject();
    placed->setProperty ("apply", area (hits.apply));
    placed->setProperty ("cancel", area (hits.cancel));
    placed->setProperty ("slider", area (hits.slider));
    placed->setProperty ("target", target);
    placed->setProperty ("max_target", maxTarget);
    getProperties().set ("state", juce::var (placed));
}

void SimplifyDialog::setTargetFromX (float x)
{
    const float w = widthUnits();
    // Maps x over the painted track, from 20 to w - 20, to 0..1, and clamps so a drag past either
    // end stays at that end. The inner max keeps the divisor at 1 or more in a very narrow window.
    const double f = std::clamp ((double) (x - 20.0f) / std::max ((double) (w - 40.0f), 1.0), 0.0, 1.0);
    // At a width of 340 and a maxTarget of 64, x = 170 gives f = 0.5, t = 31 and a target of 33.
    // The min on the next line holds the result at maxTarget when that is below 2.
    const int t = (int) std::round ((double) (maxTarget - 2) * f);
    const int next = std::min (t + 2, maxTarget);

    // A drag sends many moves that round to the same count; they stop here, so onChange runs only
    // for a real change.
    if (next == target)
        return;

    // Stored before the callback, so code called from onChange already reads the new target.
    target = next;

    if (onChange)
        onChange (target);

    repaint();
}

void SimplifyDialog::paintToggle (juce::Graphics& g, juce::Rectangle<float> row, const juce::String& label,
                                  bool on) const
{
    // Drawn as it stands and dimmed: it takes no press (its tooltip says why)
    constexpr float dimmed = 0.45f;
    const auto accent = accentColour();
    const juce::Rectangle<float> box (row.getX(), row.getY() + 2.0f, 13.0f, 13.0f);
    g.setColour ((on ? accent.withAlpha (0.25f) : juce::Colour (0xff1e293b)).withMultipliedAlpha (dimmed));
    g.fillRoundedRectangle (box, 2.5f);
    g.setColour ((on ? accent : juce::Colour (0xff334155)).withMultipliedAlpha (dimmed));
    g.drawRoundedRectangle (box, 2.5f, 1.0f);

    if (on)
    {
        g.setColour (juce::Colours::white.withMultipliedAlpha (dimmed));
        drawTextWithFallback (g, juce::String::fromUTF8 ("\xe2\x9c\x93"), makeUiFontSemiBold (9.0f), box,
                              juce::Justification::centred, false);
    }

    g.setColour (juce::Colour (0xffb0bec5).withMultipliedAlpha (dimmed));
    g.setFont (makeUiFont (10.5f));
    g.drawText (label, row.withTrimmedLeft (13.0f + 6.0f), juce::Justification::centredLeft, false);
}

// Uses the rectangles of the last layOut. Before the first one they are empty and contain no
// point, so no tooltip appears.
juce::String SimplifyDialog::getTooltip() { return tooltipAt (toUnits (getMouseXYRelative().toFloat())); }

juce::String SimplifyDialog::tooltipAt (juce::Point<float> units) const
{
    if (hits.removeBeziers.contains (units))
        return "Always on: the simplified curve keeps only its points, with no Bezier handles";

    if (hits.roundToSemitone.contains (units))
        return "Not for these curves: pressure, slide, pan and CC values run from 0 to 1, not in semitones";

    return {};
}

void SimplifyDialog::paint (juce::Graphics& g)
{
    layOut();
    // From here on all drawing is in units, which is why the height is divided by the scale as the
    // width is.
    g.addTransform (juce::AffineTransform::scale (scale));
    const float w = widthUnits(), h = (float) getHeight() / scale;
    const auto accent = accentColour();

    toolframe::paintBody (g, w, h);

    g.setColour (juce::Colours::white);
    g.setFont (makeUiFontSemiBold (15.0f));
    g.drawText ("Simplify Pitch Points", juce::Rectangle<float> (20.0f, 14.0f, w - 70.0f, 22.0f),
                juce::Justification::centredLeft, false);
    g.setColour (hits.close.contains (hover) ? juce::Colours::white : juce::Colour (0xff64748b));
    drawTextWithFallback (g, juce::String::fromUTF8 ("\xe2\x9c\x95"), makeUiFontSemiBold (15.0f), hits.close,
                          juce::Justification::centred, false);

    g.setColour (juce::Colour (0xff94a3b8));
    g.setFont (makeUiFont (10.5f));
    g.drawText (subtitleText(), juce::Rectangle<float> (20.0f, 40.0f, w - 40.0f, 14.0f),
                juce::Justification::centredLeft, false);

    g.setColour (juce::Colour (0xffb0bec5));
    g.setFont (makeUiFontSemiBold (11.0f));
    g.drawText ("Points", juce::Rectangle<float> (20.0f, 58.0f, 50.0f, 18.0f), juce::Justification::centredLeft, false);
    g.setColour (juce::Colours::white);
    g.drawText (juce::String (target), juce::Rectangle<float> (w - 50.0f, 58.0f, 30.0f, 18.0f),
                juce::Justification::centredRight, false);

    const juce::Rectangle<float> track (20.0f, 82.5f, w - 40.0f, 5.0f);
    g.setColour (juce::Colour (0xff1e293b));
    g.fillRoundedRectangle (track, 2.5f);
    // The inverse of setTargetFromX: target 33 of 64 gives 31 / 62 = 0.5, which puts the thumb
    // back at x = 170. A maxTarget of 2 or less would divide by zero or a negative range, so the
    // thumb rests at the left end.
    const float fraction =
        maxTarget > 2 ? (float) std::clamp ((double) (target - 2) / (double) (maxTarget - 2), 0.0, 1.0) : 0.0f;
    // The cast picks the overload that takes alpha as 0 to 255; the float overload expects 0 to 1.
    g.setColour (accent.withAlpha ((juce::uint8) 140));
    g.fillRoundedRectangle (track.withWidth (track.getWidth() * fraction), 2.5f);
    const juce::Point<float> thumb (track.getX() + track.getWidth() * fraction, 85.0f);
    g.setColour (accent);
    g.fillEllipse (juce::Rectangle<float> (14.0f, 14.0f).withCentre (thumb));
    g.setColour (juce::Colours::white);
    g.fillEllipse (juce::Rectangle<float> (5.0f, 5.0f).withCentre (thumb));

    g.setColour (juce::Colour (0xff64748b));
    g.setFont (makeUiFont (8.5f));
    g.drawText ("2", juce::Rectangle<float> (20.0f, 93.0f, 30.0f, 10.0f), juce::Justification::centredLeft, false);
    g.drawText (juce::String (maxTarget), juce::Rectangle<float> (w - 60.0f, 93.0f, 40.0f, 10.0f),
                juce::Justification::centredRight, false);

    paintToggle (g, hits.removeBeziers, "Remove Beziers", removeBeziers);
    paintToggle (g, hits.roundToSemitone, "Round to Semitone", roundToSemitone);

    const auto button = [&g] (juce::Rectangle<float> r, const juce::String& text, juce::Colour top, juce::Colour bottom,
                              juce::Colour outline, juce::Colour ink)
    {
        g.setGradientFill (juce::ColourGradient::vertical (top, r.getY(), bottom, r.getBottom()));
        g.fillRoundedRectangle (r, 4.0f);
        g.setColour (outline);
        g.drawRoundedRectangle (r, 4.0f, 1.0f);
        g.setColour (ink);
        g.setFont (makeUiFontSemiBold (11.0f));
        g.drawText (text, r, juce::Justification::centred, false);
    };

    button (hits.cancel, "Cancel", juce::Colour (0x1aef4444), juce::Colour (0x0def4444), juce::Colour (0x73ef4444),
            juce::Colour (0xffef4444));
    button (hits.apply, "Apply", juce::Colour (0x2622c55e), juce::Colour (0x1422c55e), juce::Colour (0x8022c55e),
            juce::Colour (0xff22c55e));
}

void SimplifyDialog::mouseDown (const juce::MouseEvent& e)
{
    // Laid out again so the tests match the current width even if no paint has followed a resize.
    layOut();
    const auto p = toUnits (e.position);

    // The close cross lies inside the top strip, so it has to be tested before the strip claims
    // the press for moving the window.
    if (hits.close.contains (p))
    {
        if (onCancel)
            onCancel();

        return;
    }

    if (p.y < 42.0f)
    {
        windowDrag = true;
        // Screen coordinates are kept because a position relative to the window would shift as the
        // window itself moves.
        dragMouseStart = e.getScreenPosition();
        dragWindowStart = getPosition();
        return;
    }

    if (hits.slider.contains (p))
    {
        sliderDrag = true;
        // The target jumps to the pressed spot at once, before any drag.
        setTargetFromX (p.x);
        return;
    }

    // The toggles take no press (see paintToggle)
    if (hits.removeBeziers.contains (p) || hits.roundToSemitone.contains (p))
        return;

    if (hits.apply.contains (p))
    {
        if (onApply)
            onApply();
    }
    else if (hits.cancel.contains (p))
    {
        if (onCancel)
            onCancel();
    }
}

void SimplifyDialog::mouseDrag (const juce::MouseEvent& e)
{
    if (sliderDrag)
    {
        // Only x counts, so the drag goes on when the mouse leaves the slider's row.
        setTargetFromX (toUnits (e.position).x);
    }
    else if (windowDrag)
    {
        auto position = dragWindowStart + (e.getScreenPosition() - dragMouseStart);

        if (auto* parent = getParentComponent())
        {
            // Keeps the window inside its parent: 340 wide in a parent of 1000, x stays in 0..660.
            // The inner max matters when the window is the larger one, since std::clamp needs a
            // lower bound no greater than the upper.
            position.x = std::clamp (position.x, 0, std::max (0, parent->getWidth() - getWidth()));
            position.y = std::clamp (position.y, 0, std::max (0, parent->getHeight() - getHeight()));
        }

        setTopLeftPosition (position);
    }
}

void SimplifyDialog::mouseUp (const juce::MouseEvent&)
{
    sliderDrag = false;
    windowDrag = false;
}

void SimplifyDialog::mouseMove (const juce::MouseEvent& e)
{
    layOut();
    hover = toUnits (e.position);
    const bool pointing = hits.close.contains (hover) || hits.slider.contains (hover) || hits.apply.contains (hover)
                          || hits.cancel.contains (hover);
    // The close cross is also above 42, so the pointing test comes first to give it the hand
    // cursor.
    setMouseCursor (pointing          ? juce::MouseCursor::PointingHandCursor
                    : hover.y < 42.0f ? juce::MouseCursor::DraggingHandCursor
                                      : juce::MouseCursor::NormalCursor);
    repaint();
}

bool SimplifyDialog::keyPressed (const juce::KeyPress& key)
{
    // Returning false leaves the key unhandled, so combinations such as Ctrl+Return can go on to
    // parent components.
    if (hasMods (key))
        return false;

    if (key.getKeyCode() == juce::KeyPress::escapeKey)
    {
        if (onCancel)
            onCancel();

        // Esc counts as handled even with no onCancel set, so it does not travel further; Return
        // below behaves alike.
        return true;
    }

    if (key.getKeyCode() == juce::KeyPress::returnKey)
    {
        if (onApply)
            onApply();

        return true;
    }

    return false;
}

} // namespace velmora::ui
