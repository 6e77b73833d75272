/*
 * Builds and draws the output-mode pill's text and handles presses on it and on its first-run
 * call-out. getSegments turns the mode fields into pieces of text, each with its own alpha;
 * getLabelText joins them and paint draws them side by side, so the label and the full pill agree.
 * The fields are public and plain, so whoever changes one must also ask for a repaint.
 */
#include "ui/editor/header/OutputModePill.h"

#include "engine/settings/ThemeManager.h"
#include "ui/editor/header/HeaderPaint.h"
#include "ui/widgets/DrawingHelpers.h"
#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

void VelmoraAudioProcessorEditor::PillCalloutHit::mouseMove (const juce::MouseEvent& e)
{
    setMouseCursor (getDismissHitArea().contains (e.position) ? juce::MouseCursor::PointingHandCursor
                                                              : juce::MouseCursor::NormalCursor);
}

void VelmoraAudioProcessorEditor::PillCalloutHit::mouseDown (const juce::MouseEvent& e)
{
    // An empty dismissArea needs its own test, because growing it by 3 px on every side would
    // still leave a 6 x 6 area that takes presses.
    if (owner != nullptr && ! dismissArea.isEmpty() && getDismissHitArea().contains (e.position))
        owner->dismissFirstRunHint();
}

//==============================================================================
juce::String VelmoraAudioProcessorEditor::OutputModePill::getLabelText() const
{
    juce::String text;

    for (const auto& segment : getSegments())
        text << segment.text;

    return text;
}

// The order of the tests sets the priority: pitch wheel wins over multi-channel, and both hide the
// master range. With neither set, a master range of 2 and a bend range of 48 give "PW: 2st   MPE:
// 48st"; a master range of 0 leaves "MPE: 48st".
std::vector<VelmoraAudioProcessorEditor::OutputModePill::Segment>
    VelmoraAudioProcessorEditor::OutputModePill::getSegments() const
{
    const auto range = juce::String (bendRange) + "st";

    if (usePitchWheel)
        return { { "PW: ", 1.0f }, { range, 1.0f } };

    if (multiChannel)
        return { { "MULTI " + juce::String (firstChannel) + "-" + juce::String (lastChannel) + ": ", 1.0f },
                 { range, 1.0f } };

    if (masterBendRange > 0)
        return { { "PW: ", 0.62f },
                 { juce::String (masterBendRange) + "st", 0.62f },
                 { "   MPE: ", 1.0f },
                 { range, 1.0f } };

    return { { "MPE: ", 1.0f }, { range, 1.0f } };
}

juce::Colour VelmoraAudioProcessorEditor::OutputModePill::getModeColour() const
{
    return usePitchWheel ? juce::Colour (0xff22c55e) : headerpaint::accentColour();
}

void VelmoraAudioProcessorEditor::OutputModePill::mouseDown (const juce::MouseEvent&)
{
    if (onClick != nullptr)
        onClick();
}

void VelmoraAudioProcessorEditor::OutputModePill::paint (juce::Graphics& g)
{
    using namespace headerpaint;
    auto& tm = getThemeManager();
    // One pixel less than the size, with a half-pixel offset, keeps the 1-pixel outline inside the
    // component.
    const float a = juce::jmax ((float) getWidth() - 1.0f, 0.0f);
    const float b = juce::jmax ((float) getHeight() - 1.0f, 0.0f);
    const bool hovered = isMouseOver();
    const auto c = getModeColour();

    const auto outline = makeNotchedRectPath ({ 0.5f, 0.5f, a, b }, 4.0f, 7.0f);
    const auto top = argb (tm.getButtonColour (hovered ? 0xe8101820 : 0xe0080c14, hovered));
    const auto bottom = argb (tm.getButtonTextColour (0xf0040810));
    g.setGradientFill (juce::ColourGradient (top, 0.5f, 0.5f, bottom, 0.5f, b + 0.5f, false));
    g.fillPath (outline);
    g.setColour (argb (tm.getButtonLabelColour (0x15ffffff)));
    g.fillRect (juce::Rectangle<float> (4.5f, 0.5f, juce::jmax (0.0f, a - 11.0f), 1.0f));
    g.setColour (c.withAlpha (hovered ? 0.7f : 0.5f));
    g.strokePath (outline, juce::PathStrokeType (1.0f));

    const auto font = makeLabelFontSemiBold (15.0f);
    // Multiplies each segment's own alpha, so a 0.62 piece is drawn at about 0.53 until the mouse
    // is over the pill.
    const float t = hovered ? 1.0f : 0.85f;
    std::vector<Segment> segments;

    if (compact)
        segments.push_back ({ getCompactText(), 1.0f });
    else
        segments = getSegments();

    // The whole width is needed before drawing, because the pieces are centred as one line. With a
    // = 99 and a total of 60, the first starts at 50 - 30 = 20.
    float total = 0.0f;

    for (const auto& segment : segments)
        total += getTextWidthWithFallback (font, segment.text);

    float x = a * 0.5f + 0.5f - total * 0.5f;

    for (const auto& segment : segments)
    {
        // Must be measured with the same font as the total, or the line drifts off centre. x keeps
        // its fraction from piece to piece; only the drawn rectangle is cut to whole pixels, with
        // up to one pixel to spare.
        const float width = getTextWidthWithFallback (font, segment.text);
        g.setColour (c.withAlpha (segment.alpha * t));
        drawTextWithFallback (g, segment.text, font,
                              juce::Rectangle<int> ((int) x, 0, (int) (width + 1.0f), (int) b).toFloat(),
                              juce::Justification::centredLeft, false);
        x += width;
    }
}

} // namespace velmora::ui
