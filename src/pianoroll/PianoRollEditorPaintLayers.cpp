/*
 * Paints the static and playback layers of the piano roll: the shading outside the timeline, the
 * header and ruler with bar numbers, the cursor line, the key column and the keys lit by sounding
 * notes. The painters take their geometry from the viewport and the bounds getters, give up early
 * when it is empty, and change no editor state. The helpers in the anonymous namespace turn pixel
 * spans into row ranges and thin out labels. Painters that narrow the clip do so under a
 * ScopedSaveState, so later layers are not cut off.
 */
#include "PianoRollEditor.h"

#include "app/Fonts.h"
#include "app/ThemeManager.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr std::uint32_t whiteKeyColour = 0xffe9ebef;
constexpr std::uint32_t blackKeyColour = 0xff161a22;
constexpr float blackKeyWidthRatio = 0.62f;

/** Lines closer than this are left out, so a wide view never draws more lines than it has pixels. */
constexpr double minLineSpacing = 4.0;
// Serves twice in drawBeatNumbers: as the least distance between two numbered bars and as the
// divisor of the loop budget.
constexpr double minBarNumberSpacing = 36.0;

bool isBlackKey (int noteNumber) noexcept
{
    // The % operator keeps the sign of its left side, so the second step folds negative notes back
    // into 0..11: -1 gives -1, then 11.
    const int pc = ((noteNumber % 12) + 12) % 12;
    return pc == 1 || pc == 3 || pc == 6 || pc == 8 || pc == 10;
}

/** Rows (inclusive) that cross the vertical span top..bottom; empty (last < first) when none does. */
struct RowSpan
{
    int first = 0;
    // With last below first, a loop from first to last does not run, so callers need no separate
    // test for an empty span.
    int last = -1;
};

RowSpan visibleRowSpan (const RollViewport& view, float top, float bottom) noexcept
{
    const float rowHeight = view.getRowHeight();
    const double scroll = view.getScrollRow();

    // The comparisons are written negated so that NaN fails them too; a plain rowHeight <= 0 would
    // let NaN through to the division.
    if (! (rowHeight > 0.0f) || ! std::isfinite (rowHeight) || ! std::isfinite (scroll) || ! (bottom > top))
        return {};

    // With a header of 40, rows of 20 and a scroll of 10.5, the span 40..140 gives floor(10.5) =
    // 10 and floor(15.5) = 15, so the partly hidden rows at both ends are included.
    const double first = std::floor (scroll + (double) (top - (float) view.getHeaderHeight()) / rowHeight);
    const double last = std::floor (scroll + (double) (bottom - (float) view.getHeaderHeight()) / rowHeight);
    const int count = view.getRowCount();

    // This has to come before the casts below, because converting a non-finite double to int is
    // undefined. A span wholly above or below the rows ends here as well.
    if (! std::isfinite (first) || ! std::isfinite (last) || last < 0.0 || first > (double) (count - 1))
        return {};

    return { (int) std::max (0.0, first), (int) std::min ((double) (count - 1), last) };
}

/** The power-of-two multiple of a span that is at least minPixels wide (1 when span is already wide enough). */
int spacingMultiple (double spanPixels, double minPixels) noexcept
{
    // A span of 8 pixels with a minimum of 36 doubles through 16 and 32 to 64, giving 8. The cap
    // at 2^24 ends the loop for a span of zero, which would never grow.
    int multiple = 1;

    while (spanPixels * multiple < minPixels && multiple < (1 << 24))
        multiple *= 2;

    return multiple;
}

/** The visible part of the area as a float rectangle; empty when the canvas leaves no room. */
juce::Rectangle<float> visiblePart (juce::Rectangle<float> area) noexcept
{
    if (! (area.getWidth() > 0.0f) || ! (area.getHeight() > 0.0f))
        return {};

    return area;
}
} // namespace

