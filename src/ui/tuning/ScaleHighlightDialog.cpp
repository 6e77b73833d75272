/*
 * Draws the scale window by hand and turns presses into changes of its public settings, reporting
 * them through callbacks. paint computes the layout, stores it and draws from it; the mouse
 * handlers test that stored layout, so a press lands on what was last shown. Most controls exist
 * only while scaleHighlight is on, and both painting and hit testing stop early when it is off.
 * Painting also fetches the out-of-scale count, which decides whether Snap to scale and Delete
 * respond.
 */
#include "ui/tuning/ScaleHighlightDialog.h"

#include "engine/settings/ThemeManager.h"
#include "model/tuning/KeySpelling.h"
#include "model/tuning/ScaleType.h"
#include "ui/widgets/Fonts.h"
#include "ui/widgets/ThemeAccent.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
juce::var rectangleState (juce::Rectangle<float> r)
{
    return juce::Array<juce::var> { r.getX(), r.getY(), r.getWidth(), r.getHeight() };
}

/** What the window shows and where its controls lie as last painted, in its own coordinates, kept for a test to read
    (the test control channel's "state"): the switch, root and key, the message, the Scale switch, Snap to scale,
    Done and the root buttons. */
juce::var paintedState (const ScaleHighlightDialog& dialog, const ScaleHighlightDialog::Layout& l)
{
    // The object is reference counted; the var it is returned as takes hold of it, so nothing here
    // deletes it.
    auto* state = new juce::DynamicObject();
    state->setProperty ("highlight", dialog.scaleHighlight);
    state->setProperty ("root", dialog.scaleRoot);
    state->setProperty ("mode", dialog.scaleMode);
    // Empty while the highlight is on, because paint does not draw the message then.
    state->setProperty ("message", dialog.scaleHighlight ? juce::String() : dialog.messageText());
    // The label part is cut off, since a press on the label does not toggle the switch.
    const auto scaleSwitch = l.scaleRow.withTrimmedLeft (l.scaleLabelColumn);
    state->setProperty ("scale_switch", rectangleState (scaleSwitch));
    state->setProperty ("snap", rectangleState (l.snapButton));
    state->setProperty ("done", rectangleState (l.doneButton));
    juce::Array<juce::var> roots;

    for (const auto& root : l.rootButtons)
        roots.add (rectangleState (root));

    state->setProperty ("roots", roots);
    return state;
}

// Sizes here and in computeLayout are for a window of baseWidth and get multiplied by the scale
// when used.
constexpr float margin = 18.0f;
constexpr float titleBandHeight = 42.0f;

// Entry k of these three tables describes the same switch as entry k of the switches arrays in
// paint and mouseDown. Reordering one of them alone would make a label flip a different setting.
const char* const switchLabels[] = { "Predictor", "Fold to Scale", "Name rows 1-7", "Lock live input" };
constexpr juce::uint32 switchColours[] = { 0xffef4444, 0xffa78bfa, 0xff38bdf8, 0xfffbbf24 };
constexpr float switchRowY[] = { 216.0f, 248.0f, 280.0f, 312.0f };

/** The colour with its red, green and blue multiplied by factor (alpha kept). */
juce::Colour darkened (juce::Colour c, float factor)
{
    // A channel of 220 with factor 10/11 becomes 200. Being relative, the shades follow whatever
    // accent the theme has.
    return juce::Colour::fromFloatRGBA (c.getFloatRed() * factor, c.getFloatGreen() * factor, c.getFloatBlue() * factor,
                                        c.getFloatAlpha());
}

void paintDivider (juce::Graphics& g, float y, float width)
{
    g.setColour (themeAccent().withAlpha ((juce::uint8) 46));
    g.fillRect (14.0f, y, std::max (width - 28.0f, 0.0f), 1.0f);
}

void paintHeader (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, float s)
{
    g.setColour (themeAccent().withMultipliedAlpha (0.85f));
    g.setFont (makeLabelFontSemiBold (10.0f * s));
    g.drawText (text, area, juce::Justification::centredLeft, false);
}

