/*
 * Draws the scan card over the roll and records where its controls lie, so that presses and hovers
 * can be matched against what was last painted. A paint enters at drawScanConfirmModal, which
 * compares the present choices with those of the kept image and has drawCardBody draw that image
 * again only when they differ. It then dims the roll, copies the image to the screen, shifts the
 * recorded rectangles from card to roll coordinates and places the tempo field. paintWaveform
 * comes last, because it reads its box from the shifted rectangles and must cover the image.
 */
#include "ui/roll/scan/RollScanConfirm.h"

#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
// A button's label with the hint its row shows while that button is selected; the detail and the
// convert rows share the type.
struct DetailChoice
{
    const char* label;
    const char* hint;
};

// Listed in button order, which has to match RollScanConfirm::detailCodes: stored code 1 is found
// there at index 2, so the row shows the "2K" hint here.
constexpr DetailChoice detailChoices[] = {
    { "512", "Voice, whistle, leads - sharpest motion" },
    { "1K", "Faster, less pitch detail - quick runs" },
    { "2K", "Balanced - the default, most sources" },
    { "4K", "Bass and drones" },
    { "8K", "Deep bass - very time-smeared" },
    { "BLND", "Full mixes - softens moving pitch" },
};

// Indexed directly by scanConfirmConvertMode: 0 Off, 1 Melody, 2 Polyphonic.
constexpr DetailChoice convertChoices[] = {
    { "Off", "Just the scan - convert later from CONVERT." },
    { "Melody", "One note at a time - voice, bass, leads." },
    { "Polyphonic", "Chords and lines - several notes at once." },
};

// The index is the value scanConfirmChannel holds, so reordering the labels would change what a
// stored channel appears to be.
constexpr const char* channelLabels[] = { "Mono", "Left", "Right" };
constexpr const char* addAsLabels[] = { "New layer", "Replace active" };

/** The detail button (0..5) a stored detail code shows as selected; an unknown code shows the first. */
int detailButtonOf (int code) noexcept
{
    // Searches backwards from code to button: 4 gives button 0 ("512"), 0 gives button 1 ("1K"), 5
    // gives button 5 ("BLND").
    for (int i = 0; i < 6; ++i)
        if (RollScanConfirm::detailCodes[(size_t) i] == code)
            return i;

    // Falling back to 0 keeps the result a valid index into detailChoices, which drawCardBody
    // reads without a check of its own.
    return 0;
}

/** A row of joined buttons right-aligned in row, count wide buttons of w x 30 six below its top; the outer
    corners rounded.
*/
template <size_t N>
void drawJoinedButtons (juce::Graphics& g, juce::Rectangle<float> row, float w, float s, int selected,
                        const char* const (&labels)[N], float fontSize, juce::Colour accent,
                        std::array<juce::Rectangle<float>, N>& hits, juce::uint8 selectedFill = 46,
                        juce::uint8 selectedStroke = 217)
{
    const float h = 30.0f * s, radius = 6.0f * s;
    // The row is filled from its right edge leftwards: six buttons of 54 start 324 units before
    // that edge, at scale 1.
    const float left = row.getRight() - w * (float) N;
    g.setFont (makeLabelFontSemiBold (fontSize * s));

    for (size_t i = 0; i < N; ++i)
    {
        const juce::Rectangle<float> r (left + w * (float) i, row.getY() + 6.0f * s, w, h);
        // Recorded in the coordinates of row, which for the card image count from the card's top
        // left corner; drawScanConfirmModal shifts them later.
        hits[i] = r;
        const bool first = i == 0, last = i == N - 1, on = (int) i == selected;
        juce::Path shape;
        // The four flags are top left, top right, bottom left and bottom right, so the first
        // button rounds its left corners, the last its right ones, and those between stay square.
        shape.addRoundedRectangle (r.getX(), r.getY(), r.getWidth(), r.getHeight(), radius, radius, first, last, first,
                                   last);
        g.setColour (on ? accent.withAlpha (selectedFill) : juce::Colour (0x10FFFFFF));
        g.fillPath (shape);
        g.setColour (on ? accent.withAlpha (selectedStroke) : juce::Colour (0x24FFFFFF));
        g.strokePath (shape, juce::PathStrokeType (1.0f));
        g.setColour (on ? juce::Colours::white : juce::Colour (0xFF8FA0B5));
        g.drawText (labels[i], r, juce::Justification::centred, false);
    }
}

