/*
 * Resolves font names to embedded typefaces and draws label, button, toggle and popup menu text so
 * that characters the chosen font lacks can come from a fallback. A name lookup enters at
 * getTypefaceForFont, is matched by normalised family and weight, and ends at the stock look when
 * no embedded family fits. Each text-drawing override first asks textNeedsSymbolFallback about its
 * font and text: a no hands the whole job to LookAndFeel_V4, a yes repeats the stock placement
 * here and draws through the fallback helpers. One shared instance serves as the default look once
 * makeDefault has run.
 */
#include "ui/widgets/SafeFontLookAndFeel.h"

#include "ui/widgets/Fonts.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
enum class Weight
{
    regular,
    semiBold,
    bold
};

// The semi-bold test must come first, because "semibold" also contains "bold". "Semi-Bold" becomes
// "semibold" and gives semiBold, "Extra Bold" gives bold, while "Light", "Medium" or an empty
// style falls to regular.
Weight weightOfStyle (const juce::String& style)
{
    const auto s = style.toLowerCase().removeCharacters (" -_");

    if (s.contains ("semibold") || s.contains ("demibold"))
        return Weight::semiBold;

    if (s.contains ("bold") || s.contains ("black") || s.contains ("heavy"))
        return Weight::bold;

    return Weight::regular;
}

// Both sides of a family comparison must have this form: "DejaVu Sans" and "dejavu-sans" both
// become "dejavusans". Names written as literals in findEmbeddedTypeface are already in it.
juce::String familyKey (const juce::String& family) { return family.toLowerCase().removeCharacters (" -_"); }

bool isFamilyOf (const juce::String& key, EmbeddedTypeface face)
{
    return key == familyKey (getEmbeddedTypeface (face)->getName());
}

// Plain text gets the medium cut, the lightest one this mapping returns.
EmbeddedTypeface juraFor (Weight weight) noexcept
{
    switch (weight)
    {
        case Weight::semiBold:
            return EmbeddedTypeface::juraSemiBold;
        case Weight::bold:
            return EmbeddedTypeface::juraBold;
        case Weight::regular:
            // Leaves the switch for the return below, which also gives the function a result for a
            // value outside the enum.
            break;
    }

    return EmbeddedTypeface::juraMedium;
}

EmbeddedTypeface sairaFor (Weight weight) noexcept
{
    switch (weight)
    {
        case Weight::semiBold:
            return EmbeddedTypeface::sairaSemiBold;
        case Weight::bold:
            return EmbeddedTypeface::sairaBold;
        case Weight::regular:
            break;
    }

    return EmbeddedTypeface::sairaRegular;
}
} // namespace

SafeFontLookAndFeel::SafeFontLookAndFeel() = default;
SafeFontLookAndFeel::~SafeFontLookAndFeel() = default;

SafeFontLookAndFeel& SafeFontLookAndFeel::getInstance()
{
    // Built on the first call and kept at one address until the program exits, which the identity
    // check in makeDefault relies on.
    static SafeFontLookAndFeel instance;
    return instance;
}

void SafeFontLookAndFeel::makeDefault()
{
    auto& instance = getInstance();

    // Repeated calls stop here, so they neither empty the typeface cache nor repaint the windows
    // again.
    if (&juce::LookAndFeel::getDefaultLookAndFeel() == &instance)
        return;

    // Typefaces looked up before this point came from the previous default; drop them so that every later
    // lookup by name goes through getTypefaceForFont.
    juce::Typeface::clearTypefaceCache();
    juce::LookAndFeel::setDefaultLookAndFeel (&instance);

    auto& desktop = juce::Desktop::getInstance();

    // Windows already on screen were drawn with the old typefaces. Repainting each top-level
    // component covers its children too.
    for (int i = desktop.getNumComponents(); --i >= 0;)
        if (auto* component = desktop.getComponent (i))
            component->repaint();
}

// A null result means that the family is not embedded, and getTypefaceForFont then goes on to the
// stock lookup.
juce::Typeface::Ptr SafeFontLookAndFeel::findEmbeddedTypeface (const juce::String& family, const juce::String& style)
{
    const auto key = familyKey (family);

    if (key.isEmpty())
        return nullptr;

    // The web-packaged label faces name their weight in the family ("Saira SemiCondensed SemiBold"), so the
    // weight is read from the family and the style together.
    const auto weight = weightOfStyle (family + " " + style);

    if (key == "jura" || isFamilyOf (key, EmbeddedTypeface::juraMedium))
        return getEmbeddedTypeface (juraFor (weight));

    // A prefix match, since the weight may follow in the family name. "Saira SemiCondensed Bold"
    // with style "Regular" gives bold: its "semi" is followed by "condensed", so the semi-bold
    // test doesn't catch it.
    if (key.startsWith ("sairasemicondensed"))
        return getEmbeddedTypeface (sairaFor (weight));

    // The symbol face has no weight variants here, so the weight is ignored.
    if (key == "dejavusans" || isFamilyOf (key, EmbeddedTypeface::symbols))
        return getSymbolFallbackTypeface();

    return nullptr;
}

