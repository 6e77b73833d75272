/*
 * Draws the keyboard strip row by row from the viewport's scroll, then layers highlights and a
 * label on each key. Lists of SoundingPitch drive two displays: glowTable spreads them over whole
 * keys for paint, and paintPitchTicks marks those lying between keys. Each pass clears and refills
 * its own record, rows or ticks, which the getters return until the next pass. In interval mode
 * the labels also carry a ratio, shortened when the text is too wide.
 */
#include "ui/roll/view/RollPianoKeys.h"

#include "model/tuning/IntervalNames.h"

#include "engine/settings/Theme.h"
#include "model/notes/types/NoteData.h"
#include "ui/roll/view/RollViewport.h"
#include "ui/widgets/Fonts.h"

#include <algorithm>
#include <cmath>

#include "ui/UiNamespace.h"

namespace velmora::ui
{

namespace
{
constexpr std::uint32_t realWhite = 0xffedf0f4, realBlack = 0xff1b2027, blackKeySide = 0x33000000;
constexpr std::uint32_t keyEdge = 0x2e000000, blackKeyShine = 0x12ffffff, whiteKeyShine = 0x26ffffff;
constexpr float blackKeyRatio = 0.74f;
constexpr std::uint32_t chordRootRowFill = 0x4cfbbf24, chordRootStripFill = 0xa6fbbf24;
constexpr std::uint32_t chordRootInk = 0xfffbbf24, chordRootInkOnLight = 0xffb45309;

/** The most rows a paint walks, whatever the view says. */
constexpr int maxRows = 4096;

bool contains (const std::vector<int>& list, int n) { return std::find (list.begin(), list.end(), n) != list.end(); }
} // namespace

//==============================================================================
bool RollPianoKeys::isBlackKey (int noteNumber) noexcept
{
    // The remainder of a negative number is negative in C++, so 12 is added and the remainder
    // taken again: -1 gives -1, then 11, which is a white key.
    const int pc = ((noteNumber % 12) + 12) % 12;
    return pc == 1 || pc == 3 || pc == 6 || pc == 8 || pc == 10;
}

juce::Colour RollPianoKeys::plainKeyColour (juce::Colour background, bool black) noexcept
{
    return juce::Colour (black ? colourmath::scaled (background.getARGB(), 0.7407407f)
                               : colourmath::lifted (background.getARGB(), 0.89285713f));
}

void RollPianoKeys::collectSoundingPitches (const std::vector<NoteData>& notes, double beat,
                                            std::vector<SoundingPitch>& list)
{
    list.clear();

    if (! std::isfinite (beat))
        return;

    for (const auto& note : notes)
    {
        // The end is exclusive, so where one note stops and the next starts on the same pitch only
        // the later one sounds. The negated test also rejects a NaN start or length.
        if (note.ghosted || note.pitch < 0 || note.pitch > 127
            || ! (note.start <= beat && beat < note.start + note.length))
            continue;

        // A length close to zero is not divided by; such a note is read at its start.
        const double t = note.length <= 1.0e-9 ? 0.0 : std::clamp ((beat - note.start) / note.length, 0.0, 1.0);
        list.push_back ({ note.exactPitch(), note.pitchOffsetAtT (t) });
    }
}

std::array<float, 128> RollPianoKeys::glowTable (const std::vector<SoundingPitch>& list) noexcept
{
    std::array<float, 128> glow {};

    for (const auto& s : list)
    {
        const double p = s.base + s.offset;

        // From -1 up to 128 at least one neighbouring key exists. The bounds also keep the
        // conversion to int below in range.
        if (! std::isfinite (p) || p < -1.0 || p >= 128.0)
            continue;

        // A pitch of 60.25 gives k = 60 and f = 0.25, so key 60 glows at 0.75 and key 61 at 0.25.
        // At -0.5 only key 0 is lit, at 0.5. The maximum is kept rather than a sum, so several
        // notes on one key stay within 1.
        const int k = (int) std::floor (p);
        const auto f = (float) (p - k);

        if (k >= 0 && k <= 127)
            glow[(size_t) k] = std::max (glow[(size_t) k], 1.0f - f);

        if (k + 1 >= 0 && k + 1 <= 127)
            glow[(size_t) k + 1] = std::max (glow[(size_t) k + 1], f);
    }

    return glow;
}

//==============================================================================
void RollPianoKeys::paint (const RollViewport& view, juce::Graphics& g, const Input& in)
{
    // Cleared before the early returns, so a paint that draws nothing also leaves no rows behind
    // for getRows.
    rows.clear();

    const int keyWidth = view.getKeyWidth();
    const int height = view.getCanvasHeight();
    const int header = view.getHeaderHeight();

    // The two extra pixels take in the divider, which is drawn at x = keyWidth, just outside the
    // keys.
    if (keyWidth <= 0 || ! g.getClipBounds().intersects (juce::Rectangle<int> (0, 0, keyWidth + 2, height)))
        return;

    const float rowH = view.getRowHeight();
    const float rowsShown = view.getVisibleRowCount();
    const float scroll = view.getScrollRow();

    // Written as a negation so that a NaN row height is refused as well as zero and negative ones.
    if (! (rowH > 0.0f) || ! std::isfinite (rowH) || ! std::isfinite (rowsShown) || ! std::isfinite (scroll))
        return;

    const auto glow = glowTable (in.sounding);
    const bool rowTable = view.hasFoldedRows();
    const int rowCount = view.getRowCount();
    // The limits are applied while the values are still floats, so a huge scroll never reaches the
    // int conversion. With 128 rows, a scroll of 10.6 and 20 rows shown, the loop runs from 10 to
    // 31. With no rows, last is -1 and the loop does not run.
    const int first = (int) std::clamp (std::trunc (scroll), 0.0f, (float) rowCount);
    const int last = (int) std::clamp (std::trunc (rowsShown + scroll) + 1.0f, -1.0f, (float) rowCount - 1.0f);
    const float kw = (float) keyWidth;
    const float blackK = blackKeyRatio * kw;
    const int blackW = (int) blackK;
    const auto whitePlain = plainKeyColour (in.background, false);
    const auto blackPlain = plainKeyColour (in.background, true);
    const auto yOfRow = [&] (int r) { return view.noteNumberToY (view.rowIndexToNoteNumber (r)); };

    for (int r = first; r <= last && r - first < maxRows; ++r)
    {
        const int n = view.rowIndexToNoteNumber (r);
        const float y = view.noteNumberToY (n);

        // Leaves out rows that lie wholly under the header or below the canvas.
        if (! std::isfinite (y) || (float) header > y + rowH || y > (float) height)
            continue;

        // A row partly under the header starts at the header's lower edge.
        const float top = std::max (y, (float) header);
        const int keyTop = (int) std::floor (top);
        // The bottom is the next row's floored top, not this top plus the row height, so
        // neighbouring keys meet without gaps or overlaps. Rows at 100.0, 110.6 and 121.2 give
        // keys of 10 and 11 pixels. Rows thinner than a pixel still get one.
        const int keyBottom = (int) std::floor (std::max (yOfRow (r + 1), (float) header));
        const int keyH = std::max (1, keyBottom - keyTop);
        const int pc = ((n % 12) + 12) % 12;
        const bool black = isBlackKey (n);
        const juce::Rectangle<float> rowRect (0.0f, top, kw, rowH);
        const juce::Rectangle<float> edgeStrip (kw - 3.0f, top, 3.0f, rowH);

        // Body
        if (in.realistic)
        {
            g.setColour (juce::Colour (realWhite));
            g.fillRect (0, keyTop, keyWidth, keyH);

            if (black)
            {
                // The black key covers only the left part of the white base, which stays visible
                // to its right.
                g.setColour (juce::Colour (realBlack));
                g.fillRect (0, keyTop, blackW, keyH);
                g.setColour (juce::Colour (blackKeySide));
                g.fillRect (blackW - 1, keyTop, 1, keyH);
            }

            if (rowH >= 4.0f)
            {
                const float bottom = (float) (keyTop + keyH - 1);
                g.setColour (juce::Colour (keyEdge));

                if (black)
                {
                    g.fillRect (0.0f, bottom, blackK, 1.0f);
                    // Two white keys meet behind a black one, so their dividing line runs at half
                    // the row's height, right of the black part.
                    g.fillRect (blackK, (float) (keyTop + keyH / 2), kw - blackK, 1.0f);
                }
                else
                {
                    // When the row below is black, this white key continues beside it down to the
                    // line at that row's middle. The edge therefore stops at the black key's
                    // width.
                    g.fillRect (0.0f, bottom, isBlackKey (view.rowIndexToNoteNumber (r + 1)) ? blackK : kw, 1.0f);
                }

                // The same reasoning applies upwards: under a black row the white area has already
                // begun, so the shine spans only the black key's width.
                const bool shortShine = black || isBlackKey (view.rowIndexToNoteNumber (r - 1));
                g.setColour (juce::Colour (black ? blackKeyShine : whiteKeyShine));
                g.fillRect (0.0f, top + 1.0f, shortShine ? blackK : kw, 1.0f);
            }
        }
        else
        {
            g.setColour (black ? blackPlain : whitePlain);
            g.fillRect (0, keyTop, keyWidth, keyH);
        }

        // Highlights, each over the one before
        const auto fill = [&] (juce::Colour row, juce::Colour strip, bool withStrip)
        {
            g.setColour (row);
            g.fillRect (rowRect);

            if (withStrip)
            {
                g.setColour (strip);
                g.fillRect (edgeStrip);
            }
        };

        const bool inScale = in.scaleHighlight && in.scalePitchClasses[(size_t) pc];

        // A negative keyRoot equals no pitch class, so without a key every scale row gets the
        // plain tint.
        if (inScale)
            fill (pc == in.keyRoot ? in.accent.brighter (0.35f).withAlpha (0.16f) : in.accent.withAlpha (0.06f), {},
                  false);

        // The bitsets and the glow table hold 128 entries, so a row outside 0..127 must not index
        // them. The note lists further down are searched by value and need no such check.
        const bool valid = n >= 0 && n <= 127;

        if (valid && in.auditioned[(size_t) n])
            fill (in.accent.withAlpha (0.45f), in.accent.withAlpha (0.7f), true);

        // The glow scales both alphas: 0.75 gives about 0.26 on the row and 0.45 on the edge
        // strip.
        if (const float gl = valid ? glow[(size_t) n] : 0.0f; gl > 0.01f)
            fill (in.accent.withAlpha (gl * 0.35f), in.accent.withAlpha (gl * 0.6f), true);

        if (contains (in.scrubNotes, n))
            fill (in.accent.withAlpha (0.35f), in.accent.withAlpha (0.6f), true);

        // The casts select the withAlpha overload that takes 0..255; 0x66 is 0.4 and 0xa6 about
        // 0.65.
        if (contains (in.chordNotes, n))
            fill (in.accent.withAlpha ((juce::uint8) 0x66), in.accent.withAlpha ((juce::uint8) 0xa6), true);

        if (valid && in.midiInput[(size_t) n])
            fill (in.accent.withAlpha (0.5f), in.accent.withAlpha (0.8f), true);

        const bool chordRootRow = in.intervalTuning != nullptr && pc == in.chordRoot;

        if (chordRootRow)
            fill (juce::Colour (chordRootRowFill), juce::Colour (chordRootStripFill), true);

        Row row { n, { 0, keyTop, keyWidth, keyH }, {} };

        // Label
        const RowSetting* custom = nullptr;

        if (in.rowSettings != nullptr)
            if (const auto found = in.rowSettings->find (n); found != in.rowSettings->end())
                custom = &found->second;

        // Pitch class 0 and rows with their own setting qualify at any height, other rows from 14
        // px. With folded rows the key root also qualifies at any height and the rest from 10 px.
        const bool labelled =
            pc == 0 || rowH >= 14.0f || (rowTable && (pc == in.keyRoot || rowH >= 10.0f)) || custom != nullptr;
        const float baseSize = black || chordRootRow ? 12.0f : 13.0f;
        // The text stays a pixel below the row height, so a 9 px row gets size 8. At 0.5 or less
        // the label is dropped.
        const float size = std::min (rowH - 1.0f, baseSize);

        if (labelled && size > 0.5f && in.rowLabel != nullptr)
        {
            const auto body =
                in.realistic ? juce::Colour (black ? realBlack : realWhite) : (black ? blackPlain : whitePlain);
            // The realistic look has fixed key colours, but the plain ones derive from the
            // background, so their brightness has to be measured to choose a readable ink.
            const bool lightKey = in.realistic ? ! black : body.getBrightness() > 0.45f;
            juce::Colour colour;

            // The order matters: the chord root's ink wins over the key colour, and a black key
            // ignores the scale.
            if (chordRootRow)
                colour = juce::Colour (lightKey ? chordRootInkOnLight : chordRootInk);
            else if (black)
                colour = lightKey ? juce::Colour (0xff1e293b).withAlpha (0.85f) : juce::Colours::white.withAlpha (0.9f);
            else if (! in.scaleHighlight)
                colour = juce::Colour (lightKey ? 0xff555555 : 0xffb0bec5);
            else if (inScale)
                colour = lightKey ? juce::Colour (colourmath::scaled (in.accent.getARGB(), 0.7692308f)) : in.accent;
            else
                colour = juce::Colour (whitePlain.getBrightness() > 0.5f ? 0xff2a2a2a : 0xffb0bec5).withAlpha (0.32f);

            // On a realistic black key the label is centred on the black part, not on the whole
            // strip.
            const int w0 = black && in.realistic ? blackW - 4 : keyWidth - 4;
            const juce::Rectangle<int> box (2, (int) top, std::max (12, w0), (int) rowH);
            row.label = box.toFloat();
            row.text = in.rowLabel (n);
            const auto font = makeLabelFontSemiBold (size);

            if (in.intervalTuning != nullptr)
            {
                // The two spaces are the separator that shortIntervalLabel looks for, so both
                // places must change together.
                if (const auto ratio = intervalRatioText (*in.intervalTuning, in.chordRoot, n); ratio.isNotEmpty())
                    row.text << "  " << ratio;

                // An overrun of up to a tenth is left to drawFittedText, which may squeeze the
                // text horizontally. A 76 px box keeps the full label up to 83.6 px.
                if (font.getStringWidthFloat (row.text) > 1.1f * (float) box.getWidth())
                    row.text = shortIntervalLabel (row.text);
            }

            g.setColour (colour);
            g.setFont (font);
            g.drawFittedText (row.text, box, juce::Justification::centred, 1, 0.55f);
        }

        // An Auto Color row's colour
        if (custom != nullptr && custom->autoColour)
        {
            g.setColour (juce::Colour (custom->colour));
            g.fillEllipse (kw - 8.0f, top + 2.0f, 5.0f, 5.0f);
        }

        // Rows without a label are recorded too, with an empty label rectangle and text.
        rows.push_back (row);
    }

    if (height > header)
    {
        g.setColour (in.divider);
        g.fillRect (keyWidth, header, 1, height - header);
    }
}

void RollPianoKeys::paintPitchTicks (const RollViewport& view, juce::Graphics& g, const Input& in, float noteAreaTop)
{
    // Cleared first, so the pass leaves no old ticks when nothing sounds.
    ticks.clear();

    if (in.sounding.empty())
        return;

    const float height = (float) view.getCanvasHeight();
    const float a = std::min (height, noteAreaTop);
    const float kw = (float) view.getKeyWidth();
    const float rowH = view.getRowHeight();

    if (! std::isfinite (a) || ! (rowH > 0.0f) || ! std::isfinite (rowH))
        return;

    const juce::Graphics::ScopedSaveState saved (g);
    // Keeps ticks inside the strip and below noteAreaTop; the saved state restores the caller's
    // clip on every return.
    g.reduceClipRegion (juce::Rectangle<float> (0.0f, a, kw, height - a).getSmallestIntegerContainer());
    g.setColour (in.accent);

    for (const auto& s : in.sounding)
    {
        const double p = s.base + s.offset;

        // Pitches within 0.02 semitone of a key count as on it: 60.01 gets no tick, 60.3 does.
        if (! std::isfinite (p) || std::abs (p - std::round (p)) <= 0.02)
            continue;

        // Half a row is added because pitchToY gives the row's top; the tick is then centred on
        // yc.
        const float yc = view.pitchToY (s.base) + view.pitchSpanToHeight (s.base, s.offset) + rowH / 2.0f;

        if (! std::isfinite (yc))
            continue;

        ticks.push_back ({ kw - 10.0f, yc - 1.5f, 10.0f, 3.0f });
        g.fillRect (ticks.back());
    }
}

juce::String RollPianoKeys::intervalRatioText (const TuningPreset& tuning, int chordRoot, int n)
{
    // At least one degree, so that the remainder below never divides by zero.
    const int count = std::max (1, tuning.numIntervals);
    // Notes below the root wrap to a degree too: 5 below it in a 12-degree tuning gives 7.
    const int k = ((n - chordRoot) % count + count) % count;

    if (tuning.centOffsets.empty())
        return {};

    // The tuning's labels are used only when there is one for each degree, which also keeps k
    // within the list.
    if (tuning.ratioLabels.size() == count)
        return tuning.ratioLabels[k];

    // An offset is a deviation from 100-cent steps: degree 4 with -14 is looked up as 386 cents.
    if (k < (int) tuning.centOffsets.size())
        return intervalnames::nearestJustName (k * 100.0 + tuning.centOffsets[(size_t) k]);

    // A degree beyond the offsets is placed by equal division of the octave: degree 5 of 19 is
    // about 315.8 cents.
    return intervalnames::nearestJustName (k * 1200.0 / count);
}

juce::String RollPianoKeys::shortIntervalLabel (const juce::String& text)
{
    const int gap = text.indexOf ("  ");
    auto name = gap >= 0 ? text.substring (0, gap) : text;
    const auto ratio = gap >= 0 ? text.substring (gap + 2) : juce::String();

    // Strips the octave from the end, including its minus sign: "C#-1  16/15" becomes "C# 16/15".
    while (name.isNotEmpty()
           && (juce::CharacterFunctions::isDigit (name.getLastCharacter()) || name.getLastCharacter() == '-'))
        name = name.dropLastCharacters (1);

    return name + " " + ratio;
}

} // namespace velmora::ui