/** A label, a pill switch and its "On" / "Off" word, from x, y with the given label column. */
void paintSwitchRow (juce::Graphics& g, const juce::String& label, juce::Colour colour, bool on, float x, float y,
                     float labelColumn, float s)
{
    // A colour that is not fully opaque is replaced by the theme's accent; the four entries of
    // switchColours are opaque and stay as they are.
    if (colour.getAlpha() < 255)
        colour = themeAccent();

    g.setColour (juce::Colour (0xffe2e8f0));
    g.setFont (makeUiFont (14.0f * s));
    g.drawText (label, juce::Rectangle<float> (x, y, labelColumn, 26.0f * s), juce::Justification::centredLeft, false);

    // The pill is 22 high in a row of 26, so 2 above centres it, and a radius of 11 makes its ends
    // full half circles.
    const juce::Rectangle<float> pill (x + labelColumn + 10.0f * s, y + 2.0f * s, 44.0f * s, 22.0f * s);
    g.setColour (on ? colour.withAlpha ((juce::uint8) 0x4c) : juce::Colour (0xff1e293b));
    g.fillRoundedRectangle (pill, 11.0f * s);
    g.setColour (on ? colour : juce::Colour (0xff475569));
    g.drawRoundedRectangle (pill.reduced (0.5f), 11.0f * s, 1.0f);

    const float knob = 16.0f * s;
    // The knob keeps 3 from the end it rests at. At scale 1 with the pill from 100 to 144, it
    // starts at 103 when off and at 125 when on.
    const float knobX = on ? pill.getRight() - 3.0f * s - knob : pill.getX() + 3.0f * s;
    const juce::Rectangle<float> knobBox (knobX, pill.getCentreY() - knob / 2.0f, knob, knob);
    g.setColour (on ? colour : juce::Colour (0xff94a3b8));
    g.fillEllipse (knobBox);
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 0x40));
    g.fillEllipse (knobBox.getX() + 3.0f * s, knobBox.getY() + 2.0f * s, 0.45f * knob, 0.45f * knob);

    g.setColour (on ? colour : juce::Colour (0xff64748b));
    g.setFont (makeUiFontSemiBold (11.0f * s));
    g.drawText (on ? "On" : "Off", juce::Rectangle<float> (pill.getRight() + 8.0f * s, y, 30.0f * s, 26.0f * s),
                juce::Justification::centredLeft, false);
}

/** The root and scale buttons' look; the action buttons share it with their own label rules. */
void paintKeyButtonBody (juce::Graphics& g, juce::Rectangle<float> r, bool selected, bool hovered, float lineAlpha,
                         float outline)
{
    const auto a = themeAccent();

    // Selected is tested before hovered, so pointing at the chosen button does not change its
    // fill.
    if (selected)
        g.setGradientFill (juce::ColourGradient::vertical (darkened (a, 10.0f / 11.0f), r.getY(),
                                                           darkened (a, 5.0f / 7.0f), r.getBottom()));
    else if (hovered)
        g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xe0101828), r.getY(),
                                                           juce::Colour (0xf0081018), r.getBottom()));
    else
        g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xe0080c14), r.getY(),
                                                           juce::Colour (0xf0040810), r.getBottom()));

    g.fillRoundedRectangle (r, 4.0f);
    g.setColour (selected  ? darkened (a, 2.0f / 3.0f)
                 : hovered ? juce::Colour (0xff475569)
                           : juce::Colour (0xff334155));
    g.drawRoundedRectangle (r.reduced (outline / 2.0f), 4.0f, outline);

    if (selected || hovered)
    {
        // A thin light line near the top edge; the caller's lineAlpha matters just for the hovered
        // look, as a selected button uses 0.15.
        g.setColour (juce::Colours::white.withAlpha (selected ? 0.15f : lineAlpha));
        g.fillRect (r.getX() + 3.0f, r.getY() + 1.0f, std::max (r.getWidth() - 6.0f, 0.0f), 1.0f);
    }
}

void paintKeyButton (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& label, bool selected,
                     bool hovered, float s)
{
    paintKeyButtonBody (g, r, selected, hovered, 0.06f, 0.8f);
    g.setColour (selected ? juce::Colours::white : hovered ? juce::Colour (0xffcbd5e1) : juce::Colour (0xff94a3b8));
    g.setFont (selected ? makeUiFontSemiBold (10.0f * s) : makeUiFont (10.0f * s));
    g.drawText (label, r, juce::Justification::centred, false);
}

