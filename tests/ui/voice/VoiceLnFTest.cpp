/*
 * Checks the voice panel's look in two ways: by calling its plain functions (tooltip line kinds,
 * tooltip bounds, gradients, label fonts) and by painting components into memory images and
 * reading back pixels. A painting test builds a component, gives it the look-and-feel, sets its
 * bounds, paints, and takes the look-and-feel off again before the component goes. The
 * look-and-feel is declared ahead of the components that use it, so it outlives them. Many
 * expected sizes and colours are literals, so a deliberate change to a margin or shade has to be
 * made here as well.
 */
#include "ui/voice/panel/VoiceLnF.h"
#include "ui/voice/panel/GlyphButton.h"

#include "engine/settings/ThemeManager.h"
#include "support/GlyphAudit.h"
#include "ui/editor/voicepanel/VoiceKnob.h"
#include "ui/widgets/Fonts.h"

#include <gtest/gtest.h>

using namespace velmora::ui;

namespace
{
using Kind = VoiceLnF::TooltipLineKind;

// Takes the image by const reference, so it can read straight from the temporary a paint lambda
// returns; that temporary lives until the whole expression ends.
juce::Colour pixel (const juce::Image& image, int x, int y) { return image.getPixelAt (x, y); }

TEST (VoiceLnF, TooltipLinesAreStyledByTheirForm)
{
    // Neighbouring cases differ in one property, so a failure points at one condition. Case
    // matters: "tip:" is not a tip and falls through to an ordinary label. A label also depends on
    // where its colon stands: at index 13 ("Load a preset:") it still counts, at index 21 ("A long
    // opening phrase:") it does not. A key word needs more than two letters, all of them capitals.
    const std::pair<const char*, Kind> cases[] = {
        { "TIP: so switching presets never changes your levels or your key.", Kind::tip },
        { "tip: so switching presets never changes your levels or your key.", Kind::label },
        { "CLARITY - how much pitch confidence a frame needs before it can START a note.", Kind::key },
        { "CL - too short a key word", Kind::plain },
        { "Clarity - mixed case is no key", Kind::plain },
        { "CLAR1TY - a digit is no key", Kind::plain },
        { "High-pass: removes rumble and plosive thumps. 55-100 Hz for voice; 0 = off.", Kind::label },
        { "A long opening phrase: the colon comes too late", Kind::plain },
        { "Load a preset: every tab at once.", Kind::label },
        { "", Kind::plain },
    };

    for (const auto& [line, kind] : cases)
        EXPECT_EQ (VoiceLnF::classifyTooltipLine (line), kind) << line;
}

TEST (VoiceLnF, TooltipCardsTakeTheirWidthFromTheTextAndOpenAwayFromTheParentsCentre)
{
    VoiceLnF lnf;
    const juce::Rectangle<int> parent (0, 0, 1600, 1000);

    // The pointer at (100, 100) is left of and above the parent's centre (800, 500), so the card
    // opens to the right and down: x = 100 + 14 = 114, y = 100 + 18 = 118.
    const auto shortCard = lnf.getTooltipBounds ("Short", { 100, 100 }, parent);
    EXPECT_EQ (shortCard.getWidth(), 170);
    EXPECT_EQ (shortCard.getPosition(), juce::Point<int> (114, 118)) << "right of and below the pointer";

    EXPECT_EQ (lnf.getTooltipBounds ("Short\n", { 100, 100 }, parent), shortCard) << "a trailing break changes nothing";

    // 300 characters without a line break, far more than fits in one card line, so both the width
    // limit and the wrapping come into play.
    const auto longLine = juce::String::repeatedString ("word ", 60);
    // (1200, 900) is past the centre on both axes. The card's right and bottom edges are then the
    // ones tied to the pointer, which is why those are checked: its top depends on how many lines
    // the text wraps to.
    const auto longCard = lnf.getTooltipBounds (longLine, { 1200, 900 }, parent);
    EXPECT_EQ (longCard.getWidth(), 340);
    EXPECT_EQ (longCard.getRight(), 1200 - 10) << "right of the centre it opens to the left";
    EXPECT_EQ (longCard.getBottom(), 900 - 6) << "below the centre it opens above";
    EXPECT_GT (longCard.getHeight(), shortCard.getHeight()) << "the long line wraps";

    // The parent's limit wins over the usual maximum: 300 - 20 = 280, which is less than 340.
    const auto narrow = lnf.getTooltipBounds (longLine, { 10, 10 }, { 0, 0, 300, 1000 });
    EXPECT_EQ (narrow.getWidth(), 280) << "never wider than the parent less 20";

    // A tip line reserves its rule's gap
    EXPECT_GT (lnf.getTooltipBounds ("Short\nTIP: more", { 100, 100 }, parent).getHeight(),
               lnf.getTooltipBounds ("Short\nmore", { 100, 100 }, parent).getHeight());
}

TEST (VoiceLnF, ButtonsOfThePanelsOwnColourGetTheDefaultGradient)
{
    // With both flags off, the panel's own colour comes back unchanged as the first gradient
    // colour.
    const auto plain = VoiceLnF::boxGradient (juce::Colour (0xff0f0f14), false, false);
    EXPECT_EQ (plain.first, juce::Colour (0xff0f0f14));
    EXPECT_EQ (plain.second, juce::Colour (0xff0a0a10));
    // Transparent black counts as having no custom colour, so it takes the default gradient too;
    // the first flag lifts the starting colour from 0f0f14 to 141420.
    EXPECT_EQ (VoiceLnF::boxGradient (juce::Colours::transparentBlack, true, false).first, juce::Colour (0xff141420));

    // Just the direction of the tint is checked, not its exact shade: the result must differ from
    // the default and lean to red.
    const auto red = VoiceLnF::boxGradient (juce::Colour (0xffff0000), false, false);
    EXPECT_NE (red.first, plain.first) << "a custom colour tints the box";
    EXPECT_GT (red.first.getRed(), red.first.getGreen());

    // The last flag darkens the two ends by different factors: red 15 x 0.6896551 = 10.3 becomes
    // 10, and blue 16 x 0.8333333 = 13.3 becomes 13.
    const auto pressed = VoiceLnF::boxGradient (juce::Colour (0xff0f0f14), false, true);
    EXPECT_EQ (pressed.first.getRed(), (juce::uint8) (int) (0x0f * 0.6896551f));
    EXPECT_EQ (pressed.second.getBlue(), (juce::uint8) (int) (0x10 * 0.8333333f));
}

TEST (VoiceLnF, LabelFontsNeverGrowAndTheSelectedTabOpensIntoThePanel)
{
    VoiceLnF lnf;
    juce::Label big ({}, "x"), small ({}, "x");
    big.setFont (juce::Font (20.0f));
    small.setFont (juce::Font (9.0f));
    // The label's height is capped at 13, so 20 comes down to 13 while 9 stays 9. Comparing with
    // fonts from makeUiFontSemiBold keeps the check right whatever height that function gives its
    // fonts.
    EXPECT_FLOAT_EQ (lnf.getLabelFont (big).getHeight(), makeUiFontSemiBold (13.0f).getHeight());
    EXPECT_FLOAT_EQ (lnf.getLabelFont (small).getHeight(), makeUiFontSemiBold (9.0f).getHeight());

    const auto paintTab = [&lnf] (bool tab, bool on)
    {
        juce::TextButton button ("x");
        // The constructor's name also becomes the button's text; clearing it keeps letters off the
        // sampled pixels.
        button.setButtonText ({});
        button.setLookAndFeel (&lnf);
        // The tab state reaches the look-and-feel through these component properties. Both are set
        // on each button, so the case with vsTabOn but no vsTab can be painted as well.
        button.getProperties().set ("vsTab", tab);
        button.getProperties().set ("vsTabOn", on);
        button.setBounds (0, 0, 80, 24);
        juce::Image image (juce::Image::ARGB, 80, 24, true);
        juce::Graphics g (image);
        button.paintEntireComponent (g, false);
        button.setLookAndFeel (nullptr);
        return image;
    };

    // Row 23 is the last of the 24 rows, where a line would separate the tab from the panel. The
    // other two samples are taken half-way down, in the tab's fill.
    EXPECT_EQ (pixel (paintTab (true, true), 40, 23), juce::Colour (0xff0f0f14)) << "no line under the selected tab";
    EXPECT_EQ (pixel (paintTab (true, false), 40, 12), juce::Colour (0xff0a0a10));
    EXPECT_NE (pixel (paintTab (false, true), 40, 12), juce::Colour (0xff0a0a10)) << "vsTabOn alone draws no tab";
}

TEST (VoiceLnF, AKnobsValueArcIsDrawnInTheAccent)
{
    VoiceLnF lnf;
    // Read from the current theme rather than written as a literal, so the test follows whichever
    // accent is set.
    const juce::Colour accent (velmora::engine::getThemeManager().getAccentColour());

    // An 80 x 100 knob: its dial 68 across centred at (40, 50), the arc 32 from the centre, from 7 o'clock
    // clockwise; how many pixels left and right of the centre column show the accent
    const auto accentPixelsLeftAndRight = [&lnf, accent] (double value)
    {
        VoiceKnob knob ("LOW");
        knob.setLookAndFeel (&lnf);
        knob.setRange (0.0, 100.0, 1.0);
        knob.setValue (value, juce::dontSendNotification);
        knob.setBounds (0, 0, 80, 100);
        juce::Image image (juce::Image::ARGB, 80, 100, true);
        {
            juce::Graphics g (image);
            knob.paintEntireComponent (g, false);
        }
        knob.setLookAndFeel (nullptr);

        // A default-constructed pair sets both ints to zero, so the counting can start at once.
        std::pair<int, int> counts;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
            {
                const auto c = image.getPixelAt (x, y);
                // Each channel may be off by up to 12, so pixels that are slightly blended still
                // count as accent.
                const bool isAccent = std::abs (c.getRed() - accent.getRed()) <= 12
                                      && std::abs (c.getGreen() - accent.getGreen()) <= 12
                                      && std::abs (c.getBlue() - accent.getBlue()) <= 12;
                // Columns 40 and 41 count for neither side. At value 50 the arc ends at 12
                // o'clock, on the centre line, and its end may spill over a little without
                // counting as an arc on the right.
                if (isAccent && x < 40)
                    ++counts.first;
                else if (isAccent && x > 41)
                    ++counts.second;
            }
        return counts;
    };

    const struct
    {
        double value;
        bool left, right;
    } cases[] = {
        { 0.0, false, false }, // no arc
        { 50.0, true, false }, // 7 o'clock to 12 o'clock
        { 100.0, true, true }, // 7 o'clock round to 5 o'clock
    };

    for (const auto& c : cases)
    {
        const auto [left, right] = accentPixelsLeftAndRight (c.value);
        // A quarter of the arc's circle is some 50 pixels long: a side the arc passes holds at least that many
        EXPECT_EQ (left >= 50, c.left) << c.value << ": " << left << " accent pixels on the left";
        // Together with the check above, this leaves no middle ground: a count from 1 to 49 fails
        // one of the two, whichever result is expected. It also means that nothing else on the
        // knob may be painted in the accent where no arc is due.
        EXPECT_EQ (left == 0, ! c.left) << c.value << ": " << left << " accent pixels on the left";
        EXPECT_EQ (right >= 50, c.right) << c.value << ": " << right << " accent pixels on the right";
        EXPECT_EQ (right == 0, ! c.right) << c.value << ": " << right << " accent pixels on the right";
    }
}

TEST (GlyphButton, DrawsItsSymbolInItsTextColourOnAFieldBox)
{
    VoiceLnF lnf;
    const auto paint = [&lnf] (int glyph, int w, int h)
    {
        GlyphButton button;
        button.setLookAndFeel (&lnf);
        button.setGlyph (glyph);
        button.setBounds (0, 0, w, h);
        juce::Image image (juce::Image::ARGB, w, h, true);
        juce::Graphics g (image);
        button.paintEntireComponent (g, false);
        button.setLookAndFeel (nullptr);
        return image;
    };

    // No colour is set on the button, so this is its default text colour. The comparisons are
    // exact, so the sampled points must lie well inside a shape, away from its blended edges.
    const juce::Colour text (0xffcbd5e1);
    // 40 x 40: the glyph box is (12, 11.2) to (28, 28.8), its centre line at y = 20
    EXPECT_EQ (pixel (paint (GlyphButton::play, 40, 40), 15, 20), text);
    EXPECT_EQ (pixel (paint (GlyphButton::pauseBars, 40, 40), 14, 20), text);
    // x = 20 is the middle of the glyph box (12 to 28), between the two bars.
    EXPECT_NE (pixel (paint (GlyphButton::pauseBars, 40, 40), 20, 20), text) << "the gap between the bars";
    EXPECT_EQ (pixel (paint (GlyphButton::speaker, 40, 40), 13, 20), text);
    EXPECT_EQ (pixel (paint (7, 40, 40), 13, 20), text) << "any other value is the muted speaker";

    // Too narrow for a glyph: only the field box
    const auto narrow = paint (GlyphButton::play, 2, 40);
    EXPECT_NE (pixel (narrow, 1, 20), text);

    GlyphButton button;
    button.setGlyph (GlyphButton::pauseBars);
    EXPECT_EQ (button.getGlyph(), GlyphButton::pauseBars);
}

TEST (VoiceLnF, ButtonTextsDrawTheSymbolsTheUiFontLacks)
{
    VoiceLnF lnf;

    // The record button's dot and square (the 18-pixel glyph font), and plain text
    for (const char* text : { "\xe2\x97\x8f", "\xe2\x96\xa0", "REDO" })
    {
        juce::TextButton button (juce::String::fromUTF8 (text));
        button.getProperties().set ("vsGlyph", juce::String (text) != "REDO");
        button.setColour (juce::TextButton::textColourOffId, juce::Colour (0xffef4444));
        button.setLookAndFeel (&lnf);
        button.setBounds (0, 0, 38, 32);
        EXPECT_TRUE (testsupport::findMissingGlyphs (button).isEmpty()) << text;

        const auto image = button.createComponentSnapshot (button.getLocalBounds(), false);
        int red = 0;

        // A pixel fully covered by the text has red 0xef = 239. With the limit at 150, thinly
        // covered edge pixels on a dark box do not count.
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                red += image.getPixelAt (x, y).getRed() > 150 ? 1 : 0;

        EXPECT_GT (red, 12) << text << ": the text is drawn in its colour";
        button.setLookAndFeel (nullptr);
    }
}
} // namespace
