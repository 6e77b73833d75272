/*
 * Draws the welcome card and holds helpers that take any overlay: the area cards are placed in,
 * the sideways move off a keep-out area, and the language button. drawWelcomeCard measures its
 * wrapped texts first, adds up the card height from them, then places and paints the card from the
 * top down. While painting it stores the rectangles of its controls in the overlay, and
 * TutorialOverlay tests clicks and the cursor against those. What is drawn and what can be clicked
 * therefore stay in step only while both use the same rectangles.
 */
#include "ui/lessons/LessonDrawing.h"

#include "ui/lessons/LessonLanguages.h"
#include "ui/lessons/TutorialOverlay.h"
#include "ui/widgets/ColourChannels.h"
#include "ui/widgets/DrawingHelpers.h"
#include "ui/widgets/Fonts.h"

#include "engine/settings/ThemeManager.h"

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// The order must match the labels "100" to "175" drawn below and overlaySizePills in
// TutorialOverlay.cpp, because a click is turned into a percent by pill index alone.
constexpr int welcomeScalePresets[] = { 100, 125, 150, 175 };

/** The amber of the "lessons only" note, darkened on light themes. */
juce::Colour welcomeAmber() { return juce::Colour (getThemeManager().darkenForLightTheme (0xfff59e0bu)); }

void drawWelcomeLabel (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Rectangle<float> box,
                       juce::Colour colour)
{
    drawLessonText (g, text, font, colour, box, juce::Justification::centredLeft, true);
}
} // namespace

// Without the getNoteArea hook the whole overlay serves as the host area, so a card still has a
// place to go.
juce::Rectangle<float> LessonDrawing::getCardHostArea (const TutorialOverlay& overlay)
{
    if (overlay.getNoteArea != nullptr)
        return overlay.getNoteArea();

    return overlay.getLocalBounds().toFloat();
}

// Shifts the card sideways only; y and height merely tell the hook which card position is meant.
// bubbleBounds must already hold the planned rectangle, since its width and overlap are read from
// there and its x is overwritten.
void LessonDrawing::moveBubbleClear (TutorialOverlay& overlay, juce::Rectangle<float> area, float y, float height)
{
    if (overlay.getKeepOutBounds == nullptr)
        return;

    const auto keepOut = overlay.getKeepOutBounds (y, height);
    auto& card = overlay.bubbleBounds;

    if (keepOut.isEmpty() || ! keepOut.intersects (card))
        return;

    // The left side is tried first, then the right, then the left margin of the area. At scale 1
    // with an area from 0 to 1000 and a card 344 wide, a keep-out from 400 to 500 gives x = 40.
    // One from 200 to 500 gives -160 on the left, so x becomes 516. One from 200 to 700 would end
    // at 1060 on the right, so x falls back to 16.
    const float m = 16.0f * getLessonScale();
    float x = keepOut.getX() - m - card.getWidth();

    if (x < area.getX() + m)
        x = keepOut.getRight() + m;

    if (x + card.getWidth() > area.getRight() - m)
        x = area.getX() + m;

    card.setX (x);
}