juce::Typeface::Ptr SafeFontLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    const auto& name = font.getTypefaceName();

    // The default sans-serif name is a placeholder, not a real family, so findEmbeddedTypeface
    // would not recognise it; it is mapped to Jura here.
    if (name == juce::Font::getDefaultSansSerifFontName())
        return getEmbeddedTypeface (juraFor (weightOfStyle (font.getTypefaceStyle())));

    if (auto embedded = findEmbeddedTypeface (name, font.getTypefaceStyle()))
        return embedded;

    return LookAndFeel_V4::getTypefaceForFont (font);
}

void SafeFontLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    const auto font = getLabelFont (label);

    // While a label is edited its text editor shows the text, and the stock method knows to leave
    // it out.
    if (label.isBeingEdited() || ! textNeedsSymbolFallback (font, label.getText()))
    {
        LookAndFeel_V4::drawLabel (g, label);
        return;
    }

    g.fillAll (label.findColour (juce::Label::backgroundColourId));

    const auto alpha = label.isEnabled() ? 1.0f : 0.5f;
    const auto area = getLabelBorderSize (label).subtractedFrom (label.getLocalBounds()).toFloat();

    g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (alpha));

    // Wrapping starts once two lines fit: a 15 px font wraps in an area 30 px high and stays on
    // one line at 29.
    if (area.getHeight() >= font.getHeight() * 2.0f)
        drawWrappedTextWithFallback (g, label.getText(), font, area, label.getJustificationType(), 1.0f);
    else
        drawTextWithFallback (g, label.getText(), font, area, label.getJustificationType(), true);

    g.setColour (label.findColour (juce::Label::outlineColourId).withMultipliedAlpha (alpha));
    g.drawRect (label.getLocalBounds());
}

// The highlighted and down states reach only the stock path; fallback text takes its colour from
// the toggle and enabled states.
void SafeFontLookAndFeel::drawButtonText (juce::Graphics& g, juce::TextButton& button,
                                          bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    const auto font = getTextButtonFont (button, button.getHeight());

    if (! textNeedsSymbolFallback (font, button.getButtonText()))
    {
        LookAndFeel_V4::drawButtonText (g, button, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
        return;
    }

    drawButtonTextWithFallback (g, button, font);
}

void SafeFontLookAndFeel::drawButtonTextWithFallback (juce::Graphics& g, juce::TextButton& button,
                                                      const juce::Font& font)
{
    // The stock placement: indents that keep clear of the rounded ends, a little less where the button joins
    // a neighbour.
    const auto yIndent = juce::jmin (4, button.proportionOfHeight (0.3f));
    const auto cornerSize = juce::jmin (button.getHeight(), button.getWidth()) / 2;
    const auto fontHeight = juce::roundToInt (font.getHeight() * 0.6f);
    // For a free-standing 100 x 24 button with a 15 px font, cornerSize is 12 and fontHeight 9, so
    // each indent is min (9, 2 + 6) = 8 and the text gets 84 px. A joined side needs only 2 + 3 =
    // 5.
    const auto leftIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnLeft() ? 4 : 2));
    const auto rightIndent = juce::jmin (fontHeight, 2 + cornerSize / (button.isConnectedOnRight() ? 4 : 2));
    const auto textWidth = button.getWidth() - leftIndent - rightIndent;

    // The indents can use up a narrow button: at 8 x 24 each one is 4 and nothing is left to draw
    // in.
    if (textWidth <= 0)
        return;

    g.setColour (
        button
            .findColour (button.getToggleState() ? juce::TextButton::textColourOnId : juce::TextButton::textColourOffId)
            .withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));

    drawTextWithFallback (
        g, button.getButtonText(), font,
        juce::Rectangle<int> (leftIndent, yIndent, textWidth, button.getHeight() - yIndent * 2).toFloat(),
        juce::Justification::centred, true);
}