void paintAccidentalButton (juce::Graphics& g, juce::Rectangle<float> r, const juce::String& glyph, bool selected,
                            float s)
{
    if (selected)
    {
        g.setColour (themeAccent().withAlpha ((juce::uint8) 0xd9));
        g.fillRoundedRectangle (r, 3.0f * s);
    }
    else
    {
        g.setColour (juce::Colour (0xe0080c14));
        g.fillRoundedRectangle (r, 3.0f * s);
        g.setColour (juce::Colour (0xff334155));
        g.drawRoundedRectangle (r.reduced (0.5f), 3.0f * s, 1.0f);
    }

    g.setColour (selected ? juce::Colours::white : juce::Colour (0xff94a3b8));
    drawTextWithFallback (g, glyph, makeUiFontSemiBold (11.0f * s), r, juce::Justification::centred, false);
}

void paintDoneButton (juce::Graphics& g, juce::Rectangle<float> r, bool hovered, float s)
{
    // Two opposite corners are rounded by 3 and the other two, top right and bottom left, are cut
    // off by 6. The path runs clockwise from just after the top left curve and ends with that
    // curve.
    constexpr float radius = 3.0f, cut = 6.0f;
    juce::Path path;
    path.startNewSubPath (r.getX() + radius, r.getY());
    path.lineTo (r.getRight() - cut, r.getY());
    path.lineTo (r.getRight(), r.getY() + cut);
    path.lineTo (r.getRight(), r.getBottom() - radius);
    path.quadraticTo (r.getRight(), r.getBottom(), r.getRight() - radius, r.getBottom());
    path.lineTo (r.getX() + cut, r.getBottom());
    path.lineTo (r.getX(), r.getBottom() - cut);
    path.lineTo (r.getX(), r.getY() + radius);
    path.quadraticTo (r.getX(), r.getY(), r.getX() + radius, r.getY());
    path.closeSubPath();

    const auto a = themeAccent();
    g.setGradientFill (hovered ? juce::ColourGradient::vertical (a, r.getY(), darkened (a, 5.0f / 6.0f), r.getBottom())
                               : juce::ColourGradient::vertical (darkened (a, 10.0f / 11.0f), r.getY(),
                                                                 darkened (a, 5.0f / 7.0f), r.getBottom()));
    g.fillPath (path);
    g.setColour (darkened (a, 2.0f / 3.0f));
    g.strokePath (path, juce::PathStrokeType (1.0f));
    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 46));
    // Starts 4 in from the left and ends 11 before the right edge, so it stops short of the cut
    // corner, which begins at 6.
    g.fillRect (r.getX() + 4.0f, r.getY() + 1.0f, std::max (r.getWidth() - 15.0f, 0.0f), 1.2f);
    g.setColour (juce::Colours::white);
    g.setFont (makeUiFontSemiBold (14.0f * s));
    g.drawText ("Done", r, juce::Justification::centred, false);
}

// The mask tells spellPitchClass which pitch classes the scale holds when it picks sharps or
// flats.
std::uint16_t maskOf (int scaleRow) { return ScaleType::get (scaleRow).getPitchClassMask(); }
} // namespace

//==============================================================================
ScaleHighlightDialog::ScaleHighlightDialog()
{
    // The rounded corners leave pixels unpainted, so what lies behind the window has to be drawn
    // first.
    setOpaque (false);
    setSize (baseWidth, heightFor (false, false));
    setComponentID ("roll.scale_highlight");
}

ScaleHighlightDialog::~ScaleHighlightDialog() = default;

int ScaleHighlightDialog::heightFor (bool highlightOn, bool outOfScaleSection) noexcept
{
    // The Done button hangs from the bottom edge, so these heights must leave room for it below
    // the last row shown. At scale 1 it starts at 134, 394 or 446, under content that ends at 116,
    // 372 or 424.
    return ! highlightOn ? 176 : outOfScaleSection ? 488 : 436;
}

juce::String ScaleHighlightDialog::messageText() const
{
    juce::String text;

    // Only mode 1 is worded as minor; any other mode reads as major. Without a guessed key the
    // text is just the general hint.
    if (keyGuessed)
        text << "Your notes look like " << spelledNoteName (scaleRoot, scaleFlats)
             << (scaleMode == 1 ? " minor. " : " major. ");

    return text + "Turn it on to light up a key on the roll, lock notes to it, or fold away the rows outside it.";
}

juce::String ScaleHighlightDialog::countText (int count, bool ofSelection)
{
    return juce::String (count) + (ofSelection ? " of selection" : " in pattern");
}

