// The voice panel's tooltip cards: each line's form picks its style (a "TIP:" hint under a rule, a key line
// with its upper-case key word in the accent, a label line with a muted label, or plain white text).

#include "ui/voice/panel/VoiceLnF.h"

#include "engine/settings/ThemeManager.h"
#include "ui/widgets/Fonts.h"

#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// The result is never empty: empty text gives one empty line, and "a\r\nb\n" gives "a", "b" and
// "".
juce::StringArray tooltipLines (const juce::String& text)
{
    // Every LF, CR LF or lone CR ends a line; a trailing break leaves an empty last line
    juce::StringArray lines;
    juce::String current;

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();

        if (c == '\r' || c == '\n')
        {
            // Consumes the LF of a CR LF pair so that it counts as one break. At the end of the
            // text p points at the terminator, so looking ahead is valid.
            if (c == '\r' && *p == '\n')
                ++p;

            lines.add (current);
            current.clear();
        }
        else
        {
            current << juce::String::charToString (c);
        }
    }

    lines.add (current);
    return lines;
}

bool isBlank (const juce::String& line) { return line.trim().isEmpty(); }
} // namespace

// Rounds to the nearest pixel, halves away from zero: 10 units at scale 1.25 are 12.5, giving 13.
int VoiceLnF::scaled (float units) const noexcept { return (int) std::lround (units * scale); }

juce::Font VoiceLnF::tooltipLineFont (bool small) const { return makeUiFontSemiBold ((small ? 10.5f : 11.5f) * scale); }

// The order of the tests decides: "TIP:" has its colon at index 3 and would otherwise pass as a
// label, and "ABC - on: x" is a key line although its colon is near the start.
VoiceLnF::TooltipLineKind VoiceLnF::classifyTooltipLine (const juce::String& line)
{
    if (line.startsWith ("TIP:"))
        return TooltipLineKind::tip;

    const int n = line.indexOfChar (' ');

    // The first space must end a word of 3 to 12 characters and begin " - ", as in "SPACE - play"
    // where n is 5.
    if (n >= 3 && n <= 12 && line.substring (n, n + 3) == " - ")
    {
        bool upper = true;

        // Just A to Z count, so a digit rules the line out: "F12 - mute" ends up plain.
        for (int i = 0; i < n && upper; ++i)
            upper = line[i] >= 'A' && line[i] <= 'Z';

        if (upper)
            return TooltipLineKind::key;
    }

    const int colon = line.indexOfChar (':');

    // A missing colon gives -1 and fails the first test. "Note: x" has it at 4 and is a label;
    // from index 14 on the line is plain.
    if (colon >= 0 && colon <= 13)
        return TooltipLineKind::label;

    return TooltipLineKind::plain;
}

// Measuring and drawing both build their text here, so a font or spacing change reaches both. The
// kind must come from classifyTooltipLine for the same line, as the cuts below rely on the
// separators it found.
juce::AttributedString VoiceLnF::makeTooltipLine (const juce::String& line, TooltipLineKind kind) const
{
    juce::AttributedString styled;
    styled.setJustification (juce::Justification::topLeft);
    styled.setWordWrap (juce::AttributedString::byWord);
    styled.setLineSpacing (0.0f);

    const auto small = tooltipLineFont (true);
    const auto large = tooltipLineFont (false);
    const juce::Colour body (0xffcbd5e1);

    switch (kind)
    {
        case TooltipLineKind::label:
        {
            const int colon = line.indexOfChar (':');
            // The label keeps its colon, and trimming the rest leaves exactly one space between
            // them however the line was typed.
            styled.append (line.substring (0, colon + 1) + " ", small, juce::Colour (0xff7c8aa0));
            styled.append (line.substring (colon + 1).trim(), small, body);
            break;
        }
        case TooltipLineKind::tip:
            styled.append (line, small, juce::Colour (0xffeab308));
            break;
        case TooltipLineKind::key:
        {
            // For "SPACE - play" n is 5: the word is kept, n + 3 skips the " - ", and three spaces
            // take its place.
            const int n = line.indexOfChar (' ');
            styled.append (line.substring (0, n) + "   ", large, juce::Colour (getThemeManager().getAccentColour()));
            styled.append (line.substring (n + 3).trim(), small, body);
            break;
        }
        case TooltipLineKind::plain:
            styled.append (line, large, juce::Colours::white);
            break;
    }

    return styled;
}