// Label above, hint below, both cut with an ellipsis when too long. The hint's 270 units end
// before the waveform box, the widest control, which starts 280 units into the row.
void drawRowText (juce::Graphics& g, juce::Rectangle<float> row, float s, const juce::String& label,
                  const juce::String& hint)
{
    g.setColour (juce::Colour (0xFFCFD9E6));
    g.setFont (makeLabelFontSemiBold (13.5f * s));
    g.drawText (label, juce::Rectangle<float> (row.getX(), row.getY() + 3.0f * s, 260.0f * s, 20.0f * s),
                juce::Justification::centredLeft, true);
    g.setColour (juce::Colour (0xFF6B7C94));
    g.setFont (makeUiFont (10.5f * s));
    g.drawText (hint, juce::Rectangle<float> (row.getX(), row.getY() + 22.0f * s, 270.0f * s, 14.0f * s),
                juce::Justification::centredLeft, true);
}
} // namespace

// The waveform box's changing part, drawn on every paint over the kept card: the section, the bars, the handles, the
// section's text and the box's outline
void RollScanConfirm::paintWaveform (juce::Graphics& g, juce::Colour accent, float s)
{
    // These are roll coordinates, valid once drawScanConfirmModal has shifted the rectangles for
    // this paint.
    const auto& box = scanConfirmHits.waveform;
    const float radius = 7.0f * s;

    if (hasWaveform())
    {
        const float startX = xOfSeconds (scanConfirmSectionStart), endX = xOfSeconds (scanConfirmSectionEnd);
        g.setColour (accent.withMultipliedAlpha (0.1f));
        // At least one unit wide, so an empty section still shows; one unit is left free at the
        // top and bottom for the box's outline.
        g.fillRect (
            juce::Rectangle<float> (startX, box.getY() + 1.0f, std::max (1.0f, endX - startX), box.getHeight() - 2.0f));

        const auto count = (int) scanConfirmPeaks.size();
        // hasWaveform has ruled out zero bins, so the division holds. With 600 bins in a box 348
        // wide the step is 0.58 and bars are widened to 1, overlapping their neighbours; at scale
        // 2 the step is 1.16 and they just touch.
        const float step = box.getWidth() / (float) count, barWidth = std::max (step, 1.0f);
        const float centreY = box.getCentreY(), reach = box.getHeight() * 0.5f - 4.0f;

        // Bars are gathered by colour so that each colour takes one fill call instead of one per
        // bar. Either list may receive every bar, hence the full storage for both.
        juce::RectangleList<float> insideBars, outsideBars;
        insideBars.ensureStorageAllocated (count);
        outsideBars.ensureStorageAllocated (count);

        for (int i = 0; i < count; ++i)
        {
            const float x = box.getX() + (float) i * step;
            const float half = std::max (std::clamp (scanConfirmPeaks[(size_t) i], 0.0f, 1.0f) * reach, 1.0f);
            // The bar's middle decides its colour, so a bar is wholly inside or wholly outside the
            // section and is never split.
            const float centre = x + barWidth * 0.5f;
            (centre >= startX && centre <= endX ? insideBars : outsideBars)
                .addWithoutMerging ({ x, centreY - half, barWidth, half * 2.0f });
        }

        g.setColour (accent.withMultipliedAlpha (0.85f));
        g.fillRectList (insideBars);
        g.setColour (juce::Colour (0x30FFFFFF));
        g.fillRectList (outsideBars);

        const auto handle = accent.brighter (0.2f);

        // Drawn after the bars so the handles stay on top, each centred on its section end.
        for (const float x : { startX, endX })
        {
            g.setColour (handle);
            g.fillRoundedRectangle (x - 3.0f * s, box.getY(), 6.0f * s, box.getHeight(), 3.0f * s);
            g.setColour (juce::Colours::black.withAlpha (0.5f));

            // Three grip dots, 2 units high, with tops at -6, -1 and 4: together they span -6 to 6
            // and so sit evenly about the centre line.
            for (const float dy : { -6.0f, -1.0f, 4.0f })
                g.fillRect (x - 1.0f * s, centreY + dy * s, 2.0f * s, 2.0f * s);
        }

        // The section's text is laid out again only when it or the box changes
        const auto text = formatMinutesSeconds (scanConfirmSectionStart) + " - "
                          + formatMinutesSeconds (scanConfirmSectionEnd) + "   ("
                          + juce::String (scanConfirmSectionEnd - scanConfirmSectionStart, 1) + " s of "
                          + juce::String (scanConfirmDuration, 1) + " s)";
        // A section from 5 s to 65.3 s in a file of 200 s reads "0:05.0 - 1:05.3   (60.3 s of
        // 200.0 s)".
        const auto textBox = box.reduced (8.0f * s, 0.0f).withY (box.getY() + 2.0f * s).withHeight (14.0f * s);

        // The font size needs no test of its own, since a new scale also changes the box's height.
        // The accent does not matter either: the colour is set when the glyphs are drawn.
        if (text != sectionText || textBox != sectionTextBox)
        {
            sectionText = text;
            sectionTextBox = textBox;
            sectionTextLayout.clear();
            // The line is laid out at the origin first, curtailed to the box's width, and only
            // then moved into the box by justifyGlyphs.
            sectionTextLayout.addCurtailedLineOfText (makeUiFontSemiBold (10.5f * s), text, 0.0f, 0.0f,
                                                      textBox.getWidth(), true);
            sectionTextLayout.justifyGlyphs (0, sectionTextLayout.getNumGlyphs(), textBox.getX(), textBox.getY(),
                                             textBox.getWidth(), textBox.getHeight(),
                                             juce::Justification::centredRight);
        }

        g.setColour (juce::Colours::white.withAlpha (0.9f));
        sectionTextLayout.draw (g);
    }
    else
    {
        // Reached while the file is being read and also when a finished read gave no peaks; in the
        // second case the word stands without a progress bar.
        g.setColour (juce::Colour (0xFF5F7089));
        g.setFont (makeUiFont (11.0f * s));
        g.drawText ("waveform", box, juce::Justification::centred, false);

        // While the file is read: how much of it is, as a bar along the box's foot
        if (isWaveformReadRunning())
        {
            const auto track = juce::Rectangle<float> (box.getX() + 14.0f * s, box.getBottom() - 11.0f * s,
                                                       box.getWidth() - 28.0f * s, 4.0f * s);
            const float done = juce::jlimit (0.0f, 1.0f, getWaveformReadProgress());
            g.setColour (juce::Colour (0xFF1E2838));
            g.fillRoundedRectangle (track, 2.0f * s);
            g.setColour (accent);
            // Never narrower than it is high, so the rounded bar keeps its shape at the start. At
            // scale 1 the track is 320 wide: a quarter read fills 80, nothing read fills 4.
            g.fillRoundedRectangle (track.withWidth (std::max (track.getHeight(), track.getWidth() * done)), 2.0f * s);
        }
    }

    // The outline goes on last, over the section's tint and the handles.
    g.setColour (juce::Colour (0xFF3D4A60));
    g.drawRoundedRectangle (box, radius, 1.0f);
}