void LessonDrawing::drawLanguageButton (TutorialOverlay& overlay, juce::Graphics& g, juce::Rectangle<float> bounds)
{
    const float s = getLessonScale();
    // Stored before drawing because mouseDown opens the menu from these bounds and
    // showLanguageMenu places the menu by them.
    overlay.languageButtonBounds = bounds;
    const bool hovered = bounds.contains (overlay.getMouseXYRelative().toFloat());

    const auto path = makeNotchedRectPath (bounds, 2.5f, std::min (bounds.getHeight() * 0.3f, 6.0f * s));
    drawCardBackground (g, path, bounds, false, getThemeManager().getAccentColour(), hovered);
    // Text and chevron colours follow the brightness of the button face rather than the theme,
    // because the face colour also depends on hovering.
    const bool brightFace = lessonPerceivedBrightness (juce::Colour (getButtonFaceColour (hovered))) > 0.5f;

    const auto& languages = getLessonLanguages();
    const int index = getLessonLanguageIndex();
    // An index outside the language list shows "EN" instead of reading past the end.
    const juce::String label =
        index >= 0 && index < (int) languages.size() ? languages[(size_t) index].shortLabel : juce::String ("EN");
    // The 13 units cut from the right are the chevron's place: it is centred 9.5 units from the
    // right edge and reaches 3.5 to each side, so it starts just where the label box ends.
    const auto labelBox = bounds.withTrimmedLeft (7.0f * s).withTrimmedRight (13.0f * s);
    drawLessonText (g, label, makeLessonFont (2, toLessonFontSize (10.0f * s)),
                    juce::Colour (brightFace ? 0xff111111u : 0xfff1f5f9u), labelBox, juce::Justification::centred,
                    true);

    const float cx = bounds.getRight() - 6.0f * s - 3.5f * s;
    const float cy = bounds.getCentreY();
    juce::Path chevron;
    chevron.startNewSubPath (cx - 3.5f * s, cy - 1.8f * s);
    chevron.lineTo (cx, cy + 1.8f * s);
    chevron.lineTo (cx + 3.5f * s, cy - 1.8f * s);
    g.setColour (juce::Colour (brightFace ? 0xff555555u : 0xffb0bec5u));
    g.strokePath (chevron,
                  juce::PathStrokeType (1.3f * s, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void LessonDrawing::drawWelcomeCard (TutorialOverlay& overlay, juce::Graphics& g)
{
    const float s = getLessonScale();
    auto& themes = getThemeManager();
    const bool light = themes.isLightTheme();
    const juce::Colour accent (themes.getAccentColour());
    const juce::Colour textColour (themes.getTextColour());
    const juce::Colour secondary (themes.getSecondaryTextColour());
    const juce::Colour hintColour (themes.getHintTextColour());

    // Cleared on each paint so that a card without option rows leaves no pill rectangles from an
    // earlier one.
    for (auto& pill : overlay.optionPillBounds)
        pill = {};

    const bool returning = overlay.returningUser;
    // The same condition as TutorialOverlay::areWelcomeOptionsShown, which decides whether pill
    // clicks count. Change both together, or pills are drawn that do not react.
    const bool showOptions = ! returning && overlay.setLightLook != nullptr && overlay.setUiScalePercent != nullptr;
    const auto title = translateLesson (returning ? "New: lessons" : "Welcome to Velmora");
    const auto intro = translateLesson (
        returning ? "Lessons live right in the app now - worth a minute, even if you've used it a while."
                  : "A quick hands-on tour. Just a few minutes, and you can skip any time.");
    const auto dismissLabel = translateLesson (returning ? "NOT NOW" : "SKIP");

    const float W = 344.0f * s, P = 16.0f * s, I = W - 2.0f * P;

    juce::TextLayout introLayout, hintLayout;
    // Both texts are laid out before anything is placed, since their wrapped heights depend on the
    // translation and go into the card height.
    balanceTextLayout (introLayout, layoutLessonText (intro, 13.0f * s, secondary), I);
    balanceTextLayout (
        hintLayout,
        layoutLessonText (translateLesson ("Later: the [?] button, or File > Help > Learn"), 11.5f * s, hintColour), I);
    const float introH = introLayout.getHeight(), hintH = hintLayout.getHeight();

    // The sum mirrors the vertical steps used below: 41 units down to the introduction, 60 for the
    // button row with its gaps, 28 for the optional row, and 58 for the language row, band padding
    // and hint padding. A changed gap below needs the same change here, or the band, which is
    // placed from the bottom edge, no longer meets the buttons.
    const float H = (3.0f + 12.0f + 22.0f + 4.0f) * s + introH + (16.0f + 30.0f + 14.0f) * s
                    + (showOptions ? 28.0f * s : 0.0f) + (28.0f + 14.0f + 16.0f) * s + hintH;

    const auto area = getCardHostArea (overlay);
    const float y = area.getBottom() - H - 58.0f * s;
    overlay.bubbleBounds = { area.getCentreX() - W * 0.5f, y, W, H };
    moveBubbleClear (overlay, area, y, H);
    // Copied only after moveBubbleClear, which may have changed x; everything below is placed from
    // this copy.
    const auto card = overlay.bubbleBounds;
    const float x = card.getX();
    const float innerLeft = x + P, innerRight = x + W - P;

    // Card body
    const auto shape = makeLessonCardPath (card, s);
    drawLessonCardShadow (g, shape);
    const auto cardColour = getLessonCardColour();
    g.setColour (cardColour);
    g.fillPath (shape);

    // The hint and band are measured up from the bottom edge. At scale 1 without options the band
    // is 42 high and starts 101 + introH below the card's top, 14 under the buttons.
    const float hintTop = card.getBottom() - (16.0f * s + hintH);
    const float bandHeight = (14.0f + 28.0f + (showOptions ? 28.0f : 0.0f)) * s;
    const float bandTop = hintTop - bandHeight;
    {
        // The clip keeps the accent strip and the band inside the card's outline. It ends with
        // this block, so the border stroked afterwards keeps its full width.
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (shape);
        g.setColour (accent);
        g.fillRect (card.withHeight (3.0f * s));
        g.setColour (scaledChannels (cardColour, light ? 0.952381f : 0.7692308f));
        g.fillRect (juce::Rectangle<float> (x, bandTop, W, bandHeight));
        g.setColour (light ? getLessonCardBorderColour().withAlpha (0.5f) : juce::Colours::black.withAlpha (0.5f));
        g.fillRect (juce::Rectangle<float> (x, bandTop, W, 1.0f));
        g.setColour (juce::Colour (themes.getRaisedColour()).withAlpha (0.6f));
        g.fillRect (juce::Rectangle<float> (x, hintTop, W, 1.0f));
    }
    g.setColour (getLessonCardBorderColour());
    g.strokePath (shape, juce::PathStrokeType (1.0f));

    // Close cross and title
    const float titleTop = y + 15.0f * s;
    overlay.closeButtonBounds = { innerRight - 18.0f * s, titleTop + 3.0f * s, 16.0f * s, 16.0f * s };
    drawLessonCloseCross (g, overlay.closeButtonBounds, s, 1.4f * s);
    drawWelcomeLabel (g, title, makeLessonFont (1, toLessonFontSize (17.0f * s)),
                      { innerLeft, titleTop, I - 16.0f * s, 22.0f * s }, textColour);

    // Introduction
    const float introTop = titleTop + 22.0f * s + 4.0f * s;
    introLayout.draw (g, { innerLeft, introTop, I, introH });

    // Buttons
    const float buttonTop = introTop + introH + 16.0f * s;
    const auto startLabel = translateLesson ("START THE TOUR");
    // The start button takes its width first, up to the whole inner width, and the dismiss label
    // gets what is left. If a long translation fills all 312 units, dismissWidth is 0 and its
    // empty rectangle matches no click.
    const float startWidth = std::min (getLessonButtonWidth (s, startLabel), I);
    overlay.primaryButtonBounds = { innerRight - startWidth, buttonTop, startWidth, 30.0f * s };
    drawLessonButton (g, overlay.primaryButtonBounds, startLabel, true, 12.5f);

    const float dismissWidth =
        std::max (0.0f, std::min (I - startWidth, getLessonButtonWidth (s, dismissLabel) - 20.0f * s));
    overlay.dismissButtonBounds = { innerLeft, buttonTop, dismissWidth, 30.0f * s };
    drawWelcomeLabel (g, dismissLabel, makeLessonFont (1, toLessonFontSize (11.5f * s)), overlay.dismissButtonBounds,
                      secondary);

    // Option rows
    const auto labelFont = makeLessonFont (1, toLessonFontSize (10.0f * s));
    const auto lookLabel = translateLesson ("LOOK");
    // Sets where the look pills begin and is also the least width of the language label's column,
    // so the two rows line up when their labels are short.
    const float lookColumn = std::max (getLessonTextWidth (labelFont, lookLabel) + 6.0f * s, 38.0f * s);
    float rowTop = bandTop + 7.0f * s;

    if (showOptions)
    {
        const float pillY = rowTop + 4.0f * s, pillH = 20.0f * s;
        drawWelcomeLabel (g, lookLabel, labelFont, { innerLeft, pillY, lookColumn, pillH }, hintColour);
        const float lookPillsX = innerLeft + lookColumn;
        const bool lightLook = overlay.isLightLook != nullptr && overlay.isLightLook();
        // Pills 0 and 1 are dark and light; mouseDown relies on index 1 meaning light.
        drawOptionPills (g, &overlay.optionPillBounds[0],
                         juce::StringArray (translateLesson ("DARK"), translateLesson ("LIGHT")), lightLook ? 1 : 0,
                         lookPillsX, pillY, 46.0f * s, pillH);

        const auto sizeLabel = translateLesson ("SIZE");
        const float sizeX = lookPillsX + 92.0f * s + 12.0f * s;
        const float sizeColumn = std::max (getLessonTextWidth (labelFont, sizeLabel) + 6.0f * s, 30.0f * s);
        drawWelcomeLabel (g, sizeLabel, labelFont, { sizeX, pillY, sizeColumn, pillH }, hintColour);

        const float sizePillsX = sizeX + sizeColumn;
        // The four size pills share the space up to the inner right edge, at most 34 units each.
        // At scale 1 with the smallest columns they start at 188 and could have (328 - 188) / 4 =
        // 35, so they get 34; a size label column of 50 leaves 120 / 4 = 30.
        const float sizePillW = std::min ((card.getRight() - P - sizePillsX) / 4.0f, 34.0f * s);
        const int percent = overlay.getUiScalePercent != nullptr ? overlay.getUiScalePercent() : 100;
        // Stays -1 when the scale is none of the presets, for example 110, so no pill index is
        // passed as selected.
        int selected = -1;

        for (int i = 0; i < 4; ++i)
            if (welcomeScalePresets[i] == percent)
                selected = i;

        drawOptionPills (g, &overlay.optionPillBounds[2], juce::StringArray ("100", "125", "150", "175"), selected,
                         sizePillsX, pillY, sizePillW, pillH);
        // Moves the language row down by the 28 units that the card and band heights added for the
        // options.
        rowTop += 28.0f * s;
    }

    // Language row
    {
        const float rowY = rowTop + 4.0f * s, rowH = 20.0f * s;
        const auto languageLabel = translateLesson ("LANGUAGE");
        const float labelWidth = getLessonTextWidth (labelFont, languageLabel);
        const float column = std::max (lookColumn, labelWidth + 8.0f * s);
        drawWelcomeLabel (g, languageLabel, labelFont, { innerLeft, rowY, column, rowH }, hintColour);

        const auto amber = welcomeAmber();
        const auto starFont = makeLessonFont (1, toLessonFontSize (11.0f * s));
        drawWelcomeLabel (g, "*", starFont, { innerLeft + labelWidth + 1.0f * s, rowY - 2.0f * s, 10.0f * s, rowH },
                          amber);

        // The star takes the space from 1 to 11 units after the label, so the button starts at
        // least 12 after it. A label 50 wide gives a column of 58 and a button at 62; a label 20
        // wide leaves the button at the 38 unit column.
        const float buttonX = innerLeft + std::max (column, labelWidth + 12.0f * s);
        const juce::Rectangle<float> button (buttonX, rowY, getLanguageButtonWidth(), rowH);
        drawLanguageButton (overlay, g, button);

        const float noteX = button.getRight() + 8.0f * s;
        // The star ties this note to the one beside the label. The width is held at 0 or more for
        // when the button leaves no room.
        drawWelcomeLabel (g, "*" + translateLesson ("lessons only"), makeLessonFont (0, toLessonFontSize (10.5f * s)),
                          { noteX, rowY, std::max (0.0f, innerRight - noteX), rowH }, amber);
    }

    // Hint
    hintLayout.draw (g, { innerLeft, hintTop + 8.0f * s, I, hintH });
}

} // namespace velmora::ui