//==============================================================================
void PianoRollEditor::drawScrollApron (juce::Graphics& g)
{
    const auto area = visiblePart (viewport.getNoteArea());

    if (area.isEmpty())
        return;

    // Clamping to the area keeps both strips inside it. std::clamp needs its lower bound not above
    // the upper one, which the empty check above ensures.
    const float start = std::clamp (viewport.beatToX (0.0), area.getX(), area.getRight());
    const float end =
        std::clamp (viewport.beatToX ((double) viewport.getTimelineBeats()), area.getX(), area.getRight());

    if (! std::isfinite (start) || ! std::isfinite (end))
        return;

    g.setColour (juce::Colours::black.withAlpha (getThemeManager().isLightTheme() ? 0.06f : 0.22f));

    // With the area at 60..860 and beat 0 at x 100, the left strip covers 60..100. When beat 0 is
    // at or left of the edge there is nothing to shade.
    if (start > area.getX())
        g.fillRect (area.withRight (start));

    if (end < area.getRight())
        g.fillRect (area.withLeft (end));
}

void PianoRollEditor::drawBeatNumbers (juce::Graphics& g)
{
    const auto header = getHeaderBounds();

    if (header.isEmpty())
        return;

    const auto& themes = getThemeManager();
    const auto& theme = themes.getCurrentTheme();

    // The header background is filled before the ruler is looked at, so it appears even when there
    // is no room for a ruler.
    g.setColour (juce::Colour (theme.header));
    g.fillRect (header);

    const auto ruler = getRulerBounds();

    if (ruler.isEmpty())
        return;

    g.setColour (juce::Colour (theme.getRulerBackground()));
    g.fillRect (ruler);

    // Numbers start to the right of the key column. The min and max keep that left edge inside the
    // ruler when the column is wider than the ruler.
    const auto numbers = ruler.withLeft (std::min (ruler.getRight(), std::max (ruler.getX(), viewport.getKeyWidth())));
    const double ppb = viewport.getPixelsPerBeat();
    const double bar = getBeatsPerBar();
    const double firstBeat = viewport.xToBeat ((float) numbers.getX());
    const double lastBeat = viewport.xToBeat ((float) numbers.getRight());

    if (numbers.isEmpty() || ! (ppb > 0.0) || ! std::isfinite (ppb) || ! (bar > 0.0) || ! std::isfinite (firstBeat)
        || ! std::isfinite (lastBeat))
        return;

    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (numbers);

    // With 4 beats per bar at 5 pixels per beat a bar is 20 pixels wide, so the multiple is 2 and
    // bars 1, 3, 5 and so on are numbered, 40 pixels apart.
    const int barEvery = spacingMultiple (bar * ppb, minBarNumberSpacing);
    const double barSpan = bar * barEvery;
    const auto textColour = juce::Colour (themes.getSecondaryTextColour());
    const int tickHeight = std::min (6, numbers.getHeight());

    g.setFont (makeUiFont (11.0f));

    // An upper bound on the labels: 720 pixels allow 720 / 36 + 2 = 22. It ends the loop even if
    // barSpan is too small to move barStart on.
    int budget = numbers.getWidth() / (int) minBarNumberSpacing + 2;

    // Starts at the labelled bar at or before the left edge, so a number that is partly scrolled
    // out is still drawn. With firstBeat 13 and barSpan 8 that is beat 8; nothing before beat 0 is
    // numbered.
    for (double barStart = std::max (0.0, std::floor (firstBeat / barSpan) * barSpan);
         barStart <= lastBeat && budget > 0; barStart += barSpan, --budget)
    {
        const int x = (int) std::floor (viewport.beatToX (barStart));

        g.setColour (textColour.withMultipliedAlpha (0.5f));
        g.fillRect (x, numbers.getBottom() - tickHeight, 1, tickHeight);

        g.setColour (textColour);
        // Bars count from 1, so beat 8 in bars of 4 reads 3. Rounding absorbs the small error that
        // repeated addition of barSpan can build up.
        g.drawText (juce::String ((juce::int64) std::llround (barStart / bar) + 1), x + 3, numbers.getY(), 48,
                    numbers.getHeight(), juce::Justification::centredLeft, false);
    }
}

