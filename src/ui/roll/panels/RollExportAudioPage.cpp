/*
 * Lays out, draws and handles presses for the audio export page, working on render settings that
 * are reached through pointers. One layout routine serves both measuring and drawing: without a
 * graphics context it draws nothing but still returns the page's height, and with a store it also
 * records the control rectangles. The press handler tests those rectangles, so a control's place
 * in the store decides which setting changes. The tables below link the two sides, since drawing
 * and pressing use the same row and column numbers.
 */
#include "ui/roll/panels/RollExportPanel.h"
#include "ui/roll/panels/RollExportPanelStyle.h"
#include "ui/roll/pointer/RollHover.h"

#include "ui/widgets/DrawingHelpers.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

//==============================================================================
// The Export panel's AUDIO page: format, bit depth, sample rate, range, tail, normalise and effects.
namespace
{
// The row order is shared by the label tables, selectedSegment, the enabled flags and the branches
// of pressAudioPage. A row that moves has to move in all of them.
constexpr const char* rowLabels[4] = { "Format", "Bit depth", "Sample rate", "Range" };
constexpr const char* segmentLabels[4][3] = { { "WAV", "FLAC", nullptr },
                                              { "16-bit", "24-bit", "32 float" },
                                              { "44.1k", "48k", "96k" },
                                              { "All", "Loop", "Selection" } };
// Each count is the number of labels in the row that are not null, because that many pointers are
// turned into strings when the row is drawn.
constexpr int segmentCounts[4] = { 2, 3, 3, 3 };
// The rates and depths stand in the same column order as their labels, so a pressed column indexes
// them directly.
constexpr double sampleRates[3] = { 44100.0, 48000.0, 96000.0 };
constexpr int bitDepths[3] = { 16, 24, 32 };

// Maps the stored setting to the column to highlight, without changing the setting. A value that
// matches no segment still gets one: a rate of 88200 is not below 72000 and shows as 96k, and a
// bit depth other than 16 or 24 shows as 32 float.
int selectedSegment (int row, const ExportRenderSettings& r, const bool* enabled)
{
    switch (row)
    {
        case 0:
            return *r.flac ? 1 : 0;
        case 1:
            return *r.bitDepth == 16 ? 0 : (*r.bitDepth == 24 ? 1 : 2);
        case 2:
            return *r.sampleRate < 46000.0 ? 0 : (*r.sampleRate < 72000.0 ? 1 : 2);
        default:
        {
            // The clamp keeps the index inside the three flags. A stored range that is not
            // available now shows as All, but stays stored and is highlighted again once it
            // becomes available.
            const int range = std::clamp (*r.range, 0, 2);
            return enabled[range] ? range : 0;
        }
    }
}

void drawRowLabel (juce::Graphics* g, const juce::String& text, float x, float y, float s)
{
    if (g == nullptr)
        return;

    g->setFont (makeUiFont (11.5f));
    g->setColour (juce::Colour (exportpanel::primaryText()));
    g->drawText (text, juce::Rectangle<float> (x + 2.0f * s, y, 96.0f * s, 26.0f * s), juce::Justification::centredLeft,
                 false);
}

} // namespace