ScaleHighlightDialog::Layout ScaleHighlightDialog::computeLayout() const
{
    Layout l;
    // One factor taken from the width scales everything: a window twice baseWidth wide gives 2.
    // The height does not enter into it.
    const float s = l.scale = (float) getWidth() / (float) baseWidth;
    const float w = (float) getWidth(), h = (float) getHeight();
    const float x0 = margin * s;
    const float c = l.contentWidth = w - 2.0f * margin * s;
    // Scales y and height but takes x and width as given, so callers must pass those two already
    // scaled. Scaling them here as well would apply the factor twice.
    const auto at = [s] (float x, float y, float width, float height)
    { return juce::Rectangle<float> (x, y * s, width, height * s); };

    l.title = at (x0, 8.0f, c, 24.0f);
    l.closeBox = { w - 34.0f * s, 8.0f * s, 24.0f * s, 24.0f * s };
    l.titleBand = { 0.0f, 0.0f, w, titleBandHeight * s };
    l.subtitle = at (x0, 32.0f, c, 13.0f);

    const auto labelFont = makeUiFont (14.0f * s);
    // Rounded up to whole pixels plus a gap of 8, so the text does not run into its switch.
    l.scaleLabelColumn = std::ceil (labelFont.getStringWidthFloat ("Scale")) + 8.0f * s;
    l.lockLabelColumn = std::ceil (labelFont.getStringWidthFloat ("Lock to Scale")) + 8.0f * s;
    float widest = labelFont.getStringWidthFloat ("Scale");

    for (const auto* label : switchLabels)
        widest = std::max (widest, labelFont.getStringWidthFloat (label));

    // One column for the four switch rows, as wide as the longest label, so that their pills line
    // up; the brightness track starts after the same column.
    l.labelColumn = std::ceil (widest) + 8.0f * s;

    // A switch row is its label column, 10 of gap, the 44 wide switch, 8 of gap and the 30 wide word
    const float rowTail = 92.0f * s;
    l.scaleRow = at (x0, 50.0f, c, 28.0f);

    if (scaleHighlight)
    {
        const float lockWidth = l.lockLabelColumn + rowTail;
        l.lockRow = at (x0 + c - lockWidth, 50.0f, lockWidth, 28.0f);
        // The Scale row gives way to the lock row and ends 4 before it. Without this the two would
        // overlap, and mouseDown, which tests the Scale row first, would take presses meant for
        // the lock.
        l.scaleRow.setRight (l.lockRow.getX() - 4.0f * s);
    }

    l.message = at (x0, 82.0f, c, 34.0f);
    // The two buttons are 24 wide with 3 between them, hence 51 from the right edge to the first.
    l.sharpButton = at (x0 + c - 51.0f * s, 85.0f, 24.0f * s, 15.0f);
    l.flatButton = at (x0 + c - 24.0f * s, 85.0f, 24.0f * s, 15.0f);

    // Each button is 2 narrower than its cell, which leaves the gap. With 360 of content at scale
    // 1, cells are 30 wide and buttons 28.
    const float rootCell = c / 12.0f;

    for (int i = 0; i < 12; ++i)
        l.rootButtons[(size_t) i] = at (x0 + (float) i * rootCell, 104.0f, rootCell - 2.0f * s, 26.0f);

    const float scaleCell = c / 6.0f;

    // Two rows of six: button 7 falls in the second column of the lower row, at y 182.
    for (int j = 0; j < 12; ++j)
        l.scaleButtons[(size_t) j] =
            at (x0 + (float) (j % 6) * scaleCell, j < 6 ? 154.0f : 182.0f, scaleCell - 2.0f * s, 24.0f);

    for (size_t k = 0; k < l.switchRows.size(); ++k)
        l.switchRows[k] = at (x0, switchRowY[k], c, 28.0f);

    const float trackX = x0 + l.labelColumn + 6.0f * s;
    // Held to at least 1, since long labels in a narrow window could otherwise make the width
    // negative.
    const float trackWidth = std::max (c - l.labelColumn - 56.0f * s, 1.0f);
    l.brightnessLabel = at (x0, 344.0f, l.labelColumn, 28.0f);
    l.brightnessTrack = { trackX, 356.0f * s, trackWidth, 4.0f * s };
    l.brightnessValue = at (trackX + trackWidth + 8.0f * s, 344.0f, 44.0f * s, 28.0f);
    // The area that takes presses is 28 high around a track of only 4, both centred on y 358, so
    // the thin line is easy to hit.
    l.brightnessArea = at (trackX, 344.0f, trackWidth, 28.0f);

    l.outOfScaleHeader = at (x0, 380.0f, c, 14.0f);
    const float actionWidth = (c - 6.0f * s) / 2.0f;
    l.snapButton = at (x0, 398.0f, actionWidth, 26.0f);
    l.deleteButton = at (x0 + actionWidth + 6.0f * s, 398.0f, actionWidth, 26.0f);

    // Measured from the bottom, unlike the rows above, so the button follows the window's height:
    // 12 of margin under a button of 30.
    l.doneButton = { x0 + (c - 96.0f * s) / 2.0f, h - 12.0f * s - 30.0f * s, 96.0f * s, 30.0f * s };
    return l;
}

