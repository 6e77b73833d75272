/*
 * Builds the text layouts and paints the small shapes that the news views use, keeping no state
 * between calls. The two layout functions return a finished TextLayout, whose height a caller can
 * read before it draws. Colours are fixed here or passed in, apart from the action box, which asks
 * the theme manager for the accent at each call.
 */
#include "ui/lessons/news/NewsDrawing.h"

#include "ui/widgets/Fonts.h"

#include "engine/settings/AppSettings.h"
#include "engine/settings/ThemeManager.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

float getNewsUiScale() { return 1.0f; }

juce::TextLayout makeNewsTextLayout (const juce::String& text, const juce::Font& font, juce::Colour colour, float width)
{
    juce::AttributedString paragraph;
    paragraph.setJustification (juce::Justification::topLeft);
    paragraph.setWordWrap (juce::AttributedString::byWord);
    paragraph.setLineSpacing (2.0f);
    paragraph.append (text, font, colour);

    juce::TextLayout layout;
    layout.createLayout (paragraph, std::max (20.0f, width));
    return layout;
}

juce::TextLayout makeReleaseNoteItemLayout (const juce::String& item, float width, float scale)
{
    const auto plainFont = makeUiFont (12.5f * scale);
    const juce::Colour plainColour (0xFF97A6BBu);

    juce::AttributedString paragraph;
    paragraph.setJustification (juce::Justification::topLeft);
    paragraph.setWordWrap (juce::AttributedString::byWord);
    paragraph.setLineSpacing (3.5f);

    // indexOf gives -1 when there is no ": ", which fails the range test and leaves the item
    // plain. "Mixer: faster meters" has its colon at 5 and becomes "Mixer", two spaces and "faster
    // meters".
    const int colon = item.indexOf (": ");

    if (colon >= 2 && colon <= 46)
    {
        paragraph.append (item.substring (0, colon), makeUiFontSemiBold (13.0f * scale), juce::Colour (0xFFE7EDF6u));
        // The substring starts just after the colon, so it still holds the space that trim
        // removes.
        paragraph.append ("  " + item.substring (colon + 1).trim(), plainFont, plainColour);
    }
    else
    {
        paragraph.append (item, plainFont, plainColour);
    }

    juce::TextLayout layout;
    layout.createLayout (paragraph, std::max (20.0f, width));
    return layout;
}

float getNewsImageHeight (const juce::Image& picture, float width)
{
    if (! picture.isValid())
        return 40.0f;

    // A width of 0 counts as 1, so there is no division by zero. An 800 x 200 picture in width 400
    // gives 100; a 400 x 800 one gives 800, which the next line cuts to 300.
    const float h = (float) picture.getHeight() / (float) std::max (picture.getWidth(), 1) * width;
    return h < 40.0f ? 40.0f : std::min (h, 0.75f * width);
}

void drawDisclosureTriangle (juce::Graphics& g, float cx, float cy, bool expanded, juce::Colour colour)
{
    juce::Path triangle;

    if (expanded)
        triangle.addTriangle (cx - 4.0f, cy - 2.0f, cx + 4.0f, cy - 2.0f, cx, cy + 3.5f);
    else
        triangle.addTriangle (cx - 2.0f, cy - 4.0f, cx - 2.0f, cy + 4.0f, cx + 3.5f, cy);

    g.setColour (colour);
    g.fillPath (triangle);
}

void drawNewsActionBox (juce::Graphics& g, juce::Rectangle<float> box, bool hovered)
{
    const juce::Colour accent (getThemeManager().getAccentColour());
    // darker (0.0f) leaves the accent unchanged, so hovering shows the pure accent at the top.
    g.setGradientFill (juce::ColourGradient::vertical (accent.darker (hovered ? 0.0f : 0.15f), box.getY(),
                                                       accent.darker (0.5f), box.getBottom()));
    g.fillRoundedRectangle (box, 4.0f);
    g.setColour (juce::Colours::white.withAlpha (0.18f));
    g.fillRect (box.getX() + 5.0f, box.getY(), box.getWidth() - 10.0f, 1.0f);
}

} // namespace velmora::ui