// The card's look besides the waveform box: drawn at the card's top left corner (0, 0), recording the controls'
// rectangles there
void RollScanConfirm::drawCardBody (juce::Graphics& g, juce::Rectangle<float> card, juce::Colour accent, float s,
                                    int rows, Hits& hits)
{
    g.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xF20E1220), card.getY(),
                                                       juce::Colour (0xF2060A12), card.getBottom()));
    g.fillRoundedRectangle (card, 10.0f * s);
    g.setColour (juce::Colour (0xFF39465E));
    g.drawRoundedRectangle (card.reduced (0.5f), 10.0f * s, 1.0f);
    hits.panel = card;

    // Title, file name, description
    float y = card.getY() + 24.0f * s;
    // 660 is the card's width of 720 less a margin of 30 on each side.
    const float x = card.getX() + 30.0f * s, width = 660.0f * s;
    g.setColour (juce::Colours::white);
    g.setFont (makeLabelFontSemiBold (20.0f * s));
    g.drawText ("Scan Audio", juce::Rectangle<float> (x, y, width, 26.0f * s), juce::Justification::centredLeft, true);
    y += 34.0f * s;
    g.setColour (accent.brighter (0.2f));
    g.setFont (makeUiFontSemiBold (14.0f * s));
    g.drawFittedText (shownFileName(), juce::Rectangle<float> (x, y, width, 20.0f * s).toNearestInt(),
                      juce::Justification::centredLeft, 1, 1.0f);
    y += 28.0f * s;
    g.setColour (juce::Colour (0xFFA9B6C8));
    g.setFont (makeUiFont (13.0f * s));
    g.drawText ("Maps the file's frequencies onto the roll as a spectrogram. Long files take a moment.",
                juce::Rectangle<float> (x, y, width, 18.0f * s), juce::Justification::centredLeft, true);
    y += 32.0f * s;

    // The rows
    const juce::Rectangle<float> rowsBox (x, y, width, (82.0f + 44.0f * (float) rows) * s);
    // The box's 82 fixed units are 10 above, the 62 of the Section row and 10 below; six further
    // rows of 44 make it 346 high. cardHeight counts the same 44 a row, so a new row height has to
    // change in both places.
    g.setColour (juce::Colour (0x2E000000));
    g.fillRoundedRectangle (rowsBox, 8.0f * s);
    g.setColour (juce::Colour (0x14FFFFFF));
    g.drawRoundedRectangle (rowsBox, 8.0f * s, 1.0f);

    // Section: the waveform box's fill; what it shows is drawn on every paint
    auto row = juce::Rectangle<float> (rowsBox.getX() + 16.0f * s, rowsBox.getY() + 10.0f * s, 628.0f * s, 62.0f * s);
    // The hint depends on hasWaveform, which is why CardLook has its read flag: when the peaks
    // arrive, the image is drawn again with the other text.
    drawRowText (g, row, s, "Section",
                 hasWaveform() ? "Drag an end, or the middle. Double-click resets." : "Reading the file...");
    // Begins 280 into the row and ends at its right edge, 628.
    hits.waveform = { row.getX() + 280.0f * s, row.getY() + 4.0f * s, 348.0f * s, 46.0f * s };
    g.setColour (juce::Colour (0xFF0A0F1A));
    g.fillRoundedRectangle (hits.waveform, 7.0f * s);
    // The Section row is 62 high, so the step to the next row is taken from its bottom; from here
    // on rows are 44 apart.
    row = row.withY (row.getBottom()).withHeight (44.0f * s);

    // Audio BPM
    drawRowText (g, row, s, "Audio BPM", "Empty = project tempo. Set it if the audio has its own.");
    // Only the frame is drawn here. The text belongs to the TextEditor child, which
    // drawScanConfirmModal lays inside this rectangle.
    const juce::Rectangle<float> entry (row.getRight() - 124.0f * s, row.getY() + 4.0f * s, 124.0f * s, 34.0f * s);
    hits.bpmEntry = entry;
    g.setColour (juce::Colour (0xFF0A0F1A));
    g.fillRoundedRectangle (entry, 7.0f * s);
    const bool focused = bpmFieldFocused();
    g.setColour (focused ? accent : juce::Colour (0xFF3D4A60));
    g.drawRoundedRectangle (entry, 7.0f * s, focused ? 1.5f : 1.0f);
    row = row.translated (0.0f, 44.0f * s);

    // Channel and detail
    drawRowText (g, row, s, "Channel", "A part living in one side scans cleaner alone.");
    drawJoinedButtons (g, row, 76.0f * s, s, scanConfirmChannel, channelLabels, 12.5f, accent, hits.channel, 46, 217);
    row = row.translated (0.0f, 44.0f * s);

    // The hint and the highlight both go by the button's index, as the stored codes do not run in
    // button order.
    const int detailButton = detailButtonOf (scanConfirmDetail);
    drawRowText (g, row, s, "Detail (FFT)", detailChoices[detailButton].hint);
    const char* const detailLabels[] = { "512", "1K", "2K", "4K", "8K", "BLND" };
    drawJoinedButtons (g, row, 54.0f * s, s, detailButton, detailLabels, 11.5f, accent, hits.detail);
    row = row.translated (0.0f, 44.0f * s);

    // Add as
    drawRowText (g, row, s, "Add as", "Keep both for A/B, or replace the selected layer.");
    const bool replaceEnabled = canReplaceActive();
    g.setFont (makeLabelFontSemiBold (11.5f * s));

    for (int i = 0; i < 2; ++i)
    {
        // Counted from the right edge: "New layer" starts 232 before it, "Replace active" 116
        // before it.
        const juce::Rectangle<float> r (row.getRight() - 116.0f * s * (float) (2 - i), row.getY() + 6.0f * s,
                                        116.0f * s, 30.0f * s);
        // Recorded for a greyed button too, so a point inside this rectangle does not mean the
        // choice is available; canReplaceActive tells that.
        hits.addAs[(size_t) i] = r;
        const bool enabled = i == 0 || replaceEnabled;
        // With scanConfirmNewLayer false, i = 0 compares true with false and stays off, while i =
        // 1 compares false with false and lights up if enabled.
        const bool on = enabled && (i == 0) == scanConfirmNewLayer;
        // The cast picks the withAlpha overload that takes 0 to 255; the float overload takes 0 to
        // 1.
        g.setColour (on ? accent.withAlpha ((juce::uint8) 46) : juce::Colour (enabled ? 0x10FFFFFFu : 0x08000000u));
        g.fillRoundedRectangle (r, 6.0f * s);
        g.setColour (on ? accent.withAlpha ((juce::uint8) 217) : juce::Colour (enabled ? 0x24FFFFFFu : 0x10FFFFFFu));
        g.drawRoundedRectangle (r, 6.0f * s, 1.0f);
        g.setColour (on ? juce::Colours::white : juce::Colour (enabled ? 0xFF8FA0B5u : 0xFF46556Bu));
        g.drawText (addAsLabels[i], r, juce::Justification::centred, false);
    }

    row = row.translated (0.0f, 44.0f * s);

    // Match project tempo (Standalone only)
    hits.matchSwitch = {};

    // Six rows is how drawScanConfirmModal passes on withMatchRow. Without the row the switch's
    // rectangle stays empty and contains no point.
    if (rows == 6)
    {
        drawRowText (g, row, s, "Match project tempo", "Sets Velmora's transport to this BPM.");
        const juce::Rectangle<float> track (row.getRight() - 38.0f * s, row.getY() + 11.0f * s, 38.0f * s, 19.0f * s);
        // The clickable area is 8 larger on each side than the switch: 54 by 35 around a track of
        // 38 by 19, still within the 44 of its row.
        hits.matchSwitch = track.expanded (8.0f * s);
        const bool on = scanConfirmMatchTempo;
        g.setColour (on ? accent.withAlpha ((juce::uint8) 217) : juce::Colour (0x26FFFFFF));
        g.fillRoundedRectangle (track, track.getHeight() * 0.5f);
        // A knob of 15 with an inset of 2 fills the track's height of 19, and moves 19 units
        // between off and on.
        const float knob = 15.0f * s, inset = 2.0f * s;
        const float knobX = on ? track.getRight() - inset - knob : track.getX() + inset;
        g.setColour (on ? juce::Colours::white : juce::Colour (0xFF8B99AD));
        g.fillEllipse (knobX, track.getCentreY() - knob * 0.5f, knob, knob);
        row = row.translated (0.0f, 44.0f * s);
    }

    // Convert to notes
    const int convert = std::clamp (scanConfirmConvertMode, 0, 2);
    drawRowText (g, row, s, "Convert to notes", convertChoices[convert].hint);
    const char* const convertLabels[] = { "Off", "Melody", "Polyphonic" };
    drawJoinedButtons (g, row, 96.0f * s, s, convert, convertLabels, 11.5f, accent, hits.convert);

    // Cancel and Scan
    const float buttonsY = card.getBottom() - 58.0f * s;
    // Both buttons are placed from the card's bottom right corner, so they follow the card's
    // height whatever the number of rows.
    const juce::Rectangle<float> scanButton (card.getRight() - 30.0f * s - 110.0f * s, buttonsY, 110.0f * s, 36.0f * s);
    const juce::Rectangle<float> cancelButton (scanButton.getX() - 12.0f * s - 96.0f * s, buttonsY, 96.0f * s,
                                               36.0f * s);
    hits.scan = scanButton;
    hits.cancel = cancelButton;
    g.setFont (makeLabelFontSemiBold (13.5f * s));

    g.setColour (juce::Colour (0x14FFFFFF));
    g.fillRoundedRectangle (cancelButton, 7.0f * s);
    g.setColour (juce::Colour (0x2EFFFFFF));
    g.drawRoundedRectangle (cancelButton, 7.0f * s, 1.0f);
    g.setColour (juce::Colour (0xFFB8C4D6));
    g.drawText ("Cancel", cancelButton, juce::Justification::centred, false);

    g.setGradientFill (juce::ColourGradient::vertical (accent.darker (0.05f), scanButton.getY(), accent.darker (0.4f),
                                                       scanButton.getBottom()));
    g.fillRoundedRectangle (scanButton, 7.0f * s);
    g.setColour (accent.darker (0.55f));
    g.drawRoundedRectangle (scanButton, 7.0f * s, 1.0f);
    g.setColour (juce::Colours::white);
    g.drawText ("Scan", scanButton, juce::Justification::centred, false);
}