//==============================================================================
void ScaleHighlightDialog::paint (juce::Graphics& g)
{
    // Stored for the mouse handlers, and done before paintedState, which reports the same
    // rectangles.
    layout = computeLayout();
    getProperties().set ("state", paintedState (*this, layout));
    const auto& l = layout;
    const float s = l.scale;
    const float w = (float) getWidth(), h = (float) getHeight();
    const auto a = themeAccent();

    // Body (solid: the notes under the window do not show through), border and the line along the top
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xff0e1220), 0.0f, juce::Colour (0xff060a12), h));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 6.0f);
    g.setColour (juce::Colour (0xff334155));
    g.drawRoundedRectangle (getLocalBounds().toFloat().reduced (0.5f), 6.0f, 1.0f);
    g.setColour (juce::Colour (0x12ffffff));
    g.fillRect (5.0f, 0.0f, std::max (w - 10.0f, 0.0f), 1.0f);

    g.setColour (juce::Colours::white);
    g.setFont (makeUiFontSemiBold (20.0f * s));
    g.drawText ("Scale Highlight", l.title, juce::Justification::centredLeft, false);

    g.setColour (juce::Colours::white.withAlpha ((juce::uint8) 64));

    // Six dots in the title band, the strip by which the window can be dragged.
    for (const float dx : { -11.0f, -3.0f, 5.0f })
        for (const float dy : { 8.0f, 14.0f })
            g.fillEllipse (w / 2.0f + dx * s, dy * s, 3.0f * s, 3.0f * s);

    g.setColour (closeHovered ? juce::Colours::white : juce::Colour (0xff64748b));
    drawTextWithFallback (g, juce::String::fromUTF8 ("\xe2\x9c\x95"), makeUiFontSemiBold (14.0f * s), l.closeBox,
                          juce::Justification::centred, false);

    g.setColour (a);
    g.setFont (makeUiFont (10.5f * s));
    g.drawText ("Live preview on the roll", l.subtitle, juce::Justification::centredLeft, false);

    paintSwitchRow (g, "Scale", a, scaleHighlight, l.scaleRow.getX(), l.scaleRow.getY(), l.scaleLabelColumn, s);

    // With the highlight off the message and Done are all that follows; mouseDown and
    // isPointerArea stop at the same point for the controls not drawn here.
    if (! scaleHighlight)
    {
        g.setColour (juce::Colour (0xff94a3b8));
        g.setFont (makeUiFont (12.0f * s));
        // The text may wrap to two lines and be squeezed to 90 % of its width before it is cut.
        g.drawFittedText (messageText(), l.message.toNearestInt(), juce::Justification::topLeft, 2, 0.9f);
        paintDoneButton (g, l.doneButton, doneHovered, s);
        return;
    }

    paintSwitchRow (g, "Lock to Scale", juce::Colour (0xfffbbf24), scaleLock, l.lockRow.getX(), l.lockRow.getY(),
                    l.lockLabelColumn, s);
    paintDivider (g, 80.0f * s, w);

    const auto headerArea = juce::Rectangle<float> (l.scaleRow.getX(), 86.0f * s, l.contentWidth, 14.0f * s);
    paintHeader (g, "ROOT NOTE", headerArea, s);

    if (keyGuessed)
    {
        // Measured with the font paintHeader uses, so the note begins 8 after the end of "ROOT
        // NOTE" at any scale.
        const float after = makeLabelFontSemiBold (10.0f * s).getStringWidthFloat ("ROOT NOTE") + 8.0f * s;
        g.setColour (juce::Colour (0xff64748b));
        g.setFont (makeUiFont (10.0f * s));
        g.drawText ("guessed from your notes",
                    headerArea.withX (headerArea.getX() + after).withWidth (0.6f * l.contentWidth),
                    juce::Justification::centredLeft, false);
    }

    paintAccidentalButton (g, l.sharpButton, juce::String::fromUTF8 ("\xe2\x99\xaf"), ! scaleFlats, s);
    paintAccidentalButton (g, l.flatButton, juce::String::fromUTF8 ("\xe2\x99\xad"), scaleFlats, s);

    // The names follow scaleFlats, so switching between sharp and flat relabels the root buttons
    // without moving the selected one.
    for (int i = 0; i < 12; ++i)
        paintKeyButton (g, l.rootButtons[(size_t) i], spelledNoteName (i, scaleFlats), i == scaleRoot, i == hoveredRoot,
                        s);

    paintHeader (g, "SCALE", headerArea.withY (136.0f * s), s);

    for (int j = 0; j < 12; ++j)
        paintKeyButton (g, l.scaleButtons[(size_t) j], ScaleType::get (j).shortName, j == scaleMode, j == hoveredScale,
                        s);

    paintDivider (g, 210.0f * s, w);
    // Same order as switchLabels, switchColours and switchRowY.
    const bool switches[] = { scalePredictor, scaleFold, nameRows, liveScaleLock };

    for (size_t k = 0; k < l.switchRows.size(); ++k)
        paintSwitchRow (g, switchLabels[k], juce::Colour (switchColours[k]), switches[k], l.switchRows[k].getX(),
                        l.switchRows[k].getY(), l.labelColumn, s);

    g.setColour (juce::Colour (0xff94a3b8));
    g.setFont (makeUiFont (11.0f * s));
    g.drawText ("Brightness", l.brightnessLabel, juce::Justification::centredLeft, false);

    const auto& track = l.brightnessTrack;
    // Brightness runs from 0 to 3, so 1.5 fills half the track and reads 150%. The limit keeps the
    // fill and the knob on the track if the value was set outside that range.
    const float fill = juce::jlimit (0.0f, 1.0f, brightness / 3.0f) * track.getWidth();
    g.setColour (juce::Colour (0xff1e293b));
    g.fillRoundedRectangle (track, 2.0f * s);
    g.setColour (a.withMultipliedAlpha (0.8f));
    g.fillRoundedRectangle (track.withWidth (fill), 2.0f * s);
    g.setColour (a);
    g.fillEllipse (
        juce::Rectangle<float> (12.0f * s, 12.0f * s).withCentre ({ track.getX() + fill, track.getCentreY() }));

    g.setColour (juce::Colours::white.withAlpha (0.9f));
    g.setFont (makeUiFontSemiBold (10.0f * s));
    g.drawText (juce::String (juce::roundToInt (brightness * 100.0f)) + "%", l.brightnessValue,
                juce::Justification::centredLeft, false);

    if (showOutOfScaleSection)
    {
        paintDivider (g, 374.0f * s, w);
        paintHeader (g, "OUT-OF-SCALE NOTES", l.outOfScaleHeader, s);

        bool ofSelection = false;
        // Asked anew on each paint, so the number follows the root, the scale and the notes. The
        // callback reports through ofSelection whether it counted the selection; without a
        // callback the count is 0.
        lastCount = countOutOfScale != nullptr ? countOutOfScale (scaleRoot, scaleMode, ofSelection) : 0;
        lastOfSelection = ofSelection;
        // mouseDown, mouseMove's cursor and the drawing below go by this value, so they match the
        // count on screen.
        actionsEnabled = lastCount > 0;

        g.setColour (actionsEnabled ? juce::Colour (0xffe2e8f0) : juce::Colour (0xff64748b));
        g.setFont (makeUiFont (11.0f * s));
        g.drawText (countText (lastCount, ofSelection), l.outOfScaleHeader, juce::Justification::centredRight, false);

        const juce::Rectangle<float> buttons[] = { l.snapButton, l.deleteButton };
        const char* const labels[] = { "Snap to scale", "Delete" };

        for (int k = 0; k < 2; ++k)
        {
            // Index 0 is Snap to scale and 1 is Delete, the same numbering mouseMove uses for
            // hoveredAction. A disabled button shows no hover.
            const bool hovered = actionsEnabled && hoveredAction == k;
            paintKeyButtonBody (g, buttons[k], false, hovered, 15.0f / 255.0f, 1.0f);
            g.setColour (hovered          ? juce::Colour (0xffcbd5e1)
                         : actionsEnabled ? juce::Colour (0xff94a3b8)
                                          : juce::Colour (0xff475569));
            g.setFont (makeUiFont (11.0f * s));
            g.drawText (labels[k], buttons[k], juce::Justification::centred, false);
        }
    }

    paintDoneButton (g, l.doneButton, doneHovered, s);
}

