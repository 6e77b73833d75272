/*
 * Lays out, draws and handles presses for the MIDI export page, and paints the drag chip with its
 * summary line. The page is built from top to bottom with a running y: each section adds its
 * height whether or not it is drawn, so a null graphics context turns the same code into a
 * measuring pass. Control rectangles go to an optional store, and the press handler tests the
 * panel's stored areas and writes the choices to the app settings, which the next paint reads
 * back. The text and stepper helpers in exportpanel are also used by the audio page.
 */
#include "ui/roll/document/RollSelection.h"
#include "ui/roll/document/RollWorkingCopy.h"
#include "ui/roll/panels/RollExportPanel.h"
#include "ui/roll/panels/RollExportPanelStyle.h"
#include "ui/roll/panels/RollMidiExport.h"
#include "ui/roll/playback/RollPlayback.h"

#include "ui/widgets/DrawingHelpers.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

//==============================================================================
// The Export panel's MIDI page: format cards, range, bend range, expressions, one track per channel; and the
// drag-out chip at its foot.
namespace
{
struct FormatRow
{
    const char* title;
    const char* description;
    const char* tag;
};

// The index of a row is the number stored in exportMidiFormat, and the code below compares against
// it: from 2 on there is a bend range, from 3 on expressions, and 4 has the channel note. The
// words in dragChipSummary follow the same order, so rows cannot be reordered here alone.
constexpr FormatRow formats[5] = {
    { "Notes only", "Just the notes, no bends.", "Notation, sharing" },
    { "Note steps", "Each bend becomes a run of plain notes, one per semitone.", "FL piano roll, any synth" },
    { "Bend lane", "Notes plus one shared pitch wheel, for synths without MPE.", "Most synths" },
    { "MPE", "Every note bends and moves on its own.", "Ableton, Bitwig, Cubase, REAPER" },
    { "Multi-channel", "Each note keeps its own MIDI channel.", "Hardware, FL per-channel import" },
};

// The position of a label is cast to MidiExportScope and stored in exportMidiRange, so the order
// has to match that enum. The hints run in parallel; the first is empty because a hint is only
// shown for ranges 1 to 3.
constexpr const char* rangeLabels[4] = { "ALL", "LOOP", "SELECTION", "SONG" };
constexpr const char* rangeHints[4] = { "", "Set a loop first: drag on the ruler.",
                                        "Select notes in the roll to export just those.",
                                        "Turn on the Playlist to export the whole song." };
constexpr const char* chipLabels[3] = { "PRESSURE", "SLIDE", "PAN" };
// Each key belongs to the chip label at the same index; drawing and pressing both rely on this
// pairing.
constexpr const char* chipKeys[3] = { "exportIncludePressure", "exportIncludeSlide", "exportIncludePan" };

float textWidth (const juce::Font& font, const juce::String& text) { return font.getStringWidthFloat (text); }

/** A hint beside a control at x0 in a row of height rowHeight, or wrapped below the row when it does not fit;
    what it adds to the row's height.
*/
float drawHintText (juce::Graphics* g, const juce::String& text, float x0, float rowHeight, float x, float y, float w,
                    float s)
{
    const auto font = makeUiFont (10.0f);

    // The hint has the space from x0 to the right edge of the row: with x = 0, w = 400 and x0 =
    // 244 that is 156. A text wider than this goes below the row.
    if (textWidth (font, text) <= x + w - x0)
    {
        if (g != nullptr)
        {
            g->setFont (font);
            g->setColour (juce::Colour (exportpanel::secondaryText()));
            g->drawText (text, juce::Rectangle<float> (x0, y, x + w - x0, rowHeight), juce::Justification::centredLeft,
                         false);
        }

        // Beside the control the hint fits in the row's own height, so nothing is added.
        return 0.0f;
    }

    // The wrapped text starts 2 below the row, and the same 2 is added to the result, so the
    // caller's y ends exactly at the bottom of the text.
    return exportpanel::drawWrappedText (g, text, font, exportpanel::secondaryText(), x + 6.0f * s,
                                         y + rowHeight + 2.0f * s, w - 12.0f * s)
           + 2.0f * s;
}

float drawSectionLabel (juce::Graphics* g, const juce::String& text, float x, float y, float w, float s)
{
    if (g != nullptr)
    {
        g->setFont (makeUiFontSemiBold (11.0f));
        g->setColour (juce::Colour (exportpanel::secondaryText()));
        g->drawText (text, juce::Rectangle<float> (x, y, w, 16.0f * s), juce::Justification::centredLeft, false);
    }

    // The label is 16 high and the other 3 are the gap to the controls below.
    return 19.0f * s;
}

// Perceived brightness from 0 to 1, with green weighted most. The weights add up to 1, so white
// gives 1 and black 0, while pure green gives about 0.83. Alpha is ignored.
float brightness (juce::Colour c)
{
    const float r = c.getFloatRed(), gr = c.getFloatGreen(), b = c.getFloatBlue();
    return std::sqrt (0.241f * r * r + 0.691f * gr * gr + 0.068f * b * b);
}
} // namespace