void SafeFontLookAndFeel::drawToggleButton (juce::Graphics& g, juce::ToggleButton& button,
                                            bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    // The size follows the height up to 20 px, where 0.75 x 20 reaches the cap of 15.
    const auto fontSize = juce::jmin (15.0f, (float) button.getHeight() * 0.75f);
    const juce::Font font (fontSize);

    if (! textNeedsSymbolFallback (font, button.getButtonText()))
    {
        LookAndFeel_V4::drawToggleButton (g, button, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);
        return;
    }

    const auto tickWidth = fontSize * 1.1f;

    drawTickBox (g, button, 4.0f, ((float) button.getHeight() - tickWidth) * 0.5f, tickWidth, tickWidth,
                 button.getToggleState(), button.isEnabled(), shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);

    g.setColour (
        button.findColour (juce::ToggleButton::textColourId).withMultipliedAlpha (button.isEnabled() ? 1.0f : 0.5f));

    // The text starts to the right of the tick box. In a button 16 px high the font is 12 and the
    // box 13.2 wide from x = 4, so the text begins at 13 + 10 = 23.
    drawTextWithFallback (
        g, button.getButtonText(), font,
        button.getLocalBounds().withTrimmedLeft (juce::roundToInt (tickWidth) + 10).withTrimmedRight (2).toFloat(),
        juce::Justification::centredLeft, true);
}

void SafeFontLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator,
                                             bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                             const juce::String& text, const juce::String& shortcutKeyText,
                                             const juce::Drawable* icon, const juce::Colour* textColour)
{
    auto font = getPopupMenuFont();

    // Separators carry no text to replace, so they always take the stock path.
    if (isSeparator || ! textNeedsSymbolFallback (font, text))
    {
        LookAndFeel_V4::drawPopupMenuItem (g, area, isSeparator, isActive, isHighlighted, isTicked, hasSubMenu, text,
                                           shortcutKeyText, icon, textColour);
        return;
    }

    // The stock item without its text, then the text in the place the stock item gives it.
    LookAndFeel_V4::drawPopupMenuItem (g, area, false, isActive, isHighlighted, isTicked, hasSubMenu, {},
                                       shortcutKeyText, icon, textColour);

    // These steps must match the stock item's layout, or the text would run into the tick, icon or
    // arrow drawn above. A 200 x 24 item shrinks to 198 x 22, then to 188 x 22, which limits the
    // font to 22 / 1.3, about 16.9 px.
    auto r = area.reduced (1);
    r.reduce (juce::jmin (5, area.getWidth() / 20), 0);

    const auto maxFontHeight = (float) r.getHeight() / 1.3f;

    if (font.getHeight() > maxFontHeight)
        font.setHeight (maxFontHeight);

    // The tick column is taken off whether or not the item is ticked, which keeps the texts of a
    // menu aligned.
    r.removeFromLeft (juce::roundToInt (maxFontHeight));

    if (icon != nullptr)
        r.removeFromLeft (juce::roundToInt (maxFontHeight * 0.5f));

    // Measured with a fresh menu font, because the local one may have been shrunk above.
    if (hasSubMenu)
        r.removeFromRight ((int) (0.6f * getPopupMenuFont().getAscent()));

    r.removeFromRight (3);

    // The highlight colour overrides a caller's textColour. An inactive item, even under the
    // mouse, keeps its normal colour at half alpha.
    if (isHighlighted && isActive)
        g.setColour (findColour (juce::PopupMenu::highlightedTextColourId));
    else
        g.setColour ((textColour == nullptr ? findColour (juce::PopupMenu::textColourId) : *textColour)
                         .withMultipliedAlpha (isActive ? 1.0f : 0.5f));

    drawTextWithFallback (g, text, font, r.toFloat(), juce::Justification::centredLeft, true);
}

void SafeFontLookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                      const juce::String& sectionName)
{
    const auto font = getPopupMenuFont().boldened();

    if (! textNeedsSymbolFallback (font, sectionName))
    {
        LookAndFeel_V4::drawPopupMenuSectionHeader (g, area, sectionName);
        return;
    }

    // The stock header's place: 12 in from the left, 4 from the right, on the bottom of the upper 80 %
    g.setColour (findColour (juce::PopupMenu::headerTextColourId));
    // The width loses 16, the 12 on the left plus the 4 on the right. A 200 x 24 header gives a
    // box 184 wide and 19 high, 19.2 being cut to a whole pixel.
    drawTextWithFallback (g, sectionName, font,
                          juce::Rectangle<int> (area.getX() + 12, area.getY(), area.getWidth() - 16,
                                                (int) ((float) area.getHeight() * 0.8f))
                              .toFloat(),
                          juce::Justification::bottomLeft, true);
}

} // namespace velmora::ui