//==============================================================================
float RollExportPanel::drawAudioExportOptions (juce::Graphics* g, juce::Rectangle<float> content,
                                               ExportPanelAreas* store) const
{
    // The settings are dereferenced below, so an unbound set gives an empty page of height 0.
    if (! renderSettings.isBound())
        return 0.0f;

    const auto& r = renderSettings;
    const float x = content.getX(), y0 = content.getY(), w = content.getWidth();
    float y = y0;

    if (! canRenderAudio())
    {
        const juce::String warning = "Load a synth, the built-in synth or the sampler to render audio.";
        juce::AttributedString string;
        string.append (warning, makeUiFontSemiBold (11.0f), juce::Colour (0xfff59e0b));
        juce::TextLayout layout;
        // The warning is laid out even when nothing is drawn, because its wrapped height moves
        // everything below it.
        layout.createLayout (string, std::max (10.0f, w - 24.0f));
        const float boxHeight = layout.getHeight() + 16.0f;

        if (g != nullptr)
        {
            g->setColour (juce::Colour (0x24f59e0b));
            g->fillRoundedRectangle ({ x, y, w, boxHeight }, 5.0f);
            g->setColour (juce::Colour (0xb2f59e0b));
            g->drawRoundedRectangle (
                { x + 0.5f, y + 0.5f, std::max (0.0f, w - 1.0f), std::max (0.0f, boxHeight - 1.0f) }, 5.0f, 1.0f);
            layout.draw (*g, { x + 12.0f, y + 4.0f, std::max (10.0f, w - 24.0f), layout.getHeight() });
        }

        y += boxHeight + 12.0f;
    }

    // The four rows of segments
    for (int row = 0; row < 4; ++row)
    {
        const int n = segmentCounts[row];
        bool enabled[3] = { true, true, true };

        // FLAC is not offered with 32 float, so that segment is disabled while FLAC is chosen.
        if (row == 1)
            enabled[2] = ! *r.flac;
        else if (row == 3)
        {
            enabled[1] = isRenderRangeAvailable (1);
            enabled[2] = isRenderRangeAvailable (2);
        }

        juce::Rectangle<float> segments[3];
        int hovered = -1;
        // The first 96 are kept for the row label and the segments share the rest: a page 396 wide
        // gives three segments of 100, or two of 150.
        const float segmentWidth = (w - 96.0f) / (float) n;

        for (int j = 0; j < n; ++j)
        {
            segments[j] = { x + 96.0f + (float) j * segmentWidth, y, segmentWidth, 26.0f };

            // Every row owns three cells in the flat store, even a row with two segments, so that
            // a press can recover row and column by division.
            if (store != nullptr)
                store->audioSegments[(size_t) (3 * row + j)] = segments[j];

            if (segments[j].contains (pointer))
                hovered = j;
        }

        // The Format row has no third segment. Its spare cell is emptied so that no earlier
        // rectangle in it can take a press.
        if (store != nullptr && n < 3)
            store->audioSegments[(size_t) (3 * row + 2)] = {};

        drawRowLabel (g, rowLabels[row], x, y, 1.0f);

        if (g != nullptr)
            drawSegmentedControl (*g, segments, n, selectedSegment (row, r, enabled),
                                  juce::StringArray (segmentLabels[row], n), enabled, exportpanel::tabColour(), hovered,
                                  12.5f);

        y += 26.0f + 8.0f;
    }

    // Tail
    const juce::Rectangle<float> minus (x + 96.0f, y + 1.0f, 24.0f, 24.0f);
    const juce::Rectangle<float> value (x + 120.0f, y + 1.0f, 62.0f, 24.0f);
    const juce::Rectangle<float> plus (x + 182.0f, y + 1.0f, 24.0f, 24.0f);

    if (store != nullptr)
    {
        store->tailMinus = minus;
        store->tailPlus = plus;
    }

    drawRowLabel (g, "Tail", x, y, 1.0f);

    if (g != nullptr)
    {
        exportpanel::drawStepper (*g, minus, value, plus, juce::String (*r.tailSeconds, 1) + " S", pointer);

        const juce::String hint = "after the last note, for reverb and delay tails";
        const auto hintFont = makeUiFont (10.0f);
        const float hintWidth = x + w - (x + 216.0f);

        // This hint is left out when it does not fit, so the height of the row never depends on
        // it.
        if (hintFont.getStringWidthFloat (hint) <= hintWidth)
        {
            g->setFont (hintFont);
            g->setColour (juce::Colour (exportpanel::secondaryText()));
            g->drawText (hint, juce::Rectangle<float> (x + 216.0f, y, hintWidth, 26.0f),
                         juce::Justification::centredLeft, false);
        }
    }

    y += 8.0f + 26.0f + 2.0f;

    // Normalise and effects
    struct ToggleRow
    {
        const char* label;
        const char* hint;
        bool on;
        // A pointer to member lets one loop store each row's rectangle in its own field.
        juce::Rectangle<float> ExportPanelAreas::*area;
    };

    const ToggleRow toggles[2] = {
        { "Normalize peak to -1 dB", "loudest peak at -1 dBFS", *r.normalise, &ExportPanelAreas::normaliseRow },
        { "Include effects and master level", "off: a dry stem at the synth's own level", *r.includeEffects,
          &ExportPanelAreas::effectsRow },
    };

    for (const auto& toggle : toggles)
    {
        const float ry = y;
        const auto labelFont = makeUiFont (11.5f);
        const auto hintFont = makeUiFont (10.0f);
        const float hintX = x + 24.0f + labelFont.getStringWidthFloat (toggle.label) + 10.0f;
        // Whether the hint fits is worked out even when only measuring, since a hint that wraps
        // below the label makes the row taller.
        const bool besideLabel = hintX + hintFont.getStringWidthFloat (toggle.hint) <= x + w;

        if (g != nullptr)
        {
            drawTickBox (*g, { x + 2.0f, ry + 4.0f, 14.0f, 14.0f }, toggle.on, exportpanel::tabColour());
            g->setFont (labelFont);
            g->setColour (juce::Colour (exportpanel::primaryText()));
            g->drawText (toggle.label, juce::Rectangle<float> (x + 24.0f, ry, w - 24.0f, 22.0f),
                         juce::Justification::centredLeft, false);

            if (besideLabel)
            {
                g->setFont (hintFont);
                g->setColour (juce::Colour (exportpanel::secondaryText()));
                g->drawText (toggle.hint, juce::Rectangle<float> (hintX, ry, x + w - hintX, 22.0f),
                             juce::Justification::centredLeft, false);
            }
        }

        y = ry + 22.0f;

        if (! besideLabel)
            y += exportpanel::drawWrappedText (g, toggle.hint, hintFont, exportpanel::secondaryText(), x + 24.0f, y,
                                               w - 24.0f);

        // The stored row spans the full width and includes a wrapped hint, so a press on the hint
        // also toggles the setting.
        if (store != nullptr)
            store->*(toggle.area) = { x, ry, w, y - ry };

        y += 6.0f;
    }

    return y - y0;
}