//==============================================================================
namespace exportpanel
{
// Returns the height of the wrapped text whether or not it is drawn, so callers can reserve space
// with a null g. A width below 10 is raised to 10 for both the layout and the drawing, which keeps
// the two in step.
float drawWrappedText (juce::Graphics* g, const juce::String& text, const juce::Font& font, std::uint32_t colour,
                       float x, float y, float width)
{
    juce::AttributedString string;
    string.setJustification (juce::Justification::topLeft);
    string.append (text, font, juce::Colour (colour));
    juce::TextLayout layout;
    layout.createLayout (string, std::max (10.0f, width));

    if (g != nullptr)
        layout.draw (*g, { x, y, std::max (10.0f, width), layout.getHeight() });

    return layout.getHeight();
}

// Draws the three parts as one joined control, with first, middle and last card styles. The button
// parts light up under the pointer; the value does not, as it takes no press.
void drawStepper (juce::Graphics& g, juce::Rectangle<float> minus, juce::Rectangle<float> value,
                  juce::Rectangle<float> plus, const juce::String& text, juce::Point<float> pointer)
{
    const auto accent = getThemeManager().getAccentColour();
    drawCardFrame (g, minus, false, accent, CardStyle::first, minus.contains (pointer));
    drawCardFrame (g, value, false, accent, CardStyle::middle, false);
    drawCardFrame (g, plus, false, accent, CardStyle::last, plus.contains (pointer));
    // The real minus sign is used instead of a hyphen.
    drawCardTitle (g, juce::String::charToString ((juce::juce_wchar) 0x2212), minus, false, true, 13.0f, 0);
    drawCardTitle (g, "+", plus, false, true, 13.0f, 0);
    // The value sits in a plain field, not on a card filled with the tab colour: it is written in the tab colour
    // where that reads on the field, else in the text colour the field's lightness asks for
    g.setColour (juce::Colour (ensureContrast (exportpanel::tabColour(), getButtonFaceColour())));
    drawTextWithFallback (g, text, makeLabelFontSemiBold (12.5f), value.reduced (2.0f, 0.0f),
                          juce::Justification::centred);
}
} // namespace exportpanel