//==============================================================================
void ScaleHighlightDialog::changed()
{
    // Settings are written before this call, so the listener sees the new values. The Scale switch
    // does not come through here, because it has a second callback to make and a layout to renew.
    if (onChange != nullptr)
        onChange();

    repaint();
}

void ScaleHighlightDialog::setBrightnessFromX (float x)
{
    const auto& track = layout.brightnessTrack;
    // With a track from 100 to 300, x 200 gives 0.5 and so a brightness of 1.5. A pointer beyond
    // either end holds 0 or 3, and the lower bound on the width avoids dividing by zero.
    brightness = juce::jlimit (0.0f, 1.0f, (x - track.getX()) / std::max (track.getWidth(), 1.0f)) * 3.0f;
    changed();
}

void ScaleHighlightDialog::mouseDown (const juce::MouseEvent& e)
{
    // A press before the first paint tests the areas of the current size
    if (layout.doneButton.isEmpty())
        layout = computeLayout();

    const auto p = e.position;
    const auto& l = layout;

    // The close box lies inside the title band, so it has to be tested first or a press on it
    // would start a drag.
    if (l.closeBox.contains (p))
    {
        // No member is used after onDone returns, here or for the Done button.
        if (onDone != nullptr)
            onDone();

        return;
    }

    // Remembered until mouseUp, so mouseDrag knows that this press moves the window.
    if (l.titleBand.contains (p))
    {
        draggingWindow = true;
        dragger.startDraggingComponent (this, e);
        return;
    }

    if (l.doneButton.contains (p))
    {
        if (onDone != nullptr)
            onDone();

        return;
    }

    // Only the part right of the label toggles. This test stands before the early return below, as
    // it is the way to turn the highlight on again.
    if (l.scaleRow.contains (p) && p.x >= l.scaleRow.getX() + l.scaleLabelColumn)
    {
        scaleHighlight = ! scaleHighlight;

        if (onChange != nullptr)
            onChange();

        // Runs after onChange and with the new state, so an owner can fit the window's height to
        // it.
        if (onScaleToggled != nullptr)
            onScaleToggled (scaleHighlight);

        // Taken after both callbacks so that it includes any new size. Turning the highlight on or
        // off moves the rows, and a press may come before the next paint.
        layout = computeLayout();
        repaint();
        return;
    }

    // computeLayout fills in the rectangles of the undrawn controls too, so without this return a
    // press on the message could change the root.
    if (! scaleHighlight)
        return;

    if (l.sharpButton.contains (p) || l.flatButton.contains (p))
    {
        // Changes the spelling alone; root and scale stay.
        scaleFlats = l.flatButton.contains (p);
        changed();
        return;
    }

    for (int i = 0; i < 12; ++i)
        if (l.rootButtons[(size_t) i].contains (p))
        {
            scaleRoot = i;
            // A new root chooses its own spelling, replacing one picked by hand with the sharp and
            // flat buttons.
            scaleFlats = spellPitchClass (i, maskOf (scaleMode));
            changed();
            return;
        }

    for (int j = 0; j < 12; ++j)
        if (l.scaleButtons[(size_t) j].contains (p))
        {
            scaleMode = j;
            // The spelling depends on the scale as well as the root, so it is worked out again
            // here with the new row's mask.
            scaleFlats = spellPitchClass (scaleRoot, maskOf (j));
            changed();
            return;
        }

    if (l.lockRow.contains (p) && p.x >= l.lockRow.getX() + l.lockLabelColumn)
    {
        scaleLock = ! scaleLock;
        changed();
        return;
    }

    // Pointers to the settings, so one loop can flip whichever row was pressed.
    bool* const switches[] = { &scalePredictor, &scaleFold, &nameRows, &liveScaleLock };

    for (size_t k = 0; k < l.switchRows.size(); ++k)
        if (l.switchRows[k].contains (p) && p.x >= l.switchRows[k].getX() + l.labelColumn)
        {
            *switches[k] = ! *switches[k];
            changed();
            return;
        }

    // The section must be tested because its rectangles exist even when it is hidden. In a window
    // 436 high at scale 1 they start at 398, level with Done at 394, and reach out on both sides
    // of it.
    if (showOutOfScaleSection && (l.snapButton.contains (p) || l.deleteButton.contains (p)))
    {
        // True asks for deletion, false for snapping. The repaint below then fetches the count
        // again.
        if (actionsEnabled && fixOutOfScale != nullptr)
            fixOutOfScale (l.deleteButton.contains (p));

        repaint();
        return;
    }

    if (l.brightnessArea.contains (p))
    {
        // The press already sets the value; from here on mouseDrag follows the pointer even when
        // it leaves the area.
        draggingBrightness = true;
        setBrightnessFromX (p.x);
    }
}