int VoiceLnF::tooltipLineHeight (const juce::String& line, TooltipLineKind kind, int width) const
{
    juce::TextLayout layout;
    // The huge height keeps the layout from being cut off; just the width makes it wrap.
    layout.createLayout (makeTooltipLine (line, kind), (float) std::max (width, 40), 1.0e7f);
    // Rounds up and adds 2 pixels: a height of 12.1 becomes 15. Shorter lines are raised to the
    // scaled minimum.
    return std::max (tooltipMinLineHeight(), (int) std::ceil (layout.getHeight()) + 2);
}

int VoiceLnF::measureTooltipHeight (const juce::String& text, int width) const
{
    // Walks the lines as drawTooltip does, skipping blank ones and adding room for the rule above
    // a tip. A change to the spacing in one has to be made in the other, or the text no longer
    // fits the card.
    int h = 2 * tooltipPadY();

    for (const auto& line : tooltipLines (text))
    {
        if (isBlank (line))
            continue;

        const auto kind = classifyTooltipLine (line);

        if (kind == TooltipLineKind::tip)
            h += scaled (6.0f);

        h += tooltipLineHeight (line, kind, tooltipTextWidth (width));
    }

    return h;
}

juce::Rectangle<int> VoiceLnF::getTooltipBounds (const juce::String& tipText, juce::Point<int> screenPos,
                                                 juce::Rectangle<int> parentArea)
{
    const auto lines = tooltipLines (tipText);
    int natural = 0;

    if (tipText.isNotEmpty())
        for (const auto& line : lines)
        {
            const auto kind = classifyTooltipLine (line);
            const bool small = kind == TooltipLineKind::label || kind == TooltipLineKind::tip;
            juce::GlyphArrangement glyphs;
            glyphs.addLineOfText (tooltipLineFont (small), line, 0.0f, 0.0f);
            const auto width = (int) std::ceil (glyphs.getBoundingBox (0, -1, true).getWidth());
            // The 22 units are the two 10-unit margins plus the 2 pixels tooltipTextWidth takes
            // off. At scale 1 a 100-pixel line asks for 122, which leaves it 100.
            natural = std::max (natural, width + scaled (22.0f));
        }

    const int minimum = scaled (170.0f);
    // At scale 1 with a parent 1000 wide, 122 is raised to 170, 250 stays, and 500 is cut to 340,
    // where the text wraps. The height can be measured only once this width is known.
    const int w = natural < minimum ? minimum : std::min ({ natural, scaled (340.0f), parentArea.getWidth() - 20 });
    const int h = measureTooltipHeight (tipText, w);

    // The card opens away from the nearer side. In a parent from 0 to 1000, a 200-wide card goes
    // to x = 490 for a pointer at 700 and to 314 for one at 300.
    const int x = screenPos.x > parentArea.getX() + parentArea.getWidth() / 2 ? screenPos.x - w - 10 : screenPos.x + 14;
    const int y = screenPos.y > parentArea.getY() + parentArea.getHeight() / 2 ? screenPos.y - h - 6 : screenPos.y + 18;

    return juce::Rectangle<int> (x, y, w, h).constrainedWithin (parentArea);
}

void VoiceLnF::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    const juce::Rectangle<float> card (0.5f, 0.5f, std::max ((float) width - 1.0f, 0.0f),
                                       std::max ((float) height - 1.0f, 0.0f));
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff15151d), 0.0f, 0.0f, juce::Colour (0xff0a0a11), 0.0f,
                                             (float) height, false));
    g.fillRoundedRectangle (card, 3.0f);
    g.setColour (juce::Colour (0xff3a3a48));
    g.drawRoundedRectangle (card, 3.0f, 1.0f);

    const int padX = tooltipPadX();
    int y = tooltipPadY();
    const int u = tooltipTextWidth (width);

    for (const auto& line : tooltipLines (text))
    {
        if (isBlank (line))
            continue;

        const auto kind = classifyTooltipLine (line);

        if (kind == TooltipLineKind::tip)
        {
            y += scaled (3.0f);

            if (width - padX > padX)
            {
                g.setColour (juce::Colour (0xff262630));
                g.fillRect (padX, y, width - 2 * padX, 1);
            }

            y += scaled (3.0f);
        }

        // The same height measureTooltipHeight added for this line, so y advances in step with the
        // measured card.
        const int lineHeight = tooltipLineHeight (line, kind, u);
        juce::TextLayout layout;
        layout.createLayout (makeTooltipLine (line, kind), (float) u, 1.0e7f);
        layout.draw (g, juce::Rectangle<float> ((float) padX, (float) y, (float) u, (float) lineHeight));
        y += lineHeight;
    }
}

} // namespace velmora::ui