//==============================================================================
float RollExportPanel::drawMidiExportOptions (juce::Graphics* g, juce::Rectangle<float> content,
                                              ExportPanelAreas* store, int format) const
{
    const auto& themes = getThemeManager();
    const auto& settings = getAppSettings();
    const float x = content.getX(), y0 = content.getY(), w = content.getWidth();
    // A format from 0 to 4 lays the page out for that format, whatever is currently chosen; a
    // number outside that range means the current export mode.
    const int f = format >= 0 && format <= 4 ? format : midiExport.exportMode();
    const auto play = themes.getPlayColour();
    const auto primary = exportpanel::primaryText();
    float y = y0;

    y += drawSectionLabel (g, "Format", x, y, w, 1.0f);

    // Format cards
    const auto descriptionFont = makeUiFont (10.5f).withExtraKerningFactor (0.01f);

    for (int i = 0; i < 5; ++i)
    {
        const bool selected = i == f;
        const auto& row = formats[i];
        // The selected card alone shows its description, so its height has to be known before the
        // frame is drawn. The null g makes this call measure only.
        const float descriptionHeight =
            selected ? exportpanel::drawWrappedText (nullptr, row.description, descriptionFont, 0xff94a3b8u, 0.0f, 0.0f,
                                                     std::max (10.0f, w - 32.0f))
                     : 0.0f;
        // A plain card is 30 high. A selected one adds a gap of 2 and the text: a description 13
        // high gives 45.
        const float cardHeight = 30.0f + (selected ? 2.0f + descriptionHeight : 0.0f);
        const juce::Rectangle<float> card (x, y, w, cardHeight);

        // The rectangle is stored at the card's full height, so a press on the description of the
        // selected card counts too.
        if (store != nullptr)
            store->formatCards[(size_t) i] = card;

        if (g != nullptr)
        {
            const bool hovered = card.contains (pointer);

            if (selected)
            {
                // Selection wins over hover: a selected card looks the same with or without the
                // pointer on it.
                drawCardFrame (*g, card, false, play, CardStyle::single, true);
                g->setColour (juce::Colour (play));
                g->fillRect (juce::Rectangle<float> (x + 1.0f, y + 3.0f, 2.0f, cardHeight - 6.0f));
            }
            else if (hovered)
            {
                drawCardFrame (*g, card, false, play, CardStyle::single, false);
            }

            const juce::Rectangle<float> ring (x + 9.0f, y + 9.0f, 12.0f, 12.0f);
            g->setColour (juce::Colour (selected ? play : 0xff475569u));
            g->drawEllipse (ring.reduced (0.5f), 1.4f);

            if (selected)
                g->fillEllipse (ring.reduced (3.2f));

            const auto titleFont = makeUiFontSemiBold (12.0f);
            g->setFont (titleFont);
            g->setColour (juce::Colour (selected ? 0xffffffffu : primary));
            g->drawText (row.title, juce::Rectangle<float> (x + 27.0f, y + 5.0f, w, 20.0f),
                         juce::Justification::centredLeft, false);

            // Tracks the right end of what has been drawn on the title line, so that the tag at
            // the far side can be checked against it.
            float afterTitle = x + 27.0f + textWidth (titleFont, row.title);
            const float rowCentre = y + 5.0f + 10.0f;

            // The badge goes to the MPE row, and moves the end of the title line to its own right
            // edge.
            if (i == 3)
            {
                const auto badgeFont = makeUiFontSemiBold (8.0f);
                const juce::Rectangle<float> badge (afterTitle + 8.0f, rowCentre - 7.0f,
                                                    textWidth (badgeFont, "RECOMMENDED") + 12.0f, 14.0f);
                const auto accent = juce::Colour (themes.getAccentColour());
                g->setColour (accent.withAlpha (0.18f));
                g->fillRoundedRectangle (badge, 3.0f);
                g->setColour (accent.withAlpha (0.55f));
                g->drawRoundedRectangle (badge.reduced (0.5f), 3.0f, 1.0f);
                g->setColour (accent);
                g->setFont (badgeFont);
                g->drawText ("RECOMMENDED", badge, juce::Justification::centred, false);
                afterTitle = badge.getRight();
            }

            const float tagWidth = textWidth (descriptionFont, row.tag);
            const float tagEnd = x + w - 11.0f;

            // The tag is dropped when it would come closer than 8 to the title or badge, rather
            // than being cut short.
            if (tagEnd - tagWidth >= afterTitle + 8.0f)
            {
                g->setFont (descriptionFont);
                g->setColour (juce::Colour (selected ? 0xffcbd5e1u : themes.getSecondaryTextColour()));
                g->drawText (row.tag, juce::Rectangle<float> (tagEnd - tagWidth, y + 5.0f, tagWidth, 20.0f),
                             juce::Justification::centredRight, false);
            }

            if (selected)
                exportpanel::drawWrappedText (g, row.description, descriptionFont, 0xff94a3b8u, x + 27.0f, y + 25.0f,
                                              std::max (10.0f, w - 32.0f));
        }

        // A gap of 1 separates the cards.
        y += cardHeight + 1.0f;
    }

    // Range
    y += 8.0f;
    y += drawSectionLabel (g, "Range", x, y, w, 1.0f);

    std::array<juce::Rectangle<float>, 4> segments;
    bool enabled[4];
    int hovered = -1;
    // The stored range and the shown one can differ. When the stored range is not available, ALL
    // is shown and the setting is left alone, so the choice comes back once its loop, selection or
    // song is there again.
    const int stored = settings.getInt ("exportMidiRange");
    int shown = 0;

    for (int i = 0; i < 4; ++i)
    {
        segments[(size_t) i] = { x + (float) i * w / 4.0f, y, w / 4.0f, 26.0f };
        enabled[i] = midiExport.isExportRangeAvailable ((MidiExportScope) i);

        if (i == stored && enabled[i])
            shown = i;
    }

    // This needs a second loop, as the shown segment is only known after the first has ended. The
    // shown segment and the disabled ones get no hover look.
    for (int i = 0; i < 4; ++i)
        if (segments[(size_t) i].contains (pointer) && i != shown && enabled[i])
            hovered = i;

    if (store != nullptr)
        store->rangeSegments = segments;

    if (g != nullptr)
        drawSegmentedControl (*g, segments.data(), 4, shown, juce::StringArray (rangeLabels, 4), enabled,
                              exportpanel::tabColour(), hovered, 12.5f);

    y += 26.0f;

    // The hint belongs to the last unavailable range that was pressed. It disappears by itself
    // once that range becomes available, because the flag is checked on each pass.
    if (midiRangeHint >= 1 && midiRangeHint <= 3 && ! enabled[midiRangeHint])
    {
        y += 5.0f;
        y += exportpanel::drawWrappedText (g, rangeHints[midiRangeHint], makeUiFont (10.5f),
                                           themes.getSecondaryTextColour(), x + 2.0f, y, w - 4.0f);
    }

    // Pitch bend range
    if (f >= 2)
    {
        // Notes only and Note steps carry no pitch wheel data, so they have no bend range section.
        y += 12.0f;

        if (g != nullptr)
        {
            g->setColour (juce::Colour (themes.getRaisedColour()).withAlpha (0.4f));
            // Rounding y down keeps the divider, which is 1 high, from starting at a fraction and
            // being blurred over two rows.
            g->fillRect (juce::Rectangle<float> (x, std::floor (y), w, 1.0f));
        }

        y += 10.0f;
        // The stepper runs without gaps from 134 to 234, and the hint starts 10 after it.
        const juce::Rectangle<float> minus (x + 134.0f, y + 1.0f, 22.0f, 22.0f);
        const juce::Rectangle<float> value (x + 156.0f, y + 1.0f, 56.0f, 22.0f);
        const juce::Rectangle<float> plus (x + 212.0f, y + 1.0f, 22.0f, 22.0f);

        if (store != nullptr)
        {
            store->bendMinus = minus;
            store->bendPlus = plus;
        }

        if (g != nullptr)
        {
            g->setFont (makeUiFont (11.5f));
            g->setColour (juce::Colour (primary));
            g->drawText ("Pitch bend range", juce::Rectangle<float> (x + 6.0f, y, 128.0f, 24.0f),
                         juce::Justification::centredLeft, false);
            exportpanel::drawStepper (*g, minus, value, plus,
                                      juce::String (settings.getInt ("exportBendRange")) + " ST", pointer);
        }

        // The row takes 24, plus whatever the hint needs if it has to wrap below.
        y += 24.0f
             + drawHintText (g, f == 2 ? "Match your synth's bend range" : "Match your synth (MPE synths: usually 48)",
                             x + 244.0f, 24.0f, x, y, w, 1.0f);
        y += 8.0f;
    }

    // Expressions and one track per channel
    if (f >= 3)
    {
        if (g != nullptr)
        {
            g->setFont (makeUiFont (11.5f));
            g->setColour (juce::Colour (themes.getTextColour()));
            g->drawText ("Expression", juce::Rectangle<float> (x + 6.0f, y, 128.0f, 24.0f),
                         juce::Justification::centredLeft, false);
        }

        const auto chipFont = makeLabelFontSemiBold (11.5f);
        // The chips start at the same 134 as the stepper above, so the two rows line up.
        float cx = x + 134.0f;

        for (int i = 0; i < 3; ++i)
        {
            // The width follows the label text, with 11 of padding on each side. It is worked out
            // even when only measuring, because the hint after the chips depends on where the last
            // one ends.
            const juce::Rectangle<float> chip (cx, y + 1.0f, textWidth (chipFont, chipLabels[i]) + 22.0f, 22.0f);
            cx = chip.getRight() + 5.0f;

            if (store != nullptr)
                store->expressionChips[(size_t) i] = chip;

            // Only the painting is skipped here: the chip's rectangle is already stored and cx has
            // moved on.
            if (g == nullptr)
                continue;

            const bool on = settings.getBool (chipKeys[i]);
            juce::Colour label;

            if (on)
            {
                drawCardFrame (*g, chip, true, play, CardStyle::single, false);
                // A play colour with zero alpha is fully transparent, and the label is then white.
                // Otherwise the label takes a colour that reads on the tab colour.
                label = (play >> 24) == 0 ? juce::Colours::white
                                          : juce::Colour (pickReadableTextColour (exportpanel::tabColour()));
            }
            else
            {
                drawCardFrame (*g, chip, false, play, CardStyle::single, chip.contains (pointer));
                label = juce::Colour (themes.getCurrentTheme().hasBrightButton() ? 0xff243130u : 0xff94a3b8u);
            }

            g->setFont (chipFont);

            // Bright labels get a black shadow at 40 percent (0x66 of 255), drawn 1 lower and
            // before the label so that it lies behind it.
            if (brightness (label) > 0.5f)
            {
                g->setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x66));
                g->drawText (chipLabels[i], chip.translated (0.0f, 1.0f), juce::Justification::centred, false);
            }

            g->setColour (label);
            g->drawText (chipLabels[i], chip, juce::Justification::centred, false);
        }

        // After the loop cx is already 5 past the last chip; taking that gap back and adding 10
        // puts the hint 10 from the chip's edge.
        y += 24.0f + drawHintText (g, "aftertouch, CC74, CC10", cx - 5.0f + 10.0f, 24.0f, x, y, w, 1.0f);
        y += 8.0f;

        // Remembers where the row starts, since y moves on before the row's rectangle is stored.
        const float top = y;
        const auto labelFont = makeUiFont (11.5f);

        if (g != nullptr)
        {
            drawTickBox (*g, { x + 6.0f, y + 5.0f, 14.0f, 14.0f }, settings.getBool ("exportOneTrackPerChannel"), play);
            g->setFont (labelFont);
            g->setColour (juce::Colour (primary));
            g->drawText ("One track per channel", juce::Rectangle<float> (x + 28.0f, y, w - 28.0f, 24.0f),
                         juce::Justification::centredLeft, false);
        }

        const float labelEnd = x + 28.0f + textWidth (labelFont, "One track per channel");
        y += 24.0f
             + drawHintText (g, "FL, Logic and REAPER split channels into tracks", labelEnd + 10.0f, 24.0f, x, y, w,
                             1.0f);

        if (store != nullptr)
            store->oneTrackRow = { x, top, w, y - top };
    }

    // Where Auto notes go in Multi-channel
    if (f == 4 && midiExport.hasProcessorValues())
    {
        // The channel numbers come from the processor, so the note is only written when its values
        // can be read. Unlike the sections above, it has no control and stores no rectangle.
        const auto values = midiExport.readProcessorValues();
        y += 8.0f;
        y += exportpanel::drawWrappedText (g,
                                           "Notes on Auto rotate over channels " + juce::String (values.multiChLo) + "-"
                                               + juce::String (values.multiChHi) + "; notes with a channel keep it.",
                                           makeUiFont (10.0f), exportpanel::secondaryText(), x + 6.0f, y, w - 12.0f);
    }

    // The height is measured from the top of the content, so it does not depend on where the page
    // is placed.
    return y - y0;
}