void ScaleHighlightDialog::mouseDrag (const juce::MouseEvent& e)
{
    // A press sets at most one of the two flags, so a drag either changes the brightness or moves
    // the window.
    if (draggingBrightness)
        setBrightnessFromX (e.position.x);
    else if (draggingWindow)
        dragger.dragComponent (this, e, nullptr);
}

void ScaleHighlightDialog::mouseUp (const juce::MouseEvent&)
{
    // Both are cleared whichever was set, so the next drag starts from nothing.
    draggingBrightness = false;
    draggingWindow = false;
}

bool ScaleHighlightDialog::isPointerArea (juce::Point<float> p) const
{
    const auto& l = layout;

    if (l.closeBox.contains (p) || l.doneButton.contains (p) || l.scaleRow.contains (p))
        return true;

    // The areas below belong to controls that are not drawn while the highlight is off.
    if (! scaleHighlight)
        return false;

    const auto inAny = [p] (const auto& boxes)
    { return std::any_of (boxes.begin(), boxes.end(), [p] (const auto& r) { return r.contains (p); }); };

    return inAny (l.rootButtons) || inAny (l.scaleButtons) || l.lockRow.contains (p) || l.switchRows[0].contains (p)
           || l.switchRows[1].contains (p)
           || (showOutOfScaleSection && actionsEnabled && (l.snapButton.contains (p) || l.deleteButton.contains (p)));
}

