#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cstdint>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

class TutorialOverlay;

/*  The drawing pieces every lesson card shares: the lesson fonts (a CJK or Thai typeface where the lesson language
    needs one), the markup of lesson texts (*emphasis*, [key cap]), the wrapped layout that avoids a short last line,
    the card surface, card buttons, option pills and the welcome card.

    Lengths are multiplied by the lesson scale s (getLessonScale). Text sizes are nominal sizes N: a lesson font is
    asked for with toLessonFontSize (N x s) = N x 1.25, and makeLessonFont multiplies by s again, so a text of
    nominal size N is set N x 1.25 x s high. Colours come from the current theme. Message thread only; the typeface
    caches are process-wide.
*/

/** The scale lesson cards multiply their lengths by. The overlay is a child of the editor, whose content transform
    applies the user's UI scale already, so inside it a card is laid out in the editor's logical units: 1.
*/
float getLessonScale() noexcept;

/** The five lesson names by lesson index, in English (translate before drawing): "Basics", "Sound",
    "Curves & notes", "Vibrato", "DAW & export".
*/
const juce::StringArray& getTutorialChapterNames();

//==============================================================================
// Fonts

/** The name that stands for the program's own body typeface in a typeface list. */
constexpr const char* lessonAppBodyFamily = "@appbody";

/** The typeface of the current lesson language: empty (the program's fonts), "@appbody" (the program's body font),
    or one family name: the first name of the language's list (on this system its Linux list) that equals an
    installed typeface name ignoring case, else the list's first name. Each list is resolved once.
*/
juce::String getLessonFontFamily();

/** getLessonFontFamily for the language at that index of getLessonLanguages (empty for any other index). */
juce::String getLessonFontFamilyIn (int languageIndex);

/** The same choice for a typeface list given as text ("A|B|C", "@appbody" or empty). */
juce::String resolveLessonFontFamily (const juce::String& typefaceList);

/** The typeface names installed on this system (JUCE's typeface list, read once per process). */
const juce::StringArray& getInstalledTypefaceNames();

/** A lesson font: style 0 regular, 1 bold, 2 label. In the program's fonts makeUiFont, makeUiFontSemiBold and
    makeLabelFontSemiBold at size x s; for "@appbody" makeUiFont (style 0) or makeUiFontSemiBold; for any other
    family that family at a point height of size x s / 1.27 ("th") or / 1.4, in the first of the family's styles
    "Regular", "Normal", "W3", "Medium" (style 0) or "Semibold", "SemiBold", "W6", "Bold", "Medium" (styles 1 and
    2), else "Regular" or "Bold".
*/
juce::Font makeLessonFont (int style, float size);

/** makeLessonFont in the typeface of the language at that index of getLessonLanguages, whichever language the
    lessons are read in (the program's fonts for an index outside the table).
*/
juce::Font makeLessonFontIn (int languageIndex, int style, float size);

/** scaledSize / s x 1.25. */
float toLessonFontSize (float scaledSize);

//==============================================================================
// Text

/** A lesson text as styled text: plain runs in makeLessonFont (0, size) and the colour given, *emphasis* in
    makeLessonFont (1, size) and the text colour, [key caps] in makeLessonFont (1, size x 0.92) and the accent
    colour; the marks are not drawn, an unmatched asterisk turns the rest bold and a closing bracket outside a key
    cap is ordinary text. size is the nominal size times s (it goes through toLessonFontSize). Line spacing 3 x s,
    left-justified, word-wrapped. An empty text gives empty styled text.
*/
juce::AttributedString layoutLessonText (const juce::String& text, float size, juce::Colour colour);

/** The width of one line of text in a lesson font. Characters a lesson typeface lacks (the Latin letters and digits
    of a Thai typeface, say) are set in the program's own font of the same size, and symbols the program's fonts
    lack in the symbol typeface, here as in layoutLessonText.
*/
float getLessonTextWidth (const juce::Font& font, const juce::String& text);

/** One line of text in a lesson font and colour, placed in the area by the justification (with the same
    replacement fonts as getLessonTextWidth); cut with "..." when it is too wide and useEllipsis is set.
*/
void drawLessonText (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Colour colour,
                     juce::Rectangle<float> area, juce::Justification justification, bool useEllipsis = true);