//==============================================================================
void RollExportPanel::pressMidiPage (juce::Point<float> p)
{
    auto& settings = getAppSettings();

    for (int i = 0; i < 5; ++i)
    {
        if (areas.formatCards[(size_t) i].contains (p))
        {
            // The card's index is stored as the format, which is why the formats table must keep
            // its order.
            settings.setInt ("exportMidiFormat", i);
            return;
        }
    }

    for (int i = 0; i < 4; ++i)
    {
        if (areas.rangeSegments[(size_t) i].contains (p))
        {
            // An available range is stored and clears any hint. An unavailable one leaves the
            // setting as it was and only marks which hint to show.
            if (midiExport.isExportRangeAvailable ((MidiExportScope) i))
            {
                settings.setInt ("exportMidiRange", i);
                midiRangeHint = -1;
            }
            else
            {
                midiRangeHint = i;
            }

            return;
        }
    }

    if (areas.bendMinus.contains (p) || areas.bendPlus.contains (p))
    {
        // The two areas do not overlap, so a press that is not on plus is on minus.
        const int step = areas.bendPlus.contains (p) ? 1 : -1;
        // The bend range stays within 1 to 96 semitones: minus at 1 and plus at 96 leave it
        // unchanged.
        settings.setInt ("exportBendRange", std::clamp (settings.getInt ("exportBendRange") + step, 1, 96));
        return;
    }

    for (int i = 0; i < 3; ++i)
    {
        if (areas.expressionChips[(size_t) i].contains (p))
        {
            settings.setBool (chipKeys[i], ! settings.getBool (chipKeys[i]));
            return;
        }
    }

    if (areas.oneTrackRow.contains (p))
    {
        settings.setBool ("exportOneTrackPerChannel", ! settings.getBool ("exportOneTrackPerChannel"));
        return;
    }

    // A press on the chip is taken: a drag may follow
    if (areas.dragChip.contains (p))
        return;

    if (areas.exportButton.contains (p))
    {
        // The panel closes first, and the callback then gets the export mode as it stands at that
        // moment.
        close();

        if (onExportMidiFile != nullptr)
            onExportMidiFile (midiExport.exportMode());
    }
}

