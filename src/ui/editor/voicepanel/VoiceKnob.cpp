/*
 * Draws a rotary slider and its label from one geometry and one angle. layoutFor scales the knob,
 * the track radius and the label strip with the component's size, and valueAngle maps the value
 * onto the track for the arc and the pointer. Hovering or dragging an enabled knob makes it hot,
 * which brightens the body and swaps the name for the value. That state is read while painting, so
 * entering and leaving with the mouse must trigger a repaint.
 */
#include "ui/editor/voicepanel/VoiceKnob.h"

#include "engine/settings/ThemeManager.h"
#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// Angles run clockwise from 12 o'clock: 1.25 pi is lower left and 2.75 pi lower right, passing the
// top at 2 pi.
constexpr float trackStart = 1.25f * juce::MathConstants<float>::pi;
constexpr float trackEnd = 2.75f * juce::MathConstants<float>::pi;
} // namespace

VoiceKnob::VoiceKnob (const juce::String& nameText)
    : juce::Slider (juce::Slider::RotaryVerticalDrag, juce::Slider::NoTextBox)
    , name (nameText)
{
    // Sets the component's name; the public member name is separate, and changing it later alters
    // only the drawn label.
    setName (nameText);
    setRotaryParameters (trackStart, trackEnd, true);
    setMouseDragSensitivity (180);
}

VoiceKnob::Layout VoiceKnob::layoutFor (int width, int height) noexcept
{
    const float w = (float) width, h = (float) height;
    // The design size is 36 px of knob in 50 px of height. A 50 x 50 component gives d = 36, a 14
    // px label strip, k = 1 and radius 15.5; a width of 30 limits d to 30. The diameter never
    // drops below 12.
    const float d = std::max (std::min ((float) juce::roundToInt (36.0f * h / 50.0f), w), 12.0f);
    // Clamped at 0 when the knob takes the whole height; paint then draws no label.
    const float e = juce::jlimit (0.0f, std::max (h, 0.0f), h - d);
    const float x0 = (w - d) / 2.0f, y0 = (h - e - d) / 2.0f;
    const float k = d / 36.0f;
    return { { x0, y0, d, d }, { 0.0f, h - e, w, e }, d / 2.0f - 2.5f * k };
}

float VoiceKnob::valueAngle() const noexcept
{
    const auto lo = getMinimum(), hi = getMaximum();
    // An empty range would divide by zero, so it rests at the track's start. In a range of 0 to
    // 10, 5 gives t = 0.5 and the angle 2 pi, straight up.
    const auto t = hi > lo ? (float) ((getValue() - lo) / (hi - lo)) : 0.0f;
    return trackStart + (trackEnd - trackStart) * t;
}

float VoiceKnob::arcStartAngle() const noexcept { return bipolar ? juce::MathConstants<float>::twoPi : trackStart; }

// The tolerance keeps rounding from leaving a dot of an arc at the start value.
bool VoiceKnob::hasValueArc() const noexcept { return std::abs (valueAngle() - arcStartAngle()) > 0.001f; }

juce::Colour VoiceKnob::valueColour() const
{
    // The accent is looked up on each call, so a new theme shows at the next repaint.
    return arcColour.getAlpha() != 0 ? arcColour : juce::Colour (getThemeManager().getAccentColour());
}

bool VoiceKnob::isEnabledWithParent() const
{
    auto* parent = getParentComponent();
    return isEnabled() && (parent == nullptr || parent->isEnabled());
}

bool VoiceKnob::isHot() const { return isEnabledWithParent() && isMouseOverOrDragging(); }

juce::String VoiceKnob::labelText()
{
    if (! isHot())
        return name;

    auto text = getTextFromValue (getValue());

    // The framework writes a whole number only when asked for no decimal places at all
    if (text.isEmpty())
        text =
            decimals > 0 ? juce::String (getValue(), decimals) : juce::String ((juce::int64) std::llround (getValue()));

    return suffix.isNotEmpty() ? text + suffix : text;
}

void VoiceKnob::paint (juce::Graphics& g)
{
    const auto layout = layoutFor (getWidth(), getHeight());
    const auto box = layout.knob;
    const float d = box.getWidth(), k = d / 36.0f, r = layout.radius;
    const float cx = box.getCentreX(), cy = box.getCentreY();
    const bool hot = isHot();
    // Dims the ring, track, arc and pointer of a disabled knob; the body and label keep their
    // colours.
    const float alpha = isEnabledWithParent() ? 1.0f : 0.38f;
    const float angle = valueAngle();

    const auto body = box.reduced (4.0f * k);
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (hot ? 0xff141420 : 0xff0f0f14), box.getY(),
                                                       juce::Colour (hot ? 0xff0f0f18 : 0xff0a0a10), box.getBottom()));
    g.fillEllipse (body);
    g.setColour (juce::Colour (hot ? 0xff3a3a48 : 0xff252530).withMultipliedAlpha (alpha));
    g.drawEllipse (body, std::max (0.8f * k, 0.8f));

    const juce::PathStrokeType arcStroke (std::max (2.5f * k, 2.5f), juce::PathStrokeType::curved,
                                          juce::PathStrokeType::butt);
    juce::Path track;
    track.addCentredArc (cx, cy, r, r, 0.0f, trackStart, trackEnd, true);
    g.setColour (juce::Colour (0xff1c1c26).withMultipliedAlpha (alpha));
    g.strokePath (track, arcStroke);

    const auto colour = valueColour();

    if (hasValueArc())
    {
        const auto s0 = arcStartAngle();
        juce::Path arc;
        // A bipolar value below the middle has an angle smaller than the start, hence min and max:
        // 2 in 0 to 10 draws from 1.55 pi to 2 pi.
        arc.addCentredArc (cx, cy, r, r, 0.0f, std::min (s0, angle), std::max (s0, angle), true);
        g.setColour (colour.withMultipliedAlpha (alpha));
        g.strokePath (arc, arcStroke);
    }

    // Sine for x and minus cosine for y put angle 0 at the top and turn clockwise, matching
    // addCentredArc.
    const auto at = [&] (float radius)
    { return juce::Point<float> (cx + std::sin (angle) * radius, cy - std::cos (angle) * radius); };
    g.setColour ((hot ? juce::Colours::white : juce::Colour (0xffcbd5e1)).withMultipliedAlpha (alpha));
    g.drawLine ({ at (r - 7.0f * k), at (r - 2.0f * k) }, std::max (1.6f * k, 1.6f));

    if (layout.label.isEmpty())
        return;

    // Sizes are in the panel's own pixels, which already carry the UI scale
    g.setFont (makeUiFontSemiBold (std::max (9.0f * (float) getHeight() / 50.0f, 7.0f)));
    g.setColour (hot ? colour : juce::Colour (0xff555568));
    g.drawFittedText (labelText(), layout.label.toNearestInt(), juce::Justification::centred, 1, 0.65f);
}

void VoiceKnob::mouseEnter (const juce::MouseEvent& e)
{
    juce::Slider::mouseEnter (e);
    repaint();
}

void VoiceKnob::mouseExit (const juce::MouseEvent& e)
{
    juce::Slider::mouseExit (e);
    repaint();
}

void VoiceKnob::mouseDoubleClick (const juce::MouseEvent& e)
{
    // A reset value replaces the slider's own double-click handling, and listeners have been told
    // by the time setValue returns.
    if (hasResetValue)
    {
        setValue (resetValue, juce::sendNotificationSync);
        return;
    }

    if (isEnabledWithParent())
        juce::Slider::mouseDoubleClick (e);
}

} // namespace velmora::ui