// Empty without a path. A path that is not absolute is shown as it stands, because juce::File
// expects an absolute one.
juce::String RollScanConfirm::shownFileName() const
{
    if (scanConfirmPath.isEmpty())
        return {};

    return juce::File::isAbsolutePath (scanConfirmPath) ? juce::File (scanConfirmPath).getFileName() : scanConfirmPath;
}

// True also when a child inside the editor holds the focus. It feeds both the entry's outline and
// CardLook, so a change of focus redraws the image.
bool RollScanConfirm::bpmFieldFocused() const
{
    return scanConfirmBpmField != nullptr && scanConfirmBpmField->hasKeyboardFocus (true);
}

// Everything on the card but the waveform box's contents changes only with a press, so the card is drawn once into an
// image for each look (its choices, focus, size and pixel scale) and only blitted while it stays; the dimming under
// the card is drawn into the same image, the roll beside the card is dimmed directly. A section drag draws only the
// waveform box again.
void RollScanConfirm::drawScanConfirmModal (juce::Graphics& g, juce::Rectangle<float> roll, juce::Colour accent,
                                            float uiScale, bool withMatchRow)
{
    // A scale of zero or less would give an empty card and divide by zero in the image's
    // transform, so 1 takes its place.
    const float s = uiScale > 0.0f ? uiScale : 1.0f;
    const int rows = withMatchRow ? 6 : 5;
    const juce::Colour dim (0xB8000208);

    auto card = juce::Rectangle<float> (720.0f * s, cardHeight (rows, s)).withCentre (roll.getCentre());
    // Centring can land between units: a card of 720 in a roll 1001 wide starts at 140.5, which
    // becomes 141. Whole positions keep the copied image sharp.
    card.setPosition (std::round (card.getX()), std::round (card.getY()));

    // The image is made in physical pixels: at scale 1 on a display with factor 2, the card of 720
    // gets an image 1440 wide.
    const float pixels = std::max (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    const int w = std::max (1, juce::roundToInt (card.getWidth() * pixels));
    const int h = std::max (1, juce::roundToInt (card.getHeight() * pixels));

    // Everything drawCardBody reads has to be represented here. A new choice painted there needs a
    // field in CardLook and a place in its operator==, or the old image would stay on screen after
    // it changes.
    CardLook look;
    look.width = w;
    look.height = h;
    look.uiScale = s;
    look.accent = accent.getARGB();
    look.rows = rows;
    look.read = hasWaveform();
    look.focused = bpmFieldFocused();
    look.replaceEnabled = canReplaceActive();
    look.newLayer = scanConfirmNewLayer;
    look.matchTempo = scanConfirmMatchTempo;
    look.channel = scanConfirmChannel;
    look.detail = scanConfirmDetail;
    look.convert = scanConfirmConvertMode;
    look.fileName = shownFileName();

    if (! cardImage.isValid() || ! (look == cardLook))
    {
        cardLook = look;
        cardImage = juce::Image (juce::Image::ARGB, w, h, true);
        juce::Graphics image (cardImage);
        // Uses the rounded pixel size rather than the display factor, so the card fills the image
        // exactly to its last column and row.
        image.addTransform (juce::AffineTransform::scale ((float) w / card.getWidth(), (float) h / card.getHeight()));
        image.setColour (dim);
        // The card's fill is slightly transparent and its corners are round, so the dimming must
        // lie beneath it in the image.
        image.fillRect (juce::Rectangle<float> (card.getWidth(), card.getHeight()));
        drawCardBody (image, { card.getWidth(), card.getHeight() }, accent, s, rows, cardHits);
    }

    {
        // The card's area is left out because its image already contains the dimming; doing both
        // would darken the corners twice. The saved state brings the clip back before the image is
        // drawn.
        const juce::Graphics::ScopedSaveState saved (g);
        g.excludeClipRegion (card.toNearestInt());
        g.fillAll (dim);
    }

    g.drawImage (cardImage, card, juce::RectanglePlacement::stretchToFit);

    const auto origin = card.getPosition();
    // Shifts a whole group of buttons and leaves empty rectangles as they are.
    const auto moved = [origin] (auto& rects)
    {
        for (auto& r : rects)
            r = r.isEmpty() ? r : r + origin;
    };
    // The shift is made on a copy. cardHits keeps its offsets from the card's corner, so a kept
    // image can be reused when the card's position changes.
    scanConfirmHits = cardHits;
    scanConfirmHits.panel = card;
    scanConfirmHits.scan += origin;
    scanConfirmHits.cancel += origin;
    scanConfirmHits.waveform += origin;
    scanConfirmHits.bpmEntry += origin;
    if (! scanConfirmHits.matchSwitch.isEmpty())
        scanConfirmHits.matchSwitch += origin;
    moved (scanConfirmHits.convert);
    moved (scanConfirmHits.channel);
    moved (scanConfirmHits.detail);
    moved (scanConfirmHits.addAs);

    // The field follows the painted box, 6 in from the sides and 4 from top and bottom, and is
    // moved only when its bounds really differ, since this runs on each paint.
    if (scanConfirmBpmField != nullptr)
        if (const auto bounds = scanConfirmHits.bpmEntry.reduced (6.0f * s, 4.0f * s).toNearestInt();
            scanConfirmBpmField->getBounds() != bounds)
            scanConfirmBpmField->setBounds (bounds);

    paintWaveform (g, accent, s);
}

} // namespace velmora::ui