void ScaleHighlightDialog::mouseMove (const juce::MouseEvent& e)
{
    const auto p = e.position;
    const auto& l = layout;
    // Gives the index of the box under the pointer, or -1 for none, which is also what the hover
    // fields hold when nothing is lit.
    const auto indexIn = [p] (const auto& boxes)
    {
        for (size_t i = 0; i < boxes.size(); ++i)
            if (boxes[i].contains (p))
                return (int) i;

        return -1;
    };

    const bool close = l.closeBox.contains (p);
    const bool done = l.doneButton.contains (p);
    // Forced to -1 while the highlight is off, so buttons that are not drawn cannot count as
    // hovered.
    const int root = scaleHighlight ? indexIn (l.rootButtons) : -1;
    const int scale = scaleHighlight ? indexIn (l.scaleButtons) : -1;
    const int action = scaleHighlight && showOutOfScaleSection ? (l.snapButton.contains (p)     ? 0
                                                                  : l.deleteButton.contains (p) ? 1
                                                                                                : -1)
                                                               : -1;

    // Repaints just when the hovered item changes. A repaint for each move would also run the
    // out-of-scale count each time.
    if (close != closeHovered || done != doneHovered || root != hoveredRoot || scale != hoveredScale
        || action != hoveredAction)
    {
        closeHovered = close;
        doneHovered = done;
        hoveredRoot = root;
        hoveredScale = scale;
        hoveredAction = action;
        repaint();
    }

    setMouseCursor (isPointerArea (p) ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

void ScaleHighlightDialog::mouseEnter (const juce::MouseEvent&)
{
    // The count follows edits made elsewhere
    if (scaleHighlight && showOutOfScaleSection)
        repaint();
}

void ScaleHighlightDialog::mouseExit (const juce::MouseEvent&)
{
    // No mouseMove follows once the pointer has left, so the hover has to be cleared here or a
    // button would stay lit.
    if (closeHovered || doneHovered || hoveredRoot >= 0 || hoveredScale >= 0 || hoveredAction >= 0)
    {
        closeHovered = doneHovered = false;
        hoveredRoot = hoveredScale = hoveredAction = -1;
        repaint();
    }

    setMouseCursor (juce::MouseCursor::NormalCursor);
}

} // namespace velmora::ui