//==============================================================================
void PianoRollEditor::drawPlaybackCursor (juce::Graphics& g)
{
    const auto area = visiblePart (viewport.getNoteArea());

    if (area.isEmpty())
        return;

    const bool running = playback.isRunning();
    const float x = viewport.beatToX (running ? playback.getPlayheadBeat() : playback.getCursor());

    // A cursor outside the view is dropped, not pinned to the edge. The right edge is exclusive.
    if (! std::isfinite (x) || x < area.getX() || x >= area.getRight())
        return;

    // The line starts at the top of the ruler, not of the note area, so it also crosses the bar
    // numbers.
    const float top = (float) getRulerBounds().getY();
    const auto colour = juce::Colour (getThemeManager().getPlayheadColour());

    g.setColour (running ? colour : colour.withMultipliedAlpha (0.6f));
    g.fillRect (x - 0.75f, top, 1.5f, area.getBottom() - top);
}

//==============================================================================
void PianoRollEditor::drawPianoKeys (juce::Graphics& g)
{
    const auto keys = getKeyColumnBounds();

    if (keys.isEmpty())
        return;

    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (keys);

    // The whole column is filled white first; the loop then adds only black keys and separators.
    g.setColour (juce::Colour (whiteKeyColour));
    g.fillRect (keys);

    const float rowHeight = viewport.getRowHeight();
    const auto rows = visibleRowSpan (viewport, (float) keys.getY(), (float) keys.getBottom());
    const float blackWidth = (float) keys.getWidth() * blackKeyWidthRatio;

    for (int row = rows.first; row <= rows.last; ++row)
    {
        const int noteNumber = viewport.rowIndexToNoteNumber (row);
        // Rows scroll by fractions: with a header of 40, rows of 20 and a scroll of 10.5, row 11
        // starts at y 50. This is the inverse of the sum in visibleRowSpan.
        const float y =
            (float) viewport.getHeaderHeight() + (float) ((double) row - viewport.getScrollRow()) * rowHeight;

        if (isBlackKey (noteNumber))
        {
            g.setColour (juce::Colour (blackKeyColour));
            g.fillRect ((float) keys.getX(), y, blackWidth, rowHeight);
        }

        // White keys meet without a black key between them below C and F
        if (const int pc = ((noteNumber % 12) + 12) % 12; pc == 0 || pc == 5)
        {
            g.setColour (juce::Colours::black.withAlpha (0.25f));
            g.fillRect ((float) keys.getX(), y + rowHeight - 1.0f, (float) keys.getWidth(), 1.0f);
        }
    }

    g.setColour (juce::Colours::black.withAlpha (0.35f));
    g.fillRect (keys.getRight() - 1, keys.getY(), 1, keys.getHeight());
}

void PianoRollEditor::drawPlayingKeys (juce::Graphics& g)
{
    const auto keys = getKeyColumnBounds();
    const float rowHeight = viewport.getRowHeight();

    if (keys.isEmpty() || ! (rowHeight > 0.0f) || ! std::isfinite (rowHeight))
        return;

    const juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (keys);
    g.setColour (juce::Colour (getThemeManager().getPlayColour()).withAlpha (0.55f));

    const double beat = playback.getPlayheadBeat();

    for (const auto& note : notes)
    {
        // The end of a note is exclusive, so of two notes that touch on one pitch only the second
        // lights its key at the join. The negated test also skips notes whose times are NaN.
        if (note.ghosted || note.pitch < 0 || note.pitch > 127
            || ! (beat >= note.start && beat < note.start + note.length))
            continue;

        const float y = viewport.noteNumberToY (note.pitch);

        // Keeps rows that overlap the column even partly; the clip set above trims the rest.
        if (std::isfinite (y) && y < (float) keys.getBottom() && y + rowHeight > (float) keys.getY())
            g.fillRect ((float) keys.getX(), y, (float) keys.getWidth(), rowHeight);
    }
}