/** Lays the text out at maxWidth; when it takes two lines or more and its last line is at most 0.4 x maxWidth wide,
    narrows the width (seven halvings between maxWidth / 2 and maxWidth) as far as the line count stays the same.
*/
void balanceTextLayout (juce::TextLayout& layout, const juce::AttributedString& text, float maxWidth);

//==============================================================================
// Card surface, buttons and pills

/** Light theme: white blended 12 % towards the shaded background; dark theme: the shaded background. */
juce::Colour getLessonCardColour();

/** Light theme: the raised colour with its red, green and blue x 2/3; dark theme: the raised colour; both opaque. */
juce::Colour getLessonCardBorderColour();

/** The card's path in black at alpha 0.14 (light) or 0.35 (dark), shifted down by 3 x s (light) or 5 x s (dark). */
void drawLessonCardShadow (juce::Graphics& g, const juce::Path& cardPath);

/** The outline every lesson card has: the rectangle with its top-right corner cut by a 12 x s diagonal. */
juce::Path makeLessonCardPath (juce::Rectangle<float> card, float s);

/** A card's close cross in the secondary text colour: two diagonals 4 x s from the centre of r each way. */
void drawLessonCloseCross (juce::Graphics& g, juce::Rectangle<float> r, float s, float thickness);

/** A lesson card button (primary or secondary) with its label at nominal size N x 1.25. */
void drawLessonButton (juce::Graphics& g, juce::Rectangle<float> bounds, const juce::String& label, bool primary,
                       float nominalSize);

/** The label's width in makeLessonFont (2, toLessonFontSize (12.5 x s)) + 36 x s. */
float getLessonButtonWidth (float s, const juce::String& label);

/** The current language's short label's width in makeLessonFont (2, toLessonFontSize (10 x s)) + 28 x s. */
float getLanguageButtonWidth();

/** One row of labels.size() pills of pillWidth x height from (x, y); pill i's bounds go to outBounds[i]. The
    selected pill (or none for -1) is washed and underlined in the accent colour.
*/
void drawOptionPills (juce::Graphics& g, juce::Rectangle<float>* outBounds, const juce::StringArray& labels,
                      int selected, float x, float y, float pillWidth, float height);

/** The perceived brightness sqrt (0.241 r^2 + 0.691 g^2 + 0.068 b^2) of a colour, channels 0..1. */
float lessonPerceivedBrightness (juce::Colour c) noexcept;

//==============================================================================
/**
    The overlay's welcome card and the two card pieces that need the overlay: the language button and the rule that
    moves a card off an open window. They read the overlay's state and hooks and write the rectangles its hitTest
    and mouseDown use (bubbleBounds, closeButtonBounds, primaryButtonBounds, dismissButtonBounds, optionPillBounds,
    languageButtonBounds).
*/
struct LessonDrawing
{
    /** The welcome card (the overlay's paint in welcome mode): title, introduction, START THE TOUR, SKIP or
        NOT NOW, on a first run the LOOK and SIZE pills, the LANGUAGE row and the hint. Empties optionPillBounds
        and fills those it draws.
    */
    static void drawWelcomeCard (TutorialOverlay& overlay, juce::Graphics& g);

    /** The language button at the bounds (stored as languageButtonBounds): the current language's short label and
        a chevron; hovered while the mouse is inside.
    */
    static void drawLanguageButton (TutorialOverlay& overlay, juce::Graphics& g, juce::Rectangle<float> bounds);

    /** Moves bubbleBounds sideways off the keep-out rectangle when they overlap: beside it on the left, else on
        the right, else at the area's left margin (16 x s). Only x changes.
    */
    static void moveBubbleClear (TutorialOverlay& overlay, juce::Rectangle<float> area, float y, float height);

    /** The rectangle cards are placed in: getNoteArea, or the overlay's local bounds without that hook. */
    static juce::Rectangle<float> getCardHostArea (const TutorialOverlay& overlay);
};

} // namespace velmora::ui