//==============================================================================
void RollExportPanel::pressAudioPage (juce::Point<float> p)
{
    auto& r = renderSettings;

    if (r.isBound())
    {
        for (int index = 0; index < 12; ++index)
        {
            if (! areas.audioSegments[(size_t) index].contains (p))
                continue;

            // Undoes the packing of the store: cell 7 is row 2, column 1, which is 48k.
            const int row = index / 3, j = index % 3;

            if (row == 0)
            {
                *r.flac = j == 1;

                // Switching to FLAC lowers a 32 float depth to 24, as the pair is not allowed.
                // Switching back to WAV leaves it at 24.
                if (*r.flac && *r.bitDepth == 32)
                    *r.bitDepth = 24;
            }
            else if (row == 1)
            {
                // A press on the disabled 32 float segment changes nothing, but it is still taken
                // by the return below.
                if (! (j == 2 && *r.flac))
                    *r.bitDepth = bitDepths[j];
            }
            else if (row == 2)
            {
                *r.sampleRate = sampleRates[j];
            }
            else if (isRenderRangeAvailable (j))
            {
                *r.range = j;
            }
            else
            {
                // An unavailable range is not stored; the hint tells the user what to do to make
                // it available.
                hover.setDragHintText (j == 1 ? "Set a loop first (drag on the ruler)" : "Select some notes first");
            }

            return;
        }

        // The tail moves in steps of half a second and stops at 0 and 10 seconds: 9.8 goes up to
        // 10, and 0.3 goes down to 0.
        if (areas.tailMinus.contains (p) || areas.tailPlus.contains (p))
        {
            *r.tailSeconds = areas.tailPlus.contains (p) ? std::min (10.0, *r.tailSeconds + 0.5)
                                                         : std::max (0.0, *r.tailSeconds - 0.5);
            return;
        }

        if (areas.normaliseRow.contains (p))
        {
            *r.normalise = ! *r.normalise;
            return;
        }

        if (areas.effectsRow.contains (p))
        {
            *r.includeEffects = ! *r.includeEffects;
            return;
        }
    }

    // The render button is tested outside the bound check, with its own condition: a press on it
    // does nothing while audio cannot be rendered.
    if (areas.renderButton.contains (p) && canRenderAudio())
    {
        // The panel is closed before the callback runs, so the render starts with the panel out of
        // the way.
        close();

        if (onRenderAudio != nullptr)
            onRenderAudio();
    }
}

} // namespace velmora::ui