//==============================================================================
juce::String RollExportPanel::dragChipSummary (float width) const
{
    const auto& settings = getAppSettings();
    int range = settings.getInt ("exportMidiRange");

    // As on the page, a stored range that is not available counts as range 0, and the setting
    // stays as it is.
    if (! midiExport.isExportRangeAvailable ((MidiExportScope) range))
        range = 0;

    const int mode = midiExport.exportMode();
    // The last three words end in a space because the bend range follows them: mode 3 with a range
    // of 48 gives "MPE ±48".
    static const char* const words[5] = { "notes only", "note steps", "bend lane ", "MPE ", "multi-channel " };
    static const char* const ranges[4] = { "whole scrivet", "loop", "selection", "the song" };
    auto formatPart = juce::String (words[std::clamp (mode, 0, 4)]);

    if (mode >= 2)
        formatPart << juce::String::charToString ((juce::juce_wchar) 0x00b1) << settings.getInt ("exportBendRange");

    const auto separator = juce::String (" ") + juce::String::charToString ((juce::juce_wchar) 0x00b7) + " ";
    const auto withRange = formatPart + separator + ranges[range];

    // The song has no note count, because the loop below only sees the notes of this document.
    if (range == 3)
        return makeUiFont (10.0f).getStringWidthFloat (withRange) <= width ? withRange : formatPart;

    const auto& playback = ctx.playback;
    int count = 0;

    for (const auto& note : ctx.document.notes)
    {
        // Ghosted notes are left out of the count for every range.
        if (note.ghosted)
            continue;

        // For a loop only the note's start matters, and the end is exclusive: with a loop from 4
        // to 8, a note starting at 4 counts and one starting at 8 does not, while a note that
        // began before 4 and sounds into the loop is not counted.
        if (range == 0 || (range == 1 && note.start >= playback.getLoopStart() && note.start < playback.getLoopEnd())
            || (range == 2 && ctx.selection.isNoteSelected (note.id)))
            ++count;
    }

    // One selected note in MPE with a range of 48 reads "1 note · MPE ±48 · selection".
    const auto full = juce::String (count) + (count == 1 ? " note" : " notes") + separator + withRange;
    const auto font = makeUiFont (10.0f);

    if (font.getStringWidthFloat (full) <= width)
        return full;

    return font.getStringWidthFloat (withRange) <= width ? withRange : formatPart;
}

