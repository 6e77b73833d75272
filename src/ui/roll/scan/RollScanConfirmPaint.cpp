#include "ui/roll/scan/RollScanConfirm.h"

#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
struct DetailChoice
{
    const char* label;
    const char* hint;
};

constexpr DetailChoice detailChoices[] = {
    { "512", "Voice, whistle, leads - sharpest motion" },
    { "1K", "Faster, less pitch detail - quick runs" },
    { "2K", "Balanced - the default, most sources" },
    { "4K", "Bass and drones" },
    { "8K", "Deep bass - very time-smeared" },
    { "BLND", "Full mixes - softens moving pitch" },
};

constexpr DetailChoice convertChoices[] = {
    { "Off", "Just the scan - convert later from CONVERT." },
    { "Melody", "One note at a time - voice, bass, leads." },
    { "Polyphonic", "Chords and lines - several notes at once." },
};

constexpr const char* channelLabels[] = { "Mono", "Left", "Right" };
constexpr const char* addAsLabels[] = { "New layer", "Replace active" };

/** The detail button (0..5) a stored detail code shows as selected; an unknown code shows the first. */
int detailButtonOf (int code) noexcept
{
    for (int i = 0; i < 6; ++i)
        if (RollScanConfirm::detailCodes[(size_t) i] == code)
            return i;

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
    const float left = row.getRight() - w * (float) N;
    g.setFont (makeLabelFontSemiBold (fontSize * s));

    for (size_t i = 0; i < N; ++i)
    {
        const juce::Rectangle<float> r (left + w * (float) i, row.getY() + 6.0f * s, w, h);
        hits[i] = r;
        const bool first = i == 0, last = i == N - 1, on = (int) i == selected;
        juce::Path shape;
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

void RollScanConfirm::paintSection (juce::Graphics& g, juce::Rectangle<float> row, juce::Colour accent, float s)
{
    const bool read = hasWaveform();
    drawRowText (g, row, s, "Section",
                 read ? "Drag an end, or the middle. Double-click resets." : "Reading the file...");

    const juce::Rectangle<float> box (row.getX() + 280.0f * s, row.getY() + 4.0f * s, 348.0f * s, 46.0f * s);
    scanConfirmHits.waveform = box;
    const float radius = 7.0f * s;
    g.setColour (juce::Colour (0xFF0A0F1A));
    g.fillRoundedRectangle (box, radius);

    if (read)
    {
        const float startX = xOfSeconds (scanConfirmSectionStart), endX = xOfSeconds (scanConfirmSectionEnd);
        g.setColour (accent.withMultipliedAlpha (0.1f));
        g.fillRect (
            juce::Rectangle<float> (startX, box.getY() + 1.0f, std::max (1.0f, endX - startX), box.getHeight() - 2.0f));

        const auto count = (int) scanConfirmPeaks.size();
        const float step = box.getWidth() / (float) count, barWidth = std::max (step, 1.0f);
        const float centreY = box.getCentreY(), reach = box.getHeight() * 0.5f - 4.0f;
        const auto inside = accent.withMultipliedAlpha (0.85f);
        const juce::Colour outside (0x30FFFFFF);

        juce::RectangleList<float> insideBars, outsideBars;

        for (int i = 0; i < count; ++i)
        {
            const float x = box.getX() + (float) i * step;
            const float half = std::max (std::clamp (scanConfirmPeaks[(size_t) i], 0.0f, 1.0f) * reach, 1.0f);
            const float centre = x + barWidth * 0.5f;
            (centre >= startX && centre <= endX ? insideBars : outsideBars)
                .addWithoutMerging ({ x, centreY - half, barWidth, half * 2.0f });
        }

        g.setColour (inside);
        g.fillRectList (insideBars);
        g.setColour (outside);
        g.fillRectList (outsideBars);

        const auto handle = accent.brighter (0.2f);

        for (const float x : { startX, endX })
        {
            g.setColour (handle);
            g.fillRoundedRectangle (x - 3.0f * s, box.getY(), 6.0f * s, box.getHeight(), 3.0f * s);
            g.setColour (juce::Colours::black.withAlpha (0.5f));

            for (const float dy : { -6.0f, -1.0f, 4.0f })
                g.fillRect (x - 1.0f * s, centreY + dy * s, 2.0f * s, 2.0f * s);
        }

        const auto text = formatMinutesSeconds (scanConfirmSectionStart) + " - "
                          + formatMinutesSeconds (scanConfirmSectionEnd) + "   ("
                          + juce::String (scanConfirmSectionEnd - scanConfirmSectionStart, 1) + " s of "
                          + juce::String (scanConfirmDuration, 1) + " s)";
        g.setColour (juce::Colours::white.withAlpha (0.9f));
        g.setFont (makeUiFontSemiBold (10.5f * s));
        g.drawText (text, box.reduced (8.0f * s, 0.0f).withY (box.getY() + 2.0f * s).withHeight (14.0f * s),
                    juce::Justification::centredRight, true);
    }
    else
    {
        g.setColour (juce::Colour (0xFF5F7089));
        g.setFont (makeUiFont (11.0f * s));
        g.drawText ("waveform", box, juce::Justification::centred, false);
    }

    g.setColour (juce::Colour (0xFF3D4A60));
    g.drawRoundedRectangle (box, radius, 1.0f);
}

// The card's gradient, outline and rows' box are drawn once per size and pixel scale into an image: a gradient over the whole
// card costs more than the rest of the card together
void RollScanConfirm::drawCardBackground (juce::Graphics& g, juce::Rectangle<float> card, float s)
{
    const float pixels = std::max (1.0f, g.getInternalContext().getPhysicalPixelScaleFactor());
    const int w = juce::roundToInt (card.getWidth() * pixels), h = juce::roundToInt (card.getHeight() * pixels);

    if (cardBackground.getWidth() != w || cardBackground.getHeight() != h || cardBackgroundScale != s)
    {
        cardBackground = juce::Image (juce::Image::ARGB, std::max (1, w), std::max (1, h), true);
        cardBackgroundScale = s;
        juce::Graphics image (cardBackground);
        image.addTransform (juce::AffineTransform::scale (pixels));
        const juce::Rectangle<float> local (card.getWidth(), card.getHeight());
        image.setGradientFill (juce::ColourGradient::vertical (juce::Colour (0xF20E1220), 0.0f,
                                                               juce::Colour (0xF2060A12), local.getBottom()));
        image.fillRoundedRectangle (local, 10.0f * s);
        image.setColour (juce::Colour (0xFF39465E));
        image.drawRoundedRectangle (local.reduced (0.5f), 10.0f * s, 1.0f);

        // The rows' box: 32 below the description line, which lies 86 below the card's top
        const juce::Rectangle<float> rowsBox (30.0f * s, 118.0f * s, 660.0f * s,
                                              local.getHeight() - (338.0f - 82.0f) * s);
        image.setColour (juce::Colour (0x2E000000));
        image.fillRoundedRectangle (rowsBox, 8.0f * s);
        image.setColour (juce::Colour (0x14FFFFFF));
        image.drawRoundedRectangle (rowsBox, 8.0f * s, 1.0f);
    }

    g.drawImage (cardBackground, card, juce::RectanglePlacement::stretchToFit);
}

void RollScanConfirm::drawScanConfirmModal (juce::Graphics& g, juce::Rectangle<float> roll, juce::Colour accent,
                                            float uiScale, bool withMatchRow)
{
    const float s = uiScale > 0.0f ? uiScale : 1.0f;
    const int rows = withMatchRow ? 6 : 5;
    g.fillAll (juce::Colour (0xB8000208));

    auto card = juce::Rectangle<float> (720.0f * s, cardHeight (rows, s)).withCentre (roll.getCentre());
    card.setPosition (std::round (card.getX()), std::round (card.getY()));
    scanConfirmHits.panel = card;
    drawCardBackground (g, card, s);

    // Title, file name, description
    float y = card.getY() + 24.0f * s;
    const float x = card.getX() + 30.0f * s, width = 660.0f * s;
    g.setColour (juce::Colours::white);
    g.setFont (makeLabelFontSemiBold (20.0f * s));
    g.drawText ("Scan Audio", juce::Rectangle<float> (x, y, width, 26.0f * s), juce::Justification::centredLeft, true);
    y += 34.0f * s;
    const auto fileName = scanConfirmPath.isEmpty() ? juce::String()
                                                    : (juce::File::isAbsolutePath (scanConfirmPath)
                                                           ? juce::File (scanConfirmPath).getFileName()
                                                           : scanConfirmPath);
    g.setColour (accent.brighter (0.2f));
    g.setFont (makeUiFontSemiBold (14.0f * s));
    g.drawFittedText (fileName, juce::Rectangle<float> (x, y, width, 20.0f * s).toNearestInt(),
                      juce::Justification::centredLeft, 1, 1.0f);
    y += 28.0f * s;
    g.setColour (juce::Colour (0xFFA9B6C8));
    g.setFont (makeUiFont (13.0f * s));
    g.drawText ("Maps the file's frequencies onto the roll as a spectrogram. Long files take a moment.",
                juce::Rectangle<float> (x, y, width, 18.0f * s), juce::Justification::centredLeft, true);
    y += 32.0f * s;

    // The rows
    const juce::Rectangle<float> rowsBox (x, y, width, (82.0f + 44.0f * (float) rows) * s);

    auto row = juce::Rectangle<float> (rowsBox.getX() + 16.0f * s, rowsBox.getY() + 10.0f * s, 628.0f * s, 62.0f * s);
    paintSection (g, row, accent, s);
    row = row.withY (row.getBottom()).withHeight (44.0f * s);

    // Audio BPM
    drawRowText (g, row, s, "Audio BPM", "Empty = project tempo. Set it if the audio has its own.");
    const juce::Rectangle<float> entry (row.getRight() - 124.0f * s, row.getY() + 4.0f * s, 124.0f * s, 34.0f * s);
    g.setColour (juce::Colour (0xFF0A0F1A));
    g.fillRoundedRectangle (entry, 7.0f * s);
    const bool focused = scanConfirmBpmField != nullptr && scanConfirmBpmField->hasKeyboardFocus (true);
    g.setColour (focused ? accent : juce::Colour (0xFF3D4A60));
    g.drawRoundedRectangle (entry, 7.0f * s, focused ? 1.5f : 1.0f);

    if (scanConfirmBpmField != nullptr)
        if (const auto bounds = entry.reduced (6.0f * s, 4.0f * s).toNearestInt();
            scanConfirmBpmField->getBounds() != bounds)
            scanConfirmBpmField->setBounds (bounds);

    row = row.translated (0.0f, 44.0f * s);

    // Channel and detail
    drawRowText (g, row, s, "Channel", "A part living in one side scans cleaner alone.");
    drawJoinedButtons (g, row, 76.0f * s, s, scanConfirmChannel, channelLabels, 12.5f, accent, scanConfirmHits.channel,
                       46, 217);
    row = row.translated (0.0f, 44.0f * s);

    const int detailButton = detailButtonOf (scanConfirmDetail);
    drawRowText (g, row, s, "Detail (FFT)", detailChoices[detailButton].hint);
    const char* const detailLabels[] = { "512", "1K", "2K", "4K", "8K", "BLND" };
    drawJoinedButtons (g, row, 54.0f * s, s, detailButton, detailLabels, 11.5f, accent, scanConfirmHits.detail);
    row = row.translated (0.0f, 44.0f * s);

    // Add as
    drawRowText (g, row, s, "Add as", "Keep both for A/B, or replace the selected layer.");
    const bool replaceEnabled = canReplaceActive();
    g.setFont (makeLabelFontSemiBold (11.5f * s));

    for (int i = 0; i < 2; ++i)
    {
        const juce::Rectangle<float> r (row.getRight() - 116.0f * s * (float) (2 - i), row.getY() + 6.0f * s,
                                        116.0f * s, 30.0f * s);
        scanConfirmHits.addAs[(size_t) i] = r;
        const bool enabled = i == 0 || replaceEnabled;
        const bool on = enabled && (i == 0) == scanConfirmNewLayer;
        g.setColour (on ? accent.withAlpha ((juce::uint8) 46) : juce::Colour (enabled ? 0x10FFFFFFu : 0x08000000u));
        g.fillRoundedRectangle (r, 6.0f * s);
        g.setColour (on ? accent.withAlpha ((juce::uint8) 217) : juce::Colour (enabled ? 0x24FFFFFFu : 0x10FFFFFFu));
        g.drawRoundedRectangle (r, 6.0f * s, 1.0f);
        g.setColour (on ? juce::Colours::white : juce::Colour (enabled ? 0xFF8FA0B5u : 0xFF46556Bu));
        g.drawText (addAsLabels[i], r, juce::Justification::centred, false);
    }

    row = row.translated (0.0f, 44.0f * s);

    // Match project tempo (Standalone only)
    scanConfirmHits.matchSwitch = {};

    if (withMatchRow)
    {
        drawRowText (g, row, s, "Match project tempo", "Sets Velmora's transport to this BPM.");
        const juce::Rectangle<float> track (row.getRight() - 38.0f * s, row.getY() + 11.0f * s, 38.0f * s, 19.0f * s);
        scanConfirmHits.matchSwitch = track.expanded (8.0f * s);
        const bool on = scanConfirmMatchTempo;
        g.setColour (on ? accent.withAlpha ((juce::uint8) 217) : juce::Colour (0x26FFFFFF));
        g.fillRoundedRectangle (track, track.getHeight() * 0.5f);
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
    drawJoinedButtons (g, row, 96.0f * s, s, convert, convertLabels, 11.5f, accent, scanConfirmHits.convert);

    // Cancel and Scan
    const float buttonsY = card.getBottom() - 58.0f * s;
    const juce::Rectangle<float> scanButton (card.getRight() - 30.0f * s - 110.0f * s, buttonsY, 110.0f * s, 36.0f * s);
    const juce::Rectangle<float> cancelButton (scanButton.getX() - 12.0f * s - 96.0f * s, buttonsY, 96.0f * s,
                                               36.0f * s);
    scanConfirmHits.scan = scanButton;
    scanConfirmHits.cancel = cancelButton;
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

} // namespace velmora::ui