// Paints the chip from left to right: grip dots, a download arrow, then the title above the
// summary. Hovering turns the icons and title to the play colour and adds a dashed outline; it
// does not move anything.
void RollExportPanel::drawMidiDragChip (juce::Graphics& g, juce::Rectangle<float> chip) const
{
    const float x = chip.getX(), y = chip.getY(), w = chip.getWidth(), h = chip.getHeight();
    const float cy = y + h * 0.5f;
    const auto play = juce::Colour (getThemeManager().getPlayColour());
    const auto icon = dragChipHovered ? play : juce::Colour (0xff94a3b8);

    drawCardFrame (g, chip, false, play.getARGB(), CardStyle::single, dragChipHovered);

    if (dragChipHovered)
    {
        juce::Path outline, dashed;
        // The outline lies 1.5 inside the chip, and the limits at 0 keep a very small chip from
        // giving a negative size.
        outline.addRoundedRectangle (x + 1.5f, y + 1.5f, std::max (0.0f, w - 3.0f), std::max (0.0f, h - 3.0f), 2.5f);
        const float dashes[2] = { 5.0f, 4.0f };
        // The stroke is turned into a filled shape of dashes 5 long with gaps of 4, so it is
        // painted with fillPath and not stroked again.
        juce::PathStrokeType (1.2f).createDashedStroke (dashed, outline, dashes, 2);
        g.setColour (play);
        g.fillPath (dashed);
    }

    g.setColour (icon);

    // Two columns of three squares form the grip. Taking 1.25, half a square, from the row centres
    // the pattern on the chip's middle line.
    for (const float left : { 12.0f, 17.0f })
        for (const float row : { -5.0f, 0.0f, 5.0f })
            g.fillRect (juce::Rectangle<float> (x + left, cy + row - 1.25f, 2.5f, 2.5f));

    const float ax = x + 29.5f, cx = ax + 6.5f;
    juce::Path arrow;
    // Three separate strokes in one path: the shaft, the arrow head meeting the shaft's lower end,
    // and the base line below, 13 wide with the shaft over its middle.
    arrow.startNewSubPath (cx, cy - 6.5f);
    arrow.lineTo (cx, cy + 2.0f);
    arrow.startNewSubPath (cx - 4.0f, cy - 2.0f);
    arrow.lineTo (cx, cy + 2.0f);
    arrow.lineTo (cx + 4.0f, cy - 2.0f);
    arrow.startNewSubPath (ax, cy + 6.0f);
    arrow.lineTo (ax + 13.0f, cy + 6.0f);
    g.strokePath (arrow, juce::PathStrokeType (1.7f, juce::PathStrokeType::mitered, juce::PathStrokeType::square));

    // The text starts 54.5 from the chip's left edge and stops 12 before the right: a chip 300
    // wide leaves 233.5.
    const float tx = ax + 13.0f + 12.0f;
    const float textWidthLeft = x + w - tx - 12.0f;
    g.setFont (makeUiFontSemiBold (12.0f));
    g.setColour (dragChipHovered ? play : juce::Colours::white);
    g.drawText ("Drag to your DAW", juce::Rectangle<float> (tx, y + 4.0f, textWidthLeft, h * 0.5f - 2.0f),
                juce::Justification::bottomLeft, false);
    g.setFont (makeUiFont (10.0f));
    g.setColour (juce::Colour (0xff94a3b8));
    // The summary gets the same width it is drawn in, so the form it picks is the longest one that
    // fits this box.
    g.drawText (dragChipSummary (textWidthLeft), juce::Rectangle<float> (tx, cy + 1.0f, textWidthLeft, h * 0.5f - 5.0f),
                juce::Justification::topLeft, false);
}

} // namespace velmora::ui
